#pragma once

namespace vx {

// The C library's allocator keeps what is freed for later use instead of
// handing it back: the start-up's and the windows' first frames' garbage
// stays in the process. Gives back to the system the pages freed in every
// heap; for a moment after many windows have drawn their first frames.
void releaseFreedMemory();

} // namespace vx
