// The 15 residual-formation entries: against the reference model at every
// position (pair), roundControl 0 and 1, with junk in the position codes'
// unused bits, guarded buffers at the exact footprint and mixed steps;
// null-pointer refusals; round trips through the motion-compensation
// entries; the 4x4 entry against the generic 4x4 difference; and
// hand-worked cases of the SIMD and the scalar sets.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "residual/getdiff.h"
#include "support/guarded.h"
#include "support/mc_ref.h"
#include "support/rng.h"

namespace {

using namespace qxvtest;
namespace ref = qxvtest::mcref;
using Plane = GuardedPlane<uint8_t>;

// One argument list for the four signatures among the tabled entries. An adapter below reads only
// the fields its signature has, so a null refB passed to a one-reference entry is never seen by
// it, and a test can change one field of a copy without knowing which entry it will reach.
struct DiffArgs {
  const uint8_t* cur;
  int32_t curStep;
  const uint8_t* refF;
  int32_t stepF;
  qxvMCType mcTypeF;
  const uint8_t* refB;
  int32_t stepB;
  qxvMCType mcTypeB;
  int16_t* diff;  // one channel; U plane of chroma
  int32_t diffStep;
  int16_t* diffV;
  int32_t diffStepV;
  int16_t* pred;
  int32_t predStep;
  int32_t rc;
};
using EntryFn = qxvStatus (*)(const DiffArgs&);

// The entry is a template argument, so each instantiation is an ordinary function whose address
// fits EntryFn and can sit in a constant table. The position code comes after the predictor here,
// while the two-reference signatures put each code right behind its reference step.
template <auto F>
qxvStatus oneRef(const DiffArgs& a) {
  return F(a.cur, a.curStep, a.refF, a.stepF, a.diff, a.diffStep, a.pred, a.predStep, a.mcTypeF, a.rc);
}
template <auto F>
qxvStatus twoRef(const DiffArgs& a) {
  return F(a.cur, a.curStep, a.refF, a.stepF, a.mcTypeF, a.refB, a.stepB, a.mcTypeB, a.diff, a.diffStep, a.rc);
}
template <auto F>
qxvStatus oneRefC2P2(const DiffArgs& a) {
  return F(a.cur, a.curStep, a.refF, a.stepF, a.diff, a.diffStep, a.diffV, a.diffStepV, a.mcTypeF, a.rc);
}
// Longest of the signatures: both references with their codes, then U and V with separate steps.
// The two residual steps may differ, and Call gives the two planes independent steps to exercise
// that.
template <auto F>
qxvStatus twoRefC2P2(const DiffArgs& a) {
  return F(a.cur, a.curStep, a.refF, a.stepF, a.mcTypeF, a.refB, a.stepB, a.mcTypeB, a.diff, a.diffStep, a.diffV,
           a.diffStepV, a.rc);
}

// The flags, not the name, decide which planes a Call allocates and which null pointers must be
// refused, so they have to agree with the adapter in `call`. For chroma, w is 16 bytes because a
// row holds 8 Cb/Cr pairs.
struct Entry {
  const char* name;
  EntryFn call;
  int w, h;  // bytes per row, rows
  bool twoRefs, chroma;
};

// Fourteen rows, one for each entry apart from the 4x4 one, which takes no position code and has
// its own test. The round-trip test looks rows up by name, so a renamed row must be renamed there
// too.
const Entry kEntries[] = {
    {"GetDiff16x16", oneRef<qxviGetDiff16x16_8u16s_C1>, 16, 16, false, false},
    {"GetDiff16x8", oneRef<qxviGetDiff16x8_8u16s_C1>, 16, 8, false, false},
    {"GetDiff8x16", oneRef<qxviGetDiff8x16_8u16s_C1>, 8, 16, false, false},
    {"GetDiff8x8", oneRef<qxviGetDiff8x8_8u16s_C1>, 8, 8, false, false},
    {"GetDiff8x4", oneRef<qxviGetDiff8x4_8u16s_C1>, 8, 4, false, false},
    {"GetDiff16x16B", twoRef<qxviGetDiff16x16B_8u16s_C1>, 16, 16, true, false},
    {"GetDiff16x8B", twoRef<qxviGetDiff16x8B_8u16s_C1>, 16, 8, true, false},
    {"GetDiff8x16B", twoRef<qxviGetDiff8x16B_8u16s_C1>, 8, 16, true, false},
    {"GetDiff8x8B", twoRef<qxviGetDiff8x8B_8u16s_C1>, 8, 8, true, false},
    {"GetDiff8x4B", twoRef<qxviGetDiff8x4B_8u16s_C1>, 8, 4, true, false},
    {"GetDiff8x8_C2P2", oneRefC2P2<qxviGetDiff8x8_8u16s_C2P2>, 16, 8, false, true},
    {"GetDiff8x4_C2P2", oneRefC2P2<qxviGetDiff8x4_8u16s_C2P2>, 16, 4, false, true},
    {"GetDiff8x8B_C2P2", twoRefC2P2<qxviGetDiff8x8B_8u16s_C2P2>, 16, 8, true, true},
    {"GetDiff8x4B_C2P2", twoRefC2P2<qxviGetDiff8x4B_8u16s_C2P2>, 16, 4, true, true},
};
// GoogleTest picks this up by argument-dependent lookup; without it a failing parameter would be
// printed as raw bytes of the struct.
void PrintTo(const Entry& e, std::ostream* os) { *os << e.name; }

// Returned through a pointer so that a plane an entry does not use can simply stay null; args()
// and matches() test for that.
std::unique_ptr<Plane> plane(Rng& rng, int rowBytes, int rows) {
  return std::make_unique<Plane>(rowBytes, rows, ref::randomStep(rng, rowBytes), ref::randomPlacement(rng));
}
// An absent plane becomes a null pointer, which args() passes on as it is. Planes are byte planes
// because a residual step may be odd, so the resulting int16_t pointer can be misaligned; the
// tests therefore read values with memcpy instead of dereferencing it.
int16_t* s16(const std::unique_ptr<Plane>& p) { return p ? reinterpret_cast<int16_t*>(p->origin()) : nullptr; }
int16_t* s16p(const Plane& p) { return reinterpret_cast<int16_t*>(p.origin()); }

// The planes of one call; the outputs start with random bytes.
struct Call {
  // Held by reference, so the Entry must outlive the Call. The callers pass rows of kEntries or
  // the test parameter, which both do.
  const Entry& e;
  int n, posF, posB;
  std::unique_ptr<Plane> cur, refF, refB, diff, diffV, pred;

