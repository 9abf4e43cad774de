// Whole-region 16u Gauss and box kernels on 1920x1080 pictures, beside
// OpenCV's filters of the same mask on 16U: cv::GaussianBlur 3x3 (sigma 0,
// the [1 2 1] kernel; its own rounding of ties), cv::filter2D with the
// Gauss-571 mask scaled by 1/571 (single-precision weights), cv::blur 3x3
// and 5x5. The alpha-keeping forms have no peer.
#include <memory>

#include "imgfilter/filter_pictures.h"
#include "imgfilter/gauss16u.h"
#include "imgfilter/lowpass16u.h"

namespace {

using namespace qxvbench::img;

// Times 16u Gauss and box kernels that filter a whole picture in one call, with no separate row
// and column passes to drive. region() wraps a kernel and its scalar twin in closures over a
// Frame, builds the entry and, depending on the Peer value, adds the matching OpenCV filter. The
// list at the end is built and registered during static initialisation. The mask's weights sum to
// 571, the divisor used for the peer.
constexpr int kGauss571[25] = {2, 7, 12, 7, 2, 7, 31, 52, 31, 7, 12, 52, 127, 52, 12, 7, 31, 52, 31, 7, 2, 7, 12, 7, 2};

// Chosen by hand for each entry; nothing checks that it fits the kernel, so a 3x3 kernel must be
// listed with a 3x3 peer.
enum class Peer { None, Gauss3, Gauss5, Box3, Box5 };

// The kernel is not told the channel count: its layout is fixed, and ch only shapes the pictures.
// The two must agree, for example ch = 3 with a C3 kernel, or the kernel would step through the
// samples wrongly.
qxvbench::Entry region(const std::string& name, int ch, ownRegion16uKernel* k, ownRegion16uKernel* scalar, Peer peer) {
  auto run = [](ownRegion16uKernel* kernel) {
    return [kernel](Frame<uint16_t, uint16_t>& fr) {
      kernel(fr.src.origin(), fr.src.step(), fr.out.data.data(), fr.out.step(), fr.src.width, fr.src.height);
    };
  };
  qxvbench::Entry e = entry<uint16_t, uint16_t>(name, ch, run(k), run(scalar));
#if QXVMD_BENCH_OPENCV
  switch (peer) {
    case Peer::Gauss3:
      // No border mode is given here or for the box filters, so OpenCV uses its default,
      // BORDER_REFLECT_101, where the Mat has no surrounding pixels; the Gauss5 case asks for
      // replication.
      addOpenCV<uint16_t, uint16_t>(
          e, ch, run(k), [](const cv::Mat& s, cv::Mat& d) { cv::GaussianBlur(s, d, cv::Size(3, 3), 0, 0); },
          "cv::GaussianBlur");
      break;
    case Peer::Gauss5:
      addOpenCV<uint16_t, uint16_t>(
          e, ch, run(k),
          [](const cv::Mat& s, cv::Mat& d) {
            // Without the scale, a flat area of 1000 would come out as 571000 and saturate at
            // 65535; with it the centre weighs 127 / 571, about 0.22.
            cv::filter2D(s, d, CV_16U, mask5x5(kGauss571, 1.0 / 571), cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
          },
          "cv::filter2D");
      break;
    case Peer::Box3:
      // cv::blur divides by the window's pixel count itself, 9 here and 25 for 5x5, so no mask is
      // needed.
      addOpenCV<uint16_t, uint16_t>(
          e, ch, run(k), [](const cv::Mat& s, cv::Mat& d) { cv::blur(s, d, cv::Size(3, 3)); }, "cv::blur");
      break;
    case Peer::Box5:
      addOpenCV<uint16_t, uint16_t>(
          e, ch, run(k), [](const cv::Mat& s, cv::Mat& d) { cv::blur(s, d, cv::Size(5, 5)); }, "cv::blur");
      break;
    // The entry keeps just its own two variants; OpenCV's filters would change alpha as well.
    case Peer::None:
      break;
  }
#else
  (void)peer;
#endif
  return e;
}

const int kRegistered = qxvbench::family("Image filters: 16u Gauss and box region kernels", [] {
  // AC4 entries still pass 4 channels, because the alpha sample takes up space in every pixel even
  // though the filter leaves it out.
  return std::vector<qxvbench::Entry>{
      region("Gauss3x3_16u_C1", 1, ownqxviGauss3x3_16u_C1, ownqxviGauss3x3_16u_C1_scalar, Peer::Gauss3),
      region("Gauss3x3_16u_C3", 3, ownqxviGauss3x3_16u_C3, ownqxviGauss3x3_16u_C3_scalar, Peer::Gauss3),
      region("Gauss3x3_16u_C4", 4, ownqxviGauss3x3_16u_C4, ownqxviGauss3x3_16u_C4_scalar, Peer::Gauss3),
      region("Gauss3x3_16u_AC4", 4, ownqxviGauss3x3_16u_AC4, ownqxviGauss3x3_16u_AC4_scalar, Peer::None),
      region("Gauss5x5_16u_C1", 1, ownqxviGauss5x5_16u_C1, ownqxviGauss5x5_16u_C1_scalar, Peer::Gauss5),
      region("Gauss5x5_16u_C3", 3, ownqxviGauss5x5_16u_C3, ownqxviGauss5x5_16u_C3_scalar, Peer::Gauss5),
      region("Gauss5x5_16u_C4", 4, ownqxviGauss5x5_16u_C4, ownqxviGauss5x5_16u_C4_scalar, Peer::Gauss5),
      region("Gauss5x5_16u_AC4", 4, ownqxviGauss5x5_16u_AC4, ownqxviGauss5x5_16u_AC4_scalar, Peer::None),
      region("Lowpass3x3_16u_C1", 1, ownqxviLowpass3x3_16u_C1, ownqxviLowpass3x3_16u_C1_scalar, Peer::Box3),
      region("Lowpass3x3_16u_C3", 3, ownqxviLowpass3x3_16u_C3, ownqxviLowpass3x3_16u_C3_scalar, Peer::Box3),
      region("Lowpass3x3_16u_AC4", 4, ownqxviLowpass3x3_16u_AC4, ownqxviLowpass3x3_16u_AC4_scalar, Peer::None),
      region("Lowpass5x5_16u_C1", 1, ownqxviLowpass5x5_16u_C1, ownqxviLowpass5x5_16u_C1_scalar, Peer::Box5),
      region("Lowpass5x5_16u_C3", 3, ownqxviLowpass5x5_16u_C3, ownqxviLowpass5x5_16u_C3_scalar, Peer::Box5),
      region("Lowpass5x5_16u_AC4", 4, ownqxviLowpass5x5_16u_AC4, ownqxviLowpass5x5_16u_AC4_scalar, Peer::None),
  };
}());

}  // namespace
