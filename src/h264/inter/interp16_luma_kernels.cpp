// 16-bit luma kernels (SSSE3) and their two tables. A block is filtered in
// column chunks of 8 samples (4 for a 4-wide block), one output row at a
// time; filter sums are 16-bit lanes for samples up to 1023 at bit depths
// up to 10, 32-bit lanes otherwise.
#include <utility>

#include "h264/inter/interp16.h"
#include "h264/inter/interp16_simd.h"

namespace {

using namespace own16;

// 6-tap (1, -5, 20, 20, -5, 1) sums of the chunks at p[k d], k = -2 .. 3,
// along a row (d = 1) or down a column (d = the step); each tap reads C
// samples. The taps add up to 32, so the sums of the signed views are the
// true sums less kTapBias.
constexpr int32_t kTapBias = 32 * 32768;

template <int C>
QXV_INLINE Lanes32 taps(const uint16_t* p, ptrdiff_t d) {
  auto at = [&](int k) { return toSigned(load<C>(p + k * d)); };
  return add(add(madd<C>(at(-2), at(-1), weightPair(1, -5)), madd<C>(at(0), at(1), weightPair(20, 20))),
             madd<C>(at(2), at(3), weightPair(-5, 1)));
}

// Half sample: clip((sum + 16) >> 5), packed to samples.
QXV_INLINE __m128i half(Lanes32 t, __m128i maxValue) {
  const __m128i r = _mm_set1_epi32(kTapBias + 16);
  return packU16(clip32(_mm_srai_epi32(_mm_add_epi32(t.lo, r), 5), maxValue),
                 clip32(_mm_srai_epi32(_mm_add_epi32(t.hi, r), 5), maxValue));
}

// Centre from the true horizontal sums t(k) of rows y-2 .. y+3 (4 lanes):
// clip((6-tap + 512) >> 10), with 5 v and 20 v as shifts and adds; no sum
// leaves 32 bits (|6-tap| < 1864 x 65535).
QXV_INLINE __m128i centre(const int32_t* t, __m128i maxValue) {
  auto row = [t](int k) { return _mm_load_si128(reinterpret_cast<const __m128i*>(t + 8 * k)); };
  const __m128i a = _mm_add_epi32(row(0), row(5)), b = _mm_add_epi32(row(1), row(4)), c = _mm_add_epi32(row(2), row(3));
  const __m128i b5 = _mm_add_epi32(_mm_slli_epi32(b, 2), b);
  const __m128i c20 = _mm_add_epi32(_mm_slli_epi32(c, 4), _mm_slli_epi32(c, 2));
  const __m128i sum = _mm_add_epi32(_mm_sub_epi32(a, b5), c20);
  return clip32(_mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(512)), 10), maxValue);
}

// Rows of the horizontal sums of the centre: 8 lanes, rows -2 .. 18.
constexpr int kMaxRows = 16;

// One chunk of C columns at position (Dx, Dy), h rows (1 .. 16).
template <int Dx, int Dy, int C>
QXV_INLINE void wideChunk(const uint16_t* s, ptrdiff_t ss, uint16_t* d, ptrdiff_t ds, int h, __m128i maxValue) {
  constexpr bool kCentre = (Dx == 2 && Dy != 0) || (Dy == 2 && Dx != 0);
  alignas(16) int32_t sums[kCentre ? 8 * (kMaxRows + 5) : 4];
  if constexpr (kCentre) {
    const __m128i bias = _mm_set1_epi32(kTapBias);
    for (int k = -2; k < h + 3; ++k) {
      const Lanes32 t = taps<C>(s + k * ss, 1);
      _mm_store_si128(reinterpret_cast<__m128i*>(sums + 8 * (k + 2)), _mm_add_epi32(t.lo, bias));
      _mm_store_si128(reinterpret_cast<__m128i*>(sums + 8 * (k + 2) + 4), _mm_add_epi32(t.hi, bias));
    }
  }
  for (int y = 0; y < h; ++y) {
    const uint16_t* r = s + y * ss;
    auto full = [&](ptrdiff_t offset) { return load<C>(r + offset); };
    auto b = [&](int row) { return half(taps<C>(r + row * ss, 1), maxValue); };
    auto v = [&](int col) { return half(taps<C>(r + col, ss), maxValue); };
    auto j = [&] { return packU16(centre(sums + 8 * y, maxValue), centre(sums + 8 * y + 4, maxValue)); };
    __m128i o;
    if constexpr (Dx == 0 && Dy == 0)
      o = full(0);
    else if constexpr (Dy == 0)
      o = Dx == 2 ? b(0) : _mm_avg_epu16(full(Dx == 3 ? 1 : 0), b(0));
    else if constexpr (Dx == 0)
      o = Dy == 2 ? v(0) : _mm_avg_epu16(full(Dy == 3 ? ss : 0), v(0));
    else if constexpr (Dx == 2 && Dy == 2)
      o = j();
    else if constexpr (Dx == 2)
      o = _mm_avg_epu16(b(Dy == 3 ? 1 : 0), j());
    else if constexpr (Dy == 2)
      o = _mm_avg_epu16(v(Dx == 3 ? 1 : 0), j());
    else
      o = _mm_avg_epu16(b(Dy == 3 ? 1 : 0), v(Dx == 3 ? 1 : 0));
    store<C>(d + y * ds, o);
  }
}

