// The one scalar model of H.264 intra prediction (4x4 and 16x16 luma,
// chroma), templated over the sample type and the mode, with the largest
// sample value as a run-time argument: 8-bit samples use 255, deeper samples
// 2^bitDepth - 1. The default value that stands in for a missing neighbour
// is (maxSample + 1) / 2. Steps count samples and may be negative.
//
// Reads: only neighbours that the mode uses and that the availability
// allows; a missing neighbour is never loaded. Writes: the block, unless the
// call refuses. Sums are formed in 32 bits (exact for samples of up to 16
// bits); the plane modes clamp to 0..maxSample.
//
// The 8-bit SSSE3 kernels compute exactly what these compute; their scalar
// twins and the high-depth reconstructions are instances of this model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/common.h"
#include "h264/recon/recon_blocks.h"

// ---------------------------------------------------------------------------
// 4x4 luma, modes 0..8 (vertical, horizontal, DC, diagonal down-left,
// diagonal down-right, vertical-right, horizontal-down, vertical-left,
// horizontal-up), availability bits kH264Avail*.

// Which neighbours a 4x4 mode reads, and which missing ones warn (the upper
// right never warns; DC never warns, it falls back instead).
constexpr bool ownReadsUpper4x4(int mode) { return mode != 1 && mode != 8; }
constexpr bool ownReadsLeft4x4(int mode) { return mode == 1 || mode == 2 || (mode >= 4 && mode <= 6) || mode == 8; }
constexpr bool ownReadsUpperLeft4x4(int mode) { return mode >= 4 && mode <= 6; }
constexpr bool ownReadsUpperRight4x4(int mode) { return mode == 3 || mode == 7; }

// The availability bits of every neighbour a 4x4 mode reads (an Intra_8x8
// mode reads the same groups).
constexpr int32_t ownNeeds4x4(int mode) {
  return (ownReadsUpper4x4(mode) ? kH264AvailUpper : 0) | (ownReadsLeft4x4(mode) ? kH264AvailLeft : 0) |
         (ownReadsUpperLeft4x4(mode) ? kH264AvailUpperLeft : 0) |
         (ownReadsUpperRight4x4(mode) ? kH264AvailUpperRight : 0);
}

// Whether mode `mode` with availability bits `avail` uses a substitute that
// warns: a missing upper row, left column or upper-left sample that the mode
// reads (never for DC).
constexpr bool ownWarns4x4(int mode, int32_t avail) {
  if (mode == 2) return false;
  return (ownReadsUpper4x4(mode) && !(avail & kH264AvailUpper)) ||
         (ownReadsLeft4x4(mode) && !(avail & kH264AvailLeft)) ||
         (ownReadsUpperLeft4x4(mode) && !(avail & kH264AvailUpperLeft));
}

// The neighbours of a 4x4 block after substitution: t[0..7] the upper and
// upper-right row, l[0..3] the left column, q the upper-left sample.
struct ownEdge4x4 {
  int t[8];
  int l[4];
  int q;
};

// Loads what `Mode` reads, substituting `def` for a missing upper row, left
// column or upper-left sample, and t3 (after that) for missing upper-right
// samples; real upper-right samples are used whenever their bit is set.
template <int Mode, class Pixel>
QXV_INLINE ownEdge4x4 ownGatherEdge4x4(const Pixel* p, ptrdiff_t step, int32_t avail, int def) {
  ownEdge4x4 e{};
  if constexpr (ownReadsUpper4x4(Mode)) {
    for (int i = 0; i < 4; ++i) e.t[i] = (avail & kH264AvailUpper) ? p[i - step] : def;
  }
  if constexpr (ownReadsUpperRight4x4(Mode)) {
    for (int i = 4; i < 8; ++i) e.t[i] = (avail & kH264AvailUpperRight) ? p[i - step] : e.t[3];
  }
  if constexpr (ownReadsLeft4x4(Mode)) {
    for (int i = 0; i < 4; ++i) e.l[i] = (avail & kH264AvailLeft) ? p[i * step - 1] : def;
  }
  if constexpr (ownReadsUpperLeft4x4(Mode)) {
    e.q = (avail & kH264AvailUpperLeft) ? p[-step - 1] : def;
  }
  return e;
}

