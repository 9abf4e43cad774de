// SSSE3 building blocks of the motion-estimation metrics: 8-bit blocks walked
// in bands of four rows and their half-sample predictions, rows of 16-bit
// samples and their saturating predictions, absolute differences, and the
// final reductions.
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
// reference row is loaded once.
template <int W, int Pos>
class OwnPred8u {
  static_assert(W == 16 || W == 8 || W == 4);
  static constexpr int kPairVectors = W == 16 ? 2 : 1;

 public:
  QXV_INLINE explicit OwnPred8u(const uint8_t* pRef) {
    if constexpr (Pos == ownPosFH) prev_[0] = row(pRef);
    if constexpr (Pos == ownPosHH) pairSums(pRef, prev_);
  }

  QXV_INLINE __m128i group(const OwnBand8u& b, int j) {
    if constexpr (Pos == ownPosFF) {
      return ownBandGroup8u<W>(b, j);
    } else if constexpr (W == 4) {
      return group4(b);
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
    else if constexpr (W == 8)
      return ownLoad8(p);
    else
      return ownLoad4(p);
  }
  // 4-wide blocks: the four rows of a band in one group. FH averages the
  // group with itself one row down (the carried row 0, rows 1..3, then row 4
  // loaded); HH carries the pair sums of row 4 (four 16-bit lanes).
  QXV_INLINE __m128i group4(const OwnBand8u& b) {
    const auto rows4 = [&](int dx) {
      const __m128i r01 = _mm_unpacklo_epi32(ownLoad4(b.row(0) + dx), ownLoad4(b.row(1) + dx));
      const __m128i r23 = _mm_unpacklo_epi32(ownLoad4(b.row(2) + dx), ownLoad4(b.row(3) + dx));
      return _mm_unpacklo_epi64(r01, r23);
    };
    if constexpr (Pos == ownPosHF) {
      return _mm_avg_epu8(rows4(0), rows4(1));
    } else if constexpr (Pos == ownPosFH) {
      const __m128i r01 = _mm_unpacklo_epi32(prev_[0], ownLoad4(b.row(1)));
      const __m128i rows = _mm_unpacklo_epi64(r01, _mm_unpacklo_epi32(ownLoad4(b.row(2)), ownLoad4(b.row(3))));
      const __m128i next = ownLoad4(b.row(4));
      prev_[0] = next;
      return _mm_avg_epu8(rows, _mm_or_si128(_mm_srli_si128(rows, 4), _mm_slli_si128(next, 12)));
    } else {
      __m128i p[5];
      p[0] = prev_[0];
      for (int y = 1; y <= 4; ++y) pairSums(b.row(y), &p[y]);
      prev_[0] = p[4];
      const __m128i top = _mm_unpacklo_epi64(mean4(p[0], p[1]), mean4(p[1], p[2]));
      const __m128i bottom = _mm_unpacklo_epi64(mean4(p[2], p[3]), mean4(p[3], p[4]));
      return _mm_packus_epi16(top, bottom);
    }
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

// Calls f(source band, reference band, group, j) for group j = 0 .. W / 4 - 1
// of every band of a W x H block, band by band; `group` counts the groups
// from the top. Band origins are computed up front: GCC then keeps the rows
// of a band as scaled-index addresses off one base (16-wide blocks do best
// with the origins computed in the walk).
template <int W, int H, class F>
QXV_INLINE void ownForBandGroups8u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, F&& f) {
  constexpr int kBands = H / 4, kGroups = W / 4;
  const ptrdiff_t ss = srcStep, rs = refStep;
  const uint8_t* srcBand[kBands];
  const uint8_t* refBand[kBands];
  srcBand[0] = pSrc;
  refBand[0] = pRef;
  for (int band = 1; band < kBands; ++band) {
    srcBand[band] = srcBand[band - 1] + 4 * ss;
    refBand[band] = refBand[band - 1] + 4 * rs;
  }
  for (int band = 0; band < kBands; ++band) {
    const OwnBand8u src{W == 16 ? pSrc + 4 * band * ss : srcBand[band], ss, 3 * ss};
    const OwnBand8u ref{W == 16 ? pRef + 4 * band * rs : refBand[band], rs, 3 * rs};
    for (int j = 0; j < kGroups; ++j) f(src, ref, band * kGroups + j, j);
  }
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
