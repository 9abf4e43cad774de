// SSSE3 quarter-sample copy kernels: one straight row loop per block width,
// fractional position and rounding, selected from a constant table.
#include <array>
#include <utility>

#include "core/block_simd.h"
#include "core/simd.h"
#include "mpeg4/qpel_copy.h"

namespace {

constexpr ownQpelTaps makeTaps() {
  ownQpelTaps t{};
  constexpr int8_t kPairs[4][2] = {{-1, 3}, {-6, 20}, {20, -6}, {3, -1}};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 8; ++i) {
      t.pairs[k][2 * i] = kPairs[k][0];
      t.pairs[k][2 * i + 1] = kPairs[k][1];
    }
  for (int i = 0; i < 8; ++i) t.mul[0][i] = 3, t.mul[1][i] = 6, t.mul[2][i] = 20;
  for (int k = 0; k < 4; ++k)
    for (int x = 0; x < 8; ++x)
      for (int j = 0; j < 2; ++j) {
        const int at = x - 3 + 2 * k + j;
        // 8 wide: lanes 0..7 hold samples 0..7, lane 15 sample 8.
        const int p8 = ownQpelMirror(at, 8);
        t.narrow[k][2 * x + j] = static_cast<int8_t>(p8 == 8 ? 15 : p8);
        // 16 wide: outputs 0..7 from samples 0..15, outputs 8..15 from
        // samples 1..16 (lane p - 1).
        t.wide[0][k][2 * x + j] = static_cast<int8_t>(ownQpelMirror(at, 16));
        t.wide[1][k][2 * x + j] = static_cast<int8_t>(ownQpelMirror(at + 8, 16) - 1);
      }
  return t;
}

QXV_INLINE __m128i tapVec(const int8_t* p) { return ownLoadAligned16(p); }

// Filter sums of eight outputs from the samples in v, gathered by the four
// shuffles `shuf`.
QXV_INLINE __m128i horizontalSums(__m128i v, const int8_t (*shuf)[16]) {
  const ownQpelTaps& t = QpelTaps_MPEG4;
  __m128i s = _mm_maddubs_epi16(_mm_shuffle_epi8(v, tapVec(shuf[0])), tapVec(t.pairs[0]));
  for (int k = 1; k < 4; ++k)
    s = _mm_add_epi16(s, _mm_maddubs_epi16(_mm_shuffle_epi8(v, tapVec(shuf[k])), tapVec(t.pairs[k])));
  return s;
}

template <int R>
QXV_INLINE __m128i roundShift(__m128i sums) {
  return _mm_srai_epi16(_mm_add_epi16(sums, _mm_set1_epi16(16 - R)), 5);
}

// The first pass of one row: W bytes of G.
template <int W, int FX, int R>
QXV_INLINE __m128i horizontalRow(const uint8_t* p) {
  if constexpr (FX == 0) {
    return ownLoadRow<W>(p);
  } else {
    const __m128i a = ownLoadRow<W>(p), b = ownLoadRow<W>(p + 1);
    __m128i h;
    if constexpr (W == 8) {
      const __m128i s = roundShift<R>(horizontalSums(_mm_unpacklo_epi64(a, b), QpelTaps_MPEG4.narrow));
      h = _mm_packus_epi16(s, s);
    } else {
      h = _mm_packus_epi16(roundShift<R>(horizontalSums(a, QpelTaps_MPEG4.wide[0])),
                           roundShift<R>(horizontalSums(b, QpelTaps_MPEG4.wide[1])));
    }
    if constexpr (FX == 2) return h;
    return ownAvg2_epu8<R>(h, FX == 1 ? a : b);
  }
}

// Vertical filter sums of eight columns, rows g[0..7] in 16-bit lanes.
QXV_INLINE __m128i verticalSums(const __m128i* g) {
  const ownQpelTaps& t = QpelTaps_MPEG4;
  const __m128i c20 = _mm_mullo_epi16(_mm_add_epi16(g[3], g[4]), ownLoadAligned16(t.mul[2]));
  const __m128i c6 = _mm_mullo_epi16(_mm_add_epi16(g[2], g[5]), ownLoadAligned16(t.mul[1]));
  const __m128i c3 = _mm_mullo_epi16(_mm_add_epi16(g[1], g[6]), ownLoadAligned16(t.mul[0]));
  return _mm_sub_epi16(_mm_add_epi16(_mm_sub_epi16(c20, c6), c3), _mm_add_epi16(g[0], g[7]));
}

