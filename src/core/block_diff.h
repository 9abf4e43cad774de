// Block difference kernels: pDst = pSrc1 - pSrc2 of 8-bit samples in 16-bit
// lanes, exact, with byte steps. They check nothing; each destination row
// is written at its step, nothing between rows.
#pragma once

#include <cstdint>

using ownqxviSubKernel = void(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                              int16_t* pDst, int32_t dstStep);

ownqxviSubKernel ownqxviSub8x8_8u16s;
ownqxviSubKernel ownqxviSub16x16_8u16s;

// As the 8x8 difference, and *pSAD = the sum of the 64 absolute differences.
void ownqxviSubSAD8x8_8u16s(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                            int16_t* pDst, int32_t dstStep, int32_t* pSAD);
