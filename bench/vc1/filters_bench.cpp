// VC-1 deblocking, overlap smoothing and range mapping beside their scalar
// twins and FFmpeg's kernels of the same meaning.
//
// Each edge cycles through 32 blocks of edge-like content (a step across the
// edge with a little noise, so most lines filter), copied into a work block
// before each call, for ours and the peers alike (the filters work in
// place); pquant 12, disable flags 0.
// - DeblockLuma{Hor,Ver}Edge/peer-ffmpeg-c: vc1_{v,h}_loop_filter16;
//   /peer-ffmpeg-ssse3 and /peer-ffmpeg-sse4: ff_vc1_v_loop_filter8_ssse3 and
//   ff_vc1_h_loop_filter8_sse4, twice. Chroma: the 8-line forms, once.
// - SmoothingLuma{Hor,Ver}Edge/peer-ffmpeg-c-no-8bit-output: vc1_v_s_overlap
//   (twice, two 8x8 block pairs) and vc1_h_s_overlap (twice, flags 1: R = 4,
//   3, ..) on 16-bit blocks in place; they write no 8-bit samples, ours
//   also does.
// The interleaved deblocking and smoothing forms and range mapping have no
// peer. At start-up each peer runs once on fresh edges against ours, and one
// line per peer reports how many edges differ.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/peer_kernels.h"
#include "support/registry.h"
#include "vc1/deblock.h"
#include "vc1/overlap.h"
#include "vc1/range_map.h"

