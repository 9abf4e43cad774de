// Reference model of the DV macroblock conversions to packed 4:2:2, written
// from the format descriptions: the luma, Cb and Cr planes of one
// macroblock's output are built sample by sample, then packed as Y Cb Y Cr
// with every value + 128 clamped to 0..255.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxvtest::dvconv {

enum class Form {
  Full411, Full411Edge, Full420, Full422, DV100First, DV100Second,
  Reduced411, Reduced411Edge, Reduced420, Reduced422,
  Zoom2_411, Zoom2_411Edge, Zoom4_411, Zoom4_411Edge, Zoom8_411, Zoom8_411Edge,
  Zoom2_420, Zoom4_420, Zoom8_420, Zoom2_422, Zoom4_422, Zoom8_422,
};

struct Shape {
  int width, height;  // pixels
  int rowBytes() const { return 2 * width; }
};
Shape shapeOf(Form f);

// One macroblock (six blocks, or eight for the DV100 halves) to its output,
// row r at out + r * stride.
void convert(Form f, const int16_t* mb, uint8_t* out, ptrdiff_t stride);

// floor(a / n) and the 16-bit saturating sum.
int64_t floorDiv(int64_t a, int64_t n);
int64_t sat16Add(int64_t a, int64_t b);

}  // namespace qxvtest::dvconv
