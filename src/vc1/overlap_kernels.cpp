// VC-1 overlap smoothing kernels (SSSE3): the eight lines of an edge in the
// lanes of four vectors x0..x3. Horizontal edges load the four source rows
// as they are; vertical edges gather each row's two samples per side and
// transpose them into columns, and back for the stores.
#include <tmmintrin.h>

#include <cstring>

#include "core/common.h"
#include "core/simd.h"
#include "vc1/overlap.h"
#include "vc1/overlap_model.h"

// Filters the eight lines of an edge in parallel, with each of four vectors holding one position
// across the edge, so both directions share the same arithmetic. Horizontal edges get those
// vectors from plain row loads, while vertical edges must gather and transpose sample pairs first.
// The filter result stays 16-bit until the exported kernels narrow it with unsigned saturation and
// store it around dst. Vertical kernels write the unclamped values back to the sources before they
// store the bytes. Interleaved kernels filter U and V separately and merge them only at the end.
alignas(16) constexpr int16_t SmoothingConst_VC1[4][8] = {
    {7, 7, 7, 7, 7, 7, 7, 7}, {4, 3, 4, 3, 4, 3, 4, 3}, {3, 3, 3, 3, 3, 3, 3, 3}, {4, 4, 4, 4, 4, 4, 4, 4}};

namespace {

// Adds the multiply to the saturating lane operations. The product keeps its low 16 bits, so it
// wraps once x exceeds 4681 in magnitude (7 * 4681 = 32767), while the additions around it
// saturate.
struct OverlapVec : ownVecSat16 {
  static QXV_INLINE T mul7(T x) { return _mm_mullo_epi16(x, ownLoadAligned16(SmoothingConst_VC1[0])); }
};

// The aligned load relies on the table's alignas(16) and on each row being exactly 16 bytes.
QXV_INLINE __m128i rounding(int row) { return ownLoadAligned16(SmoothingConst_VC1[row]); }
// Gives R' = 7 - R per lane, so 4, 3, 4, 3 becomes 3, 4, 3, 4.
QXV_INLINE __m128i complement(__m128i r) { return _mm_sub_epi16(_mm_set1_epi16(7), r); }

// Both choices are resolved at compile time. E selects the order of the terms, which can change
// the result only when an intermediate sum leaves the 16-bit range.
template <bool Diff, ownOverlapEdge E>
QXV_INLINE void filter(const __m128i x[4], __m128i r, __m128i y[4]) {
  if constexpr (Diff)
    ownVc1OverlapDiff<OverlapVec, E>(x, r, complement(r), y);
  else
    ownVc1Overlap7x<OverlapVec, E>(x, r, complement(r), y);
}

// The two rows of each horizontal source.
template <bool Aligned>
QXV_INLINE void loadRows(const int16_t* up, int32_t upStep, const int16_t* lo, int32_t loStep, __m128i x[4]) {
  x[0] = ownLoad16If<Aligned>(up);
  x[1] = ownLoad16If<Aligned>(ownRowPtr(up, upStep, 1));
  x[2] = ownLoad16If<Aligned>(lo);
  x[3] = ownLoad16If<Aligned>(ownRowPtr(lo, loStep, 1));
}

template <bool Diff>
QXV_INLINE void horEdge(const int16_t* up, int32_t upStep, const int16_t* lo, int32_t loStep, __m128i y[4]) {
  __m128i x[4];
  // With both steps multiples of 16, row 1 is aligned whenever row 0 is, so testing the two
  // pointers is enough. The OR catches either step: 32 | 24 = 56, and 56 & 15 = 8 selects the
  // unaligned path.
  ownAlignedPath(ownAllAligned16(up, lo) && ((upStep | loStep) & 15) == 0,
                 [&](auto a) { loadRows<decltype(a)::value>(up, upStep, lo, loStep, x); });
  filter<Diff, ownOverlapEdge::Hor>(x, rounding(1), y);
}

// x0, x1 (left) and x2, x3 (right) of eight rows, lanes: rows.
QXV_INLINE void gatherPairs(const int16_t* src, int32_t step, __m128i& a, __m128i& b) {
  alignas(16) int16_t pairs[16];
  // Copying four bytes reads just the two samples needed from each row and puts no alignment
  // demand on the source.
  for (int i = 0; i < 8; ++i) std::memcpy(&pairs[2 * i], ownRowPtr(src, step, i), 4);
  // Moves even lanes to the low half and odd lanes to the high half: a0 b0 a1 b1 a2 b2 a3 b3
  // becomes a0 a1 a2 a3 b0 b1 b2 b3. Joining the low halves of both vectors then yields a for rows
  // 0..7, and the high halves yield b.
  const __m128i split = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
  const __m128i lo = _mm_shuffle_epi8(ownLoadAligned16(pairs), split);
  const __m128i hi = _mm_shuffle_epi8(ownLoadAligned16(pairs + 8), split);
  a = _mm_unpacklo_epi64(lo, hi);
  b = _mm_unpackhi_epi64(lo, hi);
}

// Stores the 16-bit (a, b) of each row back over the row's two samples.
QXV_INLINE void scatterPairs(int16_t* dst, int32_t step, __m128i a, __m128i b) {
  alignas(16) int16_t pairs[16];
  // Interleaving undoes the split made by gatherPairs, so row i's pair is again at pairs[2 * i].
  ownStoreAligned16(pairs, _mm_unpacklo_epi16(a, b));
  ownStoreAligned16(pairs + 8, _mm_unpackhi_epi16(a, b));
  for (int i = 0; i < 8; ++i) std::memcpy(ownRowPtr(dst, step, i), &pairs[2 * i], 4);
}

// The bytes y0..y3 of each row as one 32-bit word per row (rows 0..3, 4..7).
QXV_INLINE void rowBytes(const __m128i y[4], __m128i& rows03, __m128i& rows47) {
  // Unsigned saturation does the clamp, turning -5 into 0 and 300 into 255. p01 then holds y0 of
  // rows 0..7 followed by y1 of the same rows.
  const __m128i p01 = _mm_packus_epi16(y[0], y[1]), p23 = _mm_packus_epi16(y[2], y[3]);
  // Pairing the low half with the high half sets y0 and y1 of each row side by side; the 16-bit
  // interleave below appends y2 and y3. Row 5 thus ends up in bytes 4..7 of rows47.
  const __m128i a = _mm_unpacklo_epi8(p01, _mm_srli_si128(p01, 8));
  const __m128i b = _mm_unpacklo_epi8(p23, _mm_srli_si128(p23, 8));
  rows03 = _mm_unpacklo_epi16(a, b);
  rows47 = _mm_unpackhi_epi16(a, b);
}

template <bool Diff>
QXV_INLINE void verEdge(int16_t* left, int32_t leftStep, int16_t* right, int32_t rightStep, __m128i r,
                        __m128i y[4]) {
  __m128i x[4];
  gatherPairs(left, leftStep, x[0], x[1]);
  gatherPairs(right, rightStep, x[2], x[3]);
  filter<Diff, ownOverlapEdge::Ver>(x, r, y);
  // Write-back waits until both sides have been read and filtered, since every output depends on
  // samples from both sources.
  scatterPairs(left, leftStep, y[0], y[1]);
  scatterPairs(right, rightStep, y[2], y[3]);
}

}  // namespace

