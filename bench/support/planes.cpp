/*
 * Fills the shared sample planes from one generator, after a compile-time check that the
 * destinations start 2048 bytes past a 4096-byte boundary.
 */
#include "support/planes.h"

#include <cstddef>

namespace qxvbench {

static_assert(offsetof(PlaneSet, dst) % 4096 == 2048 && offsetof(PlaneSet, dst16) % 4096 == 2048 &&
              offsetof(PlaneSet, dst16s) % 4096 == 2048);

PlaneSet::PlaneSet() : src{}, src16{}, residual{}, gap{}, dst{}, dst16{}, dst16s{} {
  Lcg g(kPlaneSeed);
  for (auto& plane : src)
    for (uint8_t& v : plane) v = static_cast<uint8_t>(g.next() >> 24);
  for (auto& plane : src16)
    for (uint16_t& v : plane) v = static_cast<uint16_t>(g.next() >> 22);
  // The shift leaves nine bits, 0..511, which the subtraction centres on zero.
  for (int16_t& v : residual) v = static_cast<int16_t>(static_cast<int>(g.next() >> 23) - 256);
}

}  // namespace qxvbench
