// Float 3x3 Prewitt, Sobel, vertical second-derivative and Gauss filters
// (one channel, 1920x1080) beside OpenCV's filter2D, Sobel and GaussianBlur.
// Our horizontal differences are left minus right: OpenCV's Sobel(dx = 1)
// negated.
#include "imgfilter/deriv3x3_32f.h"
#include "imgfilter/imgfilter32f_bench.h"
#include "imgfilter/row3x3_32f.h"
#include "postproc/boxfilter.h"

namespace {

using namespace qxvbench::f32;

// These wrappers pass their arguments on unchanged and return nothing, so columnFirst gets a plain
// void function for the lowpass and Gauss column passes; the derivative column kernels below go to
// it directly.
void lowpass(const float* s, float* b, int32_t n, int32_t st) { ownqxviLowpass3x3Column_32f(s, b, n, st); }
void lowpassTwin(const float* s, float* b, int32_t n, int32_t st) { ownqxviLowpass3x3Column_32f_scalar(s, b, n, st); }
void gauss(const float* s, float* b, int32_t n, int32_t st) { ownqxviGauss3x3Column_32f(s, b, n, st); }
void gaussTwin(const float* s, float* b, int32_t n, int32_t st) { ownqxviGauss3x3Column_32f_scalar(s, b, n, st); }

std::vector<qxvbench::Entry> entries() {
  std::vector<qxvbench::Entry> e;
  // The last argument is the sign between the two results. filter2D correlates without flipping
  // its taps, so 1, 0, -1 is left minus right like ours: three rows of 5, 7, 9 give 3 * (5 - 9) =
  // -12 on both sides.
  e.push_back(entry("PrewittHorizontal3x3_32f_C1", columnFirst(lowpass, ownqxviDiff3x3Row_32f_C1),
                    columnFirst(lowpassTwin, ownqxviDiff3x3Row_32f_C1_scalar),
                    filter2D({1, 0, -1, 1, 0, -1, 1, 0, -1}, 3), 1));
  // cv::Sobel takes right minus left with row weights 1, 2, 1, so rows of 5, 7, 9 give it 4 * (9 -
  // 5) = 16 where ours is -16; hence the factor -1.
  e.push_back(entry("SobelHorizontal3x3_32f_C1", columnFirst(gauss, ownqxviDiff3x3Row_32f_C1),
                    columnFirst(gaussTwin, ownqxviDiff3x3Row_32f_C1_scalar), sobel(1, 0, 3), -1));
  // Row below minus row above, as in OpenCV's dy = 1, so this and the next entry need no sign
  // change.
  e.push_back(entry("PrewittVertical3x3_32f_C1", columnFirst(ownqxviDeriv3x3Column_32f, ownqxviSum3x3Row_32f_C1),
                    columnFirst(ownqxviDeriv3x3Column_32f_scalar, ownqxviSum3x3Row_32f_C1_scalar),
                    filter2D({-1, -1, -1, 0, 0, 0, 1, 1, 1}, 3), 1));
  e.push_back(entry("SobelVertical3x3_32f_C1", columnFirst(ownqxviDeriv3x3Column_32f, ownqxviSmooth3x3Row_32f_C1),
                    columnFirst(ownqxviDeriv3x3Column_32f_scalar, ownqxviSmooth3x3Row_32f_C1_scalar), sobel(0, 1, 3),
                    1));
  // The taps 1, -2, 1 read the same from either end, so there is no direction to negate: rows of
  // 1, 4, 9 give 1 - 8 + 9 = 2 before smoothing.
  e.push_back(entry("SecondDerivVertical3x3_32f_C1",
                    columnFirst(ownqxviSecondDeriv3x3Column_32f, ownqxviSmooth3x3Row_32f_C1),
                    columnFirst(ownqxviSecondDeriv3x3Column_32f_scalar, ownqxviSmooth3x3Row_32f_C1_scalar),
                    sobel(0, 2, 3), 1));
  e.push_back(entry("Gauss3x3_32f_C1", columnFirst(gauss, ownqxviGauss3x3Row_32f_C1),
                    columnFirst(gaussTwin, ownqxviGauss3x3Row_32f_C1_scalar), gauss3x3(), 1));
  return e;
}

const int kRegistered = qxvbench::family("Float 3x3 row-kernel filters", entries());

}  // namespace
