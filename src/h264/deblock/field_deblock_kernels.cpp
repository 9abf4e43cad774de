// The 8-bit field-pair and 4:2:2 deblocking kernels, instantiated from the
// scalar model with their edge layouts and strong rules.
#include "h264/deblock/deblock_model.h"
#include "h264/deblock/field_deblock.h"

namespace {

using S = ownDeblockStrong;

//                                       edges vertical group bsStride channels luma strong
constexpr ownDeblockLayout kFieldLuma   = {1, true, 2, 4, 1, true, S::PerGroup};
constexpr ownDeblockLayout kFieldChroma = {1, true, 1, 4, 1, false, S::PerGroup};
constexpr ownDeblockLayout k422Hor      = {4, false, 2, 4, 1, false, S::FirstEntry};
constexpr ownDeblockLayout k422Ver      = {2, true, 4, 8, 1, false, S::PerGroup};

template <ownDeblockLayout L>
void field(uint8_t* p, int32_t step, uint32_t alpha, uint32_t beta, const uint8_t* pT, const uint8_t* pBS) {
  const uint32_t a[2] = {alpha, alpha}, b[2] = {beta, beta};
  ownDeblockEdges<uint8_t, uint8_t, uint8_t, L>(p, step, a, b, pT, pBS, 255);
}

template <ownDeblockLayout L>
void chroma422(uint8_t* p, int32_t step, const uint8_t* pAlpha, const uint8_t* pBeta, const uint8_t* pT,
               const uint8_t* pBS) {
  const uint32_t a[2] = {pAlpha[0], pAlpha[1]}, b[2] = {pBeta[0], pBeta[1]};
  ownDeblockEdges<uint8_t, uint8_t, uint8_t, L>(p, step, a, b, pT, pBS, 255);
}

}  // namespace

void ownqxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u(uint8_t* p, int32_t step, uint32_t alpha, uint32_t beta,
                                                       const uint8_t* pT, const uint8_t* pBS) {
  field<kFieldLuma>(p, step, alpha, beta, pT, pBS);
}
void ownqxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u(uint8_t* p, int32_t step, uint32_t alpha, uint32_t beta,
                                                         const uint8_t* pT, const uint8_t* pBS) {
  field<kFieldChroma>(p, step, alpha, beta, pT, pBS);
}
void ownqxviFilterDeblockingChroma422HorEdge_H264_8u(uint8_t* p, int32_t step, const uint8_t* a, const uint8_t* b,
                                                     const uint8_t* pT, const uint8_t* pBS) {
  chroma422<k422Hor>(p, step, a, b, pT, pBS);
}
void ownqxviFilterDeblockingChroma422VerEdge_H264_8u(uint8_t* p, int32_t step, const uint8_t* a, const uint8_t* b,
                                                     const uint8_t* pT, const uint8_t* pBS) {
  chroma422<k422Ver>(p, step, a, b, pT, pBS);
}
