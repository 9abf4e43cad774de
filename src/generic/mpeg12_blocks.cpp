// Exported MPEG-1/2 block decoders: null checks in each function's order,
// then one decoder.
#include "generic/mpeg12_blocks.h"

#include "core/common.h"

// Each entry point rejects null pointers, then passes its arguments on to one decoder and returns
// that decoder's status. A failed check returns before the block, the cursor, the predictor or the
// last position is touched. The test of ppBitStream must stay ahead of the one that reads
// *ppBitStream, since short-circuit evaluation is what keeps a null outer pointer from being
// dereferenced. Numeric arguments such as QP are forwarded without a range check.
qxvStatus qxviReconstructDCTBlockIntra_MPEG1_32s(qxv32u** ppBitStream, qxv32s* pBitOffset,
                                                 const qxv32u* pDCSizeTable, const qxv32u* pACTable,
                                                 const qxv32s* pScan, qxv32s QP, const qxv16s* pQuantMatrix,
                                                 qxv16s* pDCPred, qxv16s* pDstBlock, qxv32s* pLastPos) {
  if (!ppBitStream || !pBitOffset || !pDCSizeTable || !*ppBitStream || !pACTable || !pQuantMatrix || !pDCPred ||
      !pLastPos || !pDstBlock || !pScan)
    return qxvStatusMissingPointer;
  return ownqxviDecodeBlockIntra_MPEG1(ppBitStream, pBitOffset, pDCSizeTable, pACTable, pScan, QP, pQuantMatrix,
                                       pDCPred, pDstBlock, pLastPos);
}

qxvStatus qxviReconstructDCTBlockIntra_MPEG2_32s(qxv32u** ppBitStream, qxv32s* pBitOffset,
                                                 const qxv32u* pDCSizeTable, const qxv32u* pACTable,
                                                 const qxv32s* pScan, qxv32s QP, const qxv16s* pQuantMatrix,
                                                 qxv16s* pDCPred, qxv32s dcShift, qxv16s* pDstBlock,
                                                 qxv32s* pLastPos) {
  if (!ppBitStream || !pBitOffset || !pDCSizeTable || !*ppBitStream || !pACTable || !pQuantMatrix || !pDCPred ||
      !pLastPos || !pDstBlock || !pScan)
    return qxvStatusMissingPointer;
  // dcShift may be negative or large: the decoder limits the shift count itself, so no test is
  // needed here.
  return ownqxviDecodeBlockIntra_MPEG2(ppBitStream, pBitOffset, pDCSizeTable, pACTable, pScan, QP, pQuantMatrix,
                                       pDCPred, dcShift, pDstBlock, pLastPos);
}

qxvStatus qxviReconstructDCTBlock_MPEG1_32s(qxv32u** ppBitStream, qxv32s* pBitOffset, const qxv32u* pDCTable,
                                            const qxv32u* pACTable, const qxv32s* pScan, qxv32s QP,
                                            const qxv16s* pQuantMatrix, qxv16s* pDstBlock, qxv32s* pLastPos) {
  // No predictor is involved here: pDCTable holds the codes for the first coefficient of a
  // non-intra block, not DC sizes.
  if (!ppBitStream || !pBitOffset || !pDCTable || !pACTable || !pDstBlock || !pQuantMatrix || !*ppBitStream ||
      !pLastPos || !pScan)
    return qxvStatusMissingPointer;
  return ownqxviDecodeBlockInter_MPEG1(ppBitStream, pBitOffset, pDCTable, pACTable, pScan, QP, pQuantMatrix,
                                       pDstBlock, pLastPos);
}

qxvStatus qxviReconstructDCTBlock_MPEG2_32s(qxv32u** ppBitStream, qxv32s* pBitOffset, const qxv32u* pDCTable,
                                            const qxv32u* pACTable, const qxv32s* pScan, qxv32s QP,
                                            const qxv16s* pQuantMatrix, qxv16s* pDstBlock, qxv32s* pLastPos) {
  // pQuantMatrix is left out of this test on purpose, because null is a valid request for flat
  // weights.
  if (!ppBitStream || !pBitOffset || !pDCTable || !pACTable || !pDstBlock || !pLastPos || !*ppBitStream || !pScan)
    return qxvStatusMissingPointer;
  // The decoder indexes its matrix without a null test, so the substitution has to happen before
  // the call.
  return ownqxviDecodeBlockInter_MPEG2(ppBitStream, pBitOffset, pDCTable, pACTable, pScan, QP,
                                       pQuantMatrix ? pQuantMatrix : FlatMatrix16, pDstBlock, pLastPos);
}
