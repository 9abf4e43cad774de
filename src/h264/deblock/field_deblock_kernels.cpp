// The 8-bit field-pair and 4:2:2 chroma deblocking kernels. The field-pair
// luma and 4:2:2 vertical kernels are SSSE3 (deblock_simd.h): rows loaded
// (only those, or the 4-byte parts of them, whose bS entry is not 0; the
// rest read as 0), transposed so that a lane is a row, filtered, transposed
// back and stored on the rows that pass the decision. The field-pair
// chroma kernel takes its 4 rows of 4 bytes the same way; the 4:2:2
// horizontal kernel filters rows, two edges per vector.
//
// Field-pair luma: the 8 bytes of columns -4..3 of rows 0..7 in lanes 0..7
// (lanes 8..15 have bS 0). alpha or beta beyond a byte has no byte-lane
// form; such calls run the model (the field-pair chroma kernel likewise).
// 4:2:2 vertical: the 8 bytes of columns -2..5 of rows 0..15, 16 lanes; the
// two edges share no sample (edge 0 writes columns -1 and 0, edge 1 reads
// 2..5), so both are filtered from the same columns.
#include <tmmintrin.h>

#include "core/simd.h"
#include "h264/deblock/deblock_simd.h"
#include "h264/deblock/field_deblock.h"

namespace {

// Rows of 8 bytes in the low halves of r[0..7] to the columns: c[k] =
// [column 2k of rows 0..7 | column 2k + 1 of rows 0..7]; the same on
// columns (8 lanes each, low halves) gives the rows back two per vector.
QXV_INLINE void transpose8x8(const __m128i* r, __m128i* c) { ownDbTranspose8Rows<1>(r, c); }

// Row i of a pair vector o[i >> 1] to memory.
QXV_INLINE void storeRow8(uint8_t* p, const __m128i* o, int i) {
  if (i & 1)
    ownStore8Hi(p, o[i >> 1]);
  else
    ownStore8(p, o[i >> 1]);
}

}  // namespace

namespace {

// Field-pair luma; kAll: every entry is nonzero, else the rows whose entry
// is 0 are neither read (their lanes hold 0) nor written.
template <bool kAll>
QXV_INLINE void lumaField(uint8_t* p, int32_t step, uint32_t alpha, uint32_t beta, const uint8_t* pT,
                          const uint8_t* pBS, uint32_t w) {
  __m128i r[8], c[4];
  for (int i = 0; i < 8; ++i) r[i] = ownLoad8(ownDbReadAt(kAll || pBS[i >> 1], ownDbRow(p, step, i) - 4));
  transpose8x8(r, c);
  ownDb8::Lanes v{c[0], _mm_srli_si128(c[0], 8), c[1], _mm_srli_si128(c[1], 8),
                  c[2], _mm_srli_si128(c[2], 8), c[3], _mm_srli_si128(c[3], 8)};
  // Entry r >> 1 in lane r (lanes 8..15: 0).
  const __m128i rows = _mm_setr_epi8(0, 0, 1, 1, 2, 2, 3, 3, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i bs = _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(w)), rows);
  const __m128i tc0 = _mm_shuffle_epi8(ownLoad4(pT), rows);
  const __m128i beta8 = ownDb8::threshold(beta);
  const __m128i m = ownDbDecide(v.p1, v.p0, v.q0, v.q1, ownDb8::threshold(alpha), beta8, bs);
  if (!_mm_movemask_epi8(m)) return;
  // Without an entry that has bit 2 set none is 4: the normal filter alone.
  if (w & 0x04040404u)
    ownDb8::lumaEdge(v, m, _mm_cmpeq_epi8(bs, ownDbLanes8::splat(4)), beta8, tc0,
                     ownDb8::threshold((alpha >> 2) + 2u), _mm_setzero_si128());
  else
    ownDb8::lumaNormal(v, m, beta8, tc0, _mm_setzero_si128());
  const __m128i x[8] = {v.p3, v.p2, v.p1, v.p0, v.q0, v.q1, v.q2, v.q3};
  __m128i o[4];
  transpose8x8(x, o);
  alignas(16) uint8_t scratch[8];
  for (int i = 0; i < 8; ++i) storeRow8(kAll || pBS[i >> 1] ? ownDbRow(p, step, i) - 4 : scratch, o, i);
}

