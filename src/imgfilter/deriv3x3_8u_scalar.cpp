// Scalar twins of the 8u Prewitt and Sobel passes, from the one model.
#include "imgfilter/deriv3x3_8u.h"
#include "imgfilter/deriv3x3_model.h"
#include "imgfilter/filter3x3_model.h"

using namespace ownimgf;

namespace {
using Diff = DiffRow<uint8_t>;
using Sum = SumRow<1, uint8_t>;
using Smooth = SumRow<2, uint8_t>;
}  // namespace

// Provides scalar counterparts of the 8u kernels, built from the same columnModel and rowModel
// templates as the 16s ones but with byte output. The column function stores signed differences
// for the Sum and Smooth rows; the Diff rows expect unsigned column sums from another column pass.
// The signatures match the vector versions, so either can fill or read the same row buffer.
void ownqxviDeriv3x3Column_8u16s_scalar(const uint8_t* src, int16_t* rowBuffer, int32_t count, int32_t srcStep) {
  columnModel<DerivColumn<uint8_t>>(src, rowBuffer, count, srcStep);
}

// Taps 0 and 2 are subtracted and negative results become 0: sums 300 and 310 give 0, 310 and 300
// give 10.
void ownqxviDiff3x3Row_8u_C1_scalar(const uint16_t* b, uint8_t* d, int32_t n) { rowModel<Diff, 1, false>(b, d, n); }
void ownqxviDiff3x3Row_8u_C3_scalar(const uint16_t* b, uint8_t* d, int32_t n) { rowModel<Diff, 3, false>(b, d, n); }
void ownqxviDiff3x3Row_8u_C4_scalar(const uint16_t* b, uint8_t* d, int32_t n) { rowModel<Diff, 4, false>(b, d, n); }
void ownqxviDiff3x3Row_8u_AC4_scalar(const uint16_t* b, uint8_t* d, int32_t n) { rowModel<Diff, 4, true>(b, d, n); }

// Column differences 100, 100, 100 sum to 300 and are stored as 255.
void ownqxviSum3x3Row_8u_C1_scalar(const int16_t* b, uint8_t* d, int32_t n) { rowModel<Sum, 1, false>(b, d, n); }
void ownqxviSum3x3Row_8u_C3_scalar(const int16_t* b, uint8_t* d, int32_t n) { rowModel<Sum, 3, false>(b, d, n); }
void ownqxviSum3x3Row_8u_C4_scalar(const int16_t* b, uint8_t* d, int32_t n) { rowModel<Sum, 4, false>(b, d, n); }
void ownqxviSum3x3Row_8u_AC4_scalar(const int16_t* b, uint8_t* d, int32_t n) { rowModel<Sum, 4, true>(b, d, n); }

// The middle difference counts twice: 10, 20, 30 give 80, where Sum gives 60.
void ownqxviSmooth3x3Row_8u_C1_scalar(const int16_t* b, uint8_t* d, int32_t n) { rowModel<Smooth, 1, false>(b, d, n); }
void ownqxviSmooth3x3Row_8u_C3_scalar(const int16_t* b, uint8_t* d, int32_t n) { rowModel<Smooth, 3, false>(b, d, n); }
void ownqxviSmooth3x3Row_8u_C4_scalar(const int16_t* b, uint8_t* d, int32_t n) { rowModel<Smooth, 4, false>(b, d, n); }
void ownqxviSmooth3x3Row_8u_AC4_scalar(const int16_t* b, uint8_t* d, int32_t n) { rowModel<Smooth, 4, true>(b, d, n); }
