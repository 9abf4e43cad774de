// Reference model of the MPEG-4 post-processing deblocking filter (ISO/IEC
// 14496-2 Annex F.3.1), one line of ten samples v0..v9 across the edge, from
// the Annex's equations: eq_cnt over phi(v_i - v_i+1) with THR1, the mode
// by THR2, the default mode's a3,0 / a3,1 / a3,2 and the DC offset mode's
// written-out filter.
#pragma once

#include <array>

namespace qxvtest::mpeg4ref {

using Line = std::array<int, 10>;

Line deblockLine(const Line& v, int qp, int thr1, int thr2);

}  // namespace qxvtest::mpeg4ref
