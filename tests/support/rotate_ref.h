// Reference model of the rotating 4:2:2 to 4:2:0 conversion and of the
// reduced RGB555/565 conversion, written per output sample from the rotation
// table, the averaging trees and the Q13 colour equations.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace qxvtest::rotateref {

// Destination (row, column) of luma sample (x, y) of a w x h picture under
// rotation code 0..3; chroma uses the same with w / 2, h / 2.
struct Place {
  int row, col;
};
Place rotatedPlace(int code, int x, int y, int w, int h);
// Destination plane width and height of a w x h picture.
int rotatedWidth(int code, int w, int h);
int rotatedHeight(int code, int w, int h);

// A plane held row by row, `w` samples per row.
struct Plane {
  int w = 0, h = 0;
  std::vector<int> v;
  int& at(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
  int at(int x, int y) const { return v[static_cast<size_t>(y) * w + x]; }
};

// The source as functions: luma(x, y) of pixel x, cb(i, y) and cr(i, y) of
// pixel pair i in row y.
struct Source422 {
  std::function<int(int, int)> luma, cb, cr;
};

// The three output planes (Y, Cb, Cr) of the conversion of the even part of
// a width x height region.
void rotate422To420(const Source422& s, int width, int height, int code, Plane out[3]);

// One output pixel value of the RGB conversion: Y, Cb, Cr to RGB555 (rgb555)
// or RGB565.
uint16_t rgbPixel(int y, int cb, int cr, bool rgb555);

// The whole reduced picture (after rotation, Hd x Wd or Wd x Hd pixels) of
// the reduction of a width x height packed region by d in mode 1 or 2.
Plane resizeRotate(const Source422& s, int width, int height, int d, int mode, bool rgb555, int code);

}  // namespace qxvtest::rotateref
