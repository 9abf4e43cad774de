// MPEG-4 and H.263 prediction: the quarter-sample copy kernels at a spread
// of positions beside their scalar twins and FFmpeg's qpel tables (C and
// SIMD, the same meaning for 16x16 and 8x8), the overlapped block motion
// compensation weighting and 4x8 copies, the PB-frame backward prediction
// and the sprite brightness. Planes are 64-byte aligned with 64-byte steps.
#include <cstdint>
#include <string>
#include <vector>

#include "mpeg4/obmc.h"
#include "mpeg4/pb_pred.h"
#include "mpeg4/qpel_copy.h"
#include "mpeg4/warp_spec.h"
#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/registry.h"

namespace {

constexpr int kStep = 64;

struct Planes {
  Planes() {
    uint32_t x = 2026;
    auto next = [&x] { return (x = x * 1103515245u + 12345u) >> 16; };
    for (uint8_t& v : ref) v = static_cast<uint8_t>(next());
    for (uint8_t& v : dst) v = static_cast<uint8_t>(next());
  }
  alignas(64) uint8_t ref[kStep * 40];
  alignas(64) uint8_t dst[kStep * 40];
};

Planes& planes() {
  static Planes p;
  return p;
}

#if QXVMD_BENCH_PEERS
const FFQpelDSPContext& qpel(bool simd) {
  static const FFQpelDSPContext c = [] {
    FFQpelDSPContext t{};
    av_force_cpu_flags(0);
    ff_qpeldsp_init(&t);
    return t;
  }();
  static const FFQpelDSPContext s = [] {
    FFQpelDSPContext t{};
    av_force_cpu_flags(-1);
    ff_qpeldsp_init(&t);
    return t;
  }();
  return simd ? s : c;
}
#endif

std::vector<qxvbench::Entry> qpelEntries() {
  std::vector<qxvbench::Entry> list;
  for (int w : {16, 8})
    for (int pos : {1, 2, 4, 5, 8, 10, 15})
      for (int r : {0, 1}) {
        if (r == 1 && pos != 5 && pos != 10) continue;
        const std::string name = std::string(w == 16 ? "CopyQP16x16" : "CopyQP8x8") + "/pos" + std::to_string(pos) +
                                 "/rc" + std::to_string(r);
        qxvbench::Entry e{name,
                          w == 16 ? qxvbench::loop([=] {
                            Planes& p = planes();
                            ownqxviCopyQP16xN_MPEG4(p.ref + 3 * kStep + 3, kStep, p.dst, kStep, pos, r, 16);
                          })
                                  : qxvbench::loop([=] {
                                      Planes& p = planes();
                                      ownqxviCopyQP8x8_MPEG4(p.ref + 3 * kStep + 3, kStep, p.dst, kStep, pos, r);
                                    }),
                          w == 16 ? qxvbench::loop([=] {
                            Planes& p = planes();
                            ownqxviCopyQP16xN_MPEG4_scalar(p.ref + 3 * kStep + 3, kStep, p.dst, kStep, pos, r, 16);
                          })
                                  : qxvbench::loop([=] {
                                      Planes& p = planes();
                                      ownqxviCopyQP8x8_MPEG4_scalar(p.ref + 3 * kStep + 3, kStep, p.dst, kStep, pos, r);
                                    })};
#if QXVMD_BENCH_PEERS
        for (bool simd : {false, true}) {
          const FFQpelDSPContext& c = qpel(simd);
          const ff_qpel_mc_func f = (r ? c.put_no_rnd_qpel_pixels_tab : c.put_qpel_pixels_tab)[w == 16 ? 0 : 1][pos];
          e.peers.push_back({simd ? "ffmpeg-mmxext" : "ffmpeg-c", qxvbench::loop([=] {
                               Planes& p = planes();
                               f(p.dst, p.ref + 3 * kStep + 3, kStep);
                             })});
        }
#endif
        list.push_back(e);
      }
  return list;
}

// OBMC and PB-frame prediction have no linkable peer of the same meaning.
std::vector<qxvbench::Entry> otherEntries() {
  std::vector<qxvbench::Entry> list;
  alignas(16) static uint8_t work[3][256];
  for (auto& b : work)
    for (int i = 0; i < 256; ++i) b[i] = static_cast<uint8_t>(i * 37 + 5);
  list.push_back(
      {"OBMCWeight8x8",
       qxvbench::loop([] { ownqxviOBMCWeight8x8_MPEG4(work[0], work[1], work[2], planes().dst, kStep); }),
       qxvbench::loop([] { ownqxviOBMCWeight8x8_MPEG4_scalar(work[0], work[1], work[2], planes().dst, kStep); })});
  list.push_back(
      {"OBMCWeight16x16",
       qxvbench::loop([] { ownqxviOBMCWeight16x16_MPEG4(work[0], work[1], work[2], planes().dst, kStep); }),
       qxvbench::loop([] { ownqxviOBMCWeight16x16_MPEG4_scalar(work[0], work[1], work[2], planes().dst, kStep); })});
  for (int slot : {2, 6})
    list.push_back({"CopyHPTable_4x8/slot" + std::to_string(slot),
                    qxvbench::loop([=] { CopyHPTable_4x8[slot](planes().ref, kStep, planes().dst, kStep); }),
                    qxvbench::loop([=] { CopyHPTable_4x8_scalar[slot](planes().ref, kStep, planes().dst, kStep); })});
  for (int pos = 0; pos < 4; ++pos)
    list.push_back(
        {"BackPredPB16x16/pos" + std::to_string(pos),
         qxvbench::loop([=] { BackPredPBTable_H263[pos](planes().ref, kStep, 16, 16, planes().dst, kStep); }),
         qxvbench::loop([=] { BackPredPBTable_H263_scalar[pos](planes().ref, kStep, 16, 16, planes().dst, kStep); })});
  list.push_back(
      {"SpriteBrightness32x32",
       qxvbench::loop([] { ownqxviChangeSpriteBrightness_MPEG4(planes().dst, kStep, 32, 32, 1034); }),
       qxvbench::loop([] { ownqxviChangeSpriteBrightness_MPEG4_scalar(planes().dst, kStep, 32, 32, 1034); })});
  static const int32_t lanes[24] = {-5, -5, -5, -5, 4096, 4096, 4096, 4096,  16384, 16384, 16384, 16384,
                                    20, 20, 20, 20, 0,    4096, 8192, 12288, 0,     5,     10,    15};
  list.push_back({"GlobalMVSums", qxvbench::loop([] {
                    int32_t a, b;
                    ownqxviGlobalMVSums_MPEG4(lanes, 1000, -3000, 11, &a, &b);
                    benchmark::DoNotOptimize(a + b);
                  }),
                  qxvbench::loop([] {
                    int32_t a, b;
                    ownqxviGlobalMVSums_MPEG4_scalar(lanes, 1000, -3000, 11, &a, &b);
                    benchmark::DoNotOptimize(a + b);
                  })});
  return list;
}

const int registered = qxvbench::family("MPEG-4 quarter-sample copies", qpelEntries()) +
                       qxvbench::family("MPEG-4/H.263 OBMC, PB and sprite", otherEntries());

}  // namespace