QXV_INLINE int ownF3(int a, int b, int c) { return (a + 2 * b + c + 2) >> 2; }
QXV_INLINE int ownA2(int a, int b) { return (a + b + 1) >> 1; }

// pred[y][x] of a directional mode (3..8) of an N x N block (N = 4 or 8)
// from its substituted (4x4) or filtered (8x8) neighbours e.t[0..2N - 1],
// e.l[0..N - 1] and e.q; t[-1] and l[-1] stand for q. The equations of both
// sizes are one text: those of the 4x4 modes are the 8x8 ones restricted to
// the positions of a 4x4 block.
template <int N, int Mode, class E>
QXV_INLINE int ownDirectional(const E& e, int x, int y) {
  static_assert(N == 4 || N == 8);
  const auto t = [&](int i) { return i < 0 ? e.q : e.t[i]; };
  const auto l = [&](int i) { return i < 0 ? e.q : e.l[i]; };
  if constexpr (Mode == 3) {
    return x == N - 1 && y == N - 1 ? (e.t[2 * N - 2] + 3 * e.t[2 * N - 1] + 2) >> 2
                                    : ownF3(t(x + y), t(x + y + 1), t(x + y + 2));
  } else if constexpr (Mode == 4) {
    if (x > y) return ownF3(t(x - y - 2), t(x - y - 1), t(x - y));
    if (x < y) return ownF3(l(y - x - 2), l(y - x - 1), l(y - x));
    return ownF3(e.t[0], e.q, e.l[0]);
  } else if constexpr (Mode == 5) {
    const int z = 2 * x - y, i = x - (y >> 1);
    if (z >= 0 && !(z & 1)) return ownA2(t(i - 1), t(i));
    if (z > 0) return ownF3(t(i - 2), t(i - 1), t(i));
    if (z == -1) return ownF3(e.l[0], e.q, e.t[0]);
    return ownF3(l(y - 2 * x - 1), l(y - 2 * x - 2), l(y - 2 * x - 3));
  } else if constexpr (Mode == 6) {
    const int z = 2 * y - x, i = y - (x >> 1);
    if (z >= 0 && !(z & 1)) return ownA2(l(i - 1), l(i));
    if (z > 0) return ownF3(l(i - 2), l(i - 1), l(i));
    if (z == -1) return ownF3(e.l[0], e.q, e.t[0]);
    return ownF3(t(x - 2 * y - 1), t(x - 2 * y - 2), t(x - 2 * y - 3));
  } else if constexpr (Mode == 7) {
    const int i = x + (y >> 1);
    return (y & 1) ? ownF3(e.t[i], e.t[i + 1], e.t[i + 2]) : ownA2(e.t[i], e.t[i + 1]);
  } else {
    static_assert(Mode == 8);
    const int z = x + 2 * y, i = y + (x >> 1);
    if (z < 2 * N - 3) return (z & 1) ? ownF3(e.l[i], e.l[i + 1], e.l[i + 2]) : ownA2(e.l[i], e.l[i + 1]);
    if (z == 2 * N - 3) return (e.l[N - 2] + 3 * e.l[N - 1] + 2) >> 2;
    return e.l[N - 1];
  }
}

// Writes the N x N block at p in mode `Mode` (0..8): vertical t[x],
// horizontal l[y], DC the value `dc`, the directional modes as above.
template <int N, int Mode, class E, class Pixel>
QXV_INLINE void ownFillIntra(Pixel* p, ptrdiff_t step, const E& e, int dc) {
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {
      int v;
      if constexpr (Mode == 0)
        v = e.t[x];
      else if constexpr (Mode == 1)
        v = e.l[y];
      else if constexpr (Mode == 2)
        v = dc;
      else
        v = ownDirectional<N, Mode>(e, x, y);
      p[y * step + x] = static_cast<Pixel>(v);
    }
}

// Calls f(std::integral_constant<int, m>{}) for the run-time mode m when it
// is below Count and returns true; returns false for any other mode.
template <int Count, int M = 0, class F>
QXV_INLINE bool ownWithMode(uint32_t mode, const F& f) {
  if constexpr (M == Count) {
    return false;
  } else {
    if (mode == M) {
      f(std::integral_constant<int, M>{});
      return true;
    }
    return ownWithMode<Count, M + 1>(mode, f);
  }
}

