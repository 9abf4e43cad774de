// SSSE3 Intra_8x8 predictors on 8-bit samples. The references are laid out
// as one edge e[0..24] = l7..l0, q, t0..t15 (left column bottom-up, the
// upper-left sample, the upper and upper-right row), filtered sixteen at a
// time, then every mode is a set of 8-byte windows into two derived rows
// over the filtered edge:
//   D[j] = (e[j-1] + 2 e[j] + e[j+1] + 2) >> 2,  A[j] = (e[j] + e[j+1] + 1) >> 1,
// both exact in bytes (see f3); the vertical-right, horizontal-down and
// horizontal-up modes take their windows from interleavings of the two.
#include <tmmintrin.h>

#include <cstdint>
#include <utility>

#include "core/simd.h"
#include "h264/recon/intra8x8_pred.h"
#include "h264/recon/recon_blocks.h"

namespace {

constexpr uint8_t kDef = 128;

// (a + 2b + c + 2) >> 2 per byte, exact: floor((a + c) / 2) rounded up with
// b by the byte average.
QXV_INLINE __m128i f3(__m128i a, __m128i b, __m128i c) {
  const __m128i ac = _mm_sub_epi8(_mm_avg_epu8(a, c), _mm_and_si128(_mm_xor_si128(a, c), _mm_set1_epi8(1)));
  return _mm_avg_epu8(ac, b);
}

// The filtered edge e[0..31] in two vectors: lo = e[0..15], hi = e[16..31],
// with e[24..31] all the filtered t15.
struct FilteredEdge {
  __m128i lo, hi;
};

QXV_INLINE int f3s(int a, int b, int c) { return (a + 2 * b + c + 2) >> 2; }

// The left column l7..l0 in the bytes of a 64-bit word (l0 highest).
// Written out rather than as a loop, which the compiler would also version
// for a step of one.
QXV_INLINE uint64_t leftColumn8(const uint8_t* p, ptrdiff_t step) {
  const uint8_t* l = p - 1;
  const uint8_t* l4 = l + 4 * step;
  const auto at = [](const uint8_t* s, int shift) { return uint64_t{*s} << shift; };
  return (at(l, 56) | at(l + step, 48) | at(l + 2 * step, 40) | at(l4 - step, 32)) |
         (at(l4, 24) | at(l4 + step, 16) | at(l4 + 2 * step, 8) | at(l4 + 3 * step, 0));
}

// The raw edge e[0..15] and e[16..31] filtered sixteen lanes at a time: lane
// j from e[j-1], e[j], e[j+1], with e[-1] = e[0] and e[32] = e[31].
QXV_INLINE FilteredEdge filterLanes(__m128i e0, __m128i e1) {
  return {f3(_mm_alignr_epi8(e0, _mm_slli_si128(e0, 15), 15), e0, _mm_alignr_epi8(e1, e0, 1)),
          f3(_mm_alignr_epi8(e1, e0, 15), e1, _mm_srli_si128(e1, 1))};
}

alignas(16) constexpr int8_t kUpperFrom7[16] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 15, 15, 15, 15, 15, 15, 15};

// The raw edge is assembled in registers (the left column and the corner
// through scalar loads) and filtered sixteen lanes at a time with each
// lane's neighbours.
//
// Every group read (or, kLeftOnly, every group of a caller that uses lanes
// 0..7, the left column, alone): one pass of the filter gives every lane,
// the ends included.
template <bool kLeftOnly>
QXV_INLINE FilteredEdge filteredEdgeAll(const uint8_t* p, ptrdiff_t step) {
  const uint8_t* row = p - step;
  const __m128i e0 = _mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<int64_t>(leftColumn8(p, step))),
                                        kLeftOnly ? _mm_cvtsi32_si128(row[-1]) : ownLoad8(row - 1));
  const __m128i e1 =
      kLeftOnly ? _mm_setzero_si128() : _mm_shuffle_epi8(ownLoad16(row), ownLoadAligned16(kUpperFrom7));
  const FilteredEdge f = filterLanes(e0, e1);
  return {f.lo, _mm_shuffle_epi8(f.hi, _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8, 8, 8, 8, 8))};
}

