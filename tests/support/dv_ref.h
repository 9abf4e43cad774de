// Reference model of DV and DV100 video segment decoding, written from the
// coding standard: the AC code set as bit strings, the scan orders, the
// block header, and the bit distribution over a segment (each block's own
// area, then within each macroblock, then across the segment) as
// concatenated bit streams. Also a test-side encoder that packs chosen code
// lists into a segment by the same distribution.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxvtest::dv {

using Bits = std::vector<uint8_t>;  // one bit per element, stream order

// One code of the AC code set.
struct Code {
  std::string bits;  // without the sign bit
  bool sign;         // a sign bit follows
  int run;           // -1 for end of block
  int amp;
};
// The whole code set: table codes, end of block, the 64 zero-run codes and
// the 512 escapes (amplitude 0-255, sign last).
const std::vector<Code>& codeSet();
// The code that begins `bits` at `at`, using at most `avail` bits: its
// length (0 when no code fits), run (-1 end of block), signed amplitude.
struct Match {
  int length = 0;
  int run = 0;
  int level = 0;
};
Match matchCode(const Bits& bits, size_t at, size_t avail);
// The bits of (run, level): a table code, a zero run (level 0) or an
// escape (run 0); empty when none codes it directly.
Bits encodeCode(int run, int level);
Bits endOfBlock();

// Raster index of scan position p: zigzag (mode 0) or 2-4-8 (mode 1).
int scanIndex(int mode, int p);

enum class Form { DV, DV100 };
int blocksPerMacroblock(Form f);

// Decodes a 400-byte segment onto `blocks` (5 * blocksPerMacroblock * 64
// values, pre-filled by the caller) and `info`. endPosition < 0: the three
// passes; otherwise each block from its own area up to that position.
void decodeSegment(Form f, const uint8_t* segment, int16_t* blocks, uint32_t* info, int endPosition = -1);

// A block to encode: header fields and its codes (each (run, level) coded
// directly), optionally closed by end of block.
struct BlockSpec {
  int dc = 0;  // -256..255
  int mode = 0;
  int cls = 0;
  std::vector<std::pair<int, int>> codes;
  bool eob = true;
};
// Packs 5 * blocksPerMacroblock blocks into a segment: byte 3 of
// macroblock m = qno[m]; bits left unused hold `pad` bits (0 or 1); bits
// that find no room are dropped. Returns the 400 bytes.
std::vector<uint8_t> encodeSegment(Form f, const std::vector<BlockSpec>& blocks, const int qno[5], int pad = 0);

}  // namespace qxvtest::dv
