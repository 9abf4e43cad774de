// MPEG-4 quantiser kernels (SSSE3) and the tables the MPEG-4 and H.263
// quantisers share. Eight coefficients per vector; the floating-point paths
// convert four lanes at a time to single precision and truncate back.
#include <tmmintrin.h>

#include "core/common.h"
#include "core/simd.h"
#include "mpeg4/mpeg4_quant.h"
#include "mpeg4/mpeg4_quant_model.h"
#include "mpeg4/mpeg4_quant_simd.h"

namespace {

// Quantises and dequantises blocks eight 16-bit lanes at a time, and fills the constant tables
// that the quantisers read. The forward exports fix an intra or inter flag on quantFlat or
// quantMatrix, which pick integer or single-precision arithmetic by bit depth and pass a
// per-vector level rule to ownQuantFwdBlock; that loop loads, stores and counts. The inverse
// exports work the same way through ownQuantInvRows, with the caller's clamp row bounding the
// results. Calls share nothing but constant tables.
constexpr std::array<int32_t, 32> reciprocals() {
  std::array<int32_t, 32> r{};
  // The + 1 puts the entry just above 65536 / (2 QP), so exact multiples do not truncate one level
  // low: for QP 5 it is 6554, and 30 * 6554 >> 16 = 3, where 6553 would give 2.
  for (int q = 1; q < 32; ++q) r[q] = 65536 / (2 * q) + 1;
  return r;
}
constexpr std::array<int32_t, 13> qpMax() {
  std::array<int32_t, 13> m{};
  // Depth 8 gives 31, the last index of ReciprocalTwoQP; depth 12 gives 511, so the deeper paths
  // cannot index that table and compute a scale instead.
  for (int b = 4; b <= 12; ++b) m[b] = (1 << (b - 3)) - 1;
  return m;
}
constexpr std::array<ownCoefClampRow, 13> clampRows() {
  std::array<ownCoefClampRow, 13> rows{};
  for (int b = 4; b <= 12; ++b)
    for (int k = 0; k < 8; ++k) {
      // Depth 12 gives -32768 and 32767, the full 16-bit range; a larger depth would not fit the
      // lanes.
      rows[b].v[k] = static_cast<int16_t>(-(1 << (b + 3)));
      rows[b].v[8 + k] = static_cast<int16_t>((1 << (b + 3)) - 1);
    }
  return rows;
}

// Coefficients 4h..4h + 3 of x as single-precision values.
QXV_INLINE __m128 floats(__m128i x, int h) {
  return _mm_cvtepi32_ps(h == 0 ? ownWiden16Lo(x) : ownWiden16Hi(x));
}
// clamp(trunc(v), -2047, 2047) of two vectors of four back into eight lanes.
QXV_INLINE __m128i truncLevels(__m128 v0, __m128 v1) {
  // The pack saturates to 16 bits, so large values reach the clamp with their sign intact: 40000.7
  // becomes 40000, then 32767, then 2047.
  const __m128i l = _mm_packs_epi32(_mm_cvttps_epi32(v0), _mm_cvttps_epi32(v1));
  return ownQuantClamp16(l, _mm_set1_epi16(-2047), _mm_set1_epi16(2047));
}

template <bool Intra>
int32_t quantFlat(int16_t* p, int32_t bitsPerPixel, int32_t QP) {
  if (bitsPerPixel <= 8) {
    const __m128i sub = _mm_set1_epi16(static_cast<int16_t>(Intra ? 0 : QP / 2));
    // For QP 1 the entry 32769 turns negative in the cast, but the unsigned high-half product
    // reads the same bits as 32769 again.
    const __m128i r = _mm_set1_epi16(static_cast<int16_t>(ReciprocalTwoQP[QP]));
    const __m128i none = _mm_set1_epi16(-1);
    // Inter example with QP 5 and x = -23: 23 - 2 = 21, 21 * 6554 >> 16 = 2, and the sign of x
    // makes it -2. The bound of all ones reads as 65535 and so limits nothing.
    return ownQuantFwdBlock<Intra>(p, [&](__m128i x, int) { return ownQuantFlatLevels(x, sub, r, none); });
  }
  const __m128 s = _mm_set1_ps(ownQuantScaleFlat_MPEG4(QP));
  const __m128i half = _mm_set1_epi32(QP / 2), zero = _mm_setzero_si128();
  return ownQuantFwdBlock<Intra>(p, [&](__m128i x, int) {
    __m128 v[2];
    for (int h = 0; h < 2; ++h) {
      __m128i y = h == 0 ? ownWiden16Lo(x) : ownWiden16Hi(x);
      if (!Intra) {
        const __m128i positive = _mm_cmpgt_epi32(y, zero);  // y - half when x > 0, else y + half
        // XOR with an all-ones mask followed by subtracting it negates half; a zero mask leaves
        // half unchanged. When |x| < half the sign of y can flip, but y times the scale then stays
        // near 0.25 or below and truncates to 0.
        y = _mm_add_epi32(y, _mm_sub_epi32(_mm_xor_si128(half, positive), positive));
      }
      v[h] = _mm_mul_ps(_mm_cvtepi32_ps(y), s);
    }
    return truncLevels(v[0], v[1]);
  });
}

template <bool Intra>
int32_t quantMatrix(int16_t* p, const uint16_t* pMatrix, const void* pRecip, int32_t bitsPerPixel, int32_t QP) {
  if (bitsPerPixel <= 8) {
    const auto* rw = static_cast<const uint16_t*>(pRecip);
    // Added before the division by 2 QP, this rounds intra levels up by about 3/8 of a step; for
    // QP 5 it is 4.
    const __m128i add = _mm_set1_epi16(static_cast<int16_t>(Intra ? (3 * QP + 2) / 4 : 0));
    const __m128i r = _mm_set1_epi16(static_cast<int16_t>(ReciprocalTwoQP[QP]));
    const __m128i bound = _mm_set1_epi16(2047);
    return ownQuantFwdBlock<Intra>(p, [&](__m128i x, int k) {
      const __m128i m1 = _mm_add_epi16(_mm_slli_epi16(_mm_abs_epi16(x), 4), ownLoadAligned16(pMatrix + k));
      const __m128i m2 = _mm_adds_epu16(_mm_mulhi_epu16(m1, ownLoadAligned16(rw + k)), add);
      // Example with half-weight 8, reciprocal 4096, QP 5 and x = -47: m1 = 760, the product gives
      // 47, intra adds 4 for 51, and 51 * 6554 >> 16 = 5, so the level is -5. Inter adds nothing
      // and gives -4.
      return _mm_sign_epi16(ownQuantMinU16(_mm_mulhi_epu16(m2, r), bound), x);
    });
  }
  const auto* fw = static_cast<const float*>(pRecip);
  const __m128 s = _mm_set1_ps(Intra ? ownQuantScaleIntra_MPEG4(QP) : ownQuantScaleInter_MPEG4(QP));
  const __m128 round = _mm_set1_ps(kQuantIntraRound_MPEG4), signBit = _mm_set1_ps(-0.0f);
  return ownQuantFwdBlock<Intra>(p, [&](__m128i x, int k) {
    __m128 v[2];
    for (int h = 0; h < 2; ++h) {
      // The order of the two products matters because each one rounds; the scalar twin multiplies
      // in the same order.
      v[h] = _mm_mul_ps(_mm_mul_ps(floats(x, h), s), _mm_load_ps(fw + k + 4 * h));
      if (Intra) {  // + 0.501 for x >= 0, - 0.501 for x < 0
        const __m128 negative = _mm_castsi128_ps(
            _mm_cmplt_epi32(h == 0 ? ownWiden16Lo(x) : ownWiden16Hi(x), _mm_setzero_si128()));
        v[h] = _mm_add_ps(v[h], _mm_or_ps(round, _mm_and_ps(negative, signBit)));
      }
    }
    return truncLevels(v[0], v[1]);
  });
}

template <bool Intra>
int32_t invMatrix(int16_t* p, int32_t lastIndex, const uint16_t* pMatrix, int32_t QP, const int16_t* pClampRow) {
  // The lanes below hold w QP as a signed 16-bit value: weight 255 gives 32640 at QP 128 but 32895
  // at 129, which would read as negative.
  if (QP > 128) return ownQuantInvMatrixCoefs_MPEG4<Intra>(p, Intra ? 1 : 0, lastIndex, pMatrix, QP, pClampRow);
  const __m128i lo = ownLoadAligned16(pClampRow), hi = ownLoadAligned16(pClampRow + 8);
  const __m128i qp = _mm_set1_epi16(static_cast<int16_t>(QP)), one = _mm_set1_epi16(1);
  return ownQuantInvRows<Intra>(p, ownQuantRows_MPEG4(lastIndex), [&](__m128i x, int k) {
    const __m128i wq = _mm_mullo_epi16(ownLoadAligned16(pMatrix + k), qp);
    // For x = -3, w = 16 and QP 5, wq is 80: intra gives -240 / 8 = -30, inter gives t = -7 and
    // -560 / 16 = -35. A zero coefficient stays 0 because its sign term is 0 too.
    const __m128i v = Intra ? ownQuantMulDiv16<3>(x, wq)
                            : ownQuantMulDiv16<4>(_mm_add_epi16(_mm_add_epi16(x, x), _mm_sign_epi16(one, x)), wq);
    return ownQuantClamp16(v, lo, hi);
  });
}

}  // namespace

