// Post-processing conversions and the CAST denoisers, per 720x576 picture.
// - CbYCr422ToYCbCr420_Rotate, packed and planar sources: rotation 0 through
//   the SSSE3 row-pair kernels (beside the same rows through their scalar
//   twins), rotations 1 to 3 the scalar 2x2 walk; beside libswscale's
//   UYVY422 to YUV420P with SWS_POINT at rotation 0, a peer of the same
//   result.
// - ResizeCCRotate to RGB565 per factor and mode (scalar routines), beside
//   libswscale's UYVY422 to RGB565 at 1/d size, SWS_POINT for mode 1 and
//   SWS_AREA for mode 2: the same task, not the same result (other filter
//   and matrix rounding).
// - FilterDenoiseCAST C1 and C2: 4x4 blocks (the vector paths where a block
//   allows them) and 4x3 blocks (the general path throughout), on a sequence
//   step with mostly static and some moving blocks. No peer of the same
//   meaning is linked: FFmpeg's hqdn3d, a same-task speed reference, lives in
//   libavfilter, which the benchmarks do not link.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "postproc/rotate.h"
#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/planes.h"
#include "support/registry.h"

namespace {

constexpr int kW = 720, kH = 576;

// A packed 4:2:2 picture (two bytes per pixel) and, for the denoisers, a
// previous picture that differs in some 8x8 areas.
struct Pictures {
  std::vector<uint8_t> packed = std::vector<uint8_t>(2 * kW * kH), prev = packed, map = packed;
  std::vector<uint8_t> planar[3] = {std::vector<uint8_t>(kW / 2 * kH), std::vector<uint8_t>(kW * kH),
                                    std::vector<uint8_t>(kW / 2 * kH)};
  Pictures() {
    qxvbench::Lcg g(qxvbench::kPlaneSeed);
    for (size_t i = 0; i < packed.size(); ++i) {
      const size_t x = i % (2 * kW), y = i / (2 * kW);
      packed[i] = static_cast<uint8_t>(96 + (x + y) % 64 + (g.next() >> 28));
      const bool moving = ((x / 16) * 7 + (y / 8) * 3) % 5 == 0;
      prev[i] = static_cast<uint8_t>(packed[i] + (moving ? 40 : (g.next() >> 29)));
      map[i] = static_cast<uint8_t>(g.next() >> 28);
    }
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW / 2; ++x) {
        const uint8_t* q = packed.data() + 2 * kW * y + 4 * x;
        planar[0][kW / 2 * y + x] = q[0], planar[1][kW * y + 2 * x] = q[1], planar[2][kW / 2 * y + x] = q[2],
        planar[1][kW * y + 2 * x + 1] = q[3];
      }
  }
};
Pictures& pictures() {
  static Pictures p;
  return p;
}

struct Planes420 {
  std::vector<uint8_t> y = std::vector<uint8_t>(kW * kH), cb = std::vector<uint8_t>(kW * kH / 4), cr = cb;
};

qxvbench::Runner rotate(int code, bool planar) {
  return [code, planar](benchmark::State& state) {
    Pictures& p = pictures();
    Planes420 out;
    qxv8u* d[3] = {out.y.data(), out.cb.data(), out.cr.data()};
    const bool turn = code == 1 || code == 2;
    const qxv32s ds[3] = {turn ? kH : kW, (turn ? kH : kW) / 2, (turn ? kH : kW) / 2};
    const qxv8u* const s[3] = {p.planar[0].data(), p.planar[1].data(), p.planar[2].data()};
    const qxv32s ss[3] = {kW / 2, kW, kW / 2};
    qxvbench::runKernel(
        state,
        [&] {
          if (planar) qxviCbYCr422ToYCbCr420_Rotate_8u_P3R(s, ss, {kW, kH}, d, ds, code);
          else qxviCbYCr422ToYCbCr420_Rotate_8u_C2P3R(p.packed.data(), 2 * kW, {kW, kH}, d, ds, code);
        },
        out);
  };
}

