// Motion-estimation metrics: every export beside its scalar twin and beside
// the peer kernels of the same meaning: FFmpeg's me_cmp SADs, Hadamard sums
// and SSEs as ff_me_cmp_init selects them, libavutil's pixelutils SADs,
// OpenH264's SADs, four-position SADs and SATDs (which halve each 4x4 sum).
// Blocks sit in 64-byte-aligned planes with a 64-byte step, the source
// 16-byte aligned (FFmpeg needs it), the reference one byte off the grid, as
// in a motion search.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "metrics/edges.h"
#include "metrics/field_sad.h"
#include "metrics/mad.h"
#include "metrics/sad.h"
#include "metrics/sad_blocks.h"
#include "metrics/sad_c2.h"
#include "metrics/sad_map.h"
#include "metrics/satd.h"
#include "metrics/ssd.h"
#include "metrics/variance.h"
#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/peers.h"
#include "support/registry.h"

namespace {

using qxvbench::loop;

// Bytes per row in the 8-bit and the 16-bit planes alike. A 16-bit row therefore holds 32 samples,
// and a 16-sample block that starts one sample in still ends inside it.
constexpr int kStep = 64;
// A 16-row block that starts one row down and also reads the row below it ends at row 17, well
// within 40.
constexpr int kRows = 40;

// Repeatable pseudo-random samples: planes 0 and 1 are the 8-bit source and reference, 2 and 3 the
// 16-bit pair. The fixed seed gives the same samples on each run, so timings of different runs
// compare equal work.
struct Planes {
  Planes() {
    uint32_t x = 2024;
    for (auto*& p : plane) {
      // aligned_alloc wants a size that is a multiple of the alignment: 64 * 40 = 2560 is one, and
      // stays so while kStep is a multiple of 64.
      p = static_cast<uint8_t*>(std::aligned_alloc(64, kStep * kRows));
      // A linear congruential generator modulo 2^32. The top byte is taken because the low bits of
      // such a generator repeat after short periods. x runs on from plane to plane, so source and
      // reference get different samples.
      for (int i = 0; i < kStep * kRows; ++i) p[i] = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    }
    // 16-bit planes keep 12-bit samples.
    for (int k = 2; k < 4; ++k)
      for (int i = 0; i < kStep * kRows / 2; ++i) reinterpret_cast<uint16_t*>(plane[k])[i] &= 0x0FFF;
  }
  uint8_t* plane[4];
  // The accessors are const but return writable pointers, since const covers the array of pointers
  // and not the samples. The runners rely on this: their lambdas take non-const arguments.
  uint8_t* src() const { return plane[0]; }
  uint8_t* ref() const { return plane[1] + 1; }
  uint16_t* src16() const { return reinterpret_cast<uint16_t*>(plane[2]); }
  // The offset is one sample, so two bytes: off the 16-byte grid, yet still aligned for uint16_t.
  uint16_t* ref16() const { return reinterpret_cast<uint16_t*>(plane[3]) + 1; }
};

// Built on the first call, then shared by all runners of this file. A kernel that wrote to the
// planes would change the input of each runner after it.
const Planes& planes() {
  static const Planes p;
  return p;
}

// Common destination for single results. It lies outside the lambdas, so a computed value is
// stored and not just dropped.
int32_t sink;
// Both map layouts fit: the shifted one writes elements 1 to 16. The alignment is what makes
// element 0 the start of an aligned map.
alignas(16) uint16_t mapOut[64];

// Runners that call f(source, reference) once per iteration on the 8-bit or
// the 16-bit planes.
template <class F>
qxvbench::Runner on8(F f) {
  // The planes are looked up in each iteration, so this small cost is part of the time of export,
  // twin and peer alike.
  return loop([f] { f(planes().src(), planes().ref()); });
}
// Same as on8 for uint16_t samples. f must take uint16_t pointers, so kernels for signed samples
// cast inside their lambda.
template <class F>
qxvbench::Runner on16(F f) {
  return loop([f] { f(planes().src16(), planes().ref16()); });
}

#if QXVMD_BENCH_PEERS
// peersOf takes a null result to mean that there is no me_cmp context. The lambdas below call this
// when they run, not when they are built, so building a peer does not dereference it.
const FFMECmpContext* ffmpeg() { return qxvbench::ffmpegMeCmp(); }

// FFmpeg kernel of width index w (0: 16, 1: 8) and position p (pix_abs order
// 0 full, 1 x2, 2 y2, 3 xy2), on h rows.
qxvbench::Peer ffmpegPixAbs(int w, int p, int h) {
  // The names are indexed by p, and all start with "ffmpeg", which is what peersOf looks for.
  const char* names[4] = {"ffmpeg", "ffmpeg-x2", "ffmpeg-y2", "ffmpeg-xy2"};
  return {names[p],
          on8([w, p, h](uint8_t* s, uint8_t* r) { sink = ffmpeg()->pix_abs[w][p](nullptr, s, r, kStep, h); })};
}

// bits is the base-2 logarithm of the block side: 4 gives 16x16, 3 gives 8x8. The third argument,
// 1, promises alignment of the first block only, which fits the planes: the source is aligned, the
// reference is one byte off.
qxvbench::Peer pixelutils(int bits) {
  av_pixelutils_sad_fn f = av_pixelutils_get_sad_fn(bits, bits, 1, nullptr);
  return {"ffmpeg-pixelutils", on8([f](uint8_t* s, uint8_t* r) { sink = f(s, kStep, r, kStep); })};
}

// The kernel is a template argument, so the lambda captures nothing and names the function
// directly instead of going through a stored pointer.
template <int32_t (*F)(uint8_t*, int32_t, uint8_t*, int32_t)>
qxvbench::Peer openh264(const char* name) {
  return {name, on8([](uint8_t* s, uint8_t* r) { sink = F(s, kStep, r, kStep); })};
}

// OpenH264's four-position SADs, called n / 4 times (4 positions each).
template <void (*F)(uint8_t*, int32_t, uint8_t*, int32_t, int32_t*)>
qxvbench::Peer openh264Four(int n) {
  return {"openh264-4x-four", on8([n](uint8_t* s, uint8_t* r) {
            int32_t sad[4];
            for (int i = 0; i < n; i += 4) {
              // Each call scores the positions above, below, left and right of the one given.
              // Starting one row down keeps the upper one inside the plane: for i = 0 it is at
              // byte 1 + 64 + 1 - 64 = 2, and without the added row it would be at -62.
              F(s, kStep, r + kStep + i + 1, kStep, sad);
              // One store uses all four sums. It is not a candidate's score: four 16x16 sums can
              // reach 4 * 65280 = 261120, and the cast keeps only the low 16 bits.
              mapOut[i] = static_cast<uint16_t>(sad[0] + sad[1] + sad[2] + sad[3]);
            }
          })};
}
#endif

// Drops the peers that need the me_cmp context when there is none. The choice goes by name:
// pixelutils peers also start with "ffmpeg" but hold their own function pointer, so they stay, as
// do names with another prefix. A new peer that calls ffmpeg() must carry the prefix to be dropped
// here. Otherwise the list comes back unchanged.
std::vector<qxvbench::Peer> peersOf(std::vector<qxvbench::Peer> list) {
#if QXVMD_BENCH_PEERS
  if (!ffmpeg()) {
    std::vector<qxvbench::Peer> kept;
    for (auto& p : list)
      if (p.name.rfind("ffmpeg-pixelutils", 0) == 0 || p.name.rfind("ffmpeg", 0) != 0) kept.push_back(p);
    return kept;
  }
#endif
  return list;
}

// Indexed by slot. The exports take 4 * slot as their type argument, so slot 2, HF, is type 8. The
// first letter is the horizontal position, the second the vertical one.
const char* const kPos[4] = {"FF", "FH", "HF", "HH"};

template <class T>
using SadExport = qxvStatus(const T*, qxv32s, const T*, qxv32s, qxv32s*, qxv32s);

// Adds one row for each half-sample position. The export picks the position from its last
// argument, while the twin is a table with one function per slot, so both must keep the same
// order. ffWidth, h and bits only choose peers and have no effect for 16-bit samples; bits = 0
// adds no pixelutils peer.
template <class T>
void addHpel(std::vector<qxvbench::Entry>& e, const char* name, SadExport<T>* exp,
             qxvStatus (*const* twin)(const T*, int32_t, const T*, int32_t, int32_t*), int ffWidth, int h, int bits) {
  for (int slot = 0; slot < 4; ++slot) {
    std::vector<qxvbench::Peer> peers;
#if QXVMD_BENCH_PEERS
    if constexpr (sizeof(T) == 1) {
      // pix_abs positions: x2 is our HF (slot 2), y2 our FH (slot 1).
      const int ffPos[4] = {0, 2, 1, 3};
      peers.push_back(ffmpegPixAbs(ffWidth, ffPos[slot], h));
      // The pixelutils SADs work on whole samples, so they belong beside slot 0 alone.
      if (slot == 0 && bits) peers.push_back(pixelutils(bits));
    }
#else
    (void)ffWidth, (void)h, (void)bits;
#endif
    auto* t = twin[slot];
    // Picks the planes by sample type. if constexpr discards the other branch, which would hand f
    // pointers of the wrong type and fail to compile.
    auto call = [](auto f) {
      if constexpr (sizeof(T) == 1)
        return on8(f);
      else
        return on16(f);
    };
    e.push_back({std::string(name) + "/" + kPos[slot],
                 call([exp, slot](T* s, T* r) { exp(s, kStep, r, kStep, &sink, 4 * slot); }),
                 call([t](T* s, T* r) { t(s, kStep, r, kStep, &sink); }), peersOf(peers)});
  }
}

std::vector<qxvbench::Entry> entries() {
  std::vector<qxvbench::Entry> e;
  // The last three numbers are FFmpeg's width index, the row count and the pixelutils size: 16x16
  // is 0, 16, 4 and 8x8 is 1, 8, 3. The 16x8 row passes 0 as its size, because one value of bits
  // can only describe a square.
  addHpel<qxv8u>(e, "SAD16x16_8u32s", qxviSAD16x16_8u32s, SADTable_16x16_8u_scalar, 0, 16, 4);
  addHpel<qxv8u>(e, "SAD16x8_8u32s_C1R", qxviSAD16x8_8u32s_C1R, SADTable_16x8_8u_scalar, 0, 8, 0);
  addHpel<qxv8u>(e, "SAD8x8_8u32s_C1R", qxviSAD8x8_8u32s_C1R, SADTable_8x8_8u_scalar, 1, 8, 3);
  addHpel<qxv16u>(e, "SAD16x16_16u32s_C1R", qxviSAD16x16_16u32s_C1R, SADTable_16x16_16u_scalar, 0, 16, 0);
  addHpel<qxv16u>(e, "SAD8x8_16u32s_C1R", qxviSAD8x8_16u32s_C1R, SADTable_8x8_16u_scalar, 1, 8, 0);
  addHpel<qxv16u>(e, "SAD4x4_16u32s_C1R", qxviSAD4x4_16u32s_C1R, SADTable_4x4_16u_scalar, 0, 4, 0);
#if QXVMD_BENCH_PEERS
  // OpenH264 has the full-sample SADs.
  for (auto& entry : e) {
    // Rows are found by the full name that addHpel builds, such as "SAD16x16_8u32s" + "/FF".
    // Renaming a row above without changing it here would lose the peer with no error.
    if (entry.kernel == "SAD16x16_8u32s/FF") entry.peers.push_back(openh264<WelsSampleSad16x16_sse2>("openh264-sse2"));
    if (entry.kernel == "SAD16x8_8u32s_C1R/FF")
      entry.peers.push_back(openh264<WelsSampleSad16x8_sse2>("openh264-sse2"));
    if (entry.kernel == "SAD8x8_8u32s_C1R/FF") entry.peers.push_back(openh264<WelsSampleSad8x8_sse21>("openh264-sse2"));
  }
#endif

  // Sizes whose exports take no type argument, so each has a single twin instead of a table of
  // four.
  struct Small {
    const char* name;
    qxvStatus (*exp)(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv32s*);
    ownSAD8uKernel* twin;
  };
  const Small small[] = {{"SAD4x4_8u32s", qxviSAD4x4_8u32s, ownqxviSAD4x4_8u32s_scalar},
                         {"SAD4x8_8u32s_C1R", qxviSAD4x8_8u32s_C1R, ownqxviSAD4x8_8u32s_scalar},
                         {"SAD8x4_8u32s_C1R", qxviSAD8x4_8u32s_C1R, ownqxviSAD8x4_8u32s_scalar},
                         {"SAD8x16_8u32s_C1R", qxviSAD8x16_8u32s_C1R, ownqxviSAD8x16_8u32s_scalar}};
  for (const Small& s : small) {
    std::vector<qxvbench::Peer> peers;
#if QXVMD_BENCH_PEERS
    if (std::string(s.name) == "SAD4x4_8u32s") peers.push_back(openh264<WelsSampleSad4x4_mmx>("openh264-mmx"));
    if (std::string(s.name) == "SAD8x16_8u32s_C1R") {
      peers.push_back(openh264<WelsSampleSad8x16_sse2>("openh264-sse2"));
      // Width index 1 is 8 samples, position 0 is full-sample, and 16 rows make it an 8x16 SAD.
      peers.push_back(ffmpegPixAbs(1, 0, 16));
    }
#endif
    // The pointers are copied into locals and captured by value, because s refers to a table that
    // no longer exists when the runner is called.
    auto* exp = s.exp;
    auto* twin = s.twin;
    e.push_back({s.name, on8([exp](uint8_t* src, uint8_t* r) { exp(src, kStep, r, kStep, &sink); }),
                 on8([twin](uint8_t* src, uint8_t* r) { twin(src, kStep, r, kStep, &sink); }), peersOf(peers)});
  }
  return e;
}

// Maps of 16 candidates on both paths; peers score the same number of
// positions: FFmpeg's single SADs one by one, and OpenH264's four-position
// SADs four at a time.
std::vector<qxvbench::Entry> mapEntries() {
  std::vector<qxvbench::Entry> e;
  using MapExport = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv16u*, qxv32s);
  using MapIndexExport = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv16u*, qxv32s, qxv32s*);
  struct Map {
    const char* name;
    MapExport* xN;
    // Null where the table has no export that also reports an index; the loop then adds no such
    // row.
    MapIndexExport* xNI;
    ownSADxNKernel* twin;
  };
  const Map maps[] = {
      {"SAD16x16xN_8u16u_C1R", qxviSAD16x16xN_8u16u_C1R, qxviSAD16x16xNI_8u16u_C1R, ownqxviSADxN16x16_8u16u_scalar},
      {"SAD8x8xN_8u16u_C1R", qxviSAD8x8xN_8u16u_C1R, qxviSAD8x8xNI_8u16u_C1R, ownqxviSADxN8x8_8u16u_scalar},
      {"SAD4x4xN_8u16u_C1R", qxviSAD4x4xN_8u16u_C1R, qxviSAD4x4xNI_8u16u_C1R, ownqxviSADxN4x4_8u16u_scalar},
      {"SAD2x2xN_8u16u_C1R", qxviSAD2x2xN_8u16u_C1R, nullptr, ownqxviSADxN2x2_8u16u_scalar},
  };
  // Candidate i starts at r + i. With r at column 1, the last 16-wide block covers columns 16 to
  // 31, so all candidates stay inside the 64-byte row.
  constexpr int kCandidates = 16;
  for (const Map& m : maps)
    for (int path = 0; path < 2; ++path) {
      // Table path: 16-byte-aligned map and step; generic path: map 2 bytes off.
      uint16_t* dst = mapOut + (path ? 1 : 0);
      std::vector<qxvbench::Peer> peers;
#if QXVMD_BENCH_PEERS
      if (m.xN == qxviSAD16x16xN_8u16u_C1R)
        peers.push_back({"ffmpeg-16-singles", on8([](uint8_t* s, uint8_t* r) {
                           for (int i = 0; i < kCandidates; ++i)
                             mapOut[i] = static_cast<uint16_t>(ffmpeg()->sad[0](nullptr, s, r + i, kStep, 16));
                         })});
      if (m.xN == qxviSAD16x16xN_8u16u_C1R) peers.push_back(openh264Four<WelsSampleSadFour16x16_sse2>(kCandidates));
      if (m.xN == qxviSAD8x8xN_8u16u_C1R) peers.push_back(openh264Four<WelsSampleSadFour8x8_sse2>(kCandidates));
      if (m.xN == qxviSAD4x4xN_8u16u_C1R) peers.push_back(openh264Four<WelsSampleSadFour4x4_sse2>(kCandidates));
#endif
      auto* xN = m.xN;
      auto* twin = m.twin;
      // Both paths use the same twin and differ only in dst, so the two rows show what the map's
      // alignment costs the export.
      e.push_back({std::string(m.name) + "/n16" + (path ? "/generic" : "/aligned"),
                   on8([xN, dst](uint8_t* s, uint8_t* r) { xN(s, kStep, r, kStep, dst, kCandidates); }),
                   on8([twin, dst](uint8_t* s, uint8_t* r) { twin(s, kStep, r, kStep, dst, kCandidates); }), peers});
      // Added once for each size, on the aligned map. The empty braces leave the row without a
      // scalar runner, since the twin's signature has no index argument; the export gets &sink for
      // the index.
      if (m.xNI && path == 0) {
        auto* xNI = m.xNI;
        e.push_back({std::string(m.name) + "/n16/with index",
                     on8([xNI, dst](uint8_t* s, uint8_t* r) { xNI(s, kStep, r, kStep, dst, kCandidates, &sink); }),
                     {}});
      }
    }
  return e;
}

