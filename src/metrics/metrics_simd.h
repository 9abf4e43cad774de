// SSSE3 building blocks of the motion-estimation metrics: rows of 16-bit
// samples and their saturating half-sample predictions, absolute
// differences, and the final reductions.
#pragma once

#include <tmmintrin.h>

#include <cstdint>

#include "core/block_simd.h"
#include "core/common.h"
#include "core/simd.h"
#include "metrics/metrics_model.h"

// Sum of the two 64-bit halves of a vector of SAD partial sums.
QXV_INLINE int32_t ownSumHalves(__m128i acc) {
  return _mm_cvtsi128_si32(_mm_add_epi32(acc, _mm_unpackhi_epi64(acc, acc)));
}
// Sum of the four 32-bit lanes.
QXV_INLINE int32_t ownSumLanes32(__m128i v) {
  v = _mm_add_epi32(v, _mm_unpackhi_epi64(v, v));
  return _mm_cvtsi128_si32(_mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 1, 1, 1))));
}

// 16-bit samples: a row of W = 4, 8 or 16 samples as one or two vectors (a
// 4-sample row in the low half, the high half zero).
template <int W>
struct OwnRow16u {
  static constexpr int kVectors = W == 16 ? 2 : 1;
  __m128i v[kVectors];
};
template <int W>
QXV_INLINE OwnRow16u<W> ownLoadRow16u(const uint16_t* p) {
  OwnRow16u<W> r;
  if constexpr (W == 4)
    r.v[0] = ownLoad8(p);
  else
    for (int i = 0; i < OwnRow16u<W>::kVectors; ++i) r.v[i] = ownLoad16(p + 8 * i);
  return r;
}

// Half-sample predictions of a W-wide block of 16-bit samples, row by row
// from the top, with sums saturating at 65535: min(a + b + 1, 65535) >> 1 and
// min(a + b + c + d + 2, 65535) >> 2. Saturating the pair sums of a row
// first changes nothing, since every term is non-negative. Reads W (W + 1
// horizontally) samples of each row and one more row below at the vertical
// positions; each row is loaded once.
template <int W, int Pos>
class OwnPredRows16u {
  using Row = OwnRow16u<W>;

 public:
  QXV_INLINE OwnPredRows16u(const uint16_t* pRef, int32_t refStep) : ref_(pRef), step_(refStep) {
    if constexpr (Pos == ownPosFH || Pos == ownPosHH) prev_ = load(0);
  }

  QXV_INLINE Row next() {
    Row out;
    if constexpr (Pos == ownPosFF || Pos == ownPosHF) {
      out = load(y_);
      if constexpr (Pos == ownPosHF) {
        const Row b = ownLoadRow16u<W>(ownRowPtr(ref_, step_, y_) + 1);
        for (int i = 0; i < Row::kVectors; ++i) out.v[i] = avg2(out.v[i], b.v[i]);
      }
    } else {
      const Row next = load(y_ + 1);
      for (int i = 0; i < Row::kVectors; ++i)
        out.v[i] = Pos == ownPosFH
                       ? avg2(prev_.v[i], next.v[i])
                       : _mm_srli_epi16(_mm_adds_epu16(_mm_adds_epu16(prev_.v[i], next.v[i]), _mm_set1_epi16(2)), 2);
      prev_ = next;
    }
    ++y_;
    return out;
  }

 private:
  static QXV_INLINE __m128i avg2(__m128i a, __m128i b) {
    return _mm_srli_epi16(_mm_adds_epu16(_mm_adds_epu16(a, b), _mm_set1_epi16(1)), 1);
  }
  // Row y, or at HH its saturated horizontal pair sums.
  QXV_INLINE Row load(int y) const {
    Row r = ownLoadRow16u<W>(ownRowPtr(ref_, step_, y));
    if constexpr (Pos == ownPosHH) {
      const Row b = ownLoadRow16u<W>(ownRowPtr(ref_, step_, y) + 1);
      for (int i = 0; i < Row::kVectors; ++i) r.v[i] = _mm_adds_epu16(r.v[i], b.v[i]);
    }
    return r;
  }

  const uint16_t* ref_;
  int32_t step_;
  int y_ = 0;
  Row prev_{};
};

// |a - b| of unsigned 16-bit lanes, exact (0..65535).
QXV_INLINE __m128i ownAbsDiff_epu16(__m128i a, __m128i b) {
  return _mm_or_si128(_mm_subs_epu16(a, b), _mm_subs_epu16(b, a));
}
// |a - b| of unsigned bytes.
QXV_INLINE __m128i ownAbsDiff_epu8(__m128i a, __m128i b) {
  return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a));
}
