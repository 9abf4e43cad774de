// H.264 factor tables shared by the transform, quantisation and
// reconstruction families. All are read-only.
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

// Dequantisation scales v(QP % 6, class) << (QP / 6), by class.
extern const int32_t qxvH264DequantScale[52][3];
// The same by raster position; rows are 32 bytes on 16-byte boundaries.
alignas(16) extern const int16_t qxvH264DequantScale4x4[52][16];
// Luma DC scales v(QP % 6, 0) << max(0, QP / 6 - 2).
extern const int32_t qxvH264LumaDCScale[52];

// normAdjust4x4 and the forward multipliers, by QP % 6 and raster position.
extern const int16_t LevelScale4x4_H264[6][16];
extern const int32_t QuantScale4x4_H264[6][16];
// Forward multipliers by QP % 6 and class (same values as QuantScale4x4_H264).
extern const int32_t QuantCoef_H264[6][3];
// normAdjust8x8 and the 8x8 forward multipliers, by QP % 6 and raster position.
extern const int16_t LevelScale8x8_H264[6][64];
extern const int32_t QuantScale8x8_H264[6][64];

// (QP / 6, QP % 6) for QP 0..89.
extern const uint8_t QpDivMod6_H264[90][2];

// floor(65536 / w) for w 2..255, 65535 for w 1, 0 for w 0.
extern const uint16_t Reciprocal_16u[256];
// floor(16384 / w) for w 1..255, 0 for w 0.
extern const uint16_t ReciprocalQ14_16u[256];