[[gnu::noinline]] void lumaFieldPartial(uint8_t* p, int32_t step, uint32_t alpha, uint32_t beta, const uint8_t* pT,
                                       const uint8_t* pBS, uint32_t w) {
  lumaField<false>(p, step, alpha, beta, pT, pBS, w);
}

}  // namespace

void ownqxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u(uint8_t* p, int32_t step, uint32_t alpha, uint32_t beta,
                                                       const uint8_t* pT, const uint8_t* pBS) {
  const uint32_t w = ownDbWord(pBS);
  if (w == 0) return;
  if (QXV_UNLIKELY((alpha | beta) > 255u)) {
    ownDeblockFieldModel8<kDeblock8FieldLuma>(p, step, alpha, beta, pT, pBS);
    return;
  }
  if (QXV_LIKELY(ownDbAllNonzero(w)))
    lumaField<true>(p, step, alpha, beta, pT, pBS, w);
  else
    lumaFieldPartial(p, step, alpha, beta, pT, pBS, w);
}

void ownqxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u(uint8_t* p, int32_t step, uint32_t alpha, uint32_t beta,
                                                         const uint8_t* pT, const uint8_t* pBS) {
  const uint32_t w = ownDbWord(pBS);
  if (w == 0) return;
  if (QXV_UNLIKELY((alpha | beta) > 255u)) {
    ownDeblockFieldModel8<kDeblock8FieldChroma>(p, step, alpha, beta, pT, pBS);
    return;
  }
  // Rows 0..3 of columns -2..1 (a row whose entry is 0 reads zeros), then
  // t = [column -2 | -1 | 0 | 1] of rows 0..3: lanes 0..3 of p1, p0, q0, q1
  // (the lanes above hold other columns; their bS lanes are 0).
  __m128i r[4];
  for (int i = 0; i < 4; ++i) r[i] = ownLoad4(ownDbReadAt(pBS[i], ownDbRow(p, step, i) - 2));
  const __m128i t = _mm_unpacklo_epi16(_mm_unpacklo_epi8(r[0], r[1]), _mm_unpacklo_epi8(r[2], r[3]));
  const __m128i bs = _mm_cvtsi32_si128(static_cast<int>(w));
  __m128i p0 = _mm_srli_si128(t, 4), q0 = _mm_srli_si128(t, 8);
  const __m128i q1 = _mm_srli_si128(t, 12);
  const int m = _mm_movemask_epi8(ownDbChroma(t, p0, q0, q1, ownDb8::threshold(alpha), ownDb8::threshold(beta),
                                              ownLoad4(pT), bs, _mm_cmpeq_epi8(bs, ownDbLanes8::splat(4)))) & 0xF;
  if (!m) return;
  // Back to rows: row i in bytes 4i..4i + 3; rows that fail the decision
  // are stored to a scratch word.
  __m128i o = _mm_unpacklo_epi16(_mm_unpacklo_epi8(t, p0), _mm_unpacklo_epi8(q0, q1));
  alignas(4) uint8_t scratch[4];
  for (int i = 0; i < 4; ++i, o = _mm_srli_si128(o, 4)) ownStore4(m & (1 << i) ? ownDbRow(p, step, i) - 2 : scratch, o);
}

