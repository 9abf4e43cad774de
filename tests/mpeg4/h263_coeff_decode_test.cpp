// H.263 coefficient and intra DC decoding: the three-part tables against the
// transcribed code lists, every code at every bit position, random blocks
// from the model writer with the plain and extended escapes and advanced
// intra coding (in buffers that end 3 bytes past the last bit consumed), the
// worked examples and failures, and the check orders.
#include "mpeg4/h263_coeff_decode.h"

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

// Inputs of one call. The defaults describe an inter block without modified quantisation, stored
// in zigzag order.
struct Args {
  bool intra = false;
  int32_t advIntra = 0, modQuant = 0, scan = 0;
  // Placed in coefficient 0 before the call. Plain intra decoding must keep it; the inter and
  // advanced intra forms must overwrite it.
  int16_t dc = 0;
};

// One call's results, with the same markers for unwritten values in the block and in last.
struct Out {
  qxvStatus st;
  Block coeffs;
  int32_t last;
  int64_t bitsMoved;
};

// The export on the bytes of `s` from `pos`, in a buffer that ends 3 bytes
// past the byte holding bit `lastBit` of s.
Out run(const Args& a, const BitString& s, int pos, size_t lastBit, Rng& rng) {
  const std::vector<uint8_t> bytes = forwardBytes(s, pos, lastBit, rng.next());
  GuardedBytes buf(0, bytes.size(), 0, false, true);
  std::memcpy(buf.data(), bytes.data(), bytes.size());
  uint8_t* p = buf.data();
  int32_t bp = pos;
  Out o{};
  // Only the DC slot gets a real value. The rest must be cleared by the decoder, or the comparison
  // with a zero-based expected block fails.
  o.coeffs.fill(0x5A5A);
  o.coeffs[0] = a.dc;
  o.last = 0x1234;
  // The inter export has no advanced intra argument, so a.advIntra has no effect there.
  o.st = a.intra ? qxviDecodeCoeffsIntra_H263_1u16s(&p, &bp, o.coeffs.data(), &o.last, a.advIntra, a.modQuant, a.scan)
                 : qxviDecodeCoeffsInter_H263_1u16s(&p, &bp, o.coeffs.data(), &o.last, a.modQuant, a.scan);
  // Joins pointer and bit position into one count. Reading 9 bits from pos 7 ends two bytes on at
  // bit 0: 16 + (0 - 7) = 9.
  o.bitsMoved = (p - buf.data()) * 8 + (bp - pos);
  return o;
}

// Null stands for decoding order, which the tests request with scan 3.
const uint8_t* scanTable(int32_t scan) {
  return scan == 0 ? qxvScanZigzag : scan == 1 ? qxvScanAltVertical : scan == 2 ? qxvScanAltHorizontal : nullptr;
}

// Checks both table sets over all 13-bit windows. Each window from 16 up must begin with exactly
// one signed code or the escape, so overlaps and gaps in the lists show up as well as wrong
// entries.
TEST(H263CoeffTables, EveryWindowFindsItsCodeAndSign) {
  struct Kind {
    const char* name;
    CodeList list;
    const ownH263Tables& t;
  } kinds[] = {{"standard", tcoefInter(), CoefDecodeTables_H263}, {"advanced intra", tcoefAdvIntra(), CoefDecodeTablesAdvIntra_H263}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.list.count, 102);
    for (uint32_t c = 0; c < 8192; ++c) {
      int hits = windowBeginsWith(c, 13, "0000011") ? 1 : 0;
      const RefCode* code = nullptr;
      for (const RefCode& r : k.list)
        if (windowBeginsWith(c, 13, std::string(r.bits) + "0") || windowBeginsWith(c, 13, std::string(r.bits) + "1"))
          ++hits, code = &r;
      // Nine leading zeros begin no code, and the table parts have no index for them.
      if (c < 16) {
        EXPECT_EQ(hits, 0) << c;
        continue;
      }
      ASSERT_EQ(hits, 1) << c;
      // The single hit was not a listed code, so it must be the escape 0000011, whose windows are
      // 192 to 255.
      if (!code) {
        EXPECT_EQ(c >> 6, 3u);
        continue;
      }
      // The parts are indexed by 7, 10 and 12 leading bits, each less the first value it covers.
      // For c = 1024 the index is 16 - 16 = 0 in part 0; for c = 1023 it is 127 - 32 = 95 in part
      // 1.
      const uint32_t e = c >= 1024 ? k.t.part[0][(c >> 6) - 16] : c >= 256 ? k.t.part[1][(c >> 3) - 32]
                                                                            : k.t.part[2][(c >> 1) - 8];
      // An entry packs four bytes, lowest first: last flag, run + 1, level, and length with the
      // sign bit. The standard code 10 is (0, 0, 1), so its entry is 0x03010100.
      EXPECT_EQ(e & 0xFFu, static_cast<uint32_t>(code->last)) << code->bits;
      EXPECT_EQ((e >> 8) & 0xFFu, static_cast<uint32_t>(code->run + 1)) << code->bits;
      EXPECT_EQ((e >> 16) & 0xFFu, static_cast<uint32_t>(code->level)) << code->bits;
      EXPECT_EQ(e >> 24, std::strlen(code->bits) + 1) << code->bits;
    }
  }
  // The advanced intra table's longest runs.
  int maxRun[2] = {-1, -1};
  // Indexed by the last flag, as codes that end a block have their own longest run.
  for (const RefCode& r : tcoefAdvIntra()) maxRun[r.last] = std::max(maxRun[r.last], r.run);
  EXPECT_EQ(maxRun[0], 13);
  EXPECT_EQ(maxRun[1], 23);
}

