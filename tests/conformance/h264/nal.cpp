/*
 * Cuts a byte stream into units at each 00 00 01, reads the one-byte header of each and passes the
 * rest through unescapeRbsp.
 */
#include "conformance/h264/nal.h"

namespace qxvconf {

std::vector<uint8_t> unescapeRbsp(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  out.reserve(size);
  int zeros = 0;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    // Clearing the count lets 00 00 03 00 00 03 lose both 03 bytes.
    if (zeros >= 2 && b == 3) {
      zeros = 0;
      continue;
    }
    out.push_back(b);
    zeros = b == 0 ? zeros + 1 : 0;
  }
  return out;
}

std::vector<NalUnit> splitAnnexB(const uint8_t* data, size_t size) {
  // Start positions of the units: the byte after each 0x000001.
  std::vector<size_t> starts;
  for (size_t i = 0; i + 2 < size; ++i) {
    if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
      starts.push_back(i + 3);
      i += 2;
    }
  }
  std::vector<NalUnit> units;
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t begin = starts[k];
    // A unit ends where the next start code begins; the loop below also strips the extra zero of a
    // four-byte start code.
    size_t end = k + 1 < starts.size() ? starts[k + 1] - 3 : size;
    while (end > begin && data[end - 1] == 0) --end;  // trailing_zero_8bits, zero_byte
    if (end <= begin) continue;
    NalUnit u;
    u.offset = begin;
    u.refIdc = (data[begin] >> 5) & 3;
    u.type = data[begin] & 31;
    u.rbsp = unescapeRbsp(data + begin + 1, end - begin - 1);
    units.push_back(std::move(u));
  }
  return units;
}

}  // namespace qxvconf
