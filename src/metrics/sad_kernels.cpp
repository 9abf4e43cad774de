// SSSE3 kernels of the single-block SADs and their dispatch tables.
#include "metrics/sad.h"
#include "metrics/sad_simd.h"

// Two macros stamp out named kernels that share one signature per sample width, each forwarding to
// a template with block width, height and half-sample position fixed at compile time. Tables then
// group the four positions of a block size, so a caller can pick a kernel by index. Unlike the
// sub-block kernels, these return a status, passed on unchanged from the template.
#define OWN_SAD8U(name, W, H, Pos)                                                                            \
  qxvStatus name(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, int32_t* pSAD) { \
    return ownSAD8uAt<W, H, Pos>(pSrc, srcStep, pRef, refStep, pSAD);                                         \
  }
// The sum stays a signed 32-bit value for 16-bit samples: even 256 differences of 65535 total
// 16776960, well inside its range.
#define OWN_SAD16U(name, W, H, Pos)                                                                             \
  qxvStatus name(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef, int32_t refStep, int32_t* pSAD) { \
    return ownSAD16uAt<W, H, Pos>(pSrc, srcStep, pRef, refStep, pSAD);                                          \
  }

// Nothing ties a name to its arguments, so size and position must be kept in step by hand. The
// 8-bit 4x4, 4x8, 8x4 and 8x16 kernels exist only at FF and sit in none of the tables below; they
// are reached by name.
OWN_SAD8U(ownqxviSAD16x16FF_8u32s, 16, 16, ownPosFF)
OWN_SAD8U(ownqxviSAD16x16FH_8u32s, 16, 16, ownPosFH)
OWN_SAD8U(ownqxviSAD16x16HF_8u32s, 16, 16, ownPosHF)
OWN_SAD8U(ownqxviSAD16x16HH_8u32s, 16, 16, ownPosHH)
OWN_SAD8U(ownqxviSAD16x8FF_8u32s, 16, 8, ownPosFF)
OWN_SAD8U(ownqxviSAD16x8FH_8u32s, 16, 8, ownPosFH)
OWN_SAD8U(ownqxviSAD16x8HF_8u32s, 16, 8, ownPosHF)
OWN_SAD8U(ownqxviSAD16x8HH_8u32s, 16, 8, ownPosHH)
OWN_SAD8U(ownqxviSAD8x8FF_8u32s, 8, 8, ownPosFF)
OWN_SAD8U(ownqxviSAD8x8FH_8u32s, 8, 8, ownPosFH)
OWN_SAD8U(ownqxviSAD8x8HF_8u32s, 8, 8, ownPosHF)
OWN_SAD8U(ownqxviSAD8x8HH_8u32s, 8, 8, ownPosHH)
OWN_SAD8U(ownqxviSAD4x4_8u32s, 4, 4, ownPosFF)
OWN_SAD8U(ownqxviSAD4x8_8u32s, 4, 8, ownPosFF)
OWN_SAD8U(ownqxviSAD8x4_8u32s, 8, 4, ownPosFF)
OWN_SAD8U(ownqxviSAD8x16_8u32s, 8, 16, ownPosFF)
OWN_SAD16U(ownqxviSAD16x16FF_16u32s, 16, 16, ownPosFF)
OWN_SAD16U(ownqxviSAD16x16FH_16u32s, 16, 16, ownPosFH)
OWN_SAD16U(ownqxviSAD16x16HF_16u32s, 16, 16, ownPosHF)
OWN_SAD16U(ownqxviSAD16x16HH_16u32s, 16, 16, ownPosHH)
OWN_SAD16U(ownqxviSAD8x8FF_16u32s, 8, 8, ownPosFF)
OWN_SAD16U(ownqxviSAD8x8FH_16u32s, 8, 8, ownPosFH)
OWN_SAD16U(ownqxviSAD8x8HF_16u32s, 8, 8, ownPosHF)
OWN_SAD16U(ownqxviSAD8x8HH_16u32s, 8, 8, ownPosHH)
OWN_SAD16U(ownqxviSAD4x4FF_16u32s, 4, 4, ownPosFF)
OWN_SAD16U(ownqxviSAD4x4FH_16u32s, 4, 4, ownPosFH)
OWN_SAD16U(ownqxviSAD4x4HF_16u32s, 4, 4, ownPosHF)
OWN_SAD16U(ownqxviSAD4x4HH_16u32s, 4, 4, ownPosHH)

ownSAD8uKernel* const SADTable_16x16_8u[4] = {ownqxviSAD16x16FF_8u32s, ownqxviSAD16x16FH_8u32s, ownqxviSAD16x16HF_8u32s,
                                              ownqxviSAD16x16HH_8u32s};
// The index is the position: 0 FF, 1 FH, 2 HF, 3 HH, as in the other tables here. Swapped entries
// would still compile, because the kernels share one type, but would use the wrong prediction.
// There are no repeated slots as in the two-channel table, so an index above 3 runs off the end.
ownSAD8uKernel* const SADTable_16x8_8u[4] = {ownqxviSAD16x8FF_8u32s, ownqxviSAD16x8FH_8u32s, ownqxviSAD16x8HF_8u32s,
                                             ownqxviSAD16x8HH_8u32s};
ownSAD8uKernel* const SADTable_8x8_8u[4] = {ownqxviSAD8x8FF_8u32s, ownqxviSAD8x8FH_8u32s, ownqxviSAD8x8HF_8u32s,
                                            ownqxviSAD8x8HH_8u32s};
ownSAD16uKernel* const SADTable_16x16_16u[4] = {ownqxviSAD16x16FF_16u32s, ownqxviSAD16x16FH_16u32s,
                                                ownqxviSAD16x16HF_16u32s, ownqxviSAD16x16HH_16u32s};
ownSAD16uKernel* const SADTable_8x8_16u[4] = {ownqxviSAD8x8FF_16u32s, ownqxviSAD8x8FH_16u32s, ownqxviSAD8x8HF_16u32s,
                                              ownqxviSAD8x8HH_16u32s};
// At 4x4 only 16-bit samples have all four positions, hence no 8-bit table of this size.
ownSAD16uKernel* const SADTable_4x4_16u[4] = {ownqxviSAD4x4FF_16u32s, ownqxviSAD4x4FH_16u32s, ownqxviSAD4x4HF_16u32s,
                                              ownqxviSAD4x4HH_16u32s};

#undef OWN_SAD8U
#undef OWN_SAD16U
