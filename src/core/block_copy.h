// Full- and half-sample copy kernels of 8-bit one-channel blocks, and their
// dispatch tables, for the generic copies and for the families that build
// on them (MPEG-4 quarter-sample copies and overlapped block motion
// compensation, VC-1 interpolation).
//
// A kernel copies or interpolates one block of fixed size, position and
// rounding; it checks nothing. For a W x H block it reads W bytes per row,
// one more to the right for the horizontal positions, of H rows, one more
// below (in step order) for the vertical positions; nothing left of or above
// the block. It writes exactly W bytes of each of H destination rows and
// never reads the destination. Steps are signed and may be odd.
//
// Names: X half a sample right, Y half a sample down, XY both; 0 rounds
// halves up, (a+b+1)>>1 and (a+b+c+d+2)>>2, 1 rounds down, (a+b)>>1 and
// (a+b+c+d+1)>>2. The full-sample and vertical kernels only combine bytes of
// one column, so a W-byte kernel also serves W/2 interleaved two-channel
// samples; the horizontal ones are for one-channel data only.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/common.h"

// Slot of a half-sample dispatch table: only bit 0 of roundControl and bits
// 0 and 1 of hpelPos count, so every value selects a valid slot.
QXV_INLINE int ownHpelSlot(int32_t hpelPos, int32_t roundControl) {
  return (roundControl & 1) + 2 * (hpelPos & 3);
}

using ownCopyKernel = void(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep);

