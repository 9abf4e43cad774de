// SSSE3 kernels of the DV macroblock conversions, and the live scalar
// kernels of the element-0 and truncating 4:2:2 forms.
//
// Values stay signed until the end: 16-bit lanes pack with signed
// saturation to -128..127, interleave as Y, Cb, Y, Cr, and the final XOR
// with 0x80 adds 128, which is the clamp of v + 128 to 0..255.
#include <tmmintrin.h>

#include <cstddef>

#include "core/simd.h"
#include "dv/dv_convert.h"
#include "dv/dv_convert_model.h"

namespace {

using dvconv::block;

template <int... B>
QXV_INLINE __m128i bytes() {
  return _mm_setr_epi8(static_cast<char>(B)...);
}

// Chroma lane pickers (pshufb masks over 16-bit lanes).
// [c0 c0 c1 c1 c2 c2 c3 c3] and [c4 c4 c5 c5 c6 c6 c7 c7].
QXV_INLINE __m128i dupLo() { return bytes<0, 1, 0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 7, 6, 7>(); }
QXV_INLINE __m128i dupHi() { return bytes<8, 9, 8, 9, 10, 11, 10, 11, 12, 13, 12, 13, 14, 15, 14, 15>(); }
// [c2 c2 c3 c3 ...].
QXV_INLINE __m128i dupMid() { return bytes<4, 5, 4, 5, 6, 7, 6, 7, 8, 9, 8, 9, 10, 11, 10, 11>(); }
// Right neighbours: [c0 c1 c1 c2 c2 c3 c3 c4], the same ending in c3 c3,
// and [c4 c5 c5 c6 c6 c7 c7 c7].
QXV_INLINE __m128i nextLo() { return bytes<0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 7, 6, 7, 8, 9>(); }
QXV_INLINE __m128i nextLoEnd() { return bytes<0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7>(); }
QXV_INLINE __m128i nextHi() { return bytes<8, 9, 10, 11, 10, 11, 12, 13, 12, 13, 14, 15, 14, 15, 14, 15>(); }

// floor((a + b) / 2) per lane, exact.
QXV_INLINE __m128i floorAvg(__m128i a, __m128i b) {
  return _mm_add_epi16(_mm_and_si128(a, b), _mm_srai_epi16(_mm_xor_si128(a, b), 1));
}
// Pairs 2k = c[k], 2k + 1 = floor((c[k] + c[next]) / 2).
QXV_INLINE __m128i interp(__m128i c, __m128i dup, __m128i next) {
  return floorAvg(_mm_shuffle_epi8(c, dup), _mm_shuffle_epi8(c, next));
}

// Cb and Cr (16-bit lanes) to the signed bytes Cb0 Cr0 Cb1 Cr1 ...
QXV_INLINE __m128i chromaPairs(__m128i cb, __m128i cr) {
  const __m128i t = _mm_packs_epi16(cb, cr);
  return _mm_unpacklo_epi8(t, _mm_srli_si128(t, 8));
}
QXV_INLINE __m128i pixelsLo(__m128i y, __m128i c) {
  return _mm_xor_si128(_mm_unpacklo_epi8(y, c), _mm_set1_epi8(static_cast<char>(0x80)));
}
QXV_INLINE __m128i pixelsHi(__m128i y, __m128i c) {
  return _mm_xor_si128(_mm_unpackhi_epi8(y, c), _mm_set1_epi8(static_cast<char>(0x80)));
}

// 16 pixels (32 bytes): luma lanes of the left and right halves, 8 pairs.
template <bool A>
QXV_INLINE void row16(uint8_t* d, __m128i yl, __m128i yr, __m128i cb, __m128i cr) {
  const __m128i y = _mm_packs_epi16(yl, yr), c = chromaPairs(cb, cr);
  ownStore16If<A>(d, pixelsLo(y, c));
  ownStore16If<A>(d + 16, pixelsHi(y, c));
}
// 8 pixels (16 bytes): 8 luma lanes, pairs from lanes 0-3.
template <bool A>
QXV_INLINE void row8(uint8_t* d, __m128i y, __m128i cb, __m128i cr) {
  ownStore16If<A>(d, pixelsLo(_mm_packs_epi16(y, y), chromaPairs(cb, cr)));
}
// 4 pixels (8 bytes): luma lanes 0-3, pairs from lanes 0-1.
QXV_INLINE void row4(uint8_t* d, __m128i y, __m128i cb, __m128i cr) {
  ownStore8(d, pixelsLo(_mm_packs_epi16(y, y), chromaPairs(cb, cr)));
}

QXV_INLINE uint8_t* rowAt(uint8_t* d, int r, int32_t step) { return d + static_cast<ptrdiff_t>(r) * step; }

// Row r of a full block; row r of a reduced block in lanes 0-3; two reduced
// rows side by side.
template <bool A>
QXV_INLINE __m128i fullRow(const int16_t* b, int r) {
  return ownLoad16If<A>(b + 8 * r);
}
QXV_INLINE __m128i reducedRow(const int16_t* b, int r) { return ownLoad8(b + 4 * r); }
QXV_INLINE __m128i reducedPair(const int16_t* l, const int16_t* r, int row) {
  return _mm_unpacklo_epi64(reducedRow(l, row), reducedRow(r, row));
}

// Flooring means. Rows are added first (saturating, pairwise), then
// neighbour lanes.
template <bool A>
QXV_INLINE __m128i rows2(const int16_t* b, int r) {
  return _mm_adds_epi16(fullRow<A>(b, r), fullRow<A>(b, r + 1));
}
template <bool A>
QXV_INLINE __m128i rows4(const int16_t* b, int r) {
  return _mm_adds_epi16(rows2<A>(b, r), rows2<A>(b, r + 2));
}
QXV_INLINE __m128i next1(__m128i v) { return _mm_adds_epi16(v, _mm_srli_si128(v, 2)); }
QXV_INLINE __m128i next2(__m128i v) { return _mm_adds_epi16(v, _mm_srli_si128(v, 4)); }
// The even 16-bit lanes sign-extended to 32 bits.
QXV_INLINE __m128i even32(__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); }
// 2x2 means of rows r, r + 1: four means as 32-bit lanes.
template <bool A>
QXV_INLINE __m128i mean2x2(const int16_t* b, int r) {
  return even32(_mm_srai_epi16(next1(rows2<A>(b, r)), 2));
}
// 4x4 means of rows r..r + 3: two means in 32-bit lanes 0 and 1.
template <bool A>
QXV_INLINE __m128i mean4x4(const int16_t* b, int r) {
  const __m128i m = even32(_mm_srai_epi16(next2(next1(rows4<A>(b, r))), 4));
  return _mm_shuffle_epi32(m, _MM_SHUFFLE(3, 1, 2, 0));
}
// Two blocks' 4x4 means (32-bit lanes 0 and 1 each) in 16-bit lanes 0-3.
QXV_INLINE __m128i join4(__m128i l, __m128i r) {
  const __m128i t = _mm_unpacklo_epi64(l, r);
  return _mm_packs_epi32(t, t);
}

