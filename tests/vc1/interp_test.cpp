// VC-1 quarter-sample interpolation entries: each entry against the models
// from the standard's equations at every position, both roundings and every
// size, inside guarded planes at the exact footprint (negative and odd steps
// included, nothing written outside the block); the bilinear masking; the
// check orders, the size and argument checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/rng.h"
#include "support/twins.h"
#include "support/vc1_interp_ref.h"

namespace {

using namespace qxvtest::twinargs;
namespace ref = qxvtest::vc1interp;

using Entry = qxvStatus (*)(const qxvInterpQPParams*);

// One row of the table that drives the tests. `sizes` holds the block sizes the entry must accept,
// in samples, so byte widths are always `size.width * pitch`.
struct EntryCase {
  const char* name;
  Entry entry;
  std::vector<qxvRegionSize> sizes;
  bool bicubic;
  int pitch;  // bytes per sample
};
// The order matters: later tests pick entries by index (0 bicubic, 1 one-channel, 2 two-channel),
// and the rows of the `per` status table follow it too.
const EntryCase kEntries[] = {
    {"Bicubic", qxviInterpolateQPBicubic_VC1_8u_C1R, {{8, 8}, {16, 8}, {16, 16}}, true, 1},
    {"BilinearC1", qxviInterpolateQPBilinear_VC1_8u_C1R, {{4, 4}, {8, 4}, {8, 8}, {16, 16}}, false, 1},
    {"BilinearC2", qxviInterpolateQPBilinear_VC1_8u_C2R, {{4, 4}, {8, 4}, {8, 8}}, false, 2},
};

// Fills the record positionally, so the arguments must stay in the order of the struct's fields.
// Pointers are stored without being read, which lets the check tests pass null.
qxvInterpQPParams record(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int dx, int dy,
                         qxvRegionSize size, int r) {
  return qxvInterpQPParams{src, srcStep, dst, dstStep, dx, dy, size, r};
}

TEST(InterpQPVC1, EntriesMatchModelsAtTheExactFootprint) {
  QXV_SEEDED_RNG(rng);
  for (const EntryCase& e : kEntries)
    for (const qxvRegionSize size : e.sizes)
      for (int dx = 0; dx < 4; ++dx)
        for (int dy = 0; dy < 4; ++dy)
          for (int r = 0; r < 2; ++r) {
            // The two-channel entry has two bytes per sample: an 8x8 block is 16 bytes wide, and
            // the bilinear model is given that byte width plus the pitch as neighbour distance.
            const int bytes = size.width * e.pitch;
            // Margins: bicubic one row/column before and two after where it
            // filters; bilinear one after (a pair for C2).
            const int left = e.bicubic && dx ? 1 : 0, top = e.bicubic && dy ? 1 : 0;
            // A zero fraction adds no margin in its direction, so the sweep also catches needless
            // reads there. For example, two-channel 4x4 at (1, 0) gets a source of 8 + 2 bytes by
            // 4 rows.
            const int right = dx ? (e.bicubic ? 2 : e.pitch) : 0, bottom = dy ? (e.bicubic ? 2 : 1) : 0;
            // The source plane is the block plus its margins and the destination is the bare
            // block, so a read or write past either leaves the plane.
            const std::vector<TwinArg> args = {twinIn<uint8_t>(left + bytes + right, top + size.height + bottom),
                                               twinOut<uint8_t>(bytes, size.height)};
            auto model = [&](const TwinCall& c) {
              // Steps over the leading margins to the block's first sample. The row offset is
              // multiplied by the step rather than by a width, so it also holds for negative
              // steps.
              const uint8_t* s = c.p<uint8_t>(0) + top * c.s(0) + left;
              if (e.bicubic)
                ref::bicubic(size.width, size.height, s, c.s(0), c.p<uint8_t>(1), c.s(1), dx, dy, r);
              else
                ref::bilinear(bytes, size.height, e.pitch, s, c.s(0), c.p<uint8_t>(1), c.s(1), dx, dy, r);
              return 0;
            };
            // Starts from the same origin as the model; the two must move together if the margins
            // change.
            auto entry = [&](const TwinCall& c) {
              const qxvInterpQPParams p =
                  record(c.p<uint8_t>(0) + top * c.s(0) + left, c.s(0), c.p<uint8_t>(1), c.s(1), dx, dy, size, r);
              return e.entry(&p);
            };
            const std::string what = std::string(e.name) + " " + std::to_string(size.width) + "x" +
                                     std::to_string(size.height) + " (" + std::to_string(dx) + ", " +
                                     std::to_string(dy) + ") r " + std::to_string(r);
            EXPECT_TRUE(SweepTwins(what, args, model, entry, rng, TwinOptions{Coverage::Quick}));
          }
}

// Predictions of one entry for two argument sets on one random reference.
std::vector<uint8_t> predict(const EntryCase& e, qxvRegionSize size, int dx, int dy, int r, const uint8_t* src,
                             int32_t step, qxvStatus* status) {
  // Room for 16 rows of 32 bytes, enough for the largest block. The fill value leaves unwritten
  // bytes identical between calls, so comparing whole buffers also exposes stray writes.
  std::vector<uint8_t> out(16 * 32, 0x5A);
  const qxvInterpQPParams p = record(src, step, out.data(), 32, dx, dy, size, r);
  *status = e.entry(&p);
  return out;
}

TEST(InterpQPVC1, BilinearEntriesMaskFractionsAndRounding) {
  QXV_SEEDED_RNG(rng);
  constexpr int kStep = 48;
  std::vector<uint8_t> buf(kStep * 24);
  rng.fill(buf.data(), buf.size(), uint8_t{0}, uint8_t{255});
  // Starts two rows and two bytes in; the 17 rows a 16x16 block needs with a vertical fraction end
  // well inside the 24.
  const uint8_t* src = buf.data() + 2 * kStep + 2;
  // The `as` fields are the in-range arguments that must give the same prediction as the raw ones.
  struct Masked {
    int dx, dy, r, asDx, asDy, asR;
  };
  // Fractions keep their low two bits and rounding its low bit: 6 becomes 2, -1 becomes 3, 5
  // becomes 1, and rounding -2 becomes 0.
  const Masked cases[] = {{4, 6, 0, 0, 2, 0}, {2, 2, 2, 2, 2, 0}, {-1, 5, 3, 3, 1, 1}, {1, 7, -2, 1, 3, 0}};
  for (const EntryCase& e : kEntries) {
    // Bicubic refuses out-of-range fractions and rounding instead of masking them, as the
    // CheckOrder test expects.
    if (e.bicubic) continue;
    for (const qxvRegionSize size : e.sizes)
      for (const Masked& m : cases) {
        qxvStatus s1, s2;
        EXPECT_EQ(predict(e, size, m.dx, m.dy, m.r, src, kStep, &s1), predict(e, size, m.asDx, m.asDy, m.asR, src, kStep, &s2))
            << e.name << " (" << m.dx << ", " << m.dy << ") r " << m.r;
        EXPECT_EQ(s1, qxvStatusOk);
        EXPECT_EQ(s2, qxvStatusOk);
      }
  }
}

TEST(InterpQPVC1, WorkedExamples) {
  // Bilinear (2, 2) on 1, 1 over 2, 2; interleaved (2, 0) and (0, 2) take
  // the byte 2 on and the byte one step below.
  uint8_t src[8 * 24] = {};
  for (int x = 0; x < 24; ++x) src[x] = 1, src[24 + x] = 2;
  qxvStatus s;
  // The four samples average 1.5, exactly halfway: rounding control 1 takes it down to 1, and 0
  // takes it up to 2.
  EXPECT_EQ(predict(kEntries[1], {4, 4}, 2, 2, 1, src, 24, &s)[0], 1);
  EXPECT_EQ(predict(kEntries[1], {4, 4}, 2, 2, 0, src, 24, &s)[0], 2);
  uint8_t c2[8 * 24] = {};
  // Distinct values along and between the rows tell the neighbours apart; the largest, 230, still
  // fits a byte.
  for (int x = 0; x < 24; ++x) c2[x] = static_cast<uint8_t>(x * 10), c2[24 + x] = static_cast<uint8_t>(100 + x);
  // Output byte 1 is the second channel of the first pair, so its neighbour is byte 3 (30), giving
  // 20. Using the adjacent byte 2 would give 15.
  EXPECT_EQ(predict(kEntries[2], {4, 4}, 2, 0, 0, c2, 24, &s)[1], (10 + 30 + 1) / 2);
  // Here the neighbour is byte 1 of the next row (101); the average 55.5 rounds up to 56.
  EXPECT_EQ(predict(kEntries[2], {4, 4}, 0, 2, 0, c2, 24, &s)[1], (10 + 101 + 1) / 2);
  // Bicubic full-sample 16x8: an exact copy of 16 columns and 8 rows.
  std::vector<uint8_t> ref(24 * 12);
  for (size_t i = 0; i < ref.size(); ++i) ref[i] = static_cast<uint8_t>(i * 7);
  // The source can start at the very beginning of the buffer because full-sample positions need no
  // margin.
  const std::vector<uint8_t> out = predict(kEntries[0], {16, 8}, 0, 0, 1, ref.data(), 24, &s);
  // Walks the whole output buffer, so bytes right of column 16 and below row 8 must still hold the
  // fill.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(out[32 * y + x], x < 16 && y < 8 ? ref[24 * y + x] : 0x5A) << x << ", " << y;
}

// Check order: null record, pSrc, pDst (-8), then the size (-6), then
// (bicubic) the fractions and rounding control (-5); nothing written.
TEST(InterpQPVC1, CheckOrder) {
  std::vector<uint8_t> src(48 * 24, 7);
  const uint8_t* s = src.data() + 2 * 48 + 2;
  struct Check {
    bool nullRecord, nullSrc, nullDst;
    qxvRegionSize size;
    int dx, dy, r;
    qxvStatus bicubic, bilinear;
  };
  // Rows with several faults fix the order: a null pointer with width 99 and fraction 9 must
  // report the pointer, and 32x32 with fraction 9 the size. The last five use 8x8, which every
  // entry accepts, so only the fraction or rounding decides.
  const Check checks[] = {
      {true, false, false, {8, 8}, 1, 1, 0, qxvStatusMissingPointer, qxvStatusMissingPointer},
      {false, true, false, {99, 8}, 9, 1, 0, qxvStatusMissingPointer, qxvStatusMissingPointer},
      {false, false, true, {99, 8}, 9, 1, 0, qxvStatusMissingPointer, qxvStatusMissingPointer},
      {false, false, false, {32, 32}, 9, 1, 0, qxvStatusBadDimensions, qxvStatusBadDimensions},
      {false, false, false, {16, 4}, 1, 1, 0, qxvStatusBadDimensions, qxvStatusBadDimensions},
      {false, false, false, {8, 16}, 1, 1, 0, qxvStatusBadDimensions, qxvStatusBadDimensions},
      {false, false, false, {0, 0}, 0, 0, 0, qxvStatusBadDimensions, qxvStatusBadDimensions},
      {false, false, false, {-8, 8}, 0, 0, 0, qxvStatusBadDimensions, qxvStatusBadDimensions},
      {false, false, false, {4, 8}, 0, 0, 0, qxvStatusBadDimensions, qxvStatusBadDimensions},
      {false, false, false, {8, 8}, 4, 0, 0, qxvStatusInvalidArgument, qxvStatusOk},
      {false, false, false, {8, 8}, -1, 0, 0, qxvStatusInvalidArgument, qxvStatusOk},
      {false, false, false, {8, 8}, 0, 4, 1, qxvStatusInvalidArgument, qxvStatusOk},
      {false, false, false, {8, 8}, 1, 2, 2, qxvStatusInvalidArgument, qxvStatusOk},
      {false, false, false, {8, 8}, 1, 2, -1, qxvStatusInvalidArgument, qxvStatusOk},
  };
  for (const EntryCase& e : kEntries)
    for (const Check& c : checks) {
      std::vector<uint8_t> dst(32 * 32, 0xA5);
      const qxvInterpQPParams p =
          record(c.nullSrc ? nullptr : s, 48, c.nullDst ? nullptr : dst.data(), 32, c.dx, c.dy, c.size, c.r);
      const qxvStatus want = e.bicubic ? c.bicubic : c.bilinear;
      // The record is built even for the null-record case; only the pointer handed over changes.
      const qxvStatus got = e.entry(c.nullRecord ? nullptr : &p);
      EXPECT_EQ(got, want) << e.name << " " << c.size.width << "x" << c.size.height << " (" << c.dx << ", " << c.dy
                           << ") r " << c.r;
      // Bilinear entries accept some of these rows and then write a block, so the untouched check
      // applies only to refusals.
      if (got != qxvStatusOk) {
        for (uint8_t v : dst) ASSERT_EQ(v, 0xA5) << e.name;
      }
    }
  // Sizes each entry alone accepts or rejects.
  const qxvRegionSize only[] = {{16, 8}, {4, 4}, {8, 4}, {16, 16}};
  // Rows follow `kEntries`, columns follow `only`: 16x8 is accepted by bicubic alone, 4x4 and 8x4
  // by the bilinear pair, 16x16 by both one-channel entries.
  const qxvStatus per[3][4] = {{qxvStatusOk, qxvStatusBadDimensions, qxvStatusBadDimensions, qxvStatusOk},
                               {qxvStatusBadDimensions, qxvStatusOk, qxvStatusOk, qxvStatusOk},
                               {qxvStatusBadDimensions, qxvStatusOk, qxvStatusOk, qxvStatusBadDimensions}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) {
      std::vector<uint8_t> dst(32 * 32, 0xA5);
      // Fractions (1, 1) and rounding 0 are valid for all three entries, leaving the size as the
      // sole reason to refuse.
      const qxvInterpQPParams p = record(s, 48, dst.data(), 32, 1, 1, only[j], 0);
      EXPECT_EQ(kEntries[i].entry(&p), per[i][j]) << kEntries[i].name << " " << only[j].width << "x" << only[j].height;
    }
}

}  // namespace
