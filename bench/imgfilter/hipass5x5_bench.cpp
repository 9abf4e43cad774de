// 5x5 high-pass filter (the 5x5 box filter's running column sums, then the
// centre-row kernels, through the test-side running-sum loop) on 1920x1080
// pictures, beside OpenCV's cv::filter2D with the mask 24 at the centre and
// -1 elsewhere and the same depth (exact float sums, saturated like ours).
// The alpha-keeping forms have no peer.
#include <memory>

#include "imgfilter/filter_pictures.h"
#include "imgfilter/hipass5x5.h"
#include "postproc/boxfilter.h"
#include "support/imgfilter_drivers5x5.h"

namespace {

using namespace qxvbench::img;

// Times the 5x5 high-pass for 8u and 16s pictures. hipass() joins a centre-row kernel with the
// column-sum passes for its sample type, wraps them in a closure over a Frame, and builds an entry
// from the main and scalar variants, plus a filter2D peer where asked. The list at the end is
// built and registered during static initialisation. The mask sums to 24 - 24 = 0, so flat areas
// give 0.
constexpr int kMask[25] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 24,
                           -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// T is the sample type and B the column-sum type; both are given explicitly, while K is deduced,
// so a kernel and its twin must share a signature. B has to hold five samples: 5 * 255 = 1275 fits
// uint16_t, but 5 * -32768 = -163840 needs int32_t.
template <class T, class B, class K>
qxvbench::Entry hipass(const std::string& name, int ch, K* row, K* rowScalar, bool peer) {
  // Only the sample size is tested, so a T wider than one byte gets the 16s column passes.
  constexpr bool is8u = sizeof(T) == 1;
  // The returned closure copies the three function pointers and so stays valid after hipass()
  // returns.
  auto run = [](K* r, ownLowpassColumnInitKernel* init, ownLowpassColumnUpdateKernel* update) {
    return [r, init, update](Frame<T, T>& fr) {
      qxvtest::runRunningSum5x5<B>(init, update, r, fr.src.origin(), fr.src.step(), fr.out.data.data(), fr.out.step(),
                                   fr.src.width, fr.src.height, fr.src.ch);
    };
  };
  // The init and update passes work on the same running sums, so both must be of the same sample
  // type and variant.
  auto simd = run(row, is8u ? ownqxviLowpass5x5ColumnInit_8u : ownqxviLowpass5x5ColumnInit_16s,
                  is8u ? ownqxviLowpass5x5ColumnUpdate_8u : ownqxviLowpass5x5ColumnUpdate_16s);
  auto scalar = run(rowScalar, is8u ? ownqxviLowpass5x5ColumnInit_8u_scalar : ownqxviLowpass5x5ColumnInit_16s_scalar,
                    is8u ? ownqxviLowpass5x5ColumnUpdate_8u_scalar : ownqxviLowpass5x5ColumnUpdate_16s_scalar);
  qxvbench::Entry e = entry<T, T>(name, ch, simd, scalar);
#if QXVMD_BENCH_OPENCV
  // filter2D treats the fourth channel like the others, so against an alpha-keeping kernel it
  // would report alpha samples as differences; those entries pass false.
  if (peer)
    addOpenCV<T, T>(
        e, ch, simd,
        [](const cv::Mat& s, cv::Mat& d) {
          // The output depth equals the input depth, so for 8u a response of 24 * 255 = 6120 is
          // clipped to 255 and a negative one to 0.
          cv::filter2D(s, d, cvDepth<T>(), mask5x5(kMask), cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
        },
        "cv::filter2D");
#else
  (void)peer;
#endif
  return e;
}

const int kRegistered = qxvbench::family("Image filters: 5x5 high-pass row kernels", [] {
  return std::vector<qxvbench::Entry>{
      hipass<uint8_t, uint16_t>("Hipass5x5_8u_C1", 1, ownqxviHipass5x5Row_8u_C1, ownqxviHipass5x5Row_8u_C1_scalar,
                                true),
      hipass<uint8_t, uint16_t>("Hipass5x5_8u_C3", 3, ownqxviHipass5x5Row_8u_C3, ownqxviHipass5x5Row_8u_C3_scalar,
                                true),
      hipass<uint8_t, uint16_t>("Hipass5x5_8u_C4", 4, ownqxviHipass5x5Row_8u_C4, ownqxviHipass5x5Row_8u_C4_scalar,
                                true),
      hipass<uint8_t, uint16_t>("Hipass5x5_8u_AC4", 4, ownqxviHipass5x5Row_8u_AC4, ownqxviHipass5x5Row_8u_AC4_scalar,
                                false),
      hipass<int16_t, int32_t>("Hipass5x5_16s_C1", 1, ownqxviHipass5x5Row_32s16s_C1,
                               ownqxviHipass5x5Row_32s16s_C1_scalar, true),
      hipass<int16_t, int32_t>("Hipass5x5_16s_C3", 3, ownqxviHipass5x5Row_32s16s_C3,
                               ownqxviHipass5x5Row_32s16s_C3_scalar, true),
      hipass<int16_t, int32_t>("Hipass5x5_16s_C4", 4, ownqxviHipass5x5Row_32s16s_C4,
                               ownqxviHipass5x5Row_32s16s_C4_scalar, true),
      hipass<int16_t, int32_t>("Hipass5x5_16s_AC4", 4, ownqxviHipass5x5Row_32s16s_AC4,
                               ownqxviHipass5x5Row_32s16s_AC4_scalar, false),
  };
}());

}  // namespace
