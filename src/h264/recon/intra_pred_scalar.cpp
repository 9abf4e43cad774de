// Scalar twins of the 8-bit intra predictors and their twin tables, all
// instances of the one model (intra_pred_model.h) at 255 / 128.
#include "h264/recon/intra_pred.h"
#include "h264/recon/intra_pred_model.h"

namespace {

// Each function here binds a prediction mode number to a plain function with a fixed signature, so
// the tables at the end can hold its address. Calls pass through small templates that supply the
// sample limit and turn edge flags into chroma availability, then reach the shared model, which
// reads the row above and the column left of the block and writes in place. Neighbouring samples
// must therefore be final before a call. The 4x4 functions take bits that mark neighbours as
// present, while the chroma ones take bits that mark them as missing.
constexpr int kMax8 = 255;

// A result of 1 is a warning, not a refusal: the block is written either way. With avail 0,
// vertical fills with 128 and returns 1, while DC fills with 128 and returns 0.
template <int Mode>
int pred4x4(uint8_t* p, int64_t step, int32_t avail) {
  return ownPredictIntra4x4Model<Mode>(p, step, avail, kMax8);
}

template <int Mode>
int chroma8x8(uint8_t* p, int64_t step, int32_t e) {
  const auto u = static_cast<uint32_t>(e);
  // Passing the same flags for both halves makes the left column wholly present (groups 3) or
  // wholly missing (groups 0).
  return ownPredictIntraChromaModel<Mode, 8>(p, step, ownChromaAvailFromEdges<8>(u, u), kMax8);
}

template <int Mode>
int chromaPair(uint8_t* cb, uint8_t* cr, int64_t step, int32_t e) {
  // Both planes share the flags, so a refusal on cb means cr would refuse too, and neither plane
  // is changed.
  if (chroma8x8<Mode>(cb, step, e)) return 1;
  return chroma8x8<Mode>(cr, step, e);
}

}  // namespace

int ownqxviPredictIntra4x4Vertical_H264_8u_scalar(uint8_t* p, int64_t s, int32_t a) { return pred4x4<0>(p, s, a); }
int ownqxviPredictIntra4x4Horizontal_H264_8u_scalar(uint8_t* p, int64_t s, int32_t a) { return pred4x4<1>(p, s, a); }
int ownqxviPredictIntra4x4DC_H264_8u_scalar(uint8_t* p, int64_t s, int32_t a) { return pred4x4<2>(p, s, a); }
int ownqxviPredictIntra4x4DiagDownLeft_H264_8u_scalar(uint8_t* p, int64_t s, int32_t a) { return pred4x4<3>(p, s, a); }
int ownqxviPredictIntra4x4DiagDownRight_H264_8u_scalar(uint8_t* p, int64_t s, int32_t a) { return pred4x4<4>(p, s, a); }
int ownqxviPredictIntra4x4VerticalRight_H264_8u_scalar(uint8_t* p, int64_t s, int32_t a) { return pred4x4<5>(p, s, a); }
int ownqxviPredictIntra4x4HorizontalDown_H264_8u_scalar(uint8_t* p, int64_t s, int32_t a) {
  return pred4x4<6>(p, s, a);
}
int ownqxviPredictIntra4x4VerticalLeft_H264_8u_scalar(uint8_t* p, int64_t s, int32_t a) { return pred4x4<7>(p, s, a); }
int ownqxviPredictIntra4x4HorizontalUp_H264_8u_scalar(uint8_t* p, int64_t s, int32_t a) { return pred4x4<8>(p, s, a); }

int ownqxviPredictIntraChromaDC_H264_8u_scalar(uint8_t* cb, uint8_t* cr, int64_t s, int32_t e) {
  return chromaPair<0>(cb, cr, s, e);
}
int ownqxviPredictIntraChromaHorizontal_H264_8u_scalar(uint8_t* cb, uint8_t* cr, int64_t s, int32_t e) {
  return chromaPair<1>(cb, cr, s, e);
}
int ownqxviPredictIntraChromaVertical_H264_8u_scalar(uint8_t* cb, uint8_t* cr, int64_t s, int32_t e) {
  return chromaPair<2>(cb, cr, s, e);
}
// Any one of the left, upper or upper-left missing bits makes this return 1.
int ownqxviPredictIntraChromaPlane_H264_8u_scalar(uint8_t* cb, uint8_t* cr, int64_t s, int32_t e) {
  return chromaPair<3>(cb, cr, s, e);
}
int ownqxviPredictIntraChroma8x8DC_H264_8u_scalar(uint8_t* p, int64_t s, int32_t e) { return chroma8x8<0>(p, s, e); }
int ownqxviPredictIntraChroma8x8Horizontal_H264_8u_scalar(uint8_t* p, int64_t s, int32_t e) {
  return chroma8x8<1>(p, s, e);
}
int ownqxviPredictIntraChroma8x8Vertical_H264_8u_scalar(uint8_t* p, int64_t s, int32_t e) {
  return chroma8x8<2>(p, s, e);
}
int ownqxviPredictIntraChroma8x8Plane_H264_8u_scalar(uint8_t* p, int64_t s, int32_t e) { return chroma8x8<3>(p, s, e); }

