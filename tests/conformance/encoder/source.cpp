/*
 * Supplies both ends of the test encoders: repeatable input pictures, 8x8 block transfer, a
 * direct-form DCT and PSNR on one side, two bit sinks on the other. A sink keeps its position as a
 * raw pointer into its vector plus a bit count, and hands out the addresses of both, so outside
 * code can advance the same position between calls to put. Such code must reserve room first and
 * reread the pointer after a later put or reserve, since growth can move the buffer.
 */
#include "conformance/encoder/source.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qxvconf::encoder {

Frame sourcePicture(int index) {
  Frame f;
  f.width = 176;
  f.height = 144;
  f.chromaFormat = 1;
  f.bitDepth = 8;
  f.allocate();
  const auto set = [&](int p, int x, int y, int v) {
    f.planes[static_cast<size_t>(p)][static_cast<size_t>(y * f.planeWidth(p) + x)] =
        static_cast<uint16_t>(std::clamp(v, 0, 255));
  };
  static const int kBarsY[8] = {235, 210, 170, 145, 106, 81, 41, 16};
  uint32_t seed = 0x2545F491u + 977u * static_cast<uint32_t>(index);
  for (int y = 0; y < 144; ++y)
    for (int x = 0; x < 176; ++x) {
      int v;
      if (y < 40) {
        // Each bar is 22 samples wide, so eight fill the 176. At index 1 the first edge falls at x
        // = 18 instead of 22.
        v = kBarsY[(x + 4 * index) / 22 % 8];  // bars moving left
      } else if (y < 96) {
        v = 16 + (3 * x + 2 * y + 7 * index) % 220;  // a wrapping diagonal ramp (sharp steps)
        // The square is drawn only inside this band, so from index 7 on its lower rows are cut off
        // at y = 96.
        const int sx = 20 + 9 * index, sy = 52 + 2 * index;
        if (x >= sx && x < sx + 30 && y >= sy && y < sy + 30) v = ((x / 3 + y / 3) & 1) ? 250 : 5;
      } else {
        // The generator steps once per sample in raster order, so changing the loop order or
        // bounds changes the texture. Its top byte gives noise of -60..60.
        seed = seed * 1664525u + 1013904223u;
        v = 128 + static_cast<int>((seed >> 24) % 121) - 60 + static_cast<int>(40 * std::sin(x * 0.3 + index));
      }
      set(0, x, y, v);
    }
  for (int y = 0; y < 72; ++y)
    for (int x = 0; x < 88; ++x) {
      set(1, x, y, 128 + static_cast<int>(100 * std::cos((x + 2 * index) * 0.07) * std::sin(y * 0.09)));
      set(2, x, y, y < 20 ? 40 + 20 * ((x / 11 + index) % 8) : 128 + ((x * y + index * 5) % 64) - 32);
    }
  return f;
}

// Nothing checks bounds here or in storeBlock: x + 8 and y + 8 must stay within the plane.
void loadBlock(const Frame& f, int p, int x, int y, int16_t* out) {
  const int w = f.planeWidth(p);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      out[8 * r + c] =
          static_cast<int16_t>(f.planes[static_cast<size_t>(p)][static_cast<size_t>((y + r) * w + x + c)]);
}

void storeBlock(Frame& f, int p, int x, int y, const int16_t* in) {
  const int w = f.planeWidth(p);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      f.planes[static_cast<size_t>(p)][static_cast<size_t>((y + r) * w + x + c)] =
          static_cast<uint16_t>(std::clamp<int>(in[8 * r + c], 0, 255));
}

void forwardDct(const int16_t* s, int16_t* out) {
  const double pi = std::acos(-1.0);
  double cosTab[8][8];  // [frequency][position]
  for (int u = 0; u < 8; ++u)
    for (int x = 0; x < 8; ++x) cosTab[u][x] = std::cos((2 * x + 1) * u * pi / 16);
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 8; ++u) {
      double sum = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) sum += s[8 * y + x] * cosTab[u][x] * cosTab[v][y];
      const double cu = u ? 1.0 : std::sqrt(0.5), cv = v ? 1.0 : std::sqrt(0.5);
      // A flat block of 128 sums to 8192 at u = v = 0, giving 0.5 * 8192 / 4 = 1024.
      out[8 * v + u] = static_cast<int16_t>(std::lround(cu * cv * sum / 4));
    }
}

