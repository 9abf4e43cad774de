// SSSE3 kernels of the 8-bit luma and 4:2:0 chroma deblocking entries. Every
// kernel decides from bS, before loading, which rows, 8-line halves or 4-byte
// groups it reads (deblock.h); lanes of what it does not read hold 0 and are
// never stored (their bS lanes are 0).
// One test up front sends the common case (every part of every row read)
// down whole-row loads and stores as before; the partial forms read and
// store 8- or 4-byte parts (a skipped part reads zeros from a constant).
//
// Luma horizontal edges: each edge is filtered on 16 columns at once, the
// rows p3..q3 loaded as 16-byte vectors (8 bytes when one half is skipped;
// p3 and q3 only for the strong filter).
// Luma vertical edges: the 16x16 block is transposed into 16 column vectors
// (the lanes are rows) plus the 4 columns left of it for each 8-row half
// whose edge-0 entries are not both 0; a row is one 16-byte load when its
// half reads all four 4-column groups, else assembled from 4-byte loads of
// the groups its edges read. The edges are filtered in order on the
// columns, and the block is transposed back and stored (the same groups,
// and the 4 left bytes of the rows that edge 0 filtered).
//
// Chroma: the two edges of a one-channel call share no sample (edge 0
// writes lines -1 and 0, edge 1 reads lines 2..5), so both are filtered at
// once: lanes 0..7 hold the 8 lines of edge 0, lanes 8..15 those of edge 1,
// with the thresholds of each edge in its lanes. Interleaved calls filter
// one edge per vector: 16 lanes are the 8 lines of Cb and of Cr (vertical:
// Cb rows, then Cr rows; horizontal: the 16 bytes of a row, 8 per half).
#include <tmmintrin.h>

#include <cstring>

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
  return {ownDb8::threshold(pAlpha[k]), ownDb8::threshold(pBeta[k]), ownDbSpread4(ownLoad4(pT + 4 * e)),
          ownDbSpread4(ownLoad4(pBS + 4 * e))};
}

// Filters one edge's lanes: strong on the lanes of `strong` (edge 0 only),
// normal elsewhere. Returns the decision mask.
QXV_INLINE __m128i filterEdge(ownDb8::Lanes& v, const EdgeParams& ep, __m128i strong, uint8_t alpha) {
  const __m128i m = ownDbDecide(v.p1, v.p0, v.q0, v.q1, ep.alpha, ep.beta, ep.bs);
  ownDb8::lumaEdge(v, m, strong, ep.beta, ep.tc0, ownDb8::threshold((alpha >> 2) + 2u), _mm_setzero_si128());
  return m;
}

}  // namespace

namespace {

// The luma horizontal edges; kPartial: some edge has one 8-column half whose
// entries are all 0 (only the other half of it is read).
template <bool kPartial>
QXV_INLINE void lumaHor(uint8_t* pSrcDst, int32_t step, const uint8_t* pAlpha, const uint8_t* pBeta,
                        const uint8_t* pT, const uint8_t* pBS) {
  for (int e = 0; e < 4; ++e) {
    const uint32_t b4 = ownDbWord(pBS + 4 * e);
    if (b4 == 0) continue;
    // 8-column halves read: bit h for columns 8h..8h+7 (entries 2h, 2h + 1).
    const int halves = kPartial ? ((b4 & 0xFFFFu) ? 1 : 0) | ((b4 >> 16) ? 2 : 0) : 3;
    uint8_t* q = ownDbRow(pSrcDst, step, 4 * e);
    auto load = [&](int y) { return ownDbLoadHalvesIf<!kPartial>(ownDbRow(q, step, y), halves); };
    auto store = [&](int y, __m128i v) { ownDbStoreHalvesIf<!kPartial>(ownDbRow(q, step, y), v, halves); };
    const EdgeParams ep = edgeParams(e, pAlpha, pBeta, pT, pBS);
    const bool strong = e == 0 && b4 == 0x04040404u;
    ownDb8::Lanes v;
    ownDbLoadLumaRows(v, load, strong);
    const __m128i m = ownDbDecide(v.p1, v.p0, v.q0, v.q1, ep.alpha, ep.beta, ep.bs);
    if (!_mm_movemask_epi8(m)) continue;
    if (strong)
      ownDb8::lumaStrong(v, m, ep.beta, ownDb8::threshold((pAlpha[0] >> 2) + 2u));
    else
      ownDb8::lumaNormal(v, m, ep.beta, ep.tc0, _mm_setzero_si128());
    ownDbStoreLumaRows(v, store, strong);
  }
}

// The partial forms out of line, so that the common path keeps its registers.
[[gnu::noinline]] void lumaHorPartial(uint8_t* pSrcDst, int32_t step, const uint8_t* pAlpha, const uint8_t* pBeta,
                                     const uint8_t* pT, const uint8_t* pBS) {
  lumaHor<true>(pSrcDst, step, pAlpha, pBeta, pT, pBS);
}

}  // namespace

