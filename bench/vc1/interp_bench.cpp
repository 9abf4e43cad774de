// VC-1 bicubic and bilinear interpolation kernels beside their scalar twins
// and FFmpeg's kernels of the same meaning (one stride for source and
// destination, 64 bytes here; the source cycles through 8 positions of a
// random 64 x 48 plane).
// - QPBicubic/<size>/<dx><dy>/peer-ffmpeg-{c,simd}: the mspel put tables,
//   [0] 16x16 and [1] 8x8, index dx + 4 dy, argument the rounding control;
//   16x8 has no peer. The SIMD table holds MMX kernels: emms after each call.
// - QPBilinear/<size>/<fx><fy>/r0/peer-ffmpeg-h264-ssse3: H.264 chroma mc8 /
//   mc4 at (2 fx, 2 fy) eighths, the same result at r = 0;
//   r1/peer-ffmpeg-vc1-nornd-{ssse3,c}: FFmpeg's VC-1 chroma mc8 (SSSE3) and
//   mc4 (C) without rounding, the same result at r = 1.
// The interleaved and intensity-compensated entries have no linkable peer of
// the same meaning (FFmpeg's padding and tables live inside its block
// decoder). At start-up every peer runs against the models of the test
// support at every position and rounding; one line per peer reports the
// number of differing blocks.
#include <benchmark/benchmark.h>

#if QXVMD_BENCH_PEERS
#include <mmintrin.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/peer_kernels.h"
#include "support/registry.h"
#include "support/vc1_interp_ref.h"
#include "vc1/bicubic.h"
#include "vc1/bilinear.h"

