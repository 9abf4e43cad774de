// The 8- and 16-wide 8-bit luma kernels (SSSE3), written once over the
// width. Work goes by units of 16 output bytes held as two vectors of eight
// 16-bit lanes: a 16-wide unit is one row (columns 0..7 and 8..15), an
// 8-wide unit two rows (row y and row y + 1, columns 0..7).
//
// Horizontal 6-tap sums come from byte pairs picked by one shuffle each out
// of the row's source bytes (columns -2 .. W+2, loaded as two runs that end
// exactly there) and multiplied with the tap pairs; vertical sums from the
// interleaved bytes of consecutive rows, each row loaded once; the centre
// sample from the unrounded horizontal sums of rows -2 .. h+2 kept on the
// stack. 16-wide kernels store with aligned stores when the destination
// and its step are multiples of 16.
#pragma once

#include "h264/inter/luma_interp_simd.h"

namespace ownluma {

// The shuffle that gathers the byte pairs (column x0+i+a, column x0+i+b),
// i = 0..7, from a register holding column c at byte idx(c).
template <int X0, int A, int B, class Idx>
QXV_INLINE __m128i pairs(__m128i r, Idx idx) {
  return _mm_shuffle_epi8(
      r, _mm_setr_epi8(idx(X0 + A), idx(X0 + B), idx(X0 + 1 + A), idx(X0 + 1 + B), idx(X0 + 2 + A), idx(X0 + 2 + B),
                       idx(X0 + 3 + A), idx(X0 + 3 + B), idx(X0 + 4 + A), idx(X0 + 4 + B), idx(X0 + 5 + A),
                       idx(X0 + 5 + B), idx(X0 + 6 + A), idx(X0 + 6 + B), idx(X0 + 7 + A), idx(X0 + 7 + B)));
}

// Unrounded horizontal sums of columns X0 .. X0+7 from such a register.
template <int X0, class Idx>
QXV_INLINE __m128i hsum8(__m128i r, Idx idx) {
  return tapSum(pairs<X0, -1, -2>(r, idx), pairs<X0, 0, 1>(r, idx), pairs<X0, 2, 3>(r, idx), tapsOuter());
}

template <int W>
struct Unit;

template <>
struct Unit<16> {
  static constexpr int kRows = 1;
  // Horizontal sums of the row at p, even columns in o[0] and odd columns in
  // o[1]: read as 16-bit words, the bytes from column x - 2 (x - 1, x + 1 ...)
  // on are the byte pairs of columns x = 0, 2, .., 14 (1, 3, .., 15), so each
  // pair vector is a plain load. Reads columns -2 .. 18.
  static QXV_INLINE void hsum(const uint8_t* p, ptrdiff_t, __m128i* o) {
    o[0] = tapSum(ownLoad16(p + 2), ownLoad16(p), ownLoad16(p - 2), tapsOuterFar());
    o[1] = tapSum(ownLoad16(p + 3), ownLoad16(p + 1), ownLoad16(p - 1), tapsOuterFar());
  }
  // Clipped bytes of a row of horizontal results in that even / odd order.
  static QXV_INLINE __m128i packHorizontal(__m128i even, __m128i odd) {
    return _mm_shuffle_epi8(pack(even, odd), _mm_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15));
  }
  // One source row of the vertical filter; full samples of the unit.
  static QXV_INLINE __m128i row(const uint8_t* p) { return ownLoad16(p); }
  static QXV_INLINE __m128i full(const uint8_t* p, ptrdiff_t) { return ownLoad16(p); }
  template <bool Aligned>
  static QXV_INLINE void store(uint8_t* d, ptrdiff_t, __m128i v) {
    ownStore16If<Aligned>(d, v);
  }
};

template <>
struct Unit<8> {
  static constexpr int kRows = 2;
  // Columns -2 .. 5 in bytes 0..7 and 3 .. 10 in bytes 8..15.
  static QXV_INLINE __m128i source(const uint8_t* p) { return _mm_unpacklo_epi64(ownLoad8(p - 2), ownLoad8(p + 3)); }
  static QXV_INLINE __m128i hsumRow(const uint8_t* p) {
    return hsum8<0>(source(p), [](int c) { return static_cast<char>(c <= 5 ? c + 2 : c + 5); });
  }
  // Horizontal sums of the rows at p and p + s; reads columns -2 .. 10.
  static QXV_INLINE void hsum(const uint8_t* p, ptrdiff_t s, __m128i* o) {
    o[0] = hsumRow(p);
    o[1] = hsumRow(p + s);
  }
  static QXV_INLINE __m128i packHorizontal(__m128i row0, __m128i row1) { return pack(row0, row1); }
  static QXV_INLINE __m128i row(const uint8_t* p) { return ownLoad8(p); }
  static QXV_INLINE __m128i full(const uint8_t* p, ptrdiff_t s) {
    return _mm_unpacklo_epi64(ownLoad8(p), ownLoad8(p + s));
  }
  template <bool>
  static QXV_INLINE void store(uint8_t* d, ptrdiff_t ds, __m128i v) {
    ownStore8(d, v);
    ownStore8(d + ds, _mm_unpackhi_epi64(v, v));
  }
};