  // The positions given here fix how large the references are. A later args() call must use codes
  // for the same positions, or the entry may read past a reference that was sized for less.
  Call(const Entry& entry, int f, int b, bool withPred, Rng& rng, bool extremes)
      : e(entry), n(entry.chroma ? 2 : 1), posF(f), posB(b) {
    cur = plane(rng, e.w, e.h);
    // Half-sample positions need more than the block itself: one more column at HF and HH (two
    // bytes for chroma, the next pair) and one more row at FH and HH. Sizing each reference to
    // just that lets the guards catch a read beyond it.
    refF = plane(rng, ref::refWidth(e.w, n, f), ref::refHeight(e.h, f));
    if (e.twoRefs) refB = plane(rng, ref::refWidth(e.w, n, b), ref::refHeight(e.h, b));
    // Values per row of one output plane, not bytes. A chroma row of 16 bytes splits into 8 values
    // of U and 8 of V, so each plane takes 16 bytes per row; a 16-wide one-channel block takes 32.
    const int values = e.chroma ? 8 : e.w;
    diff = plane(rng, 2 * values, e.h);
    if (e.chroma) diffV = plane(rng, 2 * values, e.h);
    if (withPred) pred = plane(rng, 2 * values, e.h);
    // With extremes every sample is 0 or 255, which makes residuals of -255 and 255 frequent and
    // drives the averages to both ends of their range. Plain random samples would rarely get
    // there.
    for (Plane* p : {cur.get(), refF.get(), refB.get()})
      if (p)
        p->forEach([&](int, int, uint8_t& s) { s = extremes ? (rng.coin() ? 255 : 0) : rng.value<uint8_t>(0, 255); });
    // Random starting contents make a value the entry failed to write show up as a mismatch, which
    // zeroed planes could hide wherever the right residual is 0.
    for (Plane* p : {diff.get(), diffV.get(), pred.get()})
      if (p) p->fillRandom(rng, 0, 255);
  }

  // Builds the arguments from the planes as they stand, so a plane must be replaced before this is
  // called. Codes are passed through unchanged, junk bits included. With no predictor the pointer
  // is null and its step is a huge value, so an entry that used the step would not go unnoticed.
  DiffArgs args(qxvMCType f, qxvMCType b, int32_t rc) const {
    return {cur->origin(),
            cur->step(),
            refF->origin(),
            refF->step(),
            f,
            refB ? refB->origin() : nullptr,
            refB ? refB->step() : 0,
            b,
            s16(diff),
            diff->step(),
            s16(diffV),
            diffV ? diffV->step() : 0,
            s16(pred),
            pred ? pred->step() : 0x7FFF0001,
            rc};
  }

