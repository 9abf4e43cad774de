// SSSE3 building blocks of the 8-bit luma kernels: the 6-tap filter on byte
// pairs, the rounding of half samples, the centre sample in 16-bit lanes,
// the line test, and the aligned-word loads and row copies that keep loads
// inside 64-byte lines.
#pragma once

#include <tmmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/simd.h"
#include "h264/inter/interp_args.h"
#include "h264/inter/luma_interp.h"

namespace ownluma {

// ---------------------------------------------------------------------------
// Filter arithmetic. A pair vector holds byte pairs (first, second) of
// unsigned samples; the multiply-add with signed tap pairs gives one 16-bit
// lane per pair. Outer taps (-5, 1) take the sample nearer the centre first,
// (1, -5) the farther one first; the inner taps are (20, 20). No pair sum or
// 6-tap sum of 8-bit samples leaves -10 x 255 .. 42 x 255, so nothing
// saturates.

QXV_INLINE __m128i tapsOuter() { return _mm_set1_epi16(static_cast<int16_t>(0x01FB)); }     // (-5, 1)
QXV_INLINE __m128i tapsOuterFar() { return _mm_set1_epi16(static_cast<int16_t>(0xFB01)); }  // (1, -5)
QXV_INLINE __m128i tapsInner() { return _mm_set1_epi16(0x1414); }                           // (20, 20)

// The 6-tap sum from its three pair vectors: near-first outer pair, inner
// pair, and an outer pair taken with `lastTaps`.
QXV_INLINE __m128i tapSum(__m128i outer, __m128i inner, __m128i last, __m128i lastTaps) {
  return _mm_add_epi16(_mm_add_epi16(_mm_maddubs_epi16(outer, tapsOuter()), _mm_maddubs_epi16(inner, tapsInner())),
                       _mm_maddubs_epi16(last, lastTaps));
}

// Half sample from a 6-tap sum: (sum + 16) >> 5, unclipped, as the rounding
// high product (sum x 1024 + 2^14) >> 15, which is the same floor for every
// 16-bit sum.
QXV_INLINE __m128i round5(__m128i sum) { return _mm_mulhrs_epi16(sum, _mm_set1_epi16(1024)); }

// Centre sample from the unrounded horizontal sums t0 .. t5 of rows y-2 ..
// y+3 (each in -10 x 255 .. 42 x 255), unclipped (the pack clips it). With
// So = t0 + t5, Sm = t1 + t4, Si = t2 + t3 and S = So - 5 Sm + 20 Si:
//   z = ((So - Sm) >> 2) - (Sm - Si) = floor((So - 5 Sm + 4 Si) / 4),
//   ((z >> 2) + Si + 32) >> 6 = floor((S + 512) / 1024),
// all floors of the same quantity (the last as the rounding high product
// by 512: (x x 512 + 2^14) >> 15 = (x + 32) >> 6). Only z can leave 16
// bits; it saturates then, and only when the exact result lies beyond
// 0 .. 255 in the same direction (z > 32767 needs Si > 21037, giving more than 255; z < -32768
// needs Si < -4718, giving less than 0), so the clipped byte is exact.
QXV_INLINE __m128i centre(__m128i t0, __m128i t1, __m128i t2, __m128i t3, __m128i t4, __m128i t5) {
  const __m128i so = _mm_add_epi16(t0, t5), sm = _mm_add_epi16(t1, t4), si = _mm_add_epi16(t2, t3);
  const __m128i z = _mm_subs_epi16(_mm_srai_epi16(_mm_sub_epi16(so, sm), 2), _mm_sub_epi16(sm, si));
  return _mm_mulhrs_epi16(_mm_add_epi16(_mm_srai_epi16(z, 2), si), _mm_set1_epi16(512));
}

// Clipped bytes of two vectors of 16-bit lanes (a in the low half).
QXV_INLINE __m128i pack(__m128i a, __m128i b) { return _mm_packus_epi16(a, b); }

// ---------------------------------------------------------------------------
// Line test and copy.

// Whether the bytes a W-wide kernel needs of the row at src straddle a
// 64-byte line: columns -2 .. W+2 for a kernel with a horizontal fraction,
// 0 .. W-1 otherwise.
template <int W, bool Horizontal>
QXV_INLINE bool crossesLine(const uint8_t* src) {
  constexpr unsigned kBefore = Horizontal ? 2 : 0, kBytes = Horizontal ? W + 5 : W;
  return ((reinterpret_cast<uintptr_t>(src) - kBefore) & 63u) + kBytes > 64u;
}

// Copies of source rows that keep every load inside one 64-byte line and
// touch only the needed bytes. A row of N needed bytes (N <= 21) whose
// first M bytes lie in one line and the rest in the next is loaded in
// pieces of 16, 8, 4, 2 or 1 bytes inside either part, assembled in two
// registers (bytes 0..15 and 16..31 of the row) and stored at once; M = 0
// means the row lies in one line.

template <int S>
QXV_INLINE __m128i loadPiece(const uint8_t* p) {
  if constexpr (S == 16) {
    return ownLoad16(p);
  } else if constexpr (S == 8) {
    return ownLoad8(p);
  } else if constexpr (S == 4) {
    return ownLoad4(p);
  } else if constexpr (S == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return _mm_cvtsi32_si128(v);
  } else {
    return _mm_cvtsi32_si128(*p);
  }
}

// ORs the S-byte piece v into bytes O .. O+S-1 of the row (x, y).
template <int O, int S>
QXV_INLINE void place(__m128i v, __m128i& x, __m128i& y) {
  if constexpr (O + S <= 16) {
    x = _mm_or_si128(x, _mm_slli_si128(v, O));
  } else if constexpr (O >= 16) {
    y = _mm_or_si128(y, _mm_slli_si128(v, O - 16));
  } else {
    x = _mm_or_si128(x, _mm_slli_si128(v, O));
    y = _mm_or_si128(y, _mm_srli_si128(v, 16 - O));
  }
}

// Bytes B .. E-1 of the row at p, which lie inside one line (at most 32):
// two pieces of the largest size that fits, overlapping as needed.
template <int B, int E>
QXV_INLINE void loadSegment(const uint8_t* p, __m128i& x, __m128i& y) {
  constexpr int kN = E - B, kS = kN >= 16 ? 16 : kN >= 8 ? 8 : kN >= 4 ? 4 : kN >= 2 ? 2 : 1;
  place<B, kS>(loadPiece<kS>(p + B), x, y);
  if constexpr (kN > kS) place<E - kS, kS>(loadPiece<kS>(p + E - kS), x, y);
}

template <int N, int M>
QXV_INLINE void loadRow(const uint8_t* p, __m128i& x, __m128i& y) {
  x = y = _mm_setzero_si128();
  if constexpr (M == 0) {
    loadSegment<0, N>(p, x, y);
  } else {
    loadSegment<0, M>(p, x, y);
    loadSegment<M, N>(p, x, y);
  }
}

// Rows 0 .. rows-1 of N bytes from `src` (rows `step` apart): to 32-byte
// rows of `buf` (32-aligned), or, ToDst, exactly N bytes to the rows of
// `dst` (`dstStep` apart), N being 4, 8 or 16 then.
template <int N, int M, bool ToDst>
void copyRowsSplit(uint8_t* dst, ptrdiff_t dstStep, const uint8_t* src, ptrdiff_t step, int rows) {
  for (int r = 0; r < rows; ++r, src += step, dst += dstStep) {
    __m128i x, y;
    loadRow<N, M>(src, x, y);
    if constexpr (!ToDst) {
      ownStoreAligned16(dst, x);
      if constexpr (N > 16) ownStoreAligned16(dst + 16, y);
    } else if constexpr (N == 16) {
      ownStore16(dst, x);
    } else if constexpr (N == 8) {
      ownStore8(dst, x);
    } else {
      ownStore4(dst, x);
    }
  }
}

using ownRowsCopy = void(uint8_t* dst, ptrdiff_t dstStep, const uint8_t* src, ptrdiff_t step, int rows);

template <int N, bool ToDst, size_t... M>
constexpr std::array<ownRowsCopy*, N> rowsCopyTable(std::index_sequence<M...>) {
  return {{&copyRowsSplit<N, static_cast<int>(M), ToDst>...}};
}
template <int N, bool ToDst>
inline constexpr std::array<ownRowsCopy*, N> kRowsCopy = rowsCopyTable<N, ToDst>(std::make_index_sequence<N>{});

// Copies `rows` rows of N bytes from `src`: with a step that is a multiple
// of 64 every row splits like the first, otherwise each row is judged alone.
template <int N, bool ToDst>
QXV_INLINE void copyRows(uint8_t* dst, ptrdiff_t dstStep, const uint8_t* src, ptrdiff_t step, int rows) {
  auto split = [](const uint8_t* p) {
    const int room = 64 - static_cast<int>(reinterpret_cast<uintptr_t>(p) & 63u);
    return room >= N ? 0 : room;
  };
  if ((step & 63) == 0) return kRowsCopy<N, ToDst>[split(src)](dst, dstStep, src, step, rows);
  for (int r = 0; r < rows; ++r, src += step, dst += dstStep)
    kRowsCopy<N, ToDst>[split(src)](dst, dstStep, src, step, 1);
}

// Rows of the copy blocks: 32 bytes each, 32-byte aligned, so any access to a
// row stays inside one line.
inline constexpr int kCopyPitch = 32;

// A kernel body's sources: `row` the block's top-left sample for the
// horizontal filter, `col` the same for the vertical filter. They differ
// only on the copy path of the diagonal positions, which copy the half-
// sample row band (columns -2 .. W+2 of rows 0 .. h-1, or 1 .. h) and the
// half-sample column (columns 0 .. W-1, or 1 .. W, of rows -2 .. h+2) into
// two blocks: `row` then points at band row 0 (block row 0 or 1), `col` at
// block row 0 of the column's first copied column (0 or 1).
struct Sources {
  const uint8_t* row;
  const uint8_t* col;
  ptrdiff_t step;
};

// Sources of a kernel read in place.
template <int Dx, int Dy>
QXV_INLINE Sources directSources(const uint8_t* s, ptrdiff_t ss) {
  if constexpr ((Dx & 1) && (Dy & 1))
    return {s + (Dy == 3 ? ss : 0), s + (Dx == 3 ? 1 : 0), ss};
  else
    return {s, s, ss};
}

// ---------------------------------------------------------------------------
// Row loads. A body reads every source row through a loader, by runs: the
// horizontal filter's run (columns -2 .. W+2, through taps()) or W samples
// from column 0 or 1 (bytes<Run, W>(), Run kRunCol0 or kRunCol1). Pointers
// passed are those of the row's column 0 (taps) or of the run's first
// sample.
enum LumaRun : int { kRunCol0 = 0, kRunCol1 = 1 };

// Loads in place: each vector of the direct path is one load of exactly the
// bytes it holds.
struct DirectLoads {
  static constexpr bool kInPlace = true;
  template <int Run, int N>
  QXV_INLINE __m128i bytes(const uint8_t* p) const {
    return ownLoadN<N>(p);
  }
};

// The N-byte run (N <= 32) of a row read as the aligned 16-byte words that
// hold its bytes: one, two or three words, fixed by the offset of the first
// row's run within its word, which every row shares (a step that is a
// multiple of 16). Such a word never straddles a 64-byte line, never leaves
// the line of a needed byte, and reaches at most 15 bytes before the run's
// first byte and 15 after its last. Two byte shuffles per word put the run's
// bytes 0..15 in one vector and bytes 16..N-1 in the next.
template <int N>
class AlignedRun {
 public:
  QXV_INLINE explicit AlignedRun(const uint8_t* first) {
    const int k = static_cast<int>(reinterpret_cast<uintptr_t>(first) & 15u);
    words_ = (k + N + 15) >> 4;
    // Byte i of the run is byte i + k of the joined words: lanes whose index
    // lies in the other word are zeroed (top bit set).
    const __m128i idx = _mm_add_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                     _mm_set1_epi8(static_cast<char>(k)));
    low_ = _mm_or_si128(idx, _mm_cmpgt_epi8(idx, _mm_set1_epi8(15)));
    high_ = _mm_or_si128(_mm_sub_epi8(idx, _mm_set1_epi8(16)), _mm_cmplt_epi8(idx, _mm_set1_epi8(16)));
  }
  // Bytes 0..15 of the run at p (N <= 16: bytes N..15 are not defined).
  QXV_INLINE __m128i low(const uint8_t* p) const {
    static_assert(N <= 16);
    const uint8_t* w = word(p);
    __m128i x = _mm_shuffle_epi8(ownLoadAligned16(w), low_);
    if (words_ > 1) x = _mm_or_si128(x, _mm_shuffle_epi8(ownLoadAligned16(w + 16), high_));
    return x;
  }
  // Bytes 0..15 (x) and 16..N-1 (y) of the run at p, N > 16.
  QXV_INLINE void both(const uint8_t* p, __m128i& x, __m128i& y) const {
    static_assert(N > 16 && N <= 32);
    const uint8_t* w = word(p);
    const __m128i w1 = ownLoadAligned16(w + 16);
    x = _mm_or_si128(_mm_shuffle_epi8(ownLoadAligned16(w), low_), _mm_shuffle_epi8(w1, high_));
    y = _mm_shuffle_epi8(w1, low_);
    if (words_ > 2) y = _mm_or_si128(y, _mm_shuffle_epi8(ownLoadAligned16(w + 32), high_));
  }

