// H.264 8x8 quantisation and dequantisation kernels (SSSE3). One straight
// pass over the 64 coefficients, no branch per
// coefficient; counts and largest scan positions accumulate per lane and are
// reduced at the end.
#include <tmmintrin.h>

#include "core/common.h"
#include "core/simd.h"
#include "h264/entropy/quant8x8.h"
#include "h264/entropy/quant_arith.h"

namespace {

// Sum of the eight signed 16-bit lanes.
QXV_INLINE int32_t hsumEpi16(__m128i v) {
  __m128i s = _mm_madd_epi16(v, _mm_set1_epi16(1));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(s);
}

// Zero count and largest scan rank of the non-zero levels, per lane, from
// "level is zero" masks of eight levels at a time; reduced once at the end.
struct LevelStats {
  __m128i zeros = _mm_setzero_si128(), last = _mm_setzero_si128();
  QXV_INLINE void add(__m128i zeroMask, __m128i scan) {
    zeros = _mm_add_epi16(zeros, zeroMask);
    last = _mm_max_epi16(last, _mm_andnot_si128(zeroMask, scan));
  }
  QXV_INLINE void finish(bool dcCoded, int32_t* pNumLevels, int32_t* pLastPos) const {
    const int32_t n = 64 + hsumEpi16(zeros);
    *pNumLevels = dcCoded ? -n : n;
    *pLastPos = ownHMaxEpi16(last);
  }
};

// Low 32 bits of each 64-bit lane of the even and odd products, back in
// element order.
QXV_INLINE __m128i joinLow32(__m128i even, __m128i odd) {
  return _mm_or_si128(_mm_and_si128(even, _mm_set_epi32(0, -1, 0, -1)), _mm_slli_epi64(odd, 32));
}

template <bool A>
void quant16(const int16_t* pSrc, int16_t* pDst, int32_t q, int32_t isIntra, const int16_t* pScanPos,
             const int16_t* pQuantScale, int32_t* pNumLevels, int32_t* pLastPos) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i f = _mm_set1_epi32(ownQuantRound8x8(q, isIntra != 0));
  const __m128i shift = _mm_cvtsi32_si128(12 + q);
  const __m128i minMag = _mm_set1_epi16(-32767);
  LevelStats stats;
  for (int k = 0; k < 64; k += 8) {
    const __m128i c = ownLoad16If<A>(pSrc + k), s = ownLoad16If<A>(pQuantScale + k);
    const __m128i level = ownQuantMag16<false>(_mm_abs_epi16(_mm_max_epi16(c, minMag)), s, f, shift);
    const __m128i negative = _mm_cmplt_epi16(c, zero);
    const __m128i out = _mm_or_si128(_mm_and_si128(negative, _mm_subs_epi16(zero, level)),
                                     _mm_andnot_si128(negative, level));
    ownStore16If<A>(pDst + k, out);
    stats.add(_mm_cmpeq_epi16(out, zero), ownLoad16If<A>(pScanPos + k));
  }
  stats.finish(pDst[0] != 0, pNumLevels, pLastPos);
}

template <bool A>
void quant32(const int32_t* pSrc, int32_t* pDst, int32_t q, int32_t isIntra, const int16_t* pScanPos,
             const uint16_t* pQuantScale, int32_t* pNumLevels, int32_t* pLastPos) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i f = _mm_set1_epi64x(ownQuantRound8x8(q, isIntra != 0));
  const __m128i shift = _mm_cvtsi32_si128(12 + q);
  LevelStats stats;
  for (int k = 0; k < 64; k += 8) {
    const __m128i s16 = ownLoad16If<A>(pQuantScale + k);
    const __m128i s[2] = {_mm_unpacklo_epi16(s16, zero), _mm_unpackhi_epi16(s16, zero)};
    __m128i z[2];
    for (int h = 0; h < 2; ++h) {
      const __m128i c = ownLoad16If<A>(pSrc + k + 4 * h);
      const __m128i a = _mm_abs_epi32(c);  // |-2^31| = 2^31 read unsigned
      const __m128i even = _mm_srl_epi64(_mm_add_epi64(_mm_mul_epu32(a, s[h]), f), shift);
      const __m128i odd = _mm_srl_epi64(
          _mm_add_epi64(_mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(s[h], 32)), f), shift);
      const __m128i out = _mm_sign_epi32(joinLow32(even, odd), c);
      ownStore16If<A>(pDst + k + 4 * h, out);
      z[h] = _mm_cmpeq_epi32(out, zero);
    }
    stats.add(_mm_packs_epi32(z[0], z[1]), ownLoad16If<A>(pScanPos + k));
  }
  stats.finish(pDst[0] != 0, pNumLevels, pLastPos);
}

