/*
 * Asks the allocator to trim its heaps, with no extra padding kept.
 */
#include "platform/process_memory.h"

#include <malloc.h>

namespace vx {

void releaseFreedMemory()
{
    malloc_trim(0);
}

} // namespace vx
