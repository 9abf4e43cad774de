/*
 * Computes block operations one sample at a time in plain int arithmetic, so each result can be
 * checked by hand. predictSample is the core of the half-sample functions: copyHP stores its
 * value, interpolateAverage blends it with the destination and addHP adds a residual to it. The
 * difference functions read samples through sampleAt, which hides the sample size, and reduce
 * differences with wrap16 before storing them.
 */
#include "support/block_ref.h"

#include <algorithm>
#include <cstdlib>

namespace qxvtest::blockref {

// ---------------------------------------------------------------------------
// Models.

int predictSample(const uint8_t* src, int64_t srcStep, int x, int y, int hpelPos, int roundControl) {
  const bool right = (hpelPos & 1) != 0;
  const bool down = ((hpelPos >> 1) & 1) != 0;
  const int r = roundControl & 1;
  auto s = [&](int dx, int dy) { return static_cast<int>(rowAt(src, srcStep, y + dy)[x + dx]); };
  // Dropping the rounding term by r changes only results that are not already decided: 1, 2, 3 and
  // 4 sum to 10, giving 12 / 4 = 3 with r = 0 and 11 / 4 = 2 with r = 1.
  if (right && down) return (s(0, 0) + s(1, 0) + s(0, 1) + s(1, 1) + 2 - r) / 4;
  if (right) return (s(0, 0) + s(1, 0) + 1 - r) / 2;
  if (down) return (s(0, 0) + s(0, 1) + 1 - r) / 2;
  return s(0, 0);
}

// One more column is read when bit 0 is set, and one more row when bit 1 is: an 8x8 block at
// hpelPos 3 reads 9x9 samples.
int hpelSourceWidth(int w, int hpelPos) { return w + (hpelPos & 1); }
int hpelSourceHeight(int h, int hpelPos) { return h + ((hpelPos >> 1) & 1); }

void copyHP(int w, int h, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int hpelPos,
            int roundControl) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      dst[y * dstStep + x] = static_cast<uint8_t>(predictSample(src, srcStep, x, y, hpelPos, roundControl));
}

void interpolateAverage(int w, int h, const uint8_t* src, int64_t srcStep, uint8_t* srcDst, int64_t srcDstStep,
                        int hpelPos, int roundControl) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t& t = srcDst[y * srcDstStep + x];
      // roundControl acts on the prediction alone; this second average rounds halves up whatever
      // its value.
      t = static_cast<uint8_t>((predictSample(src, srcStep, x, y, hpelPos, roundControl) + t + 1) / 2);
    }
}

void average3(int w, int h, const uint8_t* src1, int64_t step1, const uint8_t* src2, int64_t step2, uint8_t* dst,
              int64_t dstStep) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) dst[y * dstStep + x] = static_cast<uint8_t>((src1[y * step1 + x] + src2[y * step2 + x] + 1) / 2);
}

uint8_t addClamped(int base, int addend) { return static_cast<uint8_t>(std::clamp(base + addend, 0, 255)); }

// The % operator keeps the sign of its left side, so 65536 is added and the remainder taken again.
// 40000 becomes -25536 and -40000 becomes 25536.
int wrap16(int v) { return ((v + 32768) % 65536 + 65536) % 65536 - 32768; }

// Differs from addClamped once the sum leaves 16 bits: 200 + 32700 = 32900 wraps to -32636 and
// yields 0, not 255.
uint8_t addWrappedThenClamped(int base, int addend) {
  return static_cast<uint8_t>(std::clamp(wrap16(base + addend), 0, 255));
}

void addHP(const void* residual, int64_t resStep, const uint8_t* ref, int64_t refStep, uint8_t* dst,
           int64_t dstStep, int hpelPos, int roundControl) {
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      dst[y * dstStep + x] = addClamped(predictSample(ref, refStep, x, y, hpelPos, roundControl),
                                        get16s(rowAt(residual, resStep, y) + 2 * x));
}

void addConstant(int value, uint8_t* srcDst, int64_t step) {
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) srcDst[y * step + x] = addClamped(srcDst[y * step + x], value);
}

namespace {
int sampleAt(const void* base, int64_t step, int sampleBytes, int x, int y) {
  const uint8_t* p = rowAt(base, step, y) + sampleBytes * x;
  return sampleBytes == 1 ? *p : get16u(p);
}
}  // namespace

void sub(int w, int h, int sampleBytes, const void* src1, int64_t step1, const void* src2, int64_t step2,
         void* dst, int64_t dstStep) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      put16(static_cast<uint8_t*>(dst) + y * dstStep + 2 * x,
            wrap16(sampleAt(src1, step1, sampleBytes, x, y) - sampleAt(src2, step2, sampleBytes, x, y)));
}

int sad(int w, int h, const uint8_t* src1, int64_t step1, const uint8_t* src2, int64_t step2) {
  int total = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) total += std::abs(src1[y * step1 + x] - src2[y * step2 + x]);
  return total;
}

BlockSums sumsDiff(int n, int sampleBytes, const void* src, int64_t srcStep, int pitch, const void* pred,
                   int64_t predStep) {
  const int perRow = n / 4;
  BlockSums out{std::vector<int32_t>(perRow * perRow, 0), std::vector<int16_t>(n * n, 0)};
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // pitch spreads only the source columns; the prediction is read densely. The wrapped
      // difference feeds both outputs, so a sum matches its stored diff values.
      const int d = wrap16(sampleAt(src, srcStep, sampleBytes, pitch * x, y) - sampleAt(pred, predStep, sampleBytes, x, y));
      // With n = 8, sample x = 5, y = 6 falls in block 2 * 1 + 1 = 3 and lands at diff index 48 +
      // 8 + 1 = 57.
      const int k = perRow * (y / 4) + x / 4;
      out.sums[k] += d;
      out.diff[16 * k + 4 * (y % 4) + x % 4] = static_cast<int16_t>(d);
    }
  return out;
}

}  // namespace qxvtest::blockref
