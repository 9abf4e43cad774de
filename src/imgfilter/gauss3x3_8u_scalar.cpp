// Scalar twins of the 8u Gauss rows, from the one model.
#include "imgfilter/filter3x3_model.h"
#include "imgfilter/gauss3x3_8u.h"
#include "imgfilter/gauss3x3_model.h"

using namespace ownimgf;

namespace {
using Gauss = GaussRow<uint8_t>;
}  // namespace

// Runs the 8u Gauss rows one element at a time: each entry point hands rowModel the
// GaussRow<uint8_t> arithmetic with its channel count and alpha flag, so a change to the rounding
// there reaches all four layouts.
void ownqxviGauss3x3Row_8u_C1_scalar(const uint16_t* b, uint8_t* d, int32_t n) { rowModel<Gauss, 1, false>(b, d, n); }
void ownqxviGauss3x3Row_8u_C3_scalar(const uint16_t* b, uint8_t* d, int32_t n) { rowModel<Gauss, 3, false>(b, d, n); }
void ownqxviGauss3x3Row_8u_C4_scalar(const uint16_t* b, uint8_t* d, int32_t n) { rowModel<Gauss, 4, false>(b, d, n); }
void ownqxviGauss3x3Row_8u_AC4_scalar(const uint16_t* b, uint8_t* d, int32_t n) { rowModel<Gauss, 4, true>(b, d, n); }
