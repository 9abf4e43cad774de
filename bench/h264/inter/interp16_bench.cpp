// 16-bit luma and chroma kernels at bit depth 10 beside their scalar twins
// and the peers'
// 10-bit kernels of the same meaning: FFmpeg's h264qpel (SSE2/SSSE3 level)
// and h264chroma (SSE2 for width 8, MMXEXT below), which take 16-bit samples
// with one stride in bytes for source and destination. Rows are 64 samples
// apart; the block sits 8 samples into its rows. A start-up check reports
// any peer whose samples differ from ours. Our chroma kernels are exact for
// any 16-bit sample: they test every sample they read against the bound of
// their 16-bit lanes (and recompute in 32-bit lanes above it), which the
// peer's 10-bit kernels do not; the chroma "/same-work" rows add that test
// to the peer.
#include <tmmintrin.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "h264/inter/chroma_interp_model.h"
#include "h264/inter/interp16.h"
#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/peers.h"
#include "support/planes.h"
#include "support/registry.h"

namespace {

constexpr int kStride = 64;  // samples

const uint16_t* block() { return qxvbench::planes().src16[0] + 16 * kStride + 8; }

#if QXVMD_BENCH_PEERS
// The sample test of our chroma kernels, for the same-work rows: ORs the
// rows of the W + [Across] by h + [Down] samples at s (step kStride) as
// W-sample loads at columns 0 and (Across) 1, and tells whether no sample
// has a bit above `bound` (2^k - 1).
template <int W, bool Across, bool Down>
bool withinBound(const uint16_t* s, int h, uint16_t bound) {
  auto load = [](const uint16_t* p) {
    if constexpr (W == 8) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if constexpr (W == 4) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    int32_t pair;
    std::memcpy(&pair, p, sizeof pair);
    return _mm_cvtsi32_si128(pair);
  };
  __m128i seen = _mm_setzero_si128();
  for (int y = 0; y < h + Down; ++y) {
    seen = _mm_or_si128(seen, load(s + y * kStride));
    if constexpr (Across) seen = _mm_or_si128(seen, load(s + y * kStride + 1));
  }
  const __m128i over = _mm_and_si128(seen, _mm_set1_epi16(static_cast<int16_t>(~bound)));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF;
}
using BoundTest = bool(const uint16_t*, int, uint16_t);
template <int W>
BoundTest* boundTest(int kind) {
  return kind == kChromaHor ? withinBound<W, true, false>
         : kind == kChromaVer ? withinBound<W, false, true>
                              : withinBound<W, true, true>;
}

// Whether `peer`, writing the second destination, gives the block `ours`
// wrote into the first.
template <class Ours, class Peer>
bool agrees(int w, int h, Ours ours, Peer peer) {
  ours(qxvbench::planes().dst16[0]);
  peer(qxvbench::planes().dst16[1]);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (qxvbench::planes().dst16[0][y * kStride + x] != qxvbench::planes().dst16[1][y * kStride + x]) return false;
  return true;
}
#endif

std::vector<qxvbench::Entry> entries() {
  std::vector<qxvbench::Entry> list;
  struct Pos {
    int dx, dy;
    const char* name;
  };
  const Pos luma[] = {{0, 0, "copy"}, {2, 0, "b"}, {0, 2, "h"}, {2, 2, "j"}, {1, 1, "e"}, {2, 1, "f"}};
  for (const int w : {16, 8, 4})
    for (const Pos& pos : luma) {
      const int slot = ownLumaSlot16(pos.dx, pos.dy);
      auto ours = [w, slot](uint16_t* d) {
        LumaInterpolateTable_H264_16u[slot](block(), d, kStride, kStride, w, w, 10);
      };
      const std::string name = "Luma16_" + std::to_string(w) + "x" + std::to_string(w) + "/" + pos.name;
      qxvbench::Entry e{name, qxvbench::loop([ours] { ours(qxvbench::planes().dst16[0]); }), qxvbench::loop([w, slot] {
                          LumaInterpolateTable_H264_16u_scalar[slot](block(), qxvbench::planes().dst16[0], kStride,
                                                                     kStride, w, w, 10);
                        })};
#if QXVMD_BENCH_PEERS
      const int size = w == 16 ? 0 : w == 8 ? 1 : 2;
      const ff_qpel_mc_func f = qxvbench::ffmpegQpel(10).put_h264_qpel_pixels_tab[size][pos.dx + 4 * pos.dy];
      auto peer = [f](uint16_t* d) {
        f(reinterpret_cast<uint8_t*>(d), reinterpret_cast<const uint8_t*>(block()), 2 * kStride);
      };
      if (!agrees(w, w, ours, peer))
        std::fprintf(stderr, "interp16 bench: ffmpeg differs from ours on %s\n", name.c_str());
      e.peers.push_back({"ffmpeg-10bit", qxvbench::loop([peer] { peer(qxvbench::planes().dst16[0]); })});
#endif
      list.push_back(std::move(e));
    }
  const Pos chroma[] = {{0, 0, "copy"}, {3, 0, "hor"}, {0, 5, "ver"}, {3, 5, "centre"}};
  for (const int w : {8, 4, 2})
    for (const Pos& pos : chroma) {
      InterpolateKernelArgs16_H264 a{block(), kStride, qxvbench::planes().dst16[0], kStride, pos.dx, pos.dy, w, w};
      a.bitDepth = 10;
      const int kind = ownChromaKindOf(pos.dx, pos.dy);
      const std::string name = "Chroma16_" + std::to_string(w) + "x" + std::to_string(w) + "/" + pos.name;
      qxvbench::Entry e{name, qxvbench::loop([a, kind] { ChromaInterpolateTable_H264_16u[kind](&a); }),
                        qxvbench::loop([a, kind] { ChromaInterpolateTable_H264_16u_scalar[kind](&a); })};
#if QXVMD_BENCH_PEERS
      auto ours = [a, kind](uint16_t* d) {
        InterpolateKernelArgs16_H264 b = a;
        b.dst = d;
        ChromaInterpolateTable_H264_16u[kind](&b);
      };
      using FF = void (*)(uint8_t*, const uint8_t*, ptrdiff_t, int, int, int);
      const FF f = w == 8 ? ff_put_h264_chroma_mc8_10_sse2
                   : w == 4 ? ff_put_h264_chroma_mc4_10_mmxext
                            : ff_put_h264_chroma_mc2_10_mmxext;
      auto peer = [f, w, pos](uint16_t* d) {
        f(reinterpret_cast<uint8_t*>(d), reinterpret_cast<const uint8_t*>(block()), 2 * kStride, w, pos.dx, pos.dy);
      };
      const std::string peerName = w == 8 ? "ffmpeg-10bit-sse2" : "ffmpeg-10bit-mmxext";
      if (!agrees(w, w, ours, peer))
        std::fprintf(stderr, "interp16 bench: %s differs from ours on %s\n", peerName.c_str(), name.c_str());
      e.peers.push_back({peerName, qxvbench::loop([peer] { peer(qxvbench::planes().dst16[0]); })});
      // Same work: the peer after our sample test (the bound of our 16-bit
      // lanes: 32767 for widths 2 and 4, else 1023 with both fractions and
      // 8191 with one).
      if (kind != kChromaCopy) {
        const uint16_t bound = w <= 4 ? 32767 : kind == kChromaHorVer ? 1023 : 8191;
        qxvbench::Entry same{name + "/same-work", e.ssse3, e.scalar};
        BoundTest* const test = w == 8 ? boundTest<8>(kind) : w == 4 ? boundTest<4>(kind) : boundTest<2>(kind);
        same.peers.push_back({peerName + "+test", qxvbench::loop([peer, test, w, bound] {
                                if (test(block(), w, bound)) peer(qxvbench::planes().dst16[0]);
                              })});
        list.push_back(std::move(e));
        list.push_back(std::move(same));
        continue;
      }
#endif
      list.push_back(std::move(e));
    }
  return list;
}

const int registered = qxvbench::family("H.264 16-bit interpolation (depth 10)", entries());

}  // namespace
