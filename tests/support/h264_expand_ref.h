// Reference-picture border padding as the standard's sample fetch implies it
// (8.4.2.2: coordinates outside the picture are clamped to its edge), for a
// frame or one field of it, independent of the library's code.
#pragma once

#include <cstdint>
#include <vector>

namespace qxvtest::h264ref {

// A picture of width x height samples in raster order, padded by `border`
// frame rows and columns on every side. mode 0 is the frame, 1 its top field
// (even frame rows), 2 its bottom field (odd frame rows); a field's samples
// are padded from its own rows only.
struct PaddedPicture {
  const std::vector<uint8_t>& picture;
  int width, height, border, mode;

  // Whether frame position (x, y), relative to the picture's top-left
  // sample, is a border position of the mode's rows.
  bool isPadding(int x, int y) const;
  // The padded value there: the nearest sample of the mode's rows.
  uint8_t padded(int x, int y) const;
};

}  // namespace qxvtest::h264ref
