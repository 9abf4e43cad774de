// Box lowpass filters over a 320x240-pixel region of a picture with its
// border, per filter, sample type and channel count: the drivers (SSSE3
// kernels), the same row loops over the scalar twin tables, and OpenCV's
// cv::blur on the same region (its border read from the picture, as ours).
// For 8u and 16s cv::blur computes the same means; for 32f its sums are
// grouped differently (last-bit differences), a same-task reference. The 5x5
// split rows time the band split at 1, 2 and 4 threads.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "postproc/boxfilter.h"
#include "support/planes.h"
#include "support/registry.h"

#if QXVMD_BENCH_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

using qxvbench::Entry;
using qxvbench::Runner;

constexpr int kW = 320, kH = 240, kBorder = 2;
const char* const kTypeNames[3] = {"8u", "16s", "32f"};
int sampleBytes(int type) { return type == 0 ? 1 : type == 1 ? 2 : 4; }

// One picture of (kW + 4) x (kH + 4) pixels of `ch` channels and its
// destination, seeded from the shared generator.
struct Picture {
  Picture(int type, int ch) : type(type), ch(ch) {
    srcStep = (kW + 2 * kBorder) * ch * sampleBytes(type);
    dstStep = kW * ch * sampleBytes(type);
    src.resize(static_cast<size_t>(srcStep) * (kH + 2 * kBorder) + 64);
    dst.resize(static_cast<size_t>(dstStep) * kH + 64);
    qxvbench::Lcg g(qxvbench::kPlaneSeed);
    const size_t n = src.size() / sampleBytes(type);
    for (size_t i = 0; i < n; ++i) {
      const uint32_t r = g.next() >> 16;
      if (type == 0) src[i] = static_cast<uint8_t>(r);
      if (type == 1) reinterpret_cast<int16_t*>(src.data())[i] = static_cast<int16_t>(r);
      if (type == 2) reinterpret_cast<float*>(src.data())[i] = static_cast<float>(r) / 256.0f;
    }
  }
  const uint8_t* origin() const {
    return src.data() + static_cast<ptrdiff_t>(kBorder) * srcStep + kBorder * ch * sampleBytes(type);
  }
  int type, ch;
  int32_t srcStep, dstStep;
  std::vector<uint8_t> src, dst;
};

// The drivers' row loops over the scalar twin tables.
void scalar3x3(const Picture& p, uint8_t* dst) {
  const int b = sampleBytes(p.type);
  std::vector<uint8_t> buf(static_cast<size_t>(ownLowpassSliceBytes(kW, p.ch, p.type, 1)));
  ownLowpassColumnKernel* col = LowpassColumnTable3x3_scalar[ownLowpassColumnSlot(p.type)];
  ownLowpassRowKernel* row = LowpassRowTable3x3_scalar[ownLowpassRowSlot(p.type, p.ch)];
  const uint8_t* top = p.origin() - p.srcStep - p.ch * b;
  for (int y = 0; y < kH; ++y) {
    col(top + static_cast<ptrdiff_t>(y) * p.srcStep, buf.data(), (kW + 2) * p.ch, p.srcStep);
    row(buf.data(), dst + static_cast<ptrdiff_t>(y) * p.dstStep, kW * p.ch);
  }
}
void scalar5x5(const Picture& p, uint8_t* dst) {
  const int b = sampleBytes(p.type);
  std::vector<uint8_t> buf(static_cast<size_t>(ownLowpassSliceBytes(kW, p.ch, p.type, 2)));
  ownLowpassColumnInitKernel* init = LowpassInitTable5x5_scalar[p.type];
  ownLowpassColumnUpdateKernel* update = LowpassUpdateTable5x5_scalar[p.type];
  ownLowpassRowKernel* row = LowpassRowTable5x5_scalar[ownLowpassRowSlot(p.type, p.ch)];
  const uint8_t* top = p.origin() - 2 * p.srcStep - 2 * p.ch * b;
  const int32_t cols = (kW + 4) * p.ch;
  init(top, buf.data(), cols, p.srcStep);
  for (int y = 0; y < kH; ++y) {
    row(buf.data(), dst + static_cast<ptrdiff_t>(y) * p.dstStep, kW * p.ch);
    if (y + 1 < kH) update(top + static_cast<ptrdiff_t>(y) * p.srcStep, buf.data(), cols, p.srcStep);
  }
}

