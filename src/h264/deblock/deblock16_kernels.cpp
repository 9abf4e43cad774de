// The 16-bit High deblocking kernels (SSSE3): luma, 4:2:0 and 4:2:2 chroma
// vertical and horizontal edges, and the field-pair left edges. Every kernel
// decides from bS, before loading, which rows and 4-sample groups it reads
// (deblock16.h); lanes of what it does not read hold 0 and are never stored.
// One test up front sends the common case (every part of every row read)
// down whole-row loads and stores as before; the partial forms read and
// store 8- or 4-byte parts (a skipped part reads zeros from a constant).
//
// Horizontal edges: each edge is filtered 8 columns at a time, the rows
// p3..q3 loaded as vectors (p3 and q3 only where a bS is 4); of a luma
// 8-column half only the 4-column groups with a nonzero entry. Vertical
// edges: 8 rows at a time (each 8-row half of a 16-row block; the 4 rows of
// a chroma field-pair edge in the low lanes), the 4-sample groups of each
// row that its edges read (luma columns -4..15, chroma -2..5; for the
// field-pair edges whole rows with a nonzero entry) transposed into column
// vectors, the edges filtered in order on the columns, and the same groups
// of the rows that some edge filtered transposed back and stored (luma
// columns -4..-1 only on rows that edge 0 filtered).
//
// Luma: an 8-line segment of an edge whose samples p2..q2 and tc0 all lie
// below 2^14 (one OR of them, tested per edge on the current samples) takes
// the decision and the normal filter in signed 16-bit lanes (ownDbFast16);
// any other segment, and the strong filter always, the exact forms.
#include <tmmintrin.h>

#include <cstring>

#include "h264/deblock/deblock16.h"
#include "h264/deblock/deblock_simd.h"

namespace {

using F = ownDbFilter<ownDbLanes16>;
using Fast = ownDbFast16;
using LumaLanes = F::Lanes;
QXV_INLINE __m128i splat(int v) { return ownDbLanes16::splat(v); }
QXV_INLINE __m128i threshold(uint32_t t) { return F::threshold(t); }

// The largest sample of the clamp as a 16-bit lane value: min(maxSample,
// 65535), maxSample being 0 .. 2^31 - 1.
QXV_INLINE __m128i maxSampleLanes(int32_t maxSample) { return splat(maxSample > 0xFFFF ? 0xFFFF : maxSample); }

// Two entries (bS bytes or 16-bit tc0) each spread over 4 lanes, and four
// entries over 2 lanes each.
QXV_INLINE __m128i spread2x4(const uint8_t* e) {
  uint16_t v;
  std::memcpy(&v, e, 2);
  return _mm_shuffle_epi8(_mm_cvtsi32_si128(v), _mm_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1));
}
QXV_INLINE __m128i spread2x4(const uint16_t* e) {
  return _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(e[0] | (uint32_t{e[1]} << 16))),
                          _mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3));
}
QXV_INLINE __m128i spread4x2(const uint8_t* e) {
  return _mm_shuffle_epi8(ownLoad4(e), _mm_setr_epi8(0, -1, 0, -1, 1, -1, 1, -1, 2, -1, 2, -1, 3, -1, 3, -1));
}
QXV_INLINE __m128i spread4x2(const uint16_t* e) {
  return _mm_shuffle_epi8(ownLoad8(e), _mm_setr_epi8(0, 1, 0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 7, 6, 7));
}

QXV_INLINE uint16_t* row(uint16_t* p, int32_t step, int y) { return ownDbRow(p, step, y); }

// The samples of a row that is not read.
alignas(16) constexpr uint16_t kZeroRow[8] = {};  // 16 bytes of 0

// The thresholds of an edge for the exact lanes (threshold()) and, alpha and
// beta, for the lanes below 2^14 (ownDbFast16::bound()).
struct Thresholds {
  __m128i alpha, beta, small, fastAlpha, fastBeta;
};

QXV_INLINE Thresholds thresholds(int e, const uint16_t* pAlpha, const uint16_t* pBeta) {
  const uint32_t a = pAlpha[e ? 1 : 0], b = pBeta[e ? 1 : 0];
  return {threshold(a), threshold(b), threshold((a >> 2) + 2u), Fast::bound(a), Fast::bound(b)};
}

