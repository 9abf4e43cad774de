// The six CAVLC decoders on arbitrary streams, with the decode tables built
// from the standard's code lists (once per process, for four lookup-width
// rules), or with caller tables whose shape and payloads come straight from
// the input (corrupt TotalCoeff, TrailingOnes, total_zeros and runs, codes
// left out), and arbitrary scan tables.
//
// Every call is checked against a bit-level model of the block syntax
// written here from the standard's rules: status, bits consumed, count,
// coefficient-cursor advance and the block's elements. Every call, failing
// ones included, is then repeated on a copy of the stream that ends one word
// after the word in which the decoder's last read starts (per the model):
// the reader may consume the bits before that read and look one word past
// it, no more, so a read beyond the look-ahead faults under the address
// sanitizer. The level_prefix scan counts as one read from its first bit.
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

// The standard's tables, built on first use and kept for the process.
const BuiltTables& standardTables(int rule) {
  static BuiltTables* tables[4] = {};
  if (!tables[rule]) tables[rule] = new BuiltTables([rule](int longest) { return widthsFor(rule, longest); });
  if (!tables[rule]->ok()) fail("building the standard tables");
  return *tables[rule];
}

enum Role { kToken, kZeros, kRun };

// A caller table from the input: lookup widths, a prefix code grown from
// the input bits within them, and one payload byte per leaf (0xF0 and above: no code).
// Token payloads are (TotalCoeff << 8) | TrailingOnes with TotalCoeff up to
// 17 and TrailingOnes up to 5; total_zeros and run values run from -16 to 19.
struct OwnedTable {
  qxv32u* t = nullptr;
  OwnedTable() = default;
  OwnedTable(const OwnedTable&) = delete;
  OwnedTable& operator=(const OwnedTable&) = delete;
  ~OwnedTable() {
    if (t) qxviHuffmanTableFree_32s(t);
  }
};

bool buildFromInput(Input& in, Role role, OwnedTable& out) {
  // Small lookups (up to three of up to 6 bits), so that building stays cheap;
  // the standard tables have the wide ones.
  const std::vector<int> widths = widthsFrom(in, 3, 6);
  int maxLength = 0;
  for (int w : widths) maxLength += w;
  maxLength = maxLength < 16 ? maxLength : 16;
  std::vector<int32_t> values;
  const auto codes = growCode(in, maxLength, 24, [&](const TreeCode&) {
    const uint8_t b = in.byte();
    if (b >= 0xF0) return false;
    int32_t v;
    if (role == kToken)
      v = b >= 0xE0 ? (((b & 7) + 2) << 8) | (4 + ((b >> 3) & 3)) : (((b >> 2) % 18) << 8) | (b & 3);
    else
      v = b >= 0xE0 ? -1 - (b & 15) : b % 20;
    values.push_back(v);
    return true;
  });
  if (codes.empty()) return false;
  const auto list = codeListOf(widths, codes, [&](size_t i, std::vector<int32_t>& l) { l.push_back(values[i]); });
  if (qxviHuffmanTableInitAlloc_32s(list.data(), &out.t) != qxvStatusOk) fail("building a table from the input");
  return true;
}

struct Tables {
  const qxv32u* tokens4x4[3];
  const qxv32u* token420;
  const qxv32u* token422;
  const qxv32u* tz4x4[16];
  const qxv32u* tz2x2[16];
  const qxv32u* tz2x4[16];
  const qxv32u* runs[16];
};

enum Form { k4x4, k2x2, k2x4 };
constexpr int kElements[3] = {16, 4, 8};
constexpr uint8_t kScan2x4[8] = {0, 2, 1, 4, 6, 3, 5, 7};  // 2x4 chroma DC scan position to raster index

struct Call {
  Form form;
  bool wide;
  int nC;
  int maxCoeff;
  const Tables* t;
  const qxv32s* scan;
};

struct Out {
  qxvStatus st;
  int numCoeff;  // 0x7777: untouched
  ptrdiff_t advance;
  int64_t consumed;
  int64_t block[16];  // 0x3C3C: untouched
  int64_t lastRead;   // model only
};

constexpr int64_t kUntouched = 0x3C3C;

