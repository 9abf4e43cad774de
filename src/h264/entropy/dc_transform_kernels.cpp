// DC-transform kernels: the SSSE3 kernels, and the members that are served
// by scalar code alone (instantiated from the model).
//
// The 2x2 and 4x4 Hadamards are the butterflies of transform_arith.h on
// vector lanes (16-bit saturating or wrapping, 32-bit wrapping); the 16-bit
// 2x4 multiply-adds against +-1 patterns (each pair sum in 32 bits, packed
// back with saturation). The forward quantisers multiply 16 x 16 -> 32 bits
// and pack with saturation.
#include <type_traits>

#include "h264/entropy/dc_transform.h"
#include "h264/entropy/dc_transform_model.h"
#include "h264/entropy/h264_tables.h"
#include "h264/entropy/inv_transform4x4_simd.h"
#include "h264/entropy/quant_arith.h"

namespace {

// 4x4 Hadamard of a raster block held as [row0 | row1], [row2 | row3], in
// the grouping of ownHadamard4x4: the butterfly of ownHadamard4 over the
// four rows (each in the low four lanes of a vector), then over the four
// columns; the result is in the same layout.
template <class V>
QXV_INLINE void hadamard4x4(__m128i& a, __m128i& b) {
  __m128i x0 = a, x1 = _mm_unpackhi_epi64(a, a), x2 = b, x3 = _mm_unpackhi_epi64(b, b);
  ownHadamard4<V>(x0, x1, x2, x3);
  a = _mm_unpacklo_epi64(x0, x1);
  b = _mm_unpacklo_epi64(x2, x3);
  ownTranspose4x4_epi16(a, b);  // [col0 | col1], [col2 | col3]
  x0 = a, x1 = _mm_unpackhi_epi64(a, a), x2 = b, x3 = _mm_unpackhi_epi64(b, b);
  ownHadamard4<V>(x0, x1, x2, x3);
  a = _mm_unpacklo_epi64(x0, x1);
  b = _mm_unpacklo_epi64(x2, x3);
  ownTranspose4x4_epi16(a, b);
}

// 2x2 Hadamard of c = [c0 c1 c2 c3] (lanes 0..3 of the policy's width), in
// the grouping of ownHadamard2x2: the butterfly of ownHadamard2 on the lanes
// [c0 c2] and [c1 c3], giving [p0 p1] and [p2 p3], then on [p0 p2] and
// [p1 p3]. Lanes 0..3 of the result hold f0..f3.
template <class V>
QXV_INLINE __m128i hadamard2x2(__m128i c) {
  constexpr bool k16 = !std::is_same_v<V, ownVecWrap32>;
  constexpr int kPair = k16 ? 4 : 8;  // bytes of two lanes
  __m128i x = k16 ? _mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 1, 2, 0)) : _mm_shuffle_epi32(c, _MM_SHUFFLE(3, 1, 2, 0));
  __m128i y = _mm_srli_si128(x, kPair);                           // x = [c0 c2 c1 c3], y = [c1 c3]
  ownHadamard2<V>(x, y);                                          // [p0 p1], [p2 p3]
  x = k16 ? _mm_unpacklo_epi16(x, y) : _mm_unpacklo_epi32(x, y);  // [p0 p2 p1 p3]
  y = _mm_srli_si128(x, kPair);                                   // [p1 p3]
  ownHadamard2<V>(x, y);                                          // [f0 f1], [f2 f3]
  return k16 ? _mm_unpacklo_epi32(x, y) : _mm_unpacklo_epi64(x, y);
}

// 2x4 on 32-bit lanes (wrapping), rows of two: a = [c0 c1 c2 c3],
// b = [c4 c5 c6 c7]; the pair of each row, then the columns of pair sums and
// differences (ownHadamard2x4).
QXV_INLINE void hadamard2x4Wrap32(__m128i& a, __m128i& b) {
  __m128i s = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
  __m128i d = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
  ownHadamard2<ownVecWrap32>(s, d);  // lane r: row r's sum and difference
  const __m128i r01 = _mm_unpacklo_epi32(s, d), r23 = _mm_unpackhi_epi32(s, d);
  __m128i x0 = r01, x1 = _mm_srli_si128(r01, 8), x2 = r23, x3 = _mm_srli_si128(r23, 8);
  ownHadamard4<ownVecWrap32>(x0, x1, x2, x3);
  a = _mm_unpacklo_epi64(x0, x1);
  b = _mm_unpacklo_epi64(x2, x3);
}

