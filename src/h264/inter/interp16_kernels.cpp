// 16-bit luma and chroma kernels (SSSE3) and their tables.
//
// Luma: a block is filtered in column chunks of 8 samples (4 for a 4-wide
// block), one output row at a time; filter sums are 16-bit lanes for
// samples up to 1023 at bit depths up to 10, 32-bit lanes otherwise.
//
// Chroma: a block is filtered in column chunks of 8 samples, one output row
// at a time, the weighted sums in unsigned 16-bit lanes at the bit depths
// where they fit; blocks 2 or 4 wide two rows at a time, by the signed
// multiply-add of sample pairs up to depth 15; 32-bit lanes otherwise.
#include <cstring>
#include <type_traits>
#include <utility>

#include "h264/inter/chroma_interp_model.h"
#include "h264/inter/interp16.h"
#include "h264/inter/interp16_simd.h"

// ---------------------------------------------------------------------------
// Copies (position (0, 0) of luma and chroma).

namespace {

using namespace own16;

// W = 2, 4, 8 or 16 samples by H rows, unrolled, row by row; the row
// pointers step once per row, and no pointer is formed past the last row.
template <int W, int H>
QXV_INLINE void copyRows(const uint16_t* s, uint16_t* d, ptrdiff_t ss, ptrdiff_t ds) {
  constexpr int kParts = W == 16 ? 2 : 1, kPart = W == 16 ? 8 : W;
  for (int y = 0;; ++y, s += ss, d += ds) {
    __m128i r[kParts];
    for (int i = 0; i < kParts; ++i) r[i] = load<kPart>(s + i * kPart);
    for (int i = 0; i < kParts; ++i) store<kPart>(d + i * kPart, r[i]);
    if (y + 1 == H) break;
  }
}
template <int W, int H>
void copyLeaf(const uint16_t* s, uint16_t* d, ptrdiff_t ss, ptrdiff_t ds, int, int) {
  copyRows<W, H>(s, d, ss, ds);
}
// Any width and height, row by row.
__attribute__((noinline)) void copyAny(const uint16_t* s, uint16_t* d, ptrdiff_t ss, ptrdiff_t ds, int w, int h) {
  for (int y = 0; y < h; ++y) std::memcpy(d + y * ds, s + y * ss, sizeof(uint16_t) * static_cast<size_t>(w));
}

using CopyLeaf = void(const uint16_t*, uint16_t*, ptrdiff_t, ptrdiff_t, int, int);
template <int W>
constexpr CopyLeaf* copyLeafFor(int h) {
  return h == 2 ? copyLeaf<W, 2> : h == 4 ? copyLeaf<W, 4> : h == 8 ? copyLeaf<W, 8> : h == 16 ? copyLeaf<W, 16> : copyAny;
}
// Slot [width][height], 0 .. 16 each: the block sizes of 2, 4, 8 and 16
// unrolled, every other size copyAny. One jump reaches the block's copy.
constexpr std::array<std::array<CopyLeaf*, 17>, 17> kCopyLeaves = [] {
  std::array<std::array<CopyLeaf*, 17>, 17> t{};
  for (int w = 0; w <= 16; ++w)
    for (int h = 0; h <= 16; ++h)
      t[w][h] = w == 2    ? copyLeafFor<2>(h)
                : w == 4  ? copyLeafFor<4>(h)
                : w == 8  ? copyLeafFor<8>(h)
                : w == 16 ? copyLeafFor<16>(h)
                          : copyAny;
  return t;
}();

// The square blocks N x N (N = 2, 4, 8, 16, tested in the order the
// template lists them) in line; other sizes by one jump through
// kCopyLeaves.
template <int... N>
QXV_INLINE void copyBlock(const uint16_t* s, uint16_t* d, ptrdiff_t ss, ptrdiff_t ds, int w, int h) {
  const uint32_t size = (static_cast<uint32_t>(w) << 8) ^ static_cast<uint32_t>(h);
  if (((QXV_LIKELY(size == (N << 8 | N)) ? (copyRows<N, N>(s, d, ss, ds), true) : false) || ...)) return;
  if (static_cast<uint32_t>(w) <= 16 && static_cast<uint32_t>(h) <= 16) return kCopyLeaves[w][h](s, d, ss, ds, w, h);
  copyAny(s, d, ss, ds, w, h);
}

}  // namespace

// ---------------------------------------------------------------------------
// Luma.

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

