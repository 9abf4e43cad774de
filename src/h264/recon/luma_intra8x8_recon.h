// Exported 8-bit Intra8x8 luma reconstructions: per 8x8 block in raster
// order, the reference samples are gathered (128 for a missing group, the
// last upper sample for missing upper-right samples), filtered where they
// were read, the block predicted, and the residual of a coded block added
// (64 coefficients). Whole macroblock: the caller-scale 8x8 kernels; the
// upper half: the export's own arithmetic (see halfResidual). The mode
// test (above 8, -11) comes after a block's references were read and before
// anything of it is written. The step is applied as a sign-extended offset.
//
// Exports (declared in qxvmd.h): qxviReconstructLumaIntra8x8MB_H264_16s8u_C1R,
// qxviReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R.
#pragma once

#include "qxvmd.h"
