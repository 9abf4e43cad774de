// Scalar twins of the float high-pass and sharpen centre-row kernels, from
// hipass_32f_model.h.
#include "imgfilter/hipass_32f.h"
#include "imgfilter/hipass_32f_model.h"

// Binds one filter, one layout and one alpha choice to ownHipassScalar32f per function. An element
// is c times the filter's centre weight minus three or five b values spaced one pixel apart, with
// the sharpen filters scaling that difference at the end. n counts elements, not pixels, and the
// layout also fixes the order of the float subtractions, so results can differ between layouts in
// the last bits.
void ownqxviHipass3x3Row_32f_C1_scalar(const float* c, const float* b, float* d, int32_t n) {
  ownHipassScalar32f<ownHipass3x3_32f, 1, false>(c, b, d, n);
}
void ownqxviHipass3x3Row_32f_C3_scalar(const float* c, const float* b, float* d, int32_t n) {
  ownHipassScalar32f<ownHipass3x3_32f, 3, false>(c, b, d, n);
}
void ownqxviHipass3x3Row_32f_C4_scalar(const float* c, const float* b, float* d, int32_t n) {
  ownHipassScalar32f<ownHipass3x3_32f, 4, false>(c, b, d, n);
}
// Only channels 0 to 2 are walked, so d[4p + 3] is neither read nor written.
void ownqxviHipass3x3Row_32f_AC4_scalar(const float* c, const float* b, float* d, int32_t n) {
  ownHipassScalar32f<ownHipass3x3_32f, 4, true>(c, b, d, n);
}
// With c = 2 and three b values of 6, the difference is 34 - 18 = 16 before the factor
// kOwn32fEighth.
void ownqxviSharpen3x3Row_32f_C1_scalar(const float* c, const float* b, float* d, int32_t n) {
  ownHipassScalar32f<ownSharpen3x3_32f, 1, false>(c, b, d, n);
}
void ownqxviSharpen3x3Row_32f_C3_scalar(const float* c, const float* b, float* d, int32_t n) {
  ownHipassScalar32f<ownSharpen3x3_32f, 3, false>(c, b, d, n);
}
void ownqxviSharpen3x3Row_32f_C4_scalar(const float* c, const float* b, float* d, int32_t n) {
  ownHipassScalar32f<ownSharpen3x3_32f, 4, false>(c, b, d, n);
}
void ownqxviSharpen3x3Row_32f_AC4_scalar(const float* c, const float* b, float* d, int32_t n) {
  ownHipassScalar32f<ownSharpen3x3_32f, 4, true>(c, b, d, n);
}
void ownqxviHipass5x5Row_32f_C1_scalar(const float* c, const float* b, float* d, int32_t n) {
  ownHipassScalar32f<ownHipass5x5_32f, 1, false>(c, b, d, n);
}
void ownqxviHipass5x5Row_32f_C3_scalar(const float* c, const float* b, float* d, int32_t n) {
  ownHipassScalar32f<ownHipass5x5_32f, 3, false>(c, b, d, n);
}
// The tap sum runs along each channel, so rounding carries from pixel to pixel and the walk must
// start at pixel 0.
void ownqxviHipass5x5Row_32f_C4_scalar(const float* c, const float* b, float* d, int32_t n) {
  ownHipassScalar32f<ownHipass5x5_32f, 4, false>(c, b, d, n);
}
void ownqxviHipass5x5Row_32f_AC4_scalar(const float* c, const float* b, float* d, int32_t n) {
  ownHipassScalar32f<ownHipass5x5_32f, 4, true>(c, b, d, n);
}
