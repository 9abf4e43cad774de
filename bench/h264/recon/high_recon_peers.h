// FFmpeg's high-depth H.264 DC kernels (libavcodec static archive; the
// 10-bit forms take 32-bit coefficients through an int16_t pointer): the
// luma DC writes output[16 * luma4x4BlkIdx] and dequantises with
// (f * qmul + 128) >> 8; the chroma DCs work in place at block[16 * k],
// 4:2:0 (f * qmul) >> 7, 4:2:2 (f * qmul + 128) >> 8.
#pragma once

#include <cstdint>

extern "C" {
void ff_h264_luma_dc_dequant_idct_10_c(int16_t* output, int16_t* input, int qmul);
void ff_h264_chroma_dc_dequant_idct_10_c(int16_t* block, int qmul);
void ff_h264_chroma422_dc_dequant_idct_10_c(int16_t* block, int qmul);
}
