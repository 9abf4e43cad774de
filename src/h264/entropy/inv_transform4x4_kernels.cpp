// SSSE3 kernels of the 4x4 inverse transform and the high-depth
// dequantise-transform-add.
#include "h264/entropy/h264_tables.h"
#include "h264/entropy/inv_transform4x4.h"
#include "h264/entropy/inv_transform4x4_model.h"
#include "h264/entropy/inv_transform4x4_simd.h"
#include "h264/entropy/transform_arith.h"

namespace {

// The inverse transform of a block given as its four columns (lanes: rows
// 0..3), in place; returns the rows, shifted right by 6.
QXV_INLINE void invTransformColumns32(__m128i* v) {
  __m128i g[4];
  ownInv4<ownVecWrap32>(v[0], v[1], v[2], v[3], g[0], g[1], g[2], g[3]);
  ownTranspose4x4_epi32(g[0], g[1], g[2], g[3]);
  // The rounding 32 enters through row 0, which every output takes once
  // with a plus sign; wrap-around sums do not depend on the order.
  g[0] = _mm_add_epi32(g[0], _mm_set1_epi32(32));
  ownInv4<ownVecWrap32>(g[0], g[1], g[2], g[3], v[0], v[1], v[2], v[3]);
  for (int i = 0; i < 4; ++i) v[i] = _mm_srai_epi32(v[i], 6);
}

// The same from four row vectors.
QXV_INLINE void invTransform32(__m128i* v) {
  ownTranspose4x4_epi32(v[0], v[1], v[2], v[3]);
  invTransformColumns32(v);
}

// The low 32 bits of c x s for eight 32-bit levels c (two vectors) and
// eight unsigned 16-bit scales s: with c = h 2^16 + l (l the unsigned low
// half), c x s = l x s + (h x s mod 2^16) 2^16 modulo 2^32. Returns the
// products in the levels' order.
QXV_INLINE void ownDequantLevelsHigh(__m128i c0, __m128i c1, __m128i s, __m128i& p0, __m128i& p1) {
  const __m128i lowHalves = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -128, -128, -128, -128, -128, -128, -128, -128);
  const __m128i highHalves = _mm_setr_epi8(2, 3, 6, 7, 10, 11, 14, 15, -128, -128, -128, -128, -128, -128, -128, -128);
  const __m128i l = _mm_unpacklo_epi64(_mm_shuffle_epi8(c0, lowHalves), _mm_shuffle_epi8(c1, lowHalves));
  const __m128i h = _mm_unpacklo_epi64(_mm_shuffle_epi8(c0, highHalves), _mm_shuffle_epi8(c1, highHalves));
  const __m128i lo = _mm_mullo_epi16(l, s);
  const __m128i hi = _mm_add_epi16(_mm_mulhi_epu16(l, s), _mm_mullo_epi16(h, s));
  p0 = _mm_unpacklo_epi16(lo, hi);
  p1 = _mm_unpackhi_epi16(lo, hi);
}

// True when all 16 levels lie in -32768..32767 (then c + 2^15 lies in
// 0..65535).
QXV_INLINE bool levelsFit16(const __m128i c[4]) {
  const __m128i bias = _mm_set1_epi32(0x8000);
  const __m128i acc = _mm_or_si128(_mm_or_si128(_mm_add_epi32(c[0], bias), _mm_add_epi32(c[1], bias)),
                                   _mm_or_si128(_mm_add_epi32(c[2], bias), _mm_add_epi32(c[3], bias)));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(acc, 16), _mm_setzero_si128())) == 0xFFFF;
}

// True when also all 16 scales lie in 0..32767: then each product is that
// of two signed 16-bit values, exact in 32 bits.
QXV_INLINE bool levelsAndScalesFit16(const __m128i c[4], __m128i s0, __m128i s1) {
  return (_mm_movemask_epi8(_mm_or_si128(s0, s1)) & 0xAAAA) == 0 && levelsFit16(c);
}

// 16 x the built-in level scales of each QP % 6, transposed: entry 4 j + i
// holds raster position 4 i + j. All lie in 160..400.
struct ScalesT {
  alignas(16) int16_t v[6][16];
};
constexpr ScalesT makeScalesT() {
  ScalesT t{};
  for (int r = 0; r < 6; ++r)
    for (int k = 0; k < 16; ++k) t.v[r][4 * (k % 4) + k / 4] = static_cast<int16_t>(16 * LevelScale4x4_H264[r][k]);
  return t;
}
constexpr ScalesT kScalesT = makeScalesT();

// The 32-bit products of eight signed 16-bit values c and s (exact), in the
// lanes' order: lanes 0..3 in lo, 4..7 in hi.
QXV_INLINE void productsEpi16(__m128i c, __m128i s, __m128i& lo, __m128i& hi) {
  const __m128i l = _mm_mullo_epi16(c, s), h = _mm_mulhi_epi16(c, s);
  lo = _mm_unpacklo_epi16(l, h);
  hi = _mm_unpackhi_epi16(l, h);
}

