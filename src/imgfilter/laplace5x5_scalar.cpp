// Scalar twins of the 5x5 Laplace passes.
#include "imgfilter/laplace5x5.h"
#include "imgfilter/laplace5x5_model.h"

// Gives the 5x5 Laplace passes one element at a time, by forwarding to the row and column models.
// The row functions turn a source row into outer, inner and centre ring rows; the column functions
// then add five ring rows, passed from top to bottom, into one destination row. The channel count
// is a template argument, while the sample, ring and destination types come from the pointers and
// so select the final conversion.
void ownqxviLaplace5x5Row_8u16s_C1_scalar(const uint8_t* s, int16_t* o, int16_t* i, int16_t* c, int32_t n) {
  ownLaplace5x5RowModel<1>(s, o, i, c, n);
}
void ownqxviLaplace5x5Row_8u16s_C3_scalar(const uint8_t* s, int16_t* o, int16_t* i, int16_t* c, int32_t n) {
  ownLaplace5x5RowModel<3>(s, o, i, c, n);
}
void ownqxviLaplace5x5Row_8u16s_C4_scalar(const uint8_t* s, int16_t* o, int16_t* i, int16_t* c, int32_t n) {
  ownLaplace5x5RowModel<4>(s, o, i, c, n);
}
// Shares the model with the 8u form; only the deduced sample type differs.
void ownqxviLaplace5x5Row_8s16s_C1_scalar(const int8_t* s, int16_t* o, int16_t* i, int16_t* c, int32_t n) {
  ownLaplace5x5RowModel<1>(s, o, i, c, n);
}
void ownqxviLaplace5x5Row_16s32s_C1_scalar(const int16_t* s, int32_t* o, int32_t* i, int32_t* c, int32_t n) {
  ownLaplace5x5RowModel<1>(s, o, i, c, n);
}
void ownqxviLaplace5x5Row_16s32s_C3_scalar(const int16_t* s, int32_t* o, int32_t* i, int32_t* c, int32_t n) {
  ownLaplace5x5RowModel<3>(s, o, i, c, n);
}
void ownqxviLaplace5x5Row_16s32s_C4_scalar(const int16_t* s, int32_t* o, int32_t* i, int32_t* c, int32_t n) {
  ownLaplace5x5RowModel<4>(s, o, i, c, n);
}
// A byte destination selects the clamp: a sum of -20 is stored as 0 and 300 as 255.
void ownqxviLaplace5x5Column_16s8u_scalar(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                                          const int16_t* r4, uint8_t* d, int32_t n) {
  ownLaplace5x5ColumnModel<false>(r0, r1, r2, r3, r4, d, n);
}
// Elements 3, 7, 11 and so on are skipped, so d is not touched there.
void ownqxviLaplace5x5Column_16s8u_AC4_scalar(const int16_t* r0, const int16_t* r1, const int16_t* r2,
                                              const int16_t* r3, const int16_t* r4, uint8_t* d, int32_t n) {
  ownLaplace5x5ColumnModel<true>(r0, r1, r2, r3, r4, d, n);
}
// 16-bit rows with a 16-bit destination select the wrapping conversion: 40000 would be stored as
// -25536.
void ownqxviLaplace5x5Column_16s_scalar(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                                        const int16_t* r4, int16_t* d, int32_t n) {
  ownLaplace5x5ColumnModel<false>(r0, r1, r2, r3, r4, d, n);
}
// The destination type is the same as in the 16-bit form, but the 32-bit rows select saturation:
// 40000 is stored as 32767.
void ownqxviLaplace5x5Column_32s16s_scalar(const int32_t* r0, const int32_t* r1, const int32_t* r2, const int32_t* r3,
                                           const int32_t* r4, int16_t* d, int32_t n) {
  ownLaplace5x5ColumnModel<false>(r0, r1, r2, r3, r4, d, n);
}
void ownqxviLaplace5x5Column_32s16s_AC4_scalar(const int32_t* r0, const int32_t* r1, const int32_t* r2,
                                               const int32_t* r3, const int32_t* r4, int16_t* d, int32_t n) {
  ownLaplace5x5ColumnModel<true>(r0, r1, r2, r3, r4, d, n);
}
