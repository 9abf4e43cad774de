// Exported High-depth luma reconstructions (samples of 8..14 bits in 16-bit
// words, 32-bit coefficients, qxvH264HighReconstructParams). The arithmetic
// is that of high_residual_model.h; the predictors are the 16-bit instances
// of the intra models (default sample 1 << (bitDepth - 1)).
//
// Cursor: the inter and 16x16 entries move the caller's pointer as each
// block is taken; the 4x4 and 8x8 intra entries move a copy and store it
// once, after their last block (so a mode above 8 leaves it unchanged).
//
// Exports (declared in qxvmd.h): qxviReconstructLumaInter4x4_H264High_32s16u_IP1R,
// qxviReconstructLumaInter8x8_H264High_32s16u_IP1R, qxviReconstructLumaIntra16x16_H264High_32s16u_IP1R,
// qxviReconstructLumaIntra4x4_H264High_32s16u_IP1R, qxviReconstructLumaIntraHalf4x4_H264High_32s16u_IP1R,
// qxviReconstructLumaIntra8x8_H264High_32s16u_IP1R, qxviReconstructLumaIntraHalf8x8_H264High_32s16u_IP1R.
#pragma once

#include "qxvmd.h"
