// The 16-bit High deblocking kernels, instantiated from the scalar model
// with their edge layouts and strong rules.
#include "h264/deblock/deblock16.h"
#include "h264/deblock/deblock_model.h"

namespace {

using S = ownDeblockStrong;

template <ownDeblockLayout L>
void run(uint16_t* p, int32_t step, const uint16_t* pAlpha, const uint16_t* pBeta, const uint16_t* pT,
         const uint8_t* pBS, int32_t maxSample) {
  const uint32_t a[2] = {pAlpha[0], pAlpha[1]}, b[2] = {pBeta[0], pBeta[1]};
  ownDeblockEdges<uint16_t, uint16_t, uint16_t, L>(p, step, a, b, pT, pBS, maxSample);
}

//                                         edges vertical group bsStride channels luma strong
constexpr ownDeblockLayout kLumaVer        = {4, true, 4, 4, 1, true, S::PerGroup};
constexpr ownDeblockLayout kLumaHor        = {4, false, 4, 4, 1, true, S::PerGroup};
constexpr ownDeblockLayout kLumaField      = {1, true, 2, 4, 1, true, S::PerGroup};
constexpr ownDeblockLayout kChromaVer      = {2, true, 2, 8, 1, false, S::PerGroup};
constexpr ownDeblockLayout kChromaHor      = {2, false, 2, 8, 1, false, S::FirstEntryEdge0};
constexpr ownDeblockLayout kChromaField    = {1, true, 1, 4, 1, false, S::PerGroup};
constexpr ownDeblockLayout kChroma422Ver   = {2, true, 4, 8, 1, false, S::PerGroup};
constexpr ownDeblockLayout kChroma422Hor   = {4, false, 2, 4, 1, false, S::FirstEntry};

}  // namespace

void ownqxviFilterDeblockingLumaVerEdge_H264_16u(uint16_t* p, int32_t s, const uint16_t* a, const uint16_t* b,
                                                 const uint16_t* t, const uint8_t* bs, int32_t m) {
  run<kLumaVer>(p, s, a, b, t, bs, m);
}
void ownqxviFilterDeblockingLumaHorEdge_H264_16u(uint16_t* p, int32_t s, const uint16_t* a, const uint16_t* b,
                                                 const uint16_t* t, const uint8_t* bs, int32_t m) {
  run<kLumaHor>(p, s, a, b, t, bs, m);
}
void ownqxviFilterDeblockingLumaVerEdgeMBAFF_H264_16u(uint16_t* p, int32_t s, const uint16_t* a,
                                                      const uint16_t* b, const uint16_t* t, const uint8_t* bs,
                                                      int32_t m) {
  run<kLumaField>(p, s, a, b, t, bs, m);
}
void ownqxviFilterDeblockingChromaVerEdge_H264_16u(uint16_t* p, int32_t s, const uint16_t* a, const uint16_t* b,
                                                   const uint16_t* t, const uint8_t* bs, int32_t m) {
  run<kChromaVer>(p, s, a, b, t, bs, m);
}
void ownqxviFilterDeblockingChromaHorEdge_H264_16u(uint16_t* p, int32_t s, const uint16_t* a, const uint16_t* b,
                                                   const uint16_t* t, const uint8_t* bs, int32_t m) {
  run<kChromaHor>(p, s, a, b, t, bs, m);
}
void ownqxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u(uint16_t* p, int32_t s, const uint16_t* a,
                                                        const uint16_t* b, const uint16_t* t, const uint8_t* bs,
                                                        int32_t m) {
  run<kChromaField>(p, s, a, b, t, bs, m);
}
void ownqxviFilterDeblockingChroma422VerEdge_H264_16u(uint16_t* p, int32_t s, const uint16_t* a,
                                                      const uint16_t* b, const uint16_t* t, const uint8_t* bs,
                                                      int32_t m) {
  run<kChroma422Ver>(p, s, a, b, t, bs, m);
}
void ownqxviFilterDeblockingChroma422HorEdge_H264_16u(uint16_t* p, int32_t s, const uint16_t* a,
                                                      const uint16_t* b, const uint16_t* t, const uint8_t* bs,
                                                      int32_t m) {
  run<kChroma422Hor>(p, s, a, b, t, bs, m);
}
