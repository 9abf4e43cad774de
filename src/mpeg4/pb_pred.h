// H.263 PB-frame backward prediction: kernels and scalar twins. Kernels make
// no checks; the export in pb_pred.cpp does.
//
// Kernel of position hpelPos (0 full, 1 horizontal, 2 vertical, 3 both
// halves; rounding halves up): for a width x height region (each at least
// 1) it forms the prediction p from pSrc and replaces each destination
// sample d by (d + p) >> 1 (truncating). It reads width bytes of height rows
// of pSrc, one more column for positions 1 and 3 and one more row for 2 and
// 3, and reads and writes width bytes of height rows of pSrcDst. Rows go 8
// samples at a time, then 4, then single samples. Steps are signed; source
// and destination must not overlap.
#pragma once

#include <cstdint>

using ownBackPredPBKernel = void(const uint8_t* pSrc, int32_t srcStep, int32_t width, int32_t height, uint8_t* pSrcDst,
                                 int32_t srcDstStep);

// Slot hpelPos, 0..3.
extern ownBackPredPBKernel* const BackPredPBTable_H263[4];
extern ownBackPredPBKernel* const BackPredPBTable_H263_scalar[4];
