// The one scalar model of H.264 Intra_8x8 luma prediction (reference-sample
// substitution and low-pass filtering, then the nine 8x8 predictors),
// templated over the sample type, with the default sample value as a
// run-time argument: 128 for 8-bit samples, 1 << (bitDepth - 1) for deeper
// ones. Steps count samples and may be negative.
//
// Reads, around the 8x8 block at p: the upper row p[0..7, -1] when the
// upper bit is set, the upper-right samples p[8..15, -1] when the
// upper-right bit is set, the left column p[-1, 0..7] when the left bit is
// set and p[-1, -1] when the upper-left bit is set (availability bits
// kH264Avail*); nothing else. Writes the 8x8 block only. All sums are formed
// in 32 bits (exact for samples of up to 16 bits); no prediction exceeds the
// largest reference sample.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/common.h"
#include "h264/recon/intra_pred_model.h"
#include "h264/recon/recon_blocks.h"

// The filtered reference samples of one block: t[0..15] above and
// above-right, l[0..7] left, q above-left; and which groups were read.
struct ownRefs8x8 {
  int t[16];
  int l[8];
  int q;
  bool upper, left;
};

// Raw samples with substitutes (`def` for a missing upper row, left column
// or upper-left sample; t7, after that, for missing upper-right samples),
// then the filter of every group that was read, from the raw values only. A
// substituted group stays unfiltered, and so do real upper-right samples
// when the upper row is missing.
template <class Pixel>
QXV_INLINE ownRefs8x8 ownIntra8x8Refs(const Pixel* p, ptrdiff_t step, int32_t avail, int def) {
  const bool up = avail & kH264AvailUpper, left = avail & kH264AvailLeft;
  const bool corner = avail & kH264AvailUpperLeft, upRight = avail & kH264AvailUpperRight;
  int t[16], l[8];
  const Pixel* row = p - step;
  for (int x = 0; x < 8; ++x) t[x] = up ? row[x] : def;
  for (int x = 8; x < 16; ++x) t[x] = upRight ? row[x] : t[7];
  for (int y = 0; y < 8; ++y) l[y] = left ? p[y * step - 1] : def;
  const int q = corner ? row[-1] : def;

  ownRefs8x8 r{};
  for (int x = 0; x < 16; ++x) r.t[x] = t[x];
  for (int y = 0; y < 8; ++y) r.l[y] = l[y];
  r.q = q;
  r.upper = up;
  r.left = left;
  if (up) {
    r.t[0] = corner ? ownF3(q, t[0], t[1]) : (3 * t[0] + t[1] + 2) >> 2;
    for (int x = 1; x < 15; ++x) r.t[x] = ownF3(t[x - 1], t[x], t[x + 1]);
    r.t[15] = (t[14] + 3 * t[15] + 2) >> 2;
  }
  if (corner) {
    if (up && left)
      r.q = ownF3(l[0], q, t[0]);
    else if (up)
      r.q = (3 * q + t[0] + 2) >> 2;
    else if (left)
      r.q = (3 * q + l[0] + 2) >> 2;
  }
  if (left) {
    r.l[0] = corner ? ownF3(q, l[0], l[1]) : (3 * l[0] + l[1] + 2) >> 2;
    for (int y = 1; y < 7; ++y) r.l[y] = ownF3(l[y - 1], l[y], l[y + 1]);
    r.l[7] = (l[6] + 3 * l[7] + 2) >> 2;
  }
  return r;
}

// Predicts the 8x8 block at p in mode `Mode` (0..8) from the filtered
// samples; DC falls back on the side that was read, or `def`.
template <int Mode, class Pixel>
QXV_INLINE void ownPredictIntra8x8Model(Pixel* p, ptrdiff_t step, const ownRefs8x8& e, int def) {
  static_assert(Mode >= 0 && Mode <= 8);
  int dc = def;
  if constexpr (Mode == 2) {
    int st = 0, sl = 0;
    for (int i = 0; i < 8; ++i) {
      st += e.t[i];
      sl += e.l[i];
    }
    dc = e.upper && e.left ? (st + sl + 8) >> 4 : e.upper ? (st + 4) >> 3 : e.left ? (sl + 4) >> 3 : def;
  }
  ownFillIntra<8, Mode>(p, step, e, dc);
}

// Gathers and filters the references of the block at p, then predicts it
// in `mode`. A mode above 8 writes nothing and returns false (after the
// references were read); otherwise returns true.
template <class Pixel>
bool ownPredictIntra8x8(Pixel* p, ptrdiff_t step, int32_t avail, uint32_t mode, int def) {
  const ownRefs8x8 e = ownIntra8x8Refs(p, step, avail, def);
  return ownWithMode<9>(mode, [&](auto m) { ownPredictIntra8x8Model<decltype(m)::value>(p, step, e, def); });
}
