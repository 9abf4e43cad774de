// Scalar twin of the zero count.
#include "generic/scan.h"

uint32_t ownqxviCountZeros8x8_16s_scalar(const int16_t* pSrc) {
  uint32_t n = 0;
  for (int i = 0; i < 64; ++i) n += pSrc[i] == 0;
  return n;
}
