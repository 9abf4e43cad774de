// SSSE3 kernels of AVS deblocking: 8 lines per vector in 16-bit lanes, the
// line decisions as lane masks, filtered values merged under them.
#include <tmmintrin.h>

#include <cstring>

#include "avs/loop_filter.h"
#include "core/simd.h"

namespace {

// The six samples p2 .. q2 of 8 lines, widened.
struct Lines {
  // Index k holds the sample k - 3 places from the edge, so s[2] is p0 and s[3] is q0. Widened
  // samples are 0..255, so signed 16-bit differences are exact.
  __m128i s[6];
};

QXV_INLINE __m128i k16(int v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
QXV_INLINE __m128i absDiff(__m128i a, __m128i b) { return _mm_abs_epi16(_mm_sub_epi16(a, b)); }
// Strict comparison: a limit of 0 passes no lane, so alpha or beta of 0 leaves every line
// unfiltered.
QXV_INLINE __m128i below(__m128i v, __m128i limit) { return _mm_cmpgt_epi16(limit, v); }
QXV_INLINE __m128i blend(__m128i m, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(m, yes), _mm_andnot_si128(m, no));
}
QXV_INLINE __m128i clip1(__m128i v) { return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), k16(255)); }
// (3 a + b + 4) >> 3 clamped to -tc .. tc.
QXV_INLINE __m128i step3(__m128i a, __m128i b, __m128i tc) {
  // With samples in 0..255 the sum stays within -1016..1024, so 16 bits suffice. The arithmetic
  // shift rounds downwards: a = -4, b = 2 gives -6 >> 3 = -1.
  const __m128i v = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(_mm_add_epi16(a, a), a), _mm_add_epi16(b, k16(4))), 3);
  return _mm_min_epi16(_mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), tc)), tc);
}
// (a + 2 b + c + 2) >> 2.
QXV_INLINE __m128i avg4(__m128i a, __m128i b, __m128i c) {
  return _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(a, _mm_add_epi16(b, b)), _mm_add_epi16(c, k16(2))), 2);
}

// Filters the lines of `on` (all-ones lanes: the segment's strength is not
// 0); Luma also writes p1 and q1.
template <bool Luma>
QXV_INLINE void filterLines(Lines& l, __m128i on, bool strong, int alpha, int beta, int tc) {
  const __m128i p2 = l.s[0], p1 = l.s[1], p0 = l.s[2], q0 = l.s[3], q1 = l.s[4], q2 = l.s[5];
  const __m128i a = k16(alpha), b = k16(beta);
  // A line is filtered only if its segment is on and all three differences across and beside the
  // edge are under their limits. Everything below is computed for all lanes and discarded where m
  // is 0.
  const __m128i m = _mm_and_si128(
      _mm_and_si128(on, below(absDiff(p0, q0), a)), _mm_and_si128(below(absDiff(p1, p0), b), below(absDiff(q1, q0), b)));
  const __m128i ap = below(absDiff(p2, p0), b), aq = below(absDiff(q2, q0), b);
  __m128i np1 = p1, np0, nq0, nq1 = q1;
  if (strong) {
    // Strong filtering needs a small step at the edge itself: alpha = 20 gives the limit 7, so
    // differences 0..6 qualify.
    const __m128i small = below(absDiff(p0, q0), k16((alpha >> 2) + 2));
    const __m128i cp = _mm_and_si128(ap, small), cq = _mm_and_si128(aq, small);
    const __m128i p0q0 = _mm_add_epi16(p0, q0);
    // (2 p1 + p0 + q0 + 2) >> 2: the weaker P0 and the strong P1.
    const __m128i wp = avg4(p0q0, p1, _mm_setzero_si128()), wq = avg4(p0q0, q1, _mm_setzero_si128());
    // For p1, p0, q0 = 100, 104, 108 the strong value is 418 >> 2 = 104 and the weaker one 414 >>
    // 2 = 103. Weighted means of samples stay in 0..255, so this branch needs no clip.
    np0 = blend(cp, avg4(p1, p0, q0), wp);
    nq0 = blend(cq, avg4(q1, q0, p0), wq);
    if (Luma) {
      np1 = blend(cp, wp, p1);
      nq1 = blend(cq, wq, q1);
    }
  } else {
    const __m128i t = k16(tc);
    // Example: p1 = p0 = 100 and q0 = q1 = 108 give (24 - 8 + 4) >> 3 = 2, moving the pair to 102
    // and 106; with tc = 1 they become 101 and 107.
    const __m128i delta = step3(_mm_sub_epi16(q0, p0), _mm_sub_epi16(p1, q1), t);
    np0 = clip1(_mm_add_epi16(p0, delta));
    nq0 = clip1(_mm_sub_epi16(q0, delta));
    if (Luma) {
      // Uses the already filtered np0 and nq0 but the original p1 and p2, so this must follow the
      // two lines that compute them. The q side is the mirror image: its step is measured from nq0
      // to q1 and subtracted.
      np1 = blend(ap, clip1(_mm_add_epi16(p1, step3(_mm_sub_epi16(np0, p1), _mm_sub_epi16(p2, nq0), t))), p1);
      nq1 = blend(aq, clip1(_mm_sub_epi16(q1, step3(_mm_sub_epi16(q1, nq0), _mm_sub_epi16(np0, q2), t))), q1);
    }
  }
  // The ap and aq choices above ignore m, so these merges are what restores the lines that failed
  // the decision. For chroma np1 and nq1 are still the inputs, and the outer two stay as loaded.
  l.s[1] = blend(m, np1, p1);
  l.s[2] = blend(m, np0, p0);
  l.s[3] = blend(m, nq0, q0);
  l.s[4] = blend(m, nq1, q1);
}

