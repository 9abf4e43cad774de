// SSSE3 kernels of VC-1 forward quantisation and the step tables.
//
// Per row: the dead zone as x - sign(x) * h (non-uniform), one signed
// high-half multiply, the variable arithmetic shift and the +1 for negative
// x' taken from its sign bit by a logical shift; no branch per value.
#include "core/block_simd.h"
#include "core/simd.h"
#include "vc1/quant_fwd.h"

// Divides a block of 16-bit coefficients in place by a step dq of 2..62, truncating toward zero
// without a divide instruction. A step's variant decides which slot of the four kernel tables fits
// it, and the kernel itself reads just the step's multiplier and shift. The two step tables must
// therefore agree: variant 2 rows hold 2^s - 1 for dq = 2^s, variant 1 rows hold multipliers too
// large for a signed word, and variant 0 covers the other steps.
const int32_t QuantVariant_VC1[kQuantFwdMaxStep + 1] = {
    0, 0, 2, 0, 2, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 1,
    2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1,
    2, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1,
    0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0,
};

// {M, s} for dq = 2..62.
const ownQuantMultiplier QuantMultipliers_VC1[kQuantFwdMaxStep - 1] = {
    {1, 1}, {21846, 0}, {3, 2}, {26215, 1}, {10923, 0}, {-28086, 2},
    {7, 3}, {14564, 1}, {26215, 2}, {11916, 1}, {10923, 1}, {20165, 2},
    {18725, 2}, {-30583, 3}, {15, 4}, {30841, 3}, {3641, 0}, {13797, 2},
    {26215, 3}, {12483, 2}, {2979, 0}, {-19945, 4}, {10923, 2}, {20972, 3},
    {20165, 3}, {19418, 3}, {18725, 3}, {-29378, 4}, {-30583, 4}, {-31710, 4},
    {31, 5}, {15888, 3}, {30841, 4}, {-5617, 5}, {3641, 1}, {-8856, 5},
    {-10347, 5}, {-11762, 5}, {26215, 4}, {25575, 4}, {-15603, 5}, {12193, 3},
    {2979, 1}, {-18932, 5}, {-19945, 5}, {-20915, 5}, {10923, 3}, {21400, 4},
    {5243, 2}, {-24415, 5}, {20165, 4}, {19785, 4}, {-26699, 5}, {2383, 1},
    {18725, 4}, {-28743, 5}, {18079, 4}, {17773, 4}, {-30583, 5}, {17190, 4},
    {16913, 4},
};

namespace {

// kV must be the variant of the step, since the kernel takes it from the template and not from k.
// The non-uniform k starts at 2 and the uniform k at 0, so both reach multiplier row 0 at dq = 2.
template <int kW, int kH, bool kNonuniform, bool kIntra, int kV>
void quantFwd(int16_t* pSrcDst, int32_t srcDstStep, int32_t k) {
  const int32_t dq = kNonuniform ? k : k + 2;
  const ownQuantMultiplier row = QuantMultipliers_VC1[dq - 2];
  const __m128i m = _mm_set1_epi16(row.multiplier);
  const __m128i s = _mm_cvtsi32_si128(row.shift);
  const __m128i h = _mm_set1_epi16(static_cast<int16_t>(dq >> 1));
  const int16_t dc = pSrcDst[0];
  for (int i = 0; i < kH; ++i) {
    int16_t* r = ownRowPtr(pSrcDst, srcDstStep, i);
    __m128i x = ownLoadRow<2 * kW>(reinterpret_cast<const uint8_t*>(r));
    // A zero lane stays zero because the sign instruction yields 0 for it. A small x may cross
    // zero: with dq = 10, x = 1 becomes -4, which still divides to 0.
    if constexpr (kNonuniform) x = _mm_sub_epi16(x, _mm_sign_epi16(h, x));
    __m128i y;
    if constexpr (kV == 2) {
      // Negative lanes gain 2^s - 1 so that the shift truncates: for dq = 8, -9 + 7 = -2 and -2 >>
      // 3 = -1, while -9 >> 3 would be -2.
      y = _mm_sra_epi16(_mm_adds_epi16(x, _mm_and_si128(_mm_srai_epi16(x, 15), m)), s);
    } else {
      __m128i p = _mm_mulhi_epi16(x, m);
      // The stored multiplier is the real one minus 65536, so the high half is short by x. For dq
      // = 7, x = 100 gives -43, then 57, and 57 >> 2 = 14.
      if constexpr (kV == 1) p = _mm_adds_epi16(p, x);
      // With dq = 10 and x' = -32 the product gives -13, the shift -4, and the sign bit lifts it
      // to -3.
      y = _mm_adds_epi16(_mm_sra_epi16(p, s), _mm_srli_epi16(x, 15));
    }
    ownStoreRow<2 * kW>(reinterpret_cast<uint8_t*>(r), y);
  }
  // Row 0 was quantised whole, so the DC saved before the loop has to be put back last.
  if constexpr (kIntra) pSrcDst[0] = dc;
}

template <bool kNu, int kV>
constexpr ownQuantFwdKernel* kInter44 = quantFwd<4, 4, kNu, false, kV>;
template <bool kNu, int kV>
constexpr ownQuantFwdKernel* kInter48 = quantFwd<4, 8, kNu, false, kV>;
template <bool kNu, int kV>
constexpr ownQuantFwdKernel* kInter84 = quantFwd<8, 4, kNu, false, kV>;
template <bool kNu, int kV>
constexpr ownQuantFwdKernel* kInter88 = quantFwd<8, 8, kNu, false, kV>;
template <bool kNu, int kV>
constexpr ownQuantFwdKernel* kIntra = quantFwd<8, 8, kNu, true, kV>;

}  // namespace

// Each block size owns four slots but has three variants, hence the null fourth entry.
ownQuantFwdKernel* const QuantInterNonuniformTable_VC1[kQuantFwdInterSlots] = {
    kInter44<true, 0>, kInter44<true, 1>, kInter44<true, 2>, nullptr,
    kInter48<true, 0>, kInter48<true, 1>, kInter48<true, 2>, nullptr,
    kInter84<true, 0>, kInter84<true, 1>, kInter84<true, 2>, nullptr,
    kInter88<true, 0>, kInter88<true, 1>, kInter88<true, 2>, nullptr,
};
ownQuantFwdKernel* const QuantIntraNonuniformTable_VC1[kQuantFwdIntraSlots] = {
    kIntra<true, 0>, kIntra<true, 1>, kIntra<true, 2>,
};
ownQuantFwdKernel* const QuantInterUniformTable_VC1[kQuantFwdInterSlots] = {
    kInter44<false, 0>, kInter44<false, 1>, kInter44<false, 2>, nullptr,
    kInter48<false, 0>, kInter48<false, 1>, kInter48<false, 2>, nullptr,
    kInter84<false, 0>, kInter84<false, 1>, kInter84<false, 2>, nullptr,
    kInter88<false, 0>, kInter88<false, 1>, kInter88<false, 2>, nullptr,
};
ownQuantFwdKernel* const QuantIntraUniformTable_VC1[kQuantFwdIntraSlots] = {
    kIntra<false, 0>, kIntra<false, 1>, kIntra<false, 2>,
};

// Ties the slot formula to the order the inter tables are written in; change them together.
static_assert(ownQuantFwdInterSlot(4, 4, 0) == 0 && ownQuantFwdInterSlot(4, 8, 0) == 4 &&
              ownQuantFwdInterSlot(8, 4, 0) == 8 && ownQuantFwdInterSlot(8, 8, 2) == 14);
