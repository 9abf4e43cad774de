// Reference model of AVS in-loop deblocking (GB/T 20090.2): the Bs = 1
// (normal) and Bs = 2 (strong) filters of luma and chroma lines, applied to
// a macroblock's edges as the library lays them out (strong only when both
// segments of an edge have strength 2, else the normal filter on each
// non-zero segment).
#pragma once

#include <cstdint>

namespace qxvtest {

// Filters one line of six samples v[0..5] = p2, p1, p0, q0, q1, q2 in place.
void avsDeblockLineRef(int v[6], bool luma, int bs, int alpha, int beta, int tc);

// The luma (two edges) or chroma (one edge) call on the block at p.
void avsDeblockRef(uint8_t* p, int64_t step, bool luma, bool vertical, const uint8_t* alpha, const uint8_t* beta,
                   const uint8_t* tc, const uint8_t* bs);

}  // namespace qxvtest
