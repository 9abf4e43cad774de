// 16-wide 8-bit luma kernels (SSSE3), from the templates of luma_interp_wide.h.
#include "h264/inter/luma_interp_wide.h"

// The two digits in an entry's name are its quarter-sample position (Dx, Dy), fixed as template
// arguments so that wideRows picks its branch at compile time. Here (1, 0) averages the row's half
// sample with the full sample at its left; 30 uses the one at its right.
void ownqxviInterpolateLuma16xN_10_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 1, 0>(a);
}
void ownqxviInterpolateLuma16xN_20_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 2, 0>(a);
}
void ownqxviInterpolateLuma16xN_30_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 3, 0>(a);
}
void ownqxviInterpolateLuma16xN_01_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 0, 1>(a);
}
void ownqxviInterpolateLuma16xN_11_H264_8u(const InterpolateKernelArgs_H264* a) {
  // Diagonal positions skip the centre sample: the half sample of row y is averaged with that of
  // column 0. 31 moves to column 1, 13 to row y + 1, 33 to both.
  ownluma::interpolateWide<16, 1, 1>(a);
}
void ownqxviInterpolateLuma16xN_21_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 2, 1>(a);
}
void ownqxviInterpolateLuma16xN_31_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 3, 1>(a);
}
void ownqxviInterpolateLuma16xN_02_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 0, 2>(a);
}
void ownqxviInterpolateLuma16xN_12_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 1, 2>(a);
}
// The centre sample alone, with no second average. It still needs horizontal sums of rows -2 ..
// h+2, so a height of 16 filters 21 rows.
void ownqxviInterpolateLuma16xN_22_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 2, 2>(a);
}
void ownqxviInterpolateLuma16xN_32_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 3, 2>(a);
}
void ownqxviInterpolateLuma16xN_03_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 0, 3>(a);
}
void ownqxviInterpolateLuma16xN_13_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 1, 3>(a);
}
void ownqxviInterpolateLuma16xN_23_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 2, 3>(a);
}
void ownqxviInterpolateLuma16xN_33_H264_8u(const InterpolateKernelArgs_H264* a) {
  ownluma::interpolateWide<16, 3, 3>(a);
}
