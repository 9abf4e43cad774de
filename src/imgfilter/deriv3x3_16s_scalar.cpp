// Scalar twins of the 16s Prewitt and Sobel passes, from the one model.
#include "imgfilter/deriv3x3_16s.h"
#include "imgfilter/deriv3x3_model.h"
#include "imgfilter/filter3x3_model.h"

using namespace ownimgf;

namespace {
using Diff = DiffRow<int16_t>;
using Sum = SumRow<1, int16_t>;
using Smooth = SumRow<2, int16_t>;
}  // namespace

// Provides a scalar counterpart with the same signature for each 16s kernel, by instantiating
// columnModel and rowModel with a per-element rule. The column function fills the 32-bit row
// buffer that the Sum and Smooth rows read, while the Diff rows read unsigned column sums. Layouts
// differ only in the channel distance and the alpha flag.
void ownqxviDeriv3x3Column_16s32s_scalar(const int16_t* src, int32_t* rowBuffer, int32_t count, int32_t srcStep) {
  columnModel<DerivColumn<int16_t>>(src, rowBuffer, count, srcStep);
}

// The buffer is unsigned here but signed for Sum and Smooth, because Diff subtracts biased column
// sums.
void ownqxviDiff3x3Row_32s16s_C1_scalar(const uint32_t* b, int16_t* d, int32_t n) { rowModel<Diff, 1, false>(b, d, n); }
void ownqxviDiff3x3Row_32s16s_C3_scalar(const uint32_t* b, int16_t* d, int32_t n) { rowModel<Diff, 3, false>(b, d, n); }
void ownqxviDiff3x3Row_32s16s_C4_scalar(const uint32_t* b, int16_t* d, int32_t n) { rowModel<Diff, 4, false>(b, d, n); }
void ownqxviDiff3x3Row_32s16s_AC4_scalar(const uint32_t* b, int16_t* d, int32_t n) { rowModel<Diff, 4, true>(b, d, n); }

// Weight 1 on the middle tap: column results 10, 20, 30 give 60.
void ownqxviSum3x3Row_32s16s_C1_scalar(const int32_t* b, int16_t* d, int32_t n) { rowModel<Sum, 1, false>(b, d, n); }
void ownqxviSum3x3Row_32s16s_C3_scalar(const int32_t* b, int16_t* d, int32_t n) { rowModel<Sum, 3, false>(b, d, n); }
void ownqxviSum3x3Row_32s16s_C4_scalar(const int32_t* b, int16_t* d, int32_t n) { rowModel<Sum, 4, false>(b, d, n); }
void ownqxviSum3x3Row_32s16s_AC4_scalar(const int32_t* b, int16_t* d, int32_t n) { rowModel<Sum, 4, true>(b, d, n); }

// Weight 2 on the middle tap: column results 10, 20, 30 give 80.
void ownqxviSmooth3x3Row_32s16s_C1_scalar(const int32_t* b, int16_t* d, int32_t n) { rowModel<Smooth, 1, false>(b, d, n); }
void ownqxviSmooth3x3Row_32s16s_C3_scalar(const int32_t* b, int16_t* d, int32_t n) { rowModel<Smooth, 3, false>(b, d, n); }
void ownqxviSmooth3x3Row_32s16s_C4_scalar(const int32_t* b, int16_t* d, int32_t n) { rowModel<Smooth, 4, false>(b, d, n); }
void ownqxviSmooth3x3Row_32s16s_AC4_scalar(const int32_t* b, int16_t* d, int32_t n) { rowModel<Smooth, 4, true>(b, d, n); }
