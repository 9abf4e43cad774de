// Scalar twins of the block difference kernels, from the block model.
#include "core/block_diff.h"
#include "core/block_model.h"

// Plain C++ counterparts of the vector kernels, with the same signatures. Each is an instance of
// ownSubModel for its sample type and block size, which takes one sample from each source,
// subtracts them as int and stores the result wrapped to 16 bits.
void ownqxviSub4x4_8u16s_scalar(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                int16_t* pDst, int32_t dstStep) {
  ownSubModel<uint8_t, 4, 4>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}

void ownqxviSub8x8_8u16s_scalar(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                int16_t* pDst, int32_t dstStep) {
  ownSubModel<uint8_t, 8, 8>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}

void ownqxviSub16x16_8u16s_scalar(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                  int16_t* pDst, int32_t dstStep) {
  ownSubModel<uint8_t, 16, 16>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}

// The sample type sets the width of each load, and the difference can wrap here: 40000 - 1000 =
// 39000 is stored as -26536.
void ownqxviSub4x4_16u16s_scalar(const uint16_t* pSrc1, int32_t src1Step, const uint16_t* pSrc2, int32_t src2Step,
                                 int16_t* pDst, int32_t dstStep) {
  ownSubModel<uint16_t, 4, 4>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}

void ownqxviSub8x8_16u16s_scalar(const uint16_t* pSrc1, int32_t src1Step, const uint16_t* pSrc2, int32_t src2Step,
                                 int16_t* pDst, int32_t dstStep) {
  ownSubModel<uint16_t, 8, 8>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}

void ownqxviSubSAD8x8_8u16s_scalar(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                   int16_t* pDst, int32_t dstStep, int32_t* pSAD) {
  // The model writes all the differences first, then reads both sources again for the sum, so pDst
  // must not overlap either source.
  ownSubSADModel(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, pSAD);
}
