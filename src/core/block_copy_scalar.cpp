// Scalar twins of the copy tables.
#include "core/block_copy.h"
#include "core/block_scalar.h"

ownqxviCopyKernel* const CopyHPScalarTable_16x16[8] = OWN_HPEL_INSTANCES(ownScalarCopyHP_8u, 16, 16);
ownqxviCopyKernel* const CopyHPScalarTable_16x8[8] = OWN_HPEL_INSTANCES(ownScalarCopyHP_8u, 16, 8);
ownqxviCopyKernel* const CopyHPScalarTable_8x4[8] = OWN_HPEL_INSTANCES(ownScalarCopyHP_8u, 8, 4);
ownqxviCopyKernel* const CopyHPScalarTable_8x8[8] = OWN_HPEL_INSTANCES(ownScalarCopyHP_8u, 8, 8);
