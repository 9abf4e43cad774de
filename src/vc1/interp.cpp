// VC-1 quarter-sample interpolation exports: -8 for a null record, source
// or destination, -6 for an unsupported block size, (bicubic) -5 for a
// fraction outside 0..3 or a rounding control outside 0..1; then one kernel
// (two 8x8 copies for a 16x8 full-sample bicubic block).
#include "vc1/interp.h"

#include "core/block_copy.h"
#include "core/common.h"
#include "qxvmd.h"
#include "vc1/bicubic.h"
#include "vc1/bilinear.h"

namespace {

// Both ends are inclusive: with hi = 3, the values 0 and 3 pass, while -1 and 4 are outside.
bool outside(int32_t v, int32_t hi) { return v < 0 || v > hi; }

// The kernel tables are template arguments, so one body serves both bilinear entries. The size
// indexes them unchecked, so callers must reject -1 first.
template <auto& Half, auto& Quarter>
qxvStatus bilinear(const qxvInterpQPParams* p, int size) {
  // Masking keeps two bits, so 5 acts as 1 and -1 as 3, and no fraction is refused here.
  const int32_t dx = p->dx & 3, dy = p->dy & 3;
  if (ownBilinearIsHalfVC1(dx, dy))
    Half[size][ownBilinearHalfSlotVC1(dx, dy, p->roundControl)](p->pSrc, p->srcStep, p->pDst, p->dstStep);
  else
    Quarter[size][ownBilinearQuarterSlotVC1(dx, dy)](p->pSrc, p->srcStep, p->pDst, p->dstStep, p->roundControl & 1);
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviInterpolateQPBicubic_VC1_8u_C1R(const qxvInterpQPParams* p) {
  if (!p || !p->pSrc || !p->pDst) return qxvStatusMissingPointer;
  const int size = ownBicubicSizeVC1(p->blockSize.width, p->blockSize.height);
  if (size < 0) return qxvStatusBadDimensions;
  // Tested after the block size, so a record wrong in both reports the size.
  if (outside(p->dx, 3) || outside(p->dy, 3) || outside(p->roundControl, 1)) return qxvStatusInvalidArgument;
  const uint8_t* s = p->pSrc;
  uint8_t* d = p->pDst;
  // With both fractions zero the block is only copied: the loop bound 8 * size gives one 8x8 copy
  // at x0 = 0 for size 0, and two, at 0 and 8, for size 1.
  if (p->dx && p->dy)
    BicubicTable2D_VC1[size](s, p->srcStep, d, p->dstStep, p->dx, p->dy, p->roundControl);
  else if (p->dy)
    BicubicTableV_VC1[size](s, p->srcStep, d, p->dstStep, p->dy, p->roundControl);
  else if (p->dx)
    BicubicTableH_VC1[size](s, p->srcStep, d, p->dstStep, p->dx, p->roundControl);
  else if (size == 2)
    ownqxviCopy16x16_8u(s, p->srcStep, d, p->dstStep);
  else
    for (int x0 = 0; x0 <= 8 * size; x0 += 8) ownqxviCopy8x8_8u(s + x0, p->srcStep, d + x0, p->dstStep);
  return qxvStatusOk;
}

qxvStatus qxviInterpolateQPBilinear_VC1_8u_C1R(const qxvInterpQPParams* p) {
  if (!p || !p->pSrc || !p->pDst) return qxvStatusMissingPointer;
  const int size = ownBilinearSizeVC1(p->blockSize.width, p->blockSize.height);
  if (size < 0) return qxvStatusBadDimensions;
  return bilinear<BilinearHalfTable_VC1, BilinearQuarterTable_VC1>(p, size);
}

// A 16x16 block is refused here, because the size lookup turns index 3 into -1.
qxvStatus qxviInterpolateQPBilinear_VC1_8u_C2R(const qxvInterpQPParams* p) {
  if (!p || !p->pSrc || !p->pDst) return qxvStatusMissingPointer;
  const int size = ownBilinearSizeVC1_C2(p->blockSize.width, p->blockSize.height);
  if (size < 0) return qxvStatusBadDimensions;
  return bilinear<BilinearHalfTable_VC1_C2, BilinearQuarterTable_VC1_C2>(p, size);
}
