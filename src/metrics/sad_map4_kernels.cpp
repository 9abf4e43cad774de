// The aligned 4x4 SAD-map kernels: member m serves references at
// pRef & 15 == m, reading only whole 16-byte-aligned blocks of the span
// with aligned loads and constant byte shifts.
#include "metrics/sad_map.h"
#include "metrics/sad_map_simd.h"

template <int M>
void ownqxviSADxN4x4Aligned_8u16u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                  uint16_t* pDst, int32_t n) {
  ownMapAligned<4, M>(pSrc, srcStep, pRef, refStep, pDst, n);
}

ownSADxNKernel* const SADxNTable_4x4[16] = {
    ownqxviSADxN4x4Aligned_8u16u<0>,  ownqxviSADxN4x4Aligned_8u16u<1>,  ownqxviSADxN4x4Aligned_8u16u<2>,
    ownqxviSADxN4x4Aligned_8u16u<3>,  ownqxviSADxN4x4Aligned_8u16u<4>,  ownqxviSADxN4x4Aligned_8u16u<5>,
    ownqxviSADxN4x4Aligned_8u16u<6>,  ownqxviSADxN4x4Aligned_8u16u<7>,  ownqxviSADxN4x4Aligned_8u16u<8>,
    ownqxviSADxN4x4Aligned_8u16u<9>,  ownqxviSADxN4x4Aligned_8u16u<10>, ownqxviSADxN4x4Aligned_8u16u<11>,
    ownqxviSADxN4x4Aligned_8u16u<12>, ownqxviSADxN4x4Aligned_8u16u<13>, ownqxviSADxN4x4Aligned_8u16u<14>,
    ownqxviSADxN4x4Aligned_8u16u<15>,
};
