// 5x5 Sobel and second-derivative filters (row pass, then column pass,
// through the test-side ring driver) on a 1920x1080 8u picture to 16s,
// beside OpenCV's cv::Sobel with ksize 5 of the same derivative orders:
// dx = 1 and the mixed dx = dy = 1 are the negation of ours (left minus
// right), dy = 1, dx = 2 and dy = 2 have our sign. The start-up check
// compares the interiors once (after the sign change).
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

struct Data {
  Picture<uint8_t> src{1, 51, 0, 255};
  Output<int16_t> out{1};
  void run(ownSobel5x5Row8uKernel* row, ownFiveRowColumn16sKernel* col) {
    qxvtest::runRowFirst5x5<int16_t>(row, col, src.origin(), src.step(), out.data.data(), out.step(), kWidth, kHeight);
  }
};

const int kRegistered = qxvbench::family("Image filters: 5x5 Sobel passes", [] {
  auto d = std::make_shared<Data>();
  std::vector<qxvbench::Entry> e;
  for (const Pair& p : kPairs) {
    qxvbench::Entry entry{p.name, frame([d, p] { d->run(p.row, p.column); }),
                          frame([d, p] { d->run(p.rowScalar, p.columnScalar); })};
#if QXVMD_BENCH_OPENCV
    auto peer = [d, p] {
      cv::Mat dst = region(d->out);
      cv::Sobel(region(d->src), dst, CV_16S, p.dx, p.dy, 5);
    };
    d->run(p.row, p.column);
    Output<int16_t> ours = d->out;
    peer();
    reportCheck(std::string(p.name) + " vs cv::Sobel" + (p.negated ? " (negated)" : ""),
                differences(ours, d->out, p.negated), ours.data.size());
    entry.peers.push_back({"opencv", frame(peer)});
#endif
    e.push_back(entry);
  }
  return e;
}());

}  // namespace