// The initialisers are constant expressions, so these tables are filled before any dynamic
// initialisation runs.
const std::array<int32_t, 32> ReciprocalTwoQP = reciprocals();
const std::array<int32_t, 13> QuantQPMax_MPEG4 = qpMax();
const std::array<ownCoefClampRow, 13> CoefClampRows_MPEG4 = clampRows();

int32_t ownqxviQuantInterFlat_MPEG4(int16_t* pSrcDst, const uint16_t*, const void*, int32_t bitsPerPixel,
                                    int32_t QP) {
  return quantFlat<false>(pSrcDst, bitsPerPixel, QP);
}
int32_t ownqxviQuantIntraFlat_MPEG4(int16_t* pSrcDst, const uint16_t*, const void*, int32_t bitsPerPixel,
                                    int32_t QP) {
  return quantFlat<true>(pSrcDst, bitsPerPixel, QP);
}
int32_t ownqxviQuantInterMatrix_MPEG4(int16_t* pSrcDst, const uint16_t* pMatrix, const void* pRecip,
                                      int32_t bitsPerPixel, int32_t QP) {
  return quantMatrix<false>(pSrcDst, pMatrix, pRecip, bitsPerPixel, QP);
}
int32_t ownqxviQuantIntraMatrix_MPEG4(int16_t* pSrcDst, const uint16_t* pMatrix, const void* pRecip,
                                      int32_t bitsPerPixel, int32_t QP) {
  return quantMatrix<true>(pSrcDst, pMatrix, pRecip, bitsPerPixel, QP);
}

