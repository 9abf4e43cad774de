// VC-1 inverse quantisation with the non-zero extent: the eight exports
// against SMPTE 421M's AC reconstruction at every MQUANT and HALFQP, the
// low-16-bit wrap of larger products, hand-worked examples, the extent
// against a plain scan of the written output, the extent tables, and every
// kernel against its scalar twin inside guarded buffers.
#include "vc1/quant_inv.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/rng.h"
#include "support/smpte421_blocks.h"
#include "support/smpte421_quant_ref.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::Rng;
namespace ref = qxvtest::vc1ref;

using ref::kShapes;
using ref::Shape;
using ref::shapeName;

int16_t low16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v))); }

// The 16-bit rule: low16(x * q + sign(x) * h), q = low16(dq), h = q >> 1.
int16_t converted(int64_t level, int32_t dq, bool nonuniform) {
  const int64_t q = low16(dq), h = q >> 1;
  int64_t y = level * q;
  if (nonuniform) y += level > 0 ? h : level < 0 ? -h : 0;
  return low16(y);
}

enum class Form { InPlace, Separate };
constexpr Form kForms[] = {Form::InPlace, Form::Separate};

// Rows 12 elements (24 bytes) apart in the export tests; the 4..11 padding
// elements of every row hold a sentinel that must survive.
constexpr int kStride = 12;
constexpr int16_t kPad = 0x7777;

qxvStatus callExport(bool nonuniform, const Shape& s, Form f, qxv16s* src, qxv16s* dst, int32_t step, int32_t dq,
                     qxvRegionSize* nz) {
  const qxvRegionSize bs{s.w, s.h};
  if (f == Form::InPlace) {
    if (s.intra)
      return nonuniform ? qxviQuantInvIntraNonuniform_VC1_16s_C1IR(src, step, dq, nz)
                        : qxviQuantInvIntraUniform_VC1_16s_C1IR(src, step, dq, nz);
    return nonuniform ? qxviQuantInvInterNonuniform_VC1_16s_C1IR(src, step, dq, bs, nz)
                      : qxviQuantInvInterUniform_VC1_16s_C1IR(src, step, dq, bs, nz);
  }
  if (s.intra)
    return nonuniform ? qxviQuantInvIntraNonuniform_VC1_16s_C1R(src, step, dst, step, dq, nz)
                      : qxviQuantInvIntraUniform_VC1_16s_C1R(src, step, dst, step, dq, nz);
  return nonuniform ? qxviQuantInvInterNonuniform_VC1_16s_C1R(src, step, dst, step, dq, bs, nz)
                    : qxviQuantInvInterUniform_VC1_16s_C1R(src, step, dst, step, dq, bs, nz);
}

struct Result {
  std::vector<int16_t> out;  // w x h raster
  qxvRegionSize nz;
};

// Runs one export on `levels` (w x h raster). The destination of the
// separate form starts as random values, so every coefficient must be
// written; the source must stay as it was, and no padding element changes.
Result runExport(bool nonuniform, const Shape& s, Form f, const std::vector<int16_t>& levels, int32_t dq, Rng& rng) {
  std::vector<int16_t> src(kStride * s.h, kPad), dst(kStride * s.h, kPad);
  for (int i = 0; i < s.h; ++i)
    for (int j = 0; j < s.w; ++j) {
      src[i * kStride + j] = levels[i * s.w + j];
      dst[i * kStride + j] = rng.value<int16_t>(INT16_MIN, INT16_MAX);
    }
  const std::vector<int16_t> src0 = src;
  Result r{{}, {-99, -99}};
  EXPECT_EQ(callExport(nonuniform, s, f, src.data(), dst.data(), 2 * kStride, dq, &r.nz), qxvStatusOk);
  const std::vector<int16_t>& o = f == Form::InPlace ? src : dst;
  if (f == Form::Separate) {
    EXPECT_EQ(src, src0) << "the source changed";
  }
  for (int i = 0; i < s.h; ++i)
    for (int j = 0; j < kStride; ++j)
      if (j < s.w) {
        r.out.push_back(o[i * kStride + j]);
      } else {
        EXPECT_EQ(o[i * kStride + j], kPad) << "padding written at row " << i << " element " << j;
      }
  return r;
}

