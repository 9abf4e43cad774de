// Box lowpass filters: the 3x3 and 5x5 mean of 8u, 16s and 32f samples with
// 1, 3 or 4 interleaved channels (with 4, the fourth keeps what the
// destination held), as separable column and row passes over a row buffer.
//
// Region and border: src addresses the first sample of the region; the
// filter reads r = 1 (3x3) or r = 2 (5x5) rows above and below it and r
// pixels left and right of it, and writes exactly width x height pixels of
// dst. Steps are signed byte counts for every sample type. Nothing is
// replicated or clipped; the caller provides the border.
//
// Row buffer: one row of column results per band, from ownAllocBuffer8u
// (16-byte aligned), of element type u16 (8u), u32/i32 (16s) or f32 (32f).
// Element i, 0 <= i < (width + 2r) * ch, is the column result of source
// element i of the window row, counted from the first sample of the left
// border pixel:
//   3x3 8u   r0 + r1 + r2, exact in u16 (<= 765)
//   3x3 16s  (r0 + 32768) + (r1 + 32768) + (r2 + 32768) in u32 (bias 98304)
//   3x3 32f  (r0 + r1) + r2 in single precision
//   5x5 8u   the five-row sum, exact in u16 (<= 1275)
//   5x5 16s  the signed five-row sum in i32, no bias
//   5x5 32f  a single-precision running sum: the five-row sum of the first
//            window, then (c - top) + bottom per row moved down.
//
// Kernel forms (counts are elements = pixels x channels; steps are bytes;
// the row buffer needs no alignment; no kernel returns a value or checks
// anything):
//   column      (src, rowBuffer, count, srcStep): rowBuffer[i] = f(src[i],
//               src[i + step], src[i + 2 step]) for i < count; src is the top
//               row of the neighbourhood. Element-wise, any count >= 1.
//   init column (src, rowBuffer, count, srcStep): the five-row result of
//               src[i + k step], k = 0..4.
//   update      (src, rowBuffer, count, srcStep): src is the top row of the
//               window the buffer holds; rowBuffer[i] += src[i + 5 step] -
//               src[i] (u16 modulo 2^16 for 8u, i32 modulo 2^32 for 16s,
//               (c - top) + bottom in single precision for 32f).
//   row         (rowBuffer, dst, count): dst[i] = g(rowBuffer[i + k ch]),
//               k = 0..2 (3x3) or 0..4 (5x5), for i < count; C1 any count,
//               C3 multiples of 3, AC4 multiples of 4 (the fourth element of
//               each pixel is read from dst and written back bit for bit).
// Column-type kernels write rowBuffer[0 .. count) and, for the 32f column
// and init kernels, zeros up to the next multiple of 4 elements; the update
// kernels write exactly count elements. Row kernels read rowBuffer[0 ..
// count + 2r ch) and write dst[0 .. count). Sources are read only inside
// their rows [0, count) (3 rows for column kernels, 5 for init, rows 0 and 5
// for update).
//
// Row arithmetic (s = the sum of the taps):
//   8u 3x3   ((s + 5) x 7281) >> 16 in 16-bit lanes (sum modulo 2^16, signed
//            high product, unsigned saturation to a byte); = round(s / 9)
//            for s <= 765
//   8u 5x5   (((s + 13) x 10485) >> 16) >> 2, the last shift logical on the
//            16-bit lane; = round(s / 25) for s <= 6375
//   16s      3x3: the sum of (c_k - 98304) modulo 2^32, 5x5: the plain sum;
//            converted to f32, times f32 1/9 (0x3DE38E39) or 1/25
//            (0x3D23D70A), converted to i32 under the current rounding mode,
//            saturated to i16 (the drivers force round-to-nearest, which
//            gives round(s / 9) and round(s / 25))
//   32f      the single-precision sum in the kernel's own grouping, times the
//            f32 constant, under the current rounding mode:
//            3x3 C1, C3   ((c0 + c1) + c2)
//            3x3 AC4      pixel pairs share c1 + c2 of the even pixel: even
//                         pixels c0 + (c1 + c2), odd (c0 + c1) + c2, the last
//                         pixel of an odd pixel count (c0 + c2) + c1
//            5x5 C1       ((c0 + c4) + (c1 + c2)) + c3 below count rounded
//                         down to 4, (((c0 + c1) + c2) + c3) + c4 after
//            5x5 C3       groups of 8: elements 0..3 (((c0 + c2) + c1) + c3)
//                         + c4, 4..7 (((c0 + c1) + c2) + c3) + c4; of the
//                         r = count mod 8 last ones, the first min(r, 4)
//                         (((c0 + c2) + c1) + c4) + c3, the rest
//                         (((c0 + c1) + c2) + c4) + c3
//            5x5 AC4      a sliding sum per channel: S = ((p0 + p1) + p2) +
//                         p3; per pixel x: S += p(x + 4), out = S x 1/25,
//                         S -= p(x)
//   Column kernels never indexed by the drivers: Gauss [1 2 1] (8u u16,
//   16s u32 with bias 131072, 32f (r0 + r2) + (r1 + r1)) and the signed-byte
//   box (i16).
#pragma once

