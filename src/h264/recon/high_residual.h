// Residual kernels of the High-depth H.264 reconstructions: 16-bit samples
// of 8..14 bits, 32-bit coefficients. The arithmetic is that of
// high_residual_model.h (C = int32_t, Pixel = uint16_t), bit for bit; the
// lossless (bypass) path stays on the model. No checks: the exports make
// them.
//
// Footprints (steps count samples, applied as sign-extended offsets):
//   4x4: 16 coefficients and 16 level scales (raster) read, the 16 residual
//        values written over the coefficients; 4 rows of 4 samples read and
//        written in place; *pDC (when given) replaces position 0 unscaled.
//   4x4 16s8u: as 4x4, with 16-bit coefficients, DC and residual (the
//        arithmetic of C = int16_t) and 8-bit samples (4 bytes a row).
//   DC 4x4: (dc + 32) >> 6 (the sum wrapping modulo 2^32) added to 4 rows of
//        4 samples in place, clipped as every residual.
//   8x8: 64 coefficients and 64 level scales read, 64 values written back
//        (the dequantised values when positions 1..63 are zero, else the
//        residual); 8 rows of 8 samples read and written in place.
// q6 is qp / 6, 0..14; maxSample is 2^bitDepth - 1 for a depth of 8..14.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/common.h"
#include "h264/recon/high_residual_model.h"

using ownHighResidual4x4Kernel = void(uint16_t* pSrcDst, ptrdiff_t step, int32_t* pCoeffs, const int32_t* pDC,
                                      const int16_t* pLevelScale, int32_t q6, int32_t maxSample);
using ownHighResidual4x4_16s8uKernel = void(uint8_t* pSrcDst, ptrdiff_t step, int16_t* pCoeffs, const int16_t* pDC,
                                            const int16_t* pLevelScale, int32_t q6);
using ownHighAddDC4x4Kernel = void(uint16_t* pSrcDst, ptrdiff_t step, int32_t dc, int32_t maxSample);
using ownHighResidual8x8Kernel = void(uint16_t* pSrcDst, ptrdiff_t step, int32_t* pCoeffs,
                                      const int16_t* pLevelScale, int32_t q6, int32_t maxSample);

// SSSE3 kernels.
ownHighResidual4x4Kernel ownqxviReconResidual4x4High_32s16u;
ownHighResidual4x4_16s8uKernel ownqxviReconResidual4x4High_16s8u;
ownHighAddDC4x4Kernel ownqxviReconAddDC4x4High_16u;
ownHighResidual8x8Kernel ownqxviReconResidual8x8High_32s16u;

// Scalar twins.
ownHighResidual4x4Kernel ownqxviReconResidual4x4High_32s16u_scalar;
ownHighResidual4x4_16s8uKernel ownqxviReconResidual4x4High_16s8u_scalar;
ownHighAddDC4x4Kernel ownqxviReconAddDC4x4High_16u_scalar;
ownHighResidual8x8Kernel ownqxviReconResidual8x8High_32s16u_scalar;

// The residual steps of the exports: the kernels for the lossy paths, the
// model for the lossless one.
template <class Pixel, class C>
QXV_INLINE void ownReconResidual4x4High(Pixel* p, ptrdiff_t step, C* c, const C* dc, const ownHighScale& s,
                                        int32_t maxSample) {
  if constexpr (std::is_same_v<Pixel, uint16_t> && std::is_same_v<C, int32_t>) {
    if (!s.lossless) return ownqxviReconResidual4x4High_32s16u(p, step, c, dc, s.levelScale, s.q6, maxSample);
  } else if constexpr (std::is_same_v<Pixel, uint8_t> && std::is_same_v<C, int16_t>) {
    if (!s.lossless) return ownqxviReconResidual4x4High_16s8u(p, step, c, dc, s.levelScale, s.q6);
  }
  ownResidual4x4High(p, step, c, dc, s, maxSample);
}

QXV_INLINE void ownReconResidual8x8High(uint16_t* p, ptrdiff_t step, int32_t* c, const ownHighScale& s,
                                        int32_t maxSample) {
  if (!s.lossless) return ownqxviReconResidual8x8High_32s16u(p, step, c, s.levelScale, s.q6, maxSample);
  ownResidual8x8High(p, step, c, s, maxSample);
}

// Runs f(scale) with s, or for a lossy s with a copy whose lossless flag
// is a constant false: a walk inlined into f then holds no bypass
// branches.
template <class F>
QXV_INLINE auto ownWithHighScale(const ownHighScale& s, const F& f) {
  if (s.lossless) return f(s);
  return f(ownHighScale{s.levelScale, s.q6, false});
}

// ownBlockWithDCHigh through the kernels.
template <class Pixel, class C>
QXV_INLINE void ownReconBlockWithDCHigh(Pixel* p, ptrdiff_t step, C* c, C dc, const ownHighScale& s,
                                        int32_t maxSample) {
  if (c)
    ownReconResidual4x4High(p, step, c, &dc, s, maxSample);
  else if constexpr (std::is_same_v<Pixel, uint16_t>) {
    if (dc != 0 && !s.lossless)
      ownqxviReconAddDC4x4High_16u(p, step, dc, maxSample);
    else
      ownDCBlockHigh(p, step, dc, s.lossless, maxSample);
  } else
    ownDCBlockHigh(p, step, dc, s.lossless, maxSample);
}
