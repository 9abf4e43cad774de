// The SADs of the 8x8 and 4x4 sub-blocks of a 16x16 block, 8- and 16-bit,
// beside their scalar twins.
#include <cstdint>
#include <vector>

#include "metrics/metrics_bench.h"
#include "metrics/sad_blocks.h"
#include "qxvmd.h"

namespace qxvbench::metrics {
namespace {

// Builds one row per export, with the export and its scalar twin writing to the same output array.
// No peers are given.
std::vector<Entry> entries() {
  std::vector<Entry> e;
  // Static, because the runners write here long after entries() has returned. A 16x16 block has
  // sixteen 4x4 sub-blocks but four 8x8 ones, so the 8x8 rows need just a quarter of the array.
  alignas(16) static uint16_t sums16[16];
  // 16-bit samples need the wider sums: a 4x4 block can reach 16 * 65535 = 1048560. With 8-bit
  // samples even an 8x8 block stays at 64 * 255 = 16320 and fits 16 bits.
  alignas(16) static uint32_t sums32[16];
  using Blocks8 = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv16u*);
  using Blocks16 = qxvStatus(const qxv16u*, qxv32s, const qxv16u*, qxv32s, qxv32u*);
  const struct {
    const char* name;
    Blocks8* exp;
    ownSADBlocks8uKernel* twin;
  } blocks8[] = {{"SAD16x16Blocks8x8_8u16u", qxviSAD16x16Blocks8x8_8u16u, ownqxviSAD16x16Blocks8x8_8u16u_scalar},
                 {"SAD16x16Blocks4x4_8u16u", qxviSAD16x16Blocks4x4_8u16u, ownqxviSAD16x16Blocks4x4_8u16u_scalar}};
  const struct {
    const char* name;
    Blocks16* exp;
    ownSADBlocks16uKernel* twin;
  } blocks16[] = {
      {"SAD16x16Blocks8x8_16u32u_C1R", qxviSAD16x16Blocks8x8_16u32u_C1R, ownqxviSAD16x16Blocks8x8_16u32u_scalar},
      {"SAD16x16Blocks4x4_16u32u_C1R", qxviSAD16x16Blocks4x4_16u32u_C1R, ownqxviSAD16x16Blocks4x4_16u32u_scalar}};
  for (const auto& b : blocks8) {
    // Copied out of the local table, which is gone by the time the runners are called.
    auto* exp = b.exp;
    auto* twin = b.twin;
    e.push_back({b.name, on8([exp](uint8_t* s, uint8_t* r) { exp(s, kStep, r, kStep, sums16); }),
                 on8([twin](uint8_t* s, uint8_t* r) { twin(s, kStep, r, kStep, sums16); })});
  }
  for (const auto& b : blocks16) {
    auto* exp = b.exp;
    auto* twin = b.twin;
    e.push_back({b.name, on16([exp](uint16_t* s, uint16_t* r) { exp(s, kStep, r, kStep, sums32); }),
                 on16([twin](uint16_t* s, uint16_t* r) { twin(s, kStep, r, kStep, sums32); })});
  }
  return e;
}

// The interleaved-chroma bench registers under the same family name, so change both strings
// together.
const int registered = family("Metrics: sub-block and interleaved-chroma SAD", entries());

}  // namespace
}  // namespace qxvbench::metrics
