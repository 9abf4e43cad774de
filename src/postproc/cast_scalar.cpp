// Scalar twins of the CAST kernels, from the one scalar model.
#include "postproc/cast.h"
#include "postproc/cast_model.h"

// Adds one for each true comparison, giving 0..16 like the vector kernel, but compares the full
// threshold and not just its low byte.
uint32_t ownqxviCastCount4x4_8u_scalar(const uint8_t* src, const uint8_t* prev, int32_t step, uint32_t threshold) {
  uint32_t n = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) n += ownCastChanged(ownRowPtr(src, step, y)[x], ownRowPtr(prev, step, y)[x], threshold);
  return n;
}

void ownqxviCastSpatial4x4_8u_scalar(const uint8_t* src, int32_t srcStep, const uint8_t* map, int32_t mapStep,
                                     uint8_t* dst, int32_t dstStep, const ownCastTune& tune) {
  // k / 3 - 1 and k % 3 - 1 turn k into row and column offsets, with k = 4 the centre. Nothing is
  // clamped, so the one-sample margin must exist here too.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      ownRowPtr(dst, dstStep, y)[x] = ownCastSpatial(
          ownRowPtr(src, srcStep, y)[x],
          [&](int k) { return uint32_t(ownRowPtr(src, srcStep, y + k / 3 - 1)[x + k % 3 - 1]); }, tune.similarity,
          ownRowPtr(map, mapStep, y)[x], tune);
}

void ownqxviCastTemporal4x4_8u_scalar(const uint8_t* src, const uint8_t* prev, int32_t srcStep, uint8_t* dst,
                                      int32_t dstStep, uint32_t weight) {
  // prev is stepped with srcStep, so both pictures need the same row layout.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      ownRowPtr(dst, dstStep, y)[x] =
          ownCastTemporal(ownRowPtr(src, srcStep, y)[x], ownRowPtr(prev, srcStep, y)[x], weight);
}

namespace {
// Sub-block (history order) of byte b of a 16-byte block row.
int subBlockOf(int b) { return (b & 1) ? ((b & 2) ? 3 : 1) : (b < 8 ? 0 : 2); }
}  // namespace

// Byte 6 counts as left luma (0), 9 as U (1), 10 as right luma (2) and 11 as V (3).
void ownqxviCastCount16x4_8u_C2_scalar(const uint8_t* src, const uint8_t* prev, int32_t step, uint32_t threshold,
                                       uint32_t counts[4]) {
  uint32_t n[4] = {0, 0, 0, 0};
  for (int y = 0; y < 4; ++y)
    for (int b = 0; b < 16; ++b)
      n[subBlockOf(b)] += ownCastChanged(ownRowPtr(src, step, y)[b], ownRowPtr(prev, step, y)[b], threshold);
  // Overwrites counts, so the caller need not clear it.
  for (int s = 0; s < 4; ++s) counts[s] = n[s];
}

// Decides byte by byte where the vector kernel blends whole rows. With moving = 2, byte 9 (U) is
// filtered spatially and byte 0 is blended with weight[0].
void ownqxviCastBlock16x4_8u_C2_scalar(const uint8_t* src, const uint8_t* prev, int32_t srcStep, const uint8_t* map,
                                       int32_t mapStep, uint8_t* dst, int32_t dstStep, const ownCastTune& tune,
                                       const uint8_t weight[4], uint32_t moving) {
  for (int y = 0; y < 4; ++y)
    for (int b = 0; b < 16; ++b) {
      const int s = subBlockOf(b);
      const uint32_t c = ownRowPtr(src, srcStep, y)[b];
      uint8_t& o = ownRowPtr(dst, dstStep, y)[b];
      // prev is read only here, so it may be null when all four bits are set.
      if (!((moving >> s) & 1)) {
        o = ownCastTemporal(c, ownRowPtr(prev, srcStep, y)[b], weight[s]);
        continue;
      }
      // Distance to the next sample of the same channel. For b = 13 the right neighbour is byte
      // 17, outside the block, hence the 4-byte margin.
      const int dx = (b & 1) ? 4 : 2;
      o = ownCastSpatial(
          c, [&](int k) { return uint32_t(ownRowPtr(src, srcStep, y + k / 3 - 1)[b + (k % 3 - 1) * dx]); },
          (b & 1) ? tune.chromaSimilarity : tune.similarity, ownRowPtr(map, mapStep, y)[b], tune);
    }
}
