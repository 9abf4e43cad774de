// Scalar twins of the SSSE3 DC-transform kernels.
#include <cstring>

#include "h264/entropy/dc_transform.h"
#include "h264/entropy/dc_transform_model.h"
#include "h264/entropy/h264_tables.h"

namespace {

// The 32-bit inverse members on a copy of the block, which need not be
// aligned to 4 bytes.
template <int N>
QXV_INLINE void inverseDC32(int32_t* p, int32_t scale, int32_t q, int k) {
  int32_t f[N];
  std::memcpy(f, p, sizeof f);
  ownHadamardWrap<int32_t, N>(f, f);
  // Scaling comes after the transform, one value at a time. The extra argument k is set by the
  // wrapper: 5 for the 2x2 block, 6 for the 2x4 and 4x4 blocks.
  for (int i = 0; i < N; ++i) f[i] = ownScaleDC32(f[i], scale, q, k);
  std::memcpy(p, f, sizeof f);
}

template <int N>
QXV_INLINE void scaleDC16(int16_t* p, int32_t scale, int32_t q) {
  // Each value depends only on itself, so the result can overwrite its input. Callers run the
  // Hadamard pass first, because that pass needs all N unscaled values.
  for (int i = 0; i < N; ++i) p[i] = ownScaleDC6Sat16(p[i], scale, q);
}

// Any level magnitude above 2063 among n levels.
QXV_INLINE bool overflows(const int16_t* level, int n) {
  // Both bounds are allowed values: with a limit of 2063, levels 2063 and -2063 pass, while 2064
  // or -2064 makes the result true. Scanning stops at the first hit.
  for (int i = 0; i < n; ++i)
    if (level[i] > kH264MaxLevel || level[i] < -kH264MaxLevel) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Inverse.

void ownqxviTransformQuantInvChromaDC2x4_H264_16s_scalar(int16_t* pSrcDst, int32_t scale, int32_t q) {
  // Source and destination are the same array, so the transform replaces the eight coefficients
  // before they are scaled in place.
  ownHadamard2x4TermSat16(pSrcDst, pSrcDst);
  scaleDC16<8>(pSrcDst, scale, q);
}

void ownqxviTransformQuantInvLumaDC4x4_H264_16s_scalar(int16_t* pSrcDst, int32_t scale, int32_t q) {
  // Uses the saturating 16-bit policy directly on the caller's array, where the 32-bit member
  // below works on a local copy with wrap-around sums.
  ownHadamard4x4<ownArithSat16>(pSrcDst);
  scaleDC16<16>(pSrcDst, scale, q);
}

void ownqxviTransformQuantInvChromaDC2x2_H264_32s_scalar(int32_t* pSrcDst, int32_t scale, int32_t q) {
  inverseDC32<4>(pSrcDst, scale, q, 5);
}

void ownqxviTransformQuantInvChromaDC2x4_H264_32s_scalar(int32_t* pSrcDst, int32_t scale, int32_t q) {
  inverseDC32<8>(pSrcDst, scale, q, 6);
}

void ownqxviTransformQuantInvLumaDC4x4_H264_32s_scalar(int32_t* pSrcDst, int32_t scale, int32_t q) {
  inverseDC32<16>(pSrcDst, scale, q, 6);
}

// ---------------------------------------------------------------------------
// Forward.

void ownqxviTransformQuantFwdChromaDC2x2_H264_16s_scalar(int16_t* pSrcDst, int16_t* pTBlock, int32_t* pNumLevels,
                                                         int32_t needTransform, uint32_t round, int32_t scale,
                                                         int32_t shift) {
  ownForwardChromaDC<int16_t, 4>(
      pSrcDst, pTBlock, pNumLevels, needTransform,
      [](const int16_t* c, int16_t* f) {
        // The 2x2 transform works in place on its single argument, so the coefficients are copied
        // to f first and c stays unmodified.
        for (int i = 0; i < 4; ++i) f[i] = c[i];
        ownHadamard2x2<ownArithSat16>(f);
      },
      [&](int16_t f) { return ownQuantDC16(f, scale, round, shift); });
}

void ownqxviTransformQuantFwdChromaDC2x4_H264_16s_scalar(int16_t* pSrcDst, int16_t* pTBlock, int32_t* pNumLevels,
                                                         int32_t needTransform, uint32_t round, int32_t scale,
                                                         int32_t shift) {
  // This transform takes separate source and destination pointers, so it can be passed as it is,
  // without the copying lambda that the 2x2 case needs.
  ownForwardChromaDC<int16_t, 8>(pSrcDst, pTBlock, pNumLevels, needTransform, ownHadamard2x4TermSat16,
                            [&](int16_t f) { return ownQuantDC16(f, scale, round, shift); });
}

qxvStatus ownqxviTransformQuantChromaDC_H264_scalar(int16_t* pSrcDst, int16_t* pTBlock, int8_t* pNumLevels,
                                                    int32_t needTransform, uint32_t round, int32_t scale,
                                                    int32_t shift) {
  // With needTransform zero, pTBlock is an input that must already hold the transformed
  // coefficients. Otherwise it is an output, filled here from pSrcDst before pSrcDst is
  // overwritten with levels.
  if (needTransform) ownHadamardWrap<int16_t, 4>(pSrcDst, pTBlock);
  for (int i = 0; i < 4; ++i) pSrcDst[i] = ownQuantDC16(pTBlock[i], scale, round, shift);
  *pNumLevels = static_cast<int8_t>(ownSignedLevelCount(pSrcDst, 4, pSrcDst[0] != 0));
  // The range test comes last, so on overflow the out-of-range levels and their count have already
  // been stored.
  return overflows(pSrcDst, 4) ? qxvStatusLevelOverflow : qxvStatusOk;
}

qxvStatus ownqxviTransformQuantLumaDC_H264_scalar(int16_t* pSrcDst, int16_t* pTBlock, const int16_t* pScanPos,
                                                  int8_t* pNumLevels, uint8_t* pLastPos, uint32_t round,
                                                  int32_t scale, int32_t shift, int32_t needTransform) {
  if (needTransform) {
    ownHadamardWrap<int16_t, 16>(pSrcDst, pTBlock);
    // The halving is an arithmetic shift and rounds down: 5 becomes 2 and -5 becomes -3. It
    // belongs to the transform step, so a caller that passes needTransform zero must supply values
    // that are already halved.
    for (int i = 0; i < 16; ++i) pTBlock[i] = static_cast<int16_t>(pTBlock[i] >> 1);
  }
  // Levels are collected locally so that pSrcDst keeps its old contents until a group of eight has
  // passed the range test.
  int16_t level[16];
  for (int i = 0; i < 16; ++i) level[i] = ownQuantDC16(pTBlock[i], scale, round, shift);
  // An overflow in levels 0..7 leaves pSrcDst untouched. One in levels 8..15 leaves the new levels
  // in 0..7 and the old values in 8..15. Either way pNumLevels and pLastPos are not written.
  for (int g = 0; g < 16; g += 8) {
    if (overflows(level + g, 8)) return qxvStatusLevelOverflow;
    for (int i = g; i < g + 8; ++i) pSrcDst[i] = level[i];
  }
  *pNumLevels = static_cast<int8_t>(ownSignedLevelCount(level, 16, level[0] != 0));
  *pLastPos = static_cast<uint8_t>(ownLastScanPos(level, pScanPos) & 0x7F);
  return qxvStatusOk;
}
