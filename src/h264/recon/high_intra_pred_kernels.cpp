// SSSE3 predictors on 16-bit samples. Plane (16x16 and chroma): the
// gradients in scalar 32-bit arithmetic, then four 32-bit lanes per step of
// a row, clamped through a saturating pack to 16 bits (exact: maxSample is
// below 2^15).
#include <tmmintrin.h>

#include <type_traits>
#include <utility>

#include "core/simd.h"
#include "h264/recon/high_intra_pred.h"
#include "h264/recon/intra_pred_model.h"
#include "h264/recon/intra_pred_simd.h"
#include "h264/recon/recon_blocks.h"

namespace {

// Rows 0..Rows-1 of a plane prediction W (8 or 16) samples wide: lane x of
// row y is (base + b (x - xc) + c y) >> 5 clamped to 0..maxSample. When
// every value of the block lies in -2^15 .. 2^15 - 1 (the extremes of a
// plane are at its corners), eight 16-bit lanes per step, the steps formed
// modulo 2^16 (exact: each stored value is in range); else four 32-bit
// lanes per step.
template <int W, int Rows>
QXV_INLINE void planeRows(uint16_t* p, ptrdiff_t step, int32_t base, int32_t b, int32_t c, int32_t xc,
                          int32_t maxSample) {
  const __m128i zero = _mm_setzero_si128(), vmax = _mm_set1_epi16(static_cast<int16_t>(maxSample));
  const int32_t bl = b * -xc, br = b * (W - 1 - xc), cb = c * (Rows - 1);
  const int32_t lo = base + (bl < br ? bl : br) + (cb < 0 ? cb : 0);
  const int32_t hi = base + (bl < br ? br : bl) + (cb < 0 ? 0 : cb);
  if (lo >= -32768 && hi <= 32767) {
    const __m128i ramp0 = _mm_mullo_epi16(_mm_set1_epi16(static_cast<int16_t>(b)),
                                          _mm_sub_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7),
                                                        _mm_set1_epi16(static_cast<int16_t>(xc))));
    const __m128i ramp1 = _mm_add_epi16(ramp0, _mm_set1_epi16(static_cast<int16_t>(8 * b)));
    const __m128i cv = _mm_set1_epi16(static_cast<int16_t>(c));
    __m128i row = _mm_set1_epi16(static_cast<int16_t>(base));
    const auto clamp = [&](__m128i x) { return _mm_min_epi16(_mm_max_epi16(_mm_srai_epi16(x, 5), zero), vmax); };
    for (int y = 0; y < Rows; ++y) {
      uint16_t* out = p + y * step;
      ownStore16(out, clamp(_mm_add_epi16(row, ramp0)));
      if constexpr (W == 16) ownStore16(out + 8, clamp(_mm_add_epi16(row, ramp1)));
      row = _mm_add_epi16(row, cv);
    }
    return;
  }
  const __m128i b4 = _mm_set1_epi32(4 * b);
  const __m128i ramp = _mm_setr_epi32(-xc * b, (1 - xc) * b, (2 - xc) * b, (3 - xc) * b);
  __m128i row = _mm_set1_epi32(base);
  const __m128i cv = _mm_set1_epi32(c);
  const auto clamp = [&](__m128i x0, __m128i x1) {
    return _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(_mm_srai_epi32(x0, 5), _mm_srai_epi32(x1, 5)), zero), vmax);
  };
  for (int y = 0; y < Rows; ++y) {
    const __m128i x0 = _mm_add_epi32(row, ramp), x1 = _mm_add_epi32(x0, b4);
    uint16_t* out = p + y * step;
    ownStore16(out, clamp(x0, x1));
    if constexpr (W == 16) {
      const __m128i x2 = _mm_add_epi32(x1, b4), x3 = _mm_add_epi32(x2, b4);
      ownStore16(out + 8, clamp(x2, x3));
    }
    row = _mm_add_epi32(row, cv);
  }
}

}  // namespace

void ownqxviPredictIntra16x16PlaneHigh_16u(uint16_t* pBlock, ptrdiff_t step, int32_t maxSample) {
  const uint16_t* up = pBlock - step;  // up[-1] is the upper-left sample
  const auto left = [&](int y) { return y < 0 ? static_cast<int32_t>(up[-1]) : int32_t{pBlock[y * step - 1]}; };
  int32_t h = 0, v = 0;
  for (int k = 1; k <= 8; ++k) {
    h += k * (int32_t{up[7 + k]} - int32_t{up[7 - k]});
    v += k * (left(7 + k) - left(7 - k));
  }
  const int32_t a = 16 * (left(15) + int32_t{up[15]});
  const int32_t b = (5 * h + 32) >> 6, c = (5 * v + 32) >> 6;
  planeRows<16, 16>(pBlock, step, a - 7 * c + 16, b, c, 7, maxSample);
}

// ---------------------------------------------------------------------------
// 4x4 on 16-bit samples. The directional modes gather their neighbours into
// the edge E[0..15] = l3 l3 l2 l1 l0 q t0 .. t7 t7 t7 (substitutes included),
// held as two vectors of eight 16-bit lanes, form every two-tap average
// A[i] = (E[i] + E[i+1] + 1) >> 1 and three-tap filter F[i] = (E[i-1] +
// 2 E[i] + E[i+1] + 2) >> 2 at once (F as the rounding-up average of E[i]
// and the rounding-down average of its neighbours: exact for any 16-bit
// values), and pick the 16 outputs of the mode with one word shuffle of each
// of the four halves of A and F.

namespace {

// Per kind k (0 F, 1 A): the first index `base` and the last `last` that
// the mode picks (at most eight apart), and the byte shuffles of the window
// k[base .. base + 7] into output vector o (rows 2o and 2o + 1); -128 where
// the other kind supplies the lane.
struct Masks4x4High {
  alignas(16) int8_t m[2][2][16];
  bool uses[2];
  int base[2], last[2];
};
constexpr Masks4x4High makeMasks4x4High(int mode) {
  Masks4x4High r{};
  for (int k = 0; k < 2; ++k) {
    r.base[k] = 16;
    r.last[k] = -1;
  }
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const ownIntraPick4x4 p = ownIntraPick4x4At(mode, x, y);
      const int k = p.fromF ? 0 : 1;
      r.base[k] = p.idx < r.base[k] ? p.idx : r.base[k];
      r.last[k] = p.idx > r.last[k] ? p.idx : r.last[k];
      r.uses[k] = true;
    }
  for (int o = 0; o < 2; ++o)
    for (int k = 0; k < 2; ++k)
      for (int b = 0; b < 16; ++b) r.m[o][k][b] = -128;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const ownIntraPick4x4 p = ownIntraPick4x4At(mode, x, y);
      const int k = p.fromF ? 0 : 1, lane = 4 * (y & 1) + x, w = p.idx - r.base[k];
      r.m[y >> 1][k][2 * lane] = static_cast<int8_t>(2 * w);
      r.m[y >> 1][k][2 * lane + 1] = static_cast<int8_t>(2 * w + 1);
    }
  return r;
}
template <int Mode>
constexpr Masks4x4High kMasks4x4High = makeMasks4x4High(Mode);

