/*
 * Denoises a picture block by block, choosing between a blend with the previous picture and a
 * spatial mean of similar neighbours. For each block, or each of the four sub-blocks in the packed
 * layout, changed samples are counted, the history byte is updated and the result becomes the
 * blend weight. filterSample then applies that one decision to each sample of the block. Samples
 * are read from the source and written to a separate copy, so the order of blocks does not affect
 * the picture.
 */
#include "support/cast_ref.h"

#include <algorithm>
#include <cstdlib>

namespace qxvtest::castref {

namespace {
int ceilDiv(int a, int b) { return (a + b - 1) / b; }
int clampInt(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// w is the share of p in 256ths: c = 100, p = 110, w = 128 gives 27008 >> 8 = 105.
int temporal(int c, int p, int w) { return (256 * c + (p - c) * w + 128) >> 8; }

// The spatial result of centre c given the nine neighbourhood values.
int spatial(int c, const int vals[9], int similarity, int mapValue, const qxvDenoiseCASTParams& p) {
  int n = 0, s = 0;
  for (int k = 0; k < 9; ++k)
    if (std::abs(vals[k] - c) < similarity) ++n, s += vals[k];
  // The centre is one of the nine values and differs from itself by 0, so n is 0 only when the
  // threshold is not positive.
  if (n == 0) return c;
  const int m = (s + n / 2) / n;
  // a is the weight kept by the centre, out of 256; the map value selects which of the two
  // applies, with equality on the low side.
  const int a = mapValue <= p.mapThreshold ? p.keepWeightLow : p.keepWeightHigh;
  return ((256 - a) * m + a * c + 128) >> 8;
}
// Horizontal neighbourhood of a sample: columns clamped to first..last,
// neighbours dist bytes apart, the similarity threshold.
struct Row {
  int first, last, dist, similarity;
};

// Sample (x, y): blended toward prev when static, else the spatial stage
// over its neighbourhood (rows clamped to the picture).
uint8_t filterSample(const Picture& src, const Picture* prev, int x, int y, bool moving, int weight, Row r,
                     int mapValue, const qxvDenoiseCASTParams& p) {
  const int c = src.at(x, y);
  // prev is dereferenced only here. Callers start with moving true and clear it only when prev
  // exists, which keeps this branch valid.
  if (!moving) return static_cast<uint8_t>(temporal(c, prev->at(x, y), weight));
  int vals[9], k = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      vals[k++] = src.at(clampInt(x + dx * r.dist, r.first, r.last), clampInt(y + dy, 0, src.h - 1));
  return static_cast<uint8_t>(spatial(c, vals, r.similarity, mapValue, p));
}
}  // namespace

int nextHistory(int h, bool moving) {
  // Motion halves a history of 128 or more but lifts a lower one to 128: 200 becomes 100, and a
  // second moving step makes it 128.
  if (moving) return h >= 128 ? h / 2 : 128;
  // A static block restarts at 128 when below it, then climbs by 4 per call up to 200.
  return h < 128 ? 128 : std::min(h + 4, 200);
}

size_t historyBytesC1(int width, int height, const qxvDenoiseCASTParams& p) {
  return size_t(ceilDiv(width, p.blockWidth)) * ceilDiv(height, p.blockHeight);
}
size_t historyBytesC2(int width, int height, const qxvDenoiseCASTParams& p) {
  // A block spans 4 * blockWidth bytes of a 2 * width row and owns four history bytes. Width 10
  // with blockWidth 2 gives 3 blocks, so 12 bytes per block row.
  return 4 * size_t(ceilDiv(2 * width, 4 * p.blockWidth)) * ceilDiv(height, p.blockHeight);
}

Picture denoiseC1(const Picture& src, const Picture* prev, const Picture& map, std::vector<uint8_t>* history,
                  const qxvDenoiseCASTParams& p) {
  const int w = src.w, h = src.h;
  const int bx = ceilDiv(w, p.blockWidth), by = ceilDiv(h, p.blockHeight);
  // Without a previous picture the history is restarted, so the vector must already hold at least
  // bx * by bytes.
  if (!prev && history) std::fill(history->begin(), history->begin() + long(bx) * by, p.historyStart);
  Picture out = src;
  for (int j = 0; j < by; ++j)
    for (int i = 0; i < bx; ++i) {
      const int x0 = i * p.blockWidth, y0 = j * p.blockHeight;
      bool moving = true;
      int weight = 0;
      if (prev) {
        int count = 0;
        for (int dy = 0; dy < p.blockHeight; ++dy)
          for (int dx = 0; dx < p.blockWidth; ++dx) {
            // Blocks that overhang the picture count their edge samples repeatedly, so the limit
            // is compared against a full-sized block.
            const int X = std::min(x0 + dx, w - 1), Y = std::min(y0 + dy, h - 1);
            if (std::abs(src.at(X, Y) - prev->at(X, Y)) > p.changeThreshold) ++count;
          }
        moving = count > p.changeCountLimit;
        if (history) {
          uint8_t& hb = (*history)[size_t(j) * bx + i];
          // The update comes before the weight is taken, so a static block blends with its new
          // history, not the stored one.
          hb = static_cast<uint8_t>(nextHistory(hb, moving));
          weight = hb;
        } else {
          weight = p.historyStart;
        }
      }
      for (int y = y0; y < std::min(y0 + p.blockHeight, h); ++y)
        for (int x = x0; x < std::min(x0 + p.blockWidth, w); ++x) {
          out.at(x, y) = filterSample(src, prev, x, y, moving, weight, {0, w - 1, 1, p.similarityThreshold},
                                      map.at(x, y), p);
        }
    }
  return out;
}

Picture denoiseC2(const Picture& src, const Picture* prev, const Picture& map, std::vector<uint8_t>* history,
                  const qxvDenoiseCASTParams& p) {
  const int W = src.w, h = src.h, b = p.blockWidth;
  const int bx = ceilDiv(W, 4 * b), by = ceilDiv(h, p.blockHeight);
  if (!prev && history) std::fill(history->begin(), history->begin() + 4L * bx * by, p.historyStart);
  // Channel of a byte offset: first and last byte of the channel in a row,
  // neighbour distance, threshold.
  struct Channel {
    int first, last, dist;
    bool chroma;
  };
  auto channelOf = [&](int off) -> Channel {
    // last is the final byte of the same channel, so clamping to it never lands on a sample of
    // another channel.
    if (off % 2 == 0) return {0, W - 2, 2, false};
    if (off % 4 == 1) return {1, W - 3, 4, true};
    return {3, W - 1, 4, true};
  };
  // Byte offsets of the sub-blocks in history order.
  std::vector<int> offsets[4];
  // For b = 2 the four lists are 0, 2 then 1, 5 then 4, 6 then 3, 7: two halves of the even bytes
  // with one chroma channel after each.
  for (int k = 0; k < b; ++k) {
    offsets[0].push_back(2 * k);
    offsets[1].push_back(4 * k + 1);
    offsets[2].push_back(2 * b + 2 * k);
    offsets[3].push_back(4 * k + 3);
  }
  Picture out = src;
  for (int j = 0; j < by; ++j)
    for (int i = 0; i < bx; ++i) {
      const int x0 = 4 * b * i, y0 = j * p.blockHeight;
      for (int s = 0; s < 4; ++s) {
        // The offsets of one list share a channel, and x0 is a multiple of 4, so the first offset
        // decides for the whole sub-block.
        const Channel ch = channelOf(offsets[s][0]);
        bool moving = true;
        int weight = 0;
        if (prev) {
          int count = 0;
          for (int dy = 0; dy < p.blockHeight; ++dy)
            for (const int off : offsets[s]) {
              const int X = std::min(x0 + off, ch.last), Y = std::min(y0 + dy, h - 1);
              if (std::abs(src.at(X, Y) - prev->at(X, Y)) > p.changeThreshold) ++count;
            }
          moving = count > p.changeCountLimit;
          if (history) {
            uint8_t& hb = (*history)[4 * (size_t(j) * bx + i) + s];
            hb = static_cast<uint8_t>(nextHistory(hb, moving));
            weight = hb;
          } else {
            weight = p.historyStart;
          }
        }
        for (int y = y0; y < std::min(y0 + p.blockHeight, h); ++y)
          for (const int off : offsets[s]) {
            const int x = x0 + off;
            // Clamped positions take part in the count above but are not written; x can pass the
            // end of the row in the last block.
            if (x > ch.last) continue;
            const int sim = ch.chroma ? p.chromaSimilarityThreshold : p.similarityThreshold;
            out.at(x, y) = filterSample(src, prev, x, y, moving, weight, {ch.first, ch.last, ch.dist, sim},
                                        map.at(x, y), p);
          }
      }
    }
  return out;
}

}  // namespace qxvtest::castref
