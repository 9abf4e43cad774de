// H.264 intra prediction: every 4x4, 16x16 and one-plane chroma predictor
// beside its scalar twin and the peer kernels of the same meaning (FFmpeg's
// h264pred table, C and SIMD; OpenH264's encoder and decoder predictors), on
// a block whose neighbours are all available (the peers assume that). Each
// variant predicts in place into its own copy of the planes
// (support/planes.h), with a 64-byte step; before timing,
// each peer's prediction is compared once with ours and a difference is
// reported on stderr.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "h264/recon/intra_pred.h"
#include "support/peer_kernels.h"
#include "support/peers.h"
#include "support/planes.h"
#include "support/registry.h"

namespace {

// Row step of the plane in bytes. Every kernel called here gets it as the block's step, and the
// sample readback uses it too, so the two must agree.
constexpr int kStep = 64;
// Sums to 99. Only the 4x4 predictors receive it; the 16x16 DC and chroma calls below pass 0 in
// that position.
constexpr int32_t kAllAvailable = 1 | 2 | 32 | 64;

// Predicts the block at (bx, by) of a fresh plane: f(block, out buffer).
using PredFn = std::function<void(uint8_t* blk, uint8_t* out)>;

// Position and size of a block in samples. The predictors read the row above and the column to the
// left, so x and y must leave room for those neighbours inside the plane.
struct Shape {
  int x, y, w, h;
  bool toBuffer;  // the prediction goes to a destination plane with stride w
};

// The shape and predictor are captured by value because the runner outlives this call. The planes
// are allocated once, outside the timed loop. Repeated iterations see the same input, since a
// prediction overwrites the block and not the neighbours it reads. ClobberMemory keeps the
// compiler from dropping the stores.
qxvbench::Runner timed(Shape s, PredFn f) {
  return [s, f](benchmark::State& state) {
    auto p = std::make_unique<qxvbench::PlaneSet>();
    // For the 4x4 block at (20, 20) this is offset 20 * 64 + 20 = 1300.
    uint8_t* blk = p->src[0] + s.y * kStep + s.x;
    for (auto _ : state) {
      f(blk, p->dst[0]);
      benchmark::ClobberMemory();
    }
  };
}

// The w x h prediction of `f` on a fresh plane.
std::vector<uint8_t> predictOnce(Shape s, const PredFn& f) {
  // A new plane set per call keeps one kernel's output from reaching the next; comparing two
  // results relies on both sets starting with the same samples.
  auto p = std::make_unique<qxvbench::PlaneSet>();
  uint8_t* blk = p->src[0] + s.y * kStep + s.x;
  f(blk, p->dst[0]);
  std::vector<uint8_t> v;
  // Samples are gathered row by row without padding, so an in-place result (step 64) and a buffer
  // result (stride w) compare directly.
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) v.push_back(s.toBuffer ? p->dst[0][y * s.w + x] : blk[y * kStep + x]);
  return v;
}

// A peer carries its own shape because it may write to the buffer while ours works in place. Its
// width and height must equal those of the entry, or the sample vectors can never match.
struct PeerFn {
  std::string name;
  Shape shape;
  PredFn fn;
};

// The reference is the SIMD prediction; the scalar twin is timed but not compared. A differing
// peer is only reported and still gets its timing column. With no peers the loop does nothing.
qxvbench::Entry entry(const std::string& kernel, Shape s, PredFn simd, PredFn scalar, std::vector<PeerFn> peers) {
  qxvbench::Entry e{kernel, timed(s, simd), timed(s, scalar)};
  const std::vector<uint8_t> ours = predictOnce(s, simd);
  for (const PeerFn& p : peers) {
    if (predictOnce(p.shape, p.fn) != ours)
      std::fprintf(stderr, "note: peer %s predicts %s differently\n", p.name.c_str(), kernel.c_str());
    e.peers.push_back({p.name, timed(p.shape, p.fn)});
  }
  return e;
}

#if QXVMD_BENCH_PEERS

