// SSSE3 predictors on 16-bit samples. Plane: the gradients in scalar 32-bit
// arithmetic, then four 32-bit lanes per step of a row, clamped through a
// saturating pack to 16 bits (exact: maxSample is below 2^15).
#include <tmmintrin.h>

#include <utility>

#include "core/simd.h"
#include "h264/recon/high_intra_pred.h"
#include "h264/recon/intra_pred_model.h"
#include "h264/recon/intra_pred_simd.h"
#include "h264/recon/recon_blocks.h"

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
  // Row y, lanes x = 4j .. 4j + 3: a + b (x - 7) + c (y - 7) + 16.
  const __m128i b4 = _mm_set1_epi32(4 * b);
  const __m128i ramp = _mm_setr_epi32(-7 * b, -6 * b, -5 * b, -4 * b);
  __m128i row = _mm_set1_epi32(a - 7 * c + 16);
  const __m128i cv = _mm_set1_epi32(c);
  const __m128i zero = _mm_setzero_si128(), vmax = _mm_set1_epi16(static_cast<int16_t>(maxSample));
  for (int y = 0; y < 16; ++y) {
    const __m128i x0 = _mm_add_epi32(row, ramp), x1 = _mm_add_epi32(x0, b4);
    const __m128i x2 = _mm_add_epi32(x1, b4), x3 = _mm_add_epi32(x2, b4);
    const __m128i lo = _mm_packs_epi32(_mm_srai_epi32(x0, 5), _mm_srai_epi32(x1, 5));
    const __m128i hi = _mm_packs_epi32(_mm_srai_epi32(x2, 5), _mm_srai_epi32(x3, 5));
    uint16_t* out = pBlock + y * step;
    ownStore16(out, _mm_min_epi16(_mm_max_epi16(lo, zero), vmax));
    ownStore16(out + 8, _mm_min_epi16(_mm_max_epi16(hi, zero), vmax));
    row = _mm_add_epi32(row, cv);
  }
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

