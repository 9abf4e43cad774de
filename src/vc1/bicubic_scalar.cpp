// Scalar twins of the VC-1 bicubic kernels.
#include "vc1/bicubic.h"
#include "vc1/bicubic_model.h"

namespace {

// The model picks its path only by testing dx and dy for zero. Both must be 1..3 here, since they
// index the taps and entry 0 has no usable shift.
template <int W, int H>
void twin2D(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t dx, int32_t dy,
            int32_t roundControl) {
  ownBicubicModelVC1<W, H>(pSrc, srcStep, pDst, dstStep, dx, dy, roundControl);
}
template <int W, int H>
void twinV(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t dy, int32_t roundControl) {
  // The literal 0 for dx selects the vertical path, which reads no column outside the block.
  // Samples 10, 20, 31, 41 at dy 2 sum to 408, so roundControl 0 gives (408 + 7) >> 4 = 25 and 1
  // gives 26.
  ownBicubicModelVC1<W, H>(pSrc, srcStep, pDst, dstStep, 0, dy, roundControl);
}
template <int W, int H>
void twinH(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t dx, int32_t roundControl) {
  // The rounding bit acts in the opposite direction here: the same four samples along a row give
  // 26 for roundControl 0 and 25 for 1.
  ownBicubicModelVC1<W, H>(pSrc, srcStep, pDst, dstStep, dx, 0, roundControl);
}

}  // namespace

// OWN_TWIN_ARGS expands at each use, so its definition there must match the parameter names
// passed.
#define OWN_DEFINE_TWIN(dir, w, h, ...)                                                   \
  void ownqxviInterpolateBicubic##dir##w##x##h##_VC1_8u_scalar(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, \
                                                              int32_t dstStep, __VA_ARGS__) {                     \
    twin##dir<w, h>(pSrc, srcStep, pDst, dstStep, OWN_TWIN_ARGS);                                                  \
  }
#define OWN_TWIN_ARGS dx, dy, roundControl
OWN_DEFINE_TWIN(2D, 8, 8, int32_t dx, int32_t dy, int32_t roundControl)
OWN_DEFINE_TWIN(2D, 16, 8, int32_t dx, int32_t dy, int32_t roundControl)
OWN_DEFINE_TWIN(2D, 16, 16, int32_t dx, int32_t dy, int32_t roundControl)
#undef OWN_TWIN_ARGS
#define OWN_TWIN_ARGS frac, roundControl
OWN_DEFINE_TWIN(V, 8, 8, int32_t frac, int32_t roundControl)
OWN_DEFINE_TWIN(V, 16, 8, int32_t frac, int32_t roundControl)
OWN_DEFINE_TWIN(V, 16, 16, int32_t frac, int32_t roundControl)
OWN_DEFINE_TWIN(H, 8, 8, int32_t frac, int32_t roundControl)
OWN_DEFINE_TWIN(H, 16, 8, int32_t frac, int32_t roundControl)
OWN_DEFINE_TWIN(H, 16, 16, int32_t frac, int32_t roundControl)
#undef OWN_TWIN_ARGS
#undef OWN_DEFINE_TWIN

ownBicubic2DKernel* const BicubicTable2D_VC1_scalar[3] = OWN_BICUBIC_TABLE(2D, _scalar);
ownBicubic1DKernel* const BicubicTableV_VC1_scalar[3] = OWN_BICUBIC_TABLE(V, _scalar);
// Has the same pointer type as the V table, so swapping the two would still compile.
ownBicubic1DKernel* const BicubicTableH_VC1_scalar[3] = OWN_BICUBIC_TABLE(H, _scalar);
