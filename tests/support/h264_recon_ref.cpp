// Reference residuals of H.264 macroblock reconstruction (see the header).
#include "support/h264_recon_ref.h"

#include "support/h264_ref_forward.h"

namespace qxvtest::h264ref {

void levelScales4x4(int qP, const int* w, int64_t* ls) {
  for (int k = 0; k < 16; ++k) ls[k] = levelScale4x4(qP % 6, k / 4, k % 4, w ? w[k] : 16);
}

void levelScales8x8(int qP, const int* w, int64_t* ls) {
  for (int k = 0; k < 64; ++k) ls[k] = levelScale8x8(qP % 6, k, w ? w[k] : 16);
}

void residual4x4(const int64_t* c, int qP, const int64_t* ls, const int64_t* dc, int64_t* r) {
  int64_t d[16];
  scale4x4(c, qP, ls, dc, d);
  inverseTransform4x4(d, r);
}

void residual8x8(const int64_t* c, int qP, const int64_t* ls, int64_t* r) {
  int64_t d[64], m[64];
  for (int k = 0; k < 64; ++k) d[k] = dequant8x8(c[k], static_cast<int>(ls[k]), qP);
  inverse8x8(d, m, r);
}

}  // namespace qxvtest::h264ref