QXV_INLINE void storeRows4x4(uint16_t* p, ptrdiff_t step, __m128i r01, __m128i r23) {
  ownStore8(p, r01);
  ownStore8Hi(p + step, r01);
  ownStore8(p + 2 * step, r23);
  ownStore8Hi(p + 3 * step, r23);
}

// (a + b) >> 1 per unsigned 16-bit lane, exact.
QXV_INLINE __m128i avgDown16(__m128i a, __m128i b) {
  return _mm_sub_epi16(_mm_avg_epu16(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi16(1)));
}

// The upper samples t0..t7 that the mode reads, substitutes included.
template <int Mode>
QXV_INLINE __m128i upper4x4(const uint16_t* p, ptrdiff_t step, int32_t avail, __m128i vdef) {
  __m128i top = vdef;
  if constexpr (ownReadsUpperRight4x4(Mode)) {
    constexpr int32_t kBoth = kH264AvailUpper | kH264AvailUpperRight;
    if ((avail & kBoth) == kBoth) return ownLoad16(p - step);
  }
  if constexpr (ownReadsUpper4x4(Mode)) {
    if (avail & kH264AvailUpper) top = ownLoad8(p - step);
    if constexpr (ownReadsUpperRight4x4(Mode)) {
      const __m128i tr = (avail & kH264AvailUpperRight) ? ownLoad8(p - step + 4)
                                                       : _mm_shuffle_epi8(top, _mm_set1_epi16(0x0706));
      top = _mm_unpacklo_epi64(top, tr);
    }
  }
  return top;
}

// The modes of the upper row alone (diagonal down-left 3, vertical-left
// 7): F[i] = (t[i] + 2 t[i+1] + t[i+2] + 2) >> 2 and A[i] = (t[i] + t[i+1]
// + 1) >> 1 with t7 repeated; down-left row y is F[y .. y+3], vertical-left
// rows 0..3 are A[0..3], F[0..3], A[1..4], F[1..4].
template <int Mode>
QXV_INLINE void upperModes4x4(uint16_t* p, ptrdiff_t step, __m128i t) {
  const __m128i n1 = _mm_shuffle_epi8(t, _mm_setr_epi8(2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15));
  const __m128i n2 = _mm_shuffle_epi8(t, _mm_setr_epi8(4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15, 14, 15));
  const __m128i f = _mm_avg_epu16(n1, avgDown16(t, n2));
  if constexpr (Mode == 3) {
    storeRows4x4(p, step, _mm_shuffle_epi8(f, _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7, 8, 9)),
                 _mm_shuffle_epi8(f, _mm_setr_epi8(4, 5, 6, 7, 8, 9, 10, 11, 6, 7, 8, 9, 10, 11, 12, 13)));
  } else {
    static_assert(Mode == 7);
    const __m128i a = _mm_avg_epu16(t, n1);
    storeRows4x4(p, step, _mm_unpacklo_epi64(a, f), _mm_unpacklo_epi64(_mm_srli_si128(a, 2), _mm_srli_si128(f, 2)));
  }
}

// The upper row and the upper-right samples there (the common case): one
// load, no substitutes.
template <int Mode>
[[gnu::noinline]] int predict4x4UpperAny(uint16_t* p, ptrdiff_t step, int32_t avail, int32_t maxSample) {
  const __m128i vdef = _mm_set1_epi16(static_cast<int16_t>((maxSample + 1) >> 1));
  upperModes4x4<Mode>(p, step, upper4x4<Mode>(p, step, avail, vdef));
  return ownWarns4x4(Mode, avail) ? 1 : 0;
}

template <int Mode>
int predict4x4Upper(uint16_t* p, ptrdiff_t step, int32_t avail, int32_t maxSample) {
  constexpr int32_t kNeeds = ownNeeds4x4(Mode);
  if ((avail & kNeeds) != kNeeds) return predict4x4UpperAny<Mode>(p, step, avail, maxSample);
  upperModes4x4<Mode>(p, step, ownLoad16(p - step));
  return 0;
}

// The left samples p[-1, 0..3] in lanes 0..3 (lanes 4..7 are 0).
QXV_INLINE __m128i left4x4(const uint16_t* p, ptrdiff_t step) {
  __m128i l = _mm_cvtsi32_si128(p[-1]);
  l = _mm_insert_epi16(l, p[step - 1], 1);
  l = _mm_insert_epi16(l, p[2 * step - 1], 2);
  return _mm_insert_epi16(l, p[3 * step - 1], 3);
}

// The edge of a mode that reads the left column with every neighbour it
// reads there: lo = E[0..7], hi = E[8..15]; of the lanes the mode does not
// read, any value. Reads q t0 t1 t2 and t0..t3 when the mode reads the upper
// row (with the upper-left sample: modes 4..6).
template <int Mode>
QXV_INLINE void edgeAll4x4(const uint16_t* p, ptrdiff_t step, __m128i& lo, __m128i& hi) {
  const __m128i l = left4x4(p, step);
  if constexpr (ownReadsUpper4x4(Mode)) {
    static_assert(ownReadsUpperLeft4x4(Mode) && !ownReadsUpperRight4x4(Mode));
    lo = _mm_shuffle_epi8(_mm_unpacklo_epi64(l, ownLoad8(p - step - 1)),
                          _mm_setr_epi8(6, 7, 6, 7, 4, 5, 2, 3, 0, 1, 8, 9, 10, 11, 12, 13));
    hi = _mm_srli_si128(ownLoad8(p - step), 4);
  } else {
    lo = _mm_shuffle_epi8(l, _mm_setr_epi8(6, 7, 6, 7, 4, 5, 2, 3, 0, 1, 0, 1, 0, 1, 0, 1));
    hi = lo;
  }
}

