/*
 * Builds tiny H.264 streams one syntax element at a time, for tests that need exact control over
 * each bit. The parameter-set and slice writers return bare syntax bits; stream passes each
 * through rbsp, which ends and byte-aligns it, then through nal, which adds start code, header and
 * escape bytes, and joins the results with cat. Nothing checks the pieces against each other: the
 * slice header assumes the 4-bit frame_num and POC fields set up by spsBits and the deblocking
 * control flag set by ppsBits, so a change to one writer must be carried into the others.
 */
#include "conformance/synthetic.h"

#include "conformance/h264/nal.h"

namespace qxvconf::synthetic {

// Taking the writer by value keeps the stop bit out of the caller's copy. Bits 101 become 1011
// 0000 (0xB0), and a writer already on a byte boundary gains a whole byte 0x80.
Bytes rbsp(BitWriter w) {
  w.putBit(1);
  while (w.size() % 8) w.putBit(0);
  Bytes b(w.size() / 8, 0);
  for (size_t i = 0; i < w.size(); ++i) b[i / 8] = static_cast<uint8_t>(b[i / 8] | (w.bit(i) << (7 - i % 8)));
  return b;
}

Bytes nal(int refIdc, int type, const Bytes& payload) {
  Bytes out = {0, 0, 0, 1, static_cast<uint8_t>((refIdc << 5) | type)};
  int zeros = 0;
  for (uint8_t b : payload) {
    // After two zero bytes a value of 0 to 3 could pass for a start code or an escape, so a 3 goes
    // in first and the run restarts: 0 0 0 0 becomes 0 0 3 0 0.
    if (zeros >= 2 && b <= 3) {
      out.push_back(3);
      zeros = 0;
    }
    out.push_back(b);
    zeros = b == 0 ? zeros + 1 : 0;
  }
  return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

void writeScalingLists(BitWriter& w, bool present, const std::vector<std::vector<int>>& lists) {
  w.putBit(present);
  if (!present) return;
  // Eight flags are written however many lists are given: missing entries count as absent, and
  // entries past the eighth are ignored.
  for (size_t i = 0; i < 8; ++i) {
    const bool listPresent = i < lists.size() && !lists[i].empty();
    w.putBit(listPresent);
    if (listPresent)
      for (int d : lists[i]) w.se(d);
  }
}

BitWriter spsBits(const SpsSpec& s) {
  BitWriter w;
  w.put(static_cast<uint64_t>(s.profile), 8);
  w.put(0, 8);   // constraint flags
  w.put(10, 8);  // level_idc
  w.ue(0);       // seq_parameter_set_id
  // Below profile 100 the chroma format, bit depth, bypass and scaling fields of the spec are not
  // written, so setting them changes nothing.
  if (s.profile >= 100) {
    w.ue(static_cast<uint32_t>(s.chromaFormat));
    if (s.chromaFormat == 3) w.putBit(0);
    w.ue(static_cast<uint32_t>(s.bitDepth - 8));  // bit_depth_luma_minus8
    w.ue(static_cast<uint32_t>(s.bitDepth - 8));  // bit_depth_chroma_minus8
    w.putBit(s.transformBypass);  // qpprime_y_zero_transform_bypass_flag
    writeScalingLists(w, s.scaling, s.lists);
  }
  w.ue(0);  // log2_max_frame_num_minus4
  w.ue(0);  // pic_order_cnt_type
  w.ue(0);  // log2_max_pic_order_cnt_lsb_minus4
  w.ue(1);  // max_num_ref_frames
  w.putBit(0);
  w.ue(static_cast<uint32_t>(s.widthMbs - 1));
  // The height counts map units: with frameMbsOnly false, one unit is two macroblock rows of the
  // frame.
  w.ue(static_cast<uint32_t>(s.heightMbs - 1));
  w.putBit(s.frameMbsOnly);
  if (!s.frameMbsOnly) w.putBit(0);
  w.putBit(1);  // direct_8x8_inference_flag
  w.putBit(0);  // frame_cropping_flag
  w.putBit(0);  // vui_parameters_present_flag
  return w;
}

BitWriter ppsBits(const PpsSpec& p) {
  BitWriter w;
  w.ue(0);
  w.ue(0);
  w.putBit(p.cabac);
  w.putBit(0);
  w.ue(static_cast<uint32_t>(p.sliceGroups - 1));
  w.ue(0);
  w.ue(0);
  w.putBit(p.weighted);
  w.put(0, 2);
  w.se(0);
  w.se(0);
  w.se(p.chromaQpOffset);
  w.putBit(1);  // deblocking_filter_control_present_flag
  w.putBit(0);
  w.putBit(0);
  if (p.high) {
    w.putBit(1);  // transform_8x8_mode_flag
    writeScalingLists(w, p.scaling, p.lists);
    w.se(p.chromaQpOffset);
  }
  return w;
}

void idrSliceHeader(BitWriter& w, int sliceType, int fieldPic) {
  w.ue(0);  // first_mb_in_slice
  w.ue(static_cast<uint32_t>(sliceType));
  w.ue(0);      // pic_parameter_set_id
  w.put(0, 4);  // frame_num
  // A negative fieldPic writes no flag at all, as the syntax has none when frame_mbs_only_flag is
  // 1.
  if (fieldPic >= 0) {
    w.putBit(fieldPic != 0);     // field_pic_flag
    if (fieldPic) w.putBit(0);  // bottom_field_flag
  }
  w.ue(0);      // idr_pic_id
  w.put(0, 4);  // pic_order_cnt_lsb
  w.putBit(0);  // no_output_of_prior_pics_flag
  w.putBit(0);  // long_term_reference_flag
  w.se(0);      // slice_qp_delta
  w.ue(1);      // disable_deblocking_filter_idc
}

BitWriter idrSliceBits(int sliceType, bool dropDcToken) {
  BitWriter w;
  idrSliceHeader(w, sliceType);
  w.ue(1);                        // mb_type I_16x16_0_0_0
  w.ue(0);                        // intra_chroma_pred_mode
  w.se(3);                        // mb_qp_delta
  if (!dropDcToken) w.putBit(1);  // coeff_token: TotalCoeff 0 at nC 0
  return w;
}

BitWriter interlacedIdrSliceBits(bool fieldPic) {
  BitWriter w;
  idrSliceHeader(w, 7, fieldPic ? 1 : 0);
  for (int mb = 0; mb < 2; ++mb) {
    w.ue(1);      // mb_type I_16x16_0_0_0
    w.ue(0);      // intra_chroma_pred_mode
    w.se(0);      // mb_qp_delta
    w.putBit(1);  // coeff_token: TotalCoeff 0 at nC 0
  }
  return w;
}

BitWriter pcmSliceBits() {
  BitWriter w;
  idrSliceHeader(w, 7);
  w.ue(25);  // I_PCM
  while (w.size() % 8) w.putBit(0);
  // The samples must start on a byte boundary, hence the zero bits above; 384 is 256 luma plus 2 *
  // 64 chroma.
  for (int i = 0; i < 384; ++i) w.put(static_cast<uint64_t>(pcmSample(i)), 8);
  w.ue(3);             // I_16x16_2_0_0: DC prediction, no coded blocks
  w.ue(0);             // intra_chroma_pred_mode: DC
  w.se(0);             // mb_qp_delta
  w.put(0b000011, 6);  // coeff_token of nC 16: TotalCoeff 0
  return w;
}

Bytes stream(const SpsSpec& s, const PpsSpec& p, const BitWriter& slice) {
  return cat({nal(3, kNalSps, rbsp(spsBits(s))), nal(3, kNalPps, rbsp(ppsBits(p))), nal(3, kNalIdrSlice, rbsp(slice))});
}

}  // namespace qxvconf::synthetic
