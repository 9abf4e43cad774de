// Scalar twins of the residual-addition table.
#include "core/block_add.h"
#include "core/block_scalar.h"

ownqxviAddHPKernel* const AddHPScalarTable[8] = OWN_HPEL_INSTANCES(ownScalarAdd8x8HP_16s8u);
