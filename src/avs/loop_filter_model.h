// The scalar model of AVS deblocking (loop_filter.h), in signed 32-bit
// arithmetic, one line at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace ownavs {

// One line: s(k) is the sample k places after the edge (k = -3 .. 2; p0 is
// s(-1), q0 s(0)).
template <bool Luma, class S>
inline void deblockLine(S s, bool strong, int alpha, int beta, int tc) {
  const int p2 = s(-3), p1 = s(-2), p0 = s(-1), q0 = s(0), q1 = s(1), q2 = s(2);
  if (!(std::abs(p0 - q0) < alpha && std::abs(p1 - p0) < beta && std::abs(q1 - q0) < beta)) return;
  const bool ap = std::abs(p2 - p0) < beta, aq = std::abs(q2 - q0) < beta;
  auto clip1 = [](int v) { return std::clamp(v, 0, 255); };
  auto clip3 = [tc](int v) { return std::clamp(v, -tc, tc); };
  auto put = [&](int k, int v) { s(k) = static_cast<uint8_t>(v); };
  if (strong) {
    const bool small = std::abs(p0 - q0) < (alpha >> 2) + 2;
    if (ap && small) {
      put(-1, (p1 + 2 * p0 + q0 + 2) >> 2);
      if (Luma) put(-2, (2 * p1 + p0 + q0 + 2) >> 2);
    } else {
      put(-1, (2 * p1 + p0 + q0 + 2) >> 2);
    }
    if (aq && small) {
      put(0, (q1 + 2 * q0 + p0 + 2) >> 2);
      if (Luma) put(1, (2 * q1 + q0 + p0 + 2) >> 2);
    } else {
      put(0, (2 * q1 + q0 + p0 + 2) >> 2);
    }
    return;
  }
  const int delta = clip3((3 * (q0 - p0) + (p1 - q1) + 4) >> 3);
  const int np0 = clip1(p0 + delta), nq0 = clip1(q0 - delta);
  put(-1, np0);
  put(0, nq0);
  if (!Luma) return;
  if (ap) put(-2, clip1(p1 + clip3((3 * (np0 - p1) + (p2 - nq0) + 4) >> 3)));
  if (aq) put(1, clip1(q1 - clip3((3 * (q1 - nq0) + (np0 - q2) + 4) >> 3)));
}

// One edge at offset `at` (rows for horizontal edges, columns for
// vertical) of `lines` lines, segments of lines / 2 with strengths s0, s1.
template <bool Luma, bool Vertical>
inline void deblockEdgeModel(uint8_t* p, int64_t step, int at, int lines, int s0, int s1, int alpha, int beta,
                             int tc) {
  if (s0 == 0 && s1 == 0) return;
  const bool strong = s0 == 2 && s1 == 2;
  for (int l = 0; l < lines; ++l) {
    if ((l < lines / 2 ? s0 : s1) == 0) continue;
    // Line l crosses the edge; k counts samples across it.
    auto s = [&](int k) -> uint8_t& {
      return Vertical ? p[l * step + at + k] : p[(at + k) * step + l];
    };
    deblockLine<Luma>(s, strong, alpha, beta, tc);
  }
}

template <bool Luma, bool Vertical>
inline void deblockModel(uint8_t* p, int64_t step, const uint8_t* alpha, const uint8_t* beta, const uint8_t* tc,
                         const uint8_t* bs) {
  if constexpr (Luma) {
    if ((bs[0] | bs[1] | bs[2] | bs[3]) == 0) return;
    // Segment strengths: horizontal (0, 1) then (2, 3); vertical (0, 2)
    // then (1, 3).
    constexpr int kB = Vertical ? 2 : 1, kI = Vertical ? 1 : 2;
    deblockEdgeModel<true, Vertical>(p, step, 0, 16, bs[0], bs[kB], alpha[0], beta[0], tc[0]);
    deblockEdgeModel<true, Vertical>(p, step, 8, 16, bs[kI], bs[kI + kB], alpha[1], beta[1], tc[1]);
  } else {
    deblockEdgeModel<false, Vertical>(p, step, 0, 8, bs[0], bs[Vertical ? 2 : 1], alpha[0], beta[0], tc[0]);
  }
}

}  // namespace ownavs
