// Scalar twins of the single-block SAD kernels and their tables, from the
// one model of metrics_model.h.
#include "metrics/metrics_model.h"
#include "metrics/sad.h"

// Generates scalar reference functions for single-block SAD, then groups them into tables of four
// by block size and sample type. The macro stamps out one function per combination of sample type,
// width, height and position; each stores the model's result through pSAD and returns qxvStatusOk,
// with no check of its own on pointers or steps. The tables list the positions in the order FF,
// FH, HF, HH, which has to stay the same in all of them so that an index means the same position
// whatever the block size.
#define OWN_SAD_TWIN(name, T, W, H, Pos)                                                          \
  qxvStatus name(const T* pSrc, int32_t srcStep, const T* pRef, int32_t refStep, int32_t* pSAD) { \
    *pSAD = ownSADModel<W, H, Pos>(pSrc, srcStep, pRef, refStep);                                 \
    return qxvStatusOk;                                                                           \
  }

// T has to match the suffix of the name, as it sets both the pointer types and which tables accept
// the function. The 8-bit 4x4, 4x8, 8x4 and 8x16 functions exist for ownPosFF alone and so appear
// in no table here. An int32_t result is wide enough throughout: the largest case, 16x16 with
// 16-bit samples, gives at most 256 * 65535 = 16776960.
OWN_SAD_TWIN(ownqxviSAD16x16FF_8u32s_scalar, uint8_t, 16, 16, ownPosFF)
OWN_SAD_TWIN(ownqxviSAD16x16FH_8u32s_scalar, uint8_t, 16, 16, ownPosFH)
OWN_SAD_TWIN(ownqxviSAD16x16HF_8u32s_scalar, uint8_t, 16, 16, ownPosHF)
OWN_SAD_TWIN(ownqxviSAD16x16HH_8u32s_scalar, uint8_t, 16, 16, ownPosHH)
OWN_SAD_TWIN(ownqxviSAD16x8FF_8u32s_scalar, uint8_t, 16, 8, ownPosFF)
OWN_SAD_TWIN(ownqxviSAD16x8FH_8u32s_scalar, uint8_t, 16, 8, ownPosFH)
OWN_SAD_TWIN(ownqxviSAD16x8HF_8u32s_scalar, uint8_t, 16, 8, ownPosHF)
OWN_SAD_TWIN(ownqxviSAD16x8HH_8u32s_scalar, uint8_t, 16, 8, ownPosHH)
OWN_SAD_TWIN(ownqxviSAD8x8FF_8u32s_scalar, uint8_t, 8, 8, ownPosFF)
OWN_SAD_TWIN(ownqxviSAD8x8FH_8u32s_scalar, uint8_t, 8, 8, ownPosFH)
OWN_SAD_TWIN(ownqxviSAD8x8HF_8u32s_scalar, uint8_t, 8, 8, ownPosHF)
OWN_SAD_TWIN(ownqxviSAD8x8HH_8u32s_scalar, uint8_t, 8, 8, ownPosHH)
OWN_SAD_TWIN(ownqxviSAD4x4_8u32s_scalar, uint8_t, 4, 4, ownPosFF)
OWN_SAD_TWIN(ownqxviSAD4x8_8u32s_scalar, uint8_t, 4, 8, ownPosFF)
OWN_SAD_TWIN(ownqxviSAD8x4_8u32s_scalar, uint8_t, 8, 4, ownPosFF)
OWN_SAD_TWIN(ownqxviSAD8x16_8u32s_scalar, uint8_t, 8, 16, ownPosFF)
OWN_SAD_TWIN(ownqxviSAD16x16FF_16u32s_scalar, uint16_t, 16, 16, ownPosFF)
OWN_SAD_TWIN(ownqxviSAD16x16FH_16u32s_scalar, uint16_t, 16, 16, ownPosFH)
OWN_SAD_TWIN(ownqxviSAD16x16HF_16u32s_scalar, uint16_t, 16, 16, ownPosHF)
OWN_SAD_TWIN(ownqxviSAD16x16HH_16u32s_scalar, uint16_t, 16, 16, ownPosHH)
OWN_SAD_TWIN(ownqxviSAD8x8FF_16u32s_scalar, uint16_t, 8, 8, ownPosFF)
OWN_SAD_TWIN(ownqxviSAD8x8FH_16u32s_scalar, uint16_t, 8, 8, ownPosFH)
OWN_SAD_TWIN(ownqxviSAD8x8HF_16u32s_scalar, uint16_t, 8, 8, ownPosHF)
OWN_SAD_TWIN(ownqxviSAD8x8HH_16u32s_scalar, uint16_t, 8, 8, ownPosHH)
OWN_SAD_TWIN(ownqxviSAD4x4FF_16u32s_scalar, uint16_t, 4, 4, ownPosFF)
OWN_SAD_TWIN(ownqxviSAD4x4FH_16u32s_scalar, uint16_t, 4, 4, ownPosFH)
OWN_SAD_TWIN(ownqxviSAD4x4HF_16u32s_scalar, uint16_t, 4, 4, ownPosHF)
OWN_SAD_TWIN(ownqxviSAD4x4HH_16u32s_scalar, uint16_t, 4, 4, ownPosHH)

#undef OWN_SAD_TWIN

ownSAD8uKernel* const SADTable_16x16_8u_scalar[4] = {ownqxviSAD16x16FF_8u32s_scalar, ownqxviSAD16x16FH_8u32s_scalar,
                                                     ownqxviSAD16x16HF_8u32s_scalar, ownqxviSAD16x16HH_8u32s_scalar};
// Width comes before height in the names: these are 16 samples wide and 8 rows high. The 8x16
// function has the same type, so the compiler would not catch a mix-up.
ownSAD8uKernel* const SADTable_16x8_8u_scalar[4] = {ownqxviSAD16x8FF_8u32s_scalar, ownqxviSAD16x8FH_8u32s_scalar,
                                                    ownqxviSAD16x8HF_8u32s_scalar, ownqxviSAD16x8HH_8u32s_scalar};
// Among the 8-wide 8-bit blocks, only this square one has all four positions and thus a table.
ownSAD8uKernel* const SADTable_8x8_8u_scalar[4] = {ownqxviSAD8x8FF_8u32s_scalar, ownqxviSAD8x8FH_8u32s_scalar,
                                                   ownqxviSAD8x8HF_8u32s_scalar, ownqxviSAD8x8HH_8u32s_scalar};
// The 16-bit tables have their own kernel type, so an 8-bit function cannot be placed here by
// mistake.
ownSAD16uKernel* const SADTable_16x16_16u_scalar[4] = {ownqxviSAD16x16FF_16u32s_scalar, ownqxviSAD16x16FH_16u32s_scalar,
                                                       ownqxviSAD16x16HF_16u32s_scalar,
                                                       ownqxviSAD16x16HH_16u32s_scalar};
ownSAD16uKernel* const SADTable_8x8_16u_scalar[4] = {ownqxviSAD8x8FF_16u32s_scalar, ownqxviSAD8x8FH_16u32s_scalar,
                                                     ownqxviSAD8x8HF_16u32s_scalar, ownqxviSAD8x8HH_16u32s_scalar};
// Unlike its 8-bit counterpart, the 16-bit 4x4 block comes in all four positions, hence this
// table.
ownSAD16uKernel* const SADTable_4x4_16u_scalar[4] = {ownqxviSAD4x4FF_16u32s_scalar, ownqxviSAD4x4FH_16u32s_scalar,
                                                     ownqxviSAD4x4HF_16u32s_scalar, ownqxviSAD4x4HH_16u32s_scalar};
