// VC-1 intensity-compensated interpolation: the direct path or the mapped,
// padded scratch copy of the reference area. Geometry is computed in 64
// bits, so any position and step is safe.
#include <algorithm>
#include <cstdint>

#include "core/rowops.h"
#include "vc1/interp_ic.h"

namespace {

struct Geometry {
  const qxvInterpICParams* p;
  int u;                      // bytes per sample: 1, or 2 for interleaved chroma
  int64_t fw, fh, hf, s;      // frame bytes per row and rows, picture rows, picture step
  int64_t areaW, areaH;       // area bytes and rows
  int64_t x0, y0;             // picture byte and row of area (0, 0)
  int64_t l, r, t, b, wi;     // bytes left and right outside, rows above and below, bytes inside
  const uint8_t* origin;      // frame row 0 for interlaced padding

  const uint8_t* lut(int64_t parity) const { return parity & 1 ? p->pLut1 : p->pLut0; }
  // Table of picture row rc (in the picture).
  const uint8_t* fieldLut(int64_t rc) const { return p->fieldPicture ? lut(p->bottomField != 0) : lut(rc & 1); }
  const uint8_t* pictureRow(int64_t rc) const { return p->pSrc + rc * s; }
  const uint8_t* frameRow(int64_t k) const { return origin + std::clamp<int64_t>(k, 0, fh - 1) * p->srcStep; }
};

// Source row and table of area row i when part of the area lies across
// the picture's columns.
void rowSource(const Geometry& g, int64_t i, const uint8_t** row, const uint8_t** lut) {
  const qxvInterpICParams* p = g.p;
  const int64_t r = g.y0 + i;
  if ((r >= 0 && r < g.hf) || !p->interlaced) {
    const int64_t rc = std::clamp<int64_t>(r, 0, g.hf - 1);
    *row = g.pictureRow(rc), *lut = g.fieldLut(rc);
  } else if (p->fieldPicture) {
    const int64_t k = r < 0 ? 0 : g.fh - 1;
    *row = g.frameRow(k), *lut = g.lut(std::clamp<int64_t>(k, 0, g.fh - 1));
  } else {
    *row = g.frameRow(r < 0 ? (r & 1) : g.fh - 2 + (r & 1)), *lut = g.lut(r & 1);
  }
}

// Source row and table of area row i when the whole area lies left or right
// of the picture: picture rows through the row clamp.
void sideRowSource(const Geometry& g, int64_t i, const uint8_t** row, const uint8_t** lut) {
  const qxvInterpICParams* p = g.p;
  const int64_t r = g.y0 + i;
  int32_t base = 0;
  if (p->interlaced && !p->fieldPicture) base = g.t > 0 ? static_cast<int32_t>(r & 1) : g.b > 0 ? static_cast<int32_t>(r & 1) - 1 : 0;
  // Rows far outside act as the nearest row beyond the picture's edge.
  int32_t rc = static_cast<int32_t>(std::clamp<int64_t>(r, -1, g.hf));
  ownqxviClampCoord_VC1(static_cast<int32_t>(g.hf), base, &rc);
  const int64_t rr = std::clamp<int64_t>(rc, 0, g.hf - 1);
  *row = g.pictureRow(rr), *lut = g.fieldLut(rr);
}

uint8_t mapped(const uint8_t* lut, uint8_t v) { return lut ? lut[v] : v; }

}  // namespace

qxvInterpQPParams ownInterpICSourceVC1(const qxvInterpICParams* p, int channels, uint8_t* scratch) {
  Geometry g{};
  g.p = p;
  g.u = channels;
  const int64_t w = p->blockSize.width, h = p->blockSize.height;
  g.fw = int64_t{p->frameSize.width} * channels;
  g.fh = p->frameSize.height;
  g.hf = p->fieldPicture ? g.fh >> 1 : g.fh;
  g.s = p->fieldPicture ? int64_t{p->srcStep} * 2 : int64_t{p->srcStep};
  g.areaW = (w + 3) * channels, g.areaH = h + 3;
  g.x0 = int64_t{p->blockPos.x} - channels, g.y0 = int64_t{p->blockPos.y} - 1;
  g.l = std::max<int64_t>(0, -g.x0), g.r = std::max<int64_t>(0, g.x0 + g.areaW - g.fw);
  g.t = std::max<int64_t>(0, -g.y0), g.b = std::max<int64_t>(0, g.y0 + g.areaH - g.hf);
  g.wi = g.areaW - g.l - g.r;
  g.origin = p->interlaced && p->bottomField ? p->pSrc - p->srcStep : p->pSrc;

  qxvInterpQPParams q{nullptr, 0, p->pDst, p->dstStep, p->dx, p->dy, p->blockSize, p->roundControl};
  if (!p->pLut0 && !p->pLut1 && g.l == 0 && g.r == 0 && g.t == 0 && g.b == 0 && g.s == static_cast<int32_t>(g.s)) {
    q.pSrc = g.pictureRow(g.y0 + 1) + g.x0 + channels;
    q.srcStep = static_cast<int32_t>(g.s);
    return q;
  }
  const int step = channels == 2 ? kIcScratchStepVC1_C2 : kIcScratchStepVC1;
  // A single byte inside (an interleaved area starting on a pair's second
  // byte) has no whole pair to replicate: the area is treated as outside.
  const bool outside = g.wi < channels;
  for (int64_t i = 0; i < g.areaH; ++i) {
    uint8_t* d = scratch + i * step;
    const uint8_t* row;
    const uint8_t* lut;
    if (outside) {
      sideRowSource(g, i, &row, &lut);
      const uint8_t* edge = g.l > 0 ? row : row + g.fw - channels;
      for (int64_t j = 0; j < g.areaW; ++j) d[j] = mapped(lut, edge[j % channels]);
      continue;
    }
    rowSource(g, i, &row, &lut);
    const uint8_t* s = row + g.x0 + g.l;
    uint8_t* in = d + g.l;
    if (lut) {
      for (int64_t j = 0; j < g.wi; ++j) in[j] = lut[s[j]];
    } else {
      ownCopyRow_8u(s, in, static_cast<int32_t>(g.wi));
    }
    // Replicate the first and last in-picture sample (pair) outward.
    for (int64_t j = 0; j < g.l; ++j) d[j] = in[((j - g.l) % channels + channels) % channels];
    const int64_t last = g.l + g.wi - channels;
    for (int64_t j = g.l + g.wi; j < g.areaW; ++j) d[j] = d[last + (j - last) % channels];
  }
  q.pSrc = scratch + step + channels;
  q.srcStep = step;
  return q;
}