QXV_INLINE const uint16_t* rowAt(const uint16_t* p, uint32_t step, int i) {
  return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(p) + static_cast<size_t>(i) * step);
}
QXV_INLINE uint16_t* rowAt(uint16_t* p, uint32_t step, int i) {
  return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(p) + static_cast<size_t>(i) * step);
}

}  // namespace

void ownqxviTransformResidual4x4Inv_H264_16s(const int16_t* pSrc, int16_t* pDst) {
  __m128i r01, r32;
  ownInvTransform4x4Sat16V(ownLoad16(pSrc), ownLoad16(pSrc + 8), r01, r32);
  ownStore16(pDst, r01);
  ownStore16(pDst + 8, ownSwapHalves(r32));
}

void ownqxviTransformResidual4x4Inv_H264_32s(const int32_t* pSrc, int32_t* pDst) {
  __m128i v[4];
  for (int i = 0; i < 4; ++i) v[i] = ownLoad16(pSrc + 4 * i);
  invTransform32(v);
  for (int i = 0; i < 4; ++i) ownStore16(pDst + 4 * i, v[i]);
}

void ownqxviTransformQuantInvAddPred4x4_H264_16s(const uint8_t* pPred, int32_t predStep, int16_t* pSrcDst,
                                                 const int16_t* pDC, uint8_t* pDst, int32_t dstStep, int32_t QP,
                                                 int32_t acFlag, const int16_t* pLevelScale) {
  const int q = QP / 6;
  if (!acFlag) {
    const int32_t s = pLevelScale ? pLevelScale[0] : 16 * LevelScale4x4_H264[QP % 6][0];
    const int16_t dc = pDC ? *pDC : ownWrap16(ownDequantHigh(pSrcDst[0], static_cast<uint32_t>(s), QP));
    ownAddConstStore_8u<4>(pPred, predStep, pDst, dstStep, _mm_set1_epi16(static_cast<int16_t>(ownDCResidual(dc))));
    return;
  }
  __m128i s01, s23;
  if (pLevelScale) {
    s01 = ownLoad16(pLevelScale);
    s23 = ownLoad16(pLevelScale + 8);
  } else {
    s01 = _mm_slli_epi16(ownLoadAligned16(LevelScale4x4_H264[QP % 6]), 4);
    s23 = _mm_slli_epi16(ownLoadAligned16(LevelScale4x4_H264[QP % 6] + 8), 4);
  }
  __m128i v01 = ownLoad16(pSrcDst), v23 = ownLoad16(pSrcDst + 8);
  if (QP >= 24) {
    // The low 16 bits of (c x s) << (q - 4) come from those of c x s.
    const __m128i up = _mm_cvtsi32_si128(q - 4);
    v01 = _mm_sll_epi16(_mm_mullo_epi16(v01, s01), up);
    v23 = _mm_sll_epi16(_mm_mullo_epi16(v23, s23), up);
  } else {
    const __m128i round = _mm_set1_epi16(static_cast<int16_t>(1 << (3 - q)));
    const __m128i down = _mm_cvtsi32_si128(4 - q);
    v01 = ownDequantRoundEpi16(v01, s01, round, down);
    v23 = ownDequantRoundEpi16(v23, s23, round, down);
  }
  if (pDC) v01 = _mm_insert_epi16(v01, *pDC, 0);
  __m128i r01, r32;
  ownInvTransform4x4Wrap16V(v01, v23, r01, r32);
  ownStore16(pSrcDst, r01);
  ownStore16(pSrcDst + 8, ownSwapHalves(r32));
  ownAddStore4x4_8u(pPred, predStep, pDst, dstStep, r01, r32);
}

