// The 28 motion-compensation entries: against the reference model at every
// position (pair) and several roundControl values, with junk in the
// position codes' unused bits, guarded buffers at the exact footprint and
// mixed steps; hand-worked boundary cases; identities with the generic
// block copies, half-sample copies and averages; null-pointer refusals; and
// negative steps.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/mc_ref.h"
#include "support/rng.h"

namespace {

using namespace qxvtest;
namespace ref = qxvtest::mcref;
using Plane = GuardedPlane<uint8_t>;

// ---------------------------------------------------------------------------
// The entries behind one calling convention. res and resV are the residual
// planes (resV only for the P2C2R entries); mcTypeB and refB only for the
// two-reference entries.

struct McArgs {
  // Steps are in bytes throughout, also for the 16-bit residual. A P2C2R call has a single
  // resStep, so its two residual planes must share one step.
  const uint8_t* refF;
  int32_t stepF;
  qxvMCType mcTypeF;
  const uint8_t* refB;
  int32_t stepB;
  qxvMCType mcTypeB;
  const int16_t* res;
  const int16_t* resV;
  int32_t resStep;
  uint8_t* dst;
  int32_t dstStep;
  int32_t rc;
};
using EntryFn = qxvStatus (*)(const McArgs&);

// The entry is a template argument, so each instantiation is an ordinary function that fits
// EntryFn. The adapters also absorb the differing parameter order: one-reference entries take the
// position code after the destination, two-reference entries take one right after each reference
// step.
template <auto F>
qxvStatus oneRef(const McArgs& a) {
  return F(a.refF, a.stepF, a.res, a.resStep, a.dst, a.dstStep, a.mcTypeF, a.rc);
}
template <auto F>
qxvStatus twoRef(const McArgs& a) {
  return F(a.refF, a.stepF, a.mcTypeF, a.refB, a.stepB, a.mcTypeB, a.res, a.resStep, a.dst, a.dstStep, a.rc);
}
template <auto F>
qxvStatus oneRefPlanes(const McArgs& a) {
  return F(a.refF, a.stepF, a.res, a.resV, a.resStep, a.dst, a.dstStep, a.mcTypeF, a.rc);
}
template <auto F>
qxvStatus twoRefPlanes(const McArgs& a) {
  return F(a.refF, a.stepF, a.mcTypeF, a.refB, a.stepB, a.mcTypeB, a.res, a.resV, a.resStep, a.dst, a.dstStep, a.rc);
}

// Describes an entry by its destination block. The P2C2R entries therefore have w = 16 although
// their names say 8: eight U and eight V values share a row. With such interleaved rows n is 2, so
// that a half sample averages bytes of the same plane.
struct Entry {
  const char* name;
  EntryFn call;
  int w, h, n;  // bytes per row, rows, horizontal neighbour distance
  bool twoRefs, planes;
  ref::Rule rule;
  // Empty for one-reference entries. For the others it must name an entry with the same w, h and
  // n, because the two-reference identity feeds both with planes of the same size.
  const char* oneRefSibling;  // the one-reference entry of the same block class
};

using ref::Rule;
const Entry kEntries[] = {
    {"MC16x16", oneRef<qxviMC16x16_8u_C1>, 16, 16, 1, false, false, Rule::Bit0, ""},
    {"MC16x8", oneRef<qxviMC16x8_8u_C1>, 16, 8, 1, false, false, Rule::Bit0, ""},
    {"MC16x8UV", oneRef<qxviMC16x8UV_8u_C1>, 16, 8, 2, false, false, Rule::Bit0, ""},
    {"MC16x4", oneRef<qxviMC16x4_8u_C1>, 16, 4, 2, false, false, Rule::Bit0, ""},
    {"MC8x16", oneRef<qxviMC8x16_8u_C1>, 8, 16, 1, false, false, Rule::Bit0, ""},
    {"MC8x8", oneRef<qxviMC8x8_8u_C1>, 8, 8, 1, false, false, Rule::Bit0, ""},
    {"MC8x4", oneRef<qxviMC8x4_8u_C1>, 8, 4, 1, false, false, Rule::Bit0, ""},
    {"MC4x8", oneRef<qxviMC4x8_8u_C1>, 4, 8, 1, false, false, Rule::Whole, ""},
    {"MC4x4", oneRef<qxviMC4x4_8u_C1>, 4, 4, 1, false, false, Rule::Whole, ""},
    {"MC4x2", oneRef<qxviMC4x2_8u_C1>, 4, 2, 1, false, false, Rule::Whole, ""},
    {"MC2x4", oneRef<qxviMC2x4_8u_C1>, 2, 4, 1, false, false, Rule::Whole, ""},
    {"MC2x2", oneRef<qxviMC2x2_8u_C1>, 2, 2, 1, false, false, Rule::Whole, ""},
    {"MC16x16B", twoRef<qxviMC16x16B_8u_C1>, 16, 16, 1, true, false, Rule::Bit0, "MC16x16"},
    {"MC16x8B", twoRef<qxviMC16x8B_8u_C1>, 16, 8, 1, true, false, Rule::Bit0, "MC16x8"},
    {"MC16x8BUV", twoRef<qxviMC16x8BUV_8u_C1>, 16, 8, 2, true, false, Rule::Bit0, "MC16x8UV"},
    {"MC16x4B", twoRef<qxviMC16x4B_8u_C1>, 16, 4, 2, true, false, Rule::Bit0, "MC16x4"},
    {"MC8x16B", twoRef<qxviMC8x16B_8u_C1>, 8, 16, 1, true, false, Rule::Bit0, "MC8x16"},
    {"MC8x8B", twoRef<qxviMC8x8B_8u_C1>, 8, 8, 1, true, false, Rule::Bit0, "MC8x8"},
    {"MC8x4B", twoRef<qxviMC8x4B_8u_C1>, 8, 4, 1, true, false, Rule::Bit0, "MC8x4"},
    {"MC4x8B", twoRef<qxviMC4x8B_8u_C1>, 4, 8, 1, true, false, Rule::Whole, "MC4x8"},
    {"MC4x4B", twoRef<qxviMC4x4B_8u_C1>, 4, 4, 1, true, false, Rule::Whole, "MC4x4"},
    {"MC4x2B", twoRef<qxviMC4x2B_8u_C1>, 4, 2, 1, true, false, Rule::Whole, "MC4x2"},
    {"MC2x4B", twoRef<qxviMC2x4B_8u_C1>, 2, 4, 1, true, false, Rule::Whole, "MC2x4"},
    {"MC2x2B", twoRef<qxviMC2x2B_8u_C1>, 2, 2, 1, true, false, Rule::Whole, "MC2x2"},
    {"MC8x8_P2C2R", oneRefPlanes<qxviMC8x8_16s8u_P2C2R>, 16, 8, 2, false, true, Rule::RecordHH, ""},
    {"MC8x4_P2C2R", oneRefPlanes<qxviMC8x4_16s8u_P2C2R>, 16, 4, 2, false, true, Rule::RecordHH, ""},
    {"MC8x8B_P2C2R", twoRefPlanes<qxviMC8x8B_16s8u_P2C2R>, 16, 8, 2, true, true, Rule::RecordHH, "MC8x8_P2C2R"},
    {"MC8x4B_P2C2R", twoRefPlanes<qxviMC8x4B_16s8u_P2C2R>, 16, 4, 2, true, true, Rule::RecordHH, "MC8x4_P2C2R"},
};

// An unknown name records a failure and yields the first entry, so the caller still gets a valid
// reference and the test can run on.
const Entry& entry(const std::string& name) {
  for (const Entry& e : kEntries)
    if (name == e.name) return e;
  ADD_FAILURE() << "no entry " << name;
  return kEntries[0];
}

// Makes gtest print the entry's name for a failing parameter instead of dumping the struct's
// bytes.
void PrintTo(const Entry& e, std::ostream* os) { *os << e.name; }

// roundControl values whose results each family defines.
std::vector<int32_t> roundValues(Rule rule) {
  // The values from 2 up and below 0 tell the rules apart. For samples 10 and 11 with roundControl
  // 3, Whole computes (10 + 11 + 1 - 3) / 2 = 9, while Bit0 subtracts just 1 and gets 10.
  // INT32_MIN has bit 0 clear and yet is not zero, which separates RecordHH's two ways of reading
  // it.
  switch (rule) {
    case Rule::Whole:
      return {0, 1, 2, 3, -1, INT32_MIN, INT32_MAX};
    case Rule::Bit0:
      return {0, 1, 2, 3, -1};
    case Rule::RecordHH:
      return {0, 1, 2, 3, -1, INT32_MIN};
  }
  return {0, 1};
}

// ---------------------------------------------------------------------------
// The buffers of one call.

std::unique_ptr<Plane> plane(Rng& rng, int rowBytes, int rows, int32_t step) {
  return std::make_unique<Plane>(rowBytes, rows, step, ref::randomPlacement(rng));
}

// Residual planes are byte planes, so value x occupies bytes 2x and 2x + 1. Copying the bytes
// works at any address, where a store through an int16_t pointer would need an aligned one.
void put16(const Plane& p, int x, int y, int v) {
  const int16_t s = static_cast<int16_t>(v);
  std::memcpy(&p.at(2 * x, y), &s, 2);
}

// NearRange keeps residuals within 300 of zero, so that sums land both inside 0..255 and beyond
// it. Random residuals span all of 16 bits and mostly clip. Extreme combines samples of 0 or 255
// with residuals of INT16_MIN or INT16_MAX, the hardest input for intermediate overflow.
enum class Fill { Random, NearRange, Extreme };

// Owns the planes of one call and keeps a reference to its entry, which must outlive it. The block
// is judged in three steps: args() for the entry's input, expected() for the model's answer,
// dstIs() for the comparison. Tests may replace planes in between, since args() and expected()
// read whatever planes are held at that moment.
struct Call {
  const Entry& e;
  int posF, posB;
  std::unique_ptr<Plane> refF, refB, res, resV, dst;

