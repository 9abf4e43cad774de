// H.264 intra prediction of 8-bit samples: the three exports against the
// standard's equations (8.3.1.2, 8.3.3, 8.3.4) for every mode and every
// availability combination, with the library's substitutes for missing
// neighbours; the kernels against the exports and, through the twin
// harness, the SIMD kernels of every table slot against their scalar twins
// at the exact read footprint of each availability; check orders, the +11
// and -117 rules, and hand-worked cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "h264/recon/intra_pred.h"
#include "mb_fixture.h"
#include "qxvmd.h"
#include "support/guarded.h"
#include "support/h264_intra_ref.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::Placement;
using qxvtest::Rng;
using qxvtest::intraref::Neighbours;

// Availability bits as the exports and the 4x4 kernels take them: a set bit means the neighbour
// may be read. The chroma kernels further down use other numbers and the opposite sense, where a
// set bit means the neighbour is missing, so the two kinds must be converted and never mixed.
constexpr int kUp = 1, kLeft = 2, kCorner = 32, kUpRight = 64;
// Bits that no entry looks at.
constexpr int kIgnoredBits = 4 | 8 | 16 | 128 | 0x7F00;

// ---------------------------------------------------------------------------
// A block inside a guarded plane that holds exactly the neighbours that may
// be read: column -1 when the left column or the upper-left sample may be
// read, row -1 when anything above may be, and `right` columns past the
// block in that row (the upper-right samples of a 4x4 block).

struct Area {
  int size;  // block width (4, 8 or 16)
  int rows;  // block height
  bool left, above;
  // Non-zero only for 4x4 blocks with kUpRight. It widens the whole plane, so the columns to the
  // right of the block in its own rows exist too and are checked as unchanged.
  int right;  // extra columns in the row above
  // Column of the block inside the plane, which is also the width of the left margin. Together
  // with y0() it turns plane coordinates into block coordinates and back.
  int x0() const { return left ? 1 : 0; }
  int y0() const { return above ? 1 : 0; }
  int width() const { return x0() + size + right; }
  int height() const { return y0() + rows; }
};

// The upper-left sample needs both a row and a column, so kCorner alone gives a 5 x 5 plane with
// the block at (1, 1). With kUp | kUpRight there is no left margin: the plane is 8 x 5 and the
// block starts at (0, 1).
Area area4x4(int avail) {
  return {4, 4, (avail & (kLeft | kCorner)) != 0, (avail & (kUp | kCorner | kUpRight)) != 0,
          (avail & kUpRight) ? 4 : 0};
}
// Same rule without the upper-right samples: kUpRight has no effect here. A 16x16 block with kUp |
// kLeft | kCorner gets a 17 x 17 plane, and with no bits the plane is the block alone.
Area areaWide(int size, int avail) {
  return {size, size, (avail & (kLeft | kCorner)) != 0, (avail & (kUp | kCorner)) != 0, 0};
}

// Ties a plane to the position of the block in it. The prediction works in place, so the
// neighbours are read from, and the result written to, the same plane; a test must take its
// snapshot and its neighbours before it calls a predictor.
struct Block {
  Block(const Area& a, int step, Placement pl) : area(a), plane(a.width(), a.height(), step, pl) {}
  Area area;
  GuardedPlane<uint8_t> plane;
  // Start of the block, not of the plane. The neighbours lie at negative offsets from it
  // (ptr()[-1] to the left, ptr()[-step] above) and exist only if the area has that margin. The
  // pointer is writable although the method is const.
  uint8_t* ptr() const { return &plane.at(area.x0(), area.y0()); }
  int step() const { return plane.step(); }
  // Takes block coordinates; -1 is valid for x only with a left margin and for y only with an
  // upper one.
  uint8_t at(int x, int y) const { return plane.at(area.x0() + x, area.y0() + y); }
  // The neighbours present in the plane (0 where the area has none).
  Neighbours neighbours() const {
    Neighbours n;
    // Depends on the margins and not on kCorner: with kUp | kLeft the plane has a sample at (-1,
    // -1) and it is copied too. What a mode may use must therefore be told to the reference
    // separately, through the availability.
    if (area.left && area.above) n.corner = at(-1, -1);
    if (area.above)
      for (int x = 0; x < area.size + area.right; ++x) n.top[x] = at(x, -1);
    if (area.left)
      for (int y = 0; y < area.rows; ++y) n.left[y] = at(-1, y);
    return n;
  }
  std::vector<uint8_t> snapshot() const { return plane.snapshot(); }
};