// 4x4 on four row vectors: the columns, then the rows (ownHadamard4x4).
QXV_INLINE void hadamard4x4Wrap32(__m128i r[4]) {
  ownHadamard4<ownVecWrap32>(r[0], r[1], r[2], r[3]);
  ownTranspose4x4_epi32(r[0], r[1], r[2], r[3]);
  ownHadamard4<ownVecWrap32>(r[0], r[1], r[2], r[3]);
  ownTranspose4x4_epi32(r[0], r[1], r[2], r[3]);
}

// 2x4 Hadamard of 8 values: output o gets the four terms +-(c[2r] +- c[2r+1])
// of its row of H4 (as 32-bit pair sums packed with saturation) added with
// 16-bit wrap-around by horizontal adds.
QXV_INLINE __m128i hadamard2x4(__m128i c) {
  const __m128i t[8] = {
      _mm_madd_epi16(c, _mm_set_epi16(1, 1, 1, 1, 1, 1, 1, 1)),
      _mm_madd_epi16(c, _mm_set_epi16(-1, 1, -1, 1, -1, 1, -1, 1)),
      _mm_madd_epi16(c, _mm_set_epi16(-1, -1, -1, -1, 1, 1, 1, 1)),
      _mm_madd_epi16(c, _mm_set_epi16(1, -1, 1, -1, -1, 1, -1, 1)),
      _mm_madd_epi16(c, _mm_set_epi16(1, 1, -1, -1, -1, -1, 1, 1)),
      _mm_madd_epi16(c, _mm_set_epi16(-1, 1, 1, -1, 1, -1, -1, 1)),
      _mm_madd_epi16(c, _mm_set_epi16(-1, -1, 1, 1, -1, -1, 1, 1)),
      _mm_madd_epi16(c, _mm_set_epi16(1, -1, -1, 1, 1, -1, -1, 1)),
  };
  const __m128i h01 = _mm_hadd_epi16(_mm_packs_epi32(t[0], t[1]), _mm_packs_epi32(t[2], t[3]));
  const __m128i h23 = _mm_hadd_epi16(_mm_packs_epi32(t[4], t[5]), _mm_packs_epi32(t[6], t[7]));
  return _mm_hadd_epi16(h01, h23);
}

// Scaling of the 16-bit inverse members (see ownScaleDC6Sat16).
QXV_INLINE __m128i scaleDC6Sat16(__m128i f, int32_t scale, int32_t q) {
  if (q < 6) {
    const __m128i sr = _mm_set1_epi32((static_cast<int32_t>(1 << (5 - q)) << 16) | static_cast<uint16_t>(scale));
    const __m128i count = _mm_cvtsi32_si128(6 - q);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i lo = _mm_sra_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(f, one), sr), count);
    const __m128i hi = _mm_sra_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(f, one), sr), count);
    return _mm_packs_epi32(lo, hi);
  }
  return _mm_sll_epi16(_mm_mullo_epi16(f, _mm_set1_epi16(static_cast<int16_t>(scale))), _mm_cvtsi32_si128(q - 6));
}

// Scaling of the 32-bit inverse members (see ownScaleDC32), four lanes.
QXV_INLINE __m128i scaleDC32(__m128i f, int32_t scale, int32_t q, int k) {
  const __m128i p = ownMulLo32(f, _mm_set1_epi32(scale));
  if (q < k) {
    const __m128i round = _mm_set1_epi32(k == 6 ? 1 << (5 - q) : 0);
    return _mm_sra_epi32(_mm_add_epi32(p, round), _mm_cvtsi32_si128(k - q));
  }
  return _mm_sll_epi32(p, _mm_cvtsi32_si128(q - k));
}

// The 32-bit inverse members on N / 4 vectors of four values, loaded and
// stored unaligned (a block need not be aligned to 4 bytes): the transform
// in 32-bit lanes, then the scaling.
template <int N>
QXV_INLINE void inverseDC32(int32_t* p, int32_t scale, int32_t q, int k) {
  __m128i v[N / 4];
  for (int i = 0; i < N / 4; ++i) v[i] = ownLoad16(p + 4 * i);
  if constexpr (N == 4) v[0] = hadamard2x2<ownVecWrap32>(v[0]);
  if constexpr (N == 8) hadamard2x4Wrap32(v[0], v[1]);
  if constexpr (N == 16) hadamard4x4Wrap32(v);
  for (int i = 0; i < N / 4; ++i) ownStore16(p + 4 * i, scaleDC32(v[i], scale, q, k));
}

