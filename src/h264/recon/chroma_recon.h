// Exported 8-bit 4:2:0 chroma reconstructions: both DC blocks (Cb, then Cr)
// are decoded first, then the four 4x4 blocks of Cb, then those of Cr, each
// getting its DC value and, when coded, its AC residual. The coefficient
// cursor holds, each part only when its bit is set: the Cb DC block (4), the
// Cr DC block (4), the Cb AC blocks 0..3 and the Cr AC blocks 0..3 (16
// each); coded-block bits 17 and 18 are the DC blocks, 19..22 and 23..26 the
// AC blocks. The caller's pointer is updated once, after the last block. The
// intra entries predict both planes first; a refusal writes nothing.
//
// Exports (declared in qxvmd.h): qxviReconstructChromaInterMB_H264_16s8u_P2R,
// qxviReconstructChromaInter4x4MB_H264_16s8u_P2R, qxviReconstructChromaIntraMB_H264_16s8u_P2R,
// qxviReconstructChromaIntra4x4MB_H264_16s8u_P2R, qxviReconstructChromaIntraHalfsMB_H264_16s8u_P2R,
// qxviReconstructChromaIntraHalvesMB_H264_16s8u_P2R, qxviReconstructChromaIntraHalfs4x4MB_H264_16s8u_P2R,
// qxviReconstructChromaIntraHalves4x4MB_H264_16s8u_P2R.
#pragma once

#include "qxvmd.h"