// The slot layout of every eight-slot half-sample table, written once.
//
// OWN_HPEL_KERNELS(X, full, hp, sfx, args...) expands X(name, Pos, R, args...)
// for the seven kernels of a table: `full` (Pos 0), then hp##HPX0##sfx
// (Pos 1, R 0), HPX1 (1, 1), HPY0 (2, 0), HPY1 (2, 1), HPXY0 (3, 0) and
// HPXY1 (3, 1). OWN_HPEL_TABLE lists those kernels in slot order and
// OWN_HPEL_INSTANCES the instances tmpl<args..., Pos, R> of a template; both
// put the full-sample kernel in slots 0 and 1.
#define OWN_HPEL_KERNELS(X, full, hp, sfx, ...)                                                         \
  X(full, 0, 0, __VA_ARGS__) X(hp##HPX0##sfx, 1, 0, __VA_ARGS__) X(hp##HPX1##sfx, 1, 1, __VA_ARGS__) \
  X(hp##HPY0##sfx, 2, 0, __VA_ARGS__) X(hp##HPY1##sfx, 2, 1, __VA_ARGS__)                            \
  X(hp##HPXY0##sfx, 3, 0, __VA_ARGS__) X(hp##HPXY1##sfx, 3, 1, __VA_ARGS__)
#define OWN_HPEL_TABLE(full, hp, sfx) \
  {full, full, hp##HPX0##sfx, hp##HPX1##sfx, hp##HPY0##sfx, hp##HPY1##sfx, hp##HPXY0##sfx, hp##HPXY1##sfx}
#define OWN_HPEL_INSTANCES(tmpl, ...)                                                                    \
  {tmpl<__VA_ARGS__ __VA_OPT__(, ) 0, 0>, tmpl<__VA_ARGS__ __VA_OPT__(, ) 0, 0>,                         \
   tmpl<__VA_ARGS__ __VA_OPT__(, ) 1, 0>, tmpl<__VA_ARGS__ __VA_OPT__(, ) 1, 1>,                         \
   tmpl<__VA_ARGS__ __VA_OPT__(, ) 2, 0>, tmpl<__VA_ARGS__ __VA_OPT__(, ) 2, 1>,                         \
   tmpl<__VA_ARGS__ __VA_OPT__(, ) 3, 0>, tmpl<__VA_ARGS__ __VA_OPT__(, ) 3, 1>}
#define OWN_DECLARE_HPEL_KERNEL(name, Pos, R, Kernel) Kernel name;
// Defines a kernel of the copy signature as impl<W, H, Pos, R>.
#define OWN_DEFINE_HPEL_KERNEL(name, Pos, R, impl, W, H)                            \
  void name(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) { \
    impl<W, H, Pos, R>(pSrc, srcStep, pDst, dstStep);                               \
  }

// ownqxviCopy16x16_8u, ownqxviCopy16x16HPX0_8u ... ownqxviCopy16x16HPXY1_8u,
// and the same for 16x8, 8x4 and 8x8.
OWN_HPEL_KERNELS(OWN_DECLARE_HPEL_KERNEL, ownqxviCopy16x16_8u, ownqxviCopy16x16, _8u, ownCopyKernel)
OWN_HPEL_KERNELS(OWN_DECLARE_HPEL_KERNEL, ownqxviCopy16x8_8u, ownqxviCopy16x8, _8u, ownCopyKernel)
OWN_HPEL_KERNELS(OWN_DECLARE_HPEL_KERNEL, ownqxviCopy8x4_8u, ownqxviCopy8x4, _8u, ownCopyKernel)
OWN_HPEL_KERNELS(OWN_DECLARE_HPEL_KERNEL, ownqxviCopy8x8_8u, ownqxviCopy8x8, _8u, ownCopyKernel)

// Slot (roundControl & 1) + 2 * (hpelPos & 3): 0 and 1 full sample, 2 and 3
// X0 and X1, 4 and 5 Y0 and Y1, 6 and 7 XY0 and XY1. The tables are constant
// expressions, so that each slot's kernel is known at compile time
// (ownCallSlot).
inline constexpr ownCopyKernel* const CopyHPTable_16x16[8] =
    OWN_HPEL_TABLE(ownqxviCopy16x16_8u, ownqxviCopy16x16, _8u);
inline constexpr ownCopyKernel* const CopyHPTable_16x8[8] = OWN_HPEL_TABLE(ownqxviCopy16x8_8u, ownqxviCopy16x8, _8u);
inline constexpr ownCopyKernel* const CopyHPTable_8x4[8] = OWN_HPEL_TABLE(ownqxviCopy8x4_8u, ownqxviCopy8x4, _8u);
inline constexpr ownCopyKernel* const CopyHPTable_8x8[8] = OWN_HPEL_TABLE(ownqxviCopy8x8_8u, ownqxviCopy8x8, _8u);

// The scalar twins (block_copy_scalar.cpp), in the same slots.
extern ownCopyKernel* const CopyHPTable_16x16_scalar[8];
extern ownCopyKernel* const CopyHPTable_16x8_scalar[8];
extern ownCopyKernel* const CopyHPTable_8x4_scalar[8];
extern ownCopyKernel* const CopyHPTable_8x8_scalar[8];

// Runs slot `slot` (0 to 7) of a constant eight-slot table and gives status
// 0. The slot is chosen by tests of its bits (bit 0 rounding, bit 1 X, bit 2
// Y), each ending in a direct call of that slot's kernel (inlined where its
// definition is visible: the shared library is linked with link-time
// optimisation), so that no call goes through a table of addresses.
template <auto& Table, class... A>
QXV_INLINE qxvStatus ownCallSlot(int slot, A... args) {
  static_assert(sizeof Table / sizeof Table[0] == 8);
  // The pair of slots S (rounding 0) and S + 1 (rounding 1).
  auto pair = [&]<int S>(std::integral_constant<int, S>) {
    if (slot & 1)
      Table[S + 1](args...);
    else
      Table[S](args...);
  };
  if ((slot & 6) == 0)
    pair(std::integral_constant<int, 0>{});
  else if ((slot & 4) == 0)
    pair(std::integral_constant<int, 2>{});
  else if ((slot & 2) == 0)
    pair(std::integral_constant<int, 4>{});
  else
    pair(std::integral_constant<int, 6>{});
  return qxvStatusOk;
}

// The entry of a half-sample export over a table of this signature (the
// copies and the interpolated averages): -8 for a null pointer, else the
// slot's kernel and 0.
template <auto& Table>
QXV_INLINE qxvStatus ownHpelEntry(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  int32_t hpelPos, int32_t roundControl) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  return ownCallSlot<Table>(ownHpelSlot(hpelPos, roundControl), pSrc, srcStep, pDst, dstStep);
}
