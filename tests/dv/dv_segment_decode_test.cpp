// DV and DV100 segment decoders against the reference model (three passes
// as concatenated bit streams), segments packed by the test-side encoder,
// the fixed cases of zero and 0xFF segments, and real streams.
#include "dv/dv_segment_decode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/dv_ref.h"
#include "support/guarded.h"
#include "support/rng.h"

namespace {

using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::Rng;
namespace dv = qxvtest::dv;
using dv::Form;

constexpr int16_t kFill = 0x5A5A;
constexpr uint32_t kInfoFill = 0xDEADBEEF;

struct Result {
  std::vector<int16_t> blocks;
  std::vector<uint32_t> info;
  bool operator==(const Result&) const = default;
};

int blockCount(Form f) { return 5 * dv::blocksPerMacroblock(f); }

// endPosition < 0: the two-pass decoder of the form; otherwise the one-pass
// decoder with that argument. The segment's last (or first) byte touches a
// guard page, the outputs are guarded spans pre-filled with canaries.
Result runExport(Form f, const std::vector<uint8_t>& seg, int32_t endPosition = -1,
                 Placement place = Placement::guardAfter(), int16_t fill = kFill) {
  GuardedSpan<uint8_t> s(400, place);
  std::memcpy(s.data(), seg.data(), 400);
  const int n = blockCount(f);
  GuardedSpan<int16_t> blocks(64 * n, place);
  GuardedSpan<uint32_t> info(n, place);
  blocks.fill(fill);
  info.fill(kInfoFill);
  qxvStatus st;
  if (endPosition >= 0 || endPosition < -1)
    st = qxviHuffmanDecodeSegmentOnePass_DV_8u16s(s.data(), nullptr, nullptr, blocks.data(), info.data(),
                                                  endPosition);
  else if (f == Form::DV)
    st = qxviHuffmanDecodeSegment_DV_8u16s(s.data(), nullptr, nullptr, blocks.data(), info.data());
  else
    st = qxviHuffmanDecodeSegment_DV100_8u16s(s.data(), nullptr, nullptr, blocks.data(), info.data());
  EXPECT_EQ(st, qxvStatusOk);
  EXPECT_TRUE(blocks.intact());
  EXPECT_TRUE(info.intact());
  return {blocks.snapshot(), info.snapshot()};
}

Result runModel(Form f, const std::vector<uint8_t>& seg, int endPosition = -1, int16_t fill = kFill) {
  const int n = blockCount(f);
  Result r{std::vector<int16_t>(static_cast<size_t>(64 * n), fill), std::vector<uint32_t>(static_cast<size_t>(n))};
  dv::decodeSegment(f, seg.data(), r.blocks.data(), r.info.data(), endPosition);
  return r;
}

::testing::AssertionResult sameAs(const Result& got, const Result& want) {
  for (size_t k = 0; k < want.info.size(); ++k) {
    if (got.info[k] != want.info[k])
      return ::testing::AssertionFailure() << "info[" << k << "] " << std::hex << got.info[k] << " want "
                                           << want.info[k];
    for (int i = 0; i < 64; ++i)
      if (got.blocks[64 * k + i] != want.blocks[64 * k + i])
        return ::testing::AssertionFailure() << "block " << k << " element " << i << ": "
                                             << got.blocks[64 * k + i] << " want " << want.blocks[64 * k + i];
  }
  return ::testing::AssertionSuccess();
}

std::vector<uint8_t> randomSegment(Rng& rng) {
  std::vector<uint8_t> s(400);
  // Mostly short codes (biased bytes) so that blocks finish and donate.
  const int style = static_cast<int>(rng.range(0, 2));
  for (auto& b : s) {
    const uint8_t v = rng.value<uint8_t>(0, 255);
    b = style == 0 ? v : style == 1 ? static_cast<uint8_t>(v & rng.value<uint8_t>(0, 255)) : static_cast<uint8_t>(v & 0x6E);
  }
  return s;
}

TEST(DVSegmentDecode, NullPointersWriteNothing) {
  const std::vector<uint8_t> seg(400, 0);
  for (int which = 0; which < 3; ++which)
    for (int fn = 0; fn < 3; ++fn) {
      std::vector<int16_t> blocks(64 * 40, kFill);
      std::vector<uint32_t> info(40, kInfoFill);
      const uint8_t* s = which == 0 ? nullptr : seg.data();
      int16_t* b = which == 1 ? nullptr : blocks.data();
      uint32_t* i = which == 2 ? nullptr : info.data();
      const qxvStatus st = fn == 0   ? qxviHuffmanDecodeSegment_DV_8u16s(s, nullptr, nullptr, b, i)
                           : fn == 1 ? qxviHuffmanDecodeSegmentOnePass_DV_8u16s(s, nullptr, nullptr, b, i, 64)
                                     : qxviHuffmanDecodeSegment_DV100_8u16s(s, nullptr, nullptr, b, i);
      EXPECT_EQ(st, qxvStatusMissingPointer) << which << " " << fn;
      EXPECT_EQ(blocks, std::vector<int16_t>(64 * 40, kFill));
      EXPECT_EQ(info, std::vector<uint32_t>(40, kInfoFill));
    }
}

TEST(DVSegmentDecode, TableArgumentsAreNotRead) {
  Rng rng(qxvtest::testSeed());
  const std::vector<uint8_t> seg = randomSegment(rng);
  // A pointer to an inaccessible page would fault if read.
  GuardedSpan<uint32_t> g(1, Placement::guardAfter());
  const qxv32u* bad = g.data() + 1;
  std::vector<int16_t> b1(64 * 30, 0), b2(64 * 30, 0);
  std::vector<uint32_t> i1(30), i2(30);
  ASSERT_EQ(qxviHuffmanDecodeSegment_DV_8u16s(seg.data(), bad, bad, b1.data(), i1.data()), qxvStatusOk);
  ASSERT_EQ(qxviHuffmanDecodeSegment_DV_8u16s(seg.data(), nullptr, nullptr, b2.data(), i2.data()), qxvStatusOk);
  EXPECT_EQ(b1, b2);
  EXPECT_EQ(i1, i2);
}

// Zero and 0xFF segments: per block kind, its information word, the value
// written and the number of scan positions that receive it.
TEST(DVSegmentDecode, UniformSegments) {
  struct Case {
    Form form;
    uint8_t byte;
    int firstBlock, lastBlock;  // within a macroblock
    uint32_t info;
    int positions;
    int16_t value;
    int mode;
  } cases[] = {
      {Form::DV, 0x00, 0, 3, 0x2100, 33, 64, 0},          {Form::DV, 0x00, 4, 5, 0x1600, 22, 64, 0},
      {Form::DV, 0xFF, 0, 3, 0xF0670, 6, -16320, 1},      {Form::DV, 0xFF, 4, 5, 0xF0470, 4, -16320, 1},
      {Form::DV100, 0x00, 0, 5, 0x1600, 22, 64, 0},       {Form::DV100, 0x00, 6, 7, 0x1100, 17, 64, 0},
      {Form::DV100, 0xFF, 0, 5, 0xF0470, 4, -16320, 0},   {Form::DV100, 0xFF, 6, 7, 0xF0370, 3, -16320, 0},
  };
  for (const Case& c : cases) {
    const Result r = runExport(c.form, std::vector<uint8_t>(400, c.byte), -1, Placement::guardAfter(), 0);
    const int nb = dv::blocksPerMacroblock(c.form);
    for (int m = 0; m < 5; ++m)
      for (int b = c.firstBlock; b <= c.lastBlock; ++b) {
        const int k = nb * m + b;
        SCOPED_TRACE(testing::Message() << (c.form == Form::DV ? "DV" : "DV100") << " byte " << int(c.byte)
                                        << " block " << k);
        EXPECT_EQ(r.info[k], c.info);
        std::vector<int16_t> want(64, 0);
        want[0] = c.byte ? -128 : 0;
        for (int p = 1; p <= c.positions; ++p) want[dv::scanIndex(c.mode, p)] = c.value;
        EXPECT_EQ(std::vector<int16_t>(r.blocks.begin() + 64 * k, r.blocks.begin() + 64 * k + 64), want);
      }
  }
}

TEST(DVSegmentDecode, WorkedPassTwoCase) {
  // Block 0 of macroblock 0 all zero; block 1 begins 00 06 18 (header 0,
  // end of block, then 00 and 0110); every other block a zero header, 0110
  // and zero bits.
  std::vector<uint8_t> seg(400, 0);
  const int offs[6] = {4, 18, 32, 46, 60, 70};
  for (int m = 0; m < 5; ++m)
    for (int b = 0; b < 6; ++b) seg[static_cast<size_t>(80 * m + offs[b] + 1)] = 0x06;
  seg[4 + 1] = 0x00;
  seg[18 + 2] = 0x18;
  const Result r = runExport(Form::DV, seg);
  EXPECT_EQ(r.info[0], 0x2201u);
  for (int k = 1; k < 30; ++k) EXPECT_EQ(r.info[k], 0x1u) << k;
  for (int p = 1; p < 64; ++p) EXPECT_EQ(r.blocks[dv::scanIndex(0, p)], p <= 34 ? 64 : kFill) << p;
  EXPECT_TRUE(sameAs(r, runModel(Form::DV, seg)));
}

// Expected output of blocks packed by the encoder: each block's codes
// placed in order (a block that ends on end of block gets flag 1).
Result expectedOf(Form f, const std::vector<dv::BlockSpec>& specs, const int qno[5]) {
  const int nb = dv::blocksPerMacroblock(f);
  Result r{std::vector<int16_t>(64 * specs.size(), kFill), std::vector<uint32_t>(specs.size())};
  for (size_t k = 0; k < specs.size(); ++k) {
    const dv::BlockSpec& s = specs[k];
    const int mode = f == Form::DV ? s.mode : 0;
    r.blocks[64 * k] = static_cast<int16_t>(s.dc * 128);
    int pos = 0;
    for (auto [run, level] : s.codes) {
      pos += run + 1;
      r.blocks[64 * k + static_cast<size_t>(dv::scanIndex(mode, pos))] = static_cast<int16_t>(level * 64);
    }
    r.info[k] = static_cast<uint32_t>((s.eob ? 1 : 0) | s.cls << 4 | s.mode << 6 | pos << 8 |
                                      qno[k / static_cast<size_t>(nb)] << 16);
  }
  return r;
}

// A code list of roughly `bits` bits, ending below position 64.
std::vector<std::pair<int, int>> randomCodes(Rng& rng, int bits) {
  std::vector<std::pair<int, int>> out;
  int pos = 0, used = 0;
  while (used < bits) {
    int run = 0, level = 0;
    const int kind = static_cast<int>(rng.range(0, 9));
    if (kind < 6) { run = static_cast<int>(rng.range(0, 2)); level = static_cast<int>(rng.range(1, 3)); }
    else if (kind < 8) { run = static_cast<int>(rng.range(0, 10)); level = 1; }
    else if (kind == 8) { run = 0; level = static_cast<int>(rng.range(0, 255)); }
    else { run = static_cast<int>(rng.range(0, 20)); level = 0; }
    if (rng.coin()) level = -level;
    const dv::Bits c = dv::encodeCode(run, level);
    if (c.empty() || pos + run + 1 > 63) break;
    pos += run + 1;
    used += static_cast<int>(c.size());
    out.push_back({run, level});
  }
  return out;
}

size_t codeBits(const dv::BlockSpec& s) {
  size_t n = s.eob ? 4 : 0;
  for (auto [r, l] : s.codes) n += dv::encodeCode(r, l).size();
  return n;
}

TEST(DVSegmentDecode, EncodedSegmentsWithOverflow) {
  Rng rng(qxvtest::testSeed());
  const int qno[5] = {3, 7, 11, 15, 0};
  for (Form f : {Form::DV, Form::DV100}) {
    const int n = blockCount(f);
    for (int iter = 0; iter < 300; ++iter) {
      std::vector<dv::BlockSpec> specs(static_cast<size_t>(n));
      // Total demand near the segment's room so that passes 2 and 3 matter.
      for (auto& s : specs) {
        s.dc = static_cast<int>(rng.range(-256, 255));
        s.mode = static_cast<int>(rng.range(0, 1));
        s.cls = static_cast<int>(rng.range(0, 3));
        s.codes = randomCodes(rng, static_cast<int>(rng.range(0, 160)));
      }
      const std::vector<uint8_t> seg = dv::encodeSegment(f, specs, qno, static_cast<int>(iter & 1));
      const Result got = runExport(f, seg);
      ASSERT_TRUE(sameAs(got, runModel(f, seg))) << rng.describe() << " iteration " << iter;
      // Where everything fits the segment, every block decodes to its codes.
      size_t demand = 0;
      for (const auto& s : specs) demand += codeBits(s);
      const size_t room = f == Form::DV ? 5 * (4 * 100 + 2 * 68) : 5 * (6 * 68 + 2 * 52);
      if (demand <= room) {
        ASSERT_TRUE(sameAs(got, expectedOf(f, specs, qno))) << rng.describe() << " " << iter;
      }
    }
  }
}

// Chosen distributions in DV segments: each block has n4 codes 0100
// (0, +2; 4 bits) then n3 codes 00 0 (0, +1; 3 bits), then end of block.
// Luma areas hold 100 code bits, chroma areas 68.
TEST(DVSegmentDecode, ChosenDistributions) {
  const int qno[5] = {1, 2, 3, 4, 5};
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> n;  // 30 blocks: {n4, n3}
  };
  auto full = [](int k) { return std::pair<int, int>{k % 6 < 4 ? 24 : 16, 0}; };
  std::vector<Case> cases;
  {
    Case c{"every block ends at its area's last bit", {}};
    for (int k = 0; k < 30; ++k) c.n.push_back(full(k));
    cases.push_back(c);
  }
  {
    // Block 0 needs 8 bits more; block 1 leaves exactly 8, the rest of
    // macroblock 0 is full: the donor is used up with its only taker.
    Case c{"donor used up with the last taker", {}};
    for (int k = 0; k < 30; ++k) c.n.push_back(k < 6 ? full(k) : std::pair<int, int>{1, 0});
    c.n[0] = {26, 0};
    c.n[1] = {22, 0};
    cases.push_back(c);
  }
  {
    // Block 0 needs 0100 0110 more; block 1 leaves 5 bits, block 3 leaves
    // 4: the end-of-block code is split across the two donors.
    Case c{"code split across donors", {}};
    for (int k = 0; k < 30; ++k) c.n.push_back(full(k));
    c.n[0] = {26, 0};
    c.n[1] = {22, 1};
    c.n[3] = {23, 0};
    cases.push_back(c);
  }
  {
    // Two takers in macroblock 0 (blocks 0 and 2), donors 1, 3 and 4.
    Case c{"two takers, three donors", {}};
    for (int k = 0; k < 30; ++k) c.n.push_back(full(k));
    c.n[0] = {27, 1};
    c.n[1] = {20, 1};
    c.n[2] = {26, 0};
    c.n[3] = {21, 0};
    c.n[4] = {12, 1};
    cases.push_back(c);
  }
  {
    // Macroblock 0 overflows far beyond its room; macroblocks 1-3 are full
    // and macroblock 4 nearly empty: pass 3 carries macroblock 4's bits to
    // macroblock 0.
    Case c{"pass 3 from macroblock 4 to macroblock 0", {}};
    for (int k = 0; k < 30; ++k) c.n.push_back(k < 6 ? std::pair<int, int>{36, 5} : k < 24 ? full(k) : std::pair<int, int>{0, 0});
    cases.push_back(c);
  }
  {
    // Demand above the whole segment: macroblock 0's last takers stay
    // unfinished (the model decides how far they get).
    Case c{"more than the segment holds", {}};
    for (int k = 0; k < 30; ++k) c.n.push_back(k < 6 ? std::pair<int, int>{45, 5} : full(k));
    cases.push_back(c);
  }
  for (size_t ci = 0; ci < cases.size(); ++ci) {
    const Case& c = cases[ci];
    SCOPED_TRACE(c.what);
    std::vector<dv::BlockSpec> specs(30);
    for (size_t k = 0; k < 30; ++k) {
      specs[k].codes.assign(static_cast<size_t>(c.n[k].first), {0, 2});
      specs[k].codes.insert(specs[k].codes.end(), static_cast<size_t>(c.n[k].second), {0, 1});
    }
    const std::vector<uint8_t> seg = dv::encodeSegment(Form::DV, specs, qno, 1);
    const Result got = runExport(Form::DV, seg);
    EXPECT_TRUE(sameAs(got, runModel(Form::DV, seg)));
    if (ci + 1 < cases.size()) {
      EXPECT_TRUE(sameAs(got, expectedOf(Form::DV, specs, qno)));
    } else {
      int unfinished = 0;
      for (uint32_t w : got.info) unfinished += !(w & 1);
      EXPECT_GT(unfinished, 0);
    }
  }
}

