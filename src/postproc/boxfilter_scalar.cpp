// Scalar twins of the box lowpass kernels and their tables, from the model.
#include "postproc/boxfilter.h"
#include "postproc/boxfilter_model.h"

using namespace ownlp;

// Gives the templates of the model plain kernel signatures and lists them in tables by slot.
// Column kernels turn three or five source rows into one buffer element per sample, and row
// kernels combine buffer elements one pixel apart into output samples. A column kernel and a row
// kernel must agree on the buffer's element type and bias, and a 5x5 update works only on a buffer
// that the matching init has filled.
void ownqxviLowpass3x3Column_8u_scalar(const void* s, void* b, int32_t n, int32_t st) { column3<Box3_8u>(s, b, n, st); }
void ownqxviGauss3x3Column_8u_scalar(const void* s, void* b, int32_t n, int32_t st) { column3<Gauss3_8u>(s, b, n, st); }
// Samples are stored with 32768 added, so three zeros give 98304; row3_16s takes that off each
// tap.
void ownqxviLowpass3x3Column_16s_scalar(const void* s, void* b, int32_t n, int32_t st) {
  column3<Box3_16s>(s, b, n, st);
}
// The weights add up to 4, so three zeros give 131072 here, not the 98304 that row3_16s removes.
void ownqxviGauss3x3Column_16s_scalar(const void* s, void* b, int32_t n, int32_t st) {
  column3<Gauss3_16s>(s, b, n, st);
}
// Writes zeros up to the next multiple of four: n = 9 fills 12 floats, and the buffer needs room
// for them.
void ownqxviLowpass3x3Column_32f_scalar(const void* s, void* b, int32_t n, int32_t st) {
  column3<Box3_32f>(s, b, n, st);
}
void ownqxviGauss3x3Column_32f_scalar(const void* s, void* b, int32_t n, int32_t st) {
  column3<Gauss3_32f>(s, b, n, st);
}
void ownqxviLowpass3x3Column_8s_scalar(const void* s, void* b, int32_t n, int32_t st) { column3<Box3_8s>(s, b, n, st); }

void ownqxviLowpass5x5ColumnInit_8u_scalar(const void* s, void* b, int32_t n, int32_t st) {
  columnInit5<Box5_8u>(s, b, n, st);
}
// Unlike the 3x3 16s columns, these sums are signed and carry no bias.
void ownqxviLowpass5x5ColumnInit_16s_scalar(const void* s, void* b, int32_t n, int32_t st) {
  columnInit5<Box5_16s>(s, b, n, st);
}
void ownqxviLowpass5x5ColumnInit_32f_scalar(const void* s, void* b, int32_t n, int32_t st) {
  columnInit5<Box5_32f>(s, b, n, st);
}
// The source pointer is the row that leaves the window; the entering row lies five steps below. A
// sum of 150 over 10 to 50 becomes 150 - 10 + 60 = 200.
void ownqxviLowpass5x5ColumnUpdate_8u_scalar(const void* s, void* b, int32_t n, int32_t st) {
  columnUpdate5<Box5_8u>(s, b, n, st);
}
void ownqxviLowpass5x5ColumnUpdate_16s_scalar(const void* s, void* b, int32_t n, int32_t st) {
  columnUpdate5<Box5_16s>(s, b, n, st);
}
// Rounding errors carry from row to row, so the last bits depend on how many updates followed the
// init.
void ownqxviLowpass5x5ColumnUpdate_32f_scalar(const void* s, void* b, int32_t n, int32_t st) {
  columnUpdate5<Box5_32f>(s, b, n, st);
}

