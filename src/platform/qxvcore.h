// Platform layer used by the library: the allocator, the cache size and
// thread count queries, and processor identification.
//
// The library calls nothing of the platform except through these functions,
// which gives tests a link-time seam: test programs link a recording fake of
// this layer instead of the real one (see tests/support/fake_core.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "qxvmd.h"

extern "C" {

// Allocates `bytes` bytes aligned to at least 64; null on failure or when
// `bytes` is not positive.
void* qxvMalloc(int64_t bytes);

// Releases a block returned by qxvMalloc; null is accepted and ignored.
void qxvFree(void* block);

// Largest cache of the processor in bytes. Returns qxvStatusOk and stores the
// size, or qxvStatusUnsupportedCase (storing 0) when the size is unknown.
qxvStatus qxvGetMaxCacheSizeB(int32_t* pSize);

// Number of threads the library may use; at least 1.
int ownGetNumThreads(void);

// Processor identification instruction: leaf and sub-leaf in, the four result
// words (first, second, third, fourth) out.
void qxvCpuId(uint32_t leaf, uint32_t subleaf, uint32_t regs[4]);

// Extended control register `index`; only valid when the processor reports
// that the operating system saves extended state.
uint64_t qxvGetXCR(uint32_t index);

}  // extern "C"