std::vector<qxvbench::Entry> otherEntries() {
  std::vector<qxvbench::Entry> e;
  // Statics, since the runners write here after this function has returned. A 16x16 block has
  // sixteen 4x4 parts, or four 8x8 parts. An 8x8 sum of 8-bit samples is at most 64 * 255 = 16320
  // and fits 16 bits; with the 12-bit samples it can reach 64 * 4095 = 262080 and needs 32.
  alignas(16) static uint16_t sums16[16];
  alignas(16) static uint32_t sums32[16];
  using Blocks8 = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv16u*);
  using Blocks16 = qxvStatus(const qxv16u*, qxv32s, const qxv16u*, qxv32s, qxv32u*);
  const struct {
    const char* name;
    Blocks8* exp;
    ownSADBlocks8uKernel* twin;
  } blocks8[] = {{"SAD16x16Blocks8x8_8u16u", qxviSAD16x16Blocks8x8_8u16u, ownqxviSAD16x16Blocks8x8_8u16u_scalar},
                 {"SAD16x16Blocks4x4_8u16u", qxviSAD16x16Blocks4x4_8u16u, ownqxviSAD16x16Blocks4x4_8u16u_scalar}};
  const struct {
    const char* name;
    Blocks16* exp;
    ownSADBlocks16uKernel* twin;
  } blocks16[] = {
      {"SAD16x16Blocks8x8_16u32u_C1R", qxviSAD16x16Blocks8x8_16u32u_C1R, ownqxviSAD16x16Blocks8x8_16u32u_scalar},
      {"SAD16x16Blocks4x4_16u32u_C1R", qxviSAD16x16Blocks4x4_16u32u_C1R, ownqxviSAD16x16Blocks4x4_16u32u_scalar}};
  for (const auto& b : blocks8) {
    auto* exp = b.exp;
    auto* twin = b.twin;
    e.push_back({b.name, on8([exp](uint8_t* s, uint8_t* r) { exp(s, kStep, r, kStep, sums16); }),
                 on8([twin](uint8_t* s, uint8_t* r) { twin(s, kStep, r, kStep, sums16); })});
  }
  // Same scheme as above on the 16-bit planes. It needs its own table because both the sample type
  // and the sum type differ.
  for (const auto& b : blocks16) {
    auto* exp = b.exp;
    auto* twin = b.twin;
    e.push_back({b.name, on16([exp](uint16_t* s, uint16_t* r) { exp(s, kStep, r, kStep, sums32); }),
                 on16([twin](uint16_t* s, uint16_t* r) { twin(s, kStep, r, kStep, sums32); })});
  }
  // These kernels give two sums for each call: one goes to sink, the other here.
  static int32_t sad1;
  for (int slot = 0; slot < 4; ++slot)
    e.push_back(
        {std::string("SAD8x8_8u32s_C2R/") + kPos[slot],
         on8([slot](uint8_t* s, uint8_t* r) { qxviSAD8x8_8u32s_C2R(s, kStep, r, kStep, &sink, &sad1, 4 * slot); }),
         on8([slot](uint8_t* s, uint8_t* r) { SADTable_8x8_C2_scalar[slot](s, kStep, r, kStep, &sink, &sad1); })});
  return e;
}

