// Generic 8x8 transforms and scans: every kernel beside its scalar twin and
// beside the peer kernels of the same meaning (FFmpeg's IDCTs, FDCTs and DV
// 2-4-8 transforms, libmpeg2's IDCTs). The scans, the zero count, the
// sparse and two-block paths of the transposed IDCT and the reduced 2-4-8
// inverse have no peer of their meaning. In-place kernels and peers that
// clear or overwrite their block get it refilled each call, ours too.
#include <cstdint>
#include <cstring>
#include <vector>

#include "generic/dct248.h"
#include "generic/dct_c2.h"
#include "generic/idct_aan.h"
#include "generic/scan.h"
#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/registry.h"

namespace {

using qxvbench::loop;

// A stream-like coefficient block (natural order), its transpose, the same
// at 16 times the scale, 16-bit samples and an interleaved 8-bit block.
struct Data {
  Data() {
    uint32_t x = 77;
    // Steps the generator and returns its upper 16 bits, 0..65535.
    auto rnd = [&x] { return (x = x * 1103515245u + 12345u) >> 16; };
    coeffs[0] = 1000;
    // Ten draws with values in -80..80 at positions 1..63. A position may repeat and a value may
    // be 0, so there are at most ten nonzero AC coefficients.
    for (int k = 0; k < 10; ++k) coeffs[1 + rnd() % 63] = static_cast<int16_t>(int(rnd() % 161) - 80);
    // Row and column change places: coeffs[1] ends up in transposed[8]. The AAN kernels and some
    // peers read this order.
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u) transposed[8 * u + v] = coeffs[8 * v + u];
    for (int i = 0; i < 64; ++i) {
      // Stays within 16 bits: DC becomes 16 * 1000 = 16000 and AC at most 1280 in magnitude.
      scaled16[i] = static_cast<int16_t>(16 * coeffs[i]);
      samples16[i] = static_cast<int16_t>(rnd() % 256);
    }
    for (uint8_t& b : interleaved) b = static_cast<uint8_t>(rnd());
  }
  // The zero initialiser runs before the constructor body, which sets at most 11 of these values
  // and relies on the rest being 0.
  alignas(16) int16_t coeffs[64] = {};
  alignas(16) int16_t transposed[64] = {};
  alignas(16) int16_t scaled16[64] = {};
  alignas(16) int16_t samples16[64] = {};
  alignas(16) uint8_t interleaved[128];
};
const Data& data() {
  static const Data d;
  return d;
}

// Scratch for everything that works in place; refill() overwrites it, so data() itself stays
// unchanged.
alignas(16) int16_t work[64];
alignas(16) int16_t work2[64];
alignas(16) uint8_t out8[256];
alignas(16) int16_t out16[256];
// Takes the zero counts, so the calls have a visible result and cannot be dropped.
uint32_t sink;

// Copies one block of 128 bytes. It is called inside the timed loops, on both sides of a
// comparison.
void refill(const int16_t* src) { std::memcpy(work, src, sizeof work); }

// slot picks the variant in the order used by idctEntries(): 0 full, 1 sparse, 2 full with output
// stride 2, 3 sparse with output stride 2.
qxvbench::Runner aan8(ownIdctAan8uKernel* const* table, int slot) {
  return loop([table, slot] { table[slot](data().transposed, out8, 16); });
}
qxvbench::Runner aan16(ownIdctAan16sKernel* const* table, int slot) {
  return loop([table, slot] { table[slot](data().transposed, out16, 32); });
}

#if QXVMD_BENCH_PEERS
// An FFmpeg put IDCT on the natural-order block in the layout it reads (0
// natural, 1 transposed, 2 column-permuted), refilled each call.
template <void (*F)(uint8_t*, ptrdiff_t, int16_t*)>
qxvbench::Peer ffPut(const char* name, int layout) {
  // Reordered once, outside the timing. The runner keeps the pointer, so the block has to live as
  // long as the benchmark.
  auto* blk = new int16_t[64];
  // Layout 2 sends columns 0..7 to 0, 4, 1, 5, 2, 6, 3, 7: for c = 3, (3 & 6) >> 1 = 1 and (3 & 1)
  // << 2 = 4 give 5. A block in the wrong layout would still run but compute another transform.
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      blk[layout == 0 ? 8 * r + c : layout == 1 ? 8 * c + r : 8 * r + (((c & 6) >> 1) | ((c & 1) << 2))] =
          data().coeffs[8 * r + c];
  return {name, loop([blk] {
            refill(blk);
            F(out8, 16, work);
          })};
}
template <void (*F)(int16_t*)>
qxvbench::Peer ffInPlace(const char* name, const int16_t* src) {
  // src is captured as a pointer, so it must refer to lasting storage; the callers pass members of
  // the static data().
  return {name, loop([src] {
            refill(src);
            F(work);
          })};
}
#if QXVMD_BENCH_LIBMPEG2
qxvbench::Peer mpeg2(const char* name, bool sse2) {
  return {name, loop([sse2] {
            // Takes the block at 16 times the scale, unlike the FFmpeg peers.
            refill(data().scaled16);
            (sse2 ? mpeg2_idct_copy_sse2 : mpeg2_idct_copy)(work, out8, 16);
          })};
}
#endif