// The largest sample of the clamp for the exact lanes (maxSampleLanes())
// and for the lanes below 2^14.
struct Clamp {
  __m128i exact, fast;
};
QXV_INLINE Clamp clampLanes(int32_t maxSample) {
  return {maxSampleLanes(maxSample), Fast::bound(static_cast<uint32_t>(maxSample))};
}

// One luma edge on the 8 lines of `v` with bS lanes b and tc0 lanes tc
// (anyStrong: some lane of b is 4); returns the movemask of the filtered
// lanes. When p2..q2 and tc0 of every lane lie below 2^14 the decision and
// the normal filter take the signed 16-bit forms (ownDbFast16).
QXV_INLINE int lumaLines(LumaLanes& v, __m128i b, __m128i tc, bool anyStrong, const Thresholds& t, const Clamp& maxs) {
  const __m128i all = _mm_or_si128(_mm_or_si128(_mm_or_si128(v.p2, v.p1), _mm_or_si128(v.p0, v.q0)),
                                   _mm_or_si128(_mm_or_si128(v.q1, v.q2), tc));
  if (QXV_LIKELY(Fast::fits(all))) {
    const __m128i m = _mm_and_si128(Fast::decide(v.p1, v.p0, v.q0, v.q1, t.fastAlpha, t.fastBeta), F::nonzero(b));
    const int mm = _mm_movemask_epi8(m);
    if (!mm) return 0;
    auto normal = [&](LumaLanes& n, __m128i mn) { Fast::lumaNormal(n, mn, t.fastBeta, tc, maxs.fast); };
    if (anyStrong)
      F::lumaEdgeWith(v, m, _mm_cmpeq_epi16(b, splat(4)), t.beta, t.small, normal);
    else
      normal(v, m);
    return mm;
  }
  const __m128i m = _mm_and_si128(F::decide(v.p1, v.p0, v.q0, v.q1, t.alpha, t.beta), F::nonzero(b));
  const int mm = _mm_movemask_epi8(m);
  if (!mm) return 0;
  if (anyStrong)
    F::lumaEdge(v, m, _mm_cmpeq_epi16(b, splat(4)), t.beta, tc, t.small, maxs.exact);
  else
    F::lumaNormal(v, m, t.beta, tc, maxs.exact);
  return mm;
}

// The same with the bS entries bs[0], bs[1] (4 lines each) and their tc0.
QXV_INLINE int lumaLines(LumaLanes& v, const uint8_t* bs, const uint16_t* tc0, const Thresholds& t, const Clamp& maxs) {
  return lumaLines(v, spread2x4(bs), spread2x4(tc0), bs[0] == 4 || bs[1] == 4, t, maxs);
}

// Rows r[0..7] of 4 samples (low lanes) to columns v[0..3] of 8 rows.
QXV_INLINE void transpose8x4(const __m128i* r, __m128i* v) { ownDbTranspose8Rows<2>(r, v); }

// Columns v[0..3] of 8 rows back to rows: row 2k in the low lanes of r[k],
// row 2k + 1 in its high lanes.
QXV_INLINE void transpose4x8(const __m128i* v, __m128i* r) {
  const __m128i a0 = _mm_unpacklo_epi16(v[0], v[1]), a1 = _mm_unpackhi_epi16(v[0], v[1]);
  const __m128i a2 = _mm_unpacklo_epi16(v[2], v[3]), a3 = _mm_unpackhi_epi16(v[2], v[3]);
  r[0] = _mm_unpacklo_epi32(a0, a2), r[1] = _mm_unpackhi_epi32(a0, a2);
  r[2] = _mm_unpacklo_epi32(a1, a3), r[3] = _mm_unpackhi_epi32(a1, a3);
}

}  // namespace

