// The H.264 dequantisation and forward-multiplier tables, re-derived from
// normAdjust4x4 of the standard (8.5.9) and the class rules, plus the
// literal rows the tables are known by.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "h264/entropy/h264_tables.h"
#include "support/h264_ref_inverse.h"

namespace {

using qxvtest::h264ref::normAdjust4x4;
using qxvtest::h264ref::normAdjustClass;
using qxvtest::h264ref::positionClass;

// Class 0 is even row and even column, class 1 is odd and odd, class 2 is one of each, so position
// 5 (row 1, column 1) is class 1.
TEST(H264Tables, PositionClassesFollowRowAndColumnParity) {
  for (int pos = 0; pos < 16; ++pos) EXPECT_EQ(kH264Class4x4[pos], positionClass(pos / 4, pos % 4)) << pos;
}

TEST(H264Tables, DequantScaleIsNormAdjustShiftedByQpOverSix) {
  for (int qp = 0; qp < 52; ++qp)
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(qxvH264DequantScale[qp][k], normAdjustClass(qp % 6, k) << (qp / 6)) << "QP " << qp << " k " << k;
  // Literals do not depend on the reference helper, so an error shared by helper and table still
  // shows. QP 51 has remainder 3 and shift 8: 14 << 8 = 3584. Columns follow class order, which
  // puts 16 before 13.
  const int32_t row0[3] = {10, 16, 13}, row51[3] = {3584, 5888, 4608};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(qxvH264DequantScale[0][k], row0[k]);
    EXPECT_EQ(qxvH264DequantScale[51][k], row51[k]);
  }
}

TEST(H264Tables, DequantScale4x4RowsByPositionOnSixteenByteBoundaries) {
  for (int qp = 0; qp < 52; ++qp) {
    // Aligned 16-byte loads of a row need this boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(qxvH264DequantScale4x4[qp]) % 16, 0u) << "QP " << qp;
    for (int pos = 0; pos < 16; ++pos)
      EXPECT_EQ(qxvH264DequantScale4x4[qp][pos], normAdjust4x4(qp % 6, pos / 4, pos % 4) << (qp / 6))
          << "QP " << qp << " pos " << pos;
  }
  // Sixteen 16-bit entries without padding; 32 is a multiple of 16, so an aligned first row keeps
  // the later ones aligned.
  EXPECT_EQ(sizeof(qxvH264DequantScale4x4[0]), 32u);
  const int16_t row0[16] = {10, 13, 10, 13, 13, 16, 13, 16, 10, 13, 10, 13, 13, 16, 13, 16};
  const int16_t row51[16] = {3584, 4608, 3584, 4608, 4608, 5888, 4608, 5888,
                             3584, 4608, 3584, 4608, 4608, 5888, 4608, 5888};
  for (int pos = 0; pos < 16; ++pos) {
    EXPECT_EQ(qxvH264DequantScale4x4[0][pos], row0[pos]);
    EXPECT_EQ(qxvH264DequantScale4x4[51][pos], row51[pos]);
  }
}

TEST(H264Tables, LumaDCScaleIsShiftedFromQp18) {
  for (int qp = 0; qp < 52; ++qp) {
    // Clamped because qp / 6 - 2 is negative below QP 12, and a negative shift count is undefined.
    // QP 18 is the first to shift, giving 10 << 1 = 20.
    const int shift = qp / 6 - 2 > 0 ? qp / 6 - 2 : 0;
    EXPECT_EQ(qxvH264LumaDCScale[qp], normAdjustClass(qp % 6, 0) << shift) << "QP " << qp;
  }
  const int32_t first[6] = {10, 11, 13, 14, 16, 18};
  // With the shift held at 0, the six values simply repeat through QP 17.
  for (int qp = 0; qp < 18; ++qp) EXPECT_EQ(qxvH264LumaDCScale[qp], first[qp % 6]) << "QP " << qp;
  EXPECT_EQ(qxvH264LumaDCScale[18], 20);
  EXPECT_EQ(qxvH264LumaDCScale[51], 896);
}

TEST(H264Tables, LevelScale4x4IsNormAdjust) {
  // Indexed by QP % 6 alone, so no shift is applied here.
  for (int m = 0; m < 6; ++m)
    for (int pos = 0; pos < 16; ++pos)
      EXPECT_EQ(LevelScale4x4_H264[m][pos], normAdjust4x4(m, pos / 4, pos % 4)) << "m " << m << " pos " << pos;
}

// The forward multipliers are round(2^21 / (v(m, k) x A_k)), with the
// transform-domain weights A = 16, 25, 20 of the three classes.
TEST(H264Tables, ForwardMultipliersInvertNormAdjust) {
  const int weightA[3] = {16, 25, 20};
  for (int m = 0; m < 6; ++m) {
    for (int k = 0; k < 3; ++k) {
      // Divided in floating point so that lround sees the fraction: m 0, class 1 gives 2097152 /
      // (16 x 25) = 5242.88, hence 5243, where integer division would give 5242.
      const double exact = std::ldexp(1.0, 21) / (normAdjustClass(m, k) * weightA[k]);
      EXPECT_EQ(QuantCoef_H264[m][k], static_cast<int32_t>(std::lround(exact))) << "m " << m << " k " << k;
    }
    for (int pos = 0; pos < 16; ++pos)
      EXPECT_EQ(QuantScale4x4_H264[m][pos], QuantCoef_H264[m][positionClass(pos / 4, pos % 4)]);
  }
  // Class 0 reduces to 131072 / v, for example 131072 / 18 = 7281.8, rounded to 7282.
  const int32_t dcRow[6] = {13107, 11916, 10082, 9362, 8192, 7282};
  for (int m = 0; m < 6; ++m) EXPECT_EQ(QuantCoef_H264[m][0], dcRow[m]);
}

}  // namespace
