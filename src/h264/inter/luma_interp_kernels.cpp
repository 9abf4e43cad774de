// The full-sample copies and the 8-bit luma kernel table.
#include "h264/inter/luma_interp_simd.h"

namespace {

using namespace ownluma;

template <int W>
QXV_INLINE void copyRow(uint8_t* d, const uint8_t* s) {
  if constexpr (W == 4)
    ownStore4(d, ownLoad4(s));
  else if constexpr (W == 8)
    ownStore8(d, ownLoad8(s));
  else
    ownStore16(d, ownLoad16(s));
}

// Rows whose first one straddles a 64-byte line, moved in pieces that do not.
template <int W>
__attribute__((noinline, cold)) void copyRowsAvoidingLines(const InterpolateKernelArgs_H264* a) {
  copyRows<W, true>(a->dst, a->dstStep, a->src, a->srcStep, a->height);
}

// W bytes of each row, four rows per pass.
template <int W>
void copyLuma(const InterpolateKernelArgs_H264* a) {
  const uint8_t* s = a->src;
  if (const bool crosses = crossesLine<W, false>(s); QXV_UNLIKELY(crosses)) return copyRowsAvoidingLines<W>(a);
  uint8_t* d = a->dst;
  const ptrdiff_t ss = a->srcStep, ds = a->dstStep;
  const int h = a->height;
  for (int y = 0; y < h; y += 4, s += 4 * ss, d += 4 * ds) {
    copyRow<W>(d, s);
    copyRow<W>(d + ds, s + ss);
    copyRow<W>(d + 2 * ds, s + 2 * ss);
    copyRow<W>(d + 3 * ds, s + 3 * ss);
  }
}

}  // namespace

void ownqxviCopyLuma4xN_H264_8u(const InterpolateKernelArgs_H264* a) { copyLuma<4>(a); }
void ownqxviCopyLuma8xN_H264_8u(const InterpolateKernelArgs_H264* a) { copyLuma<8>(a); }
void ownqxviCopyLuma16xN_H264_8u(const InterpolateKernelArgs_H264* a) { copyLuma<16>(a); }

namespace {

// One width group, slot (dy << 2) | dx.
using LumaGroup = std::array<ownInterpolateKernel*, 16>;

constexpr LumaGroup kGroup4 = {{
    ownqxviCopyLuma4xN_H264_8u, ownqxviInterpolateLuma4xN_10_H264_8u, ownqxviInterpolateLuma4xN_20_H264_8u,
    ownqxviInterpolateLuma4xN_30_H264_8u, ownqxviInterpolateLuma4xN_01_H264_8u, ownqxviInterpolateLuma4xN_11_H264_8u,
    ownqxviInterpolateLuma4xN_21_H264_8u, ownqxviInterpolateLuma4xN_31_H264_8u, ownqxviInterpolateLuma4xN_02_H264_8u,
    ownqxviInterpolateLuma4xN_12_H264_8u, ownqxviInterpolateLuma4xN_22_H264_8u, ownqxviInterpolateLuma4xN_32_H264_8u,
    ownqxviInterpolateLuma4xN_03_H264_8u, ownqxviInterpolateLuma4xN_13_H264_8u, ownqxviInterpolateLuma4xN_23_H264_8u,
    ownqxviInterpolateLuma4xN_33_H264_8u}};
constexpr LumaGroup kGroup8 = {{
    ownqxviCopyLuma8xN_H264_8u, ownqxviInterpolateLuma8xN_10_H264_8u,
    ownqxviInterpolateLuma8xN_20_H264_8u, ownqxviInterpolateLuma8xN_30_H264_8u,
    ownqxviInterpolateLuma8xN_01_H264_8u, ownqxviInterpolateLuma8xN_11_H264_8u,
    ownqxviInterpolateLuma8xN_21_H264_8u, ownqxviInterpolateLuma8xN_31_H264_8u,
    ownqxviInterpolateLuma8xN_02_H264_8u, ownqxviInterpolateLuma8xN_12_H264_8u,
    ownqxviInterpolateLuma8xN_22_H264_8u, ownqxviInterpolateLuma8xN_32_H264_8u,
    ownqxviInterpolateLuma8xN_03_H264_8u, ownqxviInterpolateLuma8xN_13_H264_8u,
    ownqxviInterpolateLuma8xN_23_H264_8u, ownqxviInterpolateLuma8xN_33_H264_8u}};
constexpr LumaGroup kGroup16 = {{
    ownqxviCopyLuma16xN_H264_8u, ownqxviInterpolateLuma16xN_10_H264_8u,
    ownqxviInterpolateLuma16xN_20_H264_8u, ownqxviInterpolateLuma16xN_30_H264_8u,
    ownqxviInterpolateLuma16xN_01_H264_8u, ownqxviInterpolateLuma16xN_11_H264_8u,
    ownqxviInterpolateLuma16xN_21_H264_8u, ownqxviInterpolateLuma16xN_31_H264_8u,
    ownqxviInterpolateLuma16xN_02_H264_8u, ownqxviInterpolateLuma16xN_12_H264_8u,
    ownqxviInterpolateLuma16xN_22_H264_8u, ownqxviInterpolateLuma16xN_32_H264_8u,
    ownqxviInterpolateLuma16xN_03_H264_8u, ownqxviInterpolateLuma16xN_13_H264_8u,
    ownqxviInterpolateLuma16xN_23_H264_8u, ownqxviInterpolateLuma16xN_33_H264_8u}};

constexpr std::array<ownInterpolateKernel*, 64> groups(const LumaGroup& g0, const LumaGroup& g1, const LumaGroup& g2,
                                                       const LumaGroup& g3) {
  std::array<ownInterpolateKernel*, 64> t{};
  for (int s = 0; s < 16; ++s) t[s] = g0[s], t[16 + s] = g1[s], t[32 + s] = g2[s], t[48 + s] = g3[s];
  return t;
}

}  // namespace

// Widths 4, 8 and 16; the group of widths 24 and 28 (no entry passes them)
// repeats the width-16 group.
constexpr std::array<ownInterpolateKernel*, 64> LumaInterpolateTable_H264_8u =
    groups(kGroup4, kGroup8, kGroup16, kGroup16);
