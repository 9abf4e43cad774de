// SAD maps of 16 candidates on both paths (the table path with a 16-byte-
// aligned map and step, the generic path with the map 2 bytes off) beside
// their scalar twins; the peers score the same number of positions:
// FFmpeg's single SADs one by one, and OpenH264's four-position SADs four
// at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "metrics/metrics_bench.h"
#include "metrics/sad_map.h"
#include "qxvmd.h"

namespace qxvbench::metrics {
namespace {

// Output shared by the runners below. The alignment decides which path an export takes, and 64
// entries leave room for 16 results even when the map starts one entry in.
alignas(16) uint16_t mapOut[64];

#if QXVMD_BENCH_PEERS
// OpenH264's four-position SADs, called n / 4 times (4 positions each).
template <void (*F)(uint8_t*, int32_t, uint8_t*, int32_t, int32_t*)>
Peer openh264Four(int n) {
  return {"openh264-4x-four", on8([n](uint8_t* s, uint8_t* r) {
            int32_t sad[4];
            for (int i = 0; i < n; i += 4) {
              // OpenH264's kernel scores the positions above, below, left and right of the pointer
              // it gets. Moving one row down and one sample right keeps them at or after r: for i
              // = 0 the centre is r + 65, the one above is r + 1 and the left one r + 64.
              F(s, kStep, r + kStep + i + 1, kStep, sad);
              // Adding the four up makes use of every result. The sum may be cut to 16 bits, since
              // four 16x16 SADs can reach 4 * 65280 = 261120, so this entry is no real map value.
              mapOut[i] = static_cast<uint16_t>(sad[0] + sad[1] + sad[2] + sad[3]);
            }
          })};
}
#endif

std::vector<Entry> mapEntries() {
  std::vector<Entry> e;
  using MapExport = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv16u*, qxv32s);
  using MapIndexExport = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv16u*, qxv32s, qxv32s*);
  // xNI may be null, as for the 2x2 size, and then no row with index is added.
  struct Map {
    const char* name;
    MapExport* xN;
    MapIndexExport* xNI;
    ownSADxNKernel* twin;
  };
  const Map maps[] = {
      {"SAD16x16xN_8u16u_C1R", qxviSAD16x16xN_8u16u_C1R, qxviSAD16x16xNI_8u16u_C1R, ownqxviSADxN16x16_8u16u_scalar},
      {"SAD8x8xN_8u16u_C1R", qxviSAD8x8xN_8u16u_C1R, qxviSAD8x8xNI_8u16u_C1R, ownqxviSADxN8x8_8u16u_scalar},
      {"SAD4x4xN_8u16u_C1R", qxviSAD4x4xN_8u16u_C1R, qxviSAD4x4xNI_8u16u_C1R, ownqxviSADxN4x4_8u16u_scalar},
      {"SAD2x2xN_8u16u_C1R", qxviSAD2x2xN_8u16u_C1R, nullptr, ownqxviSADxN2x2_8u16u_scalar},
  };
  constexpr int kCandidates = 16;
  for (const Map& m : maps)
    for (int path = 0; path < 2; ++path) {
      // One uint16_t further is 2 bytes off the 16-byte grid. The step of 64 stays aligned, so the
      // map address alone selects the path.
      uint16_t* dst = mapOut + (path ? 1 : 0);
      std::vector<Peer> peers;
#if QXVMD_BENCH_PEERS
      // The context is tested here, so this list can go into the entry without peersOf.
      if (m.xN == qxviSAD16x16xN_8u16u_C1R && ffmpegMeCmp()) {
        const ff_me_cmp_func sad = ffmpegMeCmp()->sad[0];
        peers.push_back({"ffmpeg-16-singles", on8([sad](uint8_t* s, uint8_t* r) {
                           // Sixteen neighbouring candidates, r to r + 15, the same count that the
                           // map exports are asked for.
                           for (int i = 0; i < kCandidates; ++i)
                             mapOut[i] = static_cast<uint16_t>(sad(nullptr, s, r + i, kStep, 16));
                         })});
      }
      if (m.xN == qxviSAD16x16xN_8u16u_C1R) peers.push_back(openh264Four<WelsSampleSadFour16x16_sse2>(kCandidates));
      if (m.xN == qxviSAD8x8xN_8u16u_C1R) peers.push_back(openh264Four<WelsSampleSadFour8x8_sse2>(kCandidates));
      if (m.xN == qxviSAD4x4xN_8u16u_C1R) peers.push_back(openh264Four<WelsSampleSadFour4x4_sse2>(kCandidates));
#endif
      auto* xN = m.xN;
      auto* twin = m.twin;
      e.push_back({std::string(m.name) + "/n16" + (path ? "/generic" : "/aligned"),
                   on8([xN, dst](uint8_t* s, uint8_t* r) { xN(s, kStep, r, kStep, dst, kCandidates); }),
                   on8([twin, dst](uint8_t* s, uint8_t* r) { twin(s, kStep, r, kStep, dst, kCandidates); }), peers});
      // Timed on the aligned map only. The row has no scalar twin, hence the empty runner, and the
      // extra result goes to sink.
      if (m.xNI && path == 0) {
        auto* xNI = m.xNI;
        e.push_back({std::string(m.name) + "/n16/with index",
                     on8([xNI, dst](uint8_t* s, uint8_t* r) { xNI(s, kStep, r, kStep, dst, kCandidates, &sink); }),
                     {}});
      }
    }
  return e;
}

const int registered = family("Metrics: SAD maps", mapEntries());

}  // namespace
}  // namespace qxvbench::metrics
