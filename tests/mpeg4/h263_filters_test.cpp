// H.261 loop filter and H.263 edge filters: every kernel against its scalar
// twin at its exact footprint (every quantiser for the strength kernels),
// every export against the standards' equations on random lines, step edges
// and lines whose d sits at and around the strength and twice it, the worked
// examples, flat edges, in-place filtering and the check orders.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "mpeg4/h261_filter.h"
#include "mpeg4/h263_filters.h"
#include "qxvmd.h"
#include "support/h263_filters_ref.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::Rng;
namespace ref = qxvtest::h263ref;

using EdgeRun = void (*)(uint8_t* p, int32_t step, int32_t qp);
using EdgeExport = qxvStatus (*)(uint8_t* p, int32_t step, int32_t qp);

template <ownH263EdgeKernel* K>
void plain(uint8_t* p, int32_t step, int32_t) {
  K(p, step);
}
template <ownH263DeblockKernel* K>
void strong(uint8_t* p, int32_t step, int32_t qp) {
  K(p, step, DeblockStrength_H263[qp]);
}

enum class Kind { Boundary, Deblock16, Deblock8 };

struct EdgeCase {
  const char* name;
  Kind kind;
  bool vertical;
  EdgeRun simd, scalar;
  EdgeExport exp;
  int length() const { return kind == Kind::Deblock8 ? 8 : 16; }
  int before() const { return kind == Kind::Boundary ? 1 : 2; }  // samples on each side
  int maxQp() const { return kind == Kind::Deblock8 ? 31 : 1; }
};

void PrintTo(const EdgeCase& e, std::ostream* os) { *os << e.name; }

const EdgeCase kEdges[] = {
    {"BoundaryHor", Kind::Boundary, false, plain<ownqxviFilterBlockBoundaryHorEdge_H263_8u>,
     plain<ownqxviFilterBlockBoundaryHorEdge_H263_8u_scalar>,
     [](uint8_t* p, int32_t s, int32_t) { return qxviFilterBlockBoundaryHorEdge_H263_8u_C1IR(p, s); }},
    {"BoundaryVer", Kind::Boundary, true, plain<ownqxviFilterBlockBoundaryVerEdge_H263_8u>,
     plain<ownqxviFilterBlockBoundaryVerEdge_H263_8u_scalar>,
     [](uint8_t* p, int32_t s, int32_t) { return qxviFilterBlockBoundaryVerEdge_H263_8u_C1IR(p, s); }},
    {"Deblocking16x16Hor", Kind::Deblock16, false, plain<ownqxviFilterDeblocking16x16HorEdge_H263_8u>,
     plain<ownqxviFilterDeblocking16x16HorEdge_H263_8u_scalar>,
     [](uint8_t* p, int32_t s, int32_t) { return qxviFilterDeblocking16x16HorEdge_H263_8u_C1IR(p, s); }},
    {"Deblocking16x16Ver", Kind::Deblock16, true, plain<ownqxviFilterDeblocking16x16VerEdge_H263_8u>,
     plain<ownqxviFilterDeblocking16x16VerEdge_H263_8u_scalar>,
     [](uint8_t* p, int32_t s, int32_t) { return qxviFilterDeblocking16x16VerEdge_H263_8u_C1IR(p, s); }},
    {"Deblocking8x8Hor", Kind::Deblock8, false, strong<ownqxviFilterDeblocking8x8HorEdge_H263_8u>,
     strong<ownqxviFilterDeblocking8x8HorEdge_H263_8u_scalar>, qxviFilterDeblocking8x8HorEdge_H263_8u_C1IR},
    {"Deblocking8x8Ver", Kind::Deblock8, true, strong<ownqxviFilterDeblocking8x8VerEdge_H263_8u>,
     strong<ownqxviFilterDeblocking8x8VerEdge_H263_8u_scalar>, qxviFilterDeblocking8x8VerEdge_H263_8u_C1IR},
};

// Sample k (-before..before-1) across the edge at position i along it.
uint8_t& sampleAt(const EdgeCase& e, uint8_t* p, int32_t step, int i, int k) {
  return e.vertical ? p[static_cast<ptrdiff_t>(i) * step + k] : p[static_cast<ptrdiff_t>(k) * step + i];
}

