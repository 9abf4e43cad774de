// H.261, H.263 and MPEG-4 picture filters and scalers, each kernel beside
// its scalar twin. The edge filters cycle through 64 edges of a random
// picture, in place; the 8x8 H.263 deblocking kernels run beside FFmpeg's
// H.263 loop filter (its SIMD and C forms), the one linkable peer of the
// same meaning: FFmpeg's whole-picture H.261 and H.263 loop filters take a
// codec context, its other post-filters and libmpeg2 have no such kernels.
#include <cstdint>
#include <string>
#include <vector>

#include "mpeg4/h261_filter.h"
#include "mpeg4/h263_filters.h"
#include "mpeg4/h263_resample.h"
#include "mpeg4/h263_scale.h"
#include "mpeg4/mpeg4_deblock.h"
#include "mpeg4/mpeg4_dering.h"
#include "support/peer_kernels.h"
#include "support/registry.h"

namespace {

// Builds a list of named benchmark entries and registers it while the program's statics are
// initialised. An entry can hold a SIMD runner, a scalar runner and FFmpeg peers. The edge runners
// go through edges(), which gives a run its own Picture and hands the kernel one position after
// another, so later passes meet pixels that are already filtered. The scalers go through plane or
// block16 instead, which fill their buffers once and repeat the same call. Runners capture kernel
// pointers by value, because they are called after the lambda that made them has returned.
constexpr int32_t kStep = 256;

// The seed is fixed, so SIMD, scalar and peer runs start from identical pixels. In the 256 columns
// and 160 rows, edge() gives rows 16 to 128 and columns 16 to 184; edge(10), for one, is row 32,
// column 64.
struct Picture {
  std::vector<uint8_t> px = std::vector<uint8_t>(kStep * 160);
  Picture() {
    // The xorshift state must not be zero, since shifts and XORs of zero stay zero.
    uint32_t x = 2463534242u;
    for (auto& v : px) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      // The top byte is folded into 100..139: a top byte of 255 gives 255 % 40 = 15, hence 115.
      v = static_cast<uint8_t>(100 + (x >> 24) % 40);  // near-flat: the filters act
    }
  }
  // Edge i of 64: an 8x8 grid position away from the border.
  uint8_t* edge(unsigned i) { return px.data() + (16 + 16 * (i / 8 % 8)) * kStep + 16 + 24 * (i % 8); }
};

// The Picture is built inside the runner, so a run does not inherit pixels that an earlier run or
// the other twin has filtered.
template <class F>
qxvbench::Runner edges(F f) {
  return [f](benchmark::State& state) {
    Picture pic;
    qxvbench::cycle(state, [&](unsigned i) { f(pic.edge(i % 64)); });
  };
}

