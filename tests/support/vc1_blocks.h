// Running a VC-1 block function in both forms, separate destination (C1R)
// and in place (C1IR), on guarded planes of signed 16-bit values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "qxvmd.h"
#include "support/guarded.h"

namespace qxvtest {

using Vc1Separate = std::function<qxvStatus(const qxv16s*, qxv32s, qxv16s*, qxv32s)>;
using Vc1InPlace = std::function<qxvStatus(qxv16s*, qxv32s)>;

// Runs `separate` from a w x h source (raster `in`) to a destination, and
// `inPlace` on a copy of the source with the source step; checks both
// results against `want` (raster; the in-place one only when inPlaceToo),
// both statuses 0, the source unchanged and nothing written around any of
// the three blocks. Steps are even byte counts.
::testing::AssertionResult Vc1RunsTo(const std::string& what, int w, int h, const int16_t* in, const int64_t* want,
                                     const Vc1Separate& separate, const Vc1InPlace& inPlace, int32_t srcStep,
                                     int32_t dstStep, Placement pl, bool inPlaceToo = true);

}  // namespace qxvtest
