// VC-1 forward quantisation: the step tables, every step and every 16-bit
// value against truncation toward zero after the dead zone (with the five
// documented floor rows), the round trip through SMPTE 421M's
// reconstruction, hand-worked examples, every kernel against its scalar twin
// inside guarded buffers, and the check order of all twelve VC-1
// quantisation exports.
#include "vc1/quant_fwd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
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

// At these steps the multiplier is rounded down instead of up, so an exact multiple of the step
// falls just short of its quotient and truncates to the level below.
const std::set<int> kFloorRows = {19, 21, 27, 41, 55};

using ref::kShapes;
using ref::Shape;
using ref::shapeName;

// Yields 0 for 0, so the dead-zone shift in documentedLevel leaves a zero coefficient at zero.
int64_t sign(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Whether `got` is the documented level of x: trunc(x' / dq), except at the
// floor rows, where it is one step closer to zero at the non-zero multiples
// of dq (and, for 55, may be so at |x'| >= 18756).
bool documentedLevel(int64_t x, int dq, bool nonuniform, int64_t got) {
  // For small x the shift can cross zero: x = 1 at step 7 gives -2. The magnitude then stays below
  // half a step, so it can't be taken for a nonzero multiple.
  const int64_t xp = nonuniform ? x - sign(x) * (dq >> 1) : x;
  const int64_t q = ref::quantLevel(x, dq, nonuniform);
  if (!kFloorRows.count(dq)) return got == q;
  // At step 19, 38 has the quotient 2 and must give 1, and -19 must give 0.
  if (xp != 0 && xp % dq == 0) return got == q - sign(xp);
  // The rounded-down multiplier for 55 loses more as x grows. 18756 * 2383 = 44695548 is 4 short
  // of 341 * 2^17, so 340 can come out although 18756 / 55 is 341. Both levels are accepted from
  // there on.
  if (dq == 55 && (xp >= 18756 || xp <= -18756)) return got == q || got == q - sign(xp);
  return got == q;
}

// Intra tables are indexed by variant alone, as the block is always 8x8. Inter tables need the
// slot computed from width, height and variant. The twin flag switches to the scalar table of the
// same layout, so a slot names matching kernels in both.
ownQuantFwdKernel* slotOf(const Shape& s, bool nonuniform, int variant, bool twin) {
  if (s.intra) {
    if (twin) return (nonuniform ? QuantIntraNonuniformTable_VC1_scalar : QuantIntraUniformTable_VC1_scalar)[variant];
    return (nonuniform ? QuantIntraNonuniformTable_VC1 : QuantIntraUniformTable_VC1)[variant];
  }
  const int slot = ownQuantFwdInterSlot(s.w, s.h, variant);
  if (twin) return (nonuniform ? QuantInterNonuniformTable_VC1_scalar : QuantInterUniformTable_VC1_scalar)[slot];
  return (nonuniform ? QuantInterNonuniformTable_VC1 : QuantInterUniformTable_VC1)[slot];
}

// The step is in bytes and dq is the real step value; the dq - 2 that the uniform kernels expect
// is not applied by callers of the exports. Intra entries take no size.
qxvStatus callExport(bool nonuniform, const Shape& s, qxv16s* p, int32_t step, int32_t dq) {
  if (s.intra)
    return nonuniform ? qxviQuantIntraNonuniform_VC1_16s_C1IR(p, step, dq)
                      : qxviQuantIntraUniform_VC1_16s_C1IR(p, step, dq);
  const qxvRegionSize bs{s.w, s.h};
  return nonuniform ? qxviQuantInterNonuniform_VC1_16s_C1IR(p, step, dq, bs)
                    : qxviQuantInterUniform_VC1_16s_C1IR(p, step, dq, bs);
}

// ---------------------------------------------------------------------------

TEST(QuantFwdVC1, StepTables) {
  const std::set<int> powers = {2, 4, 8, 16, 32};
  // For these steps the rounded-up multiplier is 32768 or more and doesn't fit a signed 16-bit
  // field.
  const std::set<int> wide = {7, 15, 23, 29, 30, 31, 35, 37, 38, 39, 42, 45, 46, 47, 51, 54, 57, 60};
  // QuantVariant_VC1 is indexed by the step itself, so it has two leading entries for the invalid
  // steps 0 and 1. QuantMultipliers_VC1 starts at step 2, hence the dq - 2 below.
  EXPECT_EQ(QuantVariant_VC1[0], 0);
  EXPECT_EQ(QuantVariant_VC1[1], 0);
  for (int dq = 2; dq <= 62; ++dq) {
    SCOPED_TRACE("dq " + std::to_string(dq));
    const int v = powers.count(dq) ? 2 : wide.count(dq) ? 1 : 0;
    ASSERT_EQ(QuantVariant_VC1[dq], v);
    const ownQuantMultiplier r = QuantMultipliers_VC1[dq - 2];
    const int s = r.shift;
    ASSERT_TRUE(s >= 0 && s <= 5);
    const int64_t num = int64_t{1} << (16 + s);
    // Both roundings of 2^(16 + s) / dq are formed because the floor rows use one and the rest the
    // other. For 19 with s = 2 they are 13798 and 13797.
    const int64_t ceil = (num + dq - 1) / dq, floor = num / dq;
    if (v == 2) {
      // Powers of two need no reciprocal: the shift is the exponent and the multiplier field holds
      // dq - 1, so step 8 has shift 3 and 7.
      EXPECT_EQ(dq, 1 << s);
      EXPECT_EQ(r.multiplier, dq - 1);
    } else if (v == 1) {
      EXPECT_TRUE(ceil >= 32768 && ceil <= 65535);
      // The stored value is the multiplier minus 65536. Step 7 has ceil(2^18 / 7) = 37450, stored
      // as -28086.
      EXPECT_EQ(r.multiplier + 65536, ceil);
    } else {
      EXPECT_EQ(r.multiplier, kFloorRows.count(dq) ? floor : ceil);
      // The rounded-up value must fit a signed 16-bit field even for the floor rows, or the step
      // would belong to variant 1.
      EXPECT_LT(ceil, 32768);
    }
  }
  // Rows as tabulated.
  EXPECT_EQ(QuantMultipliers_VC1[19 - 2].multiplier, 13797);
  EXPECT_EQ(QuantMultipliers_VC1[21 - 2].multiplier, 12483);
  EXPECT_EQ(QuantMultipliers_VC1[27 - 2].multiplier, 19418);
  EXPECT_EQ(QuantMultipliers_VC1[41 - 2].multiplier, 25575);
  EXPECT_EQ(QuantMultipliers_VC1[55 - 2].multiplier, 2383);
  // These steps double while the shift grows by one, so the quotient 2^16 / 6 and its rounding to
  // 10923 stay the same.
  for (int dq : {6, 12, 24, 48}) EXPECT_EQ(QuantMultipliers_VC1[dq - 2].multiplier, 10923) << dq;
  EXPECT_EQ(QuantMultipliers_VC1[7 - 2].multiplier, -28086);
  EXPECT_EQ(QuantMultipliers_VC1[62 - 2].multiplier, 16913);
  EXPECT_EQ(QuantMultipliers_VC1[62 - 2].shift, 4);
  for (int w : {4, 8})
    for (int h : {4, 8})
      for (int v = 0; v < 3; ++v) {
        const int slot = ownQuantFwdInterSlot(w, h, v);
        // A shape has a group of four slots with three variants in it, so a remainder of 3 would
        // mean that the variant ran past its group.
        EXPECT_TRUE(slot >= 0 && slot < 16 && slot % 4 != 3);
        EXPECT_NE(QuantInterNonuniformTable_VC1[slot], nullptr);
        EXPECT_NE(QuantInterUniformTable_VC1[slot], nullptr);
      }
}

// Every step, both rules, inter and intra, every 16-bit value, through the
// scalar twins: the documented level, the DC of intra blocks unchanged, and
// the round trip through SMPTE 421M's reconstruction within one step plus h
// (within one step for the exact rows' non-zero levels). The uniform rule's
// levels that differ from the quotient number 3448, 3120, 2426, 1598 and 1700
// at the floor rows (0 elsewhere).
TEST(QuantFwdVC1, EveryValueAtEveryStep) {
  // The first four counts are the nonzero multiples in the 16-bit range: 32768 / 19 truncates to
  // 1724, times two signs is 3448. For 55 the multiples give 2 * 595 = 1190, and the other 510
  // come from the large values where the level may also fall short.
  const std::map<int, int> uniformDeviations = {{19, 3448}, {21, 3120}, {27, 2426}, {41, 1598}, {55, 1700}};
  for (int dq = 2; dq <= 62; ++dq)
    for (bool nonuniform : {false, true})
      for (bool intra : {false, true}) {
        SCOPED_TRACE(std::string(intra ? "intra" : "inter") + (nonuniform ? " non-uniform" : " uniform") + " dq " +
                     std::to_string(dq));
        ownQuantFwdKernel* k = slotOf({8, 8, intra}, nonuniform, QuantVariant_VC1[dq], true);
        // The uniform kernels take the row index of the multiplier table, the non-uniform ones the
        // step itself, from which the dead zone also follows.
        const int32_t arg = nonuniform ? dq : dq - 2;
        const int first = intra ? 1 : 0;  // the intra DC position holds a marker
        int deviations = 0;
        // A 64-bit counter can pass INT16_MAX and end the loop; a 16-bit one would wrap and never
        // stop.
        int64_t x = INT16_MIN;
        while (x <= INT16_MAX) {
          int16_t b[64];
          int64_t xs[64];
          // For inter blocks the first value overwrites this marker. For intra blocks position 0
          // is skipped, so it must survive the kernel.
          b[0] = -12345;
          int n = first;
          // Inter blocks carry 64 values and intra blocks 63, so 65536 values fill 1024 inter
          // blocks but leave 16 for a last, partial intra block.
          for (; n < 64 && x <= INT16_MAX; ++n, ++x) xs[n] = x, b[n] = static_cast<int16_t>(x);
          // The rest of a partial block is zeroed to keep uninitialised values out of the kernel;
          // the checks stop at n.
          for (int i = n; i < 64; ++i) b[i] = 0, xs[i] = 0;
          k(b, 16, arg);
          if (intra) {
            ASSERT_EQ(b[0], -12345) << "the DC changed";
          }
          for (int i = first; i < n; ++i) {
            ASSERT_TRUE(documentedLevel(xs[i], dq, nonuniform, b[i])) << "x " << xs[i] << " level " << b[i];
            if (b[i] != ref::quantLevel(xs[i], dq, nonuniform)) ++deviations;
            const int64_t err = xs[i] - ref::dequantStep(b[i], dq, nonuniform);
            // The narrow bound holds for nonzero levels at exact rows. Level 0 also covers the
            // dead zone: at step 7 the value 9 becomes (9 - 3) / 7 = 0 and misses by 9, above 6
            // but within 7 + 3 = 10.
            const int64_t bound = b[i] != 0 && !kFloorRows.count(dq) ? dq - 1 : dq + (dq >> 1);
            ASSERT_LE(err < 0 ? -err : err, bound) << "x " << xs[i] << " level " << b[i];
          }
        }
        // The exact count catches a kernel that deviates at fewer or more values than expected,
        // which documentedLevel alone would let through at step 55.
        if (!nonuniform) {
          const auto it = uniformDeviations.find(dq);
          EXPECT_EQ(deviations, it == uniformDeviations.end() ? 0 : it->second);
        }
      }
}

// The SSSE3 kernels (through the exports) on every 7th value, offset per
// step, at every step, rule and shape.
TEST(QuantFwdVC1, ExportsOnStridedValues) {
  for (int dq = 2; dq <= 62; ++dq)
    for (bool nonuniform : {false, true})
      for (const Shape& s : kShapes) {
        SCOPED_TRACE(shapeName(s, nonuniform) + " dq " + std::to_string(dq));
        const int n = s.w * s.h;
        // The start moves with dq, so over seven consecutive steps the stride of 7 meets all
        // residues.
        int64_t x = INT16_MIN + dq % 7;
        while (x <= INT16_MAX) {
          std::vector<int16_t> b(n, 0);
          std::vector<int64_t> xs(n, 0);
          // Positions left over in the last block keep x = 0 in both arrays, so they can be
          // checked like the others and must yield level 0.
          for (int i = 0; i < n && x <= INT16_MAX; ++i, x += 7) xs[i] = x, b[i] = static_cast<int16_t>(x);
          // The step equals the row width in bytes, so the block has no gaps and a flat index
          // addresses both arrays alike.
          ASSERT_EQ(callExport(nonuniform, s, b.data(), 2 * s.w, dq), qxvStatusOk);
          for (int i = 0; i < n; ++i) {
            // An intra block spends one of the values on its DC, which has to come back as it went
            // in.
            if (s.intra && i == 0) {
              ASSERT_EQ(b[0], xs[0]) << "the DC changed";
              continue;
            }
            ASSERT_TRUE(documentedLevel(xs[i], dq, nonuniform, b[i])) << "x " << xs[i] << " level " << b[i];
          }
        }
      }
}

// Hand-worked examples, through the exports at one position of every shape.
TEST(QuantFwdVC1, Examples) {
  struct Example {
    bool nonuniform;
    int32_t dq;
    int16_t x, level;
  };
  // At step 7 with the dead zone, 7 becomes 7 - 3 = 4 and gives 0, while 10 becomes 7 and gives 1.
  // At step 32 the boundary is 48, as 48 - 16 = 32 is the first value to reach level 1.
  const Example examples[] = {
      // Uniform, 7 (variant 1).
      {false, 7, 7, 1}, {false, 7, 21, 3}, {false, 7, -14, -2}, {false, 7, 10, 1}, {false, 7, -10, -1},
      // Non-uniform, 7 (h = 3).
      {true, 7, 7, 0}, {true, 7, 10, 1}, {true, 7, 14, 1}, {true, 7, -14, -1}, {true, 7, 21, 2}, {true, 7, -11, -1},
      // Non-uniform, 2 (variant 2, h = 1).
      {true, 2, 3, 1}, {true, 2, -3, -1}, {true, 2, 2, 0}, {true, 2, 1, 0}, {true, 2, 5, 2}, {true, 2, -5, -2},
      // Uniform, 3.
      {false, 3, -32768, -10922}, {false, 3, 32767, 10922}, {false, 3, 100, 33}, {false, 3, -100, -33},
      // Uniform, 19 and 55: the floor rows, one closer to zero at the multiples.
      {false, 19, 19, 0}, {false, 19, 38, 1}, {false, 19, 20, 1}, {false, 19, -19, 0}, {false, 19, 18756, 987},
      {false, 19, -32768, -1724}, {false, 55, 55, 0}, {false, 55, 110, 1}, {false, 55, 100, 1},
      {false, 55, -32768, -595},
      // The ends of the step range.
      {false, 62, 32767, 528}, {true, 62, -32768, -528}, {false, 2, -32768, -16384}, {true, 32, 47, 0},
      {true, 32, 48, 1},
  };
  for (const Example& e : examples)
    for (const Shape& s : kShapes) {
      SCOPED_TRACE(shapeName(s, e.nonuniform) + " dq " + std::to_string(e.dq) + " x " + std::to_string(e.x));
      std::vector<int16_t> b(s.w * s.h, 0);
      // The last position exists in every shape and is never the DC, so one expected level holds
      // for intra and inter alike.
      b.back() = e.x;
      if (s.intra) b[0] = 1000;
      ASSERT_EQ(callExport(e.nonuniform, s, b.data(), 2 * s.w, e.dq), qxvStatusOk);
      EXPECT_EQ(b.back(), e.level);
      if (s.intra) {
        EXPECT_EQ(b[0], 1000) << "the DC is kept";
      }
    }
}

// Every kernel against its scalar twin at every step that reaches it, on
// random, extreme and opposed fills inside guarded buffers.
TEST(QuantFwdVC1, KernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  for (bool nonuniform : {false, true})
    for (const Shape& s : kShapes)
      for (int dq = 2; dq <= 62; ++dq) {
        // The step decides the variant, so a table slot is visited with the steps that really lead
        // to it and not with arbitrary arguments.
        const int v = QuantVariant_VC1[dq];
        ownQuantFwdKernel* simd = slotOf(s, nonuniform, v, false);
        ownQuantFwdKernel* twin = slotOf(s, nonuniform, v, true);
        const int32_t arg = nonuniform ? dq : dq - 2;
        auto run = [arg](ownQuantFwdKernel* fn) {
          return [=](const TwinCall& c) { fn(c.p<int16_t>(0), c.s(0), arg); };
        };
        // Steps 3, 7 and 8 belong to variants 0, 1 and 2, so each variant gets one sweep with the
        // default options; the other steps use the quick coverage to limit the run time.
        const TwinOptions o = dq == 3 || dq == 7 || dq == 8 ? TwinOptions{} : TwinOptions{Coverage::Quick};
        ASSERT_TRUE(SweepTwins(shapeName(s, nonuniform) + " variant " + std::to_string(v) + " dq " +
                                   std::to_string(dq),
                               {twinInOut<int16_t>(s.w, s.h).mixed(64)}, run(twin), run(simd), rng, o));
      }
}

// ---------------------------------------------------------------------------
// The check order of the twelve VC-1 quantisation exports. Every export is
// called as (block, second block, doubleQuant, blockSize, pDstSizeNZ); the
// forms that lack an argument ignore it.

enum class Kind { InvInter, InvIntra, FwdInter, FwdIntra };

// One row per export. The kind selects the expected status column in CheckOrder, and call hides
// the differing signatures behind one argument list.
struct Export {
  const char* name;
  Kind kind;
  bool separate;  // _C1R: a source and a destination
  // The wrappers fix the byte step at 16, that is 8 coefficients per row, so a block of 64 values
  // holds every valid size.
  std::function<qxvStatus(qxv16s*, qxv16s*, qxv32s, qxvRegionSize, qxvRegionSize*)> call;
};

// The list is built on the first call and shared afterwards, so the returned reference stays
// valid.
const std::vector<Export>& exports() {
  static const std::vector<Export> list = {
      {"QuantInvInterNonuniform_C1IR", Kind::InvInter, false,
       [](qxv16s* a, qxv16s*, qxv32s q, qxvRegionSize b, qxvRegionSize* nz) {
         return qxviQuantInvInterNonuniform_VC1_16s_C1IR(a, 16, q, b, nz);
       }},
      {"QuantInvInterNonuniform_C1R", Kind::InvInter, true,
       [](qxv16s* a, qxv16s* d, qxv32s q, qxvRegionSize b, qxvRegionSize* nz) {
         return qxviQuantInvInterNonuniform_VC1_16s_C1R(a, 16, d, 16, q, b, nz);
       }},
      {"QuantInvInterUniform_C1IR", Kind::InvInter, false,
       [](qxv16s* a, qxv16s*, qxv32s q, qxvRegionSize b, qxvRegionSize* nz) {
         return qxviQuantInvInterUniform_VC1_16s_C1IR(a, 16, q, b, nz);
       }},
      {"QuantInvInterUniform_C1R", Kind::InvInter, true,
       [](qxv16s* a, qxv16s* d, qxv32s q, qxvRegionSize b, qxvRegionSize* nz) {
         return qxviQuantInvInterUniform_VC1_16s_C1R(a, 16, d, 16, q, b, nz);
       }},
      {"QuantInvIntraNonuniform_C1IR", Kind::InvIntra, false,
       [](qxv16s* a, qxv16s*, qxv32s q, qxvRegionSize, qxvRegionSize* nz) {
         return qxviQuantInvIntraNonuniform_VC1_16s_C1IR(a, 16, q, nz);
       }},
      {"QuantInvIntraNonuniform_C1R", Kind::InvIntra, true,
       [](qxv16s* a, qxv16s* d, qxv32s q, qxvRegionSize, qxvRegionSize* nz) {
         return qxviQuantInvIntraNonuniform_VC1_16s_C1R(a, 16, d, 16, q, nz);
       }},
      {"QuantInvIntraUniform_C1IR", Kind::InvIntra, false,
       [](qxv16s* a, qxv16s*, qxv32s q, qxvRegionSize, qxvRegionSize* nz) {
         return qxviQuantInvIntraUniform_VC1_16s_C1IR(a, 16, q, nz);
       }},
      {"QuantInvIntraUniform_C1R", Kind::InvIntra, true,
       [](qxv16s* a, qxv16s* d, qxv32s q, qxvRegionSize, qxvRegionSize* nz) {
         return qxviQuantInvIntraUniform_VC1_16s_C1R(a, 16, d, 16, q, nz);
       }},
      {"QuantInterNonuniform", Kind::FwdInter, false,
       [](qxv16s* a, qxv16s*, qxv32s q, qxvRegionSize b, qxvRegionSize*) {
         return qxviQuantInterNonuniform_VC1_16s_C1IR(a, 16, q, b);
       }},
      {"QuantInterUniform", Kind::FwdInter, false,
       [](qxv16s* a, qxv16s*, qxv32s q, qxvRegionSize b, qxvRegionSize*) {
         return qxviQuantInterUniform_VC1_16s_C1IR(a, 16, q, b);
       }},
      {"QuantIntraNonuniform", Kind::FwdIntra, false,
       [](qxv16s* a, qxv16s*, qxv32s q, qxvRegionSize, qxvRegionSize*) {
         return qxviQuantIntraNonuniform_VC1_16s_C1IR(a, 16, q);
       }},
      {"QuantIntraUniform", Kind::FwdIntra, false,
       [](qxv16s* a, qxv16s*, qxv32s q, qxvRegionSize, qxvRegionSize*) {
         return qxviQuantIntraUniform_VC1_16s_C1IR(a, 16, q);
       }},
  };
  return list;
}

TEST(QuantVC1Checks, CheckOrder) {
  // Names the one pointer a case passes as null. Forms without that parameter drop it in their
  // wrapper.
  enum Null { None, Block, Dst, NZ };
  struct Case {
    const char* what;
    Null null;
    int32_t dq;
    qxvRegionSize size;
    // Expected status per kind: InvInter, InvIntra, FwdInter, FwdIntra.
    qxvStatus want[4];
  };
  constexpr qxvStatus kOk = qxvStatusOk, kPtr = qxvStatusMissingPointer, kDim = qxvStatusBadDimensions,
                      kRange = qxvStatusRangeViolation;
  // Cases with two faults pin the order. A null pDstSizeNZ with size 16x16 gives the pointer
  // status for inverse inter but the size status for forward inter, and step 63 with size 6x8
  // gives the range status for forward inter. The inverse forms accept any step listed here, and
  // intra forms ignore the size.
  const Case cases[] = {
      {"valid", None, 7, {8, 8}, {kOk, kOk, kOk, kOk}},
      {"valid 4x8, dq 2", None, 2, {4, 8}, {kOk, kOk, kOk, kOk}},
      {"valid 8x4, dq 62", None, 62, {8, 4}, {kOk, kOk, kOk, kOk}},
      {"null block", Block, 7, {8, 8}, {kPtr, kPtr, kPtr, kPtr}},
      {"null block before the step and size", Block, 0, {6, 6}, {kPtr, kPtr, kPtr, kPtr}},
      {"null destination", Dst, 7, {8, 8}, {kPtr, kPtr, kOk, kOk}},
      {"null pDstSizeNZ", NZ, 7, {8, 8}, {kPtr, kPtr, kOk, kOk}},
      {"null pDstSizeNZ before the size", NZ, 7, {16, 16}, {kPtr, kPtr, kDim, kOk}},
      {"dq 0", None, 0, {8, 8}, {kOk, kOk, kRange, kRange}},
      {"dq 1", None, 1, {8, 8}, {kOk, kOk, kRange, kRange}},
      {"dq 63", None, 63, {8, 8}, {kOk, kOk, kRange, kRange}},
      {"dq -1", None, -1, {8, 8}, {kOk, kOk, kRange, kRange}},
      {"dq 1000", None, 1000, {8, 8}, {kOk, kOk, kRange, kRange}},
      {"dq 63 before the size", None, 63, {6, 8}, {kDim, kOk, kRange, kRange}},
      {"size (6, 8)", None, 7, {6, 8}, {kDim, kOk, kDim, kOk}},
      {"size (8, 6)", None, 7, {8, 6}, {kDim, kOk, kDim, kOk}},
      {"size (16, 8)", None, 7, {16, 8}, {kDim, kOk, kDim, kOk}},
      {"size (8, 16)", None, 7, {8, 16}, {kDim, kOk, kDim, kOk}},
      {"size (8, 2)", None, 7, {8, 2}, {kDim, kOk, kDim, kOk}},
      {"size (2, 4)", None, 7, {2, 4}, {kDim, kOk, kDim, kOk}},
      {"size (0, 0)", None, 7, {0, 0}, {kDim, kOk, kDim, kOk}},
      {"size (-4, 4)", None, 7, {-4, 4}, {kDim, kOk, kDim, kOk}},
  };
  Rng rng(1);
  for (const Export& e : exports())
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(e.name) + ": " + c.what);
      // The cast relies on the enumerators of Kind having the same order as the columns of want.
      const qxvStatus want = c.want[static_cast<int>(e.kind)];
      std::vector<qxv16s> src(64), dst(64);
      rng.fill(src.data(), 64, int16_t{-300}, int16_t{300});
      rng.fill(dst.data(), 64, int16_t{-300}, int16_t{300});
      const std::vector<qxv16s> src0 = src, dst0 = dst;
      // The value -7 can't be a real block size, so a store to pDstSizeNZ on an error path would
      // be seen.
      qxvRegionSize nz{-7, -7};
      qxv16s* block = c.null == Block ? nullptr : src.data();
      // The in-place forms have no second block: a null one is ignored.
      qxv16s* second = c.null == Dst ? nullptr : dst.data();
      const qxvStatus got = e.call(block, second, c.dq, c.size, c.null == NZ ? nullptr : &nz);
      const bool ignoresDst = !e.separate && c.null == Dst;
      // The table expects a pointer error for a null destination on all inverse forms. That is
      // right for the separate forms alone, so the in-place ones are corrected to OK here; the
      // forward columns already say OK.
      const qxvStatus expect = ignoresDst && (e.kind == Kind::InvInter || e.kind == Kind::InvIntra) ? kOk : want;
      EXPECT_EQ(got, expect);
      // The test uses the returned status, not the expected one, so an unexpected error is also
      // checked for stray writes. On success the buffers may change and are not compared.
      if (got != qxvStatusOk) {
        EXPECT_EQ(src, src0) << "written on error";
        EXPECT_EQ(dst, dst0) << "written on error";
        EXPECT_EQ(nz.width, -7);
        EXPECT_EQ(nz.height, -7);
      }
    }
}

}  // namespace
