// Scalar twins of the H.263 quantiser kernels, coefficient by coefficient
// from the shared model.
#include "mpeg4/h263_quant.h"
#include "mpeg4/mpeg4_quant.h"
#include "mpeg4/mpeg4_quant_model.h"

namespace {

// Computes the same levels and reconstructions as the vector kernels, one coefficient at a time
// and in place. Forward variants hand a level function to a common 64-coefficient loop that also
// counts nonzero results. Inverse variants loop over whole rows up to the one holding lastIndex.
// Template flags choose intra handling and clamping, so the exported functions only bind flags.
constexpr int16_t kNoClampRow[16] = {};  // unused by unclamped levels

// With Intra set, index 0 is stored as 0 without calling level. Counting reads the stored value,
// so that position adds nothing and the caller must add the DC itself.
template <bool Intra, class F>
int32_t fwdBlock(int16_t* p, F level) {
  int32_t n = 0;
  for (int i = 0; i < 64; ++i) {
    p[i] = Intra && i == 0 ? 0 : level(p[i]);
    n += p[i] != 0;
  }
  return n;
}

// At QP 10 a coefficient of -104 becomes -4 for inter (99 / 20) but -5 for intra (104 / 20), since
// inter first takes QP / 2 off the magnitude.
template <bool Intra, bool Clamp>
int32_t quant(int16_t* p, int32_t QP) {
  const uint32_t sub = Intra ? 0u : uint32_t(QP / 2), r = uint32_t(ReciprocalTwoQP[QP]);
  // The bound 65535 exceeds what a 16-bit magnitude can produce, so it stands for no clamping.
  return fwdBlock<Intra>(p, [&](int16_t x) { return ownQuantFlatLevel(x, sub, r, Clamp ? 127u : 65535u); });
}

// The addend moves the rounding point: 95 at QP 10 gives (95 + 7) / 20 = 5, where plain truncation
// would give 4.
template <bool Clamp>
int32_t quantAdv(int16_t* p, int32_t QP) {
  const uint32_t add = uint32_t(3 * QP / 4), r = uint32_t(ReciprocalTwoQP[QP]);
  return fwdBlock<false>(p, [&](int16_t x) { return ownQuantAdvLevel(x, add, r, Clamp ? 127u : 65535u); });
}

template <bool Clamp>
void dequant(int16_t* p, int32_t lastIndex, int32_t QP) {
  const int16_t* row = CoefClampRows_MPEG4[8].v;  // -2048..2047
  // The limit rounds up to full rows to match the vector form: lastIndex 7 covers 8 coefficients,
  // lastIndex 8 covers 16.
  for (int i = 0; i < 8 * (lastIndex / 8 + 1); ++i)
    p[i] = ownQuantInvFlatLevel<true, Clamp>(p[i], QP, ownQuantInvOffset(QP), Clamp ? row : kNoClampRow);
}

}  // namespace

int32_t ownqxviQuantInterClamp_H263_scalar(int16_t* pSrcDst, int32_t QP) { return quant<false, true>(pSrcDst, QP); }
int32_t ownqxviQuantInter_H263_scalar(int16_t* pSrcDst, int32_t QP) { return quant<false, false>(pSrcDst, QP); }
int32_t ownqxviQuantIntraClamp_H263_scalar(int16_t* pSrcDst, int32_t QP) { return quant<true, true>(pSrcDst, QP); }
int32_t ownqxviQuantIntra_H263_scalar(int16_t* pSrcDst, int32_t QP) { return quant<true, false>(pSrcDst, QP); }
int32_t ownqxviQuantIntraAdvClamp_H263_scalar(int16_t* pSrcDst, int32_t QP) { return quantAdv<true>(pSrcDst, QP); }
int32_t ownqxviQuantIntraAdv_H263_scalar(int16_t* pSrcDst, int32_t QP) { return quantAdv<false>(pSrcDst, QP); }

void ownqxviQuantInv_H263_scalar(int16_t* pSrcDst, int32_t lastIndex, int32_t QP) {
  dequant<true>(pSrcDst, lastIndex, QP);
}
void ownqxviQuantInvNoClamp_H263_scalar(int16_t* pSrcDst, int32_t lastIndex, int32_t QP) {
  dequant<false>(pSrcDst, lastIndex, QP);
}
void ownqxviQuantInvIntraAdv_H263_scalar(int16_t* pSrcDst, int32_t lastIndex, int32_t QP) {
  // Large products saturate: level 600 at QP 31 is 37200 and is stored as 32767.
  for (int i = 0; i < 8 * (lastIndex / 8 + 1); ++i) pSrcDst[i] = ownSat16(int64_t(2 * QP) * pSrcDst[i]);
}
