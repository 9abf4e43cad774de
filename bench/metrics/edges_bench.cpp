// Edge counts of 16x16 blocks, 8-bit and 16-bit, beside their scalar twins.
#include <cstdint>
#include <vector>

#include "metrics/edges.h"
#include "metrics/metrics_bench.h"
#include "qxvmd.h"

namespace qxvbench::metrics {
namespace {

std::vector<Entry> entries() {
  std::vector<Entry> e;
  // The lambdas capture nothing: the results are function statics, which still exist when a runner
  // is called after entries() has returned.
  static uint32_t result32;
  static uint8_t result8;
  e.push_back({"EdgesDetect16x16_8u_C1R",
               on8([](uint8_t* s, uint8_t*) { qxviEdgesDetect16x16_8u_C1R(s, kStep, 40, 224, &result8); }),
               on8([](uint8_t* s, uint8_t*) {
                 // The twin returns its count while the export writes a byte through a pointer;
                 // the cast brings both to the same width.
                 result8 = static_cast<uint8_t>(ownqxviEdgesDetect16x16_8u_scalar(s, kStep, 40, 224));
               })});
  e.push_back(
      {"EdgesDetect16x16_16u_C1R",
       on16([](uint16_t* s, uint16_t*) { qxviEdgesDetect16x16_16u_C1R(s, kStep, 600, 224, &result32); }),
       on16([](uint16_t* s, uint16_t*) { result32 = ownqxviEdgesDetect16x16_16u_scalar(s, kStep, 600, 224); })});
  return e;
}

// The initialiser registers the rows during start-up, with no call from main.
const int registered = family("Metrics: MAD, frame/field SAD, edge counts", entries());

}  // namespace
}  // namespace qxvbench::metrics
