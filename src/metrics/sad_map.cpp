// SAD-map exports: pointers, then the candidate count, then the aligned
// table or the generic kernel, then (xNI) the best index.
#include "metrics/sad_map.h"

#include "qxvmd.h"

namespace {

// Each export fills pDst with the SADs of one source block against a run of neighbouring reference
// positions. mapEntry does the checks, rounds the count and chooses a kernel; mapIndexEntry runs
// it first and then searches the finished map for its minimum. The exports differ only in the
// table, generic kernel and minimum routine they supply.
QXV_INLINE qxvStatus mapEntry(ownSADxNKernel* const* table, ownSADxNKernel* generic, const uint8_t* pSrc,
                              int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint16_t* pDst, int32_t count) {
  if (!pSrc || !pRef || !pDst) return qxvStatusMissingPointer;
  // Kernels work in groups of eight, so a count of 21 becomes 16 and entries 16 to 20 stay
  // unwritten. Counts of 0 to 7 become 0, and negative ones stay negative, so both are refused
  // next.
  const int32_t n = count & ~7;
  if (n < 1) return qxvStatusBadDimensions;
  // The null test must come first, as a block size may have no table. pRef itself may have any
  // alignment: its low four bits choose the slot, so an address ending in hex 5 takes slot 5.
  ownSADxNKernel* kernel = table && ownSADxNTablePath(pDst, refStep) ? table[ownSADxNSlot(pRef)] : generic;
  kernel(pSrc, srcStep, pRef, refStep, pDst, n);
  return qxvStatusOk;
}

QXV_INLINE qxvStatus mapIndexEntry(ownSADxNKernel* const* table, ownSADxNKernel* generic, ownMinIndexRoutine* minIndex,
                                   const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                   uint16_t* pDst, int32_t count, int32_t* pIndex) {
  // pIndex is tested before the map is computed, so a call without it leaves pDst untouched and
  // reports the missing pointer even when the count is bad too.
  if (!pSrc || !pRef || !pDst || !pIndex) return qxvStatusMissingPointer;
  const qxvStatus status = mapEntry(table, generic, pSrc, srcStep, pRef, refStep, pDst, count);
  // The count is rounded as in mapEntry, so the search sees only entries just written. On failure
  // *pIndex keeps its old value.
  if (status == qxvStatusOk) *pIndex = minIndex(pDst, count & ~7);
  return status;
}

}  // namespace

qxvStatus qxviSAD16x16xN_8u16u_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv16u* pDst,
                                   qxv32s count) {
  return mapEntry(SADxNTable_16x16, ownqxviSADxN16x16_8u16u, pSrc, srcStep, pRef, refStep, pDst, count);
}

qxvStatus qxviSAD16x16xNI_8u16u_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv16u* pDst,
                                    qxv32s count, qxv32s* pIndex) {
  // 16x16 sums reach 65280, so they need the unsigned order: as a signed value, 40000 would read
  // as -25536 and beat a true minimum of 100.
  return mapIndexEntry(SADxNTable_16x16, ownqxviSADxN16x16_8u16u, ownqxviMinIndex_16u, pSrc, srcStep, pRef, refStep,
                       pDst, count, pIndex);
}

qxvStatus qxviSAD8x8xN_8u16u_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv16u* pDst,
                                 qxv32s count) {
  return mapEntry(SADxNTable_8x8, ownqxviSADxN8x8_8u16u, pSrc, srcStep, pRef, refStep, pDst, count);
}

qxvStatus qxviSAD8x8xNI_8u16u_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv16u* pDst,
                                  qxv32s count, qxv32s* pIndex) {
  // The signed order is exact here, since 64 * 255 = 16320 stays below 32768.
  return mapIndexEntry(SADxNTable_8x8, ownqxviSADxN8x8_8u16u, ownqxviMinIndex_16s, pSrc, srcStep, pRef, refStep, pDst,
                       count, pIndex);
}

qxvStatus qxviSAD4x4xN_8u16u_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv16u* pDst,
                                 qxv32s count) {
  return mapEntry(SADxNTable_4x4, ownqxviSADxN4x4_8u16u, pSrc, srcStep, pRef, refStep, pDst, count);
}

qxvStatus qxviSAD4x4xNI_8u16u_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv16u* pDst,
                                  qxv32s count, qxv32s* pIndex) {
  return mapIndexEntry(SADxNTable_4x4, ownqxviSADxN4x4_8u16u, ownqxviMinIndex_16s, pSrc, srcStep, pRef, refStep, pDst,
                       count, pIndex);
}

qxvStatus qxviSAD2x2xN_8u16u_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv16u* pDst,
                                 qxv32s count) {
  // No aligned table exists for 2x2, so the generic kernel runs whatever the alignment.
  return mapEntry(nullptr, ownqxviSADxN2x2_8u16u, pSrc, srcStep, pRef, refStep, pDst, count);
}