// Byte shuffles of source s (0 F[0..7], 1 F[8..15], 2 A[0..7], 3 A[8..15])
// into output vector o (rows 2o and 2o + 1); -128 where another source
// supplies the lane.
struct Masks4x4High {
  alignas(16) int8_t m[2][4][16];
  bool uses[4];
};
constexpr Masks4x4High makeMasks4x4High(int mode) {
  Masks4x4High r{};
  for (int o = 0; o < 2; ++o)
    for (int s = 0; s < 4; ++s)
      for (int b = 0; b < 16; ++b) r.m[o][s][b] = -128;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const ownIntraPick4x4 p = ownIntraPick4x4At(mode, x, y);
      const int s = (p.fromF ? 0 : 2) + (p.idx >> 3), lane = 4 * (y & 1) + x;
      r.m[y >> 1][s][2 * lane] = static_cast<int8_t>(2 * (p.idx & 7));
      r.m[y >> 1][s][2 * lane + 1] = static_cast<int8_t>(2 * (p.idx & 7) + 1);
      r.uses[s] = true;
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

template <int Mode>
int predict4x4Directional(uint16_t* p, ptrdiff_t step, int32_t avail, int32_t maxSample) {
  const uint16_t def = static_cast<uint16_t>((maxSample + 1) >> 1);
  const __m128i vdef = _mm_set1_epi16(static_cast<int16_t>(def));
  __m128i top = vdef;  // t0..t7
  if constexpr (ownReadsUpper4x4(Mode)) {
    if (avail & kH264AvailUpper) top = ownLoad8(p - step);
    if constexpr (ownReadsUpperRight4x4(Mode)) {
      const __m128i tr = (avail & kH264AvailUpperRight) ? ownLoad8(p - step + 4)
                                                       : _mm_shuffle_epi8(top, _mm_set1_epi16(0x0706));
      top = _mm_unpacklo_epi64(top, tr);
    }
  }
  // Low half: l3 l3 l2 l1 l0 q t0 t1; high half: t2 .. t7 t7 t7.
  uint16_t l[4] = {def, def, def, def}, q = def;
  if constexpr (ownReadsLeft4x4(Mode)) {
    if (avail & kH264AvailLeft)
      for (int y = 0; y < 4; ++y) l[y] = p[y * step - 1];
  }
  if constexpr (ownReadsUpperLeft4x4(Mode)) {
    if (avail & kH264AvailUpperLeft) q = p[-step - 1];
  }
  const __m128i lq = _mm_setr_epi16(static_cast<int16_t>(l[3]), static_cast<int16_t>(l[3]),
                                    static_cast<int16_t>(l[2]), static_cast<int16_t>(l[1]),
                                    static_cast<int16_t>(l[0]), static_cast<int16_t>(q), 0, 0);
  const __m128i elo = _mm_or_si128(lq, _mm_slli_si128(top, 12));
  const __m128i ehi = _mm_shuffle_epi8(top, _mm_setr_epi8(4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15, 14, 15));
  const __m128i nlo = _mm_alignr_epi8(ehi, elo, 2), nhi = _mm_srli_si128(ehi, 2);
  const __m128i plo = _mm_slli_si128(elo, 2), phi = _mm_alignr_epi8(ehi, elo, 14);
  constexpr const Masks4x4High& m = kMasks4x4High<Mode>;
  __m128i src[4] = {};
  src[0] = _mm_avg_epu16(elo, avgDown16(plo, nlo));
  if constexpr (m.uses[1]) src[1] = _mm_avg_epu16(ehi, avgDown16(phi, nhi));
  if constexpr (m.uses[2]) src[2] = _mm_avg_epu16(elo, nlo);
  if constexpr (m.uses[3]) src[3] = _mm_avg_epu16(ehi, nhi);
  __m128i out[2];
  for (int o = 0; o < 2; ++o) {
    out[o] = _mm_setzero_si128();
    for (int s = 0; s < 4; ++s)
      if (m.uses[s]) out[o] = _mm_or_si128(out[o], _mm_shuffle_epi8(src[s], ownLoadAligned16(m.m[o][s])));
  }
  storeRows4x4(p, step, out[0], out[1]);
  return ownWarns4x4(Mode, avail) ? 1 : 0;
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
    const bool up = avail & kH264AvailUpper, left = avail & kH264AvailLeft;
    const uint16_t* t = p - step;
    const int st = up ? t[0] + t[1] + t[2] + t[3] : 0;
    const int sl = left ? p[-1] + p[step - 1] + p[2 * step - 1] + p[3 * step - 1] : 0;
    const int dc = up && left ? (st + sl + 4) >> 3 : up ? (st + 2) >> 2 : left ? (sl + 2) >> 2 : def;
    const __m128i r = _mm_set1_epi16(static_cast<int16_t>(dc));
    storeRows4x4(p, step, r, r);
    return 0;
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
// Intra_8x8 on 16-bit samples. The references are laid out as one edge
// e[0..24] = l7..l0, q, t0..t15 in four vectors of eight lanes (lanes 25..31
// repeat t15), filtered eight lanes at a time with each lane's neighbours
// (l7 and t15 as their own outer neighbours), then the three lanes whose taps
// depend on the availability (l0, q, t0) take their scalar values. A missing
// left column is all `def` and stays so; a missing upper row keeps its
// gathered samples. Every mode is then a set of eight-lane windows into two
// rows derived from the filtered edge f:
//   D[j] = (f[j-1] + 2 f[j] + f[j+1] + 2) >> 2,  A[j] = (f[j] + f[j+1] + 1) >> 1,
// exact for any 16-bit values (avgDown16), or into interleavings of the two.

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
  prev[0] = _mm_or_si128(_mm_slli_si128(e[0], 2), _mm_and_si128(e[0], _mm_setr_epi16(-1, 0, 0, 0, 0, 0, 0, 0)));
  for (int i = 1; i < 4; ++i) prev[i] = _mm_alignr_epi8(e[i], e[i - 1], 14);
  for (int i = 0; i < 3; ++i) next[i] = _mm_alignr_epi8(e[i + 1], e[i], 2);
  next[3] = _mm_shuffle_epi8(e[3], _mm_setr_epi8(2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 14, 15));
}

QXV_INLINE int f3s(int a, int b, int c) { return (a + 2 * b + c + 2) >> 2; }

QXV_INLINE void filteredEdge8x8(const uint16_t* p, ptrdiff_t step, int32_t avail, int def, __m128i (&f)[4]) {
  const bool up = avail & kH264AvailUpper, left = avail & kH264AvailLeft;
  const bool corner = avail & kH264AvailUpperLeft, upRight = avail & kH264AvailUpperRight;
  const uint16_t* row = p - step;
  const __m128i vdef = _mm_set1_epi16(static_cast<int16_t>(def));
  const __m128i t = up ? ownLoad16(row) : vdef;  // t0..t7
  const __m128i tr = upRight ? ownLoad16(row + 8) : _mm_shuffle_epi8(t, _mm_set1_epi16(0x0F0E));
  __m128i l = vdef;  // l7..l0
  int l0 = def, l1 = def;
  if (left) {
    l0 = p[-1];
    l1 = p[step - 1];
    l = _mm_insert_epi16(_mm_cvtsi32_si128(p[7 * step - 1]), l1, 6);
    l = _mm_insert_epi16(l, l0, 7);
    l = _mm_insert_epi16(l, p[2 * step - 1], 5);
    l = _mm_insert_epi16(l, p[3 * step - 1], 4);
    l = _mm_insert_epi16(l, p[4 * step - 1], 3);
    l = _mm_insert_epi16(l, p[5 * step - 1], 2);
    l = _mm_insert_epi16(l, p[6 * step - 1], 1);
  }
  const int q = corner ? row[-1] : def;
  const int t0 = up ? row[0] : def, t1 = up ? row[1] : def;
  __m128i e[4];
  e[0] = l;
  e[1] = _mm_or_si128(_mm_slli_si128(t, 2), _mm_cvtsi32_si128(q));                              // q t0..t6
  e[2] = _mm_alignr_epi8(tr, t, 14);                                                             // t7..t14
  e[3] = _mm_shuffle_epi8(tr, _mm_setr_epi8(14, 15, 14, 15, 14, 15, 14, 15, 14, 15, 14, 15, 14, 15, 14, 15));  // t15
  __m128i prev[4], next[4];
  neighbours(e, prev, next);
  for (int i = 0; i < 4; ++i) f[i] = f3x16(prev[i], e[i], next[i]);
  f[3] = _mm_shuffle_epi8(f[3], _mm_set1_epi16(0x0100));  // the filtered t15 throughout
  if (!up) {
    f[1] = _mm_or_si128(_mm_and_si128(e[1], _mm_setr_epi16(0, -1, -1, -1, -1, -1, -1, -1)),
                        _mm_and_si128(f[1], _mm_setr_epi16(-1, 0, 0, 0, 0, 0, 0, 0)));
    f[2] = e[2];
    f[3] = e[3];
  }
  const int fl0 = !left ? l0 : corner ? f3s(q, l0, l1) : (3 * l0 + l1 + 2) >> 2;
  const int ft0 = !up ? t0 : corner ? f3s(q, t0, t1) : (3 * t0 + t1 + 2) >> 2;
  const int fq = !corner ? q : up && left ? f3s(l0, q, t0) : up ? (3 * q + t0 + 2) >> 2 : left ? (3 * q + l0 + 2) >> 2 : q;
  f[0] = _mm_insert_epi16(f[0], fl0, 7);
  f[1] = _mm_insert_epi16(_mm_insert_epi16(f[1], fq, 0), ft0, 1);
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

QXV_INLINE int sum8x16(__m128i v) {
  const __m128i zero = _mm_setzero_si128();
  __m128i s = _mm_add_epi32(_mm_unpacklo_epi16(v, zero), _mm_unpackhi_epi16(v, zero));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(s);
}

}  // namespace

template <int Mode>
void ownqxviPredictIntra8x8High_16u(uint16_t* p, ptrdiff_t step, int32_t avail, int32_t def) {
  static_assert(Mode >= 0 && Mode <= 8);
  // Only the groups that the mode reads are gathered: the vertical and
  // left-diagonal modes use no left sample, the horizontal and horizontal-up
  // modes no upper sample (a group left out is taken as missing, which
  // changes no lane that such a mode uses).
  constexpr int32_t kUses = (Mode == 1 || Mode == 8 ? 0 : kH264AvailUpper | kH264AvailUpperRight) |
                            (Mode == 0 || Mode == 3 || Mode == 7 ? 0 : kH264AvailLeft) | kH264AvailUpperLeft;
  __m128i f[4];
  filteredEdge8x8(p, step, avail & kUses, def, f);
  constexpr auto rows8 = std::make_integer_sequence<int, 8>{};
  const auto fill = [&](__m128i v) {
    for (int y = 0; y < 8; ++y) ownStore16(p + y * step, v);
  };
  if constexpr (Mode == 0) {
    fill(window<9>(f));
  } else if constexpr (Mode == 1) {
    for (int y = 0; y < 8; ++y) {
      const int8_t b = static_cast<int8_t>(2 * (7 - y));
      ownStore16(p + y * step, _mm_shuffle_epi8(f[0], _mm_setr_epi8(b, b + 1, b, b + 1, b, b + 1, b, b + 1, b, b + 1, b,
                                                                   b + 1, b, b + 1, b, b + 1)));
    }
  } else if constexpr (Mode == 2) {
    const bool up = avail & kH264AvailUpper, left = avail & kH264AvailLeft;
    const int st = sum8x16(window<9>(f)), sl = sum8x16(f[0]);
    const int dc = up && left ? (st + sl + 8) >> 4 : up ? (st + 4) >> 3 : left ? (sl + 4) >> 3 : def;
    fill(_mm_set1_epi16(static_cast<int16_t>(dc)));
  } else if constexpr (Mode == 8) {
    // Left column top-down, l7 repeated: U[2i] = A2(l[i], l[i+1]),
    // U[2i+1] = F3(l[i], l[i+1], l[i+2]); row y = U[2y .. 2y+7].
    const __m128i l0 = _mm_shuffle_epi8(f[0], _mm_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1));
    const __m128i l1 = _mm_shuffle_epi8(f[0], _mm_setr_epi8(12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 0, 1));
    const __m128i l2 = _mm_shuffle_epi8(f[0], _mm_setr_epi8(10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 0, 1, 0, 1));
    const __m128i a = _mm_avg_epu16(l0, l1), d = f3x16(l0, l1, l2);
    const __m128i l7 = _mm_shuffle_epi8(f[0], _mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1));
    const __m128i u[4] = {_mm_unpacklo_epi16(a, d), _mm_unpackhi_epi16(a, d), l7, l7};
    windows8x8<0, 2>(p, step, u, rows8);
  } else {
    __m128i prev[4], next[4], d[4], a[4];
    neighbours(f, prev, next);
    for (int i = 0; i < 4; ++i) {
      d[i] = f3x16(prev[i], f[i], next[i]);
      a[i] = _mm_avg_epu16(f[i], next[i]);
    }
    if constexpr (Mode == 3) {
      windows8x8<10, 1>(p, step, d, rows8);
    } else if constexpr (Mode == 4) {
      windows8x8<8, -1>(p, step, d, rows8);
    } else if constexpr (Mode == 7) {
      pairedWindows8x8<9, 10, 1>(p, step, a, d, std::make_integer_sequence<int, 4>{});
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
}

namespace {
template <int... M>
constexpr ownHighIntraPred8x8Table simdTable8x8(std::integer_sequence<int, M...>) {
  return {ownqxviPredictIntra8x8High_16u<M>...};
}
}  // namespace

const ownHighIntraPred8x8Table HighIntraPredict8x8Table = simdTable8x8(std::make_integer_sequence<int, 9>{});
