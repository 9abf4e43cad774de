// Scalar twins of the 16-bit SSSE3 deblocking kernels, instantiated from the
// one model with each kernel's edge layout and strong rule.
#include "h264/deblock/deblock16.h"

// Gives each edge kind of the 16-bit deblocking filter a plain function, all with one shared
// signature and a body that is a single call of ownDeblockModel16. The template argument picks the
// edge kind at compile time, while the seven run-time arguments pass through unchecked and in the
// same order. The functions hold no state of their own and do not call each other. The filter
// arithmetic sits in the model, so a change there reaches all eight entries, while a changed
// template argument affects one.
void ownqxviFilterDeblockingLumaVerEdge_H264_16u_scalar(uint16_t* p, int32_t s, const uint16_t* a,
                                                        const uint16_t* b, const uint16_t* t, const uint8_t* bs,
                                                        int32_t m) {
  // a, b and t have the same pointer type, so the compiler would accept them swapped; their order
  // must match the model's parameters.
  ownDeblockModel16<kDeblock16LumaVer>(p, s, a, b, t, bs, m);
}
void ownqxviFilterDeblockingLumaHorEdge_H264_16u_scalar(uint16_t* p, int32_t s, const uint16_t* a,
                                                        const uint16_t* b, const uint16_t* t, const uint8_t* bs,
                                                        int32_t m) {
  // Only the constant separates this body from the vertical one, so a wrong constant would still
  // compile and show up just in the filtered samples.
  ownDeblockModel16<kDeblock16LumaHor>(p, s, a, b, t, bs, m);
}
void ownqxviFilterDeblockingChromaVerEdge_H264_16u_scalar(uint16_t* p, int32_t s, const uint16_t* a,
                                                          const uint16_t* b, const uint16_t* t, const uint8_t* bs,
                                                          int32_t m) {
  ownDeblockModel16<kDeblock16ChromaVer>(p, s, a, b, t, bs, m);
}
void ownqxviFilterDeblockingChromaHorEdge_H264_16u_scalar(uint16_t* p, int32_t s, const uint16_t* a,
                                                          const uint16_t* b, const uint16_t* t, const uint8_t* bs,
                                                          int32_t m) {
  ownDeblockModel16<kDeblock16ChromaHor>(p, s, a, b, t, bs, m);
}
void ownqxviFilterDeblockingChroma422VerEdge_H264_16u_scalar(uint16_t* p, int32_t s, const uint16_t* a,
                                                             const uint16_t* b, const uint16_t* t, const uint8_t* bs,
                                                             int32_t m) {
  // 4:2:2 chroma selects its own constant instead of reusing kDeblock16ChromaVer.
  ownDeblockModel16<kDeblock16Chroma422Ver>(p, s, a, b, t, bs, m);
}
void ownqxviFilterDeblockingChroma422HorEdge_H264_16u_scalar(uint16_t* p, int32_t s, const uint16_t* a,
                                                             const uint16_t* b, const uint16_t* t, const uint8_t* bs,
                                                             int32_t m) {
  ownDeblockModel16<kDeblock16Chroma422Hor>(p, s, a, b, t, bs, m);
}
void ownqxviFilterDeblockingLumaVerEdgeMBAFF_H264_16u_scalar(uint16_t* p, int32_t s, const uint16_t* a,
                                                             const uint16_t* b, const uint16_t* t, const uint8_t* bs,
                                                             int32_t m) {
  // The MBAFF entry selects a field constant, not the kDeblock16LumaVer of the ordinary vertical
  // edge, so the two are not interchangeable.
  ownDeblockModel16<kDeblock16LumaField>(p, s, a, b, t, bs, m);
}
void ownqxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u_scalar(uint16_t* p, int32_t s, const uint16_t* a,
                                                               const uint16_t* b, const uint16_t* t,
                                                               const uint8_t* bs, int32_t m) {
  ownDeblockModel16<kDeblock16ChromaField>(p, s, a, b, t, bs, m);
}
