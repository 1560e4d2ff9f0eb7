#include "platform/process_memory.h"

#include <malloc.h>

namespace vx {

namespace {

// Two heaps: the main thread's and one that every other thread shares. With
// more, each of twenty render threads keeps megabytes of its own; with one,
// the render threads would wait on the main thread's allocations.
constexpr int kMemoryHeaps = 2;

} // namespace

void shareMemoryHeaps()
{
    mallopt(M_ARENA_MAX, kMemoryHeaps);
}

void releaseFreedMemory()
{
    malloc_trim(0);
}

} // namespace vx
