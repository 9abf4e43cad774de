// 5x5 Gauss filter of weight sum 571 (three-mask row pass, then five-row
// column pass, through the test-side ring driver) on 1920x1080 pictures,
// beside OpenCV's cv::filter2D with the same mask scaled by 1/571 in single
// precision and the same depth (the same task; its float kernel weights
// round differently, which the start-up check counts). The alpha-keeping
// form has no peer.
#include <memory>

#include "imgfilter/filter_pictures.h"
#include "imgfilter/gauss5x5.h"
#include "support/imgfilter_drivers5x5.h"

namespace {

using namespace qxvbench::img;

// The rows add up to 30, 128, 255, 128 and 30, together 571. The mask is symmetric, so just three
// different rows occur. The middle one bounds a row sum of 8-bit samples at 255 * 255 = 65025,
// which fits uint16_t; the sum over the whole mask can reach 571 * 255 = 145605 and does not.
constexpr int kMask[25] = {2, 7, 12, 7, 2, 7, 31, 52, 31, 7, 12, 52, 127, 52, 12, 7, 31, 52, 31, 7, 2, 7, 12, 7, 2};

// E is the element type between the two passes, T the source type and D the destination type.
// These three are named by the caller, since they can't be deduced; R and C follow from the kernel
// pointers.
template <class E, class T, class D, class R, class C>
qxvbench::Entry gauss(const std::string& name, int ch, R* row, R* rowScalar, C* col, C* colScalar, bool peer) {
  // The outer lambda binds a kernel pair and the inner one filters a frame. The inner captures r
  // and c by value, as both parameters are gone once the outer returns.
  auto run = [](R* r, C* c) {
    return [r, c](Frame<T, D>& fr) {
      // The source starts at the origin inside the border, so the two extra rows and pixels around
      // it are there for the 5x5 mask to read. Both steps are in bytes.
      qxvtest::runThreeMask5x5<E>(r, c, fr.src.origin(), fr.src.step(), fr.out.data.data(), fr.out.step(), fr.src.width,
                                  fr.src.height, fr.src.ch);
    };
  };
  qxvbench::Entry e = entry<T, D>(name, ch, run(row, col), run(rowScalar, colScalar));
#if QXVMD_BENCH_OPENCV
  if (peer)
    addOpenCV<T, D>(
        e, ch, run(row, col),
        [](const cv::Mat& s, cv::Mat& d) {
          // Dividing by 571 makes the weights add up to one, so a flat area keeps its value; the
          // centre becomes 127 / 571, about 0.222. The mask is rebuilt on each call, so that small
          // cost is part of the peer's timing.
          cv::filter2D(s, d, cvDepth<D>(), mask5x5(kMask, 1.0 / 571), cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
        },
        "cv::filter2D");
#else
  (void)peer;
#endif
  return e;
}

// The lambda is called on the spot, and its list is passed to family during static initialisation.
const int kRegistered = qxvbench::family("Image filters: 5x5 Gauss passes", [] {
  // The AC4 entry uses the C4 row kernels and differs only in its column kernels, and it passes
  // false for peer. The 16s entries keep int32_t between passes, since a row sum can reach 255 *
  // 32768 = 8355840 in magnitude.
  return std::vector<qxvbench::Entry>{
      gauss<uint16_t, uint8_t, uint8_t>("Gauss5x5_8u_C1", 1, ownqxviGauss5x5Row_8u16u_C1,
                                        ownqxviGauss5x5Row_8u16u_C1_scalar, ownqxviGauss5x5Column_16u8u,
                                        ownqxviGauss5x5Column_16u8u_scalar, true),
      gauss<uint16_t, uint8_t, uint8_t>("Gauss5x5_8u_C3", 3, ownqxviGauss5x5Row_8u16u_C3,
                                        ownqxviGauss5x5Row_8u16u_C3_scalar, ownqxviGauss5x5Column_16u8u,
                                        ownqxviGauss5x5Column_16u8u_scalar, true),
      gauss<uint16_t, uint8_t, uint8_t>("Gauss5x5_8u_C4", 4, ownqxviGauss5x5Row_8u16u_C4,
                                        ownqxviGauss5x5Row_8u16u_C4_scalar, ownqxviGauss5x5Column_16u8u,
                                        ownqxviGauss5x5Column_16u8u_scalar, true),
      gauss<uint16_t, uint8_t, uint8_t>("Gauss5x5_8u_AC4", 4, ownqxviGauss5x5Row_8u16u_C4,
                                        ownqxviGauss5x5Row_8u16u_C4_scalar, ownqxviGauss5x5Column_16u8u_AC4,
                                        ownqxviGauss5x5Column_16u8u_AC4_scalar, false),
      gauss<int32_t, int16_t, int16_t>("Gauss5x5_16s_C1", 1, ownqxviGauss5x5Row_16s32s_C1,
                                       ownqxviGauss5x5Row_16s32s_C1_scalar, ownqxviGauss5x5Column_32s16s,
                                       ownqxviGauss5x5Column_32s16s_scalar, true),
      gauss<int32_t, int16_t, int16_t>("Gauss5x5_16s_C3", 3, ownqxviGauss5x5Row_16s32s_C3,
                                       ownqxviGauss5x5Row_16s32s_C3_scalar, ownqxviGauss5x5Column_32s16s,
                                       ownqxviGauss5x5Column_32s16s_scalar, true),
      gauss<int32_t, int16_t, int16_t>("Gauss5x5_16s_C4", 4, ownqxviGauss5x5Row_16s32s_C4,
                                       ownqxviGauss5x5Row_16s32s_C4_scalar, ownqxviGauss5x5Column_32s16s,
                                       ownqxviGauss5x5Column_32s16s_scalar, true),
  };
}());

}  // namespace
