// SSSE3 building blocks of the generic 8-bit block kernels: row loads and
// stores of exactly 8 or 16 bytes (on the accesses of core/simd.h), and the
// half-sample row predictor that the copy, average and residual-add kernels
// share.
#pragma once

#include <tmmintrin.h>

#include <cstdint>
#include <type_traits>

#include "core/common.h"
#include "core/simd.h"

// Whether a pointer and a step keep every row on a 16-byte boundary.
QXV_INLINE bool ownRowsAligned16(const void* p, int32_t step) { return ownIsAligned16(p) && (step & 15) == 0; }

// Row y of a plane with a signed byte step, as the base of its group of four
// rows (base + 4 * (y / 4) * step) plus 0, 1, 2 or 3 steps, the last from a
// precomputed triple step: unrolled rows then use base-plus-scaled-index
// addresses instead of a chain of pointer updates.
template <class T>
class OwnRowAddress {
  using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;

 public:
  QXV_INLINE OwnRowAddress(T* p, int32_t step)
      : p_(reinterpret_cast<Byte*>(p)), s_(step), s3_(3 * static_cast<ptrdiff_t>(step)) {}
  QXV_INLINE T* row(int y) const {
    Byte* base = p_ + (y >> 2) * 4 * s_;
    const int r = y & 3;
    return reinterpret_cast<T*>(r == 3 ? base + s3_ : base + r * s_);
  }

 private:
  Byte* p_;
  ptrdiff_t s_, s3_;
};

// A row of W = 8 or 16 bytes in the low bytes of a vector (the rest zero).
template <int W, bool Aligned = false>
QXV_INLINE __m128i ownLoadRow(const uint8_t* p) {
  static_assert(W == 8 || W == 16);
  if constexpr (W == 8)
    return ownLoad8(p);
  else
    return ownLoad16If<Aligned>(p);
}
template <int W, bool Aligned = false>
QXV_INLINE void ownStoreRow(uint8_t* p, __m128i v) {
  static_assert(W == 8 || W == 16);
  if constexpr (W == 8)
    ownStore8(p, v);
  else
    ownStore16If<Aligned>(p, v);
}

// (a + b) >> 1 per byte without widening: the rounding-up byte average less
// the bit it added when a + b is odd.
QXV_INLINE __m128i ownAvgDown_epu8(__m128i a, __m128i b) {
  return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}
template <int R>
QXV_INLINE __m128i ownAvg2_epu8(__m128i a, __m128i b) {
  if constexpr (R == 0)
    return _mm_avg_epu8(a, b);
  else
    return ownAvgDown_epu8(a, b);
}

// Half-sample prediction of the rows of a block of width W, position Pos
// (bit 0 half a sample right, bit 1 half a sample down) and rounding R.
// row(y) must be called for y = 0, 1, 2, ... in order. It reads W bytes, or
// W + 1 for horizontal positions (the second load starts one byte on), of
// rows 0 .. H - 1, and of row H for vertical positions; the vertical
// positions carry the previous row, or its horizontal pair sums in 16-bit
// lanes, so each source row is loaded once; the vertical position that
// rounds down carries the complement of the previous row, since (a + b) >> 1
// = ~((~a + ~b + 1) >> 1) per byte. AlignedSrc applies to the full-sample
// position only.
template <int W, int Pos, int R, bool AlignedSrc = false>
class OwnHpelRows {
  static_assert(Pos >= 0 && Pos <= 3 && (R == 0 || R == 1));
  static constexpr int kLanes = W / 8;  // vectors of eight 16-bit pair sums

 public:
  QXV_INLINE OwnHpelRows(const uint8_t* pSrc, int32_t srcStep) : src_(pSrc), step_(srcStep) {
    if constexpr (Pos == 2) prev_[0] = carried(ownLoadRow<W>(src_));
    if constexpr (Pos == 3) pairSums(src_, prev_);
  }

  QXV_INLINE __m128i row(int y) {
    const uint8_t* p = ownRowPtr(src_, step_, y);
    if constexpr (Pos == 0) {
      return ownLoadRow<W, AlignedSrc>(p);
    } else if constexpr (Pos == 1) {
      return ownAvg2_epu8<R>(ownLoadRow<W>(p), ownLoadRow<W>(p + 1));
    } else if constexpr (Pos == 2) {
      const __m128i next = carried(ownLoadRow<W>(ownRowPtr(src_, step_, y + 1)));
      const __m128i avg = _mm_avg_epu8(prev_[0], next);
      prev_[0] = next;
      return R == 0 ? avg : _mm_xor_si128(avg, _mm_set1_epi8(-1));
    } else {
      __m128i next[kLanes];
      pairSums(ownRowPtr(src_, step_, y + 1), next);
      const __m128i bias = _mm_set1_epi16(2 - R);
      __m128i out[2];
      for (int i = 0; i < kLanes; ++i) {
        out[i] = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(prev_[i], next[i]), bias), 2);
        prev_[i] = next[i];
      }
      return _mm_packus_epi16(out[0], out[kLanes - 1]);
    }
  }

 private:
  // A row as the vertical positions carry it: as loaded, or complemented to
  // round down.
  QXV_INLINE static __m128i carried(__m128i row) {
    return R == 0 ? row : _mm_xor_si128(row, _mm_set1_epi8(-1));
  }

  // a + b of every horizontal pair of a row, in 16-bit lanes: the bytes of
  // the row and of its one-byte-on load interleaved, then multiply-added
  // with ones (at most 510, far from saturation).
  QXV_INLINE static void pairSums(const uint8_t* p, __m128i* sums) {
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i a = ownLoadRow<W>(p), b = ownLoadRow<W>(p + 1);
    sums[0] = _mm_maddubs_epi16(_mm_unpacklo_epi8(a, b), ones);
    if constexpr (kLanes == 2) sums[1] = _mm_maddubs_epi16(_mm_unpackhi_epi8(a, b), ones);
  }

  const uint8_t* src_;
  int32_t step_;
  __m128i prev_[kLanes];
};

// The aligned variant of a half-sample kernel's row loop: 16-wide blocks
// access the destination rows aligned when its pointer and step allow it,
// and the full-sample position then also loads the source rows aligned when
// the source allows it too. rows(alignedSrc, alignedDst) runs the loop with
// std::true_type or std::false_type for each.
template <int W, int Pos, class Rows>
QXV_INLINE void ownHpelAlignedPath(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pDst, int32_t dstStep,
                                   Rows rows) {
  if constexpr (W == 16) {
    if (ownRowsAligned16(pDst, dstStep)) {
      if constexpr (Pos == 0)
        if (ownRowsAligned16(pSrc, srcStep)) return rows(std::true_type{}, std::true_type{});
      return rows(std::false_type{}, std::true_type{});
    }
  }
  rows(std::false_type{}, std::false_type{});
}

// a - b of the low (or high) eight bytes of two vectors, in 16-bit lanes.
QXV_INLINE __m128i ownDiffLo_8u16s(__m128i a, __m128i b) {
  const __m128i zero = _mm_setzero_si128();
  return _mm_sub_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
}
QXV_INLINE __m128i ownDiffHi_8u16s(__m128i a, __m128i b) {
  const __m128i zero = _mm_setzero_si128();
  return _mm_sub_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
}