// The vertical filter down columns 0 .. W-1 from p, each source row loaded
// once. V_k denotes the interleaved bytes of rows k + 1 and k (row k + 1
// first); the sums of row y are V_{y-2} (-5, 1) + V_y (20, 20) +
// V_{y+2} (1, -5), so each V_k serves three rows. Holds V_{y-2} ..
// V_{y+kRows+1} and the raw row y+kRows+2 of the current unit at row y.
template <int W>
class Vertical {
  static constexpr int kRows = Unit<W>::kRows, kPairs = kRows + 4, kGroups = W / 8;

 public:
  QXV_INLINE Vertical(const uint8_t* p, ptrdiff_t s) : row_(p), s_(s) {
    __m128i prev = Unit<W>::row(p - 2 * s);
    for (int k = 0; k < kPairs; ++k) {
      const __m128i next = Unit<W>::row(p + (k - 1) * s);
      interleave(v_[k], next, prev);
      prev = next;
    }
    last_ = prev;
  }
  // Unrounded sums of the unit.
  QXV_INLINE void sums(__m128i* o) const {
    for (int i = 0; i < 2; ++i) {
      const int k = kGroups == 2 ? 0 : i, g = kGroups == 2 ? i : 0;
      o[i] = tapSum(v_[k][g], v_[k + 2][g], v_[k + 4][g], tapsOuterFar());
    }
  }
  // Full samples of the unit taken k rows down (G: k = 0, M: k = 1).
  QXV_INLINE __m128i full(int k) const { return Unit<W>::full(row_ + k * s_, s_); }
  // To the next unit: loads rows y+kRows+3 .. y+2 kRows+2.
  QXV_INLINE void advance() {
    row_ += kRows * s_;
    for (int k = 0; k + kRows < kPairs; ++k)
      for (int g = 0; g < kGroups; ++g) v_[k][g] = v_[k + kRows][g];
    for (int k = kPairs - kRows; k < kPairs; ++k) {
      const __m128i next = Unit<W>::row(row_ + (k - 1) * s_);
      interleave(v_[k], next, last_);
      last_ = next;
    }
  }

 private:
  static QXV_INLINE void interleave(__m128i* v, __m128i later, __m128i earlier) {
    v[0] = _mm_unpacklo_epi8(later, earlier);
    if constexpr (kGroups == 2) v[1] = _mm_unpackhi_epi8(later, earlier);
  }

  __m128i v_[kPairs][kGroups];
  __m128i last_;
  const uint8_t* row_;
  ptrdiff_t s_;
};

// Unrounded horizontal sums of source rows -2 .. h+2, one aligned row of W
// lanes each (row k at t + W (k + 2)).
template <int W>
class CentreSums {
 public:
  QXV_INLINE CentreSums(const uint8_t* s, ptrdiff_t ss, int h) {
    for (int k = -2; k < h + 3; ++k) {
      __m128i o[2];
      if constexpr (W == 16) {
        Unit<16>::hsum(s + k * ss, ss, o);
        ownStoreAligned16(t_ + W * (k + 2), o[0]);
        ownStoreAligned16(t_ + W * (k + 2) + 8, o[1]);
      } else {
        ownStoreAligned16(t_ + W * (k + 2), Unit<8>::hsumRow(s + k * ss));
      }
    }
  }
  // Sums of row k, vector g of the row's horizontal sums (Unit<W>::hsum).
  QXV_INLINE __m128i at(int k, int g) const { return ownLoadAligned16(t_ + W * (k + 2) + 8 * g); }
  // Vector v of the unit at row y: its centre samples, unclipped, and its
  // half samples of row y + r (b: r = 0, s: r = 1), unclipped.
  QXV_INLINE __m128i centreOf(int y, int v) const {
    const int r = W == 8 ? y + v : y, g = W == 16 ? v : 0;
    return centre(at(r - 2, g), at(r - 1, g), at(r, g), at(r + 1, g), at(r + 2, g), at(r + 3, g));
  }
  QXV_INLINE __m128i halfOf(int y, int v, int rowOffset) const {
    return round5(at((W == 8 ? y + v : y) + rowOffset, W == 16 ? v : 0));
  }

 private:
  alignas(16) int16_t t_[W * (kLumaKernelMaxRows + 5)];
};

