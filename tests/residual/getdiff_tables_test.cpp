// Every reachable slot of the residual tables: the SSSE3 kernels against
// their scalar twins (for any roundControl, since the twins follow the
// lanes' arithmetic); the scalar kernel sets against the reference model
// with roundControl whole, and against the SIMD kernels of the slot the
// export's index reaches, for roundControl 0 and 1. All inside guarded
// buffers at the exact footprint (one column right at HF and HH, two bytes
// in chroma, one row below at FH and HH), over exact, wider, negative and
// odd steps.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "residual/getdiff.h"
#include "support/mc_ref.h"
#include "support/twins.h"

namespace {

using namespace qxvtest;
namespace ref = qxvtest::mcref;

// roundControl values beyond 0 and 1 on which SIMD kernels and twins agree.
constexpr int32_t kOtherLaneValues[] = {2, -1, 0x18000, INT32_MIN};
// Values the scalar sets define by their 32-bit arithmetic.
constexpr int32_t kWholeValues[] = {0, 1, 4, INT32_MIN, INT32_MAX};

// Reference input of exactly the size the position reads; w counts bytes, and n is 2 for
// interleaved chroma, where the next sample lies two bytes on.
TwinArg refArg(int w, int n, int pos, int rows) {
  return twinIn<uint8_t>(ref::refWidth(w, n, pos), ref::refHeight(rows, pos));
}

// With fewFills the sweep runs on random and extreme data only, which shortens the many runs over
// unusual roundControl values.
TwinOptions options(Coverage coverage, bool fewFills = false) {
  TwinOptions o;
  o.coverage = coverage;
  if (fewFills) o.fills = {Fill::Random, Fill::Extreme};
  return o;
}

std::string where(const std::string& table, int slot, int32_t rc) {
  return table + " slot " + std::to_string(slot) + ", roundControl " + std::to_string(rc);
}

// ---------------------------------------------------------------------------
// One-channel tables of one block size: the SIMD tables of both kinds,
// their twins and the scalar set of the size.

struct OneChannel {
  std::string name;
  int w, h;
  bool smallest;  // runs every alignment at roundControl 0
  // `simd` and `twin` have the same type, as do `simdB` and `twinB`, so a swapped pair in the
  // instantiation below would compile. Both one-reference tables are indexed by 4 * position +
  // predictor, both two-reference tables by forward + 4 * backward.
  const std::array<ownGetDiffKernel*, 16>* simd;
  const std::array<ownGetDiffKernel*, 16>* twin;
  const std::array<ownGetDiffKernelB*, 16>* simdB;
  const std::array<ownGetDiffKernelB*, 16>* twinB;
  // Slots 0 to 15 hold two-reference kernels and 16 to 31 one-reference kernels, with the unused
  // member of each slot null.
  const std::array<OwnGetDiffScalarSlot, 32>* set;
};
void PrintTo(const OneChannel& t, std::ostream* os) { *os << t.name; }

// Arguments: ref, cur, diff and the predictor plane (an output for the
// slots with predictor output, an input that must stay as it was for the
// others).
std::vector<TwinArg> oneRefArgs(int w, int h, int pos, bool withPred) {
  return {refArg(w, 1, pos, h), twinIn<uint8_t>(w, h), twinOut<int16_t>(w, h),
          withPred ? twinOut<int16_t>(w, h) : twinIn<int16_t>(w, h)};
}
// Argument numbers follow the order of oneRefArgs. The kernels take the reference ahead of the
// current block, the reverse of the exported entries. With passPred false the pointer is null
// although the sweep still supplies the plane and its step.
auto oneRefCall(ownGetDiffKernel* k, int32_t rc, bool passPred = true) {
  return [=](const TwinCall& c) {
    k(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c.p<int16_t>(2), c.s(2), passPred ? c.p<int16_t>(3) : nullptr,
      c.s(3), rc);
  };
}
// Order matters to twoRefCall: forward reference, backward reference, current block, residual.
// Each reference is sized by its own position.
std::vector<TwinArg> twoRefArgs(int w, int h, int f, int b) {
  return {refArg(w, 1, f, h), refArg(w, 1, b, h), twinIn<uint8_t>(w, h), twinOut<int16_t>(w, h)};
}
auto twoRefCall(ownGetDiffKernelB* k, int32_t rc) {
  return [=](const TwinCall& c) {
    k(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c.p<uint8_t>(2), c.s(2), c.p<int16_t>(3), c.s(3), rc);
  };
}

class OneChannelTables : public ::testing::TestWithParam<OneChannel> {};

// SIMD kernels get a real predictor plane even in slots without predictor output. It is an input
// there, so a kernel that wrote to it would be caught.
TEST_P(OneChannelTables, ReachedSlotsMatchTheirScalarTwins) {
  QXV_SEEDED_RNG(rng);
  const OneChannel& t = GetParam();
  for (int pos = 0; pos < 4; ++pos)
    for (bool withPred : {false, true}) {
      // For HH with predictor this is 4 * 3 + 1 = 13. Slots ending in 2 or 3 are left out;
      // UnreachedSlotsRepeatTheReachedOnes compares them by address.
      const int slot = 4 * pos + (withPred ? 1 : 0);
      for (int32_t rc : {0, 1}) {
        // Full coverage is kept to the sizes marked smallest, one of each width, and to one
        // roundControl, since the other sizes and values repeat it with Quick.
        const Coverage coverage = t.smallest && rc == 0 ? Coverage::Full : Coverage::Quick;
        EXPECT_TRUE(SweepTwins(where(t.name, slot, rc), oneRefArgs(t.w, t.h, pos, withPred),
                               oneRefCall((*t.twin)[slot], rc), oneRefCall((*t.simd)[slot], rc), rng,
                               options(coverage)));
      }
      for (int32_t rc : kOtherLaneValues)
        EXPECT_TRUE(SweepTwins(where(t.name, slot, rc), oneRefArgs(t.w, t.h, pos, withPred),
                               oneRefCall((*t.twin)[slot], rc), oneRefCall((*t.simd)[slot], rc), rng,
                               options(Coverage::Quick, true)));
    }
  for (int slot = 0; slot < 16; ++slot) {
    // The low two bits are the forward position and the next two the backward one: slot 6 is
    // forward 2 (HF) and backward 1 (FH).
    const int f = slot & 3, b = slot >> 2;
    for (int32_t rc : {0, 1}) {
      // f == b holds for slots 0, 5, 10 and 15, so each position gets one full run on both sides.
      const Coverage coverage = t.smallest && rc == 0 && f == b ? Coverage::Full : Coverage::Quick;
      EXPECT_TRUE(SweepTwins(where(t.name + "B", slot, rc), twoRefArgs(t.w, t.h, f, b),
                             twoRefCall((*t.twinB)[slot], rc), twoRefCall((*t.simdB)[slot], rc), rng,
                             options(coverage)));
    }
    EXPECT_TRUE(SweepTwins(where(t.name + "B", slot, -1), twoRefArgs(t.w, t.h, f, b), twoRefCall((*t.twinB)[slot], -1),
                           twoRefCall((*t.simdB)[slot], -1), rng, options(Coverage::Quick, true)));
  }
}

// The scalar set: with roundControl whole against the reference model, and
// for 0 and 1 against the SIMD kernel that the export's index reaches
// (slot k for two references, 16 + k for one).
TEST_P(OneChannelTables, ScalarSetMatchesTheModelAndTheSimdKernels) {
  QXV_SEEDED_RNG(rng);
  const OneChannel& t = GetParam();
  for (int pos = 0; pos < 4; ++pos)
    for (bool withPred : {false, true}) {
      const int index = 4 * pos + (withPred ? 1 : 0);
      // A position's four slots in the set share one kernel, so the slot cannot tell it whether a
      // predictor is wanted. Only the pointer can, which is why the calls below pass withPred on
      // and a null goes in when it is false.
      ownGetDiffKernel* set = (*t.set)[ownGetDiffScalarSlot(index, true)].oneRef;
      ASSERT_NE(set, nullptr);
      for (int32_t rc : kWholeValues) {
        // Stands where a twin normally would: the sweep runs it as the reference side on the same
        // arguments. It captures the loop variables by reference and so must not outlive this
        // iteration.
        auto model = [&, rc](const TwinCall& c) {
          // Built in either case, but handed to the model only with withPred; otherwise plane 3 is
          // an input and has to stay unchanged.
          const ref::Sink pred = ref::sinkPlane(c.p<int16_t>(3), c.s(3));
          ref::getDiff(t.w, t.h, 1, {c.p<uint8_t>(0), c.s(0), pos}, nullptr, c.p<uint8_t>(1), c.s(1),
                       ref::sinkPlane(c.p<int16_t>(2), c.s(2)), withPred ? &pred : nullptr, ref::Rule::Whole, rc);
        };
        EXPECT_TRUE(SweepTwins(where(t.name + " scalar set", 16 + index, rc), oneRefArgs(t.w, t.h, pos, withPred),
                               model, oneRefCall(set, rc, withPred), rng, options(Coverage::Quick, true)));
      }
      // For 0 and 1 the set and the SIMD kernel must agree, so callers see the same residual
      // whichever of them runs. The SIMD kernel is the reference side here.
      for (int32_t rc : {0, 1})
        EXPECT_TRUE(SweepTwins(where(t.name + " scalar set against SIMD", 16 + index, rc),
                               oneRefArgs(t.w, t.h, pos, withPred), oneRefCall((*t.simd)[index], rc),
                               oneRefCall(set, rc, withPred), rng, options(Coverage::Quick)));
    }
  for (int slot = 0; slot < 16; ++slot) {
    const int f = slot & 3, b = slot >> 2;
    ownGetDiffKernelB* set = (*t.set)[ownGetDiffScalarSlot(slot, false)].twoRefs;
    ASSERT_NE(set, nullptr);
    for (int32_t rc : kWholeValues) {
      auto model = [&, rc](const TwinCall& c) {
        // The backward reference is argument 1, which moves the current block to 2 and the
        // residual to 3 compared with the one-reference model above.
        const ref::Ref rb{c.p<uint8_t>(1), c.s(1), b};
        ref::getDiff(t.w, t.h, 1, {c.p<uint8_t>(0), c.s(0), f}, &rb, c.p<uint8_t>(2), c.s(2),
                     ref::sinkPlane(c.p<int16_t>(3), c.s(3)), nullptr, ref::Rule::Whole, rc);
      };
      EXPECT_TRUE(SweepTwins(where(t.name + " scalar set", slot, rc), twoRefArgs(t.w, t.h, f, b), model,
                             twoRefCall(set, rc), rng, options(Coverage::Quick, true)));
    }
    for (int32_t rc : {0, 1})
      EXPECT_TRUE(SweepTwins(where(t.name + " scalar set against SIMD", slot, rc), twoRefArgs(t.w, t.h, f, b),
                             twoRefCall((*t.simdB)[slot], rc), twoRefCall(set, rc), rng, options(Coverage::Quick)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    GetDiff, OneChannelTables,
    ::testing::Values(OneChannel{"16x16", 16, 16, false, &GetDiffTable_16x16, &GetDiffTable_16x16_scalar,
                                 &GetDiffTable_16x16B, &GetDiffTable_16x16B_scalar, &GetDiffSetTable_16x16_scalar},
                      OneChannel{"16x8", 16, 8, true, &GetDiffTable_16x8, &GetDiffTable_16x8_scalar,
                                 &GetDiffTable_16x8B, &GetDiffTable_16x8B_scalar, &GetDiffSetTable_16x8_scalar},
                      OneChannel{"8x16", 8, 16, false, &GetDiffTable_8x16, &GetDiffTable_8x16_scalar,
                                 &GetDiffTable_8x16B, &GetDiffTable_8x16B_scalar, &GetDiffSetTable_8x16_scalar},
                      OneChannel{"8x8", 8, 8, false, &GetDiffTable_8x8, &GetDiffTable_8x8_scalar, &GetDiffTable_8x8B,
                                 &GetDiffTable_8x8B_scalar, &GetDiffSetTable_8x8_scalar},
                      OneChannel{"8x4", 8, 4, true, &GetDiffTable_8x4, &GetDiffTable_8x4_scalar, &GetDiffTable_8x4B,
                                 &GetDiffTable_8x4B_scalar, &GetDiffSetTable_8x4_scalar}),
    [](const auto& info) { return "GetDiff" + info.param.name; });

// ---------------------------------------------------------------------------
// Interleaved chroma, 8 and 4 rows.

std::vector<TwinArg> chromaArgs(int h, int f, int b, bool twoRefs) {
  std::vector<TwinArg> a = {refArg(16, 2, f, h)};
  if (twoRefs) a.push_back(refArg(16, 2, b, h));
  a.push_back(twinIn<uint8_t>(16, h));
  a.push_back(twinOut<int16_t>(8, h));
  a.push_back(twinOut<int16_t>(8, h));
  return a;
}
auto chromaCall(ownGetDiffKernelC2P2* k, int32_t rc) {
  return [=](const TwinCall& c) {
    k(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c.p<int16_t>(2), c.s(2), c.p<int16_t>(3), c.s(3), rc);
  };
}
// The current block is argument 2 here, not 1, because of the second reference; U and V follow as
// 3 and 4.
auto chromaCallB(ownGetDiffKernelBC2P2* k, int32_t rc) {
  return [=](const TwinCall& c) {
    k(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c.p<uint8_t>(2), c.s(2), c.p<int16_t>(3), c.s(3),
      c.p<int16_t>(4), c.s(4), rc);
  };
}

// One-reference tables have four slots, not sixteen: chroma has no predictor output, so the
// position alone is the index. The scalar sets are missing here because one table serves both
// heights.
struct Chroma {
  std::string name;
  int h;
  const std::array<ownGetDiffKernelC2P2*, 4>* simd;
  const std::array<ownGetDiffKernelC2P2*, 4>* twin;
  const std::array<ownGetDiffKernelBC2P2*, 16>* simdB;
  const std::array<ownGetDiffKernelBC2P2*, 16>* twinB;
};

void PrintTo(const Chroma& t, std::ostream* os) { *os << t.name; }
class ChromaTables : public ::testing::TestWithParam<Chroma> {};

TEST_P(ChromaTables, EverySlotMatchesTwinsModelAndScalarSet) {
  QXV_SEEDED_RNG(rng);
  const Chroma& t = GetParam();
  {
    const std::string& name = t.name;
    for (int pos = 0; pos < 4; ++pos) {
      // The backward position is a placeholder, ignored without a second reference.
      const auto args = chromaArgs(t.h, pos, 0, false);
      // The last option cuts the fills for 2 and -1 and keeps the full choice for 0 and 1. Full
      // coverage runs for 4 rows at roundControl 0 only.
      for (int32_t rc : {0, 1, 2, -1})
        EXPECT_TRUE(SweepTwins(where(name, pos, rc), args, chromaCall((*t.twin)[pos], rc),
                               chromaCall((*t.simd)[pos], rc), rng,
                               options(t.h == 4 && rc == 0 ? Coverage::Full : Coverage::Quick, rc > 1 || rc < 0)));
      // Height is part of the index because both block sizes share this table.
      ownGetDiffKernelC2P2* set = GetDiffSetTable_C2P2_scalar[ownGetDiffScalarSlotC2P2(pos, t.h)];
      for (int32_t rc : kWholeValues)
        EXPECT_TRUE(SweepTwins(
            where(name + " scalar set", pos, rc), args,
            [&, rc](const TwinCall& c) {
              ref::getDiff(16, t.h, 2, {c.p<uint8_t>(0), c.s(0), pos}, nullptr, c.p<uint8_t>(1), c.s(1),
                           ref::sinkPlanes(c.p<int16_t>(2), c.s(2), c.p<int16_t>(3), c.s(3)), nullptr, ref::Rule::Whole,
                           rc);
            },
            chromaCall(set, rc), rng, options(Coverage::Quick, true)));
      for (int32_t rc : {0, 1})
        EXPECT_TRUE(SweepTwins(where(name + " scalar set against SIMD", pos, rc), args, chromaCall((*t.simd)[pos], rc),
                               chromaCall(set, rc), rng, options(Coverage::Quick)));
    }
    for (int slot = 0; slot < 16; ++slot) {
      // Same split as for one channel, so slot 9 is forward 1 (FH) and backward 2 (HF).
      const int f = slot & 3, b = slot >> 2;
      const auto args = chromaArgs(t.h, f, b, true);
      for (int32_t rc : {0, 1, -1})
        EXPECT_TRUE(SweepTwins(where(name + "B", slot, rc), args, chromaCallB((*t.twinB)[slot], rc),
                               chromaCallB((*t.simdB)[slot], rc), rng,
                               options(t.h == 4 && rc == 0 && f == b ? Coverage::Full : Coverage::Quick, rc < 0)));
      // Four-row kernels sit in the lower half and eight-row ones 16 higher: the hand-worked tests
      // reach forward FH with backward FF at 1 for 4 rows and at 17 for 8.
      ownGetDiffKernelBC2P2* set = GetDiffSetTableB_C2P2_scalar[ownGetDiffScalarSlotBC2P2(slot, t.h)];
      for (int32_t rc : kWholeValues)
        EXPECT_TRUE(SweepTwins(
            where(name + "B scalar set", slot, rc), args,
            [&, rc](const TwinCall& c) {
              // Lives inside the callback because its pointer and step belong to the current call
              // and change as the sweep goes through layouts.
              const ref::Ref rb{c.p<uint8_t>(1), c.s(1), b};
              ref::getDiff(16, t.h, 2, {c.p<uint8_t>(0), c.s(0), f}, &rb, c.p<uint8_t>(2), c.s(2),
                           ref::sinkPlanes(c.p<int16_t>(3), c.s(3), c.p<int16_t>(4), c.s(4)), nullptr, ref::Rule::Whole,
                           rc);
            },
            chromaCallB(set, rc), rng, options(Coverage::Quick, true)));
      for (int32_t rc : {0, 1})
        EXPECT_TRUE(SweepTwins(where(name + "B scalar set against SIMD", slot, rc), args,
                               chromaCallB((*t.simdB)[slot], rc), chromaCallB(set, rc), rng, options(Coverage::Quick)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(GetDiff, ChromaTables,
                         ::testing::Values(Chroma{"8x8_C2P2", 8, &GetDiffTable_8x8_C2P2, &GetDiffTable_8x8_C2P2_scalar,
                                                  &GetDiffTable_8x8B_C2P2, &GetDiffTable_8x8B_C2P2_scalar},
                                           Chroma{"8x4_C2P2", 4, &GetDiffTable_8x4_C2P2, &GetDiffTable_8x4_C2P2_scalar,
                                                  &GetDiffTable_8x4B_C2P2, &GetDiffTable_8x4B_C2P2_scalar}),
                         [](const auto& info) { return "GetDiff" + info.param.name; });

// The 4x4 kernel against its twin, both store rules: contiguous residual
// (step 8 bytes, the exact step) and rows apart.
TEST(GetDiff4x4Kernel, MatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  // No roundControl or position to vary, so one sweep with default options covers the kernel.
  auto call = [](ownGetDiff4x4Kernel* k) {
    return [k](const TwinCall& c) { k(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c.p<int16_t>(2), c.s(2)); };
  };
  EXPECT_TRUE(SweepTwins("GetDiff4x4", {twinIn<uint8_t>(4, 4), twinIn<uint8_t>(4, 4), twinOut<int16_t>(4, 4)},
                         call(ownqxviGetDiff4x4_8u16s_scalar), call(ownqxviGetDiff4x4_8u16s), rng));
}

// The slots no index reaches repeat the reached slot's kernel, and each
// one-reference position of a scalar set fills its four slots with one
// kernel.
TEST(GetDiffTables, UnreachedSlotsRepeatTheReachedOnes) {
  for (const auto* t :
       {&GetDiffTable_16x16, &GetDiffTable_16x8, &GetDiffTable_8x16, &GetDiffTable_8x8, &GetDiffTable_8x4})
    for (int slot = 0; slot < 16; ++slot)
      if ((slot & 3) != 1) {
        EXPECT_EQ((*t)[slot], (*t)[slot & 12]) << slot;
      }
  for (const auto* t : {&GetDiffSetTable_8x4_scalar, &GetDiffSetTable_8x8_scalar, &GetDiffSetTable_8x16_scalar,
                        &GetDiffSetTable_16x8_scalar, &GetDiffSetTable_16x16_scalar})
    for (int slot = 16; slot < 32; ++slot) {
      // Rounds down to the first slot of the position, so 22 is compared with 20. The slot with
      // predictor output is included, unlike in the SIMD tables, since one kernel handles both.
      EXPECT_EQ((*t)[slot].oneRef, (*t)[slot & ~3].oneRef) << slot;
      EXPECT_EQ((*t)[slot].twoRefs, nullptr);
      // The null members keep the halves apart: an index taken from the wrong half finds no kernel
      // of the kind it asks for.
      EXPECT_EQ((*t)[slot - 16].oneRef, nullptr);
    }
}

}  // namespace
