// The H.264 deblocking filter of one line, from the standard's equations
// (8.7.2.3 for bS < 4, 8.7.2.4 for bS 4), in exact 64-bit arithmetic, and the
// threshold tables of 8.7.2.2 (Tables 8-16 and 8-17) scaled to a bit depth.
// Independent of the library's code.
#pragma once

#include <cstdint>

namespace qxvtest::h264ref {

// The samples of one line across an edge: p[0] = p0 (next to the edge) ..
// p[3] = p3, q[0] = q0 .. q[3] = q3.
struct DeblockLine {
  int64_t p[4];
  int64_t q[4];
};

// Filters one line in place with boundary strength bS (0..4) and the
// thresholds alpha, beta and tC0 as given (already scaled to the bit depth).
// chromaStyle: the chroma filter of a 4:2:0 or 4:2:2 chroma edge (only p0 and
// q0 change; tC = tC0 + 1). Returns whether filterSamplesFlag was set.
bool deblockLine(DeblockLine& s, int bS, int64_t alpha, int64_t beta, int64_t tC0, bool chromaStyle, int bitDepth);

// alpha'(indexA), beta'(indexB) and tC0'(indexA, bS 1..3) for indexA,
// indexB in 0..51, scaled by 2^(bitDepth - 8) as 8.7.2.2 derives them.
int64_t deblockAlpha(int indexA, int bitDepth);
int64_t deblockBeta(int indexB, int bitDepth);
int64_t deblockTc0(int indexA, int bS, int bitDepth);

}  // namespace qxvtest::h264ref
