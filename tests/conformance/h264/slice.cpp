/*
 * Reads one slice header in bitstream order into a SliceHeader, with the PPS the slice names and
 * that PPS's SPS deciding which fields are present. Since each field's position depends on those
 * before it, a read left out or added shifts everything after it, and some values are read only to
 * be dropped. Ranges are mostly checked as values arrive, while running out of data is checked
 * once near the end. ReferenceState takes its order count, list modification and marking syntax
 * from the result.
 */
#include "conformance/h264/slice.h"

#include <string>

namespace qxvconf {

Error parseSliceHeader(RbspReader& r, int nalType, int nalRefIdc, const std::array<const Pps*, 256>& ppsTable,
                       const std::array<const Sps*, 32>& spsTable, SliceHeader& h) {
  // Starts from defaults, because absent fields are not written below and the vectors are only
  // appended to.
  h = SliceHeader{};
  h.nalType = nalType;
  h.nalRefIdc = nalRefIdc;
  h.idr = nalType == 5;
  const uint32_t firstMb = r.ue();  // checked against the picture's size below
  const uint32_t st = r.ue();
  if (st > 9) return Error::corrupt("slice_type " + std::to_string(st));
  h.sliceTypeRaw = static_cast<int>(st);
  h.type = static_cast<SliceType>(st % 5);
  if (h.type == SliceType::SP || h.type == SliceType::SI) return Error::unsupported("SP and SI slices");
  const uint32_t ppsId = r.ue();
  if (ppsId > 255 || !ppsTable[ppsId]) return Error::corrupt("slice refers to a missing PPS");
  h.ppsId = static_cast<int>(ppsId);
  const Pps& pps = *ppsTable[ppsId];
  // Precondition: the SPS that a listed PPS names is present in spsTable.
  const Sps& sps = *spsTable[static_cast<size_t>(pps.spsId)];
  if (h.idr && h.type != SliceType::I) return Error::corrupt("IDR picture with a P or B slice");
  if (sps.separateColourPlane) r.u(2);  // colour_plane_id
  h.frameNum = r.u(sps.log2MaxFrameNum);
  // The flag is in the stream only when frameMbsOnly is false, and the short circuit reads it only
  // then.
  if (!sps.frameMbsOnly && r.flag()) return Error::unsupported("field pictures (field_pic_flag 1)");
  h.mbaff = sps.mbAdaptiveFrameField;
  if (h.idr) h.idrPicId = r.ue();
  // Type 0 codes the low part of the count and type 1 corrections to an expected count; type 2
  // codes nothing here, as its count follows from frame_num.
  if (sps.pocType == 0) {
    h.pocLsb = r.u(sps.log2MaxPocLsb);
    if (pps.bottomFieldPicOrderPresent) h.deltaPocBottom = r.se();
  }
  if (sps.pocType == 1 && !sps.deltaPicOrderAlwaysZero) {
    h.deltaPoc[0] = r.se();
    if (pps.bottomFieldPicOrderPresent) h.deltaPoc[1] = r.se();
  }
  // redundant_pic_cnt_present_flag is 0 (the PPS parser refuses it).
  h.numRefIdxActive = pps.numRefIdxActive[0];
  // The PPS counts are defaults that the override below may replace for this slice.
  h.numRefIdxActive1 = h.type == SliceType::B ? pps.numRefIdxActive[1] : 0;
  if (h.type == SliceType::B) h.directSpatialMvPred = r.flag();
  if (h.type == SliceType::P || h.type == SliceType::B) {
    if (r.flag()) {  // num_ref_idx_active_override_flag
      const uint32_t n = r.ue();
      if (n > 31) return Error::corrupt("num_ref_idx_l0_active_minus1 above 31");
      // Coded minus one, so the highest value, 31, means 32 entries.
      h.numRefIdxActive = static_cast<int>(n) + 1;
      if (h.type == SliceType::B) {
        const uint32_t n1 = r.ue();
        if (n1 > 31) return Error::corrupt("num_ref_idx_l1_active_minus1 above 31");
        h.numRefIdxActive1 = static_cast<int>(n1) + 1;
      }
    }
    // ref_pic_list_modification()
    const auto modification = [&](bool& present, std::vector<RefListModification>& out) -> Error {
      present = r.flag();
      if (!present) return {};
      for (;;) {
        const uint32_t idc = r.ue();
        if (idc == 3) return {};
        if (idc > 2) return Error::unsupported("modification_of_pic_nums_idc " + std::to_string(idc));
        // Bounds the loop for data that never sends the closing 3. How many modifications fit the
        // list is checked later by ReferenceState::modify().
        if (out.size() > 32) return Error::corrupt("ref_pic_list_modification does not end");
        out.push_back({static_cast<int>(idc), r.ue()});
      }
    };
    // The complete syntax for list 0 precedes that for list 1.
    QXVCONF_TRY(modification(h.refListModification, h.modifications));
    if (h.type == SliceType::B) QXVCONF_TRY(modification(h.refListModification1, h.modifications1));
    // pred_weight_table()
    if ((h.type == SliceType::P && pps.weightedPred) || (h.type == SliceType::B && pps.weightedBipredIdc == 1)) {
      h.hasWeights = true;
      // The luma denominator must be read first, and the comma between the declarators guarantees
      // that order. Monochrome and separately coded planes have no chroma denominator.
      const uint32_t lumaDenom = r.ue(), chromaDenom = sps.chromaArrayType() != 0 ? r.ue() : 0u;
      if (lumaDenom > 7 || chromaDenom > 7) return Error::corrupt("log2_weight_denom above 7");
      h.lumaLog2Denom = static_cast<int>(lumaDenom);
      h.chromaLog2Denom = static_cast<int>(chromaDenom);
      const auto table = [&](int entries, std::vector<PredWeight>& dst) -> Error {
        for (int i = 0; i < entries; ++i) {
          PredWeight w;
          // An entry without coded weights gets a factor of one: with denominator exponent 5 the
          // weight is 32 and the offset stays at its default.
          w.lumaWeight = 1 << h.lumaLog2Denom;
          w.chromaWeight[0] = w.chromaWeight[1] = 1 << h.chromaLog2Denom;
          w.lumaFlag = r.flag();
          if (w.lumaFlag) {
            w.lumaWeight = r.se();
            w.lumaOffset = r.se();
          }
          if (sps.chromaArrayType() != 0) {
            w.chromaFlag = r.flag();
            if (w.chromaFlag) {
              for (int j = 0; j < 2; ++j) {
                w.chromaWeight[j] = r.se();
                w.chromaOffset[j] = r.se();
              }
            }
          }
          // Coded weights and offsets lie in -128..127 (7.4.3.2); the
          // defaults (1 << denominator, up to 128) are not coded.
          const auto out = [](int v) { return v < -128 || v > 127; };
          if ((w.lumaFlag && (out(w.lumaWeight) || out(w.lumaOffset))) ||
              (w.chromaFlag && (out(w.chromaWeight[0]) || out(w.chromaWeight[1]) || out(w.chromaOffset[0]) ||
                                out(w.chromaOffset[1]))))
            return Error::corrupt("prediction weight or offset outside -128..127");
          dst.push_back(w);
        }
        return {};
      };
      // The table has one entry per active reference index, so the counts must already include the
      // override.
      QXVCONF_TRY(table(h.numRefIdxActive, h.weights));
      if (h.type == SliceType::B) QXVCONF_TRY(table(h.numRefIdxActive1, h.weights1));
    }
  }
  // dec_ref_pic_marking()
  if (nalRefIdc != 0) {
    if (h.idr) {
      h.noOutputOfPriorPics = r.flag();
      h.longTermReference = r.flag();
    } else {
      // When this is false no operations follow, and ReferenceState::end() uses the sliding
      // window.
      h.adaptiveMarking = r.flag();
      if (h.adaptiveMarking) {
        for (;;) {
          MemoryManagementOp m;
          const uint32_t op = r.ue();
          if (op == 0) break;
          if (op > 6) return Error::corrupt("memory_management_control_operation " + std::to_string(op));
          if (h.mmcos.size() > 64) return Error::corrupt("dec_ref_pic_marking does not end");
          m.op = static_cast<int>(op);
          // Operation 3 carries two operands, the difference first and then the index; operation 5
          // carries none.
          if (op == 1 || op == 3) m.differenceOfPicNumsMinus1 = r.ue();
          if (op == 2) m.longTermPicNum = r.ue();
          if (op == 3 || op == 6) m.longTermFrameIdx = r.ue();
          if (op == 4) m.maxLongTermFrameIdxPlus1 = r.ue();
          h.mmcos.push_back(m);
        }
      }
    }
  }
  // cabac_init_idc: entropy_coding_mode_flag is 0 (the PPS parser refuses CABAC).
  const int32_t qpDelta = r.se();
  // Added in 64 bits because the delta is still unchecked and could overflow an int. The lower
  // bound drops with bit depth: 10-bit luma allows -12 to 51.
  const int64_t sliceQp = int64_t{pps.picInitQp} + qpDelta;
  if (sliceQp < -sps.qpBdOffsetY() || sliceQp > 51) return Error::corrupt("slice QP outside its range");
  h.sliceQpDelta = static_cast<int>(qpDelta);
  h.sliceQp = static_cast<int>(sliceQp);
  if (pps.deblockingControlPresent) {
    const uint32_t idc = r.ue();
    if (idc > 2) return Error::corrupt("disable_deblocking_filter_idc " + std::to_string(idc));
    h.disableDeblockingFilterIdc = static_cast<int>(idc);
    // Value 1 turns the filter off, and the offsets are then not coded.
    if (idc != 1) {
      h.sliceAlphaC0OffsetDiv2 = r.se();
      h.sliceBetaOffsetDiv2 = r.se();
      // Offsets are coded halved, so this range stands for -12 to 12.
      if (h.sliceAlphaC0OffsetDiv2 < -6 || h.sliceAlphaC0OffsetDiv2 > 6 || h.sliceBetaOffsetDiv2 < -6 ||
          h.sliceBetaOffsetDiv2 > 6)
        return Error::corrupt("deblocking filter offsets outside -6..6");
    }
  }
  // slice_group_change_cycle: one slice group only.
  h.headerBits = r.bitPos();
  // Covers all reads above at once; fields taken from beyond the end are rejected here.
  if (r.overrun()) return Error::corrupt("slice header runs past the slice");
  const int mbs = sps.widthMbs * sps.heightMbs();
  // With MBAFF the coded address counts macroblock pairs: a picture of 80 macroblocks allows 0 to
  // 39, and 12 becomes macroblock 24. The comparison stays unsigned, so a huge value is refused
  // before the cast to int.
  if (firstMb >= static_cast<uint32_t>(h.mbaff ? mbs / 2 : mbs))
    return Error::corrupt("first_mb_in_slice past the picture");
  h.firstMb = static_cast<int>(firstMb) * (h.mbaff ? 2 : 1);
  return {};
}

}  // namespace qxvconf
