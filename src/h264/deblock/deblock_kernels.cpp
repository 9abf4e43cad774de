// SSSE3 kernels of the 8-bit luma deblocking entries.
//
// Horizontal edges: each edge is filtered on 16 columns at once, the rows
// p3..q3 loaded as 16-byte vectors (p3 and q3 only for the strong filter).
// Vertical edges: the 16x16 block is transposed into 16 column vectors (the
// lanes are rows) plus the 4 columns left of it for each 8-row half whose
// edge-0 entries are not both 0; the four edges are filtered in order on the
// columns, and the block is transposed back and stored (16 bytes per row, and
// the 4 left bytes of the halves that edge 0 filtered).
#include <tmmintrin.h>

#include "core/simd.h"
#include "h264/deblock/deblock.h"
#include "h264/deblock/deblock_simd.h"

namespace {

// 16x16 byte transpose in place: four rounds of byte interleaves of vectors
// i and i + 8 (each round rotates the 8-bit row/column index by one bit).
QXV_INLINE void transpose16x16(__m128i (&v)[16]) {
  for (int round = 0; round < 4; ++round) {
    __m128i t[16];
    for (int j = 0; j < 8; ++j) {
      t[2 * j] = _mm_unpacklo_epi8(v[j], v[j + 8]);
      t[2 * j + 1] = _mm_unpackhi_epi8(v[j], v[j + 8]);
    }
    for (int j = 0; j < 16; ++j) v[j] = t[j];
  }
}

struct EdgeParams {
  __m128i alpha, beta, tc0, bs;
};

QXV_INLINE EdgeParams edgeParams(int e, const uint8_t* pAlpha, const uint8_t* pBeta, const uint8_t* pT,
                                 const uint8_t* pBS) {
  const int k = e ? 1 : 0;
  return {ownDbThreshold(pAlpha[k]), ownDbThreshold(pBeta[k]), ownDbSpread4(ownDbLoad4(pT + 4 * e)),
          ownDbSpread4(ownDbLoad4(pBS + 4 * e))};
}

// Filters one edge's lanes: strong on the lanes of `strong` (edge 0 only),
// normal elsewhere. Returns the decision mask.
QXV_INLINE __m128i filterEdge(ownDbLumaLanes& v, const EdgeParams& ep, __m128i strong, uint8_t alpha) {
  const __m128i m = ownDbDecide(v.p1, v.p0, v.q0, v.q1, ep.alpha, ep.beta, ep.bs);
  const __m128i ms = _mm_and_si128(m, strong);
  const __m128i mn = _mm_andnot_si128(strong, m);
  if (_mm_movemask_epi8(ms)) {
    ownDbLumaLanes s = v;
    ownDbLumaStrong(s, ms, ep.beta, ownDbThreshold((alpha >> 2) + 2u));
    if (_mm_movemask_epi8(mn)) ownDbLumaNormal(v, mn, ep.beta, ep.tc0);
    v.p2 = ownDbSelect(ms, s.p2, v.p2);
    v.p1 = ownDbSelect(ms, s.p1, v.p1);
    v.p0 = ownDbSelect(ms, s.p0, v.p0);
    v.q0 = ownDbSelect(ms, s.q0, v.q0);
    v.q1 = ownDbSelect(ms, s.q1, v.q1);
    v.q2 = ownDbSelect(ms, s.q2, v.q2);
  } else if (_mm_movemask_epi8(mn)) {
    ownDbLumaNormal(v, mn, ep.beta, ep.tc0);
  }
  return m;
}

}  // namespace

void ownqxviFilterDeblockingLuma_HorEdge_H264_8u(uint8_t* pSrcDst, int32_t step, const uint8_t* pAlpha,
                                                 const uint8_t* pBeta, const uint8_t* pT, const uint8_t* pBS) {
  for (int e = 0; e < 4; ++e) {
    const uint32_t b4 = ownDbWord(pBS + 4 * e);
    if (b4 == 0) continue;
    uint8_t* q = ownDbRow(pSrcDst, step, 4 * e);
    const EdgeParams ep = edgeParams(e, pAlpha, pBeta, pT, pBS);
    const bool strong = e == 0 && b4 == 0x04040404u;
    ownDbLumaLanes v;
    v.p2 = ownLoad16(ownDbRow(q, step, -3));
    v.p1 = ownLoad16(ownDbRow(q, step, -2));
    v.p0 = ownLoad16(ownDbRow(q, step, -1));
    v.q0 = ownLoad16(q);
    v.q1 = ownLoad16(ownDbRow(q, step, 1));
    v.q2 = ownLoad16(ownDbRow(q, step, 2));
    if (strong) {
      v.p3 = ownLoad16(ownDbRow(q, step, -4));
      v.q3 = ownLoad16(ownDbRow(q, step, 3));
      const __m128i m = ownDbDecide(v.p1, v.p0, v.q0, v.q1, ep.alpha, ep.beta, ep.bs);
      if (!_mm_movemask_epi8(m)) continue;
      ownDbLumaStrong(v, m, ep.beta, ownDbThreshold((pAlpha[0] >> 2) + 2u));
      ownStore16(ownDbRow(q, step, -3), v.p2);
      ownStore16(ownDbRow(q, step, 2), v.q2);
    } else {
      const __m128i m = ownDbDecide(v.p1, v.p0, v.q0, v.q1, ep.alpha, ep.beta, ep.bs);
      if (!_mm_movemask_epi8(m)) continue;
      ownDbLumaNormal(v, m, ep.beta, ep.tc0);
    }
    ownStore16(ownDbRow(q, step, -2), v.p1);
    ownStore16(ownDbRow(q, step, -1), v.p0);
    ownStore16(q, v.q0);
    ownStore16(ownDbRow(q, step, 1), v.q1);
  }
}

