// The image-filter benchmarks' pictures and runners: seeded 1920x1080
// pictures of 1, 3 or 4 channels with one pixel of border on every side,
// destinations of the same size, a runner that filters the whole picture
// once per iteration through the test-side 3x3 driver, and (with OpenCV)
// Mat views of the same memory and a start-up comparison of the peer with
// ours.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/planes.h"
#include "support/registry.h"

#if QXVMD_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace qxvbench::imgfilter {

constexpr int kWidth = 1920, kHeight = 1080;

// A bordered picture of kWidth x kHeight pixels (samples uniform over the
// type's range, or over -128..127 for 8s), one per sample type and channel
// count, made on first use.
template <class T>
struct Picture {
  int ch;
  int32_t step;  // bytes
  std::vector<T> samples;
  const T* origin() const { return samples.data() + step / static_cast<int32_t>(sizeof(T)) + ch; }
};

template <class T>
const Picture<T>& picture(int ch) {
  static Picture<T>* made[5] = {};
  if (!made[ch]) {
    auto* p = new Picture<T>{ch, static_cast<int32_t>(((kWidth + 2) * ch + 16) * sizeof(T)), {}};
    const size_t n = static_cast<size_t>(p->step / sizeof(T)) * (kHeight + 2);
    p->samples.resize(n);
    Lcg g(kPlaneSeed + static_cast<uint32_t>(ch * 7 + sizeof(T)));
    for (T& s : p->samples) s = static_cast<T>(g.next() >> 16);
    made[ch] = p;
  }
  return *made[ch];
}

// The destination of a picture: kWidth * ch elements per row, no gap.
template <class T>
T* destination(int ch) {
  static std::vector<T>* made[5] = {};
  if (!made[ch]) made[ch] = new std::vector<T>(static_cast<size_t>(kWidth) * ch * kHeight);
  return made[ch]->data();
}
template <class T>
int32_t destinationStep(int ch) {
  return static_cast<int32_t>(kWidth * ch * sizeof(T));
}

// Runs f(src, srcStep, dst, dstStep) once per iteration over the picture.
template <class S, class D, class F>
Runner onPicture(int ch, F f) {
  return [ch, f](benchmark::State& state) {
    const Picture<S>& p = picture<S>(ch);
    D* d = destination<D>(ch);
    for (auto _ : state) {
      f(p.origin(), p.step, d, destinationStep<D>(ch));
      benchmark::ClobberMemory();
    }
  };
}

#if QXVMD_BENCH_OPENCV
template <class T>
constexpr int cvDepth() {
  if constexpr (sizeof(T) == 1) return std::is_signed_v<T> ? CV_8S : CV_8U;
  return CV_16S;
}

// The picture's interior as a region of the whole bordered picture, so
// OpenCV's filters read the same border samples as ours.
template <class T>
cv::Mat sourceMat(int ch) {
  const Picture<T>& p = picture<T>(ch);
  const cv::Mat whole(kHeight + 2, kWidth + 2, CV_MAKETYPE(cvDepth<T>(), ch), const_cast<T*>(p.samples.data()),
                      static_cast<size_t>(p.step));
  return whole(cv::Rect(1, 1, kWidth, kHeight));
}
// The interior alone (OpenCV sees no border around it and makes its own):
// the form the timed peer rows use, which lets OpenCV take its fastest path
// (for the Gauss filter a path that rounds halves up).
template <class T>
cv::Mat interiorMat(int ch) {
  const Picture<T>& p = picture<T>(ch);
  return cv::Mat(kHeight, kWidth, CV_MAKETYPE(cvDepth<T>(), ch), const_cast<T*>(p.origin()),
                 static_cast<size_t>(p.step));
}
template <class T>
cv::Mat destinationMat(int ch, T* d) {
  return cv::Mat(kHeight, kWidth, CV_MAKETYPE(cvDepth<T>(), ch), d, static_cast<size_t>(destinationStep<T>(ch)));
}

// Runs OpenCV's filter g(src, dst) once per iteration on one thread.
template <class S, class D, class G>
Peer openCv(int ch, G g) {
  return {"opencv", [ch, g](benchmark::State& state) {
            cv::setNumThreads(1);
            const cv::Mat s = interiorMat<S>(ch);
            cv::Mat d = destinationMat<D>(ch, destination<D>(ch));
            for (auto _ : state) {
              g(s, d);
              benchmark::ClobberMemory();
            }
          }};
}

// At start-up: ours (f) against OpenCV (g) on the whole picture; prints how
// many samples differ.
template <class S, class D, class F, class G>
void compareWithOpenCv(const std::string& name, int ch, F f, G g, const char* note = "") {
  std::vector<D> ours(static_cast<size_t>(kWidth) * ch * kHeight), theirs(ours.size());
  const Picture<S>& p = picture<S>(ch);
  f(p.origin(), p.step, ours.data(), destinationStep<D>(ch));
  cv::Mat d = destinationMat<D>(ch, theirs.data());
  cv::setNumThreads(1);
  g(sourceMat<S>(ch), d);
  size_t differ = 0;
  for (size_t i = 0; i < ours.size(); ++i) differ += ours[i] != theirs[i];
  std::fprintf(stderr, "imgfilter bench: %s: opencv differs in %zu of %zu samples%s\n", name.c_str(), differ,
               ours.size(), note);
}

// Compares ours (f) with OpenCV (g) at start-up and adds g as the peer row.
template <class S, class D, class F, class G>
void addOpenCv(Entry& entry, int ch, F f, G g, const char* note = "") {
  compareWithOpenCv<S, D>(entry.kernel, ch, f, g, note);
  entry.peers.push_back(openCv<S, D>(ch, g));
}
#endif

}  // namespace qxvbench::imgfilter
