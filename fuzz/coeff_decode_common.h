// Shared harness of the MPEG-4, H.263 and H.261 coefficient decoder targets:
// runs a decoder on arbitrary bytes held in a heap block of exactly their
// size plus `pad` zero bytes after them (before them, backwards), where
// every decoder fails within its read-ahead, so that the address sanitizer
// reports any read past the block; checks the status,
// the cursor rules and the block, and re-runs every success on a copy that
// ends 3 bytes past the byte holding the last bit consumed (or, backwards,
// starts well before the stopping code), which must give the same result.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "qxvmd.h"

namespace qxvfuzz {

struct CoeffRun {
  qxvStatus st;
  int16_t coeffs[64];
  int32_t last;
  int64_t moved;  // cursor movement in bits
};

// decode(ppStream, pBitPos, coeffs, pLast): one call.
using CoeffDecoder = std::function<qxvStatus(uint8_t**, int32_t*, int16_t*, int32_t*)>;

// Zero bytes that end any decoding within the read-ahead: a code started
// before them spans at most 5 bytes, and the next look-ahead 4 more.
constexpr size_t kZeroPad = 12;

QXVFUZZ_UNTRACED inline CoeffRun runCoeffs(const CoeffDecoder& d, const uint8_t* bytes, size_t size, size_t at,
                                           int32_t pos, int16_t dc, size_t padAfter = 0, size_t padBefore = 0) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[padBefore + size + padAfter]());
  std::memcpy(copy.get() + padBefore, bytes, size);
  at += padBefore;
  uint8_t* p = copy.get() + at;
  int32_t bp = pos;
  CoeffRun r{};
  for (int16_t& c : r.coeffs) c = 0x5A5A;
  r.coeffs[0] = dc;
  r.last = 0x1234;
  r.st = d(&p, &bp, r.coeffs, &r.last);
  QXVFUZZ_CHECK(bp >= 0 && bp <= 7);
  r.moved = (p - (copy.get() + at)) * 8 + (bp - pos);
  return r;
}

QXVFUZZ_UNTRACED inline bool sameRun(const CoeffRun& a, const CoeffRun& b) {
  return a.st == b.st && a.last == b.last && a.moved == b.moved && std::memcmp(a.coeffs, b.coeffs, 128) == 0;
}

// A forward decoder from byte 0 at `pos`; `keptOnFailure` bits may stay
// consumed after a failure (the H.261 intra DC). Returns the run.
QXVFUZZ_UNTRACED inline CoeffRun checkForward(const CoeffDecoder& d, const uint8_t* bytes, size_t size, int32_t pos,
                                              int16_t dc, int64_t keptOnFailure, bool lastInRange) {
  const CoeffRun r = runCoeffs(d, bytes, size, 0, pos, dc, kZeroPad);
  QXVFUZZ_CHECK(r.st == qxvStatusOk || r.st == qxvStatusBadCoefficientCode);
  if (r.st != qxvStatusOk) {
    QXVFUZZ_CHECK(r.moved == 0 || r.moved == keptOnFailure);
    return r;
  }
  QXVFUZZ_CHECK(r.moved > 0 && pos + r.moved <= static_cast<int64_t>(size + kZeroPad) * 8);
  if (lastInRange) QXVFUZZ_CHECK(r.last >= -1 && r.last <= 63);
  // The same decode with nothing beyond 3 bytes past the last bit consumed.
  const size_t need = static_cast<size_t>((pos + r.moved - 1) / 8) + 4;
  if (need <= size) QXVFUZZ_CHECK(sameRun(r, runCoeffs(d, bytes, need, 0, pos, dc)));
  return r;
}

}  // namespace qxvfuzz