// The block in 32-bit lanes: chunks of 8 columns, then one of 4 (out of
// line: the 16-bit paths stay leaves).
template <int Dx, int Dy>
__attribute__((noinline)) void wideBlock(const uint16_t* s, ptrdiff_t ss, uint16_t* d, ptrdiff_t ds, int w, int h,
                                         int32_t bitDepth) {
  const __m128i maxValue = _mm_set1_epi32(ownMaxSample16(bitDepth));
  int x = 0;
  for (; x + 8 <= w; x += 8) wideChunk<Dx, Dy, 8>(s + x, ss, d + x, ds, h, maxValue);
  if (x < w) wideChunk<Dx, Dy, 4>(s + x, ss, d + x, ds, h, maxValue);
}

// d, h, n of a 4-wide chunk in 16-bit lanes, rows y and y + 1 side by side
// in one vector (row y in the low lanes), an odd last row alone; returns
// false as narrowChunk does.
template <int Dy>
QXV_INLINE bool narrowColumn4(const uint16_t* s, ptrdiff_t ss, uint16_t* d, ptrdiff_t ds, int h, __m128i maxValue) {
  constexpr int kRow = Dy == 3 ? 1 : 0;
  __m128i seen = _mm_setzero_si128();
  auto row = [&](int y) {
    const __m128i v = load<4>(s + y * ss);
    seen = _mm_or_si128(seen, v);
    return v;
  };
  // w holds rows y-2 .. y+4.
  __m128i w[7];
  for (int k = 0; k < 5; ++k) w[k] = row(k - 2);
  const int pairs = h & ~1;
  for (int y = 0; y < pairs; y += 2) {
    w[5] = row(y + 3);
    w[6] = row(y + 4);
    __m128i p[6];
    for (int k = 0; k < 6; ++k) p[k] = _mm_unpacklo_epi64(w[k], w[k + 1]);
    const __m128i v = half16<0>(tap6(p), maxValue);
    const __m128i o = Dy == 2 ? v : _mm_avg_epu16(p[2 + kRow], v);
    store<4>(d + y * ds, o);
    ownStore8Hi(d + (y + 1) * ds, o);
    for (int k = 0; k < 5; ++k) w[k] = w[k + 2];
  }
  if (pairs < h) {
    w[5] = row(pairs + 3);
    const __m128i v = half16<0>(tap6(w), maxValue);
    store<4>(d + pairs * ds, Dy == 2 ? v : _mm_avg_epu16(w[2 + kRow], v));
  }
  return within(seen);
}

// a, b, c of a 4-wide chunk in 16-bit lanes, rows y and y + 1 side by side
// as in narrowColumn4; returns false as narrowChunk does.
template <int Dx>
QXV_INLINE bool narrowRow4(const uint16_t* s, ptrdiff_t ss, uint16_t* d, ptrdiff_t ds, int h, __m128i maxValue) {
  constexpr int kCol = Dx == 3 ? 1 : 0;
  __m128i seen = _mm_setzero_si128();
  const int pairs = h & ~1;
  for (int y = 0; y < pairs; y += 2) {
    const uint16_t* const r = s + y * ss;
    __m128i p[6];
    for (int k = 0; k < 6; ++k) p[k] = _mm_unpacklo_epi64(load<4>(r + k - 2), load<4>(r + ss + k - 2));
    seen = _mm_or_si128(seen, _mm_or_si128(_mm_or_si128(p[0], p[5]), p[3]));  // columns -2 .. 4
    const __m128i b = half16<0>(tap6(p), maxValue);
    const __m128i o = Dx == 2 ? b : _mm_avg_epu16(p[2 + kCol], b);
    store<4>(d + y * ds, o);
    ownStore8Hi(d + (y + 1) * ds, o);
  }
  if (pairs < h) {
    const uint16_t* const r = s + pairs * ss;
    const __m128i b = half16<0>(rowTaps16<4>(r, seen), maxValue);
    store<4>(d + pairs * ds, Dx == 2 ? b : _mm_avg_epu16(load<4>(r + kCol), b));
  }
  return within(seen);
}

