// 3x3 Gauss filters (8u and 16s, C1, C3, C4) through the test-side driver,
// beside OpenCV's 3x3 GaussianBlur of the same depth. At start-up each peer
// runs once on the bordered picture (a region of the whole picture, so it
// reads our border) and a line says how many samples differ: there it
// rounds halves to even as ours does. The timed rows give OpenCV the
// interior alone, where it takes a faster path that rounds halves up (the
// same task, not the same result at ties).
#include <cstdint>
#include <string>
#include <vector>

#include "imgfilter/gauss3x3_16s.h"
#include "imgfilter/gauss3x3_8u.h"
#include "imgfilter/imgfilter_bench.h"
#include "support/imgfilter_columns.h"
#include "support/imgfilter_drivers.h"

namespace qxvbench::imgfilter {
namespace {

const char* const kLayout[3] = {"C1", "C3", "C4"};
constexpr int kChannels[3] = {1, 3, 4};
ownGauss3x3RowKernel_8u* const kRows8u[2][3] = {
    {ownqxviGauss3x3Row_8u_C1, ownqxviGauss3x3Row_8u_C3, ownqxviGauss3x3Row_8u_C4},
    {ownqxviGauss3x3Row_8u_C1_scalar, ownqxviGauss3x3Row_8u_C3_scalar, ownqxviGauss3x3Row_8u_C4_scalar}};
ownGauss3x3RowKernel_32s16s* const kRows16s[2][3] = {
    {ownqxviGauss3x3Row_32s16s_C1, ownqxviGauss3x3Row_32s16s_C3, ownqxviGauss3x3Row_32s16s_C4},
    {ownqxviGauss3x3Row_32s16s_C1_scalar, ownqxviGauss3x3Row_32s16s_C3_scalar, ownqxviGauss3x3Row_32s16s_C4_scalar}};

auto gauss8u(int l, int twin) {
  return [l, twin](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds) {
    qxvtest::filter3x3<uint16_t>(s, ss, d, ds, kWidth, kHeight, kChannels[l],
                                 twin ? qxvtest::gaussColumn8uTwin : qxvtest::gaussColumn8u, kRows8u[twin][l]);
  };
}
auto gauss16s(int l, int twin) {
  return [l, twin](const int16_t* s, int32_t ss, int16_t* d, int32_t ds) {
    qxvtest::filter3x3<uint32_t>(s, ss, d, ds, kWidth, kHeight, kChannels[l],
                                 twin ? qxvtest::gaussColumn16sTwin : qxvtest::gaussColumn16s, kRows16s[twin][l]);
  };
}

std::vector<Entry> entries() {
  std::vector<Entry> e;
  for (int type = 0; type < 2; ++type)
    for (int l = 0; l < 3; ++l) {
      const int ch = kChannels[l];
      const std::string name = std::string("Gauss3x3") + (type ? "_16s_" : "_8u_") + kLayout[l];
      Entry entry{name,
                  type ? onPicture<int16_t, int16_t>(ch, gauss16s(l, 0)) : onPicture<uint8_t, uint8_t>(ch, gauss8u(l, 0)),
                  type ? onPicture<int16_t, int16_t>(ch, gauss16s(l, 1)) : onPicture<uint8_t, uint8_t>(ch, gauss8u(l, 1))};
#if QXVMD_BENCH_OPENCV
      auto peer = [](const cv::Mat& s, cv::Mat& d) {
        cv::GaussianBlur(s, d, cv::Size(3, 3), 0, 0, cv::BORDER_REPLICATE);
      };
      const char* note = " (bordered picture)";
      if (type)
        addOpenCv<int16_t, int16_t>(entry, ch, gauss16s(l, 0), peer, note);
      else
        addOpenCv<uint8_t, uint8_t>(entry, ch, gauss8u(l, 0), peer, note);
#endif
      e.push_back(std::move(entry));
    }
  return e;
}

const int registered = family("Image filters: 3x3 Gauss (8u, 16s)", entries());

}  // namespace
}  // namespace qxvbench::imgfilter
