// H.264 factor tables shared by the transform, quantisation and
// reconstruction families. All are read-only and generated at compile time
// from the standard's rows: normAdjust4x4 v(m, k) and normAdjust8x8 by QP % 6
// and position class, and the 8x8 forward multipliers by class; the 4x4
// forward multipliers are round(2^21 / (v(m, k) x A_k)) with the
// transform-domain weights A = 16, 25, 20.
#pragma once

#include <cstdint>

// Position class of a 4x4 raster index: 0 both row and column even, 1 both
// odd, 2 otherwise.
inline constexpr uint8_t kH264Class4x4[16] = {0, 2, 0, 2, 2, 1, 2, 1, 0, 2, 0, 2, 2, 1, 2, 1};

// Position class of an 8x8 raster index (six classes of the 8x8 tables).
constexpr int ownH264Class8x8(int r, int c) {
  if (r % 4 == 0 && c % 4 == 0) return 0;
  if ((r & 1) && (c & 1)) return 1;
  if (r % 4 == 2 && c % 4 == 2) return 2;
  if ((r % 4 == 0 && (c & 1)) || ((r & 1) && c % 4 == 0)) return 3;
  if ((r % 4 == 0 && c % 4 == 2) || (r % 4 == 2 && c % 4 == 0)) return 4;
  return 5;
}

// Largest level magnitude of the level-limited forward quantisers (the 4x4
// block and the DC transforms); a larger level stops them with
// qxvStatusLevelOverflow.
inline constexpr int kH264MaxLevel = 2063;

// normAdjust4x4 by QP % 6 and class 0, 1, 2.
inline constexpr int16_t kH264NormAdjust4x4[6][3] = {{10, 16, 13}, {11, 18, 14}, {13, 20, 16},
                                                     {14, 23, 18}, {16, 25, 20}, {18, 29, 23}};
// normAdjust8x8 by QP % 6 and the classes of ownH264Class8x8.
inline constexpr int16_t kH264NormAdjust8x8[6][6] = {{20, 18, 32, 19, 25, 24}, {22, 19, 35, 21, 28, 26},
                                                     {26, 23, 42, 24, 33, 31}, {28, 25, 45, 26, 35, 33},
                                                     {32, 28, 51, 30, 40, 38}, {36, 32, 58, 34, 46, 43}};
// The 8x8 forward multipliers by QP % 6 and class.
inline constexpr int32_t kH264QuantCoef8x8[6][6] = {
    {13107, 11428, 20972, 12222, 16777, 15481}, {11916, 10826, 19174, 11058, 14980, 14290},
    {10082, 8943, 15978, 9675, 12710, 11985},   {9362, 8228, 14913, 8931, 11984, 11259},
    {8192, 7346, 13159, 7740, 10486, 9777},     {7282, 6428, 11570, 6830, 9118, 8640}};

// Every table, built once by ownMakeH264Tables.
struct OwnH264Tables {
  // Dequantisation scales v(QP % 6, class) << (QP / 6), by class.
  int32_t dequantScale[52][3];
  // The same by raster position; rows are 32 bytes on 16-byte boundaries.
  alignas(16) int16_t dequantScale4x4[52][16];
  // Luma DC scales v(QP % 6, 0) << max(0, QP / 6 - 2).
  int32_t lumaDCScale[52];
  // normAdjust4x4 and the forward multipliers, by QP % 6 and raster position.
  alignas(16) int16_t levelScale4x4[6][16];
  alignas(16) int32_t quantScale4x4[6][16];
  // The forward multipliers again as 16-bit values (all below 2^15), for
  // kernels that multiply eight at a time.
  alignas(16) int16_t quantScale4x4_16[6][16];
  // Forward multipliers by QP % 6 and class (the values of quantScale4x4).
  int32_t quantCoef[6][3];
  // normAdjust8x8 and the 8x8 forward multipliers, by QP % 6 and raster
  // position.
  alignas(16) int16_t levelScale8x8[6][64];
  alignas(16) int32_t quantScale8x8[6][64];
  // (QP / 6, QP % 6) for QP 0..89.
  uint8_t qpDivMod6[90][2];
  // floor(65536 / w) for w 2..255, 65535 for w 1, 0 for w 0.
  uint16_t reciprocal[256];
  // floor(16384 / w) for w 1..255, 0 for w 0.
  uint16_t reciprocalQ14[256];
};