// Clipped half samples of a unit's vertical (natural order) or horizontal
// sums.
QXV_INLINE __m128i packHalves(const __m128i* sums) { return pack(round5(sums[0]), round5(sums[1])); }
template <int W>
QXV_INLINE __m128i packHorizontalHalves(const __m128i* sums) {
  return Unit<W>::packHorizontal(round5(sums[0]), round5(sums[1]));
}

// Rows 0 .. h-1 of position (Dx, Dy), unit by unit.
template <int W, int Dx, int Dy, bool Aligned>
QXV_INLINE void wideRows(Sources src, uint8_t* d, ptrdiff_t ds, int h) {
  using U = Unit<W>;
  const uint8_t* s = src.row;
  const ptrdiff_t ss = src.step;
  constexpr int kRows = U::kRows;
  constexpr bool kCentre = (Dx == 2 && Dy != 0) || (Dy == 2 && Dx != 0);
  const ptrdiff_t unitStep = kRows * ss, unitDst = kRows * ds;
  if constexpr (Dy == 0) {
    // a, b, c: the half sample of the row, averaged with G or H.
    for (int y = 0; y < h; y += kRows, s += unitStep, d += unitDst) {
      __m128i b1[2];
      U::hsum(s, ss, b1);
      __m128i v = packHorizontalHalves<W>(b1);
      if constexpr (Dx != 2) v = _mm_avg_epu8(v, U::full(s + (Dx == 3 ? 1 : 0), ss));
      U::template store<Aligned>(d, ds, v);
    }
  } else if constexpr (Dx == 0) {
    // d, h, n: the half sample of the column, averaged with G or M.
    Vertical<W> col(src.col, ss);
    for (int y = 0;; y += kRows, d += unitDst) {
      __m128i h1[2];
      col.sums(h1);
      __m128i v = packHalves(h1);
      if constexpr (Dy != 2) v = _mm_avg_epu8(v, col.full(Dy == 3 ? 1 : 0));
      U::template store<Aligned>(d, ds, v);
      if (y + kRows >= h) break;
      col.advance();
    }
  } else if constexpr (!kCentre) {
    // e, g, p, r: half sample of row y or y + 1 with that of column 0 or 1.
    Vertical<W> col(src.col, ss);
    const uint8_t* row = src.row;
    for (int y = 0;; y += kRows, row += unitStep, d += unitDst) {
      __m128i b1[2], h1[2];
      U::hsum(row, ss, b1);
      col.sums(h1);
      U::template store<Aligned>(d, ds, _mm_avg_epu8(packHorizontalHalves<W>(b1), packHalves(h1)));
      if (y + kRows >= h) break;
      col.advance();
    }
  } else {
    // f, i, j, k, q: the centre sample, averaged with b or s (from the sums)
    // or with h or m (from the vertical filter).
    const CentreSums<W> sums(s, ss, h);
    if constexpr (Dy == 2 && Dx != 2) {
      Vertical<W> col(s + (Dx == 3 ? 1 : 0), ss);
      for (int y = 0;; y += kRows, d += unitDst) {
        __m128i h1[2];
        col.sums(h1);
        const __m128i j = U::packHorizontal(sums.centreOf(y, 0), sums.centreOf(y, 1));
        U::template store<Aligned>(d, ds, _mm_avg_epu8(j, packHalves(h1)));
        if (y + kRows >= h) break;
        col.advance();
      }
    } else {
      for (int y = 0; y < h; y += kRows, d += unitDst) {
        // Averaged in the order of the horizontal sums, then put in order.
        __m128i v = pack(sums.centreOf(y, 0), sums.centreOf(y, 1));
        if constexpr (Dy != 2) {
          constexpr int kRow = Dy == 3 ? 1 : 0;
          v = _mm_avg_epu8(v, pack(sums.halfOf(y, 0, kRow), sums.halfOf(y, 1, kRow)));
        }
        if constexpr (W == 16)
          v = _mm_shuffle_epi8(v, _mm_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15));
        U::template store<Aligned>(d, ds, v);
      }
    }
  }
}

template <int W, int Dx, int Dy>
void wideBody(Sources src, uint8_t* d, ptrdiff_t ds, int h) {
  if constexpr (W == 16) {
    if (ownIsAligned16(d) && (ds & 15) == 0) return wideRows<W, Dx, Dy, true>(src, d, ds, h);
  }
  wideRows<W, Dx, Dy, false>(src, d, ds, h);
}

template <int W, int Dx, int Dy>
QXV_INLINE void interpolateWide(const InterpolateKernelArgs_H264* a) {
  runKernel<W, Dx, Dy, wideBody<W, Dx, Dy>>(a);
}

}  // namespace ownluma