template <class Coeff>
Out runDecoder(const Call& c, uint32_t* base, size_t word, int32_t bit) {
  const int elements = kElements[c.form];
  // The block and the count in heap blocks of exactly their size.
  std::unique_ptr<Coeff[]> block(new Coeff[static_cast<size_t>(elements)]);
  for (int i = 0; i < elements; ++i) block[static_cast<size_t>(i)] = static_cast<Coeff>(kUntouched);
  std::unique_ptr<qxv16s> num(new qxv16s(0x7777));
  qxv32u* p = base + word;
  qxv32s b = bit;
  Coeff* out = block.get();
  const Tables& t = *c.t;
  Out o{};
  if constexpr (sizeof(Coeff) == 2) {
    if (c.form == k4x4)
      o.st = qxviDecodeCAVLCCoeffs_H264_1u16s(&p, &b, num.get(), &out, c.nC, static_cast<qxv16s>(c.maxCoeff),
                                              t.tokens4x4, t.tz4x4, t.runs, c.scan);
    else if (c.form == k2x2)
      o.st = qxviDecodeCAVLCChromaDcCoeffs_H264_1u16s(&p, &b, num.get(), &out, t.token420, t.tz2x2, t.runs);
    else
      o.st = qxviDecodeCAVLCChroma422DcCoeffs_H264_1u16s(&p, &b, num.get(), &out, t.token422, t.tz2x4, t.runs);
  } else {
    if (c.form == k4x4)
      o.st = qxviDecodeCAVLCCoeffs_H264_1u32s(&p, &b, num.get(), &out, c.nC, static_cast<qxv16s>(c.maxCoeff),
                                              t.tokens4x4, t.tz4x4, t.runs, c.scan);
    else if (c.form == k2x2)
      o.st = qxviDecodeCAVLCChromaDcCoeffs_H264_1u32s(&p, &b, num.get(), &out, t.token420, t.tz2x2, t.runs);
    else
      o.st = qxviDecodeCAVLCChroma422DcCoeffs_H264_1u32s(&p, &b, num.get(), &out, t.token422, t.tz2x4, t.runs);
  }
  QXVFUZZ_CHECK(b >= 0 && b <= 31);
  o.numCoeff = *num;
  o.advance = out - block.get();
  o.consumed = bitPos(base, p, b) - bitPos(base, base + word, bit);
  for (int i = 0; i < 16; ++i) o.block[i] = i < elements ? static_cast<int64_t>(block[static_cast<size_t>(i)]) : 0;
  return o;
}

Out decode(const Call& c, uint32_t* base, size_t word, int32_t bit) {
  return c.wide ? runDecoder<qxv32s>(c, base, word, bit) : runDecoder<qxv16s>(c, base, word, bit);
}

