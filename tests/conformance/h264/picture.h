// What the parser hands to reconstruction: per picture its slices and, per
// macroblock, the decoded syntax (types, prediction modes, motion, QPs) and
// the residual in the packed layout of the library's coefficient cursor.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "conformance/h264/params.h"
#include "conformance/h264/refs.h"
#include "conformance/h264/slice.h"

namespace qxvconf {

enum class MbClass : uint8_t {
  I4x4,  // I_NxN with the 4x4 transform
  I8x8,  // I_NxN with the 8x8 transform
  I16x16,
  IPCM,
  PInter,  // P_L0_16x16, P_L0_L0_16x8, P_L0_L0_8x16, P_8x8, P_8x8ref0
  PSkip,
  BInter,  // every B mb_type but the intra ones (B_Direct_16x16 included)
  BSkip,
};
constexpr size_t kMbClasses = 8;

inline bool isIntra(MbClass c) {
  return c == MbClass::I4x4 || c == MbClass::I8x8 || c == MbClass::I16x16 || c == MbClass::IPCM;
}
inline bool isSkip(MbClass c) { return c == MbClass::PSkip || c == MbClass::BSkip; }

// Partition shapes of P and B macroblocks (and the sub-macroblock shapes).
enum class Part : uint8_t { P16x16, P16x8, P8x16, P8x8 };
enum class SubPart : uint8_t { S8x8, S8x4, S4x8, S4x4 };

// Calls fn(x, y, w, h) for every sub-macroblock partition of a P_8x8
// macroblock whose quadrants have the shapes `subs`, in decoding order
// (quadrants in raster order, their partitions in raster order): position
// and size in luma samples inside the macroblock.
template <typename Fn>
void forEachSubPartition(const std::array<SubPart, 4>& subs, Fn fn) {
  for (int q = 0; q < 4; ++q) {
    const SubPart s = subs[static_cast<size_t>(q)];
    const int w = (s == SubPart::S8x8 || s == SubPart::S8x4) ? 8 : 4;
    const int h = (s == SubPart::S8x8 || s == SubPart::S4x8) ? 8 : 4;
    for (int y = 0; y < 8; y += h)
      for (int x = 0; x < 8; x += w) fn(8 * (q & 1) + x, 8 * (q >> 1) + y, w, h);
  }
}

struct Mv {
  int16_t x = 0, y = 0;  // quarter luma samples
  bool operator==(const Mv&) const = default;
};

struct Macroblock {
  MbClass cls = MbClass::PSkip;
  bool decoded = false;  // parsed in this picture
  int slice = -1;        // index into ParsedPicture::slices
  bool field = false;    // mb_field_decoding_flag (MBAFF pictures): a field macroblock of a field pair
  int mbType = 0;        // mb_type as coded in its slice type

  // Quantisers: QPY (-QpBdOffsetY..51) and the primed values the
  // reconstruction uses (QP'Y = QPY + QpBdOffsetY; QP'C per chroma plane,
  // from the chroma QP table with each plane's offset).
  int qpY = 0;
  int qpPrimeY = 0;
  int qpPrimeC[2] = {0, 0};
  int mbQpDelta = 0;
  bool bypass = false;  // TransformBypassModeFlag: qpprime_y_zero_transform_bypass_flag and QP'Y 0
  bool transform8x8 = false;
  int cbpLuma = 0;    // CodedBlockPatternLuma, one bit per 8x8 quadrant
  int cbpChroma = 0;  // CodedBlockPatternChroma 0..2

  // Intra: Intra4x4PredMode by luma4x4BlkIdx, Intra8x8PredMode by 8x8 index,
  // Intra16x16PredMode, intra_chroma_pred_mode.
  std::array<uint8_t, 16> intra4x4Mode{};
  std::array<uint8_t, 4> intra8x8Mode{};
  int intra16x16Mode = 0;
  int intraChromaMode = 0;
  // prev_intra_pred_mode_flag and rem_intra_pred_mode as coded (rem 8: flag set).
  std::array<uint8_t, 16> remIntraMode{};

  // Inter: shape, sub-macroblock shapes, reference index per 8x8 quadrant
  // (-1 for intra and where the list is not used), motion vector
  // differences as coded and the derived motion vectors, both per 4x4 block
  // in raster order (4 * row + column); list 0 (refIdx, mvd, mv) and list 1
  // (refIdx1, mvd1, mv1). directMask: bit q, quadrant q predicted in direct
  // mode (B_Skip, B_Direct_16x16: all four; B_8x8: its B_Direct_8x8 parts),
  // its vectors possibly different in each 4x4 block.
  Part part = Part::P16x16;
  std::array<SubPart, 4> subPart{};
  std::array<int8_t, 4> refIdx{{-1, -1, -1, -1}};
  std::array<Mv, 16> mvd{};
  std::array<Mv, 16> mv{};
  std::array<int8_t, 4> refIdx1{{-1, -1, -1, -1}};
  std::array<Mv, 16> mvd1{};
  std::array<Mv, 16> mv1{};
  uint8_t directMask = 0;