// Rotation 0 through the row-pair twins, as the export walks the rows.
qxvbench::Runner rowPairTwins(bool planar) {
  return [planar](benchmark::State& state) {
    Pictures& p = pictures();
    Planes420 out;
    qxvbench::runKernel(
        state,
        [&] {
          for (int j = 0; j < kH / 2; ++j) {
            uint8_t *y0 = out.y.data() + 2 * j * kW, *cb = out.cb.data() + j * kW / 2, *cr = out.cr.data() + j * kW / 2;
            if (planar) {
              const uint8_t* const s0[3] = {p.planar[0].data() + 2 * j * kW / 2, p.planar[1].data() + 2 * j * kW,
                                            p.planar[2].data() + 2 * j * kW / 2};
              const uint8_t* const s1[3] = {s0[0] + kW / 2, s0[1] + kW, s0[2] + kW / 2};
              ownqxviCbYCr422ToYCbCr420RowPair_P3P3_scalar(s0, s1, y0, y0 + kW, cb, cr, kW / 2);
            } else {
              const uint8_t* r0 = p.packed.data() + 2 * j * 2 * kW;
              ownqxviCbYCr422ToYCbCr420RowPair_C2P3_scalar(r0, r0 + 2 * kW, y0, y0 + kW, cb, cr, kW / 2);
            }
          }
        },
        out);
  };
}

qxvbench::Runner resize(int d, int mode) {
  return [d, mode](benchmark::State& state) {
    Pictures& p = pictures();
    std::vector<uint16_t> out(kW / d * (kH / d));
    qxvbench::runKernel(
        state,
        [&] { qxviResizeCCRotate_8u_C2R(p.packed.data(), 2 * kW, {kW, kH}, out.data(), 2 * (kW / d), d, mode, 0, 0); },
        out);
  };
}

qxvbench::Runner cast(bool c2, int blockHeight) {
  return [c2, blockHeight](benchmark::State& state) {
    Pictures& p = pictures();
    std::vector<uint8_t> out(p.packed.size()), history(4 * (2 * kW / 16 + 1) * (kH / 3 + 1));
    qxvDenoiseCASTParams params;
    qxviFilterDenoiseCASTInit(&params);
    params.blockHeight = static_cast<uint8_t>(blockHeight);
    const int step = c2 ? 2 * kW : kW;
    auto call = [&](const uint8_t* prev) {
      if (c2)
        qxviFilterDenoiseCASTYUV422_8u_C2R(p.packed.data(), prev, step, p.map.data(), step, {kW, kH}, out.data(),
                                           step, history.data(), &params);
      else
        qxviFilterDenoiseCAST_8u_C1R(p.packed.data(), prev, step, p.map.data(), step, {kW, kH}, out.data(), step,
                                     history.data(), &params);
    };
    call(nullptr);
    qxvbench::runKernel(state, [&] { call(p.prev.data()); }, out);
  };
}

#if QXVMD_BENCH_SWSCALE
qxvbench::Runner swscale(int dw, int dh, AVPixelFormat dstFormat, int flags) {
  return [=](benchmark::State& state) {
    Pictures& p = pictures();
    SwsContext* ctx = sws_getContext(kW, kH, AV_PIX_FMT_UYVY422, dw, dh, dstFormat, flags, nullptr, nullptr, nullptr);
    std::vector<uint8_t> out(4 * dw * dh);
    const uint8_t* in[4] = {p.packed.data(), nullptr, nullptr, nullptr};
    const int inStride[4] = {2 * kW, 0, 0, 0};
    uint8_t* o[4] = {out.data(), nullptr, nullptr, nullptr};
    int oStride[4] = {2 * dw, 0, 0, 0};
    if (dstFormat == AV_PIX_FMT_YUV420P) {
      o[1] = out.data() + dw * dh, o[2] = o[1] + dw * dh / 4;
      oStride[0] = dw, oStride[1] = oStride[2] = dw / 2;
    }
    qxvbench::runKernel(state, [&] { sws_scale(ctx, in, inStride, 0, kH, o, oStride); }, out);
    sws_freeContext(ctx);
  };
}
#endif

