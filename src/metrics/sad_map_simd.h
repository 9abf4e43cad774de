// The one SSSE3 walk of the SAD-map kernels, over a row loader that is
// either unaligned (the generic kernels) or built from aligned 16-byte loads
// with constant byte offsets (the aligned members, one per misalignment).
//
// A pass scores candidates 8g .. 8g + 7 against the whole source block and
// ends with one 16-byte store of their eight sums:
//   - 16x16: each candidate row is one 16-byte vector; one sum of absolute
//     byte differences per candidate and row, into eight accumulators that
//     are merged into the eight 16-bit lanes at the end of the pass;
//   - 8x8: one 16-byte window per row holds every candidate row of the pass
//     (bytes 0..14 used); a byte shuffle puts candidate k's row in the low
//     half and candidate k + 4's in the high half, so one sum gives both;
//   - 4x4: the same with the windows of two rows interleaved in 4-byte
//     groups (bytes 0..10 used), so one sum covers two rows of candidates k
//     and k + 4.
// Every partial sum stays below 65536, so the 16-bit lanes are exact.
#pragma once

#include <tmmintrin.h>

#include <cstdint>
#include <utility>

#include "core/common.h"
#include "core/simd.h"

// Row loaders. `q` is the pass's position in one reference row: the first
// candidate's first byte (unaligned) or the 16-byte-aligned block that holds
// it, S bytes before it (aligned).
struct OwnMapRowsUnaligned {
  // One reference row of a 16x16 pass: candidate row c = 0..7 is the 16
  // bytes at q + c (the row reads q .. q + 22).
  struct Row16 {
    const uint8_t* q;
    template <int C>
    QXV_INLINE __m128i candidate() const {
      return ownLoad16(q + C);
    }
  };
  static QXV_INLINE Row16 row16(const uint8_t* q) { return {q}; }
  // The 16 bytes at q.
  template <int W>
  static QXV_INLINE __m128i window(const uint8_t* q) {
    return ownLoad16(q);
  }
};

template <int S>
struct OwnMapRowsAligned {
  static_assert(S >= 0 && S < 16);

  // Bytes K .. K + 15 of the 48 bytes a0 a1 a2, by constant shifts.
  template <int K>
  static QXV_INLINE __m128i bytesAt(__m128i a0, __m128i a1, __m128i a2) {
    if constexpr (K == 0)
      return a0;
    else if constexpr (K < 16)
      return _mm_alignr_epi8(a1, a0, K);
    else if constexpr (K == 16)
      return a1;
    else
      return _mm_alignr_epi8(a2, a1, K - 16);
  }

  // One reference row of a 16x16 pass: candidate row c = 0..7 is bytes
  // S + c .. S + c + 15 of the blocks at q; the block at q + 32 is loaded
  // only when S + 22 reaches it.
  struct Row16 {
    __m128i a0, a1, a2;
    template <int C>
    QXV_INLINE __m128i candidate() const {
      return bytesAt<S + C>(a0, a1, a2);
    }
  };
  static QXV_INLINE Row16 row16(const uint8_t* q) {
    Row16 r{ownLoadAligned16(q), ownLoadAligned16(q + 16), _mm_setzero_si128()};
    if constexpr (S + 22 >= 32) r.a2 = ownLoadAligned16(q + 32);
    return r;
  }

  // The window of a W-wide block (bytes S .. S + W + 6 used): the block at
  // q + 16 is loaded only when they reach it; otherwise the block at q is
  // shifted down, zeros entering above the used bytes.
  template <int W>
  static QXV_INLINE __m128i window(const uint8_t* q) {
    const __m128i a0 = ownLoadAligned16(q);
    if constexpr (S + W + 6 < 16)
      return _mm_srli_si128(a0, S);
    else
      return _mm_alignr_epi8(ownLoadAligned16(q + 16), a0, S);
  }
};