  // The reference model's residual (and prediction) rows, 2 bytes per value.
  struct Expected {
    // All three vectors are allocated for every entry, also where the entry has no V plane or
    // predictor; matches() compares only those whose plane exists.
    std::vector<uint8_t> diff, diffV, pred;
  };
  // Reads the input planes at the moment of the call and leaves the outputs alone, so it may run
  // before or after the entry as long as the inputs are unchanged.
  Expected expected(int32_t rc) const {
    const int values = e.chroma ? 8 : e.w;
    Expected x{std::vector<uint8_t>(2 * values * e.h), std::vector<uint8_t>(2 * values * e.h),
               std::vector<uint8_t>(2 * values * e.h)};
    auto* d = reinterpret_cast<int16_t*>(x.diff.data());
    auto* v = reinterpret_cast<int16_t*>(x.diffV.data());
    // The expected rows are packed without gaps, so the steps are plain row sizes in bytes: 16 for
    // 8 chroma values, 2 * w for one channel. That is the layout snapshot() is compared in.
    const ref::Sink sink = e.chroma ? ref::sinkPlanes(d, 16, v, 16) : ref::sinkPlane(d, 2 * e.w);
    const ref::Sink predSink = ref::sinkPlane(reinterpret_cast<int16_t*>(x.pred.data()), 2 * e.w);
    // Built even without a second reference, then with a null origin; the model is told of its
    // absence by the null pointer passed in place of &rb.
    const ref::Ref rb{refB ? refB->origin() : nullptr, refB ? refB->step() : 0, posB};
    // The exported entries are held to Rule::Bit0. The scalar sets, called directly in
    // getdiff_tables_test.cpp, are held to Rule::Whole instead.
    ref::getDiff(e.w, e.h, n, {refF->origin(), refF->step(), posF}, refB ? &rb : nullptr, cur->origin(), cur->step(),
                 sink, pred ? &predSink : nullptr, ref::Rule::Bit0, rc);
    return x;
  }

  // Compares value by value so that the message names the first wrong one. The index counts along
  // packed rows: value 35 of a 16-wide block is row 2, column 3, and of an 8-wide one row 4,
  // column 3. The guard check comes last, so a wrong value is reported ahead of a damaged guard.
  static ::testing::AssertionResult same(const Plane& p, const std::vector<uint8_t>& want, const char* what) {
    const std::vector<uint8_t> got = p.snapshot();
    for (size_t i = 0; i < want.size(); i += 2)
      if (std::memcmp(&got[i], &want[i], 2) != 0) {
        // Copied out because the byte vectors promise no int16_t alignment.
        int16_t g, w;
        std::memcpy(&g, &got[i], 2), std::memcpy(&w, &want[i], 2);
        return ::testing::AssertionFailure() << what << " value " << i / 2 << ": expected " << w << ", got " << g;
      }
    return p.intact();
  }
  ::testing::AssertionResult matches(const Expected& x) const {
    // Returns at the first plane that fails; the planes an entry lacks are skipped, so a missing V
    // or predictor counts as a match.
    if (auto r = same(*diff, x.diff, e.chroma ? "U" : "residual"); !r) return r;
    if (diffV)
      if (auto r = same(*diffV, x.diffV, "V"); !r) return r;
    if (pred)
      if (auto r = same(*pred, x.pred, "prediction"); !r) return r;
    return ::testing::AssertionSuccess();
  }
};

// Keeps random bits everywhere except bits 2 and 3, which carry the position. For position 2 and a
// draw of 0xFFFFFFFF the code is 0xFFFFFFF3 | 8 = 0xFFFFFFFB, and the entry must still take it as
// position 2.
qxvMCType code(int pos, Rng& rng) {
  return static_cast<qxvMCType>((rng.u32() & ~12u) | (static_cast<uint32_t>(pos) << 2));
}

class GetDiffEntry : public ::testing::TestWithParam<Entry> {};

// Positions, predictor, rounding and fill are fully crossed: 4 * 2 * 2 * 2 = 32 calls for a
// one-channel entry with one reference, 16 for its chroma counterpart and 64 for an entry with two
// references. Each call draws new planes, so steps and placements vary as well.
TEST_P(GetDiffEntry, MatchesTheReferenceAtEveryPosition) {
  QXV_SEEDED_RNG(rng);
  const Entry& e = GetParam();
  const bool canPredict = !e.twoRefs && !e.chroma;
  for (int posB = 0; posB < (e.twoRefs ? 4 : 1); ++posB)
    for (int posF = 0; posF < 4; ++posF)
      for (bool withPred : {false, true}) {
        if (withPred && !canPredict) continue;
        for (int32_t rc : {0, 1})
          for (bool extremes : {false, true}) {
            Call c(e, posF, posB, withPred, rng, extremes);
            // Taken before the entry runs, so an entry that wrote into its inputs could not bend
            // the expectation to fit its own output.
            const auto want = c.expected(rc);
            ASSERT_EQ(e.call(c.args(code(posF, rng), code(posB, rng), rc)), qxvStatusOk);
            ASSERT_TRUE(c.matches(want)) << e.name << " F " << posF << " B " << posB << " predictor " << withPred
                                         << " roundControl " << rc;
          }
      }
}

// Every required pointer made null alone (and all together) gives -8 and
// leaves every output as it was; a null predictor is no error.
TEST_P(GetDiffEntry, RefusesEveryNullRequiredPointer) {
  QXV_SEEDED_RNG(rng);
  const Entry& e = GetParam();
  // HH on both sides gives references with the largest footprint, as the qxvMC_HH codes below
  // require.
  Call c(e, ref::HH, ref::HH, !e.twoRefs && !e.chroma, rng, false);
  // Collects only the planes that exist, in a fixed order, so two results can be compared whole.
  auto outputs = [&] {
    std::vector<std::vector<uint8_t>> o;
    for (const auto* p : {c.diff.get(), c.diffV.get(), c.pred.get()})
      if (p) o.push_back(p->snapshot());
    return o;
  };
  const auto before = outputs();
  const DiffArgs valid = c.args(qxvMC_HH, qxvMC_HH, 0);
  std::vector<std::function<void(DiffArgs&)>> nulls = {[](DiffArgs& a) { a.cur = nullptr; },
                                                       [](DiffArgs& a) { a.refF = nullptr; },
                                                       [](DiffArgs& a) { a.diff = nullptr; }};
  // These pointers are required only where the signature has them. For the other entries the
  // adapter drops the field, and a null there would yield success instead of a refusal.
  if (e.twoRefs) nulls.push_back([](DiffArgs& a) { a.refB = nullptr; });
  if (e.chroma) nulls.push_back([](DiffArgs& a) { a.diffV = nullptr; });
  // The predictor, where there is one, stays valid in this case, so its plane too must come
  // through untouched.
  nulls.push_back([](DiffArgs& a) { a.cur = a.refF = a.refB = nullptr, a.diff = a.diffV = nullptr; });
  for (size_t i = 0; i < nulls.size(); ++i) {
    DiffArgs a = valid;
    nulls[i](a);
    EXPECT_EQ(e.call(a), qxvStatusMissingPointer) << e.name << " case " << i;
    EXPECT_EQ(outputs(), before) << e.name << " case " << i;
  }
  // The same arguments without the nulls must succeed; otherwise the refusals above could have had
  // some other cause.
  EXPECT_EQ(e.call(valid), qxvStatusOk);
  EXPECT_TRUE(c.matches(c.expected(0)));
}

INSTANTIATE_TEST_SUITE_P(GetDiff, GetDiffEntry, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return std::string(info.param.name); });

