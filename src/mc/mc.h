// Generic motion compensation: the kernel signatures, the argument records,
// the 18 dispatch tables and their index formulas.
//
// Every kernel computes, for each destination byte, clamp(V + E, 0, 255):
// E the signed 16-bit residual of that byte, V the prediction P of one
// reference or the average (PF + PB + 1) >> 1 of two, each P by the
// position of the kernel's slot (0 FF full sample, 1 FH vertical, 2 HF
// horizontal, 3 HH both; the qxvMCType code >> 2):
//   FF a,  FH (a + c + 1 - r) >> 1,  HF (a + b + 1 - r) >> 1,
//   HH (a + b + c + d + 2 - r) >> 2,
// a at (x, y), b at (x + n, y), c at (x, y + 1), d at (x + n, y + 1); n is 1,
// or 2 in the interleaved-chroma tables (_UV, _P2C2). The residual is added
// once, after the average, and nothing is clamped before.
//
// Footprint of a W x H block (W bytes per row): each reference W x H bytes
// from its top-left byte, plus n columns at HF and HH and one row (one step
// on) at FH and HH; the residual one value per destination byte (per plane
// for the two-plane P2C2 kernels: 8 values per row each); exactly W x H
// destination bytes. Nothing above or left of a block is read. Steps are
// signed byte offsets, taken at pointer width; 16-bit values may sit at odd
// addresses. Outputs must not overlap inputs.
//
// Rounding r:
//   - 2- and 4-wide kernels: roundControl at run time, subtracted whole, the
//     32-bit sums wrapping (computed unsigned), quotients truncated toward
//     zero; V = (2E + PF + PB + 1) >> 1 (arithmetic) for two references.
//     For roundControl 0 and 1 this is the rule above.
//   - 8- and 16-wide kernels: the slot's rounding bit, built in.
//   - P2C2 kernels: FH and HF the slot's bit; HH rounds half down whenever
//     the record's roundControl is not 0.
// Kernels check nothing; the entries test their pointers only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/common.h"

// The trailing arguments of a one-reference 8- or 16-wide entry; the
// kernels read pDst and dstStep only (the slot fixes case and rounding).
struct MCKernelTailArgs {
  uint8_t* pDst;
  int32_t dstStep;
  int32_t mcType;
  int32_t roundControl;
};

// The trailing arguments of a two-reference 8- or 16-wide entry; the
// kernels read stepB, pRes, resStep, pDst and dstStep.
struct MCKernelTailArgsB {
  int32_t stepB;
  int32_t mcTypeB;
  const int16_t* pRes;
  int32_t resStep;
  uint8_t* pDst;
  int32_t dstStep;
  int32_t roundControl;
};

// The record of the one-reference P2C2 entries (cleared, then filled with
// the entry's arguments as received). Only the HH kernel reads roundControl;
// no kernel reads mcType.
struct MCKernelArgs_P2C2 {
  const uint8_t* pRef;
  int32_t refStep;
  const int16_t* pResU;
  const int16_t* pResV;
  int32_t resStep;
  uint8_t* pDst;
  int32_t dstStep;
  int32_t mcType;
  int32_t roundControl;
};

// The record of the two-reference P2C2 entries; kernels with a reference at
// HH read roundControl, none reads the position codes.
struct MCKernelArgsB_P2C2 {
  const uint8_t* pRefF;
  int32_t stepF;
  int32_t mcTypeF;
  const uint8_t* pRefB;
  int32_t stepB;
  int32_t mcTypeB;
  const int16_t* pResU;
  const int16_t* pResV;
  int32_t resStep;
  uint8_t* pDst;
  int32_t dstStep;
  int32_t roundControl;
};

// 2- and 4-wide kernels, one per height and position (pair): scalar,
// straight-line, roundControl at run time; mcTypeF and mcTypeB not read.
using ownMCSmallKernel = void(const uint8_t* pRef, ptrdiff_t refStep, const int16_t* pRes, ptrdiff_t resStep,
                              uint8_t* pDst, ptrdiff_t dstStep, int32_t roundControl);
