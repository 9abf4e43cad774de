// DV and DV100 dequantisation and weighting of one 8x8 block of 16-bit
// coefficients in place (raster order, 64 elements).
//
// Each kernel reads and writes exactly the 64 elements of the block and
// reads exactly the 64 entries of each table it is given; block and tables
// may lie at any address of their element type (one path when every pointer
// read is 16-byte aligned, one for other addresses, identical results). No
// argument is checked here. hi16(a*b) is the arithmetic high half of the
// 32-bit product, lo16 the low 16 bits taken as signed, every shift
// arithmetic (flooring); no rounding constant is added anywhere.
//   QuantInv_DV:               y = lo16(hi16(x * t[i]) * 4)   (wraps)
//   QuantWeightBlockInv_DV:    y = hi16(lo16((x >> 3) * q[i]) * w[i])
//   QuantWeightBlockInv_DV100: y[0] = x[0] >> 5;
//                              y = sat16((lo16((x >> 6) * q) * w[i]) >> 5),
//                              the outer product a full 32-bit product
#pragma once

#include <cstdint>

using ownQuantInvDVKernel = void(int16_t* pSrcDst, const int16_t* pTable);
using ownQuantWeightInvDVKernel = void(int16_t* pSrcDst, const int16_t* pQuant, const int16_t* pWeight);
// q: the low 16 bits of the caller's step.
using ownQuantWeightInvDV100Kernel = void(int16_t* pSrcDst, const int16_t* pWeight, int16_t q);

// SSSE3 kernels.
ownQuantInvDVKernel ownqxviQuantInv_DV;
ownQuantWeightInvDVKernel ownqxviQuantWeightBlockInv_DV;
ownQuantWeightInvDV100Kernel ownqxviQuantWeightBlockInv_DV100;

// Scalar twins.
ownQuantInvDVKernel ownqxviQuantInv_DV_scalar;
ownQuantWeightInvDVKernel ownqxviQuantWeightBlockInv_DV_scalar;
ownQuantWeightInvDV100Kernel ownqxviQuantWeightBlockInv_DV100_scalar;
