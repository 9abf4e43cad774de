// slice_data() and the CAVLC macroblock layer of I, P and B slices (H.264
// 7.3.4, 7.3.5), with the derivations that parsing and reconstruction need:
// neighbour availability (6.4), nC (9.2.1), QP, intra prediction modes
// (8.3.1.1, 8.3.2.1) and motion vectors (8.4.1), direct prediction
// (8.4.1.2) included. Residual blocks are read
// with the library's CAVLC decoders into the picture's coefficient buffer.
#pragma once

#include <memory>

#include "conformance/h264/bitreader.h"
#include "conformance/h264/error.h"
#include "conformance/h264/picture.h"

namespace qxvtest::cavlc {
class BuiltTables;
}

namespace qxvconf {

// The coeff_token, total_zeros and run_before decode tables, built once with
// the library's table builder from the standard's code lists.
class CavlcTables {
 public:
  CavlcTables();
  ~CavlcTables();
  CavlcTables(const CavlcTables&) = delete;
  CavlcTables& operator=(const CavlcTables&) = delete;
  bool ok() const;
  const qxvtest::cavlc::BuiltTables& tables() const { return *tables_; }

 private:
  std::unique_ptr<qxvtest::cavlc::BuiltTables> tables_;
};

// Parses slice_data() of slice `sliceIndex` of `pic` (whose header, PPS and
// SPS are in place) from `r`, which stands at the first bit after the slice
// header. Fills the macroblocks the slice covers.
Error parseSliceData(RbspReader& r, const CavlcTables& tables, ParsedPicture& pic, int sliceIndex);

// Table 9-4: coded_block_pattern by codeNum, for ChromaArrayType 1 and 2
// (48 codes) and 0 or 3 (16 codes); column 0 Intra_4x4 / Intra_8x8, column
// 1 Inter.
extern const uint8_t kCbpChroma12[48][2];
extern const uint8_t kCbpChroma03[16][2];

// Position of 4x4 luma block luma4x4BlkIdx inside its macroblock, in
// samples.
inline int blkX(int blk) { return 8 * ((blk >> 2) & 1) + 4 * (blk & 1); }
inline int blkY(int blk) { return 8 * (blk >> 3) + 4 * ((blk >> 1) & 1); }
inline int blkAt(int x, int y) { return 8 * (y / 8) + 4 * (x / 8) + 2 * ((y % 8) / 4) + ((x % 8) / 4); }

}  // namespace qxvconf