// Predicts the 4x4 block at p in mode `Mode`; returns 1 when a substitute
// that warns was used, else 0.
template <int Mode, class Pixel>
QXV_INLINE int ownPredictIntra4x4Model(Pixel* p, ptrdiff_t step, int32_t avail, int maxSample) {
  static_assert(Mode >= 0 && Mode <= 8);
  const int def = (maxSample + 1) >> 1;
  const ownEdge4x4 e = ownGatherEdge4x4<Mode>(p, step, avail, def);
  int dc = def;
  if constexpr (Mode == 2) {
    const bool up = avail & kH264AvailUpper, left = avail & kH264AvailLeft;
    const int st = e.t[0] + e.t[1] + e.t[2] + e.t[3], sl = e.l[0] + e.l[1] + e.l[2] + e.l[3];
    dc = up && left ? (st + sl + 4) >> 3 : up ? (st + 2) >> 2 : left ? (sl + 2) >> 2 : def;
  }
  ownFillIntra<4, Mode>(p, step, e, dc);
  return ownWarns4x4(Mode, avail) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// 16x16 luma, modes 0..3 (vertical, horizontal, DC, plane). The callers have
// checked the neighbours: vertical reads the upper row, horizontal the left
// column, plane both and the upper-left sample; DC reads what is not marked
// missing and fills with the default value when both are.

// Clamp of a plane-mode value to 0..maxSample.
QXV_INLINE int ownClampSample(int v, int maxSample) { return v < 0 ? 0 : v > maxSample ? maxSample : v; }

template <int Mode, class Pixel>
QXV_INLINE void ownPredictIntra16x16Model(Pixel* p, ptrdiff_t step, bool upperMissing, bool leftMissing,
                                          int maxSample) {
  static_assert(Mode >= 0 && Mode <= 3);
  const Pixel* up = p - step;
  const auto left = [&](int y) { return static_cast<int>(p[y * step - 1]); };
  if constexpr (Mode == 0) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) p[y * step + x] = up[x];
  } else if constexpr (Mode == 1) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) p[y * step + x] = static_cast<Pixel>(left(y));
  } else if constexpr (Mode == 2) {
    int su = 0, sl = 0;
    if (!upperMissing)
      for (int x = 0; x < 16; ++x) su += up[x];
    if (!leftMissing)
      for (int y = 0; y < 16; ++y) sl += left(y);
    const int dc = !upperMissing && !leftMissing ? (su + sl + 16) >> 5
                   : !leftMissing                ? (sl + 8) >> 4
                   : !upperMissing               ? (su + 8) >> 4
                                                 : (maxSample + 1) >> 1;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) p[y * step + x] = static_cast<Pixel>(dc);
  } else {
    // H and V over 8 taps each side of the centre; p[-1, -1] enters at 8.
    const auto top = [&](int x) { return static_cast<int>(up[x]); };  // x = -1: upper-left
    const auto lft = [&](int y) { return y < 0 ? top(-1) : left(y); };
    int H = 0, V = 0;
    for (int k = 1; k <= 8; ++k) {
      H += k * (top(7 + k) - top(7 - k));
      V += k * (lft(7 + k) - lft(7 - k));
    }
    const int a = 16 * (left(15) + top(15));
    const int b = (5 * H + 32) >> 6, c = (5 * V + 32) >> 6;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        p[y * step + x] = static_cast<Pixel>(ownClampSample((a + b * (x - 7) + c * (y - 7) + 16) >> 5, maxSample));
  }
}

// ---------------------------------------------------------------------------
// Chroma, modes 0..3 (DC, horizontal, vertical, plane), one plane of 8
// columns and H = 8 (4:2:0) or 16 (4:2:2) rows.

// What may be read around a chroma block: the upper row, the upper-left
// sample, and the left column by groups of four rows (bit g: rows 4g..4g+3).
struct ownChromaAvail {
  bool upper;
  bool upperLeft;
  uint32_t leftGroups;
};

// From qxvH264EdgeFlags bits (1 left, 4 upper, 16 upper-left missing); the
// lower edge bits, when they differ, decide the left column of the lower
// half of the block.
template <int H>
constexpr ownChromaAvail ownChromaAvailFromEdges(uint32_t upperEdge, uint32_t lowerEdge) {
  constexpr uint32_t kHalf = H == 8 ? 1u : 3u;
  return {
      !(upperEdge & kH264EdgeUpperMissing), !(upperEdge & kH264EdgeUpperLeftMissing),
      ((upperEdge & kH264EdgeLeftMissing) ? 0u : kHalf) | ((lowerEdge & kH264EdgeLeftMissing) ? 0u : kHalf << (H / 8))};
}