// The same under any availability, substitutes included (lanes beyond
// t7 repeat t7).
template <int Mode>
QXV_INLINE void edgeAny4x4(const uint16_t* p, ptrdiff_t step, int32_t avail, int32_t maxSample, __m128i& elo,
                           __m128i& ehi) {
  const uint16_t def = static_cast<uint16_t>((maxSample + 1) >> 1);
  const __m128i vdef = _mm_set1_epi16(static_cast<int16_t>(def));
  const __m128i top = upper4x4<Mode>(p, step, avail, vdef);  // t0..t7
  // Low half: l3 l3 l2 l1 l0 q t0 t1; high half: t2 .. t7 t7 t7. The left
  // samples and q are paired in 32-bit words first (independent loads, one
  // short chain of unpacks; lanes 6 and 7 stay 0).
  uint32_t l0 = def, l1 = def, l2 = def, l3 = def, q = def;
  if constexpr (ownReadsLeft4x4(Mode)) {
    if (avail & kH264AvailLeft) {
      l0 = p[-1];
      l1 = p[step - 1];
      l2 = p[2 * step - 1];
      l3 = p[3 * step - 1];
    }
  }
  if constexpr (ownReadsUpperLeft4x4(Mode)) {
    if (avail & kH264AvailUpperLeft) q = p[-step - 1];
  }
  const auto pair = [](uint32_t a, uint32_t b) { return _mm_cvtsi32_si128(static_cast<int32_t>(a | b << 16)); };
  const __m128i lq = _mm_unpacklo_epi64(_mm_unpacklo_epi32(pair(l3, l3), pair(l2, l1)), pair(l0, q));
  elo = _mm_or_si128(lq, _mm_slli_si128(top, 12));
  ehi = _mm_shuffle_epi8(top, _mm_setr_epi8(4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15, 14, 15));
}

// The block of mode `Mode` from the edge E[0..15] = elo, ehi.
template <int Mode>
QXV_INLINE void pick4x4(uint16_t* p, ptrdiff_t step, __m128i elo, __m128i ehi) {
  constexpr const Masks4x4High& m = kMasks4x4High<Mode>;
  static_assert(m.last[0] - m.base[0] < 8 && m.last[1] - m.base[1] < 8);
  // Lanes o .. o + 7 of E (lanes outside E are 0), so that the window
  // F[b .. b + 7] or A[b .. b + 7] that the mode picks from is formed
  // directly from three or two windows of E.
  const auto ew = [&](auto oTag) {
    constexpr int o = decltype(oTag)::value;
    if constexpr (o < 0)
      return _mm_slli_si128(elo, 2);
    else if constexpr (o == 0)
      return elo;
    else if constexpr (o < 8)
      return _mm_alignr_epi8(ehi, elo, 2 * o);
    else if constexpr (o == 8)
      return ehi;
    else
      return _mm_srli_si128(ehi, 2 * (o - 8));
  };
  constexpr int bf = m.base[0], ba = m.base[1];
  using std::integral_constant;
  __m128i src[2] = {};
  if constexpr (m.uses[0])
    src[0] = _mm_avg_epu16(ew(integral_constant<int, bf>{}),
                           avgDown16(ew(integral_constant<int, bf - 1>{}), ew(integral_constant<int, bf + 1>{})));
  if constexpr (m.uses[1])
    src[1] = _mm_avg_epu16(ew(integral_constant<int, ba>{}), ew(integral_constant<int, ba + 1>{}));
  __m128i out[2];
  for (int o = 0; o < 2; ++o) {
    out[o] = _mm_setzero_si128();
    for (int k = 0; k < 2; ++k)
      if (m.uses[k]) out[o] = _mm_or_si128(out[o], _mm_shuffle_epi8(src[k], ownLoadAligned16(m.m[o][k])));
  }
  storeRows4x4(p, step, out[0], out[1]);
}

// Modes 4, 5, 6 and 8. Every neighbour there (the common case): the edge
// from one load of the upper row per group and the left column inserted
// lane by lane, no substitutes.
// The other availabilities are out of line, so that the common case keeps
// a short frame.
template <int Mode>
[[gnu::noinline]] int predict4x4DirectionalAny(uint16_t* p, ptrdiff_t step, int32_t avail, int32_t maxSample) {
  __m128i elo, ehi;
  edgeAny4x4<Mode>(p, step, avail, maxSample, elo, ehi);
  pick4x4<Mode>(p, step, elo, ehi);
  return ownWarns4x4(Mode, avail) ? 1 : 0;
}

template <int Mode>
int predict4x4Directional(uint16_t* p, ptrdiff_t step, int32_t avail, int32_t maxSample) {
  constexpr int32_t kNeeds = ownNeeds4x4(Mode);
  if ((avail & kNeeds) != kNeeds) return predict4x4DirectionalAny<Mode>(p, step, avail, maxSample);
  __m128i elo, ehi;
  edgeAll4x4<Mode>(p, step, elo, ehi);
  pick4x4<Mode>(p, step, elo, ehi);
  return 0;
}

// DC without the upper row or the left column.
[[gnu::noinline]] int predict4x4DCAny(uint16_t* p, ptrdiff_t step, int32_t avail, int32_t maxSample) {
  const bool up = avail & kH264AvailUpper, left = avail & kH264AvailLeft;
  const uint16_t* t = p - step;
  const int st = up ? t[0] + t[1] + t[2] + t[3] : 0;
  const int sl = left ? p[-1] + p[step - 1] + p[2 * step - 1] + p[3 * step - 1] : 0;
  const int dc = up && left ? (st + sl + 4) >> 3 : up ? (st + 2) >> 2 : left ? (sl + 2) >> 2 : (maxSample + 1) >> 1;
  const __m128i r = _mm_set1_epi16(static_cast<int16_t>(dc));
  storeRows4x4(p, step, r, r);
  return 0;
}

}  // namespace

template <int Mode>
int ownqxviPredictIntra4x4High_16u(uint16_t* p, ptrdiff_t step, int32_t avail, int32_t maxSample) {
  const int def = (maxSample + 1) >> 1;
  if constexpr (Mode == 0) {
    const __m128i t = (avail & kH264AvailUpper) ? ownLoad8(p - step) : _mm_set1_epi16(static_cast<int16_t>(def));
    const __m128i r = _mm_unpacklo_epi64(t, t);
    storeRows4x4(p, step, r, r);
  } else if constexpr (Mode == 1) {
    if (avail & kH264AvailLeft) {
      for (int y = 0; y < 4; ++y) ownStore8(p + y * step, _mm_set1_epi16(static_cast<int16_t>(p[y * step - 1])));
    } else {
      const __m128i r = _mm_set1_epi16(static_cast<int16_t>(def));
      storeRows4x4(p, step, r, r);
    }
  } else if constexpr (Mode == 2) {
    if ((avail & (kH264AvailUpper | kH264AvailLeft)) != (kH264AvailUpper | kH264AvailLeft))
      return predict4x4DCAny(p, step, avail, maxSample);
    const uint16_t* t = p - step;
    const int s = t[0] + t[1] + t[2] + t[3] + p[-1] + p[step - 1] + p[2 * step - 1] + p[3 * step - 1];
    const __m128i r = _mm_set1_epi16(static_cast<int16_t>((s + 4) >> 3));
    storeRows4x4(p, step, r, r);
    return 0;
  } else if constexpr (Mode == 3 || Mode == 7) {
    return predict4x4Upper<Mode>(p, step, avail, maxSample);
  } else {
    return predict4x4Directional<Mode>(p, step, avail, maxSample);
  }
  return ownWarns4x4(Mode, avail) ? 1 : 0;
}

