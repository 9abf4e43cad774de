// Scalar twins of the reconstruction DC transforms.
#include "core/common.h"
#include "h264/entropy/dc_transform_model.h"
#include "h264/entropy/transform_arith.h"
#include "h264/recon/recon_dc.h"

namespace {

// First stage of the 2x2 transform: a0 = c0 + c2, a1 = c0 - c2, a2 = c1 + c3,
// a3 = c1 - c3, saturated.
QXV_INLINE void stage2x2(const int16_t* c, int16_t* a) {
  // Widening lets the exact sum reach the clamp: 30000 + 10000 is stored as 32767 instead of
  // wrapping negative.
  a[0] = ownSat16(int32_t{c[0]} + c[2]);
  a[1] = ownSat16(int32_t{c[0]} - c[2]);
  a[2] = ownSat16(int32_t{c[1]} + c[3]);
  a[3] = ownSat16(int32_t{c[1]} - c[3]);
}

// The 4x4 Hadamard, rows first, then columns, saturating.
QXV_INLINE void hadamardRowsFirst(int16_t* c) {
  // The pass order is part of the result: once a sum saturates, columns first could give other
  // values.
  for (int i = 0; i < 4; ++i) ownHadamard4<ownArithSat16>(c[4 * i], c[4 * i + 1], c[4 * i + 2], c[4 * i + 3]);
  for (int j = 0; j < 4; ++j) ownHadamard4<ownArithSat16>(c[j], c[4 + j], c[8 + j], c[12 + j]);
}

// sat16(((f * s + round) >> shift) << lshift), the sum and shifts in 32 bits
// with wrap-around.
QXV_INLINE int16_t scaleLumaDC(int16_t f, int32_t scale, int32_t round, int32_t shift, int32_t lshift) {
  const uint32_t v = static_cast<uint32_t>(int32_t{f} * static_cast<int16_t>(scale)) +
                     static_cast<uint32_t>(static_cast<int16_t>(round));
  // The shift is done on the signed value so that it rounds down: -5 >> 1 is -3.
  const int32_t r = static_cast<int32_t>(v) >> shift;
  // Bits shifted out at the top are lost before the clamp, which sees only the remaining 32-bit
  // value.
  return ownSat16(static_cast<int32_t>(static_cast<uint32_t>(r) << lshift));
}

}  // namespace

void ownqxviTransformDequantChromaDC2x2_H264_scalar(int16_t* pDC, int32_t scale) {
  int16_t a[4];
  stage2x2(pDC, a);
  const int16_t s = static_cast<int16_t>(scale);
  // Unsigned products make the wrap defined: two products of -32768 by -32768 sum to 2^31, which
  // reads back as -2^31 and is stored as -32768.
  const auto p = [&](int i) { return static_cast<uint32_t>(int32_t{a[i]} * s); };
  const uint32_t F[4] = {p(0) + p(2), p(0) - p(2), p(1) + p(3), p(1) - p(3)};
  // For c = {10, 2, 4, 6} and s = 16, a is {14, 6, 8, -4}, F is {352, 96, 32, 160} and the block
  // becomes {176, 48, 16, 80}.
  for (int i = 0; i < 4; ++i) pDC[i] = ownSat16(static_cast<int32_t>(F[i]) >> 1);
}

void ownqxviTransformDequantChromaDC2x2Shift_H264_scalar(int16_t* pDC, int32_t scale, int32_t lshift, int32_t rshift) {
  int16_t a[4];
  stage2x2(pDC, a);
  // Here the second butterfly saturates in 16 bits before scaling, whereas the built-in rule
  // scales first and adds in 32 bits.
  const int16_t f[4] = {ownSat16(int32_t{a[0]} + a[2]), ownSat16(int32_t{a[0]} - a[2]), ownSat16(int32_t{a[1]} + a[3]),
                        ownSat16(int32_t{a[1]} - a[3])};
  const int16_t s = static_cast<int16_t>(scale);
  for (int i = 0; i < 4; ++i) {
    const uint16_t v = static_cast<uint16_t>(ownSat16((int32_t{f[i]} * s) >> rshift));
    // The clamp comes before the left shift, which wraps: 20000 << 1 is stored as -25536.
    pDC[i] = ownWrap16(static_cast<uint32_t>(v) << lshift);
  }
}

void ownqxviTransformDequantLumaDC4x4_H264_scalar(int16_t* pDC, int32_t scale, int32_t code) {
  hadamardRowsFirst(pDC);
  // Code is both rounding term and shift, which is half the divisor only for 1 and 2 (0 leaves the
  // product unchanged): a product of 5 with code 2 gives 7 >> 2 = 1.
  for (int i = 0; i < 16; ++i) pDC[i] = scaleLumaDC(pDC[i], scale, code, code, 0);
}

void ownqxviTransformDequantLumaDC4x4Shift_H264_scalar(int16_t* pDC, int32_t scale, int32_t round, int32_t shift,
                                                       int32_t lshift) {
  hadamardRowsFirst(pDC);
  for (int i = 0; i < 16; ++i) pDC[i] = scaleLumaDC(pDC[i], scale, round, shift, lshift);
}
