// VC-1 intensity-compensated interpolation: each entry against the
// prediction (model from the standard's equations) over a reference area
// padded and mapped explicitly by a model of the padding rules: progressive,
// interlaced frame and field references, both fields, the moved frame
// origin, areas reaching and lying wholly outside every edge; the direct
// path against the plain entries; the row clamp; pictures smaller than the
// area; the check order and the added checks.
#include "vc1/interp_ic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/rng.h"
#include "support/vc1_interp_ref.h"

namespace {

namespace ref = qxvtest::vc1interp;

using IcEntry = qxvStatus (*)(const qxvInterpICParams*);
using QpEntry = qxvStatus (*)(const qxvInterpQPParams*);

// Pairs an intensity-compensated entry with the plain entry that does the same interpolation.
// Sizes are in pixels, so a row has width * channels bytes. The first size serves as the default
// in the later tests, and BilinearEntriesMask takes the third, so each list needs at least three.
struct IcCase {
  const char* name;
  IcEntry ic;
  QpEntry qp;
  std::vector<qxvRegionSize> sizes;
  bool bicubic;
  int channels;
};
// The order is relied on: CheckOrderAndAddedChecks maps the index to its bicubic, bilinear and c2
// columns, and BilinearEntriesMask starts at index 1 to skip the bicubic entry.
const IcCase kEntries[] = {
    {"Bicubic", qxviInterpolateICBicubicBlock_VC1_8u_C1R, qxviInterpolateQPBicubic_VC1_8u_C1R,
     {{8, 8}, {16, 8}, {16, 16}}, true, 1},
    {"BilinearC1", qxviInterpolateICBilinearBlock_VC1_8u_C1R, qxviInterpolateQPBilinear_VC1_8u_C1R,
     {{4, 4}, {8, 4}, {8, 8}, {16, 16}}, false, 1},
    {"BilinearC2", qxviInterpolateICBilinearBlock_VC1_8u_C2R, qxviInterpolateQPBilinear_VC1_8u_C2R,
     {{4, 4}, {8, 4}, {8, 8}}, false, 2},
};

// The prediction from an area (as icArea lays it out) by the models.
std::vector<uint8_t> predictFromArea(const IcCase& e, const std::vector<uint8_t>& area, qxvRegionSize size, int dx,
                                     int dy, int r) {
  // The area is three pixels wider and three rows taller than the block: one before it and two
  // after it, which is what the four-tap bicubic filter reaches for.
  const int areaW = (size.width + 3) * e.channels;
  std::vector<uint8_t> out(16 * 32, 0);
  // Skips the leading row and the leading pixel, so s points at the sample for the block's top
  // left corner and the filters may read one step back from it.
  const uint8_t* s = area.data() + areaW + e.channels;
  if (e.bicubic)
    ref::bicubic(size.width, size.height, s, areaW, out.data(), 32, dx, dy, r);
  else
    ref::bilinear(size.width * e.channels, size.height, e.channels, s, areaW, out.data(), 32, dx & 3, dy & 3, r & 1);
  return out;
}

// A frame of random samples, stored in exactly `rows` rows of fwBytes bytes
// (no slack: any read outside faults under the address sanitizer).
struct Frame {
  std::vector<uint8_t> bytes;
  int step;
};
Frame randomFrame(qxvtest::Rng& rng, int fwBytes, int rows) {
  // The step equals the row length, so the rows follow each other without padding and the last
  // sample is the last byte of the allocation.
  Frame f{std::vector<uint8_t>(static_cast<size_t>(fwBytes) * rows), fwBytes};
  rng.fill(f.bytes.data(), f.bytes.size(), uint8_t{0}, uint8_t{255});
  return f;
}

// lut0 and lut1 say which tables are passed; a table left out is a null pointer, and its rows are
// expected unmapped. bottomField has two uses: with a field picture it selects the second field,
// and with an interlaced frame it stands for the moved origin.
struct Mode {
  const char* name;
  int interlaced, fieldPicture, bottomField;
  bool lut0, lut1;
};
const Mode kModes[] = {
    {"progressive, no tables", 0, 0, 0, false, false},
    {"progressive, table 0", 0, 0, 0, true, false},
    {"progressive, table 1", 0, 0, 0, false, true},
    {"progressive, both tables", 0, 0, 0, true, true},
    {"field reference, first field", 0, 1, 0, true, true},
    {"field reference, second field", 0, 1, 1, true, true},
    {"interlaced frame", 1, 0, 0, true, true},
    {"interlaced frame, table 0", 1, 0, 0, true, false},
    {"interlaced frame, moved origin", 1, 0, 1, true, true},
    {"interlaced field, first field", 1, 1, 0, true, true},
    {"interlaced field, second field", 1, 1, 1, true, false},
};

TEST(InterpICVC1, MatchesPredictionOnExplicitlyPaddedMappedReference) {
  QXV_SEEDED_RNG(rng);
  std::array<uint8_t, 256> lut0, lut1;
  // Both tables are permutations, neither leaves any value unchanged, and the two never agree for
  // the same input. A sample that is not mapped, mapped twice or mapped through the wrong table
  // therefore has little chance of passing unnoticed.
  for (int v = 0; v < 256; ++v) lut0[v] = static_cast<uint8_t>(255 - v), lut1[v] = static_cast<uint8_t>((v * 7 + 3) & 255);
  constexpr int kFw = 24, kFh = 40;
  for (const IcCase& e : kEntries)
    for (const Mode& m : kModes) {
      // Field references address the field's first frame row; the moved
      // origin needs the frame row above pSrc.
      const bool movedOrigin = m.interlaced && !m.fieldPicture && m.bottomField;
      const Frame f = randomFrame(rng, kFw * e.channels, kFh + (movedOrigin ? 1 : 0));
      // The second field starts one frame row down. The moved origin also starts one row down, and
      // the extra row allocated above keeps 40 full rows available from there.
      const uint8_t* pSrc = f.bytes.data() + (m.bottomField ? f.step : 0);
      // For field pictures y counts rows of one field, so the lower edge is at 20 and not at 40.
      const int hf = m.fieldPicture ? kFh / 2 : kFh;
      for (const qxvRegionSize size : e.sizes) {
        const int w = size.width, h = size.height;
        // The area covers columns x - 1 to x + w + 1. At -(w + 2) its last column is -1, just
        // outside the left edge; 1 is the first position with nothing outside on that side. At kFw
        // - w - 2 the last column is still kFw - 1, one further crosses the edge, and at kFw only
        // the first column is inside. The rows follow the same pattern with hf.
        const int xs[] = {-(w + 6), -(w + 2), -1, 0, 1, 5, kFw - w - 2, kFw - w - 1, kFw - 1, kFw, kFw + 4};
        const int ys[] = {-(h + 5), -(h + 2), -1, 0, 1, 3, hf - h - 2, hf - h - 1, hf - 1, hf, hf + 6};
        for (const int xs0 : xs)
          for (const int y : ys)
            for (int k = 0; k < 2; ++k) {
              // Fractions and rounding are drawn anew for each of the two passes, because trying
              // all their combinations at every position, mode and size would multiply the calls
              // by 32.
              const int dx = static_cast<int>(rng.range(0, 3)), dy = static_cast<int>(rng.range(0, 3));
              const int r = static_cast<int>(rng.range(0, 1));
              // The record takes x in bytes, so a pixel position is multiplied by the number of
              // channels and always falls on the first channel.
              const int x = xs0 * e.channels;
              std::vector<uint8_t> out(16 * 32, 0);
              const qxvInterpICParams p{pSrc,  f.step, out.data(), 32,          m.lut0 ? lut0.data() : nullptr,
                                        m.lut1 ? lut1.data() : nullptr, {kFw, kFh},
                                        size,  {x, y}, dx,         dy,          m.interlaced,
                                        m.fieldPicture, r, m.bottomField};
              ASSERT_EQ(e.ic(&p), qxvStatusOk);
              // The expected block takes two steps: icArea pads and maps the reference for this
              // same record, then predictFromArea interpolates it. A mismatch can thus lie in
              // either step of the entry under test.
              const std::vector<uint8_t> want = predictFromArea(e, ref::icArea(p, e.channels), size, dx, dy, r);
              // Rows are compared one by one, and only over the bytes of the block, so that a
              // failure names the row.
              for (int yy = 0; yy < h; ++yy)
                ASSERT_EQ(0, std::memcmp(out.data() + 32 * yy, want.data() + 32 * yy, w * e.channels))
                    << e.name << " " << m.name << " " << w << "x" << h << " at (" << x << ", " << y << ") frac ("
                    << dx << ", " << dy << ") r " << r << " row " << yy;
            }
      }
    }
}

TEST(InterpICVC1, DirectPathEqualsPlainEntry) {
  QXV_SEEDED_RNG(rng);
  constexpr int kFw = 32, kFh = 60;
  for (const IcCase& e : kEntries)
    for (const int field : {0, 1}) {
      const Frame f = randomFrame(rng, kFw * e.channels, kFh);
      // A field reference skips every other frame row, so the plain entry gets the same samples
      // from a doubled step.
      const int64_t S = field ? 2 * f.step : f.step;
      for (const qxvRegionSize size : e.sizes)
        for (int dx = 0; dx < 4; ++dx)
          for (int dy = 0; dy < 4; ++dy) {
            // The position keeps the whole area inside the picture, with no padding needed. The
            // smallest x is one pixel and the smallest y one row, which leaves room for the
            // leading tap. For a 16x16 block the last row read is at most 4 + 16 + 1 = 21, below
            // the 30 rows of a field.
            const int x = 1 * e.channels + 2 * dx, y = 1 + dy;
            std::vector<uint8_t> got(16 * 32, 0), want(16 * 32, 0);
            const qxvInterpICParams p{f.bytes.data(), f.step, got.data(), 32, nullptr, nullptr, {kFw, kFh}, size,
                                      {x, y},          dx,     dy,         0,  field,   dy & 1, 0};
            // The plain entry has no position of its own, so x and y go into the source pointer: y
            // rows of S bytes plus x bytes.
            const qxvInterpQPParams q{f.bytes.data() + y * S + x, static_cast<int32_t>(S), want.data(), 32, dx, dy,
                                      size, dy & 1};
            EXPECT_EQ(e.ic(&p), e.qp(&q));
            // The whole buffers are compared, including the bytes beside the block, so neither
            // entry may write outside it unless the other does so too.
            EXPECT_EQ(got, want) << e.name << " field " << field << " (" << dx << ", " << dy << ")";
          }
    }
}

TEST(InterpICVC1, ClampCoordTestsTheUpdatedRow) {
  struct Case {
    int32_t limit, base, row, expected;
  };
  // The expected values fit two steps: a row at or above the limit becomes limit - 1 + base, and
  // then a row at or below 0 becomes base. With limit 2, base -1 and row 2 the first step gives 0
  // and the second -1; testing the original row in the second step would leave 0.
  const Case cases[] = {
      {10, 0, 5, 5},   {10, 0, 12, 9},  {10, 0, -3, 0}, {10, 1, -3, 1},  {10, 1, 0, 1},
      {10, -1, 10, 8}, {10, 0, 10, 9},  {1, 0, 3, 0},   {1, -1, 1, -1},  {2, -1, 2, -1},
  };
  for (const Case& c : cases) {
    // The function changes the row in place, so it works on a copy and the message can still show
    // the input.
    int32_t row = c.row;
    ownqxviClampCoord_VC1(c.limit, c.base, &row);
    EXPECT_EQ(row, c.expected) << c.limit << " " << c.base << " " << c.row;
    // The model is held to the same table, since the other tests take their expected padding from
    // it.
    EXPECT_EQ(ref::clampCoord(c.limit, c.base, c.row), c.expected);
  }
}

// Pictures smaller than the area: every read clamped into the picture. A
// progressive picture then acts as the reference with every coordinate
// clamped; interlaced ones (a frame height of 1 under the parity rule
// included) read inside the picture and, on a flat picture, give the mapped
// value.
TEST(InterpICVC1, PicturesSmallerThanTheAreaReadOnlyThePicture) {
  QXV_SEEDED_RNG(rng);
  std::array<uint8_t, 256> lut;
  // Flipping four bits changes every value, so a mapped sample always differs from an unmapped
  // one.
  for (int v = 0; v < 256; ++v) lut[v] = static_cast<uint8_t>(v ^ 0x55);
  for (const IcCase& e : kEntries)
    for (int fw = 1; fw <= 3; ++fw)
      for (int fh = 1; fh <= 3; ++fh)
        for (const qxvRegionSize size : e.sizes)
          for (const int x0 : {-20, -1, 0, 1, 2, 5})
            for (const int y : {-20, -1, 0, 1, 4}) {
              const int x = x0 * e.channels;
              const Frame f = randomFrame(rng, fw * e.channels, fh);
              std::vector<uint8_t> out(16 * 32, 0);
              const int dx = static_cast<int>(rng.range(0, 3)), dy = static_cast<int>(rng.range(0, 3));
              const qxvInterpICParams p{f.bytes.data(), f.step, out.data(), 32, lut.data(), nullptr, {fw, fh}, size,
                                        {x, y},          dx,     dy,         0,  0,          1,       0};
              ASSERT_EQ(e.ic(&p), qxvStatusOk);
              const int areaW = (size.width + 3) * e.channels;
              std::vector<uint8_t> area(static_cast<size_t>(areaW) * (size.height + 3));
              for (int i = 0; i < size.height + 3; ++i)
                for (int j = 0; j < areaW; ++j) {
                  // The position is clamped to the picture first, and the clamped row then decides
                  // about the mapping below.
                  const int rr = std::clamp(y - 1 + i, 0, fh - 1);
                  const int c = x - e.channels + j;
                  // Columns are clamped per channel, so that the two interleaved components never
                  // mix. With two channels and three pixels, byte -3 reads byte 1 and byte 7 reads
                  // 6 - 2 + 1 = 5, both in the second component.
                  const int cc = c < 0 ? (c % e.channels + e.channels) % e.channels
                                       : c >= fw * e.channels ? fw * e.channels - e.channels + c % e.channels : c;
                  const uint8_t v = f.bytes[rr * f.step + cc];
                  // Only table 0 is passed, and it applies to even picture rows; odd rows stay as
                  // they are. The parity is that of the clamped row, so rows above the picture
                  // repeat row 0, mapped.
                  area[i * areaW + j] = rr & 1 ? v : lut[v];
                }
              const std::vector<uint8_t> want = predictFromArea(e, area, size, dx, dy, 1);
              for (int yy = 0; yy < size.height; ++yy)
                ASSERT_EQ(0, std::memcmp(out.data() + 32 * yy, want.data() + 32 * yy, size.width * e.channels))
                    << e.name << " picture " << fw << "x" << fh << " at (" << x << ", " << y << ")";
            }
  for (const IcCase& e : kEntries)
    for (const auto& [interlaced, field, bottom] : {std::array<int, 3>{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}})
      for (const int fh : {1, 2, 3})
        for (const int y : {-9, -1, 0, 1, 5}) {
          // A field of a one-row picture would have no rows; that size is refused and is covered
          // by CheckOrderAndAddedChecks.
          if (field && fh < 2) continue;
          // With one value everywhere and the same table for both parities, the result does not
          // depend on which row or field a coordinate is clamped to. Interpolating equal samples
          // keeps their value, so each output byte must be 77 ^ 0x55 = 24; a read outside the
          // picture faults under the address sanitizer or gives another value.
          std::vector<uint8_t> frame(static_cast<size_t>(2 * e.channels) * fh, 77);
          const uint8_t* pSrc = frame.data() + (bottom ? 2 * e.channels : 0);
          std::vector<uint8_t> out(16 * 32, 0);
          const qxvInterpICParams p{pSrc, 2 * e.channels, out.data(), 32, lut.data(), lut.data(), {2, fh},
                                    e.sizes[0], {0, y}, 1, 1, interlaced, field, 0, bottom};
          ASSERT_EQ(e.ic(&p), qxvStatusOk);
          for (int yy = 0; yy < e.sizes[0].height; ++yy)
            for (int xx = 0; xx < e.sizes[0].width * e.channels; ++xx)
              ASSERT_EQ(out[32 * yy + xx], lut[77]) << e.name << " height " << fh << " y " << y;
        }
}

TEST(InterpICVC1, CheckOrderAndAddedChecks) {
  // 48 bytes a row hold 24 pixels of two channels, so the same buffer serves every entry with the
  // frame width of 24.
  std::vector<uint8_t> frame(48 * 40, 9);
  // One record with the status expected from each of the three entries; they differ where an entry
  // does not support the size or masks dx where another refuses it.
  struct Check {
    bool nullRecord, nullSrc, nullDst;
    qxvRegionSize size;  // 0 x 0: the entry's first size
    qxvRegionSize frameSize;
    int fieldPicture, dx;
    qxvStatus bicubic, bilinear, c2;
  };
  constexpr qxvStatus kOk = qxvStatusOk, kPtr = qxvStatusMissingPointer, kDim = qxvStatusBadDimensions;
  // The null rows also carry a bad size, a bad frame size or a bad fraction, which shows that
  // pointers are tested first. A frame height of 1 is refused with fieldPicture set because half
  // of it leaves no row. A dx of 4 or -1 is refused by the bicubic entry alone.
  const Check checks[] = {
      {true, false, false, {0, 0}, {24, 40}, 0, 1, kPtr, kPtr, kPtr},
      {false, true, false, {32, 32}, {0, 0}, 0, 1, kPtr, kPtr, kPtr},
      {false, false, true, {32, 32}, {0, 0}, 0, 9, kPtr, kPtr, kPtr},
      {false, false, false, {32, 32}, {24, 40}, 0, 1, kDim, kDim, kDim},
      {false, false, false, {16, 16}, {24, 40}, 0, 1, kOk, kOk, kDim},
      {false, false, false, {16, 8}, {24, 40}, 0, 1, kOk, kDim, kDim},
      {false, false, false, {4, 4}, {24, 40}, 0, 1, kDim, kOk, kOk},
      {false, false, false, {0, 0}, {0, 40}, 0, 1, kDim, kDim, kDim},
      {false, false, false, {0, 0}, {24, 0}, 0, 1, kDim, kDim, kDim},
      {false, false, false, {0, 0}, {24, -4}, 0, 1, kDim, kDim, kDim},
      {false, false, false, {0, 0}, {24, 1}, 1, 1, kDim, kDim, kDim},
      {false, false, false, {0, 0}, {24, 40}, 0, 4, qxvStatusInvalidArgument, kOk, kOk},
      {false, false, false, {0, 0}, {24, 40}, 0, -1, qxvStatusInvalidArgument, kOk, kOk},
  };
  for (int i = 0; i < 3; ++i) {
    const IcCase& e = kEntries[i];
    for (const Check& c : checks) {
      std::vector<uint8_t> dst(32 * 32, 0xA5);
      // A zero width selects the entry's own first size, so a row about the frame or the fraction
      // is not decided by an unsupported block size.
      const qxvRegionSize size = c.size.width ? c.size : e.sizes[0];
      const qxvInterpICParams p{c.nullSrc ? nullptr : frame.data(), 48, c.nullDst ? nullptr : dst.data(), 32,
                                nullptr, nullptr, c.frameSize, size, {4, 4}, c.dx, 1, 0, c.fieldPicture, 0, 0};
      const qxvStatus want = i == 0 ? c.bicubic : i == 1 ? c.bilinear : c.c2;
      const qxvStatus got = e.ic(c.nullRecord ? nullptr : &p);
      EXPECT_EQ(got, want) << e.name << " " << size.width << "x" << size.height << " frame " << c.frameSize.width
                           << "x" << c.frameSize.height << " dx " << c.dx;
      if (got != qxvStatusOk) {
        // A refused call must leave the whole destination as it was filled.
        for (uint8_t v : dst) ASSERT_EQ(v, 0xA5) << e.name;
      }
    }
  }
}

// The interleaved entry masks the fractions and rounding itself and returns
// 0; the one-channel bilinear entry masks through the plain entry.
TEST(InterpICVC1, BilinearEntriesMask) {
  QXV_SEEDED_RNG(rng);
  const Frame f = randomFrame(rng, 48, 40);
  for (int i = 1; i < 3; ++i) {
    const IcCase& e = kEntries[i];
    auto run = [&](int dx, int dy, int r) {
      std::vector<uint8_t> out(16 * 32, 0);
      // x = -2 puts the start of the area outside the left edge, so the masking is tested where
      // padding is needed, and it is even, as two interleaved channels require. The third size is
      // 8x8 for both entries.
      const qxvInterpICParams p{f.bytes.data(), 48, out.data(), 32, nullptr, nullptr, {24 / e.channels, 40},
                                e.sizes[2], {-2, 3}, dx, dy, 0, 0, r, 0};
      EXPECT_EQ(e.ic(&p), qxvStatusOk);
      return out;
    };
    // Fractions keep their low two bits and rounding its lowest: 5, 6, 3 become 1, 2, 1. In the
    // next line -4, 7, 2 become 0, 3, 0, which shows that negative values are masked as two's
    // complement.
    EXPECT_EQ(run(5, 6, 3), run(1, 2, 1)) << e.name;
    EXPECT_EQ(run(-4, 7, 2), run(0, 3, 0)) << e.name;
  }
}

}  // namespace
