// AVS macroblock reconstruction exports (reconstruct.cpp): per 8x8 block,
// intra prediction (intra_predict.h) where the entry is intra, then the
// coded residual through ownqxviDequantTransformAdd8x8_AVS. The coefficient
// cursor gives 64 packed i16 levels per coded block in pattern-bit order and
// is written back once, advanced by 64 per coded block.
//
// Luma block flags from the macroblock's flags A: block 0 A & ~32 (so bit 6
// is the caller's: a caller clears it whenever the left macroblock is
// available), block 1 (A & ~1) | 64, block 2 (A & 1) | 64, block 3 96.
// Chroma intra predicts both planes with A | 64 (bit 5 is passed as given).
#pragma once

#include <cstdint>

// Flags of luma block b (0..3) from the macroblock's flags.
constexpr uint32_t ownAvsLumaBlockFlags(int b, uint32_t a) {
  return b == 0 ? (a & ~32u) : b == 1 ? ((a & ~1u) | 64u) : b == 2 ? ((a & 1u) | 64u) : 96u;
}
// Offsets of luma block b: (8 (b & 1), 8 (b >> 1)).
constexpr int ownAvsLumaBlockX(int b) { return 8 * (b & 1); }
constexpr int ownAvsLumaBlockY(int b) { return 8 * (b >> 1); }