// Forward quantiser of the 16-bit members (see ownQuantDC16), eight lanes.
QXV_INLINE __m128i quantDC16(__m128i f, __m128i scale, __m128i round, __m128i shift) {
  const __m128i a = _mm_abs_epi16(f);  // -32768 gives 0x8000, read as unsigned
  const __m128i lo = _mm_mullo_epi16(a, scale), hi = _mm_mulhi_epu16(a, scale);
  const __m128i p0 = _mm_srl_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo, hi), round), shift);
  const __m128i p1 = _mm_srl_epi32(_mm_add_epi32(_mm_unpackhi_epi16(lo, hi), round), shift);
  return _mm_sign_epi16(_mm_packs_epi32(p0, p1), f);
}

struct QuantParams {
  __m128i scale, round, shift;
  QuantParams(int32_t s, uint32_t r, int32_t sh)
      : scale(_mm_set1_epi16(static_cast<int16_t>(s))), round(_mm_set1_epi32(static_cast<int32_t>(r))),
        shift(_mm_cvtsi32_si128(sh)) {}
  __m128i operator()(__m128i f) const { return quantDC16(f, scale, round, shift); }
};

// Bit i set when 16-bit lane i is non-zero (lanes 0..7).
QXV_INLINE int nonZeroLanes(__m128i v) {
  const __m128i z = _mm_cmpeq_epi16(v, _mm_setzero_si128());
  const int bytes = ~_mm_movemask_epi8(_mm_packs_epi16(z, z)) & 0xFF;
  return bytes;
}

QXV_INLINE bool anyOverflow(__m128i level) {
  return _mm_movemask_epi8(_mm_cmpgt_epi16(_mm_abs_epi16(level), _mm_set1_epi16(kH264MaxLevel))) != 0;
}

QXV_INLINE int32_t signedCount(int mask) {
  const int32_t n = ownPopCount16(static_cast<uint32_t>(mask));
  return (mask & 1) ? -n : n;
}

// Transforms N (4 or 8) values of pSrcDst into pTBlock, or reads them back
// from pTBlock, quantises them into pSrcDst and returns the levels (lanes
// from N on are 0).
template <int N, class Transform>
QXV_INLINE __m128i transformQuant(int16_t* pSrcDst, int16_t* pTBlock, int32_t needTransform,
                                  const QuantParams& quant, Transform transform) {
  const auto load = [](const int16_t* p) { return N == 4 ? ownLoad8(p) : ownLoad16(p); };
  const auto store = [](int16_t* p, __m128i v) {
    if (N == 4)
      ownStore8(p, v);
    else
      ownStore16(p, v);
  };
  __m128i f;
  if (needTransform) {
    f = transform(load(pSrcDst));
    store(pTBlock, f);
  } else {
    f = load(pTBlock);
  }
  __m128i level = quant(f);
  if (N == 4) level = _mm_unpacklo_epi64(level, _mm_setzero_si128());
  store(pSrcDst, level);
  return level;
}

}  // namespace

// ---------------------------------------------------------------------------
// The members served by scalar code alone.

void ownqxviTransformDequantChromaDC_H264_16s(int16_t* pSrcDst, int32_t scale, int32_t) {
  ownHadamardWrap<int16_t, 4>(pSrcDst, pSrcDst);
  for (int i = 0; i < 4; ++i) pSrcDst[i] = ownWrap16((pSrcDst[i] * scale) >> 1);
}

void ownqxviTransformDequantLumaDC_H264_16s(int16_t* pSrcDst, int32_t scale, int32_t q) {
  ownHadamardWrap<int16_t, 16>(pSrcDst, pSrcDst);
  for (int i = 0; i < 16; ++i) {
    const int32_t p = pSrcDst[i] * scale;
    pSrcDst[i] = ownWrap16(q == 0 ? (p + 2) >> 2 : q == 1 ? (p + 1) >> 1 : p);
  }
}

void ownqxviTransformQuantInvChromaDC2x2_H264_16s(int16_t* pSrcDst, int32_t scale, int32_t q) {
  int32_t f[4] = {pSrcDst[0], pSrcDst[1], pSrcDst[2], pSrcDst[3]};
  ownHadamard2x2<ownArithWrap32>(f);  // exact: four 16-bit values
  for (int i = 0; i < 4; ++i) pSrcDst[i] = ownWrap16(ownScaleDC32(f[i], scale, q, 5));
}

