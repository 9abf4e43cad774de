// MPEG-4 coefficient and DC decoding: the decode tables against the
// transcribed code lists, the five exports on streams written by the
// test-side model (every escape form, every scan, all 8 starting bit
// positions) inside buffers that end 3 bytes past the last bit consumed (or
// start 3 bytes before the first bit read, backwards), the failure causes
// with their partial outputs, and the check orders.
#include "mpeg4/mpeg4_coeff_decode.h"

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

// ---------------------------------------------------------------------------
// Running a decoder on a model stream.

enum class Fn { Inter, Intra, InterBack, IntraBack, DC };

// The defaults describe a forward inter call with plain codes and zigzag. Each export reads only
// some of the fields: useRVLC and scan matter to the two forward decoders, separateDC to the two
// intra ones and chroma to DC alone, so a test sets just what its export takes.
struct Args {
  Fn fn = Fn::Inter;
  int32_t useRVLC = 0, separateDC = 0, scan = 0, chroma = 0;
  int16_t dc = 0;  // coefficient 0 on entry (and *pDC)
};

// What one call left behind. The tests compare the whole block, not just the coded positions, so a
// stray write or a coefficient that was not cleared shows up.
struct Out {
  qxvStatus st;
  Block coeffs;
  int32_t last;
  int64_t bitsMoved;  // cursor movement in bits (negative backwards)
  std::string where;
};

// Calls the export on bytes laid out in a guarded buffer: `data` from its
// first accessible byte (guardLow) or ending at its last one.
Out call(const Args& a, const std::vector<uint8_t>& data, size_t startByte, int startPos, bool guardLow) {
  GuardedBytes buf(0, data.size(), 0, guardLow, !guardLow);
  std::memcpy(buf.data(), data.data(), data.size());
  // The cursor is a byte pointer plus a bit position within that byte, and both are passed by
  // address so that their movement can be measured afterwards.
  uint8_t* p = buf.data() + startByte;
  int32_t pos = startPos;
  Out o{};
  // The expected blocks start out as zeros, so this filler makes a decoder that leaves uncoded
  // coefficients alone fail the comparison.
  o.coeffs.fill(0x5A5A);
  // Set after the fill because with separateDC the decoder must keep this value, while without it
  // the value must be replaced by the decoded coefficient or by zero.
  o.coeffs[0] = a.dc;
  // An index no decoder can produce, so a call that never writes the last index cannot pass by
  // chance.
  o.last = 0x1234;
  switch (a.fn) {
    case Fn::Inter:
      o.st = qxviDecodeCoeffsInter_MPEG4_1u16s(&p, &pos, o.coeffs.data(), &o.last, a.useRVLC, a.scan);
      break;
    case Fn::Intra:
      o.st = qxviDecodeCoeffsIntra_MPEG4_1u16s(&p, &pos, o.coeffs.data(), &o.last, a.useRVLC, a.separateDC,
                                                a.scan);
      break;
    case Fn::InterBack:
      o.st = qxviDecodeCoeffsInterRVLCBack_MPEG4_1u16s(&p, &pos, o.coeffs.data(), &o.last);
      break;
    case Fn::IntraBack:
      o.st = qxviDecodeCoeffsIntraRVLCBack_MPEG4_1u16s(&p, &pos, o.coeffs.data(), &o.last, a.separateDC);
      break;
    case Fn::DC: {
      // The DC export gets a variable of its own, and the result is copied to coefficient 0 so
      // that DC tests read it from the same place as block tests. The other 63 entries keep the
      // filler.
      int16_t dc = a.dc;
      o.st = qxviDecodeDCIntra_MPEG4_1u16s(&p, &pos, &dc, a.chroma);
      o.coeffs[0] = dc;
      break;
    }
  }
  // Byte movement and bit movement are summed, so the sign of the bit part may differ from the
  // total. Starting at bit 6 and consuming 5 bits gives one byte forward and bit 3: 8 + (3 - 6) =
  // 5. Going back 5 bits from bit 2 gives -8 + (5 - 2) = -5.
  o.bitsMoved = (p - (buf.data() + startByte)) * 8 + (pos - startPos);
  return o;
}

// A forward read of `s` from bit position `pos`, in a buffer that ends 3
// bytes past the byte holding bit `lastBit` of s (the last bit the call may
// consume); bits after s are random.
Out forward(const Args& a, const BitString& s, int pos, size_t lastBit, Rng& rng) {
  return call(a, forwardBytes(s, pos, lastBit, rng.next()), 0, pos, false);
}

// The test's own rule for the scan argument, with null meaning storage in decoding order. Value 2
// names a scan for the intra decoder only, so an inter call with 2 expects no scan, as do values
// such as 3, 7 or -1 for either decoder.
const uint8_t* scanTable(Fn fn, int32_t scan) {
  if (scan == 0) return qxvScanZigzag;
  if (scan == 1) return qxvScanAltVertical;
  if (scan == 2 && fn == Fn::Intra) return qxvScanAltHorizontal;
  return nullptr;
}

// The block and last index that decoding `events` from `start` gives.
void expected(const std::vector<Event>& events, int start, const uint8_t* scan, Block& b, int32_t& last) {
  // k holds the position of the previous coefficient, so start is -1 for a whole block and 0 when
  // the DC is coded separately. Each event skips run zeros and lands one further: from -1, runs 1
  // and 0 give positions 1 and 2.
  int k = start;
  for (const Event& e : events) {
    k += e.run + 1;
    // Only listed coefficients are written; the caller supplies a zeroed block, with the DC
    // already in place if it is separate.
    b[scan ? scan[k] : k] = static_cast<int16_t>(e.level);
  }
  // The last index is a position in decoding order, not a raster index: with zigzag, a final
  // coefficient at position 2 is stored at raster 8 but reported as 2.
  last = k;
}

