// The 8-bit luma kernels (SSSE3) and their table: the full-sample copies,
// the 4-wide kernels and the 8- and 16-wide kernels from the templates of
// luma_interp_simd.h.
#include "h264/inter/luma_interp_simd.h"

// ---------------------------------------------------------------------------
// 4-wide kernels. Two output rows share one vector of eight 16-bit lanes:
// lanes 0..3 hold columns 0..3 of row y, lanes 4..7 those of row y + 1.

namespace {

using namespace ownluma;

// Bytes 0..3 of the run at p and of the run at p + s, in bytes 0..7.
template <int Run, class L>
QXV_INLINE __m128i rows4(const L& l, const uint8_t* p, ptrdiff_t s) {
  return _mm_unpacklo_epi32(l.template bytes<Run, 4>(p), l.template bytes<Run, 4>(p + s));
}
QXV_INLINE __m128i rows8(const uint8_t* p, ptrdiff_t s) { return _mm_unpacklo_epi64(ownLoad8(p), ownLoad8(p + s)); }

// Bytes 0..3 to row d, bytes 4..7 to row d + ds.
QXV_INLINE void storeRows(uint8_t* d, ptrdiff_t ds, __m128i v) {
  ownStore4(d, v);
  ownStore4(d + ds, _mm_srli_si128(v, 4));
}

// Unrounded horizontal sums of columns 0..3 of the rows at p and p + s
// (s = 0 repeats one row); reads columns -2 .. 6 of both rows.
template <class L>
QXV_INLINE __m128i hsum(const L& l, const uint8_t* p, ptrdiff_t s) {
  __m128i a, b;
  if constexpr (L::kInPlace) {
    a = rows8(p - 2, s);  // column c at byte c + 2 (row 1: + 8)
    b = rows8(p - 1, s);  // column c at byte c + 1
  } else {
    const __m128i r0 = l.taps(p), r1 = l.taps(p + s);
    a = _mm_unpacklo_epi64(r0, r1);
    b = _mm_unpacklo_epi64(_mm_srli_si128(r0, 1), _mm_srli_si128(r1, 1));
  }
  const __m128i near = _mm_setr_epi8(1, 0, 2, 1, 3, 2, 4, 3, 9, 8, 10, 9, 11, 10, 12, 11);          // (x-1, x-2)
  const __m128i inner = _mm_setr_epi8(2, 3, 3, 4, 4, 5, 5, 6, 10, 11, 11, 12, 12, 13, 13, 14);      // (x, x+1)
  const __m128i far = _mm_setr_epi8(3, 4, 4, 5, 5, 6, 6, 7, 11, 12, 12, 13, 13, 14, 14, 15);        // (x+2, x+3)
  return tapSum(_mm_shuffle_epi8(a, near), _mm_shuffle_epi8(a, inner), _mm_shuffle_epi8(b, far), tapsOuter());
}

// Vertical 6-tap sums of columns 0..3 (from p) for the row pairs (y, y+1),
// y = 0, 2, 4, ..., each source row loaded once. Q_k denotes bytes 0..3 of
// rows k and k + 1; U_k the byte pairs (Q_{k+1}, Q_k), so the sums of rows
// y, y+1 are U_{y-2} (-5, 1) + U_y (20, 20) + U_{y+2} (1, -5). The columns
// start at column 0 or 1 of the block (Run), loaded through l.
template <int Run, class L>
class Vertical {
 public:
  QXV_INLINE Vertical(const L& l, const uint8_t* p, ptrdiff_t s) : l_(l), p_(p), s_(s) {
    const __m128i qm2 = rows4<Run>(l, p - 2 * s, s), qm1 = rows4<Run>(l, p - s, s);
    q0_ = rows4<Run>(l, p, s);
    q1_ = rows4<Run>(l, p + s, s);
    q2_ = rows4<Run>(l, p + 2 * s, s);
    last_ = load(p + 4 * s);
    q3_ = _mm_unpacklo_epi32(load(p + 3 * s), last_);
    u0_ = _mm_unpacklo_epi8(qm1, qm2);
    u1_ = _mm_unpacklo_epi8(q1_, q0_);
    u2_ = _mm_unpacklo_epi8(q3_, q2_);
  }
  QXV_INLINE __m128i sum() const { return tapSum(u0_, u1_, u2_, tapsOuterFar()); }
  // Full samples of rows y, y+1 (q0) and y+1, y+2 (q1).
  QXV_INLINE __m128i q0() const { return q0_; }
  QXV_INLINE __m128i q1() const { return q1_; }
  // To the next row pair: loads rows y + 5 and y + 6.
  QXV_INLINE void advance() {
    p_ += 2 * s_;
    const __m128i r5 = load(p_ + 3 * s_), r6 = load(p_ + 4 * s_);
    const __m128i q4 = _mm_unpacklo_epi32(last_, r5), q5 = _mm_unpacklo_epi32(r5, r6);
    q0_ = q2_;
    q1_ = q3_;
    q2_ = q4;
    q3_ = q5;
    last_ = r6;
    u0_ = u1_;
    u1_ = u2_;
    u2_ = _mm_unpacklo_epi8(q5, q4);
  }

