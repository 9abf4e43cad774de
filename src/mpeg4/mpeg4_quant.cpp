// MPEG-4 quantisation and inverse quantisation: exported entries. Checks:
// null pointers (-8), the specification's tag (-17), QP below 1 or above
// QuantQPMax_MPEG4 of its bit depth (-192); nothing is written on error.
// A lastIndex above 63 acts as 63.
#include "mpeg4/mpeg4_quant.h"

#include <algorithm>

#include "mpeg4/quant_spec.h"
#include "qxvmd.h"

namespace {

// Intra DC level: x0 / dcs rounded to nearest, halves away from zero, +-2047.
QXV_INLINE int16_t dcLevel(int32_t x0, int32_t d) {
  // Half the divisor rounded up is the smallest magnitude that gives a nonzero level: d = 5 gives
  // 3, so 2 becomes 0 and 3 becomes 1.
  const int32_t t = (d + 1) >> 1;
  if (x0 >= t) return static_cast<int16_t>(std::min(2047, (x0 + d / 2) / d));
  // Division truncates toward zero, so the half is subtracted for negatives: x0 = -12, d = 8 gives
  // -16 / 8 = -2.
  if (x0 <= -t) return static_cast<int16_t>(std::max(-2047, (x0 - d / 2) / d));
  return 0;
}

// bitsPerPixel indexes the table unchecked, so it must come from a specification whose tag has
// matched.
QXV_INLINE bool qpValid(int32_t QP, int32_t bitsPerPixel) { return QP >= 1 && QP <= QuantQPMax_MPEG4[bitsPerPixel]; }

// The specification or the failing status.
template <class L>
QXV_INLINE qxvStatus checkSpec(const void* pSpec, uint32_t tag, int32_t QP, const L*& s) {
  // s stays set even when QP is then refused, so callers go by the status, not the pointer.
  s = ownQuantSpecOf<L>(pSpec, tag);
  if (!s) return qxvStatusTagMismatch;
  return qpValid(QP, s->bitsPerPixel) ? qxvStatusOk : qxvStatusBadQuantiser;
}

}  // namespace

qxvStatus qxviQuantInter_MPEG4_16s_C1I(qxv16s* pSrcDst, const qxvQuantFwdSpec* pSpec, qxv32s QP, qxv32s* pCount) {
  if (!pSrcDst || !pSpec || !pCount) return qxvStatusMissingPointer;
  const ownQuantFwdLayout* s;
  // Any nonzero status returns here, which relies on qxvStatusOk being 0.
  if (const qxvStatus st = checkSpec(pSpec, kQuantTagFwdInter, QP, s)) return st;
  *pCount = (s->hasMatrix ? ownqxviQuantInterMatrix_MPEG4 : ownqxviQuantInterFlat_MPEG4)(
      pSrcDst, s->matrix, s->recip, s->bitsPerPixel, QP);
  return qxvStatusOk;
}

qxvStatus qxviQuantIntra_MPEG4_16s_C1I(qxv16s* pSrcDst, const qxvQuantFwdSpec* pSpec, qxv32s QP, qxv32s* pCount,
                                        qxv32s chromaFlag) {
  if (!pSrcDst || !pSpec || !pCount) return qxvStatusMissingPointer;
  const ownQuantFwdLayout* s;
  if (const qxvStatus st = checkSpec(pSpec, kQuantTagFwdIntra, QP, s)) return st;
  // Saved before the kernel works on the block in place, since the DC level is formed from the
  // unquantised coefficient.
  const int32_t x0 = pSrcDst[0];
  const int32_t n = (s->hasMatrix ? ownqxviQuantIntraMatrix_MPEG4 : ownqxviQuantIntraFlat_MPEG4)(
      pSrcDst, s->matrix, s->recip, s->bitsPerPixel, QP);
  // Replaces whatever the kernel left in position 0; a nonzero DC level then adds 1 to the
  // kernel's count.
  pSrcDst[0] = dcLevel(x0, ownDcScaler_MPEG4(QP, chromaFlag));
  *pCount = n + (pSrcDst[0] != 0);
  return qxvStatusOk;
}

qxvStatus qxviQuantInvInter_MPEG4_16s_C1I(qxv16s* pSrcDst, qxv32s lastIndex, const qxvQuantInvSpec* pSpec,
                                           qxv32s QP) {
  if (!pSrcDst || !pSpec) return qxvStatusMissingPointer;
  const ownQuantInvLayout* s;
  if (const qxvStatus st = checkSpec(pSpec, kQuantTagInvInter, QP, s)) return st;
  const int16_t* clampRow = CoefClampRows_MPEG4[s->bitsPerPixel].v;
  // Only the upper end is limited, keeping the index inside the 64 coefficients; a negative value
  // passes through.
  lastIndex = std::min(lastIndex, 63);
  if (!s->hasMatrix) {
    ownqxviQuantInvFlat_MPEG4(pSrcDst, lastIndex, QP, clampRow);
  } else if ((ownqxviQuantInvInterMatrix_MPEG4(pSrcDst, lastIndex, s->matrix, QP, clampRow) & 1) == 0) {
    // Flipping the lowest bit moves the last coefficient by one, 6 to 7 or 7 to 6, which turns an
    // even sum odd.
    pSrcDst[63] = static_cast<int16_t>(pSrcDst[63] ^ 1);  // mismatch control
  }
  return qxvStatusOk;
}

qxvStatus qxviQuantInvIntra_MPEG4_16s_C1I(qxv16s* pSrcDst, qxv32s lastIndex, const qxvQuantInvSpec* pSpec,
                                           qxv32s QP, qxv32s chromaFlag) {
  if (!pSrcDst || !pSpec) return qxvStatusMissingPointer;
  const ownQuantInvLayout* s;
  if (const qxvStatus st = checkSpec(pSpec, kQuantTagInvIntra, QP, s)) return st;
  const int16_t* clampRow = CoefClampRows_MPEG4[s->bitsPerPixel].v;
  lastIndex = std::min(lastIndex, 63);
  const int32_t d = ownDcScaler_MPEG4(QP, chromaFlag);
  // Taken before the AC kernel can overwrite the level. Entries 0 and 8 of the row serve as the
  // lower and upper limits.
  const int16_t dcRec = static_cast<int16_t>(std::clamp(d * pSrcDst[0], int32_t(clampRow[0]), int32_t(clampRow[8])));
  int32_t acSum = 0;
  // A block with only a DC level skips the kernels and leaves acSum at 0.
  if (lastIndex >= 1) {
    if (s->hasMatrix)
      acSum = ownqxviQuantInvIntraMatrix_MPEG4(pSrcDst, lastIndex, s->matrix, QP, clampRow);
    else
      ownqxviQuantInvFlat_MPEG4(pSrcDst, lastIndex, QP, clampRow);
  }
  // Stored after the kernel so that its result for position 0 does not survive.
  pSrcDst[0] = dcRec;
  // The flat path leaves acSum at 0, so parity counts only with a matrix. With DC alone, dcRec 800
  // is even and position 63 is set to 1 outright, without using its old content.
  if (s->hasMatrix && ((dcRec + acSum) & 1) == 0)  // mismatch control
    pSrcDst[63] = lastIndex >= 1 ? static_cast<int16_t>(pSrcDst[63] ^ 1) : int16_t{1};
  return qxvStatusOk;
}
