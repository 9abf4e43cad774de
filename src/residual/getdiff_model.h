// The residual-formation model: the motion-compensation model's prediction
// (mc/mc_model.h) with residual output policies. With OwnMCRoundLane16 and
// OwnDiffSat16 it is the scalar twin of the SIMD kernels; with
// OwnMCRoundWhole and OwnDiffWrap it is the scalar kernel sets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/common.h"
#include "mc/mc_model.h"

// The arithmetic of the SIMD lanes: P kept as the 16-bit lane value, D a
// saturating 16-bit subtraction, two predictions averaged as unsigned
// 16-bit values rounding up.
struct OwnDiffSat16 {
  QXV_INLINE static int16_t pred(int32_t p) { return static_cast<int16_t>(p); }
  QXV_INLINE static int16_t one(int32_t cur, int32_t p) { return ownSat16(cur - p); }
  QXV_INLINE static int16_t two(int32_t cur, int32_t pF, int32_t pB) {
    const uint32_t avg = (static_cast<uint32_t>(static_cast<uint16_t>(pF)) + static_cast<uint16_t>(pB) + 1u) >> 1;
    return ownSat16(cur - static_cast<int16_t>(static_cast<uint16_t>(avg)));
  }
};

// The arithmetic of the scalar sets: 32-bit values that wrap, their low 16
// bits stored; the two-reference residual (2 Cur - PF - PB) >> 1.
struct OwnDiffWrap {
  QXV_INLINE static int16_t pred(int32_t p) { return ownWrap16(p); }
  QXV_INLINE static int16_t one(int32_t cur, int32_t p) {
    return ownWrap16(static_cast<uint32_t>(cur) - static_cast<uint32_t>(p));
  }
  QXV_INLINE static int16_t two(int32_t cur, int32_t pF, int32_t pB) {
    const uint32_t t = 2u * static_cast<uint32_t>(cur) - static_cast<uint32_t>(pF) - static_cast<uint32_t>(pB);
    return ownWrap16(static_cast<int32_t>(t) >> 1);
  }
};

// Residual outputs, indexed by the byte x of the source row: one plane, or
// the planes U (even bytes) and V (odd bytes) of interleaved chroma.
struct OwnDiffPlane {
  int16_t* base;
  ptrdiff_t step;
  QXV_INLINE void put(int x, int y, int16_t v) const { ownMCStore16(base, step, x, y, v); }
};
struct OwnDiffPlanesUV {
  int16_t* u;
  ptrdiff_t stepU;
  int16_t* v;
  ptrdiff_t stepV;
  QXV_INLINE void put(int x, int y, int16_t d) const {
    if (x & 1)
      ownMCStore16(v, stepV, x >> 1, y, d);
    else
      ownMCStore16(u, stepU, x >> 1, y, d);
  }
};

// The residual of a W-byte block of `rows` rows against one reference;
// with `pred` not null the prediction too (stored before the residual).
template <int W, class Ref, class Round, class Diff, class Out>
QXV_INLINE void ownModelGetDiff(const Ref& ref, const uint8_t* cur, ptrdiff_t curStep, const Out& out, int16_t* pred,
                                ptrdiff_t predStep, int rows, const Round& rnd, Diff) {
  for (int y = 0; y < rows; ++y) {
    const uint8_t* c = cur + y * curStep;
    OWN_MC_SCALAR_LOOP
    for (int x = 0; x < W; ++x) {
      const int32_t p = ref.at(x, y, rnd);
      if (pred) ownMCStore16(pred, predStep, x, y, Diff::pred(p));
      out.put(x, y, Diff::one(c[x], p));
    }
  }
}

// The residual against the average of two references.
template <int W, class RefF, class RefB, class Round, class Diff, class Out>
QXV_INLINE void ownModelGetDiffB(const RefF& refF, const RefB& refB, const uint8_t* cur, ptrdiff_t curStep,
                                 const Out& out, int rows, const Round& rnd, Diff) {
  for (int y = 0; y < rows; ++y) {
    const uint8_t* c = cur + y * curStep;
    OWN_MC_SCALAR_LOOP
    for (int x = 0; x < W; ++x) out.put(x, y, Diff::two(c[x], refF.at(x, y, rnd), refB.at(x, y, rnd)));
  }
}
