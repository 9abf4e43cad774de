// H.261 coefficient decoding: the table against the transcribed code list,
// every code at every bit position, random blocks with escapes and first
// coefficients from the model writer (in buffers that end 3 bytes past the
// last bit consumed), the worked examples and failures with the intra DC
// rules, and the check orders.
#include "mpeg4/h261_coeff_decode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "generic/scan.h"
#include "qxvmd.h"
#include "support/byte_cursor_checks.h"
#include "support/guarded.h"
#include "support/mpeg4_vlc_ref.h"
#include "support/rng.h"

namespace {

using qxvtest::GuardedBytes;
using qxvtest::Rng;
using namespace qxvtest::m4ref;

using Block = std::array<int16_t, 64>;

// One decoder call's results. The block and last are filled with markers before the call, so a
// value the decoder left alone can be told from one it wrote.
struct Out {
  qxvStatus st;
  Block coeffs;
  int32_t last;
  // Net cursor movement in bits, with the byte pointer and the bit position taken together. 0
  // means the cursor was left where it started.
  int64_t bitsMoved;
};

// Runs the intra or inter decoder on the bits of s placed from bit pos of the first byte. lastBit
// is the index within s of the last bit the decoder may need, and it sets where the buffer ends.
Out run(bool intra, int32_t scan, const BitString& s, int pos, size_t lastBit, Rng& rng) {
  const std::vector<uint8_t> bytes = forwardBytes(s, pos, lastBit, rng.next());
  GuardedBytes buf(0, bytes.size(), 0, false, true);
  std::memcpy(buf.data(), bytes.data(), bytes.size());
  uint8_t* p = buf.data();
  int32_t bp = pos;
  Out o{};
  // Expected blocks are zero wherever nothing is coded, so this fill also proves that the decoder
  // clears the block itself.
  o.coeffs.fill(0x5A5A);
  o.last = 0x1234;
  o.st = intra ? qxviDecodeCoeffsIntra_H261_1u16s(&p, &bp, o.coeffs.data(), &o.last, scan)
               : qxviDecodeCoeffsInter_H261_1u16s(&p, &bp, o.coeffs.data(), &o.last, scan);
  // The bit position can fall while the pointer advances. From pos 5, reading 4 bits gives one
  // byte and bit 1: 8 + (1 - 5) = 4.
  o.bitsMoved = (p - buf.data()) * 8 + (bp - pos);
  return o;
}

// Walks all 14-bit windows and counts what each one begins with: the escape, end of block, or a
// listed code followed by its sign. Exactly one may match, which shows that the list is
// prefix-free and leaves no gaps from 32 up.
TEST(H261CoeffTables, EveryWindowFindsItsCodeSignOrEndOfBlock) {
  EXPECT_EQ(tcoeffH261().count, 63);
  for (uint32_t c = 0; c < 16384; ++c) {
    int hits = windowBeginsWith(c, 14, "000001") ? 1 : 0;
    const bool eob = windowBeginsWith(c, 14, "10");
    hits += eob;
    const RefCode* code = nullptr;
    for (const RefCode& r : tcoeffH261())
      if (windowBeginsWith(c, 14, std::string(r.bits) + "0") || windowBeginsWith(c, 14, std::string(r.bits) + "1")) ++hits, code = &r;
    // Below 32 the first nine bits are zero, which begins no code.
    if (c < 32) {
      EXPECT_EQ(hits, 0) << c;
      continue;
    }
    ASSERT_EQ(hits, 1) << c;
    // Windows 256 to 511 begin with the escape 000001 and have no code entry to compare.
    if ((c >> 8) == 1) continue;
    // Each part is indexed by a longer prefix, less the first value it covers: 5 bits from 2560, 8
    // bits from 512 and 13 bits below that. For c = 2560 the index is 5 - 5 = 0 in first; for c =
    // 2559 it is 39 - 8 = 31 in second.
    const ownH261Entry& e = c >= 2560 ? CoefDecodeTable_H261.first[(c >> 9) - 5]
                            : c >= 512 ? CoefDecodeTable_H261.second[(c >> 6) - 8]
                                       : CoefDecodeTable_H261.third[(c >> 1) - 16];
    // End of block has no sign bit, so its length is 2. Its run1 of 127 is larger than any
    // position in a block.
    if (eob) {
      EXPECT_TRUE(e.run1 == 127 && e.level == 0 && e.length == 2) << c;
    } else {
      // run1 is the step from the previous coefficient's position to this one, hence run + 1. The
      // length counts the sign bit too.
      EXPECT_EQ(e.run1, code->run + 1) << code->bits;
      EXPECT_EQ(e.level, code->level) << code->bits;
      EXPECT_EQ(e.length, std::strlen(code->bits) + 1) << code->bits;
    }
  }
}

TEST(H261CoeffDecode, EveryCodeDecodesAtEveryBitPosition) {
  QXV_SEEDED_RNG(rng);
  // Inter, after a first coefficient 0100 (level 2), and intra after a DC.
  for (bool intra : {false, true})
    for (const RefCode& r : tcoeffH261())
      for (int pos = 0; pos < 8; ++pos)
        for (int sign = 0; sign < 2; ++sign) {
          SCOPED_TRACE(std::string(r.bits) + " pos " + std::to_string(pos));
          BitString s;
          // The code under test must not come first in an inter block, where a leading 1 means a
          // level of +-1 at position 0 and 11 would be misread. The intra prefix is a DC of 17;
          // the inter one is 0100 with sign 0.
          s.put(intra ? "00010001" : "01000");
          s.put(r.bits);
          s.put(static_cast<uint32_t>(sign), 1);
          s.put("10");
          // Scan -1 stores in decoding order, so positions can be compared without a scan table.
          const Out o = run(intra, -1, s, pos, s.size() - 1, rng);
          ASSERT_EQ(o.st, qxvStatusOk);
          Block want{};
          want[0] = intra ? 17 : 2;
          // Position 0 is already taken, so a run of r lands at r + 1. A run of 0 gives position
          // 1.
          want[r.run + 1] = static_cast<int16_t>(sign ? -r.level : r.level);
          EXPECT_EQ(o.coeffs, want);
          EXPECT_EQ(o.last, r.run + 1);
          EXPECT_EQ(o.bitsMoved, static_cast<int64_t>(s.size()));
        }
}

// Writes random blocks while building the expected coefficients beside them. Scans 0 and 5 both
// expect zigzag order; only -1 keeps decoding order.
TEST(H261CoeffDecode, RandomBlocksWithEscapesRoundTrip) {
  QXV_SEEDED_RNG(rng);
  int escapes = 0, firsts = 0;
  for (bool intra : {false, true})
    for (int32_t scan : {-1, 0, 5})
      for (int pos = 0; pos < 8; ++pos)
        for (int rep = 0; rep < 12; ++rep) {
          Block want{};
          BitString s;
          // Position of the last coefficient written, -1 while the block is empty.
          int k = -1;
          if (intra) {
            const int dc = static_cast<int>(rng.range(1, 254));
            // A DC of 128 is sent as 255, since the byte 128 is itself invalid. The byte 0 is
            // invalid too, so the range starts at 1.
            s.put(dc == 128 ? 255u : static_cast<uint32_t>(dc), 8);
            want[0] = static_cast<int16_t>(dc);
            k = 0;
          } else if (rng.coin()) {
            // First coefficient +-1 as 1s.
            const bool neg = rng.coin();
            s.put(neg ? "11" : "10");
            want[0] = static_cast<int16_t>(neg ? -1 : 1);
            k = 0;
            ++firsts;
          }
          // k < 0 forces at least one coefficient, as an inter block here does not begin with end
          // of block.
          while (k < 63 && (k < 0 || rng.range(0, 7) != 0)) {
            int runv = static_cast<int>(rng.range(0, 9) < 7 ? rng.range(0, 3) : rng.range(0, 30));
            // Keeps k + runv + 1 within 63. At k = 60 the run is at most 2, which lands on 63.
            runv = std::min(runv, 62 - k);
            const int mag = static_cast<int>(rng.range(0, 3) ? rng.range(1, 4) : rng.range(1, 127));
            const int level = rng.coin() ? -mag : mag;
            // An inter block's first code may not begin with 1.
            bool esc = rng.range(0, 3) == 0 || (k < 0 && runv == 0 && mag == 1);
            // A pair without a code of its own is written again as an escape. The retry needs the
            // failed call to have added no bits to s.
            if (!putH261(s, runv, level, esc)) {
              ASSERT_TRUE(putH261(s, runv, level, true));
              esc = true;
            }
            escapes += esc;
            k += runv + 1;
            want[scan == -1 ? k : qxvScanZigzag[k]] = static_cast<int16_t>(level);
          }
          s.put("10");
          SCOPED_TRACE("scan " + std::to_string(scan) + " bits " + s.str());
          const Out o = run(intra, scan, s, pos, s.size() - 1, rng);
          ASSERT_EQ(o.st, qxvStatusOk);
          EXPECT_EQ(o.coeffs, want);
          EXPECT_EQ(o.last, k);
          EXPECT_EQ(o.bitsMoved, static_cast<int64_t>(s.size()));
        }
  // Guards against a generator change that would leave the escape or the short first coefficient
  // almost untested.
  EXPECT_GT(escapes, 100);
  EXPECT_GT(firsts, 50);
}

constexpr qxvStatus kOk = qxvStatusOk, kBad = qxvStatusBadCoefficientCode;

TEST(H261CoeffDecode, WorkedExamplesAndFailures) {
  QXV_SEEDED_RNG(rng);
  // A run of 63 zeros then a level 1 at position 63 (escape).
  const std::string to63 = "000001 111111 00000001";
  // Spaces in bits only group the codes: "11 10" moves the cursor by 4 bits. A last of -1 means
  // that no coefficient was decoded. Most failures expect moved 0, even after good codes; the
  // intra AC failure expects 8, the DC byte.
  struct Case {
    const char* name;
    bool intra;
    std::string bits;
    qxvStatus st;
    std::vector<std::pair<int, int>> coeffs;  // zigzag positions
    int32_t last;
    int64_t moved;
  } cases[] = {
      {"inter 11 then end of block", false, "11 10", kOk, {{0, -1}}, 0, 4},
      {"inter 10 then end of block", false, "10 10", kOk, {{0, 1}}, 0, 4},
      {"inter, later 11 is (0, 1)", false, "10 11 1 10", kOk, {{0, 1}, {1, -1}}, 1, 7},
      {"inter first code 0s", false, "0110 10", kOk, {{1, 1}}, 1, 6},
      {"intra DC 255 then end of block", true, "11111111 10", kOk, {{0, 128}}, 0, 10},
      {"intra DC 1", true, "00000001 11 0 10", kOk, {{0, 1}, {1, 1}}, 1, 13},
      {"intra DC 0", true, "00000000 10", kBad, {}, -1, 0},
      {"intra DC 128", true, "10000000 10", kBad, {}, -1, 0},
      {"escape level 0", false, "000001 000000 00000000", kBad, {}, -1, 0},
      {"escape level -128", false, "000001 000000 10000000", kBad, {}, -1, 0},
      {"escape level -127", false, "000001 000010 10000001 10", kOk, {{2, -127}}, 2, 22},
      {"window below 32", false, "0110 000000000000011", kBad, {{1, 1}}, 1, 0},
      {"end of block after 63", false, to63 + " 10", kOk, {{63, 1}}, 63, 22},
      {"escape past 63", false, to63 + " 000001 111111 00000001", kBad, {{63, 1}}, 63, 0},
      {"code past 63", false, to63 + " 0110", kBad, {{63, 1}}, 63, 0},
      // The AC failure keeps the DC consumed and writes it.
      {"intra AC failure", true, "00010000 0000000000000111", kBad, {{0, 16}}, 0, 8},
  };
  for (const Case& c : cases)
    for (int pos = 0; pos < 8; ++pos) {
      SCOPED_TRACE(c.name + std::string(" pos ") + std::to_string(pos));
      BitString s;
      s.put(c.bits.c_str());
      const Out o = run(c.intra, 0, s, pos, s.size() - 1, rng);
      EXPECT_EQ(o.st, c.st);
      Block want{};
      // A rejected DC leaves the whole block as it was, while an inter block that fails on its
      // first code is still expected to be cleared to zero.
      if (c.intra && c.last == -1) want.fill(0x5A5A);  // untouched
      for (auto [i, v] : c.coeffs) want[qxvScanZigzag[i]] = static_cast<int16_t>(v);
      EXPECT_EQ(o.coeffs, want);
      EXPECT_EQ(o.last, c.last);
      EXPECT_EQ(o.bitsMoved, c.moved);
    }
}

TEST(H261CoeffDecode, CheckOrder) {
  using qxvtest::expectCursorDecoderChecks;
  // The wrapper fixes the scan to give the checker its common four-argument form.
  expectCursorDecoderChecks([](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) {
    return qxviDecodeCoeffsInter_H261_1u16s(pp, pb, c, l, 0);
  }, true);
  expectCursorDecoderChecks([](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) {
    return qxviDecodeCoeffsIntra_H261_1u16s(pp, pb, c, l, -1);
  }, true);
}

}  // namespace
