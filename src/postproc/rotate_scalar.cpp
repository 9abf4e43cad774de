// Scalar twins of the rotation-0 row-pair kernels, from the one scalar model.
#include "postproc/rotate.h"
#include "postproc/rotate_model.h"

void ownqxviCbYCr422ToYCbCr420RowPair_C2P3_scalar(const uint8_t* r0, const uint8_t* r1, uint8_t* y0, uint8_t* y1,
                                                  uint8_t* cb, uint8_t* cr, int32_t pairs) {
  ownRowPairC2(r0, r1, y0, y1, cb, cr, 0, pairs);
}

void ownqxviCbYCr422ToYCbCr420RowPair_P3P3_scalar(const uint8_t* const s0[3], const uint8_t* const s1[3],
                                                  uint8_t* y0, uint8_t* y1, uint8_t* cb, uint8_t* cr, int32_t pairs) {
  ownRowPairP3(s0, s1, y0, y1, cb, cr, 0, pairs);
}
