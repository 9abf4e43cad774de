// Block SADs at the four half-sample positions and the small full-sample
// SADs, every export beside its scalar twin and the peers' SADs of the same
// meaning (FFmpeg's pix_abs at each position, libavutil's pixelutils,
// OpenH264's full-sample SADs).
#include <cstdint>
#include <string>
#include <vector>

#include "metrics/metrics_bench.h"
#include "metrics/sad.h"
#include "qxvmd.h"

namespace qxvbench::metrics {
namespace {

#if QXVMD_BENCH_PEERS
// FFmpeg kernel of width index w (0: 16, 1: 8) and position p (pix_abs order
// 0 full, 1 x2, 2 y2, 3 xy2), on h rows.
Peer ffmpegPixAbs(int w, int p, int h) {
  // The labels follow pix_abs order, so p picks both the kernel and its name. Each begins with
  // "ffmpeg" but not "ffmpeg-pixelutils", which is the prefix test peersOf uses to drop the row.
  const char* names[4] = {"ffmpeg", "ffmpeg-x2", "ffmpeg-y2", "ffmpeg-xy2"};
  const FFMECmpContext* c = ffmpegMeCmp();  // without it peersOf drops the row
  // Without a context f stays null. Building the runner does not call it, so a list holding this
  // peer has to pass through peersOf before it is registered.
  const ff_me_cmp_func f = c ? c->pix_abs[w][p] : nullptr;
  return {names[p], on8([f, h](uint8_t* s, uint8_t* r) { sink = f(nullptr, s, r, kStep, h); })};
}

Peer pixelutils(int bits) {
  // The first two arguments are log2 of width and height, so 4 asks for 16x16 and 3 for 8x8. The 1
  // promises an aligned first block only, which fits a reference lying one sample off the grid.
  av_pixelutils_sad_fn f = av_pixelutils_get_sad_fn(bits, bits, 1, nullptr);
  return {"ffmpeg-pixelutils", on8([f](uint8_t* s, uint8_t* r) { sink = f(s, kStep, r, kStep); })};
}
#endif

template <class T>
using SadExport = qxvStatus(const T*, qxv32s, const T*, qxv32s, qxv32s*, qxv32s);

// Adds four rows, one for each half-sample position. The export is a single function that takes
// the position as its last argument, while the scalar twin is a table with one kernel per
// position.
template <class T>
void addHpel(std::vector<Entry>& e, const char* name, SadExport<T>* exp,
             qxvStatus (*const* twin)(const T*, int32_t, const T*, int32_t, int32_t*), int ffWidth, int h, int bits) {
  for (int slot = 0; slot < 4; ++slot) {
    std::vector<Peer> peers;
#if QXVMD_BENCH_PEERS
    // Peers exist for 8-bit samples only, so ffWidth, h and bits have no effect on the 16-bit
    // rows.
    if constexpr (sizeof(T) == 1) {
      // pix_abs positions: x2 is our HF (slot 2), y2 our FH (slot 1).
      const int ffPos[4] = {0, 2, 1, 3};
      peers.push_back(ffmpegPixAbs(ffWidth, ffPos[slot], h));
      // pixelutils has no half-sample forms, hence slot 0 only. Passing bits as 0 leaves it out,
      // as for the 16x8 block, which is not square.
      if (slot == 0 && bits) peers.push_back(pixelutils(bits));
    }
#else
    (void)ffWidth, (void)h, (void)bits;
#endif
    auto* t = twin[slot];
    // The branch has to be chosen at compile time: a lambda taking T* fits only the planes of its
    // own sample type.
    auto call = [](auto f) {
      if constexpr (sizeof(T) == 1)
        return on8(f);
      else
        return on16(f);
    };
    // The export's position argument is four times the slot, giving 0, 4, 8 and 12. The twin needs
    // none, as t is already the kernel of that slot.
    e.push_back({std::string(name) + "/" + kHalfPelNames[slot],
                 call([exp, slot](T* s, T* r) { exp(s, kStep, r, kStep, &sink, 4 * slot); }),
                 call([t](T* s, T* r) { t(s, kStep, r, kStep, &sink); }), peersOf(peers)});
  }
}

std::vector<Entry> entries() {
  std::vector<Entry> e;
  addHpel<qxv8u>(e, "SAD16x16_8u32s", qxviSAD16x16_8u32s, SADTable_16x16_8u_scalar, 0, 16, 4);
  addHpel<qxv8u>(e, "SAD16x8_8u32s_C1R", qxviSAD16x8_8u32s_C1R, SADTable_16x8_8u_scalar, 0, 8, 0);
  addHpel<qxv8u>(e, "SAD8x8_8u32s_C1R", qxviSAD8x8_8u32s_C1R, SADTable_8x8_8u_scalar, 1, 8, 3);
  addHpel<qxv16u>(e, "SAD16x16_16u32s_C1R", qxviSAD16x16_16u32s_C1R, SADTable_16x16_16u_scalar, 0, 16, 0);
  addHpel<qxv16u>(e, "SAD8x8_16u32s_C1R", qxviSAD8x8_16u32s_C1R, SADTable_8x8_16u_scalar, 1, 8, 0);
  addHpel<qxv16u>(e, "SAD4x4_16u32s_C1R", qxviSAD4x4_16u32s_C1R, SADTable_4x4_16u_scalar, 0, 4, 0);
#if QXVMD_BENCH_PEERS
  // OpenH264 has the full-sample SADs.
  for (auto& entry : e) {
    // These names must equal what addHpel builds, base name plus "/" plus position. After a rename
    // the comparison fails silently and the peer vanishes from the row.
    if (entry.kernel == "SAD16x16_8u32s/FF") entry.peers.push_back(openh264<WelsSampleSad16x16_sse2>("openh264-sse2"));
    if (entry.kernel == "SAD16x8_8u32s_C1R/FF")
      entry.peers.push_back(openh264<WelsSampleSad16x8_sse2>("openh264-sse2"));
    if (entry.kernel == "SAD8x8_8u32s_C1R/FF") entry.peers.push_back(openh264<WelsSampleSad8x8_sse21>("openh264-sse2"));
  }
#endif

  struct Small {
    const char* name;
    qxvStatus (*exp)(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv32s*);
    ownSAD8uKernel* twin;
  };
  const Small small[] = {{"SAD4x4_8u32s", qxviSAD4x4_8u32s, ownqxviSAD4x4_8u32s_scalar},
                         {"SAD4x8_8u32s_C1R", qxviSAD4x8_8u32s_C1R, ownqxviSAD4x8_8u32s_scalar},
                         {"SAD8x4_8u32s_C1R", qxviSAD8x4_8u32s_C1R, ownqxviSAD8x4_8u32s_scalar},
                         {"SAD8x16_8u32s_C1R", qxviSAD8x16_8u32s_C1R, ownqxviSAD8x16_8u32s_scalar}};
  for (const Small& s : small) {
    std::vector<Peer> peers;
#if QXVMD_BENCH_PEERS
    if (std::string(s.name) == "SAD4x4_8u32s") peers.push_back(openh264<WelsSampleSad4x4_mmx>("openh264-mmx"));
    if (std::string(s.name) == "SAD8x16_8u32s_C1R") {
      peers.push_back(openh264<WelsSampleSad8x16_sse2>("openh264-sse2"));
      // pix_abs fixes the width and takes the row count as an argument, so the 8-wide kernel run
      // on 16 rows covers 8x16.
      peers.push_back(ffmpegPixAbs(1, 0, 16));
    }
#endif
    // The runners outlive this function and its local table, so they capture copies of the
    // pointers and not the loop reference.
    auto* exp = s.exp;
    auto* twin = s.twin;
    e.push_back({s.name, on8([exp](uint8_t* src, uint8_t* r) { exp(src, kStep, r, kStep, &sink); }),
                 on8([twin](uint8_t* src, uint8_t* r) { twin(src, kStep, r, kStep, &sink); }), peersOf(peers)});
  }
  return e;
}

const int registered = family("Metrics: SAD", entries());

}  // namespace
}  // namespace qxvbench::metrics