void ownqxviSmoothingHorEdge_VC1_16s8u_C1R(const int16_t* up, int32_t upStep, const int16_t* lo, int32_t loStep,
                                           uint8_t* dst, int32_t dstStep) {
  __m128i y[4];
  horEdge<false>(up, upStep, lo, loStep, y);
  // y[0] goes two rows above dst and y[3] one row below it. Packing a vector with itself is enough
  // because only the low eight bytes are stored.
  for (int k = 0; k < 4; ++k) ownStore8(ownRowPtr(dst, dstStep, k - 2), _mm_packus_epi16(y[k], y[k]));
}

// Computes both planes in full, then interleaves their clamped bytes so that U takes the even and
// V the odd positions of each 16-byte row.
void ownqxviSmoothingHorEdge_VC1_16s8u_P2C2R(const int16_t* upU, int32_t upUStep, const int16_t* loU,
                                             int32_t loUStep, const int16_t* upV, int32_t upVStep,
                                             const int16_t* loV, int32_t loVStep, uint8_t* dst, int32_t dstStep) {
  __m128i u[4], v[4];
  horEdge<true>(upU, upUStep, loU, loUStep, u);
  horEdge<true>(upV, upVStep, loV, loVStep, v);
  for (int k = 0; k < 4; ++k)
    ownStore16(ownRowPtr(dst, dstStep, k - 2),
               _mm_unpacklo_epi8(_mm_packus_epi16(u[k], u[k]), _mm_packus_epi16(v[k], v[k])));
}

void ownqxviSmoothingVerEdge_VC1_16s8u_C1R(int16_t* left, int32_t leftStep, int16_t* right, int32_t rightStep,
                                           uint8_t* dst, int32_t dstStep, int32_t mode) {
  __m128i y[4], rows[2];
  verEdge<false>(left, leftStep, right, rightStep, rounding(ownSmoothingRoundingRow(mode)), y);
  rowBytes(y, rows[0], rows[1]);
  alignas(16) uint32_t words[8];
  ownStoreAligned16(words, rows[0]);
  ownStoreAligned16(words + 4, rows[1]);
  // The four bytes start two before dst, so y0 and y1 fall left of the edge and y2 and y3 from dst
  // on. The copy works at any destination address.
  for (int i = 0; i < 8; ++i) std::memcpy(ownRowPtr(dst, dstStep, i) - 2, &words[i], 4);
}

void ownqxviSmoothingVerEdge_VC1_16s8u_P2C2R(int16_t* leftU, int32_t leftUStep, int16_t* rightU,
                                             int32_t rightUStep, int16_t* leftV, int32_t leftVStep,
                                             int16_t* rightV, int32_t rightVStep, uint8_t* dst, int32_t dstStep) {
  __m128i u[4], v[4], ru[2], rv[2];
  // Table row 1 is the alternating 4, 3 pattern, applied to both planes.
  verEdge<true>(leftU, leftUStep, rightU, rightUStep, rounding(1), u);
  verEdge<true>(leftV, leftVStep, rightV, rightVStep, rounding(1), v);
  rowBytes(u, ru[0], ru[1]);
  rowBytes(v, rv[0], rv[1]);
  // Two rows of U y0, V y0, .., V y3 per vector.
  for (int h = 0; h < 2; ++h) {
    // ru[h] and rv[h] hold rows 4h to 4h + 3, four bytes each, so interleaving gives eight bytes
    // per row. For h = 1, r01 carries rows 4 and 5 and r23 rows 6 and 7. The stores begin four
    // bytes before dst because two U, V pairs lie left of the edge.
    const __m128i r01 = _mm_unpacklo_epi8(ru[h], rv[h]), r23 = _mm_unpackhi_epi8(ru[h], rv[h]);
    ownStore8(ownRowPtr(dst, dstStep, 4 * h) - 4, r01);
    ownStore8Hi(ownRowPtr(dst, dstStep, 4 * h + 1) - 4, r01);
    ownStore8(ownRowPtr(dst, dstStep, 4 * h + 2) - 4, r23);
    ownStore8Hi(ownRowPtr(dst, dstStep, 4 * h + 3) - 4, r23);
  }
}
