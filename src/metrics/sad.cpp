// Single-block SAD exports: half-sample SADs through their tables, and the
// full-sample SADs of the small 8-bit blocks.
//
// The full-sample position, the motion search's commonest call, runs inline
// here: the template of the slot-0 kernel, saving the jump through the
// table; every other position goes through its table.
#include "metrics/sad.h"

#include "metrics/sad_simd.h"
#include "qxvmd.h"

namespace {

// Pointers first, then the position code; a refused call writes nothing.
// The tests are written as separate branches (each fuses with its compare),
// the full-sample codes 0..3 first.
template <int W, int H, class T, class Kernel>
QXV_INLINE qxvStatus sadEntry(Kernel* const* table, const T* pSrc, int32_t srcStep, const T* pRef, int32_t refStep,
                              int32_t* pSAD, int32_t mcType) {
  if (QXV_UNLIKELY(!pSrc) || QXV_UNLIKELY(!pRef) || QXV_UNLIKELY(!pSAD)) return qxvStatusMissingPointer;
  if (QXV_LIKELY(static_cast<uint32_t>(mcType) < 4)) {  // slot 0, the full sample
    if constexpr (sizeof(T) == 1)
      return ownSAD8uAt<W, H, ownPosFF>(pSrc, srcStep, pRef, refStep, pSAD);
    else
      return ownSAD16uAt<W, H, ownPosFF>(pSrc, srcStep, pRef, refStep, pSAD);
  }
  const uint32_t slot = ownSADSlot(mcType);
  if (slot >= kOwnSADSlots) return qxvStatusInvalidArgument;
  return table[slot](pSrc, srcStep, pRef, refStep, pSAD);
}

template <int W, int H>
QXV_INLINE qxvStatus sadFullEntry(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                  int32_t* pSAD) {
  if (QXV_UNLIKELY(!pSrc) || QXV_UNLIKELY(!pRef) || QXV_UNLIKELY(!pSAD)) return qxvStatusMissingPointer;
  return ownSAD8uAt<W, H, ownPosFF>(pSrc, srcStep, pRef, refStep, pSAD);
}

}  // namespace

qxvStatus qxviSAD16x16_8u32s(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSAD,
                             qxvMCType mcType) {
  return sadEntry<16, 16>(SADTable_16x16_8u, pSrc, srcStep, pRef, refStep, pSAD, mcType);
}

qxvStatus qxviSAD16x8_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSAD,
                                qxvMCType mcType) {
  return sadEntry<16, 8>(SADTable_16x8_8u, pSrc, srcStep, pRef, refStep, pSAD, mcType);
}

qxvStatus qxviSAD8x8_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSAD,
                               qxvMCType mcType) {
  return sadEntry<8, 8>(SADTable_8x8_8u, pSrc, srcStep, pRef, refStep, pSAD, mcType);
}

qxvStatus qxviSAD16x16_16u32s_C1R(const qxv16u* pSrc, qxv32s srcStep, const qxv16u* pRef, qxv32s refStep, qxv32s* pSAD,
                                  qxvMCType mcType) {
  return sadEntry<16, 16>(SADTable_16x16_16u, pSrc, srcStep, pRef, refStep, pSAD, mcType);
}

qxvStatus qxviSAD8x8_16u32s_C1R(const qxv16u* pSrc, qxv32s srcStep, const qxv16u* pRef, qxv32s refStep, qxv32s* pSAD,
                                qxvMCType mcType) {
  return sadEntry<8, 8>(SADTable_8x8_16u, pSrc, srcStep, pRef, refStep, pSAD, mcType);
}

qxvStatus qxviSAD4x4_16u32s_C1R(const qxv16u* pSrc, qxv32s srcStep, const qxv16u* pRef, qxv32s refStep, qxv32s* pSAD,
                                qxvMCType mcType) {
  return sadEntry<4, 4>(SADTable_4x4_16u, pSrc, srcStep, pRef, refStep, pSAD, mcType);
}

qxvStatus qxviSAD4x4_8u32s(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSAD) {
  return sadFullEntry<4, 4>(pSrc, srcStep, pRef, refStep, pSAD);
}

qxvStatus qxviSAD4x8_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSAD) {
  return sadFullEntry<4, 8>(pSrc, srcStep, pRef, refStep, pSAD);
}

qxvStatus qxviSAD8x4_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSAD) {
  return sadFullEntry<8, 4>(pSrc, srcStep, pRef, refStep, pSAD);
}

qxvStatus qxviSAD8x16_8u32s_C1R(const qxv8u* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep, qxv32s* pSAD) {
  return sadFullEntry<8, 16>(pSrc, srcStep, pRef, refStep, pSAD);
}
