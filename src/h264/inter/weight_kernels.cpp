// SSSE3 kernels of H.264 weighted prediction, the live scalar kernels (the
// 2-wide and generic slots, the 16-bit kernel) and BiDirWeightTable_H264_P3P1.
//
// A kernel works on groups of 16 samples (one 16-wide row, two 8-wide rows,
// four 4-wide rows; the 4x2 block is one group of 8): the bytes of the two
// sources are interleaved (a0 b0 a1 b1 ...), each (a, b) pair is multiplied
// by (weight1, weight2) and summed, rounded, shifted and offset, and the
// results are packed back to bytes with unsigned saturation, which is the
// clamp to 0..255. Each group is loaded whole before it is stored.
#include <tmmintrin.h>

#include "core/simd.h"
#include "h264/inter/weight.h"
#include "h264/inter/weight_model.h"

namespace {

// ---------------------------------------------------------------------------
// Arithmetic on 8 interleaved (a, b) byte pairs, giving 8 values saturated to
// 16 bits.

// Bytes path: 16-bit pair sums (exact within the path's bounds), then
// (x + 2^(shift - 1)) >> shift as a rounding multiply by 2^(15 - shift) when
// kRound (shift 1..15), then the offset with 16-bit saturation.
template <bool kRound>
struct BytePath {
  __m128i weights, scale, offset;
  BytePath(int32_t shift, int32_t w1, int32_t w2, int32_t off)
      : weights(_mm_set1_epi16(static_cast<int16_t>((static_cast<uint32_t>(w1) & 0xFF) |
                                                    ((static_cast<uint32_t>(w2) & 0xFF) << 8)))),
        scale(_mm_set1_epi16(static_cast<int16_t>(kRound ? 1 << (15 - shift) : 0))),
        offset(_mm_set1_epi16(static_cast<int16_t>(off))) {}
  QXV_INLINE __m128i operator()(__m128i ab) const {
    __m128i x = _mm_maddubs_epi16(ab, weights);
    if constexpr (kRound) x = _mm_mulhrs_epi16(x, scale);
    return _mm_adds_epi16(x, offset);
  }
};

// Words path: 32-bit pair sums, the rounding term, the arithmetic shift, the
// offset saturated to -2^25..2^25 (|sum >> shift| < 2^24, so the clamp does
// not change), then 16-bit saturation.
struct WordPath {
  __m128i weights, round, count, offset;
  WordPath(int32_t shift, int32_t w1, int32_t w2, int32_t off)
      : weights(_mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(w1) & 0xFFFF) |
                                                    (static_cast<uint32_t>(w2) << 16)))),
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
// Groups of rows: R rows of W bytes in the low W * R bytes of a vector.

template <int W, int R>
QXV_INLINE __m128i loadGroup(const uint8_t* p, ptrdiff_t step) {
  if constexpr (W == 16) {
    return ownLoad16(p);
  } else if constexpr (W == 8) {
    return R == 1 ? ownLoad8(p) : _mm_unpacklo_epi64(ownLoad8(p), ownLoad8(p + step));
  } else if constexpr (R == 2) {
    return _mm_unpacklo_epi32(ownLoad4(p), ownLoad4(p + step));
  } else {
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(ownLoad4(p), ownLoad4(p + step)),
                              _mm_unpacklo_epi32(ownLoad4(p + 2 * step), ownLoad4(p + 3 * step)));
  }
}

template <int W, int R>
QXV_INLINE void storeGroup(uint8_t* p, ptrdiff_t step, __m128i v) {
  if constexpr (W == 16) {
    ownStore16(p, v);
  } else if constexpr (W == 8) {
    ownStore8(p, v);
    if constexpr (R == 2) ownStore8(p + step, _mm_srli_si128(v, 8));
  } else {
    ownStore4(p, v);
    ownStore4(p + step, _mm_srli_si128(v, 4));
    if constexpr (R == 4) {
      ownStore4(p + 2 * step, _mm_srli_si128(v, 8));
      ownStore4(p + 3 * step, _mm_srli_si128(v, 12));
    }
  }
}

template <int W, int H, class Path>
QXV_INLINE void weightRows(const uint8_t* s1, const uint8_t* s2, uint8_t* d, ptrdiff_t st1, ptrdiff_t st2,
                           ptrdiff_t sd, const Path& path) {
  constexpr int R = 16 / W < H ? 16 / W : H;
  for (int y = 0; y < H; y += R) {
    const __m128i a = loadGroup<W, R>(s1 + y * st1, st1), b = loadGroup<W, R>(s2 + y * st2, st2);
    const __m128i lo = path(_mm_unpacklo_epi8(a, b));
    const __m128i out = W * R == 16 ? _mm_packus_epi16(lo, path(_mm_unpackhi_epi8(a, b))) : _mm_packus_epi16(lo, lo);
    storeGroup<W, R>(d + y * sd, sd, out);
  }
}

// The kernel of a fixed W x H block: scalar for W = 2, SSSE3 otherwise.
template <int W, int H>
void biDirWeight(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, int32_t src1Step, int32_t src2Step,
                 int32_t dstStep, int32_t shift, int32_t weight1, int32_t weight2, int32_t offset, int32_t width,
                 int32_t height) {
  if constexpr (W == 2) {
    ownWeightKernel8u<W, H>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, shift, weight1, weight2, offset, width,
                            height);
  } else {
    if (ownWeightBytePath(shift, weight1, weight2, offset)) {
      if (shift > 0)
        weightRows<W, H>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep,
                         BytePath<true>(shift, weight1, weight2, offset));
      else
        weightRows<W, H>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep,
                         BytePath<false>(shift, weight1, weight2, offset));
    } else {
      weightRows<W, H>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, WordPath(shift, weight1, weight2, offset));
    }
  }
}

}  // namespace

void ownqxviBiDirWeightBlock_H264_8u(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, int32_t src1Step,
                                     int32_t src2Step, int32_t dstStep, int32_t shift, int32_t weight1,
                                     int32_t weight2, int32_t offset, int32_t width, int32_t height) {
  ownWeightKernel8u<0, 0>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, shift, weight1, weight2, offset, width,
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

void ownqxviWeight_H264_8u(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, int32_t src1Step,
                           int32_t src2Step, int32_t dstStep, int32_t shift, int32_t weight1, int32_t weight2,
                           int32_t offset, int32_t width, int32_t height) {
  ownWeightKernel_8u* kernel = ownqxviBiDirWeightBlock_H264_8u;
  if (ownIsWeightBlockSize(width) && ownIsWeightBlockSize(height) && ownIsWeight16(weight1) && ownIsWeight16(weight2))
    kernel = BiDirWeightTable_H264_P3P1[ownBiDirWeightSlot(width, height)];
  kernel(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, shift, weight1, weight2, offset, width, height);
}

void ownqxviWeightBlock_H264_16u(const uint16_t* pSrc1, const uint16_t* pSrc2, uint16_t* pDst, int32_t src1Step,
                                 int32_t src2Step, int32_t dstStep, int32_t shift, int32_t weight1, int32_t weight2,
                                 int32_t offset, int32_t width, int32_t height, int32_t maxSample) {
  ownWeightBlock<uint16_t>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, shift, weight1, weight2, offset, width,
                           height, maxSample);
}