 private:
  QXV_INLINE __m128i load(const uint8_t* p) const { return l_.template bytes<Run, 4>(p); }
  const L& l_;
  const uint8_t* p_;
  ptrdiff_t s_;
  __m128i q0_, q1_, q2_, q3_, last_, u0_, u1_, u2_;
};

QXV_INLINE __m128i halfBytes(__m128i sum) { return pack(round5(sum), _mm_setzero_si128()); }

template <int Dx, int Dy, class L>
void body(Sources src, const L& l, uint8_t* d, ptrdiff_t ds, int h) {
  const uint8_t* s = src.row;
  const ptrdiff_t ss = src.step;
  constexpr bool kCentre = (Dx == 2 && Dy != 0) || (Dy == 2 && Dx != 0);
  constexpr int kColRun = Dx == 3 ? kRunCol1 : kRunCol0;
  if constexpr (Dy == 0) {
    // a, b, c: the half sample of the row, averaged with G or H.
    for (int y = 0; y < h; y += 2, s += 2 * ss, d += 2 * ds) {
      __m128i v = halfBytes(hsum(l, s, ss));
      if constexpr (Dx != 2) v = _mm_avg_epu8(v, rows4<kColRun>(l, s + (Dx == 3 ? 1 : 0), ss));
      storeRows(d, ds, v);
    }
  } else if constexpr (Dx == 0) {
    // d, h, n: the half sample of the column, averaged with G or M.
    Vertical<kRunCol0, L> v(l, src.col, ss);
    for (int y = 0;; y += 2, d += 2 * ds) {
      __m128i o = halfBytes(v.sum());
      if constexpr (Dy == 1) o = _mm_avg_epu8(o, v.q0());
      if constexpr (Dy == 3) o = _mm_avg_epu8(o, v.q1());
      storeRows(d, ds, o);
      if (y + 2 >= h) break;
      v.advance();
    }
  } else if constexpr (!kCentre) {
    // e, g, p, r: half sample of row y or y + 1 with that of column 0 or 1.
    Vertical<kColRun, L> v(l, src.col, ss);
    const uint8_t* row = src.row;
    for (int y = 0;; y += 2, row += 2 * ss, d += 2 * ds) {
      storeRows(d, ds, _mm_avg_epu8(halfBytes(hsum(l, row, ss)), halfBytes(v.sum())));
      if (y + 2 >= h) break;
      v.advance();
    }
  } else {
    // f, i, j, k, q: unrounded horizontal sums of rows -2 .. h + 2, four per
    // row (row k at t + 4 (k + 2)), so two consecutive rows are one load.
    alignas(16) int16_t t[4 * (kLumaKernelMaxRows + 6)];
    for (int k = -2; k < h + 2; k += 2) ownStore16(t + 4 * (k + 2), hsum(l, s + k * ss, ss));
    ownStore16(t + 4 * (h + 4), hsum(l, s + (h + 2) * ss, 0));
    auto sums = [&](int k) { return ownLoad16(t + 4 * (k + 2)); };
    if constexpr (Dy == 2 && Dx != 2) {
      Vertical<kColRun, L> v(l, s + (Dx == 3 ? 1 : 0), ss);
      for (int y = 0;; y += 2, d += 2 * ds) {
        const __m128i j = centre(sums(y - 2), sums(y - 1), sums(y), sums(y + 1), sums(y + 2), sums(y + 3));
        storeRows(d, ds, _mm_avg_epu8(pack(j, j), halfBytes(v.sum())));
        if (y + 2 >= h) break;
        v.advance();
      }
    } else {
      for (int y = 0; y < h; y += 2, d += 2 * ds) {
        const __m128i j = pack(centre(sums(y - 2), sums(y - 1), sums(y), sums(y + 1), sums(y + 2), sums(y + 3)),
                               _mm_setzero_si128());
        if constexpr (Dy == 2)
          storeRows(d, ds, j);
        else
          storeRows(d, ds, _mm_avg_epu8(j, halfBytes(sums(Dy == 3 ? y + 1 : y))));
      }
    }
  }
}

template <int Dx, int Dy>
struct Body4 {
  template <class L>
  static void run(Sources src, const L& l, uint8_t* d, ptrdiff_t ds, int h) {
    body<Dx, Dy>(src, l, d, ds, h);
  }
};

template <int Dx, int Dy>
void interpolate4(const InterpolateKernelArgs_H264* a) {
  runKernel<4, Dx, Dy, Body4<Dx, Dy>>(a);
}

}  // namespace