// The 4:2:2 horizontal edges, two per vector: edges 2k and 2k + 1 share no
// row (edge e writes rows 4e - 1 and 4e, reads 4e - 2..4e + 1), so lanes
// 0..7 hold the 8 columns of edge 2k and lanes 8..15 those of edge 2k + 1,
// each with its own thresholds. An edge whose entries are all 0 reads
// zeros; one whose first entry is 4 has every lane strong (bS lanes made
// nonzero, so that every column is decided).
void ownqxviFilterDeblockingChroma422HorEdge_H264_8u(uint8_t* p, int32_t step, const uint8_t* a, const uint8_t* b,
                                                     const uint8_t* pT, const uint8_t* pBS) {
  for (int k = 0; k < 2; ++k) {
    const uint8_t* eb = pBS + 8 * k;
    const uint32_t w0 = ownDbWord(eb), w1 = ownDbWord(eb + 4);
    if ((w0 | w1) == 0) continue;
    uint8_t* q = ownDbRow(p, step, 8 * k);
    __m128i x[4];
    for (int y = 0; y < 4; ++y)
      x[y] = _mm_unpacklo_epi64(ownLoad8(ownDbReadAt(w0, ownDbRow(q, step, y - 2))),
                                ownLoad8(ownDbReadAt(w1, ownDbRow(q, step, y + 2))));
    const __m128i strong = _mm_unpacklo_epi64(_mm_set1_epi8(eb[0] == 4 ? -1 : 0), _mm_set1_epi8(eb[4] == 4 ? -1 : 0));
    const __m128i bs = _mm_or_si128(ownDbSpread2(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(w0)),
                                                                    _mm_cvtsi32_si128(static_cast<int>(w1)))),
                                    strong);
    const __m128i alpha = _mm_unpacklo_epi64(ownDb8::threshold(a[k]), ownDb8::threshold(a[1]));
    const __m128i beta = _mm_unpacklo_epi64(ownDb8::threshold(b[k]), ownDb8::threshold(b[1]));
    const int m = _mm_movemask_epi8(ownDbChroma(x[0], x[1], x[2], x[3], alpha, beta, ownDbSpread2(ownLoad8(pT + 8 * k)),
                                                bs, strong));
    if (m & 0xFF) {
      ownStore8(ownDbRow(q, step, -1), x[1]);
      ownStore8(q, x[2]);
    }
    if (m & 0xFF00) {
      ownStore8Hi(ownDbRow(q, step, 3), x[1]);
      ownStore8Hi(ownDbRow(q, step, 4), x[2]);
    }
  }
}