// Alignment of one macroblock's call: blocks, destination and step (or
// blocks and step only, for forms whose stores are 8 bytes).
QXV_INLINE bool alignedCall(const int16_t* mb, const uint8_t* d, int32_t step) {
  return ownIsAligned16(mb) && ownIsAligned16(d) && (step & 15) == 0;
}
QXV_INLINE bool alignedLoads(const int16_t* mb, int32_t step) { return ownIsAligned16(mb) && (step & 15) == 0; }

template <class F>
QXV_INLINE void dispatch(bool aligned, F&& f) {
  ownAlignedPath(aligned, [&](auto a) { f.template operator()<decltype(a)::value>(); });
}

// ---------------------------------------------------------------------------
// Full size.

template <bool A>
void full411(const int16_t* mb, uint8_t* dst, int32_t step) {
#pragma GCC unroll 16
  for (int r = 0; r < 8; ++r) {
    uint8_t* const d = rowAt(dst, r, step);
    const __m128i cb = fullRow<A>(block(mb, 5), r), cr = fullRow<A>(block(mb, 4), r);
    const __m128i y01 = _mm_packs_epi16(fullRow<A>(block(mb, 0), r), fullRow<A>(block(mb, 1), r));
    const __m128i y23 = _mm_packs_epi16(fullRow<A>(block(mb, 2), r), fullRow<A>(block(mb, 3), r));
    const __m128i lo = chromaPairs(interp(cb, dupLo(), nextLo()), interp(cr, dupLo(), nextLo()));
    const __m128i hi = chromaPairs(interp(cb, dupHi(), nextHi()), interp(cr, dupHi(), nextHi()));
    ownStore16If<A>(d, pixelsLo(y01, lo));
    ownStore16If<A>(d + 16, pixelsHi(y01, lo));
    ownStore16If<A>(d + 32, pixelsLo(y23, hi));
    ownStore16If<A>(d + 48, pixelsHi(y23, hi));
  }
}