std::vector<qxvbench::Peer> idct8Peers() {
  std::vector<qxvbench::Peer> p = {ffPut<ff_simple_idct_put_int16_8bit>("ffmpeg-simple-c", 0),
                                   ffPut<ff_simple_idct8_put_sse2>("ffmpeg-simple-sse2", 1),
                                   ffPut<ff_jref_idct_put>("ffmpeg-jref", 2),
                                   ffPut<ff_xvid_idct_put_sse2>("ffmpeg-xvid-sse2", 2),
                                   ffPut<ff_faanidct_put>("ffmpeg-faan", 0)};
#if QXVMD_BENCH_LIBMPEG2
  // The comma expression lets a static initialiser do the set-up exactly once, though this list is
  // built twice by idctEntries().
  static const bool init = (mpeg2_idct_init(0), true);
  (void)init;
  p.push_back(mpeg2("libmpeg2-c", false));
  p.push_back(mpeg2("libmpeg2-sse2", true));
#endif
  return p;
}

// FDCT peers: the de-interleave to 16-bit samples, then one transform per
// channel.
template <void (*F)(int16_t*)>
qxvbench::Peer fdctC2(const char* name) {
  // Matches the work of the C2P2 forward kernel, which starts from interleaved bytes; the split is
  // therefore timed along with both transforms.
  return {name, loop([] {
            const uint8_t* s = data().interleaved;
            for (int i = 0; i < 64; ++i) {
              // The odd bytes go to work and the even ones to work2: i = 3 reads s[7] and s[6].
              work[i] = s[2 * i + 1];
              work2[i] = s[2 * i];
            }
            F(work);
            F(work2);
          })};
}
#endif

// Only the zero count has a SIMD form. The forward scan runs with 64 and with 11 coefficients to
// show how its cost depends on the count.
std::vector<qxvbench::Entry> scanEntries() {
  return {
      {"ScanFwd/count64", nullptr, loop([] { ownqxviScanFwd_16s(data().coeffs, out16, 64, qxvScanZigzag); })},
      {"ScanFwd/count11", nullptr, loop([] { ownqxviScanFwd_16s(data().coeffs, out16, 11, qxvScanZigzag); })},
      {"ScanInv/last63", nullptr, loop([] { ownqxviScanInv_16s(data().coeffs, out16, 63, qxvScanAltVertical); })},
      {"CountZeros8x8", loop([] { sink += ownqxviCountZeros8x8_16s(data().coeffs); }),
       loop([] { sink += ownqxviCountZeros8x8_16s_scalar(data().coeffs); })},
  };
}

