// The six CAVLC decoders on arbitrary streams, with decode tables built from
// the standard's code lists, or from the same code shapes with arbitrary
// payloads (corrupt TotalCoeff, TrailingOnes, total_zeros and runs), and
// arbitrary scan tables. Writes must stay in the block and the counts;
// every successful decode is repeated on a copy of the stream that ends one
// word after the block's last bit.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "qxvmd.h"
#include "support/cavlc_writer.h"

namespace {

using namespace qxvfuzz;
using namespace qxvtest::cavlc;

std::vector<int> widthsFor(int rule, int longest) {
  switch (rule & 3) {
    case 0: return {longest};
    case 1: return longest > 4 ? std::vector<int>{4, longest - 4} : std::vector<int>{longest};
    case 2: return {1, 2, 3, longest > 7 ? longest - 6 : 1};
    default: return {longest < 8 ? longest : 8, 8};
  }
}

const BuiltTables& standardTables(int rule) {
  static BuiltTables* tables[4] = {};
  if (!tables[rule]) tables[rule] = new BuiltTables([rule](int longest) { return widthsFor(rule, longest); });
  return *tables[rule];
}

// Tables of the standard's code shapes whose payloads come from `mix`.
struct RandomTables {
  std::vector<qxv32u*> owned;
  const qxv32u* token[6] = {};
  const qxv32u* tz[3][16] = {};
  const qxv32u* runs[16] = {};

