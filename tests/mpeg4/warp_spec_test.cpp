// Warping specification: the size query, the initialiser's checks and
// placement, the fields each point count writes (and no others), the
// worked examples of the fixed-point rules, the global motion vector
// against a model of the standard's sprite warping (VOP origins at (0, 0)
// and elsewhere, two and three points, both vector units, the fcode clamp),
// the four-point terms without 32-bit overflow, and the sprite brightness
// (SIMD against scalar, the export against the formula).
#include "mpeg4/warp_spec.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/block_ref.h"
#include "support/mpeg4_pred_ref.h"
#include "support/twins.h"

namespace {

using namespace qxvtest;
using namespace qxvtest::blockref;

// A byte that still holds this value counts as not written.
constexpr uint8_t kFill = 0xCD;

// Caller memory for one specification, filled with kFill; `skew` bytes past
// a multiple of 16.
struct SpecMemory {
  // The array is aligned to 16, so `skew` alone sets the misalignment: skew 0 puts the record at
  // byte 0, skews 1..16 put it at byte 16. The 32 extra bytes leave room for that shift and for
  // fill behind the record.
  alignas(16) uint8_t bytes[kWarpSpecSize + 32];
  int skew;
  explicit SpecMemory(int s = 0) : skew(s) { std::memset(bytes, kFill, sizeof bytes); }
  void* p() { return bytes + skew; }
  // Looks the record up from the same unaligned pointer that the exports receive. The reference
  // points into `bytes`, so it must not outlive this object.
  const ownWarpSpec& spec() const { return *ownWarpSpecAt(static_cast<const void*>(bytes + skew)); }
  // Scans the whole array, including the bytes before and after the record.
  bool untouched() const {
    for (uint8_t b : bytes)
      if (b != kFill) return false;
    return true;
  }
};

// One argument set for the initialiser. The defaults are valid (two points, zero differences, VOP
// equal to the sprite), so a test changes just the fields it is about.
struct Init {
  int du[4] = {0, 0, 0, 0}, dv[4] = {0, 0, 0, 0};
  int numPoints = 2, spriteType = 2, accuracy = 3, roundingType = 0, quarterSample = 0, fcode = 3;
  qxvSampleRect sprite{0, 0, 176, 144}, vop{0, 0, 176, 144};
  // Passes the addresses of its own members, so it cannot send null pointers; tests that need
  // those call the export directly.
  qxvStatus run(void* p) const {
    return qxviWarpInit_MPEG4(p, du, dv, numPoints, spriteType, accuracy, roundingType, quarterSample, fcode, &sprite,
                              &vop);
  }
};

TEST(WarpSpec, SizeIs384) {
  qxv32s size = 0;
  EXPECT_EQ(qxviWarpGetSize_MPEG4(&size), qxvStatusOk);
  EXPECT_EQ(size, 384);
  EXPECT_EQ(qxviWarpGetSize_MPEG4(nullptr), qxvStatusMissingPointer);
}

TEST(WarpSpec, InitChecksInOrderAndWritesNothingOnFailure) {
  struct Case {
    const char* what;
    // Edits the arguments or raises a flag that makes the call below pass null for that pointer.
    // The lambdas capture nothing, which lets them convert to this plain function pointer.
    void (*change)(Init&, bool& nullSpec, bool& nullSprite, bool& nullVop, bool& nullDU, bool& nullDV);
    qxvStatus expected;
  };
  // Many rows also break a rule that is checked later, so the status proves the order: numPoints 5
  // with sprite width 0 must give the range error, not the size error. Sprite width 0 with a null
  // pDU gives the size error, so the difference arrays are checked after the rectangles.
  const Case cases[] = {
      {"null pSpec before everything",
       [](Init& i, bool& s, bool&, bool&, bool& du, bool&) { s = true, du = true, i.numPoints = 9; },
       qxvStatusMissingPointer},
      {"null sprite rectangle", [](Init& i, bool&, bool& r, bool&, bool&, bool&) { r = true, i.numPoints = 9; },
       qxvStatusMissingPointer},
      {"null VOP rectangle", [](Init& i, bool&, bool&, bool& r, bool&, bool&) { r = true, i.accuracy = 7; },
       qxvStatusMissingPointer},
      {"numPoints -1", [](Init& i, bool&, bool&, bool&, bool&, bool&) { i.numPoints = -1, i.accuracy = 4; },
       qxvStatusRangeViolation},
      {"numPoints 5", [](Init& i, bool&, bool&, bool&, bool&, bool&) { i.numPoints = 5, i.sprite.width = 0; },
       qxvStatusRangeViolation},
      {"four points, spriteType 2",
       [](Init& i, bool&, bool&, bool&, bool&, bool&) { i.numPoints = 4, i.spriteType = 2; }, qxvStatusRangeViolation},
      {"accuracy 4", [](Init& i, bool&, bool&, bool&, bool&, bool&) { i.accuracy = 4, i.fcode = 0; },
       qxvStatusRangeViolation},
      {"accuracy -1", [](Init& i, bool&, bool&, bool&, bool&, bool&) { i.accuracy = -1; }, qxvStatusRangeViolation},
      {"fcode 0", [](Init& i, bool&, bool&, bool&, bool&, bool&) { i.fcode = 0, i.vop.height = 0; },
       qxvStatusRangeViolation},
      {"fcode 8", [](Init& i, bool&, bool&, bool&, bool&, bool&) { i.fcode = 8; }, qxvStatusRangeViolation},
      {"sprite width 0",
       [](Init& i, bool&, bool&, bool&, bool& du, bool&) { i.sprite.width = 0, i.sprite.height = 0, du = true; },
       qxvStatusBadDimensions},
      {"sprite height 0", [](Init& i, bool&, bool&, bool&, bool&, bool&) { i.sprite.height = -2, i.vop.width = 0; },
       qxvStatusBadDimensions},
      {"VOP width 0", [](Init& i, bool&, bool&, bool&, bool&, bool&) { i.vop.width = 0; }, qxvStatusBadDimensions},
      {"VOP height 0", [](Init& i, bool&, bool&, bool&, bool&, bool& dv) { i.vop.height = 0, dv = true; },
       qxvStatusBadDimensions},
      {"one point, null pDU", [](Init& i, bool&, bool&, bool&, bool& du, bool&) { i.numPoints = 1, du = true; },
       qxvStatusMissingPointer},
      {"three points, null pDV", [](Init& i, bool&, bool&, bool&, bool&, bool& dv) { i.numPoints = 3, dv = true; },
       qxvStatusMissingPointer},
  };
  for (const Case& c : cases) {
    // Fresh arguments and fresh memory for each row, so one row's changes cannot leak into the
    // next.
    Init init;
    bool nullSpec = false, nullSprite = false, nullVop = false, nullDU = false, nullDV = false;
    c.change(init, nullSpec, nullSprite, nullVop, nullDU, nullDV);
    SpecMemory m;
    EXPECT_EQ(qxviWarpInit_MPEG4(nullSpec ? nullptr : m.p(), nullDU ? nullptr : init.du, nullDV ? nullptr : init.dv,
                                 init.numPoints, init.spriteType, init.accuracy, init.roundingType, init.quarterSample,
                                 init.fcode, nullSprite ? nullptr : &init.sprite, nullVop ? nullptr : &init.vop),
              c.expected)
        << c.what;
    EXPECT_TRUE(m.untouched()) << c.what;
  }
  // Zero points need no differences; four points with spriteType 1 succeed.
  SpecMemory m;
  // Supplies just the two rectangles; both difference pointers are null, which is accepted because
  // zero points read no differences.
  const Init defaults;
  EXPECT_EQ(qxviWarpInit_MPEG4(m.p(), nullptr, nullptr, 0, 2, 0, 0, 0, 1, &defaults.sprite, &defaults.vop),
            qxvStatusOk);
  Init four;
  four.numPoints = 4, four.spriteType = 1;
  EXPECT_EQ(four.run(m.p()), qxvStatusOk);
}

TEST(WarpSpec, RecordStartsAtTheNextMultipleOfSixteen) {
  // With skew 1 the next multiple of 16 is byte 16, so bytes 0..15 must keep their fill.
  SpecMemory m(1);
  ASSERT_EQ(Init{}.run(m.p()), qxvStatusOk);
  EXPECT_EQ(std::memcmp(m.bytes + 16 + offsetof(ownWarpSpec, tag), "QAMC", 4), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.bytes[i], kFill) << "byte " << i;
}

// Byte ranges of every field, and which point counts write it.
struct Field {
  const char* name;
  size_t offset, size;
  unsigned counts;  // bit n: written for numPoints n
};
// Name, offset and size come from the struct itself, so the table follows a layout change; a new
// field still needs its own row, or its bytes are taken for padding.
#define FIELD(f, counts) \
  Field { #f, offsetof(ownWarpSpec, f), sizeof(ownWarpSpec::f), counts }
// Masks: 0x1F is 0 to 4 points, 0x1E 1 to 4, 0x0E 1 to 3, 0x0C 2 and 3, 0x08 three points and 0x10
// four.
const Field kFields[] = {
    FIELD(tag, 0x1F),           FIELD(numPoints, 0x1F),    FIELD(accuracy, 0x1F),      FIELD(spriteType, 0x1F),
    FIELD(mvMin, 0x1F),         FIELD(mvMax, 0x1F),        FIELD(spriteRect, 0x1F),    FIELD(chromaSpriteRect, 0x1F),
    FIELD(vopOrigin, 0x1F),     FIELD(rounding, 0x1E),     FIELD(quarterSample, 0x1E), FIELD(interpRounding, 0x1E),
    FIELD(point0, 0x0E),        FIELD(chromaPoint0, 0x0E), FIELD(point1, 0x0C),        FIELD(virtualPoint1, 0x0C),
    FIELD(widthPow2, 0x0C),     FIELD(widthLog2, 0x0C),    FIELD(denominator, 0x0C),   FIELD(offsetSum, 0x0C),
    FIELD(shiftRounding, 0x0C), FIELD(rowStepF, 0x0C),     FIELD(rowStepG, 0x0C),      FIELD(colStepF, 0x0C),
    FIELD(colStepG, 0x0C),      FIELD(shift, 0x0C),        FIELD(laneSteps, 0x0C),     FIELD(point2, 0x08),
    FIELD(virtualPoint2, 0x08), FIELD(heightPow2, 0x08),   FIELD(heightLog2, 0x08),    FIELD(perspective, 0x10),
};
#undef FIELD

TEST(WarpSpec, EachPointCountWritesExactlyItsFields) {
  for (int n = 0; n <= 4; ++n) {
    Init init;
    // Four points are accepted with spriteType 1 and refused with 2, so the type has to follow the
    // count.
    init.numPoints = n, init.spriteType = n == 4 ? 1 : 2;
    for (int k = 0; k < 4; ++k) init.du[k] = 3 * k - 5, init.dv[k] = 7 - 2 * k;
    SpecMemory m(5);
    ASSERT_EQ(init.run(m.p()), qxvStatusOk);
    // Skew 5 rounds up to byte 16, where the record starts.
    const uint8_t* rec = m.bytes + 16;
    // Marks the bytes that belong to some field. What stays false is padding inside the struct,
    // which the initialiser must not touch.
    std::vector<bool> covered(sizeof(ownWarpSpec), false);
    for (const Field& f : kFields) {
      bool allFill = true;
      for (size_t i = 0; i < f.size; ++i) {
        covered[f.offset + i] = true;
        allFill = allFill && rec[f.offset + i] == kFill;
      }
      // For point2, counts is 0x08: at n = 2 the shifted bit is 0, so its bytes must still be
      // fill, while at n = 3 it is 1 and the field may change.
      if (!((f.counts >> n) & 1)) {
        EXPECT_TRUE(allFill) << f.name << " written for " << n << " points";
      }
    }
    // Padding and memory around the record stay as they were.
    for (size_t i = 0; i < sizeof(ownWarpSpec); ++i)
      if (!covered[i]) {
        EXPECT_EQ(rec[i], kFill) << "padding byte " << i;
      }
    for (size_t i = 16 + sizeof(ownWarpSpec); i < sizeof m.bytes; ++i) ASSERT_EQ(m.bytes[i], kFill);
  }
}

TEST(WarpSpec, WorkedExamples) {
  {
    SpecMemory m;
    Init i;
    // The vector range is -(16 << fcode) to (16 << fcode) - 1, so -32..31 for fcode 1 and
    // -2048..2047 for 7. In the chroma rectangle the origin is halved towards zero (-3 to -1, 5 to
    // 2) and the size is halved rounding up (7 to 4, 9 to 5).
    i.numPoints = 0, i.fcode = 1, i.sprite = {-3, 5, 7, 9};
    ASSERT_EQ(i.run(m.p()), qxvStatusOk);
    EXPECT_EQ(m.spec().mvMin, -32);
    EXPECT_EQ(m.spec().mvMax, 31);
    const ownWarpRect& c = m.spec().chromaSpriteRect;
    EXPECT_EQ(c.x, -1);
    EXPECT_EQ(c.y, 2);
    EXPECT_EQ(c.width, 4);
    EXPECT_EQ(c.height, 5);
    i.fcode = 7;
    ASSERT_EQ(i.run(m.p()), qxvStatusOk);
    EXPECT_EQ(m.spec().mvMin, -2048);
    EXPECT_EQ(m.spec().mvMax, 2047);
  }
  // One point, du 3, dv -2: point0 (24, -16); vector (3, -2), quarter (6, -4).
  for (int q = 0; q < 2; ++q) {
    SpecMemory m;
    Init i;
    i.numPoints = 1, i.du[0] = 3, i.dv[0] = -2, i.quarterSample = q;
    ASSERT_EQ(i.run(m.p()), qxvStatusOk);
    EXPECT_EQ(m.spec().point0.x, 24);
    EXPECT_EQ(m.spec().point0.y, -16);
    // Nonzero start values show that the vector is really stored. One point is a pure translation,
    // so the block position does not affect the result.
    qxvMotionVector16 mv{99, 99};
    ASSERT_EQ(qxviCalcGlobalMV_MPEG4(32, 48, &mv, m.p()), qxvStatusOk);
    EXPECT_EQ(mv.dx, 3 << q);
    EXPECT_EQ(mv.dy, -2 << q);
  }
  // chromaPoint0.x at accuracy 0: du 3 -> 16 (spriteType 1) / 8, 5 -> 24 / 24,
  // 7 -> 32 / 24.
  struct Chroma {
    // The rows fit 8 * ((du >> 1) | (du & 1)) for spriteType 2, which gives 8, 24, 24, and 8 *
    // ((du + 1) >> 1) for spriteType 1, which gives 16, 24, 32. At du 5 the two rules agree; 3 and
    // 7 tell them apart.
    int du, type1, other;
  };
  for (const Chroma c : {Chroma{3, 16, 8}, Chroma{5, 24, 24}, Chroma{7, 32, 24}})
    for (int type : {1, 2}) {
      SpecMemory m;
      Init i;
      i.numPoints = 1, i.accuracy = 0, i.du[0] = c.du, i.spriteType = type;
      ASSERT_EQ(i.run(m.p()), qxvStatusOk);
      EXPECT_EQ(m.spec().chromaPoint0.x, type == 1 ? c.type1 : c.other) << "du " << c.du << " type " << type;
    }
  // interpRounding: 128 - (rounding << (3 - accuracy)); spriteType 1 never rounds.
  for (int acc = 0; acc < 4; ++acc)
    for (int type : {1, 2}) {
      SpecMemory m;
      Init i;
      // A roundingType of 5 has to be stored as 1, not as 5, which would spoil interpRounding.
      // With spriteType 2 that term runs from 120 at accuracy 0 to 127 at accuracy 3.
      i.numPoints = 1, i.accuracy = acc, i.roundingType = 5, i.spriteType = type;
      ASSERT_EQ(i.run(m.p()), qxvStatusOk);
      EXPECT_EQ(m.spec().rounding, type == 1 ? 0 : 1);
      EXPECT_EQ(m.spec().interpRounding, type == 1 ? 128 : 128 - (1 << (3 - acc)));
    }
  // Two points, zero differences, width 176 at (0, 0): W' 256, alpha 8,
  // i1'' - i0' = 16 * 256, the identity at accuracy 3, vector (0, 0).
  {
    SpecMemory m;
    Init i;
    ASSERT_EQ(i.run(m.p()), qxvStatusOk);
    const ownWarpSpec& s = m.spec();
    EXPECT_EQ(s.widthPow2, 256);
    EXPECT_EQ(s.widthLog2, 8);
    // 4096 over a width of 256 is 16 sixteenths per column, that is one full sample, which is why
    // the warp is the identity.
    EXPECT_EQ(s.virtualPoint1.x - s.point0.x, 16 * 256);
    EXPECT_EQ(s.shift, 8);
    // Half of 1 << shift: 256 / 2 = 128.
    EXPECT_EQ(s.shiftRounding, 128);
    EXPECT_EQ(s.offsetSum, 120 << 8);
    qxvMotionVector16 mv{9, 9};
    // A block away from the origin, because a wrong step would still give (0, 0) at the origin
    // itself.
    ASSERT_EQ(qxviCalcGlobalMV_MPEG4(64, 32, &mv, m.p()), qxvStatusOk);
    EXPECT_EQ(mv.dx, 0);
    EXPECT_EQ(mv.dy, 0);
  }
}

TEST(WarpSpec, DivisionRoundsHalvesAwayFromZero) {
  struct Case {
    int32_t n, d, q;
  };
  // 87 and 88 lie on either side of one half of 176. Adding a half and rounding down would give 0
  // for -88 / 176 and -3 for -7 / 2, so the negative rows need the half taken away from zero.
  const Case cases[] = {{-240, 176, -1}, {240, 176, 1}, {87, 176, 0}, {88, 176, 1}, {-88, 176, -1},
                        {-87, 176, 0},   {7, 1, 7},     {-7, 2, -4},  {5, 2, 3},    {0, 3, 0}};
  for (const Case& c : cases) EXPECT_EQ(ownWarpDivRound(c.n, c.d), c.q) << c.n << " // " << c.d;
}

// A one-sample-wide VOP at accuracy 3 has shift 0 and no rounding term.
TEST(WarpSpec, ShiftZeroHasNoRoundingTerm) {
  SpecMemory m;
  Init i;
  // Width 1 is already a power of two with logarithm 0. Forming the rounding term as 1 << (shift -
  // 1) would then shift by -1, so this case needs its own branch.
  i.vop.width = 1;
  ASSERT_EQ(i.run(m.p()), qxvStatusOk);
  EXPECT_EQ(m.spec().shift, 0);
  EXPECT_EQ(m.spec().shiftRounding, 0);
}

TEST(GlobalMV, MatchesTheMeanWarpDisplacement) {
  QXV_SEEDED_RNG(rng);
  struct Vop {
    int x, y, w, h;
  };
  // The VOPs cover an origin at zero, a shifted origin, a VOP taller than wide whose sides are not
  // powers of two, and a negative x with sides that are powers of two.
  for (const Vop vop : {Vop{0, 0, 176, 144}, Vop{40, 24, 176, 144}, Vop{40, 24, 100, 300}, Vop{-8, 16, 64, 64}})
    for (int n = 1; n <= 3; ++n)
      for (int q = 0; q < 2; ++q)
        for (int acc = 0; acc < 4; ++acc)
          for (int trial = 0; trial < 6; ++trial) {
            Init i;
            // fcode 7 gives the widest vector range, so that the clamp hides as few differences as
            // possible; it has its own test below.
            i.numPoints = n, i.accuracy = acc, i.quarterSample = q, i.fcode = 7;
            i.sprite = {-16, -16, 400, 400};
            i.vop = {vop.x, vop.y, vop.w, vop.h};
            // All four pairs are drawn whatever n is, so the number of random draws per trial does
            // not depend on the point count.
            for (int k = 0; k < 4; ++k) i.du[k] = rng.value<int>(-40, 40), i.dv[k] = rng.value<int>(-40, 40);
            SpecMemory m;
            ASSERT_EQ(i.run(m.p()), qxvStatusOk);
            // Blocks lie on the 16-sample grid counted from the VOP origin, not from (0, 0).
            const int xPos = vop.x + 16 * rng.value<int>(0, 5), yPos = vop.y + 16 * rng.value<int>(0, 5);
            int ex, ey;
            // The model gets the raw arguments and never the record, so an error in either the
            // initialiser or the vector export shows up here.
            mpeg4ref::globalMV(n, i.du, i.dv, acc, q, 7, vop.x, vop.y, vop.w, vop.h, xPos, yPos, &ex, &ey);
            qxvMotionVector16 mv;
            ASSERT_EQ(qxviCalcGlobalMV_MPEG4(xPos, yPos, &mv, m.p()), qxvStatusOk);
            ASSERT_EQ(mv.dx, ex) << n << " points, q " << q << ", accuracy " << acc << ", VOP at " << vop.x << ","
                                 << vop.y << ", block " << xPos << "," << yPos;
            ASSERT_EQ(mv.dy, ey) << n << " points, q " << q << ", accuracy " << acc;
          }
}

TEST(GlobalMV, ClampsToTheFcodeRange) {
  for (int n = 1; n <= 3; ++n)
    for (int sign : {1, -1}) {
      Init i;
      i.numPoints = n, i.fcode = 1, i.quarterSample = 1;
      // All differences share one magnitude and dv has the opposite sign of du, so each run hits
      // one limit in x and the other in y. With one point, 40 half samples are 80 quarter samples,
      // which clamp to 31, and -80 clamps to -32.
      for (int k = 0; k < 4; ++k) i.du[k] = sign * 40, i.dv[k] = -sign * 40;
      SpecMemory m;
      ASSERT_EQ(i.run(m.p()), qxvStatusOk);
      qxvMotionVector16 mv;
      ASSERT_EQ(qxviCalcGlobalMV_MPEG4(0, 0, &mv, m.p()), qxvStatusOk);
      EXPECT_EQ(mv.dx, sign > 0 ? 31 : -32) << n << " points";
      EXPECT_EQ(mv.dy, sign > 0 ? -32 : 31) << n << " points";
    }
}

TEST(GlobalMV, ChecksAndPointCounts) {
  // All-zero memory stands for a specification that was never initialised: its tag cannot match.
  SpecMemory zero;
  std::memset(zero.bytes, 0, sizeof zero.bytes);
  SpecMemory none, four;
  Init i0;
  i0.numPoints = 0;
  ASSERT_EQ(i0.run(none.p()), qxvStatusOk);
  Init i4;
  i4.numPoints = 4, i4.spriteType = 1;
  ASSERT_EQ(i4.run(four.p()), qxvStatusOk);
  struct Case {
    const char* what;
    void* spec;
    bool nullMV;
    qxvStatus expected;
    bool writes;
  };
  // The third row passes a null vector together with a wrong tag and expects the pointer error, so
  // pointers are checked before the record is read. Zero points succeed and store (0, 0); a
  // four-point record is refused although its tag is right.
  const Case cases[] = {
      {"null pSpec", nullptr, false, qxvStatusMissingPointer, false},
      {"null pGMV", none.p(), true, qxvStatusMissingPointer, false},
      {"null pGMV before the tag", zero.p(), true, qxvStatusMissingPointer, false},
      {"wrong tag", zero.p(), false, qxvStatusTagMismatch, false},
      {"four points", four.p(), false, qxvStatusUnsupportedCase, false},
      {"zero points", none.p(), false, qxvStatusOk, true},
  };
  for (const Case& c : cases) {
    // Start values that are not zero tell a stored (0, 0) from a vector left alone on failure.
    qxvMotionVector16 mv{77, -77};
    EXPECT_EQ(qxviCalcGlobalMV_MPEG4(16, 16, c.nullMV ? nullptr : &mv, c.spec), c.expected) << c.what;
    EXPECT_EQ(mv.dx, c.writes ? 0 : 77) << c.what;
    EXPECT_EQ(mv.dy, c.writes ? 0 : -77) << c.what;
  }
}

TEST(GlobalMV, SumKernelMatchesItsTwin) {
  QXV_SEEDED_RNG(rng);
  for (int trial = 0; trial < 2000; ++trial) {
    // One trial in four draws steps from the full 32-bit range, where the sums wrap; the kernel
    // and its twin must wrap alike.
    const bool extreme = trial % 4 == 0;
    auto draw = [&]() { return extreme ? static_cast<int32_t>(rng.u32()) : rng.value<int32_t>(-70000, 70000); };
    const int32_t rowF = draw(), rowG = draw(), colF = draw(), colG = draw();
    // Six groups of four lanes: row step F, row step G, four column steps F, four column steps G,
    // then the starting offsets 0..3 times the column step for F and for G. Lane k starts at
    // column k and moves on four columns at a time.
    int32_t lanes[24];
    for (int k = 0; k < 4; ++k) {
      lanes[k] = rowF, lanes[4 + k] = rowG;
      // Multiplied as unsigned because overflow of a signed product is undefined in C++, and the
      // extreme draws do overflow.
      lanes[8 + k] = static_cast<int32_t>(static_cast<uint32_t>(colF) * 4u);
      lanes[12 + k] = static_cast<int32_t>(static_cast<uint32_t>(colG) * 4u);
      lanes[16 + k] = static_cast<int32_t>(static_cast<uint32_t>(colF) * static_cast<uint32_t>(k));
      lanes[20 + k] = static_cast<int32_t>(static_cast<uint32_t>(colG) * static_cast<uint32_t>(k));
    }
    const int32_t startF = static_cast<int32_t>(rng.u32()), startG = static_cast<int32_t>(rng.u32());
    // Goes past 31 on purpose: a C++ shift of a 32-bit value by 32 or more is undefined, so both
    // versions need a defined result there and must agree on it.
    const int32_t shift = rng.value<int32_t>(0, 34);
    int32_t a[2], b[2];
    ownqxviGlobalMVSums_MPEG4(lanes, startF, startG, shift, &a[0], &a[1]);
    ownqxviGlobalMVSums_MPEG4_scalar(lanes, startF, startG, shift, &b[0], &b[1]);
    ASSERT_EQ(a[0], b[0]) << "trial " << trial << " shift " << shift;
    ASSERT_EQ(a[1], b[1]) << "trial " << trial << " shift " << shift;
  }
}

// Four points: D, g and h are exact even where 32-bit products overflow.
TEST(WarpSpec, FourPointTermsDoNotOverflow) {
  Init i;
  i.numPoints = 4, i.spriteType = 1, i.accuracy = 3;
  i.sprite = {0, 0, 8192, 8192};
  i.vop = {0, 0, 4096, 4096};
  const int du[4] = {100, -300, 250, 900}, dv[4] = {-50, 400, -700, 333};
  std::memcpy(i.du, du, sizeof du), std::memcpy(i.dv, dv, sizeof dv);
  SpecMemory m;
  ASSERT_EQ(i.run(m.p()), qxvStatusOk);
  const int64_t W = 4096, H = 4096, l = 3;
  const int64_t x0 = (du[0]) << l, y0 = (dv[0]) << l;
  // Differences add up from corner to corner, in half samples, before the accuracy shift: x1 =
  // (8192 + 100 - 300) << 3 = 63936. Corner 3 takes the sum of all four.
  const int64_t x1 = (2 * W + du[0] + du[1]) << l, y1 = (dv[0] + dv[1]) << l;
  const int64_t x2 = (du[0] + du[2]) << l, y2 = (2 * H + dv[0] + dv[2]) << l;
  const int64_t x3 = (2 * W + du[0] + du[1] + du[2] + du[3]) << l, y3 = (2 * H + dv[0] + dv[1] + dv[2] + dv[3]) << l;
  // With these inputs D = (-5864)(-9200) - (-70336)(-62600) = -4349084800, about twice what 32
  // bits can hold.
  const int64_t D = (y2 - y3) * (x1 - x3) - (x2 - x3) * (y1 - y3);
  const int64_t g = ((x0 - x1 - x2 + x3) * (y2 - y3) - (x2 - x3) * (y0 - y1 - y2 + y3)) * H;
  const int64_t h = ((x1 - x3) * (y0 - y1 - y2 + y3) - (x0 - x1 - x2 + x3) * (y1 - y3)) * W;
  // Guards the test itself: with smaller inputs the products would fit in 32 bits and the checks
  // below would prove nothing about overflow.
  ASSERT_GT(D < 0 ? -D : D, INT32_MAX);
  const double* p = m.spec().perspective;
  // Exact comparison is valid because D, g and h stay far below 2^53, up to which a double holds
  // integers exactly.
  EXPECT_EQ(p[8], static_cast<double>(D));
  EXPECT_EQ(p[6], static_cast<double>(g));
  EXPECT_EQ(p[7], static_cast<double>(h));
  // 4096 * 4096 is W * H. Multiplying by a power of two changes just the exponent of a double, so
  // the scaled terms stay exact too.
  EXPECT_EQ(p[2], static_cast<double>(x0) * static_cast<double>(D) * 4096.0 * 4096.0);
  EXPECT_EQ(p[9], static_cast<double>(D) * 4096.0 * 4096.0);
}

// ---------------------------------------------------------------------------
// Sprite brightness.

int brightnessFactor(int c) {
  const int n = 1024 * c;  // 1024 (1 + c / 100), halves away from zero
  // Integer division truncates towards zero, so negative values are negated, rounded and negated
  // back. For c = -112, (114688 + 50) / 100 = 1147 and the factor is 1024 - 1147 = -123.
  return 1024 + (n >= 0 ? (n + 50) / 100 : -((-n + 50) / 100));
}

TEST(SpriteBrightness, ExportFollowsTheFormula) {
  QXV_SEEDED_RNG(rng);
  // Includes both accepted ends, -112 and 1648. At -112 the factor is negative, which exercises
  // the lower clamp.
  for (int c : {-112, -100, -57, -1, 1, 3, 100, 250, 1648})
    for (int w : {1, 7, 8, 9, 16, 23}) {
      const int f = brightnessFactor(c);
      EXPECT_TRUE(SweepTwins(
          "", {inOut8u(w, 3)},
          [&](const TwinCall& a) {
            for (int y = 0; y < 3; ++y)
              for (int x = 0; x < w; ++x) {
                // The row offset is widened to ptrdiff_t before the multiplication. `p` refers to
                // the pixel itself, since the operation works in place.
                uint8_t& p = a.ptr[0][y * static_cast<ptrdiff_t>(a.step[0]) + x];
                // For p = 100 and f = 2048 this is (204800 + 520) >> 10 = 200; for p = 200 it is
                // 400, which clamps to 255.
                const int v = (p * f + 520) >> 10;
                p = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
              }
          },
          [&](const TwinCall& a) {
            EXPECT_EQ(qxviChangeSpriteBrightness_MPEG4_8u_C1IR(a.ptr[0], a.step[0], w, 3, c), qxvStatusOk);
          },
          rng, TwinOptions{Coverage::Quick}))
          << "change " << c << " width " << w;
    }
}

TEST(SpriteBrightness, KernelMatchesItsTwin) {
  QXV_SEEDED_RNG(rng);
  // Factors go straight to the kernel, without the export's range check or its conversion from a
  // percentage. The widths include sizes below, at and between multiples of 8, so that leftover
  // pixels at the row end are covered.
  for (int f : {-123, 0, 1, 1034, 2048, 4096, 17899})
    for (int w : {1, 5, 8, 13, 16, 31})
      EXPECT_TRUE(SweepTwins(
          "", {inOut8u(w, 4)},
          [&](const TwinCall& a) { ownqxviChangeSpriteBrightness_MPEG4_scalar(a.ptr[0], a.step[0], w, 4, f); },
          [&](const TwinCall& a) { ownqxviChangeSpriteBrightness_MPEG4(a.ptr[0], a.step[0], w, 4, f); }, rng,
          TwinOptions{Coverage::Full}))
          << "factor " << f << " width " << w;
}

TEST(SpriteBrightness, WorkedExamplesAndChecks) {
  EXPECT_EQ(brightnessFactor(1), 1034);
  EXPECT_EQ(brightnessFactor(-112), -123);
  uint8_t s[2] = {100, 200};
  ASSERT_EQ(qxviChangeSpriteBrightness_MPEG4_8u_C1IR(s, 2, 2, 1, 100), qxvStatusOk);
  EXPECT_EQ(s[0], 200);
  EXPECT_EQ(s[1], 255);
  uint8_t t = 100;
  // A change of 1 uses factor 1034: (103400 + 520) >> 10 = 101.
  ASSERT_EQ(qxviChangeSpriteBrightness_MPEG4_8u_C1IR(&t, 1, 1, 1, 1), qxvStatusOk);
  EXPECT_EQ(t, 101);
  struct Case {
    const char* what;
    bool null;
    int w, h, c;
    qxvStatus expected;
  };
  // The null row also has a change out of range, so the pointer is checked first; change 1649 with
  // width 0 shows that the range check comes before the empty-size exit. Zero width or negative
  // height is not an error: the call returns Ok and touches nothing.
  const Case cases[] = {
      {"null", true, 1, 1, 5000, qxvStatusMissingPointer},
      {"change -113", false, 1, 1, -113, qxvStatusRangeViolation},
      {"change 1649", false, 1, 1, 1649, qxvStatusRangeViolation},
      {"change 1649 before width 0", false, 0, 1, 1649, qxvStatusRangeViolation},
      {"change 0", false, 1, 1, 0, qxvStatusOk},
      {"width 0", false, 0, 1, 50, qxvStatusOk},
      {"height -1", false, 1, -1, 50, qxvStatusOk},
  };
  for (const Case& c : cases) {
    uint8_t v = 100;
    EXPECT_EQ(qxviChangeSpriteBrightness_MPEG4_8u_C1IR(c.null ? nullptr : &v, 1, c.w, c.h, c.c), c.expected) << c.what;
    // Holds for the rows that succeed as well: they have either no pixels or change 0, where
    // factor 1024 gives (102400 + 520) >> 10 = 100.
    EXPECT_EQ(v, 100) << c.what;
  }
}

}  // namespace