// The model: residual_block_cavlc from bit `start`, with the decoders'
// rules for corrupt data (-74 and the cursor as it was: a code the table
// does not hold, TotalCoeff above the capacity, TrailingOnes above 3,
// TotalCoeff + TotalZeros above the capacity, a negative value, more than 32
// prefix zeros) and their order of writes (the count after a sound
// coeff_token, the block cleared before the levels).
QXVFUZZ_UNTRACED Out model(const Call& c, const StreamModel& s, int64_t start) {
  const int elements = kElements[c.form];
  const int capacity = c.form == k4x4 ? c.maxCoeff : elements;
  Out o{qxvStatusOk, 0x7777, 0, 0, {}, start};
  for (int i = 0; i < 16; ++i) o.block[i] = i < elements ? kUntouched : 0;
  int64_t pos = start;
  auto corrupt = [&] {
    o.st = qxvStatusCodeNotInTable;
    return o;
  };
  auto clear = [&] {
    for (int i = 0; i < elements; ++i) o.block[i] = 0;
  };
  auto lookup = [&](const qxv32u* table, int32_t& value) {
    const WalkModel w = walkModel(table, s, pos);
    o.lastRead = w.lastRead;
    if (w.empty()) return false;
    value = w.payload();
    pos = w.codeEnd();
    return true;
  };

  int totalCoeff = 0, trailingOnes = 0;
  if (c.form == k2x2 && !c.wide && (s.bit(pos) || s.bits(pos, 2) == 1)) {
    // The 16-bit 2x2 decoder reads coeff_token 1 and 01 itself; after 1 come
    // the sign and the total_zeros code of one coefficient (1, 01, 001, 000).
    if (!s.bit(pos)) {
      o.numCoeff = 0;
      o.consumed = 2;
      return o;
    }
    const int sign = s.bit(pos + 1);
    int zeros = 0;
    while (zeros < 3 && !s.bit(pos + 2 + zeros)) ++zeros;
    clear();
    o.block[zeros] = sign ? -1 : 1;
    o.numCoeff = 1;
    o.advance = 4;
    o.consumed = 2 + (zeros < 3 ? zeros + 1 : 3);
    return o;
  }
  if (c.form == k4x4 && c.nC >= 8) {
    const uint32_t v = s.bits(pos, 6);
    pos += 6;
    if (v != 3) {
      totalCoeff = static_cast<int>(v >> 2) + 1;
      trailingOnes = static_cast<int>(v & 3);
    }
  } else {
    const qxv32u* table = c.form == k2x2 ? c.t->token420
                          : c.form == k2x4 ? c.t->token422
                                           : c.t->tokens4x4[c.nC < 2 ? 0 : (c.nC < 4 ? 1 : 2)];
    int32_t v;
    if (!lookup(table, v)) return corrupt();
    totalCoeff = (v >> 8) & 0xFF;
    trailingOnes = v & 0xFF;
  }
  if (totalCoeff > capacity || trailingOnes > 3) return corrupt();
  o.numCoeff = totalCoeff;

  int64_t levels[16];
  if (trailingOnes > 0) {
    o.lastRead = pos;
    for (int i = 0; i < trailingOnes; ++i) levels[i] = s.bit(pos + i) ? -1 : 1;
    pos += trailingOnes;
  }
  if (totalCoeff == 0) {
    o.consumed = pos - start;
    return o;
  }
  clear();

  // Levels (H.264 9.2.2.1).
  int suffixLength = totalCoeff > 10 && trailingOnes < 3 ? 1 : 0;
  for (int i = trailingOnes; i < totalCoeff; ++i) {
    o.lastRead = pos;
    int prefix = 0;
    while (prefix <= 32 && !s.bit(pos + prefix)) ++prefix;
    if (prefix > 32) return corrupt();
    pos += prefix + 1;
    const int suffixSize = prefix == 14 && suffixLength == 0 ? 4 : (prefix >= 15 ? prefix - 3 : suffixLength);
    int64_t levelCode = (static_cast<int64_t>(prefix < 15 ? prefix : 15) << suffixLength);
    if (suffixSize > 0) {
      o.lastRead = pos;
      levelCode += s.bits(pos, suffixSize);
      pos += suffixSize;
    }
    if (prefix >= 15 && suffixLength == 0) levelCode += 15;
    if (prefix >= 16) levelCode += (int64_t{1} << (prefix - 3)) - 4096;
    if (i == trailingOnes && trailingOnes < 3) levelCode += 2;
    levels[i] = levelCode % 2 == 0 ? (levelCode + 2) >> 1 : (-levelCode - 1) >> 1;
    if (suffixLength == 0) suffixLength = 1;
    const int64_t magnitude = levels[i] < 0 ? -levels[i] : levels[i];
    if (magnitude > (int64_t{3} << (suffixLength - 1)) && suffixLength < 6) ++suffixLength;
  }

  int32_t totalZeros = 0;
  if (totalCoeff < capacity) {
    const qxv32u* const* tz = c.form == k2x2 ? c.t->tz2x2 : (c.form == k2x4 ? c.t->tz2x4 : c.t->tz4x4);
    if (!lookup(tz[totalCoeff], totalZeros) || totalZeros < 0 || totalCoeff + totalZeros > capacity) return corrupt();
  }
  int zerosLeft = totalZeros;
  const int offset = c.form == k4x4 ? 16 - c.maxCoeff : 0;
  for (int k = 0; k < totalCoeff; ++k) {
    const int coeffsLeft = totalCoeff - k;
    int32_t run = zerosLeft;
    if (coeffsLeft > 1 && zerosLeft > 0 && (!lookup(c.t->runs[zerosLeft], run) || run < 0)) return corrupt();
    const int p = coeffsLeft + zerosLeft - 1 + offset;  // at most 15: the bounds above hold
    const int e = c.form == k4x4 ? (c.scan[p] & 15) : (c.form == k2x2 ? p : kScan2x4[p]);
    o.block[e] = c.wide ? levels[k] : static_cast<int16_t>(static_cast<uint16_t>(levels[k]));
    zerosLeft -= run < zerosLeft ? run : zerosLeft;
  }
  o.advance = elements;
  o.consumed = pos - start;
  return o;
}

