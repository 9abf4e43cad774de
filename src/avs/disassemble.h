// AVS intra mode decision and residual coding exports (disassemble.cpp).
//
// Per 8x8 block, in block order: every allowed mode is predicted straight
// into the reconstructed picture and scored by the SAD against the source
// (strict <, starting from DC with cost 2^32 - 1, so ties keep the lower
// mode); the best is predicted again, its residual (source - prediction)
// written to the current 64-entry slot of the level buffer (row step 16
// bytes), transformed and quantised there in place with intra rounding, and,
// when its count is not 0, rebuilt onto the prediction by the decoder's
// dequantise-transform-add, its pattern bit set and the slot advanced. Luma
// block flags follow ownAvsLumaBlockFlags; chroma uses availability | 64 for
// both planes, one mode for both (cost: the two SADs added), and puts the Cr
// levels in the first free slot. The level buffer is scratch as well: 256
// entries from the cursor for luma, 128 for chroma. The cursor is written
// only when a block is coded.
#pragma once
