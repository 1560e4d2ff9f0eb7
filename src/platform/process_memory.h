#pragma once

namespace vx {

// The C library's allocator gives every thread that allocates a heap of its
// own, up to eight per core, and keeps what is freed in each for that heap's
// later use. Every open sticky renders on a thread of its own: so many heaps
// cost megabytes per window. These two keep that down.

// Makes the threads share a few heaps. Called first thing in main, before
// any thread starts.
void shareMemoryHeaps();

// Gives back to the system the pages freed in every heap; for a moment after
// many windows have drawn their first frames.
void releaseFreedMemory();

} // namespace vx
