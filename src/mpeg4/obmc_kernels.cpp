// SSSE3 overlapped block motion compensation kernels: the 4x8 half-sample
// copies and the weighting of the three work blocks; the weight matrices.
#include <tmmintrin.h>

#include "core/block_simd.h"
#include "core/simd.h"
#include "mpeg4/obmc.h"

namespace {

// Mixes three work blocks into one prediction, eight samples at a time in 16-bit lanes, and
// supplies the 4x8 half-sample copies. The 8x8 matrices here are the single source of the weights:
// widen derives the 16x16 set from them, and the scalar twins read the same exported objects. Both
// block sizes go through weight, which calls weighted8 once or twice per row. At each position the
// three weights must sum to 8, as in 4 + 2 + 2 at the corner; the rounded sum then stays within 8
// * 255 + 4 = 2044, and the shift by 3 brings it back to 0..255.
constexpr ownObmcWeights8x8 kWeights8x8 = {{
    {{4, 5, 5, 5, 5, 5, 5, 4},
     {5, 5, 5, 5, 5, 5, 5, 5},
     {5, 5, 6, 6, 6, 6, 5, 5},
     {5, 5, 6, 6, 6, 6, 5, 5},
     {5, 5, 6, 6, 6, 6, 5, 5},
     {5, 5, 6, 6, 6, 6, 5, 5},
     {5, 5, 5, 5, 5, 5, 5, 5},
     {4, 5, 5, 5, 5, 5, 5, 4}},
    {{2, 1, 1, 1, 1, 1, 1, 2},
     {2, 2, 1, 1, 1, 1, 2, 2},
     {2, 2, 1, 1, 1, 1, 2, 2},
     {2, 2, 1, 1, 1, 1, 2, 2},
     {2, 2, 1, 1, 1, 1, 2, 2},
     {2, 2, 1, 1, 1, 1, 2, 2},
     {2, 2, 1, 1, 1, 1, 2, 2},
     {2, 1, 1, 1, 1, 1, 1, 2}},
    {{2, 2, 2, 2, 2, 2, 2, 2},
     {1, 1, 2, 2, 2, 2, 1, 1},
     {1, 1, 1, 1, 1, 1, 1, 1},
     {1, 1, 1, 1, 1, 1, 1, 1},
     {1, 1, 1, 1, 1, 1, 1, 1},
     {1, 1, 1, 1, 1, 1, 1, 1},
     {1, 1, 2, 2, 2, 2, 1, 1},
     {2, 2, 2, 2, 2, 2, 2, 2}},
}};

// Halving both indices repeats each 8x8 entry over 2x2 samples, so row 5, column 12 takes entry
// row 2, column 6. The sum of 8 per position carries over unchanged.
constexpr ownObmcWeights16x16 widen(const ownObmcWeights8x8& w8) {
  ownObmcWeights16x16 w{};
  for (int k = 0; k < 3; ++k)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) w.w[k][y][x] = w8.w[k][y >> 1][x >> 1];
  return w;
}

// 4-wide half-sample rows; the two-dimensional position carries the
// previous row's pair sums.
template <int Pos, int R>
void copy4x8HP(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
  const __m128i ones = _mm_set1_epi8(1);
  // Interleaving p[x] with p[x + 1] and multiplying by ones adds each pair into a 16-bit lane, at
  // most 510, without losing the carry. This reads a fifth byte of the row.
  auto pairSums = [&](const uint8_t* p) {
    return _mm_maddubs_epi16(_mm_unpacklo_epi8(ownLoad4(p), ownLoad4(p + 1)), ones);
  };
  __m128i prev = _mm_setzero_si128();
  // The vertical positions start with row 0 already in prev, so the loop loads only row y + 1 and
  // each source row is loaded once.
  if constexpr (Pos == 2) prev = ownLoad4(pSrc);
  if constexpr (Pos == 3) prev = pairSums(pSrc);
  for (int y = 0; y < 8; ++y) {
    const uint8_t* p = ownRowPtr(pSrc, srcStep, y);
    __m128i out;
    if constexpr (Pos == 0) {
      out = ownLoad4(p);
    } else if constexpr (Pos == 1) {
      out = ownAvg2_epu8<R>(ownLoad4(p), ownLoad4(p + 1));
    } else if constexpr (Pos == 2) {
      const __m128i next = ownLoad4(ownRowPtr(pSrc, srcStep, y + 1));
      out = ownAvg2_epu8<R>(prev, next);
      prev = next;
    } else {
      const __m128i next = pairSums(ownRowPtr(pSrc, srcStep, y + 1));
      // The bias is 2 for R = 0 and 1 for R = 1: samples 1, 2, 3 and 4 sum to 10 and give 12 >> 2
      // = 3 or 11 >> 2 = 2.
      const __m128i sum = _mm_add_epi16(_mm_add_epi16(prev, next), _mm_set1_epi16(2 - R));
      // Only the low four bytes are stored, so the second pack operand merely fills the unused
      // upper half.
      out = _mm_packus_epi16(_mm_srli_epi16(sum, 2), sum);
      prev = next;
    }
    ownStore4(ownRowPtr(pDst, dstStep, y), out);
  }
}