void ownqxviQuantInvFlat_MPEG4(int16_t* pSrcDst, int32_t lastIndex, int32_t QP, const int16_t* pClampRow) {
  const __m128i lo = ownLoadAligned16(pClampRow), hi = ownLoadAligned16(pClampRow + 8);
  const __m128i twoQP = _mm_set1_epi16(static_cast<int16_t>(2 * QP));
  const __m128i off = _mm_set1_epi16(static_cast<int16_t>(ownQuantInvOffset(QP)));
  const int32_t rows = ownQuantRows_MPEG4(lastIndex);
  // At QP 8 the largest level gives 2047 * 16 = 32752, which still fits a lane; at QP 9, 2047 * 18
  // = 36846 does not and needs the saturating product.
  if (QP <= 8)
    ownQuantInvRows<false>(pSrcDst, rows, [&](__m128i x, int) {
      return ownQuantClamp16(ownQuantInvFlatLevels<false>(x, twoQP, off), lo, hi);
    });
  else
    ownQuantInvRows<false>(pSrcDst, rows, [&](__m128i x, int) {
      return ownQuantClamp16(ownQuantInvFlatLevels<true>(x, twoQP, off), lo, hi);
    });
}
int32_t ownqxviQuantInvInterMatrix_MPEG4(int16_t* pSrcDst, int32_t lastIndex, const uint16_t* pMatrix, int32_t QP,
                                         const int16_t* pClampRow) {
  return invMatrix<false>(pSrcDst, lastIndex, pMatrix, QP, pClampRow);
}
int32_t ownqxviQuantInvIntraMatrix_MPEG4(int16_t* pSrcDst, int32_t lastIndex, const uint16_t* pMatrix, int32_t QP,
                                         const int16_t* pClampRow) {
  return invMatrix<true>(pSrcDst, lastIndex, pMatrix, QP, pClampRow);
}