void ownqxviTransformQuantInvAddPred4x4_H264_32s(const uint16_t* pPred, uint32_t predStep, int32_t* pSrcDst,
                                                 const int32_t* pDC, uint16_t* pDst, uint32_t dstStep, int32_t QP,
                                                 int32_t acFlag, int32_t bitDepth, const uint16_t* pLevelScale) {
  const int q = QP / 6;
  __m128i r[4];
  if (acFlag & 1) {
    const __m128i c[4] = {ownLoad16(pSrcDst), ownLoad16(pSrcDst + 4), ownLoad16(pSrcDst + 8),
                          ownLoad16(pSrcDst + 12)};
    // Level scales as two vectors of eight 16-bit values: s raster, sT
    // transposed.
    __m128i s[2], sT[2];
    bool fit;
    if (pLevelScale) {
      s[0] = ownLoad16(pLevelScale);
      s[1] = ownLoad16(pLevelScale + 8);
      fit = levelsAndScalesFit16(c, s[0], s[1]);
      sT[0] = s[0];
      sT[1] = s[1];
      ownTranspose4x4_epi16(sT[0], sT[1]);
    } else {
      fit = levelsFit16(c);
      sT[0] = ownLoadAligned16(kScalesT.v[QP % 6]);
      sT[1] = ownLoadAligned16(kScalesT.v[QP % 6] + 8);
      s[0] = _mm_slli_epi16(ownLoadAligned16(LevelScale4x4_H264[QP % 6]), 4);
      s[1] = _mm_slli_epi16(ownLoadAligned16(LevelScale4x4_H264[QP % 6] + 8), 4);
    }
    if (fit) {
      // Products of the 16-bit values, exact; the block transposed first,
      // as 16-bit values.
      __m128i c01 = _mm_packs_epi32(c[0], c[1]), c23 = _mm_packs_epi32(c[2], c[3]);
      ownTranspose4x4_epi16(c01, c23);
      productsEpi16(c01, sT[0], r[0], r[1]);
      productsEpi16(c23, sT[1], r[2], r[3]);
    } else {
      ownDequantLevelsHigh(c[0], c[1], s[0], r[0], r[1]);
      ownDequantLevelsHigh(c[2], c[3], s[1], r[2], r[3]);
      ownTranspose4x4_epi32(r[0], r[1], r[2], r[3]);
    }
    // r[j]: column j of the dequantised block.
    if (QP >= 24) {
      const __m128i up = _mm_cvtsi32_si128(q - 4);
      r[0] = _mm_sll_epi32(r[0], up);
      r[1] = _mm_sll_epi32(r[1], up);
      r[2] = _mm_sll_epi32(r[2], up);
      r[3] = _mm_sll_epi32(r[3], up);
    } else {
      const __m128i down = _mm_cvtsi32_si128(4 - q), round = _mm_set1_epi32(1 << (3 - q));
      r[0] = _mm_sra_epi32(_mm_add_epi32(r[0], round), down);
      r[1] = _mm_sra_epi32(_mm_add_epi32(r[1], round), down);
      r[2] = _mm_sra_epi32(_mm_add_epi32(r[2], round), down);
      r[3] = _mm_sra_epi32(_mm_add_epi32(r[3], round), down);
    }
    if (pDC) r[0] = _mm_castps_si128(_mm_move_ss(_mm_castsi128_ps(r[0]), _mm_castsi128_ps(_mm_cvtsi32_si128(*pDC))));
    invTransformColumns32(r);
    for (int i = 0; i < 4; ++i) ownStore16(pSrcDst + 4 * i, r[i]);
  } else {
    const int32_t s = static_cast<int32_t>(ownLevelScaleHigh(pLevelScale, QP, 0));
    const int32_t dc = pDC ? *pDC : ownDequantHigh(pSrcDst[0], static_cast<uint32_t>(s), QP);
    // Kept in 32 bits, as the transform path does for a DC-only block.
    const __m128i v = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(dc) + 32u) >> 6);
    for (__m128i& x : r) x = v;
  }
  // pred + r in 32 bits, saturated to 16 bits, clamped to 0..2^bitDepth - 1.
  const __m128i z = _mm_setzero_si128();
  const __m128i maxSample = _mm_set1_epi16(static_cast<int16_t>((1 << bitDepth) - 1));
  const __m128i p01 = _mm_unpacklo_epi64(ownLoad8(rowAt(pPred, predStep, 0)), ownLoad8(rowAt(pPred, predStep, 1)));
  const __m128i p23 = _mm_unpacklo_epi64(ownLoad8(rowAt(pPred, predStep, 2)), ownLoad8(rowAt(pPred, predStep, 3)));
  const __m128i o01 = _mm_packs_epi32(_mm_add_epi32(_mm_unpacklo_epi16(p01, z), r[0]),
                                      _mm_add_epi32(_mm_unpackhi_epi16(p01, z), r[1]));
  const __m128i o23 = _mm_packs_epi32(_mm_add_epi32(_mm_unpacklo_epi16(p23, z), r[2]),
                                      _mm_add_epi32(_mm_unpackhi_epi16(p23, z), r[3]));
  const __m128i c01 = _mm_min_epi16(_mm_max_epi16(o01, z), maxSample);
  const __m128i c23 = _mm_min_epi16(_mm_max_epi16(o23, z), maxSample);
  ownStore8(rowAt(pDst, dstStep, 0), c01);
  ownStore8(rowAt(pDst, dstStep, 1), _mm_unpackhi_epi64(c01, c01));
  ownStore8(rowAt(pDst, dstStep, 2), c23);
  ownStore8(rowAt(pDst, dstStep, 3), _mm_unpackhi_epi64(c23, c23));
}