// Random events from `start`, the last flagged; runs and levels biased to
// the code tables with a share of escapes' ranges.
std::vector<Event> randomEvents(Rng& rng, int start, int maxLevel) {
  std::vector<Event> ev;
  int k = start;
  for (;;) {
    // The longest run that still lands on 63. It is 63 at k = -1 and 0 at k = 62, and it cannot go
    // negative because the loop ends once k reaches 63.
    const int room = 63 - k - 1;
    int run = static_cast<int>(rng.range(0, 9) < 7 ? rng.range(0, 3) : rng.range(0, 45));
    // An overlong run is drawn again within the room left rather than cut to it, which keeps
    // blocks from piling up at position 63.
    if (run > room) run = static_cast<int>(rng.range(0, room));
    const int64_t pick = rng.range(0, 19);
    // Of 20 equally likely picks, 12 give magnitudes 1 to 3, 5 give up to 30 and 3 give up to
    // maxLevel, so short codes and escapes both occur often. Zero is never drawn, since an event
    // must carry a nonzero level.
    int mag = static_cast<int>(pick < 12 ? rng.range(1, 3) : pick < 17 ? rng.range(1, 30) : rng.range(1, maxLevel));
    ev.push_back({0, run, rng.coin() ? -mag : mag});
    k += run + 1;
    // Stops when the block is full, otherwise with a chance of one in ten after each event.
    if (k == 63 || rng.range(0, 9) == 0) break;
  }
  // An event has been pushed before the loop can end, so back() is valid and the block is never
  // empty.
  ev.back().last = 1;
  return ev;
}

// ---------------------------------------------------------------------------
// Tables against the transcribed lists.

TEST(Mpeg4CoeffTables, EveryTcoefWindowBeginsWithOneCodeOfTheList) {
  // Pairs each transcribed list with the library table that has to agree with it.
  struct Kind {
    const char* name;
    CodeList list;
    const ownTcoefTable_MPEG4& table;
  } kinds[] = {{"inter", tcoefInter(), CoefDecodeTableInter_MPEG4}, {"intra", tcoefIntra(), CoefDecodeTableIntra_MPEG4}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.list.count, 102);
    for (uint32_t c = 0; c < 4096; ++c) {
      // The escape prefix is counted like a code, so a single hit means that the window is either
      // one code or the escape, never both.
      int hits = windowBeginsWith(c, 12, "0000011") ? 1 : 0;
      const RefCode* code = nullptr;
      for (const RefCode& r : k.list)
        if (windowBeginsWith(c, 12, r.bits)) ++hits, code = &r;
      // Windows 0 to 7 begin with nine zero bits, which no code and not the escape does. The
      // decoder has to reject them, and the failure examples further down feed it such streams.
      if (c < 8) {
        EXPECT_EQ(hits, 0) << c;
        continue;
      }
      // Exactly one hit for each remaining window shows that the codes are prefix-free and leave
      // no gaps from window 8 upwards.
      ASSERT_EQ(hits, 1) << "window " << c;
      const ownCoefEntry& e = ownTcoefLookup(k.table, c);
      if (!code) {
        // With no code matched, the single hit was the escape, which the table marks with level
        // 255 and the 7 bits of its prefix.
        EXPECT_TRUE(e.level == 255 && e.length == 7 && e.last == 0 && e.run == 0) << c;
      } else {
        EXPECT_EQ(e.last, code->last) << code->bits;
        EXPECT_EQ(e.run, code->run) << code->bits;
        EXPECT_EQ(e.level, code->level) << code->bits;
        // The length leaves out the sign bit, which follows the code in the stream and is not part
        // of the listed word.
        EXPECT_EQ(e.length, std::strlen(code->bits)) << code->bits;
      }
    }
  }
}

// The intra and inter lists use the same words for different events. For the reversible codes this
// is what lets one prefix table serve both kinds, and lets the window test below run on the inter
// list alone.
TEST(Mpeg4CoeffTables, IntraAndInterListsShareTheirCodeWords) {
  for (CodeList other : {tcoefIntra(), tcoefAdvIntra()})
    for (const RefCode& r : other) {
      int found = 0;
      // The comparison adds 1 for each match, so a result of 1 rules out both a missing word and a
      // duplicate.
      for (const RefCode& i : tcoefInter()) found += std::strcmp(i.bits, r.bits) == 0;
      EXPECT_EQ(found, 1) << r.bits;
    }
  for (const RefCode& r : rvlcIntra()) {
    int found = 0;
    for (const RefCode& i : rvlcInter()) found += std::strcmp(i.bits, r.bits) == 0;
    EXPECT_EQ(found, 1) << r.bits;
  }
}

// LMAX and RMAX as the standard states them, by ranges of run or level.
struct LimitRange {
  // One row covers the inclusive range from..to of runs (kLmax) or levels (kRmax1) for one
  // combination of intra and last.
  int intra, last, from, to, value;
};
// Largest level that has a code, by run. The row {0, 0, 3, 6, 3} says that inter codes with last 0
// reach level 3 for runs 3 to 6. The first escape adds this limit to the coded level.
constexpr LimitRange kLmax[] = {
    {0, 0, 0, 0, 12}, {0, 0, 1, 1, 6},  {0, 0, 2, 2, 4},  {0, 0, 3, 6, 3},  {0, 0, 7, 10, 2}, {0, 0, 11, 26, 1},
    {0, 1, 0, 0, 3},  {0, 1, 1, 1, 2},  {0, 1, 2, 40, 1}, {1, 0, 0, 0, 27}, {1, 0, 1, 1, 10}, {1, 0, 2, 2, 5},
    {1, 0, 3, 3, 4},  {1, 0, 4, 7, 3},  {1, 0, 8, 9, 2},  {1, 0, 10, 14, 1}, {1, 1, 0, 0, 8}, {1, 1, 1, 1, 3},
    {1, 1, 2, 6, 2},  {1, 1, 7, 20, 1},
};
// Largest run that has a code, plus one, by level. The row {0, 0, 1, 1, 27} stands for a largest
// run of 26, matching the range 11 to 26 in kLmax. Storing the sum gives the second escape its
// offset directly: run 0 at level 1 becomes 0 + 27 = 27.
constexpr LimitRange kRmax1[] = {
    {0, 0, 1, 1, 27}, {0, 0, 2, 2, 11}, {0, 0, 3, 3, 7},  {0, 0, 4, 4, 3},  {0, 0, 5, 6, 2},  {0, 0, 7, 12, 1},
    {0, 1, 1, 1, 41}, {0, 1, 2, 2, 2},  {0, 1, 3, 3, 1},  {1, 0, 1, 1, 15}, {1, 0, 2, 2, 10}, {1, 0, 3, 3, 8},
    {1, 0, 4, 4, 4},  {1, 0, 5, 5, 3},  {1, 0, 6, 10, 2}, {1, 0, 11, 27, 1}, {1, 1, 1, 1, 21}, {1, 1, 2, 2, 7},
    {1, 1, 3, 3, 2},  {1, 1, 4, 8, 1},
};