// The peers below are attached by index, so inserting or moving an entry here requires changing
// those indices as well.
std::vector<qxvbench::Entry> idctEntries() {
  std::vector<qxvbench::Entry> e = {
      {"DCT8x8InvAAN_16s8u/full", aan8(ownqxviDCT8x8InvAAN_16s8u, 0), aan8(ownqxviDCT8x8InvAAN_16s8u_scalar, 0)},
      {"DCT8x8InvAAN_16s8u/sparse", aan8(ownqxviDCT8x8InvAAN_16s8u, 1), aan8(ownqxviDCT8x8InvAAN_16s8u_scalar, 1)},
      {"DCT8x8InvAAN_16s8u/full-stride2", aan8(ownqxviDCT8x8InvAAN_16s8u, 2),
       aan8(ownqxviDCT8x8InvAAN_16s8u_scalar, 2)},
      {"DCT8x8InvAAN_16s8u/sparse-stride2", aan8(ownqxviDCT8x8InvAAN_16s8u, 3),
       aan8(ownqxviDCT8x8InvAAN_16s8u_scalar, 3)},
      {"DCT8x8InvAAN_16s8u_P2C2R/full", loop([] {
         ownqxviDCT8x8InvAAN_16s8u_P2(data().transposed, data().coeffs, out8, 16, 64, 64);
       }),
       loop([] {
         // The scalar twin of the two-block kernel is two calls with output stride 2; the second
         // starts one byte later, so its pixels fill the gaps left by the first.
         ownqxviDCT8x8InvAAN_16s8u_scalar[2](data().transposed, out8, 16);
         ownqxviDCT8x8InvAAN_16s8u_scalar[2](data().coeffs, out8 + 1, 16);
       })},
      {"DCT8x8InvAAN_16s/full", aan16(ownqxviDCT8x8InvAAN_16s, 0), aan16(ownqxviDCT8x8InvAAN_16s_scalar, 0)},
      {"DCT8x8InvAAN_16s/sparse", aan16(ownqxviDCT8x8InvAAN_16s, 1), aan16(ownqxviDCT8x8InvAAN_16s_scalar, 1)},
      {"DCT8x8InvAAN_16s/full-stride2", aan16(ownqxviDCT8x8InvAAN_16s, 2), aan16(ownqxviDCT8x8InvAAN_16s_scalar, 2)},
      {"DCT8x8InvAAN_16s/sparse-stride2", aan16(ownqxviDCT8x8InvAAN_16s, 3),
       aan16(ownqxviDCT8x8InvAAN_16s_scalar, 3)},
      {"DCT8x8Inv_16s8u", loop([] { ownqxviDCT8x8Inv_16s8u_C1R(data().coeffs, out8, 16); }),
       loop([] { ownqxviDCT8x8Inv_16s8u_C1R_scalar(data().coeffs, out8, 16); })},
      {"DCT8x8InvOrSet_P2C2", loop([] { ownqxviDCT8x8InvOrSet_P2C2(data().coeffs, data().transposed, out8, 16, 0); }),
       loop([] {
         // The scalar row instantiates the pair template with scalar parts: one inverse DCT per
         // channel, then the interleave.
         ownDctC2InverseOrSet<ownqxviDCT8x8Inv_16s8u_C1R_scalar, ownqxviInterleaveOrSet8x8_8u_P2C2_scalar>(
             data().coeffs, data().transposed, out8, 16, 0);
       })},
      {"DCT8x8Fwd_C2P2", loop([] { ownqxviDCT8x8Fwd_C2P2(data().interleaved, 16, out16, out16 + 64); }),
       loop([] {
         ownDctC2Forward<ownqxviDeinterleave8x8_8u_C2P2_scalar, ownqxviDCT8x8Fwd_8u16s_C1R_scalar>(
             data().interleaved, 16, out16, out16 + 64);
       })},
  };
#if QXVMD_BENCH_PEERS
  // Entry 0 is the full 8-bit AAN form; the sparse and stride-2 forms after it get no peers.
  e[0].peers = idct8Peers();
  // Entry 5 has 16-bit output, so its peers are in-place transforms. The simple SSE2 one gets the
  // transposed block, the others natural order.
  e[5].peers = {ffInPlace<ff_simple_idct_int16_8bit>("ffmpeg-simple-c", data().coeffs),
                ffInPlace<ff_simple_idct8_sse2>("ffmpeg-simple-sse2", data().transposed),
                ffInPlace<ff_xvid_idct>("ffmpeg-xvid-c", data().coeffs),
                ffInPlace<ff_faanidct>("ffmpeg-faan", data().coeffs)};
  // Entry 9 is DCT8x8Inv_16s8u, compared with the same peers as entry 0.
  e[9].peers = idct8Peers();
  // Entry 11 is the forward pair.
  e[11].peers = {fdctC2<ff_fdct_sse2>("ffmpeg-sse2"), fdctC2<ff_fdct_ifast>("ffmpeg-ifast"),
                 fdctC2<ff_jpeg_fdct_islow_8>("ffmpeg-islow"), fdctC2<ff_faandct>("ffmpeg-faan")};
#endif
  return e;
}

// All three transforms overwrite work, so each call refills it first: samples for the forward one,
// coefficients for the inverses.
std::vector<qxvbench::Entry> dvEntries() {
  std::vector<qxvbench::Entry> e = {
      {"DCT2x4x8Frw", nullptr, loop([] {
         refill(data().samples16);
         ownqxviDCT2x4x8Frw_16s(work);
       })},
      {"DCT2x4x8Inv", loop([] {
         refill(data().coeffs);
         ownqxviDCT2x4x8Inv_16s(work);
       }),
       loop([] {
         refill(data().coeffs);
         ownqxviDCT2x4x8Inv_16s_scalar(work);
       })},
      {"DCT8x4x2To4x4Inv_DV", loop([] {
         refill(data().coeffs);
         ownqxviDCT8x4x2To4x4Inv_DV_16s(work);
       }),
       loop([] {
         refill(data().coeffs);
         ownqxviDCT8x4x2To4x4Inv_DV_16s_scalar(work);
       })},
  };
#if QXVMD_BENCH_PEERS
  e[0].peers = {ffInPlace<ff_fdct248_islow_8>("ffmpeg-islow", data().samples16)};
  e[1].peers = {{"ffmpeg-simple", loop([] {
                   refill(data().coeffs);
                   // This peer writes 8-bit pixels to out8, while our inverse leaves 16-bit values
                   // in work.
                   ff_simple_idct248_put(out8, 16, work);
                 })}};
#endif
  return e;
}

// One initialiser registers all three groups; the sum itself carries no meaning here.
const int registered = qxvbench::family("Generic: scans and zero count", scanEntries()) +
                       qxvbench::family("Generic: inverse 8x8 DCTs and the interleaved-chroma pair", idctEntries()) +
                       qxvbench::family("Generic: DV 2-4-8 DCTs", dvEntries());

}  // namespace