// One pass of a W x W map: candidates of reference row y start at
// q + y * refStep (q as the loader takes it); eight sums to pDst.
template <int W, class Rows, bool AlignedDst>
QXV_INLINE void ownMapPass(const __m128i* src, const uint8_t* q, int32_t refStep, uint16_t* pDst) {
  const auto row = [&](int y) { return q + static_cast<ptrdiff_t>(y) * refStep; };
  __m128i out;
  if constexpr (W == 16) {
    __m128i acc[8];
    for (auto& a : acc) a = _mm_setzero_si128();
    for (int y = 0; y < 16; ++y) {
      const typename Rows::Row16 r = Rows::row16(row(y));
      [&]<int... C>(std::integer_sequence<int, C...>) {
        ((acc[C] = _mm_add_epi64(acc[C], _mm_sad_epu8(r.template candidate<C>(), src[y]))), ...);
      }
      (std::make_integer_sequence<int, 8>{});
    }
    // Candidate c's halves sit in lanes 0 and 4 of acc[c]: gather candidates
    // 0..3 and 4..7 at 16 bits apart, then add the halves.
    __m128i lo = acc[0], hi = acc[4];
    lo = _mm_or_si128(lo, _mm_slli_epi64(acc[1], 16));
    hi = _mm_or_si128(hi, _mm_slli_epi64(acc[5], 16));
    lo = _mm_or_si128(lo, _mm_slli_epi64(acc[2], 32));
    hi = _mm_or_si128(hi, _mm_slli_epi64(acc[6], 32));
    lo = _mm_or_si128(lo, _mm_slli_epi64(acc[3], 48));
    hi = _mm_or_si128(hi, _mm_slli_epi64(acc[7], 48));
    out = _mm_add_epi16(_mm_unpacklo_epi64(lo, hi), _mm_unpackhi_epi64(lo, hi));
  } else {
    // acc[k]: candidate k in the low 64-bit lane, k + 4 in the high one.
    __m128i acc[4];
    for (auto& a : acc) a = _mm_setzero_si128();
    if constexpr (W == 8) {
      for (int y = 0; y < 8; ++y) {
        const __m128i w = Rows::template window<8>(row(y));
        for (int k = 0; k < 4; ++k) {
          const __m128i pick = _mm_setr_epi8(k, k + 1, k + 2, k + 3, k + 4, k + 5, k + 6, k + 7, k + 4, k + 5, k + 6,
                                             k + 7, k + 8, k + 9, k + 10, k + 11);
          acc[k] = _mm_add_epi64(acc[k], _mm_sad_epu8(_mm_shuffle_epi8(w, pick), src[y]));
        }
      }
    } else {
      for (int y = 0; y < 4; y += 2) {
        const __m128i w0 = Rows::template window<4>(row(y)), w1 = Rows::template window<4>(row(y + 1));
        [&]<int... K>(std::integer_sequence<int, K...>) {
          ((acc[K] = _mm_add_epi64(
                acc[K], _mm_sad_epu8(_mm_unpacklo_epi32(_mm_srli_si128(w0, K), _mm_srli_si128(w1, K)), src[y / 2]))),
           ...);
        }
        (std::make_integer_sequence<int, 4>{});
      }
    }
    out = _mm_or_si128(_mm_or_si128(acc[0], _mm_slli_epi64(acc[1], 16)),
                       _mm_or_si128(_mm_slli_epi64(acc[2], 32), _mm_slli_epi64(acc[3], 48)));
  }
  ownStore16If<AlignedDst>(pDst, out);
}

// The source block arranged once per call: 16x16 one vector per row; 8x8
// each row in both halves; 4x4 rows 0 and 1 (then 2 and 3) as 4 + 4 bytes,
// in both halves.
template <int W>
QXV_INLINE void ownMapSource(const uint8_t* pSrc, int32_t srcStep, __m128i* src) {
  if constexpr (W == 16) {
    for (int y = 0; y < 16; ++y) src[y] = ownLoad16(ownRowPtr(pSrc, srcStep, y));
  } else if constexpr (W == 8) {
    for (int y = 0; y < 8; ++y) {
      const __m128i r = ownLoad8(ownRowPtr(pSrc, srcStep, y));
      src[y] = _mm_unpacklo_epi64(r, r);
    }
  } else {
    for (int y = 0; y < 4; y += 2) {
      const __m128i r =
          _mm_unpacklo_epi32(ownLoad4(ownRowPtr(pSrc, srcStep, y)), ownLoad4(ownRowPtr(pSrc, srcStep, y + 1)));
      src[y / 2] = _mm_unpacklo_epi64(r, r);
    }
  }
}

// The passes of a map: even passes with RowsEven, odd ones with RowsOdd; the
// reference position q moves on by AdvanceEven bytes after an even pass and
// AdvanceOdd after an odd one, while passes remain.
template <int W, class RowsEven, class RowsOdd, int AdvanceEven, int AdvanceOdd, bool AlignedDst>
QXV_INLINE void ownMapPasses(const uint8_t* pSrc, int32_t srcStep, const uint8_t* q, int32_t refStep, uint16_t* pDst,
                             int32_t n) {
  __m128i src[W == 16 ? 16 : (W == 8 ? 8 : 2)];
  ownMapSource<W>(pSrc, srcStep, src);
  for (int32_t passes = (n & ~7) >> 3;;) {
    ownMapPass<W, RowsEven, AlignedDst>(src, q, refStep, pDst);
    pDst += 8;
    if (--passes <= 0) return;
    q += AdvanceEven;
    ownMapPass<W, RowsOdd, AlignedDst>(src, q, refStep, pDst);
    pDst += 8;
    if (--passes <= 0) return;
    q += AdvanceOdd;
  }
}

// Member m of an aligned set: passes alternate the window positions m and
// (m + 8) mod 16 within the block at pRef - m, which moves on by 16 bytes
// after each pass whose position is 8 or more.
template <int W, int M>
QXV_INLINE void ownMapAligned(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                              uint16_t* pDst, int32_t n) {
  constexpr int kOdd = (M + 8) % 16;
  ownMapPasses<W, OwnMapRowsAligned<M>, OwnMapRowsAligned<kOdd>, M >= 8 ? 16 : 0, kOdd >= 8 ? 16 : 0, true>(
      pSrc, srcStep, pRef - M, refStep, pDst, n);
}
