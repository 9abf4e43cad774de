// Border expansion of an 8-bit picture in place: row copies and fills.
#include <cstddef>
#include <cstring>

#include "h264/inter/expand_plane.h"

void ownqxviExpandPlane_H264_8u(uint8_t* plane, int32_t width, int32_t height, int32_t step, int32_t expandPels,
                                int32_t mode) {
  const ptrdiff_t rowStep = mode == 0 ? ptrdiff_t{step} : 2 * ptrdiff_t{step};
  uint8_t* const first = plane + (mode == 2 ? ptrdiff_t{step} : 0);
  const ptrdiff_t rows = mode == 0 ? height : height / 2;
  // Border rows of the mode: the frame all of them; the top field, whose
  // first row is frame row 0, ceil(e / 2) below and floor(e / 2) above; the
  // bottom field the other way round.
  const ptrdiff_t half = expandPels >> 1, rest = expandPels - half;
  const ptrdiff_t below = mode == 0 ? expandPels : (mode == 1 ? rest : half);
  const ptrdiff_t above = mode == 0 ? expandPels : (mode == 1 ? half : rest);
  const size_t w = static_cast<size_t>(width), pad = static_cast<size_t>(expandPels);

  uint8_t* const last = first + (rows - 1) * rowStep;
  for (ptrdiff_t k = 1; k <= below; ++k) std::memmove(last + k * rowStep, last, w);
  for (ptrdiff_t i = 0; i < rows + below; ++i) {
    uint8_t* const r = first + i * rowStep;
    std::memset(r - pad, r[0], pad);
    std::memset(r + w, r[w - 1], pad);
  }
  for (ptrdiff_t k = 1; k <= above; ++k) std::memmove(first - k * rowStep - pad, first - pad, w + 2 * pad);
}