// A block W = 4, 8 or 16 wide (0: any multiple of 4) in 16-bit lanes at bit
// depths up to 10 (2^depth - 1 <= kNarrowLimit) when every sample read keeps
// to the bound, else in 32-bit lanes.
template <int Dx, int Dy, int W>
__attribute__((noinline)) void narrowOrWide(const uint16_t* s, ptrdiff_t ss, uint16_t* d, ptrdiff_t ds, int w, int h,
                                            int32_t bitDepth) {
  if (bitDepth <= 10) {
    const __m128i maxValue = _mm_set1_epi16(static_cast<int16_t>(ownMaxSample16(bitDepth)));
    bool all;
    if constexpr (W == 4 && Dx == 0) {
      // The square block with its height fixed, fully unrolled.
      all = h == 4 ? narrowColumn4<Dy>(s, ss, d, ds, 4, maxValue) : narrowColumn4<Dy>(s, ss, d, ds, h, maxValue);
    } else if constexpr (W == 4 && Dy == 0) {
      all = narrowRow4<Dx>(s, ss, d, ds, h, maxValue);
    } else if constexpr (W == 4) {
      all = narrowChunk<Dx, Dy, 4>(s, ss, d, ds, h, maxValue);
    } else if constexpr (W == 8) {
      all = narrowChunk<Dx, Dy, 8>(s, ss, d, ds, h, maxValue);
    } else {
      if constexpr (W == 16) w = 16;
      all = true;
      int x = 0;
      for (; x + 8 <= w; x += 8) all &= narrowChunk<Dx, Dy, 8>(s + x, ss, d + x, ds, h, maxValue);
      if (x < w) all &= narrowChunk<Dx, Dy, 4>(s + x, ss, d + x, ds, h, maxValue);
    }
    if (all) return;
  }
  wideBlock<Dx, Dy>(s, ss, d, ds, w, h, bitDepth);
}

}  // namespace

