// Dequantising coefficient decoders on a cycle of 64 random blocks (up to 12
// nonzero levels each, mostly small, some escapes) as the encoders write
// them, reported per coefficient (items/s) as scalar rows: these decoders
// have no SIMD kernels. Beside each, the plain decoder followed by the
// inverse quantiser (the same result in two passes). No peer of the same
// meaning is linkable: the installed codec libraries keep their block
// decoders and dequantisers internal.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/planes.h"
#include "support/registry.h"

namespace {

constexpr int kBlocks = 64;
// Shared by the one-pass and two-pass runners. They must use the same value, or their results
// would no longer be equal.
constexpr int kQP = 9;

using Encode = std::function<void(const int16_t*, uint8_t**, int32_t*)>;
using Decode = std::function<void(uint8_t**, int32_t*, int16_t*, int32_t*)>;

// The blocks themselves are not kept, as only decoding is timed here.
struct Set {
  std::vector<uint8_t> streams[kBlocks];
  int64_t coefficients = 0;
};

// Blocks of 12 nonzero levels at random positions (mostly within the first
// 16, magnitudes mostly 1..3, one in eight up to maxLevel), coefficient 1
// always coded, with their streams.
Set makeSet(const Encode& encode, int maxLevel, bool intraDC) {
  Set s;
  qxvbench::Lcg g(2024);
  // Drops the low 8 bits of the generator and reduces to 0..n-1, so n must not be zero.
  auto draw = [&g](uint32_t n) { return (g.next() >> 8) % n; };
  for (int b = 0; b < kBlocks; ++b) {
    int16_t block[64] = {};
    // Coefficient 1 is set first and the draws below start at position 2, so it can't be
    // overwritten.
    block[1] = 1;
    for (int n = 0; n < 11; ++n) {
      // Three draws in four land in 2..15, the fourth anywhere in 2..63. Two draws may hit the
      // same position and the later one wins, so a block can end up with fewer than 12 levels.
      const uint32_t at = draw(4) ? 2 + draw(14) : 2 + draw(62);
      const int mag = 1 + static_cast<int>(draw(8) ? draw(3) : draw(static_cast<uint32_t>(maxLevel)));
      block[at] = static_cast<int16_t>(draw(2) ? -mag : mag);
    }
    // Position 0 is never drawn, so it stays zero unless the coder needs a DC value.
    if (intraDC) block[0] = 100;
    // Counts the finished block, so positions drawn twice count once.
    for (int16_t v : block) s.coefficients += v != 0;
    s.streams[b].assign(64 * 5 + 16, 0);
    uint8_t* p = s.streams[b].data();
    int32_t pos = 0;
    encode(block, &p, &pos);
  }
  return s;
}

// Times one decoder over the cycle of streams. The one-pass and two-pass forms have the same
// signature and share this loop, so their rates can be compared directly.
qxvbench::Runner perCoefficient(Set* set, const Decode& dec) {
  return [set, dec](benchmark::State& state) {
    unsigned i = 0;
    alignas(16) int16_t out[64];
    for (auto _ : state) {
      // Pointer and position are reset in each iteration because the decoder gets them by address.
      // Without that, the next call would not start at the beginning of its stream.
      uint8_t* p = set->streams[i++ % kBlocks].data();
      int32_t pos = 0, last = 0;
      dec(&p, &pos, out, &last);
      benchmark::DoNotOptimize(out);
      benchmark::ClobberMemory();
    }
    // Average nonzero levels per block times iterations. The product is formed first so that the
    // division by 64 does not round the average down.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * set->coefficients / kBlocks);
  };
}

// Inverse inter specifications (flat, and weights 16..79) at 8 bits.
struct Specs {
  // Raw storage that the library's init calls fill and get() hands out as specifications. Both
  // arrays are aligned to 16 bytes.
  alignas(16) uint8_t flat[160], matrix[160];
  Specs() {
    uint8_t w[64];
    for (int i = 0; i < 64; ++i) w[i] = static_cast<uint8_t>(16 + i);
    qxviQuantInvInterInit_MPEG4(nullptr, flat, 8);
    qxviQuantInvInterInit_MPEG4(w, matrix, 8);
  }
  const qxvQuantInvSpec* get(bool m) const { return reinterpret_cast<const qxvQuantInvSpec*>(m ? matrix : flat); }
};

// Two ways to the same coefficients from one stream: recon decodes and dequantises in one call,
// twoPass runs the plain decoder and then the inverse quantiser.
struct Decoder {
  const char* name;
  Encode encode;
  Decode recon, twoPass;
  int maxLevel;
  bool intraDC;
};

// The lambdas keep pointers into *sp, so it has to outlive all the runners made from them.
std::vector<Decoder> decoders(const Specs* sp) {
  std::vector<Decoder> d;
  for (int rvlc : {0, 1})
    for (bool m : {false, true}) {
      // Skips RVLC with a matrix, which leaves three rows: flat, matrix and flat with RVLC.
      if (rvlc && m) continue;
      const qxvQuantInvSpec* spec = sp->get(m);
      d.push_back({rvlc ? "MPEG4InterRVLC" : m ? "MPEG4InterMatrix" : "MPEG4Inter",
                   [rvlc](const int16_t* c, uint8_t** p, int32_t* b) { qxviEncodeCoeffsInter_MPEG4_16s1u(c, p, b, 64, rvlc, 0); },
                   [rvlc, spec](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
                     qxviReconstructCoeffsInter_MPEG4_1u16s(p, b, c, l, rvlc, 0, spec, kQP);
                   },
                   [rvlc, spec](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
                     // Decoding must come first, as the quantiser works in place on c. It is
                     // passed the constant 63 and not the value just stored in *l.
                     qxviDecodeCoeffsInter_MPEG4_1u16s(p, b, c, l, rvlc, 0);
                     qxviQuantInvInter_MPEG4_16s_C1I(c, 63, spec, kQP);
                   },
                   60, false});
    }
  d.push_back({"H263Inter",
               [](const int16_t* c, uint8_t** p, int32_t* b) { qxviEncodeCoeffsInter_H263_16s1u(c, p, b, 64, 0, 0); },
               [](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
                 qxviReconstructCoeffsInter_H263_1u16s(p, b, c, l, kQP, 0);
               },
               [](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
                 qxviDecodeCoeffsInter_H263_1u16s(p, b, c, l, 0, 0);
                 qxviQuantInvInter_H263_16s_C1I(c, 63, kQP, 0);
               },
               60, false});
  d.push_back({"H263Intra",
               [](const int16_t* c, uint8_t** p, int32_t* b) {
                 // The DC value has its own coder and goes first in the stream. The other call
                 // then gets a count of 63 instead of 64, and the two-pass decoder reads the parts
                 // in the same order.
                 qxviEncodeDCIntra_H263_16s1u(c[0], p, b);
                 qxviEncodeCoeffsIntra_H263_16s1u(c, p, b, 63, 0, 0, 0);
               },
               [](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
                 qxviReconstructCoeffsIntra_H263_1u16s(p, b, c, l, 1, kQP, 0, 0, 0);
               },
               [](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
                 qxviDecodeDCIntra_H263_1u16s(p, b, c);
                 qxviDecodeCoeffsIntra_H263_1u16s(p, b, c, l, 0, 0, 0);
                 qxviQuantInvIntra_H263_16s_C1I(c, 63, kQP, 0, 0);
               },
               60, true});
  // Here coefficient 0 goes through the same coder as the rest, hence the count of 64 and no DC
  // call. The larger limit of 300 gives some much bigger levels than the other rows have.
  d.push_back({"H263IntraAdv",
               [](const int16_t* c, uint8_t** p, int32_t* b) { qxviEncodeCoeffsIntra_H263_16s1u(c, p, b, 64, 1, 1, 0); },
               [](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
                 qxviReconstructCoeffsIntra_H263_1u16s(p, b, c, l, 1, kQP, 1, 0, 1);
               },
               [](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
                 qxviDecodeCoeffsIntra_H263_1u16s(p, b, c, l, 1, 1, 0);
                 qxviQuantInvIntra_H263_16s_C1I(c, 63, kQP, 1, 1);
               },
               300, false});
  d.push_back({"H261Inter",
               [](const int16_t* c, uint8_t** p, int32_t* b) { qxviEncodeCoeffsInter_H261_16s1u(c, p, b, 64, 0); },
               [](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
                 qxviReconstructCoeffsInter_H261_1u16s(p, b, c, l, kQP);
               },
               [](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
                 qxviDecodeCoeffsInter_H261_1u16s(p, b, c, l, 0);
                 // The H.261 rows use the H.263 inverse quantiser as their second pass; the
                 // one-pass call beside it has to give the same result.
                 qxviQuantInvInter_H263_16s_C1I(c, 63, kQP, 0);
               },
               60, false});
  d.push_back({"H261Intra",
               [](const int16_t* c, uint8_t** p, int32_t* b) { qxviEncodeCoeffsIntra_H261_16s1u(c, p, b, 64, 0); },
               [](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
                 qxviReconstructCoeffsIntra_H261_1u16s(p, b, c, l, kQP);
               },
               [](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
                 qxviDecodeCoeffsIntra_H261_1u16s(p, b, c, l, 0);
                 qxviQuantInvIntra_H263_16s_C1I(c, 63, kQP, 0, 0);
               },
               60, true});
  return d;
}

std::vector<qxvbench::Entry> entries() {
  // Static, since the decoders' lambdas hold pointers to these specifications for the rest of the
  // run.
  static const Specs specs;
  std::vector<qxvbench::Entry> list;
  for (const Decoder& d : decoders(&specs)) {
    // One set serves both rows, so they decode identical streams. It is never freed because the
    // runners keep the pointer.
    Set* set = new Set(makeSet(d.encode, d.maxLevel, d.intraDC));
    list.push_back({std::string("Reconstruct/") + d.name, {}, perCoefficient(set, d.recon)});
    list.push_back({std::string("DecodeThenDequantise/") + d.name, {}, perCoefficient(set, d.twoPass)});
  }
  return list;
}

// Runs before main, so the specifications and streams are ready before a benchmark starts, and
// none of that work is timed.
const int kRegistered = qxvbench::family("MPEG-4, H.263 and H.261 decoding with dequantisation", entries());

}  // namespace
