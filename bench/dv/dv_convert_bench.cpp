// DV macroblock conversions per macroblock (one kernel call: one
// macroblock, or both DV100 halves), on random sample blocks of the
// decoded range into a 16-byte aligned picture. The element-0 forms and the
// truncating 4:2:2 zoom-outs have scalar kernels only.
//
// Speed reference of the same task, not of the same meaning: libswscale's
// planar 4:2:0 / 4:2:2 to YUYV422 conversion of a 720x576 picture
// (peer-swscale), beside the full-size 4:2:0 and 4:2:2 conversions of the
// same picture by macroblocks (rows .../frame720x576); ours reads 16-bit
// blocks, libswscale 8-bit planes.
#include <cstdint>
#include <string>
#include <vector>

#include "dv/dv_convert.h"
#include "support/peer_kernels.h"
#include "support/registry.h"

namespace {

// At 2 bytes per YUYV pixel this is 64 pixels a row. Being a multiple of 16, it also keeps the
// start of each row as aligned as the start of the picture.
constexpr int kStep = 64 * 2;  // bytes per picture row, wide enough for every form

// Shared by the SIMD and scalar rows of the single-call forms: the samples are filled once, and
// every call writes over the picture left by the call before.
struct Data {
  alignas(16) int16_t mb[8 * 64];
  alignas(16) uint8_t dst[16 * kStep];
  Data() {
    uint32_t s = 12345;
    // The generator steps before its upper 16 bits are used, and the remainder minus 300 lands in
    // -300..300. The first step gives s >> 16 = 54236, 54236 % 601 = 146, so mb[0] = -154. The
    // fixed seed makes the input the same on every run.
    for (int16_t& v : mb) s = s * 1103515245u + 12345u, v = static_cast<int16_t>(static_cast<int>(s >> 16) % 601 - 300);
  }
};
Data& data() {
  static Data d;
  return d;
}

// A null kernel yields an empty runner, which is how the table rows without a SIMD form leave that
// column unfilled. The check comes before the lambda is made, so the timed call has no test for
// null.
qxvbench::Runner run(ownDVConvertKernel* k) {
  if (!k) return {};
  return qxvbench::loop([k] { k(data().mb, data().dst, kStep); });
}
// The second half is written 8 rows down, at 8 * 128 = 1024 bytes, which is the middle of the
// 16-row picture. Unlike run(), there is no null check, so k must be a real kernel.
qxvbench::Runner runHalves(ownDVConvertHalvesKernel* k) {
  return qxvbench::loop([k] { k(data().mb, data().dst, data().dst + 8 * kStep, kStep); });
}

// A 720x576 picture by macroblocks: 4:2:0 16x16 or 4:2:2 16x8, five per
// call as the export does.
constexpr int kW = 720, kH = 576;
// Input and output of the whole-picture rows. Our kernels read only blocks and swscale reads only
// y, u and v, but both write to out.
struct Frame {
  std::vector<int16_t> blocks;
  // The picture takes 2 * 720 * 576 = 829440 bytes; the 64 extra leave room for frameOurs to move
  // the start up to a 16-byte boundary, at most 15 bytes.
  std::vector<uint8_t> out = std::vector<uint8_t>(2 * kW * kH + 64);
  // Each chroma plane is sized for 4:2:2, 360 x 576 = 207360 bytes; a 4:2:0 source uses only the
  // first 288 rows of it.
  std::vector<uint8_t> y = std::vector<uint8_t>(kW * kH), u = std::vector<uint8_t>(kW * kH / 2),
                       v = std::vector<uint8_t>(kW * kH / 2);
  Frame() : blocks(6 * 64 * 5) {
    // The subtraction is done in size_t and may wrap, but the cast to 16 bits brings back the
    // signed value: i = 0 gives -200, and the range is -200..200.
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = static_cast<int16_t>((i * 37) % 401 - 200);
    for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<uint8_t>(i * 13);
    for (size_t i = 0; i < u.size(); ++i) u[i] = static_cast<uint8_t>(i * 7), v[i] = static_cast<uint8_t>(i * 5);
  }
};
Frame& frame() {
  static Frame f;
  return f;
}

// Converts one picture per iteration, in steps of 16 pixels by mbH rows. mbH must divide 576 and
// match the height the kernel writes: 16 makes 36 * 45 = 1620 calls, 8 makes 3240.
qxvbench::Runner frameOurs(ownDVConvertKernel* k, int mbH) {
  return qxvbench::loop([k, mbH] {
    Frame& f = frame();
    // A vector of bytes promises no 16-byte alignment, so the start is rounded up. Row steps of
    // 1440 bytes and macroblock steps of 32 bytes then keep every destination aligned.
    uint8_t* o = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(f.out.data()) + 15) & ~uintptr_t{15});
    // The source cycles through five slots of 384 samples: x = 96 is macroblock 6, slot 1, offset
    // 384.
    for (int y = 0; y < kH; y += mbH)
      for (int x = 0; x < kW; x += 16) k(f.blocks.data() + 6 * 64 * ((x / 16) % 5), o + y * 2 * kW + 2 * x, 2 * kW);
  });
}