void ownqxviFilterDeblockingLuma_HorEdge_H264_8u(uint8_t* pSrcDst, int32_t step, const uint8_t* pAlpha,
                                                 const uint8_t* pBeta, const uint8_t* pT, const uint8_t* pBS) {
  uint32_t differ = 0;
  for (int e = 0; e < 4; ++e) differ |= ownDbHalvesDiffer(ownDbWord(pBS + 4 * e));
  if (QXV_LIKELY(differ == 0))
    lumaHor<false>(pSrcDst, step, pAlpha, pBeta, pT, pBS);
  else
    lumaHorPartial(pSrcDst, step, pAlpha, pBeta, pT, pBS);
}

namespace {

// The luma vertical edges; cols[h]: the 4-column groups that half h reads
// (bit k: columns 4k..4k + 3); kPartial: some half does not read all four.
template <bool kPartial>
QXV_INLINE void lumaVer(uint8_t* pSrcDst, int32_t step, const uint8_t* pAlpha, const uint8_t* pBeta,
                        const uint8_t* pT, const uint8_t* pBS, const uint32_t (&b)[4], const int (&cols)[2]) {
  const bool whole = !kPartial;
  const int left = ((b[0] & 0xFFFFu) ? 1 : 0) | ((b[0] >> 16) ? 2 : 0);

  __m128i c[16];
  for (int y = 0; y < 16; ++y) {
    const uint8_t* r = ownDbRow(pSrcDst, step, y);
    const int k = cols[y >> 3];
    if (whole)
      c[y] = ownLoad16(r);
    else
      c[y] = _mm_unpacklo_epi64(
          _mm_unpacklo_epi32(ownLoad4(ownDbReadAt(k & 1, r)), ownLoad4(ownDbReadAt(k & 2, r + 4))),
          _mm_unpacklo_epi32(ownLoad4(ownDbReadAt(k & 4, r + 8)), ownLoad4(ownDbReadAt(k & 8, r + 12))));
  }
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
      for (int i = 0; i < 4; ++i) r[i] = ownLoad4(ownDbRow(pSrcDst, step, 4 * k + i) - 4);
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
    ownDb8::Lanes v = e == 0 ? ownDb8::Lanes{l[0], l[1], l[2], l[3], c[0], c[1], c[2], c[3]}
                              : ownDb8::Lanes{x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7]};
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
  for (int y = 0; y < 16; ++y) {
    if (!(changed & (1 << y))) continue;
    uint8_t* r = ownDbRow(pSrcDst, step, y);
    const int k = cols[y >> 3];
    if (whole || k == 0xF) {
      ownStore16(r, c[y]);
      continue;
    }
    alignas(16) uint8_t scratch[4];
    __m128i w = c[y];
    for (int g = 0; g < 4; ++g, w = _mm_srli_si128(w, 4)) ownStore4(k & (1 << g) ? r + 4 * g : scratch, w);
  }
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

[[gnu::noinline]] void lumaVerPartial(uint8_t* pSrcDst, int32_t step, const uint8_t* pAlpha, const uint8_t* pBeta,
                                     const uint8_t* pT, const uint8_t* pBS, const uint32_t (&b)[4],
                                     const int (&cols)[2]) {
  lumaVer<true>(pSrcDst, step, pAlpha, pBeta, pT, pBS, b, cols);
}

}  // namespace