TEST(DVSegmentDecode, RandomSegmentsEqualTheModel) {
  Rng rng(qxvtest::testSeed());
  for (int iter = 0; iter < 400; ++iter) {
    const std::vector<uint8_t> seg = randomSegment(rng);
    const Form f = iter & 1 ? Form::DV100 : Form::DV;
    const Placement pl = qxvtest::kGuardPlacements[(iter >> 1) & 1];
    ASSERT_TRUE(sameAs(runExport(f, seg, -1, pl), runModel(f, seg))) << rng.describe() << " iteration " << iter;
  }
}

TEST(DVSegmentDecodeOnePass, EndPositions) {
  Rng rng(qxvtest::testSeed());
  for (int iter = 0; iter < 40; ++iter) {
    const std::vector<uint8_t> seg = randomSegment(rng);
    // Only the DC for 0 and 1: every block's info has position 0.
    for (int end : {0, 1}) {
      const Result r = runExport(Form::DV, seg, end);
      ASSERT_TRUE(sameAs(r, runModel(Form::DV, seg, end))) << rng.describe();
      for (int k = 0; k < 30; ++k) {
        EXPECT_EQ((r.info[k] >> 8) & 0xFF, 0u);
        for (int i = 1; i < 64; ++i) ASSERT_EQ(r.blocks[64 * k + i], kFill);
      }
    }
    for (int end : {2, 10, 33, 63, 64})
      ASSERT_TRUE(sameAs(runExport(Form::DV, seg, end), runModel(Form::DV, seg, end))) << rng.describe() << end;
    // Above 64 (low 8 bits) acts as 64; higher bits are ignored.
    const Result at64 = runExport(Form::DV, seg, 64);
    for (int32_t end : {65, 100, 255, 0x140, -192, -2, 0x7FFFFFFF})
      ASSERT_TRUE(sameAs(runExport(Form::DV, seg, end), at64)) << end;
    EXPECT_TRUE(sameAs(runExport(Form::DV, seg, 0x100), runExport(Form::DV, seg, 0))) << rng.describe();
  }
}