// Widths that are multiples of 4 up to 16: chunks of 8, then one of 4, each
// block width in a leaf of its own entered by a jump.
template <int Dx, int Dy>
void ownqxviInterpolateLuma_H264_16u(const uint16_t* src, uint16_t* dst, int64_t srcStep, int64_t dstStep,
                                     int32_t width, int32_t height, int32_t bitDepth) {
  if constexpr (Dx == 0 && Dy == 0) {
    copyBlock<4, 8, 16>(src, dst, srcStep, dstStep, width, height);
  } else {
    if (width == 4) return narrowOrWide<Dx, Dy, 4>(src, srcStep, dst, dstStep, width, height, bitDepth);
    if (width == 8) return narrowOrWide<Dx, Dy, 8>(src, srcStep, dst, dstStep, width, height, bitDepth);
    if (width == 16) return narrowOrWide<Dx, Dy, 16>(src, srcStep, dst, dstStep, width, height, bitDepth);
    narrowOrWide<Dx, Dy, 0>(src, srcStep, dst, dstStep, width, height, bitDepth);
  }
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

// ---------------------------------------------------------------------------
// Chroma.

namespace {

using namespace own16;

// The weight pairs of the two-dimensional kind, top ((8 - dx)(8 - dy),
// dx (8 - dy)) and bottom ((8 - dx) dy, dx dy), in every 32-bit lane: the
// pair (8 - dx, dx) as one 32-bit value times 8 - dy and times dy (no
// product reaches 65536, so the halves stay apart).
struct ChromaWeights {
  __m128i top, bottom;
};
QXV_INLINE ChromaWeights chromaWeights2d(int32_t dx, int32_t dy) {
  const uint32_t pair = (8u - static_cast<uint32_t>(dx)) | static_cast<uint32_t>(dx) << 16;
  return {_mm_set1_epi32(static_cast<int32_t>(pair * (8u - static_cast<uint32_t>(dy)))),
          _mm_set1_epi32(static_cast<int32_t>(pair * static_cast<uint32_t>(dy)))};
}

// (sum + round) >> shift of the weighted sums of signed views whose weights
// add up to 2^shift: the true sum is the lanes' plus 2^shift x 32768.
template <int Shift>
QXV_INLINE __m128i rounded(Lanes32 t) {
  const __m128i r = _mm_set1_epi32((32768 << Shift) + (1 << (Shift - 1)));
  return packU16(_mm_srai_epi32(_mm_add_epi32(t.lo, r), Shift), _mm_srai_epi32(_mm_add_epi32(t.hi, r), Shift));
}

template <int Kind, int C>
QXV_INLINE void wideChunk(const uint16_t* s, ptrdiff_t ss, uint16_t* d, ptrdiff_t ds, int h, int32_t dx, int32_t dy) {
  auto at = [&](int y, int x) { return toSigned(load<C>(s + y * ss + x)); };
  if constexpr (Kind == kChromaCopy) {
    for (int y = 0; y < h; ++y) store<C>(d + y * ds, load<C>(s + y * ss));
  } else if constexpr (Kind == kChromaHor) {
    const __m128i w = weightPair(8 - dx, dx);
    for (int y = 0; y < h; ++y) store<C>(d + y * ds, rounded<3>(madd<C>(at(y, 0), at(y, 1), w)));
  } else if constexpr (Kind == kChromaVer) {
    const __m128i w = weightPair(8 - dy, dy);
    __m128i upper = at(0, 0);
    for (int y = 0; y < h; ++y) {
      const __m128i lower = at(y + 1, 0);
      store<C>(d + y * ds, rounded<3>(madd<C>(upper, lower, w)));
      upper = lower;
    }
  } else {
    const auto [top, bottom] = chromaWeights2d(dx, dy);
    __m128i a = at(0, 0), b = at(0, 1);
    for (int y = 0; y < h; ++y) {
      const __m128i c = at(y + 1, 0), e = at(y + 1, 1);
      store<C>(d + y * ds, rounded<6>(add(madd<C>(a, b, top), madd<C>(c, e, bottom))));
      a = c, b = e;
    }
  }
}

// ---------------------------------------------------------------------------
// Unsigned 16-bit lanes, for chunks of 8 samples of at most
// kChromaNarrowLimit<Kind>, one row per vector.
//
// Bounds, for samples s in 0 .. L:
//   horizontal, vertical: (8 - f) s0 + f s1 + 4 <= 8 L + 4, below 65536
//   for L = 8191 (depths up to 13): every product and sum is exact in
//   unsigned 16 bits (low halves of the products), then shifted right by 3.
//   both: the row sums H = (8 - dx) s0 + dx s1 <= 8 L, then
//   (8 - dy) H + dy H' + 32 <= 64 L + 32, below 65536 for L = 1023 (depths
//   up to 10), shifted right by 6: the standard's sum of four products,
//   regrouped.
// A chunk ORs together the samples it reads; one with a bit above L (L is
// 2^k - 1) makes the caller recompute the block in 32-bit lanes, so every
// input gives the 32-bit path's result.
template <int Kind>
constexpr int kChromaNarrowLimit = Kind == kChromaHorVer ? 1023 : 8191;

// The depth up to which a block may take the 16-bit lanes.
template <int Kind>
constexpr int kChromaNarrowDepth = Kind == kChromaHorVer ? 10 : 13;

// The row sums of both fractions: (8 - dx) a + dx b as 8 a + dx (b - a),
// with one multiply: wrapping 16-bit operations give the true value modulo
// 65536, which is the value itself within the bounds above. H is the height
// when fixed at compile time (the rows then unrolled), 0 to take h.
template <int Kind, int H>
QXV_INLINE void narrowChunk(const uint16_t* s, ptrdiff_t ss, uint16_t* d, ptrdiff_t ds, int h, int32_t dx, int32_t dy,
                            __m128i& seen) {
  auto weight = [](int32_t w) { return _mm_set1_epi16(static_cast<int16_t>(w)); };
  auto mix = [](__m128i a, __m128i b, __m128i f) {
    return _mm_add_epi16(_mm_slli_epi16(a, 3), _mm_mullo_epi16(_mm_sub_epi16(b, a), f));
  };
  // The OR is kept in row order (the empty asm pins it), so that no loaded
  // row waits in a register or on the stack for a later OR.
  auto at = [&seen](const uint16_t* p) {
    const __m128i v = load<8>(p);
    seen = _mm_or_si128(seen, v);
    asm("" : "+x"(seen));
    return v;
  };
  // One fraction: (8 - f) a + f b + 4 by two multiplies.
  auto mix2 = [](__m128i a, __m128i wa, __m128i b, __m128i wb, __m128i r) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wa), r), _mm_mullo_epi16(b, wb)), 3);
  };
  // Every row in turn, by index from the chunk's first: no pointer is formed
  // past the last row read.
  auto rows = [&](auto row) {
    if constexpr (H != 0) {
#pragma GCC unroll 16
      for (int y = 0; y < H; ++y) row(y);
    } else {
#pragma GCC unroll 2
      for (int y = 0; y < h; ++y) row(y);
    }
  };
  if constexpr (Kind == kChromaHor) {
    const __m128i wa = weight(8 - dx), wb = weight(dx), r = weight(4);
    rows([&](int y) {
      const uint16_t* const p = s + y * ss;
      store<8>(d + y * ds, mix2(at(p), wa, at(p + 1), wb, r));
    });
  } else if constexpr (Kind == kChromaVer) {
    const __m128i wa = weight(8 - dy), wb = weight(dy), r = weight(4);
    __m128i upper = at(s);
    rows([&](int y) {
      const __m128i lower = at(s + (y + 1) * ss);
      store<8>(d + y * ds, mix2(upper, wa, lower, wb, r));
      upper = lower;
    });
  } else {
    const __m128i fx = weight(dx), wc = weight(8 - dy), wd = weight(dy), r = weight(32);
    __m128i upper = mix(at(s), at(s + 1), fx);
    rows([&](int y) {
      const uint16_t* const p = s + (y + 1) * ss;
      const __m128i lower = mix(at(p), at(p + 1), fx);
      const __m128i v = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(upper, wc), r), _mm_mullo_epi16(lower, wd));
      store<8>(d + y * ds, _mm_srli_epi16(v, 6));
      upper = lower;
    });
  }
}

