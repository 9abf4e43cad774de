// Mosquito denoiser exports: the state's creation (one record block and the
// edge map, both cleared) and release, and the checks of the call in their
// documented order.
#include "postproc/denoise_mosquito.h"

#include <cstdint>
#include <limits>

#include "core/alloc.h"
#include "core/common.h"
#include "core/rowops.h"
#include "qxvmd.h"

// Creates, releases and guards the denoiser's state. Creation carves the record, statistics,
// windows and class buffer out of one cleared block and keeps the edge map in a second; the filter
// call checks its arguments against that state and passes them to the grid code. A state serves
// one region size, and each filtering call writes to its buffers, so calls sharing a state must
// not overlap.
qxvStatus qxviFilterDenoiseMosquitoInitAlloc_8u_C1(qxvDenoiseMosquitoState** ppState, qxvRegionSize size) {
  if (!ppState) return qxvStatusMissingPointer;
  if (size.width < 1 || size.height < 1) return qxvStatusBadDimensions;
  const int64_t blockBytes = ownMosquitoRecordBlockBytes(size.width, size.height);
  const int64_t mapStep = ownMosquitoMapEntries(size.width), mapRows = ownMosquitoMapEntries(size.height);
  const int64_t mapBytes = mapStep * mapRows;
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // Both sizes must fit 32 bits before the casts below; a 50000 x 50000 region needs a map of
  // 50008 x 50008 bytes, which does not.
  if (blockBytes > kMax || mapBytes > kMax) return qxvStatusAllocationFailed;
  auto* block = static_cast<uint8_t*>(ownAllocBuffer8u(static_cast<int32_t>(blockBytes)));
  if (!block) return qxvStatusAllocationFailed;
  auto* map = static_cast<uint8_t*>(ownAllocBuffer8u(static_cast<int32_t>(mapBytes)));
  if (!map) {
    // No state has been handed out yet, so the first block has to be released here; *ppState stays
    // untouched on failure.
    ownFreeBuffer(block);
    return qxvStatusAllocationFailed;
  }
  (void)ownZeroRow_8u(block, static_cast<int32_t>(blockBytes));
  (void)ownZeroRow_8u(map, static_cast<int32_t>(mapBytes));
  // Rounding up skips at most 15 bytes, which the block size includes as slack.
  const uintptr_t at = (reinterpret_cast<uintptr_t>(block) + 15) & ~uintptr_t{15};
  auto* s = reinterpret_cast<qxvDenoiseMosquitoState*>(block + (at - reinterpret_cast<uintptr_t>(block)));
  uint8_t* work = reinterpret_cast<uint8_t*>(s) + ((sizeof(qxvDenoiseMosquitoState) + 15) & ~size_t{15});
  // Has to match the statistics term of ownMosquitoRecordBlockBytes: 64 x 64 gives 9 x 9 blocks,
  // 1620 bytes, rounded to 1632.
  const int64_t statBytes =
      (20 * ownMosquitoGridBlocks(size.width) * ownMosquitoGridBlocks(size.height) + 15) & ~int64_t{15};
  *s = qxvDenoiseMosquitoState{};
  s->width = size.width, s->height = size.height;
  s->blockWidth = 8, s->blockHeight = 8;
  s->edgeCountThreshold = 4, s->edgeThreshold = 12, s->strongEdgeThreshold = 16;
  s->flatThreshold = 4, s->flatRatio = 1, s->flatMinimum = 32;
  s->strongMotionThreshold = 20, s->motionCountThreshold = 2, s->motionPixelThreshold = 16;
  s->weakMotionThreshold = 6;
  s->workArea = work;
  // The record may start up to 15 bytes into the block, so the pointer to release is kept
  // separately.
  s->allocation = block;
  s->stats = reinterpret_cast<int32_t*>(work);
  s->edgeMap = map;
  s->prevWindow = work + statBytes;
  s->curWindow = s->prevWindow + 144;
  s->classes = s->curWindow + 144;
  s->mapStep = static_cast<int32_t>(mapStep), s->mapRows = static_cast<int32_t>(mapRows);
  s->windowStep = 12;
  *ppState = s;
  return qxvStatusOk;
}

qxvStatus qxviFilterDenoiseMosquitoFree_8u_C1(qxvDenoiseMosquitoState* pState) {
  if (!pState || !pState->allocation) return qxvStatusMissingPointer;
  // The record lies inside the allocation, so the map pointer must be read and its block released
  // first.
  if (pState->edgeMap) ownFreeBuffer(pState->edgeMap);
  ownFreeBuffer(pState->allocation);
  return qxvStatusOk;
}

QXV_FLATTEN qxvStatus qxviFilterDenoiseMosquito_8u_C1R(const qxv8u* const* pFrames, qxv32s srcStep, qxv8u* pDst,
                                                       qxv32s dstStep, qxvRegionSize frameSize,
                                                       const qxvSampleRect* pRegion, qxvDenoiseMosquitoState* pState) {
  if (!pFrames || !pFrames[0] || !pFrames[1] || !pDst || !pRegion) return qxvStatusMissingPointer;
  if (!pState || !pState->workArea) return qxvStatusMissingPointer;
  if (pState->width < 1 || pState->height < 1) return qxvStatusBadDimensions;
  const qxvSampleRect r = *pRegion;
  if (r.x < 0 || r.y < 0) return qxvStatusBadDimensions;
  // The sums are formed in 64 bits because a large offset plus the width could overflow 32.
  if (int64_t{r.x} + r.width > frameSize.width || int64_t{r.y} + r.height > frameSize.height)
    return qxvStatusBadDimensions;
  // The grid and the map were sized for exactly this region; as the state's sides are at least 1,
  // empty and negative regions also end here.
  if (r.height != pState->height || r.width != pState->width) return qxvStatusBadDimensions;
  return ownqxviFilterDenoiseMosquito_8u(pFrames[0], pFrames[1], srcStep, pDst, dstStep, frameSize, r, *pState);
}