void ownqxviInterpolateLuma4xN_10_H264_8u(const InterpolateKernelArgs_H264* a) { interpolate4<1, 0>(a); }
void ownqxviInterpolateLuma4xN_20_H264_8u(const InterpolateKernelArgs_H264* a) { interpolate4<2, 0>(a); }
void ownqxviInterpolateLuma4xN_30_H264_8u(const InterpolateKernelArgs_H264* a) { interpolate4<3, 0>(a); }
void ownqxviInterpolateLuma4xN_01_H264_8u(const InterpolateKernelArgs_H264* a) { interpolate4<0, 1>(a); }
void ownqxviInterpolateLuma4xN_11_H264_8u(const InterpolateKernelArgs_H264* a) { interpolate4<1, 1>(a); }
void ownqxviInterpolateLuma4xN_21_H264_8u(const InterpolateKernelArgs_H264* a) { interpolate4<2, 1>(a); }
void ownqxviInterpolateLuma4xN_31_H264_8u(const InterpolateKernelArgs_H264* a) { interpolate4<3, 1>(a); }
void ownqxviInterpolateLuma4xN_02_H264_8u(const InterpolateKernelArgs_H264* a) { interpolate4<0, 2>(a); }
void ownqxviInterpolateLuma4xN_12_H264_8u(const InterpolateKernelArgs_H264* a) { interpolate4<1, 2>(a); }
void ownqxviInterpolateLuma4xN_22_H264_8u(const InterpolateKernelArgs_H264* a) { interpolate4<2, 2>(a); }
void ownqxviInterpolateLuma4xN_32_H264_8u(const InterpolateKernelArgs_H264* a) { interpolate4<3, 2>(a); }
void ownqxviInterpolateLuma4xN_03_H264_8u(const InterpolateKernelArgs_H264* a) { interpolate4<0, 3>(a); }
void ownqxviInterpolateLuma4xN_13_H264_8u(const InterpolateKernelArgs_H264* a) { interpolate4<1, 3>(a); }
void ownqxviInterpolateLuma4xN_23_H264_8u(const InterpolateKernelArgs_H264* a) { interpolate4<2, 3>(a); }
void ownqxviInterpolateLuma4xN_33_H264_8u(const InterpolateKernelArgs_H264* a) { interpolate4<3, 3>(a); }

// ---------------------------------------------------------------------------
// 8- and 16-wide kernels.

