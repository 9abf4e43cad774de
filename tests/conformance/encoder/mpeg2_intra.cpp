#include "conformance/encoder/mpeg2_intra.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "conformance/encoder/scans.h"
#include "qxvmd.h"
#include "support/mpeg12_codes.h"
#include "support/mpeg12_ref.h"
#include "support/mpeg12_tables.h"

namespace qxvconf::encoder {

namespace {

using qxvtest::mpeg12::bitsValue;

// Per picture: intra_dc_precision, intra_vlc_format, alternate_scan,
// q_scale_type, a downloaded intra matrix, and the base quantiser code.
struct PictureSettings {
  int dcPrecision;
  bool intraVlc, alternateScan, nonLinear, matrix;
  int baseCode;
};
constexpr PictureSettings kSettings[] = {
    {0, false, false, false, false, 4},
    {1, true, true, true, false, 3},
    {2, false, true, false, true, 2},
    {3, true, false, true, true, 1},
};

// The downloaded intra matrix, raster order (entry 0 is 8).
int16_t downloadedWeight(int i) { return static_cast<int16_t>(i == 0 ? 8 : 10 + 3 * (i % 8) + 2 * (i / 8)); }

}  // namespace

Error encodeMpeg2Intra(const std::vector<Frame>& source, IdctFn idct, Encoded& out) {
  out = Encoded{};
  CallCounts* calls = &out.calls;
  const std::vector<int>& widths = qxvtest::mpeg12::kCoefWidths;
  qxvtest::mpeg12::OwnedTable enc[2];
  QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviCreateRLEncodeTable), calls,
                     qxvtest::mpeg12::coefList(qxvtest::mpeg12::kTableB14, widths).data(), &enc[0].p));
  QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviCreateRLEncodeTable), calls,
                     qxvtest::mpeg12::coefList(qxvtest::mpeg12::kTableB15, widths).data(), &enc[1].p));
  const qxvtest::mpeg12::CoefTable* coefTables[2] = {&qxvtest::mpeg12::kTableB14, &qxvtest::mpeg12::kTableB15};
  const std::vector<uint32_t> dcSizes[2] = {qxvtest::mpeg12::dcSizePairs(qxvtest::mpeg12::kDCSizeLuma),
                                            qxvtest::mpeg12::dcSizePairs(qxvtest::mpeg12::kDCSizeChroma)};
  std::array<int16_t, 64> weights;
  std::array<float, 64> reciprocals;
  for (int i = 0; i < 64; ++i) {
    weights[static_cast<size_t>(i)] = downloadedWeight(i);
    reciprocals[static_cast<size_t>(i)] = 1.0f / static_cast<float>(weights[static_cast<size_t>(i)]);
  }
  bool downloaded = false;

  WordSink w;
  // sequence_header: 176x144, square samples, 25 Hz, default matrices.
  w.startCode(0xB3);
  w.put(176, 12);
  w.put(144, 12);
  w.put(1, 4);
  w.put(3, 4);
  w.put(5000, 18);  // bit_rate_value (units of 400 bit/s)
  w.put(1, 1);
  w.put(112, 10);  // vbv_buffer_size_value
  w.put(0, 3);     // constrained_parameters_flag, load_intra_quantiser_matrix, load_non_intra_quantiser_matrix
  // sequence_extension: main profile at main level, progressive, 4:2:0.
  w.startCode(0xB5);
  w.put(1, 4);
  w.put(0x48, 8);
  w.put(1, 1);
  w.put(1, 2);
  w.put(0, 4);   // size extensions
  w.put(0, 12);  // bit_rate_extension
  w.put(1, 1);
  w.put(0, 8);  // vbv_buffer_size_extension
  w.put(0, 1);  // low_delay
  w.put(0, 7);  // frame_rate_extension_n, _d
  // group_of_pictures_header: time code 0, closed.
  w.startCode(0xB8);
  w.put(0, 13);
  w.put(1, 1);
  w.put(0, 12);
  w.put(2, 2);  // closed_gop 1, broken_link 0

  const int mbW = 11, mbH = 9;
  for (size_t n = 0; n < source.size(); ++n) {
    const PictureSettings& ps = kSettings[n % std::size(kSettings)];
    const Frame& src = source[n];
    Frame rec = src;
    // picture_header: I picture.
    w.startCode(0x00);
    w.put(static_cast<uint32_t>(n), 10);
    w.put(1, 3);
    w.put(0xFFFF, 16);
    w.put(0, 1);
    // picture_coding_extension.
    w.startCode(0xB5);
    w.put(8, 4);
    w.put(0xFFFF, 16);  // f_codes unused
    w.put(static_cast<uint32_t>(ps.dcPrecision), 2);
    w.put(3, 2);  // frame picture
    w.put(0, 1);  // top_field_first
    w.put(1, 1);  // frame_pred_frame_dct
    w.put(0, 1);  // concealment_motion_vectors
    w.put(ps.nonLinear, 1);
    w.put(ps.intraVlc, 1);
    w.put(ps.alternateScan, 1);
    w.put(0, 1);  // repeat_first_field
    w.put(1, 1);  // chroma_420_type
    w.put(1, 1);  // progressive_frame
    w.put(0, 1);  // composite_display_flag
    if (ps.matrix && !downloaded) {
      // quant_matrix_extension: the intra matrix (luma and chroma), in
      // zig-zag order; it stays for the rest of the sequence.
      w.startCode(0xB5);
      w.put(3, 4);
      w.put(1, 1);
      for (int i = 0; i < 64; ++i) w.put(static_cast<uint32_t>(weights[static_cast<size_t>(kZigzag[static_cast<size_t>(i)])]), 8);
      w.put(0, 3);
      downloaded = true;
    }
    const int16_t* inverseWeights = downloaded ? weights.data() : qxvtest::mpeg12::kDefaultIntraMatrix;
    const float* forwardReciprocals = downloaded ? reciprocals.data() : nullptr;
    const int32_t* scan = ps.alternateScan ? kAlternate.data() : kZigzag.data();
    const int dcMult = 8 >> ps.dcPrecision;
    const qxvtest::mpeg12::CoefTable& ct = *coefTables[ps.intraVlc];
    const uint32_t eobCode = bitsValue(ct.eob);
    const int eobLen = static_cast<int>(std::strlen(ct.eob));
    for (int my = 0; my < mbH; ++my) {
      // One slice per row; its quantiser is the first macroblock's.
      const auto codeAt = [&](int mx) { return std::clamp(ps.baseCode + (mx / 3 + my) % 3, 1, 31); };
      int qcode = codeAt(0);
      w.startCode(static_cast<uint8_t>(my + 1));
      w.put(static_cast<uint32_t>(qcode), 5);
      w.put(0, 1);  // extra_bit_slice
      qxv32s dcPred[3];
      for (qxv32s& p : dcPred) p = 128 << ps.dcPrecision;
      for (int mx = 0; mx < mbW; ++mx) {
        const int code = codeAt(mx);
        w.put(1, 1);  // macroblock_address_increment 1
        if (code != qcode) {
          w.put(1, 2);  // macroblock_type: intra with quantiser_scale_code
          w.put(static_cast<uint32_t>(code), 5);
          qcode = code;
        } else {
          w.put(1, 1);  // macroblock_type: intra
        }
        const int qs = qxvtest::mpeg12::quantiserScale(qcode, ps.nonLinear);
        for (int k = 0; k < 6; ++k) {
          const int plane = k < 4 ? 0 : k - 3;
          const int x = plane ? 8 * mx : 16 * mx + 8 * (k & 1), y = plane ? 8 * my : 16 * my + 8 * (k >> 1);
          alignas(16) int16_t samples[64], blk[64];
          loadBlock(src, plane, x, y, samples);
          forwardDct(samples, blk);
          // The DC is quantised here (intra_dc_mult), the AC by the library.
          const int dcLevel = (blk[0] + dcMult / 2) / dcMult;
          qxv32s count = 0;
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantIntra_MPEG2_16s_C1I), calls, blk, qs, forwardReciprocals, &count));
          blk[0] = static_cast<int16_t>(dcLevel);
          w.reserve(64);
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviPutIntraBlock), calls, w.cursor(), w.freeBits(), blk,
                             &dcPred[plane],
                             dcSizes[plane ? 1 : 0].data(), enc[ps.intraVlc].p, scan, eobLen, eobCode, count));
          // Reconstruction as a decoder forms it.
          blk[0] = static_cast<int16_t>(dcLevel * dcMult);
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantInvIntra_MPEG2_16s_C1I), calls, blk, qs, inverseWeights));
          idct(blk);
          storeBlock(rec, plane, x, y, blk);
        }
      }
    }
    out.recon.push_back(std::move(rec));
  }
  w.startCode(0xB7);
  out.bytes = w.bytes();
  return {};
}

}  // namespace qxvconf::encoder
