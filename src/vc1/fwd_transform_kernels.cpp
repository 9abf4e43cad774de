// VC-1 forward transform kernels (SSSE3). The row pass multiplies each row
// (two 4-point rows per vector) by every basis row with pmaddwd and adds the
// lanes horizontally; the column pass multiplies pairs of intermediate rows
// by pairs of basis values. All sums are 32-bit lanes modulo 2^32, then the
// rounding, the arithmetic shift and the saturating pack (the model of
// fwd_transform_model.h). XMM registers only.
#include <tmmintrin.h>

#include "core/common.h"
#include "core/simd.h"
#include "vc1/fwd_transform.h"
#include "vc1/fwd_transform_model.h"

namespace {

// Basis pairs (F[k][2q], F[k][2q + 1]) in every 32-bit lane.
template <int N>
struct ColumnPairs {
  alignas(16) int32_t v[N][N / 2][4];
};
template <int N>
constexpr ColumnPairs<N> makeColumnPairs() {
  ColumnPairs<N> p{};
  for (int k = 0; k < N; ++k)
    for (int q = 0; q < N / 2; ++q) {
      const uint32_t lo = static_cast<uint16_t>(ownVc1ForwardBasis<N>(k, 2 * q));
      const uint32_t hi = static_cast<uint16_t>(ownVc1ForwardBasis<N>(k, 2 * q + 1));
      for (int l = 0; l < 4; ++l) p.v[k][q][l] = static_cast<int32_t>(lo | (hi << 16));
    }
  return p;
}
constexpr ColumnPairs<4> kPairs4 = makeColumnPairs<4>();
constexpr ColumnPairs<8> kPairs8 = makeColumnPairs<8>();
template <int N>
constexpr const ColumnPairs<N>& columnPairs() {
  if constexpr (N == 4)
    return kPairs4;
  else
    return kPairs8;
}

// The 4-point basis rows twice, for two rows per vector.
struct Basis4x2 {
  alignas(16) int16_t v[4][8];
};
constexpr Basis4x2 makeBasis4x2() {
  Basis4x2 b{};
  for (int k = 0; k < 4; ++k)
    for (int n = 0; n < 8; ++n) b.v[k][n] = ForwardBasis4_VC1[k][n & 3];
  return b;
}
constexpr Basis4x2 kBasis4x2 = makeBasis4x2();

template <int S>
QXV_INLINE __m128i roundShift(__m128i v) {
  return _mm_srai_epi32(_mm_add_epi32(v, _mm_set1_epi32(1 << (S - 1))), S);
}

// Sums of the four lanes of m0..m3: [sum m0, sum m1, sum m2, sum m3].
QXV_INLINE __m128i laneSums(__m128i m0, __m128i m1, __m128i m2, __m128i m3) {
  return _mm_hadd_epi32(_mm_hadd_epi32(m0, m1), _mm_hadd_epi32(m2, m3));
}

// One 8-point row into its eight 16-bit outputs.
QXV_INLINE __m128i row8(__m128i x) {
  __m128i m[8];
  for (int k = 0; k < 8; ++k) m[k] = _mm_madd_epi16(x, ownLoadAligned16(ForwardBasis8_VC1[k]));
  constexpr int S = kVc1FwdShift<8, false>;
  return _mm_packs_epi32(roundShift<S>(laneSums(m[0], m[1], m[2], m[3])),
                         roundShift<S>(laneSums(m[4], m[5], m[6], m[7])));
}

// Two 4-point rows [a | b] into [A | B].
QXV_INLINE __m128i row4x2(__m128i x) {
  __m128i m[4];
  for (int k = 0; k < 4; ++k) m[k] = _mm_madd_epi16(x, ownLoadAligned16(kBasis4x2.v[k]));
  // [a0 b0 a1 b1], [a2 b2 a3 b3] -> [a0 a1 a2 a3], [b0 b1 b2 b3]
  const __m128i s01 = _mm_shuffle_epi32(_mm_hadd_epi32(m[0], m[1]), _MM_SHUFFLE(3, 1, 2, 0));
  const __m128i s23 = _mm_shuffle_epi32(_mm_hadd_epi32(m[2], m[3]), _MM_SHUFFLE(3, 1, 2, 0));
  constexpr int S = kVc1FwdShift<4, false>;
  return _mm_packs_epi32(roundShift<S>(_mm_unpacklo_epi64(s01, s23)), roundShift<S>(_mm_unpackhi_epi64(s01, s23)));
}

template <int W, int H>
void fwd(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  __m128i y[H];
  if constexpr (W == 8) {
    for (int i = 0; i < H; ++i) y[i] = row8(ownLoad16(ownRowPtr(pSrc, srcStep, i)));
  } else {
    for (int i = 0; i < H; i += 2) {
      const __m128i p = row4x2(_mm_unpacklo_epi64(ownLoad8(ownRowPtr(pSrc, srcStep, i)),
                                                  ownLoad8(ownRowPtr(pSrc, srcStep, i + 1))));
      y[i] = p;
      y[i + 1] = _mm_unpackhi_epi64(p, p);
    }
  }
  // Interleaved pairs of rows (2q, 2q + 1), low and high four columns.
  __m128i lo[H / 2], hi[H / 2];
  for (int q = 0; q < H / 2; ++q) {
    lo[q] = _mm_unpacklo_epi16(y[2 * q], y[2 * q + 1]);
    hi[q] = _mm_unpackhi_epi16(y[2 * q], y[2 * q + 1]);
  }
  const ColumnPairs<H>& pairs = columnPairs<H>();
  constexpr int S = kVc1FwdShift<H, true>;
  for (int k = 0; k < H; ++k) {
    __m128i a = _mm_setzero_si128(), b = _mm_setzero_si128();
    for (int q = 0; q < H / 2; ++q) {
      const __m128i c = ownLoadAligned16(pairs.v[k][q]);
      a = _mm_add_epi32(a, _mm_madd_epi16(lo[q], c));
      if constexpr (W == 8) b = _mm_add_epi32(b, _mm_madd_epi16(hi[q], c));
    }
    const __m128i z = _mm_packs_epi32(roundShift<S>(a), roundShift<S>(b));
    int16_t* d = ownRowPtr(pDst, dstStep, k);
    ownStore8(d, z);
    if constexpr (W == 8) ownStore8Hi(d + 4, z);
  }
}

}  // namespace

void ownqxviTransform4x4Fwd_VC1(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  fwd<4, 4>(pSrc, srcStep, pDst, dstStep);
}
void ownqxviTransform4x8Fwd_VC1(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  fwd<4, 8>(pSrc, srcStep, pDst, dstStep);
}
void ownqxviTransform8x4Fwd_VC1(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  fwd<8, 4>(pSrc, srcStep, pDst, dstStep);
}
void ownqxviTransform8x8Fwd_VC1(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  fwd<8, 8>(pSrc, srcStep, pDst, dstStep);
}
