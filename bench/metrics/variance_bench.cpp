// Variances and means of blocks and of block differences (at the four
// half-sample positions) beside their scalar twins.
#include <cstdint>
#include <string>
#include <vector>

#include "metrics/metrics_bench.h"
#include "metrics/variance.h"
#include "qxvmd.h"

namespace qxvbench::metrics {
namespace {

std::vector<Entry> entries() {
  std::vector<Entry> e;
  // Static because the runners write to them after entries() has returned. The rows share them,
  // and nothing reads the values back.
  static int32_t var[4], mean[4];
  // Fixed input for the difference kernels, not computed from the planes. Export and twin get the
  // same four values, so both work on equal data.
  static const int32_t sums[4] = {8000, 8100, 8200, 8300};
  // on8 always passes two blocks; kernels that work on a single block leave the reference unnamed.
  e.push_back({"VarMean8x8_8u32s_C1R", on8([](uint8_t* s, uint8_t*) { qxviVarMean8x8_8u32s_C1R(s, kStep, var, mean); }),
               on8([](uint8_t* s, uint8_t*) { ownqxviVarMean8x8_8u32s_scalar(s, kStep, var, mean); })});
  e.push_back({"VarMean8x8_16s32s_C1R", on16([](uint16_t* s, uint16_t*) {
                 // The 16-bit planes are unsigned while this kernel takes signed samples. The cast
                 // keeps the bits, so a sample of 32768 or more would be read as negative. The
                 // twin gets the same cast and sees the same numbers.
                 qxviVarMean8x8_16s32s_C1R(reinterpret_cast<const qxv16s*>(s), kStep, var, mean);
               }),
               on16([](uint16_t* s, uint16_t*) {
                 ownqxviVarMean8x8_16s32s_scalar(reinterpret_cast<const int16_t*>(s), kStep, var, mean);
               })});
  // Both block sizes are timed at each position, with 4 * slot for the export and the bare slot
  // for the twin table.
  for (int slot = 0; slot < 4; ++slot) {
    const std::string pos = std::string("/") + kHalfPelNames[slot];
    e.push_back({"VarMeanDiff16x16_8u32s_C1R" + pos, on8([slot](uint8_t* s, uint8_t* r) {
                   qxviVarMeanDiff16x16_8u32s_C1R(s, kStep, r, kStep, sums, var, mean, 4 * slot);
                 }),
                 on8([slot](uint8_t* s, uint8_t* r) {
                   VarMeanDiffTable_16x16_scalar[slot](s, kStep, r, kStep, sums, var, mean);
                 })});
    e.push_back({"VarMeanDiff16x8_8u32s_C1R" + pos, on8([slot](uint8_t* s, uint8_t* r) {
                   qxviVarMeanDiff16x8_8u32s_C1R(s, kStep, r, kStep, sums, var, mean, 4 * slot);
                 }),
                 on8([slot](uint8_t* s, uint8_t* r) {
                   VarMeanDiffTable_16x8_scalar[slot](s, kStep, r, kStep, sums, var, mean);
                 })});
  }
  // Gives a variance without a mean, so var is its only output.
  e.push_back({"Variance16x16_8u32s", on8([](uint8_t* s, uint8_t*) { qxviVariance16x16_8u32s(s, kStep, var); }),
               on8([](uint8_t* s, uint8_t*) { ownqxviVariance16x16_8u32s_scalar(s, kStep, var); })});
  return e;
}

const int registered = family("Metrics: variance and mean", entries());

}  // namespace
}  // namespace qxvbench::metrics
