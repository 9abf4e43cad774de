// Exported High-depth chroma reconstructions, 4:2:0 (32s16u) and 4:2:2
// (16s8u and 32s16u), through a pair of qxvH264HighReconstructParams (Cb,
// Cr). One walk serves every form, templated over the sample type, the
// coefficient type (whose width is that of every stored intermediate, see
// high_residual_model.h) and the block height (8 or 16 rows of 8 samples).
//
// Per plane, through its own record's cursor (moved as each block is
// taken): the DC pass of Cb, then of Cr (4 or 8 values when cbp bit 0 is
// set), then the 4 or 8 blocks of Cb, then those of Cr (16 values when cbp
// bit k + 1 is set). The predictions of the intra entries are the instances
// of the chroma model (intra_pred_model.h) for the sample type; a refusal
// comes before anything is written.
//
// Exports (declared in qxvmd.h): qxviReconstructChromaInter4x4_H264High_32s16u_IP2R,
// qxviReconstructChromaIntra4x4_H264High_32s16u_IP2R, qxviReconstructChromaIntraHalf4x4_H264High_32s16u_IP2R,
// qxviReconstructChroma422Inter4x4_H264High_16s8u_IP2R, qxviReconstructChroma422Inter4x4_H264High_32s16u_IP2R,
// qxviReconstructChroma422Intra4x4_H264High_16s8u_IP2R, qxviReconstructChroma422Intra4x4_H264High_32s16u_IP2R,
// qxviReconstructChroma422IntraHalf4x4_H264High_16s8u_IP2R, qxviReconstructChroma422IntraHalf4x4_H264High_32s16u_IP2R.
#pragma once

#include "qxvmd.h"
