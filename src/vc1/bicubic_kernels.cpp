// VC-1 bicubic kernels (SSSE3). Products are unsigned-by-signed byte-pair
// multiply-adds: vertically the pairs (row y-1, row y) and (row y+1, row
// y+2), horizontally (column x-1, x) and (column x+1, x+2); the two partial
// sums add in 16 bits (no partial sum saturates for these taps). The 2-D
// second pass multiplies pairs of 16-bit intermediates into 32-bit sums.
// Blocks 16 wide run as two independent 8-column halves. Every load stays
// inside the documented footprint: an 11-byte row span (columns -1..9 of a
// half) is assembled from two 8-byte loads.
#include <tmmintrin.h>

#include "core/common.h"
#include "core/simd.h"
#include "vc1/bicubic.h"
#include "vc1/bicubic_model.h"

namespace {

// Columns -1..9 relative to p in bytes 0..10 (bytes 11..15 zero).
QXV_INLINE __m128i loadSpan11(const uint8_t* p) {
  return _mm_unpacklo_epi64(ownLoad8(p - 1), _mm_srli_si128(ownLoad8(p + 2), 5));
}

// Byte pairs (t0, t1) and (t2, t3) repeated.
struct PairTaps {
  __m128i a, b;
};
QXV_INLINE PairTaps pairTaps(int p) {
  const ownBicubicFilterVC1& f = BicubicTaps_VC1[p];
  auto pair = [](int8_t lo, int8_t hi) {
    return _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(lo)) |
                                               static_cast<uint16_t>(static_cast<uint8_t>(hi) << 8)));
  };
  return {pair(f.t[0], f.t[1]), pair(f.t[2], f.t[3])};
}

// 16-bit sums of eight outputs from four rows (low eight bytes of each, or
// the high eight with Hi) through the vertical taps.
template <bool Hi>
QXV_INLINE __m128i vsum(const __m128i r[4], const PairTaps& t) {
  const __m128i p01 = Hi ? _mm_unpackhi_epi8(r[0], r[1]) : _mm_unpacklo_epi8(r[0], r[1]);
  const __m128i p23 = Hi ? _mm_unpackhi_epi8(r[2], r[3]) : _mm_unpacklo_epi8(r[2], r[3]);
  return _mm_add_epi16(_mm_maddubs_epi16(p01, t.a), _mm_maddubs_epi16(p23, t.b));
}

// (sum + round) >> shift, arithmetic.
QXV_INLINE __m128i roundShift16(__m128i s, __m128i round, __m128i shift) {
  return _mm_sra_epi16(_mm_add_epi16(s, round), shift);
}

// Rows of one 8-column half, loaded with Load(row pointer), kept in a window
// of four: r[i] holds row y - 1 + i.
template <int H, class Load, class Row>
QXV_INLINE void slideRows(const uint8_t* pSrc, int32_t srcStep, Load load, Row row) {
  __m128i r[4] = {load(ownRowPtr(pSrc, srcStep, -1)), load(pSrc), load(ownRowPtr(pSrc, srcStep, 1)),
                  load(ownRowPtr(pSrc, srcStep, 2))};
  for (int y = 0; y < H; ++y) {
    row(y, r);
    if (y + 1 < H) {
      r[0] = r[1], r[1] = r[2], r[2] = r[3];
      r[3] = load(ownRowPtr(pSrc, srcStep, y + 3));
    }
  }
}

template <int W, int H>
void vertical(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t dy, int32_t r) {
  const ownBicubicRoundVC1 k = ownBicubicRoundingVC1(0, dy, r);
  const PairTaps t = pairTaps(dy);
  const __m128i round = _mm_set1_epi16(static_cast<int16_t>(k.vRound));
  const __m128i shift = _mm_cvtsi32_si128(k.vShift);
  if constexpr (W == 8) {
    slideRows<H>(pSrc, srcStep, [](const uint8_t* p) { return ownLoad8(p); },
                 [&](int y, const __m128i* rows) {
                   const __m128i v = roundShift16(vsum<false>(rows, t), round, shift);
                   ownStore8(ownRowPtr(pDst, dstStep, y), _mm_packus_epi16(v, v));
                 });
  } else {
    slideRows<H>(pSrc, srcStep, [](const uint8_t* p) { return ownLoad16(p); },
                 [&](int y, const __m128i* rows) {
                   const __m128i lo = roundShift16(vsum<false>(rows, t), round, shift);
                   const __m128i hi = roundShift16(vsum<true>(rows, t), round, shift);
                   ownStore16(ownRowPtr(pDst, dstStep, y), _mm_packus_epi16(lo, hi));
                 });
  }
}

// Eight horizontal 16-bit sums from an 11-byte span (columns -1..9).
QXV_INLINE __m128i hsum8(__m128i span, const PairTaps& t) {
  const __m128i m01 = _mm_setr_epi8(0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8);
  const __m128i m23 = _mm_setr_epi8(2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10);
  return _mm_add_epi16(_mm_maddubs_epi16(_mm_shuffle_epi8(span, m01), t.a),
                       _mm_maddubs_epi16(_mm_shuffle_epi8(span, m23), t.b));
}

