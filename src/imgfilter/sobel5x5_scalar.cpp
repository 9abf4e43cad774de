// Scalar twins of the 5x5 Sobel passes.
#include "imgfilter/sobel5x5.h"
#include "imgfilter/sobel5x5_model.h"

// Instantiates the scalar models for the same masks and sample types as the vector kernels. The
// row functions turn 8-bit samples into 16-bit ring rows, and the column functions combine five
// such rows into one output row. A row function writes r up to n rounded up to 8, so r must be
// sized for that.
void ownqxviDiff5x5Row_8u16s_C1_scalar(const uint8_t* s, int16_t* r, int32_t n) {
  ownSobel5x5RowModel<ownMask5::Diff>(s, r, n);
}
void ownqxviSmooth5x5Row_8u16s_C1_scalar(const uint8_t* s, int16_t* r, int32_t n) {
  ownSobel5x5RowModel<ownMask5::Smooth>(s, r, n);
}
void ownqxviSecondDeriv5x5Row_8u16s_C1_scalar(const uint8_t* s, int16_t* r, int32_t n) {
  ownSobel5x5RowModel<ownMask5::SecondDeriv>(s, r, n);
}
// Signed samples are widened to 32 bits before weighting, so no bias is needed here.
void ownqxviDiff5x5Row_8s16s_C1_scalar(const int8_t* s, int16_t* r, int32_t n) {
  ownSobel5x5RowModel<ownMask5::Diff>(s, r, n);
}
void ownqxviSmooth5x5Row_8s16s_C1_scalar(const int8_t* s, int16_t* r, int32_t n) {
  ownSobel5x5RowModel<ownMask5::Smooth>(s, r, n);
}
void ownqxviSecondDeriv5x5Row_8s16s_C1_scalar(const int8_t* s, int16_t* r, int32_t n) {
  ownSobel5x5RowModel<ownMask5::SecondDeriv>(s, r, n);
}
// All five rows carry a weight and must be readable, unlike in the two derivative passes below,
// which skip their zero-weight rows.
void ownqxviSmooth5x5Column_16s_scalar(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                                       const int16_t* r4, int16_t* d, int32_t n) {
  ownFiveRowColumnModel<ownMask5::Smooth>(r0, r1, r2, r3, r4, d, n);
}
void ownqxviDeriv5x5Column_16s_scalar(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                                      const int16_t* r4, int16_t* d, int32_t n) {
  ownFiveRowColumnModel<ownMask5::Deriv>(r0, r1, r2, r3, r4, d, n);
}
void ownqxviSecondDeriv5x5Column_16s_scalar(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                                            const int16_t* r4, int16_t* d, int32_t n) {
  ownFiveRowColumnModel<ownMask5::SecondDeriv>(r0, r1, r2, r3, r4, d, n);
}
