// H.264 weighted prediction and block averaging beside their scalar twins
// and the peers' SIMD kernels: FFmpeg's h264 weight and biweight kernels,
// x264's and OpenH264's pixel averages.
//
// Every variant works on its own copy of the planes. The peers weight
// in place (FFmpeg's biweight writes over its second source), ours write a
// third block except where the export is in place itself; a check at start-up
// reports any peer whose samples differ from ours on the same inputs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "h264/inter/bipred_average.h"
#include "h264/inter/weight.h"
#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/planes.h"
#include "support/registry.h"

namespace {

// Builds three benchmark families: 8-bit weighting, 10-bit weighting with the 16-bit average, and
// 8-bit averaging. Each builder turns a case into an entry holding our kernel, where given its
// scalar twin, and the matching peers, each wrapped as a runner that owns its planes. Our kernels
// read a and b and write d, or work on d in place, while peers write p, so both results can be
// compared after one run on fresh planes. The builders run during static initialisation, through
// the constants at the end, so mismatches are printed while the entries are being built.
constexpr int kStep = 64;
// Two sources a and b, our destination d and a peer's in-place block p in
// a private copy of the planes (support/planes.h): 8-bit ones with a 64-byte
// step, or 16-bit ones of 16 x 16 contiguous samples. d and p start as
// copies of b.
template <class T>
struct Planes {
  // The pointers below are already set when this body runs. Starting p as b lets an in-place peer
  // find its second source there, and starting d as b gives our in-place weighting the same input
  // as the peer's.
  Planes() {
    std::memcpy(d, b, qxvbench::kPlaneBytes);
    std::memcpy(p, b, qxvbench::kPlaneBytes);
  }
  // Must stay declared before the pointers: members are initialised in declaration order, and
  // source() and dest() read it.
  qxvbench::PlaneSet set;
  T *a = source(0), *b = source(1), *d = dest(0), *p = dest(1);