#if QXVMD_BENCH_OPENCV
int cvType(int type, int ch) {
  const int depth = type == 0 ? CV_8U : type == 1 ? CV_16S : CV_32F;
  return CV_MAKETYPE(depth, ch);
}
#endif

std::vector<Entry> boxEntries() {
  std::vector<Entry> e;
  for (int taps : {3, 5})
    for (int type = 0; type < 3; ++type)
      for (int ch : {1, 3, 4}) {
        auto pic = std::make_shared<Picture>(type, ch);
        const std::string name = "Lowpass" + std::to_string(taps) + "x" + std::to_string(taps) + "_" +
                                 kTypeNames[type] + (ch == 1 ? "_C1" : ch == 3 ? "_C3" : "_AC4") + "/320x240";
        Runner simd = qxvbench::loop([pic, taps] {
          auto* d = pic->dst.data();
          if (taps == 3)
            ownqxviFilterLowpass3x3(pic->origin(), pic->srcStep, d, pic->dstStep, {kW, kH}, pic->type, pic->ch);
          else
            ownqxviFilterLowpass5x5Budget(pic->origin(), pic->srcStep, d, pic->dstStep, {kW, kH}, pic->type,
                                          pic->ch, 1);
        });
        Runner scalar = qxvbench::loop([pic, taps] {
          if (taps == 3)
            scalar3x3(*pic, pic->dst.data());
          else
            scalar5x5(*pic, pic->dst.data());
        });
        std::vector<qxvbench::Peer> peers;
#if QXVMD_BENCH_OPENCV
        // AC4 has no OpenCV layout that keeps the fourth channel: its C4 blur
        // filters all four.
        peers.push_back({"opencv", qxvbench::loop([pic, taps] {
                           const int t = cvType(pic->type, pic->ch);
                           cv::Mat whole(kH + 2 * kBorder, kW + 2 * kBorder, t, pic->src.data(), pic->srcStep);
                           cv::Mat roi = whole(cv::Rect(kBorder, kBorder, kW, kH));
                           cv::Mat out(kH, kW, t, pic->dst.data(), pic->dstStep);
                           cv::blur(roi, out, cv::Size(taps, taps), cv::Point(-1, -1), cv::BORDER_REPLICATE);
                         })});
#endif
        e.push_back({name, simd, scalar, peers});
      }
  return e;
}

std::vector<Entry> splitEntries() {
  std::vector<Entry> e;
  struct Case {
    int type, ch;
  };
  for (Case c : {Case{0, 3}, Case{0, 4}, Case{1, 4}})
    for (int threads : {1, 2, 4}) {
      auto pic = std::make_shared<Picture>(c.type, c.ch);
      const std::string name = std::string("Lowpass5x5_") + kTypeNames[c.type] + (c.ch == 3 ? "_C3" : "_AC4") +
                               "/split" + std::to_string(threads);
      e.push_back({name, qxvbench::loop([pic, threads] {
                     ownqxviFilterLowpass5x5Budget(pic->origin(), pic->srcStep, pic->dst.data(), pic->dstStep,
                                                   {kW, kH}, pic->type, pic->ch, threads);
                   }),
                   {}});
    }
  return e;
}

const int registeredBox = qxvbench::family("Post-processing: box lowpass filters (32f vs OpenCV: own grouping)",
                                           boxEntries());
const int registeredSplit = qxvbench::family("Post-processing: 5x5 box band split", splitEntries());

}  // namespace
