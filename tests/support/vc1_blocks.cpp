/*
 * Checks a block function's separate-destination and in-place forms against one table of expected
 * values. The source is copied to a third plane before either call, so the in-place form starts
 * from the same data, and guards are examined only after statuses and values have passed.
 */
#include "support/vc1_blocks.h"

#include <vector>

namespace qxvtest {

::testing::AssertionResult Vc1RunsTo(const std::string& what, int w, int h, const int16_t* in, const int64_t* want,
                                     const Vc1Separate& separate, const Vc1InPlace& inPlace, int32_t srcStep,
                                     int32_t dstStep, Placement pl, bool inPlaceToo) {
  GuardedPlane<int16_t> src(w, h, srcStep, pl), dst(w, h, dstStep, pl), blk(w, h, srcStep, pl);
  src.forEach([&](int x, int y, int16_t& v) { v = in[y * w + x]; });
  blk.copyFrom(src);
  // A recognisable fill makes an element the function never wrote differ from its expected value,
  // unless that value is 0x3C3C itself.
  dst.fill(0x3C3C);
  const std::vector<int16_t> before = src.snapshot();
  const std::string where = what + ", steps " + std::to_string(srcStep) + "/" + std::to_string(dstStep) + ", " +
                            pl.describe();
  if (separate(src.origin(), srcStep, dst.origin(), dstStep) != qxvStatusOk)
    return ::testing::AssertionFailure() << where << ": C1R status";
  if (inPlace(blk.origin(), srcStep) != qxvStatusOk) return ::testing::AssertionFailure() << where << ": C1IR status";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int64_t e = want[y * w + x];
      // With inPlaceToo false the in-place call still runs and must return success and keep its
      // guards; just its values go unchecked.
      if (dst.at(x, y) != e || (inPlaceToo && blk.at(x, y) != e))
        return ::testing::AssertionFailure() << where << " at (" << x << ", " << y << "): expected " << e << ", C1R "
                                             << dst.at(x, y) << ", C1IR " << blk.at(x, y);
    }
  if (src.snapshot() != before) return ::testing::AssertionFailure() << where << ": C1R changed its source";
  for (const GuardedPlane<int16_t>* p : {&src, &dst, &blk})
    if (auto r = p->intact(); !r) return r << " (" << where << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace qxvtest
