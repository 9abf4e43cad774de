// The exports; contract in chroma_recon.h.
#include "h264/recon/chroma_recon.h"

#include <cstdint>

#include "core/common.h"
#include "h264/entropy/dequant_add4x4.h"
#include "h264/entropy/h264_tables.h"
#include "h264/recon/intra_pred.h"
#include "h264/recon/luma_residual.h"
#include "h264/recon/recon_blocks.h"
#include "h264/recon/recon_checks.h"
#include "h264/recon/recon_dc.h"
#include "qxvmd.h"

namespace {

// Rebuilds the two 8x8 chroma planes of a macroblock on top of a prediction that is either already
// in the planes (inter) or made here first (intra). Each entry validates its arguments, describes
// the quantiser of each plane as a PlaneScale, predicts if it is intra, and ends in reconstruct,
// which walks one coefficient cursor across both planes. The coefficients carry no lengths, so
// each step must consume exactly what the cbp bits announce before the next one reads. The checks
// come first because prediction already writes to the planes and the quantiser indexes a table.
constexpr uint32_t kChromaBits = 0x7FE0000u;  // bits 17..26
// The first bit of each group, which is Cb's; Cr's DC bit is one higher and its AC bits start four
// higher.
constexpr int kDcBit = 17, kAcBit = 19;

QXV_INLINE bool bit(uint32_t cbp, int b) { return (cbp >> b) & 1u; }

// The flat or caller-scale family's per-plane dequantisation.
struct PlaneScale {
  // Indexes qxvH264DequantScale in the flat family, so it must have passed the range check before
  // decodeDC runs.
  uint32_t qp;
  const int16_t* levelScale;  // null: the built-in tables
  // Consulted only when levelScale is set; it skips the DC transform and adds the AC levels
  // without scaling them.
  bool lossless;
};

// Block k (0..3) of a plane's 8x8 block, raster.
QXV_INLINE uint8_t* chromaBlock(uint8_t* plane, int32_t step, int k) {
  // k >> 1 is the block row and k & 1 the column, so k = 3 gives plane + 4 * step + 4. The cast
  // comes before the multiplication by step, so the offset is formed in pointer width.
  return plane + static_cast<ptrdiff_t>(4 * (k >> 1)) * step + 4 * (k & 1);
}

// Decodes the plane's DC block at the cursor in place (when its bit is set)
// and returns its address, else a block of zeros.
const int16_t* decodeDC(int16_t*& c, bool coded, const PlaneScale& s, const int16_t* zeros) {
  // An uncoded DC block takes nothing from the cursor; the zeros let planeBlocks read dc[k]
  // without a null test.
  if (!coded) return zeros;
  int16_t* dc = c;
  // Moves on whichever branch follows, lossless included, so the next coded part is found right
  // behind these four values.
  c += 4;
  if (!s.levelScale) {
    ownqxviTransformDequantChromaDC2x2_H264(dc, qxvH264DequantScale[s.qp][0]);
  } else if (!s.lossless) {
    // The scaling by 2^q and the division by 32 are merged into one net shift, so at most one of
    // the two counts is non-zero: qp 39 gives q = 6 and counts 1 and 0, qp 20 gives q = 3 and
    // counts 0 and 2.
    const int32_t q = static_cast<int32_t>(s.qp / 6);
    ownqxviTransformDequantChromaDC2x2Shift_H264(dc, s.levelScale[0], q > 5 ? q - 5 : 0, q > 5 ? 0 : 5 - q);
  }
  // For a lossless plane neither transform ran, and the stored levels themselves serve as DC
  // values. The pointer still refers to the caller's coefficient buffer, so that buffer must stay
  // intact until the plane's blocks are done.
  return dc;
}

// The four blocks of one plane. A block with neither AC levels nor a DC
// value is left as it is (its residual is 0).
void planeBlocks(int16_t*& c, uint8_t* plane, int32_t step, uint32_t acBits, const int16_t* dc, const PlaneScale& s) {
  // Depends on qp alone, so it is taken once per plane; only the scaled caller-scale branch uses
  // it.
  const ownDequantTriple_H264 t = ownTriple4x4_H264(s.qp);
  for (int k = 0; k < 4; ++k) {
    const int ac = (acBits >> k) & 1u;
    // Skipping cannot upset the cursor, since a block without its AC bit has no levels there. The
    // test is on the decoded DC value, so a coded DC block can still leave some of the four blocks
    // untouched.
    if (!ac && dc[k] == 0) continue;
    uint8_t* blk = chromaBlock(plane, step, k);
    int16_t* coeffs = ac ? c : nullptr;
    // Each branch passes blk as both source and destination, because the prediction already stands
    // in the plane.
    if (!s.levelScale)
      ownqxviDequantTransformAdd4x4_H264(blk, coeffs, dc + k, blk, step, step, static_cast<int32_t>(s.qp), ac);
    else if (s.lossless)
      ownqxviAddResidual4x4DC_H264(blk, coeffs, dc + k, blk, step, step, ac);
    else
      ownqxviDequantTransformAdd4x4LevelScale_H264(blk, coeffs, s.levelScale, dc + k, blk, step, step, t.round, t.shift,
                                                   t.lshift, ac);
    // The cursor is a reference, so its position carries over to the next plane. With acBits = 5,
    // blocks 0 and 2 take values 0..15 and 16..31, and the cursor ends 32 further on.
    if (ac) c += 16;
  }
}

// The inter reconstruction of both planes, after the checks.
qxvStatus reconstruct(qxv16s** ppSrcCoeff, uint8_t* cb, uint8_t* cr, int32_t step, uint32_t cbp, const PlaneScale& sb,
                      const PlaneScale& sr) {
  // With no chroma bit set, the planes keep their prediction and the caller's cursor stays where
  // it was; other cbp bits are ignored.
  if (!(cbp & kChromaBits)) return qxvStatusOk;
  static constexpr int16_t kZeros[4] = {0, 0, 0, 0};
  int16_t* c = *ppSrcCoeff;
  // Example: cbp = 0xA0000 sets bits 17 and 19, so the Cb DC block is values 0..3 and Cb's AC
  // block 0 is values 4..19. Cr gets kZeros and no AC bits, so its plane is unchanged, and the
  // cursor ends 20 further on.
  const int16_t* dcCb = decodeDC(c, bit(cbp, kDcBit), sb, kZeros);
  const int16_t* dcCr = decodeDC(c, bit(cbp, kDcBit + 1), sr, kZeros);
  planeBlocks(c, cb, step, (cbp >> kAcBit) & 15u, dcCb, sb);
  // Must follow the Cb call, which leaves the cursor at Cr's first AC block.
  planeBlocks(c, cr, step, (cbp >> (kAcBit + 4)) & 15u, dcCr, sr);
  *ppSrcCoeff = c;
  return qxvStatusOk;
}

// The null levelScale is what selects the built-in tables, in decodeDC and planeBlocks alike.
PlaneScale flat(uint32_t qp) { return {qp, nullptr, false}; }
PlaneScale callerScale(uint32_t qp, const int16_t* levelScale, uint8_t bypass) {
  // Bypass takes effect only at qp 0 and is decided per plane: with bypass set, Cb at qp 0 is
  // lossless while Cr at qp 6 is still dequantised.
  return {qp, levelScale, bypass != 0 && qp == 0};
}

// Checks of the caller-scale entries: -8 for any null pointer; -11 for
// either quantiser above 39.
QXV_INLINE qxvStatus checkCallerScale(qxv16s** pp, const uint8_t* cb, const uint8_t* cr, uint32_t qpCb, uint32_t qpCr,
                                      const int16_t* lsCb, const int16_t* lsCr) {
  // The shared check takes a single quantiser, so qpCr is tested separately afterwards; a null
  // pointer is therefore reported ahead of a bad qpCr.
  if (const qxvStatus s = ownCheckRecon_H264(pp, qpCb, kH264ChromaMaxQp, cb, cr, lsCb, lsCr); s != qxvStatusOk)
    return s;
  return qpCr > kH264ChromaMaxQp ? qxvStatusRangeViolation : qxvStatusOk;
}

// The prediction of the "Halfs" entries: vertical (needs the upper row, bit
// 4 of the upper edge byte) or DC with the left column of rows 4..7 judged by
// the lower edge byte; any other mode is refused. Writes nothing on refusal.
qxvStatus predictHalves(uint8_t* cb, uint8_t* cr, int32_t step, uint32_t mode, uint8_t upperEdge, uint8_t lowerEdge) {
  // Vertical prediction does not depend on the left column, so the ordinary whole-block predictor
  // serves and lowerEdge is not consulted.
  if (mode == 2) {
    if (IntraPredictChromaTable_H264[ownIntraSlotChroma_H264(2)].chroma(cb, cr, step, upperEdge))
      return qxvStatusNeighbourUnavailable;
    return qxvStatusOk;
  }
  // Modes 1 and 3 end here, and so does an out-of-range mode such as 7, which the other intra
  // entries answer with the range status instead.
  if (mode != 0) return qxvStatusNeighbourUnavailable;
  ownqxviPredictIntraChromaDCHalves_H264_8u(cb, cr, step, upperEdge, lowerEdge);
  return qxvStatusOk;
}

// The "Halfs" entries after their argument checks (`checked`): predict, then
// reconstruct.
qxvStatus halves(qxvStatus checked, qxv16s** ppSrcCoeff, uint8_t* cb, uint8_t* cr, int32_t step, uint32_t mode,
                 uint32_t cbp, uint8_t upperEdge, uint8_t lowerEdge, const PlaneScale& sb, const PlaneScale& sr) {
  // The checks and both PlaneScale values were evaluated as arguments; building a PlaneScale only
  // stores the pointer and reads no table, so bad arguments do no harm before this test.
  if (checked != qxvStatusOk) return checked;
  // A refusal returns before reconstruct, so the caller's coefficient cursor has not moved either.
  if (const qxvStatus s = predictHalves(cb, cr, step, mode, upperEdge, lowerEdge); s != qxvStatusOk) return s;
  return reconstruct(ppSrcCoeff, cb, cr, step, cbp, sb, sr);
}

}  // namespace

