/*
 * Turns element counts into byte sizes for the platform allocator; the allocating helpers differ
 * only in element size, and both release helpers hand their block straight to qxvFree.
 */
#include "core/alloc.h"

#include "platform/qxvcore.h"

namespace {

void* allocElements(int32_t count, int64_t elementSize) {
  if (count < 1) return nullptr;
  // Widened before multiplying: 2^30 two-byte elements need 2^31 bytes, which int32_t cannot hold.
  return qxvMalloc(static_cast<int64_t>(count) * elementSize);
}

}  // namespace

void* ownAllocBuffer8u(int32_t count) { return allocElements(count, 1); }
void* ownAllocTable8u(int32_t count) { return allocElements(count, 1); }
void* ownAllocBuffer16u(int32_t count) { return allocElements(count, 2); }
void ownFreeBuffer(void* block) { qxvFree(block); }
void ownFreeTable(void* block) { qxvFree(block); }