double psnr(const Frame& a, const Frame& b, int p) {
  const auto& x = a.planes[static_cast<size_t>(p)];
  const auto& y = b.planes[static_cast<size_t>(p)];
  double se = 0;
  for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
    const double d = static_cast<double>(x[i]) - static_cast<double>(y[i]);
    se += d * d;
  }
  // Equal planes would otherwise divide by zero. For scale, an error of 1 in every sample gives
  // about 48.1 dB.
  if (se == 0 || x.empty()) return 99.0;
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(x.size()) / se);
}

WordSink::WordSink() : words_(4096, 0), p_(words_.data()) {}

void WordSink::reserve(size_t n) {
  // The position is saved as an index because resize may move the storage and leave p_ dangling.
  const size_t at = static_cast<size_t>(p_ - words_.data());
  if (at + n + 2 > words_.size()) {
    words_.resize(std::max(words_.size() * 2, at + n + 2), 0);
    p_ = words_.data() + at;
  }
}

void WordSink::put(uint32_t value, int n) {
  if (n <= 0) return;
  reserve(2);
  // Stray high bits would be ORed into fields already written. A shift by 32 is undefined, hence
  // the test.
  if (n < 32) value &= (1u << n) - 1;
  if (n < free_) {
    *p_ |= value << (free_ - n);
    free_ -= n;
  } else if (n == free_) {
    *p_ |= value;
    ++p_;
    free_ = 32;
  } else {
    // The value straddles two words. With free_ = 5 and n = 8, the top 5 bits finish this word,
    // the low 3 start the next, and free_ becomes 29. As free_ stays in 1..32, both shifts are
    // below 32.
    const int rest = n - free_;
    *p_ |= value >> rest;
    ++p_;
    *p_ = value << (32 - rest);
    free_ = 32 - rest;
  }
}

void WordSink::startCode(uint8_t code) {
  alignZero();
  put(0x000001, 24);
  put(code, 8);
}

std::vector<uint8_t> WordSink::bytes() const {
  const size_t full = static_cast<size_t>(p_ - words_.data());
  // A trailing partial byte is dropped by the division, so call alignZero first.
  const size_t n = 4 * full + static_cast<size_t>((32 - free_) / 8);
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(words_[i / 4] >> (24 - 8 * (i % 4)));
  return out;
}

ByteSink::ByteSink() : bytes_(4096, 0), p_(bytes_.data()) {}

void ByteSink::reserve(size_t n) {
  const size_t at = static_cast<size_t>(p_ - bytes_.data());
  if (at + n + 8 > bytes_.size()) {
    bytes_.resize(std::max(bytes_.size() * 2, at + n + 8), 0);
    p_ = bytes_.data() + at;
  }
}

void ByteSink::put(uint32_t value, int n) {
  reserve(8);
  // Zero bits are cleared explicitly, so this does not depend on what the buffer held beyond the
  // position.
  for (int i = n - 1; i >= 0; --i) {
    if ((value >> i) & 1u)
      *p_ = static_cast<uint8_t>(*p_ | (0x80u >> pos_));
    else
      *p_ = static_cast<uint8_t>(*p_ & ~(0x80u >> pos_));
    if (++pos_ == 8) {
      pos_ = 0;
      ++p_;
    }
  }
}

std::vector<uint8_t> ByteSink::bytes() const {
  const size_t n = static_cast<size_t>(p_ - bytes_.data()) + (pos_ ? 1 : 0);
  return std::vector<uint8_t>(bytes_.begin(), bytes_.begin() + static_cast<long>(n));
}

}  // namespace qxvconf::encoder