  // Reference planes of exactly the positions' footprints.
  Call(const Entry& entry, int f, int b, Rng& rng, Fill fill) : e(entry), posF(f), posB(b) {
    // A horizontal half sample needs n more bytes per row and a vertical one needs one more row,
    // so HH for a 16x16 block with n = 1 reads 17 by 17. Fitting the plane to the position leaves
    // a kernel that reads a neighbour it does not need outside the block.
    refF = plane(rng, ref::refWidth(e.w, e.n, f), ref::refHeight(e.h, f),
                 ref::randomStep(rng, ref::refWidth(e.w, e.n, f)));
    if (e.twoRefs)
      refB = plane(rng, ref::refWidth(e.w, e.n, b), ref::refHeight(e.h, b),
                   ref::randomStep(rng, ref::refWidth(e.w, e.n, b)));
    // With two planes each one holds half the values of a destination row: 8 for a 16-byte row,
    // which is 16 bytes of residual per plane.
    const int resValues = e.planes ? e.w / 2 : e.w;
    // Drawn once and used for both residual planes, because args() passes just the step of `res`.
    const int32_t resStep = ref::randomStep(rng, 2 * resValues);
    res = std::make_unique<Plane>(2 * resValues, e.h, resStep, ref::randomPlacement(rng));
    if (e.planes) resV = std::make_unique<Plane>(2 * resValues, e.h, resStep, ref::randomPlacement(rng));
    dst = plane(rng, e.w, e.h, ref::randomStep(rng, e.w));
    for (Plane* r : {refF.get(), refB.get()})
      if (r)
        r->forEach([&](int, int, uint8_t& s) {
          s = static_cast<uint8_t>(fill == Fill::Extreme ? (rng.coin() ? 255 : 0) : rng.range(0, 255));
        });
    for (Plane* r : {res.get(), resV.get()})
      if (r)
        for (int y = 0; y < e.h; ++y)
          for (int x = 0; x < resValues; ++x)
            put16(*r, x, y,
                  fill == Fill::Random      ? static_cast<int>(rng.range(INT16_MIN, INT16_MAX))
                  : fill == Fill::NearRange ? static_cast<int>(rng.range(-300, 300))
                  : rng.coin()              ? INT16_MAX
                                            : INT16_MIN);
    // Random destination bytes make a skipped store likely to show up, and give the null-pointer
    // test a content to compare with.
    dst->fillRandom(rng, 0, 255);
  }

