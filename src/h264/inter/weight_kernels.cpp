// SSSE3 kernels of H.264 weighted prediction, the live scalar kernels (the
// 2-wide and generic slots, the 16-bit kernel) and BiDirWeightTable_H264_P3P1.
//
// The bytes of the two sources are interleaved (a0 b0 a1 b1 ...), each
// (a, b) pair is multiplied by (weight1, weight2) and summed, rounded,
// shifted and offset, and the results are packed back to bytes with unsigned
// saturation, which is the clamp to 0..255. Rows go in pairs (8 wide) or
// fours (4 wide; the 4x2 block as one pair), each loaded whole before any of
// them is stored.
#include <tmmintrin.h>

#include <type_traits>

#include "core/simd.h"
#include "h264/inter/weight.h"
#include "h264/inter/weight_model.h"

namespace {

// ---------------------------------------------------------------------------
// Arithmetic on 8 interleaved (a, b) byte pairs, giving 8 values saturated to
// 16 bits.

// Bytes paths: 16-bit pair sums x (exact within the path's bounds), then
// either of two forms of ((x + 2^(shift - 1)) >> shift) + offset.
QXV_INLINE __m128i byteWeights(int32_t w1, int32_t w2) {
  return _mm_set1_epi16(
      static_cast<int16_t>((static_cast<uint32_t>(w1) & 0xFF) | ((static_cast<uint32_t>(w2) & 0xFF) << 8)));
}

// Folded, for shift 0..7 with bias = 2^(shift - 1) + offset * 2^shift (no
// rounding term for shift 0) in -32768..32767: (x + bias) >> shift with the
// sum saturated to 16 bits. A sum that saturates high exceeds 32767, so its
// exact shift is at least 2^(15 - shift) >= 256 while 32767 >> shift >= 255:
// the clamp gives 255 either way. One that saturates low is negative either
// way.
struct FoldPath {
  __m128i weights, bias, count;
  // Offset in -32768..32767 and shift 0..7: (2 offset + 1) 2^shift / 2 is
  // 2^(shift - 1) + offset * 2^shift, and offset itself for shift 0.
  static int32_t biasFor(int32_t shift, int32_t off) { return ((2 * off + 1) * (1 << shift)) >> 1; }
  // Bytes path assumed (offset in -32768..32767).
  static bool fits(int32_t shift, int32_t off) {
    if (shift > 7) return false;
    const int32_t b = biasFor(shift, off);
    return b >= -32768 && b <= 32767;
  }
  // The common arguments, tested at once: weights and offset in -128..127,
  // shift 0..7 and the byte weights' sum bound of the bytes path. They take
  // this path (|bias| <= 2^6 + 2^14).
  static bool common(int32_t shift, int32_t w1, int32_t w2, int32_t off) {
    const uint32_t r = (static_cast<uint32_t>(w1) + 128) | (static_cast<uint32_t>(w2) + 128) |
                       (static_cast<uint32_t>(off) + 128);
    return ((r >> 8) | (static_cast<uint32_t>(shift) >> 3)) == 0 &&
           ((w1 ^ w2) < 0 || static_cast<uint32_t>(w1 + w2 + 128) <= 256);
  }
  FoldPath(int32_t shift, int32_t w1, int32_t w2, int32_t off)
      : weights(byteWeights(w1, w2)),
        bias(_mm_set1_epi16(static_cast<int16_t>(biasFor(shift, off)))),
        count(_mm_cvtsi32_si128(shift)) {}
  QXV_INLINE __m128i operator()(__m128i ab) const {
    return _mm_sra_epi16(_mm_adds_epi16(_mm_maddubs_epi16(ab, weights), bias), count);
  }
};

// Rounded, for shift 1..15: a rounding multiply by 2^(15 - shift), which is
// (x + 2^(shift - 1)) >> shift exactly, then the offset with 16-bit
// saturation.
struct RoundPath {
  __m128i weights, scale, offset;
  RoundPath(int32_t shift, int32_t w1, int32_t w2, int32_t off)
      : weights(byteWeights(w1, w2)),
        scale(_mm_set1_epi16(static_cast<int16_t>(1 << (15 - shift)))),
        offset(_mm_set1_epi16(static_cast<int16_t>(off))) {}
  QXV_INLINE __m128i operator()(__m128i ab) const {
    return _mm_adds_epi16(_mm_mulhrs_epi16(_mm_maddubs_epi16(ab, weights), scale), offset);
  }
};

// Words path: 32-bit pair sums, the rounding term, the arithmetic shift, the
// offset saturated to -2^25..2^25 (|sum >> shift| < 2^24, so the clamp does
// not change), then 16-bit saturation.
struct WordPath {
  __m128i weights, round, count, offset;
  WordPath(int32_t shift, int32_t w1, int32_t w2, int32_t off)
      : weights(_mm_set1_epi32(
            static_cast<int32_t>((static_cast<uint32_t>(w1) & 0xFFFF) | (static_cast<uint32_t>(w2) << 16)))),
        round(_mm_set1_epi32(shift > 0 ? int32_t{1} << (shift - 1) : 0)),
        count(_mm_cvtsi32_si128(shift)),
        offset(_mm_set1_epi32(off < -(1 << 25) ? -(1 << 25) : (off > (1 << 25) ? (1 << 25) : off))) {}
  QXV_INLINE __m128i half(__m128i pairs) const {
    const __m128i sum = _mm_add_epi32(_mm_madd_epi16(pairs, weights), round);
    return _mm_add_epi32(_mm_sra_epi32(sum, count), offset);
  }
  QXV_INLINE __m128i operator()(__m128i ab) const {
    const __m128i z = _mm_setzero_si128();
    return _mm_packs_epi32(half(_mm_unpacklo_epi8(ab, z)), half(_mm_unpackhi_epi8(ab, z)));
  }
};

// ---------------------------------------------------------------------------
// Rows. A vector of 8 (a, b) byte pairs comes from one 8-wide row or two
// 4-wide rows; a 16-wide row gives two. kSame: the two sources are one block
// (same pointer and step), loaded once.

QXV_INLINE __m128i load4x2(const uint8_t* p, ptrdiff_t step) {
  return _mm_unpacklo_epi32(ownLoad4(p), ownLoad4(p + step));
}

// Stores bytes 8..15 of v.
QXV_INLINE void storeHigh8(uint8_t* p, __m128i v) { _mm_storeh_pi(reinterpret_cast<__m64*>(p), _mm_castsi128_ps(v)); }

template <int W, int H, bool kSame, class Path>
QXV_INLINE void weightRows(const uint8_t* s1, const uint8_t* s2, uint8_t* d, ptrdiff_t st1, ptrdiff_t st2, ptrdiff_t sd,
                           const Path& path) {
  if constexpr (W == 16) {
    for (int y = 0; y < H; ++y, s1 += st1, s2 += st2, d += sd) {
      const __m128i a = ownLoad16(s1), b = kSame ? a : ownLoad16(s2);
      ownStore16(d, _mm_packus_epi16(path(_mm_unpacklo_epi8(a, b)), path(_mm_unpackhi_epi8(a, b))));
    }
  } else if constexpr (W == 8) {
    auto row = [&](const uint8_t* p1, const uint8_t* p2) {
      const __m128i a = ownLoad8(p1);
      return path(_mm_unpacklo_epi8(a, kSame ? a : ownLoad8(p2)));
    };
    for (int y = 0; y < H; y += 2, s1 += 2 * st1, s2 += 2 * st2, d += 2 * sd) {
      const __m128i v = _mm_packus_epi16(row(s1, s2), row(s1 + st1, s2 + st2));
      ownStore8(d, v);
      storeHigh8(d + sd, v);
    }
  } else {
    static_assert(W == 4);
    auto rows = [&](const uint8_t* p1, const uint8_t* p2) {
      const __m128i a = load4x2(p1, st1);
      return path(_mm_unpacklo_epi8(a, kSame ? a : load4x2(p2, st2)));
    };
    for (int y = 0; y < H; y += 4, s1 += 4 * st1, s2 += 4 * st2, d += 4 * sd) {
      const __m128i r01 = rows(s1, s2);
      if constexpr (H == 2) {
        const __m128i v = _mm_packus_epi16(r01, r01);
        ownStore4(d, v);
        ownStore4(d + sd, _mm_srli_si128(v, 4));
      } else {
        const __m128i v = _mm_packus_epi16(r01, rows(s1 + 2 * st1, s2 + 2 * st2));
        ownStore4(d, v);
        ownStore4(d + sd, _mm_srli_si128(v, 4));
        ownStore4(d + 2 * sd, _mm_srli_si128(v, 8));
        ownStore4(d + 3 * sd, _mm_srli_si128(v, 12));
      }
    }
  }
}

// The kernel of a fixed W x H block: scalar for W = 2, SSSE3 otherwise.
template <int W, int H>
void biDirWeight(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, int32_t src1Step, int32_t src2Step,
                 int32_t dstStep, int32_t shift, int32_t weight1, int32_t weight2, int32_t offset, int32_t width,
                 int32_t height) {
  if constexpr (W == 2) {
    ownWeightBlock8u<W, H>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, shift, weight1, weight2, offset, width,
                           height);
  } else {
    auto rows = [&](const auto& path) {
      if (pSrc1 == pSrc2 && src1Step == src2Step)
        weightRows<W, H, true>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, path);
      else
        weightRows<W, H, false>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, path);
    };
    // The common arguments first, by one test; the same three paths as
    // ownWeightBytePath and FoldPath::fits choose.
    if (FoldPath::common(shift, weight1, weight2, offset) ||
        (ownWeightBytePath(shift, weight1, weight2, offset) && FoldPath::fits(shift, offset)))
      rows(FoldPath(shift, weight1, weight2, offset));
    else if (!ownWeightBytePath(shift, weight1, weight2, offset))
      rows(WordPath(shift, weight1, weight2, offset));
    else
      rows(RoundPath(shift, weight1, weight2, offset));
  }
}

}  // namespace

