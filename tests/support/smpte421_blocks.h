// The VC-1 (SMPTE 421M) coefficient block shapes of the quantisation tests:
// the four inter sizes (width x height) and the 8x8 intra block.
#pragma once

#include <string>

namespace qxvtest::vc1ref {

struct Shape {
  int w, h;
  bool intra;
};
inline constexpr Shape kShapes[] = {{4, 4, false}, {8, 4, false}, {4, 8, false}, {8, 8, false}, {8, 8, true}};

// "InterNonuniform 4x8", "IntraUniform 8x8", ...
inline std::string shapeName(const Shape& s, bool nonuniform) {
  return std::string(s.intra ? "Intra" : "Inter") + (nonuniform ? "Nonuniform " : "Uniform ") + std::to_string(s.w) +
         "x" + std::to_string(s.h);
}

}  // namespace qxvtest::vc1ref