std::vector<qxvbench::Entry> satdEntries() {
  std::vector<qxvbench::Entry> e;
  using Satd = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv32s*);
  const struct {
    const char* name;
    Satd* exp;
    ownSATD8uKernel* twin;
  } satds[] = {{"SATD4x4_8u32s_C1R", qxviSATD4x4_8u32s_C1R, ownqxviSATD4x4_8u32s_scalar},
               {"SATD4x8_8u32s_C1R", qxviSATD4x8_8u32s_C1R, ownqxviSATD4x8_8u32s_scalar},
               {"SATD8x4_8u32s_C1R", qxviSATD8x4_8u32s_C1R, ownqxviSATD8x4_8u32s_scalar},
               {"SATD8x8_8u32s_C1R", qxviSATD8x8_8u32s_C1R, ownqxviSATD8x8_8u32s_scalar},
               {"SATD8x16_8u32s_C1R", qxviSATD8x16_8u32s_C1R, ownqxviSATD8x16_8u32s_scalar},
               {"SATD16x8_8u32s_C1R", qxviSATD16x8_8u32s_C1R, ownqxviSATD16x8_8u32s_scalar},
               {"SATD16x16_8u32s_C1R", qxviSATD16x16_8u32s_C1R, ownqxviSATD16x16_8u32s_scalar},
               {"SAT8x8D_8u32s_C1R", qxviSAT8x8D_8u32s_C1R, ownqxviSAT8x8D_8u32s_scalar}};
  for (const auto& s : satds) {
    std::vector<qxvbench::Peer> peers;
#if QXVMD_BENCH_PEERS
    // Peers are matched by the names in the table above, so the strings here have to change
    // together with it.
    const std::string n = s.name;
    if (n == "SATD4x4_8u32s_C1R") {
      peers.push_back(openh264<WelsSampleSatd4x4_sse2>("openh264-sse2"));
      peers.push_back(openh264<WelsSampleSatd4x4_sse41>("openh264-sse41"));
    }
    if (n == "SATD8x8_8u32s_C1R") {
      peers.push_back(openh264<WelsSampleSatd8x8_sse2>("openh264-sse2"));
      peers.push_back(openh264<WelsSampleSatd8x8_sse41>("openh264-sse41"));
    }
    if (n == "SATD8x16_8u32s_C1R") peers.push_back(openh264<WelsSampleSatd8x16_sse2>("openh264-sse2"));
    if (n == "SATD16x8_8u32s_C1R") peers.push_back(openh264<WelsSampleSatd16x8_sse2>("openh264-sse2"));
    if (n == "SATD16x16_8u32s_C1R") {
      peers.push_back(openh264<WelsSampleSatd16x16_sse2>("openh264-sse2"));
      peers.push_back(openh264<WelsSampleSatd16x16_sse41>("openh264-sse41"));
    }
    // Index 1 selects the 8-wide kernel and the last argument gives its 8 rows. This peer reads
    // the me_cmp context, and its name lets peersOf drop it when there is none.
    if (n == "SAT8x8D_8u32s_C1R")
      peers.push_back({"ffmpeg-hadamard8", on8([](uint8_t* src, uint8_t* r) {
                         sink = ffmpeg()->hadamard8_diff[1](nullptr, src, r, kStep, 8);
                       })});
#endif
    auto* exp = s.exp;
    auto* twin = s.twin;
    e.push_back({s.name, on8([exp](uint8_t* src, uint8_t* r) { exp(src, kStep, r, kStep, &sink); }),
                 on8([twin](uint8_t* src, uint8_t* r) { twin(src, kStep, r, kStep, &sink); }), peersOf(peers)});
  }
  // Added on its own, as its 16-bit arguments do not fit the function type of the table.
  e.push_back({"SAT8x8D_16u32s_C1R",
               on16([](uint16_t* src, uint16_t* r) { qxviSAT8x8D_16u32s_C1R(src, kStep, r, kStep, &sink); }),
               on16([](uint16_t* src, uint16_t* r) { ownqxviSAT8x8D_16u32s_scalar(src, kStep, r, kStep, &sink); })});
  return e;
}

