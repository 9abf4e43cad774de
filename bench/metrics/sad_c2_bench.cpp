// The interleaved-chroma 8x8 SAD (both planes) at the four half-sample
// positions beside its scalar twins.
#include <cstdint>
#include <string>
#include <vector>

#include "metrics/metrics_bench.h"
#include "metrics/sad_c2.h"
#include "qxvmd.h"

namespace qxvbench::metrics {
namespace {

std::vector<Entry> entries() {
  std::vector<Entry> e;
  static int32_t sad1;
  for (int slot = 0; slot < 4; ++slot)
    e.push_back(
        {std::string("SAD8x8_8u32s_C2R/") + kHalfPelNames[slot],
         on8([slot](uint8_t* s, uint8_t* r) { qxviSAD8x8_8u32s_C2R(s, kStep, r, kStep, &sink, &sad1, 4 * slot); }),
         on8([slot](uint8_t* s, uint8_t* r) { SADTable_8x8_C2_scalar[slot](s, kStep, r, kStep, &sink, &sad1); })});
  return e;
}

const int registered = family("Metrics: sub-block and interleaved-chroma SAD", entries());

}  // namespace
}  // namespace qxvbench::metrics