// ---------------------------------------------------------------------------
// 16-bit lanes, for samples of at most kNarrowLimit (bit depths up to 10).
//
// Bounds, for samples s in 0 .. L, L = 1023:
//   6-tap sum S = (a + f) - 5 (b + e) + 20 (c + d) lies in -10 L .. 42 L =
//   -10230 .. 42966, a span of 53196 < 65536, so S is exact modulo 65536
//   (wrapping 16-bit adds, subtracts and shifts). S + 10256 lies in
//   26 .. 53222, so its 16-bit pattern is its value; shifted right by 5
//   (logically) it is ((S + 16) >> 5) + 320 (10240 = 320 x 32), and less
//   320 the half sample before the clip, -320 .. 1343, a signed 16-bit
//   value clipped with the 16-bit minimum and maximum.
//   Centre: the row sums are kept as S - 16384, in -26614 .. 26582, exact
//   signed 16-bit values; the column 6-tap of them with the signed 16-bit
//   multiply-add is the true sum less 32 x 16384 = 524288, in 32 bits
//   (|sum| < 2 x 42 x 42966); (sum + 524288 + 512) >> 10 lies in
//   -840 .. 1862, packed to 16 bits without saturating and clipped there.
// A chunk notes whether any sample it reads is above L (the OR of them all
// has a bit from bit 10 up); the caller then recomputes the chunk in 32-bit
// lanes, so every input gives the 32-bit path's result.
constexpr int kNarrowLimit = 1023;
constexpr int16_t kRowBias = 16384;

QXV_INLINE __m128i tap6(__m128i a, __m128i b, __m128i c, __m128i d, __m128i e, __m128i f) {
  const __m128i t = _mm_sub_epi16(_mm_slli_epi16(_mm_add_epi16(c, d), 2), _mm_add_epi16(b, e));  // 4 (c+d) - (b+e)
  return _mm_add_epi16(_mm_add_epi16(a, f), _mm_add_epi16(_mm_slli_epi16(t, 2), t));
}
QXV_INLINE __m128i tap6(const __m128i* w) { return tap6(w[0], w[1], w[2], w[3], w[4], w[5]); }

// The bits of the samples read are gathered in `seen`: a sample above
// kNarrowLimit = 2^10 - 1 sets a bit from bit 10 up.
QXV_INLINE bool within(__m128i seen) {
  const __m128i over = _mm_and_si128(seen, _mm_set1_epi16(static_cast<int16_t>(~kNarrowLimit)));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF;
}

// The 6-tap sum along row p (columns -2 .. C + 2), its samples gathered.
template <int C>
QXV_INLINE __m128i rowTaps16(const uint16_t* p, __m128i& seen) {
  const __m128i a = load<C>(p - 2), b = load<C>(p - 1), c = load<C>(p), d = load<C>(p + 1), e = load<C>(p + 2),
                f = load<C>(p + 3);
  seen = _mm_or_si128(seen, _mm_or_si128(a, f));
  if constexpr (C == 4) seen = _mm_or_si128(seen, d);  // columns 2 .. 4
  return tap6(a, b, c, d, e, f);
}

QXV_INLINE __m128i clip16(__m128i v, __m128i maxValue) {
  return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), maxValue);
}

// Half sample of a 6-tap sum S given as S + Offset (16-bit pattern): the
// unsigned saturating subtract of 320 is the lower clip.
template <int Offset>
QXV_INLINE __m128i half16(__m128i biasedSum, __m128i maxValue) {
  const __m128i r = _mm_add_epi16(biasedSum, _mm_set1_epi16(static_cast<int16_t>(10256 - Offset)));
  return _mm_min_epi16(_mm_subs_epu16(_mm_srli_epi16(r, 5), _mm_set1_epi16(320)), maxValue);
}