// With a null predictor the one-channel entries write the residual only
// and never use predictorStep.
TEST(GetDiffEntries, NullPredictorWritesTheResidualOnly) {
  QXV_SEEDED_RNG(rng);
  for (const Entry& e : kEntries) {
    if (e.twoRefs || e.chroma) continue;
    for (int pos = 0; pos < 4; ++pos) {
      Call c(e, pos, 0, false, rng, false);
      DiffArgs a = c.args(pos << 2, 0, 1);
      // Takes the place of the large positive step args() supplies for a null predictor, so the
      // unused step is tried at the negative end of its range too.
      a.predStep = INT32_MIN;
      ASSERT_EQ(e.call(a), qxvStatusOk);
      EXPECT_TRUE(c.matches(c.expected(1))) << e.name << " position " << pos;
    }
  }
}

// ---------------------------------------------------------------------------
// Round trips: the residual of a block against a prediction, added back by
// the motion-compensation entry of the same references and rounding, gives
// the block again (its values lie in -255..255, so the clamp never acts);
// with the prediction output, D + P = Cur.

using Mc1 = qxvStatus (*)(const qxv8u*, qxv32s, const qxv16s*, qxv32s, qxv8u*, qxv32s, qxvMCType, qxv32s);
using Mc2 = qxvStatus (*)(const qxv8u*, qxv32s, qxvMCType, const qxv8u*, qxv32s, qxvMCType, const qxv16s*, qxv32s,
                          qxv8u*, qxv32s, qxv32s);