QXVFUZZ_UNTRACED void expectSame(const Out& got, const Out& want) {
  QXVFUZZ_CHECK(got.st == want.st);
  QXVFUZZ_CHECK(got.numCoeff == want.numCoeff);
  QXVFUZZ_CHECK(std::memcmp(got.block, want.block, sizeof got.block) == 0);
  if (got.st == qxvStatusOk) {
    QXVFUZZ_CHECK(got.consumed == want.consumed && got.advance == want.advance);
  } else {
    QXVFUZZ_CHECK(got.consumed == 0 && got.advance == 0);  // the cursors as they were
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t mode = in.byte();
  Call c{};
  c.form = (mode & 3) == 3 ? k4x4 : static_cast<Form>(mode & 3);
  c.wide = mode & 4;
  c.maxCoeff = (mode & 8) ? 15 : 16;
  const uint8_t ncByte = in.byte();
  c.nC = ncByte < 0xF0 ? ncByte % 12 : ncByte * 3;
  const uint8_t where = in.byte();
  const int32_t startBit = 31 - (where & 31);
  const int rule = (where >> 5) & 3;

  // Scan table: zigzag, or entries from the input (masked or not).
  qxv32s scan[16] = {0, 1, 4, 8, 5, 2, 3, 6, 9, 12, 13, 10, 7, 11, 14, 15};
  if (mode & 0x80)
    for (auto& e : scan) {
      const uint8_t b = in.byte();
      e = (b & 0x80) ? static_cast<qxv32s>(static_cast<uint32_t>(b) * 0x01030507u) : b & 15;
    }

  const BuiltTables& st = standardTables(rule);
  Tables t{};
  for (int i = 0; i < 3; ++i) t.tokens4x4[i] = st.tokens4x4()[i];
  t.token420 = st.token(kChromaDc420);
  t.token422 = st.token(kChromaDc422);
  std::memcpy(t.tz4x4, st.totalZeros(16), sizeof t.tz4x4);
  std::memcpy(t.tz2x2, st.totalZeros(4), sizeof t.tz2x2);
  std::memcpy(t.tz2x4, st.totalZeros(8), sizeof t.tz2x4);
  std::memcpy(t.runs, st.runBefore(), sizeof t.runs);
  // Caller tables from the input replace the standard ones of a role: one
  // table for every nC band and chroma form, for every TotalCoeff, or for
  // every zerosLeft.
  OwnedTable owned[3];
  if ((mode & 0x10) && buildFromInput(in, kToken, owned[kToken])) {
    for (auto& p : t.tokens4x4) p = owned[kToken].t;
    t.token420 = t.token422 = owned[kToken].t;
  }
  if ((mode & 0x20) && buildFromInput(in, kZeros, owned[kZeros]))
    for (int i = 1; i < 16; ++i) t.tz4x4[i] = t.tz2x2[i] = t.tz2x4[i] = owned[kZeros].t;
  if ((mode & 0x40) && buildFromInput(in, kRun, owned[kRun]))
    for (int i = 1; i < 16; ++i) t.runs[i] = owned[kRun].t;
  c.t = &t;
  c.scan = scan;

  const auto words = in.restAsWords();
  if (words.empty()) return 0;
  // One block reads at most 16 levels of 33 prefix and 29 suffix bits plus
  // its codes and their look-ahead: well below 64 pad words.
  ExactWords a(words, 0, words.size() + 64);
  const StreamModel s{words};
  size_t word = 0;
  int32_t bit = startBit;
  for (int call = 0; call < 16 && word < words.size(); ++call) {
    const int64_t start = bitPos(a.p.get(), a.p.get() + word, bit);
    const Out o = decode(c, a.p.get(), word, bit);
    const Out m = model(c, s, start);
    expectSame(o, m);
    QXVFUZZ_CHECK(m.lastRead >= start && m.lastRead < start + 64 * 32);
    ExactWords b(words, word, wordsThrough(m.lastRead, word));
    expectSame(decode(c, b.p.get(), 0, bit), m);
    if (o.st != qxvStatusOk) return 0;
    const int64_t pos = start + o.consumed;
    word = static_cast<size_t>(pos / 32);
    bit = 31 - static_cast<int32_t>(pos % 32);
  }
  return 0;
}
