// 8-wide 8-bit luma kernels (SSSE3), from the templates of luma_interp_wide.h.
#include "h264/inter/luma_interp_wide.h"

// An 8-wide unit stores two rows at a time, so the height must be even: a height of 5 would write
// 6 rows. The aligned-store test in wideBody applies to width 16 alone, so the destination here
// may have any alignment.
void ownqxviInterpolateLuma8xN_10_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 1, 0>(a); }
void ownqxviInterpolateLuma8xN_20_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 2, 0>(a); }
void ownqxviInterpolateLuma8xN_30_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 3, 0>(a); }
// The column loop tests the height after storing a unit, so at least two rows are written whatever
// the height.
void ownqxviInterpolateLuma8xN_01_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 0, 1>(a); }
void ownqxviInterpolateLuma8xN_11_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 1, 1>(a); }
// Averages the centre sample with the half sample of the same row, both from one table of
// horizontal sums; 23 takes the half sample of row y + 1.
void ownqxviInterpolateLuma8xN_21_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 2, 1>(a); }
void ownqxviInterpolateLuma8xN_31_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 3, 1>(a); }
void ownqxviInterpolateLuma8xN_02_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 0, 2>(a); }
// The half sample to average with lies in column 0, so a separate vertical filter runs beside the
// centre sums; 32 starts it at column 1.
void ownqxviInterpolateLuma8xN_12_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 1, 2>(a); }
void ownqxviInterpolateLuma8xN_22_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 2, 2>(a); }
void ownqxviInterpolateLuma8xN_32_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 3, 2>(a); }
void ownqxviInterpolateLuma8xN_03_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 0, 3>(a); }
void ownqxviInterpolateLuma8xN_13_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 1, 3>(a); }
void ownqxviInterpolateLuma8xN_23_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 2, 3>(a); }
void ownqxviInterpolateLuma8xN_33_H264_8u(const InterpolateKernelArgs_H264* a) { ownluma::interpolateWide<8, 3, 3>(a); }