// The extent of an output by a plain scan; intra blocks count the converted
// DC at position 0 and always count row 0.
ref::Extent expectedExtent(const Shape& s, const std::vector<int16_t>& out, int16_t convertedDC) {
  std::vector<int64_t> v(out.begin(), out.end());
  if (s.intra) v[0] = convertedDC;
  ref::Extent e = ref::scanExtent(v.data(), s.w, s.h);
  if (s.intra && e.height < 1) e.height = 1;
  return e;
}

void expectExtent(const Shape& s, const Result& r, int16_t convertedDC) {
  const ref::Extent e = expectedExtent(s, r.out, convertedDC);
  EXPECT_EQ(r.nz.width, e.width);
  EXPECT_EQ(r.nz.height, e.height);
}

// ---------------------------------------------------------------------------

TEST(QuantInvVC1, ExtentTables) {
  const ownNonZeroExtentTables& t = NonZeroExtent_VC1;
  for (int m = 0; m < 256; ++m) {
    EXPECT_EQ(t.popcount[m], __builtin_popcount(static_cast<unsigned>(m))) << m;
    const int e8 = m < 128 ? 8 : m < 192 ? 7 : m < 224 ? 6 : m < 240 ? 5 : m < 248 ? 4 : m < 252 ? 3 : m < 254 ? 2
                   : m < 255 ? 1 : 0;
    EXPECT_EQ(t.extent8[m], e8) << m;
  }
  const uint8_t e4[16] = {4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 2, 2, 1, 0};
  for (int m = 0; m < 16; ++m) EXPECT_EQ(t.extent4[m], e4[m]) << m;
  for (int w : {4, 8})
    for (int h : {4, 8}) {
      const int slot = ownQuantInvInterSlot(w, h);
      EXPECT_TRUE(slot >= 3 && slot <= 6) << w << "x" << h;
      EXPECT_NE(QuantInvInterNonuniformTable_VC1[slot], nullptr);
      EXPECT_NE(QuantInvInterUniformTable_VC1[slot], nullptr);
    }
}

// Every MQUANT 1..31 and HALFQP 0, 1 (doubleQuant = 2 MQUANT + HALFQP), both
// rules, every shape and form, on sparse random blocks whose reconstructed
// values fit 16 bits: the output equals the standard's reconstruction (the
// intra DC the level itself) and the extent the scan of it.
TEST(QuantInvVC1, MatchesSmpteAcReconstruction) {
  QXV_SEEDED_RNG(rng);
  for (int mquant = 1; mquant <= 31; ++mquant)
    for (int halfqp = 0; halfqp <= 1; ++halfqp)
      for (bool nonuniform : {false, true})
        for (const Shape& s : kShapes)
          for (Form f : kForms)
            for (int rep = 0; rep < 4; ++rep) {
              const int32_t dq = 2 * mquant + halfqp;
              const int64_t maxLevel = 32767 / (dq + mquant);
              std::vector<int16_t> levels(s.w * s.h, 0);
              const int density = static_cast<int>(rng.range(0, 4));
              for (auto& l : levels)
                if (rng.range(0, 4) < density) l = static_cast<int16_t>(rng.range(-maxLevel, maxLevel));
              SCOPED_TRACE(shapeName(s, nonuniform) + " MQUANT " + std::to_string(mquant) + " HALFQP " +
                           std::to_string(halfqp) + (f == Form::InPlace ? " in place" : " separate"));
              const Result r = runExport(nonuniform, s, f, levels, dq, rng);
              for (int k = 0; k < s.w * s.h; ++k) {
                const int64_t want =
                    s.intra && k == 0 ? levels[0] : ref::dequantAC(levels[k], mquant, halfqp, nonuniform);
                ASSERT_EQ(r.out[k], want) << "position " << k << " level " << levels[k];
              }
              expectExtent(s, r, static_cast<int16_t>(ref::dequantAC(levels[0], mquant, halfqp, nonuniform)));
            }
}

