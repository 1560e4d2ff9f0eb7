#pragma once

namespace vx {

// Marks this process as a test run. Only the test programs' own main() calls
// it; nothing in the environment or on the command line can turn it on.
void markTestRun();
bool isTestRun();

} // namespace vx
