// Scalar twins of the H.263 edge filter kernels, from the one model.
#include "mpeg4/h263_filters.h"
#include "mpeg4/h263_filters_model.h"

// Each wrapper binds the shared model's edge length, direction and Ramp flag at compile time and
// filters in place. Deblocking touches two samples on both sides of the edge, the boundary filter
// one. The 16x16 forms pass strength 0, which the model ignores without Ramp.
void ownqxviFilterBlockBoundaryHorEdge_H263_8u_scalar(uint8_t* p, int32_t s) { ownH263BoundaryModel<false>(p, s); }
void ownqxviFilterBlockBoundaryVerEdge_H263_8u_scalar(uint8_t* p, int32_t s) { ownH263BoundaryModel<true>(p, s); }
void ownqxviFilterDeblocking16x16HorEdge_H263_8u_scalar(uint8_t* p, int32_t s) {
  ownH263DeblockModel<16, false, false>(p, s, 0);
}
void ownqxviFilterDeblocking16x16VerEdge_H263_8u_scalar(uint8_t* p, int32_t s) {
  ownH263DeblockModel<16, true, false>(p, s, 0);
}
// The correction fades out as the step grows: at strength 4 a dd of 3 stays 3, 6 becomes 2 and 8
// becomes 0.
void ownqxviFilterDeblocking8x8HorEdge_H263_8u_scalar(uint8_t* p, int32_t s, int32_t strength) {
  ownH263DeblockModel<8, false, true>(p, s, strength);
}
void ownqxviFilterDeblocking8x8VerEdge_H263_8u_scalar(uint8_t* p, int32_t s, int32_t strength) {
  ownH263DeblockModel<8, true, true>(p, s, strength);
}