// Products beyond 16 bits, and steps outside 2..62, give the low 16 bits of
// x * q (+ sign(x) * h) with q = low16(doubleQuant), h = q >> 1; a product
// that wraps to 0 counts as zero in the extent.
TEST(QuantInvVC1, WrapsToLow16Bits) {
  struct Case {
    bool nonuniform;
    int32_t dq;
    int16_t level, want;
  };
  const Case cases[] = {
      {false, 4, 16384, 0},       {false, 4, -16384, 0},     {false, 62, 1000, -3536},
      {true, 61, 600, -28906},    {true, 2, -32768, -1},     {false, 65539, 5, 15},
      {false, -7, 2, -14},        {true, -7, 2, -18},        {true, -7, -2, 18},
      {false, 0, 123, 0},         {true, 1, 5, 5},           {true, INT32_MAX, 1, -2},
      {true, INT32_MIN, 3, 0},    {false, 32768, 1, -32768}, {true, 32768, 1, 16384},
      {false, 1000, 100, -31072},
  };
  QXV_SEEDED_RNG(rng);
  for (const Case& c : cases)
    for (const Shape& s : kShapes)
      for (Form f : kForms) {
        SCOPED_TRACE(shapeName(s, c.nonuniform) + " dq " + std::to_string(c.dq) + " level " +
                     std::to_string(c.level));
        ASSERT_EQ(converted(c.level, c.dq, c.nonuniform), c.want);
        // The level at the last position, and for intra blocks also at the DC.
        std::vector<int16_t> levels(s.w * s.h, 0);
        levels.back() = c.level;
        Result r = runExport(c.nonuniform, s, f, levels, c.dq, rng);
        EXPECT_EQ(r.out.back(), c.want);
        const bool zero = c.want == 0;
        EXPECT_EQ(r.nz.width, zero ? 0 : s.w);
        EXPECT_EQ(r.nz.height, zero ? (s.intra ? 1 : 0) : s.h);
        if (!s.intra) continue;
        levels.back() = 0;
        levels[0] = c.level;
        r = runExport(c.nonuniform, s, f, levels, c.dq, rng);
        EXPECT_EQ(r.out[0], c.level) << "the DC is kept";
        EXPECT_EQ(r.nz.width, zero ? 0 : 1) << "column 0 judged by the converted DC";
        EXPECT_EQ(r.nz.height, 1);
      }
}

