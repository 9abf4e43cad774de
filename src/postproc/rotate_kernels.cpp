// The 2x2 block walk of the rotating 4:2:2 to 4:2:0 conversions: one scalar
// walk over a source accessor, rotation applied through the index map.
#include "postproc/rotate.h"

namespace {

// Packed CbYCr422 rows.
struct PackedSource {
  const uint8_t* p;
  int32_t step;
  QXV_INLINE const uint8_t* row(int32_t y) const { return ownRowPtr(p, step, y); }
  QXV_INLINE void block(int32_t i, int32_t j, uint8_t y[4], uint32_t& cb, uint32_t& cr) const {
    const uint8_t* r0 = row(2 * j) + 4 * static_cast<ptrdiff_t>(i);
    const uint8_t* r1 = row(2 * j + 1) + 4 * static_cast<ptrdiff_t>(i);
    y[0] = r0[1], y[1] = r0[3], y[2] = r1[1], y[3] = r1[3];
    cb = (uint32_t(r0[0]) + r1[0] + 1) >> 1;
    cr = (uint32_t(r0[2]) + r1[2] + 1) >> 1;
  }
};

// Three planes Cb, Y, Cr, each with its own step.
struct PlanarSource {
  const uint8_t* const* p;
  const int32_t* step;
  QXV_INLINE const uint8_t* row(int plane, int32_t y) const { return ownRowPtr(p[plane], step[plane], y); }
  QXV_INLINE void block(int32_t i, int32_t j, uint8_t y[4], uint32_t& cb, uint32_t& cr) const {
    const ptrdiff_t x = 2 * static_cast<ptrdiff_t>(i);
    const uint8_t* y0 = row(1, 2 * j) + x;
    const uint8_t* y1 = row(1, 2 * j + 1) + x;
    y[0] = y0[0], y[1] = y0[1], y[2] = y1[0], y[3] = y1[1];
    cb = (uint32_t(row(0, 2 * j)[i]) + row(0, 2 * j + 1)[i] + 1) >> 1;
    cr = (uint32_t(row(2, 2 * j)[i]) + row(2, 2 * j + 1)[i] + 1) >> 1;
  }
};

template <class Source>
void walk(const Source& s, int32_t w, int32_t h, uint8_t* const dst[3], const int32_t dstStep[3], int32_t code) {
  const ownRotationIndexMap my = ownRotationMap(code, w, h, dstStep[0]);
  const ownRotationIndexMap mb = ownRotationMap(code, w / 2, h / 2, dstStep[1]);
  const ownRotationIndexMap mr = ownRotationMap(code, w / 2, h / 2, dstStep[2]);
  for (int32_t j = 0; j < h / 2; ++j)
    for (int32_t i = 0; i < w / 2; ++i) {
      uint8_t y[4];
      uint32_t cb, cr;
      s.block(i, j, y, cb, cr);
      const ptrdiff_t o = my.at(2 * static_cast<ptrdiff_t>(i), 2 * static_cast<ptrdiff_t>(j));
      dst[0][o] = y[0];
      dst[0][o + my.dx] = y[1];
      dst[0][o + my.dy] = y[2];
      dst[0][o + my.dx + my.dy] = y[3];
      dst[1][mb.at(i, j)] = static_cast<uint8_t>(cb);
      dst[2][mr.at(i, j)] = static_cast<uint8_t>(cr);
    }
}

}  // namespace

void ownqxviCbYCr422ToYCbCr420Rotate_C2P3(const uint8_t* src, int32_t srcStep, int32_t w, int32_t h,
                                          uint8_t* const dst[3], const int32_t dstStep[3], int32_t code) {
  walk(PackedSource{src, srcStep}, w, h, dst, dstStep, code);
}

void ownqxviCbYCr422ToYCbCr420Rotate_P3P3(const uint8_t* const src[3], const int32_t srcStep[3], int32_t w,
                                          int32_t h, uint8_t* const dst[3], const int32_t dstStep[3], int32_t code) {
  walk(PlanarSource{src, srcStep}, w, h, dst, dstStep, code);
}