template <bool A>
void full411Edge(const int16_t* mb, uint8_t* dst, int32_t step) {
#pragma GCC unroll 16
  for (int r = 0; r < 16; ++r) {
    uint8_t* const d = rowAt(dst, r, step);
    const int h = r / 8, rr = r % 8;
    const __m128i cb = fullRow<A>(block(mb, 5), rr), cr = fullRow<A>(block(mb, 4), rr);
    const __m128i dup = h ? dupHi() : dupLo(), next = h ? nextHi() : nextLoEnd();
    row16<A>(d, fullRow<A>(block(mb, 2 * h), rr), fullRow<A>(block(mb, 2 * h + 1), rr), interp(cb, dup, next),
             interp(cr, dup, next));
  }
}

template <bool A>
void full420(const int16_t* mb, uint8_t* dst, int32_t step) {
#pragma GCC unroll 16
  for (int r = 0; r < 16; ++r) {
    uint8_t* const d = rowAt(dst, r, step);
    const int h = r / 8, rr = r % 8, c = 2 * (r / 4) + r % 2;
    row16<A>(d, fullRow<A>(block(mb, 2 * h), rr), fullRow<A>(block(mb, 2 * h + 1), rr),
             fullRow<A>(block(mb, 5), c), fullRow<A>(block(mb, 4), c));
  }
}

// 16x8 from luma blocks L and R, Cb block B and Cr block C.
template <bool A, int L, int R, int B, int C>
void full16x8(const int16_t* mb, uint8_t* dst, int32_t step) {
#pragma GCC unroll 16
  for (int r = 0; r < 8; ++r) {
    uint8_t* const d = rowAt(dst, r, step);
    row16<A>(d, fullRow<A>(block(mb, L), r), fullRow<A>(block(mb, R), r), fullRow<A>(block(mb, B), r),
             fullRow<A>(block(mb, C), r));
  }
}

// ---------------------------------------------------------------------------
// Half size from reduced blocks.

template <bool A>
void reduced411(const int16_t* mb, uint8_t* dst, int32_t step) {
#pragma GCC unroll 16
  for (int r = 0; r < 4; ++r) {
    uint8_t* const d = rowAt(dst, r, step);
    row16<A>(d, reducedPair(block(mb, 0), block(mb, 1), r), reducedPair(block(mb, 2), block(mb, 3), r),
             _mm_shuffle_epi8(reducedRow(block(mb, 5), r), dupLo()),
             _mm_shuffle_epi8(reducedRow(block(mb, 4), r), dupLo()));
  }
}

template <bool A>
void reduced411Edge(const int16_t* mb, uint8_t* dst, int32_t step) {
#pragma GCC unroll 16
  for (int r = 0; r < 8; ++r) {
    uint8_t* const d = rowAt(dst, r, step);
    const int h = r / 4, rr = r % 4;
    const __m128i dup = h ? dupMid() : dupLo();
    row8<A>(d, reducedPair(block(mb, 2 * h), block(mb, 2 * h + 1), rr),
            _mm_shuffle_epi8(reducedRow(block(mb, 5), rr), dup), _mm_shuffle_epi8(reducedRow(block(mb, 4), rr), dup));
  }
}

template <bool A>
void reduced420(const int16_t* mb, uint8_t* dst, int32_t step) {
#pragma GCC unroll 16
  for (int r = 0; r < 8; ++r) {
    uint8_t* const d = rowAt(dst, r, step);
    const int h = r / 4, rr = r % 4;
    row8<A>(d, reducedPair(block(mb, 2 * h), block(mb, 2 * h + 1), rr), reducedRow(block(mb, 5), r / 2),
            reducedRow(block(mb, 4), r / 2));
  }
}

template <bool A>
void reduced422(const int16_t* mb, uint8_t* dst, int32_t step) {
#pragma GCC unroll 16
  for (int r = 0; r < 4; ++r) {
    uint8_t* const d = rowAt(dst, r, step);
    row8<A>(d, reducedPair(block(mb, 0), block(mb, 2), r), reducedRow(block(mb, 5), r),
            reducedRow(block(mb, 4), r));
  }
}

// ---------------------------------------------------------------------------
// Flooring zoom-outs.

template <bool A>
void zoom2_411(const int16_t* mb, uint8_t* dst, int32_t step) {
#pragma GCC unroll 16
  for (int j = 0; j < 4; ++j) {
    uint8_t* const d = rowAt(dst, j, step);
    const __m128i y01 = _mm_packs_epi32(mean2x2<A>(block(mb, 0), 2 * j), mean2x2<A>(block(mb, 1), 2 * j));
    const __m128i y23 = _mm_packs_epi32(mean2x2<A>(block(mb, 2), 2 * j), mean2x2<A>(block(mb, 3), 2 * j));
    row16<A>(d, y01, y23, _mm_srai_epi16(rows2<A>(block(mb, 5), 2 * j), 1),
             _mm_srai_epi16(rows2<A>(block(mb, 4), 2 * j), 1));
  }
}