// Neighbourhoods that reach the plane modes' clamps as well as random ones.
void fillNeighbourhood(const Block& b, Rng& rng, int kind) {
  // Drawn for every kind, though only kind 1 uses it, so each call takes at least one value from
  // the generator. Moving the draw into its case would change the data of all later fills for a
  // given seed.
  const int v = static_cast<int>(rng.range(0, 255));
  b.plane.forEach([&](int x, int y, uint8_t& s) {
    switch (kind) {
      case 0:
        s = rng.value<uint8_t>(0, 255);
        break;
      case 1:
        s = static_cast<uint8_t>(v);
        break;  // flat
      case 2:
        s = rng.coin() ? 255 : 0;
        break;  // extremes
      case 3:
        // In plane coordinates (5, 2) gives 255 - 32 = 223 and (2, 5) gives 32. Row 0 is 255 past
        // its first sample and column 0 is 0, so with both margins the upper row and the left
        // column sit at opposite ends of the range.
        s = static_cast<uint8_t>(x > y ? 255 - 16 * (y % 16) : 16 * (x % 16));
        break;  // steep ramps
      default:
        // Kind 4 lands here: 0 and 255 alternate along every row and column.
        s = static_cast<uint8_t>((x + y) & 1 ? 255 : 0);
        break;
    }
  });
}
// Must equal the number of cases in the switch above. A larger count would only repeat the
// checkerboard, a smaller one would leave kinds out of the loops that run to this bound.
constexpr int kFillKinds = 5;

// Whether the block holds `pred` and everything around it is unchanged.
::testing::AssertionResult holds(const Block& b, const std::vector<uint8_t>& before, const int* pred) {
  // With a null `pred` the block itself must also equal the snapshot, which is how the tests check
  // that a refused call wrote nothing. The first difference ends the comparison with its block
  // coordinates, where negative values name a sample to the left or above.
  const Area& a = b.area;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const int bx = x - a.x0(), by = y - a.y0();
      const bool inside = bx >= 0 && bx < a.size && by >= 0 && by < a.rows;
      // The two arrays are laid out differently: `pred` is packed at the block's width, the
      // snapshot at the plane's width without its step. Sample (0, 0) of a 4x4 block in a 5 x 5
      // plane is pred[0] but before[6].
      const int want = inside && pred ? pred[a.size * by + bx] : before[static_cast<size_t>(y * a.width() + x)];
      if (b.plane.at(x, y) != want)
        return ::testing::AssertionFailure() << (inside ? "sample" : "neighbour") << " (" << bx << ", " << by
                                             << "): expected " << want << ", got " << int(b.plane.at(x, y));
    }
  return b.plane.intact();
}

// The library's substitutes for missing 4x4 neighbours and its warning rule:
// recontest::substitute4x4 and recontest::warns4x4.
using recontest::substitute4x4;
using recontest::warns4x4;

// Indexed by the mode number, so the order must stay that of the standard's Intra_4x4 modes. The
// names appear only in failure messages.
const char* const k4x4Names[9] = {"Vertical",      "Horizontal",     "DC",           "DiagDownLeft", "DiagDownRight",
                                  "VerticalRight", "HorizontalDown", "VerticalLeft", "HorizontalUp"};

// Runs each case twice on equal data, once through the export (block b) and once through the
// table's kernel (block k), and holds both against one reference prediction and one snapshot.
TEST(PredictIntra4x4, MatchesTheStandardForEveryModeAndAvailability) {
  QXV_SEEDED_RNG(rng);
  for (int mode = 0; mode < 9; ++mode)
    for (int bits = 0; bits < 16; ++bits) {
      // Spreads the four counter bits over the real, non-adjacent flags: bits = 10 gives kLeft |
      // kUpRight = 66.
      const int avail =
          (bits & 1 ? kUp : 0) | (bits & 2 ? kLeft : 0) | (bits & 4 ? kCorner : 0) | (bits & 8 ? kUpRight : 0);
      // Five is odd, so repetitions r and r + 5 share a fill kind but differ in parity. Each fill
      // thus meets both guard placements and runs both with and without the ignored bits. An even
      // number of kinds would lose this pairing.
      for (int rep = 0; rep < 2 * kFillKinds; ++rep) {
        const Area a = area4x4(avail);
        // Repetitions 0, 3, 6 and 9 use rows with no gap; the others add 1 to 40 bytes. The plane
        // is at least 4 wide, so the step never falls under the smallest one the export accepts.
        const int step = a.width() + (rep % 3 == 0 ? 0 : static_cast<int>(rng.range(1, 40)));
        Block b(a, step, qxvtest::kGuardPlacements[rep & 1]), k(a, step, Placement::aligned(rep & 15));
        fillNeighbourhood(b, rng, rep % kFillKinds);
        // The copy has to come after the fill and before the export call, while b still holds its
        // input; then `before` describes both planes.
        k.plane.copyFrom(b.plane);
        const std::vector<uint8_t> before = b.snapshot();
        int pred[16];
        // The reference gets neighbours whose gaps are already filled by the library's rule,
        // together with the true upper and left flags, since DC chooses its mean by which sides
        // really exist.
        qxvtest::intraref::intra4x4(mode, substitute4x4(b.neighbours(), avail), (avail & kUp) != 0,
                                    (avail & kLeft) != 0, 8, pred);
        const qxvStatus want = warns4x4(mode, avail) ? qxvStatusDefaultPrediction : qxvStatusOk;
        const std::string what = std::string(k4x4Names[mode]) + " availability " + std::to_string(avail);
        // Bits other than 1, 2, 32 and 64 are ignored.
        EXPECT_EQ(qxviPredictIntra_4x4_H264_8u_C1IR(b.ptr(), step, static_cast<uint32_t>(mode),
                                                    avail | (rep & 1 ? kIgnoredBits : 0)),
                  want)
            << what;
        EXPECT_TRUE(holds(b, before, pred)) << what;
        // The kernel of the mode's slot computes the same and reports the
        // substitute as non-zero.
        const int r = IntraPredict4x4Table_H264[mode](k.ptr(), step, avail);
        // The kernel's number is not compared with the status, only whether it is zero; the export
        // is what turns it into a warning.
        EXPECT_EQ(r != 0, want == qxvStatusDefaultPrediction) << what;
        EXPECT_TRUE(holds(k, before, pred)) << what << " (kernel)";
      }
    }
}