// The standards' filter applied to every line of the edge at p.
void modelEdge(const EdgeCase& e, uint8_t* p, int32_t step, int qp) {
  for (int i = 0; i < e.length(); ++i) {
    if (e.kind == Kind::Boundary) {
      const auto o = ref::boundaryLine(sampleAt(e, p, step, i, -1), sampleAt(e, p, step, i, 0));
      sampleAt(e, p, step, i, -1) = static_cast<uint8_t>(o[0]);
      sampleAt(e, p, step, i, 0) = static_cast<uint8_t>(o[1]);
      continue;
    }
    ref::Quad q;
    for (int k = 0; k < 4; ++k) q[k] = sampleAt(e, p, step, i, k - 2);
    const auto o = ref::deblockLine(q, e.kind == Kind::Deblock8 ? ref::deblockStrength(qp) : 0,
                                    e.kind == Kind::Deblock8);
    for (int k = 0; k < 4; ++k) sampleAt(e, p, step, i, k - 2) = static_cast<uint8_t>(o[k]);
  }
}

class H263Edge : public ::testing::TestWithParam<EdgeCase> {};

// The footprint is exactly the edge's lines: a plane of `depth` rows
// (columns) around the edge, the kernel's pointer at its first row (column)
// after the edge. Mixed fills make near-flat lines, where the ramp matters.
TEST_P(H263Edge, KernelMatchesScalarTwin) {
  QXV_SEEDED_RNG(rng);
  const EdgeCase& e = GetParam();
  const int depth = 2 * e.before(), len = e.length();
  const TwinArg plane = (e.vertical ? twinInOut<uint8_t>(depth, len) : twinInOut<uint8_t>(len, depth)).mixed(24);
  for (int qp = 1; qp <= e.maxQp(); ++qp) {
    auto run = [&](EdgeRun k) {
      return [&e, k, qp](const TwinCall& c) {
        uint8_t* p = c.p<uint8_t>(0);
        k(e.vertical ? p + e.before() : p + static_cast<ptrdiff_t>(e.before()) * c.s(0), c.s(0), qp);
      };
    };
    const TwinOptions opt{qp == 1 || qp == 31 ? Coverage::Full : Coverage::Quick};
    EXPECT_TRUE(SweepTwins(std::string(e.name) + " QP " + std::to_string(qp), {plane}, run(e.scalar),
                           run(e.simd), rng, opt));
  }
}

// Lines for the model comparison: random, step edges, near-flat, and lines
// whose d is exactly a target (S - 1 .. S + 1, 2S - 1 .. 2S, either sign),
// with A, B, C drawn and D solved for.
std::vector<ref::Quad> testLines(Rng& rng, int strength) {
  std::vector<ref::Quad> lines;
  for (int n = 0; n < 64; ++n)
    lines.push_back({static_cast<int>(rng.range(0, 255)), static_cast<int>(rng.range(0, 255)),
                     static_cast<int>(rng.range(0, 255)), static_cast<int>(rng.range(0, 255))});
  for (int h : {1, 3, 8, 11, 24, 40, 64, 128, 255}) {
    lines.push_back({0, 0, h, h});
    lines.push_back({255, 255, 255 - h, 255 - h});
  }
  for (int n = 0; n < 64; ++n) {
    const int base = static_cast<int>(rng.range(8, 247));
    lines.push_back({base + static_cast<int>(rng.range(-8, 8)), base + static_cast<int>(rng.range(-8, 8)),
                     base + static_cast<int>(rng.range(-8, 8)), base + static_cast<int>(rng.range(-8, 8))});
  }
  const int s = strength > 0 ? strength : 6;
  for (int t : {s - 1, s, s + 1, 2 * s - 1, 2 * s, 2 * s + 1})
    for (int sgn : {1, -1})
      for (int n = 0; n < 24;) {
        const int a = static_cast<int>(rng.range(0, 255)), b = static_cast<int>(rng.range(0, 255));
        const int c = static_cast<int>(rng.range(0, 255)), r = static_cast<int>(rng.range(0, 7));
        const int x = sgn * (8 * t + r);  // trunc(x / 8) = sgn * t
        const int d = a - 4 * b + 4 * c - x;
        if (d < 0 || d > 255) continue;
        lines.push_back({a, b, c, d});
        ++n;
      }
  return lines;
}