TEST(Mpeg4CoeffTables, EscapeLimitsFromTheListsEqualTheStandardAndTheLibrary) {
  // Runs and levels outside the ranges stay 0, which is the value both the lists and the library
  // must give where no code exists.
  int lmax[2][2][64] = {}, rmax1[2][2][32] = {};
  for (const LimitRange& r : kLmax)
    for (int i = r.from; i <= r.to; ++i) lmax[r.intra][r.last][i] = r.value;
  for (const LimitRange& r : kRmax1)
    for (int i = r.from; i <= r.to; ++i) rmax1[r.intra][r.last][i] = r.value;
  for (int intra = 0; intra < 2; ++intra) {
    const CodeList list = intra ? tcoefIntra() : tcoefInter();
    for (int last = 0; last < 2; ++last) {
      for (int run = 0; run < 64; ++run) {
        // Two comparisons against the same expected array: the transcribed list first, then the
        // library. If only one fails, that tells which side is wrong.
        EXPECT_EQ(maxLevel(list, last, run), lmax[intra][last][run]) << intra << last << " run " << run;
        EXPECT_EQ(EscapeLimits_MPEG4[intra].lmax[last][run], lmax[intra][last][run]) << intra << last << run;
      }
      for (int level = 0; level < 32; ++level) {
        // maxRun has to return -1 for a level without codes, so that adding one gives the 0 left
        // in the array.
        EXPECT_EQ(maxRun(list, last, level) + 1, rmax1[intra][last][level]) << intra << last << " level " << level;
        EXPECT_EQ(EscapeLimits_MPEG4[intra].rmax1[last][level], rmax1[intra][last][level]) << intra << last << level;
      }
    }
  }
}

// The entry that a two-level reversible lookup reaches for a code, forward
// (its bits begin the window) or backward (its bits end it); null for none.
const ownCoefEntry* rvlcLookup(const char* bits, bool back, bool intra) {
  const int n = static_cast<int>(std::strlen(bits));
  uint32_t code = 0;
  // Reads the word as a binary number with its first bit most significant: "1011" becomes 11.
  for (int i = 0; i < n; ++i) code = (code << 1) | static_cast<uint32_t>(bits[i] == '1');
  const ownRvlcPrefix_MPEG4& pre = back ? RVLCBackPrefixTable_MPEG4 : RVLCPrefixTable_MPEG4;
  // The two levels together cover 8 + 7 = 15 bits, so a longer word cannot be looked up and would
  // make the shift below negative.
  if (n > 15) return nullptr;
  const ownRvlcEntries_MPEG4& tab = back ? (intra ? CoefRVLCBackTableIntra_MPEG4 : CoefRVLCBackTableInter_MPEG4)
                                         : (intra ? CoefRVLCTableIntra_MPEG4 : CoefRVLCTableInter_MPEG4);
  // 15 bits holding the code: forward at the top, backward at the bottom.
  const uint32_t w15 = back ? code : code << (15 - n);
  // The first level takes the 8 bits a decoder meets first: the top ones going forward, the bottom
  // ones going backward. For "1011" that is 10110000 = 176 forward and 00001011 = 11 backward.
  const uint32_t w = back ? (w15 & 0xFFu) : (w15 >> 7);
  // The other 7 bits index the second level. They matter only when the first level did not settle
  // the code.
  const uint32_t x = back ? (w15 >> 8) : (w15 & 0x7Fu);
  // Three ranges share this byte: below 100 it is an entry index, 255 means no code, and the
  // values between select a slot as v - 100.
  const uint32_t v = pre.first[w];
  if (v < 100) return &tab.e[v];
  if (v == 255) return nullptr;
  // A slot names a second-level table and a base. The offset found there is relative to that base,
  // so slots can share a table while reaching different entries; 255 again means no code.
  const uint32_t off = pre.tables[pre.slot[v - 100].table][x];
  return off == 255 ? nullptr : &tab.e[pre.slot[v - 100].base + off];
}

// Every 15-bit window whose first 8 bits are not the escape (or invalid)
// begins with one code of the list, or with none; the two-level forward
// lookup finds the same. Backward: windows that end with a code.
TEST(Mpeg4CoeffTables, EveryReversibleWindowFindsTheListsCodeOrNone) {
  for (bool back : {false, true})
    for (uint32_t v = 0; v < (1u << 15); ++v) {
      // Forward, an 8-bit prefix below 16 has four leading zeros, as the escape 00001 does.
      // Backward, four trailing zeros are the tail 0000 that ends an escape before its sign.
      // Neither belongs to the list, so both are left out.
      if (back ? (v & 15u) == 0 : (v >> 7) < 16) continue;
      const RefCode* code = nullptr;
      int hits = 0;
      for (const RefCode& r : rvlcInter()) {
        const int n = static_cast<int>(std::strlen(r.bits));
        uint32_t c = 0;
        for (int i = 0; i < n; ++i) c = (c << 1) | static_cast<uint32_t>(r.bits[i] == '1');
        // Forward compares the top n bits of the window, backward the bottom n.
        const bool hit = back ? (v & ((1u << n) - 1u)) == c : (v >> (15 - n)) == c;
        if (hit) ++hits, code = &r;
      }
      // More than one hit would make the code ambiguous: the words must be prefix-free for forward
      // reading and suffix-free for backward reading.
      ASSERT_LE(hits, 1) << v;
      // The window as bits, to look it up like a code of 15 bits.
      char bits[16];
      // Written most significant bit first, so that rvlcLookup turns the string back into exactly
      // v. With all 15 bits given, the bits beyond a short code vary too, and they must not change
      // the entry found.
      for (int i = 0; i < 15; ++i) bits[i] = static_cast<char>('0' + ((v >> (14 - i)) & 1u));
      bits[15] = 0;
      const ownCoefEntry* e = rvlcLookup(bits, back, false);
      if (!code) {
        EXPECT_EQ(e, nullptr) << "window " << bits << " back " << back;
      } else {
        ASSERT_NE(e, nullptr) << "window " << bits << " back " << back;
        EXPECT_TRUE(e->last == code->last && e->run == code->run && e->level == code->level) << bits;
      }
    }
}

