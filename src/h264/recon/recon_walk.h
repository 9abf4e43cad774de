// The block walk of the intra macroblock reconstructions, written once for
// 8-bit and deeper samples and for 4x4 and 8x8 blocks: for each block in
// decoding order its availability bits follow from the macroblock's edge
// bits (recon_blocks.h), the block is predicted from the samples around it
// (earlier blocks of the call included), then the residual of the next coded
// block of the cursor is added when the block's cbp bit is set.
//
// The walk moves a copy of the cursor and stores it once, after the last
// block. A predictor that refuses the block's mode ends the walk with -11:
// earlier blocks stay reconstructed, nothing of that block is written, and
// the caller's cursor keeps its value from before the call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/common.h"
#include "h264/recon/recon_blocks.h"
#include "qxvmd.h"

// predict(k, block, avail) returns < 0 to refuse the block (mode out of
// range), > 0 when it used a substitute that warns (the result is then +11
// for the rest of the call), else 0; residual(block, coefficients) adds one
// coded block of S * S values. cbp bit k + cbpShift codes block k.
template <int S, class Pixel, class C, class Predict, class Residual>
QXV_INLINE qxvStatus ownIntraWalk_H264(C** ppCoeff, Pixel* mb, ptrdiff_t step, int blocks, int cbpShift, uint32_t cbp,
                                       uint32_t edgeFlags, const Predict& predict, const Residual& residual) {
  static_assert(S == 4 || S == 8);
  const uint8_t* availBits = S == 4 ? kH264Avail4x4.bits[ownEdgeIndex_H264(edgeFlags)]
                                    : kH264Avail8x8.bits[ownEdgeIndex_H264(edgeFlags)];
  C* c = *ppCoeff;
  qxvStatus status = qxvStatusOk;
  for (int k = 0; k < blocks; ++k) {
    Pixel* blk = S == 4 ? ownBlock4x4_H264(mb, step, k) : ownBlock8x8_H264(mb, step, k);
    const int32_t avail = availBits[k];
    const int p = predict(k, blk, avail);
    if (p < 0) return qxvStatusRangeViolation;
    if (p > 0) status = qxvStatusDefaultPrediction;
    if ((cbp >> (k + cbpShift)) & 1u) {
      residual(blk, c);
      c += S * S;
    }
  }
  *ppCoeff = c;
  return status;
}
