// Hand-made H.264 streams for the conformance decoder's tests: RBSP bytes
// from written bits, NAL units with emulation prevention, and parameter
// sets and slices of one-picture streams.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "conformance/h264/error.h"
#include "support/bitwriter.h"

namespace qxvconf::synthetic {

using Bytes = std::vector<uint8_t>;
using qxvtest::BitWriter;

// The written bits, rbsp_trailing_bits appended, as bytes.
Bytes rbsp(BitWriter w);
// One Annex B NAL unit (four-byte start code) with emulation prevention.
Bytes nal(int refIdc, int type, const Bytes& payload);
Bytes cat(std::initializer_list<Bytes> parts);

// The scaling matrix flag and eight lists, each a raw delta_scale sequence
// (empty: the list is absent).
void writeScalingLists(BitWriter& w, bool present, const std::vector<std::vector<int>>& lists);

struct SpsSpec {
  int profile = 66;
  int chromaFormat = 1;
  bool frameMbsOnly = true;
  int widthMbs = 1, heightMbs = 1;
  int bitDepth = 8;              // luma and chroma (High profiles only)
  bool transformBypass = false;  // qpprime_y_zero_transform_bypass_flag (High profiles only)
  // Scaling lists (High profiles only), see writeScalingLists.
  bool scaling = false;
  std::vector<std::vector<int>> lists;
};
// An SPS: id 0, frame_num and POC lsb of 4 bits, POC type 0, one reference
// frame, no cropping, no VUI.
BitWriter spsBits(const SpsSpec& s);

struct PpsSpec {
  bool cabac = false;
  bool weighted = false;
  int sliceGroups = 1;
  bool high = false;  // the part with transform_8x8_mode_flag (set) and the lists
  bool scaling = false;
  std::vector<std::vector<int>> lists;
  int chromaQpOffset = 0;  // chroma_qp_index_offset (and second_chroma_qp_index_offset)
};
// A PPS: id 0 on SPS 0, one reference index, QP 26, deblocking control
// present.
BitWriter ppsBits(const PpsSpec& p);

// The header of an IDR slice of such a picture, loop filter off; for an
// SPS with frame_mbs_only_flag 0 with field_pic_flag `fieldPic` (0 or 1;
// a top field).
void idrSliceHeader(BitWriter& w, int sliceType, int fieldPic = -1);
// An IDR I slice of a one-macroblock picture: one Intra_16x16 macroblock
// with nothing coded (its DC block has TotalCoeff 0, unless `dropDcToken`
// leaves that code out).
BitWriter idrSliceBits(int sliceType, bool dropDcToken = false);
// An IDR I slice for an SPS with frame_mbs_only_flag 0 (and no MBAFF) of
// a picture one map unit large: a frame picture (field_pic_flag 0) of two
// such Intra_16x16 macroblocks one above the other, or (field_pic_flag 1)
// a top field.
BitWriter interlacedIdrSliceBits(bool fieldPic);

// Sample i of the I_PCM macroblock of pcmSliceBits, in syntax order (256
// luma, 64 Cb, 64 Cr).
inline int pcmSample(int i) { return (i * 7 + 1) & 255; }
// An IDR I slice of a picture two macroblocks wide (SpsSpec::widthMbs 2),
// loop filter off: I_PCM with the samples pcmSample(i), then I_16x16 in DC
// prediction with chroma DC prediction and nothing coded, its DC block's
// coeff_token read at nC 16 (the I_PCM neighbour counts 16 coefficients).
BitWriter pcmSliceBits();

// SPS, PPS and one IDR slice.
Bytes stream(const SpsSpec& s, const PpsSpec& p, const BitWriter& slice);

// A hand-made stream that must be refused: the error kind and a part of
// its message.
struct Refusal {
  const char* what;
  Bytes data;
  ErrorKind kind;
  const char* message;
};

}  // namespace qxvconf::synthetic
