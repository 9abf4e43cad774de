// Scalar twins of the 8-bit field-pair and 4:2:2 SSSE3 kernels, instantiated
// from the one model with their edge layouts.
#include "h264/deblock/field_deblock.h"

// The SSSE3 luma kernel runs this same instantiation when alpha or beta exceeds 255, so both paths
// agree there by construction.
void ownqxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_scalar(uint8_t* p, int32_t step, uint32_t alpha,
                                                              uint32_t beta, const uint8_t* pT, const uint8_t* pBS) {
  ownDeblockFieldModel8<kDeblock8FieldLuma>(p, step, alpha, beta, pT, pBS);
}
// One bS entry per row here, against one per two rows in luma.
void ownqxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_scalar(uint8_t* p, int32_t step, uint32_t alpha,
                                                                uint32_t beta, const uint8_t* pT, const uint8_t* pBS) {
  ownDeblockFieldModel8<kDeblock8FieldChroma>(p, step, alpha, beta, pT, pBS);
}
void ownqxviFilterDeblockingChroma422VerEdge_H264_8u_scalar(uint8_t* p, int32_t step, const uint8_t* a,
                                                            const uint8_t* b, const uint8_t* pT, const uint8_t* pBS) {
  // Both entries of a and b are read before the walk, even if every strength is 0.
  ownDeblockModel8<kDeblock8Chroma422Ver>(p, step, a, b, pT, pBS);
}
void ownqxviFilterDeblockingChroma422HorEdge_H264_8u_scalar(uint8_t* p, int32_t step, const uint8_t* a,
                                                            const uint8_t* b, const uint8_t* pT, const uint8_t* pBS) {
  // Entries 4, 0, 0, 0 on an edge still filter its 8 columns strongly, as the layout's FirstEntry
  // rule looks at the first alone.
  ownDeblockModel8<kDeblock8Chroma422Hor>(p, step, a, b, pT, pBS);
}
