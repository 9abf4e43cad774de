// Test-side H.264 CAVLC writer (H.264 9.2), transcribed from the standard's
// tables: coeff_token (Table 9-5, every nC band and the two chroma DC
// forms), total_zeros (Tables 9-7, 9-8, 9-9a, 9-9b) and run_before (Table
// 9-10), and the level prefix/suffix coding run in the encoder's direction.
// Also the code lists from which the tests build the decoders' tables, and
// an owner of a full set of built tables.
#pragma once

#include <cstdint>
#include <vector>

#include "qxvmd.h"
#include "support/bitwriter.h"

namespace qxvtest::cavlc {

// A variable-length code: `length` bits, right-aligned in `bits`.
struct Vlc {
  int length = 0;  // 0: no such code
  uint32_t bits = 0;
};

// The coeff_token tables of Table 9-5.
enum TokenTable { kNc0, kNc2, kNc4, kNc8, kChromaDc420, kChromaDc422 };
inline constexpr TokenTable kAllTokenTables[] = {kNc0, kNc2, kNc4, kNc8, kChromaDc420, kChromaDc422};
TokenTable tokenTableForNc(int nC);  // nC >= 0, or -1 / -2 for chroma DC
// Most coefficients of the blocks a table serves (16, 4 or 8).
int tokenTableCapacity(TokenTable t);

Vlc coeffToken(TokenTable t, int totalCoeff, int trailingOnes);
// total_zeros of a block with `maxNumCoeff` coefficients (4 for 2x2 chroma
// DC, 8 for 2x4 chroma DC, 15 or 16 for 4x4 blocks).
Vlc totalZeros(int maxNumCoeff, int totalCoeff, int totalZerosValue);
// run_before for zerosLeft >= 1.
Vlc runBefore(int zerosLeft, int run);

// A code list for qxviHuffmanTableInitAlloc_32s: lookup widths, then the
// codes grouped by length. `codes` holds (code, value) pairs.
struct ListedCode {
  Vlc code;
  int32_t value;
};
std::vector<int32_t> codeList(const std::vector<ListedCode>& codes, const std::vector<int>& widths);
std::vector<ListedCode> coeffTokenCodes(TokenTable t);  // value (TotalCoeff << 8) | TrailingOnes
std::vector<ListedCode> totalZerosCodes(int maxNumCoeff, int totalCoeff);
std::vector<ListedCode> runBeforeCodes(int zerosLeft);
int longestCode(const std::vector<ListedCode>& codes);

// The syntax elements of one block (H.264 7.4.5.3.2), computed from the
// standard's definitions.
struct Syntax {
  int totalCoeff = 0;
  int trailingOnes = 0;
  uint32_t signs = 0;           // bit trailingOnes - 1 is the first trailing one; 1 for -1
  std::vector<int64_t> levels;  // every non-zero level, highest scan position first
  int totalZeros = 0;
  std::vector<int> runs;        // run_before of each level but the last
};
// `scan` holds the block's coefficients by scan position (index 0 lowest).
Syntax syntaxOf(const int64_t* scan, int n);

// Writes residual_block_cavlc: coeff_token, trailing-one signs, levels,
// total_zeros (when TotalCoeff < maxNumCoeff) and the run_before values.
void writeBlock(BitWriter& w, TokenTable t, int maxNumCoeff, const Syntax& s);
// The level_prefix a level needs (for tests that look for escapes).
int levelPrefixOf(int64_t levelCode, int suffixLength);

// Decode tables built with the library from the code lists above, with
// chosen lookup widths; released on destruction.
class BuiltTables {
 public:
  // widthsFor(longest code length) gives the widths of each table.
  template <class Widths>
  explicit BuiltTables(Widths widthsFor) {
    for (TokenTable t : {kNc0, kNc2, kNc4, kChromaDc420, kChromaDc422}) {
      const auto codes = coeffTokenCodes(t);
      token_[t] = build(codeList(codes, widthsFor(longestCode(codes))));
    }
    for (int tc = 1; tc < 16; ++tc) tz4x4_[tc] = buildCodes(totalZerosCodes(16, tc), widthsFor);
    for (int tc = 1; tc < 4; ++tc) tz2x2_[tc] = buildCodes(totalZerosCodes(4, tc), widthsFor);
    for (int tc = 1; tc < 8; ++tc) tz2x4_[tc] = buildCodes(totalZerosCodes(8, tc), widthsFor);
    for (int z = 1; z <= 6; ++z) runs_[z] = buildCodes(runBeforeCodes(z), widthsFor);
    runs_[7] = buildCodes(runBeforeCodes(7), widthsFor);
    for (int z = 8; z < 16; ++z) runs_[z] = runs_[7];
  }
  BuiltTables(const BuiltTables&) = delete;
  BuiltTables& operator=(const BuiltTables&) = delete;
  ~BuiltTables() {
    for (const qxv32u* t : built_) qxviHuffmanTableFree_32s(const_cast<qxv32u*>(t));
  }

  bool ok() const { return ok_; }
  const qxv32u* token(TokenTable t) const { return token_[t]; }
  const qxv32u* const* tokens4x4() const { return token_; }  // entries 0..2: nC 0..1, 2..3, 4..7
  const qxv32u* const* totalZeros(int maxNumCoeff) const {
    return maxNumCoeff == 4 ? tz2x2_ : (maxNumCoeff == 8 ? tz2x4_ : tz4x4_);
  }
  const qxv32u* const* runBefore() const { return runs_; }

 private:
  template <class Widths>
  const qxv32u* buildCodes(const std::vector<ListedCode>& codes, Widths widthsFor) {
    return build(codeList(codes, widthsFor(longestCode(codes))));
  }
  // Inline, so that the support library needs nothing of the library itself.
  const qxv32u* build(const std::vector<int32_t>& list) {
    qxv32u* t = nullptr;
    if (qxviHuffmanTableInitAlloc_32s(list.data(), &t) != qxvStatusOk || !t) {
      ok_ = false;
      return nullptr;
    }
    built_.push_back(t);
    return t;
  }

  bool ok_ = true;
  const qxv32u* token_[6] = {};
  const qxv32u* tz4x4_[16] = {};
  const qxv32u* tz2x2_[16] = {};
  const qxv32u* tz2x4_[16] = {};
  const qxv32u* runs_[16] = {};
  std::vector<const qxv32u*> built_;
};

}  // namespace qxvtest::cavlc