// Goes from each list word to its entry, for intra as well as inter, and also checks the length,
// which the window test does not.
TEST(Mpeg4CoeffTables, ReversibleTablesForwardAndBackwardAgreeWithTheList) {
  for (int intra = 0; intra < 2; ++intra) {
    const CodeList list = intra ? rvlcIntra() : rvlcInter();
    EXPECT_EQ(list.count, 169);
    for (const RefCode& r : list)
      for (bool back : {false, true}) {
        const ownCoefEntry* e = rvlcLookup(r.bits, back, intra);
        ASSERT_NE(e, nullptr) << r.bits << " back " << back;
        const int n = static_cast<int>(std::strlen(r.bits));
        EXPECT_EQ(e->last, r.last) << r.bits;
        EXPECT_EQ(e->run, r.run) << r.bits;
        EXPECT_EQ(e->level, r.level) << r.bits;
        // A code of up to 8 bits stores its full length, a longer one only the bits past the first
        // 8: a 15-bit code stores 7.
        EXPECT_EQ(e->length, n <= 8 ? n : n - 8) << r.bits;
      }
  }
}

// ---------------------------------------------------------------------------
// Every code at every bit position.

TEST(Mpeg4CoeffDecode, EveryCodeDecodesAtEveryBitPosition) {
  QXV_SEEDED_RNG(rng);
  struct Kind {
    const char* name;
    CodeList list;
    Fn fn;
    int32_t rvlc;
    // Appended after a code with last 0, so that the block ends properly and the decoder returns
    // Ok.
    const char* terminator;  // (last 1, run 0, level 1)
  } kinds[] = {{"inter", tcoefInter(), Fn::Inter, 0, "0111"},
               {"intra", tcoefIntra(), Fn::Intra, 0, "0111"},
               {"rvlc inter", rvlcInter(), Fn::Inter, 1, "1011"},
               {"rvlc intra", rvlcIntra(), Fn::Intra, 1, "1011"}};
  for (const Kind& k : kinds)
    for (const RefCode& r : k.list)
      for (int pos = 0; pos < 8; ++pos)
        for (int sign = 0; sign < 2; ++sign) {
          SCOPED_TRACE(std::string(k.name) + " " + r.bits + " pos " + std::to_string(pos));
          BitString s;
          s.put(r.bits);
          s.put(static_cast<uint32_t>(sign), 1);
          if (!r.last) s.put(k.terminator), s.put(0, 1);
          Args a;
          a.fn = k.fn;
          a.useRVLC = k.rvlc;
          // Without a scan, a single code of run r must land at index r, so the expected block
          // needs no table.
          a.scan = 3;  // no scan in both
          const Out o = forward(a, s, pos, s.size() - 1, rng);
          ASSERT_EQ(o.st, qxvStatusOk);
          Block want{};
          want[r.run] = static_cast<int16_t>(sign ? -r.level : r.level);
          // The terminator has run 0, so it lands directly after the tested coefficient.
          if (!r.last) want[r.run + 1] = 1;
          EXPECT_EQ(o.coeffs, want);
          EXPECT_EQ(o.last, r.run + (r.last ? 0 : 1));
          EXPECT_EQ(o.bitsMoved, static_cast<int64_t>(s.size()));
        }
}

// ---------------------------------------------------------------------------
// Random blocks from the model writer.

TEST(Mpeg4CoeffDecode, TcoefBlocksWithEveryEscapeRoundTripAtEveryPosition) {
  QXV_SEEDED_RNG(rng);
  // Counts how often each of the four forms was written, so that the check at the end can show
  // that the random mix reached them all.
  int forms[4] = {};
  struct Case {
    Fn fn;
    int32_t separateDC;
    // Each row mixes real scans with values that mean none; 2 appears for inter as well, where it
    // must behave like 7.
    int32_t scans[4];
  } cases[] = {{Fn::Inter, 0, {0, 1, 2, 7}}, {Fn::Intra, 0, {0, 1, 2, 3}}, {Fn::Intra, 1, {0, 1, 2, -1}}};
  for (const Case& c : cases)
    for (int32_t scan : c.scans)
      for (int pos = 0; pos < 8; ++pos)
        for (int rep = 0; rep < 12; ++rep) {
          const CodeList list = c.fn == Fn::Inter ? tcoefInter() : tcoefIntra();
          const int start = c.separateDC ? 0 : -1;
          // 2047 is the largest magnitude the third escape may carry; the worked examples show
          // that -2048 is refused.
          const std::vector<Event> ev = randomEvents(rng, start, 2047);
          BitString s;
          for (const Event& e : ev) {
            Esc form;
            // Draws a form at random until the writer accepts one, since not every form can
            // express every event. This relies on a refused form leaving the stream as it was.
            do form = static_cast<Esc>(rng.range(0, 3));
            while (!putTcoef(s, list, e, form));
            ++forms[static_cast<int>(form)];
          }
          Args a;
          a.fn = c.fn;
          a.separateDC = c.separateDC;
          a.scan = scan;
          // A nonzero DC on entry tells the two modes apart: it must survive with separateDC and
          // must not show through without it.
          a.dc = -77;
          const Out o = forward(a, s, pos, s.size() - 1, rng);
          SCOPED_TRACE("scan " + std::to_string(scan) + " pos " + std::to_string(pos) + " bits " + s.str());
          ASSERT_EQ(o.st, qxvStatusOk);
          Block want{};
          if (c.separateDC) want[0] = -77;
          int32_t last;
          expected(ev, start, scanTable(c.fn, scan), want, last);
          EXPECT_EQ(o.coeffs, want);
          EXPECT_EQ(o.last, last);
          // The cursor has to stop right after the final sign bit, as the next block would begin
          // there.
          EXPECT_EQ(o.bitsMoved, static_cast<int64_t>(s.size()));
        }
  for (int f = 0; f < 4; ++f) EXPECT_GT(forms[f], 50) << "form " << f;
}

