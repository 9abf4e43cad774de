// Whole-region 3x3 and 5x5 box (mean) kernels for 16u samples with 1, 3 or
// 4 interleaved channels (AC4: the fourth element of every destination
// pixel is read and written back unchanged; there is no C4 form).
//
// Form and footprint as in gauss16u.h (ownRegion16uKernel). With S the sum
// of the 3x3 or 5x5 neighbourhood:
//   Lowpass3x3 C1, C3, AC4   ((S + 5) * 477218588) >> 32 = round(S / 9)
//   Lowpass5x5 C3            ((S + 13) * 171798691) >> 32 = round(S / 25)
//   Lowpass5x5 C1, AC4       S times the single-precision 1/25 (0x3D23D70A),
//                            converted to an integer under the caller's
//                            rounding mode, which the kernels neither read
//                            nor change (round(S / 25) under round to
//                            nearest; S = 24 gives 0 when truncating)
#pragma once

#include <cstdint>

#include "core/common.h"
#include "imgfilter/gauss16u.h"

ownRegion16uKernel ownqxviLowpass3x3_16u_C1, ownqxviLowpass3x3_16u_C3, ownqxviLowpass3x3_16u_AC4;
ownRegion16uKernel ownqxviLowpass5x5_16u_C1, ownqxviLowpass5x5_16u_C3, ownqxviLowpass5x5_16u_AC4;

ownRegion16uKernel ownqxviLowpass3x3_16u_C1_scalar, ownqxviLowpass3x3_16u_C3_scalar, ownqxviLowpass3x3_16u_AC4_scalar;
ownRegion16uKernel ownqxviLowpass5x5_16u_C1_scalar, ownqxviLowpass5x5_16u_C3_scalar, ownqxviLowpass5x5_16u_AC4_scalar;