// The planes must already hold the inter prediction, since the residual is added to them in place.
// One quantiser serves both planes.
qxvStatus qxviReconstructChromaInterMB_H264_16s8u_P2R(qxv16s** ppSrcCoeff, qxv8u* pSrcDstUPlane, qxv8u* pSrcDstVPlane,
                                                      qxv32s srcDstUVStep, qxv32u cbp, qxv32u chromaQP) {
  if (const qxvStatus s = ownCheckRecon_H264(ppSrcCoeff, chromaQP, kH264ChromaMaxQp, pSrcDstUPlane, pSrcDstVPlane);
      s != qxvStatusOk)
    return s;
  return reconstruct(ppSrcCoeff, pSrcDstUPlane, pSrcDstVPlane, srcDstUVStep, cbp, flat(chromaQP), flat(chromaQP));
}

qxvStatus qxviReconstructChromaInter4x4MB_H264_16s8u_P2R(qxv16s** ppSrcCoeff, qxv8u* pSrcDstUPlane,
                                                         qxv8u* pSrcDstVPlane, qxv32s srcDstUVStep, qxv32u cbp,
                                                         qxv32u chromaQPU, qxv32u chromaQPV, const qxv16s* pLevelScaleU,
                                                         const qxv16s* pLevelScaleV, qxv8u bypass) {
  if (const qxvStatus s =
          checkCallerScale(ppSrcCoeff, pSrcDstUPlane, pSrcDstVPlane, chromaQPU, chromaQPV, pLevelScaleU, pLevelScaleV);
      s != qxvStatusOk)
    return s;
  return reconstruct(ppSrcCoeff, pSrcDstUPlane, pSrcDstVPlane, srcDstUVStep, cbp,
                     callerScale(chromaQPU, pLevelScaleU, bypass), callerScale(chromaQPV, pLevelScaleV, bypass));
}

