// High-depth residual kernels: SIMD against the scalar twins inside guarded
// buffers, at every qp / 6 the quantisers reach, at the smallest, a middle
// and the largest depth, with and without an external DC (4x4), on blocks
// with AC values and on DC-only blocks (8x8), over full-range values (every
// wrap, limit and clip) and over small values (residuals that land inside
// the sample range); the 8-bit form with 16-bit coefficients and the
// DC-only 4x4 add likewise.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "h264/recon/high_residual.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using qxvtest::TwinArg;
using qxvtest::TwinCall;
using qxvtest::twinIn;
using qxvtest::twinInOut;

const qxvtest::TwinOptions kQuick{qxvtest::Coverage::Quick, {}, 0};

struct Values {
  const char* name;
  bool full;
  bool edge16 = false;  // coefficients about the 16-bit bounds, any scales
  int32_t limit = 0;     // coefficients within +-limit (small fills otherwise)
};
constexpr Values kValues[] = {{"full-range", true}, {"small", false}};
// With the 32-bit coefficients: also the fills about -32768 and 32767,
// where the kernels change from 16-bit to 32-bit products.
// And coefficients whose transforms reach about the 16-bit range at some
// q6, where the kernels change from 16-bit to 32-bit lanes.
constexpr Values kValues32[] = {
    {"full-range", true}, {"small", false}, {"16-bit edge", true, true}, {"16-bit transform edge", false, false, 40}};

// Plane, coefficients, level scales (, DC) of an n x n block.
std::vector<TwinArg> args(int n, const Values& v, int32_t maxSample, bool withDC) {
  const bool full = v.full;
  TwinArg plane = twinInOut<uint16_t>(n, n).elementSteps();
  TwinArg coeffs = twinInOut<int32_t>(n * n).packed();
  TwinArg scales = twinIn<int16_t>(n * n).packed();
  TwinArg dc = twinIn<int32_t>(1).packed();
  if (!full) {
    plane.values(0, maxSample);
    coeffs.values(-600, 600).mixed(8);
    scales.values(16, 255);
    dc.values(-20000, 20000);
  }
  if (v.edge16) coeffs.values(-32770, 32770);
  if (v.limit) coeffs.values(-v.limit, v.limit);
  std::vector<TwinArg> a = {plane, coeffs, scales};
  if (withDC) a.push_back(dc);
  return a;
}

std::string describe(const char* what, const Values& v, int q6, int depth) {
  return std::string(what) + " " + v.name + " q6 " + std::to_string(q6) + " depth " + std::to_string(depth);
}

TEST(HighResidualKernels, Residual4x4MatchesTheScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (const Values& v : kValues32)
    for (int depth : {8, 10, 14})
      for (int q6 = 0; q6 <= 14; ++q6)
        for (bool withDC : {false, true}) {
          const int32_t maxSample = (1 << depth) - 1;
          const auto run = [=](ownHighResidual4x4Kernel* k) {
            return [=](const TwinCall& c) {
              k(c.p<uint16_t>(0), c.s(0), c.p<int32_t>(1), withDC ? c.p<int32_t>(3) : nullptr, c.p<int16_t>(2), q6,
                maxSample);
            };
          };
          EXPECT_TRUE(qxvtest::SweepTwins(describe("Residual4x4High", v, q6, depth) + (withDC ? " with DC" : ""),
                                          args(4, v, maxSample, withDC),
                                          run(ownqxviReconResidual4x4High_32s16u_scalar),
                                          run(ownqxviReconResidual4x4High_32s16u), rng, kQuick));
        }
}

// The 8-bit form with 16-bit coefficients (samples 0..255, residuals
// limited to +-256).
TEST(HighResidualKernels, Residual4x4With16BitCoefficientsMatchesTheScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (const Values& v : kValues)
    for (int q6 = 0; q6 <= 14; ++q6)
      for (bool withDC : {false, true}) {
        std::vector<TwinArg> a = {twinInOut<uint8_t>(4, 4).elementSteps(), twinInOut<int16_t>(16).packed(),
                                  twinIn<int16_t>(16).packed(), twinIn<int16_t>(1).packed()};
        if (!v.full) {
          a[1].values(-600, 600).mixed(8);
          a[2].values(16, 255);
          a[3].values(-8000, 8000);
        }
        if (!withDC) a.pop_back();
        const auto run = [=](ownHighResidual4x4_16s8uKernel* k) {
          return [=](const TwinCall& c) {
            k(c.p<uint8_t>(0), c.s(0), c.p<int16_t>(1), withDC ? c.p<int16_t>(3) : nullptr, c.p<int16_t>(2), q6);
          };
        };
        EXPECT_TRUE(qxvtest::SweepTwins(describe("Residual4x4High16s8u", v, q6, 8) + (withDC ? " with DC" : ""), a,
                                        run(ownqxviReconResidual4x4High_16s8u_scalar),
                                        run(ownqxviReconResidual4x4High_16s8u), rng, kQuick));
      }
}

// DC values over the whole 32-bit range (the + 32 wraps at the top), and
// small ones.
TEST(HighResidualKernels, AddDC4x4MatchesTheScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (const Values& v : kValues)
    for (int depth : {8, 10, 14}) {
      const int32_t maxSample = (1 << depth) - 1;
      TwinArg plane = twinInOut<uint16_t>(4, 4).elementSteps();
      TwinArg dc = twinIn<int32_t>(1).packed();
      if (!v.full) {
        plane.values(0, maxSample);
        dc.values(-70000, 70000);
      }
      const auto run = [=](ownHighAddDC4x4Kernel* k) {
        return [=](const TwinCall& c) { k(c.p<uint16_t>(0), c.s(0), *c.p<int32_t>(1), maxSample); };
      };
      EXPECT_TRUE(qxvtest::SweepTwins(std::string("AddDC4x4High ") + v.name + " depth " + std::to_string(depth), {plane, dc},
                                      run(ownqxviReconAddDC4x4High_16u_scalar), run(ownqxviReconAddDC4x4High_16u),
                                      rng));
    }
}

TEST(HighResidualKernels, Residual8x8MatchesTheScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (const Values& v : kValues32)
    for (int depth : {8, 10, 14})
      for (int q6 = 0; q6 <= 14; ++q6)
        for (bool dcOnly : {false, true}) {
          const int32_t maxSample = (1 << depth) - 1;
          const auto run = [=](ownHighResidual8x8Kernel* k) {
            return [=](const TwinCall& c) {
              int32_t* coeffs = c.p<int32_t>(1);
              if (dcOnly)
                for (int i = 1; i < 64; ++i) coeffs[i] = 0;
              k(c.p<uint16_t>(0), c.s(0), coeffs, c.p<int16_t>(2), q6, maxSample);
            };
          };
          EXPECT_TRUE(qxvtest::SweepTwins(describe("Residual8x8High", v, q6, depth) + (dcOnly ? " DC only" : ""),
                                          args(8, v, maxSample, false),
                                          run(ownqxviReconResidual8x8High_32s16u_scalar),
                                          run(ownqxviReconResidual8x8High_32s16u), rng, kQuick));
        }
}

}  // namespace
