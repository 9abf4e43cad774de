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

// Cb and Cr of an 8-bit picture interleaved sample by sample (the Cb byte
// of each pair first), as the interleaved (C2) exports take them: the plane
// area of the chroma planes and `margin` pairs and rows around it (copied
// from the planes' margins, so an expanded border stays expanded), and
// PictureBuffer::kSlack bytes more before the first and after the last row.
class InterleavedChroma {
 public:
  // Copies in the chroma planes of `planes` with `margin` (at most
  // PictureBuffer<uint8_t>::kBorder) pairs and rows around them.
  InterleavedChroma(const PictureBuffer<uint8_t>& planes, int margin)
      : margin_(margin), width_(planes.width(1)), height_(planes.height(1)), stride_(2 * (width_ + 2 * margin)) {
    data_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(height_ + 2 * margin) + 2 * kSlack, 0);
    for (int y = -margin; y < height_ + margin; ++y)
      for (int x = -margin; x < width_ + margin; ++x)
        for (int c = 0; c < 2; ++c) at(x, y)[c] = *planes.at(1 + c, x, y);
  }
  // Writes the plane area back into the chroma planes of `planes`.
  void store(PictureBuffer<uint8_t>& planes) const {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        for (int c = 0; c < 2; ++c) *planes.at(1 + c, x, y) = at(x, y)[c];
  }
  // The Cb byte of pair (x, y); x and y may reach `margin` outside.
  uint8_t* at(int x, int y) { return data_.data() + offset(x, y); }
  const uint8_t* at(int x, int y) const { return data_.data() + offset(x, y); }
  int stride() const { return stride_; }  // bytes
  int width() const { return width_; }    // pairs
  int height() const { return height_; }

 private:
  static constexpr size_t kSlack = PictureBuffer<uint8_t>::kSlack;
  size_t offset(int x, int y) const {
    return kSlack + static_cast<size_t>(y + margin_) * static_cast<size_t>(stride_) +
           2 * static_cast<size_t>(x + margin_);
  }
  int margin_, width_, height_, stride_;
  std::vector<uint8_t> data_;
};

}  // namespace qxvconf