TEST(GetDiffRoundTrips, MotionCompensationRestoresTheCurrentBlock) {
  QXV_SEEDED_RNG(rng);
  // Exactly one of the two function pointers is set in each row, and it must fit the twoRefs flag
  // of the named entry: the branch below tests `one`, while the loops and planes follow the flag.
  const struct {
    const char* diff;
    Mc1 one;
    Mc2 two;
  } pairs[] = {{"GetDiff16x16", qxviMC16x16_8u_C1, nullptr}, {"GetDiff16x8", qxviMC16x8_8u_C1, nullptr},
               {"GetDiff8x16", qxviMC8x16_8u_C1, nullptr},   {"GetDiff8x8", qxviMC8x8_8u_C1, nullptr},
               {"GetDiff8x4", qxviMC8x4_8u_C1, nullptr},     {"GetDiff16x16B", nullptr, qxviMC16x16B_8u_C1},
               {"GetDiff16x8B", nullptr, qxviMC16x8B_8u_C1}, {"GetDiff8x16B", nullptr, qxviMC8x16B_8u_C1},
               {"GetDiff8x8B", nullptr, qxviMC8x8B_8u_C1},   {"GetDiff8x4B", nullptr, qxviMC8x4B_8u_C1}};
  for (const auto& p : pairs) {
    const Entry* e = nullptr;
    for (const Entry& k : kEntries)
      if (std::string(k.name) == p.diff) e = &k;
    // A name that matches no row of kEntries stops the test here, ahead of the dereference below.
    ASSERT_NE(e, nullptr);
    for (int posB = 0; posB < (e->twoRefs ? 4 : 1); ++posB)
      for (int posF = 0; posF < 4; ++posF)
        for (int32_t rc : {0, 1}) {
          // One-reference entries are run with a predictor so that D + P can be checked on the
          // same call. A two-reference entry has none to offer.
          Call c(*e, posF, posB, !e->twoRefs, rng, rng.coin());
          ASSERT_EQ(e->call(c.args(posF << 2, posB << 2, rc)), qxvStatusOk);
          // A step three bytes wider than the row separates the rows, so a store that runs over
          // the end of one row does not land in the next one's pixels.
          Plane back(e->w, e->h, e->w + 3, Placement::guardAfter());
          // A pixel the motion-compensation call skipped keeps this value and fails the comparison
          // unless the block happens to hold the same one.
          back.fill(0xA5);
          const auto* res = s16(c.diff);
          if (p.one)
            ASSERT_EQ(
                p.one(c.refF->origin(), c.refF->step(), res, c.diff->step(), back.origin(), back.step(), posF << 2, rc),
                0);
          else
            ASSERT_EQ(p.two(c.refF->origin(), c.refF->step(), posF << 2, c.refB->origin(), c.refB->step(), posB << 2,
                            res, c.diff->step(), back.origin(), back.step(), rc),
                      0);
          // Works only if both sides form the same prediction. With a current sample of 0 and a
          // prediction of 255 the residual is -255, and 255 - 255 gives 0 back; a prediction
          // rounded differently on one side would leave the result off by the difference.
          ASSERT_EQ(back.snapshot(), c.cur->snapshot()) << p.diff << " F " << posF << " B " << posB << " rc " << rc;
          if (c.pred)
            c.cur->forEach([&](int x, int y, uint8_t& s) {
              int16_t d, q;
              std::memcpy(&d, &c.diff->at(2 * x, y), 2), std::memcpy(&q, &c.pred->at(2 * x, y), 2);
              ASSERT_EQ(d + q, s) << p.diff << " D + P at (" << x << ", " << y << ")";
            });
        }
  }
}

// Interleaved chroma: into the two-plane entries with a shared residual
// step, and, interleaved by hand, into the interleaved-row entries.
TEST(GetDiffRoundTrips, InterleavedChromaRestoresTheCurrentBlock) {
  QXV_SEEDED_RNG(rng);
  for (const Entry& e : kEntries) {
    if (!e.chroma) continue;
    for (int posB = 0; posB < (e.twoRefs ? 4 : 1); ++posB)
      for (int posF = 0; posF < 4; ++posF)
        for (int32_t rc : {0, 1}) {
          Call c(e, posF, posB, false, rng, rng.coin());
          // Both planes with one step, as the two-plane entries take it.
          const int32_t step = c.diff->step();
          // Must come before args(), which takes the pointer and step of V. The replaced plane has
          // the step of U because the two-plane entries have a single residual step for both.
          c.diffV = std::make_unique<Plane>(16, e.h, step, Placement::guardBefore());
          ASSERT_EQ(e.call(c.args(posF << 2, posB << 2, rc)), qxvStatusOk);
          std::vector<int16_t> interleaved;
          for (int y = 0; y < e.h; ++y)
            for (int x = 0; x < 16; ++x) {
              int16_t v;
              // Even x takes from U and odd x from V, each at value x / 2. For x = 5 that is value
              // 2 of V, at byte 4 of its row.
              std::memcpy(&v, &(x & 1 ? *c.diffV : *c.diff).at(2 * (x / 2), y), 2);
              interleaved.push_back(v);
            }
          // One result for each of the two residual layouts. Both calls use the same references,
          // so both must give the same current block.
          std::vector<uint8_t> planes(16 * e.h), rows(16 * e.h);
          const auto* f = c.refF->origin();
          const auto* b = c.refB ? c.refB->origin() : nullptr;
          if (e.twoRefs) {
            // The height picks the pair of entries, 8 rows or 4. The two-plane call gets the
            // residual planes directly; the other gets the interleaved copy, whose rows are 16
            // values or 32 bytes apart.
            auto p2 = e.h == 8 ? qxviMC8x8B_16s8u_P2C2R : qxviMC8x4B_16s8u_P2C2R;
            auto uv = e.h == 8 ? qxviMC16x8BUV_8u_C1 : qxviMC16x4B_8u_C1;
            ASSERT_EQ(p2(f, c.refF->step(), posF << 2, b, c.refB->step(), posB << 2, s16(c.diff), s16(c.diffV), step,
                         planes.data(), 16, rc),
                      0);
            ASSERT_EQ(uv(f, c.refF->step(), posF << 2, b, c.refB->step(), posB << 2, interleaved.data(), 32,
                         rows.data(), 16, rc),
                      0);
          } else {
            auto p2 = e.h == 8 ? qxviMC8x8_16s8u_P2C2R : qxviMC8x4_16s8u_P2C2R;
            auto uv = e.h == 8 ? qxviMC16x8UV_8u_C1 : qxviMC16x4_8u_C1;
            ASSERT_EQ(p2(f, c.refF->step(), s16(c.diff), s16(c.diffV), step, planes.data(), 16, posF << 2, rc), 0);
            ASSERT_EQ(uv(f, c.refF->step(), interleaved.data(), 32, rows.data(), 16, posF << 2, rc), 0);
          }
          EXPECT_EQ(planes, c.cur->snapshot()) << e.name << " F " << posF << " B " << posB << " rc " << rc;
          EXPECT_EQ(rows, c.cur->snapshot()) << e.name << " F " << posF << " B " << posB << " rc " << rc;
        }
  }
}