std::vector<qxvbench::Entry> ssdEntries() {
  std::vector<qxvbench::Entry> e;
  for (int slot = 0; slot < 4; ++slot) {
    const std::string pos = std::string("/") + kPos[slot];
    std::vector<qxvbench::Peer> p8, p16;
#if QXVMD_BENCH_PEERS
    // FFmpeg's sse kernels compare whole samples, so they stand beside slot 0 only. Index 0 is 16
    // wide and index 1 is 8 wide; at the other slots both lists stay empty.
    if (slot == 0) {
      p8.push_back(
          {"ffmpeg-sse8", on8([](uint8_t* s, uint8_t* r) { sink = ffmpeg()->sse[1](nullptr, s, r, kStep, 8); })});
      p16.push_back(
          {"ffmpeg-sse16", on8([](uint8_t* s, uint8_t* r) { sink = ffmpeg()->sse[0](nullptr, s, r, kStep, 16); })});
    }
#endif
    e.push_back({"SSD4x4_8u32s_C1R" + pos,
                 on8([slot](uint8_t* s, uint8_t* r) { qxviSSD4x4_8u32s_C1R(s, kStep, r, kStep, &sink, 4 * slot); }),
                 on8([slot](uint8_t* s, uint8_t* r) { SSDTable_4x4_scalar[slot](s, kStep, r, kStep, &sink); })});
    e.push_back({"SSD8x8_8u32s_C1R" + pos,
                 on8([slot](uint8_t* s, uint8_t* r) { qxviSSD8x8_8u32s_C1R(s, kStep, r, kStep, &sink, 4 * slot); }),
                 on8([slot](uint8_t* s, uint8_t* r) { SSDTable_8x8_scalar[slot](s, kStep, r, kStep, &sink); }),
                 peersOf(p8)});
    // The type comes before the result pointer here, the other way round from the two SSD exports.
    // The twins take no type, since the table index already fixes the position.
    e.push_back({"SqrDiff16x16_8u32s" + pos,
                 on8([slot](uint8_t* s, uint8_t* r) { qxviSqrDiff16x16_8u32s(s, kStep, r, kStep, 4 * slot, &sink); }),
                 on8([slot](uint8_t* s, uint8_t* r) { SqrDiffTable_16x16_scalar[slot](s, kStep, r, kStep, &sink); }),
                 peersOf(p16)});
  }
  // Two references at different positions: types 8 and 12 are slots 2 and 3, HF and HH. The second
  // reference starts three bytes after the first, so the two do not predict from the same samples.
  // ownSqrDiffBSlot turns the pair of types into the twin's table index, so both runners must be
  // given the same pair.
  e.push_back({"SqrDiff16x16B_8u32s/HF+HH", on8([](uint8_t* s, uint8_t* r) {
                 qxviSqrDiff16x16B_8u32s(s, kStep, r, kStep, 8, r + 3, kStep, 12, &sink);
               }),
               on8([](uint8_t* s, uint8_t* r) {
                 SqrDiffBTable_16x16_scalar[ownSqrDiffBSlot(8, 12)](s, kStep, r, kStep, r + 3, kStep, &sink);
               })});
  return e;
}

