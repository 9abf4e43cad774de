// Annex B byte stream: splitting at start codes, the NAL unit header and
// the removal of emulation prevention bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxvconf {

struct NalUnit {
  int refIdc = 0;
  int type = 0;
  std::vector<uint8_t> rbsp;  // payload after the header, emulation prevention removed
  size_t offset = 0;          // byte offset of the unit's first byte in the stream
};

// The NAL units of an Annex B stream, in stream order. Bytes before the
// first start code are ignored; trailing zero bytes of each unit are dropped.
std::vector<NalUnit> splitAnnexB(const uint8_t* data, size_t size);

// Removes every 0x03 byte that follows two zero bytes.
std::vector<uint8_t> unescapeRbsp(const uint8_t* data, size_t size);

enum NalType : int {
  kNalSlice = 1,
  kNalSliceDataA = 2,
  kNalSliceDataB = 3,
  kNalSliceDataC = 4,
  kNalIdrSlice = 5,
  kNalSei = 6,
  kNalSps = 7,
  kNalPps = 8,
  kNalAud = 9,
  kNalEndOfSeq = 10,
  kNalEndOfStream = 11,
  kNalFiller = 12,
  kNalSpsExt = 13,
  kNalPrefix = 14,
  kNalSubsetSps = 15,
  kNalAuxSlice = 19,
  kNalSliceExt = 20,
  kNalSliceExtDepth = 21,
};

}  // namespace qxvconf
