// Motion compensation: the 16x16 and 8x8 entries at each position, one and
// two references, beside the scalar twins and beside FFmpeg's hpeldsp
// predictions followed by its clamped residual add (put_pixels, or
// put_no_rnd_pixels for roundControl 1, then avg_pixels for the second
// reference, then add_pixels_clamped on each 8x8 block): the same result
// for roundControl 0 (and 1 with one reference). Blocks lie in the shared
// planes (support/planes.h) with 64-byte steps; the residual is contiguous.
#include <cstdint>
#include <string>
#include <vector>

#include "mc/mc.h"
#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/peers.h"
#include "support/planes.h"
#include "support/registry.h"

namespace {

constexpr int kStep = 64;

using qxvbench::kHalfPelNames;

#if QXVMD_BENCH_PEERS
// Their index: bit 0 horizontal, bit 1 vertical; ours the reverse.
int ffPos(int pos) { return ((pos & 1) << 1) | (pos >> 1); }

// Prediction(s), then the residual added per 8x8 block (64 contiguous values each).
template <int W>
qxvbench::Peer ffmpegPeer(int posF, int posB, int rc) {
  const int size = W == 16 ? 0 : 1;
  const FFHpelDSPContext* const hpel = &qxvbench::ffmpegHpel();
  return {"ffmpeg-ssse3", qxvbench::loop([=] {
            qxvbench::PlaneSet& p = qxvbench::planes();
            const FFHpelDSPContext& c = *hpel;
            (rc ? c.put_no_rnd_pixels_tab : c.put_pixels_tab)[size][ffPos(posF)](p.dst[0], p.src[0], kStep, W);
            if (posB >= 0) c.avg_pixels_tab[size][ffPos(posB)](p.dst[0], p.src[1], kStep, W);
            for (int b = 0; b < W * W / 64; ++b)
              ff_add_pixels_clamped_sse2(p.residual + 64 * b, p.dst[0] + 8 * (b & 1) + 8 * kStep * (b >> 1), kStep);
          })};
}
#endif

template <int W>
std::vector<qxvbench::Entry> entries() {
  using OneRef = qxvStatus (*)(const qxv8u*, qxv32s, const qxv16s*, qxv32s, qxv8u*, qxv32s, qxvMCType, qxv32s);
  using TwoRef = qxvStatus (*)(const qxv8u*, qxv32s, qxvMCType, const qxv8u*, qxv32s, qxvMCType, const qxv16s*, qxv32s,
                               qxv8u*, qxv32s, qxv32s);
  const OneRef one = W == 16 ? qxviMC16x16_8u_C1 : qxviMC8x8_8u_C1;
  const TwoRef two = W == 16 ? qxviMC16x16B_8u_C1 : qxviMC8x8B_8u_C1;
  const auto& table = W == 16 ? MCTable_16xN_scalar : MCTable_8xN_scalar;
  const auto& tableB = W == 16 ? MCTable_16xNB_scalar : MCTable_8xNB_scalar;
  const std::string size = W == 16 ? "MC16x16" : "MC8x8";
  std::vector<qxvbench::Entry> list;
  for (int pos = 0; pos < 4; ++pos)
    for (int rc = 0; rc < 2; ++rc) {
      if (pos == 0 && rc == 1) continue;
      qxvbench::Entry e{size + "/" + kHalfPelNames[pos] + "/rc" + std::to_string(rc), qxvbench::loop([=] {
                          qxvbench::PlaneSet& p = qxvbench::planes();
                          one(p.src[0], kStep, p.residual, 2 * W, p.dst[0], kStep, pos << 2, rc);
                        }),
                        qxvbench::loop([=, k = table[ownMCIndex(pos << 2, rc)]] {
                          qxvbench::PlaneSet& p = qxvbench::planes();
                          const MCKernelTailArgs tail{p.dst[0], kStep, pos << 2, rc};
                          k(p.src[0], kStep, p.residual, 2 * W, W, &tail);
                        })};
#if QXVMD_BENCH_PEERS
      e.peers.push_back(ffmpegPeer<W>(pos, -1, rc));
#endif
      list.push_back(e);
      // The table's kernel called directly, beside the same peer: the
      // entry's checks, record and dispatch are the difference to the row
      // above.
      if (pos == 0) {
        const auto& simd = W == 16 ? MCTable_16xN : MCTable_8xN;
        list.push_back({size + "/FF/rc0/kernel", qxvbench::loop([k = simd[ownMCIndex(0, 0)]] {
                          qxvbench::PlaneSet& p = qxvbench::planes();
                          const MCKernelTailArgs tail{p.dst[0], kStep, 0, 0};
                          k(p.src[0], kStep, p.residual, 2 * W, W, &tail);
                        }),
                        e.scalar, e.peers});
      }
    }
  // Two references at the same position, and the mixed pair F = HH, B = FF.
  const int pairs[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {3, 0}};
  for (const auto& pr : pairs)
    for (int rc = 0; rc < 2; ++rc) {
      const int f = pr[0], b = pr[1];
      if (f == 0 && b == 0 && rc == 1) continue;
      qxvbench::Entry e{size + "B/" + kHalfPelNames[f] + "," + kHalfPelNames[b] + "/rc" + std::to_string(rc),
                        qxvbench::loop([=] {
                          qxvbench::PlaneSet& p = qxvbench::planes();
                          two(p.src[0], kStep, f << 2, p.src[1], kStep, b << 2, p.residual, 2 * W, p.dst[0], kStep, rc);
                        }),
                        qxvbench::loop([=, k = tableB[ownMCIndexB(f << 2, b << 2, rc)]] {
                          qxvbench::PlaneSet& p = qxvbench::planes();
                          const MCKernelTailArgsB tail{kStep, b << 2, p.residual, 2 * W, p.dst[0], kStep, rc};
                          k(p.src[0], kStep, f << 2, p.src[1], W, &tail);
                        })};
#if QXVMD_BENCH_PEERS
      // FFmpeg's second average rounds as its first prediction: same meaning for rc 0 only.
      if (rc == 0) e.peers.push_back(ffmpegPeer<W>(f, b, rc));
#endif
      list.push_back(e);
    }
  return list;
}

// The interleaved-chroma and two-plane kernels, beside their twins.
std::vector<qxvbench::Entry> chromaEntries() {
  std::vector<qxvbench::Entry> list;
  for (int pos : {0, 3}) {
    list.push_back({std::string("MC16x8UV/") + kHalfPelNames[pos], qxvbench::loop([=] {
                      qxvbench::PlaneSet& p = qxvbench::planes();
                      qxviMC16x8UV_8u_C1(p.src[0], kStep, p.residual, 32, p.dst[0], kStep, pos << 2, 0);
                    }),
                    qxvbench::loop([=, k = MCTable_16xN_UV_scalar[ownMCIndex(pos << 2, 0)]] {
                      qxvbench::PlaneSet& p = qxvbench::planes();
                      const MCKernelTailArgs tail{p.dst[0], kStep, pos << 2, 0};
                      k(p.src[0], kStep, p.residual, 32, 8, &tail);
                    })});
    list.push_back(
        {std::string("MC8x8_P2C2R/") + kHalfPelNames[pos], qxvbench::loop([=] {
           qxvbench::PlaneSet& p = qxvbench::planes();
           qxviMC8x8_16s8u_P2C2R(p.src[0], kStep, p.residual, p.residual + 64, 16, p.dst[0], kStep, pos << 2, 0);
         }),
         qxvbench::loop([=, k = MCTable_8xN_P2C2_scalar[ownMCIndex(pos << 2, 0)]] {
           qxvbench::PlaneSet& p = qxvbench::planes();
           const MCKernelArgs_P2C2 a{p.src[0], kStep, p.residual, p.residual + 64, 16, p.dst[0], kStep, pos << 2, 0};
           k(8, &a);
         })});
  }
  return list;
}

const int kRegistered = [] {
  std::vector<qxvbench::Entry> all = entries<16>();
  for (auto& e : entries<8>()) all.push_back(e);
  for (auto& e : chromaEntries()) all.push_back(e);
  return qxvbench::family("Generic motion compensation", all);
}();

}  // namespace