TEST(DVSegmentDecodeOnePass, EqualsTwoPassWhenNoBitsMove) {
  // Every block fits its own area: the two decoders agree.
  Rng rng(qxvtest::testSeed());
  const int qno[5] = {9, 9, 9, 9, 9};
  for (int iter = 0; iter < 50; ++iter) {
    std::vector<dv::BlockSpec> specs(30);
    for (size_t k = 0; k < 30; ++k) {
      specs[k].mode = static_cast<int>(rng.range(0, 1));
      do {
        specs[k].codes = randomCodes(rng, static_cast<int>(rng.range(0, 60)));
      } while (codeBits(specs[k]) > (k % 6 < 4 ? 100u : 68u));
    }
    const std::vector<uint8_t> seg = dv::encodeSegment(Form::DV, specs, qno, 1);
    EXPECT_TRUE(sameAs(runExport(Form::DV, seg, 64), runExport(Form::DV, seg)));
    EXPECT_TRUE(sameAs(runExport(Form::DV, seg, 64), expectedOf(Form::DV, specs, qno)));
  }
}

std::vector<uint8_t> readFixture(const std::string& name) {
  std::ifstream in(std::string(QXVMD_DV_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DVSegmentDecode, RealStreamsEqualTheModel) {
  const struct {
    const char* file;
    Form form;
  } streams[] = {{"ntsc411_ildct.seg", Form::DV}, {"pal420_ildct.seg", Form::DV},  {"pal411.seg", Form::DV},
                 {"pal422_50.seg", Form::DV},     {"hd720.seg", Form::DV100},      {"hd1440_ildct.seg", Form::DV100},
                 {"hd1280.seg", Form::DV100},     {"pal420_noise10.seg", Form::DV}, {"pal420_noise30.seg", Form::DV},
                 {"pal420_noise60.seg", Form::DV}};
  for (const auto& s : streams) {
    const std::vector<uint8_t> data = readFixture(s.file);
    ASSERT_EQ(data.size(), 48u * 400) << s.file;
    int finished = 0, blocks = 0;
    for (size_t at = 0; at < data.size(); at += 400) {
      const std::vector<uint8_t> seg(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at) + 400);
      const Result got = runExport(s.form, seg, -1, Placement::guardAfter(), 0);
      ASSERT_TRUE(sameAs(got, runModel(s.form, seg, -1, 0))) << s.file << " segment " << at / 400;
      bool coded = false;
      for (int m = 0; m < 5; ++m)
        for (int i = 3; i < 80; ++i) coded |= seg[static_cast<size_t>(80 * m + i)] != 0;
      if (!coded) continue;
      for (uint32_t w : got.info) finished += w & 1;
      blocks += static_cast<int>(got.info.size());
    }
    // Conforming streams end every block of a coded segment on end of
    // block (720p streams also carry segments of zero bytes, no picture).
    EXPECT_EQ(finished, blocks) << s.file;
  }
}

}  // namespace