TEST(Mpeg4CoeffDecode, ReversibleBlocksRoundTripForwardAndBackward) {
  QXV_SEEDED_RNG(rng);
  for (int intra = 0; intra < 2; ++intra)
    for (int separateDC = 0; separateDC <= intra; ++separateDC)
      for (int pos = 0; pos < 8; ++pos)
        for (int rep = 0; rep < 16; ++rep) {
          const CodeList list = intra ? rvlcIntra() : rvlcInter();
          // Separate DC is tried for intra only; the enclosing loop stops at 0 for inter.
          const int start = separateDC ? 0 : -1;
          // A preceding block's final code, then two or three blocks.
          const int blocks = 2 + static_cast<int>(rng.range(0, 1));
          BitString s;
          // The backward decoder finds the start of a block by reading on until it meets a code
          // with last 1. The first block has no predecessor, so this code with last 1, run 0 and
          // level 1 plays that part.
          s.put(find(list, 1, 0, 1)->bits);
          s.put(0, 1);
          std::vector<std::vector<Event>> ev;
          std::vector<size_t> ends;         // bit index after each block
          std::vector<size_t> finalStarts;  // where each block's final code begins
          for (int b = 0; b < blocks; ++b) {
            ev.push_back(randomEvents(rng, start, 2047));
            for (const Event& e : ev.back()) {
              // Noted before the code is written, so that it marks the first bit of the final
              // code, the furthest point a backward read of the next block has to reach.
              if (e.last) finalStarts.push_back(s.size());
              // About one event in five is forced into an escape. An event without a code of its
              // own is refused by the first call and then written as an escape.
              if (!putRvlc(s, list, e, rng.range(0, 4) == 0)) {
                ASSERT_TRUE(putRvlc(s, list, e, true));
              }
            }
            ends.push_back(s.size());
          }
          SCOPED_TRACE("pos " + std::to_string(pos) + " bits " + s.str());
          // The stream with 4 bytes before it: stream bit i is bit 32 + pos + i.
          std::vector<uint8_t> all(4, static_cast<uint8_t>(rng.u32()));
          const std::vector<uint8_t> bytes = s.bytes(pos, static_cast<uint8_t>(rng.u32()), 3, 0x00);
          all.insert(all.end(), bytes.begin(), bytes.end());
          // The leading code takes 4 bits and its sign 1, so the first block begins at stream bit
          // 5.
          size_t bit = 5;
          for (int b = 0; b < blocks; ++b) {
            Args a;
            a.fn = intra ? Fn::Intra : Fn::Inter;
            a.useRVLC = 1;
            a.separateDC = separateDC;
            // Both values select no scan. The backward exports take no scan argument and store in
            // decoding order, so the same expected block serves both directions.
            a.scan = intra ? 3 : 7;
            a.dc = 99;
            BitString t;
            // Copies one block out of the stream, so that the forward buffer can end shortly after
            // that block. The start position passed below keeps the block at its original bit
            // phase.
            for (size_t i = bit; i < ends[b]; ++i) t.put(static_cast<uint32_t>(s.bit(i)), 1);
            const Out f = forward(a, t, static_cast<int>((pos + bit) % 8), t.size() - 1, rng);
            ASSERT_EQ(f.st, qxvStatusOk) << "forward block " << b;
            Block want{};
            if (separateDC) want[0] = 99;
            int32_t last;
            expected(ev[b], start, nullptr, want, last);
            EXPECT_EQ(f.coeffs, want);
            EXPECT_EQ(f.last, last);
            EXPECT_EQ(f.bitsMoved, static_cast<int64_t>(t.size()));
            // Backward from the block's last bit, in a buffer that begins 3
            // bytes before the byte holding the bit before the stopping code
            // (the previous block's final code, or the leading one).
            a.fn = intra ? Fn::IntraBack : Fn::InterBack;
            const size_t lastBit = 32 + pos + ends[b] - 1;
            const size_t stopStart = 32 + pos + (b == 0 ? 0 : finalStarts[b - 1]);
            // With stopStart at least 32 this is at least 31 / 8 - 3 = 0, which is why four bytes
            // were put in front of the stream.
            const size_t first = (stopStart - 1) / 8 - 3;
            const std::vector<uint8_t> slice(all.begin() + static_cast<ptrdiff_t>(first),
                                             all.begin() + static_cast<ptrdiff_t>(lastBit / 8 + 1));
            // The cursor starts on the block's last bit itself, not one past it, with its byte
            // counted from the start of the slice.
            const Out g = call(a, slice, lastBit / 8 - first, static_cast<int>(lastBit % 8), true);
            ASSERT_EQ(g.st, qxvStatusOk) << "backward block " << b;
            EXPECT_EQ(g.coeffs, want);
            EXPECT_EQ(g.last, last);
            // It stops on the sign bit of the previous block's final code.
            EXPECT_EQ(g.bitsMoved, -static_cast<int64_t>(ends[b] - bit));
            bit = ends[b];
          }
        }
}

// ---------------------------------------------------------------------------
// Worked examples and failures, one table: a stream (spaces ignored), the
// call, and the status, coefficients, last index and bits moved it gives.
// Failures must leave the cursor where it was.

struct Example {
  // In the failing rows, last tells how far decoding got: -1 when nothing was decoded, the index
  // of the last stored coefficient after a bad code, and 64 when a run passed the end of the
  // block.
  const char* name;
  Fn fn;
  int32_t rvlc, separateDC, scan;
  const char* bits;
  qxvStatus st;
  std::vector<std::pair<int, int>> coeffs;  // raster index, value
  int32_t last;
  int64_t moved;
};

constexpr qxvStatus kOk = qxvStatusOk, kBad = qxvStatusBadCoefficientCode;

