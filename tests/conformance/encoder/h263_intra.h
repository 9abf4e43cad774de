// A test-side intra-only H.263 (baseline) encoder, for the library's H.263
// intra quantiser and coefficient writers: picture, GOB and macroblock
// layers written here, a double-precision forward DCT rounded to integers,
// levels and the INTRADC value by the library's intra quantiser, INTRADC
// by the library's DC writer and the TCOEF codes (escapes included) by its
// intra coefficient writer through the byte cursor. Its reconstruction
// dequantises through the library's intra inverse quantiser and transforms
// through the caller's inverse DCT.
//
// The stream: QCIF I pictures, one per source picture, each with its own
// PQUANT; a GOB header with GQUANT before every GOB but the first, and
// DQUANT changes between macroblocks; then the end-of-sequence code.
#pragma once

#include <vector>

#include "conformance/encoder/source.h"
#include "conformance/h264/error.h"

namespace qxvconf::encoder {

Error encodeH263Intra(const std::vector<Frame>& source, IdctFn idct, Encoded& out);

}  // namespace qxvconf::encoder
