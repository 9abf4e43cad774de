// Scalar twins of the 5x5 high-pass centre-row kernels.
#include "imgfilter/hipass5x5.h"
#include "imgfilter/hipass5x5_model.h"

// Runs the one row model for each channel layout and sample type. The template arguments give only
// the tap distance and the alpha choice; the element types are deduced from the pointers, and the
// centre type's size selects the 8-bit or 16-bit arithmetic.
void ownqxviHipass5x5Row_8u_C1_scalar(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  ownHipass5x5RowModel<1, false>(c, b, d, n);
}
void ownqxviHipass5x5Row_8u_C3_scalar(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  ownHipass5x5RowModel<3, false>(c, b, d, n);
}
void ownqxviHipass5x5Row_8u_C4_scalar(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  ownHipass5x5RowModel<4, false>(c, b, d, n);
}
void ownqxviHipass5x5Row_8u_AC4_scalar(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  ownHipass5x5RowModel<4, true>(c, b, d, n);
}
// The int16_t centre selects the 32-bit wrap and signed saturation: c = 100 among zeros gives 2500
// - 100 = 2400.
void ownqxviHipass5x5Row_32s16s_C1_scalar(const int16_t* c, const int32_t* b, int16_t* d, int32_t n) {
  ownHipass5x5RowModel<1, false>(c, b, d, n);
}
void ownqxviHipass5x5Row_32s16s_C3_scalar(const int16_t* c, const int32_t* b, int16_t* d, int32_t n) {
  ownHipass5x5RowModel<3, false>(c, b, d, n);
}
void ownqxviHipass5x5Row_32s16s_C4_scalar(const int16_t* c, const int32_t* b, int16_t* d, int32_t n) {
  ownHipass5x5RowModel<4, false>(c, b, d, n);
}
// Tap distance stays 4, since the kept channel still occupies its place in the buffer.
void ownqxviHipass5x5Row_32s16s_AC4_scalar(const int16_t* c, const int32_t* b, int16_t* d, int32_t n) {
  ownHipass5x5RowModel<4, true>(c, b, d, n);
}
