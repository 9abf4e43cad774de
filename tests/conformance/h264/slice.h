// Slice header (H.264 7.3.3) of I, P and B slices, with the reference list
// modification, prediction weight table and reference marking syntax.
#pragma once

#include <cstdint>
#include <vector>

#include "conformance/h264/bitreader.h"
#include "conformance/h264/error.h"
#include "conformance/h264/params.h"

namespace qxvconf {

enum class SliceType { P = 0, B = 1, I = 2, SP = 3, SI = 4 };

struct RefListModification {
  int idc = 0;         // modification_of_pic_nums_idc 0..2
  uint32_t value = 0;  // abs_diff_pic_num_minus1 or long_term_pic_num
};

struct MemoryManagementOp {
  int op = 0;  // memory_management_control_operation 1..6
  uint32_t differenceOfPicNumsMinus1 = 0;
  uint32_t longTermPicNum = 0;
  uint32_t longTermFrameIdx = 0;
  uint32_t maxLongTermFrameIdxPlus1 = 0;
};

struct PredWeight {
  int lumaWeight = 0, lumaOffset = 0;
  bool lumaFlag = false;
  int chromaWeight[2] = {0, 0}, chromaOffset[2] = {0, 0};
  bool chromaFlag = false;
};

struct SliceHeader {
  int nalType = 0;
  int nalRefIdc = 0;
  bool idr = false;
  int firstMb = 0;  // the first macroblock's address (first_mb_in_slice times 2 with MBAFF)
  int sliceTypeRaw = 0;
  SliceType type = SliceType::I;
  int ppsId = 0;
  uint32_t frameNum = 0;
  // MbaffFrameFlag: macroblock pairs, each a pair of frame or of field
  // macroblocks (field pictures are refused).
  bool mbaff = false;
  uint32_t idrPicId = 0;
  uint32_t pocLsb = 0;
  int32_t deltaPocBottom = 0;
  int32_t deltaPoc[2] = {0, 0};
  bool directSpatialMvPred = false;  // B slices
  int numRefIdxActive = 0;           // list 0 of P and B slices
  int numRefIdxActive1 = 0;          // list 1 of B slices
  bool refListModification = false;
  std::vector<RefListModification> modifications;
  bool refListModification1 = false;  // list 1 of B slices
  std::vector<RefListModification> modifications1;
  // pred_weight_table: P slices with weighted_pred_flag, B slices with
  // weighted_bipred_idc 1 (list 1 weights in weights1).
  bool hasWeights = false;
  int lumaLog2Denom = 0, chromaLog2Denom = 0;
  std::vector<PredWeight> weights;
  std::vector<PredWeight> weights1;
  // dec_ref_pic_marking
  bool noOutputOfPriorPics = false;
  bool longTermReference = false;
  bool adaptiveMarking = false;
  std::vector<MemoryManagementOp> mmcos;
  int sliceQpDelta = 0;
  int sliceQp = 0;  // 26 + pic_init_qp_minus26 + slice_qp_delta
  int disableDeblockingFilterIdc = 0;
  int sliceAlphaC0OffsetDiv2 = 0;
  int sliceBetaOffsetDiv2 = 0;
  size_t headerBits = 0;  // bits up to slice_data()
};

// Parses the header of a slice NAL unit (types 1 and 5). `ppsTable` and
// `spsTable` hold the parameter sets received so far.
Error parseSliceHeader(RbspReader& r, int nalType, int nalRefIdc, const std::array<const Pps*, 256>& ppsTable,
                       const std::array<const Sps*, 32>& spsTable, SliceHeader& h);

}  // namespace qxvconf