void ownqxviInterpolateLuma8xN_10_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 1, 0>(a); }
void ownqxviInterpolateLuma8xN_20_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 2, 0>(a); }
void ownqxviInterpolateLuma8xN_30_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 3, 0>(a); }
void ownqxviInterpolateLuma8xN_01_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 0, 1>(a); }
void ownqxviInterpolateLuma8xN_11_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 1, 1>(a); }
void ownqxviInterpolateLuma8xN_21_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 2, 1>(a); }
void ownqxviInterpolateLuma8xN_31_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 3, 1>(a); }
void ownqxviInterpolateLuma8xN_02_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 0, 2>(a); }
void ownqxviInterpolateLuma8xN_12_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 1, 2>(a); }
void ownqxviInterpolateLuma8xN_22_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 2, 2>(a); }
void ownqxviInterpolateLuma8xN_32_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 3, 2>(a); }
void ownqxviInterpolateLuma8xN_03_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 0, 3>(a); }
void ownqxviInterpolateLuma8xN_13_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 1, 3>(a); }
void ownqxviInterpolateLuma8xN_23_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 2, 3>(a); }
void ownqxviInterpolateLuma8xN_33_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 3, 3>(a); }
void ownqxviInterpolateLuma16xN_10_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 1, 0>(a);
}
void ownqxviInterpolateLuma16xN_20_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 2, 0>(a);
}
void ownqxviInterpolateLuma16xN_30_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 3, 0>(a);
}
void ownqxviInterpolateLuma16xN_01_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 0, 1>(a);
}
void ownqxviInterpolateLuma16xN_11_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 1, 1>(a);
}
void ownqxviInterpolateLuma16xN_21_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 2, 1>(a);
}
void ownqxviInterpolateLuma16xN_31_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 3, 1>(a);
}
void ownqxviInterpolateLuma16xN_02_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 0, 2>(a);
}
void ownqxviInterpolateLuma16xN_12_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 1, 2>(a);
}
void ownqxviInterpolateLuma16xN_22_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 2, 2>(a);
}
void ownqxviInterpolateLuma16xN_32_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 3, 2>(a);
}
void ownqxviInterpolateLuma16xN_03_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 0, 3>(a);
}
void ownqxviInterpolateLuma16xN_13_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 1, 3>(a);
}
void ownqxviInterpolateLuma16xN_23_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 2, 3>(a);
}
void ownqxviInterpolateLuma16xN_33_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 3, 3>(a);
}

// ---------------------------------------------------------------------------
// The full-sample copies and the 8-bit luma kernel table.

namespace {

using namespace ownluma;

// Rows whose first one straddles a 64-byte line, with a step that is not a
// multiple of 16, moved in pieces that do not straddle.
template <int W>
__attribute__((noinline, cold)) void copyRowsAvoidingLines(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds,
                                                           int h) {
  copyRows<W, true>(d, ds, s, ss, h);
}

// Rows whose first one straddles a 64-byte line, with a step that is a
// multiple of 16: each row from the two aligned 16-byte words that hold it
// (a run that straddles a line straddles a word), joined by a byte
// alignment at the offset K of the run within its first word; four rows
// loaded, then stored.
using CopyRows = void(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds, int h);
template <int W, int K>
__attribute__((noinline)) void copyRowsByWords(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds, int h) {
  static_assert(K + W > 16 && K < 16);
  const uint8_t* w = reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(s) & ~uintptr_t{15});
  auto row = [](const uint8_t* p) { return _mm_alignr_epi8(ownLoadAligned16(p + 16), ownLoadAligned16(p), K); };
  for (int y = 0; y < h; y += 4, w += 4 * ss, d += 4 * ds) {
    const __m128i r0 = row(w), r1 = row(w + ss), r2 = row(w + 2 * ss), r3 = row(w + 3 * ss);
    ownStoreN<W>(d, r0);
    ownStoreN<W>(d + ds, r1);
    ownStoreN<W>(d + 2 * ds, r2);
    ownStoreN<W>(d + 3 * ds, r3);
  }
}

