// The three AVS coefficient decoders on arbitrary streams, block after
// block, with the kind and scan type from the input. The stream is padded
// with two zero words (a code reaching them fails within 32 bits) and held
// in a heap block of exactly that size. Checked: the status is 0 or -191;
// on 0 the count is at most 64 (63 for a field scan), no level lies past
// the count in zigzag order, at least one bit was consumed, and the same
// decode on a copy that ends one word after the last consumed bit gives the
// same result; on -191 the cursor, the count and the block are untouched.
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "qxvmd.h"

namespace {

using namespace qxvfuzz;

using DecodeFn = qxvStatus (*)(qxv32u**, qxv32s*, qxv32u*, qxv16s*, qxv32u);
const DecodeFn kDecoders[3] = {qxviDecodeLumaBlockIntra_AVS_1u16s, qxviDecodeLumaBlockInter_AVS_1u16s,
                               qxviDecodeChromaBlock_AVS_1u16s};

const int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                         41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                         30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

struct Out {
  qxvStatus st;
  int16_t block[64];
  uint32_t count;
  int64_t end;
};

Out run(int kind, uint32_t* base, size_t word, int32_t bit, uint32_t scan) {
  qxv32u* p = base + word;
  qxv32s b = bit;
  Out o{};
  std::memset(o.block, 0x5A, sizeof o.block);
  o.count = 0xDEADBEEFu;
  o.st = kDecoders[kind](&p, &b, &o.count, o.block, scan);
  QXVFUZZ_CHECK(b >= 0 && b <= 31);
  o.end = bitPos(base, p, b);
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t mode = in.byte();
  const int32_t startBit = 31 - (in.byte() & 31);
  std::vector<uint32_t> words = in.restAsWords();
  if (words.empty()) return 0;
  const size_t n = words.size();
  words.push_back(0);
  words.push_back(0);
  ExactWords a(words, 0, words.size());
  size_t word = 0;
  int32_t bit = startBit;
  for (int call = 0; call < 256 && word < n; ++call) {
    const int kind = ((mode >> 1) + call) % 3;
    const uint32_t scan = (mode & 1) ? static_cast<uint32_t>(call & 3) : 0u;
    const int64_t start = bitPos(a.p.get(), a.p.get() + word, bit);
    const Out o = run(kind, a.p.get(), word, bit, scan);
    if (o.st == qxvStatusBadCoefficientCode) {
      QXVFUZZ_CHECK(o.end == start && o.count == 0xDEADBEEFu);
      for (int16_t v : o.block) QXVFUZZ_CHECK(v == 0x5A5A);
      return 0;
    }
    QXVFUZZ_CHECK(o.st == qxvStatusOk && o.end > start);
    QXVFUZZ_CHECK(scan == 0 ? o.count <= 64 : o.count == 63);
    if (scan == 0)
      for (uint32_t s = o.count; s < 64; ++s) QXVFUZZ_CHECK(o.block[kZigzag[s]] == 0);
    // The same decode on a copy ending one word after the last bit's word.
    const size_t need = static_cast<size_t>((o.end - 1) / 32) + 2 - word;
    ExactWords b(words, word, need);
    const Out o2 = run(kind, b.p.get(), 0, bit, scan);
    QXVFUZZ_CHECK(o2.st == o.st && o2.count == o.count && o2.end - bitPos(b.p.get(), b.p.get(), bit) == o.end - start);
    QXVFUZZ_CHECK(std::memcmp(o.block, o2.block, sizeof o.block) == 0);
    word = static_cast<size_t>(o.end / 32);
    bit = 31 - static_cast<int32_t>(o.end % 32);
  }
  return 0;
}
