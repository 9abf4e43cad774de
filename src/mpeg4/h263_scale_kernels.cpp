// SSSE3 H.263 scalers, and the live scalar forms (the up-sampler for narrow
// sources, the 16-bit up-sampler). The up-sampler's SSSE3 form works on
// strips of up to 256 source columns: per source row the horizontally
// filtered sums H(2k) = 3 s(k) + s(k - 1), H(2k + 1) = 3 s(k) + s(k + 1)
// (from a strip copy with its two outer neighbours, edge-replicated or
// filled), rows outside the picture as the edge row's sums or 4 x fill, and
// each destination row pair from three rows of sums.
#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstdint>
#include <cstring>

#include "core/simd.h"
#include "mpeg4/h263_scale.h"
#include "mpeg4/h263_scale_model.h"

namespace {

// Doubles and halves sample planes with vector loops, finishing leftover columns in scalar code.
// The strip up-sampler splits its filter in two passes: StripRows::sums filters a source row
// horizontally into 16-bit sums, and stripRow blends two such rows vertically into bytes. Three
// row buffers rotate down the strip, so a row of sums serves neighbouring output pairs without
// being recomputed. The plain up-sampler only chooses between the scalar model and the strips by
// width, while the one-directional and 2:1 scalers read the source directly.
QXV_INLINE __m128i widen(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }

// (3 a + b + bias) >> Shift in 16-bit lanes.
template <int Shift>
QXV_INLINE __m128i blend31(__m128i a, __m128i b, __m128i bias) {
  return _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(_mm_add_epi16(a, a), a), _mm_add_epi16(b, bias)), Shift);
}

constexpr int kStrip = 256;

// Describes the whole plane plus one strip starting at column k0, so sums() can fetch real
// neighbours across strip borders and substitutes only columns outside 0 .. w - 1.
struct StripRows {
  const uint8_t* src;
  int32_t step;
  int64_t w, h, k0;
  int n;  // strip columns
  int32_t fill;
  // Left neighbour at 0, the strip at 1 .. n, right neighbour at n + 1. The 8-byte loads run past
  // n + 1 when n is not a multiple of 8; the padding absorbs that, and the surplus sums are not
  // read by stripRow.
  alignas(16) uint8_t seg[kStrip + 32] = {};

  // The sums of source row y (outside rows: replicated or 4 x fill) into
  // out[0 .. 2n - 1].
  void sums(int64_t y, int16_t* out) {
    const bool replicate = fill < 0;
    if (y < 0 || y >= h) {
      if (!replicate) {
        // A constant row filters to (3 + 1) x fill, so no source row is touched.
        const __m128i f4 = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(4u * static_cast<uint32_t>(fill))));
        for (int x = 0; x < 2 * n; x += 8) ownStore16(out + x, f4);
        return;
      }
      // Replication only changes the row number; the edge row still gets its own left and right
      // neighbours below.
      y = y < 0 ? 0 : h - 1;
    }
    const uint8_t* row = ownRowAt(src, step, y);
    const uint8_t outside = static_cast<uint8_t>(fill);
    // At k0 = 256 the left neighbour is the real row[255]; only the picture's first column falls
    // back to replication or fill.
    seg[0] = k0 > 0 ? row[k0 - 1] : (replicate ? row[0] : outside);
    std::memcpy(seg + 1, row + k0, static_cast<size_t>(n));
    seg[n + 1] = k0 + n < w ? row[k0 + n] : (replicate ? row[w - 1] : outside);
    for (int j = 0; j < n; j += 8) {
      const __m128i l = widen(ownLoad8(seg + j)), c = widen(ownLoad8(seg + j + 1)), r = widen(ownLoad8(seg + j + 2));
      const __m128i c3 = _mm_add_epi16(_mm_add_epi16(c, c), c);
      const __m128i h0 = _mm_add_epi16(c3, l), h1 = _mm_add_epi16(c3, r);
      // Interleaving restores output order: l = 10, c = 20, r = 40 gives H(2k) = 70 and H(2k + 1)
      // = 100, side by side.
      ownStore16(out + 2 * j, _mm_unpacklo_epi16(h0, h1));
      ownStore16(out + 2 * j + 8, _mm_unpackhi_epi16(h0, h1));
    }
  }
};