void ownqxviTransformQuantFwdChromaDC2x2_H264_32s(int32_t* pSrcDst, int32_t* pTBlock, int32_t* pNumLevels,
                                                  int32_t needTransform, int64_t round, int32_t scale,
                                                  int32_t shift) {
  ownForwardChromaDC<int32_t, 4>(pSrcDst, pTBlock, pNumLevels, needTransform, ownHadamardWrap<int32_t, 4>,
                            [&](int32_t f) { return ownQuantDC32(f, scale, round, shift); });
}

void ownqxviTransformQuantFwdChromaDC2x4_H264_32s(int32_t* pSrcDst, int32_t* pTBlock, int32_t* pNumLevels,
                                                  int32_t needTransform, int64_t round, int32_t scale,
                                                  int32_t shift) {
  ownForwardChromaDC<int32_t, 8>(pSrcDst, pTBlock, pNumLevels, needTransform, ownHadamardWrap<int32_t, 8>,
                            [&](int32_t f) { return ownQuantDC32(f, scale, round, shift); });
}

// 16-bit luma: the vertical (first) stage wraps at 16 bits, the horizontal
// stage and the halving are exact and the result is cut to 16 bits; the
// quantiser forms the product in 32 bits and cuts the level to 16 bits.
void ownqxviTransformQuantFwdLumaDC4x4_H264_16s(int16_t* pSrcDst, int16_t* pTBlock, int32_t* pNumLevels,
                                                int32_t needTransform, const int16_t* pScanPos, int32_t* pLastPos,
                                                uint32_t round, int32_t scale, int32_t shift) {
  if (needTransform) {
    int16_t v[16];
    for (int i = 0; i < 16; ++i) v[i] = pSrcDst[i];
    for (int j = 0; j < 4; ++j) ownHadamard4<ownArithWrap16>(v[j], v[4 + j], v[8 + j], v[12 + j]);
    for (int k = 0; k < 4; ++k) {
      int32_t r[4] = {v[4 * k], v[4 * k + 1], v[4 * k + 2], v[4 * k + 3]};
      ownHadamard4<ownArithWrap32>(r[0], r[1], r[2], r[3]);  // exact: four 16-bit values
      for (int m = 0; m < 4; ++m) pTBlock[4 * k + m] = ownWrap16(r[m] >> 1);
    }
  }
  const int16_t s16 = static_cast<int16_t>(scale);
  for (int i = 0; i < 16; ++i) {
    const int16_t f = pTBlock[i];
    const int32_t a = f < 0 ? -static_cast<int32_t>(f) : f;
    const int32_t m = ownWrap32(static_cast<int64_t>(a) * s16 + round) >> shift;
    pSrcDst[i] = ownWrap16(f < 0 ? -static_cast<int64_t>(m) : m);
  }
  *pNumLevels = ownSignedLevelCount(pSrcDst, 16, pTBlock[0] != 0);
  *pLastPos = ownLastScanPos(pSrcDst, pScanPos);
}

void ownqxviTransformQuantFwdLumaDC4x4_H264_32s(int32_t* pSrcDst, int32_t* pTBlock, int32_t* pNumLevels,
                                                int32_t needTransform, const int16_t* pScanPos, int32_t* pLastPos,
                                                int64_t round, int32_t scale, int32_t shift) {
  if (needTransform) {
    ownHadamardWrap<int32_t, 16>(pSrcDst, pTBlock);
    for (int i = 0; i < 16; ++i) pTBlock[i] >>= 1;
  }
  for (int i = 0; i < 16; ++i) pSrcDst[i] = ownQuantDC32(pTBlock[i], scale, round, shift);
  *pNumLevels = ownSignedLevelCount(pSrcDst, 16, pTBlock[0] != 0);
  *pLastPos = ownLastScanPos(pSrcDst, pScanPos);
}

// ---------------------------------------------------------------------------
// Inverse.

void ownqxviTransformQuantInvChromaDC2x4_H264_16s(int16_t* pSrcDst, int32_t scale, int32_t q) {
  ownStore16(pSrcDst, scaleDC6Sat16(hadamard2x4(ownLoad16(pSrcDst)), scale, q));
}

void ownqxviTransformQuantInvLumaDC4x4_H264_16s(int16_t* pSrcDst, int32_t scale, int32_t q) {
  __m128i a = ownLoad16(pSrcDst), b = ownLoad16(pSrcDst + 8);
  hadamard4x4<ownVecSat16>(a, b);
  ownStore16(pSrcDst, scaleDC6Sat16(a, scale, q));
  ownStore16(pSrcDst + 8, scaleDC6Sat16(b, scale, q));
}