namespace {

// The luma horizontal edges; kPartial: some 8-column half has one 4-column
// group whose entry is 0 (only the other group of it is read).
template <bool kPartial>
QXV_INLINE void lumaHor(uint16_t* p, int32_t step, const uint16_t* pAlpha, const uint16_t* pBeta, const uint16_t* pT,
                        const uint8_t* pBS, int32_t maxSample) {
  const Clamp maxs = clampLanes(maxSample);
  const Thresholds th[2] = {thresholds(0, pAlpha, pBeta), thresholds(1, pAlpha, pBeta)};
  for (int e = 0; e < 4; ++e) {
    const uint8_t* eb = pBS + 4 * e;
    if ((eb[0] | eb[1] | eb[2] | eb[3]) == 0) continue;
    const Thresholds& t = th[e ? 1 : 0];
    for (int h = 0; h < 2; ++h) {
      const uint8_t* hb = eb + 2 * h;
      if ((hb[0] | hb[1]) == 0) continue;
      uint16_t* q = row(p, step, 4 * e) + 8 * h;
      // The 4-column groups read: bit k for the group of entry hb[k].
      const int groups = kPartial ? (hb[0] ? 1 : 0) | (hb[1] ? 2 : 0) : 3;
      auto load = [&](int y) { return ownDbLoadHalvesIf<!kPartial>(row(q, step, y), groups); };
      auto store = [&](int y, __m128i x) { ownDbStoreHalvesIf<!kPartial>(row(q, step, y), x, groups); };
      const bool strong = hb[0] == 4 || hb[1] == 4;
      LumaLanes v;
      ownDbLoadLumaRows(v, load, strong);
      if (lumaLines(v, hb, pT + 4 * e + 2 * h, t, maxs)) ownDbStoreLumaRows(v, store, strong);
    }
  }
}

// The partial form out of line, so that the common path keeps its registers.
[[gnu::noinline]] void lumaHorPartial(uint16_t* p, int32_t step, const uint16_t* pAlpha, const uint16_t* pBeta,
                                     const uint16_t* pT, const uint8_t* pBS, int32_t maxSample) {
  lumaHor<true>(p, step, pAlpha, pBeta, pT, pBS, maxSample);
}

}  // namespace

void ownqxviFilterDeblockingLumaHorEdge_H264_16u(uint16_t* p, int32_t step, const uint16_t* pAlpha,
                                                 const uint16_t* pBeta, const uint16_t* pT, const uint8_t* pBS,
                                                 int32_t maxSample) {
  // Both entries of every half 0 or both nonzero (bit 7 of each byte pair).
  uint32_t differ = 0;
  for (int e = 0; e < 4; ++e) {
    const uint32_t nz = ownDbNonzeroBytes(ownDbWord(pBS + 4 * e));
    differ |= (nz ^ (nz >> 8)) & 0x00800080u;
  }
  if (QXV_LIKELY(differ == 0))
    lumaHor<false>(p, step, pAlpha, pBeta, pT, pBS, maxSample);
  else
    lumaHorPartial(p, step, pAlpha, pBeta, pT, pBS, maxSample);
}

namespace {

// Rows 0..7 of r0 (8-row half h) of the luma vertical edges: `edges` those
// with a nonzero entry 4e + 2h or 4e + 2h + 1; cols[g], per 4-row group of
// the half, the 4-column groups its edges read (bit 0: columns -4..-1, bit
// k + 1: columns 4k..4k + 3); th the thresholds of edge 0 and of the
// others. kPartial: the two groups differ, or some group reads less than
// columns 0..15.
template <bool kPartial>
QXV_INLINE void lumaVerHalf(uint16_t* r0, int32_t step, const Thresholds (&th)[2], const uint16_t* pT,
                            const uint8_t* pBS, int h, int edges, const int (&cols)[2], const Clamp& maxs) {
  const bool left = edges & 1;
  // Columns -4..3 (0..3 in the high lanes without edge 0), 4..11, 12..15;
  // the groups not read hold 0.
  __m128i a[8], b[8], c[8];
  for (int i = 0; i < 8; ++i) {
    const uint16_t* r = row(r0, step, i);
    if constexpr (!kPartial) {
      a[i] = left ? ownLoad16(r - 4) : _mm_slli_si128(ownLoad8(r), 8);
      b[i] = ownLoad16(r + 4), c[i] = ownLoad8(r + 12);
    } else {
      const int k = cols[i >> 2];
      a[i] = ownDbLoadHalves(r - 4, k & 3);
      b[i] = ownDbLoadHalves(r + 4, (k >> 2) & 3);
      c[i] = ownLoad8(ownDbReadAt(k & 16, reinterpret_cast<const uint8_t*>(r + 12)));
    }
  }
  ownTranspose8x8_epi16(a);
  ownTranspose8x8_epi16(b);
  __m128i col[20];
  for (int k = 0; k < 8; ++k) col[k] = a[k], col[8 + k] = b[k];
  transpose8x4(c, col + 16);
  int changed = 0;
  for (int e = 0; e < 4; ++e) {
    if (!(edges & (1 << e))) continue;
    __m128i* x = col + 4 * e;
    LumaLanes v{x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7]};
    const int mm = lumaLines(v, pBS + 4 * e + 2 * h, pT + 4 * e + 2 * h, th[e ? 1 : 0], maxs);
    if (!mm) continue;
    x[1] = v.p2, x[2] = v.p1, x[3] = v.p0, x[4] = v.q0, x[5] = v.q1, x[6] = v.q2;
    changed |= mm;
  }
  if (!changed) return;
  for (int k = 0; k < 8; ++k) a[k] = col[k], b[k] = col[8 + k];
  ownTranspose8x8_epi16(a);
  ownTranspose8x8_epi16(b);
  transpose4x8(col + 16, c);
  // Every part of every row read is stored (unchanged samples with their
  // own values): no test per row on what the edges filtered.
  for (int i = 0; i < 8; ++i) {
    uint16_t* r = row(r0, step, i);
    const __m128i ci = i & 1 ? _mm_srli_si128(c[i >> 1], 8) : c[i >> 1];
    if constexpr (!kPartial) {
      if (left)
        ownStore16(r - 4, a[i]);
      else
        ownStore8(r, _mm_srli_si128(a[i], 8));
      ownStore16(r + 4, b[i]);
      ownStore8(r + 12, ci);
    } else {
      const int k = cols[i >> 2];
      ownDbStoreHalves(r - 4, a[i], k & 3);
      ownDbStoreHalves(r + 4, b[i], (k >> 2) & 3);
      if (k & 16) ownStore8(r + 12, ci);
    }
  }
}

}  // namespace

