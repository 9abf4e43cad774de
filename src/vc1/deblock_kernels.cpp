// VC-1 deblocking kernels (SSSE3): a group of 8 lines as P1..P8 in 16-bit
// lanes (lanes: lines), filtered under a lane mask; horizontal edges load
// the eight rows, vertical edges transpose the rows into lines and store the
// two changed samples of each row back.
#include <tmmintrin.h>

#include <cstring>

#include "core/common.h"
#include "core/simd.h"
#include "h264/inter/edge_replicate.h"
#include "vc1/deblock.h"

alignas(16) constexpr int16_t DeblockSegmentMask_VC1[4][8] = {
    {-1, -1, -1, -1, -1, -1, -1, -1}, {0, 0, 0, 0, -1, -1, -1, -1}, {-1, -1, -1, -1, 0, 0, 0, 0}, {}};
alignas(16) constexpr int16_t DeblockSegmentMaskC2_VC1[4][8] = {
    {-1, 0, -1, 0, -1, 0, -1, 0}, {}, {0, -1, 0, -1, 0, -1, 0, -1}, {}};

namespace {

// Deciding lanes: 2 for lanes 0..3 and 6 for lanes 4..7 (one channel); 4 for
// the even and 5 for the odd lanes (interleaved).
enum class Decide { OneChannel, Interleaved };

QXV_INLINE __m128i mask(const int16_t m[8]) { return ownLoadAligned16(m); }

// (2(x1 - x4) - 5(x2 - x3) + 4) >> 3; |result| <= 223 for bytes.
QXV_INLINE __m128i edgeTerm(__m128i x1, __m128i x2, __m128i x3, __m128i x4) {
  const __m128i t = _mm_sub_epi16(x1, x4);
  const __m128i u = _mm_mullo_epi16(_mm_sub_epi16(x2, x3), _mm_set1_epi16(5));
  return _mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(_mm_add_epi16(t, t), u), _mm_set1_epi16(4)), 3);
}

// Filters the lines of p (P1..P8) whose lanes `enable` holds; updates p[3]
// and p[4]. Returns false, with p unchanged, when no line changes.
template <Decide D>
QXV_INLINE bool filterLines(__m128i p[8], int32_t pquant, __m128i enable) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i pq = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(pquant))));
  const __m128i a0 = edgeTerm(p[2], p[3], p[4], p[5]);
  const __m128i abs0 = _mm_abs_epi16(a0);
  const __m128i a3 = _mm_min_epi16(_mm_abs_epi16(edgeTerm(p[0], p[1], p[2], p[3])),
                                   _mm_abs_epi16(edgeTerm(p[4], p[5], p[6], p[7])));
  const __m128i t = _mm_sub_epi16(p[3], p[4]);
  const __m128i clip = _mm_srai_epi16(_mm_sub_epi16(t, _mm_srai_epi16(t, 15)), 1);
  __m128i q = _mm_and_si128(_mm_cmpgt_epi16(pq, abs0), _mm_cmpgt_epi16(abs0, a3));
  q = _mm_andnot_si128(_mm_cmpeq_epi16(clip, zero), q);
  const __m128i decide = D == Decide::OneChannel ? _mm_shufflehi_epi16(_mm_shufflelo_epi16(q, 0xAA), 0xAA)
                                                 : _mm_shuffle_epi32(q, 0xAA);
  const __m128i m = _mm_and_si128(_mm_and_si128(q, decide), enable);
  if (_mm_movemask_epi8(m) == 0) return false;
  // 5(sign(a0) a3 - a0): |.| <= 2230; truncated by (x + 7 if negative) >> 3.
  const __m128i prod = _mm_mullo_epi16(_mm_sub_epi16(_mm_sign_epi16(a3, a0), a0), _mm_set1_epi16(5));
  __m128i d = _mm_srai_epi16(_mm_add_epi16(prod, _mm_and_si128(_mm_srai_epi16(prod, 15), _mm_set1_epi16(7))), 3);
  d = _mm_min_epi16(_mm_max_epi16(d, _mm_min_epi16(clip, zero)), _mm_max_epi16(clip, zero));
  d = _mm_and_si128(d, m);
  p[3] = _mm_sub_epi16(p[3], d);
  p[4] = _mm_add_epi16(p[4], d);
  return true;
}

