// 3x3 derivative pairs with 16-bit output on 8u pictures through the
// test-side driver, beside OpenCV's Sobel and Scharr of the same order and
// CV_16S depth (our Deriv is OpenCV's sign). At start-up each peer runs once
// on the picture and a line says how many samples differ from ours.
#include <cstdint>
#include <string>
#include <vector>

#include "imgfilter/deriv3x3_8u.h"
#include "imgfilter/deriv3x3_8u16s.h"
#include "imgfilter/imgfilter_bench.h"
#include "support/imgfilter_columns.h"
#include "support/imgfilter_drivers.h"

namespace qxvbench::imgfilter {
namespace {

using Column = void (*)(const uint8_t*, int16_t*, int32_t, int32_t);

// The column helper writes unsigned sums into a signed buffer. With weights 1, 2, 1 the largest
// sum is 4 * 255 = 1020, far below 32767, so both types read the same value, and the language lets
// the signed and unsigned forms of a type alias each other.
void gauss(const uint8_t* s, int16_t* b, int32_t n, int32_t step) {
  qxvtest::gaussColumn8u(s, reinterpret_cast<uint16_t*>(b), n, step);
}
void gaussTwin(const uint8_t* s, int16_t* b, int32_t n, int32_t step) {
  qxvtest::gaussColumn8uTwin(s, reinterpret_cast<uint16_t*>(b), n, step);
}

// One row of the benchmark table: a column pass, the row pass that follows it, and the OpenCV call
// that computes the same derivative. Index 0 and 1 of both arrays must stay in step, since run()
// uses one number for both.
struct Pair {
  const char* name;
  Column column[2];                      // kernel, twin
  ownDerivPassRowKernel_16s* row[2];     // kernel, twin
  int dx, dy;                            // OpenCV's derivative orders
  // Chooses the peer: cv::Scharr when true, cv::Sobel with aperture 3 otherwise.
  bool scharr;
};
const Pair kPairs[] = {
    {"GaussDeriv", {gauss, gaussTwin}, {ownqxviDeriv3x3Row_16s_C1, ownqxviDeriv3x3Row_16s_C1_scalar}, 1, 0, false},
    {"ScharrDeriv",
     {ownqxviScharr3x3Column_8u16s, ownqxviScharr3x3Column_8u16s_scalar},
     {ownqxviDeriv3x3Row_16s_C1, ownqxviDeriv3x3Row_16s_C1_scalar},
     1, 0, true},
    {"DerivSmooth",
     {ownqxviDeriv3x3Column_8u16s, ownqxviDeriv3x3Column_8u16s_scalar},
     {ownqxviSmooth3x3Row_16s_C1, ownqxviSmooth3x3Row_16s_C1_scalar},
     0, 1, false},
    {"DerivScharr",
     {ownqxviDeriv3x3Column_8u16s, ownqxviDeriv3x3Column_8u16s_scalar},
     {ownqxviScharr3x3Row_16s_C1, ownqxviScharr3x3Row_16s_C1_scalar},
     0, 1, true},
    {"GaussSecondDeriv",
     {gauss, gaussTwin},
     {ownqxviSecondDeriv3x3Row_16s_C1, ownqxviSecondDeriv3x3Row_16s_C1_scalar},
     2, 0, false},
    {"SecondDerivSmooth",
     {ownqxviSecondDeriv3x3Column_8u16s, ownqxviSecondDeriv3x3Column_8u16s_scalar},
     {ownqxviSmooth3x3Row_16s_C1, ownqxviSmooth3x3Row_16s_C1_scalar},
     0, 2, false},
    {"DerivDeriv",
     {ownqxviDeriv3x3Column_8u16s, ownqxviDeriv3x3Column_8u16s_scalar},
     {ownqxviDeriv3x3Row_16s_C1, ownqxviDeriv3x3Row_16s_C1_scalar},
     1, 1, false},
};

// The lambda keeps a reference to p, so p must outlive the benchmark run; the elements of kPairs
// do, having static storage. twin is copied, because the parameter ends with this call.
auto run(const Pair& p, int twin) {
  return [&p, twin](const uint8_t* s, int32_t ss, int16_t* d, int32_t ds) {
    qxvtest::filter3x3<int16_t>(s, ss, d, ds, kWidth, kHeight, 1, p.column[twin], p.row[twin]);
  };
}

std::vector<Entry> entries() {
  std::vector<Entry> e;
  // Iterating by reference matters: a copy of the pair would die at the end of the pass and leave
  // the stored lambdas dangling.
  for (const Pair& p : kPairs) {
    Entry entry{std::string(p.name) + "3x3_8u16s_C1", onPicture<uint8_t, int16_t>(1, run(p, 0)),
                onPicture<uint8_t, int16_t>(1, run(p, 1))};
#if QXVMD_BENCH_OPENCV
    // Scharr has a fixed 3x3 aperture and takes no size, while Sobel is given 3. Scharr's
    // smoothing weights 3, 10, 3 add up to 16, so its largest result is 16 * 255 = 4080 and CV_16S
    // holds it without saturation.
    auto peer = [&p](const cv::Mat& s, cv::Mat& d) {
      if (p.scharr)
        cv::Scharr(s, d, CV_16S, p.dx, p.dy, 1, 0, cv::BORDER_REPLICATE);
      else
        cv::Sobel(s, d, CV_16S, p.dx, p.dy, 3, 1, 0, cv::BORDER_REPLICATE);
    };
    addOpenCv<uint8_t, int16_t>(entry, 1, run(p, 0), peer);
#endif
    // The entry is moved last, after addOpenCv has had its chance to extend it; a moved-from entry
    // must not be used again.
    e.push_back(std::move(entry));
  }
  return e;
}

const int registered = family("Image filters: 3x3 derivative pairs, 8u to 16s", entries());

}  // namespace
}  // namespace qxvbench::imgfilter
