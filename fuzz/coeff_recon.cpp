// The five dequantising coefficient decoders on arbitrary bytes: the first
// byte picks the decoder and its flags, the second the scan, the third the
// starting bit position and the MPEG-4 bit depth, the fourth and fifth the
// quantiser and the matrix; the rest is the stream. Each run obeys the
// cursor rules and the read-ahead bound (checkForward) and equals the plain
// decoder followed by the inverse quantiser at lastIndex 63.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/coeff_decode_common.h"

using namespace qxvfuzz;

namespace {

struct Args {
  int kind;  // 0 H.261 inter, 1 H.261 intra, 2 H.263 inter, 3 H.263 intra, 4 MPEG-4 inter
  int32_t mq, adv, rvlc, codedAC, scan, qp;
  int bpp;
  const uint8_t* w;
  const qxvQuantInvSpec* spec;
};

qxvStatus recon(const Args& a, uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
  switch (a.kind) {
    case 0: return qxviReconstructCoeffsInter_H261_1u16s(p, b, c, l, a.qp);
    case 1: return qxviReconstructCoeffsIntra_H261_1u16s(p, b, c, l, a.qp);
    case 2: return qxviReconstructCoeffsInter_H263_1u16s(p, b, c, l, a.qp, a.mq);
    case 3: return qxviReconstructCoeffsIntra_H263_1u16s(p, b, c, l, a.codedAC, a.qp, a.adv, a.scan, a.mq);
    default: return qxviReconstructCoeffsInter_MPEG4_1u16s(p, b, c, l, a.rvlc, a.scan, a.spec, a.qp);
  }
}

// The plain decoder, then the inverse quantiser, with the reconstruction's
// cursor and failure rules.
qxvStatus decodeThenDequantise(const Args& a, uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
  uint8_t* const p0 = *p;
  const int32_t b0 = *b;
  qxvStatus st;
  switch (a.kind) {
    case 0:
      st = qxviDecodeCoeffsInter_H261_1u16s(p, b, c, l, 0);
      qxviQuantInvInter_H263_16s_C1I(c, 63, a.qp, 0);
      return st;
    case 1:
      st = qxviDecodeCoeffsIntra_H261_1u16s(p, b, c, l, 0);
      if (*l == -1) {
        std::fill(c, c + 64, int16_t{0});
        return st;
      }
      qxviQuantInvIntra_H263_16s_C1I(c, 63, a.qp, 0, 0);
      if (st != qxvStatusOk) *p = p0, *b = b0;
      return st;
    case 2:
      st = qxviDecodeCoeffsInter_H263_1u16s(p, b, c, l, a.mq, 0);
      qxviQuantInvInter_H263_16s_C1I(c, 63, a.qp, a.mq);
      return st;
    case 3: {
      if (a.adv) {
        st = qxviDecodeCoeffsIntra_H263_1u16s(p, b, c, l, 1, a.mq, a.scan == 1 || a.scan == 2 ? a.scan : 0);
        qxviQuantInvIntra_H263_16s_C1I(c, 63, a.qp, 1, a.mq);
        return st;
      }
      int16_t dc;
      if (qxviDecodeDCIntra_H263_1u16s(p, b, &dc) != qxvStatusOk) {
        *l = -1;
        return qxvStatusBadCoefficientCode;
      }
      if (!a.codedAC) {
        *l = 0;
        c[0] = static_cast<int16_t>(8 * dc);
        return qxvStatusOk;
      }
      c[0] = dc;
      st = qxviDecodeCoeffsIntra_H263_1u16s(p, b, c, l, 0, a.mq, 0);
      qxviQuantInvIntra_H263_16s_C1I(c, 63, a.qp, 0, a.mq);
      return st;
    }
    default: {
      st = qxviDecodeCoeffsInter_MPEG4_1u16s(p, b, c, l, a.rvlc, a.scan == 1 ? 1 : 0);
      if (st == qxvStatusOk) return qxviQuantInvInter_MPEG4_16s_C1I(c, 63, a.spec, a.qp);
      if (a.rvlc) return st;
      // No mismatch control after a failure: coefficient 63 by the formula.
      const int64_t x = c[63], s = (x > 0) - (x < 0);
      qxviQuantInvInter_MPEG4_16s_C1I(c, 63, a.spec, a.qp);
      if (a.w) {
        const int64_t lo = -(int64_t{1} << (a.bpp + 3)), hi = -lo - 1;
        c[63] = static_cast<int16_t>(std::clamp(((2 * x + s) * a.w[63] * a.qp) / 16, lo, hi));
      }
      return st;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  Args a{};
  const uint8_t mode = data[0];
  a.kind = mode % 5;
  a.mq = (mode >> 3) & 1;
  a.adv = (mode >> 4) & 1;
  a.rvlc = a.adv;
  a.codedAC = (mode >> 5) & 1;
  a.scan = static_cast<int8_t>(data[1]) % 5;
  const int32_t pos = data[2] & 7;
  a.bpp = 4 + (data[2] >> 3) % 9;
  const bool matrix = (mode >> 6) & 1;
  uint8_t w[64];
  for (int i = 0; i < 64; ++i) w[i] = static_cast<uint8_t>(1 + (i * 37 + data[4]) % 255);
  a.w = matrix ? w : nullptr;
  std::vector<uint8_t> spec(200);
  QXVFUZZ_CHECK(qxviQuantInvInterInit_MPEG4(a.w, spec.data(), a.bpp) == qxvStatusOk);
  a.spec = reinterpret_cast<const qxvQuantInvSpec*>(spec.data());
  const int qpMax = a.kind == 4 ? (1 << (a.bpp - 3)) - 1 : 31;
  a.qp = 1 + data[3] % qpMax;
  const uint8_t* s = data + 5;
  const size_t n = size - 5;
  const bool h263Intra = a.kind == 3 && !a.adv;
  const CoeffDecoder r = [&a](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) { return recon(a, p, b, c, l); };
  const CoeffRun got = checkForward(r, s, n, pos, 0x5A5A, h263Intra ? 8 : 0, true);
  const CoeffDecoder ref = [&a](uint8_t** p, int32_t* b, int16_t* c, int32_t* l) {
    return decodeThenDequantise(a, p, b, c, l);
  };
  QXVFUZZ_CHECK(sameRun(got, runCoeffs(ref, s, n, 0, pos, 0x5A5A, kZeroPad)));
  return 0;
}
