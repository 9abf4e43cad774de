// H.264 intra prediction kernels for 8-bit samples, in place: the block is
// written at its own position and its neighbours are read around it through
// the same pointer and step (upper row at p - step, left column at
// p + y * step - 1, upper-left sample at p - step - 1, upper-right samples of
// a 4x4 block at p - step + 4..7). Steps are signed 64-bit byte counts.
//
// Footprints (reads; a neighbour whose bit forbids it is never loaded):
//   4x4:   the 4x4 block's neighbours that the mode uses (see
//          intra_pred_model.h), writes the 4x4 block;
//   16x16: vertical the upper row, horizontal the left column, DC whichever
//          is not marked missing, plane both and the upper-left sample;
//          writes 16x16;
//   chroma: per plane as for 16x16 over 8x8; writes both 8x8 blocks (Cb,
//          then Cr), or nothing when the mode needs a missing neighbour.
//
// Arithmetic is that of the scalar model (intra_pred_model.h) with 255 as
// the largest sample and 128 as the default. Every kernel has a scalar twin
// (suffix _scalar) that computes the same samples and return value.
#pragma once

#include <array>
#include <cstdint>

// 4x4 predictor: block, step, availability bits (kH264Avail*: 1 upper, 2
// left, 32 upper-left, 64 upper-right; set = may be read). Returns 1 when a
// substitute that warns was used (128 for a missing upper row, left column
// or upper-left sample that the mode reads), else 0.
using ownIntraPred4x4Kernel = int(uint8_t* pBlock, int64_t step, int32_t avail);

// Chroma predictor of both 8x8 planes (shared step): missing-neighbour bits
// (qxvH264EdgeFlags: 1 left, 4 upper, 16 upper-left; set = do not read).
// Returns 1, having written nothing, when the mode needs a missing
// neighbour, else 0.
using ownIntraPredChromaKernel = int(uint8_t* pCb, uint8_t* pCr, int64_t step, int32_t edgeFlags);
// The same for one plane.
using ownIntraPredChroma8x8Kernel = int(uint8_t* pBlock, int64_t step, int32_t edgeFlags);
// Chroma DC of both planes whose left neighbour differs between rows 0..3
// (upperEdge bit 1) and rows 4..7 (lowerEdge bit 1); upperEdge bit 4 gives
// the upper row. Never refuses; returns 0.
using ownIntraPredChromaHalvesKernel = int(uint8_t* pCb, uint8_t* pCr, int64_t step, int32_t upperEdge,
                                           int32_t lowerEdge);

// 16x16 predictors (no checks: the caller has checked the neighbours). DC
// takes an upper-missing and a left-missing flag (non-zero = missing). The
// vertical and plane kernels store with aligned 16-byte stores when the
// block and the step are multiples of 16.
using ownIntraPred16x16Kernel = void(uint8_t* pBlock, int64_t step);
using ownIntraPred16x16DCKernel = void(uint8_t* pBlock, int64_t step, int32_t upperMissing, int32_t leftMissing);

// One slot of the mixed 4x4 / chroma tables: each slot holds one predictor
// of its kind, and the stub of the other kind (a caller indexes only the
// slots of the kind it needs; the stubs write nothing).
struct ownIntraPredSlot_H264 {
  ownIntraPred4x4Kernel* luma4x4;
  ownIntraPredChromaKernel* chroma;
};

// Slots: a 4x4 mode (0..8) in IntraPredict4x4Table_H264 and
// IntraPredictLumaChromaTable_H264, a chroma mode (0..3) in
// IntraPredictChromaTable_H264 and IntraPredictChroma8x8Table_H264.
constexpr int ownIntraSlot4x4_H264(uint32_t mode) { return static_cast<int>(mode); }
constexpr int ownIntraSlotChroma_H264(uint32_t mode) { return static_cast<int>(mode); }

