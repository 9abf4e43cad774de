// The samples of one decoded picture before cropping, as reconstruction
// writes them and the loop filter and inter prediction read them: per plane
// the whole macroblock grid, surrounded by a margin of kBorder samples on
// every side (room for the plane expansion of reference pictures; the loop
// filter never reads it, see loopfilter.h), and kSlack more samples before
// the first and after the last row of that area, readable but never written:
// the interpolation kernels' whole-word loads may reach up to 19 bytes past
// the samples they use, also at the corners of an expanded plane. One byte
// per sample for 8-bit pictures (the 8u exports), 16-bit words above (the
// 16u exports).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "conformance/h264/frame.h"
#include "conformance/h264/params.h"

namespace qxvconf {

// The frame of the whole macroblock grid (nothing cropped), sized and
// formatted for `sps`, samples 0.
Frame uncroppedFrame(const Sps& sps);
// The output frame of `sps` (cropped), samples 0.
Frame croppedFrame(const Sps& sps);

template <typename T>
class PictureBuffer {
 public:
  static constexpr int kBorder = 32;
  static constexpr int kSlack = 64;

  // Sizes the planes for the macroblock grid and chroma format of `sps`;
  // every sample (margins included) 0.
  void allocate(const Sps& sps) {
    planes_ = sps.chromaArrayType() == 0 ? 1 : 3;
    for (int p = 0; p < 3; ++p) {
      width_[p] = p == 0 ? 16 * sps.widthMbs : (planes_ == 1 ? 0 : sps.widthMbs * sps.mbWidthC());
      height_[p] = p == 0 ? 16 * sps.heightMbs() : (planes_ == 1 ? 0 : sps.heightMbs() * sps.mbHeightC());
      data_[p].assign(
          p < planes_ ? static_cast<size_t>(stride(p)) * static_cast<size_t>(height_[p] + 2 * kBorder) + 2 * kSlack : 0,
          0);
    }
  }
  int planes() const { return planes_; }
  int width(int p) const { return width_[p]; }
  int height(int p) const { return height_[p]; }
  // Row step in samples.
  int stride(int p) const { return width_[p] + 2 * kBorder; }
  // Sample (x, y) of plane p; x and y may reach kBorder samples outside.
  T* at(int p, int x, int y) { return data_[p].data() + offset(p, x, y); }
  const T* at(int p, int x, int y) const { return data_[p].data() + offset(p, x, y); }

  // Copies in a frame of the whole grid (uncroppedFrame's size); false,
  // nothing copied, when its size or format differs.
  bool load(const Frame& f) {
    if (f.width != width_[0] || f.height != height_[0] || (f.chromaFormat == 0) != (planes_ == 1)) return false;
    for (int p = 0; p < planes_; ++p) {
      if (f.planeWidth(p) != width_[p] || f.planeHeight(p) != height_[p]) return false;
    }
    for (int p = 0; p < planes_; ++p)
      for (int y = 0; y < height_[p]; ++y)
        for (int x = 0; x < width_[p]; ++x)
          *at(p, x, y) = static_cast<T>(
              f.planes[p][static_cast<size_t>(y) * static_cast<size_t>(width_[p]) + static_cast<size_t>(x)]);
    return true;
  }
  // The output picture: `f` as croppedFrame(sps) makes it, filled from the
  // planes.
  Frame output(const Sps& sps) const {
    Frame f = croppedFrame(sps);
    const int sx = sps.chromaArrayType() == 0 ? 1 : sps.subWidthC();
    const int sy = sps.chromaArrayType() == 0 ? 1 : sps.subHeightC();
    for (int p = 0; p < planes_; ++p) {
      const int w = f.planeWidth(p), h = f.planeHeight(p);
      const int x0 = p == 0 ? f.cropLeft : f.cropLeft / sx, y0 = p == 0 ? f.cropTop : f.cropTop / sy;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          f.planes[p][static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
              *at(p, x0 + x, y0 + y);
    }
    return f;
  }

 private:
  size_t offset(int p, int x, int y) const {
    return kSlack + static_cast<size_t>(y + kBorder) * static_cast<size_t>(stride(p)) +
           static_cast<size_t>(x + kBorder);
  }

  int planes_ = 0;
  int width_[3] = {0, 0, 0};
  int height_[3] = {0, 0, 0};
  std::vector<T> data_[3];
};

}  // namespace qxvconf