void ownqxviTransformQuantInvChromaDC2x2_H264_32s(int32_t* pSrcDst, int32_t scale, int32_t q) {
  inverseDC32<4>(pSrcDst, scale, q, 5);
}

void ownqxviTransformQuantInvChromaDC2x4_H264_32s(int32_t* pSrcDst, int32_t scale, int32_t q) {
  inverseDC32<8>(pSrcDst, scale, q, 6);
}

void ownqxviTransformQuantInvLumaDC4x4_H264_32s(int32_t* pSrcDst, int32_t scale, int32_t q) {
  inverseDC32<16>(pSrcDst, scale, q, 6);
}

// ---------------------------------------------------------------------------
// Forward.

void ownqxviTransformQuantFwdChromaDC2x2_H264_16s(int16_t* pSrcDst, int16_t* pTBlock, int32_t* pNumLevels,
                                                  int32_t needTransform, uint32_t round, int32_t scale,
                                                  int32_t shift) {
  const __m128i level =
      transformQuant<4>(pSrcDst, pTBlock, needTransform, QuantParams(scale, round, shift), hadamard2x2<ownVecSat16>);
  *pNumLevels = signedCount(nonZeroLanes(level));
}

void ownqxviTransformQuantFwdChromaDC2x4_H264_16s(int16_t* pSrcDst, int16_t* pTBlock, int32_t* pNumLevels,
                                                  int32_t needTransform, uint32_t round, int32_t scale,
                                                  int32_t shift) {
  const __m128i level = transformQuant<8>(pSrcDst, pTBlock, needTransform, QuantParams(scale, round, shift),
                                          hadamard2x4);
  *pNumLevels = signedCount(nonZeroLanes(level));
}

qxvStatus ownqxviTransformQuantChromaDC_H264(int16_t* pSrcDst, int16_t* pTBlock, int8_t* pNumLevels,
                                             int32_t needTransform, uint32_t round, int32_t scale, int32_t shift) {
  const __m128i level =
      transformQuant<4>(pSrcDst, pTBlock, needTransform, QuantParams(scale, round, shift), hadamard2x2<ownVecWrap16>);
  *pNumLevels = static_cast<int8_t>(signedCount(nonZeroLanes(level)));
  return anyOverflow(level) ? qxvStatusLevelOverflow : qxvStatusOk;
}

qxvStatus ownqxviTransformQuantLumaDC_H264(int16_t* pSrcDst, int16_t* pTBlock, const int16_t* pScanPos,
                                           int8_t* pNumLevels, uint8_t* pLastPos, uint32_t round, int32_t scale,
                                           int32_t shift, int32_t needTransform) {
  __m128i f0, f1;
  if (needTransform) {
    f0 = ownLoad16(pSrcDst);
    f1 = ownLoad16(pSrcDst + 8);
    hadamard4x4<ownVecWrap16>(f0, f1);
    f0 = _mm_srai_epi16(f0, 1);
    f1 = _mm_srai_epi16(f1, 1);
    ownStore16(pTBlock, f0);
    ownStore16(pTBlock + 8, f1);
  } else {
    f0 = ownLoad16(pTBlock);
    f1 = ownLoad16(pTBlock + 8);
  }
  const QuantParams quant(scale, round, shift);
  const __m128i l0 = quant(f0), l1 = quant(f1);
  if (anyOverflow(l0)) return qxvStatusLevelOverflow;
  ownStore16(pSrcDst, l0);
  if (anyOverflow(l1)) return qxvStatusLevelOverflow;
  ownStore16(pSrcDst + 8, l1);
  const int mask = nonZeroLanes(l0) | (nonZeroLanes(l1) << 8);
  *pNumLevels = static_cast<int8_t>(signedCount(mask));
  // Ranks of the non-zero levels (0 elsewhere), then their maximum.
  const __m128i z = _mm_setzero_si128();
  __m128i m = _mm_max_epi16(_mm_andnot_si128(_mm_cmpeq_epi16(l0, z), ownLoad16(pScanPos)),
                            _mm_andnot_si128(_mm_cmpeq_epi16(l1, z), ownLoad16(pScanPos + 8)));
  m = _mm_max_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
  m = _mm_max_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
  m = _mm_max_epi16(m, _mm_shufflelo_epi16(m, _MM_SHUFFLE(2, 3, 0, 1)));
  m = _mm_max_epi16(m, z);
  *pLastPos = static_cast<uint8_t>(_mm_cvtsi128_si32(m) & 0x7F);
  return qxvStatusOk;
}