// A group missing: substitutes gathered and filtered, then the three lanes
// whose taps depend on the availability (l0, q, t0) replaced by their scalar
// values. A missing left column is all 128 and stays so under the filter; a
// missing upper row keeps its gathered samples (the upper-right ones
// included).
QXV_INLINE FilteredEdge filteredEdgeMissing(const uint8_t* p, ptrdiff_t step, int32_t avail) {
  const bool up = avail & kH264AvailUpper, left = avail & kH264AvailLeft;
  const bool corner = avail & kH264AvailUpperLeft, upRight = avail & kH264AvailUpperRight;
  const uint8_t* row = p - step;
  const __m128i t = up ? ownLoad8(row) : _mm_set1_epi8(static_cast<char>(kDef));
  const __m128i tr = upRight ? ownLoad8(row + 8) : _mm_shuffle_epi8(t, _mm_set1_epi8(7));
  const __m128i t16 = _mm_unpacklo_epi64(t, tr);
  uint64_t lw = 0x8080808080808080u;
  int l0 = kDef, l1 = kDef;
  if (left) {
    lw = leftColumn8(p, step);
    l0 = static_cast<int>(lw >> 56);
    l1 = static_cast<int>((lw >> 48) & 0xFF);
  }
  const int q = corner ? row[-1] : kDef;
  const int t0 = up ? row[0] : kDef, t1 = up ? row[1] : kDef;
  const __m128i e0 = _mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<int64_t>(lw)),
                                        _mm_or_si128(_mm_slli_si128(t16, 1), _mm_cvtsi32_si128(q)));
  const __m128i e1 = _mm_shuffle_epi8(t16, ownLoadAligned16(kUpperFrom7));
  const FilteredEdge f = filterLanes(e0, e1);
  __m128i lo = f.lo, hi = f.hi;
  if (!up) {
    const __m128i keep = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1);
    lo = _mm_or_si128(_mm_and_si128(keep, e0), _mm_andnot_si128(keep, lo));
    hi = e1;
  }
  hi = _mm_shuffle_epi8(hi, _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8, 8, 8, 8, 8));
  const int fl0 = !left ? l0 : corner ? f3s(q, l0, l1) : (3 * l0 + l1 + 2) >> 2;
  const int ft0 = !up ? t0 : corner ? f3s(q, t0, t1) : (3 * t0 + t1 + 2) >> 2;
  const int fq = !corner ? q : up && left ? f3s(l0, q, t0) : up ? (3 * q + t0 + 2) >> 2 : left ? (3 * q + l0 + 2) >> 2 : q;
  lo = _mm_insert_epi16(lo, fq | (ft0 << 8), 4);
  lo = _mm_insert_epi16(lo, (_mm_extract_epi16(lo, 3) & 0xFF) | (fl0 << 8), 3);
  return {lo, hi};
}

// Stores row Y = the 8-byte window at offset Base + Dir * Y of (hi:lo), for
// Y = 0..7 (offsets 0..16).
template <int Base, int Dir, int... Y>
QXV_INLINE void windows(uint8_t* p, ptrdiff_t step, __m128i lo, __m128i hi, std::integer_sequence<int, Y...>) {
  (ownStore8(p + Y * step, _mm_alignr_epi8(hi, lo, Base + Dir * Y)), ...);
}

// Rows alternate between two window sequences: even rows y the window at
// Base0 + Dir * y / 2 of (hi0:lo0), odd rows that at Base1 + Dir * y / 2 of
// (hi1:lo1).
template <int Base0, int Base1, int Dir, int... K>
QXV_INLINE void pairedWindows(uint8_t* p, ptrdiff_t step, __m128i lo0, __m128i hi0, __m128i lo1, __m128i hi1,
                              std::integer_sequence<int, K...>) {
  ((ownStore8(p + 2 * K * step, _mm_alignr_epi8(hi0, lo0, Base0 + Dir * K)),
    ownStore8(p + (2 * K + 1) * step, _mm_alignr_epi8(hi1, lo1, Base1 + Dir * K))),
   ...);
}

