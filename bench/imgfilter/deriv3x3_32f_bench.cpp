// Float 3x3 Scharr and horizontal second-derivative filters (one channel,
// 1920x1080) beside OpenCV's Scharr and Sobel(dx = 2).
#include "imgfilter/deriv3x3_32f.h"
#include "imgfilter/imgfilter32f_bench.h"
#include "postproc/boxfilter.h"

namespace {

using namespace qxvbench::f32;

// Passes the arguments on in the same order; it gives the Gauss kernel a plain float-to-float
// column signature for columnFirst.
void gaussColumn(const float* s, float* b, int32_t n, int32_t st) { ownqxviGauss3x3Column_32f(s, b, n, st); }
void gaussColumnTwin(const float* s, float* b, int32_t n, int32_t st) { ownqxviGauss3x3Column_32f_scalar(s, b, n, st); }

std::vector<qxvbench::Entry> entries() {
  std::vector<qxvbench::Entry> e;
  // The column pass differentiates and the row pass smooths, hence scharr(0, 1), order one in y.
  // The horizontal filter below swaps the two roles.
  e.push_back(entry("ScharrVertical3x3_32f_C1",
                    columnFirst(ownqxviDeriv3x3Column_32f, ownqxviScharr3x3Row_32f_C1),
                    columnFirst(ownqxviDeriv3x3Column_32f_scalar, ownqxviScharr3x3Row_32f_C1_scalar), scharr(0, 1), 1));
  e.push_back(entry("ScharrHorizontal3x3_32f_C1",
                    columnFirst(ownqxviScharr3x3Column_32f, ownqxviDeriv3x3Row_32f_C1),
                    columnFirst(ownqxviScharr3x3Column_32f_scalar, ownqxviDeriv3x3Row_32f_C1_scalar), scharr(1, 0), 1));
  // The second derivative is taken along the row after a Gauss column, matching dx = 2, dy = 0 and
  // aperture 3.
  e.push_back(entry("SecondDerivHorizontal3x3_32f_C1", columnFirst(gaussColumn, ownqxviSecondDeriv3x3Row_32f_C1),
                    columnFirst(gaussColumnTwin, ownqxviSecondDeriv3x3Row_32f_C1_scalar), sobel(2, 0, 3), 1));
  return e;
}

// The constant exists for its initialiser, which registers the family during static
// initialisation.
const int kRegistered = qxvbench::family("Float 3x3 derivative filters", entries());

}  // namespace
