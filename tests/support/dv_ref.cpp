/*
 * Decodes and builds 400-byte segments of five 80-byte macroblocks, working on vectors that hold
 * one bit per element. Decoding has three passes: each block reads its own area, unfinished blocks
 * then take the bits left over in their macroblock, and those still unfinished take what is left
 * in the segment. Encoding places overflowing bits by the same order, so the two must change
 * together. Both share one code table and one layout, so a mistake in either would cancel out in a
 * round trip.
 */
#include "support/dv_ref.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <unordered_map>

namespace qxvtest::dv {
namespace {

// The AC codes as "bits[s] run/amplitude", s marking the sign bit.
const char* const kCodeText[] = {
    "00s 0/1", "010s 0/2", "0111s 1/1", "1000s 0/3", "1001s 0/4",
    "10100s 2/1", "10101s 1/2", "10110s 0/5", "10111s 0/6",
    "110000s 3/1", "110001s 4/1", "110010s 0/7", "110011s 0/8",
    "1101000s 5/1", "1101001s 6/1", "1101010s 2/2", "1101011s 1/3", "1101100s 1/4", "1101101s 0/9",
    "1101110s 0/10", "1101111s 0/11",
    "11100000s 7/1", "11100001s 8/1", "11100010s 9/1", "11100011s 10/1", "11100100s 3/2", "11100101s 4/2",
    "11100110s 2/3", "11100111s 1/5", "11101000s 1/6", "11101001s 1/7", "11101010s 0/12", "11101011s 0/13",
    "11101100s 0/14", "11101101s 0/15", "11101110s 0/16", "11101111s 0/17",
    "111100000s 11/1", "111100001s 12/1", "111100010s 13/1", "111100011s 14/1", "111100100s 5/2",
    "111100101s 6/2", "111100110s 3/3", "111100111s 4/3", "111101000s 2/4", "111101001s 2/5",
    "111101010s 1/8", "111101011s 0/18", "111101100s 0/19", "111101101s 0/20", "111101110s 0/21",
    "111101111s 0/22",
    "1111100000s 5/3", "1111100001s 3/4", "1111100010s 3/5", "1111100011s 2/6", "1111100100s 1/9",
    "1111100101s 1/10", "1111100110s 1/11", "11111001110 0/0", "11111001111 1/0",
    "11111010000s 6/3", "11111010001s 4/4", "11111010010s 3/6", "11111010011s 1/12", "11111010100s 1/13",
    "11111010101s 1/14", "111110101100 2/0", "111110101101 3/0", "111110101110 4/0", "111110101111 5/0",
    "111110110000s 7/2", "111110110001s 8/2", "111110110010s 9/2", "111110110011s 10/2", "111110110100s 7/3",
    "111110110101s 8/3", "111110110110s 4/5", "111110110111s 3/7", "111110111000s 2/7", "111110111001s 2/8",
    "111110111010s 2/9", "111110111011s 2/10", "111110111100s 2/11", "111110111101s 1/15",
    "111110111110s 1/16", "111110111111s 1/17",
};

// Highest bit first: binary(5, 6) is "000101".
std::string binary(unsigned v, int n) {
  std::string s;
  for (int i = n - 1; i >= 0; --i) s += ((v >> i) & 1) ? '1' : '0';
  return s;
}

std::vector<Code> buildCodes() {
  std::vector<Code> out;
  for (const char* t : kCodeText) {
    std::string bits, ra;
    std::istringstream in(t);
    in >> bits >> ra;
    Code c;
    // The trailing s is removed, so bits holds the code without its sign: "00s 0/1" becomes "00"
    // and stands for both 000 and 001.
    c.sign = bits.back() == 's';
    if (c.sign) bits.pop_back();
    c.bits = bits;
    std::sscanf(ra.c_str(), "%d/%d", &c.run, &c.amp);
    out.push_back(c);
  }
  // Run -1 marks the end of a block; the decoder tests for a negative run.
  out.push_back({"0110", false, -1, 0});
  // Escapes come after the table because encodeCode takes the first match. This one skips r + 1
  // positions with level 0; the next gives any 8-bit amplitude at run 0 and, with its sign, is the
  // longest code at 16 bits.
  for (int r = 0; r < 64; ++r) out.push_back({"1111110" + binary(r, 6), false, r, 0});
  for (int a = 0; a < 256; ++a) out.push_back({"1111111" + binary(a, 8), true, 0, a});
  return out;
}

// Full code strings (sign included) -> (run, signed amplitude).
struct Lookup {
  // A code with a sign is entered twice, so one lookup gives the signed level: "000" maps to (0,
  // 1) and "001" to (0, -1).
  std::unordered_map<std::string, std::pair<int, int>> byBits;
  Lookup() {
    for (const Code& c : codeSet()) {
      if (c.sign) {
        byBits[c.bits + "0"] = {c.run, c.amp};
        byBits[c.bits + "1"] = {c.run, -c.amp};
      } else {
        byBits[c.bits] = {c.run, 0};
      }
    }
  }
};

const Lookup& lookup() {
  static const Lookup l;
  return l;
}

struct Layout {
  int blocks;
  int offset[8];
  int bits[8];
};
const Layout& layoutOf(Form f) {
  // Offsets are bytes within the macroblock and sizes are bits. The areas adjoin and fill bytes 4
  // to 79: 18 = 4 + 112 / 8.
  static const Layout dv = {6, {4, 18, 32, 46, 60, 70}, {112, 112, 112, 112, 80, 80}};
  static const Layout dv100 = {8, {4, 14, 24, 34, 44, 54, 64, 72}, {80, 80, 80, 80, 80, 80, 64, 64}};
  return f == Form::DV ? dv : dv100;
}

Bits bitsOf(const uint8_t* p, int offsetBits, int count) {
  Bits b;
  // Bits are numbered from the top of each byte: bit 12 is byte 1 shifted right by 3.
  for (int i = offsetBits; i < offsetBits + count; ++i) b.push_back((p[i >> 3] >> (7 - (i & 7))) & 1);
  return b;
}

// Decoding state of one block.
struct Block {
  int16_t* dst;
  int mode;
  // Scan position of the last coefficient decoded; 0 is the DC value, which is stored separately.
  int pos = 0;
  bool finished = false;
  // Set only by an end-of-block code, to tell it from a block that finished by reaching the end
  // position.
  bool eob = false;
  Bits pending;  // unfinished: bits of the code that did not fit
};

// Decodes `b` from src; returns bits consumed. A block that runs out keeps
// the rest of src as its pending bits (all of src consumed).
size_t run(Block& b, const Bits& src, int end) {
  size_t at = 0;
  for (;;) {
    const Match m = matchCode(src, at, src.size() - at);
    // No whole code is left. The tail is kept, so that bits from another area can complete it
    // later.
    if (!m.length) {
      b.pending.assign(src.begin() + static_cast<long>(at), src.end());
      return src.size();
    }
    at += static_cast<size_t>(m.length);
    const int np = m.run < 0 ? 64 + b.pos : b.pos + m.run + 1;
    // A code that would land at or past end is consumed and finishes the block, but stores nothing
    // and leaves pos at the last coefficient.
    if (m.run < 0 || np >= end) {
      b.finished = true;
      b.eob = m.run < 0;
      b.pending.clear();
      return at;
    }
    b.pos = np;
    // From pos 3, a run of 2 lands on 6. A level of 0 also moves pos and writes a zero. The
    // largest product, 255 * 64 = 16320, fits 16 bits.
    b.dst[scanIndex(b.mode, np)] = static_cast<int16_t>(m.level * 64);
  }
}

// Unfinished blocks, in order, take bits from `stream`; returns the rest
// of the stream (empty when it ran out) and leaves in `takers` the blocks
// still unfinished.
Bits share(std::vector<Block*>& takers, const Bits& stream) {
  size_t cur = 0;
  for (size_t i = 0; i < takers.size(); ++i) {
    Block& t = *takers[i];
    // The pending bits go in front, so a code split between two areas is read as one.
    Bits src = t.pending;
    src.insert(src.end(), stream.begin() + static_cast<long>(cur), stream.end());
    const size_t pn = t.pending.size();
    const size_t used = run(t, src, 64);
    // This block has used up the stream and holds its tail as pending. Finished blocks before it
    // are dropped; it and the later ones stay, in order, for the next pass.
    if (!t.finished) {
      takers.erase(takers.begin(), takers.begin() + static_cast<long>(i));
      return {};
    }
    // used also counts the pending bits, which are not part of the stream: with 3 pending and 10
    // used, the stream advances by 7.
    cur += used - pn;
  }
  takers.clear();
  return Bits(stream.begin() + static_cast<long>(cur), stream.end());
}

}  // namespace

const std::vector<Code>& codeSet() {
  static const std::vector<Code> c = buildCodes();
  return c;
}

// Tries longer and longer prefixes, up to 16 bits, and returns the first that is a code. Length 0
// means that none fits in the available bits.
Match matchCode(const Bits& bits, size_t at, size_t avail) {
  std::string s;
  for (size_t n = 1; n <= 16 && n <= avail; ++n) {
    s += bits[at + n - 1] ? '1' : '0';
    const auto it = lookup().byBits.find(s);
    if (it != lookup().byBits.end()) return {static_cast<int>(n), it->second.first, it->second.second};
  }
  return {};
}

// The first match wins, so run 1 with level 0 takes the 11-bit table code, not the 13-bit escape.
// Pairs without a code give an empty result and must be split by the caller: (3, 20) can be sent
// as (2, 0) and (0, 20), which reaches the same position.
Bits encodeCode(int run, int level) {
  const int amp = level < 0 ? -level : level;
  for (const Code& c : codeSet()) {
    if (c.run != run || c.amp != amp) continue;
    if (!c.sign && amp == 0 && level != 0) continue;
    Bits b;
    for (char ch : c.bits) b.push_back(ch == '1');
    if (c.sign) b.push_back(level < 0);
    return b;
  }
  return {};
}

Bits endOfBlock() { return {0, 1, 1, 0}; }

int scanIndex(int mode, int p) {
  if (mode == 0) {
    // Zigzag: diagonals d = row + column; odd diagonals run down-left,
    // even ones up-right.
    int n = 0;
    for (int d = 0; d < 15; ++d) {
      for (int i = 0; i <= d; ++i) {
        const int row = (d & 1) ? i : d - i;
        const int col = d - row;
        // Cells outside the 8x8 block are passed over without counting, so n numbers real
        // coefficients only: p = 1 gives index 1 and p = 2 gives 8.
        if (row > 7 || col > 7) continue;
        if (n++ == p) return 8 * row + col;
      }
    }
    return -1;
  }
  // 2-4-8: coefficient pairs (x, x + 32), rows r and r + 4, in this order of
  // (row, column) within the upper four rows.
  static const int kPairs[32][2] = {{0, 0}, {0, 1}, {1, 0}, {0, 2}, {1, 1}, {2, 0}, {3, 0}, {2, 1},
                                    {1, 2}, {0, 3}, {0, 4}, {1, 3}, {2, 2}, {3, 1}, {3, 2}, {2, 3},
                                    {1, 4}, {0, 5}, {0, 6}, {1, 5}, {2, 4}, {3, 3}, {3, 4}, {2, 5},
                                    {1, 6}, {0, 7}, {1, 7}, {2, 6}, {3, 5}, {3, 6}, {2, 7}, {3, 7}};
  // Odd positions take the lower row of the pair: p = 3 is pair 1, (0, 1), giving 1 + 32 = 33. p
  // must lie in 0..63.
  return 8 * kPairs[p / 2][0] + kPairs[p / 2][1] + 32 * (p & 1);
}

int blocksPerMacroblock(Form f) { return layoutOf(f).blocks; }

void decodeSegment(Form f, const uint8_t* segment, int16_t* blocks, uint32_t* info, int endPosition) {
  const Layout& L = layoutOf(f);
  std::vector<Block> blk(static_cast<size_t>(5 * L.blocks));
  std::vector<Bits> leftover(blk.size());
  // A negative endPosition asks for the full decode. Otherwise blocks stop at that position and
  // the sharing passes are skipped.
  const int end = endPosition < 0 ? 64 : endPosition;
  for (int m = 0; m < 5; ++m) {
    const uint8_t* mb = segment + 80 * m;
    for (int b = 0; b < L.blocks; ++b) {
      const size_t k = static_cast<size_t>(L.blocks * m + b);
      const uint8_t* area = mb + L.offset[b];
      const Bits hdr = bitsOf(area, 0, 12);
      int dc = 0;
      for (int i = 0; i < 9; ++i) dc = 2 * dc + hdr[static_cast<size_t>(i)];
      // Nine-bit two's complement: 511 becomes -1. Times 128, the range -256..255 still fits 16
      // bits.
      if (dc >= 256) dc -= 512;
      const int mode = hdr[9], cls = 2 * hdr[10] + hdr[11];
      Block& B = blk[k];
      B.dst = blocks + 64 * k;
      // The other form uses the zigzag scan whatever its mode bit says, though info still reports
      // the bit.
      B.mode = f == Form::DV ? mode : 0;
      // Only decoded positions are written, so the caller has to clear blocks beforehand for the
      // others to read as zero.
      B.dst[0] = static_cast<int16_t>(dc * 128);
      // The class goes to bits 4-5, mode to bit 6 and the low half of byte 3 to bits 16-19. Bit 0
      // and the position from bit 8 are added at the end.
      info[k] = static_cast<uint32_t>(cls << 4 | mode << 6 | (mb[3] & 15) << 16);
      const Bits src = bitsOf(area, 12, L.bits[b] - 12);
      const size_t used = run(B, src, end);
      // An unfinished block has consumed its whole area and leaves nothing to share.
      if (B.finished) leftover[k].assign(src.begin() + static_cast<long>(used), src.end());
    }
  }
  if (endPosition < 0) {
    std::vector<Block*> segTakers;
    Bits segStream;
    for (int m = 0; m < 5; ++m) {
      std::vector<Block*> takers;
      Bits stream;
      for (int b = 0; b < L.blocks; ++b) {
        const size_t k = static_cast<size_t>(L.blocks * m + b);
        if (!blk[k].finished) takers.push_back(&blk[k]);
        stream.insert(stream.end(), leftover[k].begin(), leftover[k].end());
      }
      // After sharing, either no block is waiting or no bits remain, so each macroblock passes on
      // only one of the two.
      const Bits rest = share(takers, stream);
      segTakers.insert(segTakers.end(), takers.begin(), takers.end());
      segStream.insert(segStream.end(), rest.begin(), rest.end());
    }
    share(segTakers, segStream);
  }
  // Done last because sharing still changes pos and eob.
  for (size_t k = 0; k < blk.size(); ++k)
    info[k] |= static_cast<uint32_t>((blk[k].eob ? 1 : 0) | blk[k].pos << 8);
}

std::vector<uint8_t> encodeSegment(Form f, const std::vector<BlockSpec>& specs, const int qno[5], int pad) {
  const Layout& L = layoutOf(f);
  const size_t n = static_cast<size_t>(5 * L.blocks);
  if (specs.size() != n) std::abort();
  // Bits that are never written keep the pad value, including the first three bytes of each
  // macroblock and unused room.
  Bits seg(3200, static_cast<uint8_t>(pad & 1));
  auto put = [&](int at, int v, int width) {
    for (int i = 0; i < width; ++i) seg[static_cast<size_t>(at + i)] = (v >> (width - 1 - i)) & 1;
  };
  // Each block's code bits, what fits in its own area, and the free room.
  std::vector<Bits> rest(n);
  std::vector<std::vector<int>> room(n);  // free bit addresses, in order
  for (int m = 0; m < 5; ++m) {
    put(640 * m + 24, 0, 4);
    // Bit 28 begins the low half of byte 3, where decodeSegment reads this number.
    put(640 * m + 28, qno[m] & 15, 4);
    for (int b = 0; b < L.blocks; ++b) {
      const size_t k = static_cast<size_t>(L.blocks * m + b);
      const BlockSpec& s = specs[k];
      const int base = 640 * m + 8 * L.offset[b];
      // Masking stores negative values in two's complement: -1 becomes 511.
      put(base, s.dc & 511, 9);
      put(base + 9, s.mode & 1, 1);
      put(base + 10, s.cls & 3, 2);
      Bits code;
      for (auto [r, l] : s.codes) {
        const Bits c = encodeCode(r, l);
        if (c.empty()) std::abort();
        code.insert(code.end(), c.begin(), c.end());
      }
      // Without eob the block stays open, and a decoder goes on reading into shared bits.
      if (s.eob) code.insert(code.end(), {0, 1, 1, 0});
      const int cap = L.bits[b] - 12;
      for (int i = 0; i < cap; ++i) {
        // Code bits fill the block's own area first; addresses they don't reach become room for
        // other blocks.
        if (static_cast<size_t>(i) < code.size()) seg[static_cast<size_t>(base + 12 + i)] = code[static_cast<size_t>(i)];
        else room[k].push_back(base + 12 + i);
      }
      if (code.size() > static_cast<size_t>(cap)) rest[k].assign(code.begin() + cap, code.end());
    }
  }
  // Within each macroblock, then across the segment: the remainders in block
  // order go into the free room in block order.
  std::vector<int> segRoom;
  Bits segRest;
  for (int m = 0; m < 5; ++m) {
    std::vector<int> r;
    Bits bits;
    for (int b = 0; b < L.blocks; ++b) {
      const size_t k = static_cast<size_t>(L.blocks * m + b);
      r.insert(r.end(), room[k].begin(), room[k].end());
      bits.insert(bits.end(), rest[k].begin(), rest[k].end());
    }
    // Whichever list is longer passes its surplus to the segment-wide step.
    const size_t used = std::min(r.size(), bits.size());
    for (size_t i = 0; i < used; ++i) seg[static_cast<size_t>(r[i])] = bits[i];
    segRoom.insert(segRoom.end(), r.begin() + static_cast<long>(used), r.end());
    segRest.insert(segRest.end(), bits.begin() + static_cast<long>(used), bits.end());
  }
  // Bits that exceed the free room of the whole segment are dropped.
  for (size_t i = 0; i < std::min(segRoom.size(), segRest.size()); ++i) seg[static_cast<size_t>(segRoom[i])] = segRest[i];
  std::vector<uint8_t> out(400, 0);
  // Packs the highest bit first into zeroed bytes: bit 12 is OR-ed into byte 1 with weight 8.
  for (size_t i = 0; i < 3200; ++i) out[i >> 3] = static_cast<uint8_t>(out[i >> 3] | seg[i] << (7 - (i & 7)));
  return out;
}

}  // namespace qxvtest::dv