// OpenH264's kernels are called directly (a call through the PLT; taking
// their addresses in this non-PIE program would need canonical PLT entries).
template <void (*K)(uint8_t*, uint8_t*, int32_t)>
void enc(uint8_t* b, uint8_t* o) {
  // The output pointer comes first and no output stride is passed: the rows land packed, which is
  // why these peers use a shape with toBuffer set.
  K(o, b, kStep);
}
// Having the kernel as a template argument gives each instance the plain Wrapped signature, so
// in-place and buffered kernels fit the same kind of table. The second parameter is ignored here.
template <void (*K)(uint8_t*, int32_t)>
void dec(uint8_t* b, uint8_t*) {
  K(b, kStep);
}
using Wrapped = void (*)(uint8_t*, uint8_t*);
#endif
#if QXVMD_BENCH_PEERS
// Maps our 16x16 mode to FFmpeg's slot: Vertical (0) reads slot 2 and DC (2) reads slot 0, while
// Horizontal and Plane keep their index.
constexpr int kFF16x16Slot[4] = {2, 1, 0, 3};
#endif

const char* const k4x4Names[9] = {"Vertical",      "Horizontal",     "DC",           "DiagDownLeft", "DiagDownRight",
                                  "VerticalRight", "HorizontalDown", "VerticalLeft", "HorizontalUp"};
const char* const k16x16Names[4] = {"Vertical", "Horizontal", "DC", "Plane"};
// Chroma numbers its modes differently from 16x16 luma: DC is 0 and Vertical is 2.
const char* const kChromaNames[4] = {"DC", "Horizontal", "Vertical", "Plane"};