// Sums worth following: escape 1 codes level 6 at run 1, where the limit is 6, giving 12. Escape 2
// codes run 0 at level 1 and adds 27. Escape 3 spends 7 + 2 + 1 + 6 + 1 + 12 + 1 = 30 bits. With
// separate DC, run 63 from position 0 lands on 0 + 63 + 1 = 64 and fails, though it fits a block
// that starts at -1.
const Example kExamples[] = {
    {"one inter code, no scan", Fn::Inter, 0, 0, 2, "0111 0", kOk, {{0, 1}}, 0, 5},
    {"no scan stores in decoding order", Fn::Inter, 0, 0, 2, "110 1 0111 0", kOk, {{1, -1}, {2, 1}}, 2, 9},
    {"zigzag", Fn::Inter, 0, 0, 0, "110 1 0111 0", kOk, {{1, -1}, {8, 1}}, 2, 9},
    {"alternate vertical", Fn::Inter, 0, 0, 1, "110 1 0111 0", kOk, {{8, -1}, {16, 1}}, 2, 9},
    {"inter scan 2 is no scan", Fn::Inter, 0, 0, 2, "110 0 0111 0", kOk, {{1, 1}, {2, 1}}, 2, 9},
    {"intra alternate horizontal", Fn::Intra, 0, 0, 2, "1110 0 0111 0", kOk, {{1, 1}, {2, 1}}, 2, 10},
    {"intra separate DC, run 0 fills 1", Fn::Intra, 0, 1, 3, "10 0 0111 1", kOk, {{0, 55}, {1, 1}, {2, -1}}, 2, 8},
    {"escape 1: (0,1,6) gives 12", Fn::Inter, 0, 0, 2, "0000011 0 000001010000 0 0111 0", kOk, {{1, 12}, {2, 1}}, 2,
     26},
    {"escape 2: (0,0,1) gives run 27", Fn::Inter, 0, 0, 2, "0000011 10 10 0 0111 0", kOk, {{27, 1}, {28, 1}}, 28, 17},
    {"escape 3: 2047", Fn::Inter, 0, 0, 2, "0000011 11 1 000101 1 011111111111 1", kOk, {{5, 2047}}, 5, 30},
    {"escape 3: -2047", Fn::Inter, 0, 0, 2, "0000011 11 1 000000 1 100000000001 1", kOk, {{0, -2047}}, 0, 30},
    {"escape 3: last code at 63", Fn::Inter, 0, 0, 2, "0000011 11 1 111111 1 000000000001 1", kOk, {{63, 1}}, 63, 30},
    {"cursor starts inside the stream", Fn::Intra, 0, 0, 3, "0111 1", kOk, {{0, -1}}, 0, 5},
    {"window below 8 first", Fn::Inter, 0, 0, 2, "000000000 111", kBad, {}, -1, 0},
    {"window below 8 later", Fn::Inter, 0, 0, 2, "10 1 000000000111", kBad, {{0, -1}}, 0, 0},
    {"escape after mode 1 prefix", Fn::Inter, 0, 0, 2, "0000011 0 0000011", kBad, {}, -1, 0},
    {"escape after mode 2 prefix", Fn::Intra, 0, 0, 3, "0000011 10 0000011", kBad, {}, -1, 0},
    {"window below 8 after mode 1", Fn::Inter, 0, 0, 2, "0000011 0 000000000111", kBad, {}, -1, 0},
    {"escape 3 first marker 0", Fn::Inter, 0, 0, 2, "0000011 11 1 000000 0 000000000001 1", kBad, {}, -1, 0},
    {"escape 3 second marker 0", Fn::Inter, 0, 0, 2, "0000011 11 1 000000 1 000000000001 0", kBad, {}, -1, 0},
    {"escape 3 level 0", Fn::Inter, 0, 0, 2, "0000011 11 1 000000 1 000000000000 1", kBad, {}, -1, 0},
    {"escape 3 level -2048", Fn::Inter, 0, 0, 2, "0000011 11 1 000000 1 100000000000 1", kBad, {}, -1, 0},
    {"run past 63 reports 64", Fn::Intra, 0, 1, 3, "0000011 11 1 111111 1 000000000001 1", kBad, {{0, 55}}, 64, 0},
    {"run past 63 after a stored code", Fn::Inter, 0, 0, 2, "0000011 11 0 111111 1 000000000011 1 0111 0", kBad,
     {{63, 3}}, 64, 0},
    // Reversible codes, forward.
    {"rvlc one code", Fn::Inter, 1, 0, 7, "1011 1", kOk, {{0, -1}}, 0, 5},
    {"rvlc intra 111 is (0,0,2)", Fn::Intra, 1, 0, 3, "111 0 1011 0", kOk, {{0, 2}, {1, 1}}, 1, 9},
    {"rvlc long code (1,44,1)", Fn::Inter, 1, 0, 7, "011111101111101 0", kOk, {{44, 1}}, 44, 16},
    {"rvlc escape", Fn::Inter, 1, 0, 7, "00001 1 000011 1 11111111111 1 0000 1", kOk, {{3, -2047}}, 3, 30},
    {"rvlc window below 8", Fn::Inter, 1, 0, 7, "00000001 1111111", kBad, {}, -1, 0},
    {"rvlc escape marker 0", Fn::Inter, 1, 0, 7, "00001 1 000011 0 00000000001 1 0000 1", kBad, {}, -1, 0},
    {"rvlc escape second marker 0", Fn::Inter, 1, 0, 7, "00001 1 000011 1 00000000001 0 0000 1", kBad, {}, -1, 0},
    {"rvlc escape level 0", Fn::Inter, 1, 0, 7, "00001 1 000011 1 00000000000 1 0000 1", kBad, {}, -1, 0},
    {"rvlc escape tail not 0000", Fn::Inter, 1, 0, 7, "00001 1 000011 1 00000000001 1 0001 0", kBad, {}, -1, 0},
    {"rvlc run past 63", Fn::Inter, 1, 0, 7, "00001 0 111111 1 00000000001 1 0000 0 1011 0", kBad, {{63, 1}}, 64, 0},
};

