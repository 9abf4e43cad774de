// Exp-Golomb decoders on arbitrary streams, checked against a bit-level
// model of ue(v) and se(v). Every successful decode is run again on a copy
// that ends one word after the last bit it consumed, every failing one (more
// than 31 leading zeros) on a copy that ends one word after the word holding
// the code's first bit; a read beyond that word faults under the address
// sanitizer.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "qxvmd.h"

namespace {

using namespace qxvfuzz;

struct Out {
  qxvStatus st;
  int64_t value;
  int64_t consumed;
};

Out run(bool wide, uint32_t* base, size_t word, int32_t bit, bool isSigned) {
  qxv32u* p = base + word;
  qxv32s b = bit;
  Out o{};
  if (wide) {
    auto* v = new qxv32s(0x5A5A5A5A);
    o.st = qxviDecodeExpGolombOne_H264_1u32s(&p, &b, v, isSigned ? 1 : 0);
    o.value = *v;
    delete v;
  } else {
    auto* v = new qxv16s(0x5A5A);
    o.st = qxviDecodeExpGolombOne_H264_1u16s(&p, &b, v, isSigned ? 1 : 0);
    o.value = *v;
    delete v;
  }
  QXVFUZZ_CHECK(b >= 0 && b <= 31);
  o.consumed = bitPos(base, p, b) - bitPos(base, base + word, bit);
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t mode = in.byte();
  const bool isSigned = mode & 1, wide = mode & 2;
  const int32_t startBit = 31 - (in.byte() & 31);
  const auto words = in.restAsWords();
  if (words.empty()) return 0;
  // The decoders look at no more than 32 bits of a corrupt code, 63 of a
  // valid one, and may load the word after: three pad words suffice.
  ExactWords a(words, 0, words.size() + 3);
  const StreamModel s{words};
  size_t word = 0;
  int32_t bit = startBit;
  for (int call = 0; call < 64 && word < words.size(); ++call) {
    const int64_t start = bitPos(a.p.get(), a.p.get() + word, bit);
    // The model: leading zeros, more than 31 corrupt, then as many info bits.
    int zeros = 0;
    while (zeros < 32 && !s.bit(start + zeros)) ++zeros;
    const Out o = run(wide, a.p.get(), word, bit, isSigned);
    if (zeros > 31) {
      QXVFUZZ_CHECK(o.st == qxvStatusCodeNotInTable && o.consumed == 0);
      QXVFUZZ_CHECK(o.value == (wide ? 0x5A5A5A5A : 0x5A5A));
      // The zero scan is one look-ahead from the code's first bit: the same
      // call on a stream that ends one word after that bit's word.
      ExactWords b(words, word, 2);
      const Out o2 = run(wide, b.p.get(), 0, bit, isSigned);
      QXVFUZZ_CHECK(o2.st == o.st && o2.value == o.value && o2.consumed == 0);
      return 0;
    }
    const uint32_t codeNum = (uint32_t{1} << zeros) - 1u + s.bits(start + zeros + 1, zeros);
    const uint32_t half = (codeNum >> 1) + (codeNum & 1);
    const uint32_t v = isSigned ? ((codeNum & 1) ? half : 0u - half) : codeNum;
    QXVFUZZ_CHECK(o.st == qxvStatusOk && o.consumed == 2 * zeros + 1);
    QXVFUZZ_CHECK(o.value == (wide ? static_cast<int64_t>(static_cast<int32_t>(v))
                                   : static_cast<int64_t>(static_cast<int16_t>(static_cast<uint16_t>(v)))));
    // The same decode on a stream that ends one word after the code.
    const int64_t last = start + o.consumed - 1;
    const size_t need = static_cast<size_t>(last / 32) + 2 - word;
    ExactWords b(words, word, need);
    const Out o2 = run(wide, b.p.get(), 0, bit, isSigned);
    QXVFUZZ_CHECK(o2.st == o.st && o2.value == o.value && o2.consumed == o.consumed);
    const int64_t pos = start + o.consumed;
    word = static_cast<size_t>(pos / 32);
    bit = 31 - static_cast<int32_t>(pos % 32);
  }
  return 0;
}