// One destination row of a strip: (3 near + far + bias) >> 4 over 2n sums.
QXV_INLINE void stripRow(const int16_t* near, const int16_t* far, int n, int16_t bias, uint8_t* d) {
  const __m128i vb = _mm_set1_epi16(bias);
  int x = 0;
  for (; x + 16 <= 2 * n; x += 16) {
    const __m128i lo = blend31<4>(ownLoad16(near + x), ownLoad16(far + x), vb);
    const __m128i hi = blend31<4>(ownLoad16(near + x + 8), ownLoad16(far + x + 8), vb);
    ownStore16(d + x, _mm_packus_epi16(lo, hi));
  }
  // Runs only when n is not a multiple of 8, thus only in the last strip. The 16-bit cast wraps
  // like the vector lanes.
  for (; x < 2 * n; ++x)
    d[x] = ownClampU8(static_cast<int16_t>(static_cast<uint16_t>(3 * near[x] + far[x] + bias)) >> 4);
}

}  // namespace

void ownqxviDownsampleFour_H263_8u(const uint8_t* pSrc, int32_t srcStep, int64_t dstW, int64_t dstH, uint8_t* pDst,
                                   int32_t dstStep, int32_t roundUp) {
  const __m128i ones = _mm_set1_epi8(1);
  // roundUp decides halves: a 2x2 sum of 6 gives (6 + 1) >> 2 = 1 with roundUp 0 and (6 + 2) >> 2
  // = 2 with roundUp 1.
  const __m128i bias = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(1u + static_cast<uint32_t>(roundUp))));
  for (int64_t l = 0; l < dstH; ++l) {
    const uint8_t* a = ownRowAt(pSrc, srcStep, 2 * l);
    const uint8_t* b = ownRowAt(pSrc, srcStep, 2 * l + 1);
    uint8_t* d = ownRowAt(pDst, dstStep, l);
    int64_t k = 0;
    for (; k + 8 <= dstW; k += 8) {
      // maddubs takes its first operand as unsigned and its second as signed, so the samples must
      // come first; swapped, a sample of 200 would count as -56.
      const __m128i sa = _mm_maddubs_epi16(ownLoad16(a + 2 * k), ones);
      const __m128i sb = _mm_maddubs_epi16(ownLoad16(b + 2 * k), ones);
      const __m128i v = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(sa, sb), bias), 2);
      ownStore8(d + k, _mm_packus_epi16(v, v));
    }
    for (; k < dstW; ++k)
      d[k] = ownLow8((int64_t{a[2 * k]} + a[2 * k + 1] + b[2 * k] + b[2 * k + 1] + 1 + roundUp) >> 2);
  }
}

void ownqxviUpsampleFour_H263_8u(const uint8_t* pSrc, int32_t srcStep, int64_t w, int64_t h, uint8_t* pDst,
                                 int32_t dstStep, int32_t roundUp, int32_t fill) {
  if (w > kUpsampleScalarWidth)
    ownqxviUpsampleFourStrips_H263_8u(pSrc, srcStep, w, h, pDst, dstStep, roundUp, fill);
  else
    ownUpsampleFourModel(pSrc, srcStep, w, h, pDst, dstStep, roundUp, fill);
}

void ownqxviUpsampleFourStrips_H263_8u(const uint8_t* pSrc, int32_t srcStep, int64_t w, int64_t h, uint8_t* pDst,
                                       int32_t dstStep, int32_t roundUp, int32_t fill) {
  // Both passes share this one rounding. With equal rows of sums 70, (210 + 70 + 7) >> 4 = 17 for
  // roundUp 0, and a bias of 8 gives 18.
  const int16_t bias = static_cast<int16_t>(static_cast<uint16_t>(7u + static_cast<uint32_t>(roundUp)));
  alignas(16) int16_t rows[3][2 * kStrip + 16];
  for (int64_t k0 = 0; k0 < w; k0 += kStrip) {
    StripRows strip{pSrc, srcStep, w, h, k0, static_cast<int>(w - k0 < kStrip ? w - k0 : kStrip), fill};
    int16_t *prev = rows[0], *cur = rows[1], *next = rows[2];
    // Seeds the row above the picture and row 0, which the first output pair needs before the loop
    // supplies row 1.
    strip.sums(-1, prev);
    strip.sums(0, cur);
    for (int64_t l = 0; l < h; ++l) {
      // At l = h - 1 this asks for row h, which sums() replaces as an outside row.
      strip.sums(l + 1, next);
      // The upper output row leans toward the row above, the lower one toward the row below;
      // output columns start at 2 * k0 because the width doubles.
      stripRow(cur, prev, strip.n, bias, ownRowAt(pDst, dstStep, 2 * l) + 2 * k0);
      stripRow(cur, next, strip.n, bias, ownRowAt(pDst, dstStep, 2 * l + 1) + 2 * k0);
      // Rotates pointers instead of copying sums; the oldest buffer becomes the target of the next
      // sums() call.
      int16_t* t = prev;
      prev = cur;
      cur = next;
      next = t;
    }
  }
}