std::vector<qxvbench::Entry> varianceEntries() {
  std::vector<qxvbench::Entry> e;
  // Outputs shared by the rows below and overwritten from call to call. They are static so that
  // the runners can use them without a capture after the return.
  static int32_t var[4], mean[4];
  // Fixed input for the difference kernels, not computed from the planes. Export and twin get the
  // same four values, so they do the same work.
  static const int32_t sums[4] = {8000, 8100, 8200, 8300};
  e.push_back({"VarMean8x8_8u32s_C1R", on8([](uint8_t* s, uint8_t*) { qxviVarMean8x8_8u32s_C1R(s, kStep, var, mean); }),
               on8([](uint8_t* s, uint8_t*) { ownqxviVarMean8x8_8u32s_scalar(s, kStep, var, mean); })});
  // The planes keep 12-bit samples, 0 to 4095, so reading them as signed 16-bit values changes
  // none of them.
  e.push_back({"VarMean8x8_16s32s_C1R", on16([](uint16_t* s, uint16_t*) {
                 qxviVarMean8x8_16s32s_C1R(reinterpret_cast<const qxv16s*>(s), kStep, var, mean);
               }),
               on16([](uint16_t* s, uint16_t*) {
                 ownqxviVarMean8x8_16s32s_scalar(reinterpret_cast<const int16_t*>(s), kStep, var, mean);
               })});
  for (int slot = 0; slot < 4; ++slot) {
    const std::string pos = std::string("/") + kPos[slot];
    e.push_back({"VarMeanDiff16x16_8u32s_C1R" + pos, on8([slot](uint8_t* s, uint8_t* r) {
                   qxviVarMeanDiff16x16_8u32s_C1R(s, kStep, r, kStep, sums, var, mean, 4 * slot);
                 }),
                 on8([slot](uint8_t* s, uint8_t* r) {
                   VarMeanDiffTable_16x16_scalar[slot](s, kStep, r, kStep, sums, var, mean);
                 })});
    e.push_back({"VarMeanDiff16x8_8u32s_C1R" + pos, on8([slot](uint8_t* s, uint8_t* r) {
                   qxviVarMeanDiff16x8_8u32s_C1R(s, kStep, r, kStep, sums, var, mean, 4 * slot);
                 }),
                 on8([slot](uint8_t* s, uint8_t* r) {
                   VarMeanDiffTable_16x8_scalar[slot](s, kStep, r, kStep, sums, var, mean);
                 })});
  }
  e.push_back({"Variance16x16_8u32s", on8([](uint8_t* s, uint8_t*) { qxviVariance16x16_8u32s(s, kStep, var); }),
               on8([](uint8_t* s, uint8_t*) { ownqxviVariance16x16_8u32s_scalar(s, kStep, var); })});
  return e;
}

