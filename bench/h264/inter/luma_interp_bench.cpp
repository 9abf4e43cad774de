// 8-bit luma interpolation kernels at every quarter-sample position beside
// their scalar twins and the peers' kernels of the same meaning (FFmpeg's
// h264qpel and OpenH264's luma MC, both at their SSSE3 level; both take the
// source at the block's full-sample position). Source and destination rows
// are 64 bytes apart and the block sits 8 bytes into a 64-byte line, so no
// kernel takes its line-crossing copy, except in the "/line" cases (source
// at offset 50 of its line).
#include <string>
#include <vector>

#include "h264/inter/luma_interp.h"
#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/peers.h"
#include "support/planes.h"
#include "support/registry.h"

namespace {

constexpr int kStride = 64;

std::vector<qxvbench::Entry> entries() {
  std::vector<qxvbench::Entry> list;
  struct Size {
    int w, h, offset;
    const char* suffix;
  };
  const Size sizes[] = {{16, 16, 8, ""}, {16, 16, 50, "/line"}, {8, 8, 8, ""}, {4, 4, 8, ""}, {4, 8, 8, ""}};
  for (const Size& sz : sizes)
    for (int pos = 0; pos < 16; ++pos) {
      const int dx = pos & 3, dy = pos >> 2, slot = ownLumaSlot(sz.w, dx, dy);
      uint8_t* const src = qxvbench::planes().src[0] + 8 * kStride + sz.offset;
      const InterpolateKernelArgs_H264 a{src, kStride, qxvbench::planes().dst[0], kStride, 0, 0, sz.w, sz.h};
      const std::string name = "Luma" + std::to_string(sz.w) + "x" + std::to_string(sz.h) + "/mc" +
                               std::to_string(dx) + std::to_string(dy) + sz.suffix;
      qxvbench::Entry e{name, qxvbench::loop([a, slot] { LumaInterpolateTable_H264_8u[slot](&a); }),
                        qxvbench::loop([a, slot] { LumaInterpolateTable_H264_8u_scalar[slot](&a); })};
#if QXVMD_BENCH_PEERS
      if (sz.w == sz.h) {
        const int size = sz.w == 16 ? 0 : sz.w == 8 ? 1 : 2;
        const ff_qpel_mc_func f = qxvbench::ffmpegQpel(8).put_h264_qpel_pixels_tab[size][dx + 4 * dy];
        e.peers.push_back({"ffmpeg-ssse3", qxvbench::loop([f, a] { f(a.dst, a.src, kStride); })});
      }
      const auto mc = qxvbench::openh264Mc().pfLumaMc;
      e.peers.push_back({"openh264-ssse3", qxvbench::loop([mc, a, dx, dy] {
                           mc(a.src, kStride, a.dst, kStride, static_cast<int16_t>(dx), static_cast<int16_t>(dy),
                              a.width, a.height);
                         })});
#endif
      list.push_back(std::move(e));
    }
  // The plain export around the kernels (checks, slot, bands and one call
  // through the table), beside the same peers, to show the per-call cost.
  for (const Size& sz : {Size{16, 16, 8, ""}, Size{4, 4, 8, ""}})
    for (const int pos : {0, 10}) {
      const int dx = pos & 3, dy = pos >> 2;
      uint8_t* const src = qxvbench::planes().src[0] + 8 * kStride + sz.offset;
      uint8_t* const dst = qxvbench::planes().dst[0];
      const qxvRegionSize roi{sz.w, sz.h};
      qxvbench::Entry e{"LumaExport" + std::to_string(sz.w) + "x" + std::to_string(sz.h) + "/mc" + std::to_string(dx) +
                            std::to_string(dy),
                        qxvbench::loop([=] { qxviInterpolateLuma_H264_8u_C1R(src, kStride, dst, kStride, dx, dy, roi); }),
                        {}};
#if QXVMD_BENCH_PEERS
      const ff_qpel_mc_func f =
          qxvbench::ffmpegQpel(8).put_h264_qpel_pixels_tab[sz.w == 16 ? 0 : 2][dx + 4 * dy];
      e.peers.push_back({"ffmpeg-ssse3", qxvbench::loop([f, src, dst] { f(dst, src, kStride); })});
#endif
      list.push_back(std::move(e));
    }
  return list;
}

const int registered = qxvbench::family("H.264 luma interpolation", entries());

}  // namespace
