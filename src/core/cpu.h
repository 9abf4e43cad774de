// Processor identification, time-stamp counter and floating-point control.
//
// All identification goes through qxvCpuId of the platform layer. The
// floating-point routines act on the calling thread's registers only.
#pragma once

#include <cstdint>

// Feature record filled by ownCpuGetFeatures; 23 signed 32-bit fields.
struct ownCpuFeatures {
  int32_t family;             // signature bits 11..8
  int32_t stepping;           // signature bits 3..0
  int32_t model;              // signature bits 7..4
  int32_t processorType;      // signature bits 13..12
  int32_t featureFlags;       // leaf 1, fourth word
  int32_t leaf2First;         // leaf 2, first word
  int32_t leaf2Fourth;        // leaf 2, fourth word
  int32_t simd64;             // leaf 1 fourth word bit 23
  int32_t untouched;          // left as the caller set it
  int32_t simd128Float;       // fourth word bit 25
  int32_t simd128Int;         // fourth word bit 26
  int32_t multiLogical;       // fourth word bit 28 and more than one logical processor
  int32_t simd128Ext3;        // third word bit 0
  int32_t longMode;           // extended leaf 0x80000001 fourth word bit 29
  int32_t simd128Shuffle;     // third word bit 9
  int32_t coresPerPackage;    // leaf 4 first word bits 31..26, plus 1
  int32_t simd128Ext4a;       // third word bit 19
  int32_t simd128Ext4b;       // third word bit 20
  int32_t extendedFamily;     // signature bits 27..20
  int32_t extendedModel;      // signature bits 19..16
  int32_t byteSwapMove;       // third word bit 22
  int32_t vector256;          // third word bit 28
  int32_t osSavesState;       // third word bit 27
};
static_assert(sizeof(ownCpuFeatures) == 23 * 4, "the feature record holds 23 i32 fields");

int32_t ownHasCpuIdentify(void);
int32_t ownCpuGetMaxLeaf(void);
int32_t ownHasTimeStampCounter(void);
int32_t ownHasSimd64(void);
int32_t ownHasSimd128Float(void);
int32_t ownHasSimd128Int(void);
int32_t ownHasMultiLogical(void);
int32_t ownHasSimd128Ext3(void);
int32_t ownHasLongMode(void);
int32_t ownHasSimd128Shuffle(void);
int32_t ownHasSimd128Ext4a(void);
int32_t ownHasSimd128Ext4b(void);
int32_t ownHasByteSwapMove(void);
int32_t ownHasVector256(void);
int32_t ownCpuGetCoresPerPackage(void);
void ownCpuGetFeatures(ownCpuFeatures* features);
uint64_t ownCpuGetTimeStamp(void);
int32_t ownCpuIsTargetVendor(void);
// The cache and TLB descriptor bytes of identification leaf 2: every byte of
// its four words except the low byte of the first (the query count) and
// except words with bit 31 set, which hold none. Returns the number stored in
// `bytes`, or -1 when the query count is not 1.
int ownCpuCacheDescriptors(uint8_t bytes[15]);
// `table` holds {descriptor, value} pairs of 32-bit words ending with a
// descriptor word of zero. Returns the value of the first pair whose
// descriptor's low byte is one of the leaf-2 descriptor bytes, else -1.
int32_t ownCpuGetCacheValue(const int32_t* table);

// SIMD control/status register. Every write is limited to the bits that the
// processor defines, so no argument can make the write fault.
uint32_t ownGetMXCSR(void);
uint32_t ownSetMXCSRBits(uint32_t value, uint32_t mask);
uint32_t ownResetMXCSR(void);
void ownSetMXCSR(uint32_t value);
uint32_t ownSetMXCSRRounding(uint32_t mode);
int32_t ownCpuHasDenormalsAreZero(void);
// The bits of the SIMD control/status register that this processor accepts.
uint32_t ownMXCSRWritableMask(void);

int32_t ownIsNaN_64f(double v);
int32_t ownIsFinite_64f(double v);

// x87 control and status words.
uint32_t ownGetX87Control(void);
void ownSetX87Control(uint16_t value);
uint32_t ownSetX87ControlBits(uint32_t value, uint32_t mask);
uint32_t ownSetX87ControlIfChanged(uint32_t value, uint32_t mask);
uint32_t ownGetX87Status(void);
uint32_t ownGetX87StatusClear(void);

// Portable floating-point control word (see cpu.cpp for the bit layout).
uint32_t ownControlFP(uint32_t value, uint32_t mask);
uint32_t ownStatusFP(void);
uint32_t ownClearFP(void);