// Slot K: the copy of a run at offset K of its word; offsets whose run fits
// in one word never straddle a line and hold no kernel.
template <int W, size_t... K>
constexpr std::array<CopyRows*, 16> wordCopies(std::index_sequence<K...>) {
  return {{(K + W > 16 ? &copyRowsByWords<W, (K + W > 16 ? static_cast<int>(K) : 16 - W + 1)> : nullptr)...}};
}
template <int W>
inline constexpr std::array<CopyRows*, 16> kWordCopies = wordCopies<W>(std::make_index_sequence<16>{});

// Four rows: the four loads first, so that no load waits behind a store
// that might alias it, then the four stores.
template <int W>
QXV_INLINE void copyFour(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds) {
  const __m128i r0 = ownLoadN<W>(s), r1 = ownLoadN<W>(s + ss), r2 = ownLoadN<W>(s + 2 * ss),
                r3 = ownLoadN<W>(s + 3 * ss);
  ownStoreN<W>(d, r0);
  ownStoreN<W>(d + ds, r1);
  ownStoreN<W>(d + 2 * ds, r2);
  ownStoreN<W>(d + 3 * ds, r3);
}

// H rows in straight-line passes of four.
template <int W, int H>
QXV_INLINE void copyPasses(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds) {
  for (int y = 0; y < H; y += 4) copyFour<W>(s + y * ss, ss, d + y * ds, ds);
}

// Any other height (a multiple of 4), in a loop of passes.
template <int W>
__attribute__((noinline)) void copyPassLoop(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds, int h) {
  for (int y = 0; y < h; y += 4) copyFour<W>(s + y * ss, ss, d + y * ds, ds);
}

// W bytes of each of h rows (a positive multiple of 4), four rows per pass,
// the passes in row order; the line test on the first row. Heights W, 4, 8
// and 16 run straight-line code.
template <int W>
QXV_INLINE void copyLumaRows(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds, int h) {
  if (const bool crosses = crossesLine<W, false>(s); QXV_UNLIKELY(crosses))
    return (ss & 15) == 0 ? kWordCopies<W>[reinterpret_cast<uintptr_t>(s) & 15u](s, ss, d, ds, h)
                          : copyRowsAvoidingLines<W>(s, ss, d, ds, h);
  if (h == W) return copyPasses<W, W>(s, ss, d, ds);
  if (h == 4) return copyPasses<W, 4>(s, ss, d, ds);
  if (h == 8) return copyPasses<W, 8>(s, ss, d, ds);
  if (h == 16) return copyPasses<W, 16>(s, ss, d, ds);
  copyPassLoop<W>(s, ss, d, ds, h);
}

template <int W>
void copyLuma(const InterpolateKernelArgs_H264* a) {
  copyLumaRows<W>(a->src, a->srcStep, a->dst, a->dstStep, a->height);
}

// The plain-argument copy of one kernel call, a leaf of its own; returns 0.
template <int W>
__attribute__((noinline)) qxvStatus copyLumaLeaf(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds, int h) {
  copyLumaRows<W>(s, ss, d, ds, h);
  return qxvStatusOk;
}

}  // namespace

qxvStatus ownqxviCopyLuma_H264_8u(const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int32_t width,
                                  int32_t height) {
  if (width == 16) return copyLumaLeaf<16>(src, srcStep, dst, dstStep, height);
  if (width == 8) return copyLumaLeaf<8>(src, srcStep, dst, dstStep, height);
  return copyLumaLeaf<4>(src, srcStep, dst, dstStep, height);
}

void ownqxviCopyLuma4xN_H264_8u(const InterpolateKernelArgs_H264* a) { copyLuma<4>(a); }
void ownqxviCopyLuma8xN_H264_8u(const InterpolateKernelArgs_H264* a) { copyLuma<8>(a); }
void ownqxviCopyLuma16xN_H264_8u(const InterpolateKernelArgs_H264* a) { copyLuma<16>(a); }