#if QXVMD_BENCH_SWSCALE
qxvbench::Runner frameSwscale(bool is420) {
  return [is420](benchmark::State& state) {
    // Created once before the timed loop and freed after it, so set-up is not measured. Source and
    // destination sizes are equal, which leaves only the change of format.
    SwsContext* c = sws_getContext(kW, kH, is420 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV422P, kW, kH,
                                   AV_PIX_FMT_YUYV422, SWS_POINT, nullptr, nullptr, nullptr);
    Frame& f = frame();
    const uint8_t* src[3] = {f.y.data(), f.u.data(), f.v.data()};
    const int srcStride[3] = {kW, kW / 2, kW / 2};
    uint8_t* dst[1] = {f.out.data()};
    const int dstStride[1] = {2 * kW};
    for (auto _ : state) {
      sws_scale(c, src, srcStride, 0, kH, dst, dstStride);
      benchmark::ClobberMemory();
    }
    sws_freeContext(c);
  };
}
#endif

std::vector<qxvbench::Entry> entries() {
  struct K {
    const char* name;
    ownDVConvertKernel *simd, *scalar;
  };
  const K ks[] = {
      {"YCrCb411ToYCbCr422_5MBDV", ownqxviYCrCb411ToYCbCr422_5MBDV, ownqxviYCrCb411ToYCbCr422_5MBDV_scalar},
      {"YCrCb411ToYCbCr422_EdgeDV", ownqxviYCrCb411ToYCbCr422_EdgeDV, ownqxviYCrCb411ToYCbCr422_EdgeDV_scalar},
      {"YCrCb420ToYCbCr422_5MBDV", ownqxviYCrCb420ToYCbCr422_5MBDV, ownqxviYCrCb420ToYCbCr422_5MBDV_scalar},
      {"YCrCb422ToYCbCr422_5MBDV", ownqxviYCrCb422ToYCbCr422_5MBDV, ownqxviYCrCb422ToYCbCr422_5MBDV_scalar},
      {"YCrCb411ToYCbCr422_16x4x5MB_DV", ownqxviYCrCb411ToYCbCr422_16x4x5MB_DV,
       ownqxviYCrCb411ToYCbCr422_16x4x5MB_DV_scalar},
      {"YCrCb411ToYCbCr422_8x8MB_DV", ownqxviYCrCb411ToYCbCr422_8x8MB_DV, ownqxviYCrCb411ToYCbCr422_8x8MB_DV_scalar},
      {"YCrCb420ToYCbCr422_8x8x5MB_DV", ownqxviYCrCb420ToYCbCr422_8x8x5MB_DV,
       ownqxviYCrCb420ToYCbCr422_8x8x5MB_DV_scalar},
      {"YCrCb422ToYCbCr422_8x4x5MB_DV", ownqxviYCrCb422ToYCbCr422_8x4x5MB_DV,
       ownqxviYCrCb422ToYCbCr422_8x4x5MB_DV_scalar},
      {"YCrCb411ToYCbCr422_ZoomOut2_5MBDV", ownqxviYCrCb411ToYCbCr422_ZoomOut2_5MBDV,
       ownqxviYCrCb411ToYCbCr422_ZoomOut2_5MBDV_scalar},
      {"YCrCb411ToYCbCr422_ZoomOut2_EdgeDV", ownqxviYCrCb411ToYCbCr422_ZoomOut2_EdgeDV,
       ownqxviYCrCb411ToYCbCr422_ZoomOut2_EdgeDV_scalar},
      {"YCrCb411ToYCbCr422_ZoomOut4_5MBDV", ownqxviYCrCb411ToYCbCr422_ZoomOut4_5MBDV,
       ownqxviYCrCb411ToYCbCr422_ZoomOut4_5MBDV_scalar},
      {"YCrCb411ToYCbCr422_ZoomOut4_EdgeDV", ownqxviYCrCb411ToYCbCr422_ZoomOut4_EdgeDV,
       ownqxviYCrCb411ToYCbCr422_ZoomOut4_EdgeDV_scalar},
      {"YCrCb420ToYCbCr422_ZoomOut2_5MBDV", ownqxviYCrCb420ToYCbCr422_ZoomOut2_5MBDV,
       ownqxviYCrCb420ToYCbCr422_ZoomOut2_5MBDV_scalar},
      {"YCrCb420ToYCbCr422_ZoomOut4_5MBDV", ownqxviYCrCb420ToYCbCr422_ZoomOut4_5MBDV,
       ownqxviYCrCb420ToYCbCr422_ZoomOut4_5MBDV_scalar},
      {"YCrCb411ToYCbCr422_ZoomOut8_5MBDV", nullptr, ownqxviYCrCb411ToYCbCr422_ZoomOut8_5MBDV},
      {"YCrCb411ToYCbCr422_ZoomOut8_EdgeDV", nullptr, ownqxviYCrCb411ToYCbCr422_ZoomOut8_EdgeDV},
      {"YCrCb420ToYCbCr422_ZoomOut8_5MBDV", nullptr, ownqxviYCrCb420ToYCbCr422_ZoomOut8_5MBDV},
      {"YCrCb422ToYCbCr422_ZoomOut2_5MBDV", nullptr, ownqxviYCrCb422ToYCbCr422_ZoomOut2_5MBDV},
      {"YCrCb422ToYCbCr422_ZoomOut4_5MBDV", nullptr, ownqxviYCrCb422ToYCbCr422_ZoomOut4_5MBDV},
      {"YCrCb422ToYCbCr422_ZoomOut8_5MBDV", nullptr, ownqxviYCrCb422ToYCbCr422_ZoomOut8_5MBDV},
  };
  std::vector<qxvbench::Entry> list;
  // Table rows with nullptr as SIMD kernel pass through run() and get an empty first runner.
  for (const K& k : ks) list.push_back({k.name, run(k.simd), run(k.scalar)});
  list.push_back({"YCrCb422ToYCbCr422_10HalvesMB16x8_DV100", runHalves(ownqxviYCrCb422ToYCbCr422_10HalvesMB16x8_DV100),
                  runHalves(ownqxviYCrCb422ToYCbCr422_10HalvesMB16x8_DV100_scalar)});
  qxvbench::Entry f420{"YCrCb420ToYCbCr422_5MBDV/frame720x576", frameOurs(ownqxviYCrCb420ToYCbCr422_5MBDV, 16),
                       frameOurs(ownqxviYCrCb420ToYCbCr422_5MBDV_scalar, 16)};
  qxvbench::Entry f422{"YCrCb422ToYCbCr422_5MBDV/frame720x576", frameOurs(ownqxviYCrCb422ToYCbCr422_5MBDV, 8),
                       frameOurs(ownqxviYCrCb422ToYCbCr422_5MBDV_scalar, 8)};
#if QXVMD_BENCH_SWSCALE
  // Peers have to be added before the push_back calls below, because those copy the entries into
  // the list.
  f420.peers.push_back({"swscale", frameSwscale(true)});
  f422.peers.push_back({"swscale", frameSwscale(false)});
#endif
  list.push_back(f420);
  list.push_back(f422);
  return list;
}

// Initialising this constant is what registers the family, during static initialisation; its value
// is not used here.
const int kRegistered = qxvbench::family("DV macroblock conversions", entries());

}  // namespace
