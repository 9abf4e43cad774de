// Reference model of MPEG-1 and MPEG-2 coefficient coding and inverse
// quantisation, written from the standards' clauses:
//   11172-2 2.4.4: intra and non-intra reconstruction (2 QF qs W / 16 and
//     (2 QF + sign) qs W / 16), oddification (even values step toward 0),
//     clamping to -2048..2047, the intra DC as dc_past + 8 dct_diff, the
//     escape with an 8-bit level, or 0x00 / 0x80 and 8 more bits;
//   13818-2 7.2.1, 7.2.2: DC size and differential, run-level codes of
//     Tables B.14 / B.15 with sign bit, the 24-bit escape;
//   13818-2 7.4.1 - 7.4.4: intra_dc_mult, weighting (2 QF + k) W qs / 32,
//     quantiser_scale (linear and non-linear, Table 7-6), saturation and
//     mismatch control on F[7][7].
// Blocks are raster order; levels are given per raster position.
#pragma once

#include <cstdint>
#include <vector>

#include "support/bitwriter.h"
#include "support/mpeg12_codes.h"

namespace qxvtest::mpeg12 {

enum class Standard { Mpeg1, Mpeg2 };

// quantiser_scale of 7.4.2.2 for a code 1..31.
int quantiserScale(int code, bool nonLinear);
// The default intra matrix of 13818-2 (the same as 11172-2's), raster order.
extern const int16_t kDefaultIntraMatrix[64];

// Writes dct_dc_size and dct_dc_differential for a differential.
void writeDC(BitWriter& w, const SizeCode* sizes, int diff);
// Writes one (run, level) pair: the table's code and sign, else the
// standard's escape.
void writePair(BitWriter& w, Standard s, const CoefTable& t, int run, int level);
// Writes the coefficient codes of a block: `levels` in raster order, read
// through `scan` from position `from` (1 for intra, 0 for non-intra, where
// a first ±1 at run 0 uses the short code 1s), then end of block.
void writeCoefficients(BitWriter& w, Standard s, const CoefTable& t, const int16_t* levels, const uint8_t* scan,
                       bool intra);

// Inverse quantisation of a block of levels (raster order). `dc` is the
// intra DC value before scaling: MPEG-1 its reconstruction, MPEG-2 the
// quantised DC times intra_dc_mult (already multiplied).
void reconstructIntra(Standard s, const int16_t* levels, int64_t dcValue, int qs, const int16_t* W, int64_t* out);
void reconstructNonIntra(Standard s, const int16_t* levels, int qs, const int16_t* W, int64_t* out);

}  // namespace qxvtest::mpeg12