void ownqxviSpatialInterpolationHor_H263_8u(const uint8_t* pSrc, int32_t srcStep, int64_t w, int64_t h, uint8_t* pDst,
                                            int32_t dstStep) {
  const __m128i two = _mm_set1_epi16(2);
  for (int64_t y = 0; y < h; ++y) {
    const uint8_t* s = ownRowAt(pSrc, srcStep, y);
    uint8_t* d = ownRowAt(pDst, dstStep, y);
    // Scalar column with clamped neighbours. At an edge the missing neighbour is the sample
    // itself, so (3 s + s + 2) >> 2 returns s unchanged.
    auto one = [&](int64_t k) {
      const int c = 3 * s[k];
      d[2 * k] = static_cast<uint8_t>((c + s[k > 0 ? k - 1 : 0] + 2) >> 2);
      d[2 * k + 1] = static_cast<uint8_t>((c + s[k + 1 < w ? k + 1 : w - 1] + 2) >> 2);
    };
    // Column 0 has no left neighbour, so the vector loop starts at 1. This reads s[0]
    // unconditionally, so w must be at least 1.
    one(0);
    int64_t k = 1;
    // The right-neighbour load reaches s[k + 8], hence 9 rather than 8. With w = 10, columns 1 ..
    // 8 are vectorised and column 9 goes to the scalar path for its clamp.
    for (; k + 9 <= w; k += 8) {
      const __m128i l = widen(ownLoad8(s + k - 1)), c = widen(ownLoad8(s + k)), r = widen(ownLoad8(s + k + 1));
      const __m128i e = blend31<2>(c, l, two), o = blend31<2>(c, r, two);
      ownStore16(d + 2 * k, _mm_packus_epi16(_mm_unpacklo_epi16(e, o), _mm_unpackhi_epi16(e, o)));
    }
    for (; k < w; ++k) one(k);
  }
}

void ownqxviSpatialInterpolationVer_H263_8u(const uint8_t* pSrc, int32_t srcStep, int64_t w, int64_t h, uint8_t* pDst,
                                            int32_t dstStep) {
  const __m128i two = _mm_set1_epi16(2);
  for (int64_t y = 0; y < 2 * h; ++y) {
    // Even output rows blend with the source row above, odd ones with the row below, clamped to
    // the picture; output row 0 therefore equals source row 0.
    const int64_t l = y >> 1, ln = (y & 1) ? (l + 1 < h ? l + 1 : h - 1) : (l > 0 ? l - 1 : 0);
    const uint8_t* a = ownRowAt(pSrc, srcStep, l);
    const uint8_t* b = ownRowAt(pSrc, srcStep, ln);
    uint8_t* d = ownRowAt(pDst, dstStep, y);
    int64_t x = 0;
    for (; x + 16 <= w; x += 16) {
      const __m128i va = ownLoad16(a + x), vb = ownLoad16(b + x), z = _mm_setzero_si128();
      const __m128i lo = blend31<2>(_mm_unpacklo_epi8(va, z), _mm_unpacklo_epi8(vb, z), two);
      const __m128i hi = blend31<2>(_mm_unpackhi_epi8(va, z), _mm_unpackhi_epi8(vb, z), two);
      ownStore16(d + x, _mm_packus_epi16(lo, hi));
    }
    for (; x < w; ++x) d[x] = static_cast<uint8_t>((3 * a[x] + b[x] + 2) >> 2);
  }
}

void ownqxviDownsampleFour16x16_H263_16s(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  const __m128i two = _mm_set1_epi16(2);
  for (int l = 0; l < 8; ++l) {
    const int16_t* a = ownRowAt(pSrc, srcStep, 2 * l);
    const int16_t* b = ownRowAt(pSrc, srcStep, 2 * l + 1);
    // hadd puts the pair sums of its first operand in the low half, so one call yields the row's
    // eight sums in column order. The additions wrap at 16 bits, as in the scalar model.
    const __m128i ha = _mm_hadd_epi16(ownLoad16(a), ownLoad16(a + 8));
    const __m128i hb = _mm_hadd_epi16(ownLoad16(b), ownLoad16(b + 8));
    ownStore16(ownRowAt(pDst, dstStep, l), _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(ha, hb), two), 2));
  }
}

void ownqxviUpsampleFour8x8_H263_16s(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  // The model divides toward zero, so an arithmetic shift is no substitute: -24 / 16 is -1, but
  // -24 >> 4 is -2.
  ownUpsample8x8Model(pSrc, srcStep, pDst, dstStep);
}
