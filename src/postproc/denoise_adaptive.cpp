// Adaptive denoiser exports: the state's creation and release, and the
// checks of the denoising call in their documented order.
#include "postproc/denoise_adaptive.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/alloc.h"
#include "core/common.h"
#include "qxvmd.h"

// Creates, releases and uses a denoiser state that holds the radius, the region size and a table
// of reciprocals replacing a division per sample. Creation must succeed before the denoising call,
// which accepts only the sizes stored then. The state is handed out before its table exists, so a
// failed table allocation still leaves the caller a state to release, with a null table that the
// denoising call rejects.
qxvStatus qxviFilterDenoiseAdaptiveInitAlloc_8u_C1(qxvDenoiseAdaptiveState** ppState, qxvRegionSize regionSize,
                                                   qxvRegionSize radius) {
  if (!ppState) return qxvStatusMissingPointer;
  if (regionSize.width < 1 || regionSize.height < 1 || radius.width < 1 || radius.height < 1)
    return qxvStatusBadDimensions;
  if (regionSize.width < radius.width || regionSize.height < radius.height) return qxvStatusBadDimensions;
  auto* s = static_cast<qxvDenoiseAdaptiveState*>(ownAllocBuffer8u(sizeof(qxvDenoiseAdaptiveState)));
  *ppState = s;
  if (!s) return qxvStatusAllocationFailed;
  s->radiusX = radius.width;
  s->radiusY = radius.height;
  s->regionWidth = regionSize.width;
  s->regionHeight = regionSize.height;
  s->reciprocalTable = nullptr;
  // The larger radius sets the size: radius 1 gives 12 * 1 * 2 + 4 = 28 entries, for counts 0..27.
  // From radius 13377 the length no longer fits 32 bits.
  const int64_t length = ownAdaptiveTableLength(radius.width > radius.height ? radius.width : radius.height);
  if (length > std::numeric_limits<int32_t>::max()) return qxvStatusAllocationFailed;
  auto* table = static_cast<uint16_t*>(ownAllocBuffer16u(static_cast<int32_t>(length)));
  if (!table) return qxvStatusAllocationFailed;
  // Entry 0 is set by hand because the loop formula would divide by zero.
  table[0] = 1;
  // Rounds to nearest: n = 1 gives 65535, the largest value that fits, and n = 2 gives 32768.
  for (int64_t n = 1; n < length; ++n)
    table[n] = static_cast<uint16_t>(std::floor(65535.0 / static_cast<double>(n) + 0.5));
  s->reciprocalTable = table;
  return qxvStatusOk;
}

// Releases the table before the state that holds its pointer, and accepts a state whose table was
// never allocated.
qxvStatus qxviFilterDenoiseAdaptiveFree_8u_C1(qxvDenoiseAdaptiveState* pState) {
  if (!pState) return qxvStatusMissingPointer;
  if (pState->reciprocalTable) {
    ownFreeBuffer(pState->reciprocalTable);
    pState->reciprocalTable = nullptr;
  }
  ownFreeBuffer(pState);
  return qxvStatusOk;
}

// Checks pointers, then sizes, then the mode, and writes nothing unless all pass. The threshold
// needs no check, as any value is valid.
QXV_FLATTEN qxvStatus qxviFilterDenoiseAdaptive_8u_C1R(const qxv8u* const pSrc[3], qxv32s srcStep, qxv8u* pDst,
                                                       qxv32s dstStep, qxvRegionSize frameSize,
                                                       const qxvSampleRect* pRegion, qxvRegionSize radius,
                                                       qxv32s threshold, qxv32s mode,
                                                       qxvDenoiseAdaptiveState* pState) {
  if (!pSrc || !pDst || !pState || !pRegion) return qxvStatusMissingPointer;
  if (!pSrc[0] || !pSrc[1] || !pSrc[2] || !pState->reciprocalTable) return qxvStatusMissingPointer;
  const qxvSampleRect r = *pRegion;
  if (frameSize.width < 1 || frameSize.height < 1) return qxvStatusBadDimensions;
  if (r.width < 1 || r.height < 1) return qxvStatusBadDimensions;
  if (radius.width < 1 || radius.height < 1) return qxvStatusBadDimensions;
  // The sums use 64 bits because x + width could overflow 32 bits and pass the test.
  if (r.x < 0 || r.y < 0 || int64_t{r.x} + r.width > frameSize.width || int64_t{r.y} + r.height > frameSize.height)
    return qxvStatusBadDimensions;
  // The table covers only the counts of the stored radius, so a larger radius would index past its
  // end.
  if (radius.height != pState->radiusY || radius.width != pState->radiusX || r.height != pState->regionHeight ||
      r.width != pState->regionWidth)
    return qxvStatusBadDimensions;
  if (mode < 0 || mode > 3) return qxvStatusNothingDone;
  ownqxviFilterDenoiseAdaptive_8u(pSrc, srcStep, pDst, dstStep, frameSize, r, threshold, mode, *pState);
  return qxvStatusOk;
}
