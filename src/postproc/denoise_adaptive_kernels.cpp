// Adaptive denoising kernels. The direct path is the scalar model at any
// radius. The fast path (radius 1, 1) takes 16 samples of a row at a time:
// the nine current samples summed in 16-bit lanes; for each of the nine
// positions of the previous and the next picture the byte distance to the
// centre, compared with threshold - 1 (no position passes below 1), masks
// the sample into a 16-bit sum and a byte count; numerator and count per
// mode, the reciprocal of the count (9..27) looked up by byte shuffles from
// the state's table, and the high half of the 16 x 16-bit product. A row's
// last vector of fewer than 16 samples runs on copies in stack lines.
#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstdint>
#include <cstring>

#include "core/simd.h"
#include "postproc/denoise_adaptive.h"
#include "postproc/denoise_adaptive_model.h"

void ownqxviFilterDenoiseAdaptiveDirect_8u(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst,
                                           int32_t dstStep, const ownAdaptiveArea& area) {
  ownDenoiseAdaptiveModel(pSrc, srcStep, pDst, dstStep, area);
}

namespace {

// Reciprocals of the counts 9..27 as shuffle tables: low and high bytes of
// counts 9..24 and 25..27.
struct Reciprocals {
  __m128i lo0, hi0, lo1, hi1;
  explicit Reciprocals(const uint16_t* r) {
    alignas(16) uint8_t b[4][16] = {};
    for (int i = 0; i < 19; ++i) {
      b[i < 16 ? 0 : 2][i & 15] = static_cast<uint8_t>(r[9 + i]);
      b[i < 16 ? 1 : 3][i & 15] = static_cast<uint8_t>(r[9 + i] >> 8);
    }
    lo0 = ownLoadAligned16(b[0]), hi0 = ownLoadAligned16(b[1]);
    lo1 = ownLoadAligned16(b[2]), hi1 = ownLoadAligned16(b[3]);
  }
  // Counts 9..27 in 16-bit lanes, two halves of 16 samples, to R[count].
  QXV_INLINE void lookup(__m128i& a, __m128i& b) const {
    const __m128i idx = _mm_sub_epi8(_mm_packus_epi16(a, b), _mm_set1_epi8(9));
    const __m128i high = _mm_cmpgt_epi8(idx, _mm_set1_epi8(15));
    // Indices 16..18 have bit 4 set: pshufb reads the low four bits.
    const __m128i lo = _mm_or_si128(_mm_andnot_si128(high, _mm_shuffle_epi8(lo0, idx)),
                                    _mm_and_si128(high, _mm_shuffle_epi8(lo1, idx)));
    const __m128i hi = _mm_or_si128(_mm_andnot_si128(high, _mm_shuffle_epi8(hi0, idx)),
                                    _mm_and_si128(high, _mm_shuffle_epi8(hi1, idx)));
    a = _mm_unpacklo_epi8(lo, hi);
    b = _mm_unpackhi_epi8(lo, hi);
  }
};

struct Sums {
  __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
  QXV_INLINE void add(__m128i v) {
    lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(v, _mm_setzero_si128()));
    hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(v, _mm_setzero_si128()));
  }
};

