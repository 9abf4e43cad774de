// Scalar twins of the 8-bit luma and chroma deblocking kernels, instantiated
// from the one scalar model with each kernel's edge layout and strong rule.
#include "h264/deblock/deblock.h"
#include "h264/deblock/deblock_model.h"

namespace {

using S = ownDeblockStrong;

// Binds the edge walker to bytes for one layout. L is a template argument, so its strong rule and
// channel count are fixed at compile time.
template <ownDeblockLayout L>
void run(uint8_t* p, int32_t step, const uint8_t* pAlpha, const uint8_t* pBeta, const uint8_t* pT,
         const uint8_t* pBS) {
  // Both entries are read up front, even when every bS is 0, so the arrays must hold two values:
  // [0] for edge 0, [1] for all later edges.
  const uint32_t alpha[2] = {pAlpha[0], pAlpha[1]}, beta[2] = {pBeta[0], pBeta[1]};
  // The third uint8_t makes tc wrap as a byte lane does: tc0 254 with ap and aq both set gives 0,
  // leaving p0 and q0 unchanged.
  ownDeblockEdges<uint8_t, uint8_t, uint8_t, L>(p, step, alpha, beta, pT, pBS, 255);
}

//                                      edges vertical group bsStride channels luma strong
constexpr ownDeblockLayout kLumaVer   = {4, true, 4, 4, 1, true, S::HalfEdge0};
// A bS of 4 on edges 1 to 3, or beside a non-4 entry on edge 0, takes the normal filter with its
// own tc0.
constexpr ownDeblockLayout kLumaHor   = {4, false, 4, 4, 1, true, S::AllEdge0};
// With bsStride 8, edge 1 reads bS entries 8..11 but still tc0 entries 4..7.
constexpr ownDeblockLayout kChromaVer = {2, true, 2, 8, 1, false, S::AllEdge0};
constexpr ownDeblockLayout kChromaHor = {2, false, 2, 8, 1, false, S::AllEdge0};
// Edge 1 starts at byte 4 * 1 * 2 = 8, and neighbours across an edge lie 2 bytes apart.
constexpr ownDeblockLayout kChromaVerC2 = {2, true, 2, 8, 2, false, S::AllEdge0};
constexpr ownDeblockLayout kChromaHorC2 = {2, false, 2, 8, 2, false, S::HalfEdge0};

}  // namespace

void ownqxviFilterDeblockingLuma_VerEdge_H264_8u_scalar(uint8_t* p, int32_t s, const uint8_t* a, const uint8_t* b,
                                                        const uint8_t* t, const uint8_t* bs) {
  run<kLumaVer>(p, s, a, b, t, bs);
}
void ownqxviFilterDeblockingLuma_HorEdge_H264_8u_scalar(uint8_t* p, int32_t s, const uint8_t* a, const uint8_t* b,
                                                        const uint8_t* t, const uint8_t* bs) {
  run<kLumaHor>(p, s, a, b, t, bs);
}
void ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C1_scalar(uint8_t* p, int32_t s, const uint8_t* a,
                                                             const uint8_t* b, const uint8_t* t, const uint8_t* bs) {
  run<kChromaVer>(p, s, a, b, t, bs);
}
void ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C1_scalar(uint8_t* p, int32_t s, const uint8_t* a,
                                                             const uint8_t* b, const uint8_t* t, const uint8_t* bs) {
  run<kChromaHor>(p, s, a, b, t, bs);
}
void ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C2_scalar(uint8_t* p, int32_t s, const uint8_t* a,
                                                             const uint8_t* b, const uint8_t* t, const uint8_t* bs) {
  run<kChromaVerC2>(p, s, a, b, t, bs);
}
void ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C2_scalar(uint8_t* p, int32_t s, const uint8_t* a,
                                                             const uint8_t* b, const uint8_t* t, const uint8_t* bs) {
  run<kChromaHorC2>(p, s, a, b, t, bs);
}
