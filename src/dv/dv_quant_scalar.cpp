// Scalar twins of the DV dequantisers, from the one model.
#include "dv/dv_quant.h"
#include "dv/dv_quant_model.h"

// Applies the model formulas one coefficient at a time, in place; no element depends on another.
// DV100 shifts element 0 separately, without step or weight, so its loop starts at 1.
void ownqxviQuantInv_DV_scalar(int16_t* p, const int16_t* t) {
  for (int i = 0; i < 64; ++i) p[i] = ownQuantInvDV(p[i], t[i]);
}

void ownqxviQuantWeightBlockInv_DV_scalar(int16_t* p, const int16_t* q, const int16_t* w) {
  for (int i = 0; i < 64; ++i) p[i] = ownQuantWeightInvDV(p[i], q[i], w[i]);
}

void ownqxviQuantWeightBlockInv_DV100_scalar(int16_t* p, const int16_t* w, int16_t q) {
  const int16_t dc = ownQuantDCDV100(p[0]);
  for (int i = 1; i < 64; ++i) p[i] = ownQuantWeightInvDV100(p[i], q, w[i]);
  p[0] = dc;
}