#include <cstdint>

#include "qxvmd.h"

// ---------------------------------------------------------------------------
// Kernel forms. The pointers are typed by the table slot: T* samples and B*
// buffer elements as listed above.
using ownLowpassColumnKernel = void(const void* src, void* rowBuffer, int32_t count, int32_t srcStep);
using ownLowpassColumnInitKernel = void(const void* src, void* rowBuffer, int32_t count, int32_t srcStep);
using ownLowpassColumnUpdateKernel = void(const void* src, void* rowBuffer, int32_t count, int32_t srcStep);
using ownLowpassRowKernel = void(const void* rowBuffer, void* dst, int32_t count);

// Column kernels (3x3), SSSE3 and scalar twins.
ownLowpassColumnKernel ownqxviLowpass3x3Column_8u, ownqxviLowpass3x3Column_8u_scalar;
ownLowpassColumnKernel ownqxviGauss3x3Column_8u, ownqxviGauss3x3Column_8u_scalar;
ownLowpassColumnKernel ownqxviLowpass3x3Column_16s, ownqxviLowpass3x3Column_16s_scalar;
ownLowpassColumnKernel ownqxviGauss3x3Column_16s, ownqxviGauss3x3Column_16s_scalar;
ownLowpassColumnKernel ownqxviLowpass3x3Column_32f, ownqxviLowpass3x3Column_32f_scalar;
ownLowpassColumnKernel ownqxviGauss3x3Column_32f, ownqxviGauss3x3Column_32f_scalar;
ownLowpassColumnKernel ownqxviLowpass3x3Column_8s, ownqxviLowpass3x3Column_8s_scalar;

// Initial column and column update kernels (5x5).
ownLowpassColumnInitKernel ownqxviLowpass5x5ColumnInit_8u, ownqxviLowpass5x5ColumnInit_8u_scalar;
ownLowpassColumnInitKernel ownqxviLowpass5x5ColumnInit_16s, ownqxviLowpass5x5ColumnInit_16s_scalar;
ownLowpassColumnInitKernel ownqxviLowpass5x5ColumnInit_32f, ownqxviLowpass5x5ColumnInit_32f_scalar;
ownLowpassColumnUpdateKernel ownqxviLowpass5x5ColumnUpdate_8u, ownqxviLowpass5x5ColumnUpdate_8u_scalar;
ownLowpassColumnUpdateKernel ownqxviLowpass5x5ColumnUpdate_16s, ownqxviLowpass5x5ColumnUpdate_16s_scalar;
ownLowpassColumnUpdateKernel ownqxviLowpass5x5ColumnUpdate_32f, ownqxviLowpass5x5ColumnUpdate_32f_scalar;

// Row kernels (3x3 and 5x5).
ownLowpassRowKernel ownqxviLowpass3x3Row_8u_C1, ownqxviLowpass3x3Row_8u_C1_scalar;
ownLowpassRowKernel ownqxviLowpass3x3Row_8u_C3, ownqxviLowpass3x3Row_8u_C3_scalar;
ownLowpassRowKernel ownqxviLowpass3x3Row_8u_AC4, ownqxviLowpass3x3Row_8u_AC4_scalar;
ownLowpassRowKernel ownqxviLowpass3x3Row_16s_C1, ownqxviLowpass3x3Row_16s_C1_scalar;
ownLowpassRowKernel ownqxviLowpass3x3Row_16s_C3, ownqxviLowpass3x3Row_16s_C3_scalar;
ownLowpassRowKernel ownqxviLowpass3x3Row_16s_AC4, ownqxviLowpass3x3Row_16s_AC4_scalar;
ownLowpassRowKernel ownqxviLowpass3x3Row_32f_C1, ownqxviLowpass3x3Row_32f_C1_scalar;
ownLowpassRowKernel ownqxviLowpass3x3Row_32f_C3, ownqxviLowpass3x3Row_32f_C3_scalar;
ownLowpassRowKernel ownqxviLowpass3x3Row_32f_AC4, ownqxviLowpass3x3Row_32f_AC4_scalar;
ownLowpassRowKernel ownqxviLowpass5x5Row_8u_C1, ownqxviLowpass5x5Row_8u_C1_scalar;
ownLowpassRowKernel ownqxviLowpass5x5Row_8u_C3, ownqxviLowpass5x5Row_8u_C3_scalar;
ownLowpassRowKernel ownqxviLowpass5x5Row_8u_AC4, ownqxviLowpass5x5Row_8u_AC4_scalar;
ownLowpassRowKernel ownqxviLowpass5x5Row_16s_C1, ownqxviLowpass5x5Row_16s_C1_scalar;
ownLowpassRowKernel ownqxviLowpass5x5Row_16s_C3, ownqxviLowpass5x5Row_16s_C3_scalar;
ownLowpassRowKernel ownqxviLowpass5x5Row_16s_AC4, ownqxviLowpass5x5Row_16s_AC4_scalar;
ownLowpassRowKernel ownqxviLowpass5x5Row_32f_C1, ownqxviLowpass5x5Row_32f_C1_scalar;
ownLowpassRowKernel ownqxviLowpass5x5Row_32f_C3, ownqxviLowpass5x5Row_32f_C3_scalar;
ownLowpassRowKernel ownqxviLowpass5x5Row_32f_AC4, ownqxviLowpass5x5Row_32f_AC4_scalar;