// Lines 2j and 2j + 1 from the eight bytes of each half of v[j].
QXV_INLINE void widenLines(const __m128i v[4], __m128i l[8]) {
  const __m128i zero = _mm_setzero_si128();
  for (int j = 0; j < 4; ++j) {
    l[2 * j] = _mm_unpacklo_epi8(v[j], zero);
    l[2 * j + 1] = _mm_unpackhi_epi8(v[j], zero);
  }
}

// Horizontal edge, 8 lines: bytes 0..7 of rows -4..+3 from p.
template <Decide D>
QXV_INLINE void horGroup(uint8_t* p, int32_t step, int32_t pquant, __m128i enable) {
  const __m128i zero = _mm_setzero_si128();
  __m128i r[8];
  for (int k = 0; k < 8; ++k) r[k] = _mm_unpacklo_epi8(ownLoad8(ownRowPtr(p, step, k - 4)), zero);
  if (!filterLines<D>(r, pquant, enable)) return;
  ownStore8(ownRowPtr(p, step, -1), _mm_packus_epi16(r[3], r[3]));
  ownStore8(p, _mm_packus_epi16(r[4], r[4]));
}

// Vertical one-channel edge: rows First..First + Count - 1 of the group
// (the others are neither read nor written) transposed from bytes -4..+3.
template <int First, int Count>
QXV_INLINE void verGroup(uint8_t* p, int32_t step, int32_t pquant, __m128i enable) {
  const __m128i zero = _mm_setzero_si128();
  __m128i row[8];
  for (int i = 0; i < 8; ++i)
    row[i] = i >= First && i < First + Count ? ownLoad8(ownRowPtr(p, step, i) - 4) : zero;
  const __m128i t0 = _mm_unpacklo_epi8(row[0], row[1]), t1 = _mm_unpacklo_epi8(row[2], row[3]);
  const __m128i t2 = _mm_unpacklo_epi8(row[4], row[5]), t3 = _mm_unpacklo_epi8(row[6], row[7]);
  const __m128i u0 = _mm_unpacklo_epi16(t0, t1), u1 = _mm_unpackhi_epi16(t0, t1);
  const __m128i u2 = _mm_unpacklo_epi16(t2, t3), u3 = _mm_unpackhi_epi16(t2, t3);
  // Columns 2j and 2j + 1, eight rows each.
  const __m128i v[4] = {_mm_unpacklo_epi32(u0, u2), _mm_unpackhi_epi32(u0, u2), _mm_unpacklo_epi32(u1, u3),
                        _mm_unpackhi_epi32(u1, u3)};
  __m128i l[8];
  widenLines(v, l);
  if (!filterLines<Decide::OneChannel>(l, pquant, enable)) return;
  // Row i's bytes -1 and 0 as word i.
  alignas(16) uint16_t pairs[8];
  ownStoreAligned16(pairs, _mm_unpacklo_epi8(_mm_packus_epi16(l[3], l[3]), _mm_packus_epi16(l[4], l[4])));
  for (int i = First; i < First + Count; ++i) std::memcpy(ownRowPtr(p, step, i) - 1, &pairs[i], 2);
}