using ownMCSmallKernelB = void(const uint8_t* pRefF, ptrdiff_t stepF, int32_t mcTypeF, const uint8_t* pRefB,
                               ptrdiff_t stepB, int32_t mcTypeB, const int16_t* pRes, ptrdiff_t resStep, uint8_t* pDst,
                               ptrdiff_t dstStep, int32_t roundControl);

// 8- and 16-wide kernels (one channel and interleaved rows): `rows` is a
// positive multiple of 4. The SIMD kernels take an aligned path when the
// residual pointer and step (and, 16 wide, the destination's) are multiples
// of 16; both paths give the same bytes.
using ownMCKernel = void(const uint8_t* pRef, ptrdiff_t refStep, const int16_t* pRes, ptrdiff_t resStep, int32_t rows,
                         const MCKernelTailArgs* pTail);
using ownMCKernelB = void(const uint8_t* pRefF, ptrdiff_t stepF, int32_t mcTypeF, const uint8_t* pRefB, int32_t rows,
                          const MCKernelTailArgsB* pTail);

// Two-plane-residual interleaved-chroma kernels: `rows` a positive even
// number; every step in the record is widened with its sign.
using ownMCKernelP2C2 = void(int32_t rows, const MCKernelArgs_P2C2* pArgs);
using ownMCKernelBP2C2 = void(int32_t rows, const MCKernelArgsB_P2C2* pArgs);

// ---------------------------------------------------------------------------
// Index formulas. Only bits 2 and 3 of a position code and bit 0 of
// roundControl take part, so every argument value gives a slot in range.

// 2- and 4-wide one-reference tables (16 slots; 0, 4, 8, 12 reached).
constexpr int ownMCSmallIndex(int32_t mcType) { return mcType & 12; }
// 2- and 4-wide two-reference tables (16 slots): F + 4B.
constexpr int ownMCSmallIndexB(int32_t mcTypeF, int32_t mcTypeB) { return ((mcTypeF & 12) >> 2) | (mcTypeB & 12); }
// 8- and 16-wide and P2C2 one-reference tables (8 slots): 2M + r.
constexpr int ownMCIndex(int32_t mcType, int32_t roundControl) { return ((mcType & 12) >> 1) + (roundControl & 1); }
// 8- and 16-wide and P2C2 two-reference tables (32 slots): 2F + 8B + r.
constexpr int ownMCIndexB(int32_t mcTypeF, int32_t mcTypeB, int32_t roundControl) {
  return ((mcTypeF & 12) >> 1) + (mcTypeB & 12) * 2 + (roundControl & 1);
}

// The cases of the slots, for filling the tables: positions of the 8- and
// 32-slot tables (the one-reference tables have B = 0 and take their
// position as F) and of the 16-slot ones.
constexpr int ownMCSlotF(int slot) { return (slot >> 1) & 3; }
constexpr int ownMCSlotB(int slot) { return slot >> 3; }
constexpr int ownMCSmallSlotPos(int slot) { return slot >> 2; }
constexpr int ownMCSmallSlotF(int slot) { return slot & 3; }
constexpr int ownMCSmallSlotB(int slot) { return slot >> 2; }
// The rounding bit built into the kernel of an 8- or 32-slot table slot. A
// kernel none of whose predictions takes the slot's rounding (full samples;
// in the P2C2 tables, whose HH predictions read the record, also HH) serves
// both slots of its pair as the rounding-0 instance.
constexpr int ownMCSlotRound(int slot, bool hhFromRecord) {
  auto takes = [hhFromRecord](int pos) { return pos == 1 || pos == 2 || (pos == 3 && !hhFromRecord); };
  return takes(ownMCSlotF(slot)) || takes(ownMCSlotB(slot)) ? (slot & 1) : 0;
}

