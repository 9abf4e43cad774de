// Sequence and picture parameter sets (H.264 7.3.2.1, 7.3.2.2), with the
// scaling lists resolved by the fall-back rules, and the tables that the
// rest of the decoder shares (scans, default matrices, chroma QP).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "conformance/h264/bitreader.h"
#include "conformance/h264/error.h"

namespace qxvconf {

// Scaling lists in the syntax's order (zig-zag scan position), lists 0..5
// 4x4 (Intra Y, Cb, Cr, Inter Y, Cb, Cr), lists 6..11 8x8 (Intra Y, Inter Y,
// Intra Cb, Inter Cb, Intra Cr, Inter Cr).
struct ScalingLists {
  std::array<std::array<uint8_t, 16>, 6> list4x4{};
  std::array<std::array<uint8_t, 64>, 6> list8x8{};
};

struct Sps {
  int profileIdc = 0;
  int constraintFlags = 0;  // constraint_set0_flag in bit 7 .. constraint_set5_flag in bit 2
  int levelIdc = 0;
  int id = 0;
  int chromaFormatIdc = 1;  // 0 monochrome, 1 4:2:0, 2 4:2:2, 3 4:4:4
  bool separateColourPlane = false;
  int bitDepthLuma = 8;
  int bitDepthChroma = 8;
  bool transformBypass = false;  // qpprime_y_zero_transform_bypass_flag
  bool scalingMatrixPresent = false;
  ScalingLists scaling;  // resolved (flat when absent)
  int log2MaxFrameNum = 4;
  int pocType = 0;
  int log2MaxPocLsb = 4;
  bool deltaPicOrderAlwaysZero = false;
  int offsetForNonRefPic = 0;
  int offsetForTopToBottomField = 0;
  std::vector<int32_t> offsetForRefFrame;
  int maxNumRefFrames = 0;
  bool gapsInFrameNumAllowed = false;
  int widthMbs = 0;
  int heightMapUnits = 0;
  bool frameMbsOnly = true;
  bool mbAdaptiveFrameField = false;
  bool direct8x8Inference = false;
  bool cropping = false;
  int cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;  // in the syntax's units
  bool vuiPresent = false;
  bool bitstreamRestriction = false;
  int maxNumReorderFrames = -1;  // -1: not signalled
  int maxDecFrameBuffering = -1;

  int chromaArrayType() const { return separateColourPlane ? 0 : chromaFormatIdc; }
  int subWidthC() const { return chromaFormatIdc == 3 ? 1 : 2; }
  int subHeightC() const { return chromaFormatIdc == 1 ? 2 : 1; }
  int mbWidthC() const { return chromaArrayType() == 0 ? 0 : 16 / subWidthC(); }
  int mbHeightC() const { return chromaArrayType() == 0 ? 0 : 16 / subHeightC(); }
  int heightMbs() const { return heightMapUnits * (frameMbsOnly ? 1 : 2); }
  int qpBdOffsetY() const { return 6 * (bitDepthLuma - 8); }
  int qpBdOffsetC() const { return 6 * (bitDepthChroma - 8); }
  // The cropped picture in luma samples.
  int cropUnitX() const { return chromaArrayType() == 0 ? 1 : subWidthC(); }
  int cropUnitY() const { return (chromaArrayType() == 0 ? 1 : subHeightC()) * (frameMbsOnly ? 1 : 2); }
  int outputWidth() const { return 16 * widthMbs - cropUnitX() * (cropLeft + cropRight); }
  int outputHeight() const { return 16 * heightMbs() - cropUnitY() * (cropTop + cropBottom); }
};

struct Pps {
  int id = 0;
  int spsId = 0;
  bool cabac = false;
  bool bottomFieldPicOrderPresent = false;
  int numSliceGroups = 1;
  int numRefIdxActive[2] = {1, 1};  // defaults, minus1 + 1
  bool weightedPred = false;
  int weightedBipredIdc = 0;
  int picInitQp = 26;
  int picInitQs = 26;
  int chromaQpIndexOffset = 0;
  int secondChromaQpIndexOffset = 0;
  bool deblockingControlPresent = false;
  bool constrainedIntraPred = false;
  bool redundantPicCntPresent = false;
  bool transform8x8Mode = false;
  bool scalingMatrixPresent = false;
  ScalingLists scaling;  // resolved against the SPS
};

// Parses an SPS NAL payload. Features outside the decoder's reach give
// Unsupported errors naming them.
Error parseSps(RbspReader& r, Sps& sps);
// Parses a PPS payload; `spsTable` holds the SPSs received so far, by id
// (null entries: not received).
Error parsePps(RbspReader& r, const std::array<const Sps*, 32>& spsTable, Pps& pps);

// Zig-zag scan of an n x n block (frame macroblocks): scan position ->
// raster index, walked along the anti-diagonals as the standard's figure
// draws it (odd diagonals top-right to bottom-left, even ones upwards).
template <size_t N>
constexpr std::array<uint8_t, N * N> zigzagScan() {
  std::array<uint8_t, N * N> s{};
  size_t k = 0;
  const int n = static_cast<int>(N);
  for (int d = 0; d <= 2 * n - 2; ++d) {
    if (d & 1) {
      for (int row = d < n ? 0 : d - n + 1; row <= d && row < n; ++row)
        s[k++] = static_cast<uint8_t>(row * n + d - row);
    } else {
      for (int row = d < n ? d : n - 1; row >= 0 && d - row < n; --row)
        s[k++] = static_cast<uint8_t>(row * n + d - row);
    }
  }
  return s;
}
inline constexpr std::array<uint8_t, 16> kZigzag4x4 = zigzagScan<4>();
inline constexpr std::array<uint8_t, 64> kZigzag8x8 = zigzagScan<8>();
// The field scans of field macroblocks (Tables 8-13 and 8-14): scan
// position to raster index.
inline constexpr std::array<uint8_t, 16> kField4x4 = {0, 4, 1, 8, 12, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
inline constexpr std::array<uint8_t, 64> kField8x8 = {
    0,  8,  16, 1,  9,  24, 32, 17, 2,  25, 40, 48, 56, 33, 10, 3,  18, 41, 49, 57, 26, 11,
    4,  19, 34, 42, 50, 58, 27, 12, 5,  20, 35, 43, 51, 59, 28, 13, 6,  21, 36, 44, 52, 60,
    29, 14, 22, 37, 45, 53, 61, 30, 7,  15, 38, 46, 54, 62, 23, 31, 39, 47, 55, 63};

// A scaling list (zig-zag order, as coded) in raster order of its block, the
// order the library's level-scale generators take.
template <size_t N>
std::array<uint8_t, N> scalingListToRaster(const std::array<uint8_t, N>& list) {
  std::array<uint8_t, N> raster{};
  for (size_t k = 0; k < N; ++k) raster[N == 16 ? kZigzag4x4[k] : kZigzag8x8[k]] = list[k];
  return raster;
}

// Tables of the standard.
// Default scaling lists (Table 7-3, 7-4), in zig-zag order.
extern const std::array<uint8_t, 16> kDefault4x4Intra;
extern const std::array<uint8_t, 16> kDefault4x4Inter;
extern const std::array<uint8_t, 64> kDefault8x8Intra;
extern const std::array<uint8_t, 64> kDefault8x8Inter;
// QPc as a function of qPI 0..51 (Table 8-15).
int chromaQpFromIndex(int qPI);

}  // namespace qxvconf
