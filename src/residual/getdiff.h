// Residual formation: kernel signatures, the 14 dispatch tables of the
// exports and their index formulas, the 4x4 kernel, and the scalar kernel
// sets that no export selects.
//
// A kernel writes, for each sample, D = Cur - P: P the half-sample
// prediction of one reference, or the average (PF + PB + 1) >> 1 of two,
// each by the position of the kernel's slot (0 FF, 1 FH vertical, 2 HF
// horizontal, 3 HH both; the qxvMCType code >> 2), with the rounding term
// r = 1 - roundControl: FH and HF (a + b + r) >> 1, HH (a + b + c + d + 1 +
// r) >> 2. The neighbour b is 1 byte on, or 2 in interleaved chroma (the
// same channel). One-channel one-reference kernels with predictor output
// also write P.
//
// Footprint of a W x H block: each reference W x H bytes (chroma: 16 x H),
// plus one column (chroma: two bytes) at HF and HH and one row at FH and HH;
// the current block W x H bytes exactly; each output H rows of W values
// (chroma: 8 per plane). Steps are signed byte offsets at pointer width.
// Outputs must not overlap each other or the inputs.
//
// Arithmetic for roundControl 0 and 1 is exact (P in 0..255, D in
// -255..255). For other values:
//   - SIMD kernels (and their twins): 16-bit lanes; r = 1 - the low 16 bits
//     of roundControl, saturated; sums saturate in the order a + b, + c,
//     + d, + 1, + r; arithmetic shifts; the two predictions averaged as
//     unsigned 16-bit values; D a saturating 16-bit subtraction.
//   - The scalar sets: r = 1 - roundControl whole, 32-bit sums wrapping
//     (formed unsigned), quotients truncated toward zero, D the low 16 bits
//     of Cur - P, or of (2 Cur - PF - PB) >> 1 (arithmetic) for two
//     references, P stored as its low 16 bits.
// Kernels check nothing; the entries test their pointers only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/common.h"

// Two references, one channel: refF, refB, cur, one residual plane.
using ownGetDiffKernelB = void(const uint8_t* pRefF, ptrdiff_t refStepF, const uint8_t* pRefB, ptrdiff_t refStepB,
                               const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiff, ptrdiff_t diffStep,
                               int32_t roundControl);
// Two references, interleaved chroma: residual planes U (even bytes) and V.
using ownGetDiffKernelBC2P2 = void(const uint8_t* pRefF, ptrdiff_t refStepF, const uint8_t* pRefB, ptrdiff_t refStepB,
                                   const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiffU, ptrdiff_t diffStepU,
                                   int16_t* pDiffV, ptrdiff_t diffStepV, int32_t roundControl);
// One reference, one channel; pPredictor may be null.
using ownGetDiffKernel = void(const uint8_t* pRef, ptrdiff_t refStep, const uint8_t* pCur, ptrdiff_t curStep,
                              int16_t* pDiff, ptrdiff_t diffStep, int16_t* pPredictor, ptrdiff_t predictorStep,
                              int32_t roundControl);
// One reference, interleaved chroma.
using ownGetDiffKernelC2P2 = void(const uint8_t* pRef, ptrdiff_t refStep, const uint8_t* pCur, ptrdiff_t curStep,
                                  int16_t* pDiffU, ptrdiff_t diffStepU, int16_t* pDiffV, ptrdiff_t diffStepV,
                                  int32_t roundControl);
// cur - pred of a 4x4 block; with diffStep 8 two 16-byte stores, else four
// 8-byte rows.
using ownGetDiff4x4Kernel = void(const uint8_t* pCur, ptrdiff_t curStep, const uint8_t* pPred, ptrdiff_t predStep,
                                 int16_t* pDiff, ptrdiff_t diffStep);

ownGetDiff4x4Kernel ownqxviGetDiff4x4_8u16s;
ownGetDiff4x4Kernel ownqxviGetDiff4x4_8u16s_scalar;

// ---------------------------------------------------------------------------
// Index formulas; only bits 2 and 3 of a position code take part.

// Two-reference tables (16 slots): F + 4B.
constexpr int ownGetDiffIndexB(int32_t mcTypeF, int32_t mcTypeB) { return ((mcTypeF & 12) >> 2) | (mcTypeB & 12); }
// One-reference one-channel tables (16 slots): 4M, + 1 with predictor output.
constexpr int ownGetDiffIndex(int32_t mcType, const void* pPredictor) {
  return (mcType & 12) + (pPredictor != nullptr ? 1 : 0);
}
// One-reference chroma tables (4 slots): M.
constexpr int ownGetDiffIndexC2P2(int32_t mcType) { return (mcType & 12) >> 2; }

// The slots of the scalar sets for a call that would take `index` of the
// matching SIMD table: one-channel two references `index`, one reference
// 16 + `index`; chroma one reference 4s + `index`, two references 16s +
// `index`, s = 0 for 8x4 and 1 for 8x8.
constexpr int ownGetDiffScalarSlot(int index, bool oneRef) { return oneRef ? 16 + index : index; }
constexpr int ownGetDiffScalarSlotC2P2(int index, int rows) { return (rows == 8 ? 4 : 0) + index; }
constexpr int ownGetDiffScalarSlotBC2P2(int index, int rows) { return (rows == 8 ? 16 : 0) + index; }

