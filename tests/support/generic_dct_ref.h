// Reference models of the generic 8x8 transforms, written from their
// equations with 64-bit integers (explicit wrap to 32 bits where the
// arithmetic wraps, explicit 16-bit saturation where it saturates), the
// real-number DCT pair in double precision, and the IEEE 1180-1990
// accuracy measurement.
#pragma once

#include <cstdint>
#include <functional>

namespace qxvtest::gdct {

// Inverse DCT of a transposed block by its count path. out8: 8-bit output
// (0..255), else 16-bit (-256..255). Every one of the 64 outputs is set.
void aanIdct(const int16_t* src, int32_t count, bool out8, int32_t out[64]);

// Interleaved-chroma pair on one channel: forward of 8x8 samples (row-major)
// and inverse before its clamp (the value after the shift by 6).
void c2Fwd(const uint8_t* samples, int16_t coeffs[64]);
void c2InvUnclamped(const int16_t* coeffs, int16_t out[64]);

// DV 2-4-8 transforms in place.
void dv248Fwd(int16_t b[64]);
void dv248Inv(int16_t b[64]);
void dv248Reduced(int16_t b[64]);

// Real-number transforms (orthonormal 8x8 DCT-II and its inverse, raster
// order: element 8v + u for vertical frequency v).
void realFdct(const double in[64], double out[64]);
void realIdct(const double in[64], double out[64]);
// The 2-4-8 forward transform in real numbers.
void realDv248Fwd(const double in[64], double out[64]);

// IEEE 1180-1990: `blocks` blocks of the standard's generator over
// [-lo, hi] (sign -1 negates the samples), a double forward DCT rounded and
// clipped to -2048..2047, a double reference IDCT rounded and clipped to
// -256..255, and the IDCT under test (raster-order coefficients in, 64
// outputs which are clipped to -256..255 here).
struct Ieee1180Figures {
  int peak = 0;
  double pixelMseMax = 0, overallMse = 0, pixelMeanMax = 0, overallMean = 0;
  bool zeroInZeroOut = false;
  bool passes() const;
};
using IdctUnderTest = std::function<void(const int16_t* coeffs, int32_t* out)>;
Ieee1180Figures ieee1180(int lo, int hi, int sign, const IdctUnderTest& idct, int blocks = 10000);

}  // namespace qxvtest::gdct