TEST(Mpeg4CoeffDecode, WorkedExamplesAndFailures) {
  QXV_SEEDED_RNG(rng);
  for (const Example& x : kExamples)
    for (int pos = 0; pos < 8; ++pos) {
      SCOPED_TRACE(std::string(x.name) + " pos " + std::to_string(pos));
      BitString s;
      s.put(x.bits);
      Args a;
      a.fn = x.fn;
      a.useRVLC = x.rvlc;
      a.separateDC = x.separateDC;
      a.scan = x.scan;
      // Passed for all rows, but expected back only where separateDC is set; the other rows must
      // show it replaced.
      a.dc = 55;
      const Out o = forward(a, s, pos, s.size() - 1, rng);
      EXPECT_EQ(o.st, x.st);
      Block want{};
      if (x.separateDC) want[0] = 55;
      // Coefficients stored before a failure are part of the contract, so failing rows are
      // compared in full as well.
      for (auto [i, v] : x.coeffs) want[i] = static_cast<int16_t>(v);
      EXPECT_EQ(o.coeffs, want);
      EXPECT_EQ(o.last, x.last);
      EXPECT_EQ(o.bitsMoved, x.moved);
    }
}

// Backward: the stream ends with the block's last bit; the result, or the
// failure with its downward position (nothing moved down yet).
struct BackExample {
  // Here moved counts the bits after the first bar of the stream, since the code before it only
  // stops the read and is not consumed.
  const char* name;
  int32_t separateDC;
  const char* bits;
  qxvStatus st;
  std::vector<std::pair<int, int>> coeffs;
  int32_t last;
  int64_t moved;
};

// The rows follow from filling the block downwards from 63: each code is stored at the current
// position, which then drops by run + 1. In "two codes" the values land on 63 and 62 and the
// position becomes 61; moving both down by 61 - (-1) = 62 puts them at 1 and 0. In "too many
// coefficients" the position goes 63, 62, 0, and with separate DC there is no room at 0. A failure
// reports that position and leaves the values high.
const BackExample kBackExamples[] = {
    {"one code after a final code", 0, "1011 0 | 1011 1", kOk, {{0, -1}}, 0, -5},
    {"two codes", 0, "1011 0 | 110 1 1011 0", kOk, {{0, -1}, {1, 1}}, 1, -9},
    {"separate DC", 1, "1011 0 | 110 0 1011 1", kOk, {{0, 55}, {1, 1}, {2, -1}}, 2, -9},
    {"escape read backwards", 0, "1011 0 | 00001 1 000011 1 11111111111 1 0000 1", kOk, {{3, -2047}}, 3, -30},
    {"first code without last", 0, "1011 0 | 110 0", kBad, {}, 63, 0},
    {"escape marker 0", 0, "1011 0 | 00001 1 000011 1 11111111111 0 0000 1", kBad, {}, 63, 0},
    {"escape level marker 0", 0, "1011 0 | 00001 1 000011 0 11111111111 1 0000 1", kBad, {}, 63, 0},
    {"escape level 0", 0, "1011 0 | 00001 1 000011 1 00000000000 1 0000 1", kBad, {}, 63, 0},
    {"escape prefix not 00001", 0, "1011 0 | 00011 1 000011 1 00000000001 1 0000 1", kBad, {}, 63, 0},
    {"too many coefficients", 1, "1011 0 | 110 0 | 00001 0 111101 1 00000000001 1 0000 0 | 1011 0", kBad,
     {{62, 1}, {63, 1}}, 0, 0},
    {"run 63 from the start", 0, "1011 0 | 00001 1 111111 1 00000000001 1 0000 0", kOk, {{63, 1}}, 63, -30},
    // The first code's run passes the start index: forward decoding fails
    // there, and so does the backward decoder (no value moves).
    {"runs passing the start", 1, "1011 0 | 00001 1 111111 1 00000000001 1 0000 0", kBad, {{63, 1}}, -1, 0},
};

TEST(Mpeg4CoeffDecode, BackwardExamplesAndFailures) {
  QXV_SEEDED_RNG(rng);
  for (const BackExample& x : kBackExamples)
    for (int pos = 0; pos < 8; ++pos) {
      SCOPED_TRACE(std::string(x.name) + " pos " + std::to_string(pos));
      BitString s;
      s.put(x.bits);
      // Four bytes before the stream give the backward reader room to load whole words ahead of
      // the stopping code.
      std::vector<uint8_t> bytes(4, static_cast<uint8_t>(rng.u32()));
      const std::vector<uint8_t> b = s.bytes(pos, static_cast<uint8_t>(rng.u32()), 0, 0);
      bytes.insert(bytes.end(), b.begin(), b.end());
      const size_t lastBit = 32 + pos + s.size() - 1;
      // Ends the buffer with the byte that holds the block's last bit, where the cursor starts.
      bytes.resize(lastBit / 8 + 1);
      Args a;
      // The intra export runs all rows because it takes separateDC; with 0 it starts from -1, as
      // an inter block does.
      a.fn = Fn::IntraBack;
      a.separateDC = x.separateDC;
      a.dc = 55;
      const Out o = call(a, bytes, lastBit / 8, static_cast<int>(lastBit % 8), true);
      EXPECT_EQ(o.st, x.st);
      Block want{};
      if (x.separateDC) want[0] = 55;
      for (auto [i, v] : x.coeffs) want[i] = static_cast<int16_t>(v);
      EXPECT_EQ(o.coeffs, want);
      EXPECT_EQ(o.last, x.last);
      EXPECT_EQ(o.bitsMoved, x.moved);
    }
}

