// The run-level encode-table builder on malformed code lists (runs out of
// range, level 0, missing signs and magnitudes, oversized codes, lengths
// and escape fields). The table must keep every offset and entry that a
// writer can reach inside its 2R + N + 3 words, hold in each centre word a
// magnitude up to which both signs of every level have a stored record, and
// the writer must code exactly those pairs from the list and escape every
// other.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "generic/bitstream.h"
#include "generic/rl_encode.h"
#include "qxvmd.h"

using namespace qxvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  std::vector<int32_t> list{0, 1, 4};
  struct Rec {
    int64_t length;
    int32_t code, run, level;
  };
  std::vector<Rec> recs;
  const int groups = 1 + in.byte() % 40;  // lengths beyond 32 too
  for (int g = 1; g <= groups; ++g) {
    const int count = in.byte() % 8;
    list.push_back(count);
    for (int i = 0; i < count; ++i) {
      const uint8_t shape = in.byte();
      int32_t code = static_cast<int32_t>(in.byte() | (shape & 1 ? in.byte() << 8 : 0));
      if (shape & 2) code = static_cast<int32_t>(in.u32());
      int32_t run = in.byte() % 72;
      if ((shape & 12) == 12) run = shape & 16 ? 254 : 255;
      if ((shape & 12) == 8) run = static_cast<int32_t>(in.u32());
      int32_t level = static_cast<int8_t>(in.byte()) % 9;
      if (shape & 32) level = static_cast<int32_t>(in.u32());
      list.insert(list.end(), {code, run, level});
      recs.push_back({g, code, run, level});
    }
  }
  list.push_back(-1);
  qxv32u* t = nullptr;
  if (qxviCreateRLEncodeTable(list.data(), &t) != qxvStatusOk) return 0;
  const int64_t R = t[0] >> 20;
  const int64_t words = 2 * R + static_cast<int64_t>(recs.size()) + 3;
  QXVFUZZ_CHECK(R <= 63);
  auto stored = [&](int32_t run, int32_t level, uint32_t entry) {
    for (const Rec& r : recs)
      if (r.run == run && r.level == level && r.length <= 32 && static_cast<uint32_t>(r.code) <= 0xFFFFu &&
          entry == ((static_cast<uint32_t>(r.code) << 16) | static_cast<uint32_t>(r.length)))
        return true;
    return false;
  };
  for (int64_t r = 0; r <= R; ++r) {
    QXVFUZZ_CHECK(t[r + 1] % 4 == 0);
    const int64_t c = t[r + 1] / 4;
    const int32_t k = static_cast<int32_t>(t[c]);
    QXVFUZZ_CHECK(c >= R + 2 && k >= -1 && c - (k > 0 ? k : 0) >= R + 2 && c + (k > 0 ? k : 0) < words);
    for (int32_t l = 1; l <= k; ++l) {
      QXVFUZZ_CHECK(stored(static_cast<int32_t>(r), l, t[c + l]));
      QXVFUZZ_CHECK(stored(static_cast<int32_t>(r), -l, t[c - l]));
    }
  }
  // Pairs through the writer: a stored code, or the escape.
  Mix mix{in.u32()};
  for (int i = 0; i < 64; ++i) {
    const int32_t run = static_cast<int32_t>(mix.next() % 64);
    int32_t level = static_cast<int32_t>(mix.next() % 9) + 1;
    if (mix.next() & 1) level = -level;
    uint32_t buf[3] = {0, 0, 0};
    ownWordWriter w{buf, 32};
    ownqxviPutRunLevel(w, run, level, t);
    const int bits = static_cast<int>((w.word - buf) * 32 + (32 - w.free));
    const bool coded = run <= R && std::abs(level) <= static_cast<int32_t>(t[t[run + 1] / 4]);
    if (coded) {
      const uint32_t e = t[t[run + 1] / 4 + level];
      QXVFUZZ_CHECK(bits == static_cast<int>(e & 0xFFFFu));
    } else {
      QXVFUZZ_CHECK(bits == 24);
      QXVFUZZ_CHECK(buf[0] >> 8 == ((1u << 18) | (static_cast<uint32_t>(run) << 12) | (static_cast<uint32_t>(level) & 0xFFFu)));
    }
  }
  qxviHuffmanTableFree_32s(t);
  return 0;
}
