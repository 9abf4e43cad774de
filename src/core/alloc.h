// Allocation helpers. Every block the library allocates or releases goes
// through these; nothing else calls the platform allocator.
#pragma once

#include <cstdint>

// Null for a count below 1 (the allocator is not called), else a block of
// `count` bytes aligned to at least 16, or null when the allocator fails.
void* ownAllocBuffer8u(int32_t count);
void* ownAllocTable8u(int32_t count);
// As above for `count` 16-bit elements (2 * count bytes, computed in 64 bits).
void* ownAllocBuffer16u(int32_t count);
// Releases a block from one of the allocating helpers; callers pass no null.
void ownFreeBuffer(void* block);
void ownFreeTable(void* block);
