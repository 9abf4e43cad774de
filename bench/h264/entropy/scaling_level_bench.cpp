// H.264 scaling-level generators beside their scalar twins.
#include "h264/entropy/scaling_level.h"
#include "support/registry.h"

namespace {

using qxvbench::runKernel;

// The kernel is a template argument, so one body times the vector version and its scalar twin on
// identical input.
template <ownGenScaleLevel4x4Kernel* F>
void BM_GenScaleLevel4x4(benchmark::State& state) {
  uint8_t list[16];
  // Entries run from 6 to 111 (6 + 7 * 15), distinct and nonzero.
  for (int i = 0; i < 16; ++i) list[i] = static_cast<uint8_t>(6 + 7 * i);
  int16_t ls[16], qs[16];
  runKernel(
      state, [&] { F(list, ls, qs, 3); }, qs);
}

template <ownGenScaleLevel8x8Kernel* F>
void BM_GenScaleLevel8x8(benchmark::State& state) {
  uint8_t list[64];
  // With a step of 3 the last entry is 6 + 3 * 63 = 195 and fits a byte; the 4x4 step of 7 would
  // wrap from index 36 (258).
  for (int i = 0; i < 64; ++i) list[i] = static_cast<uint8_t>(6 + 3 * i);
  int16_t ls[64], qs[64];
  runKernel(
      state, [&] { F(list, 8, ls, qs, 3); }, qs);
}

// Initialising this constant is what registers the rows.
const int kRegistered = qxvbench::family(
    "H.264 scaling levels", {
                                {"GenScaleLevel4x4_8u16s", BM_GenScaleLevel4x4<ownqxviGenScaleLevel4x4_H264_8u16s>,
                                 BM_GenScaleLevel4x4<ownqxviGenScaleLevel4x4_H264_8u16s_scalar>},
                                {"GenScaleLevel8x8_8u16s", BM_GenScaleLevel8x8<ownqxviGenScaleLevel8x8_H264_8u16s>,
                                 BM_GenScaleLevel8x8<ownqxviGenScaleLevel8x8_H264_8u16s_scalar>},
                            });

}  // namespace
