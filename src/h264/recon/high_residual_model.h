// Residual arithmetic of the High-depth H.264 reconstructions (and of the
// 8-bit 4:2:2 chroma forms, which run the same steps on 16-bit values): the
// dequantisation, the inverse 4x4 and 8x8 transforms, the DC transforms, and
// the clipped addition into the plane. Scalar; the exports run it directly.
//
// Width: templated over the coefficient type C.
//   C = int32_t: every value is a 32-bit two's-complement integer; sums,
//     products and left shifts wrap modulo 2^32 (done in unsigned
//     arithmetic), >> is arithmetic.
//   C = int16_t: every stored value keeps its low 16 bits; sums and
//     products are formed from the sign-extended 16-bit values in 32 bits
//     first (the last column sums of the 4x4 transform and their + 32 at
//     full width, then >> 6 stored in 16 bits).
// Clipped addition: Pixel = uint16_t limits each residual to +-maxSample and
// clips the sum to 0..maxSample; Pixel = uint8_t limits it to -256..256 and
// clips through qxvClip255Table (maxSample is then 255).
//
// Blocks are raster order; a block's coefficients are transformed in place.
// Plane steps count samples and are applied as sign-extended offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/arith.h"
#include "core/common.h"
#include "h264/entropy/transform_arith.h"
#include "core/clip_table.h"
#include "h264/recon/luma_residual_model.h"

// The low bits of a 32-bit value as a C.
template <class C>
QXV_INLINE C ownStoreHigh(uint32_t v) {
  return static_cast<C>(static_cast<std::make_unsigned_t<C>>(v));
}

// Dequantisation with a rounding right shift below q6 = base, else a left
// shift: (c * s + 2^(base - 1 - q6)) >> (base - q6), or (c * s) << (q6 -
// base). base 4: 4x4 blocks; base 6: 8x8 blocks and the 16x16 and 4:2:2 DC.
// Needs q6 <= base + 31 - 16 (the callers' quantisers give q6 <= 14).
template <class C>
QXV_INLINE C ownDequantHigh(int32_t c, int32_t s, int q6, int base) {
  const uint32_t prod = static_cast<uint32_t>(c) * static_cast<uint32_t>(s);
  if (q6 < base)
    return ownStoreHigh<C>(
        static_cast<uint32_t>(static_cast<int32_t>(prod + (1u << (base - 1 - q6))) >> (base - q6)));
  return ownStoreHigh<C>(prod << (q6 - base));
}

// The arithmetic policies of the 4x4 transform for a coefficient type:
// rows and column terms in A, the last column sums and the rounding in W.
template <class C>
struct ownHighPolicy;
template <>
struct ownHighPolicy<int32_t> {
  using A = ownArithWrap32;
  using W = ownArithWrap32;
};
template <>
struct ownHighPolicy<int16_t> {
  using A = ownArithWrap16;
  using W = ownArithWrap32;
};

// (x + 32) >> 6 of a DC-only block: for 32-bit values the sum wraps, for
// 16-bit ones it is exact.
template <class C>
QXV_INLINE int32_t ownDCOnlyHigh(C dc) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(dc)) + 32u) >> 6;
}

// Adds one residual value to a sample, clipped as described above.
template <class Pixel>
QXV_INLINE Pixel ownAddClippedHigh(Pixel p, int32_t r, int32_t maxSample) {
  if constexpr (std::is_same_v<Pixel, uint8_t>) {
    (void)maxSample;
    const int32_t rl = r < -256 ? -256 : (r > 256 ? 256 : r);
    return ownClip255()[p + rl];
  } else {
    const int32_t rl = r < -maxSample ? -maxSample : (r > maxSample ? maxSample : r);
    const int32_t v = static_cast<int32_t>(p) + rl;
    return static_cast<Pixel>(v < 0 ? 0 : (v > maxSample ? maxSample : v));
  }
}

// Adds an n x n residual block (raster) to the plane at p.
template <int N, class Pixel, class C>
QXV_INLINE void ownAddBlockHigh(Pixel* p, ptrdiff_t step, const C* r, int32_t maxSample) {
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) p[y * step + x] = ownAddClippedHigh(p[y * step + x], r[N * y + x], maxSample);
}

// Adds one value to the n x n block at p.
template <int N, class Pixel>
QXV_INLINE void ownAddConstHigh(Pixel* p, ptrdiff_t step, int32_t r, int32_t maxSample) {
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) p[y * step + x] = ownAddClippedHigh(p[y * step + x], r, maxSample);
}

// How a coded block is turned into its residual.
struct ownHighScale {
  const int16_t* levelScale;  // raster, 16 or 64 entries
  int q6;                     // qp / 6
  bool lossless;              // bypass with qp 0: the values are the residual
};