// Every export against the model, every quantiser, on a plane with a margin
// of 3 samples around the footprint and an odd step: the samples outside the
// footprint must keep their values.
TEST_P(H263Edge, ExportMatchesModel) {
  QXV_SEEDED_RNG(rng);
  const EdgeCase& e = GetParam();
  const int margin = 3, len = e.length(), depth = 2 * e.before();
  const int w = (e.vertical ? depth : len) + 2 * margin, h = (e.vertical ? len : depth) + 2 * margin;
  const int32_t step = w + 5;
  for (int qp = 1; qp <= e.maxQp(); ++qp) {
    const auto lines = testLines(rng, e.kind == Kind::Deblock8 ? ref::deblockStrength(qp) : 0);
    for (size_t first = 0; first < lines.size(); first += static_cast<size_t>(len)) {
      std::vector<uint8_t> got(static_cast<size_t>(step) * h);
      for (auto& v : got) v = static_cast<uint8_t>(rng.range(0, 255));
      uint8_t* p = got.data() + static_cast<ptrdiff_t>(margin) * step + margin +
                   (e.vertical ? e.before() : static_cast<ptrdiff_t>(e.before()) * step);
      for (int i = 0; i < len; ++i) {
        const ref::Quad& q = lines[(first + static_cast<size_t>(i)) % lines.size()];
        for (int k = -e.before(); k < e.before(); ++k)
          sampleAt(e, p, step, i, k) = static_cast<uint8_t>(q[static_cast<size_t>(k + 2)]);
      }
      std::vector<uint8_t> want = got;
      modelEdge(e, want.data() + (p - got.data()), step, qp);
      ASSERT_EQ(e.exp(p, step, qp), qxvStatusOk);
      ASSERT_EQ(got, want) << e.name << " QP " << qp << " lines from " << first;
    }
  }
}

// A flat edge is left unchanged by every filter, and an edge whose d is 0
// (|A - 4B + 4C - D| <= 7) by every deblocking variant, at every quantiser.
TEST_P(H263Edge, FlatEdgeUnchanged) {
  const EdgeCase& e = GetParam();
  const int32_t step = 24;
  const std::vector<ref::Quad> flat = {{0, 0, 0, 0},     {255, 255, 255, 255}, {128, 128, 128, 128},
                                       {100, 101, 101, 100}, {100, 100, 101, 103}, {10, 10, 9, 7}};
  for (int qp = 1; qp <= e.maxQp(); ++qp)
    for (const auto& q : flat) {
      if (e.kind == Kind::Boundary && q[1] != q[2]) continue;
      std::vector<uint8_t> buf(static_cast<size_t>(step) * 20, 77);
      uint8_t* p = buf.data() + 2 * step + 2;
      for (int i = 0; i < e.length(); ++i)
        for (int k = -2; k < 2; ++k) sampleAt(e, p, step, i, k) = static_cast<uint8_t>(q[static_cast<size_t>(k + 2)]);
      const std::vector<uint8_t> before = buf;
      ASSERT_EQ(e.exp(p, step, qp), qxvStatusOk);
      EXPECT_EQ(buf, before) << e.name << " QP " << qp << " line " << q[0] << " " << q[1] << " " << q[2] << " "
                             << q[3];
    }
}

