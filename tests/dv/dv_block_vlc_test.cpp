// Built-in code and scan tables and the first-pass block decoder against the
// code set and scan orders of the reference model.
#include "dv/dv_block_vlc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/dv_ref.h"
#include "support/guarded.h"

namespace {

using qxvtest::GuardedSpan;
using qxvtest::Placement;
namespace dv = qxvtest::dv;

dv::Bits bitsOf16(uint32_t w) {
  dv::Bits b;
  for (int i = 15; i >= 0; --i) b.push_back((w >> i) & 1);
  return b;
}

TEST(DVCodeSet, EverySixteenBitSequenceBeginsWithExactlyOneCode) {
  // Count, for each 16-bit sequence, the codes that are a prefix of it.
  std::vector<int> hits(65536, 0);
  for (const dv::Code& c : dv::codeSet()) {
    std::string s = c.bits;
    for (int sgn = 0; sgn < (c.sign ? 2 : 1); ++sgn) {
      const std::string full = c.sign ? s + char('0' + sgn) : s;
      ASSERT_LE(full.size(), 16u);
      uint32_t v = 0;
      for (char ch : full) v = 2 * v + (ch == '1');
      const int free = 16 - static_cast<int>(full.size());
      for (uint32_t t = 0; t < (1u << free); ++t) ++hits[(v << free) | t];
    }
  }
  for (uint32_t w = 0; w < 65536; ++w) ASSERT_EQ(hits[w], 1) << "window " << w;
}

TEST(DVCodeTable, LookupEqualsTheCodeSetForEveryWindow) {
  for (uint32_t w = 0; w < 65536; ++w) {
    const dv::Match m = dv::matchCode(bitsOf16(w), 0, 16);
    const ownDVCodeEntry e = ownDVLookupCode(w);
    ASSERT_EQ(e.length, m.length) << w;
    ASSERT_EQ(e.step, m.run < 0 ? 64 : m.run + 1) << w;
    ASSERT_EQ(e.level, m.level * 64) << w;
    ASSERT_EQ(ownDVIsEndOfBlock(w), m.run < 0) << w;
  }
}

TEST(DVCodeTable, LayoutOfTheUnconsultedEntries) {
  // Entries 480-511 hold only lengths; 960-1023 are {16, 0, 0}.
  const struct {
    int first, last, length;
  } ranges[] = {{480, 495, 10}, {496, 499, 11}, {500, 501, 12}, {502, 507, 13}, {508, 511, 16}, {960, 1023, 16}};
  for (const auto& r : ranges)
    for (int i = r.first; i <= r.last; ++i) {
      EXPECT_EQ(ACCodeTable_DV[i].length, r.length) << i;
      EXPECT_EQ(ACCodeTable_DV[i].step, 0) << i;
      EXPECT_EQ(ACCodeTable_DV[i].level, 0) << i;
    }
  for (int r = 0; r < 64; ++r) {
    EXPECT_EQ(ACCodeTable_DV[896 + r].length, 13);
    EXPECT_EQ(ACCodeTable_DV[896 + r].step, r + 1);
    EXPECT_EQ(ACCodeTable_DV[896 + r].level, 0);
  }
}

TEST(DVScanTable, EqualsTheScanOrders) {
  for (int p = 0; p < 64; ++p) {
    EXPECT_EQ(ScanTable_DV[p], dv::scanIndex(0, p)) << p;
    EXPECT_EQ(ScanTable_DV[64 + p], dv::scanIndex(1, p)) << p;
  }
}

// Runs the first pass on an area placed against a guard page.
struct FirstPass {
  int32_t result;
  BlockDescriptor_DV rec;
  std::vector<int16_t> block;
  bool takerBlockKept;  // an unfinished record holds its destination in area
  std::vector<uint8_t> tail;  // a donor's leftover bytes at area
};
FirstPass firstPass(const std::vector<uint8_t>& area, int end = 64, int16_t fill = 0x5A5A) {
  GuardedSpan<uint8_t> g(static_cast<int>(area.size()), Placement::guardAfter());
  std::memcpy(g.data(), area.data(), area.size());
  std::vector<int16_t> blk(64, fill);
  FirstPass f{};
  f.rec.area = g.data();
  f.rec.dest = blk.data();
  f.rec.bits = static_cast<uint8_t>(8 * area.size());
  f.rec.position = static_cast<uint8_t>(end);
  f.rec.flag = area[1] & 0x40;
  f.result = ownqxviDecodeBlockVLC_DV(&f.rec);
  f.takerBlockKept = f.result < 0 && ownDVTakerBlock(&f.rec) == blk.data();
  if (f.result > 0) f.tail.assign(f.rec.area, f.rec.area + (f.rec.bits - f.rec.cached) / 8);
  f.block = blk;
  return f;
}

TEST(DVBlockFirstPass, AreaCases) {
  struct Case {
    const char* what;
    uint8_t byte;
    int bytes;
    int result, position, pending, value;
  } cases[] = {
      {"zero 112", 0x00, 14, -1, 33, 1, 64},      {"zero 80", 0x00, 10, -1, 22, 2, 64},
      {"zero 64", 0x00, 8, -1, 17, 1, 64},        {"0xFF 112", 0xFF, 14, -1, 6, 4, -16320},
      {"0xFF 80", 0xFF, 10, -1, 4, 4, -16320},    {"0xFF 64", 0xFF, 8, -1, 3, 4, -16320},
  };
  for (const Case& c : cases) {
    const FirstPass f = firstPass(std::vector<uint8_t>(static_cast<size_t>(c.bytes), c.byte));
    SCOPED_TRACE(c.what);
    EXPECT_EQ(f.result, c.result);
    EXPECT_EQ(f.rec.position, c.position);
    EXPECT_EQ(f.rec.bits, c.pending);
    EXPECT_EQ(f.rec.flag, c.byte & 0x40);  // still the selector
    EXPECT_EQ(f.rec.cache, c.byte ? (1u << c.pending) - 1 : 0u);
    EXPECT_TRUE(f.takerBlockKept);
    EXPECT_EQ(f.block[0], c.byte ? -128 : 0);
    const int mode = c.byte & 0x40 ? 1 : 0;
    for (int p = 1; p < 64; ++p)
      EXPECT_EQ(f.block[dv::scanIndex(mode, p)], p <= c.position ? c.value : 0x5A5A) << p;
  }
}

TEST(DVBlockFirstPass, EndingCodes) {
  // Header 0 then 0110: finished at position 0, flag 1, 96 leftover bits.
  {
    std::vector<uint8_t> a(14, 0);
    a[1] = 0x06;
    a[13] = 0x81;
    const FirstPass f = firstPass(a);
    EXPECT_EQ(f.result, 1);
    EXPECT_EQ(f.rec.flag, 1);
    EXPECT_EQ(f.rec.position, 0);
    EXPECT_EQ(f.rec.bits, 96);
    // Leftover = cache bits then whole bytes at area.
    EXPECT_LE(f.rec.cached, 32);
    EXPECT_EQ((f.rec.bits - f.rec.cached) % 8, 0);
    ASSERT_FALSE(f.tail.empty());
    EXPECT_EQ(f.tail.back(), 0x81);
  }
  // Zero run r = 63 (1111110 111111) right after the header: reaches 64,
  // flag 0, nothing written but the DC.
  {
    std::vector<uint8_t> a(10, 0);
    a[0] = 0x80;  // DC -256
    a[1] = 0x0F;  // 1111
    a[2] = 0xDF;  // 110 11111
    a[3] = 0x80;  // 1
    const FirstPass f = firstPass(a);
    EXPECT_EQ(f.result, 1);
    EXPECT_EQ(f.rec.flag, 0);
    EXPECT_EQ(f.rec.position, 0);
    EXPECT_EQ(f.rec.bits, 80 - 12 - 13);
    EXPECT_EQ(f.block[0], -256 * 128);
    for (int i = 1; i < 64; ++i) EXPECT_EQ(f.block[i], 0x5A5A);
  }
  // Escape of amplitude 0 (1111111 00000000 0) writes 0 at position 1;
  // eight codes 0100 (+2) follow, then 0110 ends exactly at the last bit of
  // a 64-bit area.
  {
    dv::Bits bits(12, 0);
    bits.insert(bits.end(), {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (int i = 0; i < 8; ++i) bits.insert(bits.end(), {0, 1, 0, 0});
    bits.insert(bits.end(), {0, 1, 1, 0});
    ASSERT_EQ(bits.size(), 64u);
    std::vector<uint8_t> a(8, 0);
    for (size_t i = 0; i < 64; ++i) a[i / 8] = static_cast<uint8_t>(a[i / 8] | bits[i] << (7 - i % 8));
    const FirstPass f = firstPass(a);
    EXPECT_EQ(f.result, 0);
    EXPECT_EQ(f.rec.flag, 1);
    EXPECT_EQ(f.rec.bits, 0);
    EXPECT_EQ(f.rec.position, 9);
    EXPECT_EQ(f.block[1], 0);
    for (int p = 2; p <= 9; ++p) EXPECT_EQ(f.block[dv::scanIndex(0, p)], 128);
    EXPECT_EQ(f.block[dv::scanIndex(0, 10)], 0x5A5A);
  }
  // The same codes, then 0111 (the start of the 5-bit 0111s) as the last
  // four bits: unfinished, those four bits pending.
  {
    dv::Bits bits(12, 0);
    bits.insert(bits.end(), {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (int i = 0; i < 8; ++i) bits.insert(bits.end(), {0, 1, 0, 0});
    bits.insert(bits.end(), {0, 1, 1, 1});
    std::vector<uint8_t> a(8, 0);
    for (size_t i = 0; i < 64; ++i) a[i / 8] = static_cast<uint8_t>(a[i / 8] | bits[i] << (7 - i % 8));
    const FirstPass f = firstPass(a);
    EXPECT_EQ(f.result, -1);
    EXPECT_EQ(f.rec.bits, 4);
    EXPECT_EQ(f.rec.cache, 0x7u);
    EXPECT_EQ(f.rec.position, 9);
    EXPECT_TRUE(f.takerBlockKept);
  }
}

}  // namespace
