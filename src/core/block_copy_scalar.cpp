// Scalar twins of the copy tables, from the block model.
#include "core/block_copy.h"
#include "core/block_model.h"

ownCopyKernel* const CopyHPTable_16x16_scalar[8] = OWN_HPEL_INSTANCES(ownCopyHPModel, 16, 16);
ownCopyKernel* const CopyHPTable_16x8_scalar[8] = OWN_HPEL_INSTANCES(ownCopyHPModel, 16, 8);
ownCopyKernel* const CopyHPTable_8x4_scalar[8] = OWN_HPEL_INSTANCES(ownCopyHPModel, 8, 4);
ownCopyKernel* const CopyHPTable_8x8_scalar[8] = OWN_HPEL_INSTANCES(ownCopyHPModel, 8, 8);
