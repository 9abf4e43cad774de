// The MPEG-1/2 variable-length codes of 13818-2 Annex B (the same codes as
// 11172-2 Annex B for the DC sizes and the coefficients), transcribed as
// bit strings:
//   B.12 dct_dc_size_luminance, B.13 dct_dc_size_chrominance,
//   B.14 DCT coefficients table zero, B.15 DCT coefficients table one.
// Coefficient codes are listed without their sign bit s; the escape prefix
// is 000001 in both tables. Also: code lists in the library's list format
// for its decode-table and encode-table builders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxvtest::mpeg12 {

struct SizeCode {
  const char* bits;
  int size;
};
struct CoefCode {
  const char* bits;  // without the sign bit
  int run, level;
};
struct CoefTable {
  const CoefCode* codes;
  int count;
  const char* eob;
  const char* name;
};

extern const SizeCode kDCSizeLuma[12];    // B.12
extern const SizeCode kDCSizeChroma[12];  // B.13
extern const CoefTable kTableB14;
extern const CoefTable kTableB15;
inline constexpr const char* kEscape = "000001";

// The code of (run, |level|) in a table, or null.
const CoefCode* findCode(const CoefTable& t, int run, int magnitude);

// List of lookup widths and records for the library's builders.
std::vector<int32_t> dcSizeList(const SizeCode* codes, const std::vector<int>& widths);
// Run-level records: both signs of every code (sign bit 0 positive), end of
// block as run 254 and the escape prefix as run 255 (level 0).
std::vector<int32_t> coefList(const CoefTable& t, const std::vector<int>& widths);

// Value of a bit string.
uint32_t bitsValue(const std::string& s);

}  // namespace qxvtest::mpeg12