void ownqxviBiDirWeightBlock_H264_8u(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, int32_t src1Step,
                                     int32_t src2Step, int32_t dstStep, int32_t shift, int32_t weight1, int32_t weight2,
                                     int32_t offset, int32_t width, int32_t height) {
  ownWeightBlock8u<0, 0>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, shift, weight1, weight2, offset, width,
                         height);
}

ownWeightKernel_8u* const BiDirWeightTable_H264_P3P1[16] = {
    // width 2: heights 2, 4, 8, 16
    biDirWeight<2, 2>, biDirWeight<2, 4>, ownqxviBiDirWeightBlock_H264_8u, ownqxviBiDirWeightBlock_H264_8u,
    // width 4
    biDirWeight<4, 2>, biDirWeight<4, 4>, biDirWeight<4, 8>, ownqxviBiDirWeightBlock_H264_8u,
    // width 8
    ownqxviBiDirWeightBlock_H264_8u, biDirWeight<8, 4>, biDirWeight<8, 8>, biDirWeight<8, 16>,
    // width 16
    ownqxviBiDirWeightBlock_H264_8u, ownqxviBiDirWeightBlock_H264_8u, biDirWeight<16, 8>, biDirWeight<16, 16>};

namespace {

// ---------------------------------------------------------------------------
// 16-bit samples: 8 per vector, in pieces of 8, 4 and 2 samples per row and
// a last single one.

template <int N>
QXV_INLINE __m128i load16u(const uint16_t* p) {
  if constexpr (N == 8) return ownLoad16(p);
  if constexpr (N == 4) return ownLoad8(p);
  if constexpr (N == 2) return ownLoad4(p);
}
template <int N>
QXV_INLINE void store16u(uint16_t* p, __m128i v) {
  if constexpr (N == 8) ownStore16(p, v);
  if constexpr (N == 4) ownStore8(p, v);
  if constexpr (N == 2) ownStore4(p, v);
}

// Runs vector(a, b, d, piece) on the pieces of 8, 4 and 2 samples of every
// row and single(a, b, d) on a last odd sample; W > 0 is a width known at
// compile time.
template <int W, class Vector, class Single>
QXV_INLINE void rows16u(const uint16_t* a, const uint16_t* b, uint16_t* d, ptrdiff_t sa, ptrdiff_t sb, ptrdiff_t sd,
                        int32_t width, int32_t height, Vector vector, Single single) {
  if constexpr (W > 0) width = W;
  for (int32_t y = 0; y < height; ++y, a += sa, b += sb, d += sd) {
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) vector(a + x, b + x, d + x, std::integral_constant<int, 8>{});
    if (x + 4 <= width) vector(a + x, b + x, d + x, std::integral_constant<int, 4>{}), x += 4;
    if (x + 2 <= width) vector(a + x, b + x, d + x, std::integral_constant<int, 2>{}), x += 2;
    if (x < width) single(a + x, b + x, d + x);
  }
}