namespace {

// The 8 bytes of columns -2..5 of a row (row points at column -2) whose
// edges E are read (bit e: edge e's 4 bytes; the others read as 0), and
// their store.
template <int E>
QXV_INLINE __m128i loadEdges(const uint8_t* row) {
  if constexpr (E == 3) return ownLoad8(row);
  if constexpr (E == 1) return ownLoad4(row);
  if constexpr (E == 2) return _mm_slli_si128(ownLoad4(row + 4), 4);
  return _mm_setzero_si128();
}
template <int E>
QXV_INLINE void storeEdges(uint8_t* row, __m128i v) {
  if constexpr (E == 3) ownStore8(row, v);
  if constexpr (E == 1) ownStore4(row, v);
  if constexpr (E == 2) ownStore4(row + 4, _mm_srli_si128(v, 4));
}

// The 4 rows of a group (row points at column -2 of its first) with edges
// `edges`: loads into r[0..3], or stores of v(0..3).
QXV_INLINE void loadGroup(__m128i* r, const uint8_t* row, int32_t step, int edges) {
  auto rows = [&](auto load) {
    for (int i = 0; i < 4; ++i) r[i] = load(ownDbRow(row, step, i));
  };
  switch (edges) {
    case 3: rows([](const uint8_t* q) { return loadEdges<3>(q); }); break;
    case 2: rows([](const uint8_t* q) { return loadEdges<2>(q); }); break;
    case 1: rows([](const uint8_t* q) { return loadEdges<1>(q); }); break;
    default: rows([](const uint8_t* q) { return loadEdges<0>(q); }); break;
  }
}
template <class V>
QXV_INLINE void storeGroup(uint8_t* row, int32_t step, int edges, V&& v) {
  auto rows = [&](auto store) {
    for (int i = 0; i < 4; ++i) store(ownDbRow(row, step, i), v(i));
  };
  switch (edges) {
    case 3: rows([](uint8_t* q, __m128i x) { storeEdges<3>(q, x); }); break;
    case 2: rows([](uint8_t* q, __m128i x) { storeEdges<2>(q, x); }); break;
    case 1: rows([](uint8_t* q, __m128i x) { storeEdges<1>(q, x); }); break;
    default: break;
  }
}

// The 4:2:2 vertical edges; kWhole: every entry of both edges is nonzero,
// else the rows of group g read and write only the edges whose entry g is
// not 0 (groupEdges[g], bit e for edge e).
template <bool kWhole>
QXV_INLINE void chroma422Ver(uint8_t* p, int32_t step, const uint8_t* pAlpha, const uint8_t* pBeta,
                             const uint8_t* pT, uint32_t w0, uint32_t w1, const int (&groupEdges)[4]) {
  __m128i r[16];
  for (int g = 0; g < 4; ++g) {
    const uint8_t* row = ownDbRow(p, step, 4 * g) - 2;
    if constexpr (kWhole)
      for (int i = 0; i < 4; ++i) r[4 * g + i] = ownLoad8(ownDbRow(row, step, i));
    else
      loadGroup(r + 4 * g, row, step, groupEdges[g]);
  }
  // Columns -2..5 of rows 0..15: lo[k], hi[k] = [column 2k | 2k + 1] of
  // rows 0..7 and 8..15.
  __m128i lo[4], hi[4];
  transpose8x8(r, lo);
  transpose8x8(r + 8, hi);
  __m128i x[8];
  for (int k = 0; k < 4; ++k) {
    x[2 * k] = _mm_unpacklo_epi64(lo[k], hi[k]);
    x[2 * k + 1] = _mm_unpackhi_epi64(lo[k], hi[k]);
  }
  const uint32_t ws[2] = {w0, w1};
  int m[2] = {0, 0};
  for (int e = 0; e < 2; ++e) {
    if (ws[e] == 0) continue;
    const __m128i bs = ownDbSpread4(_mm_cvtsi32_si128(static_cast<int>(ws[e])));
    __m128i* y = x + 4 * e;
    m[e] = _mm_movemask_epi8(ownDbChroma(y[0], y[1], y[2], y[3], ownDb8::threshold(pAlpha[e]),
                                         ownDb8::threshold(pBeta[e]), ownDbSpread4(ownLoad4(pT + 4 * e)), bs,
                                         _mm_cmpeq_epi8(bs, ownDbLanes8::splat(4))));
  }
  if (!(m[0] | m[1])) return;
  // Back to rows: byte pairs of columns (2k, 2k + 1) per 8-row half, then
  // 4-byte groups, then 8-byte rows, two per vector.
  __m128i a[4][2];
  for (int k = 0; k < 4; ++k)
    a[k][0] = _mm_unpacklo_epi8(x[2 * k], x[2 * k + 1]), a[k][1] = _mm_unpackhi_epi8(x[2 * k], x[2 * k + 1]);
  for (int h = 0; h < 2; ++h) {
    const __m128i l0 = _mm_unpacklo_epi16(a[0][h], a[1][h]), l1 = _mm_unpackhi_epi16(a[0][h], a[1][h]);
    const __m128i r0 = _mm_unpacklo_epi16(a[2][h], a[3][h]), r1 = _mm_unpackhi_epi16(a[2][h], a[3][h]);
    const __m128i o[4] = {_mm_unpacklo_epi32(l0, r0), _mm_unpackhi_epi32(l0, r0), _mm_unpacklo_epi32(l1, r1),
                          _mm_unpackhi_epi32(l1, r1)};
    for (int g = 0; g < 2; ++g) {
      uint8_t* row = ownDbRow(p, step, 8 * h + 4 * g) - 2;
      if constexpr (kWhole)
        for (int i = 0; i < 4; ++i) storeRow8(ownDbRow(row, step, i), o + 2 * g, i);
      else
        storeGroup(row, step, groupEdges[2 * h + g],
                   [&](int i) { return i & 1 ? _mm_srli_si128(o[2 * g + (i >> 1)], 8) : o[2 * g + (i >> 1)]; });
    }
  }
}

[[gnu::noinline]] void chroma422VerPartial(uint8_t* p, int32_t step, const uint8_t* pAlpha, const uint8_t* pBeta,
                                          const uint8_t* pT, uint32_t w0, uint32_t w1, const int (&groupEdges)[4]) {
  chroma422Ver<false>(p, step, pAlpha, pBeta, pT, w0, w1, groupEdges);
}

}  // namespace

void ownqxviFilterDeblockingChroma422VerEdge_H264_8u(uint8_t* p, int32_t step, const uint8_t* pAlpha,
                                                     const uint8_t* pBeta, const uint8_t* pT, const uint8_t* pBS) {
  const uint32_t w0 = ownDbWord(pBS), w1 = ownDbWord(pBS + 8);
  if ((w0 | w1) == 0) return;
  int groupEdges[4] = {3, 3, 3, 3};
  if (QXV_LIKELY(ownDbAllNonzero(w0) && ownDbAllNonzero(w1))) {
    chroma422Ver<true>(p, step, pAlpha, pBeta, pT, w0, w1, groupEdges);
    return;
  }
  for (int g = 0; g < 4; ++g) groupEdges[g] = (pBS[g] ? 1 : 0) | (pBS[8 + g] ? 2 : 0);
  chroma422VerPartial(p, step, pAlpha, pBeta, pT, w0, w1, groupEdges);
}