// Centre from the biased row sums t[0..5] of rows y-2 .. y+3.
template <int C>
QXV_INLINE __m128i centre16(const __m128i* t, __m128i maxValue) {
  const __m128i w01 = weightPair(1, -5), w23 = weightPair(20, 20), w45 = weightPair(-5, 1);
  const __m128i r = _mm_set1_epi32(32 * kRowBias + 512);
  auto sum = [&](auto unpack) {
    const __m128i s = _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(unpack(t[0], t[1]), w01),
                                                  _mm_madd_epi16(unpack(t[2], t[3]), w23)),
                                    _mm_madd_epi16(unpack(t[4], t[5]), w45));
    return _mm_srai_epi32(_mm_add_epi32(s, r), 10);
  };
  const __m128i lo = sum([](__m128i a, __m128i b) { return _mm_unpacklo_epi16(a, b); });
  const __m128i hi = C == 8 ? sum([](__m128i a, __m128i b) { return _mm_unpackhi_epi16(a, b); }) : lo;
  return clip16(_mm_packs_epi32(lo, hi), maxValue);
}

// One chunk in 16-bit lanes; returns false (having written it from wrong
// sums) when a sample it reads is above kNarrowLimit. Column filters keep
// their six rows in registers, loading one new row per output row.
template <int Dx, int Dy, int C>
QXV_INLINE bool narrowChunk(const uint16_t* s, ptrdiff_t ss, uint16_t* d, ptrdiff_t ds, int h, __m128i maxValue) {
  constexpr bool kCentre = (Dx == 2 && Dy != 0) || (Dy == 2 && Dx != 0);
  constexpr int kRow = Dy == 3 ? 1 : 0, kCol = Dx == 3 ? 1 : 0;
  __m128i seen = _mm_setzero_si128();
  if constexpr (Dy == 0) {
    // a, b, c: the row's half samples.
    for (int y = 0; y < h; ++y) {
      const uint16_t* r = s + y * ss;
      const __m128i b = half16<0>(rowTaps16<C>(r, seen), maxValue);
      store<C>(d + y * ds, Dx == 2 ? b : _mm_avg_epu16(load<C>(r + kCol), b));
    }
  } else if constexpr (!kCentre) {
    // d, h, n down column 0; e, g, p, r: the half samples of row kRow and
    // column kCol. w holds rows y-2 .. y+3 of column kCol.
    __m128i w[6];
    for (int k = 0; k < 5; ++k) seen = _mm_or_si128(seen, w[k] = load<C>(s + (k - 2) * ss + kCol));
    for (int y = 0; y < h; ++y) {
      const uint16_t* r = s + y * ss;
      seen = _mm_or_si128(seen, w[5] = load<C>(r + 3 * ss + kCol));
      const __m128i v = half16<0>(tap6(w), maxValue);
      __m128i o;
      if constexpr (Dx == 0)
        o = Dy == 2 ? v : _mm_avg_epu16(w[2 + kRow], v);
      else
        o = _mm_avg_epu16(half16<0>(rowTaps16<C>(r + kRow * ss, seen), maxValue), v);
      store<C>(d + y * ds, o);
      for (int k = 0; k < 5; ++k) w[k] = w[k + 1];
    }
  } else {
    // j and f, i, k, q: t holds the biased row sums of rows y-2 .. y+3; i
    // and k also take column kCol's half samples (v holds its rows y-2 ..
    // y+3; every sample was gathered with the rows).
    const __m128i bias = _mm_set1_epi16(kRowBias);
    __m128i t[6], v[6];
    for (int k = 0; k < 5; ++k) {
      t[k] = _mm_sub_epi16(rowTaps16<C>(s + (k - 2) * ss, seen), bias);
      if constexpr (Dy == 2) v[k] = load<C>(s + (k - 2) * ss + kCol);
    }
    for (int y = 0; y < h; ++y) {
      const uint16_t* r = s + y * ss;
      t[5] = _mm_sub_epi16(rowTaps16<C>(r + 3 * ss, seen), bias);
      const __m128i j = centre16<C>(t, maxValue);
      __m128i o;
      if constexpr (Dx == 2 && Dy == 2) {
        o = j;
      } else if constexpr (Dx == 2) {
        o = _mm_avg_epu16(half16<-kRowBias>(t[2 + kRow], maxValue), j);
      } else {
        v[5] = load<C>(r + 3 * ss + kCol);
        o = _mm_avg_epu16(half16<0>(tap6(v), maxValue), j);
        for (int k = 0; k < 5; ++k) v[k] = v[k + 1];
      }
      store<C>(d + y * ds, o);
      for (int k = 0; k < 5; ++k) t[k] = t[k + 1];
    }
  }
  return within(seen);
}