// With the upper-left, upper and upper-right samples all read: the filtered
// t0..t15 in lanes 0..15 (row[-1..14] and row[0..15] loaded whole, both
// inside the footprint; t15's right neighbour is t15 itself).
QXV_INLINE __m128i filteredTop16(const uint8_t* row) {
  const __m128i x = ownLoad16(row - 1), y = ownLoad16(row);
  return f3(x, y, _mm_shuffle_epi8(y, _mm_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15)));
}

// The diagonal and vertical-left/right, horizontal-down modes (3..7) from
// the filtered edge e = (hi:lo).
template <int Mode>
QXV_INLINE void diagonal(uint8_t* pBlock, ptrdiff_t step, __m128i lo, __m128i hi) {
  // D[j] = F3(e[j-1], e[j], e[j+1]) and A[j] = A2(e[j], e[j+1]), j = 0..31
  // (D[0] and the last lanes are not used).
  const __m128i dLo = f3(_mm_slli_si128(lo, 1), lo, _mm_alignr_epi8(hi, lo, 1));
  const __m128i dHi = f3(_mm_alignr_epi8(hi, lo, 15), hi, _mm_srli_si128(hi, 1));
  const __m128i aLo = _mm_avg_epu8(lo, _mm_alignr_epi8(hi, lo, 1));
  const __m128i aHi = _mm_avg_epu8(hi, _mm_srli_si128(hi, 1));
  constexpr auto rows8 = std::make_integer_sequence<int, 8>{};
  if constexpr (Mode == 3) {
    windows<10, 1>(pBlock, step, dLo, dHi, rows8);
  } else if constexpr (Mode == 4) {
    windows<8, -1>(pBlock, step, dLo, dHi, rows8);
  } else if constexpr (Mode == 7) {
    pairedWindows<9, 10, 1>(pBlock, step, aLo, aHi, dLo, dHi, std::make_integer_sequence<int, 4>{});
  } else if constexpr (Mode == 5) {
    // Row 2k: D[9 - 2k], ..., D[5], D[7], then A[8 .. 15 - k]; row 2k + 1:
    // D[8 - 2k], ..., D[4], D[6], then D[8 .. 15 - k]: windows at 8 - k of
    // two sequences.
    constexpr char z = -128;
    const __m128i even = _mm_or_si128(
        _mm_shuffle_epi8(dLo, _mm_setr_epi8(z, z, z, z, z, 3, 5, 7, z, z, z, z, z, z, z, z)),
        _mm_shuffle_epi8(aLo, _mm_setr_epi8(z, z, z, z, z, z, z, z, 8, 9, 10, 11, 12, 13, 14, 15)));
    const __m128i odd = _mm_shuffle_epi8(dLo, _mm_setr_epi8(z, z, z, z, z, 2, 4, 6, 8, 9, 10, 11, 12, 13, 14, 15));
    const __m128i zero = _mm_setzero_si128();
    pairedWindows<8, 8, -1>(pBlock, step, even, zero, odd, zero, std::make_integer_sequence<int, 4>{});
  } else {
    static_assert(Mode == 6);
    // Row y: the window at 14 - 2y of A[0], D[1], A[1], D[2], ..., A[7],
    // D[8], then D[9 .. 14].
    windows<14, -2>(pBlock, step, _mm_unpacklo_epi8(aLo, _mm_srli_si128(dLo, 1)), _mm_srli_si128(dLo, 9), rows8);
  }
}

// Row Y = bytes Base + Dir * Y .. of v, Y = 0..7.
template <int Base, int Dir, int... Y>
QXV_INLINE void shifted(uint8_t* p, ptrdiff_t step, __m128i v, std::integer_sequence<int, Y...>) {
  (ownStore8(p + Y * step, _mm_srli_si128(v, Base + Dir * Y)), ...);
}