 private:
  static QXV_INLINE const uint8_t* word(const uint8_t* p) {
    return reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t{15});
  }
  __m128i low_, high_;
  int words_;
};

// Loads of the line-crossing path with a step that is a multiple of 16:
// every run through the aligned words that hold it. `src` is the block's
// top-left sample.
template <int W>
class WordLoads {
 public:
  static constexpr bool kInPlace = false;
  QXV_INLINE explicit WordLoads(const uint8_t* src) : taps_(src - 2), col0_(src), col1_(src + 1) {}
  template <int Run, int N>
  QXV_INLINE __m128i bytes(const uint8_t* p) const {
    static_assert(N == W);
    return Run == kRunCol1 ? col1_.low(p) : col0_.low(p);
  }
  // Columns -2 .. W+2 of the row at p from byte 0 on (W = 4, 8), or their
  // bytes 0..15 and 16..20 (W = 16).
  QXV_INLINE __m128i taps(const uint8_t* p) const { return taps_.low(p - 2); }
  QXV_INLINE void taps(const uint8_t* p, __m128i& x, __m128i& y) const { taps_.both(p - 2, x, y); }

 private:
  AlignedRun<W + 5> taps_;
  AlignedRun<W> col0_, col1_;
};

// Body::run(sources, loads, dst, dstStep, height) on a copy of the source
// area (a step that is not a multiple of 16); kept out of line, so that the
// direct path carries neither the copy blocks nor their loops.
template <int W, int Dx, int Dy, class Body>
__attribute__((noinline, cold)) void runOnCopy(const InterpolateKernelArgs_H264* a) {
  const uint8_t* s = a->src;
  const ptrdiff_t ss = a->srcStep;
  const int h = a->height;
  alignas(64) uint8_t buf[kCopyPitch * (kLumaKernelMaxRows + 5)];
  if constexpr ((Dx & 1) && (Dy & 1)) {
    alignas(64) uint8_t column[kCopyPitch * (kLumaKernelMaxRows + 5)];
    const int band = Dy == 3 ? 1 : 0, first = Dx == 3 ? 1 : 0;
    copyRows<W + 5, false>(buf, kCopyPitch, s + band * ss - 2, ss, h);
    copyRows<W, false>(column, kCopyPitch, s - 2 * ss + first, ss, h + 5);
    Body::run(Sources{buf + 2, column + 2 * kCopyPitch, kCopyPitch}, DirectLoads{}, a->dst, a->dstStep, h);
  } else {
    constexpr int kTop = Dy ? 2 : 0, kLeft = Dx ? 2 : 0;
    copyRows<Dx ? W + 5 : W, false>(buf, kCopyPitch, s - kTop * ss - kLeft, ss, h + (Dy ? 5 : 0));
    const uint8_t* b = buf + kTop * kCopyPitch + kLeft;
    Body::run(Sources{b, b, kCopyPitch}, DirectLoads{}, a->dst, a->dstStep, h);
  }
}

