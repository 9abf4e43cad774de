// Pictures and peers shared by the image-filter benchmarks. The timed runs
// filter seeded random 1920x1080 pictures with a border of two rows and two
// pixels on each side, made on first use and shared by every row of the
// same sample types and channel count; OpenCV's filters of the same mask
// and depth run on the same region (its border in the parent matrix), where
// OpenCV is linked. At start-up each peer is compared once with ours on a
// 320x64 picture, and one line per peer gives the number of differing
// samples.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "support/registry.h"

#if QXVMD_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace qxvbench::img {

constexpr int kWidth = 1920, kHeight = 1080, kCheckWidth = 320, kCheckHeight = 64, kBorder = 2;

// A width x height picture of ch channels and a border of kBorder on every
// side; origin() is the first element of the region.
template <class T>
struct Picture {
  Picture(int w, int h, int c, uint32_t seed)
      : width(w),
        height(h),
        ch(c),
        stride((w + 2 * kBorder) * c),
        data(static_cast<size_t>(stride) * (h + 2 * kBorder)) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int64_t> d(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    for (T& v : data) v = static_cast<T>(d(gen));
  }
  int width, height, ch, stride;  // stride in elements
  std::vector<T> data;
  T* origin() { return data.data() + static_cast<size_t>(kBorder) * stride + kBorder * ch; }
  int32_t step() const { return static_cast<int32_t>(stride * sizeof(T)); }
};

// A destination of width x height pixels, rows packed.
template <class T>
struct Output {
  Output(int w, int h, int c) : width(w), height(h), ch(c), data(static_cast<size_t>(w) * h * c) {}
  int width, height, ch;
  std::vector<T> data;
  int32_t step() const { return static_cast<int32_t>(width * ch * sizeof(T)); }
};

// A source picture and a destination.
template <class T, class D>
struct Frame {
  Frame(int w, int h, int ch) : src(w, h, ch, 2024u + static_cast<uint32_t>(ch)), out(w, h, ch) {}
  Picture<T> src;
  Output<D> out;
};

// The 1920x1080 frame of these types and channel count, made on first use.
template <class T, class D>
Frame<T, D>& sharedFrame(int ch) {
  static std::map<int, std::unique_ptr<Frame<T, D>>> frames;
  auto& f = frames[ch];
  if (!f) f = std::make_unique<Frame<T, D>>(kWidth, kHeight, ch);
  return *f;
}

// A runner that filters the shared frame with f(frame) once per iteration.
template <class T, class D, class F>
Runner onFrame(int ch, F f) {
  return [ch, f](benchmark::State& state) mutable {
    Frame<T, D>& fr = sharedFrame<T, D>(ch);
    for (auto _ : state) {
      f(fr);
      benchmark::ClobberMemory();
    }
  };
}

// The ssse3 and scalar variants: ours(frame) and scalar(frame) filter the
// whole picture.
template <class T, class D, class Ours, class Scalar>
Entry entry(const std::string& name, int ch, Ours ours, Scalar scalar) {
  return {name, onFrame<T, D>(ch, ours), onFrame<T, D>(ch, scalar)};
}

#if QXVMD_BENCH_OPENCV
template <class T>
constexpr int cvDepth() {
  return sizeof(T) == 1 ? (std::is_signed_v<T> ? CV_8S : CV_8U) : (std::is_signed_v<T> ? CV_16S : CV_16U);
}
// The region of a picture, inside its parent matrix with the border.
template <class T>
cv::Mat region(Picture<T>& p) {
  cv::Mat full(p.height + 2 * kBorder, p.width + 2 * kBorder, CV_MAKETYPE(cvDepth<T>(), p.ch), p.data.data(),
               static_cast<size_t>(p.step()));
  return full(cv::Rect(kBorder, kBorder, p.width, p.height));
}
template <class T>
cv::Mat region(Output<T>& o) {
  return cv::Mat(o.height, o.width, CV_MAKETYPE(cvDepth<T>(), o.ch), o.data.data(), static_cast<size_t>(o.step()));
}
inline cv::Mat mask5x5(const int (&w)[25], double scale = 1.0) {
  cv::Mat k(5, 5, CV_32F);
  for (int i = 0; i < 25; ++i) k.at<float>(i / 5, i % 5) = static_cast<float>(w[i] * scale);
  return k;
}

// Adds OpenCV's filter peer(srcRegion, dstRegion) after comparing it once
// with ours on a small picture (against the negation of ours when
// `negated`).
template <class T, class D, class Ours, class Peer>
void addOpenCV(Entry& e, int ch, Ours ours, Peer peer, const char* what, bool negated = false) {
  auto run = [peer](Frame<T, D>& f) {
    cv::Mat d = region(f.out);
    peer(region(f.src), d);
  };
  Frame<T, D> check(kCheckWidth, kCheckHeight, ch);
  ours(check);
  const std::vector<D> mine = check.out.data;
  run(check);
  int64_t diffs = 0;
  for (size_t i = 0; i < mine.size(); ++i)
    diffs += mine[i] != (negated ? static_cast<D>(-check.out.data[i]) : check.out.data[i]);
  std::printf("start-up check %s vs %s%s: %lld of %zu samples differ\n", e.kernel.c_str(), what,
              negated ? " (negated)" : "", static_cast<long long>(diffs), mine.size());
  e.peers.push_back({"opencv", onFrame<T, D>(ch, run)});
}
#endif

}  // namespace qxvbench::img
