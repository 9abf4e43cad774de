// 3x3 Prewitt and Sobel filters (8u and 16s, C1, C3, C4) through the
// test-side driver, beside OpenCV's filter2D with the same mask and depth.
// At start-up each peer runs once on the picture and a line says how many
// samples differ from ours.
#include <cstdint>
#include <string>
#include <vector>

#include "imgfilter/deriv3x3_16s.h"
#include "imgfilter/deriv3x3_8u.h"
#include "imgfilter/imgfilter_bench.h"
#include "support/imgfilter_columns.h"
#include "support/imgfilter_drivers.h"

namespace qxvbench::imgfilter {
namespace {

// A separable filter: column and row select the kernels for our two passes, and mask holds the
// equivalent 3x3 weights, row by row, for the peer. A change to one side needs the matching change
// to the other, or the two would compute different filters.
struct Filter {
  const char* name;
  int column;  // 0 box, 1 [1 2 1], 2 Deriv
  int row;     // 0 Diff, 1 Sum, 2 Smooth
  float mask[9];
};
// Each mask is the column weights times the row weights. SobelVert has column -1, 0, 1 and row 1,
// 2, 1, giving -1 -2 -1, then zeros, then 1 2 1. The Diff row is left minus right, hence 1, 0, -1
// in the horizontal masks.
const Filter kFilters[4] = {
    {"PrewittHoriz", 0, 0, {1, 0, -1, 1, 0, -1, 1, 0, -1}},
    {"SobelHoriz", 1, 0, {1, 0, -1, 2, 0, -2, 1, 0, -1}},
    {"PrewittVert", 2, 1, {-1, -1, -1, 0, 0, 0, 1, 1, 1}},
    {"SobelVert", 2, 2, {-1, -2, -1, 0, 0, 0, 1, 2, 1}},
};
// Indexed together with kChannels and with the last dimension of the kernel tables, so the order
// C1, C3, C4 must be the same in all of them.
const char* const kLayout[3] = {"C1", "C3", "C4"};
constexpr int kChannels[3] = {1, 3, 4};

// Indexed by twin, then layout.
ownDiff3x3RowKernel_8u* const kDiff8u[2][3] = {
    {ownqxviDiff3x3Row_8u_C1, ownqxviDiff3x3Row_8u_C3, ownqxviDiff3x3Row_8u_C4},
    {ownqxviDiff3x3Row_8u_C1_scalar, ownqxviDiff3x3Row_8u_C3_scalar, ownqxviDiff3x3Row_8u_C4_scalar}};
// Indexed by f.row - 1 (0 Sum, 1 Smooth), then twin, then layout.
ownSum3x3RowKernel_8u* const kSum8u[2][2][3] = {
    {{ownqxviSum3x3Row_8u_C1, ownqxviSum3x3Row_8u_C3, ownqxviSum3x3Row_8u_C4},
     {ownqxviSum3x3Row_8u_C1_scalar, ownqxviSum3x3Row_8u_C3_scalar, ownqxviSum3x3Row_8u_C4_scalar}},
    {{ownqxviSmooth3x3Row_8u_C1, ownqxviSmooth3x3Row_8u_C3, ownqxviSmooth3x3Row_8u_C4},
     {ownqxviSmooth3x3Row_8u_C1_scalar, ownqxviSmooth3x3Row_8u_C3_scalar, ownqxviSmooth3x3Row_8u_C4_scalar}}};
ownDiff3x3RowKernel_32s16s* const kDiff16s[2][3] = {
    {ownqxviDiff3x3Row_32s16s_C1, ownqxviDiff3x3Row_32s16s_C3, ownqxviDiff3x3Row_32s16s_C4},
    {ownqxviDiff3x3Row_32s16s_C1_scalar, ownqxviDiff3x3Row_32s16s_C3_scalar, ownqxviDiff3x3Row_32s16s_C4_scalar}};
ownSum3x3RowKernel_32s16s* const kSum16s[2][2][3] = {
    {{ownqxviSum3x3Row_32s16s_C1, ownqxviSum3x3Row_32s16s_C3, ownqxviSum3x3Row_32s16s_C4},
     {ownqxviSum3x3Row_32s16s_C1_scalar, ownqxviSum3x3Row_32s16s_C3_scalar, ownqxviSum3x3Row_32s16s_C4_scalar}},
    {{ownqxviSmooth3x3Row_32s16s_C1, ownqxviSmooth3x3Row_32s16s_C3, ownqxviSmooth3x3Row_32s16s_C4},
     {ownqxviSmooth3x3Row_32s16s_C1_scalar, ownqxviSmooth3x3Row_32s16s_C3_scalar,
      ownqxviSmooth3x3Row_32s16s_C4_scalar}}};

// The filter over the picture with the SSSE3 kernels (twin = 0) or the
// scalar twins (twin = 1).
auto filter8u(const Filter& f, int l, int twin) {
  // f is held by reference and must outlive the lambda, which holds for the static kFilters; l and
  // twin are copied.
  return [&f, l, twin](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds) {
    const int ch = kChannels[l];
    // A Deriv column yields signed differences, from -255 to 255, so the intermediate rows are
    // int16_t. Box and Gauss columns yield sums of at most 3 * 255 = 765 and 4 * 255 = 1020, kept
    // as uint16_t. This branch needs row to be 1 or 2, because row 0 would index kSum8u at -1; the
    // other branches ignore row and use Diff.
    if (f.column == 2)
      qxvtest::filter3x3<int16_t>(s, ss, d, ds, kWidth, kHeight, ch,
                                  twin ? ownqxviDeriv3x3Column_8u16s_scalar : ownqxviDeriv3x3Column_8u16s,
                                  kSum8u[f.row - 1][twin][l]);
    else if (f.column == 0)
      qxvtest::filter3x3<uint16_t>(s, ss, d, ds, kWidth, kHeight, ch,
                                   twin ? qxvtest::boxColumn8uTwin : qxvtest::boxColumn8u, kDiff8u[twin][l]);
    else
      qxvtest::filter3x3<uint16_t>(s, ss, d, ds, kWidth, kHeight, ch,
                                   twin ? qxvtest::gaussColumn8uTwin : qxvtest::gaussColumn8u, kDiff8u[twin][l]);
  };
}
auto filter16s(const Filter& f, int l, int twin) {
  return [&f, l, twin](const int16_t* s, int32_t ss, int16_t* d, int32_t ds) {
    const int ch = kChannels[l];
    // The same choice with 32-bit intermediates: one difference of 16-bit samples can reach 32767
    // + 32768 = 65535, too large for int16_t.
    if (f.column == 2)
      qxvtest::filter3x3<int32_t>(s, ss, d, ds, kWidth, kHeight, ch,
                                  twin ? ownqxviDeriv3x3Column_16s32s_scalar : ownqxviDeriv3x3Column_16s32s,
                                  kSum16s[f.row - 1][twin][l]);
    else if (f.column == 0)
      qxvtest::filter3x3<uint32_t>(s, ss, d, ds, kWidth, kHeight, ch,
                                   twin ? qxvtest::boxColumn16sTwin : qxvtest::boxColumn16s, kDiff16s[twin][l]);
    else
      qxvtest::filter3x3<uint32_t>(s, ss, d, ds, kWidth, kHeight, ch,
                                   twin ? qxvtest::gaussColumn16sTwin : qxvtest::gaussColumn16s, kDiff16s[twin][l]);
  };
}

std::vector<Entry> entries() {
  std::vector<Entry> e;
  for (const Filter& f : kFilters)
    for (int l = 0; l < 3; ++l) {
      const int ch = kChannels[l];
      // type 0 is 8u and type 1 is 16s. Four filters, three layouts and two types make 24 entries,
      // the first named PrewittHoriz3x3_8u_C1.
      for (int type = 0; type < 2; ++type) {
        const std::string name = std::string(f.name) + "3x3" + (type ? "_16s_" : "_8u_") + kLayout[l];
        Entry entry{name,
                    type ? onPicture<int16_t, int16_t>(ch, filter16s(f, l, 0))
                         : onPicture<uint8_t, uint8_t>(ch, filter8u(f, l, 0)),
                    type ? onPicture<int16_t, int16_t>(ch, filter16s(f, l, 1))
                         : onPicture<uint8_t, uint8_t>(ch, filter8u(f, l, 1))};
#if QXVMD_BENCH_OPENCV
        // This Mat is a header over f.mask and copies no weights; the cast is needed because the
        // constructor takes a non-const pointer, and filter2D only reads its kernel. The copy
        // captured by peer shares the same weights, which stay valid because kFilters is static.
        const cv::Mat mask(3, 3, CV_32F, const_cast<float*>(f.mask));
        const int depth = type ? CV_16S : CV_8U;
        // filter2D correlates and does not flip the mask, so 1, 0, -1 means left minus right here
        // as well. Anchor (-1, -1) is the mask centre.
        auto peer = [mask, depth](const cv::Mat& s, cv::Mat& d) {
          cv::filter2D(s, d, depth, mask, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
        };
        // The sample types are template arguments and type is a run-time value, so each case needs
        // its own call.
        if (type)
          addOpenCv<int16_t, int16_t>(entry, ch, filter16s(f, l, 0), peer);
        else
          addOpenCv<uint8_t, uint8_t>(entry, ch, filter8u(f, l, 0), peer);
#endif
        e.push_back(std::move(entry));
      }
    }
  return e;
}

const int registered = family("Image filters: 3x3 Prewitt and Sobel (8u, 16s)", entries());

}  // namespace
}  // namespace qxvbench::imgfilter