// One coded 4x4 block at p from the 16 values c (transformed in place).
// With `dc` given, position 0 takes *dc (not scaled again) and positions
// 1..15 are dequantised; otherwise all 16 are. Lossless: the values (with
// *dc in position 0) are added unchanged.
template <class Pixel, class C>
QXV_INLINE void ownResidual4x4High(Pixel* p, ptrdiff_t step, C* c, const C* dc, const ownHighScale& s,
                                   int32_t maxSample) {
  if (!s.lossless) {
    for (int i = dc ? 1 : 0; i < 16; ++i) c[i] = ownDequantHigh<C>(c[i], s.levelScale[i], s.q6, 4);
  }
  if (dc) c[0] = *dc;
  if (!s.lossless) {
    using P = ownHighPolicy<C>;
    ownInvTransform4x4<typename P::A, typename P::W>(c, c);
  }
  ownAddBlockHigh<4>(p, step, c, maxSample);
}

// One coded 8x8 block at p from the 64 values c (dequantised and transformed
// in place: rows, then columns, each column result (x + 32) >> 6). A block
// whose positions 1..63 are zero adds (c0 + 32) >> 6 of its dequantised DC,
// which is what the passes give.
template <class Pixel>
QXV_INLINE void ownResidual8x8High(Pixel* p, ptrdiff_t step, int32_t* c, const ownHighScale& s, int32_t maxSample) {
  if (s.lossless) {
    ownAddBlockHigh<8>(p, step, c, maxSample);
    return;
  }
  bool acZero = true;
  for (int i = 1; i < 64; ++i) acZero = acZero && c[i] == 0;
  for (int i = 0; i < 64; ++i) c[i] = ownDequantHigh<int32_t>(c[i], s.levelScale[i], s.q6, 6);
  if (acZero) {
    ownAddConstHigh<8>(p, step, ownDCOnlyHigh(c[0]), maxSample);
    return;
  }
  for (int y = 0; y < 8; ++y) ownInv8LevelScale<ownArithWrap32>(c + 8 * y);
  for (int x = 0; x < 8; ++x) {
    int32_t col[8];
    for (int y = 0; y < 8; ++y) col[y] = c[8 * y + x];
    ownInv8LevelScale<ownArithWrap32>(col);
    for (int y = 0; y < 8; ++y) c[8 * y + x] = ownDCOnlyHigh(col[y]);
  }
  ownAddBlockHigh<8>(p, step, c, maxSample);
}

// The block of a 16x16 or chroma macroblock that has no AC values but the
// DC value dc: none (dc 0), the top-left sample only (lossless), or
// (dc + 32) >> 6 on all 16 samples.
template <class Pixel, class C>
QXV_INLINE void ownDCBlockHigh(Pixel* p, ptrdiff_t step, C dc, bool lossless, int32_t maxSample) {
  if (dc == 0) return;
  if (lossless)
    p[0] = ownAddClippedHigh(p[0], dc, maxSample);
  else
    ownAddConstHigh<4>(p, step, ownDCOnlyHigh(dc), maxSample);
}

// One 4x4 block of a macroblock whose blocks take their DC from a DC block:
// coded (the next 16 values at c) or DC only.
template <class Pixel, class C>
QXV_INLINE void ownBlockWithDCHigh(Pixel* p, ptrdiff_t step, C* c, C dc, const ownHighScale& s, int32_t maxSample) {
  if (c)
    ownResidual4x4High(p, step, c, &dc, s, maxSample);
  else
    ownDCBlockHigh(p, step, dc, s.lossless, maxSample);
}

// ---------------------------------------------------------------------------
// DC transforms, in place.

// Intra16x16 luma DC (16 values, raster 4x4 of the blocks): the Hadamard
// transform (columns, then rows), then each value (f * s + 2^(5 - q6)) >>
// (6 - q6) below q6 6, else (f * s) << (q6 - 6).
QXV_INLINE void ownLumaDCHigh(int32_t* dc, int32_t s, int q6) {
  ownHadamard4x4<ownArithWrap32>(dc);
  for (int i = 0; i < 16; ++i) dc[i] = ownDequantHigh<int32_t>(dc[i], s, q6, 6);
}

// 4:2:0 chroma DC (2x2): the Hadamard transform, then ((f * s) << q6) >> 5.
QXV_INLINE void ownChromaDC420High(int32_t* dc, int32_t s, int q6) {
  ownHadamard2x2<ownArithWrap32>(dc);
  for (int i = 0; i < 4; ++i) {
    const uint32_t prod = static_cast<uint32_t>(dc[i]) * static_cast<uint32_t>(s);
    dc[i] = static_cast<int32_t>(prod << q6) >> 5;
  }
}

// 4:2:2 chroma DC (2 columns by 4 rows, raster): each column through the
// four-point Hadamard, then each row through the two-point one, then each
// value dequantised with base 6 at q = QPdc / 6.
template <class C>
QXV_INLINE void ownChromaDC422High(C* dc, int32_t s, int q) {
  using A = std::conditional_t<std::is_same_v<C, int16_t>, ownArithWrap16, ownArithWrap32>;
  for (int x = 0; x < 2; ++x) ownHadamard4<A>(dc[x], dc[2 + x], dc[4 + x], dc[6 + x]);
  for (int y = 0; y < 4; ++y) ownHadamard2<A>(dc[2 * y], dc[2 * y + 1]);
  for (int i = 0; i < 8; ++i) dc[i] = ownDequantHigh<C>(dc[i], s, q, 6);
}