#if QXVMD_TEST_LIBDV
#include <libdv/dv.h>

extern "C" {
bitstream_t* _dv_bitstream_init(void);
void _dv_bitstream_new_buffer(bitstream_t* bs, uint8_t* buf, int len);
extern int8_t dv_reorder[2][64];
}
#endif

namespace {

// DV25 segments against libdv's parser (VLC and the three passes, amplitudes
// unscaled, scan position z at coeffs[dv_reorder[mode][z] / 2]).
TEST(DVSegmentDecode, RealStreamsEqualLibdv) {
#if !QXVMD_TEST_LIBDV
  GTEST_SKIP() << "libdv not installed";
#else
  dv_init(0, 0);
  bitstream_t* bs = _dv_bitstream_init();
  const struct {
    const char* file;
    int pal;
  } streams[] = {{"ntsc411_ildct.seg", 0},  {"pal420_ildct.seg", 1},   {"pal411.seg", 1},
                 {"pal420_noise10.seg", 1}, {"pal420_noise30.seg", 1}, {"pal420_noise60.seg", 1}};
  int compared = 0;
  for (const auto& s : streams) {
    std::vector<uint8_t> data = readFixture(s.file);
    ASSERT_EQ(data.size(), 48u * 400) << s.file;
    for (size_t at = 0; at < data.size(); at += 400) {
      const std::vector<uint8_t> seg(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at) + 400);
      const Result got = runExport(Form::DV, seg, -1, Placement::guardAfter(), 0);
      dv_videosegment_t vs;
      std::memset(&vs, 0, sizeof vs);
      vs.bs = bs;
      vs.isPAL = s.pal;
      _dv_bitstream_new_buffer(bs, data.data() + at, 400);
      dv_parse_video_segment(&vs, DV_QUALITY_BEST);
      for (int m = 0; m < 5; ++m)
        for (int b = 0; b < 6; ++b) {
          const int k = 6 * m + b;
          const dv_block_t& lb = vs.mb[m].b[b];
          const uint32_t w = got.info[static_cast<size_t>(k)];
          const int mode = (w >> 6) & 1;
          SCOPED_TRACE(testing::Message() << s.file << " segment " << at / 400 << " block " << k);
          ASSERT_EQ(mode, lb.dct_mode);
          ASSERT_EQ(static_cast<int>((w >> 4) & 3), lb.class_no);
          ASSERT_EQ(static_cast<int>((w >> 16) & 15), vs.mb[m].qno);
          ASSERT_EQ(static_cast<int>(w & 1), lb.eob ? 1 : 0);
          ASSERT_EQ(got.blocks[64 * static_cast<size_t>(k)] >> 7, lb.coeffs[0]);
          for (int z = 1; z < 64; ++z)
            ASSERT_EQ(got.blocks[64 * static_cast<size_t>(k) + static_cast<size_t>(dv::scanIndex(mode, z))] / 64,
                      lb.coeffs[dv_reorder[mode][z] / 2])
                << "scan position " << z;
          ++compared;
        }
    }
  }
  std::free(bs);  // a plain calloc'ed record
  EXPECT_EQ(compared, 6 * 48 * 30);
#endif
}

}  // namespace
