// The SSSE3 single-block SAD kernels as templates over block size and
// position, shared by the table kernels (sad_kernels.cpp) and the entries,
// which run the full-sample position inline.
//
// 8-bit: one sum of absolute byte differences per vector of packed rows (one
// 16-wide row, two 8-wide or four 4-wide rows), summed in 64-bit lanes over
// two accumulators. 16-bit: |s - p| by two saturating subtractions, summed
// by a multiply-add with ones (which adds the lanes as signed 16-bit values)
// into 32-bit lanes.
#pragma once

#include "metrics/metrics_simd.h"
#include "qxvmd.h"

// Four rows of a block from a band origin p with the step multiples s and
// s3 = 3 * s in hand: row j at p + j * s (row 4, the next band's first row,
// at p + 4 * s). The kernels walk their blocks band by band.
struct OwnBand8u {
  const uint8_t* p;
  ptrdiff_t s, s3;
  QXV_INLINE const uint8_t* row(int j) const {
    return j == 0 ? p : j == 1 ? p + s : j == 2 ? p + 2 * s : j == 3 ? p + s3 : p + 4 * s;
  }
};

// 8 bytes at a in the low half and 8 bytes at b in the high half.
QXV_INLINE __m128i ownLoad8x2(const uint8_t* a, const uint8_t* b) {
  return _mm_castps_si128(_mm_loadh_pi(_mm_castsi128_ps(ownLoad8(a)), reinterpret_cast<const __m64*>(b)));
}

// Group j of a band of a W-wide 8-bit block (W = 4, 8, 16): rows j (16),
// 2j and 2j + 1 (8) or all four (4) packed into one vector, the first row
// lowest; exactly W bytes of each row are read.
template <int W, bool Aligned = false>
QXV_INLINE __m128i ownBandGroup8u(const OwnBand8u& b, int j) {
  static_assert(W == 4 || W == 8 || W == 16);
  if constexpr (W == 16) {
    return ownLoad16If<Aligned>(b.row(j));
  } else if constexpr (W == 8) {
    return ownLoad8x2(b.row(2 * j), b.row(2 * j + 1));
  } else {
    const __m128i r01 = _mm_unpacklo_epi32(ownLoad4(b.row(0)), ownLoad4(b.row(1)));
    const __m128i r23 = _mm_unpacklo_epi32(ownLoad4(b.row(2)), ownLoad4(b.row(3)));
    return _mm_unpacklo_epi64(r01, r23);
  }
}

// Half-sample predictions (slot position Pos, halves rounded up, the
// four-sample mean from the exact sum) of a W-wide 8-bit block in the group
// layout of ownBandGroup8u, groups taken in order band by band. Reads W
// (W + 1 at the horizontal positions) bytes of each row and the row below
// the block at the vertical positions; the vertical positions carry the last
// row (its horizontal pair sums at HH) from group to group, so that every
// reference row is loaded once. 4-wide blocks have the full sample only.
template <int W, int Pos>
class OwnSADPred8u {
  static_assert(W == 16 || W == 8 || (W == 4 && Pos == ownPosFF));
  static constexpr int kPairVectors = W == 16 ? 2 : 1;

 public:
  QXV_INLINE explicit OwnSADPred8u(const uint8_t* pRef) {
    if constexpr (Pos == ownPosFH) prev_[0] = row(pRef);
    if constexpr (Pos == ownPosHH) pairSums(pRef, prev_);
  }

  QXV_INLINE __m128i group(const OwnBand8u& b, int j) {
    if constexpr (Pos == ownPosFF) {
      return ownBandGroup8u<W>(b, j);
    } else if constexpr (Pos == ownPosHF) {
      if constexpr (W == 16)
        return _mm_avg_epu8(ownLoad16(b.row(j)), ownLoad16(b.row(j) + 1));
      else
        return _mm_avg_epu8(ownLoad8x2(b.row(2 * j), b.row(2 * j + 1)),
                            ownLoad8x2(b.row(2 * j) + 1, b.row(2 * j + 1) + 1));
    } else if constexpr (Pos == ownPosFH) {
      if constexpr (W == 16) {
        const __m128i next = row(b.row(j + 1));
        const __m128i out = _mm_avg_epu8(prev_[0], next);
        prev_[0] = next;
        return out;
      } else {
        const __m128i r1 = row(b.row(2 * j + 1)), r2 = row(b.row(2 * j + 2));
        const __m128i out = _mm_avg_epu8(_mm_unpacklo_epi64(prev_[0], r1), _mm_unpacklo_epi64(r1, r2));
        prev_[0] = r2;
        return out;
      }
    } else {
      if constexpr (W == 16) {
        __m128i next[2];
        pairSums(b.row(j + 1), next);
        const __m128i out = _mm_packus_epi16(mean4(prev_[0], next[0]), mean4(prev_[1], next[1]));
        prev_[0] = next[0];
        prev_[1] = next[1];
        return out;
      } else {
        __m128i p1, p2;
        pairSums(b.row(2 * j + 1), &p1);
        pairSums(b.row(2 * j + 2), &p2);
        const __m128i out = _mm_packus_epi16(mean4(prev_[0], p1), mean4(p1, p2));
        prev_[0] = p2;
        return out;
      }
    }
  }

