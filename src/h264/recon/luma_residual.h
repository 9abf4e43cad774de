// Residual kernels of the 8-bit H.264 reconstructions that dequantise with
// a caller's level scales (for QP % 6, scaling matrix included) and apply
// the QP / 6 part through a triple (round, shift, lshift), plus the
// transform-bypass adds. The luma and chroma macroblock reconstructions call
// them directly, without checks.
//
// Footprints: 4x4 kernels read 4 rows of 4 prediction bytes and write 4 rows
// of 4 destination bytes (prediction and destination may be the same
// block; all prediction rows are read first); 8x8 kernels read and write 8
// rows of 8 bytes in place. Steps are signed byte counts, applied as
// sign-extended offsets.
//
// Arithmetic (wrap16: the low 16 bits as a signed value; sat16: clamp to
// -32768..32767; >> arithmetic; `round` is taken as a 16-bit value; the
// contracts hold for round 0..32767, shift 0..31, lshift 0..15):
//   4x4 dequantisation: d = wrap16(wrap16((c * s + round) >> shift) << lshift),
//     product and sum in 32 bits; an external DC replaces position 0
//     unscaled;
//   4x4 transform: rows then columns, every addition and subtraction sat16,
//     32 added to the first column sums, results >> 6;
//   DC-only 4x4 block: r = (dc + 32) >> 6 with the sum in 32 bits (no 16-bit
//     wrap), added to all 16 samples;
//   8x8 dequantisation: round != 0: d = wrap16((c * s + round) >> shift);
//     round == 0: d = wrap16(wrap16(c * s) << lshift);
//   8x8 transform: the H.264 8-point butterfly (in the order of
//     ownInv8LevelScale) on rows, then columns, every addition and
//     subtraction sat16, then sat16(x + 32) >> 6;
//   every add: sample = clamp(prediction + r, 0, 255), exact for any 16-bit r.
#pragma once

#include <cstdint>

// Dequantise, transform and add one 4x4 block: pred, coefficients (16,
// raster), level scales (16), external DC (or null), dst, pred step, dst
// step, round, shift, lshift, AC flag. AC flag non-zero: the 16 residual
// values are written over the coefficients. AC flag zero: a DC-only block
// (DC from *pDC, else dequantised from coefficient 0; nothing else is read;
// with pDC given the coefficients are not read at all and may be null).
using ownLevelScaleAdd4x4Kernel = void(const uint8_t* pPred, int16_t* pCoeffs, const int16_t* pLevelScale,
                                       const int16_t* pDC, uint8_t* pDst, int32_t predStep, int32_t dstStep,
                                       int32_t round, int32_t shift, int32_t lshift, int32_t acFlag);
// Transform-bypass add of one 4x4 block whose position 0 is the external DC
// (0 when pDC is null): AC flag non-zero adds the 16 values untransformed;
// AC flag zero changes only sample (0, 0), to clamp(pred + DC, 0, 255)
// (pred when pDC is null), and reads no coefficient. Coefficients are not
// written.
using ownAddResidualDC4x4Kernel = void(const uint8_t* pPred, const int16_t* pCoeffs, const int16_t* pDC, uint8_t* pDst,
                                       int32_t predStep, int32_t dstStep, int32_t acFlag);
// dst = clamp(pred + c, 0, 255) over a 4x4 block.
using ownAddResidual4x4Kernel = void(uint8_t* pDst, int32_t dstStep, const uint8_t* pPred, int32_t predStep,
                                     const int16_t* pCoeffs);
// Dequantise, transform and add one 8x8 block in place (64 coefficients
// and level scales, raster; the coefficients are not written).
using ownLevelScaleAdd8x8Kernel = void(uint8_t* pSrcDst, const int16_t* pCoeffs, const int16_t* pLevelScale,
                                       int32_t step, int32_t round, int32_t shift, int32_t lshift);
// sample = clamp(sample + c, 0, 255) over an 8x8 block in place.
using ownAddResidual8x8Kernel = void(uint8_t* pSrcDst, const int16_t* pCoeffs, int32_t step);

// The triple that applies QP / 6 (q): 4x4 blocks (and the AC of 16x16 and
// chroma) (2^(3 - q), 4 - q, 0) below QP 24, else (0, 0, q - 4); 8x8 blocks
// and the 16x16 DC (2^(5 - q), 6 - q, 0) below QP 36, else (0, 0, q - 6).
struct ownDequantTriple_H264 {
  int32_t round, shift, lshift;
};
constexpr ownDequantTriple_H264 ownTriple4x4_H264(uint32_t qp) {
  const int32_t q = static_cast<int32_t>(qp / 6);
  return qp < 24 ? ownDequantTriple_H264{1 << (3 - q), 4 - q, 0} : ownDequantTriple_H264{0, 0, q - 4};
}
constexpr ownDequantTriple_H264 ownTriple8x8_H264(uint32_t qp) {
  const int32_t q = static_cast<int32_t>(qp / 6);
  return qp < 36 ? ownDequantTriple_H264{1 << (5 - q), 6 - q, 0} : ownDequantTriple_H264{0, 0, q - 6};
}

// SSSE3 kernels.
ownLevelScaleAdd4x4Kernel ownqxviDequantTransformAdd4x4LevelScale_H264;
ownAddResidualDC4x4Kernel ownqxviAddResidual4x4DC_H264;
ownAddResidual4x4Kernel ownqxviAddResidual4x4_H264;
ownLevelScaleAdd8x8Kernel ownqxviDequantTransformAdd8x8LevelScale_H264;
ownAddResidual8x8Kernel ownqxviAddResidual8x8_H264;

// Scalar twins.
ownLevelScaleAdd4x4Kernel ownqxviDequantTransformAdd4x4LevelScale_H264_scalar;
ownAddResidualDC4x4Kernel ownqxviAddResidual4x4DC_H264_scalar;
ownAddResidual4x4Kernel ownqxviAddResidual4x4_H264_scalar;
ownLevelScaleAdd8x8Kernel ownqxviDequantTransformAdd8x8LevelScale_H264_scalar;
ownAddResidual8x8Kernel ownqxviAddResidual8x8_H264_scalar;
