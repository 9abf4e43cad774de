// Prototypes of the peers' 16-bit deblocking kernels used by the 16-bit
// High deblocking benchmarks beyond those of support/peer_kernels.h.
// FFmpeg: samples of 10 bits in 16-bit words, a byte stride, alpha and beta
// at the 8-bit scale, tc0 per 4 rows at the 8-bit scale (0 where bS is 0).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
void ff_deblock_h_chroma422_10_sse2(uint8_t* pix, ptrdiff_t stride, int alpha, int beta, int8_t* tc0);
}