std::vector<qxvbench::Entry> entries() {
  std::vector<qxvbench::Entry> list;
#if QXVMD_BENCH_PEERS
  const FFH264PredContext &ffSimd = qxvbench::ffmpegPred(8, true), &ffC = qxvbench::ffmpegPred(8, false);
#endif
  const Shape b4{20, 20, 4, 4, false}, b16{16, 16, 16, 16, false}, b8{16, 16, 8, 8, false};
  for (int m = 0; m < 9; ++m) {
    std::vector<PeerFn> peers;
#if QXVMD_BENCH_PEERS
    const auto ffKernel = [](const FFH264PredContext& ctx, int mode) {
      // The kernel pointer is copied into the returned lambda. FFmpeg takes the above-right
      // samples through a separate pointer: for the block at offset 1300 that is 1300 - 64 + 4 =
      // 1240.
      auto* k = ctx.pred4x4[mode];
      return [k](uint8_t* b, uint8_t*) { k(b, b - kStep + 4, kStep); };
    };
    peers.push_back({"ffmpeg-simd", b4, ffKernel(ffSimd, m)});
    peers.push_back({"ffmpeg-c", b4, ffKernel(ffC, m)});
    static const Wrapped encoder[9] = {
        enc<WelsI4x4LumaPredV_sse2>,  enc<WelsI4x4LumaPredH_sse2>,  enc<WelsI4x4LumaPredDc_sse2>,
        enc<WelsI4x4LumaPredDDL_mmx>, enc<WelsI4x4LumaPredDDR_mmx>, enc<WelsI4x4LumaPredVR_mmx>,
        enc<WelsI4x4LumaPredHD_mmx>,  enc<WelsI4x4LumaPredVL_mmx>,  enc<WelsI4x4LumaPredHU_mmx>};
    // Modes 0 and 2 have no decoder kernel in this table; the null entries are skipped by the test
    // before the push below.
    static const Wrapped decoder[9] = {nullptr,
                                       dec<WelsDecoderI4x4LumaPredH_sse2>,
                                       nullptr,
                                       dec<WelsDecoderI4x4LumaPredDDL_mmx>,
                                       dec<WelsDecoderI4x4LumaPredDDR_mmx>,
                                       dec<WelsDecoderI4x4LumaPredVR_mmx>,
                                       dec<WelsDecoderI4x4LumaPredHD_mmx>,
                                       dec<WelsDecoderI4x4LumaPredVL_mmx>,
                                       dec<WelsDecoderI4x4LumaPredHU_mmx>};
    peers.push_back({"openh264-enc", {b4.x, b4.y, 4, 4, true}, encoder[m]});
    if (decoder[m]) peers.push_back({"openh264-dec", b4, decoder[m]});
#endif
    list.push_back(entry(
        std::string("Predict4x4") + k4x4Names[m], b4,
        [k = IntraPredict4x4Table_H264[m]](uint8_t* b, uint8_t*) { k(b, kStep, kAllAvailable); },
        [k = IntraPredict4x4Table_H264_scalar[m]](uint8_t* b, uint8_t*) { k(b, kStep, kAllAvailable); }, peers));
  }
  using K16 = void (*)(uint8_t*, int64_t);
  // The null at index 2 holds the place of DC, whose kernel takes two more arguments and does not
  // fit K16. The m == 2 branch below must catch it before the table is read.
  const K16 simd16[4] = {ownqxviPredictIntra16x16Vertical_H264_8u, ownqxviPredictIntra16x16Horizontal_H264_8u, nullptr,
                         ownqxviPredictIntra16x16Plane_H264_8u};
  const K16 scalar16[4] = {ownqxviPredictIntra16x16Vertical_H264_8u_scalar,
                           ownqxviPredictIntra16x16Horizontal_H264_8u_scalar, nullptr,
                           ownqxviPredictIntra16x16Plane_H264_8u_scalar};
  for (int m = 0; m < 4; ++m) {
    std::vector<PeerFn> peers;
#if QXVMD_BENCH_PEERS
    // FFmpeg keeps its 16x16 predictors in the chroma mode order.
    const int slot = kFF16x16Slot[m];
    peers.push_back({"ffmpeg-simd", b16, [k = ffSimd.pred16x16[slot]](uint8_t* b, uint8_t*) { k(b, kStep); }});
    peers.push_back({"ffmpeg-c", b16, [k = ffC.pred16x16[slot]](uint8_t* b, uint8_t*) { k(b, kStep); }});
    static const Wrapped encoder[4] = {enc<WelsI16x16LumaPredV_sse2>, enc<WelsI16x16LumaPredH_sse2>,
                                       enc<WelsI16x16LumaPredDc_sse2>, enc<WelsI16x16LumaPredPlane_sse2>};
    static const Wrapped decoder[4] = {dec<WelsDecoderI16x16LumaPredV_sse2>, dec<WelsDecoderI16x16LumaPredH_sse2>,
                                       dec<WelsDecoderI16x16LumaPredDc_sse2>, dec<WelsDecoderI16x16LumaPredPlane_sse2>};
    peers.push_back({"openh264-enc", {16, 16, 16, 16, true}, encoder[m]});
    peers.push_back({"openh264-dec", b16, decoder[m]});
#endif
    PredFn simd, scalar;
    if (m == 2) {
      simd = [](uint8_t* b, uint8_t*) { ownqxviPredictIntra16x16DC_H264_8u(b, kStep, 0, 0); };
      scalar = [](uint8_t* b, uint8_t*) { ownqxviPredictIntra16x16DC_H264_8u_scalar(b, kStep, 0, 0); };
    } else {
      simd = [k = simd16[m]](uint8_t* b, uint8_t*) { k(b, kStep); };
      scalar = [k = scalar16[m]](uint8_t* b, uint8_t*) { k(b, kStep); };
    }
    list.push_back(entry(std::string("Predict16x16") + k16x16Names[m], b16, simd, scalar, peers));
  }
  for (int m = 0; m < 4; ++m) {
    std::vector<PeerFn> peers;
#if QXVMD_BENCH_PEERS
    // No slot mapping is needed here, as FFmpeg's chroma order matches ours.
    peers.push_back({"ffmpeg-simd", b8, [k = ffSimd.pred8x8[m]](uint8_t* b, uint8_t*) { k(b, kStep); }});
    peers.push_back({"ffmpeg-c", b8, [k = ffC.pred8x8[m]](uint8_t* b, uint8_t*) { k(b, kStep); }});
    static const Wrapped encoder[4] = {enc<WelsIChromaPredDc_sse2>, enc<WelsIChromaPredH_mmx>,
                                       enc<WelsIChromaPredV_sse2>, enc<WelsIChromaPredPlane_sse2>};
    static const Wrapped decoder[4] = {dec<WelsDecoderIChromaPredDc_sse2>, dec<WelsDecoderIChromaPredH_mmx>,
                                       dec<WelsDecoderIChromaPredV_mmx>, dec<WelsDecoderIChromaPredPlane_sse2>};
    peers.push_back({"openh264-enc", {16, 16, 8, 8, true}, encoder[m]});
    peers.push_back({"openh264-dec", b8, decoder[m]});
#endif
    list.push_back(entry(
        std::string("PredictChroma8x8") + kChromaNames[m], b8,
        [k = IntraPredictChroma8x8Table_H264[m]](uint8_t* b, uint8_t*) { k(b, kStep, 0); },
        [k = IntraPredictChroma8x8Table_H264_scalar[m]](uint8_t* b, uint8_t*) { k(b, kStep, 0); }, peers));
  }
  return list;
}

// The initialiser runs entries() during static initialisation, so the peer comparisons and their
// notes happen before main starts.
const int registered = qxvbench::family("H.264 intra prediction", entries());

}  // namespace