// Divides by 9 in fixed point: a sum of 4 gives (9 * 7281) >> 16 = 0, and 5 gives (10 * 7281) >>
// 16 = 1.
void ownqxviLowpass3x3Row_8u_C1_scalar(const void* b, void* d, int32_t n) { rowPass<uint16_t, uint8_t, 1, row3_8u>(b, d, n); }
void ownqxviLowpass3x3Row_8u_C3_scalar(const void* b, void* d, int32_t n) { rowPass<uint16_t, uint8_t, 3, row3_8u>(b, d, n); }
void ownqxviLowpass3x3Row_8u_AC4_scalar(const void* b, void* d, int32_t n) { rowPass<uint16_t, uint8_t, 4, row3_8u>(b, d, n); }
// The float result is converted under the current rounding mode, which the caller must set.
void ownqxviLowpass3x3Row_16s_C1_scalar(const void* b, void* d, int32_t n) { rowPass<uint32_t, int16_t, 1, row3_16s>(b, d, n); }
void ownqxviLowpass3x3Row_16s_C3_scalar(const void* b, void* d, int32_t n) { rowPass<uint32_t, int16_t, 3, row3_16s>(b, d, n); }
void ownqxviLowpass3x3Row_16s_AC4_scalar(const void* b, void* d, int32_t n) { rowPass<uint32_t, int16_t, 4, row3_16s>(b, d, n); }
void ownqxviLowpass3x3Row_32f_C1_scalar(const void* b, void* d, int32_t n) { rowPass<float, float, 1, row3_32f>(b, d, n); }
void ownqxviLowpass3x3Row_32f_C3_scalar(const void* b, void* d, int32_t n) { rowPass<float, float, 3, row3_32f>(b, d, n); }
// Even and odd pixels add their taps in different orders, so rowPass cannot give the same float
// bits.
void ownqxviLowpass3x3Row_32f_AC4_scalar(const void* b, void* d, int32_t n) { row3_32f_AC4(b, d, n); }
// A sum of 2500 gives (2513 * 10485) >> 16 = 402, then 402 >> 2 = 100.
void ownqxviLowpass5x5Row_8u_C1_scalar(const void* b, void* d, int32_t n) { rowPass<uint16_t, uint8_t, 1, row5_8u>(b, d, n); }
void ownqxviLowpass5x5Row_8u_C3_scalar(const void* b, void* d, int32_t n) { rowPass<uint16_t, uint8_t, 3, row5_8u>(b, d, n); }
void ownqxviLowpass5x5Row_8u_AC4_scalar(const void* b, void* d, int32_t n) { rowPass<uint16_t, uint8_t, 4, row5_8u>(b, d, n); }
void ownqxviLowpass5x5Row_16s_C1_scalar(const void* b, void* d, int32_t n) { rowPass<int32_t, int16_t, 1, row5_16s>(b, d, n); }
void ownqxviLowpass5x5Row_16s_C3_scalar(const void* b, void* d, int32_t n) { rowPass<int32_t, int16_t, 3, row5_16s>(b, d, n); }
void ownqxviLowpass5x5Row_16s_AC4_scalar(const void* b, void* d, int32_t n) { rowPass<int32_t, int16_t, 4, row5_16s>(b, d, n); }
void ownqxviLowpass5x5Row_32f_C1_scalar(const void* b, void* d, int32_t n) { row5_32f_C1(b, d, n); }
void ownqxviLowpass5x5Row_32f_C3_scalar(const void* b, void* d, int32_t n) { row5_32f_C3(b, d, n); }
// Slides one sum per channel along the row, so each pixel depends on the rounding of those before
// it.
void ownqxviLowpass5x5Row_32f_AC4_scalar(const void* b, void* d, int32_t n) { row5_32f_AC4(b, d, n); }

// Slots 0 to 5 alternate box and Gauss for 8u, 16s and 32f; 6 and 7 reuse the 8u box.
ownLowpassColumnKernel* const LowpassColumnTable3x3_scalar[9] = {
    ownqxviLowpass3x3Column_8u_scalar,  ownqxviGauss3x3Column_8u_scalar,  ownqxviLowpass3x3Column_16s_scalar,
    ownqxviGauss3x3Column_16s_scalar,   ownqxviLowpass3x3Column_32f_scalar, ownqxviGauss3x3Column_32f_scalar,
    ownqxviLowpass3x3Column_8u_scalar,  ownqxviLowpass3x3Column_8u_scalar,  ownqxviLowpass3x3Column_8s_scalar};
// Laid out as 4 * type + channels, so 16s with 3 channels is at 7. The C1 entry also fills the
// two-channel place, and slot 0 has no kernel.
ownLowpassRowKernel* const LowpassRowTable3x3_scalar[13] = {
    nullptr,
    ownqxviLowpass3x3Row_8u_C1_scalar,  ownqxviLowpass3x3Row_8u_C1_scalar,  ownqxviLowpass3x3Row_8u_C3_scalar,
    ownqxviLowpass3x3Row_8u_AC4_scalar, ownqxviLowpass3x3Row_16s_C1_scalar, ownqxviLowpass3x3Row_16s_C1_scalar,
    ownqxviLowpass3x3Row_16s_C3_scalar, ownqxviLowpass3x3Row_16s_AC4_scalar, ownqxviLowpass3x3Row_32f_C1_scalar,
    ownqxviLowpass3x3Row_32f_C1_scalar, ownqxviLowpass3x3Row_32f_C3_scalar, ownqxviLowpass3x3Row_32f_AC4_scalar};
ownLowpassColumnInitKernel* const LowpassInitTable5x5_scalar[3] = {
    ownqxviLowpass5x5ColumnInit_8u_scalar, ownqxviLowpass5x5ColumnInit_16s_scalar,
    ownqxviLowpass5x5ColumnInit_32f_scalar};
// Entry order must match the init table, as both work on the same buffer type.
ownLowpassColumnUpdateKernel* const LowpassUpdateTable5x5_scalar[3] = {
    ownqxviLowpass5x5ColumnUpdate_8u_scalar, ownqxviLowpass5x5ColumnUpdate_16s_scalar,
    ownqxviLowpass5x5ColumnUpdate_32f_scalar};
ownLowpassRowKernel* const LowpassRowTable5x5_scalar[13] = {
    nullptr,
    ownqxviLowpass5x5Row_8u_C1_scalar,  ownqxviLowpass5x5Row_8u_C1_scalar,  ownqxviLowpass5x5Row_8u_C3_scalar,
    ownqxviLowpass5x5Row_8u_AC4_scalar, ownqxviLowpass5x5Row_16s_C1_scalar, ownqxviLowpass5x5Row_16s_C1_scalar,
    ownqxviLowpass5x5Row_16s_C3_scalar, ownqxviLowpass5x5Row_16s_AC4_scalar, ownqxviLowpass5x5Row_32f_C1_scalar,
    ownqxviLowpass5x5Row_32f_C1_scalar, ownqxviLowpass5x5Row_32f_C3_scalar, ownqxviLowpass5x5Row_32f_AC4_scalar};
