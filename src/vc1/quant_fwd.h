// VC-1 forward quantisation of one coefficient block in place, without
// division.
//
// Footprint: W x H i16 values at pSrcDst, rows srcDstStep bytes apart (signed,
// no alignment requirement), read and written in place; a 4-wide row is 8
// bytes, an 8-wide row 16 bytes. Intra blocks are 8x8 and keep their DC (row
// 0, column 0) unchanged.
//
// Per value x, in 16-bit lanes, with dq the step (2..62; the kernels do not
// check it):
//   - dead zone, non-uniform rule only: h = dq >> 1, x' = x - h for x > 0,
//     x + h for x < 0, 0 for x = 0; the uniform rule takes x' = x;
//   - division by the variant of dq (QuantVariant_VC1) with the multiplier
//     word M and shift s of row dq - 2 of QuantMultipliers_VC1:
//       0: y = ((x' * M) >> 16 >> s) + (x' < 0);
//       1: y = ((((x' * M) >> 16) + x') >> s) + (x' < 0), M the multiplier
//          less 65536;
//       2: y = (x' + (x' < 0 ? M : 0)) >> s, dq = 2^s, M = dq - 1;
//     (>> arithmetic, (x' * M) >> 16 the high half of the signed product).
// No intermediate overflows for any 16-bit input.
//
// The result is trunc(x' / dq) for every step except 19, 21, 27, 41 and 55,
// whose multipliers are the floor of 2^(16+s) / dq rather than the ceiling:
// there y is one step closer to zero than the quotient at every non-zero
// multiple of dq (for 55 also at some values of magnitude 18756 and above),
// and equal to it elsewhere. The levels stay valid (never more than one
// toward zero); the table is kept as it is.
//
// Every kernel has a scalar twin with the same results.
#pragma once

#include <cstdint>

// pSrcDst, srcDstStep, k: k = dq for the non-uniform kernels, dq - 2 (the
// multiplier row) for the uniform ones.
using ownQuantFwdKernel = void(int16_t* pSrcDst, int32_t srcDstStep, int32_t k);

struct ownQuantMultiplier {
  int16_t multiplier;  // M
  int16_t shift;       // s
};

constexpr int kQuantFwdMinStep = 2;
constexpr int kQuantFwdMaxStep = 62;

// Variant of each step, indexed by dq (0..62; entries 0 and 1 unused).
extern const int32_t QuantVariant_VC1[kQuantFwdMaxStep + 1];
// Multiplier word and shift of each step, indexed by dq - 2.
extern const ownQuantMultiplier QuantMultipliers_VC1[kQuantFwdMaxStep - 1];

// Inter tables: 16 slots, ownQuantFwdInterSlot; slots 3, 7, 11 and 15 are
// null. Intra tables: 3 slots, indexed by the variant.
constexpr int ownQuantFwdInterSlot(int width, int height, int variant) { return 2 * width + height - 12 + variant; }
constexpr int kQuantFwdInterSlots = 16;
constexpr int kQuantFwdIntraSlots = 3;

extern ownQuantFwdKernel* const QuantInterNonuniformTable_VC1[kQuantFwdInterSlots];
extern ownQuantFwdKernel* const QuantInterUniformTable_VC1[kQuantFwdInterSlots];
extern ownQuantFwdKernel* const QuantIntraNonuniformTable_VC1[kQuantFwdIntraSlots];
extern ownQuantFwdKernel* const QuantIntraUniformTable_VC1[kQuantFwdIntraSlots];

extern ownQuantFwdKernel* const QuantInterNonuniformTable_VC1_scalar[kQuantFwdInterSlots];
extern ownQuantFwdKernel* const QuantInterUniformTable_VC1_scalar[kQuantFwdInterSlots];
extern ownQuantFwdKernel* const QuantIntraNonuniformTable_VC1_scalar[kQuantFwdIntraSlots];
extern ownQuantFwdKernel* const QuantIntraUniformTable_VC1_scalar[kQuantFwdIntraSlots];