// ---------------------------------------------------------------------------
// 4x4: the generic 4x4 difference on the same arguments, for the
// contiguous store (diffStep 8) and rows apart, with any step's sign.
TEST(GetDiff4x4, EqualsTheGeneric4x4Difference) {
  QXV_SEEDED_RNG(rng);
  // A row is 8 bytes, so 8 and -8 leave no gap, 16 and 10 leave one, -24 stores the rows upwards
  // with gaps, and 9 puts every other row at an odd offset from the first.
  for (int32_t diffStep : {8, 16, 10, -8, -24, 9}) {
    const int32_t curStep = ref::randomStep(rng, 4), predStep = ref::randomStep(rng, 4);
    Plane cur(4, 4, curStep, ref::randomPlacement(rng)), pred(4, 4, predStep, ref::randomPlacement(rng));
    cur.fillRandom(rng, 0, 255), pred.fillRandom(rng, 0, 255);
    // Pins one step to the largest difference, 255 - 0, in all sixteen values; it does not fit a
    // signed byte.
    if (diffStep == 16) cur.fill(255), pred.fill(0);
    // Opposite placements, so the guards lie on different sides of the two outputs although the
    // values must be equal.
    Plane ours(8, 4, diffStep, Placement::guardAfter()), theirs(8, 4, diffStep, Placement::guardBefore());
    ASSERT_EQ(qxviGetDiff4x4_8u16s_C1(cur.origin(), curStep, pred.origin(), predStep, s16p(ours), diffStep), 0);
    ASSERT_EQ(qxviSub4x4_8u16s_C1R(cur.origin(), curStep, pred.origin(), predStep, s16p(theirs), diffStep), 0);
    EXPECT_EQ(ours.snapshot(), theirs.snapshot()) << "diffStep " << diffStep;
    EXPECT_TRUE(ours.intact()) << "diffStep " << diffStep;
    // Null pointers, in the order tested: nothing written.
    const std::vector<uint8_t> written = ours.snapshot();
    // The prediction is an input here, so unlike the predictor output of the larger entries it may
    // not be null.
    EXPECT_EQ(qxviGetDiff4x4_8u16s_C1(nullptr, curStep, pred.origin(), predStep, s16p(ours), diffStep), -8);
    EXPECT_EQ(qxviGetDiff4x4_8u16s_C1(cur.origin(), curStep, nullptr, predStep, s16p(ours), diffStep), -8);
    EXPECT_EQ(qxviGetDiff4x4_8u16s_C1(cur.origin(), curStep, pred.origin(), predStep, nullptr, diffStep), -8);
    EXPECT_EQ(ours.snapshot(), written);
  }
}

// ---------------------------------------------------------------------------
// Hand-worked cases on uniform patterns: the references filled by a
// function of (x, y), the current block by a constant, and every value of
// each output plane expected equal (U and V, or residual and prediction).

struct Blocks {
  // References are 18 bytes wide and one row taller than the block, which covers the extra column,
  // the extra Cb/Cr pair and the extra row of every position.
  explicit Blocks(int rows, std::function<int(int, int)> f, std::function<int(int, int)> b, int curValue)
      : refF(18, rows + 1, 18), refB(18, rows + 1, 18), cur(16, rows, 16), out1(16, rows, 32), out2(16, rows, 32) {
    refF.forEach([&](int x, int y, uint8_t& v) { v = static_cast<uint8_t>(f(x, y)); });
    // A case without a second reference passes nullptr, which makes an empty std::function;
    // calling that would throw, so the plane is filled with zeros instead.
    refB.forEach([&](int x, int y, uint8_t& v) { v = static_cast<uint8_t>(b ? b(x, y) : 0); });
    cur.fill(static_cast<uint8_t>(curValue));
  }
  // Every value of the first `values` of each row of an output plane.
  static std::vector<int> valuesOf(const Plane& p, int values) {
    std::vector<int> v;
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < values; ++x) {
        int16_t s;
        std::memcpy(&s, &p.at(2 * x, y), 2);
        v.push_back(s);
      }
    return v;
  }
  Plane refF, refB, cur, out1, out2;
};

