// Scalar twins of the MPEG-2 quantisers, from the one model.
#include "generic/mpeg2_quant.h"
#include "generic/mpeg2_quant_model.h"

namespace {

// Quantises and dequantises one block of 64 coefficients in place, a value at a time through the
// model's inline functions. Forward functions overwrite coefficients with levels and report how
// many are non-zero; the inverse ones rebuild values, then apply mismatch control to the whole
// block.
template <bool Intra>
void quantFloat(int16_t* p, int32_t QP, const float* r, int32_t* pCount) {
  // With QP 8 the scale is 2, so x = 100 and r[i] = 0.0625 give 12.5, truncated to level 12.
  const float s = 16.0f / static_cast<float>(QP);
  int32_t count = 0;
  for (int i = Intra ? 1 : 0; i < 64; ++i) {
    p[i] = ownQuantFloatLevel(p[i], s, r[i]);
    count += p[i] != 0;
  }
  *pCount = count;
}

}  // namespace

void ownqxviQuantIntra_MPEG2_scalar(int16_t* p, int32_t QP, const float* r, int32_t* pCount) {
  quantFloat<true>(p, QP, r, pCount);
}

void ownqxviQuantMatrix_MPEG2_scalar(int16_t* p, int32_t QP, const float* r, int32_t* pCount) {
  quantFloat<false>(p, QP, r, pCount);
}

void ownqxviQuantFlat_MPEG2_scalar(int16_t* p, int32_t M, int32_t* pCount) {
  int32_t count = 0;
  for (int i = 0; i < 64; ++i) {
    p[i] = ownQuantFlatLevel(p[i], M);
    count += p[i] != 0;
  }
  *pCount = count;
}

void ownqxviQuantOne_MPEG2_scalar(int16_t* p, int32_t* pCount) {
  int32_t count = 0;
  for (int i = 0; i < 64; ++i) count += p[i] != 0;
  *pCount = count;
}

void ownqxviQuantInvIntra_MPEG2_scalar(int16_t* p, int32_t QP, const int16_t* w) {
  for (int i = 1; i < 64; ++i) p[i] = ownQuantInvValue(p[i], w[i], QP, 16);
  // p[0] is not rescaled above but still counts in the parity, so it must be final before the
  // call.
  ownMismatch64(p);
}

void ownqxviQuantInv_MPEG2_scalar(int16_t* p, int32_t QP, const int16_t* w) {
  for (int i = 0; i < 64; ++i) {
    const int64_t l = p[i];
    // The sign term pushes the level half a step away from zero: l = 3, weight 16, QP 2 give 7 *
    // 32 / 32 = 7, and l = -3 gives -7.
    p[i] = ownQuantInvValue(2 * l + (l > 0) - (l < 0), w ? w[i] : int16_t{16}, QP, 32);
  }
  ownMismatch64(p);
}
