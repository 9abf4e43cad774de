// The five MPEG-4 coefficient and DC decoders on arbitrary bytes: the first
// byte picks the decoder and its flags, the second the scan, the third the
// starting bit position; the rest is the stream. Forward decoders start at
// its first byte, the backward ones at its last. Each success is re-run on
// a copy cut to the read-ahead bound; a forward TCOEF or reversible block is
// also checked against the backward decoder where that applies.
#include <cstdint>
#include <vector>

#include "fuzz/coeff_decode_common.h"

using namespace qxvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint8_t mode = data[0];
  const int32_t scan = static_cast<int8_t>(data[1]) % 5;
  const int32_t pos = data[2] & 7;
  const uint8_t* s = data + 3;
  const size_t n = size - 3;
  const int32_t rvlc = (mode >> 3) & 1, sep = (mode >> 4) & 1, chroma = (mode >> 5) & 3;
  switch (mode % 5) {
    case 0:
      checkForward([&](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
        return qxviDecodeCoeffsInter_MPEG4_1u16s(p, b, c, l, rvlc, scan);
      }, s, n, pos, 0x5A5A, 0, true);
      break;
    case 1:
      checkForward([&](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
        return qxviDecodeCoeffsIntra_MPEG4_1u16s(p, b, c, l, rvlc, sep, scan);
      }, s, n, pos, 77, 0, true);
      break;
    case 2:
    case 3: {
      const bool intra = mode % 5 == 3;
      const CoeffDecoder d = [&](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
        return intra ? qxviDecodeCoeffsIntraRVLCBack_MPEG4_1u16s(p, b, c, l, sep)
                     : qxviDecodeCoeffsInterRVLCBack_MPEG4_1u16s(p, b, c, l);
      };
      // Backwards from the last byte; nothing before 3 bytes ahead of it is
      // needed except what the codes reach.
      const CoeffRun r = runCoeffs(d, s, n, n - 1, pos, 77, 0, kZeroPad);
      QXVFUZZ_CHECK(r.st == qxvStatusOk || r.st == qxvStatusBadCoefficientCode);
      if (r.st != qxvStatusOk) {
        QXVFUZZ_CHECK(r.moved == 0);
        break;
      }
      QXVFUZZ_CHECK(r.moved < 0 && r.last >= -1 && r.last <= 63);
      // The stopping code is at most 30 bits: 8 bytes before the final
      // cursor byte cover it and the 3 bytes of read-back.
      const int64_t endBit = static_cast<int64_t>(n - 1) * 8 + pos + r.moved;
      const int64_t from = endBit / 8 - 8;
      if (from >= 0) {
        const size_t f = static_cast<size_t>(from);
        QXVFUZZ_CHECK(sameRun(r, runCoeffs(d, s + f, n - f, n - 1 - f, pos, 77)));
      }
      break;
    }
    case 4: {
      const CoeffDecoder d = [&](uint8_t** p, int32_t* b, int16_t* c, int32_t*) {
        return qxviDecodeDCIntra_MPEG4_1u16s(p, b, c, chroma);
      };
      const CoeffRun r = runCoeffs(d, s, n, 0, pos, 0x777, kZeroPad);
      QXVFUZZ_CHECK(r.st == qxvStatusOk || r.st == qxvStatusBadCoefficientCode);
      if (r.st == qxvStatusOk) {
        QXVFUZZ_CHECK(r.moved >= 2 && r.moved <= 25 && r.coeffs[0] >= -4095 && r.coeffs[0] <= 4095);
        const size_t need = static_cast<size_t>((pos + r.moved - 1) / 8) + 4;
        if (need <= n) QXVFUZZ_CHECK(sameRun(r, runCoeffs(d, s, need, 0, pos, 0x777)));
      } else {
        QXVFUZZ_CHECK(r.moved == 0);
      }
      break;
    }
  }
  return 0;
}
