// Shared pieces of the single-precision filter benchmarks: one 1920x1080
// one-channel float picture with a border of two samples, filled with
// integer values 0..255, filtered whole per iteration through the test-side
// drivers (tests/support/imgfilter_drivers32f.h); OpenCV's CV_32F filters of
// the same mask as peers, on the picture as a region of interest (so they
// read the real border samples), single-threaded. At start-up every peer runs
// once and one line reports how many samples differ from ours (after the
// sign convention of the row) and by how much at most.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/imgfilter_drivers32f.h"
#include "support/registry.h"

#if QXVMD_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace qxvbench::f32 {

constexpr int kWidth = 1920, kHeight = 1080, kBorder = 2;
constexpr int kStride = kWidth + 2 * kBorder + 4;  // floats; rows 16-byte aligned

struct Picture {
  std::vector<float> src, dst;
  Picture() : src(static_cast<size_t>(kStride) * (kHeight + 2 * kBorder) + 4), dst(static_cast<size_t>(kWidth) * kHeight) {
    uint32_t x = 12345;
    for (float& v : src) {
      x = x * 1664525u + 1013904223u;
      v = static_cast<float>(x >> 24);
    }
  }
  // The sample under destination (0, 0): border rows above, border samples left.
  const float* origin() const { return src.data() + kBorder * kStride + kBorder; }
  float* out() { return dst.data(); }
};

inline Picture& picture() {
  static Picture p;
  return p;
}

// One call of a whole-picture filter: (source origin, source step, dst, dst step).
using Filter = std::function<void(const float*, int32_t, float*, int32_t)>;

inline Runner runFilter(Filter f) {
  return [f](benchmark::State& state) {
    Picture& p = picture();
    for (auto _ : state) {
      f(p.origin(), kStride * 4, p.out(), kWidth * 4);
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
  };
}

// Column-first 3x3 filter of a column and a row kernel.
inline Filter columnFirst(qxvtest::f32::Column3x3Fn* col, qxvtest::f32::Row3x3Fn* row) {
  return [col, row](const float* s, int32_t ss, float* d, int32_t ds) {
    qxvtest::f32::drive3x3(col, row, s, ss, d, ds, kWidth, kHeight, 1);
  };
}

#if QXVMD_BENCH_OPENCV
// The picture as an OpenCV region of interest with its border around it.
inline cv::Mat sourceMat() {
  Picture& p = picture();
  cv::Mat whole(kHeight + 2 * kBorder, kStride, CV_32F, p.src.data());
  return whole(cv::Rect(kBorder, kBorder, kWidth, kHeight));
}

using Peer = std::function<void(const cv::Mat&, cv::Mat&)>;

inline Runner runPeer(Peer peer) {
  return [peer](benchmark::State& state) {
    cv::setNumThreads(1);
    const cv::Mat src = sourceMat();
    cv::Mat dst(kHeight, kWidth, CV_32F);
    for (auto _ : state) {
      peer(src, dst);
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
  };
}

// Runs ours and the peer once and reports the samples that differ (the peer's
// result times `sign`).
inline void crossCheck(const std::string& name, const Filter& ours, const Peer& peer, float sign) {
  cv::setNumThreads(1);
  Picture& p = picture();
  ours(p.origin(), kStride * 4, p.out(), kWidth * 4);
  cv::Mat dst(kHeight, kWidth, CV_32F);
  peer(sourceMat(), dst);
  int differ = 0;
  double worst = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double d = std::fabs(static_cast<double>(p.dst[static_cast<size_t>(y) * kWidth + x]) -
                                 sign * static_cast<double>(dst.at<float>(y, x)));
      differ += d != 0;
      worst = std::max(worst, d);
    }
  std::fprintf(stderr, "Float filters bench: opencv %s: %d of %d samples differ from ours (largest difference %g)\n",
               name.c_str(), differ, kWidth * kHeight, worst);
}

inline Peer filter2D(std::vector<float> mask, int size, float scale = 1.0f) {
  for (float& m : mask) m *= scale;
  return [mask, size](const cv::Mat& s, cv::Mat& d) {
    const cv::Mat k(size, size, CV_32F, const_cast<float*>(mask.data()));
    cv::filter2D(s, d, CV_32F, k);
  };
}
inline Peer sobel(int dx, int dy, int ksize) {
  return [dx, dy, ksize](const cv::Mat& s, cv::Mat& d) { cv::Sobel(s, d, CV_32F, dx, dy, ksize); };
}
inline Peer scharr(int dx, int dy) {
  return [dx, dy](const cv::Mat& s, cv::Mat& d) { cv::Scharr(s, d, CV_32F, dx, dy); };
}
inline Peer gauss3x3() {
  return [](const cv::Mat& s, cv::Mat& d) { cv::GaussianBlur(s, d, cv::Size(3, 3), 0, 0); };
}
#else
struct Peer {};
inline Peer filter2D(std::vector<float>, int, float = 1.0f) { return {}; }
inline Peer sobel(int, int, int) { return {}; }
inline Peer scharr(int, int) { return {}; }
inline Peer gauss3x3() { return {}; }
#endif

// An entry: ours and our twins through the driver and, with OpenCV, the
// peer, checked against ours at start-up (its result times `sign`).
inline Entry entry(const std::string& kernel, Filter ours, Filter twins, [[maybe_unused]] Peer peer,
                   [[maybe_unused]] float sign) {
  Entry e{kernel, runFilter(ours), runFilter(twins)};
#if QXVMD_BENCH_OPENCV
  crossCheck(kernel, ours, peer, sign);
  e.peers.push_back({"opencv", runPeer(peer)});
#endif
  return e;
}

}  // namespace qxvbench::f32