const ownHighIntraPred4x4Table HighIntraPredict4x4Table = {
    ownqxviPredictIntra4x4High_16u<0>, ownqxviPredictIntra4x4High_16u<1>, ownqxviPredictIntra4x4High_16u<2>,
    ownqxviPredictIntra4x4High_16u<3>, ownqxviPredictIntra4x4High_16u<4>, ownqxviPredictIntra4x4High_16u<5>,
    ownqxviPredictIntra4x4High_16u<6>, ownqxviPredictIntra4x4High_16u<7>, ownqxviPredictIntra4x4High_16u<8>};

// ---------------------------------------------------------------------------
// Intra_8x8 on 16-bit samples. The filtered references are formed per group
// (upper row, upper-right samples, left column: each sample with its
// neighbours, eight lanes at a time; the upper-left one in scalar
// arithmetic). A missing left column is all `def` and stays so; a missing
// upper row keeps its gathered samples. Vertical, horizontal, DC and
// horizontal-up use their group alone, the left-diagonal modes the upper and
// upper-right groups; the right-diagonal modes lay the groups out as one
// edge f[0..24] = l'7..l'0, q', t'0..t'15 in four vectors of eight lanes
// (lanes 25..31 repeat t'15) and are a set of eight-lane windows into two
// rows derived from it:
//   D[j] = (f[j-1] + 2 f[j] + f[j+1] + 2) >> 2,  A[j] = (f[j] + f[j+1] + 1) >> 1,
// exact for any 16-bit values (avgDown16), or into interleavings of the two.
// When every neighbour a mode reads is there (the common case), one straight
// path: no substitutes, the groups filtered from overlapping loads of the
// upper row, the left column inserted lane by lane, and for the
// right-diagonal modes the raw edge l7..l0, q, t0..t8 filtered as one; the
// other availabilities run out of line.

namespace {

QXV_INLINE __m128i f3x16(__m128i a, __m128i b, __m128i c) { return _mm_avg_epu16(b, avgDown16(a, c)); }

// Lanes O .. O + 7 of the 32 lanes of r[0..3] (O + 7 below 32).
template <int O>
QXV_INLINE __m128i window(const __m128i (&r)[4]) {
  static_assert(O >= 0 && O <= 24);
  if constexpr (O % 8 == 0)
    return r[O / 8];
  else
    return _mm_alignr_epi8(r[O / 8 + 1], r[O / 8], 2 * (O % 8));
}

// f[j-1], f[j + 1] of the 32 lanes, the outermost lanes repeating their own.
QXV_INLINE void neighbours(const __m128i (&e)[4], __m128i (&prev)[4], __m128i (&next)[4]) {
  prev[0] = _mm_shuffle_epi8(e[0], _mm_setr_epi8(0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13));
  for (int i = 1; i < 4; ++i) prev[i] = _mm_alignr_epi8(e[i], e[i - 1], 14);
  for (int i = 0; i < 3; ++i) next[i] = _mm_alignr_epi8(e[i + 1], e[i], 2);
  next[3] = _mm_shuffle_epi8(e[3], _mm_setr_epi8(2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15));
}

QXV_INLINE int f3s(int a, int b, int c) { return (a + 2 * b + c + 2) >> 2; }


// The filtered upper samples t'[0..7] (`def` throughout without the upper
// row): each sample with its neighbours, the upper-left sample (or t0) on
// the left of t0, the first upper-right sample (or t7) on the right of t7.
QXV_INLINE __m128i filteredUpper8(const uint16_t* p, ptrdiff_t step, int32_t avail, __m128i vdef) {
  if (!(avail & kH264AvailUpper)) return vdef;
  const uint16_t* row = p - step;
  const __m128i t = ownLoad16(row);
  const __m128i q = (avail & kH264AvailUpperLeft) ? _mm_cvtsi32_si128(row[-1])
                                                  : _mm_and_si128(t, _mm_setr_epi16(-1, 0, 0, 0, 0, 0, 0, 0));
  const __m128i next = (avail & kH264AvailUpperRight)
                           ? ownLoad16(row + 1)
                           : _mm_shuffle_epi8(t, _mm_setr_epi8(2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15));
  return f3x16(_mm_or_si128(_mm_slli_si128(t, 2), q), t, next);
}

// The filtered upper and upper-right samples t'[0..7] (lo) and t'[8..15]
// (hi); without the upper row, `def` and the raw upper-right samples (or
// `def`).
QXV_INLINE void filteredUpper16(const uint16_t* p, ptrdiff_t step, int32_t avail, __m128i vdef, __m128i& lo,
                                __m128i& hi) {
  const uint16_t* row = p - step;
  const bool upRight = avail & kH264AvailUpperRight;
  if (!(avail & kH264AvailUpper)) {
    lo = vdef;
    hi = upRight ? ownLoad16(row + 8) : vdef;
    return;
  }
  const __m128i t = ownLoad16(row);
  const __m128i tr = upRight ? ownLoad16(row + 8) : _mm_shuffle_epi8(t, _mm_set1_epi16(0x0F0E));
  const __m128i q = (avail & kH264AvailUpperLeft) ? _mm_cvtsi32_si128(row[-1])
                                                  : _mm_and_si128(t, _mm_setr_epi16(-1, 0, 0, 0, 0, 0, 0, 0));
  lo = f3x16(_mm_or_si128(_mm_slli_si128(t, 2), q), t, _mm_alignr_epi8(tr, t, 2));
  hi = f3x16(_mm_alignr_epi8(tr, t, 14), tr,
             _mm_shuffle_epi8(tr, _mm_setr_epi8(2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15)));
}

// The filtered left samples l'[0..7], top down (`def` throughout without
// the left column): the upper-left sample (or l0) above l0, l7 below l7.
QXV_INLINE __m128i filteredLeft8(const uint16_t* p, ptrdiff_t step, int32_t avail, __m128i vdef) {
  if (!(avail & kH264AvailLeft)) return vdef;
  // Two chains of four inserts.
  __m128i lo = _mm_cvtsi32_si128(p[-1]), hi = _mm_cvtsi32_si128(p[4 * step - 1]);
  lo = _mm_insert_epi16(lo, p[step - 1], 1);
  hi = _mm_insert_epi16(hi, p[5 * step - 1], 1);
  lo = _mm_insert_epi16(lo, p[2 * step - 1], 2);
  hi = _mm_insert_epi16(hi, p[6 * step - 1], 2);
  lo = _mm_insert_epi16(lo, p[3 * step - 1], 3);
  hi = _mm_insert_epi16(hi, p[7 * step - 1], 3);
  const __m128i l = _mm_unpacklo_epi64(lo, hi);
  const __m128i q = (avail & kH264AvailUpperLeft) ? _mm_cvtsi32_si128(p[-step - 1])
                                                  : _mm_and_si128(l, _mm_setr_epi16(-1, 0, 0, 0, 0, 0, 0, 0));
  const __m128i next = _mm_shuffle_epi8(l, _mm_setr_epi8(2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15));
  return f3x16(_mm_or_si128(_mm_slli_si128(l, 2), q), l, next);
}

// The filtered edge f[0..24] = l'7..l'0, q', t'0..t'15 in four vectors
// (lanes 25..31 repeat t'15): the filtered groups above, and q' in scalar
// arithmetic from the raw q, l0 and t0.
QXV_INLINE void filteredEdge8x8(const uint16_t* p, ptrdiff_t step, int32_t avail, int def, __m128i (&f)[4]) {
  const bool up = avail & kH264AvailUpper, left = avail & kH264AvailLeft, corner = avail & kH264AvailUpperLeft;
  const __m128i vdef = _mm_set1_epi16(static_cast<int16_t>(def));
  __m128i lo, hi;
  filteredUpper16(p, step, avail, vdef, lo, hi);
  const __m128i l = filteredLeft8(p, step, avail, vdef);
  const int q = corner ? p[-step - 1] : def;
  const int l0 = left ? p[-1] : def, t0 = up ? p[-step] : def;
  const int fq = !corner ? q : up && left ? f3s(l0, q, t0) : up ? (3 * q + t0 + 2) >> 2 : left ? (3 * q + l0 + 2) >> 2 : q;
  f[0] = _mm_shuffle_epi8(l, _mm_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1));
  f[1] = _mm_insert_epi16(_mm_slli_si128(lo, 2), fq, 0);
  f[2] = _mm_alignr_epi8(hi, lo, 14);
  f[3] = _mm_shuffle_epi8(hi, _mm_set1_epi16(0x0F0E));
}

