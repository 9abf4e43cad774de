// Float 5x5 Sobel and second-derivative filters, row pass first (one
// channel, 1920x1080), beside OpenCV's Sobel with ksize 5. Our horizontal
// difference is left minus right: OpenCV's Sobel(dx = 1) negated.
#include "imgfilter/deriv5x5_32f.h"
#include "imgfilter/imgfilter32f_bench.h"

namespace {

using namespace qxvbench::f32;
namespace t = qxvtest::f32;

// Binds a row kernel and a column kernel into one whole-picture filter. The pointers are captured
// by value, so the result stays usable after this call returns.
Filter rowFirst(t::SrcRow5x5Fn* row, t::RingCol5x5Fn* col) {
  return [row, col](const float* s, int32_t ss, float* d, int32_t ds) {
    t::drive5x5RowFirst(row, col, s, ss, d, ds, kWidth, kHeight);
  };
}

std::vector<qxvbench::Entry> entries() {
  std::vector<qxvbench::Entry> e;
  // The closing -1 goes with the negated sign of our horizontal difference; the other three
  // entries agree with OpenCV's sign and pass 1.
  e.push_back(entry("SobelHorizontal5x5_32f_C1", rowFirst(ownqxviDiff5x5Row_32f_C1, ownqxviSmooth5x5Column_32f),
                    rowFirst(ownqxviDiff5x5Row_32f_C1_scalar, ownqxviSmooth5x5Column_32f_scalar), sobel(1, 0, 5), -1));
  e.push_back(entry("SobelVertical5x5_32f_C1", rowFirst(ownqxviSmooth5x5Row_32f_C1, ownqxviDeriv5x5Column_32f),
                    rowFirst(ownqxviSmooth5x5Row_32f_C1_scalar, ownqxviDeriv5x5Column_32f_scalar), sobel(0, 1, 5), 1));
  // The derivative lies in the row pass and the smoothing in the column pass; the vertical entry
  // below exchanges them, and the orders given to sobel change from (2, 0) to (0, 2).
  e.push_back(entry("SecondDerivHorizontal5x5_32f_C1",
                    rowFirst(ownqxviSecondDeriv5x5Row_32f_C1, ownqxviSmooth5x5Column_32f),
                    rowFirst(ownqxviSecondDeriv5x5Row_32f_C1_scalar, ownqxviSmooth5x5Column_32f_scalar),
                    sobel(2, 0, 5), 1));
  e.push_back(entry("SecondDerivVertical5x5_32f_C1",
                    rowFirst(ownqxviSmooth5x5Row_32f_C1, ownqxviSecondDeriv5x5Column_32f),
                    rowFirst(ownqxviSmooth5x5Row_32f_C1_scalar, ownqxviSecondDeriv5x5Column_32f_scalar),
                    sobel(0, 2, 5), 1));
  return e;
}

// Registration happens as a side effect of initialising this constant, during static
// initialisation.
const int kRegistered = qxvbench::family("Float 5x5 derivative filters", entries());

}  // namespace