// The tables of a kernel family, written once for the SIMD kernels and
// their twins: K<...>::run is the kernel of a case, and ownMCTable fills
// slot s with Pick::at<s>.
template <template <int, int, int> class K, int W, int H>
struct OwnMCSmallPick {
  template <int S>
  static constexpr ownMCSmallKernel* at = &K<W, H, ownMCSmallSlotPos(S)>::run;
};
template <template <int, int, int, int> class K, int W, int H>
struct OwnMCSmallPickB {
  template <int S>
  static constexpr ownMCSmallKernelB* at = &K<W, H, ownMCSmallSlotF(S), ownMCSmallSlotB(S)>::run;
};
template <template <int, int, int, int> class K, int W, int N>
struct OwnMCPick {
  template <int S>
  static constexpr ownMCKernel* at = &K<W, N, ownMCSlotF(S), ownMCSlotRound(S, false)>::run;
};
template <template <int, int, int, int, int> class K, int W, int N>
struct OwnMCPickB {
  template <int S>
  static constexpr ownMCKernelB* at = &K<W, N, ownMCSlotF(S), ownMCSlotB(S), ownMCSlotRound(S, false)>::run;
};
template <template <int, int> class K>
struct OwnMCPickP2C2 {
  template <int S>
  static constexpr ownMCKernelP2C2* at = &K<ownMCSlotF(S), ownMCSlotRound(S, true)>::run;
};
template <template <int, int, int> class K>
struct OwnMCPickBP2C2 {
  template <int S>
  static constexpr ownMCKernelBP2C2* at = &K<ownMCSlotF(S), ownMCSlotB(S), ownMCSlotRound(S, true)>::run;
};

template <class Pick, size_t... S>
constexpr auto ownMCTableOf(std::index_sequence<S...>) {
  return std::array{Pick::template at<static_cast<int>(S)>...};
}
template <class Pick, size_t N>
constexpr auto ownMCTable() {
  return ownMCTableOf<Pick>(std::make_index_sequence<N>{});
}

// ---------------------------------------------------------------------------
// The dispatch tables (mc_kernels.cpp).

// Slots 4M..4M+3 the kernel of position M.
extern const std::array<ownMCSmallKernel*, 16> MCTable_4x8, MCTable_4x4, MCTable_4x2, MCTable_2x4, MCTable_2x2;
// Slot F + 4B the kernel of the pair.
extern const std::array<ownMCSmallKernelB*, 16> MCTable_4x8B, MCTable_4x4B, MCTable_4x2B, MCTable_2x4B, MCTable_2x2B;
// Slot 2M + r; slots 0 and 1 one kernel. 16xN_UV serves 16x8UV and 16x4.
extern const std::array<ownMCKernel*, 8> MCTable_8xN, MCTable_16xN, MCTable_16xN_UV;
// Slot 2F + 8B + r; slots 0 and 1 one kernel.
extern const std::array<ownMCKernelB*, 32> MCTable_8xNB, MCTable_16xNB, MCTable_16xNB_UV;
// Slot 2M + r; FF and HH one kernel each for both slots.
extern const std::array<ownMCKernelP2C2*, 8> MCTable_8xN_P2C2;
// Slot 2F + 8B + r; the pairs of FF and HH one kernel each for both slots.
extern const std::array<ownMCKernelBP2C2*, 32> MCTable_8xNB_P2C2;

// Scalar twins of the SIMD tables, same slots (mc_scalar.cpp; tests and
// benchmarks only).
extern const std::array<ownMCKernel*, 8> MCTable_8xN_scalar, MCTable_16xN_scalar, MCTable_16xN_UV_scalar;
extern const std::array<ownMCKernelB*, 32> MCTable_8xNB_scalar, MCTable_16xNB_scalar, MCTable_16xNB_UV_scalar;
extern const std::array<ownMCKernelP2C2*, 8> MCTable_8xN_P2C2_scalar;
extern const std::array<ownMCKernelBP2C2*, 32> MCTable_8xNB_P2C2_scalar;
