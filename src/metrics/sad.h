// SAD of a block against its half-sample prediction (16x16, 16x8 and 8x8
// blocks of 8-bit samples; 16x16, 8x8 and 4x4 of 16-bit samples) and the
// full-sample SAD of the small 8-bit blocks (4x4, 4x8, 8x4, 8x16).
//
// A kernel writes the SAD of one W x H block at one position to *pSAD,
// once; it checks nothing. Steps are signed byte counts (also for 16-bit
// samples) and are not tested. It reads exactly the W x H source samples
// and, from pRef on, W (W + 1 at the horizontal positions) samples of H
// (H + 1 at the vertical positions) reference rows; nothing before the
// block, and with loads that need no alignment.
//
// Arithmetic: 8-bit predictions (a + b + 1) >> 1 and (a + b + c + d + 2) >> 2
// from the exact sums, exact SAD (at most 65280). 16-bit predictions from
// sums saturating at 65535, min(a + b + 1, 65535) >> 1 and
// min(a + b + c + d + 2, 65535) >> 2; each |s - p| (0..65535) is added to a
// 32-bit sum as a signed 16-bit value.
#pragma once

#include <cstdint>

#include "core/common.h"

// Kernels return qxvStatusOk, so that an entry hands its result on with a
// jump.
using ownSAD8uKernel = qxvStatus(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                 int32_t* pSAD);
using ownSAD16uKernel = qxvStatus(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef, int32_t refStep,
                                  int32_t* pSAD);

// Slot of a half-sample SAD table for a position code: mcType >> 2, 0 full,
// 1 vertical, 2 horizontal, 3 both, for the accepted codes 0..15; every other
// code gives a slot of 4 or more, which selects nothing.
QXV_INLINE uint32_t ownSADSlot(int32_t mcType) { return static_cast<uint32_t>(mcType) >> 2; }
constexpr uint32_t kOwnSADSlots = 4;

// The kernels of the six tables, in slot order FF, FH, HF, HH, and their
// scalar twins.
ownSAD8uKernel ownqxviSAD16x16FF_8u32s, ownqxviSAD16x16FH_8u32s, ownqxviSAD16x16HF_8u32s, ownqxviSAD16x16HH_8u32s;
ownSAD8uKernel ownqxviSAD16x8FF_8u32s, ownqxviSAD16x8FH_8u32s, ownqxviSAD16x8HF_8u32s, ownqxviSAD16x8HH_8u32s;
ownSAD8uKernel ownqxviSAD8x8FF_8u32s, ownqxviSAD8x8FH_8u32s, ownqxviSAD8x8HF_8u32s, ownqxviSAD8x8HH_8u32s;
ownSAD16uKernel ownqxviSAD16x16FF_16u32s, ownqxviSAD16x16FH_16u32s, ownqxviSAD16x16HF_16u32s, ownqxviSAD16x16HH_16u32s;
ownSAD16uKernel ownqxviSAD8x8FF_16u32s, ownqxviSAD8x8FH_16u32s, ownqxviSAD8x8HF_16u32s, ownqxviSAD8x8HH_16u32s;
ownSAD16uKernel ownqxviSAD4x4FF_16u32s, ownqxviSAD4x4FH_16u32s, ownqxviSAD4x4HF_16u32s, ownqxviSAD4x4HH_16u32s;
ownSAD8uKernel ownqxviSAD16x16FF_8u32s_scalar, ownqxviSAD16x16FH_8u32s_scalar, ownqxviSAD16x16HF_8u32s_scalar,
    ownqxviSAD16x16HH_8u32s_scalar;
ownSAD8uKernel ownqxviSAD16x8FF_8u32s_scalar, ownqxviSAD16x8FH_8u32s_scalar, ownqxviSAD16x8HF_8u32s_scalar,
    ownqxviSAD16x8HH_8u32s_scalar;
ownSAD8uKernel ownqxviSAD8x8FF_8u32s_scalar, ownqxviSAD8x8FH_8u32s_scalar, ownqxviSAD8x8HF_8u32s_scalar,
    ownqxviSAD8x8HH_8u32s_scalar;
ownSAD16uKernel ownqxviSAD16x16FF_16u32s_scalar, ownqxviSAD16x16FH_16u32s_scalar, ownqxviSAD16x16HF_16u32s_scalar,
    ownqxviSAD16x16HH_16u32s_scalar;
ownSAD16uKernel ownqxviSAD8x8FF_16u32s_scalar, ownqxviSAD8x8FH_16u32s_scalar, ownqxviSAD8x8HF_16u32s_scalar,
    ownqxviSAD8x8HH_16u32s_scalar;
ownSAD16uKernel ownqxviSAD4x4FF_16u32s_scalar, ownqxviSAD4x4FH_16u32s_scalar, ownqxviSAD4x4HF_16u32s_scalar,
    ownqxviSAD4x4HH_16u32s_scalar;

extern ownSAD8uKernel* const SADTable_16x16_8u[4];
extern ownSAD8uKernel* const SADTable_16x8_8u[4];
extern ownSAD8uKernel* const SADTable_8x8_8u[4];
extern ownSAD16uKernel* const SADTable_16x16_16u[4];
extern ownSAD16uKernel* const SADTable_8x8_16u[4];
extern ownSAD16uKernel* const SADTable_4x4_16u[4];

extern ownSAD8uKernel* const SADTable_16x16_8u_scalar[4];
extern ownSAD8uKernel* const SADTable_16x8_8u_scalar[4];
extern ownSAD8uKernel* const SADTable_8x8_8u_scalar[4];
extern ownSAD16uKernel* const SADTable_16x16_16u_scalar[4];
extern ownSAD16uKernel* const SADTable_8x8_16u_scalar[4];
extern ownSAD16uKernel* const SADTable_4x4_16u_scalar[4];

// Full-sample SAD of the small 8-bit blocks.
ownSAD8uKernel ownqxviSAD4x4_8u32s;
ownSAD8uKernel ownqxviSAD4x8_8u32s;
ownSAD8uKernel ownqxviSAD8x4_8u32s;
ownSAD8uKernel ownqxviSAD8x16_8u32s;
ownSAD8uKernel ownqxviSAD4x4_8u32s_scalar;
ownSAD8uKernel ownqxviSAD4x8_8u32s_scalar;
ownSAD8uKernel ownqxviSAD8x4_8u32s_scalar;
ownSAD8uKernel ownqxviSAD8x16_8u32s_scalar;