void ownqxviFilterDeblockingLumaVerEdge_H264_16u(uint16_t* p, int32_t step, const uint16_t* pAlpha,
                                                 const uint16_t* pBeta, const uint16_t* pT, const uint8_t* pBS,
                                                 int32_t maxSample) {
  const Clamp maxs = clampLanes(maxSample);
  const Thresholds th[2] = {thresholds(0, pAlpha, pBeta), thresholds(1, pAlpha, pBeta)};
  for (int h = 0; h < 2; ++h) {
    // Per 4-row group g of the half: the 4-column groups its edges read.
    int edges = 0, cols[2];
    for (int g = 0; g < 2; ++g) {
      int ge = 0;
      for (int e = 0; e < 4; ++e) ge |= static_cast<int>(pBS[4 * e + 2 * h + g] != 0) << e;
      edges |= ge;
      cols[g] = (ge & 1) | (((ge | (ge >> 1)) & 0xF) << 1);
    }
    if (!edges) continue;
    uint16_t* r0 = row(p, step, 8 * h);
    if (QXV_LIKELY(cols[0] == cols[1] && (cols[0] | 1) == 0x1F))
      lumaVerHalf<false>(r0, step, th, pT, pBS, h, edges, cols, maxs);
    else
      lumaVerHalf<true>(r0, step, th, pT, pBS, h, edges, cols, maxs);
  }
}

