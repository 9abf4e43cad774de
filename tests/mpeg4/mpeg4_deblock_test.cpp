// MPEG-4 deblocking: both kernels against their scalar twins at the exact
// ten-line footprint for every quantiser and thresholds across their range,
// both exports against the Annex's equations on random, flat, stepped and
// near-flat lines, the worked examples, the threshold extremes and the
// check orders.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "mpeg4/mpeg4_deblock.h"
#include "qxvmd.h"
#include "support/mpeg4_post_ref.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::Rng;
namespace ref = qxvtest::mpeg4ref;

using Export = qxvStatus (*)(uint8_t*, int32_t, int32_t, int32_t, int32_t);

struct Edge {
  const char* name;
  bool vertical;
  ownMpeg4DeblockKernel *simd, *scalar;
  Export exp;
};
void PrintTo(const Edge& e, std::ostream* os) { *os << e.name; }

const Edge kEdges[] = {
    {"Hor", false, ownqxviFilterDeblocking8x8HorEdge_MPEG4_8u, ownqxviFilterDeblocking8x8HorEdge_MPEG4_8u_scalar,
     qxviFilterDeblocking8x8HorEdge_MPEG4_8u_C1IR},
    {"Ver", true, ownqxviFilterDeblocking8x8VerEdge_MPEG4_8u, ownqxviFilterDeblocking8x8VerEdge_MPEG4_8u_scalar,
     qxviFilterDeblocking8x8VerEdge_MPEG4_8u_C1IR},
};

// Sample k (0..9, s0 at -5) of line i.
uint8_t& at(const Edge& e, uint8_t* p, int32_t step, int i, int k) {
  return e.vertical ? p[static_cast<ptrdiff_t>(i) * step + k - 5] : p[static_cast<ptrdiff_t>(k - 5) * step + i];
}

class Mpeg4Deblock : public ::testing::TestWithParam<Edge> {};

// The footprint is the 8 x 10 area exactly; every quantiser, and the
// thresholds across their range. Full-range mixed fills give
// default-mode lines and rare flat ones; narrow-range fills give flat lines
// whose range is below 2 QP for the larger quantisers.
TEST_P(Mpeg4Deblock, KernelMatchesScalarTwin) {
  QXV_SEEDED_RNG(rng);
  const Edge& e = GetParam();
  const TwinArg wide = (e.vertical ? twinInOut<uint8_t>(10, 8) : twinInOut<uint8_t>(8, 10)).mixed(12);
  const TwinArg narrow = (e.vertical ? twinInOut<uint8_t>(10, 8) : twinInOut<uint8_t>(8, 10)).values(110, 140);
  const int thr1s[] = {INT_MIN, -1, 0, 2, 5, 255, 300};
  const int thr2s[] = {INT_MIN, 0, 1, 6, 9, 10, INT_MAX};
  for (int qp = 1; qp <= 31; ++qp)
    for (int t1 : thr1s)
      for (int t2 : thr2s) {
        // Every quantiser at THR1 2, THR2 6; the whole threshold grid at four.
        if (!(t1 == 2 && t2 == 6) && qp != 1 && qp != 2 && qp != 10 && qp != 31) continue;
        auto run = [&](ownMpeg4DeblockKernel* k) {
          return [&e, k, qp, t1, t2](const TwinCall& c) {
            uint8_t* p = c.p<uint8_t>(0);
            k(e.vertical ? p + 5 : p + static_cast<ptrdiff_t>(5) * c.s(0), c.s(0), qp, t1, t2);
          };
        };
        const bool full = qp == 10 && t1 == 2 && t2 == 6;
        const TwinOptions opt = full ? TwinOptions{Coverage::Full} : TwinOptions{Coverage::Quick, {Fill::Random}};
        const std::string what = std::string(e.name) + " QP " + std::to_string(qp) + " THR1 " + std::to_string(t1) +
                                 " THR2 " + std::to_string(t2);
        ASSERT_TRUE(SweepTwins(what, {wide}, run(e.scalar), run(e.simd), rng, opt));
        ASSERT_TRUE(SweepTwins(what + " narrow", {narrow}, run(e.scalar), run(e.simd), rng, opt));
      }
}

