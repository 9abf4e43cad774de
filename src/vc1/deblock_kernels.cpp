// VC-1 deblocking kernels (SSSE3): a group of 8 lines as P1..P8 in 16-bit
// lanes (lanes: lines), filtered under a lane mask; horizontal edges load
// the eight rows, vertical edges transpose the rows into lines and store the
// two changed samples of each row back.
#include <tmmintrin.h>

#include <cstring>
#include <utility>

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

// (2(x1 - x4) - 5(x2 - x3) + 4) >> 3 from the byte pairs (x1, x2) and
// (x3, x4) of each lane: 2x1 - 5x2 and 5x3 - 2x4 as unsigned-by-signed
// pair products; |result| <= 223.
QXV_INLINE __m128i edgeTerm(__m128i x12, __m128i x34) {
  const __m128i c2m5 = _mm_set1_epi16(static_cast<int16_t>(0xFB02)), c5m2 = _mm_set1_epi16(static_cast<int16_t>(0xFE05));
  const __m128i s = _mm_add_epi16(_mm_maddubs_epi16(x12, c2m5), _mm_maddubs_epi16(x34, c5m2));
  return _mm_srai_epi16(_mm_add_epi16(s, _mm_set1_epi16(4)), 3);
}

QXV_INLINE __m128i times5(__m128i x) { return _mm_add_epi16(_mm_slli_epi16(x, 2), x); }

// Filters eight lines given as byte pairs (P1, P2), (P3, P4), (P5, P6),
// (P7, P8) per 16-bit lane, for the lanes `enable` holds; p4 and p5 receive
// the new P4 and P5 (16-bit lanes). Returns false, leaving them unset, when
// no line changes.
template <Decide D>
QXV_INLINE bool filterLines(const __m128i q[4], int32_t pquant, __m128i enable, __m128i& p4, __m128i& p5) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i pq = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(pquant))));
  const __m128i a0 = edgeTerm(q[1], q[2]);
  const __m128i abs0 = _mm_abs_epi16(a0);
  const __m128i a3 = _mm_min_epi16(_mm_abs_epi16(edgeTerm(q[0], q[1])), _mm_abs_epi16(edgeTerm(q[2], q[3])));
  const __m128i x4 = _mm_srli_epi16(q[1], 8), x5 = _mm_and_si128(q[2], _mm_set1_epi16(0xFF));
  const __m128i t = _mm_sub_epi16(x4, x5);
  const __m128i clip = _mm_srai_epi16(_mm_sub_epi16(t, _mm_srai_epi16(t, 15)), 1);
  __m128i m = _mm_and_si128(_mm_cmpgt_epi16(pq, abs0), _mm_cmpgt_epi16(abs0, a3));
  m = _mm_andnot_si128(_mm_cmpeq_epi16(clip, zero), m);
  const __m128i decide = D == Decide::OneChannel ? _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, 0xAA), 0xAA)
                                                 : _mm_shuffle_epi32(m, 0xAA);
  m = _mm_and_si128(_mm_and_si128(m, decide), enable);
  if (_mm_movemask_epi8(m) == 0) return false;
  // 5(sign(a0) a3 - a0): |.| <= 2230; truncated by (x + 7 if negative) >> 3.
  const __m128i prod = times5(_mm_sub_epi16(_mm_sign_epi16(a3, a0), a0));
  __m128i d = _mm_srai_epi16(_mm_add_epi16(prod, _mm_and_si128(_mm_srai_epi16(prod, 15), _mm_set1_epi16(7))), 3);
  d = _mm_min_epi16(_mm_max_epi16(d, _mm_min_epi16(clip, zero)), _mm_max_epi16(clip, zero));
  d = _mm_and_si128(d, m);
  p4 = _mm_sub_epi16(x4, d);
  p5 = _mm_add_epi16(x5, d);
  return true;
}

// Horizontal edge, 8 lines: bytes 0..7 of rows -4..+3 from p, given as the
// byte pairs of rows (-4, -3), (-2, -1), (0, 1), (2, 3).
template <Decide D>
QXV_INLINE void filterHor(uint8_t* p, int32_t step, int32_t pquant, __m128i enable, const __m128i q[4]) {
  __m128i p4, p5;
  if (!filterLines<D>(q, pquant, enable, p4, p5)) return;
  ownStore8(ownRowPtr(p, step, -1), _mm_packus_epi16(p4, p4));
  ownStore8(p, _mm_packus_epi16(p5, p5));
}
template <Decide D>
QXV_INLINE void horGroup(uint8_t* p, int32_t step, int32_t pquant, __m128i enable) {
  __m128i q[4];
  for (int k = 0; k < 4; ++k)
    q[k] = _mm_unpacklo_epi8(ownLoad8(ownRowPtr(p, step, 2 * k - 4)), ownLoad8(ownRowPtr(p, step, 2 * k - 3)));
  filterHor<D>(p, step, pquant, enable, q);
}
// Two groups side by side (16 bytes a row).
QXV_INLINE void horGroups16(uint8_t* p, int32_t step, int32_t pquant, __m128i enable0, __m128i enable1) {
  __m128i r[8], lo[4], hi[4];
  for (int k = 0; k < 8; ++k) r[k] = ownLoad16(ownRowPtr(p, step, k - 4));
  for (int k = 0; k < 4; ++k) {
    lo[k] = _mm_unpacklo_epi8(r[2 * k], r[2 * k + 1]);
    hi[k] = _mm_unpackhi_epi8(r[2 * k], r[2 * k + 1]);
  }
  filterHor<Decide::OneChannel>(p, step, pquant, enable0, lo);
  filterHor<Decide::OneChannel>(p + 8, step, pquant, enable1, hi);
}

