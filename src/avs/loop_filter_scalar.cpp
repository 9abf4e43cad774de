// Scalar twins of the AVS deblocking kernels, from the one model.
#include "avs/loop_filter.h"
#include "avs/loop_filter_model.h"

// Filters block edges one line at a time by handing its arguments unchanged to the model, which
// picks the edges and strengths and then decides each line separately. Luma covers two 16-line
// edges, at offsets 0 and 8, and chroma one 8-line edge at offset 0; filtering is in place.
template <bool Luma, bool Vertical>
void ownqxviDeblockEdge_AVS_scalar(uint8_t* p, int64_t step, const uint8_t* alpha, const uint8_t* beta,
                                   const uint8_t* tc, const uint8_t* bs) {
  ownavs::deblockModel<Luma, Vertical>(p, step, alpha, beta, tc, bs);
}

// Each combination of plane type and edge direction needs its own instantiation here, as the
// definition is not in a header.
template void ownqxviDeblockEdge_AVS_scalar<true, false>(uint8_t*, int64_t, const uint8_t*, const uint8_t*,
                                                          const uint8_t*, const uint8_t*);
template void ownqxviDeblockEdge_AVS_scalar<true, true>(uint8_t*, int64_t, const uint8_t*, const uint8_t*,
                                                         const uint8_t*, const uint8_t*);
template void ownqxviDeblockEdge_AVS_scalar<false, false>(uint8_t*, int64_t, const uint8_t*, const uint8_t*,
                                                           const uint8_t*, const uint8_t*);
template void ownqxviDeblockEdge_AVS_scalar<false, true>(uint8_t*, int64_t, const uint8_t*, const uint8_t*,
                                                          const uint8_t*, const uint8_t*);
