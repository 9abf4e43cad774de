// MPEG-4, H.263 and H.261 coefficient coding: decoding and encoding of a
// cycle of 64 random blocks (about 12 nonzero levels each, mostly small,
// some escapes), reported per coefficient (items/s) as scalar rows: these
// coders have no SIMD kernels. No peer of the same meaning is linkable: the
// installed codec libraries keep their block coders internal.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/registry.h"

namespace {

constexpr int kBlocks = 64;

using Encode = std::function<qxvStatus(const int16_t*, uint8_t**, int32_t*, int32_t)>;
using Decode = std::function<qxvStatus(uint8_t**, int32_t*, int16_t*, int32_t*)>;

// Input for one coder: the blocks feed the encode rows and the streams the decode rows. The
// coefficients field counts nonzero levels over all 64 blocks and is the basis of the reported
// rate.
struct Set {
  int16_t blocks[kBlocks][64];
  int32_t counts[kBlocks];
  std::vector<uint8_t> streams[kBlocks];
  int64_t coefficients = 0;
};

// Random blocks with their streams as `encode` writes them.
Set makeSet(const Encode& encode, int maxLevel, bool intraDC) {
  Set s;
  uint32_t x = 12345;
  // A linear congruential generator whose low 8 bits are dropped, since those repeat after short
  // periods. The fixed seed gives coders with equal maxLevel and intraDC identical blocks.
  auto next = [&x] { return (x = x * 1103515245u + 12345u) >> 8; };
  for (int b = 0; b < kBlocks; ++b) {
    for (int i = 0; i < 64; ++i) {
      int v = 0;
      // The first 16 positions are filled with a chance of 30/64, the other 48 with 6/64. That
      // gives 16 * 30/64 + 48 * 6/64 = 7.5 + 4.5 = 12 levels on average.
      if (next() % 64 < static_cast<uint32_t>(i < 16 ? 30 : 6)) {
        const uint32_t r = next() % 16;
        // Twelve draws in sixteen give 1 to 3, the rest 1 to maxLevel. The modulo needs maxLevel
        // to be at least 1.
        v = 1 + static_cast<int>(r < 12 ? next() % 3 : next() % static_cast<uint32_t>(maxLevel));
        if (next() & 1) v = -v;
      }
      s.blocks[b][i] = static_cast<int16_t>(v);
    }
    if (intraDC) s.blocks[b][0] = 100;
    // Forces a level at position 1, so that no block is empty or has coefficient 0 alone.
    s.blocks[b][1] = s.blocks[b][1] ? s.blocks[b][1] : 1;
    int n = 0;
    // Counted after the two fixed positions are set, so n matches what is really encoded.
    for (int16_t v : s.blocks[b]) n += v != 0;
    s.counts[b] = 64;
    // Five bytes for each of the 64 coefficients and 8 spare, 328 in all. The encode row's local
    // buffer has the same size.
    s.streams[b].assign(64 * 5 + 8, 0);
    uint8_t* p = s.streams[b].data();
    int32_t pos = 0;
    encode(s.blocks[b], &p, &pos, s.counts[b]);
    s.coefficients += n;
  }
  return s;
}

// The runner keeps the raw pointer, so the set must live as long as the registered benchmark.
qxvbench::Runner perCoefficient(Set* set, std::function<void(Set&, int)> f) {
  return [set, f](benchmark::State& state) {
    unsigned i = 0;
    for (auto _ : state) {
      // The counter may wrap without a jump in the cycle, because 64 divides the range of an
      // unsigned int.
      f(*set, static_cast<int>(i++ % kBlocks));
      benchmark::ClobberMemory();
    }
    // Multiplying before dividing keeps the fraction. With 770 levels in the set, 1000 iterations
    // count as 770000 / 64 = 12031 items, not 12 * 1000.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * set->coefficients / kBlocks);
  };
}

// Encode and decode of one row must agree on the table and mode arguments fixed in their lambdas,
// because the decoder reads what that encoder wrote.
struct Coder {
  const char* name;
  Encode encode;
  Decode decode;
  int maxLevel;
  bool intraDC;
};

std::vector<qxvbench::Entry> entries() {
  static const Coder coders[] = {
      {"MPEG4Inter",
       [](const int16_t* c, uint8_t** p, int32_t* b, int32_t n) { return qxviEncodeCoeffsInter_MPEG4_16s1u(c, p, b, n, 0, 0); },
       [](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) { return qxviDecodeCoeffsInter_MPEG4_1u16s(p, b, c, l, 0, 0); },
       60, false},
      {"MPEG4Intra",
       [](const int16_t* c, uint8_t** p, int32_t* b, int32_t n) { return qxviEncodeCoeffsIntra_MPEG4_16s1u(c, p, b, n, 0, 0, 0); },
       [](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) { return qxviDecodeCoeffsIntra_MPEG4_1u16s(p, b, c, l, 0, 0, 0); },
       60, false},
      {"MPEG4InterRVLC",
       [](const int16_t* c, uint8_t** p, int32_t* b, int32_t n) { return qxviEncodeCoeffsInter_MPEG4_16s1u(c, p, b, n, 1, 0); },
       [](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) { return qxviDecodeCoeffsInter_MPEG4_1u16s(p, b, c, l, 1, 0); },
       60, false},
      {"H263Inter",
       [](const int16_t* c, uint8_t** p, int32_t* b, int32_t n) { return qxviEncodeCoeffsInter_H263_16s1u(c, p, b, n, 0, 0); },
       [](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) { return qxviDecodeCoeffsInter_H263_1u16s(p, b, c, l, 0, 0); },
       60, false},
      {"H263IntraAdv",
       [](const int16_t* c, uint8_t** p, int32_t* b, int32_t n) { return qxviEncodeCoeffsIntra_H263_16s1u(c, p, b, n, 1, 1, 0); },
       [](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) { return qxviDecodeCoeffsIntra_H263_1u16s(p, b, c, l, 1, 1, 0); },
       300, false},
      {"H261Inter",
       [](const int16_t* c, uint8_t** p, int32_t* b, int32_t n) { return qxviEncodeCoeffsInter_H261_16s1u(c, p, b, n, 0); },
       [](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) { return qxviDecodeCoeffsInter_H261_1u16s(p, b, c, l, 0); },
       60, false},
      {"H261Intra",
       [](const int16_t* c, uint8_t** p, int32_t* b, int32_t n) { return qxviEncodeCoeffsIntra_H261_16s1u(c, p, b, n, 0); },
       [](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) { return qxviDecodeCoeffsIntra_H261_1u16s(p, b, c, l, 0); },
       60, true},
  };
  std::vector<qxvbench::Entry> list;
  for (const Coder& c : coders) {
    // Allocated once per coder and never deleted, since both runners below go on using it after
    // this function returns.
    Set* set = new Set(makeSet(c.encode, c.maxLevel, c.intraDC));
    const Decode dec = c.decode;
    const Encode enc = c.encode;
    // The empty second field is where an export with a SIMD form would go; the runner sits in the
    // scalar place.
    list.push_back({std::string("Decode/") + c.name, {}, perCoefficient(set, [dec](Set& s, int b) {
                      // The decoder takes the pointer and position by address, so both start
                      // afresh in each call and the stored stream can be read again.
                      uint8_t* p = s.streams[b].data();
                      int32_t pos = 0, last = 0;
                      alignas(16) int16_t out[64];
                      dec(&p, &pos, out, &last);
                      benchmark::DoNotOptimize(out);
                    })});
    list.push_back({std::string("Encode/") + c.name, {}, perCoefficient(set, [enc](Set& s, int b) {
                      alignas(16) uint8_t out[64 * 5 + 8];
                      uint8_t* p = out;
                      int32_t pos = 0;
                      enc(s.blocks[b], &p, &pos, s.counts[b]);
                      benchmark::DoNotOptimize(out);
                    })});
  }
  return list;
}

// The initialiser runs before main, so all the sets are built and encoded at start-up, whichever
// benchmarks are then selected.
const int kRegistered = qxvbench::family("MPEG-4, H.263 and H.261 coefficient coding", entries());

}  // namespace
