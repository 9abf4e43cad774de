// 8-bit chroma interpolation kernels at the copy, one-dimensional and centre
// positions of every width beside their scalar twins and the peers' kernels
// of the same meaning (FFmpeg's h264chroma at its SSSE3 level, MMXEXT for
// width 2, and OpenH264's chroma MC up to SSSE3; both take the source at the
// block's full-sample position). Source and destination rows are 64 bytes
// apart and the block sits 8 bytes into a 64-byte line, so no kernel takes
// its split loads, except in the "/line" cases (source at offset 60 of its
// line). Then the interleaved entry (deinterleave and both planes) and the
// block entry with edge replication, which have no peer. A start-up check
// reports any peer whose samples differ from ours.
#include <cstdio>
#include <string>
#include <vector>

#include "h264/inter/chroma_interp.h"
#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/peers.h"
#include "support/planes.h"
#include "support/registry.h"

namespace {

constexpr int kStride = 64;

#if QXVMD_BENCH_PEERS
using FFChroma = void (*)(uint8_t*, const uint8_t*, ptrdiff_t, int, int, int);

// Whether a peer writes the block our kernel writes (into the second
// destination, from the same source).
template <class Peer>
bool agrees(const InterpolateKernelArgs_H264& a, ownInterpolateKernel* ours, Peer peer) {
  InterpolateKernelArgs_H264 b = a;
  b.dst = qxvbench::planes().dst[1];
  ours(&a);
  peer(b.dst);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.dst[y * kStride + x] != b.dst[y * kStride + x]) return false;
  return true;
}
#endif

std::vector<qxvbench::Entry> entries() {
  std::vector<qxvbench::Entry> list;
  struct Case {
    int w, h, dx, dy, offset;
    const char* name;
  };
  const Case cases[] = {
      {8, 8, 0, 0, 8, "copy"},         {8, 8, 3, 0, 8, "hor"},    {8, 8, 0, 5, 8, "ver"},
      {8, 8, 3, 5, 8, "centre"},       {8, 4, 3, 5, 8, "centre"}, {8, 8, 3, 0, 60, "hor/line"},
      {8, 8, 3, 5, 60, "centre/line"}, {4, 4, 0, 0, 8, "copy"},   {4, 4, 3, 0, 8, "hor"},
      {4, 4, 0, 5, 8, "ver"},          {4, 4, 3, 5, 8, "centre"}, {4, 8, 3, 5, 8, "centre"},
      {4, 4, 3, 5, 62, "centre/line"}, {2, 2, 0, 0, 8, "copy"},   {2, 2, 3, 0, 8, "hor"},
      {2, 2, 0, 5, 8, "ver"},          {2, 2, 3, 5, 8, "centre"}, {2, 4, 3, 5, 8, "centre"},
  };
  for (const Case& c : cases) {
    const int slot = ownChromaSlot(c.w, c.dx, c.dy);
    uint8_t* const src = qxvbench::planes().src[0] + 8 * kStride + c.offset;
    const InterpolateKernelArgs_H264 a{src, kStride, qxvbench::planes().dst[0], kStride, c.dx, c.dy, c.w, c.h};
    const std::string name = "Chroma" + std::to_string(c.w) + "x" + std::to_string(c.h) + "/" + c.name;
    qxvbench::Entry e{name, qxvbench::loop([a, slot] { ChromaInterpolateTable_H264_8u[slot](&a); }),
                      qxvbench::loop([a, slot] { ChromaInterpolateTable_H264_8u_scalar[slot](&a); })};
#if QXVMD_BENCH_PEERS
    const FFChroma ff = c.w == 8   ? ff_put_h264_chroma_mc8_rnd_ssse3
                        : c.w == 4 ? ff_put_h264_chroma_mc4_ssse3
                                   : ff_put_h264_chroma_mc2_mmxext;
    const char* ffName = c.w == 2 ? "ffmpeg-mmxext" : "ffmpeg-ssse3";
    auto ffCall = [ff, a](uint8_t* d) { ff(d, a.src, kStride, a.height, a.dx, a.dy); };
    if (!agrees(a, ChromaInterpolateTable_H264_8u[slot], ffCall))
      std::fprintf(stderr, "chroma bench: %s differs from ours on %s\n", ffName, name.c_str());
    e.peers.push_back({ffName, qxvbench::loop([ffCall, a] { ffCall(a.dst); })});
    const auto mc = reinterpret_cast<OpenH264ChromaMc>(qxvbench::openh264Mc().pfChromaMc);
    auto ohCall = [mc, a](uint8_t* d) {
      mc(a.src, kStride, d, kStride, static_cast<int16_t>(a.dx), static_cast<int16_t>(a.dy), a.width, a.height);
    };
    if (!agrees(a, ChromaInterpolateTable_H264_8u[slot], ohCall))
      std::fprintf(stderr, "chroma bench: openh264 differs from ours on %s\n", name.c_str());
    else
      e.peers.push_back({"openh264-ssse3", qxvbench::loop([ohCall, a] { ohCall(a.dst); })});
#endif
    list.push_back(std::move(e));
  }
  // The exports around the kernels: the interleaved entry, and the block
  // entry on both planes inside the frame and across its top-left corner.
  for (const int w : {8, 4}) {
    const std::string size = std::to_string(w) + "x" + std::to_string(w);
    const qxvRegionSize roi{w, w};
    list.push_back({"ChromaC2P2R" + size + "/centre",
                    qxvbench::loop([roi] {
                      qxviInterpolateChroma_H264_8u_C2P2R(qxvbench::planes().src[0] + 8 * kStride + 8, kStride,
                                                          qxvbench::planes().dst[0], qxvbench::planes().dst[1], kStride,
                                                          3, 5, roi);
                    }),
                    {}});
    for (const bool inside : {true, false}) {
      qxvInterpBlockParams p{};
      p.refPlane[0] = qxvbench::planes().src[0];
      p.refPlane[1] = qxvbench::planes().src[0] + 32;
      p.refStep = kStride;
      p.dstPlane[0] = qxvbench::planes().dst[0];
      p.dstPlane[1] = qxvbench::planes().dst[1];
      p.dstStep = kStride;
      p.frameSize = {24, 24};
      p.blockSize = roi;
      p.blockPos = inside ? qxvSamplePoint{8, 8} : qxvSamplePoint{0, 0};
      p.mv.x = -5, p.mv.y = -3;
      list.push_back({"ChromaBlockP2R" + size + (inside ? "/inside" : "/corner"),
                      qxvbench::loop([p] { qxviInterpolateChromaBlock_H264_8u_P2R(&p); }),
                      {}});
    }
  }
  return list;
}

const int registered = qxvbench::family("H.264 chroma interpolation", entries());

}  // namespace