template <int Base, int Dir, class R, int... Y>
QXV_INLINE void windows8x8(uint16_t* p, ptrdiff_t step, const R& r, std::integer_sequence<int, Y...>) {
  (ownStore16(p + Y * step, window<Base + Dir * Y>(r)), ...);
}

template <int Base0, int Base1, int Dir, int... K>
QXV_INLINE void pairedWindows8x8(uint16_t* p, ptrdiff_t step, const __m128i (&r0)[4], const __m128i (&r1)[4],
                                 std::integer_sequence<int, K...>) {
  ((ownStore16(p + 2 * K * step, window<Base0 + Dir * K>(r0)),
    ownStore16(p + (2 * K + 1) * step, window<Base1 + Dir * K>(r1))),
   ...);
}

// The sum of the 16-bit lanes of v..., exact in 32 bits (up to 4096 lanes):
// pairs through a signed multiply-add of each lane less 2^15, the bias
// added back at the end.
template <class... V>
QXV_INLINE int32_t sumLanes16(V... v) {
  const __m128i bias = _mm_set1_epi16(-32768), ones = _mm_set1_epi16(1);
  __m128i s = _mm_setzero_si128();
  ((s = _mm_add_epi32(s, _mm_madd_epi16(_mm_xor_si128(v, bias), ones))), ...);
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<int32_t>(static_cast<uint32_t>(_mm_cvtsi128_si32(s)) + sizeof...(V) * 8u * 32768u);
}

}  // namespace