namespace {

constexpr int kStep = 64, kRows = 48, kPositions = 8;

struct Plane {
  alignas(64) uint8_t bytes[kStep * kRows];
  alignas(64) uint8_t out[kStep * 16];
  Plane() {
    std::mt19937 gen(1421);
    std::uniform_int_distribution<int> s(0, 255);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(s(gen));
  }
  const uint8_t* src(unsigned i) const { return bytes + (2 + i % kPositions) * kStep + 2 + 3 * (i % kPositions); }
};

// f(source, destination) once per iteration, cycling through the positions.
template <class F>
qxvbench::Runner onPlane(F f) {
  return qxvbench::cycle([f, p = std::make_shared<Plane>()](unsigned i) { f(p->src(i), p->out); });
}

const char* const kBicubicSizes[3] = {"8x8", "16x8", "16x16"};
const int kBW[3] = {8, 16, 16}, kBH[3] = {8, 8, 16};
const char* const kBilinearSizes[4] = {"4x4", "8x4", "8x8", "16x16"};
const int kLW[4] = {4, 8, 8, 16}, kLH[4] = {4, 4, 8, 16};

void runBicubic(bool simd, int cls, const uint8_t* s, uint8_t* d, int dx, int dy, int r) {
  if (dx && dy)
    (simd ? BicubicTable2D_VC1 : BicubicTable2D_VC1_scalar)[cls](s, kStep, d, kStep, dx, dy, r);
  else if (dy)
    (simd ? BicubicTableV_VC1 : BicubicTableV_VC1_scalar)[cls](s, kStep, d, kStep, dy, r);
  else
    (simd ? BicubicTableH_VC1 : BicubicTableH_VC1_scalar)[cls](s, kStep, d, kStep, dx, r);
}

void runBilinear(bool simd, int size, const uint8_t* s, uint8_t* d, int fx, int fy, int r) {
  if (ownBilinearIsHalfVC1(fx, fy))
    (simd ? BilinearHalfTable_VC1 : BilinearHalfTable_VC1_scalar)[size][ownBilinearHalfSlotVC1(fx, fy, r)](s, kStep, d,
                                                                                                         kStep);
  else
    (simd ? BilinearQuarterTable_VC1 : BilinearQuarterTable_VC1_scalar)[size][ownBilinearQuarterSlotVC1(fx, fy)](
        s, kStep, d, kStep, r);
}

#if QXVMD_BENCH_PEERS
using Mspel = void (*)(uint8_t* dst, const uint8_t* src, ptrdiff_t stride, int rnd);
using ChromaMc = void (*)(uint8_t* dst, const uint8_t* src, ptrdiff_t stride, int h, int x, int y);

FFVC1DSPContext vc1dsp(int cpuFlags) {
  FFVC1DSPContext ctx{};
  av_force_cpu_flags(cpuFlags);
  ff_vc1dsp_init(&ctx);
  av_force_cpu_flags(-1);
  return ctx;
}
// The C (flags 0) and SIMD tables.
const FFVC1DSPContext& ffmpeg(bool simd) {
  static const FFVC1DSPContext c[2] = {vc1dsp(0), vc1dsp(-1)};
  return c[simd];
}
// 16x16 is table 0, 8x8 table 1.
Mspel mspel(bool simd, int cls, int dx, int dy) {
  return reinterpret_cast<Mspel>(ffmpeg(simd).opaque[10 + 16 * (cls == 2 ? 0 : 1) + dx + 4 * dy]);
}
ChromaMc vc1NoRndMc4C() { return reinterpret_cast<ChromaMc>(ffmpeg(false).opaque[75]); }

void report(const char* peer, int differ, int total) {
  std::fprintf(stderr, "VC-1 interpolation bench: %s: %d of %d blocks differ from the model\n", peer, differ, total);
}

// Every peer against the models on fresh planes at every position.
void crossCheck() {
  std::mt19937 gen(2295);
  std::uniform_int_distribution<int> s(0, 255), coin(0, 1);
  std::vector<uint8_t> plane(kStep * kRows);
  int differ[4] = {}, total[4] = {};
  for (int n = 0; n < 40; ++n) {
    const bool extreme = n % 4 == 0;
    for (uint8_t& b : plane) b = static_cast<uint8_t>(extreme ? 255 * coin(gen) : s(gen));
    const uint8_t* src = plane.data() + 4 * kStep + 4;
    alignas(16) uint8_t want[kStep * 16], got[kStep * 16];
    auto same = [&](int w, int h) {
      for (int y = 0; y < h; ++y)
        if (std::memcmp(want + y * kStep, got + y * kStep, w)) return false;
      return true;
    };
    for (int dx = 0; dx < 4; ++dx)
      for (int dy = 0; dy < 4; ++dy)
        for (int r = 0; r < 2; ++r) {
          if (dx || dy)
            for (const int cls : {0, 2})
              for (const bool simd : {false, true}) {
                qxvtest::vc1interp::bicubic(kBW[cls], kBH[cls], src, kStep, want, kStep, dx, dy, r);
                mspel(simd, cls, dx, dy)(got, src, kStep, r);
                _mm_empty();
                differ[simd] += !same(kBW[cls], kBH[cls]);
                ++total[simd];
              }
          for (const int w : {4, 8}) {
            qxvtest::vc1interp::bilinear(w, 8, 1, src, kStep, want, kStep, dx, dy, r);
            if (r == 0)
              (w == 8 ? ff_put_h264_chroma_mc8_rnd_ssse3 : ff_put_h264_chroma_mc4_ssse3)(got, src, kStep, 8, 2 * dx,
                                                                                          2 * dy);
            else
              (w == 8 ? ff_put_vc1_chroma_mc8_nornd_ssse3 : vc1NoRndMc4C())(got, src, kStep, 8, 2 * dx, 2 * dy);
            differ[2 + r] += !same(w, 8);
            ++total[2 + r];
          }
        }
  }
  report("peer-ffmpeg-c mspel", differ[0], total[0]);
  report("peer-ffmpeg-simd mspel", differ[1], total[1]);
  report("peer-ffmpeg-h264 chroma mc8/mc4 (r 0)", differ[2], total[2]);
  report("peer-ffmpeg-vc1-nornd mc8 ssse3 / mc4 c (r 1)", differ[3], total[3]);
}
#endif

std::vector<qxvbench::Entry> entries() {
#if QXVMD_BENCH_PEERS
  crossCheck();
#endif
  std::vector<qxvbench::Entry> e;
  for (int cls = 0; cls < 3; ++cls)
    for (int dy = 0; dy < 4; ++dy)
      for (int dx = 0; dx < 4; ++dx) {
        if (!dx && !dy) continue;
        auto ours = [=](bool simd) {
          return onPlane([=](const uint8_t* s, uint8_t* d) { runBicubic(simd, cls, s, d, dx, dy, 0); });
        };
        qxvbench::Entry entry{std::string("QPBicubic/") + kBicubicSizes[cls] + "/" + std::to_string(dx) +
                                  std::to_string(dy),
                              ours(true), ours(false)};
#if QXVMD_BENCH_PEERS
        if (cls != 1)
          for (const bool simd : {false, true}) {
            const Mspel k = mspel(simd, cls, dx, dy);
            entry.peers.push_back({simd ? "ffmpeg-simd" : "ffmpeg-c", onPlane([k](const uint8_t* s, uint8_t* d) {
                                     k(d, s, kStep, 0);
                                     _mm_empty();
                                   })});
          }
#endif
        e.push_back(std::move(entry));
      }
  const int positions[][2] = {{1, 0}, {0, 3}, {1, 1}, {2, 1}, {3, 3}, {2, 2}};
  for (int size = 0; size < 4; ++size)
    for (const auto& [fx, fy] : positions)
      for (int r = 0; r < 2; ++r) {
        auto ours = [=](bool simd) {
          return onPlane([=](const uint8_t* s, uint8_t* d) { runBilinear(simd, size, s, d, fx, fy, r); });
        };
        qxvbench::Entry entry{std::string("QPBilinear/") + kBilinearSizes[size] + "/" + std::to_string(fx) +
                                  std::to_string(fy) + "/r" + std::to_string(r),
                              ours(true), ours(false)};
#if QXVMD_BENCH_PEERS
        const int w = kLW[size], h = kLH[size];
        if (w <= 8) {
          ChromaMc k = r == 0 ? (w == 8 ? ff_put_h264_chroma_mc8_rnd_ssse3 : ff_put_h264_chroma_mc4_ssse3)
                              : (w == 8 ? ff_put_vc1_chroma_mc8_nornd_ssse3 : vc1NoRndMc4C());
          const char* name = r == 0 ? "ffmpeg-h264-ssse3" : w == 8 ? "ffmpeg-vc1-nornd-ssse3" : "ffmpeg-vc1-nornd-c";
          entry.peers.push_back({name, onPlane([=](const uint8_t* s, uint8_t* d) { k(d, s, kStep, h, 2 * fx, 2 * fy); })});
        }
#endif
        e.push_back(std::move(entry));
      }
  return e;
}

const int kRegistered = qxvbench::family("VC-1 interpolation", entries());

}  // namespace