constexpr OwnH264Tables ownMakeH264Tables() {
  OwnH264Tables t{};
  constexpr int32_t kWeightA[3] = {16, 25, 20};
  for (int qp = 0; qp < 52; ++qp) {
    const int m = qp % 6, q = qp / 6;
    for (int k = 0; k < 3; ++k) t.dequantScale[qp][k] = kH264NormAdjust4x4[m][k] << q;
    for (int i = 0; i < 16; ++i)
      t.dequantScale4x4[qp][i] = static_cast<int16_t>(kH264NormAdjust4x4[m][kH264Class4x4[i]] << q);
    t.lumaDCScale[qp] = kH264NormAdjust4x4[m][0] << (q > 2 ? q - 2 : 0);
  }
  for (int m = 0; m < 6; ++m) {
    for (int k = 0; k < 3; ++k) {
      // round(2^21 / d) = floor((2^22 + d) / (2 d)).
      const int32_t d = kH264NormAdjust4x4[m][k] * kWeightA[k];
      t.quantCoef[m][k] = ((int32_t{1} << 22) + d) / (2 * d);
    }
    for (int i = 0; i < 16; ++i) {
      t.levelScale4x4[m][i] = kH264NormAdjust4x4[m][kH264Class4x4[i]];
      t.quantScale4x4[m][i] = t.quantCoef[m][kH264Class4x4[i]];
      t.quantScale4x4_16[m][i] = static_cast<int16_t>(t.quantCoef[m][kH264Class4x4[i]]);
    }
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        t.levelScale8x8[m][8 * r + c] = kH264NormAdjust8x8[m][ownH264Class8x8(r, c)];
        t.quantScale8x8[m][8 * r + c] = kH264QuantCoef8x8[m][ownH264Class8x8(r, c)];
      }
  }
  for (int qp = 0; qp < 90; ++qp) {
    t.qpDivMod6[qp][0] = static_cast<uint8_t>(qp / 6);
    t.qpDivMod6[qp][1] = static_cast<uint8_t>(qp % 6);
  }
  for (int w = 1; w < 256; ++w) {
    t.reciprocal[w] = static_cast<uint16_t>(w == 1 ? 65535 : 65536 / w);
    t.reciprocalQ14[w] = static_cast<uint16_t>(16384 / w);
  }
  return t;
}

inline constexpr OwnH264Tables kOwnH264Tables = ownMakeH264Tables();

// The tables under the names the families use.
inline constexpr const int32_t (&qxvH264DequantScale)[52][3] = kOwnH264Tables.dequantScale;
inline constexpr const int16_t (&qxvH264DequantScale4x4)[52][16] = kOwnH264Tables.dequantScale4x4;
inline constexpr const int32_t (&qxvH264LumaDCScale)[52] = kOwnH264Tables.lumaDCScale;
inline constexpr const int16_t (&LevelScale4x4_H264)[6][16] = kOwnH264Tables.levelScale4x4;
inline constexpr const int32_t (&QuantScale4x4_H264)[6][16] = kOwnH264Tables.quantScale4x4;
inline constexpr const int16_t (&ownQuantScale4x4_16)[6][16] = kOwnH264Tables.quantScale4x4_16;
inline constexpr const int32_t (&QuantCoef_H264)[6][3] = kOwnH264Tables.quantCoef;
inline constexpr const int16_t (&LevelScale8x8_H264)[6][64] = kOwnH264Tables.levelScale8x8;
inline constexpr const int32_t (&QuantScale8x8_H264)[6][64] = kOwnH264Tables.quantScale8x8;
inline constexpr const uint8_t (&QpDivMod6_H264)[90][2] = kOwnH264Tables.qpDivMod6;
inline constexpr const uint16_t (&Reciprocal_16u)[256] = kOwnH264Tables.reciprocal;
inline constexpr const uint16_t (&ReciprocalQ14_16u)[256] = kOwnH264Tables.reciprocalQ14;

// A few known entries, checked where the tables are made.
static_assert(QuantCoef_H264[0][0] == 13107 && QuantCoef_H264[0][1] == 5243 && QuantCoef_H264[0][2] == 8066);
static_assert(QuantCoef_H264[5][0] == 7282 && QuantCoef_H264[5][1] == 2893 && QuantCoef_H264[5][2] == 4559);
static_assert(qxvH264DequantScale4x4[51][5] == 5888 && qxvH264LumaDCScale[51] == 896);
static_assert(Reciprocal_16u[3] == 21845 && ReciprocalQ14_16u[255] == 64);