// The line-crossing path: in place through aligned words when the step is a
// multiple of 16, else on a copy.
template <int W, int Dx, int Dy, class Body>
__attribute__((noinline)) void runOffLine(const InterpolateKernelArgs_H264* a) {
  if (QXV_UNLIKELY((a->srcStep & 15) != 0)) return runOnCopy<W, Dx, Dy, Body>(a);
  Body::run(directSources<Dx, Dy>(a->src, a->srcStep), WordLoads<W>(a->src), a->dst, a->dstStep, a->height);
}

// The frame of every interpolation kernel: runs Body with direct loads, or
// the line-crossing path when the first row's needed bytes straddle a
// 64-byte line.
template <int W, int Dx, int Dy, class Body>
QXV_INLINE void runKernel(const InterpolateKernelArgs_H264* a) {
  if (const bool crosses = crossesLine<W, Dx != 0>(a->src); QXV_UNLIKELY(crosses))
    return runOffLine<W, Dx, Dy, Body>(a);
  Body::run(directSources<Dx, Dy>(a->src, a->srcStep), DirectLoads{}, a->dst, a->dstStep, a->height);
}

}  // namespace ownluma

// ---------------------------------------------------------------------------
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
  // pair vector is a plain load (or a byte alignment of the run's two
  // vectors). Reads columns -2 .. 18.
  template <class L>
  static QXV_INLINE void hsum(const L& l, const uint8_t* p, ptrdiff_t, __m128i* o) {
    if constexpr (L::kInPlace) {
      o[0] = tapSum(ownLoad16(p + 2), ownLoad16(p), ownLoad16(p - 2), tapsOuterFar());
      o[1] = tapSum(ownLoad16(p + 3), ownLoad16(p + 1), ownLoad16(p - 1), tapsOuterFar());
    } else {
      __m128i x, y;  // columns -2 .. 13 and 14 .. 18
      l.taps(p, x, y);
      o[0] = tapSum(_mm_alignr_epi8(y, x, 4), _mm_alignr_epi8(y, x, 2), x, tapsOuterFar());
      o[1] = tapSum(_mm_alignr_epi8(y, x, 5), _mm_alignr_epi8(y, x, 3), _mm_alignr_epi8(y, x, 1), tapsOuterFar());
    }
  }
  // Clipped bytes of a row of horizontal results in that even / odd order.
  static QXV_INLINE __m128i packHorizontal(__m128i even, __m128i odd) {
    return _mm_shuffle_epi8(pack(even, odd), _mm_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15));
  }
  // One source row of the vertical filter; full samples of the unit.
  template <int Run, class L>
  static QXV_INLINE __m128i row(const L& l, const uint8_t* p) {
    return l.template bytes<Run, 16>(p);
  }
  template <int Run, class L>
  static QXV_INLINE __m128i full(const L& l, const uint8_t* p, ptrdiff_t) {
    return l.template bytes<Run, 16>(p);
  }
  template <bool Aligned>
  static QXV_INLINE void store(uint8_t* d, ptrdiff_t, __m128i v) {
    ownStore16If<Aligned>(d, v);
  }
};

