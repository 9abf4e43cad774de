// Hadamard-transformed differences (SATD) of every block size beside their
// scalar twins and OpenH264's SATDs (SSE2 and SSE4.1) and FFmpeg's 8x8
// Hadamard sum.
#include <cstdint>
#include <string>
#include <vector>

#include "metrics/metrics_bench.h"
#include "metrics/satd.h"
#include "qxvmd.h"

namespace qxvbench::metrics {
namespace {

// Table-driven: the 8-bit exports share one signature and go through the loop, which attaches
// peers by name. The 16-bit form is appended by hand at the end.
std::vector<Entry> entries() {
  std::vector<Entry> e;
  using Satd = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv32s*);
  const struct {
    const char* name;
    Satd* exp;
    ownSATD8uKernel* twin;
  } satds[] = {{"SATD4x4_8u32s_C1R", qxviSATD4x4_8u32s_C1R, ownqxviSATD4x4_8u32s_scalar},
               {"SATD4x8_8u32s_C1R", qxviSATD4x8_8u32s_C1R, ownqxviSATD4x8_8u32s_scalar},
               {"SATD8x4_8u32s_C1R", qxviSATD8x4_8u32s_C1R, ownqxviSATD8x4_8u32s_scalar},
               {"SATD8x8_8u32s_C1R", qxviSATD8x8_8u32s_C1R, ownqxviSATD8x8_8u32s_scalar},
               {"SATD8x16_8u32s_C1R", qxviSATD8x16_8u32s_C1R, ownqxviSATD8x16_8u32s_scalar},
               {"SATD16x8_8u32s_C1R", qxviSATD16x8_8u32s_C1R, ownqxviSATD16x8_8u32s_scalar},
               {"SATD16x16_8u32s_C1R", qxviSATD16x16_8u32s_C1R, ownqxviSATD16x16_8u32s_scalar},
               {"SAT8x8D_8u32s_C1R", qxviSAT8x8D_8u32s_C1R, ownqxviSAT8x8D_8u32s_scalar}};
  for (const auto& s : satds) {
    std::vector<Peer> peers;
#if QXVMD_BENCH_PEERS
    // A std::string makes the comparisons below compare text; == on the char pointers would
    // compare addresses. The names must match the table exactly, or the row loses its peers
    // without any error.
    const std::string n = s.name;
    if (n == "SATD4x4_8u32s_C1R") {
      // OpenH264 halves its 4x4 sums, so its result differs in scale from the export's. These rows
      // compare time, not values.
      peers.push_back(openh264<WelsSampleSatd4x4_sse2>("openh264-sse2"));
      peers.push_back(openh264<WelsSampleSatd4x4_sse41>("openh264-sse41"));
    }
    if (n == "SATD8x8_8u32s_C1R") {
      peers.push_back(openh264<WelsSampleSatd8x8_sse2>("openh264-sse2"));
      peers.push_back(openh264<WelsSampleSatd8x8_sse41>("openh264-sse41"));
    }
    if (n == "SATD8x16_8u32s_C1R") peers.push_back(openh264<WelsSampleSatd8x16_sse2>("openh264-sse2"));
    if (n == "SATD16x8_8u32s_C1R") peers.push_back(openh264<WelsSampleSatd16x8_sse2>("openh264-sse2"));
    if (n == "SATD16x16_8u32s_C1R") {
      peers.push_back(openh264<WelsSampleSatd16x16_sse2>("openh264-sse2"));
      peers.push_back(openh264<WelsSampleSatd16x16_sse41>("openh264-sse41"));
    }
    if (n == "SAT8x8D_8u32s_C1R") {
      const FFMECmpContext* c = ffmpegMeCmp();  // without it peersOf drops the row
      // Index 1 is the 8-wide entry of FFmpeg's table, and the row count of 8 in the call makes it
      // an 8x8 block. The pointer is null without a context, so the label must keep its "ffmpeg"
      // prefix for peersOf to remove the row.
      const ff_me_cmp_func hadamard = c ? c->hadamard8_diff[1] : nullptr;
      peers.push_back({"ffmpeg-hadamard8",
                       on8([hadamard](uint8_t* src, uint8_t* r) { sink = hadamard(nullptr, src, r, kStep, 8); })});
    }
#endif
    // Plain pointer copies, since the runners are called after the local table has gone.
    auto* exp = s.exp;
    auto* twin = s.twin;
    // In a build without peers the list is empty, and the row holds just the export and its twin.
    e.push_back({s.name, on8([exp](uint8_t* src, uint8_t* r) { exp(src, kStep, r, kStep, &sink); }),
                 on8([twin](uint8_t* src, uint8_t* r) { twin(src, kStep, r, kStep, &sink); }), peersOf(peers)});
  }
  // Kept out of the table because its pointers are uint16_t and it has to run on the 16-bit planes
  // through on16.
  e.push_back({"SAT8x8D_16u32s_C1R",
               on16([](uint16_t* src, uint16_t* r) { qxviSAT8x8D_16u32s_C1R(src, kStep, r, kStep, &sink); }),
               on16([](uint16_t* src, uint16_t* r) { ownqxviSAT8x8D_16u32s_scalar(src, kStep, r, kStep, &sink); })});
  return e;
}

const int registered = family("Metrics: SATD", entries());

}  // namespace
}  // namespace qxvbench::metrics
