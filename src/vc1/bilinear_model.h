// VC-1 bilinear arithmetic: the position's own form of the rule, the one
// scalar model, and the generator of the dispatch tables.
//
// Per direction with fraction f: f 0 weights (1, 0) and no shift; f 2 the
// halved weights (1, 1), shift 1; f 1 or 3 weights (4 - f, f), shift 2.
// h(y') = wx0 s(x, y') + wx1 s(x + Pitch, y'), then
// p = (wy0 h(y) + wy1 h(y + 1) + 2^(s-1) - r) >> s, s the sum of the two
// shifts (s 0: a copy). Nothing is rounded between the passes.
#pragma once

#include <cstdint>

#include "core/block_copy.h"
#include "core/common.h"
#include "vc1/bilinear.h"

template <int F>
struct ownBilinearAxisVC1 {
  static constexpr int w0 = (F == 0 || F == 2) ? 1 : 4 - F;
  static constexpr int w1 = F == 0 ? 0 : (F == 2 ? 1 : F);
  static constexpr int shift = F == 0 ? 0 : (F == 2 ? 1 : 2);
};

template <int Fx, int Fy>
struct ownBilinearFormVC1 {
  using X = ownBilinearAxisVC1<Fx>;
  using Y = ownBilinearAxisVC1<Fy>;
  static constexpr int shift = X::shift + Y::shift;
  static constexpr int round(int r) { return shift ? (1 << (shift - 1)) - r : 0; }
};

// A block of Bytes x H bytes, neighbours Pitch bytes apart.
template <int Bytes, int H, int Fx, int Fy, int Pitch>
QXV_INLINE void ownBilinearModelVC1(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int r) {
  using K = ownBilinearFormVC1<Fx, Fy>;
  auto h = [&](int x, int y) {
    const uint8_t* s = ownRowPtr(pSrc, srcStep, y) + x;
    return K::X::w0 * s[0] + (Fx ? K::X::w1 * s[Pitch] : 0);
  };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < Bytes; ++x) {
      const int v = K::Y::w0 * h(x, y) + (Fy ? K::Y::w1 * h(x, y + 1) : 0);
      ownRowPtr(pDst, dstStep, y)[x] = static_cast<uint8_t>((v + K::round(r)) >> K::shift);
    }
}

// Table generators over a kernel source K with
//   template <int Bytes, int H, int Fx, int Fy, int Pitch, int R> K::half
//   template <int Bytes, int H, int Fx, int Fy, int Pitch> K::quarter.
template <class K, int Bytes, int H, int Pitch, int Slot>
constexpr ownBilinearQuarterKernel* ownBilinearQuarterSlotKernel() {
  if constexpr ((((Slot >> 2) | Slot) & 1) != 0)
    return &K::template quarter<Bytes, H, (Slot >> 2), (Slot & 3), Pitch>;
  else
    return nullptr;
}
// The sixteen slots of one block size, as an initialiser list.
#define OWN_BILINEAR_QUARTER_ROW_INIT(K, Bytes, H, Pitch)                                                   \
  {                                                                                                         \
    OWN_BQ(K, Bytes, H, Pitch, 0), OWN_BQ(K, Bytes, H, Pitch, 1), OWN_BQ(K, Bytes, H, Pitch, 2),             \
        OWN_BQ(K, Bytes, H, Pitch, 3), OWN_BQ(K, Bytes, H, Pitch, 4), OWN_BQ(K, Bytes, H, Pitch, 5),         \
        OWN_BQ(K, Bytes, H, Pitch, 6), OWN_BQ(K, Bytes, H, Pitch, 7), OWN_BQ(K, Bytes, H, Pitch, 8),         \
        OWN_BQ(K, Bytes, H, Pitch, 9), OWN_BQ(K, Bytes, H, Pitch, 10), OWN_BQ(K, Bytes, H, Pitch, 11),       \
        OWN_BQ(K, Bytes, H, Pitch, 12), OWN_BQ(K, Bytes, H, Pitch, 13), OWN_BQ(K, Bytes, H, Pitch, 14),      \
        OWN_BQ(K, Bytes, H, Pitch, 15)                                                                      \
  }
#define OWN_BQ(K, Bytes, H, Pitch, S) ownBilinearQuarterSlotKernel<K, Bytes, H, Pitch, S>()

// Half-sample slots: every one from K, or copy and vertical from the generic
// kernels of the same byte width (prefix ownqxviCopy<B>x<H>) and the rest
// from K.
#define OWN_BILINEAR_HALF_XY(K, Bytes, H, Pitch)                                                    \
  K::template half<Bytes, H, 2, 0, Pitch, 0>, K::template half<Bytes, H, 2, 0, Pitch, 1>,             \
      K::template half<Bytes, H, 2, 2, Pitch, 0>, K::template half<Bytes, H, 2, 2, Pitch, 1>
#define OWN_BILINEAR_HALF_ROW(K, Bytes, H, Pitch)                                                                  \
  {                                                                                                                \
    K::template half<Bytes, H, 0, 0, Pitch, 0>, K::template half<Bytes, H, 0, 0, Pitch, 0>,                        \
        K::template half<Bytes, H, 0, 2, Pitch, 0>, K::template half<Bytes, H, 0, 2, Pitch, 1>,                    \
        OWN_BILINEAR_HALF_XY(K, Bytes, H, Pitch)                                                                   \
  }
#define OWN_BILINEAR_HALF_ROW_GENERIC_Y(K, prefix, Bytes, H, Pitch) \
  { prefix##_8u, prefix##_8u, prefix##HPY0_8u, prefix##HPY1_8u, OWN_BILINEAR_HALF_XY(K, Bytes, H, Pitch) }
#define OWN_BILINEAR_HALF_ROW_GENERIC(prefix)                                                         \
  {                                                                                                   \
    prefix##_8u, prefix##_8u, prefix##HPY0_8u, prefix##HPY1_8u, prefix##HPX0_8u, prefix##HPX1_8u,     \
        prefix##HPXY0_8u, prefix##HPXY1_8u                                                            \
  }

// Every table of one kernel source, live (generic kernels in their slots)
// or twin (every slot from K).
#define OWN_BILINEAR_TABLES(K, sfx, C1_8x4, C1_8x8, C1_16x16, C2_4x4, C2_8x8)                         \
  ownCopyKernel* const BilinearHalfTable_VC1##sfx[4][8] = {OWN_BILINEAR_HALF_ROW(K, 4, 4, 1), C1_8x4, \
                                                           C1_8x8, C1_16x16};                         \
  ownBilinearQuarterKernel* const BilinearQuarterTable_VC1##sfx[4][16] = {                            \
      OWN_BILINEAR_QUARTER_ROW_INIT(K, 4, 4, 1), OWN_BILINEAR_QUARTER_ROW_INIT(K, 8, 4, 1),           \
      OWN_BILINEAR_QUARTER_ROW_INIT(K, 8, 8, 1), OWN_BILINEAR_QUARTER_ROW_INIT(K, 16, 16, 1)};        \
  ownCopyKernel* const BilinearHalfTable_VC1_C2##sfx[3][8] = {C2_4x4, OWN_BILINEAR_HALF_ROW(K, 16, 4, 2), \
                                                              C2_8x8};                                \
  ownBilinearQuarterKernel* const BilinearQuarterTable_VC1_C2##sfx[3][16] = {                         \
      OWN_BILINEAR_QUARTER_ROW_INIT(K, 8, 4, 2), OWN_BILINEAR_QUARTER_ROW_INIT(K, 16, 4, 2),          \
      OWN_BILINEAR_QUARTER_ROW_INIT(K, 16, 8, 2)};