// Widths that are multiples of 8 in 16-bit lanes; returns false (having
// written the block from wrong sums) when a sample read is above the bound.
// W and H fix width and height at compile time, 0 to take the block's.
template <int Kind, int W, int H>
QXV_INLINE bool narrowBlock(const InterpolateKernelArgs16_H264* a) {
  const uint16_t* const s = a->src;
  uint16_t* const d = a->dst;
  const ptrdiff_t ss = a->srcStep, ds = a->dstStep;
  const int width = W ? W : a->width;
  __m128i seen = _mm_setzero_si128();
  for (int x = 0; x < width; x += 8) narrowChunk<Kind, H>(s + x, ss, d + x, ds, a->height, a->dx, a->dy, seen);
  const __m128i over = _mm_and_si128(seen, _mm_set1_epi16(static_cast<int16_t>(~kChromaNarrowLimit<Kind>)));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF;
}


// ---------------------------------------------------------------------------
// Blocks C = 2 or 4 wide of an even height, samples below 32768: the two
// taps (s, t) of each output side by side in a 32-bit lane, so that the
// signed multiply-add with a weight pair gives w s + w' t exactly (the
// samples are their own signed values); the centre adds the pairs of the
// next row with the second weight pair. Every sum is at most
// 64 x 32767 + 32, the result at most 32767, packed with signed saturation
// (which never applies). A 2-wide block keeps rows y and y + 1 in one
// vector. A block with a sample from 32768 up (bit 15 of a lane) returns
// false, having written wrong results.
template <int Kind, int C>
QXV_INLINE bool pairBlock(const uint16_t* s, ptrdiff_t ss, uint16_t* d, ptrdiff_t ds, int h, int32_t dx, int32_t dy) {
  constexpr int kShift = Kind == kChromaHorVer ? 6 : 3;
  const int32_t f = Kind == kChromaVer ? dy : dx;
  const ChromaWeights w = chromaWeights2d(dx, dy);
  const __m128i top = Kind == kChromaHorVer ? w.top : weightPair(8 - f, f), bottom = w.bottom;
  const __m128i round = _mm_set1_epi32(1 << (kShift - 1));
  __m128i seen = _mm_setzero_si128();
  // The pairs of output row y: (s[y][x], s[y][x + 1]) across, or
  // (s[y][x], s[y + 1][x]) down.
  auto pairs = [&](int y) {
    const uint16_t* const r = s + y * ss;
    const __m128i p = _mm_unpacklo_epi16(load<C>(r), load<C>(Kind == kChromaVer ? r + ss : r + 1));
    seen = _mm_or_si128(seen, p);
    return p;
  };
  auto join = [](__m128i first, __m128i second) { return C == 2 ? _mm_unpacklo_epi64(first, second) : first; };
  auto result = [&](__m128i sum) { return _mm_srai_epi32(_mm_add_epi32(sum, round), kShift); };
  __m128i upper = Kind == kChromaHorVer ? pairs(0) : __m128i{};
  for (int y = 0; y < h; y += 2) {
    __m128i first, second;  // rows y and y + 1 (C = 4); both in first (C = 2)
    if constexpr (Kind == kChromaHorVer) {
      const __m128i next = pairs(y + 1), last = pairs(y + 2);
      first = _mm_add_epi32(_mm_madd_epi16(join(upper, next), top), _mm_madd_epi16(join(next, last), bottom));
      second = _mm_add_epi32(_mm_madd_epi16(next, top), _mm_madd_epi16(last, bottom));
      upper = last;
    } else {
      const __m128i p0 = pairs(y), p1 = pairs(y + 1);
      first = _mm_madd_epi16(join(p0, p1), top);
      second = _mm_madd_epi16(p1, top);
    }
    if constexpr (C == 2) {
      const __m128i v = _mm_packs_epi32(result(first), _mm_setzero_si128());
      store<2>(d + y * ds, v);
      store<2>(d + (y + 1) * ds, _mm_srli_si128(v, 4));
    } else {
      const __m128i v = _mm_packs_epi32(result(first), result(second));
      store<4>(d + y * ds, v);
      ownStore8Hi(d + (y + 1) * ds, v);
    }
  }
  return (_mm_movemask_epi8(seen) & 0xAAAA) == 0;
}