// A partition's first block: what precedes it is read as codes until one has
// last = 1; 64 coefficients fit, and a 65th code without last fails.
TEST(Mpeg4CoeffDecode, BackwardReadsAtMost65Codes) {
  for (bool stops : {true, false}) {
    SCOPED_TRACE(stops);
    BitString s;
    // The outcome hangs on this one code, which is read last: the 64 codes after it have already
    // filled the block.
    s.put(stops ? "10110" : "1100");  // (1, 0, +1) stops; (0, 0, +1) is one too many
    for (int i = 0; i < 63; ++i) s.put("1100");
    s.put("10111");  // the block's final code, -1
    std::vector<uint8_t> bytes(4, 0x00);
    const std::vector<uint8_t> b = s.bytes(0, 0, 0, 0);
    bytes.insert(bytes.end(), b.begin(), b.end());
    const size_t lastBit = 32 + s.size() - 1;
    bytes.resize(lastBit / 8 + 1);
    Args a;
    a.fn = Fn::InterBack;
    const Out o = call(a, bytes, lastBit / 8, static_cast<int>(lastBit % 8), true);
    Block want;
    // One expected block serves both outcomes, because 64 coefficients fill positions 63 down to 0
    // and leave nothing to move down.
    want.fill(1);
    want[63] = -1;
    EXPECT_EQ(o.coeffs, want);
    if (stops) {
      EXPECT_EQ(o.st, qxvStatusOk);
      EXPECT_EQ(o.last, 63);
      // The stopping code is 5 bits with its sign and stays unread as far as the cursor is
      // concerned.
      EXPECT_EQ(o.bitsMoved, -static_cast<int64_t>(s.size() - 5));
    } else {
      EXPECT_EQ(o.st, qxvStatusBadCoefficientCode);
      // The position after 64 codes of run 0: 63 - 64 = -1.
      EXPECT_EQ(o.last, -1);
      EXPECT_EQ(o.bitsMoved, 0);
    }
  }
}

// ---------------------------------------------------------------------------
// Intra DC.

TEST(Mpeg4DCDecode, EverySizeAndValueRangeRoundTrips) {
  QXV_SEEDED_RNG(rng);
  // Any nonzero chroma must select the chroma size codes, hence the 7 beside the 1.
  for (int chroma : {0, 1, 7})
    for (int size = 0; size <= 12; ++size)
      for (int pos = 0; pos < 8; ++pos)
        for (int rep = 0; rep < 4; ++rep) {
          // The magnitudes that need exactly size bits: 4 to 7 for size 3, 2048 to 4095 for size
          // 12, and only 0 for size 0. The first two repetitions pin both ends of the range.
          const int lo = size ? 1 << (size - 1) : 0, hi = (1 << size) - 1;
          int dc = static_cast<int>(rep == 0 ? lo : rep == 1 ? hi : rng.range(lo, hi));
          if (rng.coin()) dc = -dc;
          BitString s;
          putDcMpeg4(s, dc, chroma != 0);
          Args a;
          a.fn = Fn::DC;
          a.chroma = chroma;
          a.dc = 0x777;
          const Out o = forward(a, s, pos, s.size() - 1, rng);
          SCOPED_TRACE("size " + std::to_string(size) + " dc " + std::to_string(dc) + " bits " + s.str());
          ASSERT_EQ(o.st, qxvStatusOk);
          EXPECT_EQ(o.coeffs[0], dc);
          EXPECT_EQ(o.bitsMoved, static_cast<int64_t>(s.size()));
        }
}

TEST(Mpeg4DCDecode, WorkedExamplesAndFailures) {
  QXV_SEEDED_RNG(rng);
  // A size code is followed by that many value bits. A leading 1 gives the value itself, as 100 =
  // 4; a leading 0 means negative, found by subtracting 2^size - 1: 011 is 3 - 7 = -4 and 010 is 2
  // - 7 = -5. The rows of size 9 and 12 add a marker bit, so 300 takes 8 + 9 + 1 = 18 bits. A
  // marker of 0 fails after the value has been written, while an invalid size code fails before.
  struct Case {
    const char* bits;
    int32_t chroma;
    qxvStatus st;
    int dc;  // 0x777: not written
    int64_t moved;
  } cases[] = {
      {"010 100", 0, kOk, 4, 6},
      {"010 011", 0, kOk, -4, 6},
      {"001 010", 1, kOk, -5, 6},
      {"011", 0, kOk, 0, 3},
      {"11", 1, kOk, 0, 2},
      {"00000000001 100000000000 1", 0, kOk, 2048, 24},
      {"000000000001 011111111111 1", 1, kOk, -2048, 25},
      {"00000001 100101100 1", 0, kOk, 300, 18},
      {"00000001 100101100 0", 0, kBad, 300, 0},
      {"00000000000 1", 0, kBad, 0x777, 0},
      {"000000000000 1", 1, kBad, 0x777, 0},
  };
  for (const Case& c : cases)
    for (int pos = 0; pos < 8; ++pos) {
      SCOPED_TRACE(std::string(c.bits) + " pos " + std::to_string(pos));
      BitString s;
      s.put(c.bits);
      Args a;
      a.fn = Fn::DC;
      a.chroma = c.chroma;
      a.dc = 0x777;
      const Out o = forward(a, s, pos, s.size() - 1, rng);
      EXPECT_EQ(o.st, c.st);
      // Checked for failures too, since the two kinds of failure differ in whether the value was
      // written.
      EXPECT_EQ(o.coeffs[0], c.dc);
      EXPECT_EQ(o.bitsMoved, c.moved);
    }
}

// ---------------------------------------------------------------------------
// Check orders: every null pointer -8, then the bit position -193; a failed
// check writes nothing.

TEST(Mpeg4CoeffDecode, CheckOrder) {
  using qxvtest::expectCursorDecoderChecks;
  // The flag at the end is true for the exports that write a last index and false for DC, whose
  // lambda ignores that pointer.
  expectCursorDecoderChecks([](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) {
    return qxviDecodeCoeffsInter_MPEG4_1u16s(pp, pb, c, l, 0, 0);
  }, true);
  expectCursorDecoderChecks([](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) {
    return qxviDecodeCoeffsIntra_MPEG4_1u16s(pp, pb, c, l, 1, 1, 0);
  }, true);
  expectCursorDecoderChecks([](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) {
    return qxviDecodeCoeffsInterRVLCBack_MPEG4_1u16s(pp, pb, c, l);
  }, true);
  expectCursorDecoderChecks([](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) {
    return qxviDecodeCoeffsIntraRVLCBack_MPEG4_1u16s(pp, pb, c, l, 0);
  }, true);
  expectCursorDecoderChecks([](uint8_t** pp, int32_t* pb, int16_t* c, int32_t*) {
    return qxviDecodeDCIntra_MPEG4_1u16s(pp, pb, c, 0);
  }, false);
}

}  // namespace
