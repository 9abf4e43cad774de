// Reference model of H.263 Annex P reference picture resampling, sample by
// sample from the Annex's equations (corner displacements, the virtual
// picture's corners, the position of each sample at its centre, bilinear
// interpolation with fill or clip), on 64-bit integers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxvtest::h263ref {

struct Picture {
  int w = 0, h = 0;                   // luma size; chroma w/2 x h/2
  std::array<std::vector<int>, 3> p;  // planes, row-major
  int at(int plane, int x, int y) const { return p[plane][static_cast<size_t>(y * (plane ? w / 2 : w) + x)]; }
};

struct ResampleParams {
  std::array<int, 8> warp{};
  bool sixteenth = true;  // 1/16-sample accuracy, else 1/2
  int roundUp = 0;
  std::array<int, 3> fill{};  // negative luma fill: clip mode
};

// The new picture of luma size w x h.
Picture resample(const Picture& ref, int w, int h, const ResampleParams& prm);

}  // namespace qxvtest::h263ref
