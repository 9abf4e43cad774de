// Scalar twins of the VC-1 overlap smoothing kernels, from overlap_model.h.
#include "vc1/overlap.h"
#include "vc1/overlap_model.h"

// Computes the same smoothing one line at a time by instantiating the shared scalar models. The
// first template argument picks the 7x form (false) or the difference form (true), and the second
// the byte distance between neighbouring samples of one plane. Interleaved versions run the model
// once per plane over the same destination rows.
void ownqxviSmoothingHorEdge_VC1_16s8u_C1R_scalar(const int16_t* up, int32_t upStep, const int16_t* lo,
                                                  int32_t loStep, uint8_t* dst, int32_t dstStep) {
  ownVc1OverlapHorModel<false, 1>(up, upStep, lo, loStep, dst, dstStep);
}

void ownqxviSmoothingHorEdge_VC1_16s8u_P2C2R_scalar(const int16_t* upU, int32_t upUStep, const int16_t* loU,
                                                    int32_t loUStep, const int16_t* upV, int32_t upVStep,
                                                    const int16_t* loV, int32_t loVStep, uint8_t* dst,
                                                    int32_t dstStep) {
  ownVc1OverlapHorModel<true, 2>(upU, upUStep, loU, loUStep, dst, dstStep);
  // Starting one byte later with a pitch of 2 fills just the odd bytes, leaving the U results of
  // the previous call intact.
  ownVc1OverlapHorModel<true, 2>(upV, upVStep, loV, loVStep, dst + 1, dstStep);
}

void ownqxviSmoothingVerEdge_VC1_16s8u_C1R_scalar(int16_t* left, int32_t leftStep, int16_t* right,
                                                  int32_t rightStep, uint8_t* dst, int32_t dstStep, int32_t mode) {
  // The model writes the unclamped results back to left and right, as the vector kernel does.
  ownVc1OverlapVerModel<false, 1>(left, leftStep, right, rightStep, dst, dstStep, mode);
}

void ownqxviSmoothingVerEdge_VC1_16s8u_P2C2R_scalar(int16_t* leftU, int32_t leftUStep, int16_t* rightU,
                                                    int32_t rightUStep, int16_t* leftV, int32_t leftVStep,
                                                    int16_t* rightV, int32_t rightVStep, uint8_t* dst,
                                                    int32_t dstStep) {
  // Pitch 2: y_k of U at byte 2(k - 2), of V one further.
  ownVc1OverlapVerModel<true, 2>(leftU, leftUStep, rightU, rightUStep, dst, dstStep, 0);
  // V's y0 lands at byte 1 - 4 = -3, directly after U's y0 at -4. The final 0 selects the
  // alternating rounding.
  ownVc1OverlapVerModel<true, 2>(leftV, leftVStep, rightV, rightVStep, dst + 1, dstStep, 0);
}
