/*
 * Keeps one process-wide flag, false until markTestRun() sets it.
 */
#include "platform/test_run.h"

namespace vx {

namespace {
bool g_testRun = false;
}

void markTestRun()
{
    g_testRun = true;
}

bool isTestRun()
{
    return g_testRun;
}

} // namespace vx
