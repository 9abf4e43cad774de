// The 8-bit field-pair left edges and 4:2:2 chroma entries and the
// 16-bit High entries at bit depth 10 (SSSE3, beside their scalar twins)
// against the peers' SSE2 kernels of the same meaning (none for the chroma
// field-pair edges and the 16-bit field-pair and 4:2:2 horizontal edges),
// one call per macroblock, cycling through 64 macroblocks of
// block-artefact content at indexA 32 (alpha 32, beta 9, scaled by 4 at bit
// depth 10). Peer conventions as in deblock_bench.cpp; FFmpeg's 10-bit
// kernels take 8-bit-scale thresholds and byte strides. A start-up check
// reports any peer whose samples differ from ours.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "h264/deblock/deblock16.h"
#include "h264/deblock/field_deblock.h"
#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/registry.h"

namespace {

constexpr int kMbs = 64, kStride = 16 * 8 + 64;  // samples per row
constexpr int kAlpha = 32, kBeta = 9;
// Edge 0 bS 2, 2, 1, 1; internal edges 2/1/0 (tc0 of indexA 32 by bS).
constexpr uint8_t kBs[16] = {2, 2, 1, 1, 2, 0, 2, 1, 1, 2, 2, 0, 2, 1, 0, 2};
constexpr int kTc0ByBs[4] = {0, 1, 2, 3};

template <class T>
struct Plane {
  std::vector<T> s;
  explicit Plane(int shift) {
    std::mt19937 gen(91);
    std::uniform_int_distribution<int> off(-6, 6), noise(-1, 1);
    std::vector<int> cell(64 * 64);
    for (int& o : cell) o = off(gen);
    s.resize(static_cast<size_t>(kStride) * (16 * 8 + 32));
    for (size_t i = 0; i < s.size(); ++i) {
      const int x = static_cast<int>(i % kStride), y = static_cast<int>(i / kStride);
      s[i] = static_cast<T>((60 + (x + 2 * y) / 4 + cell[(y / 4 % 64) * 64 + x / 4 % 64] + noise(gen)) << shift);
    }
  }
  // Block i of 8x8 blocks of w x h samples, one block row and column in.
  T* block(int i, int w, int h) { return s.data() + (h * (i / 8) + 16) * kStride + w * (i % 8) + 16; }
};

template <class T>
using Call = std::function<void(Plane<T>&, int)>;

template <class T>
qxvbench::Runner runner(Call<T> call, int shift) {
  return qxvbench::cycle(
      [call, p = std::make_shared<Plane<T>>(shift)](unsigned i) { call(*p, static_cast<int>(i % kMbs)); });
}

template <class T>
bool same(const Call<T>& a, const Call<T>& b, int shift) {
  Plane<T> x(shift), y(shift);
  for (int i = 0; i < kMbs; ++i) a(x, i), b(y, i);
  return x.s == y.s;
}

struct Arrays {
  uint8_t tc0[16], bs[16];
  uint16_t tc16[16];
  Arrays() {
    for (int i = 0; i < 16; ++i) {
      bs[i] = kBs[i];
      tc0[i] = static_cast<uint8_t>(kTc0ByBs[kBs[i]]);
      tc16[i] = static_cast<uint16_t>(tc0[i] << 2);
    }
  }
};
const Arrays& arrays() {
  static const Arrays a;
  return a;
}

#if QXVMD_BENCH_PEERS
// tc0 of one peer edge from bS entries `first`..: -1 where bS is 0 (luma);
// chroma tc0 + 1, 0 where bS is 0.
void edgeTc(int bsFirst, int tcFirst, bool chroma, int8_t (&tc)[4]) {
  const Arrays& a = arrays();
  for (int g = 0; g < 4; ++g) {
    const int b = a.bs[bsFirst + g];
    tc[g] = static_cast<int8_t>(chroma ? (b ? a.tc0[tcFirst + g] + 1 : 0) : (b ? a.tc0[tcFirst + g] : -1));
  }
}
#endif

qxvDeblockParams16 record16(uint16_t* p, int32_t step) {
  static const uint16_t al[2] = {kAlpha << 2, kAlpha << 2}, be[2] = {kBeta << 2, kBeta << 2};
  return {p, step, al, be, arrays().tc16, arrays().bs, 10};
}

std::vector<qxvbench::Entry> entries() {
  std::vector<qxvbench::Entry> out;
  const Arrays& a = arrays();
  // ours: the SSSE3 kernel (absent for the scalar entries) and the scalar
  // code (the entry itself, or the twin).
  auto add = [&](const char* name, auto simd, auto ours, auto peer, const char* peerName, int shift) {
    qxvbench::Entry e{name, simd ? runner(simd, shift) : qxvbench::Runner{}, runner(ours, shift)};
#if QXVMD_BENCH_PEERS
    if (peerName) {
      if (!same(ours, peer, shift)) std::fprintf(stderr, "deblocking bench: %s differs from ours on %s\n", peerName, name);
      e.peers.push_back({peerName, runner(peer, shift)});
    }
#else
    (void)peer, (void)peerName;
#endif
    out.push_back(std::move(e));
  };
  static const uint8_t al8[2] = {kAlpha, kAlpha}, be8[2] = {kBeta, kBeta};

  add("Luma_VerEdge_MBAFF_8u",
      Call<uint8_t>([&a](Plane<uint8_t>& p, int i) {
        qxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_C1IR(p.block(i, 16, 8), kStride, kAlpha, kBeta, a.tc0, a.bs);
      }),
      Call<uint8_t>([&a](Plane<uint8_t>& p, int i) {
        ownqxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_scalar(p.block(i, 16, 8), kStride, kAlpha, kBeta, a.tc0,
                                                                 a.bs);
      }),
      Call<uint8_t>([](Plane<uint8_t>& p, int i) {
#if QXVMD_BENCH_PEERS
        int8_t tc[4];
        edgeTc(0, 0, false, tc);
        ff_deblock_h_luma_mbaff_8_sse2(p.block(i, 16, 8), kStride, kAlpha, kBeta, tc);
#else
        (void)p, (void)i;
#endif
      }),
      "ffmpeg-sse2", 0);

  add("Chroma422VerEdge_8u",
      Call<uint8_t>([&a](Plane<uint8_t>& p, int i) {
        const qxvDeblockParams r{p.block(i, 8, 16), kStride, al8, be8, a.tc0, a.bs};
        qxviFilterDeblockingChroma422VerEdge_H264_8u_C1IR(&r);
      }),
      Call<uint8_t>([&a](Plane<uint8_t>& p, int i) {
        ownqxviFilterDeblockingChroma422VerEdge_H264_8u_scalar(p.block(i, 8, 16), kStride, al8, be8, a.tc0, a.bs);
      }),
      Call<uint8_t>([](Plane<uint8_t>& p, int i) {
#if QXVMD_BENCH_PEERS
        for (int e = 0; e < 2; ++e) {
          int8_t tc[4];
          edgeTc(8 * e, 4 * e, true, tc);
          ff_deblock_h_chroma422_8_sse2(p.block(i, 8, 16) + 4 * e, kStride, kAlpha, kBeta, tc);
        }
#else
        (void)p, (void)i;
#endif
      }),
      "ffmpeg-sse2", 0);

  // The field-pair chroma left edge (8 x 4; no peer kernel of its shape) and
  // the 4:2:2 horizontal edges against the peer's four 8-column edge calls.
  add("Chroma_VerEdge_MBAFF_8u",
      Call<uint8_t>([&a](Plane<uint8_t>& p, int i) {
        qxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_C1IR(p.block(i, 8, 4), kStride, kAlpha, kBeta, a.tc0, a.bs);
      }),
      Call<uint8_t>([&a](Plane<uint8_t>& p, int i) {
        ownqxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_scalar(p.block(i, 8, 4), kStride, kAlpha, kBeta, a.tc0,
                                                                   a.bs);
      }),
      Call<uint8_t>{}, nullptr, 0);
  add("Chroma422HorEdge_8u",
      Call<uint8_t>([&a](Plane<uint8_t>& p, int i) {
        const qxvDeblockParams r{p.block(i, 8, 16), kStride, al8, be8, a.tc0, a.bs};
        qxviFilterDeblockingChroma422HorEdge_H264_8u_C1IR(&r);
      }),
      Call<uint8_t>([&a](Plane<uint8_t>& p, int i) {
        ownqxviFilterDeblockingChroma422HorEdge_H264_8u_scalar(p.block(i, 8, 16), kStride, al8, be8, a.tc0, a.bs);
      }),
      Call<uint8_t>([](Plane<uint8_t>& p, int i) {
#if QXVMD_BENCH_PEERS
        for (int e = 0; e < 4; ++e) {
          int8_t tc[4];
          edgeTc(4 * e, 4 * e, true, tc);
          ff_deblock_v_chroma_8_sse2(p.block(i, 8, 16) + 4 * e * kStride, kStride, kAlpha, kBeta, tc);
        }
#else
        (void)p, (void)i;
#endif
      }),
      "ffmpeg-sse2", 0);

  // 16-bit luma and chroma at bit depth 10 (the entry, SSSE3, and the twin
  // kernel): one call against the peer's four luma or two chroma edge calls.
  for (int k = 0; k < 4; ++k) {
    const bool ver = k % 2 == 0, luma = k < 2;
    static const char* names[4] = {"LumaVerEdge_16u", "LumaHorEdge_16u", "ChromaVerEdge_16u", "ChromaHorEdge_16u"};
    using Fn = qxvStatus (*)(const qxvDeblockParams16*);
    static const Fn fns[4] = {qxviFilterDeblockingLumaVerEdge_H264_16u_C1IR,
                              qxviFilterDeblockingLumaHorEdge_H264_16u_C1IR,
                              qxviFilterDeblockingChromaVerEdge_H264_16u_C1IR,
                              qxviFilterDeblockingChromaHorEdge_H264_16u_C1IR};
    static ownDeblockKernel_16u* const twins[4] = {ownqxviFilterDeblockingLumaVerEdge_H264_16u_scalar,
                                                   ownqxviFilterDeblockingLumaHorEdge_H264_16u_scalar,
                                                   ownqxviFilterDeblockingChromaVerEdge_H264_16u_scalar,
                                                   ownqxviFilterDeblockingChromaHorEdge_H264_16u_scalar};
    const Fn fn = fns[k];
    ownDeblockKernel_16u* const twin = twins[k];
    const int w = luma ? 16 : 8;
    add(names[k],
        Call<uint16_t>([fn, w](Plane<uint16_t>& p, int i) {
          const qxvDeblockParams16 r = record16(p.block(i, w, w), kStride);
          fn(&r);
        }),
        Call<uint16_t>([twin, w](Plane<uint16_t>& p, int i) {
          const qxvDeblockParams16 r = record16(p.block(i, w, w), kStride);
          twin(r.pSrcDst, r.srcDstStep, r.pAlpha, r.pBeta, r.pThresholds, r.pBS, ownDeblockMaxSample(r.bitDepth));
        }),
        Call<uint16_t>([ver, luma, w](Plane<uint16_t>& p, int i) {
#if QXVMD_BENCH_PEERS
          uint16_t* mb = p.block(i, w, w);
          for (int e = 0; e < (luma ? 4 : 2); ++e) {
            int8_t tc[4];
            edgeTc((luma ? 4 : 8) * e, 4 * e, !luma, tc);
            uint8_t* q = reinterpret_cast<uint8_t*>(ver ? mb + 4 * e : mb + 4 * e * kStride);
            const ptrdiff_t stride = 2 * kStride;
            if (luma)
              (ver ? ff_deblock_h_luma_10_sse2 : ff_deblock_v_luma_10_sse2)(q, stride, kAlpha, kBeta, tc);
            else
              (ver ? ff_deblock_h_chroma_10_sse2 : ff_deblock_v_chroma_10_sse2)(q, stride, kAlpha, kBeta, tc);
          }
#else
          (void)p, (void)i, (void)ver, (void)luma, (void)w;
#endif
        }),
        "ffmpeg-sse2", 2);
  }
  // 4:2:2 chroma (8 x 16) and the field-pair left edges (luma 16 x 8,
  // chroma 8 x 4) at bit depth 10; a peer for the 4:2:2 vertical edges (two
  // edge calls).
  struct More {
    const char* name;
    qxvStatus (*fn)(const qxvDeblockParams16*);
    ownDeblockKernel_16u* twin;
    int w, h;
  };
  static const More more[4] = {
      {"Chroma422VerEdge_16u", qxviFilterDeblockingChroma422VerEdge_H264_16u_C1IR,
       ownqxviFilterDeblockingChroma422VerEdge_H264_16u_scalar, 8, 16},
      {"Chroma422HorEdge_16u", qxviFilterDeblockingChroma422HorEdge_H264_16u_C1IR,
       ownqxviFilterDeblockingChroma422HorEdge_H264_16u_scalar, 8, 16},
      {"LumaVerEdgeMBAFF_16u", qxviFilterDeblockingLumaVerEdgeMBAFF_H264_16u_C1IR,
       ownqxviFilterDeblockingLumaVerEdgeMBAFF_H264_16u_scalar, 16, 8},
      {"ChromaVerEdgeMBAFF_16u", qxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u_C1IR,
       ownqxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u_scalar, 8, 4}};
  for (const More& m : more) {
    const More* x = &m;
    const bool peer422 = x == &more[0];
    add(x->name,
        Call<uint16_t>([x](Plane<uint16_t>& p, int i) {
          const qxvDeblockParams16 r = record16(p.block(i, x->w, x->h), kStride);
          x->fn(&r);
        }),
        Call<uint16_t>([x](Plane<uint16_t>& p, int i) {
          const qxvDeblockParams16 r = record16(p.block(i, x->w, x->h), kStride);
          x->twin(r.pSrcDst, r.srcDstStep, r.pAlpha, r.pBeta, r.pThresholds, r.pBS, ownDeblockMaxSample(r.bitDepth));
        }),
        peer422 ? Call<uint16_t>([](Plane<uint16_t>& p, int i) {
#if QXVMD_BENCH_PEERS
          for (int e = 0; e < 2; ++e) {
            int8_t tc[4];
            edgeTc(8 * e, 4 * e, true, tc);
            ff_deblock_h_chroma422_10_sse2(reinterpret_cast<uint8_t*>(p.block(i, 8, 16) + 4 * e), 2 * kStride,
                                           kAlpha, kBeta, tc);
          }
#else
          (void)p, (void)i;
#endif
        })
                : Call<uint16_t>{},
        peer422 ? "ffmpeg-sse2" : nullptr, 2);
  }
  return out;
}

const int registered = qxvbench::family("H.264 deblocking (field-pair, 4:2:2, 16-bit at depth 10)", entries());

}  // namespace
