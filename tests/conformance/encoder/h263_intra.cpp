#include "conformance/encoder/h263_intra.h"

#include <algorithm>
#include <cstdint>

#include "conformance/encoder/h263_codes.h"
#include "conformance/h264/exports.h"
#include "qxvmd.h"

namespace qxvconf::encoder {

namespace {

// The base quantiser of each picture; GOBs and macroblocks move it.
constexpr int kPictureQuant[] = {3, 7, 12, 20, 5, 26};

}  // namespace

Error encodeH263Intra(const std::vector<Frame>& source, IdctFn idct, Encoded& out) {
  out = Encoded{};
  CallCounts* calls = &out.calls;
  ByteSink w;
  const int mbW = 11, mbH = 9;  // QCIF: one GOB per macroblock row
  for (size_t n = 0; n < source.size(); ++n) {
    const Frame& src = source[n];
    Frame rec = src;
    const int pquant = kPictureQuant[n % std::size(kPictureQuant)];
    // Picture header: PSC, TR, PTYPE (QCIF, INTRA, no options), PQUANT,
    // CPM 0, PEI 0.
    w.alignZero();
    w.put(0x20, 22);
    w.put(static_cast<uint32_t>(n), 8);
    w.put(2, 2);  // marker 1, 0
    w.put(0, 3);  // split screen, document camera, freeze release
    w.put(2, 3);  // QCIF
    w.put(0, 5);  // INTRA, no UMV, SAC, AP, PB
    w.put(static_cast<uint32_t>(pquant), 5);
    w.put(0, 2);
    int quant = pquant;
    for (int gob = 0; gob < mbH; ++gob) {
      // Every GOB's quantiser moves from the picture's (clamped to 1..31).
      const int gquant = std::clamp(pquant + (gob % 3) - 1, 1, 31);
      if (gob > 0) {
        // GSTUF, GBSC, GN, GFID, GQUANT.
        w.alignZero();
        w.put(1, 17);
        w.put(static_cast<uint32_t>(gob), 5);
        w.put(0, 2);
        w.put(static_cast<uint32_t>(gquant), 5);
        quant = gquant;
      }
      for (int mx = 0; mx < mbW; ++mx) {
        const int my = gob;
        // A DQUANT of -2..+2 on some macroblocks, staying in 1..31.
        int dq = (mx % 4 == 1) ? ((mx + gob) % 2 ? 2 : -1) : 0;
        if (quant + dq < 1 || quant + dq > 31) dq = -dq;
        const int q = quant + dq;
        // Quantise the six blocks first: CBP comes before them.
        alignas(16) int16_t blocks[6][64];
        int acCount[6];
        int cbp = 0;
        for (int k = 0; k < 6; ++k) {
          const int plane = k < 4 ? 0 : k - 3;
          const int x = plane ? 8 * mx : 16 * mx + 8 * (k & 1), y = plane ? 8 * my : 16 * my + 8 * (k >> 1);
          alignas(16) int16_t samples[64];
          loadBlock(src, plane, x, y, samples);
          forwardDct(samples, blocks[k]);
          qxv32s count = 0;
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantIntra_H263_16s_C1I), calls, blocks[k], q, &count, 0, 0));
          acCount[k] = count - 1;  // the INTRADC counts as one
          if (acCount[k] > 0) cbp |= 1 << (5 - k);
        }
        const int cbpc = cbp & 3, cbpy = cbp >> 2;
        const Code& mcbpc = dq ? kMcbpcIntraQ[cbpc] : kMcbpcIntra[cbpc];
        w.put(mcbpc.value, mcbpc.length);
        w.put(kCbpyIntra[cbpy].value, kCbpyIntra[cbpy].length);
        if (dq) w.put(kDquant[dq + 2], 2);
        quant = q;
        for (int k = 0; k < 6; ++k) {
          int16_t* blk = blocks[k];
          w.reserve(512);
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviEncodeDCIntra_H263_16s1u), calls, blk[0], w.cursor(), w.bitPos()));
          if (acCount[k] > 0)
            QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviEncodeCoeffsIntra_H263_16s1u), calls, blk, w.cursor(), w.bitPos(),
                               acCount[k], 0, 0, 0));
          // Reconstruction as a decoder forms it.
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantInvIntra_H263_16s_C1I), calls, blk, 63, q, 0, 0));
          idct(blk);
          const int plane = k < 4 ? 0 : k - 3;
          const int x = plane ? 8 * mx : 16 * mx + 8 * (k & 1), y = plane ? 8 * my : 16 * my + 8 * (k >> 1);
          storeBlock(rec, plane, x, y, blk);
        }
      }
    }
    out.recon.push_back(std::move(rec));
  }
  // End of sequence, byte-aligned.
  w.alignZero();
  w.put(0x3F, 22);
  w.alignZero();
  out.bytes = w.bytes();
  return {};
}

}  // namespace qxvconf::encoder
