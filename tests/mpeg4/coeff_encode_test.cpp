// Coefficient and DC encoders: on random blocks at all 8 starting bit
// positions, every scan and selector, each writes exactly the bits of the
// test-side model (codes from the transcribed lists, escapes by the
// standards' rules) into a buffer that ends at the last byte receiving code
// bits, keeps the used high bits and zeroes the rest, and what it writes
// decodes back through the matching decoder to the same coefficients and
// last index with the cursor at the end of the bits. Then the worked
// examples, the guarded faults and the check orders.
#include "mpeg4/coeff_encode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "generic/scan.h"
#include "qxvmd.h"
#include "support/guarded.h"
#include "support/mpeg4_vlc_ref.h"
#include "support/rng.h"

namespace {

using qxvtest::GuardedBytes;
using qxvtest::Rng;
using namespace qxvtest::m4ref;

using Block = std::array<int16_t, 64>;
using Writer = std::function<qxvStatus(uint8_t**, int32_t*)>;

// The result of one write() call. The whole buffer is copied, so a comparison also covers the bits
// before the start position and the padding after the last code, not just the coded bits.
struct Written {
  qxvStatus st;
  std::vector<uint8_t> bytes;  // the buffer after the call
  int64_t bits;                // cursor movement
};

// Calls the writer at bit position `pos` of a buffer of exactly `size`
// bytes (an inaccessible page after it) whose first byte is `lead` and whose
// other bytes are `fill`.
Written write(const Writer& w, int pos, uint8_t lead, uint8_t fill, size_t size) {
  // The size handed in is the exact number of bytes the model needs, so a writer that stores or
  // reads one byte too many faults here instead of passing unnoticed.
  GuardedBytes buf(0, size, 0, false, true);
  std::memset(buf.data(), fill, size);
  // The lead is stored after the fill because both cover byte 0. This needs a size of at least 1,
  // which holds as long as the model has at least one bit.
  buf.data()[0] = lead;
  uint8_t* p = buf.data();
  int32_t bp = pos;
  Written o;
  o.st = w(&p, &bp);
  o.bytes.assign(buf.data(), buf.data() + size);
  // Whole bytes advanced plus the change of bit position, which may be negative. Starting at bit 6
  // and writing 5 bits moves one byte on and ends at bit 3: 8 + (3 - 6) = 5.
  o.bits = (p - buf.data()) * 8 + (bp - pos);
  return o;
}

// Checks that the writer gives exactly the model's bits.
void expectBits(const Writer& w, const BitString& model, int pos, Rng& rng) {
  // Rounds the last used bit up to whole bytes. Position 3 with 22 model bits gives (3 + 22 + 7) /
  // 8 = 4 bytes, of which 25 bits are in use.
  const size_t size = (pos + model.size() + 7) / 8;
  // Random lead and fill bytes make the comparison meaningful: the high `pos` bits of the lead
  // must survive, and unused low bits must be cleared by the writer rather than happen to be zero
  // already.
  const uint8_t lead = static_cast<uint8_t>(rng.u32());
  const Written o = write(w, pos, lead, static_cast<uint8_t>(rng.u32()), size);
  // A fatal assertion leaves only this helper, not the test that called it, so callers still go on
  // to their own round trip after a failure here.
  ASSERT_EQ(o.st, qxvStatusOk);
  EXPECT_EQ(o.bits, static_cast<int64_t>(model.size()));
  EXPECT_EQ(o.bytes, model.bytes(pos, lead, 0, 0)) << "model " << model.str();
}

// ---------------------------------------------------------------------------
// Models of the coders, from the code lists.

// The scan positions and levels coded from `start`: the first codedCount
// nonzero levels (all when fewer).
std::vector<std::pair<int, int>> coded(const Block& b, const uint8_t* scan, int start, int codedCount) {
  // Each pair holds the scan position, not the raster index, because runs and the last index are
  // counted along the scan. A null scan means raster order, where the two are the same.
  std::vector<std::pair<int, int>> out;
  for (int i = start; i < 64 && static_cast<int>(out.size()) < codedCount; ++i)
    if (b[scan ? scan[i] : i]) out.push_back({i, b[scan ? scan[i] : i]});
  return out;
}

// Turns the coded levels into (last, run, level) events. The run is the gap between neighbouring
// scan positions: with start 1 and levels at positions 1 and 4, prev goes 0, 1, 4 and the runs are
// 0 and 2.
std::vector<Event> events(const Block& b, const uint8_t* scan, int start, int codedCount) {
  std::vector<Event> ev;
  int prev = start - 1;
  for (auto [i, v] : coded(b, scan, start, codedCount)) {
    ev.push_back({0, i - prev - 1, v});
    prev = i;
  }
  // Which event is final is known only once the count or the block runs out, so the flag is set
  // afterwards. An empty list has no back element, hence the test.
  if (!ev.empty()) ev.back().last = 1;
  return ev;
}

// Expected bits of an MPEG-4 block. It works event by event, trying the shortest permitted form
// first, so the writer is held to the choice of form as well as to a decodable result.
BitString modelMpeg4(const Block& b, const uint8_t* scan, int start, int codedCount, bool intra, bool rvlc) {
  BitString s;
  for (const Event& e : events(b, scan, start, codedCount)) {
    if (rvlc) {
      // The list's own code comes first. The escape is put only when the first call reports that
      // it had no code for the event.
      if (!putRvlc(s, intra ? rvlcIntra() : rvlcInter(), e, false)) putRvlc(s, rvlcInter(), e, true);
      continue;
    }
    // The standard's order: the code, escape 1, escape 2, escape 3.
    const CodeList list = intra ? tcoefIntra() : tcoefInter();
    // The loop stops at the first form that can carry the event. For (0, 1, 8) the plain code
    // fails and escape 1 succeeds by sending the code of (0, 1, 2), the level less 6.
    for (Esc form : {Esc::None, Esc::Mode1, Esc::Mode2, Esc::Mode3})
      if (putTcoef(s, list, e, form)) break;
  }
  return s;
}

// Expected bits of an H.263 block. Advanced intra has its own code list, while plain intra shares
// the inter list and differs only in the start position its caller passes.
BitString modelH263(const Block& b, const uint8_t* scan, int start, int codedCount, bool adv, bool mq) {
  BitString s;
  for (const Event& e : events(b, scan, start, codedCount)) {
    const CodeList list = adv ? tcoefAdvIntra() : tcoefInter();
    if (putH263(s, list, e, H263Form::Code)) continue;
    // With modQuant a level of 128 or more in size needs the extended form. Level 200 is then
    // 10000000 followed by its low five bits 01000 and its high six bits 000110, since 200 = 6 *
    // 32 + 8.
    if (mq && std::abs(e.level) >= 128) {
      putH263(s, list, e, H263Form::ExtEscape);
    } else {
      // The plain escape carries the low 8 bits of the level.
      s.put("0000011");
      s.put(static_cast<uint32_t>(e.last), 1);
      s.put(static_cast<uint32_t>(e.run), 6);
      // The mask gives the two's complement byte, so -3 becomes 11111101. Without modQuant a level
      // of 200 is cut to 11001000, which a decoder would read as negative.
      s.put(static_cast<uint32_t>(e.level) & 0xFFu, 8);
    }
  }
  return s;
}

// Expected bits of an H.261 block. Its events carry no last flag, so an end of block code closes
// the block. codedCount includes the first coefficient, which is why both branches below lower the
// count when they use that coefficient up.
BitString modelH261(const Block& b, const uint8_t* scan, int codedCount, bool intra) {
  BitString s;
  int start = 0, count = codedCount;
  if (intra) {
    // The DC is a plain byte, except that 128 goes out as 255. The code 10000000 is thus not
    // produced for a DC of 128.
    s.put(b[0] == 128 ? 255u : static_cast<uint32_t>(b[0]) & 0xFFu, 8);
    start = 1, --count;
  } else if (b[0]) {
    // The first coefficient: 1s for +-1, else the run-0 code or the escape.
    if (std::abs(b[0]) == 1)
      s.put(b[0] < 0 ? "11" : "10");
    else if (!putH261(s, 0, b[0], false))
      s.put("000001 000000"), s.put(static_cast<uint32_t>(b[0]) & 0xFFu, 8);
    start = 1, --count;
  }
  // If an inter block has a zero first coefficient, start is still 0 and prev is -1. A level at
  // position 1 then has run 1 and is written 011 plus its sign.
  int prev = start - 1;
  for (auto [i, v] : coded(b, scan, start, count)) {
    const int run = i - prev - 1, mag = std::abs(v);
    prev = i;
    // (1, 6), (1, 7) and (2, 5) are written with the escape.
    const bool escape = (run == 1 && (mag == 6 || mag == 7)) || (run == 2 && mag == 5);
    // The escape test has to come first: short-circuiting keeps putH261 from adding the list's
    // code to the string before the escape is written.
    if (escape || !putH261(s, run, v, false)) {
      s.put("000001");
      s.put(static_cast<uint32_t>(run), 6);
      s.put(static_cast<uint32_t>(v) & 0xFFu, 8);
    }
  }
  s.put("10");
  return s;
}

// A random block: a random density, mostly small levels, some up to maxLevel.
Block randomBlock(Rng& rng, int maxLevel) {
  // One density is drawn per block and each coefficient is nonzero with chance density / 64.
  // Blocks therefore range from nearly empty, with long runs, to full, with 64 coded levels.
  Block b{};
  const int density = static_cast<int>(rng.range(1, 64));
  for (int16_t& v : b)
    if (rng.range(1, 64) <= density) {
      const int64_t pick = rng.range(0, 9);
      // About six in ten levels are 1 to 3, three in ten reach 30 and the rest use the full range,
      // so codes and escapes both occur. The size is at least 1, which leaves the zeros to the
      // density alone.
      const int mag = static_cast<int>(pick < 6 ? rng.range(1, 3) : pick < 9 ? rng.range(1, 30) : rng.range(1, maxLevel));
      v = static_cast<int16_t>(rng.coin() ? -mag : mag);
    }
  return b;
}

// Counts in raster order, though callers compare with scan order. This agrees because start is 0
// or 1 and the scans in use begin at raster position 0, so leaving out the DC is the same in both
// orders.
int nonzeros(const Block& b, int start) {
  int n = 0;
  for (int i = start; i < 64; ++i) n += b[i] != 0;
  return n;
}

// A coded count: mostly exact, sometimes fewer, sometimes more than present.
int32_t countFor(Rng& rng, int present, int32_t maxCount) {
  // `present` must be at least 1, since it is the upper end of a drawn range. The tests ensure
  // this by planting a level in blocks that would otherwise have nothing to code.
  const int64_t pick = rng.range(0, 9);
  int32_t n = pick < 7 ? present : pick < 9 ? static_cast<int32_t>(rng.range(1, present)) : maxCount;
  // The result stays within 1 to maxCount because the encoders reject other counts, as the check
  // order test shows. A count above the levels present is still legal and just codes them all.
  return std::max(1, std::min(n, maxCount));
}

// What a decoder reports when fed an encoder's output; `last` is a scan position and `bits` the
// cursor movement, in the same units as in Written.
struct Decoded {
  qxvStatus st;
  Block coeffs;
  int32_t last;
  int64_t bits;
};
using Reader = std::function<qxvStatus(uint8_t**, int32_t*, int16_t*, int32_t*)>;

Decoded readBack(const Reader& r, const std::vector<uint8_t>& bytes, int pos, int16_t dc) {
  std::vector<uint8_t> padded = bytes;
  // Four zero bytes are added so that a decoder which looks ahead past the final code still reads
  // inside the vector. The encoder's buffer itself has no such room.
  padded.resize(bytes.size() + 4, 0);
  uint8_t* p = padded.data();
  int32_t bp = pos;
  Decoded d{};
  // A value that cannot be mistaken for a cleared coefficient, so positions the decoder should
  // have zeroed show up if it leaves them alone.
  d.coeffs.fill(0x3333);
  // Slot 0 holds the caller's DC before the call. A decoder with the DC apart must keep it, and
  // the other decoders must overwrite it.
  d.coeffs[0] = dc;
  d.st = r(&p, &bp, d.coeffs.data(), &d.last);
  d.bits = (p - padded.data()) * 8 + (bp - pos);
  return d;
}

// What the decoder gives for the levels coded from `start`.
void expectRoundTrip(const Decoded& d, const Block& b, const uint8_t* scan, int start, int codedCount, int64_t bits,
                     int16_t dc, bool keepDC) {
  Block want{};
  const auto c = coded(b, scan, start, codedCount);
  // Turns scan positions back into raster positions. Levels beyond codedCount are not in the list
  // and so are expected as zeros, not as in the source block.
  for (auto [i, v] : c) want[scan ? scan[i] : i] = static_cast<int16_t>(v);
  if (keepDC) want[0] = dc;
  ASSERT_EQ(d.st, qxvStatusOk);
  EXPECT_EQ(d.coeffs, want);
  // The last index is a scan position. With nothing coded it is start - 1, that is -1, or 0 when
  // the DC is apart.
  EXPECT_EQ(d.last, c.empty() ? start - 1 : c.back().first);
  EXPECT_EQ(d.bits, bits);
}

// ---------------------------------------------------------------------------

TEST(Mpeg4CoeffEncode, TcoefAndReversibleBlocksMatchTheModelAndRoundTrip) {
  QXV_SEEDED_RNG(rng);
  // Inter calls take no separate DC argument, so that loop runs to `intra` and gives inter only
  // the value 0.
  for (int intra = 0; intra < 2; ++intra)
    for (int rvlc = 0; rvlc < 2; ++rvlc)
      for (int separateDC = 0; separateDC <= intra; ++separateDC)
        for (int32_t scan : {-1, 0, 1, 2})
          for (int pos = 0; pos < 8; ++pos)
            for (int rep = 0; rep < 6; ++rep) {
              const int start = separateDC;
              Block b = randomBlock(rng, 2047);
              // The encoder refuses a block with nothing to code from the start position. A single
              // level at raster 63 avoids that and also gives the longest possible run, 63 from
              // start 0.
              if (!nonzeros(b, start)) b[63] = 5;
              // With the DC apart only positions 1 to 63 can be coded, so the largest accepted
              // count is 63 rather than 64.
              const int32_t n = countFor(rng, nonzeros(b, start), separateDC ? 63 : 64);
              // Selector 2 means the horizontal scan for intra only. For inter the model expects
              // zigzag, the same as selector 0.
              const uint8_t* s = scan == -1 ? nullptr : scan == 1 ? qxvScanAltVertical
                                 : (scan == 2 && intra) ? qxvScanAltHorizontal : qxvScanZigzag;
              SCOPED_TRACE("intra " + std::to_string(intra) + " rvlc " + std::to_string(rvlc) + " sepDC " +
                           std::to_string(separateDC) + " scan " + std::to_string(scan) + " pos " +
                           std::to_string(pos) + " count " + std::to_string(n));
              const Writer w = [&](uint8_t** pp, int32_t* pb) {
                return intra ? qxviEncodeCoeffsIntra_MPEG4_16s1u(b.data(), pp, pb, n, rvlc, separateDC, scan)
                             : qxviEncodeCoeffsInter_MPEG4_16s1u(b.data(), pp, pb, n, rvlc, scan);
              };
              const BitString model = modelMpeg4(b, s, start, n, intra, rvlc);
              expectBits(w, model, pos, rng);
              // Decoder selectors: 0 zigzag, 1 alternate vertical, 2
              // alternate horizontal (intra), 3 none.
              const int32_t dscan = !s ? 3 : s == qxvScanAltVertical ? 1 : s == qxvScanAltHorizontal ? 2 : 0;
              // The block is written a second time because expectBits does not hand back its
              // bytes. The lead byte is fixed here, as only the bits from `pos` on matter to the
              // decoder.
              const Written o = write(w, pos, 0x96, 0, (pos + model.size() + 7) / 8);
              const Reader r = [&](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) {
                return intra ? qxviDecodeCoeffsIntra_MPEG4_1u16s(pp, pb, c, l, rvlc, separateDC, dscan)
                             : qxviDecodeCoeffsInter_MPEG4_1u16s(pp, pb, c, l, rvlc, dscan);
              };
              expectRoundTrip(readBack(r, o.bytes, pos, 44), b, s, start, n, o.bits, 44, separateDC);
            }
}

TEST(H263CoeffEncode, BlocksMatchTheModelAndRoundTrip) {
  QXV_SEEDED_RNG(rng);
  for (int intra = 0; intra < 2; ++intra)
    for (int adv = 0; adv <= intra; ++adv)
      for (int mq = 0; mq < 2; ++mq)
        for (int32_t scan : {0, 1, 2, 3})
          for (int pos = 0; pos < 8; ++pos)
            for (int rep = 0; rep < 6; ++rep) {
              // Plain intra leaves the DC to a separate call and codes from position 1. Advanced
              // intra codes the DC together with the other coefficients from position 0.
              const int start = intra && !adv ? 1 : 0;
              // The level range follows what the escapes can carry back unharmed: 8 bits without
              // modQuant, so up to 127, and 11 bits with it, so up to 1023. Larger levels would be
              // cut and fail the round trip.
              Block b = randomBlock(rng, mq ? 1023 : 127);
              if (!nonzeros(b, start)) b[40] = -2;
              // The count limit is 64 even for plain intra, unlike MPEG-4 with a separate DC,
              // where it is 63.
              const int32_t n = countFor(rng, nonzeros(b, start), 64);
              // Here raster order is selector 3, not -1 as in the MPEG-4 encoders. Encoder and
              // decoder share this numbering, so `scan` goes to both unchanged.
              const uint8_t* s = scan == 0 ? qxvScanZigzag : scan == 1 ? qxvScanAltVertical
                                 : scan == 2 ? qxvScanAltHorizontal : nullptr;
              SCOPED_TRACE("intra " + std::to_string(intra) + " adv " + std::to_string(adv) + " mq " +
                           std::to_string(mq) + " scan " + std::to_string(scan) + " pos " + std::to_string(pos));
              const Writer w = [&](uint8_t** pp, int32_t* pb) {
                return intra ? qxviEncodeCoeffsIntra_H263_16s1u(b.data(), pp, pb, n, adv, mq, scan)
                             : qxviEncodeCoeffsInter_H263_16s1u(b.data(), pp, pb, n, mq, scan);
              };
              const BitString model = modelH263(b, s, start, n, adv, mq);
              expectBits(w, model, pos, rng);
              const Written o = write(w, pos, 0x3C, 0, (pos + model.size() + 7) / 8);
              const Reader r = [&](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) {
                return intra ? qxviDecodeCoeffsIntra_H263_1u16s(pp, pb, c, l, adv, mq, scan)
                             : qxviDecodeCoeffsInter_H263_1u16s(pp, pb, c, l, mq, scan);
              };
              // The decoder starts one position earlier (at -1, or 0 with the
              // DC apart).
              expectRoundTrip(readBack(r, o.bytes, pos, 44), b, s, start, n, o.bits, 44, start == 1);
            }
}

TEST(H261CoeffEncode, BlocksMatchTheModelAndRoundTrip) {
  QXV_SEEDED_RNG(rng);
  for (int intra = 0; intra < 2; ++intra)
    for (int32_t scan : {-1, 0, 7})
      for (int pos = 0; pos < 8; ++pos)
        for (int rep = 0; rep < 10; ++rep) {
          Block b = randomBlock(rng, 127);
          // 255 is left out because it is the code that stands for 128 and would come back as 128,
          // breaking the round trip.
          if (intra) b[0] = static_cast<int16_t>(rng.range(1, 254));
          // The first repetition pins the special cases: an intra DC of 128, which is recoded, and
          // an inter block whose first coefficient is zero, which has no special first code.
          if (rep == 0) b[0] = static_cast<int16_t>(intra ? 128 : 0);
          if (!nonzeros(b, 0)) b[10] = 1;
          const int32_t n = countFor(rng, nonzeros(b, 0), 64);
          const uint8_t* s = scan == -1 ? nullptr : qxvScanZigzag;
          SCOPED_TRACE("intra " + std::to_string(intra) + " scan " + std::to_string(scan) + " pos " +
                       std::to_string(pos) + " count " + std::to_string(n));
          const Writer w = [&](uint8_t** pp, int32_t* pb) {
            return intra ? qxviEncodeCoeffsIntra_H261_16s1u(b.data(), pp, pb, n, scan)
                         : qxviEncodeCoeffsInter_H261_16s1u(b.data(), pp, pb, n, scan);
          };
          const BitString model = modelH261(b, s, n, intra);
          expectBits(w, model, pos, rng);
          const Written o = write(w, pos, 0xE1, 0, (pos + model.size() + 7) / 8);
          const Reader r = [&](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) {
            return intra ? qxviDecodeCoeffsIntra_H261_1u16s(pp, pb, c, l, scan)
                         : qxviDecodeCoeffsInter_H261_1u16s(pp, pb, c, l, scan);
          };
          const Decoded d = readBack(r, o.bytes, pos, 0);
          Block want{};
          int last = -1;
          if (intra || b[0]) want[0] = b[0], last = 0;
          // The first coefficient is expected separately and has used up one of the n when
          // present. With n = 1 and a nonzero b[0] nothing more is coded and last stays 0.
          for (auto [i, v] : coded(b, s, 1, n - (intra || b[0] ? 1 : 0))) want[s ? s[i] : i] = static_cast<int16_t>(v), last = i;
          ASSERT_EQ(d.st, qxvStatusOk);
          EXPECT_EQ(d.coeffs, want);
          EXPECT_EQ(d.last, last);
          EXPECT_EQ(d.bits, o.bits);
        }
}

TEST(Mpeg4DCEncode, EverySizeMatchesTheModelAndRoundTrips) {
  QXV_SEEDED_RNG(rng);
  for (int32_t chroma : {0, 1, 2})
    for (int size = 0; size <= 12; ++size)
      for (int pos = 0; pos < 8; ++pos) {
        // The values that need exactly `size` bits: size 3 gives 4 to 7, size 12 gives 2048 to
        // 4095, and size 0 leaves only 0.
        const int lo = size ? 1 << (size - 1) : 0, hi = (1 << size) - 1;
        int dc = static_cast<int>(rng.range(lo, hi));
        if (rng.coin()) dc = -dc;
        SCOPED_TRACE("dc " + std::to_string(dc) + " chroma " + std::to_string(chroma) + " pos " + std::to_string(pos));
        // Only chromaFlag 1 selects the chroma codes.
        BitString model;
        putDcMpeg4(model, dc, chroma == 1);
        const Writer w = [&](uint8_t** pp, int32_t* pb) {
          return qxviEncodeDCIntra_MPEG4_16s1u(static_cast<int16_t>(dc), pp, pb, chroma);
        };
        expectBits(w, model, pos, rng);
        const Written o = write(w, pos, 0x5F, 0, (pos + model.size() + 7) / 8);
        std::vector<uint8_t> padded = o.bytes;
        padded.resize(padded.size() + 4, 0);
        uint8_t* p = padded.data();
        int32_t bp = pos;
        int16_t back = 0;
        // The decoder is given a plain 0 or 1, so a chromaFlag of 2 on the encoder side must have
        // produced luma codes for the value to come back.
        ASSERT_EQ(qxviDecodeDCIntra_MPEG4_1u16s(&p, &bp, &back, chroma == 1), qxvStatusOk);
        EXPECT_EQ(back, dc);
        EXPECT_EQ((p - padded.data()) * 8 + bp - pos, o.bits);
      }
}

// Every pair of every list, written alone (followed by (1, 0, 1) when its
// last is 0), in raster order: the list's code.
TEST(CoeffEncode, EveryEncodablePairWritesTheListsCode) {
  QXV_SEEDED_RNG(rng);
  // Pairs a code list with a call whose selectors pick that list and raster order. With start 0
  // and no scan, a level placed at raster index `run` has exactly that run.
  struct Kind {
    const char* name;
    CodeList list;
    std::function<qxvStatus(const int16_t*, uint8_t**, int32_t*, int32_t)> call;
  } kinds[] = {
      {"MPEG-4 inter", tcoefInter(), [](const int16_t* c, uint8_t** pp, int32_t* pb, int32_t n) { return qxviEncodeCoeffsInter_MPEG4_16s1u(c, pp, pb, n, 0, -1); }},
      {"MPEG-4 intra", tcoefIntra(), [](const int16_t* c, uint8_t** pp, int32_t* pb, int32_t n) { return qxviEncodeCoeffsIntra_MPEG4_16s1u(c, pp, pb, n, 0, 0, -1); }},
      {"reversible inter", rvlcInter(), [](const int16_t* c, uint8_t** pp, int32_t* pb, int32_t n) { return qxviEncodeCoeffsInter_MPEG4_16s1u(c, pp, pb, n, 1, -1); }},
      {"reversible intra", rvlcIntra(), [](const int16_t* c, uint8_t** pp, int32_t* pb, int32_t n) { return qxviEncodeCoeffsIntra_MPEG4_16s1u(c, pp, pb, n, 1, 0, -1); }},
      {"H.263", tcoefInter(), [](const int16_t* c, uint8_t** pp, int32_t* pb, int32_t n) { return qxviEncodeCoeffsInter_H263_16s1u(c, pp, pb, n, 0, 3); }},
      {"H.263 advanced intra", tcoefAdvIntra(), [](const int16_t* c, uint8_t** pp, int32_t* pb, int32_t n) { return qxviEncodeCoeffsIntra_H263_16s1u(c, pp, pb, n, 1, 1, 3); }},
  };
  for (const Kind& k : kinds)
    for (const RefCode& r : k.list)
      for (int sign = 0; sign < 2; ++sign) {
        SCOPED_TRACE(std::string(k.name) + " " + r.bits);
        Block b{};
        b[r.run] = static_cast<int16_t>(sign ? -r.level : r.level);
        BitString model;
        model.put(r.bits);
        model.put(static_cast<uint32_t>(sign), 1);
        // A code with last 0 cannot end a block, so a level 1 is placed directly after it. That
        // one has run 0 and last 1, and its code is looked up in the same list.
        if (!r.last) {
          b[r.run + 1] = 1;
          model.put(find(k.list, 1, 0, 1)->bits);
          model.put("0");
        }
        expectBits([&](uint8_t** pp, int32_t* pb) { return k.call(b.data(), pp, pb, r.last ? 1 : 2); }, model,
                   static_cast<int>(rng.range(0, 7)), rng);
      }
  // H.261 after a first coefficient +1: the code, except the three pairs
  // written with the escape.
  for (const RefCode& r : tcoeffH261()) {
    SCOPED_TRACE(std::string("H.261 ") + r.bits);
    Block b{};
    b[0] = 1;
    // The leading +1 uses up position 0 and the first coefficient rule, so a run of r ends at
    // index 1 + r. All levels here are negative, which makes the sign bit 1.
    b[1 + r.run] = static_cast<int16_t>(-r.level);
    BitString model;
    model.put("10");
    const bool escape = (r.run == 1 && (r.level == 6 || r.level == 7)) || (r.run == 2 && r.level == 5);
    if (escape) {
      model.put("000001");
      model.put(static_cast<uint32_t>(r.run), 6);
      // The escape holds the signed level as a byte: for level -6 it is 256 - 6 = 250, or
      // 11111010.
      model.put(static_cast<uint32_t>(-r.level) & 0xFFu, 8);
    } else {
      model.put(r.bits);
      model.put("1");
    }
    model.put("10");
    expectBits([&](uint8_t** pp, int32_t* pb) { return qxviEncodeCoeffsInter_H261_16s1u(b.data(), pp, pb, 2, -1); },
               model, static_cast<int>(rng.range(0, 7)), rng);
  }
}

// ---------------------------------------------------------------------------
// Worked examples: a block given as (raster index, level) pairs, the call,
// and the exact bits.

struct Example {
  // One row of the table below. Spaces in `bits` only separate the fields for the reader;
  // coefficients not listed in `block` are zero.
  const char* name;
  std::function<qxvStatus(const int16_t*, uint8_t**, int32_t*)> call;
  std::vector<std::pair<int, int>> block;
  const char* bits;
};

TEST(CoeffEncode, WorkedExamples) {
  QXV_SEEDED_RNG(rng);
  // The helpers return closures that outlive the helper call, so the count and selectors are
  // captured by value.
  auto h261Inter = [](int32_t n) {
    return [n](const int16_t* c, uint8_t** pp, int32_t* pb) { return qxviEncodeCoeffsInter_H261_16s1u(c, pp, pb, n, 0); };
  };
  auto h263Inter = [](int32_t n, int32_t mq) {
    return [n, mq](const int16_t* c, uint8_t** pp, int32_t* pb) {
      return qxviEncodeCoeffsInter_H263_16s1u(c, pp, pb, n, mq, 3);
    };
  };
  auto mpeg4Inter = [](int32_t n, int32_t rvlc) {
    return [n, rvlc](const int16_t* c, uint8_t** pp, int32_t* pb) {
      return qxviEncodeCoeffsInter_MPEG4_16s1u(c, pp, pb, n, rvlc, -1);
    };
  };
  auto mpeg4Intra = [](int32_t n, int32_t rvlc, int32_t sep) {
    return [n, rvlc, sep](const int16_t* c, uint8_t** pp, int32_t* pb) {
      return qxviEncodeCoeffsIntra_MPEG4_16s1u(c, pp, pb, n, rvlc, sep, -1);
    };
  };
  // The H.261 rows use zigzag and the rows built by the other helpers raster order. Raster 8 is
  // zigzag position 2, hence run 1 after position 0; a level at 63 has run 62, or 111110. Cut
  // levels keep their low bits: 3000 is 101110111000 and -200 is 256 - 200 = 56, or 00111000.
  const Example examples[] = {
      {"H.261 only coefficient 0 = -1", h261Inter(1), {{0, -1}}, "11 10"},
      {"H.261 level 2 at run 0 after coefficient 0", h261Inter(2), {{0, 1}, {1, 2}}, "10 0100 0 10"},
      {"H.261 level 6 at run 1 is an escape", h261Inter(2), {{0, 1}, {8, 6}}, "10 000001 000001 00000110 10"},
      {"H.261 coefficient 0 zero, count 1", h261Inter(1), {{1, 1}}, "011 0 10"},
      {"H.261 coefficient 0 level 3", h261Inter(1), {{0, -3}}, "00101 1 10"},
      {"H.261 coefficient 0 level 40", h261Inter(1), {{0, 40}}, "000001 000000 00101000 10"},
      {"H.261 count beyond the block ends after 63", h261Inter(5), {{0, 1}, {63, 1}}, "10 000001 111110 00000001 10"},
      {"H.261 intra DC 128", [](const int16_t* c, uint8_t** pp, int32_t* pb) {
         return qxviEncodeCoeffsIntra_H261_16s1u(c, pp, pb, 1, 0);
       }, {{0, 128}}, "11111111 10"},
      {"H.263 level 127 escape", h263Inter(1, 0), {{0, 127}}, "0000011 1 000000 01111111"},
      {"H.263 level 200 extended", h263Inter(1, 1), {{0, 200}}, "0000011 1 000000 10000000 01000 000110"},
      {"H.263 level 200 without modQuant: low bits", h263Inter(1, 0), {{0, 200}}, "0000011 1 000000 11001000"},
      {"H.263 count beyond what is present flags the last", h263Inter(9, 0), {{0, 1}, {5, 1}},
       "10 0 001100 0"},
      {"MPEG-4 (0,1,8): escape 1 with (0,1,2)", mpeg4Inter(2, 0), {{1, 8}, {2, 1}}, "0000011 0 010100 0 0111 0"},
      {"MPEG-4 (0,30,1): escape 2 with (0,3,1)", mpeg4Inter(2, 0), {{30, 1}, {31, 1}}, "0000011 10 01101 0 0111 0"},
      {"MPEG-4 (0,0,30): escape 3", mpeg4Inter(2, 0), {{0, 30}, {1, 1}},
       "0000011 11 0 000000 1 000000011110 1 0111 0"},
      {"MPEG-4 (1,0,-2047): escape 3", mpeg4Inter(1, 0), {{0, -2047}}, "0000011 11 1 000000 1 100000000001 1"},
      {"MPEG-4 level 3000: its low 12 bits", mpeg4Inter(1, 0), {{0, 3000}}, "0000011 11 1 000000 1 101110111000 1"},
      {"H.261 level -200: its low 8 bits", h261Inter(2), {{0, 1}, {1, -200}}, "10 000001 000000 00111000 10"},
      {"MPEG-4 intra separate DC starts at 1", mpeg4Intra(1, 0, 1), {{0, 99}, {1, 1}}, "0111 0"},
      {"reversible intra (1,44,1) has a code", mpeg4Intra(1, 1, 0), {{44, 1}}, "011111101111101 0"},
      {"reversible escape", mpeg4Inter(1, 1), {{3, -300}}, "00001 1 000011 1 00100101100 1 0000 1"},
      {"MPEG-4 DC 0 luma", [](const int16_t*, uint8_t** pp, int32_t* pb) {
         return qxviEncodeDCIntra_MPEG4_16s1u(0, pp, pb, 0);
       }, {}, "011"},
      {"MPEG-4 DC 0 chroma", [](const int16_t*, uint8_t** pp, int32_t* pb) {
         return qxviEncodeDCIntra_MPEG4_16s1u(0, pp, pb, 1);
       }, {}, "11"},
      {"MPEG-4 DC 300", [](const int16_t*, uint8_t** pp, int32_t* pb) {
         // 300 needs nine bits, 100101100. Sizes above 8 are followed by a marker bit, the final
         // 1.
         return qxviEncodeDCIntra_MPEG4_16s1u(300, pp, pb, 0);
       }, {}, "00000001 100101100 1"},
      {"MPEG-4 DC -5", [](const int16_t*, uint8_t** pp, int32_t* pb) {
         // A negative DC is sent as the complement of its size in bits: 5 is 101 in three bits, so
         // -5 is 010 after the code for size 3, which is also 010.
         return qxviEncodeDCIntra_MPEG4_16s1u(-5, pp, pb, 0);
       }, {}, "010 010"},
      {"H.263 DC 128", [](const int16_t*, uint8_t** pp, int32_t* pb) {
         return qxviEncodeDCIntra_H263_16s1u(128, pp, pb);
       }, {}, "11111111"},
      {"H.263 DC 300: low bits", [](const int16_t*, uint8_t** pp, int32_t* pb) {
         // The fixed 8-bit code keeps only the low byte: 300 - 256 = 44, or 00101100.
         return qxviEncodeDCIntra_H263_16s1u(300, pp, pb);
       }, {}, "00101100"},
  };
  for (const Example& x : examples)
    for (int pos = 0; pos < 8; ++pos) {
      SCOPED_TRACE(std::string(x.name) + " pos " + std::to_string(pos));
      Block b{};
      for (auto [i, v] : x.block) b[i] = static_cast<int16_t>(v);
      BitString model;
      model.put(x.bits);
      expectBits([&](uint8_t** pp, int32_t* pb) { return x.call(b.data(), pp, pb); }, model, pos, rng);
    }
}

// Failed checks and blocks without a level to code write nothing.
TEST(CoeffEncode, CheckOrderAndNothingToCode) {
  Block zero{}, dcOnly{};
  // Its only level is at position 0, so it is a valid block for encoders that start there and an
  // empty one for those that start at 1.
  dcOnly[0] = 9;
  using Call = std::function<qxvStatus(const int16_t*, uint8_t**, int32_t*, int32_t)>;
  struct Fn {
    const char* name;
    Call call;
    int32_t maxCount;  // 0: no coded count
  } fns[] = {
      {"H261 inter", [](const int16_t* c, uint8_t** pp, int32_t* pb, int32_t n) { return qxviEncodeCoeffsInter_H261_16s1u(c, pp, pb, n, 0); }, 64},
      {"H261 intra", [](const int16_t* c, uint8_t** pp, int32_t* pb, int32_t n) { return qxviEncodeCoeffsIntra_H261_16s1u(c, pp, pb, n, 0); }, 64},
      {"H263 inter", [](const int16_t* c, uint8_t** pp, int32_t* pb, int32_t n) { return qxviEncodeCoeffsInter_H263_16s1u(c, pp, pb, n, 1, 0); }, 64},
      {"H263 intra", [](const int16_t* c, uint8_t** pp, int32_t* pb, int32_t n) { return qxviEncodeCoeffsIntra_H263_16s1u(c, pp, pb, n, 0, 0, 0); }, 64},
      {"MPEG4 inter", [](const int16_t* c, uint8_t** pp, int32_t* pb, int32_t n) { return qxviEncodeCoeffsInter_MPEG4_16s1u(c, pp, pb, n, 0, 0); }, 64},
      {"MPEG4 intra sepDC", [](const int16_t* c, uint8_t** pp, int32_t* pb, int32_t n) { return qxviEncodeCoeffsIntra_MPEG4_16s1u(c, pp, pb, n, 1, 1, 0); }, 63},
      {"MPEG4 intra", [](const int16_t* c, uint8_t** pp, int32_t* pb, int32_t n) { return qxviEncodeCoeffsIntra_MPEG4_16s1u(c, pp, pb, n, 0, 0, 0); }, 64},
      {"H263 DC", [](const int16_t*, uint8_t** pp, int32_t* pb, int32_t) { return qxviEncodeDCIntra_H263_16s1u(5, pp, pb); }, 0},
      {"MPEG4 DC", [](const int16_t*, uint8_t** pp, int32_t* pb, int32_t) { return qxviEncodeDCIntra_MPEG4_16s1u(5, pp, pb, 1); }, 0},
  };
  for (const Fn& f : fns) {
    SCOPED_TRACE(f.name);
    uint8_t buf[4] = {0xAB, 0xCD, 0xEF, 0x12};
    // Runs one call that is expected to fail and checks that it left everything alone. The stream
    // starts at buf + 1, so a stray store just before it is seen as well as one at or after it.
    auto run = [&](const int16_t* c, bool nullPP, bool nullPos, bool nullStream, int32_t pos, int32_t n) {
      uint8_t* p = nullStream ? nullptr : buf + 1;
      int32_t bp = pos;
      const qxvStatus st = f.call(c, nullPP ? nullptr : &p, nullPos ? nullptr : &bp, n);
      EXPECT_EQ(buf[0], 0xAB);
      EXPECT_EQ(buf[1], 0xCD);
      EXPECT_EQ(buf[2], 0xEF);
      if (!nullStream) {
        EXPECT_EQ(p, buf + 1);
      }
      EXPECT_EQ(bp, pos);
      return st;
    };
    // Null pointers come before the position and the count.
    if (f.maxCount) {
      // The bit position 9 and count 0 are wrong too, so the returned status shows which check
      // came first. The DC encoders take no coefficient pointer and skip this case.
      EXPECT_EQ(run(nullptr, false, false, false, 9, 0), qxvStatusMissingPointer);
    }
    EXPECT_EQ(run(zero.data(), true, false, false, 9, 0), qxvStatusMissingPointer);
    EXPECT_EQ(run(zero.data(), false, true, false, 9, 0), qxvStatusMissingPointer);
    EXPECT_EQ(run(zero.data(), false, false, true, 9, 0), qxvStatusMissingPointer);
    // The position before the count.
    EXPECT_EQ(run(zero.data(), false, false, false, -1, 0), qxvStatusBadBitPosition);
    EXPECT_EQ(run(zero.data(), false, false, false, 8, 0), qxvStatusBadBitPosition);
    if (!f.maxCount) continue;
    // The block does have a level to code here, so for encoders that start at position 0 the
    // failure can come only from the count being outside 1 to maxCount.
    EXPECT_EQ(run(dcOnly.data(), false, false, false, 3, 0), qxvStatusRangeViolation);
    EXPECT_EQ(run(dcOnly.data(), false, false, false, 3, f.maxCount + 1), qxvStatusRangeViolation);
    // H.263 and MPEG-4 with nothing nonzero from the start position: -11.
    if (std::string(f.name).rfind("H261", 0) != 0) {
      // These two start at position 1, so a block holding just a DC must count as empty for them.
      // The others are given an all-zero block.
      const bool fromOne = std::string(f.name) == "H263 intra" || std::string(f.name) == "MPEG4 intra sepDC";
      EXPECT_EQ(run(fromOne ? dcOnly.data() : zero.data(), false, false, false, 3, 1), qxvStatusRangeViolation);
    }
  }
  // An MPEG-4 DC beyond 4095 has no size code.
  for (int dc : {4096, -4096, 32767, -32768}) {
    uint8_t buf[8] = {0x77};
    uint8_t* p = buf;
    int32_t bp = 2;
    EXPECT_EQ(qxviEncodeDCIntra_MPEG4_16s1u(static_cast<int16_t>(dc), &p, &bp, 0), qxvStatusRangeViolation);
    EXPECT_EQ(buf[0], 0x77);
    EXPECT_EQ(p, buf);
  }
}

}  // namespace