// Hand-worked examples, each in both forms.
TEST(QuantInvVC1, Examples) {
  struct Example {
    const char* what;
    bool nonuniform;
    Shape shape;
    int32_t dq;
    std::vector<std::array<int, 3>> levels;  // row, column, level
    std::vector<std::array<int, 3>> want;    // row, column, output; all others 0
    qxvRegionSize nz;
  };
  const Example examples[] = {
      {"non-uniform 7: 2, -2, 0", true, {8, 8, false}, 7, {{0, 0, 2}, {0, 1, -2}}, {{0, 0, 17}, {0, 1, -17}}, {2, 1}},
      {"uniform 7: -2", false, {4, 4, false}, 7, {{1, 1, -2}}, {{1, 1, -14}}, {2, 2}},
      {"uniform 4: 16384 wraps to 0", false, {8, 8, false}, 4, {{3, 3, 16384}}, {}, {0, 0}},
      {"8x8, one level at row 2, column 5", true, {8, 8, false}, 10, {{2, 5, 3}}, {{2, 5, 35}}, {6, 3}},
      {"4x8, one level at row 7, column 0", false, {4, 8, false}, 9, {{7, 0, -1}}, {{7, 0, -9}}, {1, 8}},
      {"8x4, one level at row 3, column 7", true, {8, 4, false}, 5, {{3, 7, -4}}, {{3, 7, -22}}, {8, 4}},
      {"all-zero inter block", true, {4, 4, false}, 9, {}, {}, {0, 0}},
      {"intra, all zero", true, {8, 8, true}, 9, {}, {}, {0, 1}},
      {"intra, DC only", false, {8, 8, true}, 9, {{0, 0, 100}}, {{0, 0, 100}}, {1, 1}},
      {"intra, DC 1000 kept", true, {8, 8, true}, 9, {{0, 0, 1000}, {1, 1, 1}}, {{0, 0, 1000}, {1, 1, 13}}, {2, 2}},
      {"intra, DC wrapping to 0", false, {8, 8, true}, 4, {{0, 0, 16384}}, {{0, 0, 16384}}, {0, 1}},
      {"intra, empty row 0", false, {8, 8, true}, 3, {{5, 2, 1}}, {{5, 2, 3}}, {3, 6}},
  };
  QXV_SEEDED_RNG(rng);
  for (const Example& e : examples)
    for (Form f : kForms) {
      SCOPED_TRACE(std::string(e.what) + (f == Form::InPlace ? ", in place" : ", separate"));
      const Shape& s = e.shape;
      std::vector<int16_t> levels(s.w * s.h, 0), want(s.w * s.h, 0);
      for (const auto& l : e.levels) levels[l[0] * s.w + l[1]] = static_cast<int16_t>(l[2]);
      for (const auto& l : e.want) want[l[0] * s.w + l[1]] = static_cast<int16_t>(l[2]);
      const Result r = runExport(e.nonuniform, s, f, levels, e.dq, rng);
      EXPECT_EQ(r.out, want);
      EXPECT_EQ(r.nz.width, e.nz.width);
      EXPECT_EQ(r.nz.height, e.nz.height);
    }
}

// The extent against a plain scan of the written output: every single
// coefficient position, an all-zero block, levels that wrap to 0, and
// random sparse blocks at steps of every kind; the output against the
// 16-bit rule.
TEST(QuantInvVC1, ExtentMatchesScanOfOutput) {
  QXV_SEEDED_RNG(rng);
  const int32_t steps[] = {2, 3, 4, 7, 8, 16, 61, 62, 256, 4096, 16384, 65536 + 4, -1, -6, INT32_MIN};
  for (bool nonuniform : {false, true})
    for (const Shape& s : kShapes)
      for (Form f : kForms) {
        SCOPED_TRACE(shapeName(s, nonuniform) + (f == Form::InPlace ? " in place" : " separate"));
        const int n = s.w * s.h;
        std::vector<std::pair<std::vector<int16_t>, int32_t>> blocks;
        blocks.push_back({std::vector<int16_t>(n, 0), 7});
        for (int k = 0; k < n; ++k) {
          std::vector<int16_t> levels(n, 0);
          levels[k] = static_cast<int16_t>(rng.coin() ? rng.range(1, 200) : -rng.range(1, 200));
          blocks.push_back({levels, steps[rng.range(0, 8)]});
          levels[k] = 16384;  // wraps to 0 at step 4 (uniform) and 16384
          blocks.push_back({levels, nonuniform ? 65536 : 4});
        }
        for (int rep = 0; rep < 200; ++rep) {
          std::vector<int16_t> levels(n, 0);
          const int count = static_cast<int>(rng.range(1, 6));
          for (int c = 0; c < count; ++c) {
            const int k = static_cast<int>(rng.range(0, n - 1));
            levels[k] = rng.coin() ? static_cast<int16_t>(rng.range(-300, 300))
                                   : static_cast<int16_t>(16384 * rng.range(-2, 1));
          }
          blocks.push_back({levels, steps[rng.range(0, std::size(steps) - 1)]});
        }
        for (const auto& [levels, dq] : blocks) {
          const Result r = runExport(nonuniform, s, f, levels, dq, rng);
          for (int k = 0; k < n; ++k)
            ASSERT_EQ(r.out[k], s.intra && k == 0 ? levels[0] : converted(levels[k], dq, nonuniform))
                << "dq " << dq << " position " << k;
          SCOPED_TRACE("dq " + std::to_string(dq));
          expectExtent(s, r, converted(levels[0], dq, nonuniform));
        }
      }
}

