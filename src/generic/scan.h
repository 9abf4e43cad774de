// The three coefficient scan orders of 8x8 blocks. Entry i of a table is the
// raster position (8 * row + column) of scan position i; each table is a
// permutation of 0..63 that starts with 0. The MPEG-4, H.263 and H.261
// coefficient coders read them by name; the scan exports select them by a
// scan type (1 alternate-vertical, 2 alternate-horizontal, anything else
// zigzag) through ownScanTable.
#pragma once

#include <cstdint>

// The zigzag scan of MPEG-2 and MPEG-4.
inline constexpr uint8_t qxvScanZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// The alternate scan of MPEG-2, the alternate-vertical scan of MPEG-4.
inline constexpr uint8_t qxvScanAltVertical[64] = {
    0,  8,  16, 24, 1,  9,  2,  10, 17, 25, 32, 40, 48, 56, 57, 49,
    41, 33, 26, 18, 3,  11, 4,  12, 19, 27, 34, 42, 50, 58, 35, 43,
    51, 59, 20, 28, 5,  13, 6,  14, 21, 29, 36, 44, 52, 60, 37, 45,
    53, 61, 22, 30, 7,  15, 23, 31, 38, 46, 54, 62, 39, 47, 55, 63,
};

// The alternate-horizontal scan of MPEG-4: the transpose of the
// alternate-vertical scan.
inline constexpr uint8_t qxvScanAltHorizontal[64] = {
    0,  1,  2,  3,  8,  9,  16, 17, 10, 11, 4,  5,  6,  7,  15, 14,
    13, 12, 19, 18, 24, 25, 32, 33, 26, 27, 20, 21, 22, 23, 28, 29,
    30, 31, 34, 35, 40, 41, 48, 49, 42, 43, 36, 37, 38, 39, 44, 45,
    46, 47, 50, 51, 56, 57, 58, 59, 52, 53, 54, 55, 60, 61, 62, 63,
};

// The table a scan type selects: 1 alternate-vertical, 2 alternate-
// horizontal, any other value zigzag.
inline constexpr const uint8_t* ownScanTable(int32_t scanType) {
  return scanType == 1 ? qxvScanAltVertical : scanType == 2 ? qxvScanAltHorizontal : qxvScanZigzag;
}

// ---------------------------------------------------------------------------
// Kernels on 8x8 blocks of 16-bit coefficients (64 contiguous values; source
// and destination must not overlap). No checks.

// Raster order into scan order. count >= 20: all 64 values moved. count
// 1..19: the destination is cleared, then the source is walked in scan order
// and its first `count` non-zero values are stored at their scan positions;
// the walk stops there.
using ownScanFwdKernel = void(const int16_t* pSrc, int16_t* pDst, int32_t count, const uint8_t* scan);
// Scan order into raster order: the destination is cleared, position 0 is
// copied, then scan positions 1..lastIndex (0..63).
using ownScanInvKernel = void(const int16_t* pSrc, int16_t* pDst, int32_t lastIndex, const uint8_t* scan);
// The number of zero values among the 64 (0..64).
using ownCountZerosKernel = uint32_t(const int16_t* pSrc);

ownScanFwdKernel ownqxviScanFwd_16s;
ownScanInvKernel ownqxviScanInv_16s;
// SSSE3, any alignment.
ownCountZerosKernel ownqxviCountZeros8x8_16s;

// Scalar twin.
ownCountZerosKernel ownqxviCountZeros8x8_16s_scalar;