// The left column may be present for only one half. If only upperEdge marks it missing, the groups
// are 2: rows 0..3 use the upper row or 128, and rows 4..7 can use the left samples. The upper
// flags come from upperEdge alone.
int ownqxviPredictIntraChromaDCHalves_H264_8u_scalar(uint8_t* cb, uint8_t* cr, int64_t step, int32_t upperEdge,
                                                     int32_t lowerEdge) {
  const ownChromaAvail av =
      ownChromaAvailFromEdges<8>(static_cast<uint32_t>(upperEdge), static_cast<uint32_t>(lowerEdge));
  // The result can be dropped because DC never refuses.
  ownPredictIntraChromaModel<0, 8>(cb, step, av, kMax8);
  return ownPredictIntraChromaModel<0, 8>(cr, step, av, kMax8);
}

void ownqxviPredictIntra16x16Vertical_H264_8u_scalar(uint8_t* p, int64_t step) {
  ownPredictIntra16x16Model<0>(p, step, false, false, kMax8);
}
void ownqxviPredictIntra16x16Horizontal_H264_8u_scalar(uint8_t* p, int64_t step) {
  ownPredictIntra16x16Model<1>(p, step, false, false, kMax8);
}
// Nonzero means missing. With only the upper row missing, the value is (left sum + 8) >> 4.
void ownqxviPredictIntra16x16DC_H264_8u_scalar(uint8_t* p, int64_t step, int32_t upperMissing, int32_t leftMissing) {
  ownPredictIntra16x16Model<2>(p, step, upperMissing != 0, leftMissing != 0, kMax8);
}
void ownqxviPredictIntra16x16Plane_H264_8u_scalar(uint8_t* p, int64_t step) {
  ownPredictIntra16x16Model<3>(p, step, false, false, kMax8);
}

// ---------------------------------------------------------------------------
// Twin tables.

namespace {
// Position is the mode number, so order matters: vertical is 0 for 4x4 but 2 for chroma, where DC
// comes first.
constexpr ownIntraPredKernelSet_H264 kKernels{
    {ownqxviPredictIntra4x4Vertical_H264_8u_scalar, ownqxviPredictIntra4x4Horizontal_H264_8u_scalar,
     ownqxviPredictIntra4x4DC_H264_8u_scalar, ownqxviPredictIntra4x4DiagDownLeft_H264_8u_scalar,
     ownqxviPredictIntra4x4DiagDownRight_H264_8u_scalar, ownqxviPredictIntra4x4VerticalRight_H264_8u_scalar,
     ownqxviPredictIntra4x4HorizontalDown_H264_8u_scalar, ownqxviPredictIntra4x4VerticalLeft_H264_8u_scalar,
     ownqxviPredictIntra4x4HorizontalUp_H264_8u_scalar},
    {ownqxviPredictIntraChromaDC_H264_8u_scalar, ownqxviPredictIntraChromaHorizontal_H264_8u_scalar,
     ownqxviPredictIntraChromaVertical_H264_8u_scalar, ownqxviPredictIntraChromaPlane_H264_8u_scalar}};
}  // namespace

// constinit requires compile-time construction, so these tables are usable during other static
// initialisation.
constinit const ownIntraPred4x4Table_H264 IntraPredict4x4Table_H264_scalar = ownIntraPred4x4Table(kKernels);
constinit const ownIntraPredMixedTable_H264 IntraPredictChromaTable_H264_scalar = ownIntraPredChromaTable(kKernels);
constinit const ownIntraPredMixedTable_H264 IntraPredictLumaChromaTable_H264_scalar =
    ownIntraPredLumaChromaTable(kKernels);
// Listed directly because the chroma entries of kKernels take two planes; the mode order is the
// same.
constinit const ownIntraPredChroma8x8Table_H264 IntraPredictChroma8x8Table_H264_scalar = {
    ownqxviPredictIntraChroma8x8DC_H264_8u_scalar, ownqxviPredictIntraChroma8x8Horizontal_H264_8u_scalar,
    ownqxviPredictIntraChroma8x8Vertical_H264_8u_scalar, ownqxviPredictIntraChroma8x8Plane_H264_8u_scalar};