TEST(H263CoeffDecode, EveryCodeDecodesAtEveryBitPosition) {
  QXV_SEEDED_RNG(rng);
  // adv picks both the code list and the export. Advanced intra starts at position 0 like inter,
  // so the same expectations serve both.
  for (int32_t adv : {0, 1})
    for (const RefCode& r : adv ? tcoefAdvIntra() : tcoefInter())
      for (int pos = 0; pos < 8; ++pos)
        for (int sign = 0; sign < 2; ++sign) {
          SCOPED_TRACE(std::string(r.bits) + " adv " + std::to_string(adv) + " pos " + std::to_string(pos));
          BitString s;
          s.put(r.bits);
          s.put(static_cast<uint32_t>(sign), 1);
          // A code without the last flag needs another one to end the block, as there is no
          // separate end-of-block code.
          if (!r.last) s.put("01110");  // (1, 0, +1) in both tables
          Args a;
          a.intra = adv != 0;
          a.advIntra = adv;
          a.scan = 3;
          const Out o = run(a, s, pos, s.size() - 1, rng);
          ASSERT_EQ(o.st, qxvStatusOk);
          Block want{};
          // Decoding starts before position 0, so the first code lands at its run. The follow-up
          // code has run 0 and takes the next position.
          want[r.run] = static_cast<int16_t>(sign ? -r.level : r.level);
          if (!r.last) want[r.run + 1] = 1;
          EXPECT_EQ(o.coeffs, want);
          EXPECT_EQ(o.last, r.run + (r.last ? 0 : 1));
          EXPECT_EQ(o.bitsMoved, static_cast<int64_t>(s.size()));
        }
}

