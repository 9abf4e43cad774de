// H.263 quantiser kernels (SSSE3): eight coefficients per vector, divisions
// as high-half products with ReciprocalTwoQP.
#include <tmmintrin.h>

#include "core/common.h"
#include "mpeg4/h263_quant.h"
#include "mpeg4/mpeg4_quant.h"
#include "mpeg4/mpeg4_quant_simd.h"

namespace {

// Supplies the vector arithmetic for the forward and inverse quantisers, while shared drivers walk
// the block and call a lambda on each vector. Constants are broadcast once per call and captured
// by reference. Narrowing to 16 bits keeps the bit pattern, so values meant as unsigned survive in
// a signed lane.
QXV_INLINE __m128i set16(int32_t v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }

// Inter (Sub) or intra AC levels, bounded to +-127 when Clamp.
template <bool Intra, bool Clamp>
int32_t quant(int16_t* p, int32_t QP) {
  // A subtrahend of 0 lets intra share the inter arithmetic. A bound of -1 is 65535 when read as
  // unsigned, so it limits nothing.
  const __m128i sub = set16(Intra ? 0 : QP / 2), r = set16(ReciprocalTwoQP[QP]), bound = set16(Clamp ? 127 : -1);
  return ownQuantFwdBlock<Intra>(p, [&](__m128i x, int) { return ownQuantFlatLevels(x, sub, r, bound); });
}

// The driver is instantiated with Intra false even though this is intra coding, because here index
// 0 is an ordinary coefficient to be quantised and counted.
template <bool Clamp>
int32_t quantAdv(int16_t* p, int32_t QP) {
  // The product is formed before the division: QP 5 gives 15 / 4 = 3.
  const __m128i add = set16(3 * QP / 4), r = set16(ReciprocalTwoQP[QP]), bound = set16(Clamp ? 127 : -1);
  return ownQuantFwdBlock<false>(p, [&](__m128i x, int) { return ownQuantAdvLevels(x, add, r, bound); });
}

// Rows beyond the one holding lastIndex are not visited, so a nonzero level there would stay
// unscaled.
template <bool Clamp>
void dequant(int16_t* p, int32_t lastIndex, int32_t QP) {
  // The offset is odd for either parity of QP: 5 for QP 5 and also for QP 6. A level of -3 at QP 6
  // becomes -(36 + 5) = -41.
  const __m128i twoQP = set16(2 * QP), off = set16((QP & 1) ? QP : QP - 1);
  const __m128i lo = set16(-2048), hi = set16(2047);
  // A lastIndex of 10 gives 10 / 8 + 1 = 2 rows, that is sixteen coefficients.
  ownQuantInvRows<false>(p, lastIndex / 8 + 1, [&](__m128i x, int) {
    const __m128i v = ownQuantInvFlatLevels<true>(x, twoQP, off);
    // Saturation comes before this clamp: level 700 at QP 31 is 43400, held at 32767 and then cut
    // to 2047 instead of wrapping negative.
    return Clamp ? ownQuantClamp16(v, lo, hi) : v;
  });
}

}  // namespace

int32_t ownqxviQuantInterClamp_H263(int16_t* pSrcDst, int32_t QP) { return quant<false, true>(pSrcDst, QP); }
int32_t ownqxviQuantInter_H263(int16_t* pSrcDst, int32_t QP) { return quant<false, false>(pSrcDst, QP); }
int32_t ownqxviQuantIntraClamp_H263(int16_t* pSrcDst, int32_t QP) { return quant<true, true>(pSrcDst, QP); }
int32_t ownqxviQuantIntra_H263(int16_t* pSrcDst, int32_t QP) { return quant<true, false>(pSrcDst, QP); }
int32_t ownqxviQuantIntraAdvClamp_H263(int16_t* pSrcDst, int32_t QP) { return quantAdv<true>(pSrcDst, QP); }
int32_t ownqxviQuantIntraAdv_H263(int16_t* pSrcDst, int32_t QP) { return quantAdv<false>(pSrcDst, QP); }

void ownqxviQuantInv_H263(int16_t* pSrcDst, int32_t lastIndex, int32_t QP) { dequant<true>(pSrcDst, lastIndex, QP); }
void ownqxviQuantInvNoClamp_H263(int16_t* pSrcDst, int32_t lastIndex, int32_t QP) {
  dequant<false>(pSrcDst, lastIndex, QP);
}
// Index 0 is scaled here as well, so the caller does no separate DC step.
void ownqxviQuantInvIntraAdv_H263(int16_t* pSrcDst, int32_t lastIndex, int32_t QP) {
  const __m128i twoQP = set16(2 * QP);
  ownQuantInvRows<false>(pSrcDst, lastIndex / 8 + 1, [&](__m128i x, int) { return ownQuantMulSat16(x, twoQP); });
}