// A null pointer gives -8 whatever the quantiser; the 8x8 functions then
// give -192 for a quantiser outside 1..31; a failed check writes nothing.
TEST_P(H263Edge, CheckOrder) {
  const EdgeCase& e = GetParam();
  struct Row {
    bool null;
    int32_t qp;
    qxvStatus plain, strong;
  };
  const Row rows[] = {
      {true, 0, qxvStatusMissingPointer, qxvStatusMissingPointer},
      {true, 1, qxvStatusMissingPointer, qxvStatusMissingPointer},
      {false, 0, qxvStatusOk, qxvStatusBadQuantiser},
      {false, -1, qxvStatusOk, qxvStatusBadQuantiser},
      {false, 32, qxvStatusOk, qxvStatusBadQuantiser},
      {false, INT_MIN, qxvStatusOk, qxvStatusBadQuantiser},
      {false, INT_MAX, qxvStatusOk, qxvStatusBadQuantiser},
      {false, 1, qxvStatusOk, qxvStatusOk},
      {false, 31, qxvStatusOk, qxvStatusOk},
  };
  const int32_t step = 20;
  for (const Row& r : rows) {
    std::vector<uint8_t> buf(static_cast<size_t>(step) * 20);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<uint8_t>(i * 37 % 251);
    const std::vector<uint8_t> before = buf;
    uint8_t* p = buf.data() + 2 * step + 2;
    const qxvStatus want = e.kind == Kind::Deblock8 ? r.strong : r.plain;
    EXPECT_EQ(e.exp(r.null ? nullptr : p, step, r.qp), want) << e.name << " QP " << r.qp;
    if (want != qxvStatusOk) {
      EXPECT_EQ(buf, before) << e.name << " QP " << r.qp;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Mpeg4, H263Edge, ::testing::ValuesIn(kEdges), [](const auto& i) { return i.param.name; });

// The worked examples of the filters, on the horizontal and vertical forms.
TEST(H263EdgeFilters, WorkedExamples) {
  struct Example {
    const char* what;
    Kind kind;
    int qp;
    ref::Quad in, out;  // the boundary filter uses entries 1 and 2
  };
  const Example examples[] = {
      {"step, strength 12: d1 = 0", Kind::Deblock8, 31, {0, 0, 255, 255}, {0, 0, 255, 255}},
      {"step without strength", Kind::Deblock16, 1, {0, 0, 255, 255}, {47, 95, 160, 208}},
      {"strength 1, |d| = 1", Kind::Deblock8, 1, {100, 100, 102, 100}, {100, 101, 101, 100}},
      {"strength 1, |d| = 1 (QP 2)", Kind::Deblock8, 2, {100, 102, 100, 100}, {100, 101, 101, 100}},
      {"strength 1, |d| = 2: d1 = 0", Kind::Deblock8, 1, {100, 100, 104, 100}, {100, 100, 104, 100}},
      // d = trunc(148 / 8) = 18, S = 12: |d1| = 18 - 2 * 6 = 6; d2 = 20 / 4 = 5 limited to 3.
      {"ramp down above S", Kind::Deblock8, 31, {110, 40, 72, 90}, {107, 46, 66, 93}},
      {"boundary 0 | 255", Kind::Boundary, 1, {0, 0, 255, 0}, {0, 64, 191, 0}},
      {"boundary 255 | 0", Kind::Boundary, 1, {0, 255, 0, 0}, {0, 191, 64, 0}},
      {"boundary 1 | 2", Kind::Boundary, 1, {0, 1, 2, 0}, {0, 1, 2, 0}},
  };
  for (const EdgeCase& e : kEdges)
    for (const Example& x : examples) {
      if (x.kind != e.kind) continue;
      const int32_t step = 32;
      std::vector<uint8_t> buf(static_cast<size_t>(step) * 24, 0);
      uint8_t* p = buf.data() + 2 * step + 2;
      const int lo = -e.before(), hi = e.before();
      for (int i = 0; i < e.length(); ++i)
        for (int k = lo; k < hi; ++k) sampleAt(e, p, step, i, k) = static_cast<uint8_t>(x.in[static_cast<size_t>(k + 2)]);
      ASSERT_EQ(e.exp(p, step, x.qp), qxvStatusOk);
      for (int i = 0; i < e.length(); ++i)
        for (int k = lo; k < hi; ++k)
          EXPECT_EQ(sampleAt(e, p, step, i, k), x.out[static_cast<size_t>(k + 2)])
              << e.name << ": " << x.what << ", line " << i << ", sample " << k;
    }
}

// The reference's strength table is the standard's; the library's matches it.
TEST(H263EdgeFilters, StrengthTable) {
  for (int qp = 1; qp <= 31; ++qp) EXPECT_EQ(DeblockStrength_H263[qp], ref::deblockStrength(qp)) << qp;
  EXPECT_EQ(DeblockStrength_H263[0], 0);
}

// ---------------------------------------------------------------------------
// H.261 loop filter.

TEST(H261Filter, KernelMatchesScalarTwin) {
  QXV_SEEDED_RNG(rng);
  auto run = [](ownH261FilterKernel* k) {
    return [k](const TwinCall& c) { k(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1)); };
  };
  EXPECT_TRUE(SweepTwins("Filter8x8_H261", {twinIn<uint8_t>(8, 8), twinOut<uint8_t>(8, 8)},
                         run(ownqxviFilter8x8_H261_8u_scalar), run(ownqxviFilter8x8_H261_8u), rng));
}

std::array<int, 64> readBlock(const uint8_t* p, int32_t step) {
  std::array<int, 64> b{};
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) b[8 * r + c] = p[static_cast<ptrdiff_t>(r) * step + c];
  return b;
}