// Interleaved vertical edge, rows 0..3 from p: bytes -8..+7 of each row as
// eight U/V pairs, transposed into lines U r0, V r0, U r1, ...
QXV_INLINE void verGroupC2(uint8_t* p, int32_t step, int32_t pquant, __m128i enable) {
  __m128i r[4];
  for (int i = 0; i < 4; ++i) r[i] = ownLoad16(ownRowPtr(p, step, i) - 8);
  const __m128i t0 = _mm_unpacklo_epi16(r[0], r[1]), t1 = _mm_unpacklo_epi16(r[2], r[3]);
  const __m128i t2 = _mm_unpackhi_epi16(r[0], r[1]), t3 = _mm_unpackhi_epi16(r[2], r[3]);
  // P(2j+1) and P(2j+2) as pairs of four rows.
  const __m128i v[4] = {_mm_unpacklo_epi32(t0, t1), _mm_unpackhi_epi32(t0, t1), _mm_unpacklo_epi32(t2, t3),
                        _mm_unpackhi_epi32(t2, t3)};
  __m128i l[8];
  widenLines(v, l);
  if (!filterLines<Decide::Interleaved>(l, pquant, enable)) return;
  // Row i's bytes -2..+1 (U P4, V P4, U P5, V P5) as dword i.
  alignas(16) uint32_t quads[4];
  ownStoreAligned16(quads, _mm_unpacklo_epi16(_mm_packus_epi16(l[3], l[3]), _mm_packus_epi16(l[4], l[4])));
  for (int i = 0; i < 4; ++i) std::memcpy(ownRowPtr(p, step, i) - 2, &quads[i], 4);
}

// The interleaved mask of chroma group k.
QXV_INLINE __m128i maskC2(uint32_t flagsU, uint32_t flagsV, int k) {
  return _mm_or_si128(mask(DeblockSegmentMaskC2_VC1[(flagsU >> (k + 1)) & 1u]),
                      mask(DeblockSegmentMaskC2_VC1[2 + ((flagsV >> (k + 1)) & 1u)]));
}

}  // namespace

void ownqxviDeblockHorEdgeLuma_VC1(uint8_t* p, int32_t pquant, int32_t step, uint32_t flags) {
  horGroup<Decide::OneChannel>(p, step, pquant, mask(DeblockSegmentMask_VC1[flags & 3u]));
  horGroup<Decide::OneChannel>(p + 8, step, pquant, mask(DeblockSegmentMask_VC1[(flags >> 2) & 3u]));
}

void ownqxviDeblockHorEdgeChroma_VC1(uint8_t* p, int32_t pquant, int32_t step, uint32_t flags) {
  horGroup<Decide::OneChannel>(p, step, pquant, mask(DeblockSegmentMask_VC1[(flags >> 1) & 3u]));
}

void ownqxviDeblockVerEdge_VC1(uint8_t* p, int32_t pquant, int32_t step, uint32_t flags) {
  verGroup<0, 8>(p, step, pquant, mask(DeblockSegmentMask_VC1[(flags >> 4) & 3u]));
}

void ownqxviDeblockVerEdgeLower_VC1(uint8_t* p, int32_t pquant, int32_t step, uint32_t) {
  verGroup<4, 4>(p, step, pquant, mask(DeblockSegmentMask_VC1[1]));
}

void ownqxviDeblockVerEdgeUpper_VC1(uint8_t* p, int32_t pquant, int32_t step, uint32_t) {
  verGroup<0, 4>(p, step, pquant, mask(DeblockSegmentMask_VC1[2]));
}

void ownqxviDeblockHorEdgeChroma_VC1_C2(uint8_t* p, int32_t pquant, int32_t step, uint32_t flagsU,
                                        uint32_t flagsV) {
  for (int k = 0; k < 2; ++k) horGroup<Decide::Interleaved>(p + 8 * k, step, pquant, maskC2(flagsU, flagsV, k));
}

void ownqxviDeblockVerEdgeChroma_VC1_C2(uint8_t* p, int32_t pquant, int32_t step, uint32_t flagsU,
                                        uint32_t flagsV) {
  for (int k = 0; k < 2; ++k) verGroupC2(ownRowPtr(p, step, 4 * k), step, pquant, maskC2(flagsU, flagsV, k));
}

constexpr std::array<ownDeblockEdgeVC1Kernel*, 4> DeblockVerEdgeTable_VC1 = {
    ownqxviDeblockVerEdge_VC1, ownqxviDeblockVerEdgeLower_VC1, ownqxviDeblockVerEdgeUpper_VC1,
    ownqxviEmpty<uint8_t*, int32_t, int32_t, uint32_t>};
