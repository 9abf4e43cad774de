// Every slot of every eight-slot half-sample dispatch table, SIMD against
// its scalar twin, over guarded planes at the exact source footprint of the
// slot's position, every step set, guard placement and alignment 0..15, on
// random, all-0, all-maximum and random extreme inputs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/block_add.h"
#include "core/block_average.h"
#include "core/block_copy.h"
#include "support/block_ref.h"

namespace {

using namespace qxvtest;
using namespace qxvtest::blockref;

// Runs matching SIMD and scalar kernels through one shared sweep. hpelTables() describes each
// dispatch table as a name, a function from position to operand shapes, and two functions that
// wrap the SIMD or scalar kernel of a slot in a BlockCall. The parameterised test takes one such
// description, walks its eight slots and hands the shapes and both calls to SweepTwins. Shapes and
// calls must agree on operand order, because a wrapped kernel picks its planes by index.
struct HpelTable {
  std::string name;
  std::function<std::vector<TwinArg>(int hpelPos)> shapes;
  std::function<BlockCall(int slot)> simd, scalar;
};

// GoogleTest finds this by argument-dependent lookup and prints a parameter by its name instead of
// dumping the bytes of its function objects.
void PrintTo(const HpelTable& t, std::ostream* os) { *os << t.name; }

std::vector<HpelTable> hpelTables() {
  std::vector<HpelTable> tables;
  // Copies write the destination; interpolated averages read and write it.
  auto twoPlane = [&](std::string name, int w, int h, ownCopyKernel* const* simd, ownCopyKernel* const* scalar,
                      Role dst) {
    // The stored lambdas outlive this call, so they capture by copy; a reference to w, h or simd
    // would dangle once twoPlane returns.
    tables.push_back({name,
                      [=](int pos) {
                        return std::vector<TwinArg>{hpelSource(w, h, pos), TwinArg{Elem::U8, w, h, dst}};
                      },
                      [=](int slot) { return twoPlaneCall(simd[slot]); },
                      [=](int slot) { return twoPlaneCall(scalar[slot]); }});
  };
  twoPlane("CopyHPTable_16x16", 16, 16, CopyHPTable_16x16, CopyHPTable_16x16_scalar, Role::Out);
  twoPlane("CopyHPTable_16x8", 16, 8, CopyHPTable_16x8, CopyHPTable_16x8_scalar, Role::Out);
  twoPlane("CopyHPTable_8x4", 8, 4, CopyHPTable_8x4, CopyHPTable_8x4_scalar, Role::Out);
  twoPlane("CopyHPTable_8x8", 8, 8, CopyHPTable_8x8, CopyHPTable_8x8_scalar, Role::Out);
  twoPlane("InterpolateAverageTable_16x16", 16, 16, InterpolateAverageTable_16x16, InterpolateAverageTable_16x16_scalar,
           Role::InOut);
  twoPlane("InterpolateAverageTable_16x8", 16, 8, InterpolateAverageTable_16x8, InterpolateAverageTable_16x8_scalar,
           Role::InOut);
  twoPlane("InterpolateAverageTable_8x4", 8, 4, InterpolateAverageTable_8x4, InterpolateAverageTable_8x4_scalar,
           Role::InOut);
  twoPlane("InterpolateAverageTable_8x8", 8, 8, InterpolateAverageTable_8x8, InterpolateAverageTable_8x8_scalar,
           Role::InOut);
  // (residual, reference, destination).
  auto addCall = [](ownAddHPKernel* k) {
    // Indices 0, 1 and 2 follow the order of the shapes given for AddHPTable below; operand 0 is
    // read as 16-bit samples.
    return BlockCall(
        [k](const TwinCall& a) { k(a.p<int16_t>(0), a.step[0], a.ptr[1], a.step[1], a.ptr[2], a.step[2]); });
  };
  tables.push_back({"AddHPTable",
                    [](int pos) {
                      return std::vector<TwinArg>{residual8x8(), hpelSource(8, 8, pos), out8u(8, 8)};
                    },
                    [=](int slot) { return addCall(AddHPTable[slot]); },
                    [=](int slot) { return addCall(AddHPTable_scalar[slot]); }});
  return tables;
}

class DispatchTable : public ::testing::TestWithParam<HpelTable> {};

TEST_P(DispatchTable, EverySlotMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  const HpelTable& t = GetParam();
  // Two neighbouring slots share a position through slot >> 1: slots 0 and 1 use position 0, slots
  // 6 and 7 position 3.
  for (int slot = 0; slot < 8; ++slot)
    EXPECT_TRUE(SweepTwins("", t.shapes(slot >> 1), t.scalar(slot), t.simd(slot), rng, TwinOptions{Coverage::Full}))
        << t.name << " slot " << slot;
}

INSTANTIATE_TEST_SUITE_P(Block, DispatchTable, ::testing::ValuesIn(hpelTables()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
