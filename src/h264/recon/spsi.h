// H.264 SP and SI reconstruction (8.6): the transformed prediction and the
// dequantised residual are summed in the transform domain, requantised and
// dequantised with the switching quantiser QS, then inverse transformed.
//
// All products and sums of the requantisation are 32-bit two's-complement
// values with arithmetic shifts.
//
// Exports (declared in qxvmd.h): qxviDequantTransformResidual_SISP_H264_16s_C1I,
// qxviTransformDequantChromaDC_SISP_H264_16s_C1I.
#pragma once

#include "qxvmd.h"
