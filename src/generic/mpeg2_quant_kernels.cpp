// SSSE3 kernels of the MPEG-2 quantisers: eight coefficients per step, the
// float path four at a time. Every kernel has an aligned path (block and
// matrix both 16-byte aligned) and an unaligned one.
#include <tmmintrin.h>

#include <cstdint>

#include "core/simd.h"
#include "generic/mpeg2_quant.h"

// Six-decimal reciprocals of the default intra weights (raster order):
// 8 0.125, 16 0.0625, 19 0.052632, 22 0.045455, 24 0.041667, 26 0.038462,
// 27 0.037037, 29 0.034483, 32 0.03125, 34 0.029412, 35 0.028571,
// 37 0.027027, 38 0.026316, 40 0.025, 46 0.021739, 48 0.020833,
// 56 0.017857, 58 0.017241, 69 0.014493, 83 0.012048.
alignas(16) const float DefaultIntraMatrixRecip_MPEG2[64] = {
    0.125f,    0.0625f,   0.052632f, 0.045455f, 0.038462f, 0.037037f, 0.034483f, 0.029412f,
    0.0625f,   0.0625f,   0.045455f, 0.041667f, 0.037037f, 0.034483f, 0.029412f, 0.027027f,
    0.052632f, 0.045455f, 0.038462f, 0.037037f, 0.034483f, 0.029412f, 0.029412f, 0.026316f,
    0.045455f, 0.045455f, 0.038462f, 0.037037f, 0.034483f, 0.029412f, 0.027027f, 0.025f,
    0.045455f, 0.038462f, 0.037037f, 0.034483f, 0.03125f,  0.028571f, 0.025f,    0.020833f,
    0.038462f, 0.037037f, 0.034483f, 0.03125f,  0.028571f, 0.025f,    0.020833f, 0.017241f,
    0.038462f, 0.037037f, 0.034483f, 0.029412f, 0.026316f, 0.021739f, 0.017857f, 0.014493f,
    0.037037f, 0.034483f, 0.028571f, 0.026316f, 0.021739f, 0.017857f, 0.014493f, 0.012048f,
};

namespace {

// Counts the non-zero 16-bit lanes of the 8 vectors of a block: each zero
// lane adds -1 to its lane of the accumulator.
struct NonZeroCounter {
  __m128i zeros = _mm_setzero_si128();
  QXV_INLINE void add(__m128i v) { zeros = _mm_add_epi16(zeros, _mm_cmpeq_epi16(v, _mm_setzero_si128())); }
  QXV_INLINE int32_t count() const {
    __m128i s = _mm_madd_epi16(zeros, _mm_set1_epi16(1));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
    return 64 + _mm_cvtsi128_si32(s);
  }
};

// Four levels of the float path: truncation with the processor's
// out-of-range result, 32-bit lanes.
QXV_INLINE __m128i floatLevels(__m128i x32, __m128 s, __m128 r) {
  return _mm_cvttps_epi32(_mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(x32), s), r));
}

template <bool Intra, bool Aligned>
QXV_INLINE void quantFloat(int16_t* p, int32_t QP, const float* r, int32_t* pCount) {
  const __m128 s = _mm_set1_ps(16.0f / static_cast<float>(QP));
  const __m128i hi = _mm_set1_epi16(2047), lo = _mm_set1_epi16(-2047);
  const int16_t dc = p[0];
  NonZeroCounter count;
  for (int i = 0; i < 64; i += 8) {
    const __m128i x = ownLoad16If<Aligned>(p + i);
    const __m128 r0 = Aligned ? _mm_load_ps(r + i) : _mm_loadu_ps(r + i);
    const __m128 r1 = Aligned ? _mm_load_ps(r + i + 4) : _mm_loadu_ps(r + i + 4);
    const __m128i q0 = floatLevels(ownWiden16Lo(x), s, r0);
    const __m128i q1 = floatLevels(ownWiden16Hi(x), s, r1);
    __m128i q = _mm_max_epi16(_mm_min_epi16(_mm_packs_epi32(q0, q1), hi), lo);
    if (Intra && i == 0) q = _mm_insert_epi16(q, 0, 0);
    count.add(q);
    ownStore16If<Aligned>(p + i, q);
  }
  if (Intra) p[0] = dc;
  *pCount = count.count();
}

