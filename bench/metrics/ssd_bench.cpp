// Sums of squared differences at the four half-sample positions, and the
// two-reference 16x16 form, beside their scalar twins and FFmpeg's SSEs at
// the full-sample position.
#include <cstdint>
#include <string>
#include <vector>

#include "metrics/metrics_bench.h"
#include "metrics/ssd.h"
#include "qxvmd.h"

namespace qxvbench::metrics {
namespace {

#if QXVMD_BENCH_PEERS
// FFmpeg's SSE of width index w (0: 16, 1: 8) on h rows.
Peer ffmpegSse(const char* name, int w, int h) {
  const FFMECmpContext* c = ffmpegMeCmp();  // without it peersOf drops the row
  // The table fixes the width and the call passes the rows, so w = 1 with h = 8 gives 8x8 and w =
  // 0 with h = 16 gives 16x16. The pointer is null without a context and must then never be
  // called.
  const ff_me_cmp_func sse = c ? c->sse[w] : nullptr;
  return {name, on8([sse, h](uint8_t* s, uint8_t* r) { sink = sse(nullptr, s, r, kStep, h); })};
}
#endif

std::vector<Entry> entries() {
  std::vector<Entry> e;
  for (int slot = 0; slot < 4; ++slot) {
    const std::string pos = std::string("/") + kHalfPelNames[slot];
    std::vector<Peer> p8, p16;
#if QXVMD_BENCH_PEERS
    // FFmpeg's SSEs compare full-sample blocks, so the other three positions keep empty peer
    // lists.
    if (slot == 0) {
      p8.push_back(ffmpegSse("ffmpeg-sse8", 1, 8));
      p16.push_back(ffmpegSse("ffmpeg-sse16", 0, 16));
    }
#endif
    // The export takes the position as 4 * slot, the twin table takes the slot itself. For slot 2
    // that is argument 8 against table entry 2.
    e.push_back({"SSD4x4_8u32s_C1R" + pos,
                 on8([slot](uint8_t* s, uint8_t* r) { qxviSSD4x4_8u32s_C1R(s, kStep, r, kStep, &sink, 4 * slot); }),
                 on8([slot](uint8_t* s, uint8_t* r) { SSDTable_4x4_scalar[slot](s, kStep, r, kStep, &sink); })});
    e.push_back({"SSD8x8_8u32s_C1R" + pos,
                 on8([slot](uint8_t* s, uint8_t* r) { qxviSSD8x8_8u32s_C1R(s, kStep, r, kStep, &sink, 4 * slot); }),
                 on8([slot](uint8_t* s, uint8_t* r) { SSDTable_8x8_scalar[slot](s, kStep, r, kStep, &sink); }),
                 peersOf(p8)});
    // This export takes the position before the result pointer, the reverse of the SSD exports
    // above.
    e.push_back({"SqrDiff16x16_8u32s" + pos,
                 on8([slot](uint8_t* s, uint8_t* r) { qxviSqrDiff16x16_8u32s(s, kStep, r, kStep, 4 * slot, &sink); }),
                 on8([slot](uint8_t* s, uint8_t* r) { SqrDiffTable_16x16_scalar[slot](s, kStep, r, kStep, &sink); }),
                 peersOf(p16)});
  }
  e.push_back({"SqrDiff16x16B_8u32s/HF+HH", on8([](uint8_t* s, uint8_t* r) {
                 // Positions 8 and 12 are slots 2 and 3, the HF and HH of the row name. The second
                 // reference starts three samples after the first, so the two blocks differ.
                 qxviSqrDiff16x16B_8u32s(s, kStep, r, kStep, 8, r + 3, kStep, 12, &sink);
               }),
               on8([](uint8_t* s, uint8_t* r) {
                 // The pair of positions is turned into one table index. It must be the same 8 and
                 // 12 as in the export's call, or the twin would time another kernel.
                 SqrDiffBTable_16x16_scalar[ownSqrDiffBSlot(8, 12)](s, kStep, r, kStep, r + 3, kStep, &sink);
               })});
  return e;
}

const int registered = family("Metrics: SSD and squared differences", entries());

}  // namespace
}  // namespace qxvbench::metrics