// Runs chunk<C>(x) over the block's column chunks: one of 2 or 4 columns,
// or chunks of 8 for the wider blocks; returns whether every call did.
template <class F>
QXV_INLINE bool overChunks(int width, F chunk) {
  if (width == 2) return chunk(std::integral_constant<int, 2>{}, 0);
  if (width == 4) return chunk(std::integral_constant<int, 4>{}, 0);
  bool all = true;
  for (int x = 0; x < width; x += 8) all &= chunk(std::integral_constant<int, 8>{}, x);
  return all;
}

// The block in 32-bit lanes (out of line: the 16-bit path stays a leaf).
template <int Kind>
__attribute__((noinline)) void wideBlock(const InterpolateKernelArgs16_H264* a) {
  overChunks(a->width, [a](auto c, int x) {
    wideChunk<Kind, decltype(c)::value>(a->src + x, a->srcStep, a->dst + x, a->dstStep, a->height, a->dx, a->dy);
    return true;
  });
}

// Any width and height in 16-bit lanes, else in 32-bit lanes; out of line
// so that the fixed sizes keep to few registers.
template <int Kind>
__attribute__((noinline)) void narrowOrWide(const InterpolateKernelArgs16_H264* a) {
  if (!narrowBlock<Kind, 0, 0>(a)) wideBlock<Kind>(a);
}

// Blocks 2 or 4 wide: as sample pairs, else in 32-bit lanes.
template <int Kind, int C>
__attribute__((noinline)) void pairOrWide(const InterpolateKernelArgs16_H264* a) {
  // Depths up to 15 (2^depth - 1 <= 32767); the heights 2 and 4 with their
  // row counts known.
  const int h = a->height;
  if (a->bitDepth <= 15) {
    auto pairs = [a](int rows) { return pairBlock<Kind, C>(a->src, a->srcStep, a->dst, a->dstStep, rows, a->dx, a->dy); };
    if (h == 2 ? pairs(2) : h == 4 ? pairs(4) : h % 2 == 0 && pairs(h)) return;
  }
  wideBlock<Kind>(a);
}

}  // namespace

// Widths 8 and 16 in 16-bit lanes when the bit depth allows it (up to 10,
// or 13 with one fraction), widths 2 and 4 of an even height as sample
// pairs up to depth 15, when every sample read keeps to the bound; else
// (again) in 32-bit lanes.
template <int Kind>
void ownqxviInterpolateChromaKind_H264_16u(const InterpolateKernelArgs16_H264* a) {
  if constexpr (Kind == kChromaCopy) {
    copyBlock<8, 4, 2>(a->src, a->dst, a->srcStep, a->dstStep, a->width, a->height);
  } else {
    // Blocks 2 and 4 wide in leaves of their own, entered by a jump.
    if (a->width == 2) return pairOrWide<Kind, 2>(a);
    if (a->width == 4) return pairOrWide<Kind, 4>(a);
    // The 8-wide partitions (heights 4 and 8) with their sizes known, other
    // sizes by a jump.
    if (a->bitDepth <= kChromaNarrowDepth<Kind>) {
      const uint32_t size = static_cast<uint32_t>(a->width) << 8 ^ static_cast<uint32_t>(a->height);
      if (size == (8u << 8 | 8u)) {
        if (narrowBlock<Kind, 8, 8>(a)) return;
      } else if (size == (8u << 8 | 4u)) {
        if (narrowBlock<Kind, 8, 4>(a)) return;
      } else {
        return narrowOrWide<Kind>(a);
      }
    }
    wideBlock<Kind>(a);
  }
}

constexpr std::array<ownInterpolateKernel16*, 4> ChromaInterpolateTable_H264_16u = {
    {ownqxviInterpolateChromaKind_H264_16u<kChromaCopy>, ownqxviInterpolateChromaKind_H264_16u<kChromaHor>,
     ownqxviInterpolateChromaKind_H264_16u<kChromaVer>, ownqxviInterpolateChromaKind_H264_16u<kChromaHorVer>}};
