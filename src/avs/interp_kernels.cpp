// SSSE3 kernels of AVS luma interpolation and the live table.
#include <utility>

#include "avs/interp.h"
#include "avs/interp_simd.h"
#include "h264/inter/luma_interp.h"

namespace {

using namespace ownavs;

// Stores the 8 clipped bytes of lanes v at column 8h of row d.
QXV_INLINE void put(uint8_t* d, int h, __m128i v) { ownStore8(d + 8 * h, _mm_packus_epi16(v, v)); }

// (1, 0), (2, 0), (3, 0): one pass over each row.
template <int W, int Fx>
void horizontal(const InterpolateKernelArgs_H264* a) {
  const uint8_t* s = a->src;
  uint8_t* d = a->dst;
  for (int y = 0; y < a->height; ++y, s += a->srcStep, d += a->dstStep)
    for (int h = 0; h < W / 8; ++h) {
      const __m128i r = rowHalf<W>(s, h);
      __m128i v;
      if constexpr (Fx == 2) {
        v = _mm_srai_epi16(_mm_add_epi16(halfSum(r), k16(4)), 3);
      } else {
        // (1, 0): (-2, 96) on (G(x-1), G(x)), (42, -7) on (G(x+1), G(x+2)),
        // fifth sample G(x-2); (3, 0): (-7, 42), (96, -2), fifth G(x+3).
        constexpr bool kLeft = Fx == 1;
        const __m128i p1 = kLeft ? _mm_maddubs_epi16(pairs<1, 2>(r), taps<-2, 96>())
                                 : _mm_maddubs_epi16(pairs<1, 2>(r), taps<-7, 42>());
        const __m128i p2 = kLeft ? _mm_maddubs_epi16(pairs<3, 4>(r), taps<42, -7>())
                                 : _mm_maddubs_epi16(pairs<3, 4>(r), taps<96, -2>());
        const __m128i fifth = kLeft ? window<0>(r) : window<5>(r);
        v = _mm_srai_epi16(_mm_adds_epi16(_mm_sub_epi16(_mm_add_epi16(p1, k16(64)), fifth), p2), 7);
      }
      put(d, h, v);
    }
}

// Widened columns 8h .. 8h + 7 of the row at p.
QXV_INLINE __m128i columns(const uint8_t* p, int h) {
  return _mm_unpacklo_epi8(ownLoad8(p + 8 * h), _mm_setzero_si128());
}

// (0, 1), (0, 2), (0, 3): each source row widened once, kept in a ring of
// rows y - 2 .. y + 2 (y - 1 .. y + 3 for (0, 3)).
template <int W, int Fy>
void vertical(const InterpolateKernelArgs_H264* a) {
  const int64_t ss = a->srcStep;
  constexpr int kFirst = Fy == 3 ? -1 : Fy == 2 ? -1 : -2;  // first row read
  constexpr int kRows = Fy == 2 ? 4 : 5;
  for (int h = 0; h < W / 8; ++h) {
    const uint8_t* s = a->src + kFirst * ss;
    uint8_t* d = a->dst;
    __m128i g[kRows];
    for (int i = 0; i < kRows - 1; ++i) g[i] = columns(s + i * ss, h);
    s += (kRows - 1) * ss;
    for (int y = 0; y < a->height; ++y, s += ss, d += a->dstStep) {
      g[kRows - 1] = columns(s, h);
      __m128i v;
      if constexpr (Fy == 2) {
        const __m128i in = _mm_add_epi16(g[1], g[2]);
        v = _mm_srai_epi16(
            _mm_sub_epi16(_mm_add_epi16(_mm_slli_epi16(in, 2), in), _mm_sub_epi16(_mm_add_epi16(g[0], g[3]), k16(4))),
            3);
      } else if constexpr (Fy == 1) {
        v = fold5(g[0], g[1], g[2], g[3], g[4]);
      } else {
        v = fold5(g[4], g[3], g[2], g[1], g[0]);
      }
      put(d, h, v);
      for (int i = 0; i < kRows - 1; ++i) g[i] = g[i + 1];
    }
  }
}

// Two-dimensional positions other than (1, 2) and (3, 2): the H sums of
// rows -2 .. height + 2 first, then D down them.
template <int W, int Fx, int Fy>
void centredOnH(const InterpolateKernelArgs_H264* a) {
  const int64_t ss = a->srcStep;
  const int rows = a->height + 5;
  alignas(16) int16_t hs[21][16];
  const uint8_t* s = a->src - 2 * ss;
  for (int i = 0; i < rows; ++i, s += ss)
    for (int h = 0; h < W / 8; ++h) _mm_store_si128(reinterpret_cast<__m128i*>(&hs[i][8 * h]), halfSum(rowHalf<W>(s, h)));
  s = a->src;
  uint8_t* d = a->dst;
  for (int y = 0; y < a->height; ++y, s += ss, d += a->dstStep)
    for (int h = 0; h < W / 8; ++h) {
      // hr(k) = H(x + 1/2, y + k), dc(k) = D(x + 1/2, y + k + 1/2).
      auto hr = [&](int k) { return _mm_load_si128(reinterpret_cast<const __m128i*>(&hs[y + 2 + k][8 * h])); };
      auto dc = [&](int k) { return tap4(hr(k - 1), hr(k), hr(k + 1), hr(k + 2)); };
      __m128i v;
      if constexpr (Fx == 2 && Fy == 2) {
        v = _mm_srai_epi16(_mm_add_epi16(dc(0), k16(32)), 6);
      } else if constexpr (Fx == 2 && Fy == 1) {
        v = cascade(dc(-1), dc(0), hr(0), hr(1));
      } else if constexpr (Fx == 2) {
        v = cascade(dc(1), dc(0), hr(1), hr(0));
      } else {
        const __m128i r = rowHalf<W>(s + (Fy == 3 ? ss : 0), h);
        v = diagonal(dc(0), Fx == 3 ? window<3>(r) : window<2>(r));
      }
      put(d, h, v);
    }
}

// V(x + K, y + 1/2) of the 8 columns x of a half, from the V sums of
// columns 8h - 2 .. 8h + 5 (lo) and 8h + 6 .. (hi), K = -2 .. 3.
template <int K>
QXV_INLINE __m128i vAt(__m128i lo, __m128i hi) {
  return _mm_alignr_epi8(hi, lo, 2 * (K + 2));
}

// (1, 2) and (3, 2): the V sums of one row, columns -2 .. W + 2, in
// registers (chunks of 8 columns from -2, 6 for width 16, and W - 5), then
// D across them.
template <int W, int Fx>
void centredOnV(const InterpolateKernelArgs_H264* a) {
  const int64_t ss = a->srcStep;
  const uint8_t* s = a->src;
  uint8_t* d = a->dst;
  constexpr int kChunks = W == 8 ? 2 : 3;
  constexpr int kStart[3] = {-2, W == 8 ? 3 : 6, 11};
  for (int y = 0; y < a->height; ++y, s += ss, d += a->dstStep) {
    __m128i c[kChunks];
    for (int k = 0; k < kChunks; ++k) {
      const uint8_t* p = s + kStart[k];
      auto row = [&](int r) { return _mm_unpacklo_epi8(ownLoad8(p + r * ss), _mm_setzero_si128()); };
      c[k] = tap4(row(-1), row(0), row(1), row(2));
    }
    // The last chunk overlaps its neighbour by 3 columns.
    const __m128i last = _mm_srli_si128(c[kChunks - 1], 6);
    __m128i v[2];
    for (int h = 0; h < W / 8; ++h) {
      const __m128i lo = c[h], hi = h + 1 == kChunks - 1 ? last : c[h + 1];
      // dd(k) = D(x + k + 1/2, y + 1/2).
      const __m128i vm2 = vAt<-2>(lo, hi), vm1 = vAt<-1>(lo, hi), v0 = vAt<0>(lo, hi), v1 = vAt<1>(lo, hi),
                    v2 = vAt<2>(lo, hi);
      const __m128i d0 = tap4(vm1, v0, v1, v2);
      v[h] = Fx == 1 ? cascade(tap4(vm2, vm1, v0, v1), d0, v0, v1)
                     : cascade(tap4(v0, v1, v2, vAt<3>(lo, hi)), d0, v1, v0);
    }
    if constexpr (W == 16) {
      ownStore16(d, _mm_packus_epi16(v[0], v[1]));
    } else {
      put(d, 0, v[0]);
    }
  }
}

}  // namespace

template <int W, int Fx, int Fy>
void ownqxviInterpolateLuma_AVS(const InterpolateKernelArgs_H264* a) {
  if constexpr (Fy == 0) {
    horizontal<W, Fx>(a);
  } else if constexpr (Fx == 0) {
    vertical<W, Fy>(a);
  } else if constexpr (Fy == 2 && Fx != 2) {
    centredOnV<W, Fx>(a);
  } else {
    centredOnH<W, Fx, Fy>(a);
  }
}

namespace {

template <int W, size_t S>
constexpr ownInterpolateKernel* liveSlot() {
  if constexpr (S == 0) {
    return W == 8 ? &ownqxviCopyLuma8xN_H264_8u : &ownqxviCopyLuma16xN_H264_8u;
  } else {
    return &ownqxviInterpolateLuma_AVS<W, S & 3, (S >> 2) & 3>;
  }
}

template <size_t... S>
constexpr std::array<ownInterpolateKernel*, 32> liveTable(std::index_sequence<S...>) {
  return {{liveSlot<8, S>()..., liveSlot<16, S>()...}};
}

}  // namespace

constexpr std::array<ownInterpolateKernel*, 32> LumaInterpolateTable_AVS = liveTable(std::make_index_sequence<16>{});
