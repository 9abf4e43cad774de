// Scalar twins of the SAD-map kernels and minimum-index routines, from the
// one model of metrics_model.h. Every slot of a twin table holds the generic
// twin: the aligned members compute the same map.
#include "metrics/metrics_model.h"
#include "metrics/sad_map.h"

// Computes SAD maps and minimum positions in plain scalar form, as a reference for the SIMD
// kernels. Each map function hands its arguments unchanged to one shared model with the block
// width as template argument, so a change to the model reaches all four sizes. The three tables
// mirror the aligned kernel tables, where slot pRef & 15 changes how bytes are loaded but not the
// sums, so one function can fill all 16 slots.
void ownqxviSADxN16x16_8u16u_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                    uint16_t* pDst, int32_t n) {
  ownSADxNModel<16>(pSrc, srcStep, pRef, refStep, pDst, n);
}

// The largest 8x8 sum is 64 * 255 = 16320, and 16x16 reaches 256 * 255 = 65280, so a uint16_t
// entry holds either without wrapping.
void ownqxviSADxN8x8_8u16u_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                  uint16_t* pDst, int32_t n) {
  ownSADxNModel<8>(pSrc, srcStep, pRef, refStep, pDst, n);
}

void ownqxviSADxN4x4_8u16u_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                  uint16_t* pDst, int32_t n) {
  ownSADxNModel<4>(pSrc, srcStep, pRef, refStep, pDst, n);
}

void ownqxviSADxN2x2_8u16u_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                  uint16_t* pDst, int32_t n) {
  ownSADxNModel<2>(pSrc, srcStep, pRef, refStep, pDst, n);
}

// The flag selects unsigned order and has to agree with the SIMD routine: for the entries 1,
// 0xFFFF the result is 0, because 0xFFFF counts as 65535.
int32_t ownqxviMinIndex_16u_scalar(const uint16_t* pVal, int32_t n) { return ownMinIndexModel<false>(pVal, n); }
// In signed order 0xFFFF is -1, so the same entries 1, 0xFFFF give index 1.
int32_t ownqxviMinIndex_16s_scalar(const uint16_t* pVal, int32_t n) { return ownMinIndexModel<true>(pVal, n); }

// Keep 16 entries: with the size fixed, a dropped one would still compile and leave a null pointer
// in slot 15.
ownSADxNKernel* const SADxNTable_16x16_scalar[16] = {
    ownqxviSADxN16x16_8u16u_scalar, ownqxviSADxN16x16_8u16u_scalar, ownqxviSADxN16x16_8u16u_scalar,
    ownqxviSADxN16x16_8u16u_scalar, ownqxviSADxN16x16_8u16u_scalar, ownqxviSADxN16x16_8u16u_scalar,
    ownqxviSADxN16x16_8u16u_scalar, ownqxviSADxN16x16_8u16u_scalar, ownqxviSADxN16x16_8u16u_scalar,
    ownqxviSADxN16x16_8u16u_scalar, ownqxviSADxN16x16_8u16u_scalar, ownqxviSADxN16x16_8u16u_scalar,
    ownqxviSADxN16x16_8u16u_scalar, ownqxviSADxN16x16_8u16u_scalar, ownqxviSADxN16x16_8u16u_scalar,
    ownqxviSADxN16x16_8u16u_scalar,
};
ownSADxNKernel* const SADxNTable_8x8_scalar[16] = {
    ownqxviSADxN8x8_8u16u_scalar, ownqxviSADxN8x8_8u16u_scalar, ownqxviSADxN8x8_8u16u_scalar,
    ownqxviSADxN8x8_8u16u_scalar, ownqxviSADxN8x8_8u16u_scalar, ownqxviSADxN8x8_8u16u_scalar,
    ownqxviSADxN8x8_8u16u_scalar, ownqxviSADxN8x8_8u16u_scalar, ownqxviSADxN8x8_8u16u_scalar,
    ownqxviSADxN8x8_8u16u_scalar, ownqxviSADxN8x8_8u16u_scalar, ownqxviSADxN8x8_8u16u_scalar,
    ownqxviSADxN8x8_8u16u_scalar, ownqxviSADxN8x8_8u16u_scalar, ownqxviSADxN8x8_8u16u_scalar,
    ownqxviSADxN8x8_8u16u_scalar,
};
// The kernel type does not carry the block size, so an 8x8 function placed here would compile
// unnoticed.
ownSADxNKernel* const SADxNTable_4x4_scalar[16] = {
    ownqxviSADxN4x4_8u16u_scalar, ownqxviSADxN4x4_8u16u_scalar, ownqxviSADxN4x4_8u16u_scalar,
    ownqxviSADxN4x4_8u16u_scalar, ownqxviSADxN4x4_8u16u_scalar, ownqxviSADxN4x4_8u16u_scalar,
    ownqxviSADxN4x4_8u16u_scalar, ownqxviSADxN4x4_8u16u_scalar, ownqxviSADxN4x4_8u16u_scalar,
    ownqxviSADxN4x4_8u16u_scalar, ownqxviSADxN4x4_8u16u_scalar, ownqxviSADxN4x4_8u16u_scalar,
    ownqxviSADxN4x4_8u16u_scalar, ownqxviSADxN4x4_8u16u_scalar, ownqxviSADxN4x4_8u16u_scalar,
    ownqxviSADxN4x4_8u16u_scalar,
};
