// The one scalar model of the H.263 edge filters: the two-tap block boundary
// filter and the four-tap deblocking filter with (Ramp) or without strength,
// on int intermediates (every value fits 16 signed bits), walked along an
// edge of L positions. p points at the first sample after the edge; a
// horizontal edge steps across by `step`, a vertical one by 1.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "core/common.h"

// x / 8 and x / 4 rounded toward zero.
QXV_INLINE int ownTruncDiv8(int x) { return x < 0 ? -((-x) >> 3) : x >> 3; }
QXV_INLINE int ownTruncDiv4(int x) { return x < 0 ? -((-x) >> 2) : x >> 2; }

// One line of the deblocking filter: a..d are the samples at -2..1.
template <bool Ramp>
QXV_INLINE void ownH263DeblockLine(uint8_t& a, uint8_t& b, uint8_t& c, uint8_t& d, int strength) {
  const int A = a, B = b, C = c, D = d;
  const int dd = ownTruncDiv8(A - 4 * B + 4 * C - D);
  int d1 = dd;
  if constexpr (Ramp) {
    const int ad = std::abs(dd);
    const int over = ad - strength > 0 ? 2 * (ad - strength) : 0;
    const int m = ad - over > 0 ? ad - over : 0;
    d1 = dd < 0 ? -m : m;
  }
  const int lim = std::abs(d1) >> 1;
  int d2 = ownTruncDiv4(A - D);
  d2 = d2 < -lim ? -lim : (d2 > lim ? lim : d2);
  a = ownClampU8(A - d2);
  b = ownClampU8(B + d1);
  c = ownClampU8(C - d1);
  d = ownClampU8(D + d2);
}

// One line of the block boundary filter: a at -1, b at 0.
QXV_INLINE void ownH263BoundaryLine(uint8_t& a, uint8_t& b) {
  const int A = a, B = b;
  a = static_cast<uint8_t>((3 * A + B + 2) >> 2);
  b = static_cast<uint8_t>((A + 3 * B + 2) >> 2);
}

// Position i along the edge and offset k across it (k = -2..1).
template <bool Vertical>
QXV_INLINE uint8_t& ownEdgeSample(uint8_t* p, int32_t step, int i, int k) {
  return Vertical ? ownRowPtr(p, step, i)[k] : ownRowPtr(p, step, k)[i];
}

template <int L, bool Vertical, bool Ramp>
inline void ownH263DeblockModel(uint8_t* p, int32_t step, int strength) {
  for (int i = 0; i < L; ++i)
    ownH263DeblockLine<Ramp>(ownEdgeSample<Vertical>(p, step, i, -2), ownEdgeSample<Vertical>(p, step, i, -1),
                             ownEdgeSample<Vertical>(p, step, i, 0), ownEdgeSample<Vertical>(p, step, i, 1),
                             strength);
}

template <bool Vertical>
inline void ownH263BoundaryModel(uint8_t* p, int32_t step) {
  for (int i = 0; i < 16; ++i)
    ownH263BoundaryLine(ownEdgeSample<Vertical>(p, step, i, -1), ownEdgeSample<Vertical>(p, step, i, 0));
}
