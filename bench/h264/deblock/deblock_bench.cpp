// 8-bit H.264 deblocking beside its scalar twins and the peers' SSE2/SSSE3
// loop filters, one macroblock's edges of one direction per call, cycling
// through the 64 macroblocks of a frame with block artefacts at a typical
// quantiser (indexA 32: alpha 32, beta 9).
//
// The peers filter one edge per call (tc0 per 4 luma or 2 chroma lines, -1
// for bS 0, separate bS 4 functions), so one of our calls is compared with
// four peer luma calls, or with the chroma edges of both planes. Two cases:
// "inter" (edge 0 bS 2/1, internal edges 0..2) and "intra" (edge 0 bS 4,
// internal edges 3). Each variant filters its own copy of the frame; a check
// at start-up reports any peer whose samples differ from ours.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "h264/deblock/deblock.h"
#include "support/peer_kernels.h"
#include "support/registry.h"

namespace {

constexpr int kCols = 8, kRows = 8, kMbs = kCols * kRows;
constexpr int kLumaStride = 16 * kCols + 64, kChromaStride = 8 * kCols + 32, kC2Stride = 2 * kChromaStride;
constexpr uint8_t kAlpha = 32, kBeta = 9;
constexpr int kTc0[4] = {0, 1, 2, 3};  // indexA 32, by bS (bS 4 uses bS 3's)

struct Case {
  const char* name;
  uint8_t bs[16];
  uint8_t tc0[16];
  uint8_t tcChroma[8];
  bool intra;
};

Case makeCase(const char* name, const uint8_t (&bs)[16], bool intra) {
  Case c{name, {}, {}, {}, intra};
  for (int i = 0; i < 16; ++i) {
    c.bs[i] = bs[i];
    c.tc0[i] = static_cast<uint8_t>(kTc0[bs[i] > 3 ? 3 : bs[i]]);
  }
  for (int k = 0; k < 4; ++k) c.tcChroma[k] = c.tc0[k], c.tcChroma[4 + k] = c.tc0[8 + k];
  return c;
}

const Case& inter() {
  static const Case c = makeCase("inter", {2, 2, 1, 1, 2, 0, 2, 1, 1, 2, 2, 0, 2, 1, 0, 2}, false);
  return c;
}
const Case& intra() {
  static const Case c = makeCase("intra", {4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, true);
  return c;
}

// A frame of smooth content with block offsets of +-6 per 4x4 block.
struct Frame {
  std::vector<uint8_t> luma, cb, cr, cbcr;
  Frame() {
    std::mt19937 gen(77);
    std::uniform_int_distribution<int> off(-6, 6), noise(-1, 1);
    auto fill = [&](std::vector<uint8_t>& p, int stride, int w, int h) {
      p.assign(static_cast<size_t>(stride) * (h + 8), 128);
      std::vector<int> cell(static_cast<size_t>((w / 4 + 1) * (h / 4 + 1)));
      for (int& o : cell) o = off(gen);
      for (int y = 0; y < h + 8; ++y)
        for (int x = 0; x < stride; ++x) {
          const int v = 60 + (x + 2 * y) / 2 + cell[static_cast<size_t>((y / 4) % (h / 4 + 1) * (w / 4 + 1) + (x / 4) % (w / 4 + 1))] + noise(gen);
          p[static_cast<size_t>(y) * stride + x] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    };
    fill(luma, kLumaStride, 16 * kCols + 16, 16 * kRows + 16);
    fill(cb, kChromaStride, 8 * kCols + 8, 8 * kRows + 8);
    fill(cr, kChromaStride, 8 * kCols + 8, 8 * kRows + 8);
    cbcr.resize(static_cast<size_t>(kC2Stride) * (8 * kRows + 16));
    for (size_t y = 0; y < static_cast<size_t>(8 * kRows + 16); ++y)
      for (size_t x = 0; x < static_cast<size_t>(kChromaStride); ++x) {
        cbcr[y * kC2Stride + 2 * x] = cb[y * kChromaStride + x];
        cbcr[y * kC2Stride + 2 * x + 1] = cr[y * kChromaStride + x];
      }
  }
  // Macroblock i (raster over 8x8), one row and column of macroblocks in.
  uint8_t* lumaMb(int i) { return luma.data() + (16 * (i / kCols) + 8) * kLumaStride + 16 * (i % kCols) + 16; }
  uint8_t* cbMb(int i) { return cb.data() + (8 * (i / kCols) + 4) * kChromaStride + 8 * (i % kCols) + 8; }
  uint8_t* crMb(int i) { return cr.data() + (8 * (i / kCols) + 4) * kChromaStride + 8 * (i % kCols) + 8; }
  uint8_t* cbcrMb(int i) { return cbcr.data() + (8 * (i / kCols) + 4) * kC2Stride + 16 * (i % kCols) + 16; }
};

// One macroblock call of a variant on its frame.
using MbCall = std::function<void(Frame&, int mb)>;

enum class Kind { LumaVer, LumaHor, ChromaVer, ChromaHor, ChromaVerC2, ChromaHorC2 };

MbCall ours(Kind k, ownDeblockKernel_8u* kernel, const Case& c) {
  const uint8_t al[2] = {kAlpha, kAlpha}, be[2] = {kBeta, kBeta};
  switch (k) {
    case Kind::LumaVer:
    case Kind::LumaHor:
      return [=, &c](Frame& f, int i) { kernel(f.lumaMb(i), kLumaStride, al, be, c.tc0, c.bs); };
    case Kind::ChromaVer:
    case Kind::ChromaHor:
      return [=, &c](Frame& f, int i) {
        kernel(f.cbMb(i), kChromaStride, al, be, c.tcChroma, c.bs);
        kernel(f.crMb(i), kChromaStride, al, be, c.tcChroma, c.bs);
      };
    default:
      return [=, &c](Frame& f, int i) { kernel(f.cbcrMb(i), kC2Stride, al, be, c.tcChroma, c.bs); };
  }
}

#if QXVMD_BENCH_PEERS
// Peer tc of edge e: luma tc0 per group, -1 where bS is 0; chroma tc0 + 1
// (both peers take the chroma tc itself), 0 where bS is 0.
void peerTc(const Case& c, int e, bool chroma, int8_t (&tc)[4]) {
  for (int g = 0; g < 4; ++g) {
    const int b = c.bs[(chroma ? 8 : 4) * e + g];
    tc[g] = static_cast<int8_t>(chroma ? (b ? c.tcChroma[4 * e + g] + 1 : 0) : (b ? c.tc0[4 * e + g] : -1));
  }
}

bool vertical(Kind k) { return k == Kind::LumaVer || k == Kind::ChromaVer || k == Kind::ChromaVerC2; }

// A peer's four luma calls of one macroblock: normal(q, tc) and intra(q).
template <class Normal, class Intra>
MbCall peerLuma(bool ver, const Case& c, Normal normal, Intra intraEdge) {
  return [=, &c](Frame& f, int i) {
    uint8_t* mb = f.lumaMb(i);
    for (int e = 0; e < 4; ++e) {
      uint8_t* q = ver ? mb + 4 * e : mb + 4 * e * kLumaStride;
      if (e == 0 && c.intra) {
        intraEdge(q);
      } else {
        int8_t tc[4];
        peerTc(c, e, false, tc);
        normal(q, tc);
      }
    }
  };
}

// A peer's chroma calls of one macroblock, both planes: normal(cb, cr, tc)
// and intra(cb, cr) at the edge's offset.
template <class Normal, class Intra>
MbCall peerChroma(bool ver, const Case& c, Normal normal, Intra intraEdge) {
  return [=, &c](Frame& f, int i) {
    for (int e = 0; e < 2; ++e) {
      const ptrdiff_t o = ver ? 4 * e : 4 * e * kChromaStride;
      uint8_t *cb = f.cbMb(i) + o, *cr = f.crMb(i) + o;
      if (e == 0 && c.intra) {
        intraEdge(cb, cr);
      } else {
        int8_t tc[4];
        peerTc(c, e, true, tc);
        normal(cb, cr, tc);
      }
    }
  };
}

MbCall ffmpeg(Kind k, const Case& c) {
  const bool ver = vertical(k);
  if (k == Kind::LumaVer || k == Kind::LumaHor) {
    auto* normal = ver ? ff_deblock_h_luma_8_sse2 : ff_deblock_v_luma_8_sse2;
    auto* intraEdge = ver ? ff_deblock_h_luma_intra_8_sse2 : ff_deblock_v_luma_intra_8_sse2;
    return peerLuma(
        ver, c, [=](uint8_t* q, int8_t* tc) { normal(q, kLumaStride, kAlpha, kBeta, tc); },
        [=](uint8_t* q) { intraEdge(q, kLumaStride, kAlpha, kBeta); });
  }
  auto* normal = ver ? ff_deblock_h_chroma_8_sse2 : ff_deblock_v_chroma_8_sse2;
  auto* intraEdge = ver ? ff_deblock_h_chroma_intra_8_sse2 : ff_deblock_v_chroma_intra_8_sse2;
  return peerChroma(
      ver, c,
      [=](uint8_t* cb, uint8_t* cr, int8_t* tc) {
        normal(cb, kChromaStride, kAlpha, kBeta, tc);
        normal(cr, kChromaStride, kAlpha, kBeta, tc);
      },
      [=](uint8_t* cb, uint8_t* cr) {
        intraEdge(cb, kChromaStride, kAlpha, kBeta);
        intraEdge(cr, kChromaStride, kAlpha, kBeta);
      });
}

MbCall openh264(Kind k, const Case& c) {
  const bool ver = vertical(k);
  if (k == Kind::LumaVer || k == Kind::LumaHor) {
    auto* normal = ver ? DeblockLumaLt4H_ssse3 : DeblockLumaLt4V_ssse3;
    auto* intraEdge = ver ? DeblockLumaEq4H_ssse3 : DeblockLumaEq4V_ssse3;
    return peerLuma(
        ver, c, [=](uint8_t* q, int8_t* tc) { normal(q, kLumaStride, kAlpha, kBeta, tc); },
        [=](uint8_t* q) { intraEdge(q, kLumaStride, kAlpha, kBeta); });
  }
  auto* normal = ver ? DeblockChromaLt4H_ssse3 : DeblockChromaLt4V_ssse3;
  auto* intraEdge = ver ? DeblockChromaEq4H_ssse3 : DeblockChromaEq4V_ssse3;
  return peerChroma(
      ver, c, [=](uint8_t* cb, uint8_t* cr, int8_t* tc) { normal(cb, cr, kChromaStride, kAlpha, kBeta, tc); },
      [=](uint8_t* cb, uint8_t* cr) { intraEdge(cb, cr, kChromaStride, kAlpha, kBeta); });
}
#endif

// The samples a variant produces over the whole frame, macroblocks in order
// (the planar peers serve the interleaved kernels too: compared on planes).
Frame filtered(const MbCall& call) {
  Frame f;
  for (int i = 0; i < kMbs; ++i) call(f, i);
  return f;
}

bool sameChroma(const Frame& a, const Frame& b, bool interleavedA) {
  for (size_t y = 0; y < static_cast<size_t>(8 * kRows + 16); ++y)
    for (size_t x = 0; x < static_cast<size_t>(kChromaStride); ++x) {
      const uint8_t acb = interleavedA ? a.cbcr[y * kC2Stride + 2 * x] : a.cb[y * kChromaStride + x];
      const uint8_t acr = interleavedA ? a.cbcr[y * kC2Stride + 2 * x + 1] : a.cr[y * kChromaStride + x];
      if (acb != b.cb[y * kChromaStride + x] || acr != b.cr[y * kChromaStride + x]) return false;
    }
  return true;
}

qxvbench::Runner runner(const MbCall& call) {
  return qxvbench::cycle([call, f = std::make_shared<Frame>()](unsigned i) { call(*f, static_cast<int>(i % kMbs)); });
}

struct Kernel {
  const char* name;
  Kind kind;
  ownDeblockKernel_8u* simd;
  ownDeblockKernel_8u* scalar;
};

const Kernel kKernels[] = {
    {"Luma_VerEdge", Kind::LumaVer, ownqxviFilterDeblockingLuma_VerEdge_H264_8u,
     ownqxviFilterDeblockingLuma_VerEdge_H264_8u_scalar},
    {"Luma_HorEdge", Kind::LumaHor, ownqxviFilterDeblockingLuma_HorEdge_H264_8u,
     ownqxviFilterDeblockingLuma_HorEdge_H264_8u_scalar},
    {"Chroma_VerEdge_C1x2", Kind::ChromaVer, ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C1,
     ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C1_scalar},
    {"Chroma_HorEdge_C1x2", Kind::ChromaHor, ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C1,
     ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C1_scalar},
    {"Chroma_VerEdge_C2", Kind::ChromaVerC2, ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C2,
     ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C2_scalar},
    {"Chroma_HorEdge_C2", Kind::ChromaHorC2, ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C2,
     ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C2_scalar},
};

std::vector<qxvbench::Entry> entries() {
  std::vector<qxvbench::Entry> out;
  for (const Case* c : {&inter(), &intra()})
    for (const Kernel& k : kKernels) {
      qxvbench::Entry e{std::string(k.name) + "/" + c->name, runner(ours(k.kind, k.simd, *c)),
                        runner(ours(k.kind, k.scalar, *c))};
#if QXVMD_BENCH_PEERS
      const Frame mine = filtered(ours(k.kind, k.scalar, *c));
      const bool luma = k.kind == Kind::LumaVer || k.kind == Kind::LumaHor;
      const bool c2 = k.kind == Kind::ChromaVerC2 || k.kind == Kind::ChromaHorC2;
      for (const auto& [name, call] : {std::pair<const char*, MbCall>{"ffmpeg-sse2", ffmpeg(k.kind, *c)},
                                       std::pair<const char*, MbCall>{"openh264-ssse3", openh264(k.kind, *c)}}) {
        const Frame theirs = filtered(call);
        if (!(luma ? mine.luma == theirs.luma : sameChroma(mine, theirs, c2)))
          std::fprintf(stderr, "deblocking bench: %s differs from ours on %s\n", name, e.kernel.c_str());
        e.peers.push_back({name, runner(call)});
      }
#endif
      out.push_back(std::move(e));
    }
  return out;
}

const int registered = qxvbench::family("H.264 deblocking (8-bit)", entries());

}  // namespace
