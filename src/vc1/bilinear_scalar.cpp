// Scalar twins of the VC-1 bilinear kernels: every slot of every table,
// those the generic block kernels fill included, from the one model.
#include "vc1/bilinear.h"
#include "vc1/bilinear_model.h"

namespace {

struct Twins {
  template <int Bytes, int H, int Fx, int Fy, int Pitch, int R>
  static void half(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
    ownBilinearModelVC1<Bytes, H, Fx, Fy, Pitch>(pSrc, srcStep, pDst, dstStep, R);
  }
  template <int Bytes, int H, int Fx, int Fy, int Pitch>
  static void quarter(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t roundControl) {
    ownBilinearModelVC1<Bytes, H, Fx, Fy, Pitch>(pSrc, srcStep, pDst, dstStep, roundControl != 0);
  }
};

}  // namespace

OWN_BILINEAR_TABLES(Twins, _scalar, OWN_BILINEAR_HALF_ROW(Twins, 8, 4, 1), OWN_BILINEAR_HALF_ROW(Twins, 8, 8, 1),
                    OWN_BILINEAR_HALF_ROW(Twins, 16, 16, 1), OWN_BILINEAR_HALF_ROW(Twins, 8, 4, 2),
                    OWN_BILINEAR_HALF_ROW(Twins, 16, 8, 2))
