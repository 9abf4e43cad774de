// DV and DV100 segment decoding exports: null pointers give -8 with nothing
// written; the two table arguments are never read.
#include "dv/dv_segment_decode.h"

extern "C" {

// The three exports share one decoder and differ only in layout, end position and pass mode. Null
// table arguments are accepted, since those parameters are unnamed.
QXVMD_API qxvStatus qxviHuffmanDecodeSegment_DV_8u16s(const qxv8u* pSegment, const qxv32u*, const qxv32u*,
                                                      qxv16s* pBlocks, qxv32u* pInfo) {
  if (!pSegment || !pBlocks || !pInfo) return qxvStatusMissingPointer;
  ownqxviDecodeSegment_DV(pSegment, pBlocks, pInfo, SegmentLayout_DV, 64, false);
  return qxvStatusOk;
}

QXVMD_API qxvStatus qxviHuffmanDecodeSegmentOnePass_DV_8u16s(const qxv8u* pSegment, const qxv32u*, const qxv32u*,
                                                             qxv16s* pBlocks, qxv32u* pInfo, qxv32s endPosition) {
  if (!pSegment || !pBlocks || !pInfo) return qxvStatusMissingPointer;
  // The end position is masked before it is limited: 300 becomes 44, while -1 becomes 255 and then
  // 64. No bits move between blocks in this mode.
  ownqxviDecodeSegment_DV(pSegment, pBlocks, pInfo, SegmentLayout_DV, ownDVOnePassEnd(endPosition), true);
  return qxvStatusOk;
}

QXVMD_API qxvStatus qxviHuffmanDecodeSegment_DV100_8u16s(const qxv8u* pSegment, const qxv32u*, const qxv32u*,
                                                         qxv16s* pBlocks, qxv32u* pInfo) {
  if (!pSegment || !pBlocks || !pInfo) return qxvStatusMissingPointer;
  // This layout has 8 blocks per macroblock, so pBlocks needs 2560 elements and pInfo 40 words,
  // against 1920 and 30 for DV.
  ownqxviDecodeSegment_DV(pSegment, pBlocks, pInfo, SegmentLayout_DV100, 64, false);
  return qxvStatusOk;
}

}  // extern "C"
