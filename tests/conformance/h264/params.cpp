/*
 * Turns sequence and picture parameter sets into checked Sps and Pps values for the later decoding
 * steps. Both parsers read fields strictly in bitstream order, since the presence or width of one
 * field depends on earlier ones, and both confirm that the set ends at its stop bit. A PPS is
 * parsed against an SPS already in the table, which supplies its QP range, chroma format and
 * starting scaling lists. Out-of-range values return a corrupt error and features the decoder
 * lacks an unsupported one; in either case the output struct is left part-filled.
 */
#include "conformance/h264/params.h"

#include <string>

namespace qxvconf {

namespace {

// A weight of 16 at each position is the neutral scaling list, used when an SPS carries no lists.
const std::array<uint8_t, 16> kFlat16 = [] {
  std::array<uint8_t, 16> a{};
  a.fill(16);
  return a;
}();
const std::array<uint8_t, 64> kFlat64 = [] {
  std::array<uint8_t, 64> a{};
  a.fill(16);
  return a;
}();

// scaling_list(): fills `list` (zig-zag order) and reports
// useDefaultScalingMatrixFlag; delta_scale outside -128..127 is refused.
template <size_t N>
Error readScalingList(RbspReader& r, std::array<uint8_t, N>& list, bool& useDefault) {
  // Both start at 8, so the first delta is relative to 8, and a first delta of -8 gives 0, the
  // signal for the default list.
  int last = 8, next = 8;
  useDefault = false;
  for (size_t j = 0; j < N; ++j) {
    if (next != 0) {
      const int32_t delta = r.se();
      if (delta < -128 || delta > 127) return Error::corrupt("delta_scale outside -128..127");
      // Stored values are at least 1 and delta at least -128, so adding 256 keeps the sum positive
      // and % yields 0..255.
      next = (last + delta + 256) % 256;
      // Once next is 0 this branch is not entered again, so a flag set at j = 0 survives to the
      // end, while a zero at a later j leaves it false.
      useDefault = j == 0 && next == 0;
    }
    // A next of 0 repeats the last value through the rest of the list without reading more bits.
    // Deltas 8 and -16 store 16, then reach 0 and fill the list with 16. No entry can become 0,
    // because last starts at 8.
    list[j] = static_cast<uint8_t>(next == 0 ? last : next);
    last = list[j];
  }
  return {};
}

// Reads the present lists of an SPS or PPS and applies the fall-back rule:
// `fallback` gives lists 0, 3, 6 and 7 when absent: the defaults (rule A),
// or the sequence's lists (rule B, a PPS whose SPS carries lists).
Error readScalingLists(RbspReader& r, int count, const ScalingLists& fallback, ScalingLists& out) {
  // Lists must be handled in ascending order, since an absent one copies a list already settled in
  // this same loop. Lists from count upward are not touched and keep what the caller put in out.
  for (int i = 0; i < count; ++i) {
    const bool present = r.flag();
    bool useDefault = false;
    if (i < 6) {
      auto& l = out.list4x4[static_cast<size_t>(i)];
      if (present) {
        QXVCONF_TRY(readScalingList(r, l, useDefault));
        if (useDefault) l = i < 3 ? kDefault4x4Intra : kDefault4x4Inter;
      } else {
        // Lists 0..2 are intra and 3..5 inter, so 0 and 3 head their chains: an absent list 2
        // copies list 1, which may itself have copied list 0.
        l = (i == 0 || i == 3) ? fallback.list4x4[static_cast<size_t>(i)] : out.list4x4[static_cast<size_t>(i - 1)];
      }
    } else {
      const size_t k = static_cast<size_t>(i - 6);
      auto& l = out.list8x8[k];
      if (present) {
        QXVCONF_TRY(readScalingList(r, l, useDefault));
        if (useDefault) l = (k & 1) == 0 ? kDefault8x8Intra : kDefault8x8Inter;
      } else {
        // The 8x8 lists alternate intra and inter, so the predecessor of the same kind is two
        // back: list 8 (k = 2) copies list 6 (k = 0).
        l = k < 2 ? fallback.list8x8[k] : out.list8x8[k - 2];
      }
    }
  }
  return {};
}

ScalingLists defaultLists() {
  ScalingLists s;
  for (size_t i = 0; i < 6; ++i) s.list4x4[i] = i < 3 ? kDefault4x4Intra : kDefault4x4Inter;
  for (size_t i = 0; i < 6; ++i) s.list8x8[i] = (i & 1) == 0 ? kDefault8x8Intra : kDefault8x8Inter;
  return s;
}

ScalingLists flatLists() {
  ScalingLists s;
  for (auto& l : s.list4x4) l = kFlat16;
  for (auto& l : s.list8x8) l = kFlat64;
  return s;
}

// Profiles whose SPS carries the chroma format, bit depth and scaling fields. A wrong answer here
// would shift the reading of every field that follows in the SPS.
bool highProfile(int p) {
  switch (p) {
    case 100:
    case 110:
    case 122:
    case 244:
    case 44:
    case 83:
    case 86:
    case 118:
    case 128:
    case 138:
    case 139:
    case 134:
    case 135: return true;
    default: return false;
  }
}

// Nothing is kept; the reads only move the reader past the HRD parameters so that the VUI fields
// behind them line up.
Error skipHrd(RbspReader& r) {
  const uint32_t countMinus1 = r.ue();
  // Must precede the loop, which trusts this count: with i <= countMinus1, the largest uint32_t
  // value would never end it.
  if (countMinus1 > 31) return Error::corrupt("cpb_cnt_minus1 above 31");
  r.u(4);  // bit_rate_scale
  r.u(4);  // cpb_size_scale
  for (uint32_t i = 0; i <= countMinus1; ++i) {
    r.ue();    // bit_rate_value_minus1
    r.ue();    // cpb_size_value_minus1
    r.flag();  // cbr_flag
  }
  r.u(5);  // initial_cpb_removal_delay_length_minus1
  r.u(5);  // cpb_removal_delay_length_minus1
  r.u(5);  // dpb_output_delay_length_minus1
  r.u(5);  // time_offset_length
  return {};
}

// Keeps only the bitstream restriction flag with its reorder and buffering limits. The other
// fields are still read at their exact widths, because parseSps looks for the stop bit right after
// this call.
Error parseVui(RbspReader& r, Sps& s) {
  if (r.flag()) {                // aspect_ratio_info_present_flag
    if (r.u(8) == 255) r.u(32);  // Extended_SAR: sar_width, sar_height
  }
  if (r.flag()) r.flag();   // overscan_info_present_flag, overscan_appropriate_flag
  if (r.flag()) {           // video_signal_type_present_flag
    r.u(3);                 // video_format
    r.flag();               // video_full_range_flag
    if (r.flag()) r.u(24);  // colour_description_present_flag: primaries, transfer, matrix
  }
  if (r.flag()) {  // chroma_loc_info_present_flag
    r.ue();
    r.ue();
  }
  if (r.flag()) {  // timing_info_present_flag
    r.u(32);       // num_units_in_tick
    r.u(32);       // time_scale
    r.flag();      // fixed_frame_rate_flag
  }
  const bool nalHrd = r.flag();
  if (nalHrd) QXVCONF_TRY(skipHrd(r));
  const bool vclHrd = r.flag();
  if (vclHrd) QXVCONF_TRY(skipHrd(r));
  // Present once, after both HRD blocks, if at least one of them was there.
  if (nalHrd || vclHrd) r.flag();  // low_delay_hrd_flag
  r.flag();                        // pic_struct_present_flag
  s.bitstreamRestriction = r.flag();
  if (s.bitstreamRestriction) {
    r.flag();  // motion_vectors_over_pic_boundaries_flag
    r.ue();    // max_bytes_per_pic_denom
    r.ue();    // max_bits_per_mb_denom
    r.ue();    // log2_max_mv_length_horizontal
    r.ue();    // log2_max_mv_length_vertical
    const uint32_t reorder = r.ue(), buffering = r.ue();
    // Both at most MaxDpbFrames, which is at most 16.
    if (reorder > 16 || buffering > 16) return Error::corrupt("max_num_reorder_frames or max_dec_frame_buffering above 16");
    s.maxNumReorderFrames = static_cast<int>(reorder);
    s.maxDecFrameBuffering = static_cast<int>(buffering);
  }
  return {};
}

}  // namespace

// These four tables are in zig-zag order, like the lists read from the stream, so they can be
// assigned whole.
const std::array<uint8_t, 16> kDefault4x4Intra = {6, 13, 13, 20, 20, 20, 28, 28, 28, 28, 32, 32, 32, 37, 37, 42};
const std::array<uint8_t, 16> kDefault4x4Inter = {10, 14, 14, 20, 20, 20, 24, 24, 24, 24, 27, 27, 27, 30, 30, 34};
const std::array<uint8_t, 64> kDefault8x8Intra = {6,  10, 10, 13, 11, 13, 16, 16, 16, 16, 18, 18, 18, 18, 18, 23,
                                                  23, 23, 23, 23, 23, 25, 25, 25, 25, 25, 25, 25, 27, 27, 27, 27,
                                                  27, 27, 27, 27, 29, 29, 29, 29, 29, 29, 29, 31, 31, 31, 31, 31,
                                                  31, 33, 33, 33, 33, 33, 36, 36, 36, 36, 38, 38, 38, 40, 40, 42};
const std::array<uint8_t, 64> kDefault8x8Inter = {9,  13, 13, 15, 13, 15, 17, 17, 17, 17, 19, 19, 19, 19, 19, 21,
                                                  21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 22, 22, 24, 24, 24, 24,
                                                  24, 24, 24, 24, 25, 25, 25, 25, 25, 25, 25, 27, 27, 27, 27, 27,
                                                  27, 28, 28, 28, 28, 28, 30, 30, 30, 30, 32, 32, 32, 33, 33, 35};

// Maps a chroma QP index to the chroma QP. Values below 30, negative ones included, pass
// unchanged; from 30 the table grows more slowly, so 35 gives kHigh[5] = 33, and anything above 51
// is treated as 51, giving 39.
int chromaQpFromIndex(int qPI) {
  static constexpr uint8_t kHigh[22] = {29, 30, 31, 32, 32, 33, 34, 34, 35, 35, 36,
                                        36, 37, 37, 37, 38, 38, 38, 39, 39, 39, 39};
  if (qPI < 30) return qPI;
  return kHigh[(qPI > 51 ? 51 : qPI) - 30];
}

Error parseSps(RbspReader& r, Sps& s) {
  // Clears whatever an earlier parse left, so fields absent from this SPS hold their defaults.
  s = Sps{};
  s.profileIdc = static_cast<int>(r.u(8));
  s.constraintFlags = static_cast<int>(r.u(8));
  s.levelIdc = static_cast<int>(r.u(8));
  const uint32_t id = r.ue();
  if (id > 31) return Error::corrupt("seq_parameter_set_id " + std::to_string(id));
  s.id = static_cast<int>(id);
  s.scaling = flatLists();
  if (highProfile(s.profileIdc)) {
    const uint32_t cf = r.ue();
    if (cf > 3) return Error::corrupt("chroma_format_idc " + std::to_string(cf));
    s.chromaFormatIdc = static_cast<int>(cf);
    if (cf == 3) s.separateColourPlane = r.flag();
    const uint32_t bdY = r.ue(), bdC = r.ue();
    if (bdY > 6 || bdC > 6) return Error::corrupt("bit depth above 14");
    s.bitDepthLuma = 8 + static_cast<int>(bdY);
    s.bitDepthChroma = 8 + static_cast<int>(bdC);
    s.transformBypass = r.flag();
    s.scalingMatrixPresent = r.flag();
    // Eight lists are read below 4:4:4, so the last four 8x8 lists keep the flat values set above.
    // Absent lists fall back to the defaults, not to flat.
    if (s.scalingMatrixPresent) QXVCONF_TRY(readScalingLists(r, cf != 3 ? 8 : 12, defaultLists(), s.scaling));
  }
  const uint32_t log2Fn = r.ue();
  if (log2Fn > 12) return Error::corrupt("log2_max_frame_num_minus4");
  s.log2MaxFrameNum = 4 + static_cast<int>(log2Fn);
  const uint32_t poc = r.ue();
  if (poc > 2) return Error::corrupt("pic_order_cnt_type " + std::to_string(poc));
  s.pocType = static_cast<int>(poc);
  if (poc == 0) {
    const uint32_t l = r.ue();
    if (l > 12) return Error::corrupt("log2_max_pic_order_cnt_lsb_minus4");
    s.log2MaxPocLsb = 4 + static_cast<int>(l);
  } else if (poc == 1) {
    s.deltaPicOrderAlwaysZero = r.flag();
    s.offsetForNonRefPic = r.se();
    s.offsetForTopToBottomField = r.se();
    const uint32_t n = r.ue();
    // Bounds the loop and the growth of offsetForRefFrame before any offset is read.
    if (n > 255) return Error::corrupt("num_ref_frames_in_pic_order_cnt_cycle");
    for (uint32_t i = 0; i < n; ++i) s.offsetForRefFrame.push_back(r.se());
  }
  // MaxDpbFrames is at most 16.
  const uint32_t maxRefs = r.ue();
  if (maxRefs > 16) return Error::corrupt("max_num_ref_frames above 16");
  s.maxNumRefFrames = static_cast<int>(maxRefs);
  s.gapsInFrameNumAllowed = r.flag();
  // Sizes and crop offsets stay in the width they were read in until they
  // are known to be small.
  const uint32_t widthMinus1 = r.ue(), heightMinus1 = r.ue();
  s.frameMbsOnly = r.flag();
  if (!s.frameMbsOnly) s.mbAdaptiveFrameField = r.flag();
  s.direct8x8Inference = r.flag();
  s.cropping = r.flag();
  uint32_t crop[4] = {0, 0, 0, 0};  // left, right, top, bottom
  if (s.cropping)
    for (uint32_t& c : crop) c = r.ue();
  s.vuiPresent = r.flag();
  if (s.vuiPresent) QXVCONF_TRY(parseVui(r, s));
  // A miscounted field anywhere above shows up here. Decoder limits are tested afterwards, so an
  // SPS that ends wrongly is reported as corrupt, not as unsupported.
  if (!r.trailingBits()) return Error::corrupt("SPS does not end at its rbsp_stop_one_bit");

  // What the decoder handles.
  if (widthMinus1 > 511 || heightMinus1 > 511) return Error::unsupported("pictures above 8192 samples a side");
  s.widthMbs = static_cast<int>(widthMinus1) + 1;
  s.heightMapUnits = static_cast<int>(heightMinus1) + 1;
  if (s.chromaFormatIdc == 3) return Error::unsupported("4:4:4 chroma sampling (chroma_format_idc 3)");
  if (s.bitDepthLuma != s.bitDepthChroma) return Error::unsupported("different luma and chroma bit depths");
  if (s.bitDepthLuma > 14) return Error::unsupported("bit depth above 14");
  // The sums are 64-bit because two 32-bit offsets could wrap round to a small number. With 68
  // macroblock rows and a vertical crop unit of 2 the limit is 544, so top 0 and bottom 4 pass and
  // leave 1080 rows. Passing also proves that each offset fits the int casts below.
  if (uint64_t{crop[0]} + crop[1] >= static_cast<uint64_t>(16 * s.widthMbs / s.cropUnitX()) ||
      uint64_t{crop[2]} + crop[3] >= static_cast<uint64_t>(16 * s.heightMbs() / s.cropUnitY()))
    return Error::corrupt("frame cropping removes the whole picture");
  s.cropLeft = static_cast<int>(crop[0]);
  s.cropRight = static_cast<int>(crop[1]);
  s.cropTop = static_cast<int>(crop[2]);
  s.cropBottom = static_cast<int>(crop[3]);
  return {};
}

Error parsePps(RbspReader& r, const std::array<const Sps*, 32>& spsTable, Pps& p) {
  p = Pps{};
  const uint32_t id = r.ue();
  if (id > 255) return Error::corrupt("pic_parameter_set_id " + std::to_string(id));
  p.id = static_cast<int>(id);
  const uint32_t spsId = r.ue();
  // The SPS has to be in the table first; the range test on spsId runs before it is used as an
  // index.
  if (spsId > 31 || !spsTable[spsId]) return Error::corrupt("PPS refers to a missing SPS");
  p.spsId = static_cast<int>(spsId);
  const Sps& sps = *spsTable[spsId];
  p.cabac = r.flag();
  if (p.cabac) return Error::unsupported("CABAC entropy coding (entropy_coding_mode_flag 1)");
  p.bottomFieldPicOrderPresent = r.flag();
  // A non-zero count would be followed by slice group syntax that is not parsed here, so reading
  // cannot go on.
  if (r.ue() != 0) return Error::unsupported("slice groups (num_slice_groups_minus1 above 0)");
  const uint32_t l0 = r.ue(), l1 = r.ue();
  if (l0 > 31 || l1 > 31) return Error::corrupt("num_ref_idx_default_active_minus1 above 31");
  p.numRefIdxActive[0] = static_cast<int>(l0) + 1;
  p.numRefIdxActive[1] = static_cast<int>(l1) + 1;
  p.weightedPred = r.flag();
  p.weightedBipredIdc = static_cast<int>(r.u(2));
  // pic_init_qp_minus26 and pic_init_qs_minus26: -(26 + QpBdOffsetY)..25
  // and -26..25.
  const int32_t initQp = r.se(), initQs = r.se();
  if (initQp < -26 - sps.qpBdOffsetY() || initQp > 25) return Error::corrupt("pic_init_qp_minus26");
  if (initQs < -26 || initQs > 25) return Error::corrupt("pic_init_qs_minus26");
  // After the range check this lies in -QpBdOffsetY..51.
  p.picInitQp = 26 + initQp;
  p.picInitQs = 26 + initQs;
  p.chromaQpIndexOffset = r.se();
  p.deblockingControlPresent = r.flag();
  p.constrainedIntraPred = r.flag();
  p.redundantPicCntPresent = r.flag();
  // Defaults for a PPS that ends here: the second chroma offset equals the first and the scaling
  // lists are those of the SPS. The optional tail below overwrites them.
  p.secondChromaQpIndexOffset = p.chromaQpIndexOffset;
  p.scaling = sps.scaling;
  if (r.moreRbspData()) {
    p.transform8x8Mode = r.flag();
    p.scalingMatrixPresent = r.flag();
    // The 8x8 lists are sent only with the 8x8 transform: the count is 6 without it, 8 with it,
    // and 12 with it in 4:4:4. When 6 are read, the 8x8 lists stay as copied from the SPS.
    if (p.scalingMatrixPresent)
      QXVCONF_TRY(readScalingLists(r, 6 + (sps.chromaFormatIdc != 3 ? 2 : 6) * (p.transform8x8Mode ? 1 : 0),
                                   sps.scalingMatrixPresent ? sps.scaling : defaultLists(), p.scaling));
    p.secondChromaQpIndexOffset = r.se();
  }
  if (!r.trailingBits()) return Error::corrupt("PPS does not end at its rbsp_stop_one_bit");
  // Placed after the tail so that one test covers both offsets, whether the second was read or
  // copied from the first.
  if (p.chromaQpIndexOffset < -12 || p.chromaQpIndexOffset > 12 || p.secondChromaQpIndexOffset < -12 ||
      p.secondChromaQpIndexOffset > 12)
    return Error::corrupt("chroma_qp_index_offset outside -12..12");
  if (p.redundantPicCntPresent) return Error::unsupported("redundant pictures (redundant_pic_cnt_present_flag 1)");
  return {};
}

}  // namespace qxvconf