void ownqxviFilterDeblockingLuma_VerEdge_H264_8u(uint8_t* pSrcDst, int32_t step, const uint8_t* pAlpha,
                                                 const uint8_t* pBeta, const uint8_t* pT, const uint8_t* pBS) {
  uint32_t b[4];
  for (int e = 0; e < 4; ++e) b[e] = ownDbWord(pBS + 4 * e);
  if ((b[0] | b[1] | b[2] | b[3]) == 0) return;
  // Per 8-row half h: the edges with a nonzero entry 4e + 2h or 4e + 2h + 1,
  // and the 4-column groups they read (bit k: columns 4k..4k + 3, read by
  // edges k and k + 1; columns -4..-1 by edge 0 alone).
  int cols[2];
  for (int h = 0; h < 2; ++h) {
    int edges = 0;
    for (int e = 0; e < 4; ++e) edges |= static_cast<int>(((b[e] >> (16 * h)) & 0xFFFFu) != 0) << e;
    cols[h] = (edges | (edges >> 1)) & 0xF;
  }
  if (QXV_LIKELY((cols[0] & cols[1]) == 0xF))
    lumaVer<false>(pSrcDst, step, pAlpha, pBeta, pT, pBS, b, cols);
  else
    lumaVerPartial(pSrcDst, step, pAlpha, pBeta, pT, pBS, b, cols);
}

namespace {

QXV_INLINE void store2(uint8_t* p, int v) {
  const uint16_t w = static_cast<uint16_t>(v);
  std::memcpy(p, &w, 2);
}

// Per-lane thresholds: edge 0 (entry 0) in lanes 0..7, edge 1 (entry 1) in
// lanes 8..15.
QXV_INLINE __m128i twoEdges(const uint8_t* t) {
  const __m128i v = _mm_cvtsi32_si128(t[0] | (t[1] << 8));
  return _mm_xor_si128(_mm_shuffle_epi8(v, _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1)),
                       ownDbLanes8::splat(0x80));
}

// The 8 bytes at p (any alignment) into the high half of lo.
QXV_INLINE __m128i loadHigh8(__m128i lo, const uint8_t* p) { return _mm_unpacklo_epi64(lo, ownLoad8(p)); }

// bS of both edges (entries 0..3 and 8..11), two lanes per entry; tc0
// entries 0..7 likewise.
QXV_INLINE __m128i bsTwoEdges(uint32_t b0, uint32_t b1) {
  return ownDbSpread2(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(b0)),
                                         _mm_cvtsi32_si128(static_cast<int>(b1))));
}

QXV_INLINE __m128i allOnesIf(bool c) { return c ? _mm_set1_epi8(-1) : _mm_setzero_si128(); }

}  // namespace

void ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C1(uint8_t* pSrcDst, int32_t step, const uint8_t* pAlpha,
                                                      const uint8_t* pBeta, const uint8_t* pT, const uint8_t* pBS) {
  const uint32_t b0 = ownDbWord(pBS), b1 = ownDbWord(pBS + 8);
  if ((b0 | b1) == 0) return;
  // p1 = [row -2 | row 2], p0 = [row -1 | row 3], q0 = [row 0 | row 4],
  // q1 = [row 1 | row 5]; the rows of an edge whose entries are all 0 are
  // not read (their lanes hold 0).
  const __m128i z = _mm_setzero_si128();
  __m128i p1 = z, p0 = z, q0 = z, q1 = z;
  if (b0) {
    p1 = ownLoad8(ownDbRow(pSrcDst, step, -2)), p0 = ownLoad8(ownDbRow(pSrcDst, step, -1));
    q0 = ownLoad8(pSrcDst), q1 = ownLoad8(ownDbRow(pSrcDst, step, 1));
  }
  if (b1) {
    p1 = loadHigh8(p1, ownDbRow(pSrcDst, step, 2)), p0 = loadHigh8(p0, ownDbRow(pSrcDst, step, 3));
    q0 = loadHigh8(q0, ownDbRow(pSrcDst, step, 4)), q1 = loadHigh8(q1, ownDbRow(pSrcDst, step, 5));
  }
  const __m128i strong = _mm_unpacklo_epi64(allOnesIf(b0 == 0x04040404u), z);
  const int m = _mm_movemask_epi8(ownDbChroma(p1, p0, q0, q1, twoEdges(pAlpha),
                                              twoEdges(pBeta), ownDbSpread2(ownLoad8(pT)),
                                              bsTwoEdges(b0, b1), strong));
  if (m & 0xFF) {
    ownStore8(ownDbRow(pSrcDst, step, -1), p0);
    ownStore8(pSrcDst, q0);
  }
  if (m & 0xFF00) {
    ownStore8Hi(ownDbRow(pSrcDst, step, 3), p0);
    ownStore8Hi(ownDbRow(pSrcDst, step, 4), q0);
  }
}

void ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C1(uint8_t* pSrcDst, int32_t step, const uint8_t* pAlpha,
                                                      const uint8_t* pBeta, const uint8_t* pT, const uint8_t* pBS) {
  const uint32_t b0 = ownDbWord(pBS), b1 = ownDbWord(pBS + 8);
  if ((b0 | b1) == 0) return;
  // Rows as the 8 bytes of columns -2..5 (edge 0: -2..1, edge 1: 2..5; the
  // 4 bytes of an edge whose entries are all 0 are not read). With pSrcDst
  // and the step multiples of 64, edge 0 is read as the aligned 8 bytes at
  // -8 and at 0, so that no access crosses a 64-byte line.
  const bool aligned = b0 && ((reinterpret_cast<uintptr_t>(pSrcDst) | static_cast<uint32_t>(step)) & 63) == 0;
  __m128i r[8];
  for (int y = 0; y < 8; ++y) {
    uint8_t* row = ownDbRow(pSrcDst, step, y);
    if (aligned)
      r[y] = _mm_srli_si128(_mm_unpacklo_epi64(ownLoad8(row - 8), ownLoad8(row)), 6);
    else if (b0 && b1)
      r[y] = ownLoad8(row - 2);
    else if (b0)
      r[y] = ownLoad4(row - 2);
    else
      r[y] = _mm_slli_si128(ownLoad4(row + 2), 4);
  }
  // 8x8 transpose: a = byte pairs of rows (0,1), (2,3), (4,5), (6,7); b =
  // columns 0..3 / 4..7 of rows 0..3 / 4..7; c = [column 2i | column 2i + 1].
  const __m128i a0 = _mm_unpacklo_epi8(r[0], r[1]), a1 = _mm_unpacklo_epi8(r[2], r[3]);
  const __m128i a2 = _mm_unpacklo_epi8(r[4], r[5]), a3 = _mm_unpacklo_epi8(r[6], r[7]);
  const __m128i b00 = _mm_unpacklo_epi16(a0, a1), b01 = _mm_unpackhi_epi16(a0, a1);
  const __m128i b10 = _mm_unpacklo_epi16(a2, a3), b11 = _mm_unpackhi_epi16(a2, a3);
  const __m128i c0 = _mm_unpacklo_epi32(b00, b10), c1 = _mm_unpackhi_epi32(b00, b10);
  const __m128i c2 = _mm_unpacklo_epi32(b01, b11), c3 = _mm_unpackhi_epi32(b01, b11);
  const __m128i p1 = _mm_unpacklo_epi64(c0, c2), q1 = _mm_unpackhi_epi64(c1, c3);
  __m128i p0 = _mm_unpackhi_epi64(c0, c2), q0 = _mm_unpacklo_epi64(c1, c3);
  const __m128i strong = _mm_unpacklo_epi64(allOnesIf(b0 == 0x04040404u), _mm_setzero_si128());
  const int m = _mm_movemask_epi8(ownDbChroma(p1, p0, q0, q1, twoEdges(pAlpha),
                                              twoEdges(pBeta), ownDbSpread2(ownLoad8(pT)),
                                              bsTwoEdges(b0, b1), strong));
  if (!m) return;
  if (aligned) {
    // Edge 0 as single bytes at -1 and 0, edge 1 as 2-byte stores at 3.
    __m128i e0 = _mm_unpacklo_epi8(p0, q0), e1 = _mm_unpackhi_epi8(p0, q0);
    for (int y = 0; y < 8; ++y) {
      uint8_t* row = ownDbRow(pSrcDst, step, y);
      const int w = _mm_cvtsi128_si32(e0);
      row[-1] = static_cast<uint8_t>(w);
      row[0] = static_cast<uint8_t>(w >> 8);
      store2(row + 3, _mm_cvtsi128_si32(e1));
      e0 = _mm_srli_si128(e0, 2);
      e1 = _mm_srli_si128(e1, 2);
    }
    return;
  }
  // Back to rows of columns -2..5 (p1 and q1 rewritten with their own
  // values): byte pairs, 4-byte groups per edge, then 8-byte rows.
  const __m128i lo01 = _mm_unpacklo_epi8(p1, p0), lo23 = _mm_unpacklo_epi8(q0, q1);
  const __m128i hi01 = _mm_unpackhi_epi8(p1, p0), hi23 = _mm_unpackhi_epi8(q0, q1);
  const __m128i e0a = _mm_unpacklo_epi16(lo01, lo23), e0b = _mm_unpackhi_epi16(lo01, lo23);
  const __m128i e1a = _mm_unpacklo_epi16(hi01, hi23), e1b = _mm_unpackhi_epi16(hi01, hi23);
  if (b0 && b1) {
    const __m128i rows[4] = {_mm_unpacklo_epi32(e0a, e1a), _mm_unpackhi_epi32(e0a, e1a),
                             _mm_unpacklo_epi32(e0b, e1b), _mm_unpackhi_epi32(e0b, e1b)};
    for (int k = 0; k < 4; ++k) {
      ownStore8(ownDbRow(pSrcDst, step, 2 * k) - 2, rows[k]);
      ownStore8(ownDbRow(pSrcDst, step, 2 * k + 1) - 2, _mm_unpackhi_epi64(rows[k], rows[k]));
    }
  } else {
    // One edge: its 4 bytes at columns -2..1 (edge 0) or 2..5 (edge 1).
    __m128i w[2] = {b0 ? e0a : e1a, b0 ? e0b : e1b};
    const int x = b0 ? -2 : 2;
    for (int y = 0; y < 8; ++y) {
      ownStore4(ownDbRow(pSrcDst, step, y) + x, w[y >> 2]);
      w[y >> 2] = _mm_srli_si128(w[y >> 2], 4);
    }
  }
}

