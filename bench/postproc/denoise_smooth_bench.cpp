// The smoothing denoiser over a whole 720x576 picture (8x8 checks of two
// levels with noise, threshold 12), beside libpostproc's horizontal and
// vertical deblocking (pp=ha/va) and deringing (pp=dr) over the same luma:
// other algorithms of the same task, speed references only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/planes.h"
#include "support/registry.h"

#if QXVMD_BENCH_POSTPROC
extern "C" {
#include <libpostproc/postprocess.h>
}
#endif

namespace {

using qxvbench::Entry;

// The smoothing denoiser over a whole 720x576 picture.
struct SmoothPicture {
  static constexpr int W = 720, H = 576;
  // Chroma is a flat 128 at a quarter of the luma size, 103680 bytes, because the peers take a
  // 4:2:0 picture. The work buffer holds 2 * 723 * 579 = 837234 bytes.
  SmoothPicture() : src(W * H), dst(W * H), buf(2 * (W + 3) * (H + 3)), chroma(W * H / 4, 128), cdst(W * H / 4) {
    qxvbench::Lcg g(qxvbench::kPlaneSeed);
    // The parity of the block coordinates picks the level: x = 8, y = 0 gives 1 and so 150, while
    // x = 8, y = 8 gives 2 and so 90, each before noise.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        src[y * W + x] = static_cast<uint8_t>(((x / 8 + y / 8) % 2 ? 150 : 90) + (g.next() >> 28));
  }
  std::vector<uint8_t> src, dst, buf, chroma, cdst;
};

std::vector<Entry> smoothEntries() {
  // The runners capture this pointer by value, which keeps the picture alive after the function
  // returns. They all share its source and overwrite the same destination.
  auto pic = std::make_shared<SmoothPicture>();
  std::vector<qxvbench::Peer> peers;
#if QXVMD_BENCH_POSTPROC
  for (const char* mode : {"ha:a/va:a", "dr:a"}) {
    peers.push_back({std::string("libpostproc-") + (mode[0] == 'h' ? "havadeblock" : "dering"),
                     [pic, mode](benchmark::State& state) {
                       const int W = SmoothPicture::W, H = SmoothPicture::H;
                       pp_context* ctx = pp_get_context(W, H, PP_FORMAT_420 | PP_CPU_CAPS_AUTO);
                       pp_mode* m = pp_get_mode_by_name_and_quality(mode, PP_QUALITY_MAX);
                       // One quantiser of 8 per 16x16 block, with a spare column and row: 46 * 37
                       // = 1702 entries. The stride passed below must stay W / 16 + 1 = 46 to
                       // match.
                       std::vector<int8_t> qp((W / 16 + 1) * (H / 16 + 1), 8);
                       const uint8_t* s[3] = {pic->src.data(), pic->chroma.data(), pic->chroma.data()};
                       uint8_t* d[3] = {pic->dst.data(), pic->cdst.data(), pic->cdst.data()};
                       const int ss[3] = {W, W / 2, W / 2};
                       for (auto _ : state) {
                         pp_postprocess(s, ss, d, ss, W, H, qp.data(), W / 16 + 1, m, ctx, 1);
                         // Forces the output writes to count as observable, so the compiler cannot
                         // drop them.
                         benchmark::ClobberMemory();
                       }
                       pp_free_mode(m);
                       pp_free_context(ctx);
                     }});
  }
#endif
  return {{"FilterDenoiseSmooth_8u_C1R/720x576", qxvbench::loop([pic] {
             const qxvSampleRect r{0, 0, SmoothPicture::W, SmoothPicture::H};
             qxviFilterDenoiseSmooth_8u_C1R(pic->src.data(), SmoothPicture::W, pic->dst.data(), SmoothPicture::W,
                                            {SmoothPicture::W, SmoothPicture::H}, &r, 12, pic->buf.data());
           }),
           {},
           peers}};
}

// Initialising this constant runs smoothEntries(), so the picture is built during static
// initialisation, outside any timing.
const int registered = qxvbench::family("Post-processing: smoothing denoise", smoothEntries());

}  // namespace