template <int I>
QXV_INLINE void storePair(uint8_t* p, int32_t step, __m128i words) {
  const uint16_t w = static_cast<uint16_t>(_mm_extract_epi16(words, I));
  std::memcpy(ownRowPtr(p, step, I) - 1, &w, 2);
}

// Vertical one-channel edge: rows First..First + Count - 1 of the group
// (the others are neither read nor written). Each row's bytes -4..+3 are
// four byte pairs; transposed as 16-bit words, vector j holds pair j of
// every row.
template <int First, int Count>
QXV_INLINE void verGroup(uint8_t* p, int32_t step, int32_t pquant, __m128i enable) {
  const __m128i zero = _mm_setzero_si128();
  __m128i row[8];
  for (int i = 0; i < 8; ++i)
    row[i] = i >= First && i < First + Count ? ownLoad8(ownRowPtr(p, step, i) - 4) : zero;
  const __m128i t0 = _mm_unpacklo_epi16(row[0], row[1]), t1 = _mm_unpacklo_epi16(row[2], row[3]);
  const __m128i t2 = _mm_unpacklo_epi16(row[4], row[5]), t3 = _mm_unpacklo_epi16(row[6], row[7]);
  const __m128i u0 = _mm_unpacklo_epi32(t0, t1), u1 = _mm_unpackhi_epi32(t0, t1);
  const __m128i u2 = _mm_unpacklo_epi32(t2, t3), u3 = _mm_unpackhi_epi32(t2, t3);
  const __m128i q[4] = {_mm_unpacklo_epi64(u0, u2), _mm_unpackhi_epi64(u0, u2), _mm_unpacklo_epi64(u1, u3),
                        _mm_unpackhi_epi64(u1, u3)};
  __m128i p4, p5;
  if (!filterLines<Decide::OneChannel>(q, pquant, enable, p4, p5)) return;
  // Row i's bytes -1 and 0 as word i.
  const __m128i words = _mm_or_si128(p4, _mm_slli_epi16(p5, 8));
  [&]<int... I>(std::integer_sequence<int, I...>) {
    (storePair<First + I>(p, step, words), ...);
  }(std::make_integer_sequence<int, Count>{});
}

// Interleaved vertical edge, rows 0..3 from p: bytes -8..+7 of each row as
// eight U/V pairs, transposed into lines U r0, V r0, U r1, ...
QXV_INLINE void verGroupC2(uint8_t* p, int32_t step, int32_t pquant, __m128i enable) {
  __m128i r[4];
  for (int i = 0; i < 4; ++i) r[i] = ownLoad16(ownRowPtr(p, step, i) - 8);
  const __m128i t0 = _mm_unpacklo_epi16(r[0], r[1]), t1 = _mm_unpacklo_epi16(r[2], r[3]);
  const __m128i t2 = _mm_unpackhi_epi16(r[0], r[1]), t3 = _mm_unpackhi_epi16(r[2], r[3]);
  // P(2j+1) and P(2j+2) of the eight lines, eight bytes each.
  const __m128i v[4] = {_mm_unpacklo_epi32(t0, t1), _mm_unpackhi_epi32(t0, t1), _mm_unpacklo_epi32(t2, t3),
                        _mm_unpackhi_epi32(t2, t3)};
  __m128i q[4], p4, p5;
  for (int j = 0; j < 4; ++j) q[j] = _mm_unpacklo_epi8(v[j], _mm_srli_si128(v[j], 8));
  if (!filterLines<Decide::Interleaved>(q, pquant, enable, p4, p5)) return;
  // Row i's bytes -2..+1 (U P4, V P4, U P5, V P5) as dword i.
  alignas(16) uint32_t quads[4];
  ownStoreAligned16(quads, _mm_unpacklo_epi16(_mm_packus_epi16(p4, p4), _mm_packus_epi16(p5, p5)));
  for (int i = 0; i < 4; ++i) std::memcpy(ownRowPtr(p, step, i) - 2, &quads[i], 4);
}

// The interleaved mask of chroma group k.
QXV_INLINE __m128i maskC2(uint32_t flagsU, uint32_t flagsV, int k) {
  return _mm_or_si128(mask(DeblockSegmentMaskC2_VC1[(flagsU >> (k + 1)) & 1u]),
                      mask(DeblockSegmentMaskC2_VC1[2 + ((flagsV >> (k + 1)) & 1u)]));
}

}  // namespace

void ownqxviDeblockHorEdgeLuma_VC1(uint8_t* p, int32_t pquant, int32_t step, uint32_t flags) {
  horGroups16(p, step, pquant, mask(DeblockSegmentMask_VC1[flags & 3u]),
              mask(DeblockSegmentMask_VC1[(flags >> 2) & 3u]));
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
