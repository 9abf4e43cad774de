#include "support/block_ref.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "support/compare.h"

namespace qxvtest::blockref {

// ---------------------------------------------------------------------------
// Models.

int predictSample(const uint8_t* src, int64_t srcStep, int x, int y, int hpelPos, int roundControl) {
  const bool right = (hpelPos & 1) != 0;
  const bool down = ((hpelPos >> 1) & 1) != 0;
  const int r = roundControl & 1;
  auto s = [&](int dx, int dy) { return static_cast<int>(rowAt(src, srcStep, y + dy)[x + dx]); };
  if (right && down) return (s(0, 0) + s(1, 0) + s(0, 1) + s(1, 1) + 2 - r) / 4;
  if (right) return (s(0, 0) + s(1, 0) + 1 - r) / 2;
  if (down) return (s(0, 0) + s(0, 1) + 1 - r) / 2;
  return s(0, 0);
}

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
      t = static_cast<uint8_t>((predictSample(src, srcStep, x, y, hpelPos, roundControl) + t + 1) / 2);
    }
}

void average3(int w, int h, const uint8_t* src1, int64_t step1, const uint8_t* src2, int64_t step2, uint8_t* dst,
              int64_t dstStep) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) dst[y * dstStep + x] = static_cast<uint8_t>((src1[y * step1 + x] + src2[y * step2 + x] + 1) / 2);
}

uint8_t addClamped(int base, int addend) { return static_cast<uint8_t>(std::clamp(base + addend, 0, 255)); }

int wrap16(int v) { return ((v + 32768) % 65536 + 65536) % 65536 - 32768; }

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
      const int d = wrap16(sampleAt(src, srcStep, sampleBytes, pitch * x, y) - sampleAt(pred, predStep, sampleBytes, x, y));
      const int k = perRow * (y / 4) + x / 4;
      out.sums[k] += d;
      out.diff[16 * k + 4 * (y % 4) + x % 4] = static_cast<int16_t>(d);
    }
  return out;
}

// ---------------------------------------------------------------------------
// Sweep.

namespace {

using Plane = GuardedPlane<uint8_t>;

constexpr int kStepSets = 5;

const char* stepSetName(int set) {
  static const char* const names[kStepSets] = {"exact steps", "steps multiple of 16", "negative steps multiple of 16",
                                               "odd steps of mixed sign", "odd steps of the other signs"};
  return names[set];
}

// Byte step of plane i of footprint width w in step set `set`.
int stepFor(int set, int i, int w) {
  const int up16 = (w + 15) & ~15;
  switch (set) {
    case 0: return w;
    case 1: return up16 + 16 * (i % 2);
    case 2: return -(up16 + 16 * ((i + 1) % 2));
    case 3: {
      const int s = (w + 3 + 2 * i) | 1;
      return i % 2 ? -s : s;
    }
    default: {
      const int s = (w + 5 + 2 * i) | 1;
      return i % 2 ? s : -s;
    }
  }
}

std::vector<std::vector<Placement>> placementSets(size_t planes, Coverage coverage) {
  std::vector<std::vector<Placement>> sets;
  auto make = [&](auto f) {
    std::vector<Placement> p;
    for (size_t i = 0; i < planes; ++i) p.push_back(f(static_cast<int>(i)));
    sets.push_back(p);
  };
  make([](int) { return Placement::guardBefore(); });
  make([](int) { return Placement::guardAfter(); });
  make([](int i) { return i % 2 ? Placement::guardAfter() : Placement::guardBefore(); });
  make([](int i) { return i % 2 ? Placement::guardBefore() : Placement::guardAfter(); });
  if (coverage == Coverage::Full)
    for (int a = 0; a < 16; ++a) {
      make([a](int) { return Placement::aligned(a); });
      make([a](int i) { return Placement::aligned((a + 7 * i) & 15); });
    }
  return sets;
}

const char* fillName(Fill f) {
  switch (f) {
    case Fill::Random: return "random";
    case Fill::Zero: return "all 0";
    case Fill::Max: return "all maximum";
    case Fill::Extreme: return "random extremes";
  }
  return "?";
}

int sampleValue(Sample s, Fill f, Rng& rng) {
  switch (s) {
    case Sample::U8:
      switch (f) {
        case Fill::Random: return static_cast<int>(rng.range(0, 255));
        case Fill::Zero: return 0;
        case Fill::Max: return 255;
        case Fill::Extreme: return rng.coin() ? 255 : 0;
      }
      break;
    case Sample::S16:
      switch (f) {
        // Mostly residuals of real size, and some of any size.
        case Fill::Random: return static_cast<int>(rng.coin() ? rng.range(-400, 400) : rng.range(-32768, 32767));
        case Fill::Zero: return 0;
        case Fill::Max: return 32767;
        case Fill::Extreme: return rng.coin() ? 32767 : -32768;
      }
      break;
    case Sample::U16:
      switch (f) {
        case Fill::Random: return static_cast<int>(rng.range(0, 65535));
        case Fill::Zero: return 0;
        case Fill::Max: return 65535;
        case Fill::Extreme: return rng.coin() ? 65535 : 0;
      }
      break;
  }
  return 0;
}

void fillPlane(const Plane& p, Sample s, Fill f, Rng& rng) {
  const int bytes = s == Sample::U8 ? 1 : 2;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x + bytes <= p.width(); x += bytes) {
      const int v = sampleValue(s, f, rng);
      if (bytes == 1)
        p.at(x, y) = static_cast<uint8_t>(v);
      else
        put16(&p.at(x, y), v);
    }
}