// Draws a list of events first, then writes it, because the last flag belongs to the final event
// and is known only once the list ends.
TEST(H263CoeffDecode, RandomBlocksWithEveryEscapeRoundTrip) {
  QXV_SEEDED_RNG(rng);
  // Counts how often each way of writing an event was used, indexed by H263Form.
  int forms[3] = {};
  struct Case {
    bool intra;
    int32_t adv;
  } cases[] = {{false, 0}, {true, 0}, {true, 1}};
  for (const Case& c : cases)
    for (int32_t mq : {0, 1})
      for (int32_t scan : {0, 1, 2, 3})
        for (int pos = 0; pos < 8; ++pos)
          for (int rep = 0; rep < 6; ++rep) {
            const CodeList list = c.adv ? tcoefAdvIntra() : tcoefInter();
            // Plain intra keeps the DC at position 0, so its first code steps on from there. The
            // other two cases may code position 0 themselves and start at -1.
            const int start = c.intra && !c.adv ? 0 : -1;
            std::vector<Event> ev;
            int k = start;
            for (;;) {
              int runv = static_cast<int>(rng.range(0, 9) < 7 ? rng.range(0, 3) : rng.range(0, 45));
              // Caps the step so that k stays within 63. From k = -1 the longest run is 63, which
              // fills only the last position.
              runv = std::min(runv, 62 - k);
              const int64_t pick = rng.range(0, 19);
              // Magnitudes above 127 do not fit the plain escape, so they are drawn only with
              // modified quantisation, where the extended escape exists.
              int mag = static_cast<int>(pick < 12 ? rng.range(1, 4) : pick < 17 ? rng.range(1, 127)
                                                                                 : rng.range(1, mq ? 1023 : 127));
              ev.push_back({0, runv, rng.coin() ? -mag : mag});
              k += runv + 1;
              // Tested after an event is added, so the list is not empty and ev.back() below is
              // valid.
              if (k == 63 || rng.range(0, 9) == 0) break;
            }
            ev.back().last = 1;
            BitString s;
            for (const Event& e : ev) {
              H263Form form;
              // Draws again until a form can express the event; a short code, for one, exists only
              // for listed events. The extended form is offered only with modified quantisation. A
              // refused form must add no bits to s, or the stream would be corrupt.
              do form = static_cast<H263Form>(rng.range(0, mq ? 2 : 1));
              while (!putH263(s, list, e, form));
              ++forms[static_cast<int>(form)];
            }
            Args a;
            a.intra = c.intra;
            a.advIntra = c.adv;
            a.modQuant = mq;
            a.scan = scan;
            // Not zero, so that both keeping it in plain intra and overwriting it elsewhere can be
            // seen.
            a.dc = 101;
            const Out o = run(a, s, pos, s.size() - 1, rng);
            SCOPED_TRACE("mq " + std::to_string(mq) + " scan " + std::to_string(scan) + " bits " + s.str());
            ASSERT_EQ(o.st, qxvStatusOk);
            Block want{};
            if (start == 0) want[0] = 101;
            k = start;
            for (const Event& e : ev) {
              k += e.run + 1;
              // The scan changes only where a level is stored. k, and so the reported last, stays
              // in decoding order.
              want[scanTable(scan) ? scanTable(scan)[k] : k] = static_cast<int16_t>(e.level);
            }
            EXPECT_EQ(o.coeffs, want);
            EXPECT_EQ(o.last, k);
            EXPECT_EQ(o.bitsMoved, static_cast<int64_t>(s.size()));
          }
  // Makes sure that each form was really exercised, as the random draw alone does not promise it.
  for (int f = 0; f < 3; ++f) EXPECT_GT(forms[f], 50) << "form " << f;
}

constexpr qxvStatus kOk = qxvStatusOk, kBad = qxvStatusBadCoefficientCode;

TEST(H263CoeffDecode, WorkedExamplesAndFailures) {
  QXV_SEEDED_RNG(rng);
  // An extended level follows the escape level 10000000 as its low 5 bits, then its high 6 bits,
  // signed. For 200 these are 01000 and 000110: 6 * 32 + 8 = 200. For -1024 they are 0 and -32.
  // The whole code takes 7 + 1 + 6 + 8 + 5 + 6 = 33 bits.
  struct Case {
    const char* name;
    bool intra;
    int32_t adv, mq, scan;
    const char* bits;
    qxvStatus st;
    // Array indexes after the scan, not decoding positions. In the zigzag row the second level is
    // at position 2 but is listed at index 8.
    std::vector<std::pair<int, int>> coeffs;
    // Position in decoding order of the last good coefficient, also on failure. In the row that
    // runs past 63, the first code reaches 62 and the next would reach 64, so 62 is reported. -1
    // means none was decoded.
    int32_t last;
    int64_t moved;
  } cases[] = {
      {"extended level 64", false, 0, 1, 3, "0000011 1 000000 10000000 00000 000010", kOk, {{0, 64}}, 0, 33},
      {"extended level -1024", false, 0, 1, 3, "0000011 1 000010 10000000 00000 100000", kOk, {{2, -1024}}, 2, 33},
      {"extended level 200", false, 0, 1, 3, "0000011 1 000000 10000000 01000 000110", kOk, {{0, 200}}, 0, 33},
      {"level -128 without modified quantisation", false, 0, 0, 3, "0000011 1 000000 10000000 00000 000010", kBad, {},
       -1, 0},
      {"escape level 127", false, 0, 0, 3, "0000011 1 000001 01111111", kOk, {{1, 127}}, 1, 22},
      {"escape level -127", false, 0, 1, 0, "0000011 1 000001 10000001", kOk, {{1, -127}}, 1, 22},
      {"escape level 0", false, 0, 1, 3, "0000011 1 000001 00000000", kBad, {}, -1, 0},
      {"window below 16", false, 0, 0, 3, "110 1 000000000001111", kBad, {{1, -1}}, 1, 0},
      {"intra run 0 fills 1, DC kept", true, 0, 0, 3, "0111 0", kOk, {{0, 77}, {1, 1}}, 1, 5},
      {"intra DC kept on failure", true, 0, 0, 3, "10 1 0000000000000", kBad, {{0, 77}, {1, -1}}, 1, 0},
      {"advanced intra 1111 is (0,1,1)", true, 1, 0, 3, "1111 1 0111 0", kOk, {{1, -1}, {2, 1}}, 2, 10},
      {"advanced intra 001100 is (1,0,2)", true, 1, 0, 3, "001100 0", kOk, {{0, 2}}, 0, 7},
      {"scan 3 stores in decoding order", false, 0, 0, 3, "110 0 0111 0", kOk, {{1, 1}, {2, 1}}, 2, 9},
      {"zigzag", false, 0, 0, 0, "110 0 0111 0", kOk, {{1, 1}, {8, 1}}, 2, 9},
      {"alternate horizontal", false, 0, 0, 2, "110 0 0111 1", kOk, {{1, 1}, {2, -1}}, 2, 9},
      {"run past 63 reports the previous position", false, 0, 0, 3,
       "0000011 0 111110 00000001 0000011 1 000001 00000001", kBad, {{62, 1}}, 62, 0},
      {"last code at 63", false, 0, 0, 3, "0000011 1 111111 00000011", kOk, {{63, 3}}, 63, 22},
  };
  for (const Case& c : cases)
    for (int pos = 0; pos < 8; ++pos) {
      SCOPED_TRACE(std::string(c.name) + " pos " + std::to_string(pos));
      BitString s;
      s.put(c.bits);
      Args a;
      a.intra = c.intra;
      a.advIntra = c.adv;
      a.modQuant = c.mq;
      a.scan = c.scan;
      // Rows for plain intra list 77 at index 0. In the others it must be gone, even when the
      // first code fails.
      a.dc = 77;
      const Out o = run(a, s, pos, s.size() - 1, rng);
      EXPECT_EQ(o.st, c.st);
      Block want{};
      for (auto [i, v] : c.coeffs) want[i] = static_cast<int16_t>(v);
      EXPECT_EQ(o.coeffs, want);
      EXPECT_EQ(o.last, c.last);
      // Each failing row expects 0: codes decoded before the bad one stay in the block, but the
      // cursor does not move.
      EXPECT_EQ(o.bitsMoved, c.moved);
    }
}

