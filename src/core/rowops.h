// Row and region copy, fill and zero helpers.
//
// Each routine writes exactly the bytes of its row or region, never one
// before or after, and reads only its source bytes. Bulk work goes through
// 16-byte stores to an aligned destination; long rows switch to streaming
// stores (closed by a store fence) when the processor is of the target
// family and its largest cache, read from its cache descriptors, is small
// compared with the data written.
#pragma once

#include <cstdint>

#include "qxvmd.h"

// Checked entries: -8 for a null pointer, -6 for a length below 1.
qxvStatus ownCopyRow_8u(const uint8_t* src, uint8_t* dst, int32_t len);
qxvStatus ownCopyRow_16u(const uint16_t* src, uint16_t* dst, int32_t count);
qxvStatus ownFillRow_8u(uint8_t value, uint8_t* dst, int32_t len);
qxvStatus ownZeroRow_8u(uint8_t* dst, int32_t len);
qxvStatus ownCopyRegion_8u_C1R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                               qxvRegionSize size);

// Bodies: no checks.
uint8_t* ownCopyRowBody_8u(const uint8_t* src, uint8_t* dst, uint32_t len);
uint8_t* ownFillRowByValue_8u(uint8_t value, uint8_t* dst, int32_t len);
uint8_t* ownFillRowBody_8u(const uint8_t* pValue, uint8_t* dst, int32_t len);
uint8_t* ownZeroRowBody_8u(uint8_t* dst, int32_t len);
void ownCopyRegionBody_8u(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                          int32_t width, int32_t height);

// Fill kernel of the region fill: `pattern` holds 16 copies of the value.
void ownFillRowKernel_8u(const uint8_t* pattern, uint8_t* dst, uint32_t len, uint32_t stream);

// Row kernels kept for callers that need them (n in the unit named). They
// live in rowops_kernels.cpp and have no scalar twins: each only moves or
// sets bytes (no arithmetic, nothing a second evaluation order could
// change), so tests/core/rowops_test.cpp checks every one directly against
// the element map its comment states (dst[4i] = src[i], a masked byte kept,
// the pattern repeated, ...) inside guarded buffers, with and without
// streaming stores.
void ownCopyRow_8u_C1C4(const uint8_t* src, uint8_t* dst, uint32_t n);  // dst[4i] = src[i]
void ownCopyRow_8u_C4C1(const uint8_t* src, uint8_t* dst, uint32_t n);  // dst[i] = src[4i]
void ownSetRowMasked_8u_C1(const uint8_t* pattern16, uint8_t* dst, uint32_t n, const uint8_t* mask);
void ownSetRowMasked_8u_C3(const uint8_t* pattern48, uint8_t* dst, uint32_t n, const uint8_t* mask);
void ownCopyRowMasked_8u_C1(const uint8_t* src, uint8_t* dst, uint32_t n, const uint8_t* mask);
void ownCopyRowMasked_8u_C3(const uint8_t* src, uint8_t* dst, uint32_t n, const uint8_t* mask);
// Pattern fills: `buf` holds the p-byte pattern repeated (32 bytes for
// p = 2, 4, 8, 16 and 64 bytes for p = 3, 6, 12); n bytes, a multiple of p.
void ownFillRowPat2(const uint8_t* buf, uint8_t* dst, uint32_t n, uint32_t stream);
void ownFillRowPat3(const uint8_t* buf, uint8_t* dst, uint32_t n, uint32_t stream);
void ownFillRowPat4(const uint8_t* buf, uint8_t* dst, uint32_t n, uint32_t stream);
void ownFillRowPat6(const uint8_t* buf, uint8_t* dst, uint32_t n, uint32_t stream);
void ownFillRowPat8(const uint8_t* buf, uint8_t* dst, uint32_t n, uint32_t stream);
void ownFillRowPat12(const uint8_t* buf, uint8_t* dst, uint32_t n, uint32_t stream);
void ownFillRowPat16(const uint8_t* buf, uint8_t* dst, uint32_t n, uint32_t stream);
void ownCopyRowKeep4th_8u(const uint8_t* src, uint8_t* dst, uint32_t n);    // n bytes
void ownCopyRowKeep4th_16u(const uint16_t* src, uint16_t* dst, uint32_t n); // n samples
void ownCopyRowKernel_8u(const uint8_t* src, uint8_t* dst, uint32_t n, uint32_t stream);

// Streaming decision, exposed for tests. The largest cache size in bytes from
// the processor's cache descriptors, or 0 when the processor is not of the
// target family or describes its caches in no way the table knows.
int64_t ownStreamingCacheSize(void);
// Length gates and thresholds of the three decisions; each probes the
// processor only when the length passes its gate.
bool ownCopyRowStreams(uint64_t lengthAfterAlign);
bool ownFillRowStreams(uint64_t lengthAfterAlign);
bool ownCopyRegionStreams(uint64_t rowLength, uint64_t area);