TEST(PredictIntra4x4, HandWorkedCases) {
  // Diagonal down-left, upper row 10 20 30 40, upper-right missing: t4..t7
  // are 40, no warning.
  {
    uint8_t buf[5 * 8] = {};
    uint8_t* blk = buf + 8;
    // The 99s are real bytes above and to the right of the block. The first call does not set
    // kUpRight, so a kernel that read them anyway would show up in the lower right of the result.
    const uint8_t top[8] = {10, 20, 30, 40, 99, 99, 99, 99};
    std::copy(top, top + 8, buf);
    // Each sample depends on x + y alone. With F(a, b, c) = (a + 2b + c + 2) >> 2, the diagonals
    // are F(10, 20, 30) = 20, F(20, 30, 40) = 30, F(30, 40, 40) = 38 and then 40.
    const uint8_t want[16] = {20, 30, 38, 40, 30, 38, 40, 40, 38, 40, 40, 40, 40, 40, 40, 40};
    EXPECT_EQ(qxviPredictIntra_4x4_H264_8u_C1IR(blk, 8, 3, kUp | kLeft), qxvStatusOk);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(blk[8 * (i / 4) + i % 4], want[i]) << i;
    // Upper row missing, upper-right present: t0..t3 = 128, real t4..t7.
    // F(128, 128, 99) = 121, F(128, 99, 99) = 106, F(99, 99, 99) = 99.
    EXPECT_EQ(qxviPredictIntra_4x4_H264_8u_C1IR(blk, 8, 3, kUpRight), qxvStatusDefaultPrediction);
    // Diagonals 0 and 1 see only substituted 128s, diagonal 2 is 121, diagonal 3 is 106, and from
    // diagonal 4 on only the 99s count. The first call left the row above untouched, so the same
    // buffer serves again.
    const uint8_t want2[16] = {128, 128, 121, 106, 128, 121, 106, 99, 121, 106, 99, 99, 106, 99, 99, 99};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(blk[8 * (i / 4) + i % 4], want2[i]) << i;
  }
  // Vertical without the upper row: 128 and +11; DC with nothing: 128 and 0.
  for (uint32_t mode : {0u, 2u}) {
    // With no availability bit set nothing around the block may be read, so the 16 bytes are the
    // whole block at step 4 and need no initial value.
    uint8_t blk[16];
    // 128 is the regular DC value when neither side exists, hence no warning there, while Vertical
    // can reach 128 only through a substitute.
    EXPECT_EQ(qxviPredictIntra_4x4_H264_8u_C1IR(blk, 4, mode, 0), mode == 0 ? qxvStatusDefaultPrediction : qxvStatusOk);
    for (uint8_t v : blk) EXPECT_EQ(v, 128);
  }
}

// ---------------------------------------------------------------------------
// 16x16 and chroma exports: refusals, then the standard's equations.

constexpr int kAvailSets3[8] = {0,           kUp,           kLeft,           kCorner,
                                kUp | kLeft, kUp | kCorner, kLeft | kCorner, kUp | kLeft | kCorner};

