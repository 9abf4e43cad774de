// Scalar twins of the H.264 scaling-level kernels: the same reciprocal
// products and corrections, position by position.
#include "core/common.h"
#include "h264/entropy/h264_tables.h"
#include "h264/entropy/scaling_level.h"

void ownqxviGenScaleLevel4x4_H264_8u16s_scalar(const uint8_t* pScalingList, int16_t* pLevelScale, int16_t* pQuantScale,
                                               int32_t qpRem) {
  for (int i = 0; i < 16; ++i) {
    const int w = pScalingList[i];
    const int q = QuantScale4x4_H264[qpRem][i];
    // Keeps the low 16 bits of the product, as the kernel's 16-bit lane multiply does.
    pLevelScale[i] = ownMulWrap16(LevelScale4x4_H264[qpRem][i], w);
    int16_t t = static_cast<int16_t>((uint32_t(Reciprocal_16u[w]) * uint32_t(q)) >> 16);
    // This asks whether w * (t + 1) still fits in q. For q = 13107 and w = 16, an estimate of 818
    // gives 13092 > 13088 and is raised to 819; 819 gives 13092 > 13104, which is false, so it
    // stays.
    if (ownWrap16(q - w + 1) > ownMulWrap16(w, t)) ++t;
    pQuantScale[i] = t;
  }
}

void ownqxviGenScaleLevel8x8_H264_8u16s_scalar(const uint8_t* pScalingList, int32_t listStep, int16_t* pLevelScale,
                                               int16_t* pQuantScale, int32_t qpRem) {
  for (int k = 0; k < 8; ++k) {
    const uint8_t* wl = ownRowPtr(pScalingList, listStep, k);
    for (int j = 0; j < 8; ++j) {
      const int i = 8 * k + j, w = wl[j];
      const int16_t q = static_cast<int16_t>(QuantScale8x8_H264[qpRem][i]);
      pLevelScale[i] = ownMulWrap16(LevelScale8x8_H264[qpRem][i], w);
      const uint32_t t32 = (uint32_t(ReciprocalQ14_16u[w]) * uint32_t(q)) >> 14;
      // The clamp matches the signed saturating pack in the kernel; a plain cast could turn a
      // large estimate negative.
      int16_t t = static_cast<int16_t>(t32 > 32767 ? 32767 : t32);
      // Two steps can repair an estimate that is up to two too low: for q = 13107 and w = 16, 817
      // goes to 818 and then 819. If the first step fails, t is unchanged and so the second fails
      // too.
      for (int step = 0; step < 2; ++step)
        if (ownMulWrap16(t + 1, w) <= q) t = ownWrap16(t + 1);
      pQuantScale[i] = t;
    }
  }
}