QXV_INLINE __m128i widenLo(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
QXV_INLINE __m128i widenHi(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }

// Rows -1, 0 and 1 of one picture at column -1 of the vector.
struct Rows3 {
  const uint8_t* r[3];
};

// One vector of 16 samples; rows[k] point at column -1 of rows -1..1.
template <int Mode>
QXV_INLINE __m128i filter16(const Rows3 rows[3], __m128i limit, __m128i enable, const Reciprocals& rec) {
  const __m128i c = ownLoad16(rows[1].r[1] + 1);
  Sums sc, s[2];
  __m128i k[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
  for (int dy = 0; dy < 3; ++dy)
    for (int dx = 0; dx < 3; ++dx) {
      sc.add(ownLoad16(rows[1].r[dy] + dx));
      for (int t = 0; t < 2; ++t) {
        const __m128i v = ownLoad16(rows[2 * t].r[dy] + dx);
        const __m128i d = _mm_or_si128(_mm_subs_epu8(c, v), _mm_subs_epu8(v, c));
        const __m128i pass = _mm_and_si128(_mm_cmpeq_epi8(_mm_min_epu8(d, limit), d), enable);
        s[t].add(_mm_and_si128(v, pass));
        k[t] = _mm_sub_epi8(k[t], pass);
      }
    }
  const __m128i p = ownLoad16(rows[0].r[1] + 1), q = ownLoad16(rows[2].r[1] + 1);
  // Lanes where no temporal sample passed.
  const __m128i none = _mm_cmpeq_epi8(_mm_or_si128(k[0], k[1]), _mm_setzero_si128());
  const __m128i noneLo = _mm_unpacklo_epi8(none, none), noneHi = _mm_unpackhi_epi8(none, none);
  const __m128i nine = _mm_set1_epi16(9);
  __m128i numLo, numHi, denLo, denHi;
  if constexpr (Mode == 3) {
    numLo = _mm_add_epi16(sc.lo, _mm_add_epi16(s[0].lo, s[1].lo));
    numHi = _mm_add_epi16(sc.hi, _mm_add_epi16(s[0].hi, s[1].hi));
    const __m128i kk = _mm_add_epi8(k[0], k[1]);
    denLo = _mm_add_epi16(nine, widenLo(kk));
    denHi = _mm_add_epi16(nine, widenHi(kk));
  } else {
    __m128i addLo, addHi, kLo, kHi;
    if constexpr (Mode == 0) {
      addLo = _mm_add_epi16(widenLo(p), widenLo(q)), addHi = _mm_add_epi16(widenHi(p), widenHi(q));
      kLo = kHi = _mm_set1_epi16(2);
    } else if constexpr (Mode == 1) {
      addLo = _mm_add_epi16(s[0].lo, widenLo(q)), addHi = _mm_add_epi16(s[0].hi, widenHi(q));
      kLo = _mm_add_epi16(widenLo(k[0]), _mm_set1_epi16(1)), kHi = _mm_add_epi16(widenHi(k[0]), _mm_set1_epi16(1));
    } else {
      addLo = _mm_add_epi16(s[1].lo, widenLo(p)), addHi = _mm_add_epi16(s[1].hi, widenHi(p));
      kLo = _mm_add_epi16(widenLo(k[1]), _mm_set1_epi16(1)), kHi = _mm_add_epi16(widenHi(k[1]), _mm_set1_epi16(1));
    }
    numLo = _mm_add_epi16(sc.lo, _mm_andnot_si128(noneLo, addLo));
    numHi = _mm_add_epi16(sc.hi, _mm_andnot_si128(noneHi, addHi));
    denLo = _mm_add_epi16(nine, _mm_andnot_si128(noneLo, kLo));
    denHi = _mm_add_epi16(nine, _mm_andnot_si128(noneHi, kHi));
  }
  rec.lookup(denLo, denHi);
  return _mm_packus_epi16(_mm_mulhi_epu16(numLo, denLo), _mm_mulhi_epu16(numHi, denHi));
}

template <int Mode>
void fastRows(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
              const ownAdaptiveArea& a) {
  const Reciprocals rec(a.reciprocal);
  const int t = a.threshold < 0 ? 0 : (a.threshold > 256 ? 256 : a.threshold);
  const __m128i limit = _mm_set1_epi8(static_cast<char>(t == 0 ? 0 : t - 1));
  const __m128i enable = _mm_set1_epi8(t == 0 ? 0 : -1);
  const int x0 = a.left == 0 ? 1 : 0, x1 = a.width - (a.right == 0 ? 1 : 0);
  const int y0 = a.up == 0 ? 1 : 0, y1 = a.height - (a.down == 0 ? 1 : 0);
  for (int y = y0; y < y1; ++y) {
    uint8_t* d = ownRowPtr(pDst, dstStep, y);
    int x = x0;
    for (; x + 16 <= x1; x += 16) {
      Rows3 rows[3];
      for (int k = 0; k < 3; ++k)
        for (int dy = 0; dy < 3; ++dy) rows[k].r[dy] = ownRowPtr(pSrc[k], srcStep, y + dy - 1) + x - 1;
      ownStore16(d + x, filter16<Mode>(rows, limit, enable, rec));
    }
    if (x < x1) {
      // n < 16 samples: their n + 2 columns of the nine rows in stack lines.
      const int n = x1 - x;
      alignas(16) uint8_t lines[3][3][32] = {};
      Rows3 rows[3];
      for (int k = 0; k < 3; ++k)
        for (int dy = 0; dy < 3; ++dy) {
          std::memcpy(lines[k][dy], ownRowPtr(pSrc[k], srcStep, y + dy - 1) + x - 1, static_cast<size_t>(n + 2));
          rows[k].r[dy] = lines[k][dy];
        }
      alignas(16) uint8_t out[16];
      ownStoreAligned16(out, filter16<Mode>(rows, limit, enable, rec));
      std::memcpy(d + x, out, static_cast<size_t>(n));
    }
  }
}

}  // namespace

void ownqxviFilterDenoiseAdaptiveFast_8u(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst,
                                         int32_t dstStep, const ownAdaptiveArea& area) {
  switch (area.mode) {
    case 0: fastRows<0>(pSrc, srcStep, pDst, dstStep, area); break;
    case 1: fastRows<1>(pSrc, srcStep, pDst, dstStep, area); break;
    case 2: fastRows<2>(pSrc, srcStep, pDst, dstStep, area); break;
    default: fastRows<3>(pSrc, srcStep, pDst, dstStep, area); break;
  }
}