template <bool A>
void zoom2_411Edge(const int16_t* mb, uint8_t* dst, int32_t step) {
#pragma GCC unroll 16
  for (int r = 0; r < 8; ++r) {
    uint8_t* const d = rowAt(dst, r, step);
    const int h = r / 4, j = r % 4;
    const __m128i y = _mm_packs_epi32(mean2x2<A>(block(mb, 2 * h), 2 * j), mean2x2<A>(block(mb, 2 * h + 1), 2 * j));
    __m128i cb = _mm_srai_epi16(rows2<A>(block(mb, 5), 2 * j), 1);
    __m128i cr = _mm_srai_epi16(rows2<A>(block(mb, 4), 2 * j), 1);
    if (h) cb = _mm_srli_si128(cb, 8), cr = _mm_srli_si128(cr, 8);
    row8<A>(d, y, cb, cr);
  }
}

template <bool A>
void zoom2_420(const int16_t* mb, uint8_t* dst, int32_t step) {
#pragma GCC unroll 16
  for (int r = 0; r < 8; ++r) {
    uint8_t* const d = rowAt(dst, r, step);
    const int h = r / 4, j = r % 4, c = 2 * (r / 2);
    const __m128i y = _mm_packs_epi32(mean2x2<A>(block(mb, 2 * h), 2 * j), mean2x2<A>(block(mb, 2 * h + 1), 2 * j));
    const __m128i cb = mean2x2<A>(block(mb, 5), c), cr = mean2x2<A>(block(mb, 4), c);
    row8<A>(d, y, _mm_packs_epi32(cb, cb), _mm_packs_epi32(cr, cr));
  }
}

// 2x4 chroma means (4 rows, column pairs) of rows r..r + 3, 16-bit lanes 0-3.
template <bool A>
QXV_INLINE __m128i chroma4x2(const int16_t* b, int r) {
  const __m128i m = even32(_mm_srai_epi16(next1(rows4<A>(b, r)), 3));
  return _mm_packs_epi32(m, m);
}

template <bool A>
void zoom4_411(const int16_t* mb, uint8_t* dst, int32_t step) {
#pragma GCC unroll 16
  for (int j = 0; j < 2; ++j) {
    uint8_t* const d = rowAt(dst, j, step);
    const __m128i y01 = _mm_unpacklo_epi64(mean4x4<A>(block(mb, 0), 4 * j), mean4x4<A>(block(mb, 1), 4 * j));
    const __m128i y23 = _mm_unpacklo_epi64(mean4x4<A>(block(mb, 2), 4 * j), mean4x4<A>(block(mb, 3), 4 * j));
    row8<A>(d, _mm_packs_epi32(y01, y23), chroma4x2<A>(block(mb, 5), 4 * j), chroma4x2<A>(block(mb, 4), 4 * j));
  }
}

template <bool A>
void zoom4_411Edge(const int16_t* mb, uint8_t* dst, int32_t step) {
#pragma GCC unroll 16
  for (int r = 0; r < 4; ++r) {
    uint8_t* const d = rowAt(dst, r, step);
    const int h = r / 2, j = r % 2;
    const __m128i y = join4(mean4x4<A>(block(mb, 2 * h), 4 * j), mean4x4<A>(block(mb, 2 * h + 1), 4 * j));
    __m128i cb = chroma4x2<A>(block(mb, 5), 4 * j), cr = chroma4x2<A>(block(mb, 4), 4 * j);
    if (h) cb = _mm_srli_si128(cb, 4), cr = _mm_srli_si128(cr, 4);
    row4(d, y, cb, cr);
  }
}

// 4x2 chroma means (2 rows, 4 columns) of rows r, r + 1, 16-bit lanes 0-1.
template <bool A>
QXV_INLINE __m128i chroma2x4(const int16_t* b, int r) {
  const __m128i m = even32(_mm_srai_epi16(next2(next1(rows2<A>(b, r))), 3));
  const __m128i q = _mm_shuffle_epi32(m, _MM_SHUFFLE(3, 1, 2, 0));
  return _mm_packs_epi32(q, q);
}

template <bool A>
void zoom4_420(const int16_t* mb, uint8_t* dst, int32_t step) {
#pragma GCC unroll 16
  for (int r = 0; r < 4; ++r) {
    uint8_t* const d = rowAt(dst, r, step);
    const int h = r / 2, j = r % 2;
    const __m128i y = join4(mean4x4<A>(block(mb, 2 * h), 4 * j), mean4x4<A>(block(mb, 2 * h + 1), 4 * j));
    row4(d, y, chroma2x4<A>(block(mb, 5), 2 * r), chroma2x4<A>(block(mb, 4), 2 * r));
  }
}

}  // namespace