template <bool A>
void dequant16(int16_t* pSrcDst, int32_t q, const int16_t* pLevelScale) {
  if (q < 6) {
    const __m128i r = _mm_set1_epi32(1 << (5 - q));
    const __m128i shift = _mm_cvtsi32_si128(6 - q);
    for (int k = 0; k < 64; k += 8) {
      const __m128i c = ownLoad16If<A>(pSrcDst + k), s = ownLoad16If<A>(pLevelScale + k);
      const __m128i lo = _mm_mullo_epi16(c, s), hi = _mm_mulhi_epi16(c, s);
      const __m128i d0 = _mm_sra_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo, hi), r), shift);
      const __m128i d1 = _mm_sra_epi32(_mm_add_epi32(_mm_unpackhi_epi16(lo, hi), r), shift);
      ownStore16If<A>(pSrcDst + k, _mm_packs_epi32(d0, d1));
    }
  } else {
    // The low 16 bits of p * 2^(q - 6) come from the low 16 bits of p.
    const __m128i shift = _mm_cvtsi32_si128(q - 6);
    for (int k = 0; k < 64; k += 8) {
      const __m128i c = ownLoad16If<A>(pSrcDst + k), s = ownLoad16If<A>(pLevelScale + k);
      ownStore16If<A>(pSrcDst + k, _mm_sll_epi16(_mm_mullo_epi16(c, s), shift));
    }
  }
}

// Exact products in 32-bit lanes. With c = ch * 2^16 + cl (ch the signed
// high half, cl the unsigned low half) and s within 16 bits, c * s is
// A * 2^16 + B with A = ch * s and B = cl * s, each exact in 32 bits. Since
// A * 2^16 is a multiple of 2^k, the low 32 bits of the scaled product are
//   q < 6:  A * 2^(10 + q) + ((B + 2^(5 - q)) >> (6 - q))
//   q >= 6: A * 2^(10 + q) + B * 2^(q - 6)
//
// Blocks whose coefficients all lie in -32768..32767, the usual case, take a
// shorter path: there c * s is exact in 32 bits as one multiply-add of the
// coefficient's two 16-bit halves (c, sign) against (s, 0).
template <bool A>
QXV_INLINE bool allWithin16(const int32_t* p) {
  // c + 2^15 lies in 0..65535 exactly for such c; or-ed over the block, the
  // high halves stay zero only if every one does.
  const __m128i bias = _mm_set1_epi32(0x8000);
  __m128i acc = _mm_setzero_si128();
  for (int k = 0; k < 64; k += 4) acc = _mm_or_si128(acc, _mm_add_epi32(ownLoad16If<A>(p + k), bias));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(acc, 16), _mm_setzero_si128())) == 0xFFFF;
}

template <bool A>
void dequant32Within16(int32_t* pSrcDst, int32_t q, const int16_t* pLevelScale) {
  const bool down = q < 6;
  const __m128i r = _mm_set1_epi32(down ? 1 << (5 - q) : 0);
  const __m128i shift = _mm_cvtsi32_si128(down ? 6 - q : q - 6);
  const __m128i zero = _mm_setzero_si128();
  for (int k = 0; k < 64; k += 8) {
    const __m128i s = ownLoad16If<A>(pLevelScale + k);
    const __m128i sPairs[2] = {_mm_unpacklo_epi16(s, zero), _mm_unpackhi_epi16(s, zero)};
    for (int h = 0; h < 2; ++h) {
      const __m128i p = _mm_madd_epi16(ownLoad16If<A>(pSrcDst + k + 4 * h), sPairs[h]);
      ownStore16If<A>(pSrcDst + k + 4 * h, down ? _mm_sra_epi32(_mm_add_epi32(p, r), shift) : _mm_sll_epi32(p, shift));
    }
  }
}

