// Peer kernels of the 4x4 forward transform and quantisation benchmarks
// beyond bench/support/peer_kernels.h (facts only: the binaries are linked).
#pragma once

#include <cstdint>

extern "C" {
// x264 (libx264.a, 8-bit build): dct[i] = sign(dct[i]) * (((|dct[i]| + bias[i]) * mf[i]) >> 16),
// in place; returns non-zero when any level is non-zero. The block is 16-aligned.
int x264_8_quant_4x4_sse2(int16_t dct[16], uint16_t mf[16], uint16_t bias[16]);
int x264_8_quant_4x4_ssse3(int16_t dct[16], uint16_t mf[16], uint16_t bias[16]);
}
