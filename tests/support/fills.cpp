/*
 * Lists five placements; the last two offsets are 4 and 12 for 4-byte elements.
 */
#include "support/fills.h"

namespace qxvtest {

std::vector<Placement> blockPlacements(int elemSize) {
  return {Placement::guardBefore(), Placement::guardAfter(), Placement::aligned(0), Placement::aligned(elemSize),
          Placement::aligned(8 + (elemSize == 8 ? 0 : elemSize))};
}

}  // namespace qxvtest
