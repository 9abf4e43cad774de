// Pictures and peers shared by the image-filter benchmarks: seeded random
// 1920x1080 pictures with a border of two rows and two pixels on each side,
// the filters run over them through the test-side drivers, and OpenCV's
// filters of the same mask and depth on the same interior (where OpenCV is
// linked), with a start-up comparison that prints the number of differing
// samples per peer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/registry.h"

#if QXVMD_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace qxvbench::img {

constexpr int kWidth = 1920, kHeight = 1080, kBorder = 2;

// A picture of width x height pixels of ch channels and a border of
// kBorder on every side; origin() is the first element of the region.
template <class T>
struct Picture {
  Picture(int c, uint32_t seed, int64_t lo, int64_t hi)
      : ch(c), stride((kWidth + 2 * kBorder) * c), data(static_cast<size_t>(stride) * (kHeight + 2 * kBorder)) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int64_t> d(lo, hi);
    for (T& v : data) v = static_cast<T>(d(gen));
  }
  int ch, stride;  // stride in elements
  std::vector<T> data;
  T* origin() { return data.data() + static_cast<size_t>(kBorder) * stride + kBorder * ch; }
  int32_t step() const { return static_cast<int32_t>(stride * sizeof(T)); }
  int count() const { return kWidth * ch; }
};

// A destination of width x height pixels, rows packed.
template <class T>
struct Output {
  explicit Output(int ch) : ch(ch), data(static_cast<size_t>(kWidth) * kHeight * ch) {}
  int ch;
  std::vector<T> data;
  int32_t step() const { return static_cast<int32_t>(kWidth * ch * sizeof(T)); }
};

// Number of differing elements of two outputs; `negate` compares a with -b.
template <class T>
int64_t differences(const Output<T>& a, const Output<T>& b, bool negate = false) {
  int64_t n = 0;
  for (size_t i = 0; i < a.data.size(); ++i) n += a.data[i] != (negate ? static_cast<T>(-b.data[i]) : b.data[i]);
  return n;
}
inline void reportCheck(const std::string& what, int64_t diffs, size_t total) {
  std::printf("start-up check %s: %lld of %zu samples differ\n", what.c_str(), static_cast<long long>(diffs), total);
}

// A runner that calls f() once per iteration.
template <class F>
Runner frame(F f) {
  return [f](benchmark::State& state) mutable {
    for (auto _ : state) {
      f();
      benchmark::ClobberMemory();
    }
  };
}

#if QXVMD_BENCH_OPENCV
template <class T>
constexpr int cvDepth() {
  return sizeof(T) == 1 ? (std::is_signed_v<T> ? CV_8S : CV_8U) : (std::is_signed_v<T> ? CV_16S : CV_16U);
}
// The region of a picture (its border around it in the parent matrix, so
// OpenCV reads the same border samples).
template <class T>
cv::Mat region(Picture<T>& p) {
  cv::Mat full(kHeight + 2 * kBorder, kWidth + 2 * kBorder, CV_MAKETYPE(cvDepth<T>(), p.ch), p.data.data(),
               static_cast<size_t>(p.step()));
  return full(cv::Rect(kBorder, kBorder, kWidth, kHeight));
}
template <class T>
cv::Mat region(Output<T>& o) {
  return cv::Mat(kHeight, kWidth, CV_MAKETYPE(cvDepth<T>(), o.ch), o.data.data(), static_cast<size_t>(o.step()));
}
inline cv::Mat mask5x5(const int (&w)[25], double scale = 1.0) {
  cv::Mat k(5, 5, CV_32F);
  for (int i = 0; i < 25; ++i) k.at<float>(i / 5, i % 5) = static_cast<float>(w[i] * scale);
  return k;
}
#endif

// A source picture and a destination, shared by the variants of one row.
template <class T, class D>
struct Frame {
  Frame(int ch, uint32_t seed, int64_t lo, int64_t hi) : src(ch, seed, lo, hi), out(ch) {}
  Picture<T> src;
  Output<D> out;
};

// The ssse3 and scalar variants: ours(frame) and scalar(frame) filter the
// whole picture.
template <class T, class D, class Ours, class Scalar>
Entry entry(const std::string& name, std::shared_ptr<Frame<T, D>> f, Ours ours, Scalar scalar) {
  return {name, frame([f, ours] { ours(*f); }), frame([f, scalar] { scalar(*f); })};
}

#if QXVMD_BENCH_OPENCV
// Adds OpenCV's filter peer(srcRegion, dstRegion) after comparing it once
// with ours (against the negation of ours when `negated`).
template <class T, class D, class Ours, class Peer>
void addOpenCV(Entry& e, std::shared_ptr<Frame<T, D>> f, Ours ours, Peer peer, const char* what, bool negated = false) {
  ours(*f);
  const Output<D> mine = f->out;
  auto run = [f, peer] {
    cv::Mat d = region(f->out);
    peer(region(f->src), d);
  };
  run();
  reportCheck(e.kernel + " vs " + what + (negated ? " (negated)" : ""), differences(mine, f->out, negated),
              mine.data.size());
  e.peers.push_back({"opencv", frame(run)});
}
#endif

}  // namespace qxvbench::img
