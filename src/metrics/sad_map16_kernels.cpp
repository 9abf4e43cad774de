// The aligned 16x16 SAD-map kernels: member m serves references at
// pRef & 15 == m, reading only whole 16-byte-aligned blocks of the span
// with aligned loads and constant byte shifts.
#include "metrics/sad_map.h"
#include "metrics/sad_map_simd.h"

template <int M>
void ownqxviSADxN16x16A_8u16u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                              uint16_t* pDst, int32_t n) {
  ownMapAligned<16, M>(pSrc, srcStep, pRef, refStep, pDst, n);
}

ownSADxNKernel* const SADxNTable_16x16[16] = {
    ownqxviSADxN16x16A_8u16u<0>,  ownqxviSADxN16x16A_8u16u<1>,  ownqxviSADxN16x16A_8u16u<2>,
    ownqxviSADxN16x16A_8u16u<3>,  ownqxviSADxN16x16A_8u16u<4>,  ownqxviSADxN16x16A_8u16u<5>,
    ownqxviSADxN16x16A_8u16u<6>,  ownqxviSADxN16x16A_8u16u<7>,  ownqxviSADxN16x16A_8u16u<8>,
    ownqxviSADxN16x16A_8u16u<9>,  ownqxviSADxN16x16A_8u16u<10>, ownqxviSADxN16x16A_8u16u<11>,
    ownqxviSADxN16x16A_8u16u<12>, ownqxviSADxN16x16A_8u16u<13>, ownqxviSADxN16x16A_8u16u<14>,
    ownqxviSADxN16x16A_8u16u<15>,
};