template <bool Aligned>
QXV_INLINE void quantFlat(int16_t* p, int32_t M, int32_t* pCount) {
  const __m128i m = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(M)));
  const __m128i top = _mm_set1_epi16(2047), floor = _mm_set1_epi16(-32767);
  NonZeroCounter count;
  for (int i = 0; i < 64; i += 8) {
    const __m128i x = ownLoad16If<Aligned>(p + i);
    const __m128i a = _mm_abs_epi16(_mm_max_epi16(x, floor));
    const __m128i q = _mm_sign_epi16(_mm_min_epi16(_mm_mulhi_epu16(a, m), top), x);
    count.add(q);
    ownStore16If<Aligned>(p + i, q);
  }
  *pCount = count.count();
}

template <bool Aligned>
QXV_INLINE void quantOne(const int16_t* p, int32_t* pCount) {
  NonZeroCounter count;
  for (int i = 0; i < 64; i += 8) count.add(ownLoad16If<Aligned>(p + i));
  *pCount = count.count();
}

// Lane-wise min(a, 0x8000) of unsigned 16-bit values.
QXV_INLINE __m128i minU16Half(__m128i a) {
  const __m128i half = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  return _mm_sub_epi16(a, _mm_subs_epu16(a, half));
}
// where(m, a, b): a in the lanes where m is all ones, else b.
QXV_INLINE __m128i select(__m128i m, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
}

// Inverse quantisation of eight values in 16-bit lanes. With magnitudes
// P = |L| |W| the exact result is sign * min(floor(X |QP| / 2^D), 2048),
// clamped to 2047 above, where X = P (intra, D = 4) or 2P + |W| for L != 0
// (non-intra, D = 5). Saturation starts at X |QP| >= 2^(D + 11); so P may be
// cut to 2^15 and |QP| to 2^15 (qc) without changing any result (X is at
// least 1, and at least 3 in the non-intra case, whenever it is not 0). The
// products of 16-bit magnitudes are formed as high and low halves, and only
// the low half of the shifted product is kept when the high parts are zero.
template <bool Intra>
QXV_INLINE __m128i inverse8(__m128i l, __m128i w, __m128i qc, __m128i qSign) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i al = _mm_abs_epi16(l), aw = _mm_abs_epi16(w);
  const __m128i ph = _mm_mulhi_epu16(al, aw), pl = _mm_mullo_epi16(al, aw);
  // Pc = min(P, 2^15), in 16 bits.
  const __m128i pc = select(_mm_cmpeq_epi16(ph, zero), minU16Half(pl), _mm_set1_epi16(static_cast<int16_t>(0x8000)));
  // A = Pc qc (at most 2^30) as high and low halves.
  const __m128i ah = _mm_mulhi_epu16(pc, qc), alo = _mm_mullo_epi16(pc, qc);
  __m128i low, high;
  if (Intra) {
    // X qc = A; saturated when A >= 2^15.
    low = alo;
    high = _mm_or_si128(ah, _mm_srli_epi16(alo, 15));
  } else {
    // X qc = 2A + B with B = |W| qc (0 for L = 0); saturated when >= 2^16.
    const __m128i bw = _mm_andnot_si128(_mm_cmpeq_epi16(l, zero), aw);
    const __m128i bh = _mm_mulhi_epu16(bw, qc), blo = _mm_mullo_epi16(bw, qc);
    const __m128i s1 = _mm_add_epi16(alo, alo);
    const __m128i bias = _mm_set1_epi16(static_cast<int16_t>(0x8000));
    low = _mm_add_epi16(s1, blo);
    // Carry out of the low sum: low < blo as unsigned values.
    const __m128i carry = _mm_cmpgt_epi16(_mm_xor_si128(blo, bias), _mm_xor_si128(low, bias));
    high = _mm_or_si128(_mm_or_si128(ah, bh), _mm_or_si128(_mm_srli_epi16(alo, 15), carry));
  }
  constexpr int kShift = Intra ? 4 : 5;
  const __m128i mag = select(_mm_cmpeq_epi16(high, zero), _mm_srli_epi16(low, kShift), _mm_set1_epi16(2048));
  const __m128i sign = _mm_or_si128(_mm_xor_si128(_mm_xor_si128(l, w), qSign), _mm_set1_epi16(1));
  return _mm_min_epi16(_mm_sign_epi16(mag, sign), _mm_set1_epi16(2047));
}