// The row loop for the width: the block widths 16, 8, 4 and 2 unrolled.
template <class Vector, class Single>
QXV_INLINE void blocks16u(const uint16_t* a, const uint16_t* b, uint16_t* d, ptrdiff_t sa, ptrdiff_t sb, ptrdiff_t sd,
                          int32_t width, int32_t height, Vector vector, Single single) {
  switch (width) {
    case 16:
      return rows16u<16>(a, b, d, sa, sb, sd, width, height, vector, single);
    case 8:
      return rows16u<8>(a, b, d, sa, sb, sd, width, height, vector, single);
    case 4:
      return rows16u<4>(a, b, d, sa, sb, sd, width, height, vector, single);
    case 2:
      return rows16u<2>(a, b, d, sa, sb, sd, width, height, vector, single);
    default:
      return rows16u<0>(a, b, d, sa, sb, sd, width, height, vector, single);
  }
}

struct Weight16Path {
  __m128i weights, bias, count, maxSample;
  Weight16Path(int32_t shift, int32_t w1, int32_t w2, int32_t off, int32_t max)
      : weights(_mm_set1_epi32(
            static_cast<int32_t>((static_cast<uint32_t>(w1) & 0xFFFF) | (static_cast<uint32_t>(w2) << 16)))),
        bias(_mm_set1_epi32(static_cast<int32_t>(ownWeight16Bias(shift, w1, w2, off)))),
        count(_mm_cvtsi32_si128(shift)),
        maxSample(_mm_set1_epi16(static_cast<int16_t>(max))) {}
  QXV_INLINE __m128i half(__m128i pairs) const {
    return _mm_sra_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weights), bias), count);
  }
  // a, b: 8 samples each, bit 15 flipped (the samples less 32768, signed).
  QXV_INLINE __m128i operator()(__m128i a, __m128i b) const {
    const __m128i v = _mm_packs_epi32(half(_mm_unpacklo_epi16(a, b)), half(_mm_unpackhi_epi16(a, b)));
    return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), maxSample);
  }
};

