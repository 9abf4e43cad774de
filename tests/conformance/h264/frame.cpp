/*
 * Turns decoded pictures to and from raw planar bytes and measures how two of them differ. The
 * byte layout that raw() produces is the one readRawFrame() parses and md5() hashes, so a change
 * to sample width or byte order has to be made on both the writing and the reading side. The
 * comparison functions work on the 16-bit sample planes directly and index both pictures alike,
 * which relies on the planes having been sized by allocate().
 */
#include "conformance/h264/frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "conformance/h264/md5.h"

namespace qxvconf {

void Frame::allocate() {
  for (int p = 0; p < 3; ++p)
    planes[static_cast<size_t>(p)].assign(static_cast<size_t>(planeWidth(p)) * static_cast<size_t>(planeHeight(p)), 0);
}

std::vector<uint8_t> Frame::raw() const {
  std::vector<uint8_t> out;
  for (const auto& plane : planes)
    for (uint16_t v : plane) {
      out.push_back(static_cast<uint8_t>(v));
      if (bitDepth > 8) out.push_back(static_cast<uint8_t>(v >> 8));
    }
  return out;
}

std::string Frame::md5() const {
  const std::vector<uint8_t> bytes = raw();
  Md5 m;
  m.update(bytes.data(), bytes.size());
  return m.hex();
}

// The planes are resized and zeroed before the file is opened, so a false return leaves `f` blank
// rather than with its earlier samples.
bool readRawFrame(const std::string& path, int index, Frame& f) {
  f.allocate();
  const size_t bytesPerSample = f.bitDepth > 8 ? 2 : 1;
  size_t frameBytes = 0;
  for (const auto& p : f.planes) frameBytes += p.size() * bytesPerSample;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(static_cast<std::streamoff>(frameBytes * static_cast<size_t>(index)));
  std::vector<uint8_t> bytes(frameBytes);
  // A seek past the end shows up here: the read comes up short and a partial frame is rejected as
  // well.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(frameBytes))) return false;
  size_t k = 0;
  for (auto& p : f.planes)
    for (uint16_t& v : p) {
      v = bytes[k++];
      // Low byte first: bytes 0x34, 0x12 give 0x1234.
      if (bytesPerSample == 2) v = static_cast<uint16_t>(v | bytes[k++] << 8);
    }
  return true;
}

std::string Difference::describe() const {
  static const char* const kPlanes[] = {"Y", "Cb", "Cr"};
  if (!found) return "identical";
  if (plane < 0) return "picture size or format differs";
  return "macroblock (" + std::to_string(mbX) + ", " + std::to_string(mbY) + ") plane " + kPlanes[plane] + " sample (" +
         std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(got) + ", reference " +
         std::to_string(want);
}

// Bit depth is not compared, and the crop offsets are taken from `want` alone.
Difference firstDifference(const Frame& got, const Frame& want) {
  Difference d;
  if (got.width != want.width || got.height != want.height || got.chromaFormat != want.chromaFormat) {
    d.found = true;
    d.plane = -1;
    return d;
  }
  // Cropped-away samples count towards the macroblock grid: cropLeft 8 and width 16 give (8 + 16 +
  // 15) / 16 = 2 columns.
  const int mbsX = (want.cropLeft + want.width + 15) / 16, mbsY = (want.cropTop + want.height + 15) / 16;
  for (int my = 0; my < mbsY; ++my)
    for (int mx = 0; mx < mbsX; ++mx)
      for (int p = 0; p < 3; ++p) {
        const int w = want.planeWidth(p), h = want.planeHeight(p);
        if (w == 0) continue;
        const int sx = p == 0 ? 1 : 2, sy = p == 0 || want.chromaFormat == 2 ? 1 : 2;
        const int mbW = 16 / sx, mbH = 16 / sy;
        // Negative when cropping cuts into the macroblock: cropLeft 8 puts luma macroblock 0 at
        // -8, so the loops below start at 0 and visit columns 0 to 7.
        const int x0 = mx * mbW - want.cropLeft / sx, y0 = my * mbH - want.cropTop / sy;
        for (int y = y0 < 0 ? 0 : y0; y < y0 + mbH && y < h; ++y)
          for (int x = x0 < 0 ? 0 : x0; x < x0 + mbW && x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            const int a = got.planes[static_cast<size_t>(p)][i], b = want.planes[static_cast<size_t>(p)][i];
            if (a != b) return Difference{true, mx, my, p, x, y, a, b};
          }
      }
  return d;
}

PlaneFigures planeFigures(const Frame& a, const Frame& b, int plane) {
  const auto& x = a.planes[static_cast<size_t>(plane)];
  const auto& y = b.planes[static_cast<size_t>(plane)];
  PlaneFigures f;
  // Empty or mismatched planes return the defaults, the same figures as equal planes.
  if (x.empty() || x.size() != y.size()) return f;
  double se = 0;
  for (size_t k = 0; k < x.size(); ++k) {
    const int d = static_cast<int>(x[k]) - static_cast<int>(y[k]);
    se += static_cast<double>(d) * d;
    f.maxDiff = std::max(f.maxDiff, std::abs(d));
  }
  const double mse = se / static_cast<double>(x.size());
  const double peak = static_cast<double>((1 << a.bitDepth) - 1);
  // Equal planes keep the default, avoiding a division by zero; at 8 bits an mse of 1 gives about
  // 48.13 dB.
  if (mse > 0) f.psnr = 10 * std::log10(peak * peak / mse);
  return f;
}

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace qxvconf
