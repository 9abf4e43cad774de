// SSSE3 kernels of the whole-region 16u box filters (see region16u_simd.h).
#include "imgfilter/lowpass16u.h"
#include "imgfilter/region16u_simd.h"

// Binds the unit-weight 3x3 and 5x5 filters to own16u::region, one instantiation per channel
// layout. Each chunk of a row goes through column sums, horizontal sums and rounding, and the
// filter tag picks both the mask size and the rounding. The AC4 forms also read dst, to put its
// fourth elements back.
void ownqxviLowpass3x3_16u_C1(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t w, int32_t h) {
  own16u::region<ownRegion16uFilter::Box3x3, 1, false>(s, ss, d, ds, w, h);
}
void ownqxviLowpass3x3_16u_C3(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t w, int32_t h) {
  own16u::region<ownRegion16uFilter::Box3x3, 3, false>(s, ss, d, ds, w, h);
}
void ownqxviLowpass3x3_16u_AC4(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t w, int32_t h) {
  own16u::region<ownRegion16uFilter::Box3x3, 4, true>(s, ss, d, ds, w, h);
}
// The Float tag converts under the current rounding mode, while the C3 form rounds in integers: a
// window sum of 13 gives (13 + 13) / 25 = 1 there in any mode.
void ownqxviLowpass5x5_16u_C1(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t w, int32_t h) {
  own16u::region<ownRegion16uFilter::Box5x5Float, 1, false>(s, ss, d, ds, w, h);
}
void ownqxviLowpass5x5_16u_C3(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t w, int32_t h) {
  own16u::region<ownRegion16uFilter::Box5x5, 3, false>(s, ss, d, ds, w, h);
}
void ownqxviLowpass5x5_16u_AC4(const uint16_t* s, int32_t ss, uint16_t* d, int32_t ds, int32_t w, int32_t h) {
  own16u::region<ownRegion16uFilter::Box5x5Float, 4, true>(s, ss, d, ds, w, h);
}