template <bool kSame>
void weight16Rows(const uint16_t* pSrc1, const uint16_t* pSrc2, uint16_t* pDst, int32_t src1Step, int32_t src2Step,
                  int32_t dstStep, int32_t shift, int32_t weight1, int32_t weight2, int32_t offset, int32_t width,
                  int32_t height, int32_t maxSample) {
  const Weight16Path path(shift, weight1, weight2, offset, maxSample);
  const __m128i flip = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  blocks16u(
      pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, width, height,
      [&](const uint16_t* a, const uint16_t* b, uint16_t* d, auto piece) {
        constexpr int n = decltype(piece)::value;
        const __m128i va = _mm_xor_si128(load16u<n>(a), flip);
        store16u<n>(d, path(va, kSame ? va : _mm_xor_si128(load16u<n>(b), flip)));
      },
      [&](const uint16_t* a, const uint16_t* b, uint16_t* d) {
        *d = ownWeightSample<uint16_t>(*a, *b, shift, weight1, weight2, offset, maxSample);
      });
}

}  // namespace

void ownqxviWeightBlock_H264_16u(const uint16_t* pSrc1, const uint16_t* pSrc2, uint16_t* pDst, int32_t src1Step,
                                 int32_t src2Step, int32_t dstStep, int32_t shift, int32_t weight1, int32_t weight2,
                                 int32_t offset, int32_t width, int32_t height, int32_t maxSample) {
  if (!ownWeight16VectorPath(shift, weight1, weight2, offset, maxSample))
    ownWeightBlock<uint16_t>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, shift, weight1, weight2, offset, width,
                             height, maxSample);
  else if (pSrc1 == pSrc2 && src1Step == src2Step)
    weight16Rows<true>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, shift, weight1, weight2, offset, width, height,
                       maxSample);
  else
    weight16Rows<false>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, shift, weight1, weight2, offset, width, height,
                        maxSample);
}

void ownqxviAverageBlock_H264_16u(const uint16_t* pSrc1, const uint16_t* pSrc2, uint16_t* pDst, int32_t src1Step,
                                  int32_t src2Step, int32_t dstStep, int32_t width, int32_t height) {
  blocks16u(
      pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, width, height,
      [](const uint16_t* a, const uint16_t* b, uint16_t* d, auto piece) {
        store16u<decltype(piece)::value>(
            d, _mm_avg_epu16(load16u<decltype(piece)::value>(a), load16u<decltype(piece)::value>(b)));
      },
      [](const uint16_t* a, const uint16_t* b, uint16_t* d) {
        *d = ownWeightSample<uint16_t>(*a, *b, 1, 1, 1, 0, 65535);
      });
}