// Whether chroma mode `Mode` refuses (needs a neighbour that is missing):
// horizontal needs the whole left column, vertical the upper row, plane
// both and the upper-left sample; DC never refuses.
template <int Mode, int H>
constexpr bool ownChromaRefuses(ownChromaAvail a) {
  constexpr uint32_t kAll = (1u << (H / 4)) - 1;
  if constexpr (Mode == 1) return a.leftGroups != kAll;
  if constexpr (Mode == 2) return !a.upper;
  if constexpr (Mode == 3) return !(a.upper && a.upperLeft && a.leftGroups == kAll);
  return false;
}

// The DC value of chroma 4x4 block (bx, by) from the upper sum T over its
// columns and the left sum L over its rows (H.264 chroma DC rule): blocks
// (0, 0) and (1, by > 0) average both sides, block (1, 0) prefers the upper
// row, blocks (0, by > 0) the left column; with neither side `def`.
QXV_INLINE int ownChromaDCValue(int bx, int by, bool hasUpper, bool hasLeft, int T, int L, int def) {
  const bool both = (bx == 0) == (by == 0);
  if (hasUpper && hasLeft && both) return (T + L + 4) >> 3;
  if (hasUpper && (!hasLeft || (bx == 1 && by == 0))) return (T + 2) >> 2;
  if (hasLeft) return (L + 2) >> 2;
  return def;
}

// Predicts one chroma plane; returns 1 (nothing written) when the mode needs
// a missing neighbour, else 0.
template <int Mode, int H, class Pixel>
QXV_INLINE int ownPredictIntraChromaModel(Pixel* p, ptrdiff_t step, ownChromaAvail a, int maxSample) {
  static_assert(Mode >= 0 && Mode <= 3 && (H == 8 || H == 16));
  if (ownChromaRefuses<Mode, H>(a)) return 1;
  const Pixel* up = p - step;
  const auto left = [&](int y) { return static_cast<int>(p[y * step - 1]); };
  const auto put = [&](int x, int y, int v) { p[y * step + x] = static_cast<Pixel>(v); };
  if constexpr (Mode == 0) {
    const int def = (maxSample + 1) >> 1;
    int T[2] = {0, 0};
    if (a.upper)
      for (int x = 0; x < 8; ++x) T[x >> 2] += up[x];
    for (int by = 0; by < H / 4; ++by) {
      const bool hasLeft = (a.leftGroups >> by) & 1;
      int L = 0;
      if (hasLeft)
        for (int y = 4 * by; y < 4 * by + 4; ++y) L += left(y);
      for (int bx = 0; bx < 2; ++bx) {
        const int v = ownChromaDCValue(bx, by, a.upper, hasLeft, T[bx], L, def);
        for (int y = 4 * by; y < 4 * by + 4; ++y)
          for (int x = 4 * bx; x < 4 * bx + 4; ++x) put(x, y, v);
      }
    }
  } else if constexpr (Mode == 1) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < 8; ++x) put(x, y, left(y));
  } else if constexpr (Mode == 2) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < 8; ++x) put(x, y, up[x]);
  } else {
    // H over 4 taps, V over H / 2; p[-1, -1] enters at the outermost tap.
    constexpr int kYc = H / 2 - 1;  // centre row 3 or 7
    const auto top = [&](int x) { return static_cast<int>(up[x]); };
    const auto lft = [&](int y) { return y < 0 ? top(-1) : left(y); };
    int Hs = 0, Vs = 0;
    for (int k = 1; k <= 4; ++k) Hs += k * (top(3 + k) - top(3 - k));
    for (int k = 1; k <= H / 2; ++k) Vs += k * (lft(kYc + k) - lft(kYc - k));
    const int a16 = 16 * (left(H - 1) + top(7));
    const int b = (34 * Hs + 32) >> 6;
    const int c = ((H == 16 ? 5 : 34) * Vs + 32) >> 6;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < 8; ++x) put(x, y, ownClampSample((a16 + b * (x - 3) + c * (y - kYc) + 16) >> 5, maxSample));
  }
  return 0;
}