// Unlike 4x4, a 16x16 mode whose neighbours are missing is refused and not substituted, so each
// case either matches the reference or leaves the whole plane as it was.
TEST(PredictIntra16x16, MatchesTheStandardOrRefuses) {
  QXV_SEEDED_RNG(rng);
  for (uint32_t mode = 0; mode < 6; ++mode)
    for (int avail : kAvailSets3)
      for (int rep = 0; rep < kFillKinds; ++rep) {
        const Area a = areaWide(16, avail);
        const int step = a.width() + (rep & 1) * 13;
        Block b(a, step, qxvtest::kGuardPlacements[rep & 1]);
        fillNeighbourhood(b, rng, rep);
        const std::vector<uint8_t> before = b.snapshot();
        // Vertical needs the upper row, Horizontal the left column, Plane both and the corner. DC
        // (mode 2) is absent because it adapts to what exists, and modes 4 and 5 fall through to
        // the range status whatever the availability.
        const bool refused = (mode == 0 && !(avail & kUp)) || (mode == 1 && !(avail & kLeft)) ||
                             (mode == 3 && (avail & (kUp | kLeft | kCorner)) != (kUp | kLeft | kCorner));
        const qxvStatus want = refused    ? qxvStatusNeighbourUnavailable
                               : mode > 3 ? qxvStatusRangeViolation
                                          : qxvStatusOk;
        const std::string what = "mode " + std::to_string(mode) + " availability " + std::to_string(avail);
        // kUpRight means nothing to a 16x16 block and is passed along with the ignored bits to
        // show that it changes neither status nor samples. A wrong status ends the test, as the
        // steps below rely on it.
        ASSERT_EQ(qxviPredictIntra_16x16_H264_8u_C1IR(b.ptr(), step, mode, avail | kUpRight | kIgnoredBits), want)
            << what;
        // Filled only for an accepted call, so it must not be read otherwise; the check below
        // passes null instead.
        int pred[256];
        if (want == qxvStatusOk)
          qxvtest::intraref::intra16x16(static_cast<int>(mode), b.neighbours(), (avail & kUp) != 0,
                                        (avail & kLeft) != 0, 8, pred);
        EXPECT_TRUE(holds(b, before, want == qxvStatusOk ? pred : nullptr)) << what;
        if (want != qxvStatusOk) continue;
        // The kernel of the mode computes the same.
        Block k(a, step, Placement::aligned(rep));
        // By now b holds the finished prediction, and so does the copy. Clearing the block
        // afterwards is what makes the kernel check count: without it a kernel that wrote nothing
        // would pass. The neighbours are still the input, as the check on b has shown.
        k.plane.copyFrom(b.plane);
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 16; ++x) k.ptr()[y * step + x] = 0;
        switch (mode) {
          case 0:
            ownqxviPredictIntra16x16Vertical_H264_8u(k.ptr(), step);
            break;
          case 1:
            ownqxviPredictIntra16x16Horizontal_H264_8u(k.ptr(), step);
            break;
          case 2:
            // The DC kernel is told what is missing, so both flags are negated.
            ownqxviPredictIntra16x16DC_H264_8u(k.ptr(), step, !(avail & kUp), !(avail & kLeft));
            break;
          default:
            ownqxviPredictIntra16x16Plane_H264_8u(k.ptr(), step);
            break;
        }
        EXPECT_TRUE(holds(k, before, pred)) << what << " (kernel)";
      }
  // The step is not checked: with nothing to read, step 0 fills one row.
  uint8_t row[16] = {};
  // All sixteen rows land on the same 16 bytes, and with no availability the value is 128 for each
  // of them, so the result does not depend on the row order.
  EXPECT_EQ(qxviPredictIntra_16x16_H264_8u_C1IR(row, 0, 2, 0), qxvStatusOk);
  for (uint8_t v : row) EXPECT_EQ(v, 128);
}

TEST(PredictIntraChroma8x8, MatchesTheStandardOrRefuses) {
  QXV_SEEDED_RNG(rng);
  for (int32_t mode = -1; mode < 6; ++mode)
    for (int avail : kAvailSets3)
      for (int rep = 0; rep < kFillKinds; ++rep) {
        const Area a = areaWide(8, avail);
        const int step = std::max(8, a.width()) + (rep & 1) * 9;
        Block b(a, step, qxvtest::kGuardPlacements[rep & 1]);
        fillNeighbourhood(b, rng, rep);
        const std::vector<uint8_t> before = b.snapshot();
        qxvStatus want = qxvStatusOk;
        // Chroma numbers its modes differently from luma: 0 is DC, 1 Horizontal, 2 Vertical and 3
        // Plane. Each condition here concerns its own modes, so the order of the branches does not
        // change `want`.
        if ((mode == 2 && !(avail & kUp)) || (mode == 1 && !(avail & kLeft)))
          want = qxvStatusNeighbourUnavailable;
        else if (mode < 0 || mode > 3)
          want = qxvStatusRangeViolation;
        else if (mode == 3 && (avail & (kUp | kLeft | kCorner)) != (kUp | kLeft | kCorner))
          want = qxvStatusNeighbourUnavailable;
        const std::string what = "mode " + std::to_string(mode) + " availability " + std::to_string(avail);
        ASSERT_EQ(qxviPredictIntraChroma8x8_H264_8u_C1IR(b.ptr(), step, mode, avail | kIgnoredBits), want) << what;
        int pred[64];
        // The reference takes one flag for rows 0..3 and one for rows 4..7. The export has a
        // single left bit, so both are equal here; they differ only for the Halves kernel.
        const bool left[2] = {(avail & kLeft) != 0, (avail & kLeft) != 0};
        if (want == qxvStatusOk)
          qxvtest::intraref::intraChroma(mode, b.neighbours(), (avail & kUp) != 0, left, 8, 8, pred);
        EXPECT_TRUE(holds(b, before, want == qxvStatusOk ? pred : nullptr)) << what;
        if (want != qxvStatusOk) continue;
        // The one-plane kernel of the mode, with the same neighbours given as
        // missing-neighbour bits, computes the same.
        Block k(a, step, Placement::aligned(rep));
        k.plane.copyFrom(b.plane);
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) k.ptr()[y * step + x] = 0;
        // Converts from present to missing bits: kUp | kLeft = 3 becomes 16 (only the corner is
        // missing), and no availability at all becomes 1 + 4 + 16 = 21.
        const int32_t missing = (avail & kLeft ? 0 : 1) | (avail & kUp ? 0 : 4) | (avail & kCorner ? 0 : 16);
        // Only modes 0 to 3 get this far, since other values have left the loop with a status, so
        // the index stays inside the table's four modes.
        EXPECT_EQ(IntraPredictChroma8x8Table_H264[mode](k.ptr(), step, missing), 0) << what;
        EXPECT_TRUE(holds(k, before, pred)) << what << " (kernel)";
      }
}