namespace {

// The block of a mode 4..6 from the filtered edge f[0..3] (the lanes the
// mode reads).
template <int Mode>
QXV_INLINE void fromEdge8x8(uint16_t* p, ptrdiff_t step, const __m128i (&f)[4]) {
  static_assert(Mode >= 4 && Mode <= 6);
  constexpr auto rows8 = std::make_integer_sequence<int, 8>{};
  __m128i prev[4], next[4], d[4], a[4];
  neighbours(f, prev, next);
  for (int i = 0; i < 4; ++i) {
    d[i] = f3x16(prev[i], f[i], next[i]);
    a[i] = _mm_avg_epu16(f[i], next[i]);
  }
  if constexpr (Mode == 4) {
    windows8x8<8, -1>(p, step, d, rows8);
  } else if constexpr (Mode == 5) {
    // Row 2k: D[9 - 2k], ..., D[5], D[7], then A[8 .. 15 - k]; row 2k + 1:
    // D[8 - 2k], ..., D[4], D[6], then D[8 .. 15 - k]: windows at 8 - k of
    // two sequences.
    constexpr char z = -128;
    const __m128i even[4] = {_mm_shuffle_epi8(d[0], _mm_setr_epi8(z, z, z, z, z, z, z, z, z, z, 6, 7, 10, 11, 14, 15)),
                             a[1], a[1], a[1]};
    const __m128i odd[4] = {_mm_shuffle_epi8(d[0], _mm_setr_epi8(z, z, z, z, z, z, z, z, z, z, 4, 5, 8, 9, 12, 13)),
                            d[1], d[1], d[1]};
    pairedWindows8x8<8, 8, -1>(p, step, even, odd, std::make_integer_sequence<int, 4>{});
  } else {
    static_assert(Mode == 6);
    // Row y: the window at 14 - 2y of A[0], D[1], A[1], D[2], ..., A[7],
    // D[8], then D[9 .. 16].
    const __m128i d1 = _mm_alignr_epi8(d[1], d[0], 2);
    const __m128i s[4] = {_mm_unpacklo_epi16(a[0], d1), _mm_unpackhi_epi16(a[0], d1), _mm_alignr_epi8(d[2], d[1], 2),
                          d[3]};
    windows8x8<14, -2>(p, step, s, rows8);
  }
}

// Diagonal down-left (3) and vertical-left (7) from t'[0..15] = lo, hi:
// with t'[16] = t'[17] = t'[15], G[i] = (t'[i] + 2 t'[i+1] + t'[i+2] + 2)
// >> 2 and A[i] = (t'[i] + t'[i+1] + 1) >> 1; down-left row y is G[y ..
// y+7], vertical-left rows 2k and 2k + 1 are A[k .. k+7] and G[k .. k+7].
template <int Mode>
QXV_INLINE void leftDiagonal8x8(uint16_t* p, ptrdiff_t step, __m128i lo, __m128i hi) {
  const __m128i n1 = _mm_alignr_epi8(hi, lo, 2), n2 = _mm_alignr_epi8(hi, lo, 4);
  const __m128i h1 = _mm_shuffle_epi8(hi, _mm_setr_epi8(2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15));
  const __m128i h2 = _mm_shuffle_epi8(hi, _mm_setr_epi8(4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15, 14, 15));
  const __m128i g[4] = {f3x16(lo, n1, n2), f3x16(hi, h1, h2), {}, {}};
  if constexpr (Mode == 3) {
    windows8x8<0, 1>(p, step, g, std::make_integer_sequence<int, 8>{});
  } else {
    static_assert(Mode == 7);
    const __m128i a[4] = {_mm_avg_epu16(lo, n1), _mm_avg_epu16(hi, h1), {}, {}};
    pairedWindows8x8<0, 0, 1>(p, step, a, g, std::make_integer_sequence<int, 4>{});
  }
}

template <int Mode>
QXV_INLINE void predict8x8Edge(uint16_t* p, ptrdiff_t step, int32_t avail, int32_t def) {
  if constexpr (Mode == 3 || Mode == 7) {
    __m128i lo, hi;
    filteredUpper16(p, step, avail, _mm_set1_epi16(static_cast<int16_t>(def)), lo, hi);
    leftDiagonal8x8<Mode>(p, step, lo, hi);
  } else {
    __m128i f[4];
    filteredEdge8x8(p, step, avail, def, f);
    fromEdge8x8<Mode>(p, step, f);
  }
}

// Vertical, horizontal, DC and horizontal-up from the filtered upper row
// and left column alone.
QXV_INLINE void fill8x8(uint16_t* p, ptrdiff_t step, __m128i v) {
  for (int y = 0; y < 8; ++y) ownStore16(p + y * step, v);
}

QXV_INLINE void horizontal8x8(uint16_t* p, ptrdiff_t step, __m128i l) {
  const __m128i lo = _mm_unpacklo_epi16(l, l), hi = _mm_unpackhi_epi16(l, l);
  ownStore16(p, _mm_shuffle_epi32(lo, 0x00));
  ownStore16(p + step, _mm_shuffle_epi32(lo, 0x55));
  ownStore16(p + 2 * step, _mm_shuffle_epi32(lo, 0xAA));
  ownStore16(p + 3 * step, _mm_shuffle_epi32(lo, 0xFF));
  ownStore16(p + 4 * step, _mm_shuffle_epi32(hi, 0x00));
  ownStore16(p + 5 * step, _mm_shuffle_epi32(hi, 0x55));
  ownStore16(p + 6 * step, _mm_shuffle_epi32(hi, 0xAA));
  ownStore16(p + 7 * step, _mm_shuffle_epi32(hi, 0xFF));
}

// Left column top-down, l7 repeated: U[2i] = A2(l[i], l[i+1]),
// U[2i+1] = F3(l[i], l[i+1], l[i+2]); row y = U[2y .. 2y+7].
QXV_INLINE void horizontalUp8x8(uint16_t* p, ptrdiff_t step, __m128i l0) {
  const __m128i l1 = _mm_shuffle_epi8(l0, _mm_setr_epi8(2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15));
  const __m128i l2 = _mm_shuffle_epi8(l0, _mm_setr_epi8(4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15, 14, 15));
  const __m128i a = _mm_avg_epu16(l0, l1), d = f3x16(l0, l1, l2);
  const __m128i l7 = _mm_shuffle_epi8(l0, _mm_set1_epi16(0x0F0E));
  const __m128i u[4] = {_mm_unpacklo_epi16(a, d), _mm_unpackhi_epi16(a, d), l7, l7};
  windows8x8<0, 2>(p, step, u, std::make_integer_sequence<int, 8>{});
}

// Any availability, out of line (the common case below keeps a short
// frame).
template <int Mode>
[[gnu::noinline]] void predict8x8Any(uint16_t* p, ptrdiff_t step, int32_t avail, int32_t def) {
  const __m128i vdef = _mm_set1_epi16(static_cast<int16_t>(def));
  if constexpr (Mode == 0) {
    fill8x8(p, step, filteredUpper8(p, step, avail, vdef));
  } else if constexpr (Mode == 1) {
    horizontal8x8(p, step, filteredLeft8(p, step, avail, vdef));
  } else if constexpr (Mode == 2) {
    const bool up = avail & kH264AvailUpper, left = avail & kH264AvailLeft;
    const int st = up ? sumLanes16(filteredUpper8(p, step, avail, vdef)) : 0;
    const int sl = left ? sumLanes16(filteredLeft8(p, step, avail, vdef)) : 0;
    const int dc = up && left ? (st + sl + 8) >> 4 : up ? (st + 4) >> 3 : left ? (sl + 4) >> 3 : def;
    fill8x8(p, step, _mm_set1_epi16(static_cast<int16_t>(dc)));
  } else if constexpr (Mode == 8) {
    horizontalUp8x8(p, step, filteredLeft8(p, step, avail, vdef));
  } else {
    predict8x8Edge<Mode>(p, step, avail, def);
  }
}

// The availability bits that the straight path of a mode needs: the groups
// the mode reads and the upper-left sample, and for the left-diagonal modes
// the upper-right samples (the others test that bit themselves).
constexpr int32_t needs8x8(int mode) { return ownNeeds4x4(mode) | kH264AvailUpperLeft; }

// Lanes 0..7: p[-1, y] for y = Y[0..7] (two chains of four inserts).
template <int... Y>
QXV_INLINE __m128i leftLanes8(const uint16_t* p, ptrdiff_t step, std::integer_sequence<int, Y...>) {
  constexpr int y[8] = {Y...};
  __m128i lo = _mm_cvtsi32_si128(p[y[0] * step - 1]), hi = _mm_cvtsi32_si128(p[y[4] * step - 1]);
  lo = _mm_insert_epi16(lo, p[y[1] * step - 1], 1);
  hi = _mm_insert_epi16(hi, p[y[5] * step - 1], 1);
  lo = _mm_insert_epi16(lo, p[y[2] * step - 1], 2);
  hi = _mm_insert_epi16(hi, p[y[6] * step - 1], 2);
  lo = _mm_insert_epi16(lo, p[y[3] * step - 1], 3);
  hi = _mm_insert_epi16(hi, p[y[7] * step - 1], 3);
  return _mm_unpacklo_epi64(lo, hi);
}

// With the left column and the upper-left sample: l'[0..7] top down.
QXV_INLINE __m128i filteredLeftAll8(const uint16_t* p, ptrdiff_t step) {
  const __m128i l = leftLanes8(p, step, std::integer_sequence<int, 0, 1, 2, 3, 4, 5, 6, 7>{});
  const __m128i prev = _mm_insert_epi16(_mm_slli_si128(l, 2), p[-step - 1], 0);
  const __m128i next = _mm_shuffle_epi8(l, _mm_setr_epi8(2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15));
  return f3x16(prev, l, next);
}

// With the upper row and the upper-left sample: t'[0..7]; t8 is read when
// `upRight`.
QXV_INLINE __m128i filteredUpperAll8(const uint16_t* p, ptrdiff_t step, bool upRight) {
  const uint16_t* row = p - step;
  const __m128i t = ownLoad16(row);
  const __m128i next = __builtin_expect(upRight, 1) ? ownLoad16(row + 1)
                               : _mm_shuffle_epi8(t, _mm_setr_epi8(2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                                                    14, 15));
  return f3x16(ownLoad16(row - 1), t, next);
}

// Every neighbour that the mode reads there, no substitutes: the groups
// filtered from overlapping loads of the upper row; modes 4..6 filter the
// raw edge l7..l0, q, t0..t8 as one.
template <int Mode>
QXV_INLINE void predict8x8All(uint16_t* p, ptrdiff_t step, bool upRight) {
  const uint16_t* row = p - step;
  if constexpr (Mode == 0) {
    fill8x8(p, step, filteredUpperAll8(p, step, upRight));
  } else if constexpr (Mode == 1) {
    horizontal8x8(p, step, filteredLeftAll8(p, step));
  } else if constexpr (Mode == 2) {
    const int32_t sum = sumLanes16(filteredUpperAll8(p, step, upRight), filteredLeftAll8(p, step));
    fill8x8(p, step, _mm_set1_epi16(static_cast<int16_t>((sum + 8) >> 4)));
  } else if constexpr (Mode == 8) {
    horizontalUp8x8(p, step, filteredLeftAll8(p, step));
  } else if constexpr (Mode == 3 || Mode == 7) {
    const __m128i tr = ownLoad16(row + 8);
    const __m128i lo = f3x16(ownLoad16(row - 1), ownLoad16(row), ownLoad16(row + 1));
    const __m128i trNext =
        _mm_shuffle_epi8(tr, _mm_setr_epi8(2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15));
    const __m128i hi = f3x16(ownLoad16(row + 7), tr, trNext);
    leftDiagonal8x8<Mode>(p, step, lo, hi);
  } else {
    // The raw edge r = l7..l0, q, t0..t6, then t7 t8 (t7 without the
    // upper-right samples); the lanes after t8 are not read.
    const __m128i t7 = __builtin_expect(upRight, 1) ? ownLoad16(row + 7)
                                                    : _mm_shuffle_epi8(ownLoad16(row), _mm_set1_epi16(0x0F0E));
    const __m128i r[4] = {leftLanes8(p, step, std::integer_sequence<int, 7, 6, 5, 4, 3, 2, 1, 0>{}), ownLoad16(row - 1),
                          t7, _mm_setzero_si128()};
    __m128i prev[4], next[4], f[4];
    neighbours(r, prev, next);
    for (int i = 0; i < 4; ++i) f[i] = f3x16(prev[i], r[i], next[i]);
    fromEdge8x8<Mode>(p, step, f);
  }
}

}  // namespace

