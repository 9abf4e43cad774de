// SSSE3 kernels of VC-1 inverse quantisation with the non-zero extent.
//
// Per row: one 16-bit multiply (and a sign-applied half step for the
// non-uniform rule), a store, then a compare with zero packed to one byte per
// lane. The row's byte mask gives its zero count through the popcount table;
// the masked zero flags (1 per zero lane) accumulate in per-column saturating
// byte counters. At the end a column is empty when its counter equals the
// height, a row when its zero count equals the width, and the extent tables
// turn the two masks into the extent.
#include <array>

#include "core/block_simd.h"
#include "core/simd.h"
#include "vc1/quant_inv.h"

namespace {

constexpr ownNonZeroExtentTables makeExtentTables() {
  ownNonZeroExtentTables t{};
  for (int m = 0; m < 256; ++m) {
    int bits = 0, top8 = 0;
    for (int j = 0; j < 8; ++j) {
      bits += m >> j & 1;
      if (!(m >> j & 1)) top8 = j + 1;
    }
    t.popcount[m] = static_cast<uint8_t>(bits);
    t.extent8[m] = static_cast<uint8_t>(top8);
  }
  for (int m = 0; m < 16; ++m) {
    int top4 = 0;
    for (int j = 0; j < 4; ++j)
      if (!(m >> j & 1)) top4 = j + 1;
    t.extent4[m] = static_cast<uint8_t>(top4);
  }
  return t;
}

template <int kW, int kH, bool kNonuniform, bool kIntra>
void quantInv(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep, int32_t doubleQuant,
              qxvRegionSize* pDstSizeNZ) {
  const ownNonZeroExtentTables& tab = NonZeroExtent_VC1;
  const int16_t qs = ownWrap16(doubleQuant);
  const __m128i q = _mm_set1_epi16(qs);
  const __m128i h = _mm_set1_epi16(static_cast<int16_t>(qs >> 1));
  const __m128i zero = _mm_setzero_si128();
  const __m128i ones = _mm_set1_epi8(1);
  constexpr unsigned kRowFull = kW == 8 ? 0xffu : 0x0fu;
  const int16_t dc = pSrc[0];
  __m128i colZeros = zero;
  unsigned emptyRows = 0;
  for (int i = 0; i < kH; ++i) {
    const __m128i x = ownLoadRow<2 * kW>(reinterpret_cast<const uint8_t*>(ownRowPtr(pSrc, srcStep, i)));
    __m128i y = _mm_mullo_epi16(x, q);
    if constexpr (kNonuniform) y = _mm_add_epi16(y, _mm_sign_epi16(h, x));
    ownStoreRow<2 * kW>(reinterpret_cast<uint8_t*>(ownRowPtr(pDst, dstStep, i)), y);
    const __m128i z = _mm_packs_epi16(_mm_cmpeq_epi16(y, zero), zero);
    colZeros = _mm_adds_epu8(colZeros, _mm_and_si128(z, ones));
    if (kIntra && i == 0) continue;
    const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(z)) & kRowFull;
    emptyRows |= static_cast<unsigned>(tab.popcount[m] == kW) << i;
  }
  if constexpr (kIntra) pDst[0] = dc;
  const unsigned emptyCols =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(colZeros, _mm_set1_epi8(kH)))) & kRowFull;
  pDstSizeNZ->width = kW == 8 ? tab.extent8[emptyCols] : tab.extent4[emptyCols];
  pDstSizeNZ->height = kH == 8 ? tab.extent8[emptyRows] : tab.extent4[emptyRows];
}

}  // namespace

constexpr ownNonZeroExtentTables NonZeroExtent_VC1 = makeExtentTables();

void ownqxviQuantInvIntraNonuniform_VC1(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                        int32_t doubleQuant, qxvRegionSize* pDstSizeNZ) {
  quantInv<8, 8, true, true>(pSrc, srcStep, pDst, dstStep, doubleQuant, pDstSizeNZ);
}
void ownqxviQuantInvIntraUniform_VC1(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep,
                                     int32_t doubleQuant, qxvRegionSize* pDstSizeNZ) {
  quantInv<8, 8, false, true>(pSrc, srcStep, pDst, dstStep, doubleQuant, pDstSizeNZ);
}

ownQuantInvKernel* const QuantInvInterNonuniformTable_VC1[kQuantInvInterSlots] = {
    nullptr,
    nullptr,
    nullptr,
    quantInv<4, 4, true, false>,
    quantInv<8, 4, true, false>,
    quantInv<4, 8, true, false>,
    quantInv<8, 8, true, false>,
};
ownQuantInvKernel* const QuantInvInterUniformTable_VC1[kQuantInvInterSlots] = {
    nullptr,
    nullptr,
    nullptr,
    quantInv<4, 4, false, false>,
    quantInv<8, 4, false, false>,
    quantInv<4, 8, false, false>,
    quantInv<8, 8, false, false>,
};

static_assert(ownQuantInvInterSlot(4, 4) == 3 && ownQuantInvInterSlot(8, 4) == 4 &&
              ownQuantInvInterSlot(4, 8) == 5 && ownQuantInvInterSlot(8, 8) == 6);
