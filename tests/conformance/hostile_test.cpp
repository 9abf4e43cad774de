// Hostile streams: hand-made streams whose syntax elements take values of
// 2^31 and more (read as 32-bit Exp-Golomb codes) in the parameter sets,
// slice headers and reference syntax, and streams that change the picture
// size, bit depth or chroma format without an IDR picture. Each ends in an
// error naming the element or the fault, or decodes to the pictures worked
// out below, in every option set and through qxvmd-h264-check (status 3 or
// 2 with the message); the sanitizer build watches for undefined arithmetic.
//
// The streams are committed in fixtures/hostile/<name>.264; this file is how
// they are made: with QXVMD_WRITE_HOSTILE=1 the first test writes them there,
// otherwise it checks that the committed files are these bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "conformance/check_command.h"
#include "conformance/fixtures.h"
#include "conformance/h264/decoder.h"
#include "conformance/synthetic.h"

namespace {

using namespace qxvconf;
using namespace qxvconf::synthetic;

constexpr uint32_t k2e31 = 0x80000000u;     // 2^31
constexpr uint32_t kMaxCode = 0xFFFFFFFEu;  // the largest code number of 31 leading zeros
constexpr int32_t kSeMax = 0x7FFFFFFF;      // 2^31 - 1, the largest se(v) of 32 bits

// An SPS with every field that the streams push to an extreme.
struct Sps {
  int profile = 66;
  uint32_t chromaFormat = 1, bitDepthMinus8 = 0;
  bool scaling = false;
  int32_t firstDelta = 0;  // delta_scale of list 0's first entry (scaling)
  uint32_t pocType = 0;
  uint32_t maxRefs = 1;
  uint32_t widthMinus1 = 0, heightMinus1 = 0;
  bool cropping = false;
  uint32_t crop[4] = {0, 0, 0, 0};
};

Bytes spsNal(const Sps& s) {
  BitWriter w;
  w.put(static_cast<uint64_t>(s.profile), 8);
  w.put(0, 8);   // constraint flags
  w.put(30, 8);  // level_idc
  w.ue(0);       // seq_parameter_set_id
  if (s.profile >= 100) {
    w.ue(s.chromaFormat);
    w.ue(s.bitDepthMinus8);  // luma
    w.ue(s.bitDepthMinus8);  // chroma
    w.putBit(0);             // qpprime_y_zero_transform_bypass_flag
    w.putBit(s.scaling);     // seq_scaling_matrix_present_flag
    if (s.scaling) {
      w.putBit(1);  // list 0 present
      w.se(s.firstDelta);
      for (int i = 1; i < 8; ++i) w.putBit(0);
    }
  }
  w.ue(0);  // log2_max_frame_num_minus4
  w.ue(s.pocType);
  if (s.pocType == 0) w.ue(0);  // log2_max_pic_order_cnt_lsb_minus4
  w.ue(s.maxRefs);
  w.putBit(0);  // gaps_in_frame_num_value_allowed_flag
  w.ue(s.widthMinus1);
  w.ue(s.heightMinus1);
  w.putBit(1);  // frame_mbs_only_flag
  w.putBit(1);  // direct_8x8_inference_flag
  w.putBit(s.cropping);
  if (s.cropping)
    for (uint32_t c : s.crop) w.ue(c);
  w.putBit(0);  // vui_parameters_present_flag
  return nal(3, kNalSps, rbsp(w));
}

struct Pps {
  uint32_t sliceGroupsMinus1 = 0;
  bool bottomFieldPocPresent = false;
  bool weighted = false;
  int32_t initQpMinus26 = 0, initQsMinus26 = 0;
};

Bytes ppsNal(const Pps& p) {
  BitWriter w;
  w.ue(0);  // pic_parameter_set_id
  w.ue(0);  // seq_parameter_set_id
  w.putBit(0);  // entropy_coding_mode_flag
  w.putBit(p.bottomFieldPocPresent);
  w.ue(p.sliceGroupsMinus1);
  w.ue(0);  // num_ref_idx_l0_default_active_minus1
  w.ue(0);  // num_ref_idx_l1_default_active_minus1
  w.putBit(p.weighted);
  w.put(0, 2);  // weighted_bipred_idc
  w.se(p.initQpMinus26);
  w.se(p.initQsMinus26);
  w.se(0);      // chroma_qp_index_offset
  w.putBit(1);  // deblocking_filter_control_present_flag
  w.putBit(0);  // constrained_intra_pred_flag
  w.putBit(0);  // redundant_pic_cnt_present_flag
  return nal(3, kNalPps, rbsp(w));
}

// An IDR I slice of `mbs` macroblocks, each I_16x16 in DC prediction with
// chroma DC prediction and nothing coded: every sample 2^(depth - 1).
struct Idr {
  int mbs = 1;
  uint32_t firstMb = 0;
  int32_t qpDelta = 0;
  uint32_t idrPicId = 0;
  bool bottomDelta = false;  // delta_pic_order_cnt_bottom present
  int32_t deltaPocBottom = 0;
};

Bytes idrNal(const Idr& s) {
  BitWriter w;
  w.ue(s.firstMb);
  w.ue(7);      // slice_type I
  w.ue(0);      // pic_parameter_set_id
  w.put(0, 4);  // frame_num
  w.ue(s.idrPicId);
  w.put(0, 4);  // pic_order_cnt_lsb
  if (s.bottomDelta) w.se(s.deltaPocBottom);
  w.putBit(0);  // no_output_of_prior_pics_flag
  w.putBit(0);  // long_term_reference_flag
  w.se(s.qpDelta);
  w.ue(1);  // disable_deblocking_filter_idc
  for (int i = 0; i < s.mbs; ++i) {
    w.ue(3);      // I_16x16_2_0_0: DC prediction, no coded blocks
    w.ue(0);      // intra_chroma_pred_mode DC
    w.se(0);      // mb_qp_delta
    w.putBit(1);  // Intra16x16DCLevel coeff_token: TotalCoeff 0 at nC 0
  }
  return nal(3, kNalIdrSlice, rbsp(w));
}

// A P slice (frame_num 1, POC lsb 2) whose macroblocks are all skipped,
// with the optional parts the streams push to an extreme.
struct PSlice {
  int mbs = 1;
  bool modification = false;
  uint32_t absDiffMinus1 = 0;
  bool weights = false;  // pred_weight_table (the PPS's weighted_pred_flag)
  uint32_t lumaDenom = 0;
  std::vector<std::pair<uint32_t, uint32_t>> mmcos{};  // operation, its one value
  bool bottomDelta = false;  // delta_pic_order_cnt_bottom present
  int32_t deltaPocBottom = 0;
};

Bytes pNal(const PSlice& s) {
  BitWriter w;
  w.ue(0);      // first_mb_in_slice
  w.ue(5);      // slice_type P
  w.ue(0);      // pic_parameter_set_id
  w.put(1, 4);  // frame_num
  w.put(2, 4);  // pic_order_cnt_lsb
  if (s.bottomDelta) w.se(s.deltaPocBottom);
  w.putBit(0);  // num_ref_idx_active_override_flag
  w.putBit(s.modification);
  if (s.modification) {
    w.ue(0);  // modification_of_pic_nums_idc: subtract
    w.ue(s.absDiffMinus1);
    w.ue(3);
  }
  if (s.weights) {
    w.ue(s.lumaDenom);
    w.ue(0);      // chroma_log2_weight_denom
    w.putBit(0);  // luma_weight_l0_flag
    w.putBit(0);  // chroma_weight_l0_flag
  }
  w.putBit(!s.mmcos.empty());  // adaptive_ref_pic_marking_mode_flag
  if (!s.mmcos.empty()) {
    for (const auto& [op, value] : s.mmcos) {
      w.ue(op);
      w.ue(value);
    }
    w.ue(0);
  }
  w.se(0);  // slice_qp_delta
  w.ue(1);  // disable_deblocking_filter_idc
  w.ue(static_cast<uint32_t>(s.mbs));  // mb_skip_run
  return nal(2, kNalSlice, rbsp(w));
}

Bytes head(const Sps& s = {}, const Pps& p = {}) { return cat({spsNal(s), ppsNal(p)}); }

Sps high(uint32_t chromaFormat, uint32_t depthMinus8) {
  Sps s;
  s.profile = chromaFormat == 2 ? 122 : 110;
  s.chromaFormat = chromaFormat;
  s.bitDepthMinus8 = depthMinus8;
  return s;
}

// A picture the stream must give: its size and depth, every sample the
// same value (2^(depth - 1)).
struct Picture {
  int width, height, depth;
};

struct Hostile {
  const char* name;
  Bytes data;
  std::vector<Picture> pictures;  // handed out before the error (or all of them)
  ErrorKind kind;                 // EndOfStream: a correct decode
  const char* message;            // a part of the error's message
};

std::vector<Hostile> hostileStreams() {
  const auto sps = [](auto change) {
    Sps s;
    change(s);
    return s;
  };
  const auto pps = [](auto change) {
    Pps p;
    change(p);
    return p;
  };
  const Bytes idr = idrNal({});
  const Picture gray{16, 16, 8};
  Sps crop = sps([](Sps& s) {
    s.cropping = true;
    s.crop[0] = 0x7FFFFFFF;
    s.crop[1] = 0x7FFFFFFF;
  });
  Sps scaling = high(1, 0);
  scaling.scaling = true;
  scaling.firstDelta = kSeMax;
  Pps weighted = pps([](Pps& p) { p.weighted = true; });
  Pps bottom = pps([](Pps& p) { p.bottomFieldPocPresent = true; });
  return {
      // Parameter sets.
      {"sps_width_2e31", cat({head(sps([](Sps& s) { s.widthMinus1 = k2e31; })), idr}), {}, ErrorKind::Unsupported,
       "pictures above 8192 samples a side"},
      {"sps_height_max", cat({head(sps([](Sps& s) { s.heightMinus1 = kMaxCode; })), idr}), {}, ErrorKind::Unsupported,
       "pictures above 8192 samples a side"},
      {"sps_crop_2e31", cat({head(crop), idr}), {}, ErrorKind::Corrupt, "frame cropping removes the whole picture"},
      {"sps_scaling_delta", cat({head(scaling), idr}), {}, ErrorKind::Corrupt, "delta_scale outside -128..127"},
      {"sps_max_refs", cat({head(sps([](Sps& s) { s.maxRefs = kMaxCode; })), idr}), {}, ErrorKind::Corrupt,
       "max_num_ref_frames above 16"},
      {"pps_slice_groups_max", cat({head({}, pps([](Pps& p) { p.sliceGroupsMinus1 = kMaxCode; })), idr}), {},
       ErrorKind::Unsupported, "slice groups"},
      {"pps_init_qp_2e31", cat({head({}, pps([](Pps& p) { p.initQpMinus26 = kSeMax; })), idr}), {}, ErrorKind::Corrupt,
       "pic_init_qp_minus26"},
      {"pps_init_qs_2e31", cat({head({}, pps([](Pps& p) { p.initQsMinus26 = kSeMax; })), idr}), {},
       ErrorKind::Corrupt, "pic_init_qs_minus26"},
      // Slice headers.
      {"slice_first_mb_max", cat({head(), idrNal({.firstMb = kMaxCode})}), {}, ErrorKind::Corrupt,
       "first_mb_in_slice past the picture"},
      {"slice_qp_delta_2e31", cat({head(), idrNal({.qpDelta = kSeMax})}), {}, ErrorKind::Corrupt,
       "slice QP outside its range"},
      {"slice_qp_delta_minus_2e31", cat({head(), idrNal({.qpDelta = -kSeMax})}), {}, ErrorKind::Corrupt,
       "slice QP outside its range"},
      // (A slice header refused before the IDR picture is known to be
      // whole: nothing comes out.)
      {"slice_weight_denom_max", cat({head({}, weighted), idr, pNal({.weights = true, .lumaDenom = kMaxCode})}), {},
       ErrorKind::Corrupt, "log2_weight_denom above 7"},
      {"slice_poc_bottom_2e31",
       cat({head({}, bottom), idrNal({.bottomDelta = true}), pNal({.bottomDelta = true, .deltaPocBottom = kSeMax})}),
       {gray}, ErrorKind::Corrupt, "picture order count outside 32 bits"},
      // Reference lists and marking.
      {"refs_abs_diff_max", cat({head(), idr, pNal({.modification = true, .absDiffMinus1 = kMaxCode})}), {gray},
       ErrorKind::Corrupt, "abs_diff_pic_num_minus1 too large"},
      {"refs_abs_diff_2e31", cat({head(), idr, pNal({.modification = true, .absDiffMinus1 = k2e31 - 1})}), {gray},
       ErrorKind::Corrupt, "abs_diff_pic_num_minus1 too large"},
      {"refs_mmco1_2e31", cat({head(), idr, pNal({.mmcos = {{1, k2e31}}})}), {gray}, ErrorKind::Corrupt,
       "memory_management_control_operation 1 names no frame"},
      {"refs_mmco4_2e31", cat({head(), idr, pNal({.mmcos = {{4, k2e31}}})}), {gray}, ErrorKind::Corrupt,
       "max_long_term_frame_idx_plus1 above max_num_ref_frames"},
      {"refs_mmco6_2e31", cat({head(), idr, pNal({.mmcos = {{4, 1}, {6, k2e31}}})}), {gray}, ErrorKind::Corrupt,
       "LongTermFrameIdx above its maximum"},
      // References from another sequence: a new SPS (same id) and a P
      // picture without an IDR picture.
      {"seq_size_change", cat({head(), idr, spsNal(sps([](Sps& s) { s.widthMinus1 = 1; })), ppsNal({}), pNal({.mbs = 2})}),
       {gray}, ErrorKind::Corrupt, "changes the picture size, bit depth or chroma format"},
      {"seq_depth_change", cat({head(high(1, 0)), idr, spsNal(high(1, 2)), ppsNal({}), pNal({})}), {gray},
       ErrorKind::Corrupt, "changes the picture size, bit depth or chroma format"},
      {"seq_chroma_change", cat({head(high(1, 0)), idr, spsNal(high(2, 0)), ppsNal({}), pNal({})}), {gray},
       ErrorKind::Corrupt, "changes the picture size, bit depth or chroma format"},
      // The same changes at an IDR picture start a new sequence: the old
      // pictures come out, the new ones decode (the P picture predicts from
      // the new IDR picture).
      {"seq_new_idr",
       cat({head(), idr, spsNal(sps([](Sps& s) { s.widthMinus1 = 1; })), ppsNal({}), idrNal({.mbs = 2, .idrPicId = 1}),
            pNal({.mbs = 2}), spsNal(high(2, 2)), ppsNal({}), idrNal({.mbs = 1, .idrPicId = 2}), pNal({})}),
       {gray, {32, 16, 8}, {32, 16, 8}, {16, 16, 10}, {16, 16, 10}}, ErrorKind::EndOfStream, ""},
  };
}

std::string hostilePath(const std::string& name) { return fixtures::dir() + "/hostile/" + name + ".264"; }

std::vector<DecoderOptions> optionSets() {
  return {{InterEntries::Block, false, false, ChromaEntries::Planar},
          {InterEntries::Expanded, true, false, ChromaEntries::Interleaved},
          {InterEntries::Block, true, true, ChromaEntries::Interleaved},
          {InterEntries::Expanded, false, true, ChromaEntries::Planar},
          {InterEntries::EdgeRows, false, false, ChromaEntries::Planar}};
}

TEST(ConformanceHostile, CommittedStreamsAreTheseBytes) {
  const bool write = std::getenv("QXVMD_WRITE_HOSTILE") != nullptr;
  for (const Hostile& h : hostileStreams()) {
    if (write) {
      std::ofstream f(hostilePath(h.name), std::ios::binary | std::ios::trunc);
      f.write(reinterpret_cast<const char*>(h.data.data()), static_cast<std::streamsize>(h.data.size()));
      ASSERT_TRUE(f.good()) << hostilePath(h.name);
    }
    EXPECT_EQ(readFileBytes(hostilePath(h.name)), h.data) << h.name;
  }
}

TEST(ConformanceHostile, EndInANamedErrorOrDecodeInEveryOptionSet) {
  for (const Hostile& h : hostileStreams())
    for (const DecoderOptions& o : optionSets()) {
      SCOPED_TRACE(h.name);
      Decoder dec(o);
      dec.open(h.data);
      size_t n = 0;
      Error e;
      for (;; ++n) {
        Frame f;
        e = dec.nextPicture(f);
        if (e) break;
        ASSERT_LT(n, h.pictures.size()) << "one picture more than expected";
        const Picture& want = h.pictures[n];
        EXPECT_EQ(f.width, want.width);
        EXPECT_EQ(f.height, want.height);
        EXPECT_EQ(f.bitDepth, want.depth);
        const uint16_t v = static_cast<uint16_t>(1u << (want.depth - 1));
        for (int p = 0; p < 3; ++p)
          for (uint16_t s : f.planes[static_cast<size_t>(p)]) ASSERT_EQ(s, v) << "picture " << n << " plane " << p;
      }
      EXPECT_EQ(n, h.pictures.size());
      EXPECT_EQ(e.kind, h.kind) << e.what;
      EXPECT_NE(e.what.find(h.message), std::string::npos) << e.what;
    }
}

// The command on the committed files: status 3 (damaged) or 2 (unsupported)
// naming the fault, or 0 for the stream that decodes.
TEST(ConformanceHostile, TheCheckCommandNamesTheFault) {
  if (!checkCommandBuilt()) GTEST_SKIP() << "qxvmd-h264-check is not part of this build";
  for (const Hostile& h : hostileStreams()) {
    const CommandResult r = runCheckCommand({"--md5", hostilePath(h.name)});
    const int want = h.kind == ErrorKind::EndOfStream ? 0 : h.kind == ErrorKind::Unsupported ? 2 : 3;
    EXPECT_EQ(r.status, want) << h.name << ": " << r.output;
    EXPECT_NE(r.output.find(h.message), std::string::npos) << h.name << ": " << r.output;
  }
}

}  // namespace
