// AVS (GB/T 20090.2) reference models for the residual road: the 2-D VLC
// tables built from their run/level listings, a block writer, the 8x8
// intra predictors from the standard's r[]/c[] equations, the exact
// dequantise-inverse-transform-add and the forward transform-quantise.
#pragma once

#include <cstdint>
#include <vector>

#include "support/bitwriter.h"

namespace qxvtest::avsref {

enum Kind { LumaIntra = 0, LumaInter = 1, Chroma = 2 };

// One run-level table built from its listing: code number -> (run, level),
// run 64 for the end of block; escape base per run (1 + largest magnitude
// of the run, 0 past the largest run).
struct VlcTable {
  int run[64];
  int level[64];
  int base[32];
  int eob;
  int maxRun;
};
// The tables of a kind (7, 7 or 5).
const std::vector<VlcTable>& tables(Kind kind);
// Exp-Golomb order of a kind's table t, and of its escape level code.
int codeOrder(Kind kind, int t);
int escapeOrder(Kind kind);
// Table to use after a level of magnitude m (class of m).
int tableOfMagnitude(Kind kind, uint32_t m);

// Writes an order-k Exp-Golomb code for code number c.
void putExpGolomb(BitWriter& w, uint32_t c, int k);

// Writes one block given its levels in scan order (|level| < 2^15), ending
// with the end-of-block code; returns the number of scan positions covered
// (1 + the last non-zero position, 0 when empty).
int writeBlock(BitWriter& w, Kind kind, const int32_t scanLevels[64]);

extern const int kZigzag[64];
extern const int kFieldScan[64];

// Intra prediction of the 8x8 block at p (row step in bytes) by mode:
// luma 0 V, 1 H, 2 DC, 3 down-left, 4 down-right; 5 plane; 6 fill 128.
// Returns false (writing nothing) when a needed neighbour is unavailable.
enum PredMode { Vertical = 0, Horizontal, DC, DownLeft, DownRight, Plane, Fill128 };
bool predict(uint8_t* p, int32_t step, PredMode mode, uint32_t availability);

// The QP's dequantisation scale and shift.
uint32_t dequantScale(int qp);
int dequantShift(int qp);
// Exact dequantise, inverse transform (64-bit) and clamped add.
void dequantTransformAdd(const int16_t coef[64], uint8_t* dst, int32_t step, int qp);
// Whether every intermediate of the exact computation fits 16 bits.
bool fitsSixteenBits(const int16_t coef[64], int qp);

// Forward transform and quantisation (64-bit exact) with the count.
void transformQuant(const int16_t res[64], int16_t levels[64], uint32_t* count, int qp, bool intra);

}  // namespace qxvtest::avsref
