// Frame and field SADs of 16x16 blocks, 8-bit and 16-bit, beside their
// scalar twins.
#include <cstdint>
#include <vector>

#include "metrics/field_sad.h"
#include "metrics/metrics_bench.h"
#include "qxvmd.h"

namespace qxvbench::metrics {
namespace {

std::vector<Entry> entries() {
  std::vector<Entry> e;
  // Each call is given both sums to write. They are statics so that the captureless lambdas can
  // still reach them after entries() has returned.
  static int32_t frame, field;
  e.push_back({"FrameFieldSAD16x16_8u32s_C1R",
               on8([](uint8_t* s, uint8_t*) { qxviFrameFieldSAD16x16_8u32s_C1R(s, kStep, &frame, &field); }),
               on8([](uint8_t* s, uint8_t*) { ownqxviFrameFieldSAD16x16_8u32s_scalar(s, kStep, &frame, &field); })});
  e.push_back({"FrameFieldSAD16x16_16s32s_C1R", on16([](uint16_t* s, uint16_t*) {
                 // on16 hands out uint16_t pointers and this kernel takes signed samples; the cast
                 // changes only the pointer type, and the step stays the same as for the 8-bit
                 // block.
                 qxviFrameFieldSAD16x16_16s32s_C1R(reinterpret_cast<const qxv16s*>(s), kStep, &frame, &field);
               }),
               on16([](uint16_t* s, uint16_t*) {
                 ownqxviFrameFieldSAD16x16_16s32s_scalar(reinterpret_cast<const int16_t*>(s), kStep, &frame, &field);
               })});
  return e;
}

const int registered = family("Metrics: MAD, frame/field SAD, edge counts", entries());

}  // namespace
}  // namespace qxvbench::metrics