// Lines for the model comparison.
std::vector<ref::Line> testLines(Rng& rng) {
  std::vector<ref::Line> lines;
  auto r = [&](int lo, int hi) { return static_cast<int>(rng.range(lo, hi)); };
  for (int n = 0; n < 32; ++n) {
    ref::Line l;
    for (int& x : l) x = r(0, 255);
    lines.push_back(l);
  }
  for (int n = 0; n < 48; ++n) {  // near-flat, any spread up to 40
    ref::Line l;
    const int base = r(0, 215), spread = r(0, 40);
    for (int& x : l) x = base + r(0, spread);
    lines.push_back(l);
  }
  for (int n = 0; n < 32; ++n) {  // steps at the edge with small noise
    ref::Line l;
    const int a = r(10, 245), b = r(10, 245);
    for (int k = 0; k < 10; ++k) l[static_cast<size_t>(k)] = std::clamp((k < 5 ? a : b) + r(-3, 3), 0, 255);
    lines.push_back(l);
  }
  return lines;
}

// Every export against the model: every quantiser, thresholds across their
// range, a margin of 3 around the footprint (left unchanged).
TEST_P(Mpeg4Deblock, ExportMatchesModel) {
  QXV_SEEDED_RNG(rng);
  const Edge& e = GetParam();
  const int margin = 3;
  const int w = (e.vertical ? 10 : 8) + 2 * margin, h = (e.vertical ? 8 : 10) + 2 * margin;
  const int32_t step = w + 3;
  const auto lines = testLines(rng);
  for (int qp = 1; qp <= 31; ++qp)
    for (int t1 : {-3, 0, 1, 2, 4, 16, 255})
      for (int t2 : {-2, 0, 3, 6, 8, 9, 10, 12})
        for (size_t first = 0; first < lines.size(); first += 8) {
          std::vector<uint8_t> got(static_cast<size_t>(step) * h);
          for (auto& v : got) v = static_cast<uint8_t>(rng.range(0, 255));
          uint8_t* p = got.data() + static_cast<ptrdiff_t>(margin) * step + margin +
                       (e.vertical ? 5 : static_cast<ptrdiff_t>(5) * step);
          std::vector<uint8_t> want;
          for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) want = got;
            for (int i = 0; i < 8; ++i) {
              const ref::Line& in = lines[first + static_cast<size_t>(i)];
              const ref::Line o = pass == 0 ? in : ref::deblockLine(in, qp, t1, t2);
              uint8_t* q = pass == 0 ? p : want.data() + (p - got.data());
              for (int k = 0; k < 10; ++k) at(e, q, step, i, k) = static_cast<uint8_t>(o[static_cast<size_t>(k)]);
            }
          }
          ASSERT_EQ(e.exp(p, step, qp, t1, t2), qxvStatusOk);
          ASSERT_EQ(got, want) << e.name << " QP " << qp << " THR1 " << t1 << " THR2 " << t2 << " lines from "
                               << first;
        }
}

