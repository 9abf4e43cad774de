// Scalar twins of the 16s Gauss rows, from the one model.
#include "imgfilter/filter3x3_model.h"
#include "imgfilter/gauss3x3_16s.h"
#include "imgfilter/gauss3x3_model.h"

using namespace ownimgf;

namespace {
using Gauss = GaussRow<int16_t>;
}  // namespace

// Runs the 16s Gauss rows one element at a time: each entry point hands rowModel the
// GaussRow<int16_t> arithmetic with its channel count and alpha flag, so the four layouts cannot
// differ in rounding or saturation.
void ownqxviGauss3x3Row_32s16s_C1_scalar(const uint32_t* b, int16_t* d, int32_t n) { rowModel<Gauss, 1, false>(b, d, n); }
void ownqxviGauss3x3Row_32s16s_C3_scalar(const uint32_t* b, int16_t* d, int32_t n) { rowModel<Gauss, 3, false>(b, d, n); }
void ownqxviGauss3x3Row_32s16s_C4_scalar(const uint32_t* b, int16_t* d, int32_t n) { rowModel<Gauss, 4, false>(b, d, n); }
void ownqxviGauss3x3Row_32s16s_AC4_scalar(const uint32_t* b, int16_t* d, int32_t n) { rowModel<Gauss, 4, true>(b, d, n); }