namespace {

// Chroma horizontal edges 0 .. Edges - 1 at rows 4e, bS entries
// BsStride e + k and tc0 4e + k per column pair; an edge whose first entry
// is 4 takes the strong filter on every column when AllEdges or e is 0.
template <int Edges, int BsStride, bool AllEdges>
QXV_INLINE void chromaHor(uint16_t* p, int32_t step, const uint16_t* pAlpha, const uint16_t* pBeta, const uint16_t* pT,
                          const uint8_t* pBS, int32_t maxSample) {
  const __m128i maxs = maxSampleLanes(maxSample);
  for (int e = 0; e < Edges; ++e) {
    const uint8_t* eb = pBS + BsStride * e;
    if ((eb[0] | eb[1] | eb[2] | eb[3]) == 0) continue;
    const bool allStrong = (AllEdges || e == 0) && eb[0] == 4;
    const Thresholds t = thresholds(e, pAlpha, pBeta);
    uint16_t* q = row(p, step, 4 * e);
    const __m128i p1 = ownLoad16(row(q, step, -2)), q1 = ownLoad16(row(q, step, 1));
    __m128i p0 = ownLoad16(row(q, step, -1)), q0 = ownLoad16(q);
    __m128i m = F::decide(p1, p0, q0, q1, t.alpha, t.beta);
    if (!allStrong) m = _mm_and_si128(m, F::nonzero(spread4x2(eb)));
    if (!_mm_movemask_epi8(m)) continue;
    F::chromaEdge(p1, p0, q0, q1, m, allStrong ? splat(-1) : _mm_setzero_si128(), spread4x2(pT + 4 * e), maxs);
    ownStore16(row(q, step, -1), p0);
    ownStore16(q, q0);
  }
}

// Chroma vertical edges at columns 0 and 4 on rows 0..7 of p with the bS
// lanes bs[e] and tc0 lanes tc[e]. kWhole: every entry of these rows is
// nonzero; otherwise bit e of rowEdges[i] is set when edge e has a nonzero
// entry on row i, and only those edges' 4 columns of the row (-2..1 for edge
// 0, 2..5 for edge 1) are read and written. Strong per lane with bS 4.
template <bool kWhole>
QXV_INLINE void chromaVerRows(uint16_t* p, int32_t step, const uint16_t* pAlpha, const uint16_t* pBeta,
                              const __m128i (&bs)[2], const __m128i (&tc)[2], const int (&rowEdges)[8],
                              __m128i maxs) {
  int edges = 3;
  if constexpr (!kWhole) {
    edges = 0;
    for (int i = 0; i < 8; ++i) edges |= rowEdges[i];
    if (!edges) return;
  }
  // Columns -2..5 (the 4 columns of an edge not read hold 0).
  __m128i c[8];
  for (int i = 0; i < 8; ++i) c[i] = ownDbLoadHalvesIf<kWhole>(row(p, step, i) - 2, kWhole ? 3 : rowEdges[i]);
  ownTranspose8x8_epi16(c);
  int changed = 0;
  for (int e = 0; e < 2; ++e) {
    if (!(edges & (1 << e))) continue;
    const Thresholds t = thresholds(e, pAlpha, pBeta);
    __m128i* x = c + 4 * e;
    const __m128i m = _mm_and_si128(F::decide(x[0], x[1], x[2], x[3], t.alpha, t.beta), F::nonzero(bs[e]));
    const int mm = _mm_movemask_epi8(m);
    if (!mm) continue;
    F::chromaEdge(x[0], x[1], x[2], x[3], m, _mm_cmpeq_epi16(bs[e], splat(4)), tc[e], maxs);
    changed |= mm;
  }
  if (!changed) return;
  ownTranspose8x8_epi16(c);
  // Every part of every row read is stored (no test per row).
  for (int i = 0; i < 8; ++i) ownDbStoreHalvesIf<kWhole>(row(p, step, i) - 2, c[i], kWhole ? 3 : rowEdges[i]);
}

// The rows' edges from the bS entry of each row's line group (entries
// e0[g], e1[g] for edges 0 and 1, group = row >> shift), then the rows.
QXV_INLINE void chromaVer(uint16_t* p, int32_t step, const uint16_t* pAlpha, const uint16_t* pBeta,
                          const uint8_t* e0, const uint8_t* e1, int shift, const __m128i (&bs)[2],
                          const __m128i (&tc)[2], __m128i maxs) {
  bool whole = true;
  for (int g = 0; g < 8 >> shift; ++g) whole &= (e0[g] != 0) & (e1[g] != 0);
  int rowEdges[8];
  if (QXV_LIKELY(whole)) {
    chromaVerRows<true>(p, step, pAlpha, pBeta, bs, tc, rowEdges, maxs);
    return;
  }
  for (int i = 0; i < 8; ++i) rowEdges[i] = (e0[i >> shift] ? 1 : 0) | (e1[i >> shift] ? 2 : 0);
  chromaVerRows<false>(p, step, pAlpha, pBeta, bs, tc, rowEdges, maxs);
}

}  // namespace

void ownqxviFilterDeblockingChromaHorEdge_H264_16u(uint16_t* p, int32_t step, const uint16_t* pAlpha,
                                                   const uint16_t* pBeta, const uint16_t* pT, const uint8_t* pBS,
                                                   int32_t maxSample) {
  chromaHor<2, 8, false>(p, step, pAlpha, pBeta, pT, pBS, maxSample);
}

