// Code lists of the MPEG-4 part 2, H.263 and H.261 coefficient codes,
// transcribed from the standards' tables (code words without their sign
// bit), and a test-side model writer of those bitstreams: a plain bit string
// that the tests render into bytes at any starting bit position. The models
// choose every code and escape from these lists and the standards' rules,
// independently of the library's tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qxvtest::m4ref {

struct RefCode {
  const char* bits;
  int last, run, level;
};
struct CodeList {
  const RefCode* codes;
  int count;
  const RefCode* begin() const { return codes; }
  const RefCode* end() const { return codes + count; }
};
CodeList tcoefInter();     // H.263 Table 16, MPEG-4 inter TCOEF
CodeList tcoefIntra();     // MPEG-4 intra TCOEF
CodeList tcoefAdvIntra();  // H.263 Annex I intra TCOEF
CodeList tcoeffH261();     // H.261 Table 5 (last always 0)
CodeList rvlcInter();      // MPEG-4 reversible codes, inter meanings
CodeList rvlcIntra();      // the same codes, intra meanings
// MPEG-4 dct_dc_size codes by size 0..12.
extern const char* const kDcSizeLuma[13];
extern const char* const kDcSizeChroma[13];

// The code of (last, run, level > 0), or null.
const RefCode* find(CodeList list, int last, int run, int level);
// LMAX: the largest level of (last, run), 0 for none.
int maxLevel(CodeList list, int last, int run);
// The largest run of (last, level), -1 for none.
int maxRun(CodeList list, int last, int level);

// Test-side byte writer: a bit string in stream order.
class BitString {
 public:
  void put(uint32_t v, int n);  // low n bits of v, most significant first
  void put(const char* bits);   // '0' and '1'; other characters are skipped
  void put(const BitString& o);
  size_t size() const { return b_.size(); }
  int bit(size_t i) const { return b_[i]; }
  std::string str() const;
  // The bits placed after `startPos` lead bits taken from the top of
  // `leadByte`, followed by `tailBytes` bytes of `tailFill`; the partial last
  // byte of the bits is completed from `tailFill`'s bits too.
  std::vector<uint8_t> bytes(int startPos, uint8_t leadByte, int tailBytes, uint8_t tailFill) const;

 private:
  std::vector<uint8_t> b_;
};

// Whether the `width`-bit window (first bit most significant) begins with
// `bits`.
bool windowBeginsWith(uint32_t window, int width, const std::string& bits);

// The bytes that hold `s` from bit position `pos` (the lead bits and the
// bits after s pseudo-random from `seed`), ending 3 bytes past the byte that
// holds bit `lastBit` of s: the furthest a forward reader may look when that
// is the last bit it consumes.
std::vector<uint8_t> forwardBytes(const BitString& s, int pos, size_t lastBit, uint64_t seed);

// A coded coefficient: last flag, zero run before it, signed level.
struct Event {
  int last, run, level;
};

// MPEG-4 TCOEF forms: the regular code, or escape modes 1, 2 and 3.
enum class Esc { None, Mode1, Mode2, Mode3 };
// Writes the event in the given form; false (nothing written) when that
// form cannot carry it.
bool putTcoef(BitString& s, CodeList list, const Event& e, Esc form);
// MPEG-4 reversible code, or its 30-bit escape.
bool putRvlc(BitString& s, CodeList list, const Event& e, bool escape);
// MPEG-4 intra DC differential (-4095..4095).
void putDcMpeg4(BitString& s, int dc, bool chroma);

// H.263 forms: the regular code, the 22-bit escape, the 33-bit escape of
// modified quantisation.
enum class H263Form { Code, Escape, ExtEscape };
bool putH263(BitString& s, CodeList list, const Event& e, H263Form form);
// H.261: run-level code or the 20-bit escape (level -127..127, not 0).
bool putH261(BitString& s, int run, int level, bool escape);

}  // namespace qxvtest::m4ref