 private:
  static QXV_INLINE __m128i row(const uint8_t* p) {
    if constexpr (W == 16)
      return ownLoad16(p);
    else
      return ownLoad8(p);
  }
  // (a + b + c + d + 2) >> 2 from two vectors of pair sums (at most 1022).
  static QXV_INLINE __m128i mean4(__m128i top, __m128i bottom) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(top, bottom), _mm_set1_epi16(2)), 2);
  }
  // a + b of each byte of a row and the next one, in 16-bit lanes (at most
  // 510): the row interleaved with its one-byte-on load, multiply-added with
  // ones.
  static QXV_INLINE void pairSums(const uint8_t* p, __m128i* sums) {
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i a = row(p), b = row(p + 1);
    sums[0] = _mm_maddubs_epi16(_mm_unpacklo_epi8(a, b), ones);
    if constexpr (kPairVectors == 2) sums[1] = _mm_maddubs_epi16(_mm_unpackhi_epi8(a, b), ones);
  }

  __m128i prev_[kPairVectors];
};

template <int W, int H, int Pos, bool AlignedSrc>
QXV_INLINE int32_t ownSAD8u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep) {
  constexpr int kGroups = W / 4;  // groups per band
  const ptrdiff_t ss = srcStep, rs = refStep;
  OwnSADPred8u<W, Pos> pred(pRef);
  __m128i acc[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
  // Band origins computed up front: GCC then keeps the rows of a band as
  // scaled-index addresses off one base.
  const uint8_t* srcBand[H / 4];
  const uint8_t* refBand[H / 4];
  srcBand[0] = pSrc;
  refBand[0] = pRef;
  for (int band = 1; band < H / 4; ++band) {
    srcBand[band] = srcBand[band - 1] + 4 * ss;
    refBand[band] = refBand[band - 1] + 4 * rs;
  }
  for (int band = 0; band < H / 4; ++band) {
    const OwnBand8u src{W == 16 ? pSrc + 4 * band * ss : srcBand[band], ss, 3 * ss};
    const OwnBand8u ref{W == 16 ? pRef + 4 * band * rs : refBand[band], rs, 3 * rs};
    for (int j = 0; j < kGroups; ++j) {
      // The source second: an aligned source load becomes a memory operand.
      const __m128i p = pred.group(ref, j);
      __m128i& a = acc[(band * kGroups + j) & 1];
      a = _mm_add_epi64(a, _mm_sad_epu8(p, ownBandGroup8u<W, AlignedSrc>(src, j)));
    }
  }
  return ownSumHalves(_mm_add_epi64(acc[0], acc[1]));
}

// 16-wide blocks read the source with aligned loads when its rows allow it.
template <int W, int H, int Pos>
QXV_INLINE qxvStatus ownSAD8uAt(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                int32_t* pSAD) {
  if constexpr (W == 16)
    if (QXV_LIKELY(((reinterpret_cast<uintptr_t>(pSrc) | static_cast<uint32_t>(srcStep)) & 15) == 0)) {
      *pSAD = ownSAD8u<W, H, Pos, true>(pSrc, srcStep, pRef, refStep);
      return qxvStatusOk;
    }
  *pSAD = ownSAD8u<W, H, Pos, false>(pSrc, srcStep, pRef, refStep);
  return qxvStatusOk;
}

template <int W, int H, int Pos>
QXV_INLINE qxvStatus ownSAD16uAt(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef, int32_t refStep,
                                 int32_t* pSAD) {
  OwnPredRows16u<W, Pos> pred(pRef, refStep);
  const __m128i ones = _mm_set1_epi16(1);
  __m128i acc = _mm_setzero_si128();
  for (int y = 0; y < H; ++y) {
    const OwnRow16u<W> s = ownLoadRow16u<W>(ownRowPtr(pSrc, srcStep, y));
    const OwnRow16u<W> p = pred.next();
    for (int i = 0; i < OwnRow16u<W>::kVectors; ++i)
      acc = _mm_add_epi32(acc, _mm_madd_epi16(ownAbsDiff_epu16(s.v[i], p.v[i]), ones));
  }
  *pSAD = ownSumLanes32(acc);
  return qxvStatusOk;
}