  // TotalCoeff of each 4x4 block as the nC context counts it: luma by
  // luma4x4BlkIdx (the AC blocks of Intra16x16; for the 8x8 transform the
  // interleaved 4x4 parts), chroma by plane and chroma4x4BlkIdx; 16 for
  // I_PCM, 0 for blocks without coefficients.
  std::array<uint8_t, 16> totalCoeffLuma{};
  std::array<std::array<uint8_t, 8>, 2> totalCoeffChroma{};

  // Blocks present in the coefficient buffer, in the order the buffer holds
  // them (see README.md: the reconstruction exports' cursor order).
  bool lumaDcCoded = false;                // Intra16x16 DC block (16 values)
  uint16_t lumaCoded = 0;                  // bit k: 4x4 block k (16 values); 8x8 transform: bit b, 8x8 block b (64)
  uint8_t chromaDcCoded = 0;               // bit c: DC block of plane c (4 or 8 values)
  std::array<uint8_t, 2> chromaAcCoded{};  // bit k: AC block k of the plane (16 values)
  uint32_t lumaCoeffOffset = 0;            // first element of the luma blocks
  uint32_t chromaCoeffOffset = 0;          // first element of the chroma blocks (Cb DC, Cr DC, Cb AC.., Cr AC..)
  uint32_t coeffEnd = 0;                   // one past the macroblock's last element
  uint32_t pcmOffset = 0;                  // I_PCM: 256 luma then the Cb and Cr samples, raster order
};

// The motion of a decoded picture that later B slices take as their
// co-located picture (8.4.1.2.1): per macroblock whether it is intra and,
// per list, the reference index (per 8x8 quadrant, -1 unused), the picture
// that index named in its own slice, and the vectors (per 4x4 block).
struct MotionField {
  struct Mb {
    bool intra = true;
    bool field = false;  // a field macroblock of an MBAFF picture
    std::array<std::array<int8_t, 4>, 2> refIdx{};
    std::array<std::array<int, 4>, 2> refPic{};
    std::array<std::array<Mv, 16>, 2> mv{};
  };
  int id = -1;
  int poc = 0;
  int fieldPoc[2] = {0, 0};  // top and bottom field
  std::vector<Mb> mbs;
};

struct Slice {
  SliceHeader header;
  Pps pps;
  // RefPicList0 of a P or B slice: ids of earlier pictures
  // (ParsedPicture::id), -1 for entries that name no picture.
  std::vector<int> refList0;
  // Both lists with order counts and long-term marks (list 1: B slices).
  std::vector<ListEntry> list0, list1;
  size_t dataBits = 0;  // slice_data() bits up to the stop bit
  int mbCount = 0;      // macroblocks the slice covers, skipped ones included
  // B slices: the motion of RefPicList1[0].
  std::shared_ptr<const MotionField> colocated;
};

struct ParsedPicture {
  int id = 0;              // decoding order number
  int poc = 0;             // PicOrderCnt: output order
  int fieldPoc[2] = {0, 0};  // TopFieldOrderCnt, BottomFieldOrderCnt
  bool reference = false;  // nal_ref_idc not 0
  Sps sps;
  std::vector<Slice> slices;
  std::vector<Macroblock> mbs;  // raster order
  // Residual of every macroblock: 16-bit elements for 8-bit samples, 32-bit
  // above 8 bits (the element types of the reconstruction exports).
  bool wideCoeffs = false;
  std::vector<int16_t> coeff16;
  std::vector<int32_t> coeff32;
  std::vector<uint16_t> pcm;

  int widthMbs() const { return sps.widthMbs; }
  // Macroblock-adaptive frame/field coding: the macroblocks come in pairs,
  // addresses 2n (top) and 2n + 1 (bottom) covering 16x32 samples.
  bool mbaff() const { return sps.mbAdaptiveFrameField; }
  int heightMbs() const { return sps.heightMbs(); }
  const SliceHeader& header() const { return slices.front().header; }
};

// Where macroblock `addr` of `pic` lies: column and row in the frame's
// macroblock grid, or for a field macroblock of an MBAFF picture in the
// grid of the field of parity `parity` (0 top: frame rows 0, 2, ...; 1
// bottom).
struct MbPlace {
  int x = 0, y = 0;
  bool field = false;
  int parity = 0;
};
inline MbPlace placeOf(const ParsedPicture& pic, int addr) {
  const int w = pic.widthMbs();
  if (!pic.mbaff()) return {addr % w, addr / w, false, 0};
  const int pair = addr / 2, bottom = addr % 2;
  if (pic.mbs[static_cast<size_t>(addr)].field) return {pair % w, pair / w, true, bottom};
  return {pair % w, 2 * (pair / w) + bottom, false, 0};
}

}  // namespace qxvconf
