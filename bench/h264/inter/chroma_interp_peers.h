// Peer prototypes of H.264 chroma interpolation (FFmpeg 5.1 libavcodec as
// Debian 12 ships it; OpenH264 2.3). Facts only; see
// bench/support/peer_kernels.h for linking.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" {
// ---- FFmpeg h264chroma: put_h264_chroma_mc<W>(dst, src, stride, h, mx, my) ----
// W columns of h rows; mx, my the eighth-sample fractions 0..7; src at the
// block's full-sample position; ONE stride (bytes) for source and
// destination. The 8-bit SSSE3 kernels are the mc8 "rnd" one (the H.264
// rounding, +32 >> 6) and mc4; mc2 exists as MMXEXT only. The 10-bit kernels
// take 16-bit samples through the uint8_t pointers, stride still in bytes
// (mc8 SSE2, mc4 and mc2 MMXEXT). All match H.264 8.4.2.2.2 (checked at
// start-up by the benchmark).
void ff_put_h264_chroma_mc8_rnd_ssse3(uint8_t* dst, const uint8_t* src, ptrdiff_t stride, int h, int mx, int my);
void ff_put_h264_chroma_mc4_ssse3(uint8_t* dst, const uint8_t* src, ptrdiff_t stride, int h, int mx, int my);
void ff_put_h264_chroma_mc2_mmxext(uint8_t* dst, const uint8_t* src, ptrdiff_t stride, int h, int mx, int my);
void ff_put_h264_chroma_mc8_10_sse2(uint8_t* dst, const uint8_t* src, ptrdiff_t stride, int h, int mx, int my);
void ff_put_h264_chroma_mc4_10_mmxext(uint8_t* dst, const uint8_t* src, ptrdiff_t stride, int h, int mx, int my);
void ff_put_h264_chroma_mc2_10_mmxext(uint8_t* dst, const uint8_t* src, ptrdiff_t stride, int h, int mx, int my);
}

// ---- OpenH264: field 4 of its MC function set (TagMcFunc::pfChromaMc in ----
// bench/support/peer_kernels.h) has the signature of its luma MC: (src at
// the full-sample position, srcStride, dst, dstStride, mvX, mvY, width,
// height), of which it uses mvX & 7 and mvY & 7 as the eighth-sample
// fractions; widths 2, 4 and 8.
using OpenH264ChromaMc = void (*)(const uint8_t* src, int32_t srcStride, uint8_t* dst, int32_t dstStride, int16_t mvX,
                                  int16_t mvY, int32_t width, int32_t height);
