// 5x5 Sobel and second-derivative filters (row pass, then column pass,
// through the test-side ring driver) on a 1920x1080 8u picture to 16s,
// beside OpenCV's cv::Sobel with ksize 5 of the same derivative orders:
// dx = 1 and the mixed dx = dy = 1 are the negation of ours (left minus
// right), dy = 1, dx = 2 and dy = 2 have our sign (the start-up check
// compares after the sign change).
#include <memory>

#include "imgfilter/filter_pictures.h"
#include "imgfilter/sobel5x5.h"
#include "support/imgfilter_drivers5x5.h"

namespace {

using namespace qxvbench::img;

struct Pair {
  const char* name;
  ownSobel5x5Row8uKernel *row, *rowScalar;
  ownFiveRowColumn16sKernel *column, *columnScalar;
  int dx, dy;
  bool negated;
};
const Pair kPairs[] = {
    {"Sobel5x5_8u16s/Diff+Smooth", ownqxviDiff5x5Row_8u16s_C1, ownqxviDiff5x5Row_8u16s_C1_scalar,
     ownqxviSmooth5x5Column_16s, ownqxviSmooth5x5Column_16s_scalar, 1, 0, true},
    {"Sobel5x5_8u16s/Smooth+Deriv", ownqxviSmooth5x5Row_8u16s_C1, ownqxviSmooth5x5Row_8u16s_C1_scalar,
     ownqxviDeriv5x5Column_16s, ownqxviDeriv5x5Column_16s_scalar, 0, 1, false},
    {"Sobel5x5_8u16s/SecondDeriv+Smooth", ownqxviSecondDeriv5x5Row_8u16s_C1, ownqxviSecondDeriv5x5Row_8u16s_C1_scalar,
     ownqxviSmooth5x5Column_16s, ownqxviSmooth5x5Column_16s_scalar, 2, 0, false},
    {"Sobel5x5_8u16s/Smooth+SecondDeriv", ownqxviSmooth5x5Row_8u16s_C1, ownqxviSmooth5x5Row_8u16s_C1_scalar,
     ownqxviSecondDeriv5x5Column_16s, ownqxviSecondDeriv5x5Column_16s_scalar, 0, 2, false},
    {"Sobel5x5_8u16s/Diff+Deriv", ownqxviDiff5x5Row_8u16s_C1, ownqxviDiff5x5Row_8u16s_C1_scalar,
     ownqxviDeriv5x5Column_16s, ownqxviDeriv5x5Column_16s_scalar, 1, 1, true},
};

auto run(ownSobel5x5Row8uKernel* row, ownFiveRowColumn16sKernel* col) {
  return [row, col](Frame<uint8_t, int16_t>& f) {
    qxvtest::runRowFirst5x5<int16_t>(row, col, f.src.origin(), f.src.step(), f.out.data.data(), f.out.step(),
                                     f.src.width, f.src.height);
  };
}

const int kRegistered = qxvbench::family("Image filters: 5x5 Sobel passes", [] {
  std::vector<qxvbench::Entry> e;
  for (const Pair& p : kPairs) {
    qxvbench::Entry entry =
        qxvbench::img::entry<uint8_t, int16_t>(p.name, 1, run(p.row, p.column), run(p.rowScalar, p.columnScalar));
#if QXVMD_BENCH_OPENCV
    addOpenCV<uint8_t, int16_t>(
        entry, 1, run(p.row, p.column),
        [dx = p.dx, dy = p.dy](const cv::Mat& s, cv::Mat& d) { cv::Sobel(s, d, CV_16S, dx, dy, 5); }, "cv::Sobel",
        p.negated);
#endif
    e.push_back(entry);
  }
  return e;
}());

}  // namespace
