// Generic 8-bit block primitives, one registry per family (copies, averages,
// residual addition, differences, 4x4 sums): every kernel beside its scalar
// twin and the peer kernels of the same meaning. Blocks lie in the shared
// planes (support/planes.h) with 64-byte steps; "unaligned" cases move every pointer off the 16-byte
// grid (peers run in the aligned cases only, where their alignment
// contracts hold). Rows named ".../export" time the exported function of
// the shipped shared library, loaded beside the internal archive, which is
// the call a client makes.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <string>
#include <vector>

#include "core/block_add.h"
#include "core/block_average.h"
#include "core/block_copy.h"
#include "core/block_diff.h"
#include "core/block_sums.h"
#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/peers.h"
#include "support/planes.h"
#include "support/registry.h"

namespace {

using qxvbench::Entry;
using qxvbench::loop;
using qxvbench::Peer;

// One step serves the sources, the destination, the residual and the 16-bit views alike. At 64 it
// exceeds the widest block here, 16 samples, so successive 8-bit rows never overlap.
constexpr int kStep = 64;

// Pointers of one case into the shared planes: sources s1 and s2,
// destination d, residual r (read) and diff (differences written).
struct At {
  // Borrowed pointers: the runners copy an At by value and keep it long after the function that
  // made it returns, so the shared planes must neither move nor be freed while a runner can still
  // be called.
  uint8_t *s1, *s2, *d;
  int16_t *r, *diff;
};
At at(bool aligned) {
  qxvbench::PlaneSet& p = qxvbench::planes();
  // With off = 1 the 8-bit pointers move by 1, 2 and 3 bytes, so s1, s2 and d each get a different
  // misalignment. The 16-bit pointers r and diff move by one element, which is 2 bytes. With off =
  // 0 each pointer is the start of its plane, which the peers taking contiguous blocks rely on
  // below.
  const int off = aligned ? 0 : 1;
  return {p.src[0] + off, p.src[1] + 2 * off, p.dst[0] + 3 * off, p.residual + off, p.dst16s + off};
}

// A slot is 2 * position + rounding bit: slot 5 is position 2 (Y) with bit 1, hence "Y1". Position
// 0 interpolates nothing, so its two slots share the name "full".
const char* const kSlotNames[8] = {"full", "full", "X0", "X1", "Y0", "Y1", "XY0", "XY1"};
// Slot 1 is left out because it would add a second row named "full"; the other seven slots have
// distinct names.
constexpr int kDistinctSlots[] = {0, 2, 3, 4, 5, 6, 7};
const char* caseName(bool aligned) { return aligned ? "aligned" : "unaligned"; }

// An export of the shared library, or null when it cannot be loaded.
template <class F>
F* sharedExport(const char* name) {
  // The handle is never closed, so the function pointers taken from it stay valid for the whole
  // run. Each instantiation for another F has its own static, but dlopen hands back the already
  // loaded library. RTLD_NOW resolves the library's symbols at load time, which keeps lazy binding
  // out of the timed calls.
  static void* const lib = dlopen(QXVMD_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  // The result is also null when the library loads but lacks the name, so callers must test it
  // before building a row. dlsym knows no types: F has to match the real signature of the export,
  // and nothing checks that it does.
  return lib ? reinterpret_cast<F*>(dlsym(lib, name)) : nullptr;
}
using CopyExport = qxvStatus(const qxv8u*, qxv32s, qxv8u*, qxv32s);
using CopyHPExport = qxvStatus(const qxv8u*, qxv32s, qxv8u*, qxv32s, qxv32s, qxv32s);

#if QXVMD_BENCH_PEERS
using qxvbench::ffmpegHpel;
#endif

// The slots of a pair of eight-slot copy-signature tables (copies and
// interpolated averages), with the peers of each slot in the aligned case.
template <class PeersOf>
void addTables(std::vector<Entry>& e, const std::string& name, ownCopyKernel* const* simd, ownCopyKernel* const* scalar,
               PeersOf peersOf) {
  for (bool aligned : {true, false})
    for (int slot : kDistinctSlots) {
      const At a = at(aligned);
      // Both columns of a row go through this one lambda, so the kernel and its scalar twin get
      // identical pointers and steps. The pointers are captured by value because the runner
      // outlives this iteration.
      auto run = [a](ownCopyKernel* k) { return loop([k, a] { k(a.s1, kStep, a.d, kStep); }); };
      // peersOf is called only for the aligned case. The empty vector has to be spelled with its
      // type, since a bare {} cannot be an operand of the conditional operator.
      e.push_back({name + "/" + kSlotNames[slot] + "/" + caseName(aligned), run(simd[slot]), run(scalar[slot]),
                   aligned ? peersOf(slot, a) : std::vector<Peer>{}});
    }
}

// The lambda is called on the spot, so the whole family is built and registered during static
// initialisation; the int only gives that call a place to run. Families in this file register in
// the order of their definitions.
const int kCopies = qxvbench::family("Block copies", [] {
  std::vector<Entry> e;
  struct Size {
    const char* name;
    // The width and height only choose and parametrise the peers. Our kernels get neither, as each
    // table is already bound to one block size.
    int w, h;
    ownCopyKernel* const* simd;
    ownCopyKernel* const* scalar;
  };
  const Size sizes[] = {{"Copy16x16HP", 16, 16, CopyHPTable_16x16, CopyHPTable_16x16_scalar},
                        {"Copy16x8HP", 16, 8, CopyHPTable_16x8, CopyHPTable_16x8_scalar},
                        {"Copy8x8HP", 8, 8, CopyHPTable_8x8, CopyHPTable_8x8_scalar},
                        {"Copy8x4HP", 8, 4, CopyHPTable_8x4, CopyHPTable_8x4_scalar}};
  for (const Size& s : sizes)
    addTables(e, s.name, s.simd, s.scalar, [s](int slot, const At& a) {
      std::vector<Peer> peers;
#if QXVMD_BENCH_PEERS
      // hpeldsp: first index 0 for 16 wide, 1 for 8 wide; rounding down
      // from the no_rnd table.
      const int pos = slot >> 1, size = s.w == 16 ? 0 : 1;
      // Slot 5 gives pos 2 with bit 0 set, so Y1 is set beside put_no_rnd_pixels_tab[size][2];
      // slot 4 takes the same position from put_pixels_tab.
      const ff_op_pixels_func f =
          (slot & 1) ? ffmpegHpel().put_no_rnd_pixels_tab[size][pos] : ffmpegHpel().put_pixels_tab[size][pos];
      // The hpeldsp functions fix only the width and take the height as an argument, so 16x8 runs
      // the same function as 16x16 with h = 8.
      const int h = s.h;
      peers.push_back({"ffmpeg", loop([f, a, h] { f(a.d, a.s1, kStep, h); })});
      // The x264 and OpenH264 functions here are plain copies, so they match the full-sample slot
      // alone; half-sample rows have FFmpeg as their single peer.
      if (pos == 0) {
        if (s.w == 16) {
          peers.push_back({"x264-sse", loop([a, h] { x264_8_mc_copy_w16_sse(a.d, kStep, a.s1, kStep, h); })});
          if (h == 16)
            peers.push_back({"openh264-sse2", loop([a] { WelsCopy16x16_sse2(a.d, kStep, a.s1, kStep); })});
          else
            peers.push_back({"openh264-sse2", loop([a] { WelsCopy16x8NotAligned_sse2(a.d, kStep, a.s1, kStep); })});
        } else {
          peers.push_back({"x264-mmx", loop([a, h] { x264_8_mc_copy_w8_mmx(a.d, kStep, a.s1, kStep, h); })});
          if (h == 8)
            peers.push_back({"openh264-mmx", loop([a] { WelsCopy8x8_mmx(a.d, kStep, a.s1, kStep); })});
          else
            peers.push_back({"openh264-c", loop([a] { WelsCopy8x4_c(a.d, kStep, a.s1, kStep); })});
        }
      }
#else
      (void)slot, (void)a, (void)s;
#endif
      return peers;
    });
  // The exports, aligned, beside the same peers.
  const At a = at(true);
  struct Full {
    const char* name;
    int w;
  };
  for (const Full& f : {Full{"qxviCopy8x8_8u_C1R", 8}, Full{"qxviCopy16x16_8u_C1R", 16}}) {
    CopyExport* x = sharedExport<CopyExport>(f.name);
    // A missing library or symbol drops just this row; the kernel rows above and the remaining
    // exports are still registered.
    if (!x) continue;
    std::vector<Peer> peers;
#if QXVMD_BENCH_PEERS
    const ff_op_pixels_func p = ffmpegHpel().put_pixels_tab[f.w == 16 ? 0 : 1][0];
    const int h = f.w;
    peers.push_back({"ffmpeg", loop([p, a, h] { p(a.d, a.s1, kStep, h); })});
    if (f.w == 8)
      peers.push_back({"x264-mmx", loop([a] { x264_8_mc_copy_w8_mmx(a.d, kStep, a.s1, kStep, 8); })});
    else
      peers.push_back({"x264-sse", loop([a] { x264_8_mc_copy_w16_sse(a.d, kStep, a.s1, kStep, 16); })});
#endif
    // The empty third field is the scalar twin, which an export does not have. Passing the
    // returned status to DoNotOptimize keeps it in use, as it would be for a client that checks
    // it.
    e.push_back({std::string(f.name) + "/export",
                 loop([x, a] { benchmark::DoNotOptimize(x(a.s1, kStep, a.d, kStep)); }),
                 {},
                 peers});
  }
  struct HP {
    const char* name;
    int h;
  };
  for (const HP& f : {HP{"qxviCopy8x8HP_8u_C1R", 8}, HP{"qxviCopy8x4HP_8u_C1R", 4}}) {
    CopyHPExport* x = sharedExport<CopyHPExport>(f.name);
    if (!x) continue;
    for (int slot : kDistinctSlots) {
      // The export takes position and rounding as two arguments instead of a slot, so slot 7
      // becomes pos 3, rc 1. The same pair selects the peer, which keeps both sides of the row on
      // the same interpolation.
      const int pos = slot >> 1, rc = slot & 1, h = f.h;
      std::vector<Peer> peers;
#if QXVMD_BENCH_PEERS
      const ff_op_pixels_func p = rc ? ffmpegHpel().put_no_rnd_pixels_tab[1][pos] : ffmpegHpel().put_pixels_tab[1][pos];
      peers.push_back({"ffmpeg", loop([p, a, h] { p(a.d, a.s1, kStep, h); })});
#else
      (void)h;
#endif
      e.push_back({std::string(f.name) + "/" + kSlotNames[slot] + "/export",
                   loop([x, a, pos, rc] { benchmark::DoNotOptimize(x(a.s1, kStep, a.d, kStep, pos, rc)); }),
                   {},
                   peers});
    }
  }
  return e;
}());

const int kAverages = qxvbench::family("Block averages", [] {
  std::vector<Entry> e;
  struct Size {
    const char* name;
    int w;
    ownAverageKernel* const* simd;
    ownAverageKernel* const* scalar;
  };
  const Size sizes[] = {
      {"InterpolateAverage16x16", 16, InterpolateAverageTable_16x16, InterpolateAverageTable_16x16_scalar},
      {"InterpolateAverage8x8", 8, InterpolateAverageTable_8x8, InterpolateAverageTable_8x8_scalar}};
  for (const Size& s : sizes)
    addTables(e, s.name, s.simd, s.scalar, [s](int slot, const At& a) {
      std::vector<Peer> peers;
#if QXVMD_BENCH_PEERS
      // The in-place averages of hpeldsp round up; its rounding-down
      // average exists for 16 wide only.
      const int pos = slot >> 1, size = s.w == 16 ? 0 : 1, h = s.w;
      ff_op_pixels_func f = nullptr;
      // Slots 0, 2, 4 and 6 use the rounding-up table at either width. Slots 3, 5 and 7 find a
      // function only for 16 wide; for 8 wide f stays null and the row is registered without a
      // peer. The no_rnd table has no size index, unlike the others.
      if (!(slot & 1) || pos == 0)
        f = ffmpegHpel().avg_pixels_tab[size][pos];
      else if (s.w == 16)
        f = ffmpegHpel().avg_no_rnd_pixels_tab[pos];
      if (f) peers.push_back({"ffmpeg", loop([f, a, h] { f(a.d, a.s1, kStep, h); })});
#else
      (void)slot, (void)a, (void)s;
#endif
      return peers;
    });
  for (bool aligned : {true, false}) {
    const At a = at(aligned);
    // These kernels average two separate sources into a third block, whereas the table kernels
    // above are called with one source and the destination.
    auto run = [a](ownAverage3Kernel* k) { return loop([k, a] { k(a.s1, kStep, a.s2, kStep, a.d, kStep); }); };
    std::vector<Peer> p16, p8;
#if QXVMD_BENCH_PEERS
    if (aligned) {
      p16 = {{"x264-sse2", loop([a] { x264_8_pixel_avg_16x16_sse2(a.d, kStep, a.s1, kStep, a.s2, kStep, 32); })},
             {"openh264-sse2", loop([a] { PixelAvgWidthEq16_sse2(a.d, kStep, a.s1, kStep, a.s2, kStep, 16); })}};
      p8 = {{"x264-sse2", loop([a] { x264_8_pixel_avg_8x8_sse2(a.d, kStep, a.s1, kStep, a.s2, kStep, 32); })},
            {"openh264-mmx", loop([a] { PixelAvgWidthEq8_mmx(a.d, kStep, a.s1, kStep, a.s2, kStep, 8); })},
            {"ffmpeg-c", loop([a] { ff_put_pixels8_l2_8(a.d, a.s1, a.s2, kStep, kStep, kStep, 8); })}};
    }
#endif
    e.push_back({std::string("Average16x16_C1R/") + caseName(aligned), run(ownqxviAverage16x16_8u_C1R),
                 run(ownqxviAverage16x16_8u_C1R_scalar), p16});
    e.push_back({std::string("Average8x8_C1R/") + caseName(aligned), run(ownqxviAverage8x8_8u_C1R),
                 run(ownqxviAverage8x8_8u_C1R_scalar), p8});
  }
  return e;
}());

const int kAdds = qxvbench::family("Residual addition", [] {
  std::vector<Entry> e;
  for (bool aligned : {true, false}) {
    const At a = at(aligned);
    const std::string c = caseName(aligned);
    for (int slot : kDistinctSlots) {
      auto run = [a](ownAddHPKernel* k) { return loop([k, a] { k(a.r, kStep, a.s1, kStep, a.d, kStep); }); };
      e.push_back(
          {std::string("Add8x8HP/") + kSlotNames[slot] + "/" + c, run(AddHPTable[slot]), run(AddHPTable_scalar[slot])});
    }
    // The timed body holds nothing but the addition, so d enters each call as the previous call
    // left it. Add nothing here to restore it, or that work would be timed too.
    auto inPlace = [a](ownAddInPlaceKernel* k) { return loop([k, a] { k(a.r, kStep, a.d, kStep); }); };
    std::vector<Peer> peers;
#if QXVMD_BENCH_PEERS
    // The peers take the residual as 64 contiguous values.
    if (aligned) {
      // This is the start of the residual plane, equal to a.r because off is 0 in the aligned
      // case. Our kernel reads its eight rows kStep apart, while the peers read the 64 values in
      // one run.
      int16_t* b = qxvbench::planes().residual;
      peers = {{"ffmpeg-sse2", loop([a, b] { ff_add_pixels_clamped_sse2(b, a.d, kStep); })},
               {"ffmpeg-c", loop([a, b] { ff_add_pixels_clamped_c(b, a.d, kStep); })}};
    }
#endif
    e.push_back({"Add8x8_C1IRS/" + c, inPlace(ownqxviAdd8x8_16s8u), inPlace(ownqxviAdd8x8_16s8u_scalar), peers});
    using AddExport = qxvStatus(const qxv16s*, qxv32s, qxv8u*, qxv32s);
    // The export is looked up in both passes, but the test of aligned lets its row be added only
    // once, in the pass that has also filled peers.
    if (AddExport* x = sharedExport<AddExport>("qxviAdd8x8_16s8u_C1IRS"); x && aligned)
      e.push_back({"qxviAdd8x8_16s8u_C1IRS/export",
                   loop([x, a] { benchmark::DoNotOptimize(x(a.r, kStep, a.d, kStep)); }),
                   {},
                   peers});
    auto addC = [a](ownAddCKernel* k) { return loop([k, a] { k(17, a.d, kStep); }); };
    e.push_back({"AddC8x8_C1IR/" + c, addC(ownqxviAddC8x8_16s8u), addC(ownqxviAddC8x8_16s8u_scalar)});
  }
  return e;
}());

const int kDiffs = qxvbench::family("Block differences", [] {
  std::vector<Entry> e;
  for (bool aligned : {true, false}) {
    const At a = at(aligned);
    const std::string c = caseName(aligned);
    auto sub8 = [a](ownSubKernel* k) { return loop([k, a] { k(a.s1, kStep, a.s2, kStep, a.diff, kStep); }); };
    // The 8-bit planes are reread as 16-bit samples, two neighbouring bytes forming one value:
    // bytes 200 and 200 give 200 * 256 + 200 = 51400. Inputs may therefore span the full 16-bit
    // range.
    auto sub16 = [a](ownSub16uKernel* k) {
      return loop([k, a] {
        k(reinterpret_cast<uint16_t*>(a.s1), kStep, reinterpret_cast<uint16_t*>(a.s2), kStep, a.diff, kStep);
      });
    };
    std::vector<Peer> peers, sadPeers;
#if QXVMD_BENCH_PEERS
    // The peer writes 64 contiguous differences and takes one step.
    if (aligned) {
      int16_t* b = qxvbench::planes().dst16s;
      peers = {{"ffmpeg-sse2", loop([a, b] { ff_diff_pixels_sse2(b, a.s1, a.s2, kStep); })}};
      // No single peer yields both results, so two calls are timed as one body to match the work
      // of SubSAD8x8. The SAD comes back only as a return value, so it must be consumed.
      sadPeers = {{"ffmpeg+x264", loop([a, b] {
                     ff_diff_pixels_sse2(b, a.s1, a.s2, kStep);
                     benchmark::DoNotOptimize(x264_8_pixel_sad_8x8_mmx2(a.s1, kStep, a.s2, kStep));
                   })}};
    }
#endif
    e.push_back({"Sub16x16_8u16s/" + c, sub8(ownqxviSub16x16_8u16s), sub8(ownqxviSub16x16_8u16s_scalar)});
    e.push_back({"Sub8x8_8u16s/" + c, sub8(ownqxviSub8x8_8u16s), sub8(ownqxviSub8x8_8u16s_scalar), peers});
    e.push_back({"Sub4x4_8u16s/" + c, sub8(ownqxviSub4x4_8u16s), sub8(ownqxviSub4x4_8u16s_scalar)});
    e.push_back({"Sub8x8_16u16s/" + c, sub16(ownqxviSub8x8_16u16s), sub16(ownqxviSub8x8_16u16s_scalar)});
    e.push_back({"Sub4x4_16u16s/" + c, sub16(ownqxviSub4x4_16u16s), sub16(ownqxviSub4x4_16u16s_scalar)});
    // The SAD is stored at the start of the destination plane, which is free for use as scratch
    // here because the differences go to a.diff.
    auto sad = [a](ownSubSADKernel* k) {
      return loop([k, a] { k(a.s1, kStep, a.s2, kStep, a.diff, kStep, reinterpret_cast<int32_t*>(a.d)); });
    };
    e.push_back({"SubSAD8x8_8u16s/" + c, sad(ownqxviSubSAD8x8_8u16s), sad(ownqxviSubSAD8x8_8u16s_scalar), sadPeers});
  }
  return e;
}());

// The differences, when written, go to a contiguous block.
const int kSums = qxvbench::family("Block sums", [] {
  std::vector<Entry> e;
  for (bool aligned : {true, false}) {
    const At a = at(aligned);
    const std::string c = caseName(aligned);
    // The destination plane serves as the array of sums. A 16x16 block has sixteen 4x4 blocks, so
    // its 16-bit sums take 32 bytes; an 8x8 block has four, taking 8 bytes.
    int16_t* sums = reinterpret_cast<int16_t*>(a.d);
    auto withDiff = [a, sums](ownSumsDiff8uKernel* k) {
      return loop([=] { k(a.s1, kStep, a.s2, kStep, sums, a.diff); });
    };
    auto sumsOnly = [a, sums](ownSums8uKernel* k) { return loop([=] { k(a.s1, kStep, a.s2, kStep, sums); }); };
    auto wide = [a](ownSumsDiff16uKernel* k) {
      return loop([=] {
        k(reinterpret_cast<uint16_t*>(a.s1), kStep, reinterpret_cast<uint16_t*>(a.s2), kStep,
          reinterpret_cast<int32_t*>(a.d), a.diff);
      });
    };
    // The two predictions are 8x8 blocks side by side in one plane, so s2 + 8 starts where the
    // first ends. The outputs are packed the same way: the first block fills 4 sums and 64
    // differences, hence sums + 4 and a.diff + 64 for the second.
    auto c2p2 = [a, sums](ownSumsDiffC2P2Kernel* k) {
      return loop([=] { k(a.s1, kStep, a.s2, kStep, a.s2 + 8, kStep, sums, a.diff, sums + 4, a.diff + 64); });
    };
    // This calls the same kernels as wide, but with a null difference pointer, so the "/sums/"
    // rows time them without the difference output.
    auto wideSums = [a](ownSumsDiff16uKernel* k) {
      return loop([=] {
        k(reinterpret_cast<uint16_t*>(a.s1), kStep, reinterpret_cast<uint16_t*>(a.s2), kStep,
          reinterpret_cast<int32_t*>(a.d), nullptr);
      });
    };
    std::vector<Peer> peers, peers16;
#if QXVMD_BENCH_PEERS
    // x264 takes fixed steps (16 and 32 samples) and returns the four sums
    // through a 2x2 Hadamard.
    if (aligned) {
      // Capturing this reference by reference is sound after the scope ends, because the lambda
      // then refers to the PlaneSet itself and not to the local name.
      qxvbench::PlaneSet& p = qxvbench::planes();
      peers = {{"x264-sse2", loop([&p] {
                  int16_t dc[4];
                  x264_8_sub8x8_dct_dc_sse2(dc, p.src[2], p.src[3]);
                  benchmark::DoNotOptimize(dc);
                })}};
      // The 10-bit function returns its sums as 32-bit values, so it is paired with the 16u32s
      // rows, and the 8-bit one with the 8u16s rows.
      peers16 = {{"x264-10-sse2", loop([&p] {
                    int32_t dc[4];
                    x264_10_sub8x8_dct_dc_sse2(dc, p.src16[0], p.src16[1]);
                    benchmark::DoNotOptimize(dc);
                  })}};
    }
#endif
    e.push_back({"SumsDiff16x16Blocks4x4_8u16s/" + c, withDiff(ownqxviSumsDiff16x16Blocks4x4_8u16s),
                 withDiff(ownqxviSumsDiff16x16Blocks4x4_8u16s_scalar)});
    e.push_back({"SumsDiff8x8Blocks4x4_8u16s/" + c, withDiff(ownqxviSumsDiff8x8Blocks4x4_8u16s),
                 withDiff(ownqxviSumsDiff8x8Blocks4x4_8u16s_scalar)});
    e.push_back({"Sums16x16Blocks4x4_8u16s/" + c, sumsOnly(ownqxviSums16x16Blocks4x4_8u16s),
                 sumsOnly(ownqxviSums16x16Blocks4x4_8u16s_scalar)});
    // The peers go to sums-only rows of 8x8 blocks, since they produce four sums and write no
    // differences; beside a row that stores differences they would be doing less work.
    e.push_back({"Sums8x8Blocks4x4_8u16s/" + c, sumsOnly(ownqxviSums8x8Blocks4x4_8u16s),
                 sumsOnly(ownqxviSums8x8Blocks4x4_8u16s_scalar), peers});
    e.push_back({"SumsDiff16x16Blocks4x4_16u32s/" + c, wide(ownqxviSumsDiff16x16Blocks4x4_16u32s),
                 wide(ownqxviSumsDiff16x16Blocks4x4_16u32s_scalar)});
    e.push_back({"SumsDiff8x8Blocks4x4_16u32s/" + c, wide(ownqxviSumsDiff8x8Blocks4x4_16u32s),
                 wide(ownqxviSumsDiff8x8Blocks4x4_16u32s_scalar)});
    e.push_back({"SumsDiff16x16Blocks4x4_16u32s/sums/" + c, wideSums(ownqxviSumsDiff16x16Blocks4x4_16u32s),
                 wideSums(ownqxviSumsDiff16x16Blocks4x4_16u32s_scalar)});
    e.push_back({"SumsDiff8x8Blocks4x4_16u32s/sums/" + c, wideSums(ownqxviSumsDiff8x8Blocks4x4_16u32s),
                 wideSums(ownqxviSumsDiff8x8Blocks4x4_16u32s_scalar), peers16});
    e.push_back({"SumsDiff8x8Blocks4x4_8u16s_C2P2/" + c, c2p2(ownqxviSumsDiff8x8Blocks4x4_8u16s_C2P2),
                 c2p2(ownqxviSumsDiff8x8Blocks4x4_8u16s_C2P2_scalar)});
    // Everything below runs in the aligned pass only, so each export gets one row and finds peers
    // and peers16 already filled.
    if (!aligned) continue;
    // The exports with a null pDiff: sums only.
    using Sums8Export = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv16s*, qxv16s*);
    using Sums16Export = qxvStatus(const qxv16u*, qxv32s, const qxv16u*, qxv32s, qxv32s*, qxv16s*);
    if (auto* x = sharedExport<Sums8Export>("qxviSumsDiff8x8Blocks4x4_8u16s_C1"))
      e.push_back({"qxviSumsDiff8x8Blocks4x4_8u16s_C1/sums/export",
                   loop([=] { benchmark::DoNotOptimize(x(a.s1, kStep, a.s2, kStep, sums, nullptr)); }),
                   {},
                   peers});
    if (auto* x = sharedExport<Sums16Export>("qxviSumsDiff8x8Blocks4x4_16u32s_C1R"))
      e.push_back({"qxviSumsDiff8x8Blocks4x4_16u32s_C1R/sums/export",
                   loop([=] {
                     benchmark::DoNotOptimize(x(reinterpret_cast<uint16_t*>(a.s1), kStep,
                                                reinterpret_cast<uint16_t*>(a.s2), kStep,
                                                reinterpret_cast<int32_t*>(a.d), nullptr));
                   }),
                   {},
                   peers16});
  }
  return e;
}());

}  // namespace