template <int W, int H, int Pos, int R>
QXV_INLINE void copyHP(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
  // The body has the width and the eight rows built in, so any other size must fail to compile
  // rather than copy the wrong area.
  static_assert(W == 4 && H == 8);
  copy4x8HP<Pos, R>(pSrc, srcStep, pDst, dstStep);
}

// Weighted sum of eight samples of the three blocks at index i.
template <class Weights>
QXV_INLINE __m128i weighted8(const Weights& w, const uint8_t* pc, const uint8_t* ph, const uint8_t* pv, int y, int x,
                             int i) {
  const __m128i zero = _mm_setzero_si128();
  auto term = [&](const uint8_t* p, int k) {
    // The aligned load holds because x is 0 or 8 and a matrix row is 16 or 32 bytes long. With
    // weights up to 6 a product is at most 1530, so the low 16 bits are the whole product.
    return _mm_mullo_epi16(_mm_unpacklo_epi8(ownLoad8(p + i), zero), ownLoadAligned16(&w.w[k][y][x]));
  };
  const __m128i sum = _mm_add_epi16(_mm_add_epi16(term(pc, 0), term(ph, 1)), term(pv, 2));
  // Adding 4 rounds halves up: samples 100, 50 and 20 with weights 4, 2 and 2 give 540, then 544
  // >> 3 = 68.
  return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(4)), 3);
}

template <int W, class Weights>
QXV_INLINE void weight(const Weights& w, const uint8_t* pc, const uint8_t* ph, const uint8_t* pv, uint8_t* pDst,
                       int32_t dstStep) {
  for (int y = 0; y < W; ++y) {
    const __m128i lo = weighted8(w, pc, ph, pv, y, 0, y * W);
    if constexpr (W == 8)
      ownStore8(ownRowPtr(pDst, dstStep, y), _mm_packus_epi16(lo, lo));
    else
      ownStore16(ownRowPtr(pDst, dstStep, y), _mm_packus_epi16(lo, weighted8(w, pc, ph, pv, y, 8, y * W + 8)));
  }
}

}  // namespace

const ownObmcWeights8x8 ObmcWeights8x8_MPEG4 = kWeights8x8;
const ownObmcWeights16x16 ObmcWeights16x16_MPEG4 = widen(kWeights8x8);

OWN_HPEL_KERNELS(OWN_DEFINE_HPEL_KERNEL, ownqxviCopy4x8_8u, ownqxviCopy4x8, _8u, copyHP, 4, 8)

void ownqxviOBMCWeight8x8_MPEG4(const uint8_t* pc, const uint8_t* ph, const uint8_t* pv, uint8_t* pDst,
                                int32_t dstStep) {
  weight<8>(ObmcWeights8x8_MPEG4, pc, ph, pv, pDst, dstStep);
}

void ownqxviOBMCWeight16x16_MPEG4(const uint8_t* pc, const uint8_t* ph, const uint8_t* pv, uint8_t* pDst,
                                  int32_t dstStep) {
  weight<16>(ObmcWeights16x16_MPEG4, pc, ph, pv, pDst, dstStep);
}