namespace {

constexpr int kBlocks = 32;
constexpr int kStep = 16;  // bytes, for the 8-bit edge blocks
constexpr int32_t kPquant = 12;

// A 16x16 byte block holding an edge through its middle: rows 0..7 | 8..15
// (horizontal edge, at row 8) or columns (vertical edge, at column 8); the
// edge is filtered through rows (columns) 4..11.
void edgeBlock(std::mt19937& gen, bool vertical, uint8_t* b) {
  std::uniform_int_distribution<int> base(40, 200), jump(-12, 12), noise(0, 2);
  for (int line = 0; line < 16; ++line) {
    const int v = base(gen), j = jump(gen);
    for (int k = 0; k < 16; ++k) {
      const int s = v + (k >= 8 ? j : 0) + noise(gen);
      b[vertical ? 16 * line + k : 16 * k + line] = static_cast<uint8_t>(s);
    }
  }
}

struct Data {
  alignas(16) uint8_t hor[kBlocks][256];
  alignas(16) uint8_t ver[kBlocks][256];
  alignas(16) int16_t blocks[kBlocks][4][64];  // four 8x8 16-bit blocks: TL, TR, BL, BR
  alignas(16) uint8_t plane[kBlocks][256];
  Data() {
    std::mt19937 gen(421);
    std::uniform_int_distribution<int> s(-60, 320), p(0, 255);
    for (int b = 0; b < kBlocks; ++b) {
      edgeBlock(gen, false, hor[b]);
      edgeBlock(gen, true, ver[b]);
      for (auto& blk : blocks[b])
        for (int16_t& v : blk) v = static_cast<int16_t>(s(gen));
      for (uint8_t& v : plane[b]) v = static_cast<uint8_t>(p(gen));
    }
  }
};
const Data& data() {
  static const Data d;
  return d;
}

struct Work {
  alignas(16) uint8_t block[256];
  alignas(16) int16_t b16[4][64];
  alignas(16) uint8_t out[512];
};

// Copies edge i into the work block, then runs f(block).
template <class F>
qxvbench::Runner onEdge(bool vertical, F f) {
  return qxvbench::cycle([f, vertical, w = std::make_shared<Work>()](unsigned i) mutable {
    std::memcpy(w->block, vertical ? data().ver[i % kBlocks] : data().hor[i % kBlocks], sizeof w->block);
    f(w->block);
  });
}
// Pointer at P5 of the first line.
uint8_t* horEdge(uint8_t* b) { return b + 8 * kStep; }
uint8_t* verEdge(uint8_t* b) { return b + 8; }

// Copies the 16-bit blocks of set i into the work blocks, then runs f.
template <class F>
qxvbench::Runner onBlocks(F f) {
  return qxvbench::cycle([f, w = std::make_shared<Work>()](unsigned i) mutable {
    std::memcpy(w->b16, data().blocks[i % kBlocks], sizeof w->b16);
    f(*w);
  });
}

// Our luma smoothing over the four 8x8 blocks (stride 16 bytes): across the
// horizontal edge between the top and bottom pairs, 16 columns, or across
// the vertical edge between the left and right blocks, 16 rows.
void smoothHor(ownSmoothingHorEdgeC1Kernel* k, Work& w) {
  for (int h = 0; h < 2; ++h) k(w.b16[h] + 48, 16, w.b16[2 + h], 16, w.out + 32 + 8 * h, 16);
}
void smoothVer(ownSmoothingVerEdgeC1Kernel* k, Work& w) {
  for (int h = 0; h < 2; ++h) k(w.b16[2 * h] + 6, 16, w.b16[2 * h + 1], 16, w.out + 128 * h + 2, 16, 0);
}

#if QXVMD_BENCH_PEERS
FFVC1DSPFilterSlots ffmpegSlots(int flags) {
  FFVC1DSPContext ctx{};
  av_force_cpu_flags(flags);
  ff_vc1dsp_init(&ctx);
  av_force_cpu_flags(-1);
  FFVC1DSPFilterSlots s;
  std::memcpy(&s, ctx.opaque, sizeof s);
  return s;
}
const FFVC1DSPFilterSlots& ffmpegC() {
  static const FFVC1DSPFilterSlots s = ffmpegSlots(0);
  return s;
}

void peerSmoothHor(Work& w) {
  for (int h = 0; h < 2; ++h) ffmpegC().vc1_v_s_overlap(w.b16[h], w.b16[2 + h]);
}
void peerSmoothVer(Work& w) {
  for (int h = 0; h < 2; ++h) ffmpegC().vc1_h_s_overlap(w.b16[2 * h], w.b16[2 * h + 1], 8, 8, 1);
}

void report(const char* peer, const std::string& kernel, int differ, int total) {
  std::fprintf(stderr, "VC-1 filters bench: %s %s: %d of %d differ from ours\n", peer, kernel.c_str(), differ,
               total);
}

// Deblocking: ours (flags 0) and a peer on the same fresh edges.
template <class Ours, class Theirs>
void crossDeblock(const char* peer, const char* kernel, bool vertical, Ours ours, Theirs theirs) {
  std::mt19937 gen(31);
  constexpr int kN = 4000;
  int differ = 0;
  for (int n = 0; n < kN; ++n) {
    alignas(16) uint8_t a[256], b[256];
    edgeBlock(gen, vertical, a);
    std::memcpy(b, a, sizeof a);
    ours(vertical ? verEdge(a) : horEdge(a), 1 + n % 31);
    theirs(vertical ? verEdge(b) : horEdge(b), 1 + n % 31);
    differ += std::memcmp(a, b, sizeof a) != 0;
  }
  report(peer, std::string(kernel) + " (edge-like, pquant 1..31, flags 0)", differ, kN);
}

void crossCheck() {
  const FFVC1DSPFilterSlots& c = ffmpegC();
  auto lumaHor = [](uint8_t* p, int pq) { ownqxviDeblockHorEdgeLuma_VC1(p, pq, kStep, 0); };
  auto lumaVer = [](uint8_t* p, int pq) {
    ownqxviDeblockVerEdge_VC1(p, pq, kStep, 0);
    ownqxviDeblockVerEdge_VC1(p + 8 * kStep, pq, kStep, 0);
  };
  auto chromaHor = [](uint8_t* p, int pq) { ownqxviDeblockHorEdgeChroma_VC1(p, pq, kStep, 0); };
  auto chromaVer = [](uint8_t* p, int pq) { ownqxviDeblockVerEdge_VC1(p, pq, kStep, 0); };
  crossDeblock("ffmpeg-c", "DeblockLumaHorEdge", false, lumaHor, [&](uint8_t* p, int pq) { c.vc1_v_loop_filter16(p, kStep, pq); });
  crossDeblock("ffmpeg-ssse3", "DeblockLumaHorEdge", false, lumaHor, [](uint8_t* p, int pq) {
    ff_vc1_v_loop_filter8_ssse3(p, kStep, pq);
    ff_vc1_v_loop_filter8_ssse3(p + 8, kStep, pq);
  });
  crossDeblock("ffmpeg-c", "DeblockLumaVerEdge", true, lumaVer, [&](uint8_t* p, int pq) { c.vc1_h_loop_filter16(p, kStep, pq); });
  crossDeblock("ffmpeg-sse4", "DeblockLumaVerEdge", true, lumaVer, [](uint8_t* p, int pq) {
    ff_vc1_h_loop_filter8_sse4(p, kStep, pq);
    ff_vc1_h_loop_filter8_sse4(p + 8 * kStep, kStep, pq);
  });
  crossDeblock("ffmpeg-c", "DeblockChromaHorEdge", false, chromaHor, [&](uint8_t* p, int pq) { c.vc1_v_loop_filter8(p, kStep, pq); });
  crossDeblock("ffmpeg-ssse3", "DeblockChromaHorEdge", false, chromaHor, [](uint8_t* p, int pq) { ff_vc1_v_loop_filter8_ssse3(p, kStep, pq); });
  crossDeblock("ffmpeg-c", "DeblockChromaVerEdge", true, chromaVer, [&](uint8_t* p, int pq) { c.vc1_h_loop_filter8(p, kStep, pq); });
  crossDeblock("ffmpeg-sse4", "DeblockChromaVerEdge", true, chromaVer, [](uint8_t* p, int pq) { ff_vc1_h_loop_filter8_sse4(p, kStep, pq); });
  // Smoothing: the 16-bit values left in the blocks.
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> s(-300, 600);
  for (const bool vertical : {false, true}) {
    constexpr int kN = 2000;
    int differ = 0;
    for (int n = 0; n < kN; ++n) {
      Work a, b;
      for (auto& blk : a.b16)
        for (int16_t& v : blk) v = static_cast<int16_t>(s(gen));
      std::memcpy(b.b16, a.b16, sizeof a.b16);
      if (vertical) {
        smoothVer(ownqxviSmoothingVerEdge_VC1_16s8u_C1R, a);
        peerSmoothVer(b);
      } else {
        // Ours leaves the sources alone: compare its bytes with the peer's
        // 16-bit values clamped.
        smoothHor(ownqxviSmoothingHorEdge_VC1_16s8u_C1R, a);
        peerSmoothHor(b);
        bool same = true;
        for (int h = 0; h < 2; ++h)
          for (int c = 0; c < 8; ++c)
            for (int k = 0; k < 4; ++k) {
              const int v = k < 2 ? b.b16[h][8 * (6 + k) + c] : b.b16[2 + h][8 * (k - 2) + c];
              same = same && a.out[16 * k + 8 * h + c] == (v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        differ += !same;
        continue;
      }
      differ += std::memcmp(a.b16, b.b16, sizeof a.b16) != 0;
    }
    report("ffmpeg-c", vertical ? "SmoothingLumaVerEdge (16-bit values, -300..600)"
                                : "SmoothingLumaHorEdge (bytes against clamped 16-bit values, -300..600)",
           differ, kN);
  }
}
#endif

std::vector<qxvbench::Entry> entries() {
#if QXVMD_BENCH_PEERS
  crossCheck();
#endif
  std::vector<qxvbench::Entry> e;
  auto hor = [](ownDeblockEdgeVC1Kernel* k, uint32_t flags) {
    return onEdge(false, [k, flags](uint8_t* b) { k(horEdge(b), kPquant, kStep, flags); });
  };
  auto ver16 = [](ownDeblockEdgeVC1Kernel* k) {
    return onEdge(true, [k](uint8_t* b) {
      k(verEdge(b), kPquant, kStep, 0);
      k(verEdge(b) + 8 * kStep, kPquant, kStep, 0);
    });
  };
  auto ver8 = [](ownDeblockEdgeVC1Kernel* k) {
    return onEdge(true, [k](uint8_t* b) { k(verEdge(b), kPquant, kStep, 0); });
  };
  qxvbench::Entry lh{"DeblockLumaHorEdge", hor(ownqxviDeblockHorEdgeLuma_VC1, 0),
                     hor(ownqxviDeblockHorEdgeLuma_VC1_scalar, 0)};
  qxvbench::Entry lv{"DeblockLumaVerEdge", ver16(ownqxviDeblockVerEdge_VC1), ver16(ownqxviDeblockVerEdge_VC1_scalar)};
  qxvbench::Entry ch{"DeblockChromaHorEdge", hor(ownqxviDeblockHorEdgeChroma_VC1, 0),
                     hor(ownqxviDeblockHorEdgeChroma_VC1_scalar, 0)};
  qxvbench::Entry cv{"DeblockChromaVerEdge", ver8(ownqxviDeblockVerEdge_VC1), ver8(ownqxviDeblockVerEdge_VC1_scalar)};
#if QXVMD_BENCH_PEERS
  lh.peers.push_back({"ffmpeg-c", onEdge(false, [](uint8_t* b) { ffmpegC().vc1_v_loop_filter16(horEdge(b), kStep, kPquant); })});
  lh.peers.push_back({"ffmpeg-ssse3", onEdge(false, [](uint8_t* b) {
                        ff_vc1_v_loop_filter8_ssse3(horEdge(b), kStep, kPquant);
                        ff_vc1_v_loop_filter8_ssse3(horEdge(b) + 8, kStep, kPquant);
                      })});
  lv.peers.push_back({"ffmpeg-c", onEdge(true, [](uint8_t* b) { ffmpegC().vc1_h_loop_filter16(verEdge(b), kStep, kPquant); })});
  lv.peers.push_back({"ffmpeg-sse4", onEdge(true, [](uint8_t* b) {
                        ff_vc1_h_loop_filter8_sse4(verEdge(b), kStep, kPquant);
                        ff_vc1_h_loop_filter8_sse4(verEdge(b) + 8 * kStep, kStep, kPquant);
                      })});
  ch.peers.push_back({"ffmpeg-c", onEdge(false, [](uint8_t* b) { ffmpegC().vc1_v_loop_filter8(horEdge(b), kStep, kPquant); })});
  ch.peers.push_back({"ffmpeg-ssse3", onEdge(false, [](uint8_t* b) { ff_vc1_v_loop_filter8_ssse3(horEdge(b), kStep, kPquant); })});
  cv.peers.push_back({"ffmpeg-c", onEdge(true, [](uint8_t* b) { ffmpegC().vc1_h_loop_filter8(verEdge(b), kStep, kPquant); })});
  cv.peers.push_back({"ffmpeg-sse4", onEdge(true, [](uint8_t* b) { ff_vc1_h_loop_filter8_sse4(verEdge(b), kStep, kPquant); })});
#endif
  for (auto* x : {&lh, &lv, &ch, &cv}) e.push_back(std::move(*x));
  // Interleaved chroma (no peer): 8 chroma lines of two channels.
  auto horC2 = [](ownDeblockEdgeVC1C2Kernel* k) {
    return onEdge(false, [k](uint8_t* b) { k(horEdge(b), kPquant, kStep, 0, 0); });
  };
  auto verC2 = [](ownDeblockEdgeVC1C2Kernel* k) {
    return onEdge(true, [k](uint8_t* b) { k(verEdge(b), kPquant, kStep, 0, 0); });
  };
  e.push_back({"DeblockChromaHorEdge_C2", horC2(ownqxviDeblockHorEdgeChroma_VC1_C2),
               horC2(ownqxviDeblockHorEdgeChroma_VC1_C2_scalar)});
  e.push_back({"DeblockChromaVerEdge_C2", verC2(ownqxviDeblockVerEdgeChroma_VC1_C2),
               verC2(ownqxviDeblockVerEdgeChroma_VC1_C2_scalar)});

  auto sh = [](ownSmoothingHorEdgeC1Kernel* k) { return onBlocks([k](Work& w) { smoothHor(k, w); }); };
  auto sv = [](ownSmoothingVerEdgeC1Kernel* k) { return onBlocks([k](Work& w) { smoothVer(k, w); }); };
  qxvbench::Entry slh{"SmoothingLumaHorEdge", sh(ownqxviSmoothingHorEdge_VC1_16s8u_C1R),
                      sh(ownqxviSmoothingHorEdge_VC1_16s8u_C1R_scalar)};
  qxvbench::Entry slv{"SmoothingLumaVerEdge", sv(ownqxviSmoothingVerEdge_VC1_16s8u_C1R),
                      sv(ownqxviSmoothingVerEdge_VC1_16s8u_C1R_scalar)};
#if QXVMD_BENCH_PEERS
  slh.peers.push_back({"ffmpeg-c-no-8bit-output", onBlocks(peerSmoothHor)});
  slv.peers.push_back({"ffmpeg-c-no-8bit-output", onBlocks(peerSmoothVer)});
#endif
  e.push_back(std::move(slh));
  e.push_back(std::move(slv));
  // Interleaved smoothing (no peer): U from the top (left) blocks, V from
  // the bottom (right) ones.
  e.push_back({"SmoothingChromaHorEdge_P2C2R", onBlocks([](Work& w) {
                 ownqxviSmoothingHorEdge_VC1_16s8u_P2C2R(w.b16[0] + 48, 16, w.b16[1], 16, w.b16[2] + 48, 16, w.b16[3],
                                                         16, w.out + 32, 16);
               }),
               onBlocks([](Work& w) {
                 ownqxviSmoothingHorEdge_VC1_16s8u_P2C2R_scalar(w.b16[0] + 48, 16, w.b16[1], 16, w.b16[2] + 48, 16,
                                                                w.b16[3], 16, w.out + 32, 16);
               })});
  e.push_back({"SmoothingChromaVerEdge_P2C2R", onBlocks([](Work& w) {
                 ownqxviSmoothingVerEdge_VC1_16s8u_P2C2R(w.b16[0] + 6, 16, w.b16[1], 16, w.b16[2] + 6, 16, w.b16[3],
                                                         16, w.out + 4, 16);
               }),
               onBlocks([](Work& w) {
                 ownqxviSmoothingVerEdge_VC1_16s8u_P2C2R_scalar(w.b16[0] + 6, 16, w.b16[1], 16, w.b16[2] + 6, 16,
                                                                w.b16[3], 16, w.out + 4, 16);
               })});

  // Range mapping (no peer): a 16x16 block, rangeMap 5.
  auto rm = [](ownRangeMappingVC1Kernel* k) {
    return qxvbench::cycle([k, w = std::make_shared<Work>()](unsigned i) {
      k(data().plane[i % kBlocks], 16, w->out, 16, 16, 2, 5);
    });
  };
  e.push_back({"RangeMapping16x16", rm(ownqxviRangeMapping_VC1), rm(ownqxviRangeMapping_VC1_scalar)});
  return e;
}

const int kRegistered = qxvbench::family("VC-1 deblocking, overlap smoothing and range mapping", entries());

}  // namespace
