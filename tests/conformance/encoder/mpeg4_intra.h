// A test-side MPEG-4 part 2 encoder of data-partitioned I-VOPs with
// reversible codes, for the library's MPEG-4 quantisers and writers (a
// stream the reference encoder cannot write but its decoder reads):
// headers, video packets, partitions and DC prediction written here, a
// double-precision forward DCT rounded to integers, levels by the
// library's intra quantiser with an H.263-method specification, the DC
// differentials by its DC writer and the AC codes by its reversible intra
// coefficient writer through the byte cursor. Its reconstruction
// dequantises through the library's intra inverse quantiser and transforms
// through the caller's inverse DCT.
//
// The stream: a VOL (176x144, rectangular, 8 bits, H.263 quantisation or a
// downloaded intra matrix, resync markers, data partitioning, reversible VLC), one
// I-VOP per source picture with its own vop_quant and intra_dc_vlc_thr 0,
// a video packet every three macroblock rows (its quant_scale moved from
// the VOP's), DQUANT on some macroblocks, no AC prediction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "conformance/encoder/source.h"
#include "conformance/h264/error.h"

namespace qxvconf::encoder {

// The reversible codes of one coded block: bits [begin, end) of the
// stream, and the levels they code (raster order, index 0 unused).
struct RvlcBlock {
  size_t begin = 0, end = 0;
  std::array<int16_t, 64> levels{};
};
// The texture partition of one video packet: its coded blocks in order.
struct RvlcPartition {
  std::vector<RvlcBlock> blocks;
};

struct Mpeg4Encoded : Encoded {
  std::vector<RvlcPartition> partitions;
};

// The H.263 quantisation method (quant_type 0).
Error encodeMpeg4IntraRvlc(const std::vector<Frame>& source, IdctFn idct, Mpeg4Encoded& out);
// The matrix method (quant_type 1) with a downloaded intra matrix.
Error encodeMpeg4IntraRvlcMatrix(const std::vector<Frame>& source, IdctFn idct, Mpeg4Encoded& out);

}  // namespace qxvconf::encoder