// The bytes 0 and 128 are rejected and 255 stands for 128; the other levels tried stand for
// themselves. A rejected byte must leave both the output and the cursor as they were.
TEST(H263DCDecode, EightBitLevels) {
  struct Case {
    uint32_t v;
    qxvStatus st;
    int dc;
  } cases[] = {{0, kBad, 0x777}, {128, kBad, 0x777}, {255, kOk, 128}, {1, kOk, 1}, {254, kOk, 254}, {127, kOk, 127},
               {129, kOk, 129}};
  for (const Case& c : cases)
    for (int pos = 0; pos < 8; ++pos) {
      SCOPED_TRACE(std::to_string(c.v) + " pos " + std::to_string(pos));
      BitString s;
      s.put(c.v, 8);
      const std::vector<uint8_t> bytes = forwardBytes(s, pos, 7, 99u + c.v);
      GuardedBytes buf(0, bytes.size(), 0, false, true);
      std::memcpy(buf.data(), bytes.data(), bytes.size());
      uint8_t* p = buf.data();
      int32_t bp = pos;
      // A marker outside the 8-bit range, so an unwritten output cannot pass for a decoded level.
      int16_t dc = 0x777;
      EXPECT_EQ(qxviDecodeDCIntra_H263_1u16s(&p, &bp, &dc), c.st);
      EXPECT_EQ(dc, c.dc);
      // Eight bits are exactly one byte, so success moves the pointer by one and leaves the bit
      // position unchanged at each start.
      EXPECT_EQ(p, buf.data() + (c.st == kOk ? 1 : 0));
      EXPECT_EQ(bp, pos);
    }
}

TEST(H263CoeffDecode, CheckOrder) {
  using qxvtest::expectCursorDecoderChecks;
  expectCursorDecoderChecks([](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) {
    return qxviDecodeCoeffsInter_H263_1u16s(pp, pb, c, l, 1, 0);
  }, true);
  // Plain intra with modified quantisation and zigzag order; the scan comes last in the argument
  // list.
  expectCursorDecoderChecks([](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) {
    return qxviDecodeCoeffsIntra_H263_1u16s(pp, pb, c, l, 0, 1, 0);
  }, true);
  // The DC decoder has no last output. Its wrapper ignores that pointer, and the closing argument
  // is false instead of true.
  expectCursorDecoderChecks([](uint8_t** pp, int32_t* pb, int16_t* c, int32_t*) {
    return qxviDecodeDCIntra_H263_1u16s(pp, pb, c);
  }, false);
}

}  // namespace