std::vector<qxvbench::Entry> blockStatsEntries() {
  std::vector<qxvbench::Entry> e;
  // Each export gets a result of the type it writes: the 8-bit edge count is a byte, the 16-bit
  // one is 32 bits wide. The deviations use the shared sink.
  static int32_t frame, field;
  static uint32_t result32;
  static uint8_t result8;
  e.push_back({"MeanAbsDev16x16_8u32s_C1R",
               on8([](uint8_t* s, uint8_t*) { qxviMeanAbsDev16x16_8u32s_C1R(s, kStep, &sink); }),
               on8([](uint8_t* s, uint8_t*) { ownqxviMeanAbsDev16x16_8u32s_scalar(s, kStep, &sink); })});
  e.push_back({"MeanAbsDev8x8_8u32s_C1R",
               on8([](uint8_t* s, uint8_t*) { qxviMeanAbsDev8x8_8u32s_C1R(s, kStep, &sink); }),
               on8([](uint8_t* s, uint8_t*) { ownqxviMeanAbsDev8x8_8u32s_scalar(s, kStep, &sink); })});
  e.push_back({"FrameFieldSAD16x16_8u32s_C1R",
               on8([](uint8_t* s, uint8_t*) { qxviFrameFieldSAD16x16_8u32s_C1R(s, kStep, &frame, &field); }),
               on8([](uint8_t* s, uint8_t*) { ownqxviFrameFieldSAD16x16_8u32s_scalar(s, kStep, &frame, &field); })});
  e.push_back({"FrameFieldSAD16x16_16s32s_C1R", on16([](uint16_t* s, uint16_t*) {
                 qxviFrameFieldSAD16x16_16s32s_C1R(reinterpret_cast<const qxv16s*>(s), kStep, &frame, &field);
               }),
               on16([](uint16_t* s, uint16_t*) {
                 ownqxviFrameFieldSAD16x16_16s32s_scalar(reinterpret_cast<const int16_t*>(s), kStep, &frame, &field);
               })});
  e.push_back({"EdgesDetect16x16_8u_C1R",
               on8([](uint8_t* s, uint8_t*) { qxviEdgesDetect16x16_8u_C1R(s, kStep, 40, 224, &result8); }),
               on8([](uint8_t* s, uint8_t*) {
                 // The twin returns its count instead of writing it; the cast narrows it to the
                 // byte that the export delivers.
                 result8 = static_cast<uint8_t>(ownqxviEdgesDetect16x16_8u_scalar(s, kStep, 40, 224));
               })});
  e.push_back(
      {"EdgesDetect16x16_16u_C1R",
       on16([](uint16_t* s, uint16_t*) { qxviEdgesDetect16x16_16u_C1R(s, kStep, 600, 224, &result32); }),
       on16([](uint16_t* s, uint16_t*) { result32 = ownqxviEdgesDetect16x16_16u_scalar(s, kStep, 600, 224); })});
  return e;
}

// The sum only serves to run all the family calls from one initialiser during start-up. C++ does
// not fix the order in which the operands of + are evaluated, so no family may depend on another
// being registered first. The entry builders use sink and mapOut by address only, and the planes
// are built when first asked for.
const int registered = qxvbench::family("Metrics: SAD", entries()) +
                       qxvbench::family("Metrics: SAD maps", mapEntries()) +
                       qxvbench::family("Metrics: sub-block and interleaved-chroma SAD", otherEntries()) +
                       qxvbench::family("Metrics: SATD", satdEntries()) +
                       qxvbench::family("Metrics: SSD and squared differences", ssdEntries()) +
                       qxvbench::family("Metrics: variance and mean", varianceEntries()) +
                       qxvbench::family("Metrics: MAD, frame/field SAD, edge counts", blockStatsEntries());

}  // namespace