template <bool Intra, bool Aligned>
QXV_INLINE void quantInv(int16_t* p, int32_t QP, const int16_t* w) {
  const int64_t aq = QP < 0 ? -static_cast<int64_t>(QP) : QP;
  const __m128i qc = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(aq < 32768 ? aq : 32768)));
  const __m128i qSign = QP < 0 ? _mm_set1_epi16(-1) : _mm_setzero_si128();
  const __m128i flat = _mm_set1_epi16(16);
  const int16_t dc = p[0];
  __m128i odd = _mm_setzero_si128();
  __m128i last = _mm_setzero_si128();
  for (int i = 0; i < 64; i += 8) {
    const __m128i wv = w ? ownLoad16If<Aligned>(w + i) : flat;
    last = inverse8<Intra>(ownLoad16If<Aligned>(p + i), wv, qc, qSign);
    if (Intra && i == 0) last = _mm_insert_epi16(last, dc, 0);
    odd = _mm_xor_si128(odd, last);
    if (i < 56) ownStore16If<Aligned>(p + i, last);
  }
  // Parity of the sum: the XOR of the low bits of all 64 values.
  odd = _mm_xor_si128(odd, _mm_srli_si128(odd, 8));
  odd = _mm_xor_si128(odd, _mm_srli_si128(odd, 4));
  odd = _mm_xor_si128(odd, _mm_srli_si128(odd, 2));
  const int toggle = (_mm_cvtsi128_si32(odd) & 1) ^ 1;
  last = _mm_xor_si128(last, _mm_slli_si128(_mm_cvtsi32_si128(toggle), 14));
  ownStore16If<Aligned>(p + 56, last);
}

}  // namespace

void ownqxviQuantIntra_MPEG2(int16_t* p, int32_t QP, const float* r, int32_t* pCount) {
  ownAlignedPath(ownAllAligned16(p, r), [&](auto a) { quantFloat<true, decltype(a)::value>(p, QP, r, pCount); });
}

void ownqxviQuantMatrix_MPEG2(int16_t* p, int32_t QP, const float* r, int32_t* pCount) {
  ownAlignedPath(ownAllAligned16(p, r), [&](auto a) { quantFloat<false, decltype(a)::value>(p, QP, r, pCount); });
}

void ownqxviQuantFlat_MPEG2(int16_t* p, int32_t M, int32_t* pCount) {
  ownAlignedPath(ownIsAligned16(p), [&](auto a) { quantFlat<decltype(a)::value>(p, M, pCount); });
}

void ownqxviQuantOne_MPEG2(int16_t* p, int32_t* pCount) {
  ownAlignedPath(ownIsAligned16(p), [&](auto a) { quantOne<decltype(a)::value>(p, pCount); });
}

void ownqxviQuantInvIntra_MPEG2(int16_t* p, int32_t QP, const int16_t* w) {
  ownAlignedPath(ownAllAligned16(p, w), [&](auto a) { quantInv<true, decltype(a)::value>(p, QP, w); });
}

void ownqxviQuantInv_MPEG2(int16_t* p, int32_t QP, const int16_t* w) {
  const bool aligned = w ? ownAllAligned16(p, w) : ownIsAligned16(p);
  ownAlignedPath(aligned, [&](auto a) { quantInv<false, decltype(a)::value>(p, QP, w); });
}
