// SADs of an 8x8 block of interleaved two-channel samples (8 rows of 16
// bytes, channel 0 in the even bytes) against its half-sample prediction
// from an interleaved reference, whose horizontal neighbour is 2 bytes on.
//
// A kernel writes *pSad0 (channel 0) and then *pSad1, each an exact sum (at
// most 16320), and nothing else; it checks nothing. It takes steps of at
// least 1 (the export refuses smaller ones). It reads exactly 16 bytes of
// each of the 8 source rows and, from each reference row start, 16 bytes
// (18 at the horizontal positions) of rows 0..7 (0..8 at the vertical
// positions); row starts are loaded aligned when pSrc, pRef and both steps
// are multiples of 16.
#pragma once

#include <cstdint>

#include "core/common.h"

using ownSADC2Kernel = void(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, int32_t* pSad0,
                            int32_t* pSad1);

// Slot of SADTable_8x8_C2 for a position code: mcType >> 2 for the accepted
// codes 0..31 (slots 4..7 repeat 0..3: FF, FH, HF, HH), -1 for every other
// code.
QXV_INLINE int ownSADC2Slot(int32_t mcType) { return static_cast<uint32_t>(mcType) < 32u ? mcType >> 2 : -1; }

// The kernels of the family ownqxviSAD8x8HP_8u32s_C2, one per position Pos
// (0 FF, 1 FH, 2 HF, 3 HH), and their twins.
template <int Pos>
void ownqxviSAD8x8HP_8u32s_C2(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                              int32_t* pSad0, int32_t* pSad1);
template <int Pos>
void ownqxviSAD8x8HP_8u32s_C2_scalar(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                     int32_t* pSad0, int32_t* pSad1);

extern ownSADC2Kernel* const SADTable_8x8_C2[8];
extern ownSADC2Kernel* const SADTable_8x8_C2_scalar[8];