std::vector<qxvbench::Entry> entries() {
  std::vector<qxvbench::Entry> e;
  auto edge = [&](const char* name, ownH263EdgeKernel* simd, ownH263EdgeKernel* scalar) {
    e.push_back({name, edges([simd](uint8_t* p) { simd(p, kStep); }), edges([scalar](uint8_t* p) { scalar(p, kStep); })});
  };
  edge("FilterBlockBoundaryHorEdge_H263", ownqxviFilterBlockBoundaryHorEdge_H263_8u,
       ownqxviFilterBlockBoundaryHorEdge_H263_8u_scalar);
  edge("FilterBlockBoundaryVerEdge_H263", ownqxviFilterBlockBoundaryVerEdge_H263_8u,
       ownqxviFilterBlockBoundaryVerEdge_H263_8u_scalar);
  edge("FilterDeblocking16x16HorEdge_H263", ownqxviFilterDeblocking16x16HorEdge_H263_8u,
       ownqxviFilterDeblocking16x16HorEdge_H263_8u_scalar);
  edge("FilterDeblocking16x16VerEdge_H263", ownqxviFilterDeblocking16x16VerEdge_H263_8u,
       ownqxviFilterDeblocking16x16VerEdge_H263_8u_scalar);

  // QP 12 (strength 5).
  auto deblock8 = [&](const char* name, ownH263DeblockKernel* simd, ownH263DeblockKernel* scalar, bool vertical) {
    // Both twins get the strength stored for QP 12, while the FFmpeg peers below take the QP
    // itself and look up their own strength.
    qxvbench::Entry x{name, edges([simd](uint8_t* p) { simd(p, kStep, DeblockStrength_H263[12]); }),
                      edges([scalar](uint8_t* p) { scalar(p, kStep, DeblockStrength_H263[12]); })};
#if QXVMD_BENCH_PEERS
    FFH263DSPContext c{};
    // The flags must be forced before the init call, which picks its function pointers by them; 0
    // leaves the plain C forms.
    av_force_cpu_flags(0);
    ff_h263dsp_init(&c);
    // The forced flags are process-wide, so detection is restored here; otherwise later FFmpeg
    // inits would pick C forms too.
    av_force_cpu_flags(-1);
    // FFmpeg names these filters by the direction of filtering: h works across a vertical edge, v
    // across a horizontal one. The pointer is copied out because c is gone by the time the runner
    // is called.
    auto* cf = vertical ? c.h263_h_loop_filter : c.h263_v_loop_filter;
    auto* mmx = vertical ? ff_h263_h_loop_filter_mmx : ff_h263_v_loop_filter_mmx;
    x.peers.push_back({"ffmpeg-mmx", edges([mmx](uint8_t* p) { mmx(p, kStep, 12); })});
    x.peers.push_back({"ffmpeg-c", edges([cf](uint8_t* p) { cf(p, kStep, 12); })});
#else
    (void)vertical;
#endif
    e.push_back(std::move(x));
  };
  deblock8("FilterDeblocking8x8HorEdge_H263", ownqxviFilterDeblocking8x8HorEdge_H263_8u,
           ownqxviFilterDeblocking8x8HorEdge_H263_8u_scalar, false);
  deblock8("FilterDeblocking8x8VerEdge_H263", ownqxviFilterDeblocking8x8VerEdge_H263_8u,
           ownqxviFilterDeblocking8x8VerEdge_H263_8u_scalar, true);

  // The result goes to the eight columns right of the source. Edges are 24 columns apart, so for
  // the first one the source is columns 16 to 23, the result 24 to 31, and the next source starts
  // at 40, untouched.
  e.push_back({"Filter8x8_H261", edges([](uint8_t* p) { ownqxviFilter8x8_H261_8u(p, kStep, p + 8, kStep); }),
               edges([](uint8_t* p) { ownqxviFilter8x8_H261_8u_scalar(p, kStep, p + 8, kStep); })});

  // QP 10, THR1 2, THR2 6.
  auto mpeg4 = [&](const char* name, ownMpeg4DeblockKernel* simd, ownMpeg4DeblockKernel* scalar) {
    e.push_back({name, edges([simd](uint8_t* p) { simd(p, kStep, 10, 2, 6); }),
                 edges([scalar](uint8_t* p) { scalar(p, kStep, 10, 2, 6); })});
  };
  mpeg4("FilterDeblocking8x8HorEdge_MPEG4", ownqxviFilterDeblocking8x8HorEdge_MPEG4_8u,
        ownqxviFilterDeblocking8x8HorEdge_MPEG4_8u_scalar);
  mpeg4("FilterDeblocking8x8VerEdge_MPEG4", ownqxviFilterDeblocking8x8VerEdge_MPEG4_8u,
        ownqxviFilterDeblocking8x8VerEdge_MPEG4_8u_scalar);

  auto threshold = [](ownDeringThresholdKernel* k) {
    return edges([k](uint8_t* p) {
      int32_t t[6];
      // The three inputs lie side by side in the same rows. The rightmost one starts at most at
      // column 184 + 24 = 208, still inside the 256-byte step.
      k(p, kStep, p + 16, kStep, p + 24, kStep, t);
      // Nothing else reads t, so without this the compiler could drop stores to it.
      benchmark::DoNotOptimize(t);
    });
  };
  e.push_back({"FilterDeringingThreshold_MPEG4", threshold(ownqxviFilterDeringingThreshold_MPEG4_8u),
               threshold(ownqxviFilterDeringingThreshold_MPEG4_8u_scalar)});
  auto smooth = [](ownDeringSmoothKernel* k) {
    // The result lands 12 rows down while grid rows are 16 apart: from row 16 it covers rows 28 to
    // 35 and overlaps the next source at row 32. The lowest result ends at row 147, inside the 160
    // rows.
    return edges([k](uint8_t* p) { k(p, kStep, p + 12 * kStep, kStep, 5, 120); });
  };
  e.push_back({"FilterDeringingSmooth8x8_MPEG4", smooth(ownqxviFilterDeringingSmooth8x8_MPEG4_8u),
               smooth(ownqxviFilterDeringingSmooth8x8_MPEG4_8u_scalar)});

  // Scalers on a 176x144 (QCIF) plane, 16-bit blocks.
  auto plane = [](auto f) {
    return [f](benchmark::State& state) {
      // The destination is sized for the largest output, 352x288, and the smaller scalers use just
      // its start.
      std::vector<uint8_t> src(176 * 144, 90), dst(352 * 288);
      // Replaces the flat fill with a pattern of 0..250 that repeats after 251 pixels; as the rows
      // are 176 wide, neighbouring rows differ.
      for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 37 % 251);
      qxvbench::runKernel(state, [&] { f(src.data(), dst.data()); }, dst);
    };
  };
  // The size passed here is that of the result, 88x72, whereas the upsampling and interpolation
  // entries below pass the source size, 176x144.
  e.push_back({"DownsampleFour_H263/176x144",
               plane([](const uint8_t* s, uint8_t* d) { ownqxviDownsampleFour_H263_8u(s, 176, 88, 72, d, 88, 0); }),
               plane([](const uint8_t* s, uint8_t* d) {
                 ownqxviDownsampleFour_H263_8u_scalar(s, 176, 88, 72, d, 88, 0);
               })});
  e.push_back({"UpsampleFour_H263/176x144", plane([](const uint8_t* s, uint8_t* d) {
                 ownqxviUpsampleFourStrips_H263_8u(s, 176, 176, 144, d, 352, 0, -1);
               }),
               plane([](const uint8_t* s, uint8_t* d) {
                 ownqxviUpsampleFourStrips_H263_8u_scalar(s, 176, 176, 144, d, 352, 0, -1);
               })});
  e.push_back({"SpatialInterpolationHor_H263/176x144", plane([](const uint8_t* s, uint8_t* d) {
                 ownqxviSpatialInterpolationHor_H263_8u(s, 176, 176, 144, d, 352);
               }),
               plane([](const uint8_t* s, uint8_t* d) {
                 ownqxviSpatialInterpolationHor_H263_8u_scalar(s, 176, 176, 144, d, 352);
               })});
  // The destination step stays 176 here, as the height doubles and the width does not; the
  // horizontal entry above uses 352 for the opposite reason.
  e.push_back({"SpatialInterpolationVer_H263/176x144", plane([](const uint8_t* s, uint8_t* d) {
                 ownqxviSpatialInterpolationVer_H263_8u(s, 176, 176, 144, d, 176);
               }),
               plane([](const uint8_t* s, uint8_t* d) {
                 ownqxviSpatialInterpolationVer_H263_8u_scalar(s, 176, 176, 144, d, 176);
               })});
  auto block16 = [](ownBlock16Kernel* k, int srcW, int dstW) {
    return [k, srcW, dstW](benchmark::State& state) {
      std::vector<int16_t> s(256), d(256);
      // The remainder is cast to int before 150 is taken off, because size_t is unsigned and would
      // wrap. Values run from -150 to 150.
      for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(static_cast<int>(i * 37 % 301) - 150);
      // Steps are in bytes, hence the factor 2 for 16-bit samples: a width of 16 gives a step of
      // 32.
      qxvbench::runKernel(state, [&] { k(s.data(), 2 * srcW, d.data(), 2 * dstW); }, d);
    };
  };
  e.push_back({"DownsampleFour16x16_H263", block16(ownqxviDownsampleFour16x16_H263_16s, 16, 8),
               block16(ownqxviDownsampleFour16x16_H263_16s_scalar, 16, 8)});
  // The SIMD slot is left empty, so this entry has a scalar runner alone.
  e.push_back({"UpsampleFour8x8_H263", {}, block16(ownqxviUpsampleFour8x8_H263_16s, 8, 16)});

  // Resampling QCIF to CIF, zero parameters, 1/16 accuracy, clip mode.
  e.push_back({"Resample_H263/176x144-352x288", {}, [](benchmark::State& state) {
                 // Both chroma inputs share the plane c, while dc holds two outputs of 176x144 one
                 // after the other, the second from byte 25344.
                 std::vector<uint8_t> y(176 * 144, 80), c(88 * 72, 128), dy(352 * 288), dc(176 * 144 * 2);
                 ownResampleJob job{{y.data(), c.data(), c.data()}, {176, 88, 88}, 176, 144,
                                    {dy.data(), dc.data(), dc.data() + 176 * 144}, {352, 176, 176}, 352, 288,
                                    {}, 4, 0, {-1, -1, -1}, true};
                 qxvbench::runKernel(state, [&] { ownqxviResample_H263_8u(job); }, dy);
               }});
  return e;
}

const int registered = qxvbench::family("mpeg4 filters", entries());

}  // namespace