template <int W, int H>
void horizontal(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t dx, int32_t r) {
  const ownBicubicRoundVC1 k = ownBicubicRoundingVC1(dx, 0, r);
  const PairTaps t = pairTaps(dx);
  const __m128i round = _mm_set1_epi16(static_cast<int16_t>(k.hRound));
  const __m128i shift = _mm_cvtsi32_si128(k.hShift);
  for (int y = 0; y < H; ++y) {
    const uint8_t* s = ownRowPtr(pSrc, srcStep, y);
    uint8_t* d = ownRowPtr(pDst, dstStep, y);
    const __m128i lo = roundShift16(hsum8(loadSpan11(s), t), round, shift);
    if constexpr (W == 8) {
      ownStore8(d, _mm_packus_epi16(lo, lo));
    } else {
      const __m128i hi = roundShift16(hsum8(loadSpan11(s + 8), t), round, shift);
      ownStore16(d, _mm_packus_epi16(lo, hi));
    }
  }
}

// Second pass over the intermediates of columns -1..14 (lo: -1..6, hi:
// 7..14; columns 10..14 unused): eight outputs, clamped 16-bit.
QXV_INLINE __m128i secondPass(__m128i lo, __m128i hi, __m128i t01, __m128i t23, __m128i round) {
  const __m128i a = lo;                          // V(x - 1)
  const __m128i b = _mm_alignr_epi8(hi, lo, 2);  // V(x)
  const __m128i c = _mm_alignr_epi8(hi, lo, 4);  // V(x + 1)
  const __m128i d = _mm_alignr_epi8(hi, lo, 6);  // V(x + 2)
  auto half = [&](__m128i ab, __m128i cd) {
    const __m128i s = _mm_add_epi32(_mm_madd_epi16(ab, t01), _mm_madd_epi16(cd, t23));
    return _mm_srai_epi32(_mm_add_epi32(s, round), 7);
  };
  return _mm_packs_epi32(half(_mm_unpacklo_epi16(a, b), _mm_unpacklo_epi16(c, d)),
                         half(_mm_unpackhi_epi16(a, b), _mm_unpackhi_epi16(c, d)));
}

template <int W, int H>
void twoD(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t dx, int32_t dy, int32_t r) {
  const ownBicubicRoundVC1 k = ownBicubicRoundingVC1(dx, dy, r);
  const PairTaps tv = pairTaps(dy);
  const ownBicubicFilterVC1& fh = BicubicTaps_VC1[dx];
  auto words = [](int lo, int hi) {
    return _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(lo)) |
                                               (static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16)));
  };
  const __m128i t01 = words(fh.t[0], fh.t[1]), t23 = words(fh.t[2], fh.t[3]);
  const __m128i vRound = _mm_set1_epi16(static_cast<int16_t>(k.vRound));
  const __m128i vShift = _mm_cvtsi32_si128(k.vShift);
  const __m128i hRound = _mm_set1_epi32(k.hRound);
  for (int x0 = 0; x0 < W; x0 += 8) {
    slideRows<H>(pSrc + x0, srcStep, loadSpan11, [&](int y, const __m128i* rows) {
      const __m128i lo = roundShift16(vsum<false>(rows, tv), vRound, vShift);
      const __m128i hi = roundShift16(vsum<true>(rows, tv), vRound, vShift);
      const __m128i p = secondPass(lo, hi, t01, t23, hRound);
      ownStore8(ownRowPtr(pDst, dstStep, y) + x0, _mm_packus_epi16(p, p));
    });
  }
}

}  // namespace

#define OWN_DEFINE_KERNEL(impl, dir, w, h, ...)                                                          \
  void ownqxviInterpolateBicubic##dir##w##x##h##_VC1_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, \
                                                       int32_t dstStep, __VA_ARGS__) {                      \
    impl<w, h>(pSrc, srcStep, pDst, dstStep, OWN_KERNEL_ARGS);                                               \
  }
#define OWN_KERNEL_ARGS dx, dy, roundControl
OWN_DEFINE_KERNEL(twoD, 2D, 8, 8, int32_t dx, int32_t dy, int32_t roundControl)
OWN_DEFINE_KERNEL(twoD, 2D, 16, 8, int32_t dx, int32_t dy, int32_t roundControl)
OWN_DEFINE_KERNEL(twoD, 2D, 16, 16, int32_t dx, int32_t dy, int32_t roundControl)
#undef OWN_KERNEL_ARGS
#define OWN_KERNEL_ARGS frac, roundControl
OWN_DEFINE_KERNEL(vertical, V, 8, 8, int32_t frac, int32_t roundControl)
OWN_DEFINE_KERNEL(vertical, V, 16, 8, int32_t frac, int32_t roundControl)
OWN_DEFINE_KERNEL(vertical, V, 16, 16, int32_t frac, int32_t roundControl)
OWN_DEFINE_KERNEL(horizontal, H, 8, 8, int32_t frac, int32_t roundControl)
OWN_DEFINE_KERNEL(horizontal, H, 16, 8, int32_t frac, int32_t roundControl)
OWN_DEFINE_KERNEL(horizontal, H, 16, 16, int32_t frac, int32_t roundControl)
#undef OWN_KERNEL_ARGS
#undef OWN_DEFINE_KERNEL

ownBicubic2DKernel* const BicubicTable2D_VC1[3] = OWN_BICUBIC_TABLE(2D, );
ownBicubic1DKernel* const BicubicTableV_VC1[3] = OWN_BICUBIC_TABLE(V, );
ownBicubic1DKernel* const BicubicTableH_VC1[3] = OWN_BICUBIC_TABLE(H, );