// ---------------------------------------------------------------------------
// Dispatch tables (read-only). sampleType 0 = 8u, 1 = 16s, 2 = 32f.
//   LowpassColumnTable3x3[9]   slot 2 sampleType: box column; slots 1, 3, 5
//                              Gauss columns, 6 and 7 the 8u box column
//                              again, 8 the signed-byte box column
//   LowpassRowTable3x3[13]     slot 4 sampleType + channels; slot 0 null,
//   LowpassRowTable5x5[13]     slots 2, 6, 10 the C1 kernels
//   LowpassInitTable5x5[3]     slot sampleType
//   LowpassUpdateTable5x5[3]   slot sampleType
inline constexpr int ownLowpassColumnSlot(int sampleType) { return sampleType * 2; }
inline constexpr int ownLowpassRowSlot(int sampleType, int channels) { return sampleType * 4 + channels; }

extern ownLowpassColumnKernel* const LowpassColumnTable3x3[9];
extern ownLowpassRowKernel* const LowpassRowTable3x3[13];
extern ownLowpassColumnInitKernel* const LowpassInitTable5x5[3];
extern ownLowpassColumnUpdateKernel* const LowpassUpdateTable5x5[3];
extern ownLowpassRowKernel* const LowpassRowTable5x5[13];
// The scalar twins in the same slots (boxfilter_scalar.cpp).
extern ownLowpassColumnKernel* const LowpassColumnTable3x3_scalar[9];
extern ownLowpassRowKernel* const LowpassRowTable3x3_scalar[13];
extern ownLowpassColumnInitKernel* const LowpassInitTable5x5_scalar[3];
extern ownLowpassColumnUpdateKernel* const LowpassUpdateTable5x5_scalar[3];
extern ownLowpassRowKernel* const LowpassRowTable5x5_scalar[13];

// ---------------------------------------------------------------------------
// Drivers (boxfilter_paths.cpp) and the internal entry (boxfilter.cpp).

// Internal entry for 8u one-channel regions: -8 for a null src or dst, -6
// for a width or height below 1, -14 for a step below 1, then mask code 33
// runs the 3x3 driver and 55 the 5x5 driver; any other code gives -33.
// Nothing is written on an error.
qxvStatus ownqxviFilterLowpass(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, qxvRegionSize roi,
                               int32_t maskCode);

// Drivers: sampleType 0..2, channels 1, 3 or 4 (2 runs the one-channel
// kernels over twice the elements); no checks. They return 0, or -9 with
// nothing written when the row buffer cannot be had (a size beyond i32
// included). The 16s path computes under round-to-nearest on every thread
// that filters (each band thread sets it and puts back its own mode) and
// leaves the caller's rounding mode as it found it, -9 included.
qxvStatus ownqxviFilterLowpass3x3(const void* src, int32_t srcStep, void* dst, int32_t dstStep, qxvRegionSize roi,
                                  int32_t sampleType, int32_t channels);
// The 5x5 driver splits the rows into bands on an OpenMP team of min(T,
// budget read again) threads, T = ownGetNumThreads(), for 8u with 3 or 4
// channels and 16s with 4 channels or 400 rows and more, unless T = 1;
// every band restarts its running sums, so a split gives the serial result
// for 8u and 16s. The band rows are height / n each, the last band also
// taking height mod n, n the team size the runtime granted.
qxvStatus ownqxviFilterLowpass5x5(const void* src, int32_t srcStep, void* dst, int32_t dstStep, qxvRegionSize roi,
                                  int32_t sampleType, int32_t channels);

// Row-buffer bytes of one band: align16(2r ch + align16(width)) x ch x
// (2 for 8u, 4 otherwise), r = 1 (3x3) or 2 (5x5); a multiple of 32.
inline constexpr int64_t ownLowpassSliceBytes(int32_t width, int32_t channels, int32_t sampleType, int radius) {
  auto align16 = [](int64_t x) { return (x + 15) / 16 * 16; };
  return align16(2 * radius * channels + align16(width)) * channels * (sampleType == 0 ? 2 : 4);
}
// True when the 5x5 driver splits for this type, channel count, height and
// thread budget.
inline constexpr bool ownLowpass5x5Splits(int32_t sampleType, int32_t channels, int32_t height, int budget) {
  if (budget <= 1 || sampleType == 2) return false;
  if (sampleType == 0) return channels != 1;
  return channels > 3 || height >= 400;
}

// Executes a store fence.
void ownStoreFence(void);