 private:
  T* source(int i) {
    // The test has to be constexpr: the branches return different pointer types, and only the one
    // matching T may be instantiated.
    if constexpr (sizeof(T) == 1)
      return set.src[i];
    else
      return set.src16[i];
  }
  T* dest(int i) {
    if constexpr (sizeof(T) == 1)
      return set.dst[i];
    else
      return set.dst16[i];
  }
};
using Planes8 = Planes<uint8_t>;
using Planes16 = Planes<uint16_t>;

// A runner on its own planes.
template <class F>
qxvbench::Runner on(F f) {
  // The planes are made once per runner, not per call, so an in-place kernel works on its own
  // previous output from the second iteration on. The shared_ptr keeps the lambda copyable, with
  // copies sharing one set of planes, and still yields mutable planes from a const capture.
  return qxvbench::loop([f, planes = std::make_shared<Planes8>()] { f(*planes); });
}

// Compares w bytes in each of h rows; the bytes between the end of one row and the start of the
// next are not looked at.
bool sameBlock(const uint8_t* x, const uint8_t* y, int w, int h) {
  for (int r = 0; r < h; ++r)
    if (std::memcmp(x + r * kStep, y + r * kStep, w) != 0) return false;
  return true;
}

// Runs ours and a peer once on fresh planes and reports a difference.
template <class Ours, class Peer>
void crossCheck(const std::string& what, int w, int h, Ours ours, Peer peer) {
  // Two separate sets, so neither side sees the other's writes. A difference is only printed: the
  // peer still gets its row.
  Planes8 x, y;
  ours(x);
  peer(y);
  if (!sameBlock(x.d, y.p, w, h)) std::fprintf(stderr, "weight bench: %s differs from ours\n", what.c_str());
}

// ---------------------------------------------------------------------------
// Weighting.

struct BiCase {
  const char* name;
  int w, h;
  // w1 and o1 belong to source a, w2 and o2 to source b. The implicit pair 21 + 43 = 64 equals 1
  // << (5 + 1), so it leaves the overall level unchanged, while 40 + 27 = 67 raises it slightly.
  int logWD, w1, o1, w2, o2;  // implicit: logWD 5, offsets 0
};

const BiCase kBiCases[] = {
    {"BiDirWeight16x16/explicit", 16, 16, 5, 40, 3, 27, -1},
    {"BiDirWeight16x16/implicit", 16, 16, 5, 21, 0, 43, 0},
    {"BiDirWeight8x8/explicit", 8, 8, 5, 40, 3, 27, -1},
    {"BiDirWeight4x4/explicit", 4, 4, 5, 40, 3, 27, -1},
    {"BiDirWeight16x16/words path", 16, 16, 9, 300, 3, -100, -1},
};

using BiPeer = void (*)(uint8_t*, uint8_t*, ptrdiff_t, int, int, int, int, int);

std::vector<qxvbench::Entry> weightEntries() {
  std::vector<qxvbench::Entry> out;
  for (const BiCase& c : kBiCases) {
    const int slot = ownBiDirWeightSlot(c.w, c.h);
    // Two weighted sources are summed, so the shift is one more than logWD: 5 gives 6. The kernel
    // takes a single offset, hence the folding of o1 and o2 beforehand.
    const int32_t shift = c.logWD + 1, off = ownCombinedOffset(c.o1, c.o2);
    auto ours = [=](ownWeightKernel_8u* k) {
      return [=](Planes8& p) { k(p.a, p.b, p.d, kStep, kStep, kStep, shift, c.w1, c.w2, off, c.w, c.h); };
    };
    qxvbench::Entry e{c.name, on(ours(BiDirWeightTable_H264_P3P1[slot])),
                      on(ours(BiDirWeightTable_H264_P3P1_scalar[slot]))};
#if QXVMD_BENCH_PEERS
    std::vector<std::pair<const char*, BiPeer>> peers;
    if (c.w == 16) peers = {{"ffmpeg-ssse3", ff_h264_biweight_16_ssse3}, {"ffmpeg-sse2", ff_h264_biweight_16_sse2}};
    if (c.w == 8) peers = {{"ffmpeg-ssse3", ff_h264_biweight_8_ssse3}};
    if (c.w == 4) peers = {{"ffmpeg-mmxext", ff_h264_biweight_4_mmxext}};
    // Needed because the peers above are picked by width alone: the 300 / -100 case is 16 wide and
    // would otherwise get both 16-wide peers.
    if (c.w2 < 0 || c.w1 > 127) peers.clear();  // outside the peers' weight range
    for (const auto& [name, fn] : peers) {
      // p is destination and second source at once and holds b, so w2 comes before w1. The peer
      // takes the plain sum of the offsets, 3 + -1 = 2, and does the halving itself. The fn = fn
      // capture is there because C++17 lambdas cannot capture a structured binding directly.
      auto peer = [=, fn = fn](Planes8& p) { fn(p.p, p.a, kStep, c.h, c.logWD, c.w2, c.w1, c.o1 + c.o2); };
      crossCheck(std::string(c.name) + " " + name, c.w, c.h, ours(BiDirWeightTable_H264_P3P1[slot]), peer);
      e.peers.push_back({name, on(peer)});
    }
#endif
    out.push_back(std::move(e));
  }

  // Unidirectional, in place.
  struct UniCase {
    const char* name;
    int w, h, logWD, weight, offset;
  };
  for (const UniCase& c :
       {UniCase{"UniDirWeight16x16", 16, 16, 6, 90, -5}, UniCase{"UniDirWeight8x8", 8, 8, 6, 90, -5}}) {
    const int slot = ownBiDirWeightSlot(c.w, c.h);
    auto ours = [=](ownWeightKernel_8u* k) {
      // One-source weighting through the two-source kernel: d is passed as both sources and the
      // second weight is 0, so only the first term counts. The shift is logWD itself, without the
      // extra 1, and the offset goes in uncombined.
      return [=](Planes8& p) { k(p.d, p.d, p.d, kStep, kStep, kStep, c.logWD, c.weight, 0, c.offset, c.w, c.h); };
    };
    qxvbench::Entry e{c.name, on(ours(BiDirWeightTable_H264_P3P1[slot])),
                      on(ours(BiDirWeightTable_H264_P3P1_scalar[slot]))};
#if QXVMD_BENCH_PEERS
    auto* fn = c.w == 16 ? ff_h264_weight_16_sse2 : ff_h264_weight_8_sse2;
    auto peer = [=](Planes8& p) { fn(p.p, kStep, c.h, c.logWD, c.weight, c.offset); };
    crossCheck(std::string(c.name) + " ffmpeg-sse2", c.w, c.h, ours(BiDirWeightTable_H264_P3P1[slot]), peer);
    e.peers.push_back({"ffmpeg-sse2", on(peer)});
#endif
    out.push_back(std::move(e));
  }

  // The exports themselves: checks and dispatch around the same kernels.
  out.push_back({"qxviBiDirWeightBlock_H264_8u_P3P1R 16x16",
                 on([](Planes8& p) {
                   // The export takes logWD (5) and both offsets, where the kernel above takes the
                   // shift (6) and one combined offset. The empty third field means the entry has
                   // no scalar twin.
                   qxviBiDirWeightBlock_H264_8u_P3P1R(p.a, p.b, p.d, kStep, kStep, kStep, 5, 40, 3, 27, -1, {16, 16});
                 }),
                 {}});
  out.push_back({"qxviUniDirWeightBlock_H264_8u_C1IR 16x16",
                 on([](Planes8& p) {
                   qxviUniDirWeightBlock_H264_8u_C1IR(p.d, kStep, 6, 90, -5, {16, 16});
                 }),
                 {}});
  return out;
}

// ---------------------------------------------------------------------------
// 16-bit weighting at 10 bits and the 16-bit average.

template <class F>
qxvbench::Runner on16(F f) {
  return qxvbench::loop([f, planes = std::make_shared<Planes16>()] { f(*planes); });
}

std::vector<qxvbench::Entry> weight16Entries() {
  // Offsets 3 and -1 (8-bit units), -5 for the unidirectional case.
  auto biWith = [](ownWeightKernel_16u* k) {
    // Steps are 16 samples. The shift is 5 + 1, and offsets are scaled from 8-bit units by 1 <<
    // (10 - 8) = 4, so 3 and -1 become 12 and -4; 1023 is the largest 10-bit sample.
    return
        [=](Planes16& p) { k(p.a, p.b, p.d, 16, 16, 16, 6, 40, 27, ownCombinedOffset(3 * 4, -1 * 4), 16, 16, 1023); };
  };
  auto uniWith = [](ownWeightKernel_16u* k) {
    return [=](Planes16& p) { k(p.d, p.d, p.d, 16, 16, 16, 6, 90, 0, -5 * 4, 16, 16, 1023); };
  };
  auto avgWith = [](ownAverageKernel_16u* k) { return [=](Planes16& p) { k(p.a, p.b, p.d, 16, 16, 16, 16, 16); }; };
  qxvbench::Entry b{"BiDirWeight16x16 10-bit", on16(biWith(ownqxviWeightBlock_H264_16u)),
                    on16(biWith(ownqxviWeightBlock_H264_16u_scalar))};
  qxvbench::Entry u{"UniDirWeight16x16 10-bit", on16(uniWith(ownqxviWeightBlock_H264_16u)),
                    on16(uniWith(ownqxviWeightBlock_H264_16u_scalar))};
  qxvbench::Entry avg{"Average16x16 16-bit", on16(avgWith(ownqxviAverageBlock_H264_16u)),
                      on16(avgWith(ownqxviAverageBlock_H264_16u_scalar))};
#if QXVMD_BENCH_PEERS
  auto peerBi = [](Planes16& p) {
    // The step is in bytes here: 16 samples of 2 bytes make 32. Weights are swapped as in the
    // 8-bit case, since p holds b, and the offset sum 2 stays in 8-bit units because FFmpeg scales
    // it to the bit depth itself.
    ff_h264_biweight_16_10_sse2(reinterpret_cast<uint8_t*>(p.p), reinterpret_cast<uint8_t*>(p.a), 32, 16, 5, 27, 40, 2);
  };
  auto peerUni = [](Planes16& p) { ff_h264_weight_16_10_sse2(reinterpret_cast<uint8_t*>(p.p), 32, 16, 6, 90, -5); };
  auto check = [](auto ours, auto peer, const char* name) {
    Planes16 x, y;
    ours(x);
    peer(y);
    // One comparison covers the block, as its rows are contiguous: 16 x 16 x 2 = 512 bytes.
    if (std::memcmp(x.d, y.p, 16 * 16 * sizeof(uint16_t)) != 0)
      std::fprintf(stderr, "weight bench: 10-bit %s differs from ours\n", name);
  };
  check(biWith(ownqxviWeightBlock_H264_16u), peerBi, "bi");
  check(uniWith(ownqxviWeightBlock_H264_16u), peerUni, "uni");
  b.peers.push_back({"ffmpeg-sse2", on16(peerBi)});
  u.peers.push_back({"ffmpeg-sse2", on16(peerUni)});
#endif
  return {b, u, avg};
}

// ---------------------------------------------------------------------------
// Averaging.

std::vector<qxvbench::Entry> averageEntries() {
  std::vector<qxvbench::Entry> out;
  struct AvgCase {
    const char* name;
    int w, h;
  };
  for (const AvgCase& c : {AvgCase{"Average16x16", 16, 16}, AvgCase{"Average8x8", 8, 8}, AvgCase{"Average4x4", 4, 4},
                           AvgCase{"Average6x6/generic", 6, 6}, AvgCase{"Average13x16/generic", 13, 16}}) {
    const bool fixed = ownBlockAverageFixed(c.w, c.h);
    // The slot is looked up only for sizes with a fixed kernel; others, meant to be 6x6 and 13x16
    // here, take the general kernel. The scalar twin follows the same choice, so both sides of a
    // row do the same job.
    ownBlockAverageKernel* simd =
        fixed ? BlockAverageTable_H264_P3P1[ownBlockAverageSlot(c.w, c.h)] : ownqxviAverageBlock_H264_8u;
    ownBlockAverageKernel* twin =
        fixed ? BlockAverageTable_H264_P3P1_scalar[ownBlockAverageSlot(c.w, c.h)] : ownqxviAverageBlock_H264_8u_scalar;
    auto ours = [=](ownBlockAverageKernel* k) {
      // Width and height come before the steps here, the reverse of the weighting kernels' order.
      return [=](Planes8& p) { k(p.a, p.b, p.d, c.w, c.h, kStep, kStep, kStep); };
    };
    qxvbench::Entry e{c.name, on(ours(simd)), on(ours(twin))};
#if QXVMD_BENCH_PEERS
    using X264Avg = void (*)(uint8_t*, intptr_t, uint8_t*, intptr_t, uint8_t*, intptr_t, int);
    using OpenAvg = void (*)(uint8_t*, int32_t, const uint8_t*, int32_t, const uint8_t*, int32_t, int32_t);
    std::vector<std::pair<const char*, X264Avg>> x264;
    // Stays null for sizes without a case below, which then get no peer rows, as the x264 list
    // stays empty too.
    OpenAvg open = nullptr;
    const char* openName = "";
    if (c.w == 16 && c.h == 16) {
      x264 = {{"x264-sse2", x264_8_pixel_avg_16x16_sse2}, {"x264-ssse3", x264_8_pixel_avg_16x16_ssse3}};
      open = PixelAvgWidthEq16_sse2, openName = "openh264-sse2";
    } else if (c.w == 8 && c.h == 8) {
      x264 = {{"x264-sse2", x264_8_pixel_avg_8x8_sse2}};
      open = PixelAvgWidthEq8_mmx, openName = "openh264-mmx";
    } else if (c.w == 4 && c.h == 4) {
      x264 = {{"x264-ssse3", x264_8_pixel_avg_4x4_ssse3}};
      open = PixelAvgWidthEq4_mmx, openName = "openh264-mmx";
    }
    for (const auto& [name, fn] : x264) {
      // The last argument is x264's weight out of 64; 32 weighs both sources equally, giving the
      // plain rounded average. p is only written here, so repeated calls keep the same inputs.
      auto peer = [fn = fn](Planes8& p) { fn(p.p, kStep, p.a, kStep, p.b, kStep, 32); };
      crossCheck(std::string(c.name) + " " + name, c.w, c.h, ours(simd), peer);
      e.peers.push_back({name, on(peer)});
    }
    if (open) {
      // Only the height is passed, as the width is fixed by the function chosen above.
      auto peer = [=](Planes8& p) { open(p.p, kStep, p.a, kStep, p.b, kStep, c.h); };
      crossCheck(std::string(c.name) + " " + openName, c.w, c.h, ours(simd), peer);
      e.peers.push_back({openName, on(peer)});
    }
#endif
    out.push_back(std::move(e));
  }
  out.push_back({"qxviInterpolateBlock_H264_8u_P3P1R 16x16",
                 on([](Planes8& p) { qxviInterpolateBlock_H264_8u_P3P1R(p.a, p.b, p.d, 16, 16, kStep, kStep, kStep); }),
                 {}});
  return out;
}

// The constants exist for their initialisers, which build and register the families before main
// runs.
const int registeredWeight = qxvbench::family("H.264 weighted prediction (8-bit)", weightEntries());
const int registeredWeight16 = qxvbench::family("H.264 weighted prediction (16-bit)", weight16Entries());
const int registeredAverage = qxvbench::family("H.264 block averaging", averageEntries());

}  // namespace
