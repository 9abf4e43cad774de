// Exp-Golomb decoders on arbitrary streams. Every successful decode is run
// again on a copy that ends one word after the last bit it consumed; a read
// beyond that word faults under the address sanitizer.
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
  // The decoders look at no more than 1 + 32 bits (the bounded zero scan)
  // and may load the word after: two pad words suffice.
  ExactWords a(words, 0, words.size() + 2);
  size_t word = 0;
  int32_t bit = startBit;
  for (int call = 0; call < 64 && word < words.size(); ++call) {
    const Out o = run(wide, a.p.get(), word, bit, isSigned);
    if (o.st != qxvStatusOk) {
      QXVFUZZ_CHECK(o.st == qxvStatusCodeNotInTable && o.consumed == 0);
      QXVFUZZ_CHECK(o.value == (wide ? 0x5A5A5A5A : 0x5A5A));
      return 0;
    }
    QXVFUZZ_CHECK(o.consumed >= 1 && o.consumed <= 63 && (o.consumed & 1));
    // The same decode on a stream that ends right after the code.
    const int64_t last = bitPos(a.p.get(), a.p.get() + word, bit) + o.consumed - 1;
    const size_t need = static_cast<size_t>(last / 32) + 2 - word;
    ExactWords b(words, word, need);
    const Out o2 = run(wide, b.p.get(), 0, bit, isSigned);
    QXVFUZZ_CHECK(o2.st == o.st && o2.value == o.value && o2.consumed == o.consumed);
    const int64_t pos = bitPos(a.p.get(), a.p.get() + word, bit) + o.consumed;
    word = static_cast<size_t>(pos / 32);
    bit = 31 - static_cast<int32_t>(pos % 32);
  }
  return 0;
}
