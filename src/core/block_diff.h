// Block difference kernels: pDst = pSrc1 - pSrc2 in 16-bit lanes, with byte
// steps; exact for 8-bit samples, wrapped modulo 65536 for 16-bit samples.
// They check nothing; each destination row is written at its step, nothing
// between rows.
#pragma once

#include <cstdint>

using ownSubKernel = void(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step, int16_t* pDst,
                          int32_t dstStep);
using ownSub16uKernel = void(const uint16_t* pSrc1, int32_t src1Step, const uint16_t* pSrc2, int32_t src2Step,
                             int16_t* pDst, int32_t dstStep);
// As the 8x8 difference, and *pSAD = the sum of the 64 absolute differences.
using ownSubSADKernel = void(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                             int16_t* pDst, int32_t dstStep, int32_t* pSAD);

ownSubKernel ownqxviSub4x4_8u16s;
ownSubKernel ownqxviSub8x8_8u16s;
ownSubKernel ownqxviSub16x16_8u16s;
ownSub16uKernel ownqxviSub4x4_16u16s;
ownSub16uKernel ownqxviSub8x8_16u16s;
ownSubSADKernel ownqxviSubSAD8x8_8u16s;

// Scalar twins (block_diff_scalar.cpp).
ownSubKernel ownqxviSub4x4_8u16s_scalar;
ownSubKernel ownqxviSub8x8_8u16s_scalar;
ownSubKernel ownqxviSub16x16_8u16s_scalar;
ownSub16uKernel ownqxviSub4x4_16u16s_scalar;
ownSub16uKernel ownqxviSub8x8_16u16s_scalar;
ownSubSADKernel ownqxviSubSAD8x8_8u16s_scalar;