template <>
struct Unit<8> {
  static constexpr int kRows = 2;
  // Columns -2 .. 5 in bytes 0..7 and 3 .. 10 in bytes 8..15.
  // (Aligned words: columns -2 .. 10 in bytes 0..12.)
  static QXV_INLINE __m128i source(const uint8_t* p) { return _mm_unpacklo_epi64(ownLoad8(p - 2), ownLoad8(p + 3)); }
  template <class L>
  static QXV_INLINE __m128i hsumRow(const L& l, const uint8_t* p) {
    if constexpr (L::kInPlace)
      return hsum8<0>(source(p), [](int c) { return static_cast<char>(c <= 5 ? c + 2 : c + 5); });
    else
      return hsum8<0>(l.taps(p), [](int c) { return static_cast<char>(c + 2); });
  }
  // Horizontal sums of the rows at p and p + s; reads columns -2 .. 10.
  template <class L>
  static QXV_INLINE void hsum(const L& l, const uint8_t* p, ptrdiff_t s, __m128i* o) {
    o[0] = hsumRow(l, p);
    o[1] = hsumRow(l, p + s);
  }
  static QXV_INLINE __m128i packHorizontal(__m128i row0, __m128i row1) { return pack(row0, row1); }
  template <int Run, class L>
  static QXV_INLINE __m128i row(const L& l, const uint8_t* p) {
    return l.template bytes<Run, 8>(p);
  }
  template <int Run, class L>
  static QXV_INLINE __m128i full(const L& l, const uint8_t* p, ptrdiff_t s) {
    return _mm_unpacklo_epi64(l.template bytes<Run, 8>(p), l.template bytes<Run, 8>(p + s));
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
// The columns start at column 0 or 1 of the block (Run), loaded through l.
template <int W, int Run, class L>
class Vertical {
  static constexpr int kRows = Unit<W>::kRows, kPairs = kRows + 4, kGroups = W / 8;

 public:
  QXV_INLINE Vertical(const L& l, const uint8_t* p, ptrdiff_t s) : l_(l), row_(p), s_(s) {
    __m128i prev = Unit<W>::template row<Run>(l_, p - 2 * s);
    for (int k = 0; k < kPairs; ++k) {
      const __m128i next = Unit<W>::template row<Run>(l_, p + (k - 1) * s);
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
  QXV_INLINE __m128i full(int k) const { return Unit<W>::template full<Run>(l_, row_ + k * s_, s_); }
  // To the next unit: loads rows y+kRows+3 .. y+2 kRows+2.
  QXV_INLINE void advance() {
    row_ += kRows * s_;
    for (int k = 0; k + kRows < kPairs; ++k)
      for (int g = 0; g < kGroups; ++g) v_[k][g] = v_[k + kRows][g];
    for (int k = kPairs - kRows; k < kPairs; ++k) {
      const __m128i next = Unit<W>::template row<Run>(l_, row_ + (k - 1) * s_);
      interleave(v_[k], next, last_);
      last_ = next;
    }
  }

 private:
  static QXV_INLINE void interleave(__m128i* v, __m128i later, __m128i earlier) {
    v[0] = _mm_unpacklo_epi8(later, earlier);
    if constexpr (kGroups == 2) v[1] = _mm_unpackhi_epi8(later, earlier);
  }

  const L& l_;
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
  template <class L>
  QXV_INLINE CentreSums(const L& l, const uint8_t* s, ptrdiff_t ss, int h) {
    for (int k = -2; k < h + 3; ++k) {
      __m128i o[2];
      if constexpr (W == 16) {
        Unit<16>::hsum(l, s + k * ss, ss, o);
        ownStoreAligned16(t_ + W * (k + 2), o[0]);
        ownStoreAligned16(t_ + W * (k + 2) + 8, o[1]);
      } else {
        ownStoreAligned16(t_ + W * (k + 2), Unit<8>::hsumRow(l, s + k * ss));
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
template <int W, int Dx, int Dy, bool Aligned, class L>
QXV_INLINE void wideRows(Sources src, const L& l, uint8_t* d, ptrdiff_t ds, int h) {
  using U = Unit<W>;
  const uint8_t* s = src.row;
  const ptrdiff_t ss = src.step;
  constexpr int kRows = U::kRows;
  constexpr bool kCentre = (Dx == 2 && Dy != 0) || (Dy == 2 && Dx != 0);
  constexpr int kColRun = Dx == 3 ? kRunCol1 : kRunCol0;
  const ptrdiff_t unitStep = kRows * ss, unitDst = kRows * ds;
  if constexpr (Dy == 0) {
    // a, b, c: the half sample of the row, averaged with G or H.
    for (int y = 0; y < h; y += kRows, s += unitStep, d += unitDst) {
      __m128i b1[2];
      U::hsum(l, s, ss, b1);
      __m128i v = packHorizontalHalves<W>(b1);
      if constexpr (Dx != 2) v = _mm_avg_epu8(v, U::template full<kColRun>(l, s + (Dx == 3 ? 1 : 0), ss));
      U::template store<Aligned>(d, ds, v);
    }
  } else if constexpr (Dx == 0) {
    // d, h, n: the half sample of the column, averaged with G or M.
    Vertical<W, kRunCol0, L> col(l, src.col, ss);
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
    Vertical<W, kColRun, L> col(l, src.col, ss);
    const uint8_t* row = src.row;
    for (int y = 0;; y += kRows, row += unitStep, d += unitDst) {
      __m128i b1[2], h1[2];
      U::hsum(l, row, ss, b1);
      col.sums(h1);
      U::template store<Aligned>(d, ds, _mm_avg_epu8(packHorizontalHalves<W>(b1), packHalves(h1)));
      if (y + kRows >= h) break;
      col.advance();
    }
  } else {
    // f, i, j, k, q: the centre sample, averaged with b or s (from the sums)
    // or with h or m (from the vertical filter).
    const CentreSums<W> sums(l, s, ss, h);
    if constexpr (Dy == 2 && Dx != 2) {
      Vertical<W, kColRun, L> col(l, s + (Dx == 3 ? 1 : 0), ss);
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
struct WideBody {
  template <class L>
  static void run(Sources src, const L& l, uint8_t* d, ptrdiff_t ds, int h) {
    if constexpr (W == 16) {
      if (ownIsAligned16(d) && (ds & 15) == 0) return wideRows<W, Dx, Dy, true>(src, l, d, ds, h);
    }
    wideRows<W, Dx, Dy, false>(src, l, d, ds, h);
  }
};

template <int W, int Dx, int Dy>
QXV_INLINE void interpolateWide(const InterpolateKernelArgs_H264* a) {
  runKernel<W, Dx, Dy, WideBody<W, Dx, Dy>>(a);
}

}  // namespace ownluma