#define QXV_DV_KERNEL(name, impl, aligned)                         \
  void name(const int16_t* mb, uint8_t* d, int32_t step) {        \
    dispatch(aligned, [&]<bool A>() { impl<A>(mb, d, step); }); \
  }

QXV_DV_KERNEL(ownqxviYCrCb411ToYCbCr422_5MBDV, full411, alignedCall(mb, d, step))
QXV_DV_KERNEL(ownqxviYCrCb411ToYCbCr422_EdgeDV, full411Edge, alignedCall(mb, d, step))
QXV_DV_KERNEL(ownqxviYCrCb420ToYCbCr422_5MBDV, full420, alignedCall(mb, d, step))
QXV_DV_KERNEL(ownqxviYCrCb411ToYCbCr422_16x4x5MB_DV, reduced411, alignedCall(mb, d, step))
QXV_DV_KERNEL(ownqxviYCrCb411ToYCbCr422_8x8MB_DV, reduced411Edge, alignedCall(mb, d, step))
QXV_DV_KERNEL(ownqxviYCrCb420ToYCbCr422_8x8x5MB_DV, reduced420, alignedCall(mb, d, step))
QXV_DV_KERNEL(ownqxviYCrCb422ToYCbCr422_8x4x5MB_DV, reduced422, alignedCall(mb, d, step))
QXV_DV_KERNEL(ownqxviYCrCb411ToYCbCr422_ZoomOut2_5MBDV, zoom2_411, alignedCall(mb, d, step))
QXV_DV_KERNEL(ownqxviYCrCb411ToYCbCr422_ZoomOut2_EdgeDV, zoom2_411Edge, alignedCall(mb, d, step))
QXV_DV_KERNEL(ownqxviYCrCb411ToYCbCr422_ZoomOut4_5MBDV, zoom4_411, alignedCall(mb, d, step))
QXV_DV_KERNEL(ownqxviYCrCb411ToYCbCr422_ZoomOut4_EdgeDV, zoom4_411Edge, alignedLoads(mb, step))
QXV_DV_KERNEL(ownqxviYCrCb420ToYCbCr422_ZoomOut2_5MBDV, zoom2_420, alignedCall(mb, d, step))
QXV_DV_KERNEL(ownqxviYCrCb420ToYCbCr422_ZoomOut4_5MBDV, zoom4_420, alignedLoads(mb, step))

void ownqxviYCrCb422ToYCbCr422_5MBDV(const int16_t* mb, uint8_t* d, int32_t step) {
  dispatch(alignedCall(mb, d, step), [&]<bool A>() { full16x8<A, 0, 2, 5, 4>(mb, d, step); });
}

void ownqxviYCrCb422ToYCbCr422_10HalvesMB16x8_DV100(const int16_t* mb, uint8_t* first, uint8_t* second,
                                                     int32_t step) {
  dispatch(alignedCall(mb, first, step), [&]<bool A>() { full16x8<A, 0, 1, 6, 4>(mb, first, step); });
  dispatch(alignedCall(mb, second, step), [&]<bool A>() { full16x8<A, 2, 3, 7, 5>(mb, second, step); });
}

// Live scalar kernels.
#define QXV_DV_SCALAR_KERNEL(name, form) \
  void name(const int16_t* mb, uint8_t* d, int32_t step) { dvconv::convert<dvconv::form>(mb, d, step); }

QXV_DV_SCALAR_KERNEL(ownqxviYCrCb411ToYCbCr422_ZoomOut8_5MBDV, Form411Zoom8)
QXV_DV_SCALAR_KERNEL(ownqxviYCrCb411ToYCbCr422_ZoomOut8_EdgeDV, FormZoom8Square)
QXV_DV_SCALAR_KERNEL(ownqxviYCrCb420ToYCbCr422_ZoomOut8_5MBDV, FormZoom8Square)
QXV_DV_SCALAR_KERNEL(ownqxviYCrCb422ToYCbCr422_ZoomOut2_5MBDV, Form422Zoom2)
QXV_DV_SCALAR_KERNEL(ownqxviYCrCb422ToYCbCr422_ZoomOut4_5MBDV, Form422Zoom4)
QXV_DV_SCALAR_KERNEL(ownqxviYCrCb422ToYCbCr422_ZoomOut8_5MBDV, Form422Zoom8)
