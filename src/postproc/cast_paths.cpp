// The CAST denoising passes: block tiling, change counting, history, and the
// general (clamping) stages, with the 4x4 kernels where a block allows them.
#include <algorithm>

#include "core/rowops.h"
#include "postproc/cast.h"
#include "postproc/cast_model.h"

namespace {

// The values are positional and share one type, so swapping the high and low keep weights would
// still compile.
ownCastTune tuneOf(const qxvDenoiseCASTParams& p) {
  return {p.similarityThreshold, p.chromaSimilarityThreshold, p.mapThreshold, p.keepWeightHigh, p.keepWeightLow};
}

// History reset: `count` bytes of historyStart, in pieces a row fill takes.
void resetHistory(uint8_t* history, uint64_t count, uint8_t value) {
  // The row fill takes a 32-bit length while count is 64-bit. A count of 2^30 + 5 is filled in two
  // calls, the second of 5 bytes.
  constexpr uint64_t kPiece = 1u << 30;
  for (uint64_t done = 0; done < count; done += kPiece)
    ownFillRow_8u(value, history + done, static_cast<int32_t>(std::min(kPiece, count - done)));
}

// Moving decision, history update and the static weight of one block (or
// sub-block) with `count` changes; history null for none.
struct Decision {
  bool moving;
  // Used only for a static block; for a moving one the value is ignored.
  uint8_t weight;
};
// Call this once per block and picture, since each call advances the history byte.
QXV_INLINE Decision decide(bool hasPrev, uint32_t count, uint8_t* history, const qxvDenoiseCASTParams& p) {
  // History is left alone here, as the pass has already reset it as a whole.
  if (!hasPrev) return {true, 0};
  // The comparison is strict: a count equal to the limit is still static, and with a limit of 0 a
  // single change makes the block move.
  const bool moving = count > p.changeCountLimit;
  if (!history) return {moving, p.historyStart};
  *history = ownCastHistory(*history, moving);
  // The weight is the byte after the update. A block at 200 that moves drops to 100; if it is
  // static in the next picture, the byte becomes 128 and the blend uses 128.
  return {moving, *history};
}

QXV_INLINE ptrdiff_t clampTo(ptrdiff_t v, ptrdiff_t lo, ptrdiff_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Each block goes through count, decide and then one of four writers: temporal kernel, temporal
// loop, spatial kernel or clamping spatial loop. The kernels only replace loops for 4x4 blocks,
// and both stages read src, never dst, so the block order does not affect the picture.
void ownqxviDenoiseCAST_8u_C1R(const uint8_t* src, const uint8_t* prev, int32_t srcStep, const uint8_t* map,
                               int32_t mapStep, int32_t width, int32_t height, uint8_t* dst, int32_t dstStep,
                               uint8_t* history, const qxvDenoiseCASTParams& p) {
  const ptrdiff_t bw = p.blockWidth, bh = p.blockHeight, w = width, h = height;
  // Rounds up so that a cut block counts as one: w = 10 with bw = 4 gives 13 / 4 = 3 blocks, the
  // last 2 columns wide. The history layout depends on this count.
  const ptrdiff_t blocksX = (w + bw - 1) / bw, blocksY = (h + bh - 1) / bh;
  if (!prev && history) resetHistory(history, static_cast<uint64_t>(blocksX) * static_cast<uint64_t>(blocksY),
                                     p.historyStart);
  const ownCastTune tune = tuneOf(p);
  const bool fast = bw == 4 && bh == 4;
  // Moves in step with the block loops, one byte per block in row order, and stays null when there
  // is nothing to update.
  uint8_t* hist = prev ? history : nullptr;
  for (ptrdiff_t by = 0; by < blocksY; ++by)
    for (ptrdiff_t bx = 0; bx < blocksX; ++bx, hist = hist ? hist + 1 : nullptr) {
      const ptrdiff_t x0 = bx * bw, y0 = by * bh;
      const ptrdiff_t x1 = std::min(x0 + bw, w), y1 = std::min(y0 + bh, h);
      uint32_t count = 0;
      if (prev) {
        // The count kernel needs just the block itself inside the region, without a margin.
        if (fast && x0 + 4 <= w && y0 + 4 <= h) {
          count = ownqxviCastCount4x4_8u(ownRowPtr(src, srcStep, int(y0)) + x0,
                                         ownRowPtr(prev, srcStep, int(y0)) + x0, srcStep, p.changeThreshold);
        } else {
          // Runs over the full block size even when the block is cut, so the limit applies to the
          // same number of positions. With w = 10 and bw = 4 the third block reads columns 8, 9,
          // 9, 9, and a change in column 9 counts three times per row.
          for (ptrdiff_t j = 0; j < bh; ++j) {
            const ptrdiff_t y = std::min(y0 + j, h - 1);
            const uint8_t* s = src + y * srcStep;
            const uint8_t* q = prev + y * srcStep;
            for (ptrdiff_t i = 0; i < bw; ++i) {
              const ptrdiff_t x = std::min(x0 + i, w - 1);
              count += ownCastChanged(s[x], q[x], p.changeThreshold);
            }
          }
        }
      }
      const Decision d = decide(prev != nullptr, count, hist, p);
      // A static decision implies that prev is not null, so both temporal branches may read it.
      if (!d.moving && fast && x1 == x0 + 4 && y1 == y0 + 4) {
        ownqxviCastTemporal4x4_8u(src + y0 * srcStep + x0, prev + y0 * srcStep + x0, srcStep, dst + y0 * dstStep + x0,
                                  dstStep, d.weight);
      } else if (!d.moving) {
        for (ptrdiff_t y = y0; y < y1; ++y) {
          const uint8_t* s = src + y * srcStep;
          const uint8_t* q = prev + y * srcStep;
          uint8_t* o = dst + y * dstStep;
          for (ptrdiff_t x = x0; x < x1; ++x) o[x] = ownCastTemporal(s[x], q[x], d.weight);
        }
      } else if (fast && x0 > 0 && x0 + 4 < w && y0 > 0 && y0 + 4 < h) {
        // The strict bounds leave the one-sample margin the kernel reads. With w = 16, blocks at
        // x0 = 4 and 8 qualify, while 0 and 12 take the clamping loop.
        ownqxviCastSpatial4x4_8u(src + y0 * srcStep + x0, srcStep, map + y0 * mapStep + x0, mapStep,
                                 dst + y0 * dstStep + x0, dstStep, tune);
      } else {
        for (ptrdiff_t y = y0; y < y1; ++y) {
          // Clamped positions repeat samples and each repeat counts in the mean. In a corner of a
          // picture at least 2x2, the centre sample appears four times among the nine.
          const uint8_t* rows[3] = {src + clampTo(y - 1, 0, h - 1) * srcStep, src + y * srcStep,
                                    src + clampTo(y + 1, 0, h - 1) * srcStep};
          const uint8_t* m = map + y * mapStep;
          uint8_t* o = dst + y * dstStep;
          for (ptrdiff_t x = x0; x < x1; ++x) {
            const ptrdiff_t xs[3] = {clampTo(x - 1, 0, w - 1), x, clampTo(x + 1, 0, w - 1)};
            o[x] = ownCastSpatial(rows[1][x], [&](int k) { return uint32_t(rows[k / 3][xs[k % 3]]); },
                                  p.similarityThreshold, m[x], tune);
          }
        }
      }
    }
}

namespace {

// The four sub-blocks of a 4:2:2 block of b pixel pairs, in history order:
// byte offset of sample k inside the block row, the channel's first byte and
// the distance to the last byte from the row's end, the neighbour distance.
struct SubBlock {
  ptrdiff_t start, stride, first, fromEnd, neighbour;
  bool chroma;
  // For V with b = 4, k = 2 gives 3 + 4 * 2 = 11.
  ptrdiff_t offset(ptrdiff_t k) const { return start + stride * k; }
};
// Both luma halves have first = 0, because it bounds the whole channel and not the half:
// neighbours may cross from one half into the other.
QXV_INLINE SubBlock subBlock(int s, ptrdiff_t b) {
  switch (s) {
    case 0: return {0, 2, 0, 2, 2, false};       // left luma: 0, 2, .., 2b - 2
    case 1: return {1, 4, 1, 3, 4, true};        // U: 1, 5, .., 4b - 3
    case 2: return {2 * b, 2, 0, 2, 2, false};   // right luma: 2b, .., 4b - 2
    default: return {3, 4, 3, 1, 4, true};       // V: 3, 7, .., 4b - 1
  }
}

}  // namespace

void ownqxviDenoiseCAST_8u_C2R(const uint8_t* src, const uint8_t* prev, int32_t srcStep, const uint8_t* map,
                               int32_t mapStep, int32_t width, int32_t height, uint8_t* dst, int32_t dstStep,
                               uint8_t* history, const qxvDenoiseCASTParams& p) {
  // W is in bytes, two per pixel, and so are the x positions below. A width of 10 gives W = 20.
  const ptrdiff_t b = p.blockWidth, bh = p.blockHeight, W = 2 * ptrdiff_t(width), h = height;
  const ptrdiff_t bwBytes = 4 * b;
  const ptrdiff_t blocksX = (W + bwBytes - 1) / bwBytes, blocksY = (h + bh - 1) / bh;
  if (!prev && history)
    resetHistory(history, 4 * static_cast<uint64_t>(blocksX) * static_cast<uint64_t>(blocksY), p.historyStart);
  const ownCastTune tune = tuneOf(p);
  const bool fast = b == 4 && bh == 4;
  uint8_t* hist = prev ? history : nullptr;
  for (ptrdiff_t by = 0; by < blocksY; ++by)
    for (ptrdiff_t bx = 0; bx < blocksX; ++bx, hist = hist ? hist + 4 : nullptr) {
      const ptrdiff_t x0 = bx * bwBytes, y0 = by * bh;
      const ptrdiff_t y1 = std::min(y0 + bh, h);
      uint32_t counts[4] = {0, 0, 0, 0};
      if (prev) {
        if (fast && x0 + 16 <= W && y0 + 4 <= h) {
          ownqxviCastCount16x4_8u_C2(src + y0 * srcStep + x0, prev + y0 * srcStep + x0, srcStep, p.changeThreshold,
                                     counts);
        } else {
          for (int s = 0; s < 4; ++s) {
            const SubBlock sb = subBlock(s, b);
            const ptrdiff_t last = W - sb.fromEnd;
            for (ptrdiff_t j = 0; j < bh; ++j) {
              const ptrdiff_t y = std::min(y0 + j, h - 1);
              const uint8_t* r = src + y * srcStep;
              const uint8_t* q = prev + y * srcStep;
              for (ptrdiff_t k = 0; k < b; ++k) {
                // A sub-block wholly past the edge still gets a count. With W = 20, b = 4 and x0 =
                // 16, right luma would start at 24, so all its positions read byte 18; its history
                // advances although no sample is written.
                const ptrdiff_t x = std::min(x0 + sb.offset(k), last);
                counts[s] += ownCastChanged(r[x], q[x], p.changeThreshold);
              }
            }
          }
        }
      }
      Decision d[4];
      for (int s = 0; s < 4; ++s) d[s] = decide(prev != nullptr, counts[s], hist ? hist + s : nullptr, p);
      // The kernel reads 4 bytes beyond each side. An even width makes W a multiple of 4, so x0 +
      // 16 < W guarantees 4 more bytes on the right; on the left a whole block precedes.
      if (fast && x0 > 0 && x0 + 16 < W && y0 > 0 && y0 + 4 < h) {
        const uint8_t weight[4] = {d[0].weight, d[1].weight, d[2].weight, d[3].weight};
        const uint32_t moving = uint32_t(d[0].moving) | uint32_t(d[1].moving) << 1 | uint32_t(d[2].moving) << 2 |
                                uint32_t(d[3].moving) << 3;
        // A null prev goes with moving = 15, for which the kernel does not read it.
        ownqxviCastBlock16x4_8u_C2(src + y0 * srcStep + x0, prev ? prev + y0 * srcStep + x0 : nullptr, srcStep,
                                   map + y0 * mapStep + x0, mapStep, dst + y0 * dstStep + x0, dstStep, tune, weight,
                                   moving);
        continue;
      }
      // The order does not affect the result: each sub-block writes its own bytes and reads only
      // the inputs.
      for (const int s : {0, 2, 1, 3}) {
        const SubBlock sb = subBlock(s, b);
        const ptrdiff_t last = W - sb.fromEnd;
        const uint32_t similarity = sb.chroma ? p.chromaSimilarityThreshold : p.similarityThreshold;
        for (ptrdiff_t y = y0; y < y1; ++y) {
          const uint8_t* r = src + y * srcStep;
          uint8_t* o = dst + y * dstStep;
          if (!d[s].moving) {
            const uint8_t* q = prev + y * srcStep;
            // The channels end at different bytes, so the cut is tested per sample against the
            // channel's last byte instead of a common right edge.
            for (ptrdiff_t k = 0; k < b && x0 + sb.offset(k) <= last; ++k) {
              const ptrdiff_t x = x0 + sb.offset(k);
              o[x] = ownCastTemporal(r[x], q[x], d[s].weight);
            }
            continue;
          }
          const uint8_t* rows[3] = {src + clampTo(y - 1, 0, h - 1) * srcStep, r,
                                    src + clampTo(y + 1, 0, h - 1) * srcStep};
          const uint8_t* m = map + y * mapStep;
          for (ptrdiff_t k = 0; k < b && x0 + sb.offset(k) <= last; ++k) {
            const ptrdiff_t x = x0 + sb.offset(k);
            // Clamping to the channel's own ends keeps the neighbour in the same channel: for U at
            // x = 1 the left one, -3, becomes 1 and not the luma byte 0.
            const ptrdiff_t xs[3] = {clampTo(x - sb.neighbour, sb.first, last), x,
                                     clampTo(x + sb.neighbour, sb.first, last)};
            // The map has one byte per data byte, so luma and chroma samples each have their own
            // entry.
            o[x] = ownCastSpatial(r[x], [&](int k9) { return uint32_t(rows[k9 / 3][xs[k9 % 3]]); }, similarity,
                                  m[x], tune);
          }
        }
      }
    }
}