// Position (0, 0): row by row, W = 16, 8 or 4 samples (other widths, four
// at a time).
template <int W>
QXV_INLINE void copyRows(const uint16_t* s, uint16_t* d, ptrdiff_t ss, ptrdiff_t ds, int h) {
  for (int y = 0; y < h; ++y) {
    // Rows by index: no pointer is formed past the last row.
    const uint16_t* const r = s + y * ss;
    uint16_t* const o = d + y * ds;
    if constexpr (W == 4) {
      store<4>(o, load<4>(r));
    } else {
      for (int x = 0; x < W; x += 8) store<8>(o + x, load<8>(r + x));
    }
  }
}
QXV_INLINE void copyBlock(const uint16_t* s, uint16_t* d, ptrdiff_t ss, ptrdiff_t ds, int w, int h) {
  if (w == 16) return copyRows<16>(s, d, ss, ds, h);
  if (w == 8) return copyRows<8>(s, d, ss, ds, h);
  for (int x = 0; x < w; x += 4) copyRows<4>(s + x, d + x, ss, ds, h);
}

// A chunk of C columns: in 16-bit lanes when the bound allows it and every
// sample read keeps to it, else in 32-bit lanes.
template <int Dx, int Dy, int C>
QXV_INLINE void chunk(const uint16_t* s, ptrdiff_t ss, uint16_t* d, ptrdiff_t ds, int h, bool narrow,
                      __m128i max16, __m128i max32) {
  if constexpr (Dx != 0 || Dy != 0)
    if (narrow && narrowChunk<Dx, Dy, C>(s, ss, d, ds, h, max16)) return;
  wideChunk<Dx, Dy, C>(s, ss, d, ds, h, max32);
}

}  // namespace

// Widths that are multiples of 4 up to 16: chunks of 8, then one of 4. The
// 16-bit lanes serve bit depths up to 10.
template <int Dx, int Dy>
void ownqxviInterpolateLuma_H264_16u(const uint16_t* src, uint16_t* dst, int64_t srcStep, int64_t dstStep,
                                     int32_t width, int32_t height, int32_t bitDepth) {
  if constexpr (Dx == 0 && Dy == 0) {
    copyBlock(src, dst, srcStep, dstStep, width, height);
    return;
  }
  const int32_t maxSample = ownMaxSample16(bitDepth);
  const bool narrow = maxSample <= kNarrowLimit;
  const __m128i max16 = _mm_set1_epi16(static_cast<int16_t>(maxSample)), max32 = _mm_set1_epi32(maxSample);
  int x = 0;
  for (; x + 8 <= width; x += 8) chunk<Dx, Dy, 8>(src + x, srcStep, dst + x, dstStep, height, narrow, max16, max32);
  if (x < width) chunk<Dx, Dy, 4>(src + x, srcStep, dst + x, dstStep, height, narrow, max16, max32);
}

template <int Dx, int Dy>
void ownqxviInterpolateLumaBlock_H264_16u(const InterpolateKernelArgs16_H264* a) {
  ownqxviInterpolateLuma_H264_16u<Dx, Dy>(a->src, a->dst, a->srcStep, a->dstStep, a->width, a->height, a->bitDepth);
}

namespace {

template <size_t... S>
constexpr std::array<ownLumaKernel16*, 16> plainTable(std::index_sequence<S...>) {
  return {{&ownqxviInterpolateLuma_H264_16u<static_cast<int>(S >> 2), static_cast<int>(S & 3)>...}};
}
template <size_t... S>
constexpr std::array<ownInterpolateKernel16*, 16> blockTable(std::index_sequence<S...>) {
  return {{&ownqxviInterpolateLumaBlock_H264_16u<static_cast<int>(S & 3), static_cast<int>(S >> 2)>...}};
}

}  // namespace

// Slot 4 dx + dy.
constexpr std::array<ownLumaKernel16*, 16> LumaInterpolateTable_H264_16u = plainTable(std::make_index_sequence<16>{});
// Slot 4 dy + dx.
constexpr std::array<ownInterpolateKernel16*, 16> LumaBlockInterpolateTable_H264_16u =
    blockTable(std::make_index_sequence<16>{});

int ownqxviInterpolateLumaDispatch_H264_16u(const uint16_t* src, int64_t srcStep, const qxvInterpParams16& p) {
  LumaInterpolateTable_H264_16u[ownLumaSlot16(p.dx, p.dy)](src, p.dst, srcStep, p.dstStep, p.roiSize.width,
                                                           p.roiSize.height, p.bitDepth);
  return 0;
}