// The chroma kernels take missing-neighbour bits (1 left, 4 upper, 16
// upper-left) and predict Cb, then Cr; the Halves kernel takes the left
// column of rows 4..7 from a second set of bits.
TEST(PredictIntraChroma8x8, PairAndHalvesKernelsMatchTheStandard) {
  QXV_SEEDED_RNG(rng);
  for (int mode = 0; mode < 5; ++mode)  // 4: the Halves kernel (DC)
    for (uint32_t upperEdge = 0; upperEdge < 32; ++upperEdge) {
      // Only the Halves kernel has a second set of bits. For the other modes it repeats the first,
      // so left[0] equals left[1] and the conditions below work for all five modes.
      const uint32_t lowerEdge = mode == 4 ? static_cast<uint32_t>(rng.range(0, 1)) : upperEdge;
      const bool up = !(upperEdge & 4), corner = !(upperEdge & 16);
      const bool left[2] = {!(upperEdge & 1), !(lowerEdge & 1)};
      // One available half is enough for the plane to carry the complete left column. With
      // upperEdge 1 and lowerEdge 0 the samples beside rows 0..3 are there but must not be used,
      // which the comparison with the reference then shows.
      const int avail = (up ? kUp : 0) | (left[0] || left[1] ? kLeft : 0) | (corner ? kCorner : 0);
      const Area a = areaWide(8, avail);
      const int step = std::max(8, a.width()) + static_cast<int>(rng.range(0, 20));
      Block cb(a, step, Placement::guardBefore()), cr(a, step, Placement::guardAfter());
      fillNeighbourhood(cb, rng, 0);
      // Cr gets its own data and often another kind of fill, so a kernel that predicted one plane
      // from the other's neighbours would be caught.
      fillNeighbourhood(cr, rng, static_cast<int>(rng.range(0, kFillKinds - 1)));
      const std::vector<uint8_t> beforeCb = cb.snapshot(), beforeCr = cr.snapshot();
      // Cb and Cr share the step: pass Cr as an offset from Cb's plane.
      int r;
      if (mode == 4)
        r = ownqxviPredictIntraChromaDCHalves_H264_8u(cb.ptr(), cr.ptr(), step, static_cast<int32_t>(upperEdge),
                                                      static_cast<int32_t>(lowerEdge));
      else
        r = IntraPredictChromaTable_H264[mode].chroma(cb.ptr(), cr.ptr(), step, static_cast<int32_t>(upperEdge));
      // The Halves kernel is a DC prediction, so the reference runs mode 0 with two different left
      // flags.
      const int m = mode == 4 ? 0 : mode;
      // DC never refuses, so for modes 0 and 4 this is always false. On refusal both planes must
      // stay unchanged, which the null prediction below checks.
      const bool refuses =
          (m == 1 && !(left[0] && left[1])) || (m == 2 && !up) || (m == 3 && !(up && corner && left[0] && left[1]));
      const std::string what =
          "mode " + std::to_string(mode) + " edges " + std::to_string(upperEdge) + "/" + std::to_string(lowerEdge);
      EXPECT_EQ(r, refuses ? 1 : 0) << what;
      // The pairs hold references, so neither the blocks nor their snapshots are copied and the
      // check looks at the planes the kernel wrote.
      for (const auto& [blk, before] : {std::pair<const Block&, const std::vector<uint8_t>&>{cb, beforeCb},
                                        std::pair<const Block&, const std::vector<uint8_t>&>{cr, beforeCr}}) {
        int pred[64];
        if (!refuses) qxvtest::intraref::intraChroma(m, blk.neighbours(), up, left, 8, 8, pred);
        EXPECT_TRUE(holds(blk, before, refuses ? nullptr : pred)) << what;
      }
    }
}

TEST(PredictIntraChroma8x8, HandWorkedDcQuadrants) {
  // Only the upper row (4 x 10, 4 x 30): the bottom quadrants repeat the
  // top ones; with only the left column (4 x 50, 4 x 70) each half of the
  // block takes its own rows' mean.
  uint8_t buf[9 * 16] = {};
  // One row and one column in, so the upper row is buf[1..8] and the left column is blk[16 * y -
  // 1]. The three calls overwrite only the block, so they share these neighbours.
  uint8_t* blk = buf + 16 + 1;
  for (int x = 0; x < 8; ++x) buf[1 + x] = x < 4 ? 10 : 30;
  for (int y = 0; y < 8; ++y) blk[16 * y - 1] = y < 4 ? 50 : 70;
  ASSERT_EQ(qxviPredictIntraChroma8x8_H264_8u_C1IR(blk, 16, 0, kUp), qxvStatusOk);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(blk[16 * y + x], x < 4 ? 10 : 30) << x << "," << y;
  ASSERT_EQ(qxviPredictIntraChroma8x8_H264_8u_C1IR(blk, 16, 0, kLeft), qxvStatusOk);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(blk[16 * y + x], y < 4 ? 50 : 70) << x << "," << y;
  // Both: top-left (40 + 200 + 4) >> 3 = 30, top-right T1 = 30, bottom-left
  // L1 = 70, bottom-right (120 + 280 + 4) >> 3 = 50.
  ASSERT_EQ(qxviPredictIntraChroma8x8_H264_8u_C1IR(blk, 16, 0, kUp | kLeft), qxvStatusOk);
  // Quadrants in the order top-left, top-right, bottom-left, bottom-right. Only those on the
  // diagonal average both sides; the top-right one takes the upper row alone and the bottom-left
  // one the left column alone. Sample (2, 6) has index 2 * 1 + 0 = 2, so 70.
  const int want[4] = {30, 30, 70, 50};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(blk[16 * y + x], want[2 * (y / 4) + x / 4]) << x << "," << y;
}

