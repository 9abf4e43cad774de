// The H.263 and H.261 coefficient and DC decoders on arbitrary bytes: the
// first byte picks the decoder and its flags, the second the scan, the third
// the starting bit position; the rest is the stream. Each success is re-run
// on a copy cut 3 bytes past the last bit consumed.
#include <cstdint>

#include "fuzz/coeff_decode_common.h"

using namespace qxvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint8_t mode = data[0];
  const int32_t scan = static_cast<int8_t>(data[1]) % 5;
  const int32_t pos = data[2] & 7;
  const uint8_t* s = data + 3;
  const size_t n = size - 3;
  const int32_t mq = (mode >> 3) & 1, adv = (mode >> 4) & 1;
  switch (mode % 5) {
    case 0:
      checkForward([&](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
        return qxviDecodeCoeffsInter_H263_1u16s(p, b, c, l, mq, scan);
      }, s, n, pos, 0x5A5A, 0, true);
      break;
    case 1: {
      const CoeffRun r = checkForward([&](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
        return qxviDecodeCoeffsIntra_H263_1u16s(p, b, c, l, adv, mq, scan);
      }, s, n, pos, 77, 0, true);
      if (!adv) QXVFUZZ_CHECK(r.coeffs[0] == 77);
      break;
    }
    case 2:
      checkForward([&](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
        return qxviDecodeCoeffsInter_H261_1u16s(p, b, c, l, scan - 1);
      }, s, n, pos, 0x5A5A, 0, true);
      break;
    case 3: {
      // The DC stays consumed after an AC failure.
      const CoeffRun r = checkForward([&](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
        return qxviDecodeCoeffsIntra_H261_1u16s(p, b, c, l, scan - 1);
      }, s, n, pos, 0x5A5A, 8, true);
      if (r.moved) QXVFUZZ_CHECK(r.coeffs[0] >= 1 && r.coeffs[0] <= 254 && r.coeffs[0] != 0);
      break;
    }
    case 4: {
      const CoeffRun r = checkForward([&](uint8_t** p, int32_t* b, int16_t* c, int32_t*) {
        return qxviDecodeDCIntra_H263_1u16s(p, b, c);
      }, s, n, pos, 0x777, 0, false);
      QXVFUZZ_CHECK(r.st == qxvStatusOk ? (r.moved == 8 && r.coeffs[0] >= 1 && r.coeffs[0] <= 254)
                                        : (r.coeffs[0] == 0x777));
      break;
    }
  }
  return 0;
}
