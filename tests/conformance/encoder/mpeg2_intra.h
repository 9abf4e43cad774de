// A test-side intra-only MPEG-2 video encoder, for the library's MPEG-2
// forward quantiser and block writers: headers and the macroblock layer
// written here, a double-precision forward DCT rounded to integers, AC
// levels by the library's intra quantiser, the intra DC quantised here,
// and every block's codes (DC differential, run-level pairs, escapes, end
// of block) by the library's intra block writer through the word write
// cursor. Its own reconstruction dequantises through the library's intra
// inverse quantiser and transforms through the caller's inverse DCT.
//
// The stream: one sequence (176x144, 4:2:0, progressive, main profile),
// then one I picture per source picture, each with its own
// intra_dc_precision (8 to 11 bits), intra_vlc_format, scan, q_scale_type
// and (from the third picture on) a downloaded intra matrix, one slice per
// macroblock row, and quantiser changes between macroblocks.
#pragma once

#include <cstdint>
#include <vector>

#include "conformance/encoder/source.h"
#include "conformance/h264/error.h"
#include "conformance/h264/exports.h"
#include "conformance/h264/frame.h"

namespace qxvconf::encoder {

Error encodeMpeg2Intra(const std::vector<Frame>& source, IdctFn idct, Encoded& out);

}  // namespace qxvconf::encoder