qxvStatus qxviReconstructChromaIntraMB_H264_16s8u_P2R(qxv16s** ppSrcCoeff, qxv8u* pSrcDstUPlane, qxv8u* pSrcDstVPlane,
                                                      qxv32s srcDstUVStep, qxv32u intraChromaMode, qxv32u cbp,
                                                      qxv32u chromaQP, qxv8u edgeFlags) {
  if (const qxvStatus s = ownCheckRecon_H264(ppSrcCoeff, chromaQP, kH264ChromaMaxQp, pSrcDstUPlane, pSrcDstVPlane);
      s != qxvStatusOk)
    return s;
  // Must precede the lookup below, where the mode selects the table slot.
  if (intraChromaMode > 3) return qxvStatusRangeViolation;
  // A non-zero result means the predictor refused the mode for lack of neighbours.
  if (IntraPredictChromaTable_H264[ownIntraSlotChroma_H264(intraChromaMode)].chroma(pSrcDstUPlane, pSrcDstVPlane,
                                                                                    srcDstUVStep, edgeFlags))
    return qxvStatusNeighbourUnavailable;
  return reconstruct(ppSrcCoeff, pSrcDstUPlane, pSrcDstVPlane, srcDstUVStep, cbp, flat(chromaQP), flat(chromaQP));
}

