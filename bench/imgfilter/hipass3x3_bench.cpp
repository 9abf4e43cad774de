// 3x3 high-pass and sharpen filters (8u and 16s, C1, C3, C4; high-pass 8u
// to 16s) through the test-side driver, beside OpenCV's filter2D with the
// same mask and depth (sharpen: the mask times 1/8, rounded by OpenCV's
// saturating conversion). At start-up each peer runs once on the picture and
// a line says how many samples differ from ours.
#include <cstdint>
#include <string>
#include <vector>

#include "imgfilter/hipass3x3_16s.h"
#include "imgfilter/hipass3x3_8u.h"
#include "imgfilter/imgfilter_bench.h"
#include "support/imgfilter_columns.h"
#include "support/imgfilter_drivers.h"

namespace qxvbench::imgfilter {
namespace {

// Times the 3x3 high-pass and sharpen filters and registers them as one benchmark family.
// entries() walks filter, sample type and layout; for each case a run function returns a closure
// that hands a column pass and a row kernel from the tables to the test-side driver, once for the
// main kernels and once for the scalar twins. With OpenCV built in, the same closure is also
// compared with a filter2D peer, which then joins the entry. All of this runs while the constant
// at the end is initialised, before main.
const char* const kLayout[3] = {"C1", "C3", "C4"};
constexpr int kChannels[3] = {1, 3, 4};
// [sharpen][twin][layout]
ownHipass3x3RowKernel_8u* const kRows8u[2][2][3] = {
    {{ownqxviHipass3x3Row_8u_C1, ownqxviHipass3x3Row_8u_C3, ownqxviHipass3x3Row_8u_C4},
     {ownqxviHipass3x3Row_8u_C1_scalar, ownqxviHipass3x3Row_8u_C3_scalar, ownqxviHipass3x3Row_8u_C4_scalar}},
    {{ownqxviSharpen3x3Row_8u_C1, ownqxviSharpen3x3Row_8u_C3, ownqxviSharpen3x3Row_8u_C4},
     {ownqxviSharpen3x3Row_8u_C1_scalar, ownqxviSharpen3x3Row_8u_C3_scalar, ownqxviSharpen3x3Row_8u_C4_scalar}}};
// Indexed in the same order as the 8u table, so one set of loop counters serves both: [1][0][2] is
// the C4 sharpen kernel and [1][1][2] its scalar twin.
ownHipass3x3RowKernel_32s16s* const kRows16s[2][2][3] = {
    {{ownqxviHipass3x3Row_32s16s_C1, ownqxviHipass3x3Row_32s16s_C3, ownqxviHipass3x3Row_32s16s_C4},
     {ownqxviHipass3x3Row_32s16s_C1_scalar, ownqxviHipass3x3Row_32s16s_C3_scalar,
      ownqxviHipass3x3Row_32s16s_C4_scalar}},
    {{ownqxviSharpen3x3Row_32s16s_C1, ownqxviSharpen3x3Row_32s16s_C3, ownqxviSharpen3x3Row_32s16s_C4},
     {ownqxviSharpen3x3Row_32s16s_C1_scalar, ownqxviSharpen3x3Row_32s16s_C3_scalar,
      ownqxviSharpen3x3Row_32s16s_C4_scalar}}};

// twin switches the column pass and the row kernel together, so a timing never mixes the two
// variants. l is an index, not a channel count: l = 2 means C4 and 4 channels. Three 8-bit samples
// add up to at most 765, so 16-bit column sums are enough.
auto run8u(int sharpen, int l, int twin) {
  return [=](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds) {
    qxvtest::filter3x3Centre<uint16_t>(s, ss, d, ds, kWidth, kHeight, kChannels[l],
                                       twin ? qxvtest::boxColumn8uTwin : qxvtest::boxColumn8u,
                                       kRows8u[sharpen][twin][l]);
  };
}
// Three 16-bit samples can sum to -98304, beyond 16 bits, hence the 32-bit sum type.
auto run16s(int sharpen, int l, int twin) {
  return [=](const int16_t* s, int32_t ss, int16_t* d, int32_t ds) {
    qxvtest::filter3x3Centre<uint32_t>(s, ss, d, ds, kWidth, kHeight, kChannels[l],
                                       twin ? qxvtest::boxColumn16sTwin : qxvtest::boxColumn16s,
                                       kRows16s[sharpen][twin][l]);
  };
}
// One channel and high-pass only. The 16-bit output keeps negative responses, which lie within
// -2040..2040 (8 * 255).
auto run8u16s(int twin) {
  return [=](const uint8_t* s, int32_t ss, int16_t* d, int32_t ds) {
    qxvtest::filter3x3Centre<uint16_t>(s, ss, d, ds, kWidth, kHeight, 1,
                                       twin ? qxvtest::boxColumn8uTwin : qxvtest::boxColumn8u,
                                       twin ? ownqxviHipass3x3Row_8u16s_C1_scalar : ownqxviHipass3x3Row_8u16s_C1);
  };
}

#if QXVMD_BENCH_OPENCV
// The weights add up to 0, so a flat area gives 0. A centre of 100 among neighbours of 90 gives
// 800 - 720 = 80.
const float kHipassMask[9] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};
// The weights add up to 1 and are exact in binary, so a flat area keeps its value; 100 among 90s
// gives 200 - 90 = 110.
const float kSharpenMask[9] = {-0.125f, -0.125f, -0.125f, -0.125f, 2.0f, -0.125f, -0.125f, -0.125f, -0.125f};
// The Mat only wraps the caller's array, and the closure's copy shares that memory, so m must
// outlive the peer; the namespace-scope masks do.
auto maskPeer(const float* m, int depth) {
  const cv::Mat mask(3, 3, CV_32F, const_cast<float*>(m));
  return [mask, depth](const cv::Mat& s, cv::Mat& d) {
    // Replication applies only in the timed run, which passes the interior alone. The start-up
    // comparison passes a region of the bordered picture, where OpenCV reads the real neighbours.
    cv::filter2D(s, d, depth, mask, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
  };
}
#endif

std::vector<Entry> entries() {
  std::vector<Entry> e;
  for (int sharpen = 0; sharpen < 2; ++sharpen)
    for (int type = 0; type < 2; ++type)
      for (int l = 0; l < 3; ++l) {
        const int ch = kChannels[l];
        const std::string name =
            std::string(sharpen ? "Sharpen3x3" : "Hipass3x3") + (type ? "_16s_" : "_8u_") + kLayout[l];
        // onPicture returns a Runner whatever the sample type, which lets both arms of each
        // conditional share a type. The last argument of the run functions selects the twin.
        Entry entry{name,
                    type ? onPicture<int16_t, int16_t>(ch, run16s(sharpen, l, 0))
                         : onPicture<uint8_t, uint8_t>(ch, run8u(sharpen, l, 0)),
                    type ? onPicture<int16_t, int16_t>(ch, run16s(sharpen, l, 1))
                         : onPicture<uint8_t, uint8_t>(ch, run8u(sharpen, l, 1))};
#if QXVMD_BENCH_OPENCV
        // The depth must match the destination samples: filter2D reallocates a Mat of another
        // type, and the buffer being compared would stay zero-filled.
        auto peer = maskPeer(sharpen ? kSharpenMask : kHipassMask, type ? CV_16S : CV_8U);
        if (type)
          addOpenCv<int16_t, int16_t>(entry, ch, run16s(sharpen, l, 0), peer);
        else
          addOpenCv<uint8_t, uint8_t>(entry, ch, run8u(sharpen, l, 0), peer);
#endif
        // Moved only after addOpenCv, which reads the entry's name and appends to its peers.
        e.push_back(std::move(entry));
      }
  Entry to16s{"Hipass3x3_8u16s_C1", onPicture<uint8_t, int16_t>(1, run8u16s(0)),
              onPicture<uint8_t, int16_t>(1, run8u16s(1))};
#if QXVMD_BENCH_OPENCV
  addOpenCv<uint8_t, int16_t>(to16s, 1, run8u16s(0), maskPeer(kHipassMask, CV_16S));
#endif
  e.push_back(std::move(to16s));
  return e;
}

const int registered = family("Image filters: 3x3 high-pass and sharpen (8u, 16s)", entries());

}  // namespace
}  // namespace qxvbench::imgfilter