void ownqxviFilterDeblockingChroma422HorEdge_H264_16u(uint16_t* p, int32_t step, const uint16_t* pAlpha,
                                                      const uint16_t* pBeta, const uint16_t* pT, const uint8_t* pBS,
                                                      int32_t maxSample) {
  chromaHor<4, 4, true>(p, step, pAlpha, pBeta, pT, pBS, maxSample);
}

// 8 rows, entries 8e + k per row pair.
void ownqxviFilterDeblockingChromaVerEdge_H264_16u(uint16_t* p, int32_t step, const uint16_t* pAlpha,
                                                   const uint16_t* pBeta, const uint16_t* pT, const uint8_t* pBS,
                                                   int32_t maxSample) {
  if ((ownDbWord(pBS) | ownDbWord(pBS + 8)) == 0) return;
  const __m128i bs[2] = {spread4x2(pBS), spread4x2(pBS + 8)}, tc[2] = {spread4x2(pT), spread4x2(pT + 4)};
  chromaVer(p, step, pAlpha, pBeta, pBS, pBS + 8, 1, bs, tc, maxSampleLanes(maxSample));
}

// 16 rows, entries 8e + g per 4 rows: two 8-row halves, each on its own
// entries 8e + 2h, 8e + 2h + 1.
void ownqxviFilterDeblockingChroma422VerEdge_H264_16u(uint16_t* p, int32_t step, const uint16_t* pAlpha,
                                                      const uint16_t* pBeta, const uint16_t* pT, const uint8_t* pBS,
                                                      int32_t maxSample) {
  const __m128i maxs = maxSampleLanes(maxSample);
  for (int h = 0; h < 2; ++h) {
    if ((pBS[2 * h] | pBS[2 * h + 1] | pBS[8 + 2 * h] | pBS[9 + 2 * h]) == 0) continue;
    const __m128i bs[2] = {spread2x4(pBS + 2 * h), spread2x4(pBS + 8 + 2 * h)};
    const __m128i tc[2] = {spread2x4(pT + 2 * h), spread2x4(pT + 4 + 2 * h)};
    chromaVer(row(p, step, 8 * h), step, pAlpha, pBeta, pBS + 2 * h, pBS + 8 + 2 * h, 2, bs, tc, maxs);
  }
}

namespace {

// Field-pair luma: rows 0..7 of columns -4..3 in one transpose, bS and tc0
// entry r >> 1. kAll: every entry is nonzero; otherwise the rows whose
// entry is 0 are not read (their lanes come from kZeroRow).
template <bool kAll>
QXV_INLINE void lumaField(uint16_t* p, int32_t step, const uint16_t* pAlpha, const uint16_t* pBeta,
                          const uint16_t* pT, const uint8_t* pBS, int32_t maxSample) {
  __m128i c[8];
  for (int i = 0; i < 8; ++i) c[i] = ownLoad16(kAll || pBS[i >> 1] ? row(p, step, i) - 4 : kZeroRow);
  ownTranspose8x8_epi16(c);
  LumaLanes v{c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]};
  const bool anyStrong = pBS[0] == 4 || pBS[1] == 4 || pBS[2] == 4 || pBS[3] == 4;
  const int mm = lumaLines(v, spread4x2(pBS), spread4x2(pT), anyStrong, thresholds(0, pAlpha, pBeta),
                           clampLanes(maxSample));
  if (!mm) return;
  c[1] = v.p2, c[2] = v.p1, c[3] = v.p0, c[4] = v.q0, c[5] = v.q1, c[6] = v.q2;
  ownTranspose8x8_epi16(c);
  for (int i = 0; i < 8; ++i)
    if (mm & (3 << (2 * i))) ownStore16(row(p, step, i) - 4, c[i]);
}

