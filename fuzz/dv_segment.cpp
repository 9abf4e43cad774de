// DV and DV100 segment decoders on arbitrary 400-byte segments, held in a
// heap block of exactly 400 bytes (the address sanitizer reports any read
// past it): no crash, and every information word well formed (zero bits
// zero, position below 64, class and mode copied from the block's second
// area byte, QNO from its macroblock).
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "qxvmd.h"

using namespace qxvfuzz;

namespace {

QXVFUZZ_UNTRACED void checkInfo(const uint8_t* seg, const uint32_t* info, int perMb, const int* offsets) {
  for (int m = 0; m < 5; ++m)
    for (int b = 0; b < perMb; ++b) {
      const uint32_t w = info[perMb * m + b];
      QXVFUZZ_CHECK((w & 0xFFF0008Eu) == 0);
      QXVFUZZ_CHECK(((w >> 8) & 0xFF) < 64);
      QXVFUZZ_CHECK((w & 0x70u) == (seg[80 * m + offsets[b] + 1] & 0x70u));
      QXVFUZZ_CHECK(((w >> 16) & 15u) == (seg[80 * m + 3] & 15u));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t end = static_cast<int32_t>(data[0]) | (size > 401 ? static_cast<int32_t>(data[401]) << 8 : 0);
  std::unique_ptr<uint8_t[]> seg(new uint8_t[400]);
  std::memset(seg.get(), 0, 400);
  std::memcpy(seg.get(), data + 1, size - 1 < 400 ? size - 1 : 400);
  std::vector<int16_t> blocks(64 * 40, 0);
  std::vector<uint32_t> info(40, 0);
  static const int kDV[6] = {4, 18, 32, 46, 60, 70};
  static const int kDV100[8] = {4, 14, 24, 34, 44, 54, 64, 72};
  QXVFUZZ_CHECK(qxviHuffmanDecodeSegment_DV_8u16s(seg.get(), nullptr, nullptr, blocks.data(), info.data()) == 0);
  checkInfo(seg.get(), info.data(), 6, kDV);
  QXVFUZZ_CHECK(qxviHuffmanDecodeSegmentOnePass_DV_8u16s(seg.get(), nullptr, nullptr, blocks.data(), info.data(),
                                                         end) == 0);
  checkInfo(seg.get(), info.data(), 6, kDV);
  QXVFUZZ_CHECK(qxviHuffmanDecodeSegment_DV100_8u16s(seg.get(), nullptr, nullptr, blocks.data(), info.data()) == 0);
  checkInfo(seg.get(), info.data(), 8, kDV100);
  return 0;
}