// ---------------------------------------------------------------------------
// Check orders: each status in its place, nothing written on refusal.

TEST(PredictIntra, ChecksInOrderAndWritesNothingOnRefusal) {
  struct Case {
    const char* what;
    int entry;  // 0: 4x4, 1: 16x16, 2: chroma
    bool null;
    int32_t step;
    int32_t mode;
    int32_t avail;
    qxvStatus status;
  };
  const int all = kUp | kLeft | kCorner | kUpRight;
  // Entries with two faults fix the order of the checks by which status wins: 4x4 with step 3 and
  // mode 9 must report the step, and a null pointer with step 3 the pointer. When adding a case,
  // keep every other argument valid unless order is the point.
  const Case cases[] = {
      {"4x4 null before step", 0, true, 3, 9, all, qxvStatusMissingPointer},
      {"4x4 step 3 before mode", 0, false, 3, 9, all, qxvStatusBadRowStep},
      {"4x4 step -32", 0, false, -32, 0, all, qxvStatusBadRowStep},
      {"4x4 mode 9", 0, false, 4, 9, all, qxvStatusRangeViolation},
      {"4x4 mode -1 as unsigned", 0, false, 32, -1, all, qxvStatusRangeViolation},
      {"4x4 step 4", 0, false, 4, 8, 0, qxvStatusDefaultPrediction},
      {"16x16 null", 1, true, 32, 3, 0, qxvStatusMissingPointer},
      {"16x16 plane without corner before mode", 1, false, 32, 3, kUp | kLeft, qxvStatusNeighbourUnavailable},
      {"16x16 vertical without upper", 1, false, 32, 0, kLeft | kCorner, qxvStatusNeighbourUnavailable},
      {"16x16 horizontal without left", 1, false, 32, 1, kUp | kCorner, qxvStatusNeighbourUnavailable},
      {"16x16 mode 4", 1, false, 32, 4, 0, qxvStatusRangeViolation},
      {"16x16 mode -1 as unsigned", 1, false, 32, -1, all, qxvStatusRangeViolation},
      {"chroma null before step", 2, true, 7, 9, 0, qxvStatusMissingPointer},
      {"chroma step 7", 2, false, 7, 5, 0, qxvStatusBadRowStep},
      {"chroma vertical without upper", 2, false, 32, 2, kLeft, qxvStatusNeighbourUnavailable},
      {"chroma horizontal without left", 2, false, 32, 1, kUp, qxvStatusNeighbourUnavailable},
      {"chroma mode 5", 2, false, 32, 5, 0, qxvStatusRangeViolation},
      {"chroma mode -1", 2, false, 32, -1, 0, qxvStatusRangeViolation},
      {"chroma plane without corner after mode", 2, false, 32, 3, kUp | kLeft, qxvStatusNeighbourUnavailable},
      {"chroma DC with nothing", 2, false, 8, 0, 0, qxvStatusOk},
  };
  for (const Case& c : cases) {
    // Room for the largest accepted call: a 16x16 block at offset 72 with step 32 ends at 72 + 15
    // * 32 + 15 = 567 of 640 bytes, with its upper row and left column also inside.
    std::vector<uint8_t> buf(32 * 18 + 64, 0x5A);
    uint8_t* blk = c.null ? nullptr : buf.data() + 2 * 32 + 8;
    qxvStatus s;
    // The two luma exports take the mode unsigned, so -1 arrives as 4294967295 and fails as too
    // large. The chroma export takes it signed and has to reject negative values itself.
    if (c.entry == 0)
      s = qxviPredictIntra_4x4_H264_8u_C1IR(blk, c.step, static_cast<uint32_t>(c.mode), c.avail);
    else if (c.entry == 1)
      s = qxviPredictIntra_16x16_H264_8u_C1IR(blk, c.step, static_cast<uint32_t>(c.mode), c.avail);
    else
      s = qxviPredictIntraChroma8x8_H264_8u_C1IR(blk, c.step, c.mode, c.avail);
    EXPECT_EQ(s, c.status) << c.what;
    // Refusals are negative. The default-prediction status is not, as that call does write the
    // block, so only refused calls are held to an untouched buffer.
    if (s < 0) {
      for (uint8_t v : buf) ASSERT_EQ(v, 0x5A) << c.what;
    }
  }
}

