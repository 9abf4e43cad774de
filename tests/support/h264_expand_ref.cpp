#include "support/h264_expand_ref.h"

#include <algorithm>

namespace qxvtest::h264ref {

namespace {
int parity(int y) { return ((y % 2) + 2) % 2; }
}  // namespace

bool PaddedPicture::isPadding(int x, int y) const {
  if (x < -border || x >= width + border || y < -border || y >= height + border) return false;
  if (x >= 0 && x < width && y >= 0 && y < height) return false;
  return mode == 0 || parity(y) == mode - 1;
}

uint8_t PaddedPicture::padded(int x, int y) const {
  const int cx = std::clamp(x, 0, width - 1);
  // A field's first and last rows are frame rows mode - 1 and height - 2 +
  // (mode - 1); y has the field's parity.
  const int first = mode == 0 ? 0 : mode - 1;
  const int last = mode == 0 ? height - 1 : height - 2 + (mode - 1);
  const int cy = std::clamp(y, first, last);
  return picture[static_cast<size_t>(cy) * width + cx];
}

}  // namespace qxvtest::h264ref
