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
    const int planes = sps.chromaArrayType() == 0 ? 1 : 3;
    int w[3], h[3];
    for (int p = 0; p < 3; ++p) {
      w[p] = p == 0 ? 16 * sps.widthMbs : (planes == 1 ? 0 : sps.widthMbs * sps.mbWidthC());
      h[p] = p == 0 ? 16 * sps.heightMbs() : (planes == 1 ? 0 : sps.heightMbs() * sps.mbHeightC());
    }
    allocate(planes, w, h);
  }

  // A view of the rows of one field of `frame` (parity 0: the top field,
  // frame rows 0, 2, ...; 1: the bottom field), read and written in place:
  // sample (x, y) of the view is sample (x, 2y + parity) of the frame, so
  // its steps are twice the frame's and its heights half. The margins are
  // the frame's rows of that parity. `frame` must outlive the view.
  static PictureBuffer fieldOf(PictureBuffer& frame, int parity) {
    PictureBuffer v;
    v.frame_ = &frame;
    v.parity_ = parity;
    return v;
  }
  // A copy of one field's rows (the plane area) in planes of their own,
  // margins 0, for reference fields whose borders are expanded apart.
  PictureBuffer fieldCopy(int parity) const {
    PictureBuffer f;
    int w[3], h[3];
    for (int p = 0; p < 3; ++p) {
      w[p] = width(p);
      h[p] = height(p) / 2;
    }
    f.allocate(planes(), w, h);
    for (int p = 0; p < f.planes(); ++p)
      for (int y = 0; y < h[p]; ++y)
        for (int x = 0; x < w[p]; ++x) *f.at(p, x, y) = *at(p, x, 2 * y + parity);
    return f;
  }

  int planes() const { return frame_ ? frame_->planes() : planes_; }
  int width(int p) const { return frame_ ? frame_->width(p) : width_[p]; }
  int height(int p) const { return frame_ ? frame_->height(p) / 2 : height_[p]; }
  // Row step in samples.
  int stride(int p) const { return frame_ ? 2 * frame_->stride(p) : width_[p] + 2 * kBorder; }
  // Sample (x, y) of plane p; x and y may reach kBorder samples outside
  // (half of that vertically in a field view).
  T* at(int p, int x, int y) { return frame_ ? frame_->at(p, x, 2 * y + parity_) : data_[p].data() + offset(p, x, y); }
  const T* at(int p, int x, int y) const {
    return frame_ ? static_cast<const PictureBuffer*>(frame_)->at(p, x, 2 * y + parity_)
                  : data_[p].data() + offset(p, x, y);
  }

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
  void allocate(int planes, const int w[3], const int h[3]) {
    planes_ = planes;
    for (int p = 0; p < 3; ++p) {
      width_[p] = p < planes ? w[p] : 0;
      height_[p] = p < planes ? h[p] : 0;
      data_[p].assign(
          p < planes_ ? static_cast<size_t>(stride(p)) * static_cast<size_t>(height_[p] + 2 * kBorder) + 2 * kSlack : 0,
          0);
    }
  }
  size_t offset(int p, int x, int y) const {
    return kSlack + static_cast<size_t>(y + kBorder) * static_cast<size_t>(stride(p)) +
           static_cast<size_t>(x + kBorder);
  }

  int planes_ = 0;
  int width_[3] = {0, 0, 0};
  int height_[3] = {0, 0, 0};
  std::vector<T> data_[3];
  PictureBuffer* frame_ = nullptr;  // a field view's frame
  int parity_ = 0;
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
