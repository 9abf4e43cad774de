// MPEG-4 and H.263 prediction: the quarter-sample copy kernels at a spread
// of positions beside their scalar twins and FFmpeg's qpel tables (C and
// SIMD, the same meaning for 16x16 and 8x8), the overlapped block motion
// compensation weighting and 4x8 copies, the PB-frame backward prediction
// and the sprite brightness. Planes are 64-byte aligned with 64-byte steps.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mpeg4/obmc.h"
#include "mpeg4/pb_pred.h"
#include "mpeg4/qpel_copy.h"
#include "mpeg4/warp_spec.h"
#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/registry.h"

namespace {

// Times prediction kernels on one shared pair of pixel planes, in three families: quarter-sample
// copies, the overlapped and backward prediction group, and sprite warps. Most runners read the
// reference plane and write the destination plane, whose content therefore depends on what ran
// before. When peers are built in, FFmpeg's function tables are filled once each on first use and
// then kept. The warp builder also compares its peers with our output and prints the differences
// before it makes any entries. All of this happens during static initialisation, when the last
// constant registers the families.
constexpr int kStep = 64;

// Both planes are filled from one generator with a fixed seed, ref first, so their starting
// content is the same in each process.
struct Planes {
  Planes() {
    uint32_t x = 2026;
    // Bits 16 and up are used because the low bits of such a generator repeat after very short
    // periods.
    auto next = [&x] { return (x = x * 1103515245u + 12345u) >> 16; };
    for (uint8_t& v : ref) v = static_cast<uint8_t>(next());
    for (uint8_t& v : dst) v = static_cast<uint8_t>(next());
  }
  alignas(64) uint8_t ref[kStep * 40];
  alignas(64) uint8_t dst[kStep * 40];
};

// A function-local static is built on first call, so it is ready even when the cross-check asks
// for it during static initialisation. Runners call this rather than hold a copy of the planes.
Planes& planes() {
  static Planes p;
  return p;
}

#if QXVMD_BENCH_PEERS
// A peer table filled once for plain C (cpu flags 0) and once for the
// processor (-1).
template <class T, void (*Init)(T*)>
const T& ffTable(bool simd) {
  static const auto make = [](int flags) {
    // Zeroing first leaves a null pointer, not garbage, in any slot that Init does not set.
    T t{};
    av_force_cpu_flags(flags);
    Init(&t);
    return t;
  };
  // The order matters: c is initialised before s, so the last forced flags are -1 and the process
  // is left with normal detection. The other way round, later inits would pick C code.
  static const T c = make(0), s = make(-1);
  return simd ? s : c;
}

const FFQpelDSPContext& qpel(bool simd) { return ffTable<FFQpelDSPContext, ff_qpeldsp_init>(simd); }
#endif

std::vector<qxvbench::Entry> qpelEntries() {
  std::vector<qxvbench::Entry> list;
  // Seven positions per width with r = 0, plus two with r = 1, make 9 entries per width and 18 in
  // all.
  for (int w : {16, 8})
    for (int pos : {1, 2, 4, 5, 8, 10, 15})
      for (int r : {0, 1}) {
        // The r = 1 variant is kept just for positions 5 and 10.
        if (r == 1 && pos != 5 && pos != 10) continue;
        // Gives names such as CopyQP16x16/pos5/rc1.
        const std::string name = std::string(w == 16 ? "CopyQP16x16" : "CopyQP8x8") + "/pos" + std::to_string(pos) +
                                 "/rc" + std::to_string(r);
        qxvbench::Entry e{name,
                          w == 16 ? qxvbench::loop([=] {
                            Planes& p = planes();
                            // The source starts three rows and three columns in, at byte 195,
                            // which leaves room above and to the left and makes the source pointer
                            // unaligned, while dst stays aligned.
                            ownqxviCopyQP16xN_MPEG4(p.ref + 3 * kStep + 3, kStep, p.dst, kStep, pos, r, 16);
                          })
                                  : qxvbench::loop([=] {
                                      Planes& p = planes();
                                      ownqxviCopyQP8x8_MPEG4(p.ref + 3 * kStep + 3, kStep, p.dst, kStep, pos, r);
                                    }),
                          w == 16 ? qxvbench::loop([=] {
                            Planes& p = planes();
                            ownqxviCopyQP16xN_MPEG4_scalar(p.ref + 3 * kStep + 3, kStep, p.dst, kStep, pos, r, 16);
                          })
                                  : qxvbench::loop([=] {
                                      Planes& p = planes();
                                      ownqxviCopyQP8x8_MPEG4_scalar(p.ref + 3 * kStep + 3, kStep, p.dst, kStep, pos, r);
                                    })};
#if QXVMD_BENCH_PEERS
        for (bool simd : {false, true}) {
          // The table is static, and the function pointer is copied out of it below, so the runner
          // holds no reference to this loop's variables.
          const FFQpelDSPContext& c = qpel(simd);
          // FFmpeg keeps 16-wide functions in row 0 and 8-wide ones in row 1. Its column is x + 4
          // * y in quarter samples, so 5 means a quarter in both directions and 10 a half in both.
          const ff_qpel_mc_func f = (r ? c.put_no_rnd_qpel_pixels_tab : c.put_qpel_pixels_tab)[w == 16 ? 0 : 1][pos];
          e.peers.push_back({simd ? "ffmpeg-mmxext" : "ffmpeg-c", qxvbench::loop([=] {
                               Planes& p = planes();
                               // FFmpeg takes the destination first and a single stride for both
                               // planes, which works because ref and dst share kStep.
                               f(p.dst, p.ref + 3 * kStep + 3, kStep);
                             })});
        }
#endif
        list.push_back(e);
      }
  return list;
}

// OBMC and PB-frame prediction have no linkable peer of the same meaning.
std::vector<qxvbench::Entry> otherEntries() {
  std::vector<qxvbench::Entry> list;
  // Static storage lets the runners below use the blocks without a capture and after this function
  // has returned.
  alignas(16) static uint8_t work[3][256];
  for (auto& b : work)
    for (int i = 0; i < 256; ++i) b[i] = static_cast<uint8_t>(i * 37 + 5);
  list.push_back(
      {"OBMCWeight8x8",
       qxvbench::loop([] { ownqxviOBMCWeight8x8_MPEG4(work[0], work[1], work[2], planes().dst, kStep); }),
       qxvbench::loop([] { ownqxviOBMCWeight8x8_MPEG4_scalar(work[0], work[1], work[2], planes().dst, kStep); })});
  list.push_back(
      {"OBMCWeight16x16",
       qxvbench::loop([] { ownqxviOBMCWeight16x16_MPEG4(work[0], work[1], work[2], planes().dst, kStep); }),
       qxvbench::loop([] { ownqxviOBMCWeight16x16_MPEG4_scalar(work[0], work[1], work[2], planes().dst, kStep); })});
  for (int slot : {2, 6})
    list.push_back({"CopyHPTable_4x8/slot" + std::to_string(slot),
                    qxvbench::loop([=] { CopyHPTable_4x8[slot](planes().ref, kStep, planes().dst, kStep); }),
                    qxvbench::loop([=] { CopyHPTable_4x8_scalar[slot](planes().ref, kStep, planes().dst, kStep); })});
  for (int pos = 0; pos < 4; ++pos)
    list.push_back(
        {"BackPredPB16x16/pos" + std::to_string(pos),
         qxvbench::loop([=] { BackPredPBTable_H263[pos](planes().ref, kStep, 16, 16, planes().dst, kStep); }),
         qxvbench::loop([=] { BackPredPBTable_H263_scalar[pos](planes().ref, kStep, 16, 16, planes().dst, kStep); })});
  // The one plane passed is both input and output, so each call starts from what the previous one
  // left in dst.
  list.push_back(
      {"SpriteBrightness32x32",
       qxvbench::loop([] { ownqxviChangeSpriteBrightness_MPEG4(planes().dst, kStep, 32, 32, 1034); }),
       qxvbench::loop([] { ownqxviChangeSpriteBrightness_MPEG4_scalar(planes().dst, kStep, 32, 32, 1034); })});
  // Six groups of four lanes. The last two hold 0 to 3 times the steps 4096 and 5, and the third
  // and fourth hold four times those steps, 16384 and 20, which is the advance for four columns at
  // once.
  static const int32_t lanes[24] = {-5, -5, -5, -5, 4096, 4096, 4096, 4096,  16384, 16384, 16384, 16384,
                                    20, 20, 20, 20, 0,    4096, 8192, 12288, 0,     5,     10,    15};
  list.push_back({"GlobalMVSums", qxvbench::loop([] {
                    int32_t a, b;
                    ownqxviGlobalMVSums_MPEG4(lanes, 1000, -3000, 11, &a, &b);
                    // Using the sum keeps both outputs alive with a single sink.
                    benchmark::DoNotOptimize(a + b);
                  }),
                  qxvbench::loop([] {
                    int32_t a, b;
                    ownqxviGlobalMVSums_MPEG4_scalar(lanes, 1000, -3000, 11, &a, &b);
                    benchmark::DoNotOptimize(a + b);
                  })});
  return list;
}

// Warps: a 64x40 sprite (the reference plane) and chroma 32x20 planes (Cb at
// column 0, Cr at column 32 of the same rows), the VOP on the sprite,
// accuracy 3 (1/16 sample). The exports are scalar paths (the one-point
// luma block is the half-sample copy). Peers: FFmpeg's gmc1 (one point,
// interior blocks, 8 wide; C only) and gmc (affine, clamped edges; C and
// MMX), with the positions of the same warp: gmc's vx >> 16 is our 1/16
// position, so its origin and increments are ours shifted left by
// 16 - shift (luma) or 14 - shift (chroma), its shift 4 and its r our
// interpolation rounding.
constexpr qxvSampleRect kSprite = {0, 0, 64, 40};

// Valid for 1 to 3 points, which index mem directly; slot 0 is never initialised.
const void* warpSpec(int points) {
  alignas(16) static uint8_t mem[4][kWarpSpecSize];
  // The static initialiser runs once, so the three specifications are built on the first call and
  // shared by our warps and the peers' position arithmetic.
  static const bool ready = [] {
    const int32_t du[3] = {3, 5, -4}, dv[3] = {-5, -3, 6};
    for (int n = 1; n <= 3; ++n) qxviWarpInit_MPEG4(mem[n], du, dv, n, 2, 3, 0, 0, 1, &kSprite, &kSprite);
    return true;
  }();
  (void)ready;
  return mem[points];
}

// Gives a typed view of the same memory that our exports receive, so the peers' positions come
// from the very parameters being timed.
const ownWarpSpec& specAt(int points) { return *ownWarpSpecAt(static_cast<const uint8_t*>(warpSpec(points))); }

// Shifts as unsigned, since left-shifting a negative signed value is undefined before C++20;
// shl(-3, 4) gives -48.
int32_t shl(int32_t v, int32_t s) { return static_cast<int32_t>(static_cast<uint32_t>(v) << s); }

struct Block {
  int32_t x, y;  // luma rectangle corner; chroma at (x / 2, y / 2)
};

void oursLuma(int points, Block b, uint8_t* dst) {
  const qxvSampleRect r = {b.x, b.y, 16, 16};
  qxviWarpLuma_MPEG4_8u_C1R(planes().ref, kStep, dst, kStep, &r, warpSpec(points));
}

// Both chroma planes are regions of the reference plane, 32 columns apart, and the results are
// written with the same spacing, so one buffer holds both.
void oursChroma(int points, Block b, uint8_t* dst) {
  const qxvSampleRect r = {b.x / 2, b.y / 2, 8, 8};
  qxviWarpChroma_MPEG4_8u_P2R(planes().ref, kStep, planes().ref + 32, kStep, dst, kStep, dst + 32, kStep, &r,
                              warpSpec(points));
}

#if QXVMD_BENCH_PEERS
const FFMpegVideoDSPContext& gmcTable(bool simd) {
  return ffTable<FFMpegVideoDSPContext, ff_mpegvideodsp_init>(simd);
}

// The processor's table keeps the C gmc1 (no vector form); its gmc is MMX.
bool sameAsC(int points) {
  // Equal pointers mean that the processor's table fell back to the C function; callers then skip
  // the SIMD peer, which would time the same code twice.
  return points == 1 ? gmcTable(true).gmc1 == gmcTable(false).gmc1 : gmcTable(true).gmc == gmcTable(false).gmc;
}

// One-point source offset and 1/16 fraction of the block (luma or chroma),
// and whether gmc1's 9 x (h + 1) read area lies inside the sprite.
struct Translation {
  int32_t x0, y0, fx, fy;
  bool inside;
};

Translation translation(bool chroma, Block b) {
  const ownWarpSpec& w = specAt(1);
  const ownWarpRect& sr = chroma ? w.chromaSpriteRect : w.spriteRect;
  const ownWarpPair pt = chroma ? w.chromaPoint0 : w.point0;
  const int32_t n = chroma ? 8 : 16;
  Translation t;
  // Splits a 1/16 position into whole samples and a fraction. The shift rounds down, so the
  // fraction stays in 0..15 for negative values too: -5 gives -1 and 11, and -16 + 11 = -5.
  t.x0 = (chroma ? b.x / 2 : b.x) - sr.x + (pt.x >> 4) - (chroma ? w.vopOrigin.x / 2 : w.vopOrigin.x);
  t.y0 = (chroma ? b.y / 2 : b.y) - sr.y + (pt.y >> 4) - (chroma ? w.vopOrigin.y / 2 : w.vopOrigin.y);
  t.fx = pt.x & 15;
  t.fy = pt.y & 15;
  // Interpolation needs one extra column and row, so a 16x16 luma block must have 17x17 samples
  // inside. With a sprite width of 64, x0 may be at most 47. gmc1 does not clamp, hence the test.
  t.inside = t.x0 >= 0 && t.y0 >= 0 && t.x0 + n + 1 <= sr.width && t.y0 + n + 1 <= sr.height;
  return t;
}

void peerLuma(const FFMpegVideoDSPContext& c, int points, Block b, uint8_t* dst) {
  uint8_t* ref = planes().ref;
  const ownWarpSpec& w = specAt(points);
  if (points == 1) {
    const Translation t = translation(false, b);
    // gmc1 is 8 wide, so the 16-wide block is done as two halves, with source and destination both
    // moved by 8.
    for (int half : {0, 8}) c.gmc1(dst + half, ref + t.y0 * kStep + t.x0 + half, kStep, 16, t.fx, t.fy, w.interpRounding);
    return;
  }
  const int32_t m = w.shift, up = 16 - m, u = b.x - w.vopOrigin.x, v = b.y - w.vopOrigin.y;
  // Position of the block's first sample relative to the sprite's corner, in 1/16 samples with m
  // further fraction bits. The rounding term is added here because gmc merely shifts the fraction
  // away.
  const int32_t af = shl(w.point0.x - 16 * w.spriteRect.x, m) + w.colStepF * u + w.rowStepF * v + w.shiftRounding;
  const int32_t ag = shl(w.point0.y - 16 * w.spriteRect.y, m) + w.colStepG * u + w.rowStepG * v + w.shiftRounding;
  for (int half : {0, 8})
    c.gmc(dst + half, ref, kStep, 16, shl(af + half * w.colStepF, up), shl(ag + half * w.colStepG, up),
          shl(w.colStepF, up), shl(w.rowStepF, up), shl(w.colStepG, up), shl(w.rowStepG, up), 4, w.interpRounding,
          w.spriteRect.width, w.spriteRect.height);
}

void peerChroma(const FFMpegVideoDSPContext& c, int points, Block b, uint8_t* dst) {
  uint8_t* ref = planes().ref;
  const ownWarpSpec& w = specAt(points);
  if (points == 1) {
    const Translation t = translation(true, b);
    for (int plane : {0, 32})
      c.gmc1(dst + plane, ref + plane + t.y0 * kStep + t.x0, kStep, 8, t.fx, t.fy, w.interpRounding);
    return;
  }
  const ownWarpRect& sr = w.chromaSpriteRect;
  const int32_t m = w.shift, up = 14 - m;
  // Chroma sample centres in half luma samples relative to the VOP: chroma column 8 with origin 0
  // gives 33, which is luma 16.5.
  const int32_t i = 4 * (b.x / 2) - 2 * w.vopOrigin.x + 1, j = 4 * (b.y / 2) - 2 * w.vopOrigin.y + 1;
  // The sum has two more fraction bits than the luma one, so the rounding is scaled by 4, the
  // sprite corner is shifted by m + 2, and up is 14 - m. The 8 taken from the point is half a luma
  // sample in sixteenths, matching the + 1 in i and j.
  const int32_t bf = w.colStepF * i + w.rowStepF * j + 2 * w.denominator * (w.point0.x - 8) + 4 * w.shiftRounding -
                     shl(16 * sr.x, m + 2);
  const int32_t bg = w.colStepG * i + w.rowStepG * j + 2 * w.denominator * (w.point0.y - 8) + 4 * w.shiftRounding -
                     shl(16 * sr.y, m + 2);
  for (int plane : {0, 32})
    c.gmc(dst + plane, ref + plane, kStep, 8, shl(bf, up), shl(bg, up), shl(4 * w.colStepF, up),
          shl(4 * w.rowStepF, up), shl(4 * w.colStepG, up), shl(4 * w.rowStepG, up), 4, w.interpRounding, sr.width,
          sr.height);
}

// Our warp beside each peer once, on every block of the sprite's 16x16
// grid (the one-point peer only where its read area is inside the sprite).
void warpCrossCheck() {
  for (bool simd : {false, true})
    for (bool chroma : {false, true})
      for (int points = 1; points <= 3; ++points) {
        if (simd && sameAsC(points)) continue;
        int differ = 0, blocks = 0;
        // Rows advance by 8 and columns by 16, so blocks overlap vertically: y is 0, 8, 16 or 24
        // and x is 0, 16, 32 or 48, 16 blocks at most.
        for (int32_t y = 0; y + 16 <= kSprite.height; y += 8)
          for (int32_t x = 0; x + 16 <= kSprite.width; x += 16) {
            const Block b{x, y};
            if (points == 1 && !translation(chroma, b).inside) continue;
            // Fresh zeroed buffers per block; 16 rows of 64 bytes hold a luma block or both chroma
            // blocks.
            alignas(16) uint8_t a[kStep * 16] = {}, z[kStep * 16] = {};
            const int rows = chroma ? 8 : 16, cols = chroma ? 8 : 16;
            if (chroma) {
              oursChroma(points, b, a);
              peerChroma(gmcTable(simd), points, b, z);
            } else {
              oursLuma(points, b, a);
              peerLuma(gmcTable(simd), points, b, z);
            }
            bool same = true;
            for (int r = 0; r < rows; ++r)
              for (int plane = 0; plane < (chroma ? 64 : 16); plane += 32)
                same = same && std::memcmp(a + r * kStep + plane, z + r * kStep + plane, cols) == 0;
            differ += !same;
            ++blocks;
          }
        // The counts are a report; a difference does not stop the benchmarks from being
        // registered.
        std::fprintf(stderr, "MPEG-4 warp bench: %s %dpt, ffmpeg-%s %s: %d of %d blocks differ from ours\n",
                     chroma ? "chroma" : "luma", points, simd ? "mmx" : "c", points == 1 ? "gmc1" : "gmc", differ,
                     blocks);
      }
}
#endif

std::vector<qxvbench::Entry> warpEntries() {
#if QXVMD_BENCH_PEERS
  warpCrossCheck();
#endif
  std::vector<qxvbench::Entry> list;
  const Block b{16, 8};
  for (bool chroma : {false, true})
    for (int points = 1; points <= 3; ++points) {
      qxvbench::Entry e{std::string(chroma ? "WarpChroma/" : "WarpLuma/") + std::to_string(points) + "pt", {},
                        chroma ? qxvbench::loop([=] { oursChroma(points, b, planes().dst); })
                               : qxvbench::loop([=] { oursLuma(points, b, planes().dst); })};
#if QXVMD_BENCH_PEERS
      for (bool simd : {false, true}) {
        if (simd && sameAsC(points)) continue;
        // A pointer is captured rather than the table, which a by-value capture of a reference
        // would copy. It stays valid because the tables are static.
        const FFMpegVideoDSPContext* c = &gmcTable(simd);
        e.peers.push_back({simd ? "ffmpeg-mmx" : "ffmpeg-c",
                           chroma ? qxvbench::loop([=] { peerChroma(*c, points, b, planes().dst); })
                                  : qxvbench::loop([=] { peerLuma(*c, points, b, planes().dst); })});
      }
#endif
      list.push_back(e);
    }
  return list;
}

// The sum merely lets one initialiser make three calls. C++ does not fix the order of its
// operands, so the builders must not depend on each other.
const int registered = qxvbench::family("MPEG-4 quarter-sample copies", qpelEntries()) +
                       qxvbench::family("MPEG-4/H.263 OBMC, PB and sprite", otherEntries()) +
                       qxvbench::family("MPEG-4 sprite and global motion warps", warpEntries());

}  // namespace