qxvStatus qxviReconstructChromaIntra4x4MB_H264_16s8u_P2R(qxv16s** ppSrcCoeff, qxv8u* pSrcDstUPlane,
                                                         qxv8u* pSrcDstVPlane, qxv32s srcDstUVStep,
                                                         qxv32s intraChromaMode, qxv32u cbp, qxv32u chromaQPU,
                                                         qxv32u chromaQPV, qxv8u edgeFlags, const qxv16s* pLevelScaleU,
                                                         const qxv16s* pLevelScaleV, qxv8u bypass) {
  if (const qxvStatus s =
          checkCallerScale(ppSrcCoeff, pSrcDstUPlane, pSrcDstVPlane, chromaQPU, chromaQPV, pLevelScaleU, pLevelScaleV);
      s != qxvStatusOk)
    return s;
  // The mode is signed in this entry, so negative values are turned away before the cast; -1 would
  // otherwise become 4294967295 in the slot computation.
  if (intraChromaMode < 0 || intraChromaMode > 3) return qxvStatusRangeViolation;
  if (IntraPredictChromaTable_H264[ownIntraSlotChroma_H264(static_cast<uint32_t>(intraChromaMode))].chroma(
          pSrcDstUPlane, pSrcDstVPlane, srcDstUVStep, edgeFlags))
    return qxvStatusNeighbourUnavailable;
  return reconstruct(ppSrcCoeff, pSrcDstUPlane, pSrcDstVPlane, srcDstUVStep, cbp,
                     callerScale(chromaQPU, pLevelScaleU, bypass), callerScale(chromaQPV, pLevelScaleV, bypass));
}