// Random, extreme and smooth blocks, into a separate destination and in
// place, with positive and negative steps; only the 8x8 destination changes.
TEST(H261Filter, ExportMatchesModel) {
  QXV_SEEDED_RNG(rng);
  for (int n = 0; n < 300; ++n) {
    const int32_t step = 8 + static_cast<int32_t>(rng.range(0, 9));
    const bool negative = n % 3 == 1, inPlace = n % 4 == 3;
    std::vector<uint8_t> src(static_cast<size_t>(step) * 10), dst(src.size());
    for (auto& v : src) v = static_cast<uint8_t>(n % 5 == 0 ? 255 * rng.range(0, 1) : rng.range(0, 255));
    for (auto& v : dst) v = static_cast<uint8_t>(rng.range(0, 255));
    const int32_t s = negative ? -step : step;
    auto origin = [&](std::vector<uint8_t>& b) { return b.data() + 1 + (negative ? 8 * step : step); };
    uint8_t* ps = origin(src);
    uint8_t* pd = inPlace ? ps : origin(dst);
    const auto want = ref::h261Filter(readBlock(ps, s));
    std::vector<uint8_t>& out = inPlace ? src : dst;
    std::vector<uint8_t> expected = out;
    const ptrdiff_t at = pd - out.data();
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        expected[static_cast<size_t>(at + static_cast<ptrdiff_t>(r) * s + c)] = static_cast<uint8_t>(want[8 * r + c]);
    ASSERT_EQ(qxviFilter8x8_H261_8u_C1R(ps, s, pd, s), qxvStatusOk);
    ASSERT_EQ(out, expected) << "block " << n << (inPlace ? " in place" : "");
  }
}

TEST(H261Filter, WorkedExamples) {
  uint8_t src[64], dst[64];
  // An impulse of 160 at (3, 3): 40 there, 20 at its direct neighbours, 10
  // at its diagonal ones, 0 elsewhere.
  for (auto& v : src) v = 0;
  src[8 * 3 + 3] = 160;
  ASSERT_EQ(qxviFilter8x8_H261_8u_C1R(src, 8, dst, 8), qxvStatusOk);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      const int dr = r - 3 < 0 ? 3 - r : r - 3, dc = c - 3 < 0 ? 3 - c : c - 3;
      const int want = dr > 1 || dc > 1 ? 0 : (dr + dc == 0 ? 40 : dr + dc == 1 ? 20 : 10);
      EXPECT_EQ(dst[8 * r + c], want) << r << "," << c;
    }
  // A constant block is unchanged; the corners never change.
  for (auto& v : src) v = 93;
  ASSERT_EQ(qxviFilter8x8_H261_8u_C1R(src, 8, dst, 8), qxvStatusOk);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(dst[i], 93) << i;
  for (int i = 0; i < 64; ++i) src[i] = static_cast<uint8_t>(i * 97 % 256);
  ASSERT_EQ(qxviFilter8x8_H261_8u_C1R(src, 8, dst, 8), qxvStatusOk);
  for (int i : {0, 7, 56, 63}) EXPECT_EQ(dst[i], src[i]) << i;
  // Column 0 gets only the vertical filter: rows 1..6 (a + 2b + c + 2) >> 2.
  for (int r = 1; r < 7; ++r)
    EXPECT_EQ(dst[8 * r], (src[8 * (r - 1)] + 2 * src[8 * r] + src[8 * (r + 1)] + 2) >> 2) << r;
}

TEST(H261Filter, CheckOrder) {
  uint8_t src[64] = {}, dst[64];
  for (auto& v : dst) v = 0xA5;
  EXPECT_EQ(qxviFilter8x8_H261_8u_C1R(nullptr, 8, dst, 8), qxvStatusMissingPointer);
  EXPECT_EQ(qxviFilter8x8_H261_8u_C1R(src, 8, nullptr, 8), qxvStatusMissingPointer);
  EXPECT_EQ(qxviFilter8x8_H261_8u_C1R(nullptr, 8, nullptr, 8), qxvStatusMissingPointer);
  for (uint8_t v : dst) ASSERT_EQ(v, 0xA5);
  EXPECT_EQ(qxviFilter8x8_H261_8u_C1R(src, 8, dst, 8), qxvStatusOk);
}

}  // namespace
