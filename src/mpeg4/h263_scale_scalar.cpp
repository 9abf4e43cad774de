// Scalar twins of the H.263 scaler kernels, from the one model.
#include "mpeg4/h263_scale.h"
#include "mpeg4/h263_scale_model.h"

// Exposes the scalar model through functions with the same parameter lists as the vector kernels,
// so a caller can use either form with the same arguments. Each function only forwards to the
// model and keeps no state.
void ownqxviDownsampleFour_H263_8u_scalar(const uint8_t* s, int32_t ss, int64_t w, int64_t h, uint8_t* d, int32_t ds,
                                          int32_t r) {
  ownDownsampleFourModel(s, ss, w, h, d, ds, r);
}
void ownqxviUpsampleFourStrips_H263_8u_scalar(const uint8_t* s, int32_t ss, int64_t w, int64_t h, uint8_t* d,
                                              int32_t ds, int32_t r, int32_t f) {
  // Covers any width in one pass; the model has no strips.
  ownUpsampleFourModel(s, ss, w, h, d, ds, r, f);
}
void ownqxviSpatialInterpolationHor_H263_8u_scalar(const uint8_t* s, int32_t ss, int64_t w, int64_t h, uint8_t* d,
                                                   int32_t ds) {
  // The template argument picks the direction: false doubles the width, true the height.
  ownSpatialModel<false>(s, ss, w, h, d, ds);
}
void ownqxviSpatialInterpolationVer_H263_8u_scalar(const uint8_t* s, int32_t ss, int64_t w, int64_t h, uint8_t* d,
                                                   int32_t ds) {
  ownSpatialModel<true>(s, ss, w, h, d, ds);
}
void ownqxviDownsampleFour16x16_H263_16s_scalar(const int16_t* s, int32_t ss, int16_t* d, int32_t ds) {
  ownDownsample16x16Model(s, ss, d, ds);
}
