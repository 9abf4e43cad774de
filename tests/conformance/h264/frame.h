// Decoded pictures as the conformance decoder outputs them (cropped, three
// planes of samples up to 16 bits), raw planar files in ffmpeg's rawvideo
// layout, per-frame MD5s as framemd5 writes them, and the first difference
// between two pictures by macroblock and plane.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qxvconf {

struct Frame {
  int width = 0, height = 0;  // luma samples of the cropped picture
  int chromaFormat = 1;       // 0 monochrome, 1 4:2:0, 2 4:2:2
  int bitDepth = 8;
  int cropLeft = 0, cropTop = 0;  // luma samples cropped away on the left and top (macroblock positions)
  std::array<std::vector<uint16_t>, 3> planes;

  int planeWidth(int p) const { return p == 0 ? width : (chromaFormat == 0 ? 0 : (width + 1) / 2); }
  int planeHeight(int p) const {
    return p == 0 ? height : (chromaFormat == 1 ? (height + 1) / 2 : (chromaFormat == 0 ? 0 : height));
  }
  // Sizes the planes for the fields above (samples zero).
  void allocate();
  // The frame as rawvideo bytes: planes Y, Cb, Cr, one byte per sample at 8
  // bits, two (little-endian) above.
  std::vector<uint8_t> raw() const;
  std::string md5() const;
};

// Reads frame `index` of a raw planar file into `f`, whose size, format and
// depth are set; false when the file holds no such frame.
bool readRawFrame(const std::string& path, int index, Frame& f);

// The first sample that differs, in macroblock raster order (macroblocks
// counted from the uncropped picture's origin), then plane Y, Cb, Cr, then
// raster order inside the macroblock.
struct Difference {
  bool found = false;
  int mbX = 0, mbY = 0, plane = 0;
  int x = 0, y = 0;  // in the plane
  int got = 0, want = 0;
  std::string describe() const;
};
Difference firstDifference(const Frame& got, const Frame& want);

// PSNR (99 dB for equal planes) and the largest absolute difference of plane
// `plane` of two pictures of one size and format.
struct PlaneFigures {
  double psnr = 99.0;
  int maxDiff = 0;
};
PlaneFigures planeFigures(const Frame& a, const Frame& b, int plane);

// The bytes of a file; false when it cannot be read.
bool readFile(const std::string& path, std::vector<uint8_t>& out);

}  // namespace qxvconf
