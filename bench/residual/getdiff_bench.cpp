// Residual formation: the 16x16 and 8x8 entries at each position, one and
// two references, beside the scalar kernel sets (the same values for
// roundControl 0 and 1) and, at the full-sample position, beside FFmpeg's
// diff_pixels (one 8x8 block per call, contiguous output). Blocks lie in
// the shared planes (support/planes.h) with 64-byte steps; the residual and
// the predictor are contiguous.
#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "residual/getdiff.h"
#include "support/peer_kernels.h"
#include "support/planes.h"
#include "support/registry.h"

namespace {

// Byte distance between rows; an 8 KiB plane therefore holds 128 rows.
constexpr int kStep = 64;

using qxvbench::kHalfPelNames;

// Builds the rows for one block width: W = 16 takes the 16x16 exports and tables, another value
// the 8x8 ones. A row times the public entry against a scalar kernel looked up beforehand, so only
// the first figure includes checks and dispatch. Each size gives 24 rows: 14 with one reference,
// one direct kernel row and 9 with two references.
template <int W>
std::vector<qxvbench::Entry> entries() {
  using OneRef =
      qxvStatus (*)(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv16s*, qxv32s, qxv16s*, qxv32s, qxvMCType, qxv32s);
  using TwoRef = qxvStatus (*)(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxvMCType, const qxv8u*, qxv32s, qxvMCType,
                               qxv16s*, qxv32s, qxv32s);
  const OneRef one = W == 16 ? qxviGetDiff16x16_8u16s_C1 : qxviGetDiff8x8_8u16s_C1;
  const TwoRef two = W == 16 ? qxviGetDiff16x16B_8u16s_C1 : qxviGetDiff8x8B_8u16s_C1;
  const auto& set = W == 16 ? GetDiffSetTable_16x16_scalar : GetDiffSetTable_8x8_scalar;
  const std::string size = W == 16 ? "GetDiff16x16" : "GetDiff8x8";
  std::vector<qxvbench::Entry> list;
  for (int pos = 0; pos < 4; ++pos)
    for (int rc = 0; rc < 2; ++rc)
      for (bool withPred : {false, true}) {
        // The full-sample position is listed for roundControl 0 only, which leaves 7 of the 8
        // position and rounding pairs, each with and without the predictor.
        if (pos == 0 && rc == 1) continue;
        // The slot depends on the position and on the predictor pointer, so the choice of nullptr
        // here must agree with the one made when the kernel runs. The flag true goes with oneRef,
        // false further down with twoRefs.
        ownGetDiffKernel* k =
            set[ownGetDiffScalarSlot(ownGetDiffIndex(pos << 2, withPred ? qxvbench::planes().residual : nullptr), true)]
                .oneRef;
        qxvbench::Entry e{size + "/" + kHalfPelNames[pos] + "/rc" + std::to_string(rc) + (withPred ? "/predictor" : ""),
                          qxvbench::loop([=] {
                            qxvbench::PlaneSet& p = qxvbench::planes();
                            // Residual steps are in bytes: W values of two bytes make 2 * W, or 32
                            // for W = 16. The position is passed times four, so HH (3) becomes 12.
                            one(p.src[0], kStep, p.src[1], kStep, p.dst16s, 2 * W, withPred ? p.residual : nullptr,
                                2 * W, pos << 2, rc);
                          }),
                          qxvbench::loop([=] {
                            qxvbench::PlaneSet& p = qxvbench::planes();
                            // The kernel takes src[1] before src[0], the reverse of the entry, and
                            // no position, since the lookup has already fixed it.
                            k(p.src[1], kStep, p.src[0], kStep, p.dst16s, 2 * W, withPred ? p.residual : nullptr, 2 * W,
                              rc);
                          })};
#if QXVMD_BENCH_PEERS
        // diff_pixels only subtracts one block from another, so it is a peer just where nothing is
        // interpolated and no predictor takes part.
        if (pos == 0 && !withPred)
          e.peers.push_back({"ffmpeg-sse2", qxvbench::loop([] {
                               qxvbench::PlaneSet& p = qxvbench::planes();
                               for (int b = 0; b < W * W / 64; ++b) {
                                 // For W = 16 this walks the four 8x8 quarters: b = 3 gives 8 +
                                 // 512 = 520, column 8 of row 8. For W = 8 the loop runs once with
                                 // offset 0.
                                 const int off = 8 * (b & 1) + 8 * kStep * (b >> 1);
                                 ff_diff_pixels_sse2(p.dst16s + 64 * b, p.src[0] + off, p.src[1] + off, kStep);
                               }
                             })});
#endif
        // Copied, not moved, because the direct row below still takes the scalar runner and peers
        // from e.
        list.push_back(e);
        // The table's kernel called directly, beside the same peers: the
        // entry's checks and dispatch are the difference to the row above.
        if (pos == 0 && !withPred) {
          const auto& simd = W == 16 ? GetDiffTable_16x16 : GetDiffTable_8x8;
          qxvbench::Entry direct{size + "/FF/rc0/kernel", qxvbench::loop([k = simd[ownGetDiffIndex(0, nullptr)]] {
                                   qxvbench::PlaneSet& p = qxvbench::planes();
                                   k(p.src[1], kStep, p.src[0], kStep, p.dst16s, 2 * W, nullptr, 2 * W, 0);
                                 }),
                                 e.scalar, e.peers};
          list.push_back(direct);
        }
      }
  // Positions of the first and second reference; the last pair mixes HH with FF. Five pairs by two
  // roundings, less the skipped FF,FF with rc1, give 9 rows.
  const int pairs[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {3, 0}};
  for (const auto& pr : pairs)
    for (int rc = 0; rc < 2; ++rc) {
      const int f = pr[0], b = pr[1];
      if (f == 0 && b == 0 && rc == 1) continue;
      ownGetDiffKernelB* k = set[ownGetDiffScalarSlot(ownGetDiffIndexB(f << 2, b << 2), false)].twoRefs;
      list.push_back({size + "B/" + kHalfPelNames[f] + "," + kHalfPelNames[b] + "/rc" + std::to_string(rc),
                      qxvbench::loop([=] {
                        qxvbench::PlaneSet& p = qxvbench::planes();
                        two(p.src[0], kStep, p.src[1], kStep, f << 2, p.src[2], kStep, b << 2, p.dst16s, 2 * W, rc);
                      }),
                      qxvbench::loop([=] {
                        qxvbench::PlaneSet& p = qxvbench::planes();
                        // Both references come first here and src[0] last, while the entry starts
                        // with src[0].
                        k(p.src[1], kStep, p.src[2], kStep, p.src[0], kStep, p.dst16s, 2 * W, rc);
                      })});
    }
  return list;
}

// Interleaved chroma beside the chroma scalar sets.
std::vector<qxvbench::Entry> chromaEntries() {
  std::vector<qxvbench::Entry> list;
  for (int pos : {0, 3}) {
    list.push_back({std::string("GetDiff8x8_C2P2/") + kHalfPelNames[pos], qxvbench::loop([=] {
                      qxvbench::PlaneSet& p = qxvbench::planes();
                      qxviGetDiff8x8_8u16s_C2P2(p.src[0], kStep, p.src[1], kStep, p.dst16s, 16, p.residual, 16,
                                                pos << 2, 0);
                    }),
                    qxvbench::loop([=, k = GetDiffSetTable_C2P2_scalar[ownGetDiffScalarSlotC2P2(pos, 8)]] {
                      qxvbench::PlaneSet& p = qxvbench::planes();
                      k(p.src[1], kStep, p.src[0], kStep, p.dst16s, 16, p.residual, 16, 0);
                    })});
    // In the scalar lookup, 5 * pos repeats the position in two two-bit fields: 3 gives 3 * 4 + 3
    // = 15.
    list.push_back({std::string("GetDiff8x8B_C2P2/") + kHalfPelNames[pos] + "," + kHalfPelNames[pos],
                    qxvbench::loop([=] {
                      qxvbench::PlaneSet& p = qxvbench::planes();
                      qxviGetDiff8x8B_8u16s_C2P2(p.src[0], kStep, p.src[1], kStep, pos << 2, p.src[2], kStep, pos << 2,
                                                 p.dst16s, 16, p.residual, 16, 0);
                    }),
                    qxvbench::loop([=, k = GetDiffSetTableB_C2P2_scalar[ownGetDiffScalarSlotBC2P2(5 * pos, 8)]] {
                      qxvbench::PlaneSet& p = qxvbench::planes();
                      k(p.src[1], kStep, p.src[2], kStep, p.src[0], kStep, p.dst16s, 16, p.residual, 16, 0);
                    })});
  }
  list.push_back({"GetDiff4x4", qxvbench::loop([] {
                    qxvbench::PlaneSet& p = qxvbench::planes();
                    qxviGetDiff4x4_8u16s_C1(p.src[0], kStep, p.src[1], kStep, p.dst16s, 8);
                  }),
                  qxvbench::loop([] {
                    qxvbench::PlaneSet& p = qxvbench::planes();
                    ownqxviGetDiff4x4_8u16s_scalar(p.src[0], kStep, p.src[1], kStep, p.dst16s, 8);
                  })});
  return list;
}

// Runs during static initialisation, before main reads the registry. One family call for all three
// lists puts them under one heading, and the summary keeps this order: 16x16, 8x8, then chroma and
// 4x4.
const int kRegistered = [] {
  std::vector<qxvbench::Entry> all = entries<16>();
  for (auto& e : entries<8>()) all.push_back(e);
  for (auto& e : chromaEntries()) all.push_back(e);
  return qxvbench::family("Residual formation", all);
}();

}  // namespace