namespace {

// One width group, slot (dy << 2) | dx.
using LumaGroup = std::array<ownInterpolateKernel*, 16>;

constexpr LumaGroup kGroup4 = {{
    ownqxviCopyLuma4xN_H264_8u, ownqxviInterpolateLuma4xN_10_H264_8u, ownqxviInterpolateLuma4xN_20_H264_8u,
    ownqxviInterpolateLuma4xN_30_H264_8u, ownqxviInterpolateLuma4xN_01_H264_8u, ownqxviInterpolateLuma4xN_11_H264_8u,
    ownqxviInterpolateLuma4xN_21_H264_8u, ownqxviInterpolateLuma4xN_31_H264_8u, ownqxviInterpolateLuma4xN_02_H264_8u,
    ownqxviInterpolateLuma4xN_12_H264_8u, ownqxviInterpolateLuma4xN_22_H264_8u, ownqxviInterpolateLuma4xN_32_H264_8u,
    ownqxviInterpolateLuma4xN_03_H264_8u, ownqxviInterpolateLuma4xN_13_H264_8u, ownqxviInterpolateLuma4xN_23_H264_8u,
    ownqxviInterpolateLuma4xN_33_H264_8u}};
constexpr LumaGroup kGroup8 = {{
    ownqxviCopyLuma8xN_H264_8u, ownqxviInterpolateLuma8xN_10_H264_8u,
    ownqxviInterpolateLuma8xN_20_H264_8u, ownqxviInterpolateLuma8xN_30_H264_8u,
    ownqxviInterpolateLuma8xN_01_H264_8u, ownqxviInterpolateLuma8xN_11_H264_8u,
    ownqxviInterpolateLuma8xN_21_H264_8u, ownqxviInterpolateLuma8xN_31_H264_8u,
    ownqxviInterpolateLuma8xN_02_H264_8u, ownqxviInterpolateLuma8xN_12_H264_8u,
    ownqxviInterpolateLuma8xN_22_H264_8u, ownqxviInterpolateLuma8xN_32_H264_8u,
    ownqxviInterpolateLuma8xN_03_H264_8u, ownqxviInterpolateLuma8xN_13_H264_8u,
    ownqxviInterpolateLuma8xN_23_H264_8u, ownqxviInterpolateLuma8xN_33_H264_8u}};
constexpr LumaGroup kGroup16 = {{
    ownqxviCopyLuma16xN_H264_8u, ownqxviInterpolateLuma16xN_10_H264_8u,
    ownqxviInterpolateLuma16xN_20_H264_8u, ownqxviInterpolateLuma16xN_30_H264_8u,
    ownqxviInterpolateLuma16xN_01_H264_8u, ownqxviInterpolateLuma16xN_11_H264_8u,
    ownqxviInterpolateLuma16xN_21_H264_8u, ownqxviInterpolateLuma16xN_31_H264_8u,
    ownqxviInterpolateLuma16xN_02_H264_8u, ownqxviInterpolateLuma16xN_12_H264_8u,
    ownqxviInterpolateLuma16xN_22_H264_8u, ownqxviInterpolateLuma16xN_32_H264_8u,
    ownqxviInterpolateLuma16xN_03_H264_8u, ownqxviInterpolateLuma16xN_13_H264_8u,
    ownqxviInterpolateLuma16xN_23_H264_8u, ownqxviInterpolateLuma16xN_33_H264_8u}};

constexpr std::array<ownInterpolateKernel*, 64> groups(const LumaGroup& g0, const LumaGroup& g1, const LumaGroup& g2,
                                                       const LumaGroup& g3) {
  std::array<ownInterpolateKernel*, 64> t{};
  for (int s = 0; s < 16; ++s) t[s] = g0[s], t[16 + s] = g1[s], t[32 + s] = g2[s], t[48 + s] = g3[s];
  return t;
}

}  // namespace

// Widths 4, 8 and 16; the group of widths 24 and 28 (no entry passes them)
// repeats the width-16 group.
constexpr std::array<ownInterpolateKernel*, 64> LumaInterpolateTable_H264_8u =
    groups(kGroup4, kGroup8, kGroup16, kGroup16);