// ---------------------------------------------------------------------------
// Tables: the layouts, and stubs in the slots of the other kind.

TEST(PredictIntra, TablesHoldTheirKernelsInSlotOrder) {
  for (int m = 0; m < 9; ++m) {
    // The two mixed tables order their halves differently: one has the 4x4 kernels first and
    // chroma in slots 9 to 12, the other has chroma in slots 0 to 3 and the 4x4 kernels from slot
    // 4. Code that indexes one with the other's offset would reach a stub or a wrong mode.
    EXPECT_EQ(IntraPredictLumaChromaTable_H264[ownIntraSlot4x4_H264(m)].luma4x4, IntraPredict4x4Table_H264[m]) << m;
    EXPECT_EQ(IntraPredictChromaTable_H264[4 + m].luma4x4, IntraPredict4x4Table_H264[m]) << m;
    EXPECT_EQ(IntraPredictLumaChromaTable_H264[m].chroma, ownqxviPredictIntraChromaNone_H264_8u) << m;
  }
  for (int m = 0; m < 4; ++m) {
    EXPECT_EQ(IntraPredictLumaChromaTable_H264[9 + m].chroma, IntraPredictChromaTable_H264[m].chroma) << m;
    EXPECT_EQ(IntraPredictChromaTable_H264[m].luma4x4, ownqxviPredictIntra4x4None_H264_8u) << m;
  }
  for (int s = 9; s < 12; ++s) EXPECT_EQ(IntraPredict4x4Table_H264[s], ownqxviPredictIntra4x4None_H264_8u) << s;
  // The stubs write nothing.
  uint8_t buf[64];
  for (uint8_t& v : buf) v = 7;
  // The stubs answer differently: 0 is what a 4x4 kernel returns when it needed no substitute,
  // while 1 is what a chroma kernel returns when it refuses.
  EXPECT_EQ(ownqxviPredictIntra4x4None_H264_8u(buf + 20, 8, 0), 0);
  EXPECT_EQ(ownqxviPredictIntraChromaNone_H264_8u(buf + 20, buf + 40, 8, 0), 1);
  for (uint8_t v : buf) EXPECT_EQ(v, 7);
}

// ---------------------------------------------------------------------------
// SIMD kernels against their scalar twins, every slot, inside guarded
// buffers holding exactly the footprint the availability allows.

using qxvtest::TwinCall;
const qxvtest::TwinOptions kQuick{qxvtest::Coverage::Quick, {}, 0};

