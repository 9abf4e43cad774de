// The entry shared by the metric exports that take a source and a reference
// block and one output: -8 for a null pointer (pSrc, pRef, pOut in that
// order, nothing written), else the one kernel and 0.
#pragma once

#include <cstdint>

#include "core/common.h"
#include "qxvmd.h"

template <class T, class S, class Kernel>
QXV_INLINE qxvStatus ownBlockPairEntry(Kernel* kernel, const T* pSrc, int32_t srcStep, const T* pRef, int32_t refStep,
                                       S* pOut) {
  if (!pSrc || !pRef || !pOut) return qxvStatusMissingPointer;
  kernel(pSrc, srcStep, pRef, refStep, pOut);
  return qxvStatusOk;
}