// Row 2k = bytes k .. of even, row 2k + 1 = bytes 1 + k .. of odd.
template <int... K>
QXV_INLINE void pairedShifted(uint8_t* p, ptrdiff_t step, __m128i even, __m128i odd,
                              std::integer_sequence<int, K...>) {
  ((ownStore8(p + 2 * K * step, _mm_srli_si128(even, K)),
    ownStore8(p + (2 * K + 1) * step, _mm_srli_si128(odd, 1 + K))),
   ...);
}

// Every row of the block set to the low 8 bytes of v.
QXV_INLINE void fill8x8(uint8_t* pBlock, ptrdiff_t step, __m128i v) {
  for (int y = 0; y < 8; ++y) ownStore8(pBlock + y * step, v);
}

// Mode `Mode` from the filtered edge e.
template <int Mode>
QXV_INLINE void predictFromEdge(uint8_t* pBlock, ptrdiff_t step, int32_t avail, const FilteredEdge& e) {
  const auto fill = [&](__m128i v) { fill8x8(pBlock, step, v); };
  if constexpr (Mode == 0) {
    fill(_mm_alignr_epi8(e.hi, e.lo, 9));
  } else if constexpr (Mode == 1) {
    // Lanes 0..7 hold l7..l0: byte, word and dword interleaves spread each
    // over eight lanes, two rows per vector.
    const __m128i w = _mm_unpacklo_epi8(e.lo, e.lo);
    const __m128i w74 = _mm_unpacklo_epi16(w, w), w30 = _mm_unpackhi_epi16(w, w);
    const __m128i r76 = _mm_unpacklo_epi32(w74, w74), r54 = _mm_unpackhi_epi32(w74, w74);
    const __m128i r32 = _mm_unpacklo_epi32(w30, w30), r10 = _mm_unpackhi_epi32(w30, w30);
    ownStore8Hi(pBlock, r10);
    ownStore8(pBlock + step, r10);
    ownStore8Hi(pBlock + 2 * step, r32);
    ownStore8(pBlock + 3 * step, r32);
    ownStore8Hi(pBlock + 4 * step, r54);
    ownStore8(pBlock + 5 * step, r54);
    ownStore8Hi(pBlock + 6 * step, r76);
    ownStore8(pBlock + 7 * step, r76);
  } else if constexpr (Mode == 2) {
    const bool up = avail & kH264AvailUpper, left = avail & kH264AvailLeft;
    const __m128i zero = _mm_setzero_si128();
    const int st = _mm_cvtsi128_si32(_mm_sad_epu8(_mm_alignr_epi8(e.hi, e.lo, 9), zero));
    const int sl = _mm_cvtsi128_si32(_mm_sad_epu8(e.lo, zero));
    const int dc = up && left ? (st + sl + 8) >> 4 : up ? (st + 4) >> 3 : left ? (sl + 4) >> 3 : kDef;
    fill(_mm_set1_epi8(static_cast<char>(dc)));
  } else if constexpr (Mode == 8) {
    // Left column top-down, l7 repeated: U[2i] = A2(l[i], l[i+1]),
    // U[2i+1] = F3(l[i], l[i+1], l[i+2]); row y = U[2y .. 2y+7].
    const __m128i l0 = _mm_shuffle_epi8(e.lo, _mm_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    const __m128i l1 = _mm_shuffle_epi8(e.lo, _mm_setr_epi8(6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    const __m128i l2 = _mm_shuffle_epi8(e.lo, _mm_setr_epi8(5, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    const __m128i a = _mm_avg_epu8(l0, l1), d = f3(l0, l1, l2);
    windows<0, 2>(pBlock, step, _mm_unpacklo_epi8(a, d), _mm_unpackhi_epi8(a, d), std::make_integer_sequence<int, 8>{});
  } else {
    diagonal<Mode>(pBlock, step, e.lo, e.hi);
  }
}

// The same with a group that the mode reads missing.
template <int Mode, int32_t kUses>
[[gnu::noinline]] void predict8x8Missing(uint8_t* pBlock, ptrdiff_t step, int32_t avail) {
  predictFromEdge<Mode>(pBlock, step, avail, filteredEdgeMissing(pBlock, step, avail & kUses));
}

constexpr int32_t kTopAll = kH264AvailUpper | kH264AvailUpperRight | kH264AvailUpperLeft;

}  // namespace

template <int Mode>
void ownqxviPredictIntra8x8_H264_8u(uint8_t* pBlock, ptrdiff_t step, int32_t avail) {
  static_assert(Mode >= 0 && Mode <= 8);
  // Only the groups that the mode reads are gathered: the vertical and
  // left-diagonal modes use no left sample, the horizontal and horizontal-up
  // modes no upper sample (a group left out is taken as missing, which
  // changes no lane that such a mode uses).
  constexpr int32_t kUses = (Mode == 1 || Mode == 8 ? 0 : kH264AvailUpper | kH264AvailUpperRight) |
                            (Mode == 0 || Mode == 3 || Mode == 7 ? 0 : kH264AvailLeft) | kH264AvailUpperLeft;
  constexpr bool kLeftOnly = Mode == 1 || Mode == 8;
  const auto fill = [&](__m128i v) { fill8x8(pBlock, step, v); };
  if constexpr (Mode == 0 || Mode == 3 || Mode == 7) {
    // The modes that read only the upper row, when all of it is there.
    if ((avail & kTopAll) == kTopAll) {
      const __m128i ft = filteredTop16(pBlock - step);
      if constexpr (Mode == 0) {
        fill(ft);
      } else {
        // Over the filtered t0..t15 alone (t15 its own right neighbour):
        // d[i] = F3(t[i-1], t[i], t[i+1]), a[i] = A2(t[i], t[i+1]); the
        // left-diagonal row y is d[1 + y ..], the vertical-left row 2k is
        // a[k ..] and row 2k + 1 is d[1 + k ..].
        const __m128i next =
            _mm_shuffle_epi8(ft, _mm_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15));
        const __m128i d = f3(_mm_slli_si128(ft, 1), ft, next);
        if constexpr (Mode == 3)
          shifted<1, 1>(pBlock, step, d, std::make_integer_sequence<int, 8>{});
        else
          pairedShifted(pBlock, step, _mm_avg_epu8(ft, next), d, std::make_integer_sequence<int, 4>{});
      }
      return;
    }
  }
  if constexpr (Mode == 2) {
    if ((avail & (kTopAll | kH264AvailLeft)) == (kTopAll | kH264AvailLeft)) {
      // Both sides read: the filtered left column (its lane 7 from l1, l0, q)
      // and upper row side by side, summed at once.
      const uint8_t* row = pBlock - step;
      const __m128i e0 = _mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<int64_t>(leftColumn8(pBlock, step))),
                                            _mm_cvtsi32_si128(row[-1]));
      const __m128i fl = f3(_mm_alignr_epi8(e0, _mm_slli_si128(e0, 15), 15), e0, _mm_srli_si128(e0, 1));
      const __m128i s = _mm_sad_epu8(_mm_unpacklo_epi64(fl, filteredTop16(row)), _mm_setzero_si128());
      fill(_mm_set1_epi8(static_cast<char>((_mm_cvtsi128_si32(s) + _mm_extract_epi16(s, 4) + 8) >> 4)));
      return;
    }
  }
  // Every group read (always missing for the upper-row modes here).
  constexpr int32_t kAll =
      kH264AvailLeft | kH264AvailUpperLeft | (kLeftOnly ? 0 : kH264AvailUpper | kH264AvailUpperRight);
  if (QXV_UNLIKELY((avail & kUses & kAll) != kAll)) return predict8x8Missing<Mode, kUses>(pBlock, step, avail);
  predictFromEdge<Mode>(pBlock, step, avail, filteredEdgeAll<kLeftOnly>(pBlock, step));
}

namespace {
template <int... M>
constexpr ownIntraPred8x8Table_H264 simdTable(std::integer_sequence<int, M...>) {
  return {ownqxviPredictIntra8x8_H264_8u<M>...};
}
}  // namespace

const ownIntraPred8x8Table_H264 IntraPredict8x8Table_H264 = simdTable(std::make_integer_sequence<int, 9>{});
