// Scalar twins of the whole-region 16u Gauss filters: the mask evaluated at
// every output sample.
#include "imgfilter/gauss16u.h"
#include "imgfilter/region16u_model.h"

// Computes the 3x3 and 5x5 Gauss filters over a whole 16u region, one entry point per filter and
// channel layout. Each one only fixes the filter, the channel count and the alpha flag of
// ownRegion16uModel and passes pointers, steps and size through unchanged, so the arithmetic is
// shared by all eight.
void ownqxviGauss3x3_16u_C1_scalar(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t w, int32_t h) {
  // By the header's formula S = 24 gives (24 + 7 + 1) >> 4 = 2 and S = 40 gives (40 + 7 + 0) >> 4
  // = 2, so 1.5 and 2.5 both go to the even 2.
  ownRegion16uModel<ownRegion16uFilter::Gauss3x3, 1, false>(s, ss, d, ds, w, h);
}
void ownqxviGauss3x3_16u_C3_scalar(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t w, int32_t h) {
  ownRegion16uModel<ownRegion16uFilter::Gauss3x3, 3, false>(s, ss, d, ds, w, h);
}
void ownqxviGauss3x3_16u_C4_scalar(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t w, int32_t h) {
  ownRegion16uModel<ownRegion16uFilter::Gauss3x3, 4, false>(s, ss, d, ds, w, h);
}
void ownqxviGauss3x3_16u_AC4_scalar(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t w, int32_t h) {
  ownRegion16uModel<ownRegion16uFilter::Gauss3x3, 4, true>(s, ss, d, ds, w, h);
}
void ownqxviGauss5x5_16u_C1_scalar(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t w, int32_t h) {
  ownRegion16uModel<ownRegion16uFilter::Gauss5x5, 1, false>(s, ss, d, ds, w, h);
}
void ownqxviGauss5x5_16u_C3_scalar(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t w, int32_t h) {
  ownRegion16uModel<ownRegion16uFilter::Gauss5x5, 3, false>(s, ss, d, ds, w, h);
}
void ownqxviGauss5x5_16u_C4_scalar(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t w, int32_t h) {
  ownRegion16uModel<ownRegion16uFilter::Gauss5x5, 4, false>(s, ss, d, ds, w, h);
}
// Differs from the C4 form only in the alpha flag; the channel count stays 4.
void ownqxviGauss5x5_16u_AC4_scalar(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t w, int32_t h) {
  ownRegion16uModel<ownRegion16uFilter::Gauss5x5, 4, true>(s, ss, d, ds, w, h);
}