// The worked examples, on all 8 lines of both edges.
TEST_P(Mpeg4Deblock, WorkedExamples) {
  const Edge& e = GetParam();
  struct Example {
    const char* what;
    int qp, thr1, thr2;
    ref::Line in, out;
  };
  const Example examples[] = {
      {"flat line", 10, 2, 6, {77, 77, 77, 77, 77, 77, 77, 77, 77, 77}, {77, 77, 77, 77, 77, 77, 77, 77, 77, 77}},
      {"step 16, DC offset", 10, 2, 6, {0, 0, 0, 0, 0, 16, 16, 16, 16, 16}, {0, 1, 2, 4, 6, 10, 12, 14, 15, 16}},
      {"step 20, range 2 QP", 10, 2, 6, {0, 0, 0, 0, 0, 20, 20, 20, 20, 20}, {0, 0, 0, 0, 0, 20, 20, 20, 20, 20}},
      {"step 20, QP 31", 31, 2, 6, {100, 100, 100, 100, 100, 120, 120, 120, 120, 120},
       {100, 101, 103, 105, 108, 113, 115, 118, 119, 120}},
      {"default mode", 10, 2, 6, {10, 20, 10, 20, 30, 60, 70, 60, 70, 60}, {10, 20, 10, 20, 31, 59, 70, 60, 70, 60}},
      {"default mode, |a0| >= QP", 5, 2, 6, {10, 20, 10, 20, 30, 60, 70, 60, 70, 60},
       {10, 20, 10, 20, 30, 60, 70, 60, 70, 60}},
      // THR1 < 0: no difference is flat, so a step with flat sides takes the
      // default mode: a0 = round8(12) = 2, a1 = a2 = 0, d = round8(-10) = -1.
      {"THR1 negative", 10, -1, 1, {5, 5, 5, 5, 5, 9, 9, 9, 9, 9}, {5, 5, 5, 5, 6, 8, 9, 9, 9, 9}},
      // THR2 <= 0 forces the DC offset mode on a rough line whose range (40)
      // is below 2 QP; |s0 - s1| and |s9 - s8| reach QP, so p0 = s1, p9 = s8.
      {"THR2 0", 31, -1, 0, {0, 40, 0, 40, 0, 40, 0, 40, 0, 40}, {0, 33, 23, 28, 18, 23, 13, 18, 8, 40}},
  };
  const int32_t step = 32;
  for (const Example& x : examples) {
    EXPECT_EQ(ref::deblockLine(x.in, x.qp, x.thr1, x.thr2), x.out) << "model: " << x.what;
    std::vector<uint8_t> buf(static_cast<size_t>(step) * 16, 0);
    uint8_t* p = buf.data() + 6 * step + 6;
    for (int i = 0; i < 8; ++i)
      for (int k = 0; k < 10; ++k) at(e, p, step, i, k) = static_cast<uint8_t>(x.in[static_cast<size_t>(k)]);
    ASSERT_EQ(e.exp(p, step, x.qp, x.thr1, x.thr2), qxvStatusOk);
    for (int i = 0; i < 8; ++i)
      for (int k = 0; k < 10; ++k)
        EXPECT_EQ(at(e, p, step, i, k), x.out[static_cast<size_t>(k)])
            << e.name << ": " << x.what << ", line " << i << ", s" << k;
  }
}

TEST_P(Mpeg4Deblock, CheckOrder) {
  const Edge& e = GetParam();
  struct Row {
    bool null;
    int32_t qp;
    qxvStatus want;
  };
  const Row rows[] = {{true, 0, qxvStatusMissingPointer}, {true, 10, qxvStatusMissingPointer},
                      {false, 0, qxvStatusBadQuantiser},  {false, 32, qxvStatusBadQuantiser},
                      {false, -5, qxvStatusBadQuantiser}, {false, INT_MIN, qxvStatusBadQuantiser},
                      {false, 1, qxvStatusOk},            {false, 31, qxvStatusOk}};
  const int32_t step = 24;
  for (const Row& r : rows) {
    std::vector<uint8_t> buf(static_cast<size_t>(step) * 20);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<uint8_t>(i % 7 * 3);
    const std::vector<uint8_t> before = buf;
    uint8_t* p = buf.data() + 8 * step + 8;
    EXPECT_EQ(e.exp(r.null ? nullptr : p, step, r.qp, 2, 6), r.want) << e.name << " QP " << r.qp;
    if (r.want != qxvStatusOk) {
      EXPECT_EQ(buf, before) << e.name << " QP " << r.qp;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Mpeg4, Mpeg4Deblock, ::testing::ValuesIn(kEdges), [](const auto& i) { return i.param.name; });

}  // namespace
