// Adaptive denoising kernels. The direct path is the scalar model at any
// radius. The fast path (radius 1, 1) takes 16 samples of a row at a time:
// the nine current samples summed in 16-bit lanes; for each of the nine
// positions of the previous and the next picture the byte distance to the
// centre, compared with threshold - 1, masks the sample into a 16-bit sum
// and a byte count (or only marks that a position passed, where the mode
// takes the picture's centre sample); numerator and count per mode, the
// reciprocal of the count (9..27) looked up by byte shuffles from the
// state's table, and the high half of the 16 x 16-bit product. Thresholds
// below 1 let no position pass: the plain window mean. A row's last vector
// of fewer than 16 samples runs on copies in stack lines.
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
  __m128i lo0, hi0, lo1, hi1, nine;
  explicit Reciprocals(const uint16_t* r) : nine(_mm_set1_epi16(static_cast<short>(r[9]))) {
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

// One vector of 16 samples; base[k] points at row -1, column -1 of picture
// k. Temporal: some threshold above 0, so positions may pass. Only the
// sums a mode uses are formed: the previous and next pictures' sums and
// counts (one running pair for both in mode 3), else whether any of their
// positions passed.
template <int Mode, bool Temporal>
QXV_INLINE __m128i filter16(const uint8_t* const base[3], ptrdiff_t step, __m128i limit, const Reciprocals& rec) {
  const __m128i zero = _mm_setzero_si128();
  Sums sc;
  for (int dy = 0; dy < 3; ++dy)
    for (int dx = 0; dx < 3; ++dx) sc.add(ownLoad16(base[1] + dy * step + dx));
  __m128i numLo = sc.lo, numHi = sc.hi, denLo = _mm_set1_epi16(9), denHi = denLo;
  if constexpr (Temporal) {
    const __m128i c = ownLoad16(base[1] + step + 1);
    Sums s;
    __m128i k = zero, hit = zero;
    auto scan = [&](const uint8_t* b, bool sum) {
      for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx) {
          const __m128i v = ownLoad16(b + dy * step + dx);
          const __m128i d = _mm_or_si128(_mm_subs_epu8(c, v), _mm_subs_epu8(v, c));
          const __m128i pass = _mm_cmpeq_epi8(_mm_min_epu8(d, limit), d);
          if (sum) {
            s.add(_mm_and_si128(v, pass));
            k = _mm_sub_epi8(k, pass);
          } else {
            hit = _mm_or_si128(hit, pass);
          }
        }
    };
    scan(base[0], Mode == 1 || Mode == 3);
    scan(base[2], Mode == 2 || Mode == 3);
    if constexpr (Mode == 3) {
      // No position passed: the sum and the count are 0 already.
      numLo = _mm_add_epi16(numLo, s.lo), numHi = _mm_add_epi16(numHi, s.hi);
      denLo = _mm_add_epi16(denLo, widenLo(k)), denHi = _mm_add_epi16(denHi, widenHi(k));
    } else {
      const __m128i none = _mm_andnot_si128(hit, _mm_cmpeq_epi8(k, zero));
      const __m128i noneLo = _mm_unpacklo_epi8(none, none), noneHi = _mm_unpackhi_epi8(none, none);
      const __m128i p = ownLoad16(base[0] + step + 1), q = ownLoad16(base[2] + step + 1);
      __m128i addLo, addHi, kLo, kHi;
      if constexpr (Mode == 0) {
        addLo = _mm_add_epi16(widenLo(p), widenLo(q)), addHi = _mm_add_epi16(widenHi(p), widenHi(q));
        kLo = kHi = _mm_set1_epi16(2);
      } else {
        const __m128i other = Mode == 1 ? q : p;
        addLo = _mm_add_epi16(s.lo, widenLo(other)), addHi = _mm_add_epi16(s.hi, widenHi(other));
        kLo = _mm_add_epi16(widenLo(k), _mm_set1_epi16(1)), kHi = _mm_add_epi16(widenHi(k), _mm_set1_epi16(1));
      }
      numLo = _mm_add_epi16(numLo, _mm_andnot_si128(noneLo, addLo));
      numHi = _mm_add_epi16(numHi, _mm_andnot_si128(noneHi, addHi));
      denLo = _mm_add_epi16(denLo, _mm_andnot_si128(noneLo, kLo));
      denHi = _mm_add_epi16(denHi, _mm_andnot_si128(noneHi, kHi));
    }
    rec.lookup(denLo, denHi);
  } else {
    denLo = denHi = rec.nine;
  }
  return _mm_packus_epi16(_mm_mulhi_epu16(numLo, denLo), _mm_mulhi_epu16(numHi, denHi));
}

template <int Mode, bool Temporal>
void fastRows(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
              const ownAdaptiveArea& a) {
  const Reciprocals rec(a.reciprocal);
  const int t = a.threshold > 256 ? 256 : a.threshold;  // at least 1 when Temporal
  const __m128i limit = _mm_set1_epi8(static_cast<char>(Temporal ? t - 1 : 0));
  const int x0 = a.left == 0 ? 1 : 0, x1 = a.width - (a.right == 0 ? 1 : 0);
  const int y0 = a.up == 0 ? 1 : 0, y1 = a.height - (a.down == 0 ? 1 : 0);
  for (int y = y0; y < y1; ++y) {
    uint8_t* d = ownRowPtr(pDst, dstStep, y);
    int x = x0;
    const uint8_t* rows[3];
    for (int k = 0; k < 3; ++k) rows[k] = ownRowPtr(pSrc[k], srcStep, y - 1) - 1;
    for (; x + 16 <= x1; x += 16) {
      const uint8_t* const base[3] = {rows[0] + x, rows[1] + x, rows[2] + x};
      ownStore16(d + x, filter16<Mode, Temporal>(base, srcStep, limit, rec));
    }
    if (x < x1) {
      // n < 16 samples: their n + 2 columns of the nine rows in stack lines.
      const int n = x1 - x;
      alignas(16) uint8_t lines[3][3][32] = {};
      for (int k = 0; k < 3; ++k)
        for (int dy = 0; dy < 3; ++dy)
          std::memcpy(lines[k][dy], ownRowPtr(pSrc[k], srcStep, y + dy - 1) + x - 1, static_cast<size_t>(n + 2));
      const uint8_t* const base[3] = {lines[0][0], lines[1][0], lines[2][0]};
      alignas(16) uint8_t out[16];
      ownStoreAligned16(out, filter16<Mode, Temporal>(base, 32, limit, rec));
      std::memcpy(d + x, out, static_cast<size_t>(n));
    }
  }
}

template <int Mode>
void fastMode(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
              const ownAdaptiveArea& a) {
  if (a.threshold > 0)
    fastRows<Mode, true>(pSrc, srcStep, pDst, dstStep, a);
  else
    fastRows<Mode, false>(pSrc, srcStep, pDst, dstStep, a);
}

}  // namespace

void ownqxviFilterDenoiseAdaptiveFast_8u(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst,
                                         int32_t dstStep, const ownAdaptiveArea& area) {
  switch (area.mode) {
    case 0: fastMode<0>(pSrc, srcStep, pDst, dstStep, area); break;
    case 1: fastMode<1>(pSrc, srcStep, pDst, dstStep, area); break;
    case 2: fastMode<2>(pSrc, srcStep, pDst, dstStep, area); break;
    default: fastMode<3>(pSrc, srcStep, pDst, dstStep, area); break;
  }
}