// ---------------------------------------------------------------------------
// Every kernel against its scalar twin, separate and in place, at steps
// -16..66 and a few extreme ones, on random (a third zeros), extreme and
// opposed fills inside guarded buffers.

struct Kernel {
  std::string name;
  Shape shape;
  ownQuantInvKernel* simd;
  ownQuantInvKernel* scalar;
};

std::vector<Kernel> kernels() {
  std::vector<Kernel> list;
  for (const Shape& s : kShapes)
    for (bool nonuniform : {false, true}) {
      if (s.intra) {
        list.push_back({shapeName(s, nonuniform), s,
                        nonuniform ? ownqxviQuantInvIntraNonuniform_VC1 : ownqxviQuantInvIntraUniform_VC1,
                        nonuniform ? ownqxviQuantInvIntraNonuniform_VC1_scalar
                                   : ownqxviQuantInvIntraUniform_VC1_scalar});
        continue;
      }
      const int slot = ownQuantInvInterSlot(s.w, s.h);
      list.push_back({shapeName(s, nonuniform) + " slot " + std::to_string(slot), s,
                      (nonuniform ? QuantInvInterNonuniformTable_VC1 : QuantInvInterUniformTable_VC1)[slot],
                      (nonuniform ? QuantInvInterNonuniformTable_VC1_scalar : QuantInvInterUniformTable_VC1_scalar)[slot]});
    }
  return list;
}

std::vector<int32_t> twinSteps() {
  std::vector<int32_t> d;
  for (int32_t q = -16; q <= 66; ++q) d.push_back(q);
  for (int32_t q : {255, 4096, 16384, 32767, 32768, 65535, 65536 + 7, 0x12345, INT32_MAX, INT32_MIN}) d.push_back(q);
  return d;
}

TEST(QuantInvVC1, KernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  const TwinOptions quick(Coverage::Quick);
  for (const Kernel& k : kernels())
    for (int32_t dq : twinSteps()) {
      const int w = k.shape.w, h = k.shape.h;
      const bool full = dq == 7 || dq == -6;  // alignments 0..15 and every fill
      const TwinOptions o = full ? TwinOptions{} : quick;
      auto separate = [dq](ownQuantInvKernel* fn) {
        return [=](const TwinCall& c) {
          qxvRegionSize nz{-1, -1};
          fn(c.p<int16_t>(0), c.s(0), c.p<int16_t>(1), c.s(1), dq, &nz);
          c.p<int32_t>(2)[0] = nz.width;
          c.p<int32_t>(2)[1] = nz.height;
        };
      };
      auto inPlace = [dq](ownQuantInvKernel* fn) {
        return [=](const TwinCall& c) {
          qxvRegionSize nz{-1, -1};
          fn(c.p<int16_t>(0), c.s(0), c.p<int16_t>(0), c.s(0), dq, &nz);
          c.p<int32_t>(1)[0] = nz.width;
          c.p<int32_t>(1)[1] = nz.height;
        };
      };
      const std::string what = k.name + " dq " + std::to_string(dq);
      ASSERT_TRUE(SweepTwins(what + " separate",
                             {twinIn<int16_t>(w, h).mixed(4), twinOut<int16_t>(w, h), twinOut<int32_t>(2)},
                             separate(k.scalar), separate(k.simd), rng, o));
      ASSERT_TRUE(SweepTwins(what + " in place", {twinInOut<int16_t>(w, h).mixed(4), twinOut<int32_t>(2)},
                             inPlace(k.scalar), inPlace(k.simd), rng, o));
    }
}

}  // namespace