// Field-pair chroma: rows 0..3 of columns -2..1 (lanes 0..3), bS and tc0
// entry r. kAll: every entry is nonzero; otherwise the rows whose entry is
// 0 are not read (their lanes come from kZeroRow).
template <bool kAll>
QXV_INLINE void chromaField(uint16_t* p, int32_t step, const uint16_t* pAlpha, const uint16_t* pBeta,
                            const uint16_t* pT, const uint8_t* pBS, int32_t maxSample) {
  __m128i r[4], c[4];
  for (int i = 0; i < 4; ++i) r[i] = ownLoad8(kAll || pBS[i] ? row(p, step, i) - 2 : kZeroRow);
  // 4x4 transpose: c[k] lane i is sample k of row i.
  const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpacklo_epi16(r[2], r[3]);
  c[0] = _mm_unpacklo_epi32(a0, a1), c[2] = _mm_unpackhi_epi32(a0, a1);
  c[1] = _mm_unpackhi_epi64(c[0], _mm_setzero_si128()), c[3] = _mm_unpackhi_epi64(c[2], _mm_setzero_si128());
  c[0] = _mm_unpacklo_epi64(c[0], _mm_setzero_si128()), c[2] = _mm_unpacklo_epi64(c[2], _mm_setzero_si128());
  const __m128i bs = _mm_shuffle_epi8(ownLoad4(pBS), _mm_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, -1, -1, -1, -1, -1,
                                                                    -1, -1, -1));
  const Thresholds t = thresholds(0, pAlpha, pBeta);
  const __m128i m = _mm_and_si128(F::decide(c[0], c[1], c[2], c[3], t.alpha, t.beta), F::nonzero(bs));
  const int mm = _mm_movemask_epi8(m);
  if (!mm) return;
  F::chromaEdge(c[0], c[1], c[2], c[3], m, _mm_cmpeq_epi16(bs, splat(4)), ownLoad8(pT), maxSampleLanes(maxSample));
  // Back to rows: row i in lanes 0..3 of the 16-bit interleaves.
  const __m128i b0 = _mm_unpacklo_epi16(c[0], c[1]), b1 = _mm_unpacklo_epi16(c[2], c[3]);
  r[0] = _mm_unpacklo_epi32(b0, b1), r[2] = _mm_unpackhi_epi32(b0, b1);
  r[1] = _mm_srli_si128(r[0], 8), r[3] = _mm_srli_si128(r[2], 8);
  for (int i = 0; i < 4; ++i)
    if (mm & (3 << (2 * i))) ownStore8(row(p, step, i) - 2, r[i]);
}

// A field-pair kernel: nothing on four zero entries, Whole (every row read)
// when all four are nonzero, else Part (rows with entry 0 not read).
template <void (*Whole)(uint16_t*, int32_t, const uint16_t*, const uint16_t*, const uint16_t*, const uint8_t*, int32_t),
          void (*Part)(uint16_t*, int32_t, const uint16_t*, const uint16_t*, const uint16_t*, const uint8_t*, int32_t)>
QXV_INLINE void field(uint16_t* p, int32_t step, const uint16_t* pAlpha, const uint16_t* pBeta, const uint16_t* pT,
                      const uint8_t* pBS, int32_t maxSample) {
  const uint32_t w = ownDbWord(pBS);
  if (w == 0) return;
  if (QXV_LIKELY(ownDbAllNonzero(w)))
    Whole(p, step, pAlpha, pBeta, pT, pBS, maxSample);
  else
    Part(p, step, pAlpha, pBeta, pT, pBS, maxSample);
}

[[gnu::noinline]] void lumaFieldPartial(uint16_t* p, int32_t step, const uint16_t* pAlpha, const uint16_t* pBeta,
                                       const uint16_t* pT, const uint8_t* pBS, int32_t maxSample) {
  lumaField<false>(p, step, pAlpha, pBeta, pT, pBS, maxSample);
}
[[gnu::noinline]] void chromaFieldPartial(uint16_t* p, int32_t step, const uint16_t* pAlpha, const uint16_t* pBeta,
                                         const uint16_t* pT, const uint8_t* pBS, int32_t maxSample) {
  chromaField<false>(p, step, pAlpha, pBeta, pT, pBS, maxSample);
}

}  // namespace

void ownqxviFilterDeblockingLumaVerEdgeMBAFF_H264_16u(uint16_t* p, int32_t step, const uint16_t* pAlpha,
                                                      const uint16_t* pBeta, const uint16_t* pT, const uint8_t* pBS,
                                                      int32_t maxSample) {
  field<lumaField<true>, lumaFieldPartial>(p, step, pAlpha, pBeta, pT, pBS, maxSample);
}

void ownqxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u(uint16_t* p, int32_t step, const uint16_t* pAlpha,
                                                        const uint16_t* pBeta, const uint16_t* pT, const uint8_t* pBS,
                                                        int32_t maxSample) {
  field<chromaField<true>, chromaFieldPartial>(p, step, pAlpha, pBeta, pT, pBS, maxSample);
}