#if QXVMD_BENCH_SWSCALE
// Start-up check of the peer row's meaning: rotation 0 of the bench picture
// against libswscale's point-sampled conversion, sample by sample.
void checkSwscale() {
  Pictures& p = pictures();
  Planes420 ours, theirs;
  qxv8u* d[3] = {ours.y.data(), ours.cb.data(), ours.cr.data()};
  const qxv32s ds[3] = {kW, kW / 2, kW / 2};
  qxviCbYCr422ToYCbCr420_Rotate_8u_C2P3R(p.packed.data(), 2 * kW, {kW, kH}, d, ds, 0);
  SwsContext* ctx = sws_getContext(kW, kH, AV_PIX_FMT_UYVY422, kW, kH, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr,
                                   nullptr, nullptr);
  const uint8_t* in[4] = {p.packed.data(), nullptr, nullptr, nullptr};
  const int inStride[4] = {2 * kW, 0, 0, 0};
  uint8_t* o[4] = {theirs.y.data(), theirs.cb.data(), theirs.cr.data(), nullptr};
  const int oStride[4] = {kW, kW / 2, kW / 2, 0};
  sws_scale(ctx, in, inStride, 0, kH, o, oStride);
  sws_freeContext(ctx);
  size_t differ = 0;
  for (size_t i = 0; i < ours.y.size(); ++i) differ += ours.y[i] != theirs.y[i];
  for (size_t i = 0; i < ours.cb.size(); ++i) differ += (ours.cb[i] != theirs.cb[i]) + (ours.cr[i] != theirs.cr[i]);
  std::fprintf(stderr, "postproc bench: swscale UYVY422 to YUV420P (SWS_POINT), rotation 0: %zu of %zu samples differ "
               "from ours\n", differ, ours.y.size() + 2 * ours.cb.size());
}
#endif

std::vector<qxvbench::Entry> entries() {
#if QXVMD_BENCH_SWSCALE
  checkSwscale();
#endif
  std::vector<qxvbench::Entry> e;
  for (const bool planar : {false, true})
    for (int code = 0; code < 4; ++code) {
      const std::string name =
          std::string("CbYCr422ToYCbCr420_Rotate/") + (planar ? "P3R" : "C2P3R") + "-code" + std::to_string(code);
      qxvbench::Entry row = code == 0 ? qxvbench::Entry{name, rotate(code, planar), rowPairTwins(planar)}
                                      : qxvbench::Entry{name, {}, rotate(code, planar)};
#if QXVMD_BENCH_SWSCALE
      if (code == 0 && !planar) row.peers.push_back({"swscale", swscale(kW, kH, AV_PIX_FMT_YUV420P, SWS_POINT)});
#endif
      e.push_back(row);
    }
  for (const int d : {2, 4, 8})
    for (const int mode : {1, 2}) {
      qxvbench::Entry row{"ResizeCCRotate/d" + std::to_string(d) + (mode == 1 ? "-sample" : "-average"), {},
                          resize(d, mode)};
#if QXVMD_BENCH_SWSCALE
      row.peers.push_back({"swscale-same-task",
                           swscale(kW / d, kH / d, AV_PIX_FMT_RGB565, mode == 1 ? SWS_POINT : SWS_AREA)});
#endif
      e.push_back(row);
    }
  e.push_back({"FilterDenoiseCAST_C1R/720x576-4x4", cast(false, 4), {}});
  e.push_back({"FilterDenoiseCAST_C1R/720x576-4x3-general", {}, cast(false, 3)});
  e.push_back({"FilterDenoiseCASTYUV422_C2R/720x576-4x4", cast(true, 4), {}});
  e.push_back({"FilterDenoiseCASTYUV422_C2R/720x576-4x3-general", {}, cast(true, 3)});
  return e;
}

const int registered = qxvbench::family("postproc-rotate-cast", entries());

}  // namespace
