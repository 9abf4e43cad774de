// Scalar twins of the MPEG-4 deblocking kernels, from the one model.
#include "mpeg4/mpeg4_deblock.h"
#include "mpeg4/mpeg4_deblock_model.h"

void ownqxviFilterDeblocking8x8HorEdge_MPEG4_8u_scalar(uint8_t* p, int32_t s, int32_t qp, int32_t t1, int32_t t2) {
  ownMpeg4DeblockModel<false>(p, s, qp, t1, t2);
}
void ownqxviFilterDeblocking8x8VerEdge_MPEG4_8u_scalar(uint8_t* p, int32_t s, int32_t qp, int32_t t1, int32_t t2) {
  ownMpeg4DeblockModel<true>(p, s, qp, t1, t2);
}
