// Exported 8-bit luma inter reconstructions: the residual of each coded
// block, read from the coefficient cursor in decoding order, is added to the
// prediction that stands in the plane. The cursor moves past exactly the
// blocks read (16 coefficients per 4x4 block, 64 per 8x8 block); the
// caller's pointer is updated once, after the last block.
//
// Exports (declared in qxvmd.h): qxviReconstructLumaInterMB_H264_16s8u_C1R,
// qxviReconstructLumaInter4x4MB_H264_16s8u_C1R, qxviReconstructLumaInter8x8MB_H264_16s8u_C1R.
#pragma once

#include "qxvmd.h"
