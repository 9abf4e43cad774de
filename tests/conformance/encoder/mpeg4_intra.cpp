/*
 * Writes each source picture as a data-partitioned MPEG-4 I-VOP and builds, from the same levels,
 * the picture a decoder should show. One routine serves both public entry points, which differ
 * only in whether a downloaded matrix or the H.263 method sets up the quantisers. Each packet
 * takes two passes: all its macroblocks are quantised and DC-predicted into a buffer, then the
 * three partitions are written from that buffer. Reconstruction happens in the last partition's
 * loop, overwriting the levels in place. The bit range and levels of each reversible-coded block
 * are recorded alongside the stream.
 */
#include "conformance/encoder/mpeg4_intra.h"

#include <algorithm>
#include <cstdlib>

#include "conformance/encoder/h263_codes.h"
#include "conformance/encoder/scans.h"
#include "conformance/h264/exports.h"
#include "qxvmd.h"

namespace qxvconf::encoder {

namespace {

// vop_quant per picture: DC scalers from every row of the scaler table.
constexpr int kVopQuant[] = {3, 6, 12, 27};

// Step size of the DC level, piecewise in the quantiser: qp 3 gives 8 for both kinds, qp 12 gives
// 20 for luma and (12 + 13) >> 1 = 12 for chroma, qp 27 gives 38 and 21.
int dcScaler(int qp, bool chroma) {
  if (qp <= 4) return 8;
  if (chroma) return qp <= 24 ? (qp + 13) >> 1 : qp - 6;
  return qp <= 8 ? 2 * qp : qp <= 24 ? qp + 8 : 2 * qp - 16;
}

// Stuffing before a resync marker or start code: 0, then ones to the byte
// boundary (a whole byte when aligned).
void stuff(ByteSink& w) {
  // The bit offset must be read before the 0 goes in. At offset 3 the 0 is followed by 4 ones; at
  // offset 7 the 0 alone fills the byte; at offset 0 it takes 7 ones.
  const int pos = *w.bitPos();
  w.put(0, 1);
  const int ones = (8 - (pos + 1) % 8) % 8;
  w.put((1u << ones) - 1, ones);
}

void startCode(ByteSink& w, uint8_t code) {
  w.alignZero();
  w.put(0x000001, 24);
  w.put(code, 8);
}

// Byte storage for the library's opaque specifications, whose sizes are known only at run time. It
// must outlive the typed pointers made from it.
struct Spec {
  std::vector<uint8_t> fwd, inv;
};

// The downloaded intra matrix, raster order.
uint8_t intraWeight(int i) { return static_cast<uint8_t>(i == 0 ? 8 : 12 + 2 * (i % 8) + 3 * (i / 8)); }

Error encode(const std::vector<Frame>& source, IdctFn idct, bool useMatrix, Mpeg4Encoded& out) {
  out = Mpeg4Encoded{};
  CallCounts* calls = &out.calls;
  // Specifications for 8 bits per sample: H.263 method, or the matrix.
  uint8_t weights[64];
  // Past entry 0 the weights run from 12 to 47, so each fits the 8 bits it gets in the stream;
  // entry 9, for example, is 12 + 2 + 3 = 17.
  for (int i = 0; i < 64; ++i) weights[i] = intraWeight(i);
  const qxv8u* matrix = useMatrix ? weights : nullptr;
  Spec spec;
  qxv32s size = 0;
  QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantIntraGetSize_MPEG4), calls, &size));
  spec.fwd.assign(static_cast<size_t>(size), 0);
  QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantInvIntraGetSize_MPEG4), calls, &size));
  spec.inv.assign(static_cast<size_t>(size), 0);
  QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantIntraInit_MPEG4), calls, matrix, static_cast<void*>(spec.fwd.data()), 8));
  QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantInvIntraInit_MPEG4), calls, matrix, static_cast<void*>(spec.inv.data()), 8));
  const auto* fwdSpec = reinterpret_cast<const qxvQuantFwdSpec*>(spec.fwd.data());
  const auto* invSpec = reinterpret_cast<const qxvQuantInvSpec*>(spec.inv.data());

  ByteSink w;
  // visual_object_sequence (simple profile level 3), visual_object (video).
  startCode(w, 0xB0);
  w.put(0x03, 8);
  startCode(w, 0xB5);
  w.put(0, 1);  // is_visual_object_identifier
  w.put(1, 4);  // video
  w.put(0, 1);  // video_signal_type
  stuff(w);
  startCode(w, 0x00);  // video_object
  startCode(w, 0x20);  // video_object_layer
  w.put(0, 1);         // random_accessible_vol
  w.put(1, 8);         // simple object type
  w.put(0, 1);         // is_object_layer_identifier
  w.put(1, 4);         // square samples
  w.put(0, 1);         // vol_control_parameters
  w.put(0, 2);         // rectangular
  w.put(1, 1);
  // A resolution of 25 is what makes vop_time_increment 5 bits wide (0..24) in each VOP header
  // below.
  w.put(25, 16);  // vop_time_increment_resolution
  w.put(1, 1);
  w.put(0, 1);  // fixed_vop_rate
  w.put(1, 1);
  w.put(176, 13);
  w.put(1, 1);
  w.put(144, 13);
  w.put(1, 1);
  w.put(0, 1);  // interlaced
  w.put(1, 1);  // obmc_disable
  w.put(0, 1);  // sprite_enable
  w.put(0, 1);  // not_8_bit
  // This flag must agree with the matrix pointer given to both quantiser specifications, or a
  // decoder would dequantise by the other method.
  w.put(useMatrix, 1);  // quant_type
  if (useMatrix) {
    // load_intra_quant_mat with 64 weights in zig-zag order; no inter matrix.
    w.put(1, 1);
    // The weights lie in raster order in memory, so the scan table picks the one for each stream
    // position.
    for (int i = 0; i < 64; ++i) w.put(weights[kZigzag[static_cast<size_t>(i)]], 8);
    w.put(0, 1);
  }
  w.put(1, 1);  // complexity_estimation_disable
  w.put(0, 1);  // resync_marker_disable
  w.put(1, 1);  // data_partitioned
  w.put(1, 1);  // reversible_vlc
  w.put(0, 1);  // scalability
  stuff(w);

  const int mbW = 11, mbH = 9, rowsPerPacket = 3;
  for (size_t n = 0; n < source.size(); ++n) {
    const Frame& src = source[n];
    Frame rec = src;
    const int vopQuant = kVopQuant[n % std::size(kVopQuant)];
    startCode(w, 0xB6);
    w.put(0, 2);  // I-VOP
    w.put(0, 1);  // modulo_time_base
    w.put(1, 1);
    w.put(static_cast<uint32_t>(n % 25), 5);
    w.put(1, 1);
    w.put(1, 1);  // vop_coded
    w.put(0, 3);  // intra_dc_vlc_thr: DC codes always
    w.put(static_cast<uint32_t>(vopQuant), 5);
    // Dequantised DCs (the predictors) per 8x8 block position, with the
    // packet that holds each: plane 0 on the 22x18 block grid, chroma on
    // the macroblock grid.
    std::vector<int> dcF[3], packetOf[3];
    for (int p = 0; p < 3; ++p) {
      dcF[p].assign(p ? mbW * mbH : 4 * mbW * mbH, 0);
      // No packet is numbered -1, so a position not yet coded in this picture can't pass as a
      // neighbour.
      packetOf[p].assign(dcF[p].size(), -1);
    }
    for (int packet = 0; packet * rowsPerPacket < mbH; ++packet) {
      const int firstMb = packet * rowsPerPacket * mbW;
      const int lastMb = std::min(mbH, (packet + 1) * rowsPerPacket) * mbW;
      int quant = vopQuant;
      if (packet > 0) {
        // video_packet_header: resync marker, macroblock_number (7 bits),
        // quant_scale, header_extension_code 0.
        stuff(w);
        w.put(1, 17);
        w.put(static_cast<uint32_t>(firstMb), 7);
        // Packet 1 starts 2 above the VOP's quantiser and packet 2 starts 1 below: a VOP at 3
        // gives 5 and 2.
        quant = std::clamp(vopQuant + (packet % 2 ? 2 : -1), 1, 31);
        w.put(static_cast<uint32_t>(quant), 5);
        w.put(0, 1);
      }
      // Holds one macroblock between the passes. Partitioning puts every DC of a packet ahead of
      // its first AC code, so nothing can be written until the whole packet is quantised.
      struct Mb {
        int dq = 0, qp = 0, cbp = 0;
        alignas(16) int16_t blocks[6][64];
        int acCount[6] = {};
        int dcDiff[6] = {};
      };
      std::vector<Mb> mbs(static_cast<size_t>(lastMb - firstMb));
      for (int a = firstMb; a < lastMb; ++a) {
        Mb& m = mbs[static_cast<size_t>(a - firstMb)];
        const int mx = a % mbW, my = a / mbW;
        int dq = (mx % 5 == 2) ? ((mx + my) % 2 ? 1 : -2) : 0;
        // Flipping the sign always lands in range, as the step is at most 2: at quant 2, a step of
        // -2 would reach 0, so it becomes +2 and gives 4.
        if (quant + dq < 1 || quant + dq > 31) dq = -dq;
        m.dq = dq;
        // The quantiser carries over to the following macroblocks of the packet, since DQUANT
        // codes a change and not a value.
        quant += dq;
        m.qp = quant;
        for (int k = 0; k < 6; ++k) {
          const int plane = k < 4 ? 0 : k - 3;
          const bool chroma = plane != 0;
          const int x = chroma ? 8 * mx : 16 * mx + 8 * (k & 1), y = chroma ? 8 * my : 16 * my + 8 * (k >> 1);
          alignas(16) int16_t samples[64];
          loadBlock(src, plane, x, y, samples);
          int16_t* blk = m.blocks[k];
          forwardDct(samples, blk);
          qxv32s count = 0;
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantIntra_MPEG4_16s_C1I), calls, blk, fwdSpec, m.qp, &count,
                             chroma ? 1 : 0));
          // The count includes the DC only when its level is nonzero, so it is taken off only
          // then.
          m.acCount[k] = count - (blk[0] != 0 ? 1 : 0);
          // Block 0 sets bit 5 and block 5 sets bit 0, so the low two bits index the MCBPC tables
          // and the upper four index CBPY.
          if (m.acCount[k] > 0) m.cbp |= 1 << (5 - k);
          // DC prediction from the left (A), above-left (B) and above (C)
          // blocks of the same packet; 1024 for the others.
          const int gw = chroma ? mbW : 2 * mbW;
          const int bx = chroma ? mx : 2 * mx + (k & 1), by = chroma ? my : 2 * my + (k >> 1);
          const auto f = [&](int cx, int cy) {
            if (cx < 0 || cy < 0) return 1024;
            const size_t i = static_cast<size_t>(cy * gw + cx);
            return packetOf[plane][i] == packet ? dcF[plane][i] : 1024;
          };
          const int fa = f(bx - 1, by), fb = f(bx - 1, by - 1), fc = f(bx, by - 1);
          // The DC is predicted along the direction of smaller change. With A 1000, B 1010 and C
          // 800, 10 < 210 picks C; a tie, as when all three are 1024, picks A.
          const int pred = std::abs(fa - fb) < std::abs(fb - fc) ? fc : fa;
          const int dcs = dcScaler(m.qp, chroma);
          // Predictors are kept dequantised because the scaler can change between macroblocks.
          // Level 100 at qp 5 is stored as 1000; for a luma block at qp 3 it becomes (1000 + 4) /
          // 8 = 125.
          const int predLevel = (pred + dcs / 2) / dcs;
          m.dcDiff[k] = blk[0] - predLevel;
          const size_t i = static_cast<size_t>(by * gw + bx);
          dcF[plane][i] = blk[0] * dcs;
          packetOf[plane][i] = packet;
        }
      }
      // Partition 1: MCBPC, DQUANT and the DC differentials.
      for (Mb& m : mbs) {
        const Code& mcbpc = m.dq ? kMcbpcIntraQ[m.cbp & 3] : kMcbpcIntra[m.cbp & 3];
        w.put(mcbpc.value, mcbpc.length);
        if (m.dq) w.put(kDquant[m.dq + 2], 2);
        for (int k = 0; k < 6; ++k) {
          // Room has to be reserved before the cursor is taken, as the library writes straight
          // into the sink's storage.
          w.reserve(16);
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviEncodeDCIntra_MPEG4_16s1u), calls, static_cast<qxv16s>(m.dcDiff[k]),
                             w.cursor(), w.bitPos(), k < 4 ? 0 : 1));
        }
      }
      w.put(0x6B001, 19);  // dc_marker
      // Partition 2: ac_pred_flag 0 and CBPY.
      for (Mb& m : mbs) {
        w.put(0, 1);
        w.put(kCbpyIntra[m.cbp >> 2].value, kCbpyIntra[m.cbp >> 2].length);
      }
      // Partition 3: the AC codes, reversible.
      RvlcPartition part;
      for (size_t j = 0; j < mbs.size(); ++j) {
        Mb& m = mbs[j];
        const int a = firstMb + static_cast<int>(j);
        const int mx = a % mbW, my = a / mbW;
        for (int k = 0; k < 6; ++k) {
          int16_t* blk = m.blocks[k];
          const bool chroma = k >= 4;
          if (m.acCount[k] > 0) {
            RvlcBlock rb;
            rb.begin = w.bitCount();
            // The levels are copied now because the reconstruction below overwrites the block.
            // Index 0 is cleared since the DC was coded in partition 1.
            std::copy(blk, blk + 64, rb.levels.begin());
            rb.levels[0] = 0;
            w.reserve(512);
            QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviEncodeCoeffsIntra_MPEG4_16s1u), calls, blk, w.cursor(), w.bitPos(),
                               m.acCount[k], 1, 1, 0));
            rb.end = w.bitCount();
            part.blocks.push_back(rb);
          }
          // Reconstruction as a decoder forms it.
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantInvIntra_MPEG4_16s_C1I), calls, blk, 63, invSpec, m.qp,
                             chroma ? 1 : 0));
          idct(blk);
          const int plane = chroma ? k - 3 : 0;
          const int x = chroma ? 8 * mx : 16 * mx + 8 * (k & 1), y = chroma ? 8 * my : 16 * my + 8 * (k >> 1);
          storeBlock(rec, plane, x, y, blk);
        }
      }
      // One entry is added per packet, even if no block in it has AC codes, so entries stay in
      // step with packets: three for each picture.
      out.partitions.push_back(std::move(part));
    }
    stuff(w);
    out.recon.push_back(std::move(rec));
  }
  out.bytes = w.bytes();
  return {};
}

}  // namespace

Error encodeMpeg4IntraRvlc(const std::vector<Frame>& source, IdctFn idct, Mpeg4Encoded& out) {
  return encode(source, idct, false, out);
}

Error encodeMpeg4IntraRvlcMatrix(const std::vector<Frame>& source, IdctFn idct, Mpeg4Encoded& out) {
  return encode(source, idct, true, out);
}

}  // namespace qxvconf::encoder