// The second pass over the first-pass rows: g[b] addresses G(b - 3) for
// b = 0 .. rows + 6 (W bytes each, the mirror rows included). A window of
// eight rows in 16-bit lanes slides down, one row loaded per output row.
template <int W, int FY, int R>
QXV_INLINE void verticalPass(const uint8_t* const* g, uint8_t* pDst, int32_t dstStep, int32_t rows) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lo[8], hi[8];
  auto load = [&](int b, int k) {
    const __m128i r = ownLoadRow<W>(g[b]);
    lo[k] = _mm_unpacklo_epi8(r, zero);
    if constexpr (W == 16) hi[k] = _mm_unpackhi_epi8(r, zero);
  };
  for (int k = 0; k < 7; ++k) load(k, k);
  for (int y = 0; y < rows; ++y) {
    load(y + 7, 7);
    const __m128i sLo = roundShift<R>(verticalSums(lo));
    __m128i v = _mm_packus_epi16(sLo, W == 16 ? roundShift<R>(verticalSums(hi)) : sLo);
    if constexpr (FY != 2) {
      constexpr int k = FY == 1 ? 3 : 4;
      v = ownAvg2_epu8<R>(v, _mm_packus_epi16(lo[k], W == 16 ? hi[k] : lo[k]));
    }
    ownStoreRow<W>(ownRowPtr(pDst, dstStep, y), v);
    for (int k = 0; k < 7; ++k) {
      lo[k] = lo[k + 1];
      if constexpr (W == 16) hi[k] = hi[k + 1];
    }
  }
}

template <int W, int FX, int FY, int R>
void copyQP(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t rows) {
  if constexpr (FY == 0) {
    for (int y = 0; y < rows; ++y)
      ownStoreRow<W>(ownRowPtr(pDst, dstStep, y), horizontalRow<W, FX, R>(ownRowPtr(pSrc, srcStep, y)));
  } else {
    // Rows -3 .. rows + 3 of G, mirrored about rows 0 and `rows`: the
    // source rows themselves when fx = 0, else first-pass rows on the stack.
    alignas(16) uint8_t buf[(16 + 1) * W];
    const uint8_t* g[16 + 7];
    for (int y = 0; y <= rows; ++y) {
      const uint8_t* s = ownRowPtr(pSrc, srcStep, y);
      if constexpr (FX == 0) {
        g[y + 3] = s;
      } else {
        ownStoreRow<W>(buf + y * W, horizontalRow<W, FX, R>(s));
        g[y + 3] = buf + y * W;
      }
    }
    for (int k = 1; k <= 3; ++k) {
      g[3 - k] = g[2 + k];
      g[rows + 3 + k] = g[rows + 4 - k];
    }
    verticalPass<W, FY, R>(g, pDst, dstStep, rows);
  }
}

using RowsKernel = void(const uint8_t*, int32_t, uint8_t*, int32_t, int32_t);

// Slot quarterPos + 16 * roundControl.
template <int W, size_t... I>
constexpr std::array<RowsKernel*, 32> makeTable(std::index_sequence<I...>) {
  return {&copyQP<W, I & 3, (I >> 2) & 3, static_cast<int>(I >> 4)>...};
}
constexpr auto kCopyQP8 = makeTable<8>(std::make_index_sequence<32>{});
constexpr auto kCopyQP16 = makeTable<16>(std::make_index_sequence<32>{});

}  // namespace

const ownQpelTaps QpelTaps_MPEG4 = makeTaps();

void ownqxviCopyQP8x8_MPEG4(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t quarterPos,
                            int32_t roundControl) {
  kCopyQP8[(quarterPos & 15) + 16 * (roundControl & 1)](pSrc, srcStep, pDst, dstStep, 8);
}

void ownqxviCopyQP16xN_MPEG4(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t quarterPos,
                             int32_t roundControl, int32_t rows) {
  kCopyQP16[(quarterPos & 15) + 16 * (roundControl & 1)](pSrc, srcStep, pDst, dstStep, rows > 8 ? 16 : 8);
}