TEST(PredictIntraKernels, SimdMatchesScalarTwinsAtTheReadFootprint) {
  QXV_SEEDED_RNG(rng);
  for (int mode = 0; mode < 9; ++mode)
    for (int bits = 0; bits < 16; ++bits) {
      const int avail =
          (bits & 1 ? kUp : 0) | (bits & 2 ? kLeft : 0) | (bits & 4 ? kCorner : 0) | (bits & 8 ? kUpRight : 0);
      const Area a = area4x4(avail);
      // Wraps a kernel for the harness. The block's address is worked out anew in each call from
      // that call's step, because the offset of one upper row depends on it.
      const auto run = [a, avail](ownIntraPred4x4Kernel* k) {
        return
            [a, avail, k](const TwinCall& c) { return k(c.p<uint8_t>(0) + a.y0() * c.s(0) + a.x0(), c.s(0), avail); };
      };
      EXPECT_TRUE(qxvtest::SweepTwins(std::string("4x4 ") + k4x4Names[mode] + " availability " + std::to_string(avail),
                                      {qxvtest::twinInOut<uint8_t>(a.width(), a.height())},
                                      run(IntraPredict4x4Table_H264_scalar[mode]), run(IntraPredict4x4Table_H264[mode]),
                                      rng, kQuick));
    }

  // 16x16: each kernel with the neighbours it reads.
  struct Wide {
    const char* name;
    int avail;
    // The signature shared by all 16x16 entries. The DC kernels take two more flags, so they are
    // wrapped in lambdas that carry them, which a plain function pointer could not hold.
    std::function<void(uint8_t*, int64_t)> simd, scalar;
  };
  // The entries name the SIMD kernel first and its scalar twin second, whereas SweepTwins takes
  // the scalar one first; the calls below swap them back.
  std::vector<Wide> wide = {{"16x16 Vertical", kUp, ownqxviPredictIntra16x16Vertical_H264_8u,
                             ownqxviPredictIntra16x16Vertical_H264_8u_scalar},
                            {"16x16 Horizontal", kLeft, ownqxviPredictIntra16x16Horizontal_H264_8u,
                             ownqxviPredictIntra16x16Horizontal_H264_8u_scalar},
                            {"16x16 Plane", kUp | kLeft | kCorner, ownqxviPredictIntra16x16Plane_H264_8u,
                             ownqxviPredictIntra16x16Plane_H264_8u_scalar}};
  for (int avail : {0, kUp, kLeft, kUp | kLeft})
    wide.push_back(
        {"16x16 DC", avail,
         [avail](uint8_t* p, int64_t s) { ownqxviPredictIntra16x16DC_H264_8u(p, s, !(avail & kUp), !(avail & kLeft)); },
         [avail](uint8_t* p, int64_t s) {
           ownqxviPredictIntra16x16DC_H264_8u_scalar(p, s, !(avail & kUp), !(avail & kLeft));
         }});
  for (const Wide& w : wide) {
    // The corner needs no term of its own: Plane, the one entry with kCorner, also has kUp and
    // kLeft, so both margins are there.
    const Area a = {16, 16, (w.avail & kLeft) != 0, (w.avail & kUp) != 0, 0};
    const auto run = [a](std::function<void(uint8_t*, int64_t)> k) {
      return [a, k](const TwinCall& c) { k(c.p<uint8_t>(0) + a.y0() * c.s(0) + a.x0(), c.s(0)); };
    };
    EXPECT_TRUE(qxvtest::SweepTwins(std::string(w.name) + " availability " + std::to_string(w.avail),
                                    {qxvtest::twinInOut<uint8_t>(a.width(), a.height())}, run(w.scalar), run(w.simd),
                                    rng));
  }
  // The 16x16 stores are aligned when block and step are multiples of 16.
  for (const Wide& w : wide) {
    // Column 16 of row 1 keeps the block on a 16-byte boundary and still leaves a left column and
    // a corner before it, so one 32 x 17 plane suits every entry whatever it reads.
    const auto run = [](std::function<void(uint8_t*, int64_t)> k) {
      return [k](const TwinCall& c) { k(c.p<uint8_t>(0) + c.s(0) + 16, c.s(0)); };
    };
    EXPECT_TRUE(qxvtest::SweepTwins(std::string(w.name) + " aligned", {qxvtest::twinInOut<uint8_t>(32, 17).aligned(16)},
                                    run(w.scalar), run(w.simd), rng, kQuick));
  }

  // Chroma: every edge-bit combination, both planes (one step), the
  // one-plane kernels and the Halves kernel.
  for (int mode = 0; mode < 4; ++mode)
    for (int32_t edge = 0; edge < 32; edge += 1) {
      if (edge & 10) continue;  // bits 2 and 8 are not read
      const int avail = (edge & 4 ? 0 : kUp) | (edge & 1 ? 0 : kLeft) | (edge & 16 ? 0 : kCorner);
      const Area a = areaWide(8, avail);
      // The kernel takes a single step for both planes, so the second plane must have the step of
      // the first; sharedStep(0) below provides that. Without it Cr would be addressed with a
      // wrong step.
      const auto pair = [a, edge](ownIntraPredChromaKernel* k) {
        return [a, edge, k](const TwinCall& c) {
          return k(c.p<uint8_t>(0) + a.y0() * c.s(0) + a.x0(), c.p<uint8_t>(1) + a.y0() * c.s(1) + a.x0(), c.s(0),
                   edge);
        };
      };
      const auto one = [a, edge](ownIntraPredChroma8x8Kernel* k) {
        return [a, edge, k](const TwinCall& c) { return k(c.p<uint8_t>(0) + a.y0() * c.s(0) + a.x0(), c.s(0), edge); };
      };
      const std::string what = "chroma mode " + std::to_string(mode) + " edges " + std::to_string(edge);
      const auto plane = qxvtest::twinInOut<uint8_t>(a.width(), a.height()).sharedStep(0);
      EXPECT_TRUE(qxvtest::SweepTwins(what, {plane, plane}, pair(IntraPredictChromaTable_H264_scalar[mode].chroma),
                                      pair(IntraPredictChromaTable_H264[mode].chroma), rng, kQuick));
      EXPECT_TRUE(qxvtest::SweepTwins(what + " one plane", {plane}, one(IntraPredictChroma8x8Table_H264_scalar[mode]),
                                      one(IntraPredictChroma8x8Table_H264[mode]), rng, kQuick));
    }
  for (int32_t upper : {0, 1, 4, 5, 16, 21})
    for (int32_t lower : {0, 1}) {
      // The left margin goes only when both halves lack it. With upper 1 and lower 0 the area is 9
      // x 9, with upper 1 and lower 1 it is 8 x 9, and there any read to the left leaves the
      // plane.
      const int avail = (upper & 4 ? 0 : kUp) | ((upper & 1) && (lower & 1) ? 0 : kLeft);
      const Area a = areaWide(8, avail & (kUp | kLeft));
      const auto halves = [a, upper, lower](ownIntraPredChromaHalvesKernel* k) {
        return [a, upper, lower, k](const TwinCall& c) {
          return k(c.p<uint8_t>(0) + a.y0() * c.s(0) + a.x0(), c.p<uint8_t>(1) + a.y0() * c.s(1) + a.x0(), c.s(0),
                   upper, lower);
        };
      };
      const auto plane = qxvtest::twinInOut<uint8_t>(a.width(), a.height()).sharedStep(0);
      EXPECT_TRUE(qxvtest::SweepTwins("chroma DC halves " + std::to_string(upper) + "/" + std::to_string(lower),
                                      {plane, plane}, halves(ownqxviPredictIntraChromaDCHalves_H264_8u_scalar),
                                      halves(ownqxviPredictIntraChromaDCHalves_H264_8u), rng, kQuick));
    }
}

}  // namespace