template <int Mode>
void ownqxviPredictIntra8x8High_16u(uint16_t* p, ptrdiff_t step, int32_t avail, int32_t def) {
  static_assert(Mode >= 0 && Mode <= 8);
  constexpr int32_t kNeeds = needs8x8(Mode);
  if ((avail & kNeeds) != kNeeds) return predict8x8Any<Mode>(p, step, avail, def);
  predict8x8All<Mode>(p, step, (avail & kH264AvailUpperRight) != 0);
}

namespace {
template <int... M>
constexpr ownHighIntraPred8x8Table simdTable8x8(std::integer_sequence<int, M...>) {
  return {ownqxviPredictIntra8x8High_16u<M>...};
}
}  // namespace

const ownHighIntraPred8x8Table HighIntraPredict8x8Table = simdTable8x8(std::make_integer_sequence<int, 9>{});

// ---------------------------------------------------------------------------
// 16x16 vertical, horizontal and DC, and the chroma predictors: the sums
// exact in 32 bits, every neighbour read before the first store of a DC
// block, the block written eight lanes per store.

namespace {

// Rows 0..Rows-1 of W (8 or 16) samples, each the vector row(y) (the same
// vector across a row of 16).
template <int W, int Rows, class R>
QXV_INLINE void fillRows(uint16_t* p, ptrdiff_t step, const R& row) {
  uint16_t* out = p;  // one pointer stepped down the rows (short addressing)
  for (int y = 0; y < Rows; ++y, out += step) {
    const __m128i v = row(y);
    ownStore16(out, v);
    if constexpr (W == 16) ownStore16(out + 8, v);
  }
}

// Every lane v (0..2^16 - 1).
QXV_INLINE __m128i splat16(int32_t v) { return _mm_shuffle_epi8(_mm_cvtsi32_si128(v), _mm_set1_epi16(0x0100)); }

// The sum of the left samples p[-1, y0 .. y0 + N - 1].
template <int N>
QXV_INLINE int32_t leftSum(const uint16_t* p, ptrdiff_t step, int y0) {
  int32_t s = 0;
  for (int y = y0; y < y0 + N; ++y) s += p[y * step - 1];
  return s;
}

// The chroma DC rows, each 4 x 4 block's value by the model's rule; every
// neighbour is read before the first store.
template <int H>
QXV_INLINE void chromaDC(uint16_t* p, ptrdiff_t step, ownChromaAvail a, int32_t def) {
  const uint16_t* up = p - step;
  const int32_t t0 = a.upper ? up[0] + up[1] + up[2] + up[3] : 0;
  const int32_t t1 = a.upper ? up[4] + up[5] + up[6] + up[7] : 0;
  __m128i v[H / 4];
  for (int by = 0; by < H / 4; ++by) {
    const bool hasLeft = (a.leftGroups >> by) & 1;
    const int32_t l = hasLeft ? leftSum<4>(p, step, 4 * by) : 0;
    const uint32_t v0 = static_cast<uint32_t>(ownChromaDCValue(0, by, a.upper, hasLeft, t0, l, def));
    const uint32_t v1 = static_cast<uint32_t>(ownChromaDCValue(1, by, a.upper, hasLeft, t1, l, def));
    v[by] = _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(v0 | v1 << 16)),
                             _mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3));
  }
  for (int by = 0; by < H / 4; ++by) fillRows<8, 4>(p + 4 * by * step, step, [&](int) { return v[by]; });
}