  // Without a second reference its pointer is null and its step 0, and the one-reference adapters
  // do not read them. The pointers belong to the current planes, so args() has to be called again
  // after a plane is replaced.
  McArgs args(qxvMCType mcTypeF, qxvMCType mcTypeB, int32_t rc) const {
    return {refF->origin(),
            refF->step(),
            mcTypeF,
            refB ? refB->origin() : nullptr,
            refB ? refB->step() : 0,
            mcTypeB,
            reinterpret_cast<const int16_t*>(res->origin()),
            resV ? reinterpret_cast<const int16_t*>(resV->origin()) : nullptr,
            res->step(),
            dst->origin(),
            dst->step(),
            rc};
  }

  // The reference model's block for these inputs.
  std::vector<uint8_t> expected(int32_t rc) const {
    // The model writes tightly packed rows of e.w bytes, the layout dstIs() indexes. A null second
    // reference is what tells the model to predict from one picture.
    std::vector<uint8_t> out(static_cast<size_t>(e.w) * e.h);
    const auto* r = reinterpret_cast<const int16_t*>(res->origin());
    const ref::Residual residual =
        resV ? ref::residualPlanes(r, reinterpret_cast<const int16_t*>(resV->origin()), res->step())
             : ref::residualPlane(r, res->step());
    const ref::Ref rb{refB ? refB->origin() : nullptr, refB ? refB->step() : 0, posB};
    ref::mc(e.w, e.h, e.n, {refF->origin(), refF->step(), posF}, refB ? &rb : nullptr, residual, out.data(), e.w,
            e.rule, rc);
    return out;
  }