// Cases of the slots, for filling the tables.
constexpr int ownGetDiffSlotF(int slot) { return slot & 3; }         // 16-slot two-reference tables
constexpr int ownGetDiffSlotB(int slot) { return (slot >> 2) & 3; }  // (and either half of the 32-slot ones)
constexpr int ownGetDiffSlotPos(int slot) { return slot >> 2; }      // 16-slot one-reference tables
constexpr bool ownGetDiffSlotPredictor(int slot) { return (slot & 3) == 1; }

// Table fillers over a kernel family: K<H, F, B>, K<H, M, predictor>,
// K<H, M> for the two-reference, one-reference one-channel and
// one-reference chroma tables of H rows.
template <template <int, int, int> class K, int H>
struct OwnGetDiffPickB {
  template <int S>
  static constexpr auto at = &K<H, ownGetDiffSlotF(S), ownGetDiffSlotB(S)>::run;
};
template <template <int, int, bool> class K, int H>
struct OwnGetDiffPick {
  template <int S>
  static constexpr auto at = &K<H, ownGetDiffSlotPos(S), ownGetDiffSlotPredictor(S)>::run;
};
template <template <int, int> class K, int H>
struct OwnGetDiffPickC2P2 {
  template <int S>
  static constexpr auto at = &K<H, S>::run;
};

template <class Pick, size_t... S>
constexpr auto ownGetDiffTableOf(std::index_sequence<S...>) {
  return std::array{Pick::template at<static_cast<int>(S)>...};
}
template <class Pick, size_t N>
constexpr auto ownGetDiffTable() {
  return ownGetDiffTableOf<Pick>(std::make_index_sequence<N>{});
}

// ---------------------------------------------------------------------------
// The SIMD tables (getdiff_kernels.cpp) and their scalar twins, same slots
// (getdiff_scalar.cpp; tests and benchmarks only).
//
// Two references: slot F + 4B names the thin height entry of the table's
// row count in front of the kernel of the pair.
extern const std::array<ownGetDiffKernelB*, 16> GetDiffTable_16x16B, GetDiffTable_16x8B, GetDiffTable_8x16B,
    GetDiffTable_8x8B, GetDiffTable_8x4B;
extern const std::array<ownGetDiffKernelBC2P2*, 16> GetDiffTable_8x8B_C2P2, GetDiffTable_8x4B_C2P2;
// One reference, one channel: slot 4M the kernel without predictor output
// (which never writes through pPredictor), 4M + 1 the one with it, 4M + 2
// and 4M + 3 repeat 4M. The 8-wide tables name thin height entries, the
// 16-wide ones kernels with their row count built in.
extern const std::array<ownGetDiffKernel*, 16> GetDiffTable_16x16, GetDiffTable_16x8, GetDiffTable_8x16,
    GetDiffTable_8x8, GetDiffTable_8x4;
// One reference, interleaved chroma: slot M.
extern const std::array<ownGetDiffKernelC2P2*, 4> GetDiffTable_8x8_C2P2, GetDiffTable_8x4_C2P2;
// Slots 0, 2 and 3 of the one-reference one-channel tables of each size
// (full sample, no predictor output), named so that an entry calls the
// common case directly.
ownGetDiffKernel ownqxviGetDiffFull16x16_8u16s, ownqxviGetDiffFull16x8_8u16s, ownqxviGetDiffFull8x16_8u16s,
    ownqxviGetDiffFull8x8_8u16s, ownqxviGetDiffFull8x4_8u16s;

extern const std::array<ownGetDiffKernelB*, 16> GetDiffTable_16x16B_scalar, GetDiffTable_16x8B_scalar,
    GetDiffTable_8x16B_scalar, GetDiffTable_8x8B_scalar, GetDiffTable_8x4B_scalar;
extern const std::array<ownGetDiffKernelBC2P2*, 16> GetDiffTable_8x8B_C2P2_scalar, GetDiffTable_8x4B_C2P2_scalar;
extern const std::array<ownGetDiffKernel*, 16> GetDiffTable_16x16_scalar, GetDiffTable_16x8_scalar,
    GetDiffTable_8x16_scalar, GetDiffTable_8x8_scalar, GetDiffTable_8x4_scalar;
extern const std::array<ownGetDiffKernelC2P2*, 4> GetDiffTable_8x8_C2P2_scalar, GetDiffTable_8x4_C2P2_scalar;

// ---------------------------------------------------------------------------
// The scalar kernel sets (getdiff_sets_scalar.cpp; no export selects them).
//
// One-channel tables of 32 slots, one per block size: slots 0-15 the
// two-reference kernels at F + 4B, slots 16 + 4M .. 16 + 4M + 3 the
// one-reference kernel of position M, which writes the prediction when
// pPredictor is not null. Each slot holds one kernel of its half's
// signature.
struct OwnGetDiffScalarSlot {
  ownGetDiffKernelB* twoRefs;
  ownGetDiffKernel* oneRef;
};
extern const std::array<OwnGetDiffScalarSlot, 32> GetDiffSetTable_8x4_scalar, GetDiffSetTable_8x8_scalar,
    GetDiffSetTable_8x16_scalar, GetDiffSetTable_16x8_scalar, GetDiffSetTable_16x16_scalar;
// Interleaved chroma: slot 4s + M (s 0 for 8x4, 1 for 8x8), and 16s + F + 4B.
extern const std::array<ownGetDiffKernelC2P2*, 8> GetDiffSetTable_C2P2_scalar;
extern const std::array<ownGetDiffKernelBC2P2*, 32> GetDiffSetTableB_C2P2_scalar;