// The chroma DC rows with the upper row and every left group there: the
// sums of four in 32-bit lanes, s = [T0, T1, L(2g), L(2g+1)] per eight rows
// g, each less 2^17 (pairs through a signed multiply-add of v - 2^15; the
// bias is added back with the rounding); rows 0..3 take [(T0 + L0 + 4) >>
// 3, (T1 + 2) >> 2], rows 4..7 [(L1 + 2) >> 2, (T1 + L1 + 4) >> 3], the
// rows of a later group [(L + 2) >> 2, (T1 + L + 4) >> 3], a single sum
// entering as (2 S + 4) >> 3.
template <int H>
QXV_INLINE void chromaDCAll(uint16_t* p, ptrdiff_t step) {
  const __m128i bias = _mm_set1_epi16(-32768), ones = _mm_set1_epi16(1);
  const __m128i round = _mm_set1_epi32(4 + 2 * (1 << 17));
  // Lanes 0 and 2: the sums of lanes 0..3 and 4..7 of v, less 2^17.
  const auto quads = [&](__m128i v) {
    const __m128i q = _mm_madd_epi16(_mm_xor_si128(v, bias), ones);
    return _mm_castsi128_ps(_mm_add_epi32(q, _mm_shuffle_epi32(q, _MM_SHUFFLE(2, 3, 0, 1))));
  };
  const __m128 t = quads(ownLoad16(p - step));
  constexpr auto rows8 = std::integer_sequence<int, 0, 1, 2, 3, 4, 5, 6, 7>{};
  __m128i x[H / 8];
  for (int g = 0; g < H / 8; ++g) {
    const __m128i s =
        _mm_castps_si128(_mm_shuffle_ps(t, quads(leftLanes8(p + 8 * g * step, step, rows8)), _MM_SHUFFLE(2, 0, 2, 0)));
    // Group 0: [T0, T1, L1, T1] + [L0, T1, L1, L1]; later: [L, T1, L', T1] + [L, L, L', L'].
    __m128i u, v;
    if (g == 0) {
      u = _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 3, 1, 0));
      v = _mm_shuffle_epi32(s, _MM_SHUFFLE(3, 3, 1, 2));
    } else {
      u = _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 3, 1, 2));
      v = _mm_shuffle_epi32(s, _MM_SHUFFLE(3, 3, 2, 2));
    }
    x[g] = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(u, v), round), 3);
  }
  for (int g = 0; g < H / 8; ++g) {
    const __m128i upper = _mm_shuffle_epi8(x[g], _mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
    const __m128i lower = _mm_shuffle_epi8(x[g], _mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    fillRows<8, 4>(p + 8 * g * step, step, [&](int) { return upper; });
    fillRows<8, 4>(p + (8 * g + 4) * step, step, [&](int) { return lower; });
  }
}

// The same under any availability, out of line (the common case above stays
// short).
template <int H>
[[gnu::noinline]] void chromaDCAny(uint16_t* p, ptrdiff_t step, ownChromaAvail a, int32_t def) {
  chromaDC<H>(p, step, a, def);
}

// 16x16 DC without the upper row or the left column.
[[gnu::noinline]] void predict16x16DCAny(uint16_t* p, ptrdiff_t step, int32_t avail, int32_t maxSample) {
  const bool up = avail & kH264AvailUpper, left = avail & kH264AvailLeft;
  const int32_t su = up ? sumLanes16(ownLoad16(p - step), ownLoad16(p - step + 8)) : 0;
  const int32_t sl = left ? leftSum<16>(p, step, 0) : 0;
  const int32_t dc = up && left ? (su + sl + 16) >> 5
                     : left     ? (sl + 8) >> 4
                     : up       ? (su + 8) >> 4
                                : (maxSample + 1) >> 1;
  const __m128i v = splat16(dc);
  fillRows<16, 16>(p, step, [&](int) { return v; });
}

}  // namespace

template <int Mode>
void ownqxviPredictIntra16x16High_16u(uint16_t* p, ptrdiff_t step, int32_t avail, int32_t maxSample) {
  static_assert(Mode >= 0 && Mode <= 3);
  if constexpr (Mode == 0) {
    const __m128i lo = ownLoad16(p - step), hi = ownLoad16(p - step + 8);
    for (int y = 0; y < 16; ++y) {
      ownStore16(p + y * step, lo);
      ownStore16(p + y * step + 8, hi);
    }
  } else if constexpr (Mode == 1) {
    fillRows<16, 16>(p, step, [&](int y) { return splat16(p[y * step - 1]); });
  } else if constexpr (Mode == 2) {
    constexpr int32_t kBoth = kH264AvailUpper | kH264AvailLeft;
    if ((avail & kBoth) != kBoth) return predict16x16DCAny(p, step, avail, maxSample);
    const int32_t sum = sumLanes16(ownLoad16(p - step), ownLoad16(p - step + 8)) + leftSum<8>(p, 2 * step, 0) +
                        leftSum<8>(p + step, 2 * step, 0);
    const __m128i v = splat16((sum + 16) >> 5);
    fillRows<16, 16>(p, step, [&](int) { return v; });
  } else {
    ownqxviPredictIntra16x16PlaneHigh_16u(p, step, maxSample);
  }
}

template <int Mode, int H>
void ownqxviPredictIntraChromaHigh_16u(uint16_t* p, ptrdiff_t step, ownChromaAvail a, int32_t maxSample) {
  static_assert(Mode >= 0 && Mode <= 3 && (H == 8 || H == 16));
  const uint16_t* up = p - step;
  if constexpr (Mode == 0) {
    // The common case, every neighbour there, with the rule's tests folded.
    if (a.upper && a.leftGroups == (1u << (H / 4)) - 1)
      chromaDCAll<H>(p, step);
    else
      chromaDCAny<H>(p, step, a, (maxSample + 1) >> 1);
  } else if constexpr (Mode == 1) {
    fillRows<8, H>(p, step, [&](int y) { return splat16(p[y * step - 1]); });
  } else if constexpr (Mode == 2) {
    const __m128i v = ownLoad16(up);
    fillRows<8, H>(p, step, [&](int) { return v; });
  } else {
    // H over 4 taps, V over H / 2; p[-1, -1] enters at the outermost tap.
    constexpr int kYc = H / 2 - 1;
    const auto left = [&](int y) { return y < 0 ? int32_t{up[-1]} : int32_t{p[y * step - 1]}; };
    int32_t hs = 0, vs = 0;
    for (int k = 1; k <= 4; ++k) hs += k * (int32_t{up[3 + k]} - int32_t{up[3 - k]});
    for (int k = 1; k <= H / 2; ++k) vs += k * (left(kYc + k) - left(kYc - k));
    const int32_t a16 = 16 * (left(H - 1) + int32_t{up[7]});
    const int32_t b = (34 * hs + 32) >> 6, c = ((H == 16 ? 5 : 34) * vs + 32) >> 6;
    planeRows<8, H>(p, step, a16 - kYc * c + 16, b, c, 3, maxSample);
  }
}

namespace {
template <int... M>
constexpr ownHighIntraPred16x16Table simdTable16x16(std::integer_sequence<int, M...>) {
  return {ownqxviPredictIntra16x16High_16u<M>...};
}
template <int... M>
constexpr ownHighIntraPredChromaTable simdTableChroma(std::integer_sequence<int, M...>) {
  static_assert(((ownHighIntraSlotChroma(M % 4, 8 * (M / 4 + 1)) == M) && ...));
  return {ownqxviPredictIntraChromaHigh_16u<M % 4, 8 * (M / 4 + 1)>...};
}
}  // namespace

const ownHighIntraPred16x16Table HighIntraPredict16x16Table = simdTable16x16(std::make_integer_sequence<int, 4>{});
const ownHighIntraPredChromaTable HighIntraPredictChromaTable = simdTableChroma(std::make_integer_sequence<int, 8>{});