void ownqxviFilterDeblockingLuma_VerEdge_H264_8u(uint8_t* pSrcDst, int32_t step, const uint8_t* pAlpha,
                                                 const uint8_t* pBeta, const uint8_t* pT, const uint8_t* pBS) {
  uint32_t b[4];
  for (int e = 0; e < 4; ++e) b[e] = ownDbWord(pBS + 4 * e);
  if ((b[0] | b[1] | b[2] | b[3]) == 0) return;
  // Halves of edge 0 that are read: bit h for rows 8h..8h+7.
  const int left = ((b[0] & 0xFFFFu) ? 1 : 0) | ((b[0] >> 16) ? 2 : 0);

  __m128i c[16];
  for (int y = 0; y < 16; ++y) c[y] = ownLoad16(ownDbRow(pSrcDst, step, y));
  transpose16x16(c);
  // Columns -4..-1: rows of 4 bytes gathered four rows per vector, then a
  // 4x4 transpose of 32-bit groups.
  __m128i l[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
  if (left) {
    __m128i g[4];
    for (int k = 0; k < 4; ++k) {
      if (!(left & (1 << (k >> 1)))) {
        g[k] = _mm_setzero_si128();
        continue;
      }
      __m128i r[4];
      for (int i = 0; i < 4; ++i) r[i] = ownDbLoad4(ownDbRow(pSrcDst, step, 4 * k + i) - 4);
      // Byte pairs of rows (0, 1) and (2, 3), then 16-bit pairs: for each
      // column -4..-1 the four rows.
      g[k] = _mm_unpacklo_epi16(_mm_unpacklo_epi8(r[0], r[1]), _mm_unpacklo_epi8(r[2], r[3]));
    }
    const __m128i t0 = _mm_unpacklo_epi32(g[0], g[1]), t1 = _mm_unpackhi_epi32(g[0], g[1]);
    const __m128i t2 = _mm_unpacklo_epi32(g[2], g[3]), t3 = _mm_unpackhi_epi32(g[2], g[3]);
    l[0] = _mm_unpacklo_epi64(t0, t2);
    l[1] = _mm_unpackhi_epi64(t0, t2);
    l[2] = _mm_unpacklo_epi64(t1, t3);
    l[3] = _mm_unpackhi_epi64(t1, t3);
  }

  int changed = 0;     // lanes (rows) that some edge filtered
  int leftRows = 0;    // rows in which edge 0 filtered
  for (int e = 0; e < 4; ++e) {
    if (b[e] == 0) continue;
    const EdgeParams ep = edgeParams(e, pAlpha, pBeta, pT, pBS);
    __m128i strong = _mm_setzero_si128();
    if (e == 0) {
      const __m128i lo = (b[0] & 0xFFFFu) == 0x0404u ? _mm_set1_epi8(-1) : _mm_setzero_si128();
      const __m128i hi = (b[0] >> 16) == 0x0404u ? _mm_set1_epi8(-1) : _mm_setzero_si128();
      strong = _mm_unpacklo_epi64(lo, hi);
    }
    __m128i* x = e == 0 ? nullptr : c + 4 * e - 4;
    ownDbLumaLanes v = e == 0 ? ownDbLumaLanes{l[0], l[1], l[2], l[3], c[0], c[1], c[2], c[3]}
                              : ownDbLumaLanes{x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7]};
    const int m = _mm_movemask_epi8(filterEdge(v, ep, strong, pAlpha[0]));
    if (!m) continue;
    changed |= m;
    if (e == 0) {
      leftRows = m;
      l[1] = v.p2, l[2] = v.p1, l[3] = v.p0, c[0] = v.q0, c[1] = v.q1, c[2] = v.q2;
    } else {
      x[1] = v.p2, x[2] = v.p1, x[3] = v.p0, x[4] = v.q0, x[5] = v.q1, x[6] = v.q2;
    }
  }
  if (!changed) return;

  transpose16x16(c);
  for (int y = 0; y < 16; ++y)
    if (changed & (1 << y)) ownStore16(ownDbRow(pSrcDst, step, y), c[y]);
  if (!leftRows) return;
  // Columns -4..-1 back to rows: 16-bit pairs (-4, -3) and (-2, -1), then
  // their 32-bit interleave gives four rows per vector.
  const __m128i a0 = _mm_unpacklo_epi8(l[0], l[1]), a1 = _mm_unpackhi_epi8(l[0], l[1]);
  const __m128i b0 = _mm_unpacklo_epi8(l[2], l[3]), b1 = _mm_unpackhi_epi8(l[2], l[3]);
  __m128i r[4] = {_mm_unpacklo_epi16(a0, b0), _mm_unpackhi_epi16(a0, b0), _mm_unpacklo_epi16(a1, b1),
                  _mm_unpackhi_epi16(a1, b1)};
  for (int k = 0; k < 4; ++k) {
    if (!(leftRows & (0xF << (4 * k)))) continue;
    for (int i = 0; i < 4; ++i) {
      const uint32_t w = static_cast<uint32_t>(_mm_cvtsi128_si32(r[k]));
      r[k] = _mm_srli_si128(r[k], 4);
      if (leftRows & (1 << (4 * k + i))) std::memcpy(ownDbRow(pSrcDst, step, 4 * k + i) - 4, &w, 4);
    }
  }
}