QXV_INLINE __m128i widen(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
// The eight bytes appear in both halves of the result; the callers use the low half.
QXV_INLINE __m128i narrow(__m128i v) { return _mm_packus_epi16(v, v); }

// Horizontal edge at row `at`: 8 columns from p (rows at-3 .. at+2).
template <bool Luma>
QXV_INLINE void horizontal8(uint8_t* p, int64_t step, int at, __m128i on, bool strong, int alpha, int beta, int tc) {
  Lines l;
  // With at = 0 this reads three rows above p, which must therefore be readable.
  for (int k = 0; k < 6; ++k) l.s[k] = widen(ownLoad8(p + (at - 3 + k) * step));
  filterLines<Luma>(l, on, strong, alpha, beta, tc);
  // Luma stores rows at-2 .. at+1, chroma only at-1 and at. Full 8-byte rows are written, so
  // unfiltered lanes get their own values back.
  for (int k = Luma ? 1 : 2; k <= (Luma ? 4 : 3); ++k) ownStore8(p + (at - 3 + k) * step, narrow(l.s[k]));
}

// Vertical edge at column `at`: 8 rows from p (columns at-3 .. at+2, two
// 4-byte loads per row), transposed into lines.
template <bool Luma>
QXV_INLINE void vertical8(uint8_t* p, int64_t step, int at, __m128i on, bool strong, int alpha, int beta, int tc) {
  __m128i r[8];
  for (int i = 0; i < 8; ++i) {
    const uint8_t* row = p + i * step + at;
    // The first load covers columns at-3 .. at, the second at-1 .. at+2 moved up two bytes. They
    // overlap in bytes 2 and 3 with equal values, so the OR is harmless and exactly six bytes of
    // the row are read.
    r[i] = _mm_or_si128(ownLoad4(row - 3), _mm_slli_si128(ownLoad4(row - 1), 2));
  }
  const __m128i a0 = _mm_unpacklo_epi8(r[0], r[1]), a1 = _mm_unpacklo_epi8(r[2], r[3]);
  const __m128i a2 = _mm_unpacklo_epi8(r[4], r[5]), a3 = _mm_unpacklo_epi8(r[6], r[7]);
  const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
  const __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
  // Each vector now holds two full columns of 8 rows: c0 has p2 and p1, c1 has p0 and q0, c2 has
  // q1 and q2.
  const __m128i c0 = _mm_unpacklo_epi32(b0, b2), c1 = _mm_unpackhi_epi32(b0, b2), c2 = _mm_unpacklo_epi32(b1, b3);
  const __m128i zero = _mm_setzero_si128();
  Lines l{{_mm_unpacklo_epi8(c0, zero), _mm_unpackhi_epi8(c0, zero), _mm_unpacklo_epi8(c1, zero),
           _mm_unpackhi_epi8(c1, zero), _mm_unpacklo_epi8(c2, zero), _mm_unpackhi_epi8(c2, zero)}};
  filterLines<Luma>(l, on, strong, alpha, beta, tc);
  if constexpr (Luma) {
    // Columns at-2 .. at+1 of each row: 4 bytes per row.
    const __m128i pp = _mm_unpacklo_epi8(narrow(l.s[1]), narrow(l.s[2]));
    const __m128i qq = _mm_unpacklo_epi8(narrow(l.s[3]), narrow(l.s[4]));
    // Each 4-byte group is p1 p0 q0 q1 of one row; w[0] carries rows 0-3 and w[1] rows 4-7.
    __m128i w[2] = {_mm_unpacklo_epi16(pp, qq), _mm_unpackhi_epi16(pp, qq)};
    for (int i = 0; i < 8; ++i) {
      ownStore4(p + i * step + at - 2, w[i >> 2]);
      // Brings the next row's group down to the low four bytes for the following store.
      w[i >> 2] = _mm_srli_si128(w[i >> 2], 4);
    }
  } else {
    // Columns at-1 and at: 2 bytes per row.
    alignas(16) uint8_t w[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi8(narrow(l.s[2]), narrow(l.s[3])));
    for (int i = 0; i < 8; ++i) std::memcpy(p + i * step + at - 1, w + 2 * i, 2);
  }
}

template <bool Luma, bool Vertical>
QXV_INLINE void segment(uint8_t* p, int64_t step, int at, __m128i on, bool strong, int alpha, int beta, int tc) {
  if constexpr (Vertical) {
    vertical8<Luma>(p, step, at, on, strong, alpha, beta, tc);
  } else {
    horizontal8<Luma>(p, step, at, on, strong, alpha, beta, tc);
  }
}

// One luma edge at `at`, segments of 8 lines with strengths s0, s1.
template <bool Vertical>
QXV_INLINE void lumaEdge(uint8_t* p, int64_t step, int at, int s0, int s1, int alpha, int beta, int tc) {
  // Strong filtering is chosen for the edge as a whole: strengths 2 and 1 filter both segments
  // with the normal filter.
  const bool strong = s0 == 2 && s1 == 2;
  const __m128i all = _mm_set1_epi16(-1);
  if (s0 != 0) segment<true, Vertical>(p, step, at, all, strong, alpha, beta, tc);
  // The second segment lies 8 lines further along the edge: down for a vertical edge, right for a
  // horizontal one.
  uint8_t* const second = Vertical ? p + 8 * step : p + 8;
  if (s1 != 0) segment<true, Vertical>(second, step, at, all, strong, alpha, beta, tc);
}

}  // namespace