std::string describeLayout(int set, const std::vector<Placement>& placements, Fill fill) {
  std::ostringstream os;
  os << stepSetName(set) << ", " << fillName(fill) << " inputs, placements:";
  for (const auto& p : placements) os << " [" << p.describe() << "]";
  return os.str();
}

}  // namespace

::testing::AssertionResult SweepTwins(const std::vector<PlaneShape>& shapes, const BlockCall& expected,
                                      const BlockCall& actual, Coverage coverage, Rng& rng) {
  const std::vector<Fill> fills = coverage == Coverage::Full
                                      ? std::vector<Fill>{Fill::Random, Fill::Zero, Fill::Max, Fill::Extreme}
                                      : std::vector<Fill>{Fill::Random, Fill::Extreme};
  for (int set = 0; set < kStepSets; ++set) {
    for (const auto& placements : placementSets(shapes.size(), coverage)) {
      // Planes of the expected side; outputs get a twin for the actual side.
      std::vector<std::unique_ptr<Plane>> mine, twin;
      BlockArgs argsE, argsA;
      for (size_t i = 0; i < shapes.size(); ++i) {
        const PlaneShape& s = shapes[i];
        const int passed = stepFor(set, static_cast<int>(i), s.widthBytes);
        const int laid = s.halvedStep ? (passed >> 1) * 2 : passed;
        mine.push_back(std::make_unique<Plane>(s.widthBytes, s.height, laid, placements[i]));
        twin.push_back(s.role == Role::In ? nullptr
                                          : std::make_unique<Plane>(s.widthBytes, s.height, laid, placements[i]));
        argsE.ptr.push_back(mine.back()->origin());
        argsA.ptr.push_back(twin.back() ? twin.back()->origin() : mine.back()->origin());
        argsE.step.push_back(passed);
        argsA.step.push_back(passed);
      }
      for (Fill fill : fills) {
        std::vector<std::vector<uint8_t>> inputs(shapes.size());
        for (size_t i = 0; i < shapes.size(); ++i) {
          const PlaneShape& s = shapes[i];
          if (s.role == Role::Out)
            mine[i]->fillRandom(rng, 0, 255);
          else
            fillPlane(*mine[i], s.sample, fill, rng);
          if (twin[i]) twin[i]->copyFrom(*mine[i]);
          if (s.role == Role::In) inputs[i] = mine[i]->snapshot();
        }
        expected(argsE);
        actual(argsA);
        for (size_t i = 0; i < shapes.size(); ++i) {
          const std::string where = describeLayout(set, placements, fill) + ", argument " + std::to_string(i);
          if (twin[i]) {
            if (auto r = SamePlane(*mine[i], *twin[i], where); !r) return r;
            if (auto r = mine[i]->intact(); !r) return ::testing::AssertionFailure() << where << " (expected side): " << r.message();
            if (auto r = twin[i]->intact(); !r) return ::testing::AssertionFailure() << where << ": " << r.message();
          } else {
            if (mine[i]->snapshot() != inputs[i]) return ::testing::AssertionFailure() << where << ": input changed";
            if (auto r = mine[i]->intact(); !r) return ::testing::AssertionFailure() << where << ": " << r.message();
          }
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace qxvtest::blockref