// SSSE3 kernels.
ownIntraPred4x4Kernel ownqxviPredictIntra4x4Vertical_H264_8u;
ownIntraPred4x4Kernel ownqxviPredictIntra4x4Horizontal_H264_8u;
ownIntraPred4x4Kernel ownqxviPredictIntra4x4DC_H264_8u;
ownIntraPred4x4Kernel ownqxviPredictIntra4x4DiagDownLeft_H264_8u;
ownIntraPred4x4Kernel ownqxviPredictIntra4x4DiagDownRight_H264_8u;
ownIntraPred4x4Kernel ownqxviPredictIntra4x4VerticalRight_H264_8u;
ownIntraPred4x4Kernel ownqxviPredictIntra4x4HorizontalDown_H264_8u;
ownIntraPred4x4Kernel ownqxviPredictIntra4x4VerticalLeft_H264_8u;
ownIntraPred4x4Kernel ownqxviPredictIntra4x4HorizontalUp_H264_8u;
ownIntraPredChromaKernel ownqxviPredictIntraChromaDC_H264_8u;
ownIntraPredChromaKernel ownqxviPredictIntraChromaHorizontal_H264_8u;
ownIntraPredChromaKernel ownqxviPredictIntraChromaVertical_H264_8u;
ownIntraPredChromaKernel ownqxviPredictIntraChromaPlane_H264_8u;
ownIntraPredChroma8x8Kernel ownqxviPredictIntraChroma8x8DC_H264_8u;
ownIntraPredChroma8x8Kernel ownqxviPredictIntraChroma8x8Horizontal_H264_8u;
ownIntraPredChroma8x8Kernel ownqxviPredictIntraChroma8x8Vertical_H264_8u;
ownIntraPredChroma8x8Kernel ownqxviPredictIntraChroma8x8Plane_H264_8u;
ownIntraPredChromaHalvesKernel ownqxviPredictIntraChromaDCHalves_H264_8u;
ownIntraPred16x16Kernel ownqxviPredictIntra16x16Vertical_H264_8u;
ownIntraPred16x16Kernel ownqxviPredictIntra16x16Horizontal_H264_8u;
ownIntraPred16x16DCKernel ownqxviPredictIntra16x16DC_H264_8u;
ownIntraPred16x16Kernel ownqxviPredictIntra16x16Plane_H264_8u;

// The stubs of unused slots: write nothing; the 4x4 one returns 0, the
// chroma one 1 (as a refusal).
ownIntraPred4x4Kernel ownqxviPredictIntra4x4None_H264_8u;
ownIntraPredChromaKernel ownqxviPredictIntraChromaNone_H264_8u;

// Slots of the mixed tables, with the stub of the other kind.
constexpr ownIntraPredSlot_H264 ownIntraLumaSlot(ownIntraPred4x4Kernel* k) {
  return {k, ownqxviPredictIntraChromaNone_H264_8u};
}
constexpr ownIntraPredSlot_H264 ownIntraChromaSlot(ownIntraPredChromaKernel* k) {
  return {ownqxviPredictIntra4x4None_H264_8u, k};
}

// Dispatch tables, indexed through the slot functions above:
//   IntraPredict4x4Table_H264: 4x4 modes 0..8, then three stubs;
//   IntraPredictChromaTable_H264: chroma modes 0..3, then 4x4 modes 0..8;
//   IntraPredictLumaChromaTable_H264: 4x4 modes 0..8, then chroma modes 0..3;
//   IntraPredictChroma8x8Table_H264: one-plane chroma modes 0..3.
using ownIntraPred4x4Table_H264 = std::array<ownIntraPred4x4Kernel*, 12>;
using ownIntraPredMixedTable_H264 = std::array<ownIntraPredSlot_H264, 13>;
using ownIntraPredChroma8x8Table_H264 = std::array<ownIntraPredChroma8x8Kernel*, 4>;
extern const ownIntraPred4x4Table_H264 IntraPredict4x4Table_H264;
extern const ownIntraPredMixedTable_H264 IntraPredictChromaTable_H264;
extern const ownIntraPredMixedTable_H264 IntraPredictLumaChromaTable_H264;
extern const ownIntraPredChroma8x8Table_H264 IntraPredictChroma8x8Table_H264;

