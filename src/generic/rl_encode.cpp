// Exported run-level encode table builder and MPEG-2 block writers.
#include "generic/rl_encode.h"

#include "core/common.h"

// Checks pointers, then hands over to the table builder and the block writers. The table built
// here from a code list is what the writers take as pACTable; they advance the stream cursor held
// in *ppBitStream and *pOffset.
qxvStatus qxviCreateRLEncodeTable(const qxv32s* pSrcTable, qxv32u** ppDstSpec) {
  if (!pSrcTable || !ppDstSpec) return qxvStatusMissingPointer;
  uint32_t* t = ownqxviBuildRLEncodeTable(pSrcTable);
  // Null also stands for a list too long to size; *ppDstSpec keeps its old value then.
  if (!t) return qxvStatusAllocationFailed;
  *ppDstSpec = t;
  return qxvStatusOk;
}

qxvStatus qxviPutIntraBlock(qxv32u** ppBitStream, qxv32s* pOffset, const qxv16s* pSrcBlock, qxv32s* pDCPred,
                            const qxv32u* pDCSizeTable, const qxv32u* pACTable, const qxv32s* pScan, qxv32s eobLen,
                            qxv32u eobCode, qxv32s count) {
  // ppBitStream is tested before it is dereferenced, so the order of these two tests matters.
  if (!ppBitStream || !pOffset || !pSrcBlock || !*ppBitStream || !pDCPred || !pDCSizeTable || !pACTable || !pScan)
    return qxvStatusMissingPointer;
  ownqxviPutIntraBlock(ppBitStream, pOffset, pSrcBlock, pDCPred, pDCSizeTable, pACTable, pScan, eobLen, eobCode,
                       count);
  // The writer returns nothing, so room in the output buffer is the caller's to ensure.
  return qxvStatusOk;
}

qxvStatus qxviPutNonIntraBlock(qxv32u** ppBitStream, qxv32s* pOffset, const qxv16s* pSrcBlock,
                               const qxv32u* pACTable, const qxv32s* pScan, qxv32s eobLen, qxv32u eobCode,
                               qxv32s count) {
  if (!ppBitStream || !pOffset || !pSrcBlock || !pACTable || !pScan || !*ppBitStream) return qxvStatusMissingPointer;
  ownqxviPutNonIntraBlock(ppBitStream, pOffset, pSrcBlock, pACTable, pScan, eobLen, eobCode, count);
  return qxvStatusOk;
}
