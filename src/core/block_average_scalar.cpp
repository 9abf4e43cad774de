// Scalar twins of the interpolated-average tables.
#include "core/block_average.h"
#include "core/block_scalar.h"

ownqxviAverageKernel* const InterpolateAverageScalarTable_16x16[8] =
    OWN_HPEL_INSTANCES(ownScalarInterpolateAverage_8u, 16, 16);
ownqxviAverageKernel* const InterpolateAverageScalarTable_16x8[8] =
    OWN_HPEL_INSTANCES(ownScalarInterpolateAverage_8u, 16, 8);
ownqxviAverageKernel* const InterpolateAverageScalarTable_8x4[8] = OWN_HPEL_INSTANCES(ownScalarInterpolateAverage_8u, 8, 4);
ownqxviAverageKernel* const InterpolateAverageScalarTable_8x8[8] = OWN_HPEL_INSTANCES(ownScalarInterpolateAverage_8u, 8, 8);