// The tables of one kernel set (SIMD or scalar), laid out once.
struct ownIntraPredKernelSet_H264 {
  ownIntraPred4x4Kernel* luma4x4[9];
  ownIntraPredChromaKernel* chroma[4];
};
constexpr ownIntraPred4x4Table_H264 ownIntraPred4x4Table(const ownIntraPredKernelSet_H264& k) {
  ownIntraPred4x4Table_H264 t{};
  for (int m = 0; m < 12; ++m) t[m] = m < 9 ? k.luma4x4[m] : ownqxviPredictIntra4x4None_H264_8u;
  return t;
}
constexpr ownIntraPredMixedTable_H264 ownIntraPredChromaTable(const ownIntraPredKernelSet_H264& k) {
  ownIntraPredMixedTable_H264 t{};
  for (int m = 0; m < 13; ++m) t[m] = m < 4 ? ownIntraChromaSlot(k.chroma[m]) : ownIntraLumaSlot(k.luma4x4[m - 4]);
  return t;
}
constexpr ownIntraPredMixedTable_H264 ownIntraPredLumaChromaTable(const ownIntraPredKernelSet_H264& k) {
  ownIntraPredMixedTable_H264 t{};
  for (int m = 0; m < 13; ++m) t[m] = m < 9 ? ownIntraLumaSlot(k.luma4x4[m]) : ownIntraChromaSlot(k.chroma[m - 9]);
  return t;
}

// Scalar twins and twin tables (same shapes and slots).
ownIntraPred4x4Kernel ownqxviPredictIntra4x4Vertical_H264_8u_scalar;
ownIntraPred4x4Kernel ownqxviPredictIntra4x4Horizontal_H264_8u_scalar;
ownIntraPred4x4Kernel ownqxviPredictIntra4x4DC_H264_8u_scalar;
ownIntraPred4x4Kernel ownqxviPredictIntra4x4DiagDownLeft_H264_8u_scalar;
ownIntraPred4x4Kernel ownqxviPredictIntra4x4DiagDownRight_H264_8u_scalar;
ownIntraPred4x4Kernel ownqxviPredictIntra4x4VerticalRight_H264_8u_scalar;
ownIntraPred4x4Kernel ownqxviPredictIntra4x4HorizontalDown_H264_8u_scalar;
ownIntraPred4x4Kernel ownqxviPredictIntra4x4VerticalLeft_H264_8u_scalar;
ownIntraPred4x4Kernel ownqxviPredictIntra4x4HorizontalUp_H264_8u_scalar;
ownIntraPredChromaKernel ownqxviPredictIntraChromaDC_H264_8u_scalar;
ownIntraPredChromaKernel ownqxviPredictIntraChromaHorizontal_H264_8u_scalar;
ownIntraPredChromaKernel ownqxviPredictIntraChromaVertical_H264_8u_scalar;
ownIntraPredChromaKernel ownqxviPredictIntraChromaPlane_H264_8u_scalar;
ownIntraPredChroma8x8Kernel ownqxviPredictIntraChroma8x8DC_H264_8u_scalar;
ownIntraPredChroma8x8Kernel ownqxviPredictIntraChroma8x8Horizontal_H264_8u_scalar;
ownIntraPredChroma8x8Kernel ownqxviPredictIntraChroma8x8Vertical_H264_8u_scalar;
ownIntraPredChroma8x8Kernel ownqxviPredictIntraChroma8x8Plane_H264_8u_scalar;
ownIntraPredChromaHalvesKernel ownqxviPredictIntraChromaDCHalves_H264_8u_scalar;
ownIntraPred16x16Kernel ownqxviPredictIntra16x16Vertical_H264_8u_scalar;
ownIntraPred16x16Kernel ownqxviPredictIntra16x16Horizontal_H264_8u_scalar;
ownIntraPred16x16DCKernel ownqxviPredictIntra16x16DC_H264_8u_scalar;
ownIntraPred16x16Kernel ownqxviPredictIntra16x16Plane_H264_8u_scalar;

extern const ownIntraPred4x4Table_H264 IntraPredict4x4Table_H264_scalar;
extern const ownIntraPredMixedTable_H264 IntraPredictChromaTable_H264_scalar;
extern const ownIntraPredMixedTable_H264 IntraPredictLumaChromaTable_H264_scalar;
extern const ownIntraPredChroma8x8Table_H264 IntraPredictChroma8x8Table_H264_scalar;
