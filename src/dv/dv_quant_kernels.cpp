// SSSE3 kernels of the DV dequantisers: eight coefficients per step, an
// aligned path when every pointer read is 16-byte aligned.
#include <tmmintrin.h>

#include "core/simd.h"
#include "dv/dv_quant.h"
#include "dv/dv_quant_model.h"

namespace {

// Each template handles a block as eight vectors of eight coefficients, loading, scaling and
// storing back to the same place. The exported functions below test the pointers once and choose
// the aligned or unaligned instantiation, so the loops carry no alignment branch.
template <bool A>
void quantInv(int16_t* p, const int16_t* t) {
  for (int i = 0; i < 64; i += 8) {
    const __m128i h = _mm_mulhi_epi16(ownLoad16If<A>(p + i), ownLoad16If<A>(t + i));
    // The high half is taken before the shift, so low product bits are lost: 1000 * 16384 gives
    // 250, then 1000, but 3 * 16384 gives 0.
    ownStore16If<A>(p + i, _mm_slli_epi16(h, 2));
  }
}

template <bool A>
void quantWeightInv(int16_t* p, const int16_t* q, const int16_t* w) {
  for (int i = 0; i < 64; i += 8) {
    const __m128i x = _mm_srai_epi16(ownLoad16If<A>(p + i), 3);
    const __m128i l = _mm_mullo_epi16(x, ownLoad16If<A>(q + i));
    ownStore16If<A>(p + i, _mm_mulhi_epi16(l, ownLoad16If<A>(w + i)));
  }
}

template <bool A>
void quantWeightInv100(int16_t* p, const int16_t* w, int16_t q) {
  // Saved now because the loop's first store overwrites element 0 with a weighted value.
  const int16_t dc = ownQuantDCDV100(p[0]);
  const __m128i vq = _mm_set1_epi16(q);
  for (int i = 0; i < 64; i += 8) {
    const __m128i l = _mm_mullo_epi16(_mm_srai_epi16(ownLoad16If<A>(p + i), 6), vq);
    const __m128i vw = ownLoad16If<A>(w + i);
    const __m128i lo = _mm_mullo_epi16(l, vw), hi = _mm_mulhi_epi16(l, vw);
    // Interleaving low and high halves rebuilds full 32-bit products, and the pack restores
    // element order with saturation: 3000 * 400 >> 5 is 37500, stored as 32767.
    const __m128i p0 = _mm_srai_epi32(_mm_unpacklo_epi16(lo, hi), 5);
    const __m128i p1 = _mm_srai_epi32(_mm_unpackhi_epi16(lo, hi), 5);
    ownStore16If<A>(p + i, _mm_packs_epi32(p0, p1));
  }
  p[0] = dc;
}

}  // namespace

void ownqxviQuantInv_DV(int16_t* p, const int16_t* t) {
  ownAlignedPath(ownAllAligned16(p, t), [&](auto a) { quantInv<decltype(a)::value>(p, t); });
}

void ownqxviQuantWeightBlockInv_DV(int16_t* p, const int16_t* q, const int16_t* w) {
  ownAlignedPath(ownAllAligned16(p, q, w), [&](auto a) { quantWeightInv<decltype(a)::value>(p, q, w); });
}

void ownqxviQuantWeightBlockInv_DV100(int16_t* p, const int16_t* w, int16_t q) {
  ownAlignedPath(ownAllAligned16(p, w), [&](auto a) { quantWeightInv100<decltype(a)::value>(p, w, q); });
}