qxvStatus qxviReconstructChromaIntraHalfsMB_H264_16s8u_P2R(qxv16s** ppSrcCoeff, qxv8u* pSrcDstUPlane,
                                                           qxv8u* pSrcDstVPlane, qxv32s srcDstUVStep,
                                                           qxv32u intraChromaMode, qxv32u cbp, qxv32s chromaQP,
                                                           qxv8u edgeFlagsUpper, qxv8u edgeFlagsLower) {
  // The quantiser is signed here; as unsigned, a negative one is above 39.
  const uint32_t qp = static_cast<uint32_t>(chromaQP);
  // A chromaQP of -1 arrives here as 4294967295 and fails the limit check before it can index a
  // table.
  return halves(ownCheckRecon_H264(ppSrcCoeff, qp, kH264ChromaMaxQp, pSrcDstUPlane, pSrcDstVPlane), ppSrcCoeff,
                pSrcDstUPlane, pSrcDstVPlane, srcDstUVStep, intraChromaMode, cbp, edgeFlagsUpper, edgeFlagsLower,
                flat(qp), flat(qp));
}

// A second exported name for the Halfs entry; it forwards its arguments unchanged, so a change
// there applies here too.
qxvStatus qxviReconstructChromaIntraHalvesMB_H264_16s8u_P2R(qxv16s** ppSrcCoeff, qxv8u* pSrcDstUPlane,
                                                            qxv8u* pSrcDstVPlane, qxv32s srcDstUVStep,
                                                            qxv32u intraChromaMode, qxv32u cbp, qxv32s chromaQP,
                                                            qxv8u edgeFlagsUpper, qxv8u edgeFlagsLower) {
  return qxviReconstructChromaIntraHalfsMB_H264_16s8u_P2R(ppSrcCoeff, pSrcDstUPlane, pSrcDstVPlane, srcDstUVStep,
                                                          intraChromaMode, cbp, chromaQP, edgeFlagsUpper,
                                                          edgeFlagsLower);
}

qxvStatus qxviReconstructChromaIntraHalfs4x4MB_H264_16s8u_P2R(qxv16s** ppSrcCoeff, qxv8u* pSrcDstUPlane,
                                                              qxv8u* pSrcDstVPlane, qxv32s srcDstUVStep,
                                                              qxv32u intraChromaMode, qxv32u cbp, qxv32u chromaQPU,
                                                              qxv32u chromaQPV, qxv8u edgeFlagsUpper,
                                                              qxv8u edgeFlagsLower, const qxv16s* pLevelScaleU,
                                                              const qxv16s* pLevelScaleV, qxv8u bypass) {
  // Each plane gets its own quantiser and scale table, while the single bypass flag is shared and
  // still depends on each plane's qp.
  return halves(
      checkCallerScale(ppSrcCoeff, pSrcDstUPlane, pSrcDstVPlane, chromaQPU, chromaQPV, pLevelScaleU, pLevelScaleV),
      ppSrcCoeff, pSrcDstUPlane, pSrcDstVPlane, srcDstUVStep, intraChromaMode, cbp, edgeFlagsUpper, edgeFlagsLower,
      callerScale(chromaQPU, pLevelScaleU, bypass), callerScale(chromaQPV, pLevelScaleV, bypass));
}

qxvStatus qxviReconstructChromaIntraHalves4x4MB_H264_16s8u_P2R(qxv16s** ppSrcCoeff, qxv8u* pSrcDstUPlane,
                                                               qxv8u* pSrcDstVPlane, qxv32s srcDstUVStep,
                                                               qxv32u intraChromaMode, qxv32u cbp, qxv32u chromaQPU,
                                                               qxv32u chromaQPV, qxv8u edgeFlagsUpper,
                                                               qxv8u edgeFlagsLower, const qxv16s* pLevelScaleU,
                                                               const qxv16s* pLevelScaleV, qxv8u bypass) {
  return qxviReconstructChromaIntraHalfs4x4MB_H264_16s8u_P2R(ppSrcCoeff, pSrcDstUPlane, pSrcDstVPlane, srcDstUVStep,
                                                             intraChromaMode, cbp, chromaQPU, chromaQPV, edgeFlagsUpper,
                                                             edgeFlagsLower, pLevelScaleU, pLevelScaleV, bypass);
}
