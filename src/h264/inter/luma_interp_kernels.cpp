// The full-sample copies and the 8-bit luma kernel table.
#include "h264/inter/luma_simd.h"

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

// W bytes of each row, four rows per pass; rows whose first one straddles a
// 64-byte line are moved in pieces that do not.
template <int W>
void copyLuma(const InterpolateKernelArgs_H264* a) {
  const uint8_t* s = a->src;
  uint8_t* d = a->dst;
  const ptrdiff_t ss = a->srcStep, ds = a->dstStep;
  const int h = a->height;
  if (const bool crosses = crossesLine<W, false>(s); QXV_UNLIKELY(crosses)) {
    for (int y = 0; y < h; ++y) copyAvoidingLines(d + y * ds, s + y * ss, W);
    return;
  }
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
    ownqxviCopyLuma8xN_H264_8u, ownqxviInterpolateLumaModel_H264_8u<8, 1, 0>,
    ownqxviInterpolateLumaModel_H264_8u<8, 2, 0>, ownqxviInterpolateLumaModel_H264_8u<8, 3, 0>,
    ownqxviInterpolateLumaModel_H264_8u<8, 0, 1>, ownqxviInterpolateLumaModel_H264_8u<8, 1, 1>,
    ownqxviInterpolateLumaModel_H264_8u<8, 2, 1>, ownqxviInterpolateLumaModel_H264_8u<8, 3, 1>,
    ownqxviInterpolateLumaModel_H264_8u<8, 0, 2>, ownqxviInterpolateLumaModel_H264_8u<8, 1, 2>,
    ownqxviInterpolateLumaModel_H264_8u<8, 2, 2>, ownqxviInterpolateLumaModel_H264_8u<8, 3, 2>,
    ownqxviInterpolateLumaModel_H264_8u<8, 0, 3>, ownqxviInterpolateLumaModel_H264_8u<8, 1, 3>,
    ownqxviInterpolateLumaModel_H264_8u<8, 2, 3>, ownqxviInterpolateLumaModel_H264_8u<8, 3, 3>}};
constexpr LumaGroup kGroup16 = {{
    ownqxviCopyLuma16xN_H264_8u, ownqxviInterpolateLumaModel_H264_8u<16, 1, 0>,
    ownqxviInterpolateLumaModel_H264_8u<16, 2, 0>, ownqxviInterpolateLumaModel_H264_8u<16, 3, 0>,
    ownqxviInterpolateLumaModel_H264_8u<16, 0, 1>, ownqxviInterpolateLumaModel_H264_8u<16, 1, 1>,
    ownqxviInterpolateLumaModel_H264_8u<16, 2, 1>, ownqxviInterpolateLumaModel_H264_8u<16, 3, 1>,
    ownqxviInterpolateLumaModel_H264_8u<16, 0, 2>, ownqxviInterpolateLumaModel_H264_8u<16, 1, 2>,
    ownqxviInterpolateLumaModel_H264_8u<16, 2, 2>, ownqxviInterpolateLumaModel_H264_8u<16, 3, 2>,
    ownqxviInterpolateLumaModel_H264_8u<16, 0, 3>, ownqxviInterpolateLumaModel_H264_8u<16, 1, 3>,
    ownqxviInterpolateLumaModel_H264_8u<16, 2, 3>, ownqxviInterpolateLumaModel_H264_8u<16, 3, 3>}};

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