template <bool Luma, bool Vertical>
void ownqxviDeblockEdge_AVS(uint8_t* p, int64_t step, const uint8_t* alpha, const uint8_t* beta, const uint8_t* tc,
                            const uint8_t* bs) {
  if constexpr (Luma) {
    if ((bs[0] | bs[1] | bs[2] | bs[3]) == 0) return;
    // bs is a 2x2 grid in raster order. kB steps along an edge and kI steps to the inner edge, so
    // vertical edges take (0, 2) then (1, 3), horizontal ones (0, 1) then (2, 3).
    constexpr int kB = Vertical ? 2 : 1, kI = Vertical ? 1 : 2;
    if ((bs[0] | bs[kB]) != 0) lumaEdge<Vertical>(p, step, 0, bs[0], bs[kB], alpha[0], beta[0], tc[0]);
    // The inner edge reads offsets 5 .. 10 while the outer one writes -2 .. 1, so neither filter
    // sees the other's output.
    if ((bs[kI] | bs[kI + kB]) != 0) lumaEdge<Vertical>(p, step, 8, bs[kI], bs[kI + kB], alpha[1], beta[1], tc[1]);
  } else {
    const int s0 = bs[0], s1 = bs[Vertical ? 2 : 1];
    if ((s0 | s1) == 0) return;
    // Lanes 0-3: segment 0; lanes 4-7: segment 1.
    const __m128i on = _mm_setr_epi16(-(s0 != 0), -(s0 != 0), -(s0 != 0), -(s0 != 0), -(s1 != 0), -(s1 != 0),
                                      -(s1 != 0), -(s1 != 0));
    // Both 4-line segments go through one 8-line call; a segment of strength 0 is held back by its
    // zero lanes in `on`.
    segment<false, Vertical>(p, step, 0, on, s0 == 2 && s1 == 2, alpha[0], beta[0], tc[0]);
  }
}

// The template body is in this source file, so other units can link only against the combinations
// instantiated here.
template void ownqxviDeblockEdge_AVS<true, false>(uint8_t*, int64_t, const uint8_t*, const uint8_t*, const uint8_t*,
                                                  const uint8_t*);
template void ownqxviDeblockEdge_AVS<true, true>(uint8_t*, int64_t, const uint8_t*, const uint8_t*, const uint8_t*,
                                                 const uint8_t*);
template void ownqxviDeblockEdge_AVS<false, false>(uint8_t*, int64_t, const uint8_t*, const uint8_t*, const uint8_t*,
                                                   const uint8_t*);
template void ownqxviDeblockEdge_AVS<false, true>(uint8_t*, int64_t, const uint8_t*, const uint8_t*, const uint8_t*,
                                                  const uint8_t*);
