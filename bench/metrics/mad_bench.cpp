// Mean absolute deviations of 16x16 and 8x8 blocks beside their scalar
// twins.
#include <cstdint>
#include <vector>

#include "metrics/mad.h"
#include "metrics/metrics_bench.h"
#include "qxvmd.h"

namespace qxvbench::metrics {
namespace {

std::vector<Entry> entries() {
  std::vector<Entry> e;
  // A mean absolute deviation is taken within one block, so the second pointer that on8 supplies
  // stays unnamed and unused. Export and twin write to the same sink.
  e.push_back({"MeanAbsDev16x16_8u32s_C1R",
               on8([](uint8_t* s, uint8_t*) { qxviMeanAbsDev16x16_8u32s_C1R(s, kStep, &sink); }),
               on8([](uint8_t* s, uint8_t*) { ownqxviMeanAbsDev16x16_8u32s_scalar(s, kStep, &sink); })});
  e.push_back({"MeanAbsDev8x8_8u32s_C1R",
               on8([](uint8_t* s, uint8_t*) { qxviMeanAbsDev8x8_8u32s_C1R(s, kStep, &sink); }),
               on8([](uint8_t* s, uint8_t*) { ownqxviMeanAbsDev8x8_8u32s_scalar(s, kStep, &sink); })});
  return e;
}

// Initialising this constant runs entries() and hands the rows over during start-up, with no call
// from main.
const int registered = family("Metrics: MAD, frame/field SAD, edge counts", entries());

}  // namespace
}  // namespace qxvbench::metrics
