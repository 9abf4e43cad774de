// The scalar model of half-sample motion compensation: one per-sample
// prediction over position, neighbour distance and rounding arithmetic, and
// the motion-compensation loop over it. It is the 2- and 4-wide kernels,
// the scalar twins of the SIMD kernels and, with the residual output
// policies of residual/getdiff_model.h, the residual-formation scalar sets.
//
// Positions are the qxvMCType codes >> 2: 0 FF, 1 FH (a and c, the sample
// one step on), 2 HF (a and b, N bytes on), 3 HH (a, b, c, d). Only the
// samples a position needs are read. Every row address is formed from the
// block's base as base + y * step, so no pointer leaves the footprint.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/common.h"

// The model stays per-sample code (the benchmarks set it beside the SIMD
// kernels); clang's loop vectoriser is kept off loop by loop, gcc's by the
// twin files.
#if defined(__clang__)
#define OWN_MC_SCALAR_LOOP _Pragma("clang loop vectorize(disable) interleave(disable)")
#else
#define OWN_MC_SCALAR_LOOP
#endif

enum : int { kMCPosFF = 0, kMCPosFH = 1, kMCPosHF = 2, kMCPosHH = 3 };

// ---------------------------------------------------------------------------
// Rounding arithmetic of the half-sample values; a + b and a + b + c + d of
// 8-bit samples are at most 510 and 1020.

// Rounding bits in 0..1: (a + b + 1 - pair) >> 1, (a + b + c + d + 2 - quad)
// >> 2, exact (the 8- and 16-wide kernels; the P2C2 kernels take quad from
// the record).
struct OwnMCRoundBits {
  int32_t pair, quad;
  QXV_INLINE int32_t two(int32_t a, int32_t b) const { return (a + b + 1 - pair) >> 1; }
  QXV_INLINE int32_t four(int32_t a, int32_t b, int32_t c, int32_t d) const { return (a + b + c + d + 2 - quad) >> 2; }
};

// roundControl subtracted whole: the 32-bit sums wrap (formed unsigned,
// converted modulo 2^32) and the quotients truncate toward zero.
struct OwnMCRoundWhole {
  int32_t rc;
  QXV_INLINE int32_t two(int32_t a, int32_t b) const {
    return static_cast<int32_t>(static_cast<uint32_t>(a + b) + 1u - static_cast<uint32_t>(rc)) / 2;
  }
  QXV_INLINE int32_t four(int32_t a, int32_t b, int32_t c, int32_t d) const {
    return static_cast<int32_t>(static_cast<uint32_t>(a + b + c + d) + 2u - static_cast<uint32_t>(rc)) / 4;
  }
};

// Signed 16-bit lanes of the residual SIMD kernels: the term r = 1 - the low
// 16 bits of roundControl, saturated; sums in the written order (a + b, + c,
// + d, + 1, + r), each saturating (only the addition of r can), then an
// arithmetic shift.
struct OwnMCRoundLane16 {
  int32_t r;
  static OwnMCRoundLane16 of(int32_t roundControl) {
    return {ownSat16(1 - static_cast<int32_t>(static_cast<int16_t>(static_cast<uint16_t>(roundControl))))};
  }
  QXV_INLINE int32_t two(int32_t a, int32_t b) const { return ownSat16(a + b + r) >> 1; }
  QXV_INLINE int32_t four(int32_t a, int32_t b, int32_t c, int32_t d) const {
    return ownSat16(a + b + c + d + 1 + r) >> 2;
  }
};

// The prediction at column x of the row at `row` (the next row one `step`
// on), N the horizontal neighbour distance in bytes.
template <int Pos, int N, class Round>
QXV_INLINE int32_t ownMCPredict(const uint8_t* row, ptrdiff_t step, int x, const Round& rnd) {
  static_assert(Pos >= kMCPosFF && Pos <= kMCPosHH && (N == 1 || N == 2));
  const int32_t a = row[x];
  if constexpr (Pos == kMCPosFF) {
    (void)step, (void)rnd;
    return a;
  } else if constexpr (Pos == kMCPosFH) {
    return rnd.two(a, row[step + x]);
  } else if constexpr (Pos == kMCPosHF) {
    (void)step;
    return rnd.two(a, row[x + N]);
  } else {
    return rnd.four(a, row[x + N], row[step + x], row[step + x + N]);
  }
}

// One reference block at a fixed position.
template <int Pos, int N>
struct OwnMCRef {
  const uint8_t* base;
  ptrdiff_t step;
  template <class Round>
  QXV_INLINE int32_t at(int x, int y, const Round& rnd) const {
    return ownMCPredict<Pos, N>(base + y * step, step, x, rnd);
  }
};

// Signed 16-bit values at byte address base + y * step + 2x (memcpy: odd
// addresses are allowed).
QXV_INLINE int16_t ownMCLoad16(const void* base, ptrdiff_t step, int x, int y) {
  int16_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(base) + y * step + 2 * x, 2);
  return v;
}
QXV_INLINE void ownMCStore16(void* base, ptrdiff_t step, int x, int y, int16_t v) {
  std::memcpy(static_cast<uint8_t*>(base) + y * step + 2 * x, &v, 2);
}

// The residual of byte x of row y: one plane, or two planes sharing a step
// (value x / 2 of pResU for even x, of pResV for odd x).
struct OwnMCResidual {
  const int16_t* base;
  ptrdiff_t step;
  QXV_INLINE int32_t at(int x, int y) const { return ownMCLoad16(base, step, x, y); }
};
struct OwnMCResidualUV {
  const int16_t* u;
  const int16_t* v;
  ptrdiff_t step;
  QXV_INLINE int32_t at(int x, int y) const { return ownMCLoad16(x & 1 ? v : u, step, x >> 1, y); }
};

// The second reference of a one-reference block.
struct OwnMCNoRef {};

// Motion compensation of a W-byte block of `rows` rows from one reference
// (RefB = OwnMCNoRef) or two: V = P + E, or (2E + PF + PB + 1) >> 1, the
// 32-bit sums wrapping and the shift arithmetic; the byte is V clamped to
// 0..255.
template <int W, class RefF, class RefB, class Res, class Round>
QXV_INLINE void ownModelMC(const RefF& refF, const RefB& refB, const Res& res, uint8_t* dst, ptrdiff_t dstStep,
                           int rows, const Round& rnd) {
  for (int y = 0; y < rows; ++y) {
    uint8_t* out = dst + y * dstStep;
    OWN_MC_SCALAR_LOOP
    for (int x = 0; x < W; ++x) {
      const uint32_t e = static_cast<uint32_t>(res.at(x, y));
      const uint32_t pF = static_cast<uint32_t>(refF.at(x, y, rnd));
      int32_t v;
      if constexpr (std::is_same_v<RefB, OwnMCNoRef>)
        v = static_cast<int32_t>(pF + e);
      else
        v = static_cast<int32_t>(2u * e + pF + static_cast<uint32_t>(refB.at(x, y, rnd)) + 1u) >> 1;
      out[x] = ownClampU8(v);
    }
  }
}