TEST(GetDiffHandWorked, SimdKernelsAndScalarSets) {
  auto alternateColumns = [](int x, int) { return x & 1; };
  auto zeros = [](int, int) { return 0; };
  auto ones = [](int, int) { return 1; };
  struct Case {
    const char* what;
    int rows, values;  // rows, values per output row
    std::function<int(int, int)> refF, refB;
    int cur;
    std::function<void(Blocks&)> run;
    int want1, want2;  // every value of out1 and out2
  };
  const Case cases[] = {
      {"HF over 0,1,0,1, rc 0: prediction 1", 8, 8, alternateColumns, nullptr, 0,
       [](Blocks& k) {
         // Neighbouring columns are always a 0 and a 1, so HF predicts (0 + 1 + 1 - 0) / 2 = 1 and
         // the residual is 0 - 1 = -1.
         qxviGetDiff8x8_8u16s_C1(k.cur.origin(), 16, k.refF.origin(), 18, s16p(k.out1), 32, s16p(k.out2), 32, qxvMC_HF,
                                 0);
       },
       -1, 1},
      {"HF over 0,1,0,1, rc 1: prediction 0", 8, 8, alternateColumns, nullptr, 0,
       [](Blocks& k) {
         // roundControl takes one off the rounding term: (0 + 1 + 1 - 1) / 2 = 0, so both outputs
         // are 0.
         qxviGetDiff8x8_8u16s_C1(k.cur.origin(), 16, k.refF.origin(), 18, s16p(k.out1), 32, s16p(k.out2), 32, qxvMC_HF,
                                 1);
       },
       0, 0},
      {"chroma: Cb 10, Cr 200, HH", 4, 8, [](int x, int) { return x & 1 ? 200 : 10; }, nullptr, 0,
       [](Blocks& k) {
         // Averaging must pair samples two bytes apart: (4 * 10 + 2) / 4 = 10 for Cb and (4 * 200
         // + 2) / 4 = 200 for Cr. Pairing adjacent bytes would mix them to 105 in both planes.
         qxviGetDiff8x4_8u16s_C2P2(k.cur.origin(), 16, k.refF.origin(), 18, s16p(k.out1), 32, s16p(k.out2), 32,
                                   qxvMC_HH, 0);
       },
       -10, -200},
      {"chroma two refs, F HF over Cb 0 / Cr 2, B 0", 8, 8, [](int x, int) { return x & 1 ? 2 : 0; }, zeros, 0,
       [](Blocks& k) {
         // Cr interpolates to (2 + 2 + 1 - 1) / 2 = 2, then averages with the backward 0 to (2 + 0
         // + 1) >> 1 = 1, so V is -1. Cb is 0 throughout.
         qxviGetDiff8x8B_8u16s_C2P2(k.cur.origin(), 16, k.refF.origin(), 18, qxvMC_HF, k.refB.origin(), 18, qxvMC_FF,
                                    s16p(k.out1), 32, s16p(k.out2), 32, 1);
       },
       0, -1},
      {"two refs FF 0 and 1 round up, rc 7", 8, 16, zeros, ones, 0,
       [](Blocks& k) {
         // The average of two references rounds up whatever roundControl is: (0 + 1 + 1) >> 1 = 1
         // under 7 here and under 0 below.
         qxviGetDiff16x8B_8u16s_C1(k.cur.origin(), 16, k.refF.origin(), 18, qxvMC_FF, k.refB.origin(), 18, qxvMC_FF,
                                   s16p(k.out1), 32, 7);
         // Code 16 has bits 2 and 3 clear, so it selects FF just as 0 does.
         qxviGetDiff16x8B_8u16s_C1(k.cur.origin(), 16, k.refF.origin(), 18, 16, k.refB.origin(), 18, 16, s16p(k.out2),
                                   32, 0);
       },
       -1, -1},
      {"two refs HH of 255 under 0", 8, 16, [](int, int) { return 255; }, [](int, int) { return 255; }, 0,
       [](Blocks& k) {
         // (4 * 255 + 2 - 1) / 4 = 255 on each side, and (255 + 255 + 1) >> 1 = 255. The sum needs
         // more than 8 bits, and the result is the lowest possible residual.
         qxviGetDiff16x8B_8u16s_C1(k.cur.origin(), 16, k.refF.origin(), 18, qxvMC_HH, k.refB.origin(), 18, qxvMC_HH,
                                   s16p(k.out1), 32, 1);
         qxviGetDiff16x8B_8u16s_C1(k.cur.origin(), 16, k.refF.origin(), 18, qxvMC_HH, k.refB.origin(), 18, qxvMC_FF,
                                   s16p(k.out2), 32, 0);
       },
       -255, -255},
      // The scalar sets with roundControl whole: FH with 4 over zeros predicts
      // (0 + 0 + 1 - 4) / 2 = -1, so the residual is cur + 1.
      {"scalar FH rc 4 over zeros", 8, 8, zeros, nullptr, 20,
       [](Blocks& k) {
         // Index 16 + 4 + 1 = 21: one reference, FH, predictor output. The division truncates
         // towards zero, so -3 / 2 is -1; an arithmetic shift would give -2 and a residual of 22.
         GetDiffSetTable_8x8_scalar[16 + qxvMC_FH + 1].oneRef(k.refF.origin(), 18, k.cur.origin(), 16, s16p(k.out1), 32,
                                                          s16p(k.out2), 32, 4);
       },
       21, -1},
      {"scalar HH rc 5 over zeros: (2 - 5) / 4 = 0", 4, 8, zeros, nullptr, 20,
       [](Blocks& k) {
         // Truncation again: -3 / 4 is 0, where a shift by two would give -1.
         GetDiffSetTable_8x4_scalar[16 + qxvMC_HH + 1].oneRef(k.refF.origin(), 18, k.cur.origin(), 16, s16p(k.out1), 32,
                                                          s16p(k.out2), 32, 5);
       },
       20, 0},
      {"scalar F FH / B FF rc 4 over zeros: (2 cur + 1) >> 1", 8, 16, zeros, zeros, 20,
       [](Blocks& k) {
         // FH gives -1 and FF gives 0, so the doubled residual is 2 * 20 - (-1) - 0 = 41, and 41
         // >> 1 = 20. With roundControl 0 below FH gives 0, and 40 >> 1 = 20 as well.
         GetDiffSetTable_16x8_scalar[1].twoRefs(k.refF.origin(), 18, k.refB.origin(), 18, k.cur.origin(), 16, s16p(k.out1),
                                            32, 4);
         GetDiffSetTable_16x8_scalar[1].twoRefs(k.refF.origin(), 18, k.refB.origin(), 18, k.cur.origin(), 16, s16p(k.out2),
                                            32, 0);
       },
       20, 20},
      {"scalar chroma F FH / B FF, F 0, B 1, rc 2 and 3", 4, 8, zeros, ones, 0,
       [](Blocks& k) {
         // F is (0 + 0 + 1 - 2) / 2 = 0 by truncation, the average with 1 is (0 + 1 + 1) >> 1 = 1,
         // and the residual is -1.
         GetDiffSetTableB_C2P2_scalar[1](k.refF.origin(), 18, k.refB.origin(), 18, k.cur.origin(), 16, s16p(k.out1), 32,
                                     s16p(k.out2), 32, 2);
       },
       -1, -1},
      {"scalar chroma F FH / B FF, F 0, B 1, rc 3: (-2) / 2 = -1, avg 0", 8, 8, zeros, ones, 0,
       [](Blocks& k) {
         // One more in roundControl moves F to -1, so the average is (-1 + 1 + 1) >> 1 = 0. The
         // added 16 selects the kernel for 8 rows.
         GetDiffSetTableB_C2P2_scalar[16 + 1](k.refF.origin(), 18, k.refB.origin(), 18, k.cur.origin(), 16, s16p(k.out1),
                                          32, s16p(k.out2), 32, 3);
       },
       0, 0},
      {"scalar FF ignores any rc", 8, 16, [](int, int) { return 3; }, nullptr, 9,
       [](Blocks& k) {
         GetDiffSetTable_16x16_scalar[16].oneRef(k.refF.origin(), 18, k.cur.origin(), 16, s16p(k.out1), 32, nullptr, 0,
                                             INT32_MIN);
         GetDiffSetTable_16x16_scalar[16].oneRef(k.refF.origin(), 18, k.cur.origin(), 16, s16p(k.out2), 32, nullptr, 0,
                                             INT32_MAX);
       },
       6, 6},
  };
  for (const Case& c : cases) {
    Blocks k(c.rows, c.refF, c.refB, c.cur);
    c.run(k);
    // Each case fills both planes, by U and V, by residual and predictor, or by a second call, so
    // both can be checked in one loop. A new case must do the same.
    const std::vector<int> o1 = Blocks::valuesOf(k.out1, c.values), o2 = Blocks::valuesOf(k.out2, c.values);
    for (size_t i = 0; i < o1.size(); ++i) {
      ASSERT_EQ(o1[i], c.want1) << c.what << " value " << i;
      ASSERT_EQ(o2[i], c.want2) << c.what << " value " << i;
    }
  }
}

}  // namespace