template <bool A>
void dequant32(int32_t* pSrcDst, int32_t q, const int16_t* pLevelScale) {
  const bool within16 = allWithin16<A>(pSrcDst);
  // The scaling pass reloads the block: held in registers from the test
  // through that pass, the 16 vectors spill to the stack.
  asm("" ::: "memory");
  if (within16) return dequant32Within16<A>(pSrcDst, q, pLevelScale);
  const bool down = q < 6;
  const __m128i r = _mm_set1_epi32(down ? 1 << (5 - q) : 0);
  const __m128i shiftA = _mm_cvtsi32_si128(10 + q);
  const __m128i shiftB = _mm_cvtsi32_si128(down ? 6 - q : q - 6);
  for (int k = 0; k < 64; k += 8) {
    const __m128i s = ownLoad16If<A>(pLevelScale + k);
    const __m128i c0 = ownLoad16If<A>(pSrcDst + k), c1 = ownLoad16If<A>(pSrcDst + k + 4);
    const __m128i ch = _mm_packs_epi32(_mm_srai_epi32(c0, 16), _mm_srai_epi32(c1, 16));
    const __m128i cl = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(c0, 16), 16),
                                       _mm_srai_epi32(_mm_slli_epi32(c1, 16), 16));
    const __m128i aLo = _mm_mullo_epi16(ch, s), aHi = _mm_mulhi_epi16(ch, s);
    // cl is unsigned: where its top bit is set, the signed high half lacks s.
    const __m128i bLo = _mm_mullo_epi16(cl, s);
    const __m128i bHi = _mm_add_epi16(_mm_mulhi_epi16(cl, s), _mm_and_si128(_mm_srai_epi16(cl, 15), s));
    const __m128i a[2] = {_mm_unpacklo_epi16(aLo, aHi), _mm_unpackhi_epi16(aLo, aHi)};
    const __m128i b[2] = {_mm_unpacklo_epi16(bLo, bHi), _mm_unpackhi_epi16(bLo, bHi)};
    for (int h = 0; h < 2; ++h) {
      const __m128i low = down ? _mm_sra_epi32(_mm_add_epi32(b[h], r), shiftB) : _mm_sll_epi32(b[h], shiftB);
      ownStore16If<A>(pSrcDst + k + 4 * h, _mm_add_epi32(_mm_sll_epi32(a[h], shiftA), low));
    }
  }
}

}  // namespace

void ownqxviQuantLuma8x8_H264_16s(const int16_t* pSrc, int16_t* pDst, int32_t qpDiv6, int32_t isIntra,
                                  const int16_t* pScanPos, const int16_t* pQuantScale, int32_t* pNumLevels,
                                  int32_t* pLastPos) {
  ownAlignedPath(ownAllAligned16(pSrc, pDst, pScanPos, pQuantScale), [&](auto a) {
    quant16<decltype(a)::value>(pSrc, pDst, qpDiv6, isIntra, pScanPos, pQuantScale, pNumLevels, pLastPos);
  });
}

void ownqxviQuantLuma8x8_H264_32s(const int32_t* pSrc, int32_t* pDst, int32_t qpDiv6, int32_t isIntra,
                                  const int16_t* pScanPos, const uint16_t* pQuantScale, int32_t* pNumLevels,
                                  int32_t* pLastPos) {
  ownAlignedPath(ownAllAligned16(pSrc, pDst, pScanPos, pQuantScale), [&](auto a) {
    quant32<decltype(a)::value>(pSrc, pDst, qpDiv6, isIntra, pScanPos, pQuantScale, pNumLevels, pLastPos);
  });
}

void ownqxviQuantLuma8x8Inv_H264_16s(int16_t* pSrcDst, int32_t qpDiv6, const int16_t* pLevelScale) {
  ownAlignedPath(ownAllAligned16(pSrcDst, pLevelScale),
                 [&](auto a) { dequant16<decltype(a)::value>(pSrcDst, qpDiv6, pLevelScale); });
}

void ownqxviQuantInvLuma8x8_H264_32s(int32_t* pSrcDst, int32_t qpDiv6, const int16_t* pLevelScale) {
  ownAlignedPath(ownAllAligned16(pSrcDst, pLevelScale),
                 [&](auto a) { dequant32<decltype(a)::value>(pSrcDst, qpDiv6, pLevelScale); });
}
