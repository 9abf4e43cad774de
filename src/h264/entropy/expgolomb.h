// H.264 Exp-Golomb codes ue(v) and se(v) (H.264 9.1): leadingZeros zero
// bits, a one, and leadingZeros info bits; codeNum = 2^leadingZeros - 1 +
// info. After a first zero bit the zero run is found in one 31-bit look-ahead
// (it may look up to 30 bits past the code's one bit, never past the word
// after the cursor's current one) and the cursor skips to the info bits.
//
// Codes with more than 31 leading zeros are not H.264 syntax and do not fit
// one info read: 32 zeros decide it, and the call returns
// qxvStatusCodeNotInTable with the cursor as it was. The decision looks at
// the word of the code's first bit and at most the next one.
//
// Exports (declared in qxvmd.h): qxviDecodeExpGolombOne_H264_1u16s, qxviDecodeExpGolombOne_H264_1u32s.
#pragma once

#include "qxvmd.h"
