// Scalar twins of the VC-1 deblocking kernels, from deblock_model.h.
#include "h264/inter/edge_replicate.h"
#include "vc1/deblock.h"
#include "vc1/deblock_model.h"

namespace {

// Each entry cuts its edge into segments of four lines and hands those whose disable bit is clear
// to the model, which lets the third line decide for all four and rewrites the two samples beside
// the edge in place. A set bit means skip, so flags of 0 filter the whole edge. The pointer is the
// first sample past the edge, and four samples on either side of it are read.
bool disabled(uint32_t flags, int bit) { return ((flags >> bit) & 1u) != 0; }

}  // namespace

void ownqxviDeblockHorEdgeLuma_VC1_scalar(uint8_t* p, int32_t pquant, int32_t step, uint32_t flags) {
  for (int k = 0; k < 4; ++k)
    if (!disabled(flags, k)) ownVc1DeblockHorSegment(p, step, k, pquant);
}

void ownqxviDeblockHorEdgeChroma_VC1_scalar(uint8_t* p, int32_t pquant, int32_t step, uint32_t flags) {
  // Chroma segments 0 and 1 answer to bits 1 and 2; bit 0 is ignored here.
  for (int k = 0; k < 2; ++k)
    if (!disabled(flags, k + 1)) ownVc1DeblockHorSegment(p, step, k, pquant);
}

void ownqxviDeblockVerEdge_VC1_scalar(uint8_t* p, int32_t pquant, int32_t step, uint32_t flags) {
  // Bits 4 and 5 become bits 0 and 1: flags 0x10 gives c = 1, which skips rows 0..3 and filters
  // rows 4..7.
  const uint32_t c = (flags >> 4) & 3u;
  for (int k = 0; k < 2; ++k)
    if (!disabled(c, k)) ownVc1DeblockVerSegment(p, step, k, pquant);
}

// Ignores the flags and always processes rows 4..7, still addressed from the top of the edge.
void ownqxviDeblockVerEdgeLower_VC1_scalar(uint8_t* p, int32_t pquant, int32_t step, uint32_t) {
  ownVc1DeblockVerSegment(p, step, 1, pquant);
}

void ownqxviDeblockVerEdgeUpper_VC1_scalar(uint8_t* p, int32_t pquant, int32_t step, uint32_t) {
  ownVc1DeblockVerSegment(p, step, 0, pquant);
}

void ownqxviDeblockHorEdgeChroma_VC1_C2_scalar(uint8_t* p, int32_t pquant, int32_t step, uint32_t flagsU,
                                               uint32_t flagsV) {
  for (int k = 0; k < 2; ++k) {
    // U and V alternate, so lines lie 2 bytes apart: U segment 0 covers bytes 0, 2, 4 and 6, V the
    // bytes between.
    if (!disabled(flagsU, k + 1)) ownVc1DeblockSegment(p + 8 * k, step, 2, pquant);
    if (!disabled(flagsV, k + 1)) ownVc1DeblockSegment(p + 8 * k + 1, step, 2, pquant);
  }
}

void ownqxviDeblockVerEdgeChroma_VC1_C2_scalar(uint8_t* p, int32_t pquant, int32_t step, uint32_t flagsU,
                                               uint32_t flagsV) {
  for (int k = 0; k < 2; ++k) {
    uint8_t* row = ownRowPtr(p, step, 4 * k);
    // Across a vertical edge the same-channel neighbours are 2 bytes apart, so bytes -8..+7 of a
    // row are involved.
    if (!disabled(flagsU, k + 1)) ownVc1DeblockSegment(row, 2, step, pquant);
    if (!disabled(flagsV, k + 1)) ownVc1DeblockSegment(row + 1, 2, step, pquant);
  }
}

// The order matches the two disable bits as a number: 1 disables the upper half and so selects
// Lower, 2 selects Upper, 3 does nothing.
constexpr std::array<ownDeblockEdgeVC1Kernel*, 4> DeblockVerEdgeTable_VC1_scalar = {
    ownqxviDeblockVerEdge_VC1_scalar, ownqxviDeblockVerEdgeLower_VC1_scalar, ownqxviDeblockVerEdgeUpper_VC1_scalar,
    ownqxviEmpty<uint8_t*, int32_t, int32_t, uint32_t>};