  ::testing::AssertionResult dstIs(const std::vector<uint8_t>& want) const {
    // Reports the first differing byte with its position. When the whole block matches, the
    // plane's own intact() still decides, so correct bytes alone are not enough to pass.
    for (int y = 0; y < e.h; ++y)
      for (int x = 0; x < e.w; ++x)
        if (dst->at(x, y) != want[static_cast<size_t>(y) * e.w + x])
          return ::testing::AssertionFailure()
                 << "byte (" << x << ", " << y << "): expected " << int(want[static_cast<size_t>(y) * e.w + x])
                 << ", got " << int(dst->at(x, y));
    return dst->intact();
  }
};

// A position code for position `pos` with random junk in the bits that do
// not count.
qxvMCType code(int pos, Rng& rng) {
  // ~12u clears bits 2 and 3 of the random word before the position goes in: position 1 sets bit 2
  // alone, position 3 sets both. A kernel that compares or indexes with the whole code would go
  // wrong on the junk.
  return static_cast<qxvMCType>((rng.u32() & ~12u) | (static_cast<uint32_t>(pos) << 2));
}

class MCEntry : public ::testing::TestWithParam<Entry> {};

TEST_P(MCEntry, MatchesTheReferenceAtEveryPosition) {
  QXV_SEEDED_RNG(rng);
  const Entry& e = GetParam();
  // One-reference entries have no second position and take a single pass. A two-reference entry
  // runs all 16 pairs: under Bit0, with five roundControl values and three fills, that makes 240
  // calls.
  for (int posB = 0; posB < (e.twoRefs ? 4 : 1); ++posB)
    for (int posF = 0; posF < 4; ++posF)
      for (int32_t rc : roundValues(e.rule))
        for (Fill fill : {Fill::NearRange, Fill::Random, Fill::Extreme}) {
          Call c(e, posF, posB, rng, fill);
          // Worked out before the entry runs, so the expectation rests on the inputs as they were
          // filled.
          const std::vector<uint8_t> want = c.expected(rc);
          ASSERT_EQ(e.call(c.args(code(posF, rng), code(posB, rng), rc)), qxvStatusOk);
          ASSERT_TRUE(c.dstIs(want)) << e.name << " F " << posF << " B " << posB << " roundControl " << rc << " fill "
                                     << int(fill);
        }
}

// Any null block pointer gives -8 and leaves the destination untouched.
TEST_P(MCEntry, RefusesEveryNullPointer) {
  QXV_SEEDED_RNG(rng);
  const Entry& e = GetParam();
  Call c(e, ref::HH, ref::HH, rng, Fill::NearRange);
  const std::vector<uint8_t> before = c.dst->snapshot();
  const McArgs valid = c.args(qxvMC_HH, qxvMC_HH, 0);
  // Each function spoils a copy of the valid arguments in one place. A one-reference entry with
  // one residual plane gets four cases, counting the one where all pointers are null; a
  // two-reference P2C2R entry gets six.
  std::vector<std::function<void(McArgs&)>> nulls = {
      [](McArgs& a) { a.refF = nullptr; }, [](McArgs& a) { a.res = nullptr; }, [](McArgs& a) { a.dst = nullptr; }};
  // Added just where the entry takes the pointer. For the other entries refB and resV are null
  // already in the valid call, which must succeed.
  if (e.twoRefs) nulls.push_back([](McArgs& a) { a.refB = nullptr; });
  if (e.planes) nulls.push_back([](McArgs& a) { a.resV = nullptr; });
  nulls.push_back([](McArgs& a) { a.refF = a.refB = nullptr, a.res = a.resV = nullptr, a.dst = nullptr; });
  for (size_t i = 0; i < nulls.size(); ++i) {
    McArgs a = valid;
    nulls[i](a);
    EXPECT_EQ(e.call(a), qxvStatusMissingPointer) << e.name << " case " << i;
    EXPECT_EQ(c.dst->snapshot(), before) << e.name << " case " << i;
  }
  // The unspoiled arguments succeed on the same planes, which shows that the refusals above came
  // from the null pointers and not from some other argument.
  EXPECT_EQ(e.call(valid), qxvStatusOk);
  EXPECT_TRUE(c.dstIs(c.expected(0)));
}

// A block read with negative steps from its last rows gives the bytes of
// the same rows stored top-down and read with positive steps.
TEST_P(MCEntry, NegativeStepsWalkUpwards) {
  QXV_SEEDED_RNG(rng);
  const Entry& e = GetParam();
  for (int pos = 0; pos < 4; ++pos) {
    // Pairing position p with 3 - p gives FF with HH, FH with HF and the reverse, so four calls
    // take each reference through all four positions.
    const int posB = e.twoRefs ? 3 - pos : 0;
    Call down(e, pos, posB, rng, Fill::NearRange);
    // The same contents in planes with the opposite steps.
    auto flipped = [&](const std::unique_ptr<Plane>& p) -> std::unique_ptr<Plane> {
      if (!p) return nullptr;
      // Copies the picture row by row in the logical sense: row 0 stays row 0 while the memory
      // order is reversed by the negated step. Both residual planes come from one step, so after
      // flipping they still share one.
      auto q = std::make_unique<Plane>(p->width(), p->height(), -p->step(), Placement::guardAfter());
      q->copyFrom(*p);
      return q;
    };
    Call up(e, pos, posB, rng, Fill::NearRange);
    // Replacing the destination as well makes the call write in the opposite direction too. The
    // planes the constructor made for `up` serve just to build the object.
    up.refF = flipped(down.refF), up.refB = flipped(down.refB), up.res = flipped(down.res),
    up.resV = flipped(down.resV), up.dst = flipped(down.dst);
    const int32_t rc = static_cast<int32_t>(rng.range(0, 1));
    ASSERT_EQ(e.call(down.args(pos << 2, posB << 2, rc)), qxvStatusOk);
    ASSERT_EQ(e.call(up.args(pos << 2, posB << 2, rc)), qxvStatusOk);
    // The result of one walk is the expectation for the other, so this test compares the entry
    // with itself and needs no reference model.
    EXPECT_TRUE(up.dstIs(down.dst->snapshot())) << e.name << " position " << pos;
  }
}

// The 8- and 16-wide kernels take an aligned path only when every pointer
// and step they test is a multiple of 16 (the residual's, and 16 wide the
// destination's too): each of them off the grid alone gives the same bytes.
TEST(MCEntries, EveryMixOfAlignedAndUnalignedRowsGivesTheSameBytes) {
  QXV_SEEDED_RNG(rng);
  for (const Entry& e : kEntries) {
    if (e.w < 8 || e.planes) continue;
    // Each bit of `mix` moves one thing: bit 0 the residual address by 2, bit 1 the destination
    // address by 1, bit 2 the residual step by 8, bit 3 the destination step by 8.
    for (int mix = 0; mix < 16; ++mix) {
      const int resOff = mix & 1 ? 2 : 0, dstOff = mix & 2 ? 1 : 0;
      // For 16-wide blocks the steps are 48 or 56 and 32 or 40, so a set bit takes them off
      // multiples of 16. For 8-wide blocks the residual step is 32 or 40, but the destination step
      // is 24 or 32, so there the set bit is the one that gives a multiple of 16.
      const int32_t resStep = 2 * e.w + (mix & 4 ? 8 : 0) + 16, dstStep = e.w + (mix & 8 ? 8 : 0) + 16;
      Call c(e, ref::HH, ref::HF, rng, Fill::NearRange);
      c.res = std::make_unique<Plane>(2 * e.w, e.h, resStep, Placement::aligned(resOff));
      // The new residual plane does not carry over the values drawn by the constructor, so it is
      // filled again before expected() or the entry reads it.
      for (int y = 0; y < e.h; ++y)
        for (int x = 0; x < e.w; ++x) put16(*c.res, x, y, static_cast<int>(rng.range(-300, 300)));
      c.dst = std::make_unique<Plane>(e.w, e.h, dstStep, Placement::aligned(dstOff));
      // Both calls write to the same destination. The second overwrites the first block, and since
      // the inputs do not change, expected() stays valid for each.
      for (int32_t rc : {0, 1}) {
        ASSERT_EQ(e.call(c.args(qxvMC_HH, qxvMC_HF, rc)), qxvStatusOk);
        ASSERT_TRUE(c.dstIs(c.expected(rc))) << e.name << " mix " << mix << " roundControl " << rc;
      }
    }
  }
}

// The entry name becomes the suffix of the test name. gtest wants these suffixes unique and made
// of letters, digits and underscores, so a new table entry must follow that.
INSTANTIATE_TEST_SUITE_P(MC, MCEntry, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Hand-worked cases. Each fills the references by a pattern and the
// residual with one value (P2C2R: one value per plane) and expects every
// destination byte at `want(x)`.

struct Hand {
  const char* what;
  const char* entry;
  int posF, posB;
  int32_t rc;
  // refB stays empty for one-reference entries. Calling an empty std::function throws, so it may
  // be used just where a second reference plane exists.
  std::function<int(int x, int y)> refF, refB;
  // resV counts for the P2C2R entries alone; elsewhere the single residual plane is filled with
  // resU.
  int resU, resV;
  // Depends on x alone, so a case has to be built to give the same result in every row.
  std::function<int(int x)> want;
};

// Rows of 0 and 1 in turn. Whichever row comes first, a vertical pair adds up to 1 and a 2x2 group
// to 2, so the result is the same all over the block.
int alternateRows(int, int y) { return y & 1; }

const std::vector<Hand>& handCases() {
  // Two-reference cases show the order of the steps. F is FH of 0 over 1 with roundControl 1,
  // giving (0 + 1 + 1 - 1) / 2 = 0; averaging with B = 2 gives (0 + 2 + 1) / 2 = 1. Rounding F up
  // first would have ended at 2. The final average rounds up whatever roundControl says: full
  // samples 0 and 1 give 1 even with roundControl 1. The residual is added last and then clipped,
  // so 254 and 255 with residual 1 stay at 255.
  static const std::vector<Hand> cases = {
      {"FH 10 over 11, rc 0",
       "MC8x8",
       ref::FH,
       0,
       0,
       [](int, int y) { return 10 + (y & 1); },
       {},
       0,
       0,
       [](int) { return 11; }},
      {"FH 10 over 11, rc 1",
       "MC8x8",
       ref::FH,
       0,
       1,
       [](int, int y) { return 10 + (y & 1); },
       {},
       0,
       0,
       [](int) { return 10; }},
      {"HF 10 beside 11, rc 1 (4 wide)",
       "MC4x4",
       ref::HF,
       0,
       1,
       [](int x, int) { return 10 + (x & 1); },
       {},
       0,
       0,
       [](int) { return 10; }},
      {"HH sum 6, rc 0",
       "MC16x16",
       ref::HH,
       0,
       0,
       [](int x, int y) { return 1 + ((x + y) & 1); },
       {},
       0,
       0,
       [](int) { return 2; }},
      {"HH sum 6, rc 1",
       "MC16x16",
       ref::HH,
       0,
       1,
       [](int x, int y) { return 1 + ((x + y) & 1); },
       {},
       0,
       0,
       [](int) { return 1; }},
      {"HH of 255s, rc 1", "MC2x2", ref::HH, 0, 1, [](int, int) { return 255; }, {}, 0, 0, [](int) { return 255; }},
      // roundControl 2: subtracted whole in the small entries ((0 + 1 + 1 - 2) / 2 = 0), bit 0 elsewhere.
      {"FH 0 over 1, rc 2 (4 wide)", "MC4x8", ref::FH, 0, 2, alternateRows, {}, 0, 0, [](int) { return 0; }},
      {"FH 0 over 1, rc 2 (8 wide)", "MC8x4", ref::FH, 0, 2, alternateRows, {}, 0, 0, [](int) { return 1; }},
      {"FH 0 over 1, rc 3 acts as 1", "MC8x8", ref::FH, 0, 3, alternateRows, {}, 0, 0, [](int) { return 0; }},
      // The quotient truncates toward zero: -1 / 2 = 0, so the residual 1 survives.
      {"FH of zeros, rc 2, residual 1",
       "MC2x4",
       ref::FH,
       0,
       2,
       [](int, int) { return 0; },
       {},
       1,
       1,
       [](int) { return 1; }},
      {"HF 1 beside 1, rc -1 (4 wide)",
       "MC4x2",
       ref::HF,
       0,
       -1,
       [](int, int) { return 1; },
       {},
       0,
       0,
       [](int) { return 2; }},
      {"two refs FF 0 and 1, rc 1", "MC8x8B", ref::FF, ref::FF, 1, [](int, int) { return 0; },
       [](int, int) { return 1; }, 0, 0, [](int) { return 1; }},
      {"two refs FF 0 and 1, rc 1 (2 wide)", "MC2x2B", ref::FF, ref::FF, 1, [](int, int) { return 0; },
       [](int, int) { return 1; }, 0, 0, [](int) { return 1; }},
      {"two refs, F FH 0 over 0, rc 2, B 1 (4 wide)", "MC4x4B", ref::FH, ref::FF, 2, [](int, int) { return 0; },
       [](int, int) { return 1; }, 0, 0, [](int) { return 1; }},
      {"two refs 100 and 101, residual -1", "MC16x8B", ref::FF, ref::FF, 0, [](int, int) { return 100; },
       [](int, int) { return 101; }, -1, -1, [](int) { return 100; }},
      {"two refs 254 and 255, residual 1", "MC4x8B", ref::FF, ref::FF, 0, [](int, int) { return 254; },
       [](int, int) { return 255; }, 1, 1, [](int) { return 255; }},
      {"two refs HH of 255, F 255 / B 0, residual -128", "MC16x16B", ref::HH, ref::FF, 0, [](int, int) { return 255; },
       [](int, int) { return 0; }, -128, -128, [](int) { return 0; }},
      {"two refs rounded first: F FH 0 over 1, rc 1, B 2", "MC16x8BUV", ref::FH, ref::FF, 1, alternateRows,
       [](int, int) { return 2; }, 0, 0, [](int) { return 1; }},
      {"residual 32767",
       "MC16x16",
       ref::HH,
       0,
       0,
       [](int, int) { return 0; },
       {},
       32767,
       32767,
       [](int) { return 255; }},
      {"residual -32768", "MC4x4B", ref::HH, ref::HF, 1, [](int, int) { return 255; }, [](int, int) { return 255; },
       -32768, -32768, [](int) { return 0; }},
      {"residual -1 on 0", "MC8x16", ref::FF, 0, 0, [](int, int) { return 0; }, {}, -1, -1, [](int) { return 0; }},
      {"residual 256 on 0", "MC8x4B", ref::FF, ref::HH, 0, [](int, int) { return 0; }, [](int, int) { return 0; }, 256,
       256, [](int) { return 255; }},
      // Interleaved rows: the horizontal neighbour is 2 bytes on, also in MC16x4.
      {"16x4 HF over 0,0,1,1,...",
       "MC16x4",
       ref::HF,
       0,
       0,
       [](int x, int) { return (x >> 1) & 1; },
       {},
       0,
       0,
       [](int) { return 1; }},
      {"16x8 HF over 0,1,0,1,..., rc 1",
       "MC16x8",
       ref::HF,
       0,
       1,
       [](int x, int) { return x & 1; },
       {},
       0,
       0,
       [](int) { return 0; }},
      {"P2C2R FF: U to even bytes, V to odd",
       "MC8x8_P2C2R",
       ref::FF,
       0,
       0,
       [](int, int) { return 100; },
       {},
       10,
       -10,
       [](int x) { return x & 1 ? 90 : 110; }},
      {"P2C2R HF over 0,0,1,1,..., rc 1",
       "MC8x4_P2C2R",
       ref::HF,
       0,
       1,
       [](int x, int) { return (x >> 1) & 1; },
       {},
       0,
       0,
       [](int) { return 0; }},
      // roundControl 2: HH rounds down from the record, FH up from bit 0.
      {"P2C2R HH sum 2, rc 2", "MC8x8_P2C2R", ref::HH, 0, 2, alternateRows, {}, 0, 0, [](int) { return 0; }},
      {"P2C2R HH sum 2, rc 0", "MC8x8_P2C2R", ref::HH, 0, 0, alternateRows, {}, 0, 0, [](int) { return 1; }},
      {"P2C2R FH 0 over 1, rc 2", "MC8x4_P2C2R", ref::FH, 0, 2, alternateRows, {}, 0, 0, [](int) { return 1; }},
      {"16x8UV HH sum 2, rc 2", "MC16x8UV", ref::HH, 0, 2, alternateRows, {}, 0, 0, [](int) { return 1; }},
      {"P2C2R two refs HH sum 2, rc 1", "MC8x8B_P2C2R", ref::HH, ref::HH, 1, alternateRows, alternateRows, 0, 0,
       [](int) { return 0; }},
      {"P2C2R two refs F HH sum 2, B FH 0 over 1, rc 0", "MC8x4B_P2C2R", ref::HH, ref::FH, 0, alternateRows,
       alternateRows, 0, 0, [](int) { return 1; }},
      {"P2C2R two refs, residual 32767 on 0", "MC8x8B_P2C2R", ref::FF, ref::FF, 0, [](int, int) { return 0; },
       [](int, int) { return 0; }, 32767, 32767, [](int) { return 255; }},
  };
  return cases;
}

TEST(MCEntries, HandWorkedCases) {
  QXV_SEEDED_RNG(rng);
  for (const Hand& h : handCases()) {
    const Entry& e = entry(h.entry);
    // The constructor supplies planes of the right size and a random destination; its reference
    // and residual contents are then overwritten by the patterns of the case.
    Call c(e, h.posF, h.posB, rng, Fill::NearRange);
    // The null test comes before the pattern is called, which is what allows an empty refB
    // function for one-reference entries.
    auto fillRef = [](Plane* p, const std::function<int(int, int)>& f) {
      if (p) p->forEach([&](int x, int y, uint8_t& s) { s = static_cast<uint8_t>(f(x, y)); });
    };
    fillRef(c.refF.get(), h.refF);
    fillRef(c.refB.get(), h.refB);
    for (int y = 0; y < e.h; ++y)
      for (int x = 0; x < c.res->width() / 2; ++x) {
        put16(*c.res, x, y, h.resU);
        if (c.resV) put16(*c.resV, x, y, h.resV);
      }
    ASSERT_EQ(e.call(c.args(h.posF << 2, h.posB << 2, h.rc)), qxvStatusOk) << h.what;
    std::vector<uint8_t> want;
    for (int y = 0; y < e.h; ++y)
      for (int x = 0; x < e.w; ++x) want.push_back(static_cast<uint8_t>(h.want(x)));
    EXPECT_TRUE(c.dstIs(want)) << h.what;
  }
}

// Codes with other bits set act as their bits 2 and 3: 5, 6 and 7 as FH,
// 16 as FF, all bits set as HH.
TEST(MCEntries, OnlyBitsTwoAndThreeOfThePositionCount) {
  QXV_SEEDED_RNG(rng);
  // In binary 5 ends in 0101, so bit 2 alone counts and the position is FH. 0x7FFFFFFB ends in
  // 1011, with bit 3 set and bit 2 clear, which is HF. The value 16 has neither and is FF.
  const struct {
    qxvMCType code;
    int pos;
  } codes[] = {{5, ref::FH},  {6, ref::FH},  {7, ref::FH},         {16, ref::FF},
               {13, ref::HH}, {-1, ref::HH}, {0x7FFFFFFB, ref::HF}};
  for (const char* name : {"MC8x8", "MC4x4", "MC16x4B", "MC8x8_P2C2R"})
    for (const auto& k : codes) {
      const Entry& e = entry(name);
      // The planes are sized for the decoded position, so a kernel that takes 5 for a position
      // with a horizontal half sample would also read beyond the reference's footprint.
      Call c(e, k.pos, k.pos, rng, Fill::NearRange);
      ASSERT_EQ(e.call(c.args(k.code, k.code, 0)), qxvStatusOk);
      EXPECT_TRUE(c.dstIs(c.expected(0))) << name << " code " << k.code;
    }
}

// ---------------------------------------------------------------------------
// Identities with the generic block primitives.

// Runs an entry on fresh planes with a zero residual.
struct ZeroResidual {
  std::vector<uint8_t> out;
  // Takes just the references from the call and points residual and destination at local buffers,
  // so the planes of `c` keep their contents. The second position is fixed at 0, full sample; the
  // tests here use it with one-reference entries.
  ZeroResidual(const Entry& e, const Call& c, qxvMCType mcType, int32_t rc) {
    std::vector<int16_t> zeros(static_cast<size_t>(e.w) * e.h, 0);
    std::vector<uint8_t> dst(static_cast<size_t>(e.w) * e.h, 0xA5);
    McArgs a = c.args(mcType, 0, rc);
    // Both residual pointers may share one block of zeros. A row of a P2C2R plane has w / 2 values
    // of 2 bytes, so its step is w; a single residual plane has w values and needs 2 * w.
    a.res = zeros.data(), a.resV = zeros.data(), a.resStep = e.planes ? e.w : 2 * e.w;
    a.dst = dst.data(), a.dstStep = e.w;
    // EXPECT and not ASSERT, because gtest's fatal assertions return from the function and cannot
    // be used in a constructor.
    EXPECT_EQ(e.call(a), qxvStatusOk);
    out = dst;
  }
};

// FF with a zero residual is a plain copy: the generic copies where they
// exist, the reference rows for every entry.
TEST(MCIdentities, FullSampleWithZeroResidualIsACopy) {
  QXV_SEEDED_RNG(rng);
  for (const Entry& e : kEntries) {
    if (e.twoRefs) continue;
    Call c(e, ref::FF, ref::FF, rng, Fill::Random);
    // At full sample nothing is averaged, so both roundControl values must give the same copy.
    for (int32_t rc : {0, 1}) {
      const ZeroResidual z(e, c, qxvMC_FF, rc);
      std::vector<uint8_t> rows;
      for (int y = 0; y < e.h; ++y)
        for (int x = 0; x < e.w; ++x) rows.push_back(c.refF->at(x, y));
      EXPECT_EQ(z.out, rows) << e.name;
      // Filled by the generic copy for the 16x16 and 8x8 blocks. The other sizes leave through
      // `continue`, having been compared with the reference rows alone.
      std::vector<uint8_t> copy(z.out.size());
      if (e.w == 16 && e.h == 16)
        ASSERT_EQ(qxviCopy16x16_8u_C1R(c.refF->origin(), c.refF->step(), copy.data(), 16), 0);
      else if (e.w == 8 && e.h == 8 && e.n == 1)
        ASSERT_EQ(qxviCopy8x8_8u_C1R(c.refF->origin(), c.refF->step(), copy.data(), 8), 0);
      else
        continue;
      EXPECT_EQ(z.out, copy) << e.name;
    }
  }
}

// With a zero residual, a one-channel prediction is the generic
// half-sample copy of the same rounding, whose position bit 0 is the
// horizontal half sample and bit 1 the vertical one: the reverse of the
// position code's bits 2 and 3.
TEST(MCIdentities, HalfSampleWithZeroResidualIsTheGenericHalfSampleCopy) {
  QXV_SEEDED_RNG(rng);
  using CopyHP = qxvStatus (*)(const qxv8u*, qxv32s, qxv8u*, qxv32s, qxv32s, qxv32s);
  const struct {
    const char* entry;
    CopyHP copy;
  } pairs[] = {{"MC16x16", qxviCopy16x16HP_8u_C1R},
               {"MC16x8", qxviCopy16x8HP_8u_C1R},
               {"MC8x8", qxviCopy8x8HP_8u_C1R},
               {"MC8x4", qxviCopy8x4HP_8u_C1R}};
  for (const auto& p : pairs) {
    const Entry& e = entry(p.entry);
    for (int pos = 0; pos < 4; ++pos)
      for (int32_t rc : {0, 1}) {
        Call c(e, pos, 0, rng, Fill::Random);
        const ZeroResidual z(e, c, pos << 2, rc);
        // Swaps the two position bits: FH, position 1, becomes 2 and HF, position 2, becomes 1,
        // while 0 and 3 stay as they are. Without the swap the two half-sample directions would be
        // compared crosswise.
        const int hpelPos = ((pos & 1) << 1) | (pos >> 1);
        std::vector<uint8_t> copy(z.out.size());
        ASSERT_EQ(p.copy(c.refF->origin(), c.refF->step(), copy.data(), e.w, hpelPos, rc), 0);
        EXPECT_EQ(z.out, copy) << p.entry << " position " << pos << " roundControl " << rc;
      }
  }
}

// A two-reference block is the one-reference full-sample entry applied to
// the rounded-up average of the two one-reference predictions (the generic
// average where there is one) with the residual added after.
TEST(MCIdentities, TwoReferencesAddTheResidualToTheAverageOfTwoPredictions) {
  QXV_SEEDED_RNG(rng);
  for (const Entry& e : kEntries) {
    if (!e.twoRefs) continue;
    // Supplies both halves of the computation: its predictions of each reference with a zero
    // residual, and later the full-sample step that adds the real residual.
    const Entry& one = entry(e.oneRefSibling);
    for (int posB = 0; posB < 4; ++posB)
      for (int posF = 0; posF < 4; ++posF)
        for (int32_t rc : {0, 1}) {
          Call c(e, posF, posB, rng, Fill::NearRange);
          ASSERT_EQ(e.call(c.args(posF << 2, posB << 2, rc)), qxvStatusOk);
          // The one-reference predictions of each reference.
          Call f(one, posF, 0, rng, Fill::NearRange), b(one, posB, 0, rng, Fill::NearRange);
          // The sibling has the same block size and neighbour distance, so its reference plane for
          // posF has the size of the one copied here.
          f.refF->copyFrom(*c.refF);
          b.refF = std::make_unique<Plane>(c.refB->width(), c.refB->height(), c.refB->step(), Placement::guardAfter());
          b.refF->copyFrom(*c.refB);
          // A prediction is an average of bytes and so already lies in 0..255. Storing it as bytes
          // therefore loses nothing, and splitting the work into separate calls can match the
          // two-reference entry exactly.
          const ZeroResidual pF(one, f, posF << 2, rc), pB(one, b, posB << 2, rc);
          std::vector<uint8_t> avg(pF.out.size());
          if (e.w == 16 && e.h == 16 && e.n == 1)
            ASSERT_EQ(qxviAverage16x16_8u_C1R(pF.out.data(), 16, pB.out.data(), 16, avg.data(), 16), 0);
          else if (e.w == 8 && e.h == 8 && e.n == 1)
            ASSERT_EQ(qxviAverage8x8_8u_C1R(pF.out.data(), 8, pB.out.data(), 8, avg.data(), 8), 0);
          else
            for (size_t i = 0; i < avg.size(); ++i) avg[i] = static_cast<uint8_t>((pF.out[i] + pB.out[i] + 1) >> 1);
          // The residual of the two-reference call, added at full sample.
          std::vector<uint8_t> want(avg.size());
          // Keeps the residual and its step from the original call but reads the average as a
          // packed picture at position 0. The output goes to `want`, because c.dst still holds the
          // two-reference result it is compared with.
          McArgs a = c.args(0, 0, rc);
          a.refF = avg.data(), a.stepF = e.w, a.dst = want.data(), a.dstStep = e.w;
          ASSERT_EQ(one.call(a), qxvStatusOk);
          EXPECT_TRUE(c.dstIs(want)) << e.name << " F " << posF << " B " << posB << " roundControl " << rc;
        }
  }
}

// The two-plane entries compute what the interleaved-row entries compute on
// the residual interleaved value by value.
TEST(MCIdentities, TwoResidualPlanesEqualTheInterleavedResidual) {
  QXV_SEEDED_RNG(rng);
  // Each pair has the same width, height and neighbour distance but not the same rounding rule.
  // The loop below uses roundControl 0 and 1, where the rules agree; with 2, an HH sum of 2 gives
  // 0 in the P2C2R entries and 1 in the others.
  const struct {
    const char* planes;
    const char* rows;
  } pairs[] = {{"MC8x8_P2C2R", "MC16x8UV"},
               {"MC8x4_P2C2R", "MC16x4"},
               {"MC8x8B_P2C2R", "MC16x8BUV"},
               {"MC8x4B_P2C2R", "MC16x4B"}};
  for (const auto& p : pairs) {
    const Entry& e = entry(p.planes);
    const Entry& r = entry(p.rows);
    for (int posB = 0; posB < (e.twoRefs ? 4 : 1); ++posB)
      for (int posF = 0; posF < 4; ++posF)
        for (int32_t rc : {0, 1}) {
          Call c(e, posF, posB, rng, Fill::NearRange);
          ASSERT_EQ(e.call(c.args(posF << 2, posB << 2, rc)), qxvStatusOk);
          std::vector<int16_t> interleaved;
          for (int y = 0; y < e.h; ++y)
            for (int x = 0; x < e.w; ++x) {
              int16_t v;
              // Even x takes value x / 2 of the first plane, odd x the same value of the second: x
              // = 5 reads value 2 of resV, at byte 4 of its row.
              std::memcpy(&v, &(x & 1 ? *c.resV : *c.res).at(2 * (x / 2), y), 2);
              interleaved.push_back(v);
            }
          std::vector<uint8_t> want(static_cast<size_t>(e.w) * e.h);
          McArgs a = c.args(posF << 2, posB << 2, rc);
          // The merged residual has e.w values per row, so its step is 2 * e.w bytes, twice the
          // bytes in a row of either plane. The references stay those of the first call, and c.dst
          // keeps the P2C2R result for the comparison.
          a.res = interleaved.data(), a.resStep = 2 * e.w, a.dst = want.data(), a.dstStep = e.w;
          ASSERT_EQ(r.call(a), qxvStatusOk);
          EXPECT_TRUE(c.dstIs(want)) << p.planes << " F " << posF << " B " << posB << " roundControl " << rc;
        }
  }
}

}  // namespace