  const qxv32u* build(std::vector<ListedCode> codes, Mix& mix, int rule, bool token) {
    for (auto& c : codes) {
      const uint32_t r = mix.next();
      if ((r & 3) == 0) c.value = token ? static_cast<int32_t>((r >> 2) & 0xFFFF) : static_cast<int32_t>(r >> 8) - (1 << 23);
    }
    qxv32u* t = nullptr;
    if (qxviHuffmanTableInitAlloc_32s(codeList(codes, widthsFor(rule, longestCode(codes))).data(), &t) != qxvStatusOk)
      fail("building a table");
    owned.push_back(t);
    return t;
  }
  RandomTables(Mix& mix, int rule) {
    for (TokenTable t : {kNc0, kNc2, kNc4, kChromaDc420, kChromaDc422}) token[t] = build(coeffTokenCodes(t), mix, rule, true);
    const int caps[3] = {16, 4, 8};
    for (int i = 0; i < 3; ++i)
      for (int tc = 1; tc < caps[i]; ++tc) tz[i][tc] = build(totalZerosCodes(caps[i], tc), mix, rule, false);
    for (int z = 1; z <= 7; ++z) runs[z] = build(runBeforeCodes(z), mix, rule, false);
    for (int z = 8; z < 16; ++z) runs[z] = runs[7];
  }
  ~RandomTables() {
    for (auto* t : owned) qxviHuffmanTableFree_32s(t);
  }
};

struct Tables {
  const qxv32u* const* tokens4x4;
  const qxv32u* token420;
  const qxv32u* token422;
  const qxv32u* const* tz4x4;
  const qxv32u* const* tz2x2;
  const qxv32u* const* tz2x4;
  const qxv32u* const* runs;
};

struct Out {
  qxvStatus st;
  int numCoeff;
  ptrdiff_t advance;
  int64_t consumed;
  int64_t block[16];
};

template <class Coeff>
Out runDecoder(int form, uint32_t* base, size_t word, int32_t bit, int nC, int maxCoeff, const Tables& t,
               const qxv32s* scan) {
  const int elements = form == 0 ? 16 : (form == 1 ? 4 : 8);
  // The block and the count in heap blocks of exactly their size.
  std::unique_ptr<Coeff[]> block(new Coeff[static_cast<size_t>(elements)]);
  for (int i = 0; i < elements; ++i) block[static_cast<size_t>(i)] = static_cast<Coeff>(0x3C3C);
  std::unique_ptr<qxv16s> num(new qxv16s(0x7777));
  qxv32u* p = base + word;
  qxv32s b = bit;
  Coeff* c = block.get();
  Out o{};
  if constexpr (sizeof(Coeff) == 2) {
    if (form == 0)
      o.st = qxviDecodeCAVLCCoeffs_H264_1u16s(&p, &b, num.get(), &c, nC, static_cast<qxv16s>(maxCoeff), t.tokens4x4,
                                              t.tz4x4, t.runs, scan);
    else if (form == 1)
      o.st = qxviDecodeCAVLCChromaDcCoeffs_H264_1u16s(&p, &b, num.get(), &c, t.token420, t.tz2x2, t.runs);
    else
      o.st = qxviDecodeCAVLCChroma422DcCoeffs_H264_1u16s(&p, &b, num.get(), &c, t.token422, t.tz2x4, t.runs);
  } else {
    if (form == 0)
      o.st = qxviDecodeCAVLCCoeffs_H264_1u32s(&p, &b, num.get(), &c, nC, static_cast<qxv16s>(maxCoeff), t.tokens4x4,
                                              t.tz4x4, t.runs, scan);
    else if (form == 1)
      o.st = qxviDecodeCAVLCChromaDcCoeffs_H264_1u32s(&p, &b, num.get(), &c, t.token420, t.tz2x2, t.runs);
    else
      o.st = qxviDecodeCAVLCChroma422DcCoeffs_H264_1u32s(&p, &b, num.get(), &c, t.token422, t.tz2x4, t.runs);
  }
  QXVFUZZ_CHECK(b >= 0 && b <= 31);
  o.numCoeff = *num;
  o.advance = c - block.get();
  o.consumed = bitPos(base, p, b) - bitPos(base, base + word, bit);
  for (int i = 0; i < elements; ++i) o.block[i] = block[static_cast<size_t>(i)];
  const int capacity = form == 0 ? maxCoeff : elements;
  if (o.st == qxvStatusOk) {
    QXVFUZZ_CHECK(o.numCoeff >= 0 && o.numCoeff <= capacity);
    QXVFUZZ_CHECK(o.advance == (o.numCoeff > 0 ? elements : 0));
    QXVFUZZ_CHECK(o.consumed >= 1);
    if (o.numCoeff > 0) {
      int nonZero = 0;
      for (int i = 0; i < elements; ++i) nonZero += o.block[i] != 0;
      QXVFUZZ_CHECK(nonZero <= o.numCoeff);
    } else {
      for (int i = 0; i < elements; ++i) QXVFUZZ_CHECK(o.block[i] == static_cast<Coeff>(0x3C3C));
    }
  } else {
    QXVFUZZ_CHECK(o.st == qxvStatusCodeNotInTable);  // all tables are present
    QXVFUZZ_CHECK(o.consumed == 0 && o.advance == 0);
  }
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t mode = in.byte();
  const int form = (mode & 3) == 3 ? 0 : (mode & 3);  // 0: 4x4, 1: 2x2, 2: 2x4
  const bool wide = mode & 4;
  const bool randomTables = mode & 8;
  const int rule = (mode >> 4) & 3;
  const int maxCoeff = (mode & 0x40) ? 15 : 16;
  const uint8_t ncByte = in.byte();
  const int nC = ncByte < 0xF0 ? ncByte % 12 : ncByte * 3;
  const int32_t startBit = 31 - (in.byte() & 31);
  Mix mix{in.u32()};
  qxv32s scan[16];
  for (auto& s : scan) s = (mix.next() & 1) ? static_cast<qxv32s>(mix.next()) : static_cast<qxv32s>(mix.next() % 16);

  std::unique_ptr<RandomTables> random;
  Tables t{};
  if (randomTables) {
    random.reset(new RandomTables(mix, rule));
    t = {random->token, random->token[kChromaDc420], random->token[kChromaDc422], random->tz[0], random->tz[1],
         random->tz[2], random->runs};
  } else {
    const BuiltTables& s = standardTables(rule);
    t = {s.tokens4x4(), s.token(kChromaDc420), s.token(kChromaDc422), s.totalZeros(16), s.totalZeros(4),
         s.totalZeros(8), s.runBefore()};
  }

  const auto words = in.restAsWords();
  if (words.empty()) return 0;
  // One block reads at most 16 levels of 35 prefix and 31 suffix bits plus
  // its codes and their look-ahead: well below 64 pad words.
  ExactWords a(words, 0, words.size() + 64);
  size_t word = 0;
  int32_t bit = startBit;
  for (int call = 0; call < 16 && word < words.size(); ++call) {
    const Out o = wide ? runDecoder<qxv32s>(form, a.p.get(), word, bit, nC, maxCoeff, t, scan)
                       : runDecoder<qxv16s>(form, a.p.get(), word, bit, nC, maxCoeff, t, scan);
    if (o.st != qxvStatusOk) return 0;
    QXVFUZZ_CHECK(o.consumed <= 64 * 32);
    const int64_t start = bitPos(a.p.get(), a.p.get() + word, bit);
    const size_t need = static_cast<size_t>((start + o.consumed - 1) / 32) + 2 - word;
    ExactWords b(words, word, need);
    const Out o2 = wide ? runDecoder<qxv32s>(form, b.p.get(), 0, bit, nC, maxCoeff, t, scan)
                        : runDecoder<qxv16s>(form, b.p.get(), 0, bit, nC, maxCoeff, t, scan);
    QXVFUZZ_CHECK(o2.st == o.st && o2.numCoeff == o.numCoeff && o2.consumed == o.consumed &&
                  std::memcmp(o2.block, o.block, sizeof o.block) == 0);
    const int64_t pos = start + o.consumed;
    word = static_cast<size_t>(pos / 32);
    bit = 31 - static_cast<int32_t>(pos % 32);
  }
  return 0;
}