namespace {

// The interleaved horizontal edges; kPartial: some edge has one row half
// whose entries are all 0 (only the other half of it is read).
template <bool kPartial>
QXV_INLINE void chromaHorC2(uint8_t* pSrcDst, int32_t step, const uint8_t* pAlpha, const uint8_t* pBeta,
                            const uint8_t* pT, const uint8_t* pBS) {
  for (int e = 0; e < 2; ++e) {
    const uint32_t b = ownDbWord(pBS + 8 * e);
    if (b == 0) continue;
    uint8_t* q = ownDbRow(pSrcDst, step, 4 * e);
    // Row halves read: bit h for bytes 8h..8h + 7 (entries 2h, 2h + 1).
    const int halves = kPartial ? ((b & 0xFFFFu) ? 1 : 0) | ((b >> 16) ? 2 : 0) : 3;
    auto load = [&](int y) { return ownDbLoadHalvesIf<!kPartial>(ownDbRow(q, step, y), halves); };
    const __m128i p1 = load(-2), q1 = load(1);
    __m128i p0 = load(-1), q0 = load(0);
    // Strong per half of the row: chroma columns 0..3 on entries 0, 1 both 4,
    // columns 4..7 on entries 2, 3.
    const __m128i strong = e ? _mm_setzero_si128()
                             : _mm_unpacklo_epi64(allOnesIf((b & 0xFFFFu) == 0x0404u), allOnesIf((b >> 16) == 0x0404u));
    const int m = _mm_movemask_epi8(
        ownDbChroma(p1, p0, q0, q1, ownDb8::threshold(pAlpha[e]), ownDb8::threshold(pBeta[e]),
                    ownDbSpread4(ownLoad4(pT + 4 * e)), ownDbSpread4(_mm_cvtsi32_si128(static_cast<int>(b))), strong));
    if (!m) continue;
    ownDbStoreHalvesIf<!kPartial>(ownDbRow(q, step, -1), p0, halves);
    ownDbStoreHalvesIf<!kPartial>(q, q0, halves);
  }
}

[[gnu::noinline]] void chromaHorC2Partial(uint8_t* pSrcDst, int32_t step, const uint8_t* pAlpha,
                                         const uint8_t* pBeta, const uint8_t* pT, const uint8_t* pBS) {
  chromaHorC2<true>(pSrcDst, step, pAlpha, pBeta, pT, pBS);
}

}  // namespace

void ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C2(uint8_t* pSrcDst, int32_t step, const uint8_t* pAlpha,
                                                      const uint8_t* pBeta, const uint8_t* pT, const uint8_t* pBS) {
  if (QXV_LIKELY((ownDbHalvesDiffer(ownDbWord(pBS)) | ownDbHalvesDiffer(ownDbWord(pBS + 8))) == 0))
    chromaHorC2<false>(pSrcDst, step, pAlpha, pBeta, pT, pBS);
  else
    chromaHorC2Partial(pSrcDst, step, pAlpha, pBeta, pT, pBS);
}

void ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C2(uint8_t* pSrcDst, int32_t step, const uint8_t* pAlpha,
                                                      const uint8_t* pBeta, const uint8_t* pT, const uint8_t* pBS) {
  const uint32_t b0 = ownDbWord(pBS), b1 = ownDbWord(pBS + 8);
  if ((b0 | b1) == 0) return;
  // Rows as the 16 bytes -4..11 (edge 0: bytes -4..3, edge 1: 4..11; Cb at
  // even, Cr at odd offsets); the 8 bytes of an edge whose entries are all 0
  // are not read.
  __m128i v[8];
  const int halves = (b0 ? 1 : 0) | (b1 ? 2 : 0);
  for (int y = 0; y < 8; ++y) v[y] = ownDbLoadHalves(ownDbRow(pSrcDst, step, y) - 4, halves);
  // 8x16 transpose: three rounds of byte interleaves of vectors i and i + 4
  // leave vector i = [byte 2i of rows 0..7 | byte 2i + 1 of rows 0..7], that
  // is one position of one edge, Cb in lanes 0..7 and Cr in lanes 8..15.
  for (int round = 0; round < 3; ++round) {
    __m128i t[8];
    for (int j = 0; j < 4; ++j) {
      t[2 * j] = _mm_unpacklo_epi8(v[j], v[j + 4]);
      t[2 * j + 1] = _mm_unpackhi_epi8(v[j], v[j + 4]);
    }
    for (int j = 0; j < 8; ++j) v[j] = t[j];
  }
  const __m128i rowPairs = _mm_setr_epi8(0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 1, 1, 2, 2, 3, 3);
  for (int e = 0; e < 2; ++e) {
    const uint32_t b = e ? b1 : b0;
    if (b == 0) continue;
    __m128i* x = v + 4 * e;
    __m128i p0 = x[1], q0 = x[2];
    const int m = _mm_movemask_epi8(
        ownDbChroma(x[0], p0, q0, x[3], ownDb8::threshold(pAlpha[e]), ownDb8::threshold(pBeta[e]),
                    _mm_shuffle_epi8(ownLoad4(pT + 4 * e), rowPairs),
                    _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(b)), rowPairs),
                    allOnesIf(e == 0 && b == 0x04040404u)));
    if (!m) continue;
    // Per row the 4 bytes Cb p0', Cr p0', Cb q0', Cr q0' at byte 8e - 2.
    const __m128i pp = _mm_unpacklo_epi8(p0, _mm_srli_si128(p0, 8));
    const __m128i qq = _mm_unpacklo_epi8(q0, _mm_srli_si128(q0, 8));
    __m128i w[2] = {_mm_unpacklo_epi16(pp, qq), _mm_unpackhi_epi16(pp, qq)};
    for (int y = 0; y < 8; ++y) {
      if ((m | (m >> 8)) & (1 << y)) ownStore4(ownDbRow(pSrcDst, step, y) + 8 * e - 2, w[y >> 2]);
      w[y >> 2] = _mm_srli_si128(w[y >> 2], 4);
    }
  }
}
