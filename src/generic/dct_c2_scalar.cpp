// Scalar twins of the interleaved-chroma DCT kernels, from the one model.
#include "generic/dct_c2.h"
#include "generic/dct_c2_model.h"

// Runs the 8x8 DCT model on plain integers and moves pixels between interleaved two-channel rows
// and separate planes. Split and merge agree on planes whose rows start 16 bytes apart.
void ownqxviDCT8x8Fwd_8u16s_C1R_scalar(const uint8_t* pSrc, int32_t srcStep, int16_t* pDst) {
  ownDctC2FwdModel(pSrc, srcStep, pDst);
}

void ownqxviDCT8x8Inv_16s8u_C1R_scalar(const int16_t* pSrc, uint8_t* pDst, int32_t dstStep) {
  ownDctC2InvModel<uint8_t>(pSrc, pDst, dstStep);
}

void ownqxviDeinterleave8x8_8u_C2P2_scalar(uint8_t* pOdd, uint8_t* pEven, const uint8_t* pSrc, int32_t srcStep) {
  for (int k = 0; k < 8; ++k) {
    const uint8_t* s = ownRowPtr(pSrc, srcStep, k);
    for (int i = 0; i < 8; ++i) {
      pEven[16 * k + i] = s[2 * i];
      pOdd[16 * k + i] = s[2 * i + 1];
    }
  }
}

void ownqxviInterleaveOrSet8x8_8u_P2C2_scalar(const void* pEven, const void* pOdd, uint8_t* pDst, int32_t dstStep,
                                              int32_t mode) {
  const void* ch[2] = {pEven, pOdd};
  for (int c = 0; c < 2; ++c) {
    // Mode value 2 selects filling for the even channel and value 1 for the odd one, so mode 2
    // still copies pOdd.
    const bool set = mode & (2 >> c);
    // A filled channel reads just its first coefficient as 16 bits. The result wraps: 2048 gives
    // 256, stored as 0.
    const uint8_t s = set ? ownDctC2SetValue(static_cast<const int16_t*>(ch[c])[0]) : 0;
    for (int k = 0; k < 8; ++k)
      for (int i = 0; i < 8; ++i)
        ownRowPtr(pDst, dstStep, k)[2 * i + c] = set ? s : static_cast<const uint8_t*>(ch[c])[16 * k + i];
  }
}
