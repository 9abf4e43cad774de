// SSSE3 intra predictors for 8-bit samples and their dispatch tables.
//
// The directional 4x4 modes gather their neighbours into one 16-byte edge
// vector E = [l3 l3 l2 l1 l0 q t0 t1 t2 t3 t4 t5 t6 t7 t7 t7] (missing ones
// already substituted), form every two-tap average A[i] = (E[i] + E[i+1] +
// 1) >> 1 and three-tap filter F[i] = (E[i-1] + 2 E[i] + E[i+1] + 2) >> 2 at
// once (F as the rounding-up average of E[i] and the rounding-down average of
// its neighbours, which is exact), and pick the 16 output samples of the mode
// with one byte shuffle of each. The 16x16 and chroma plane modes work in
// 16-bit lanes, in which every intermediate of 8-bit neighbours fits.
#include <tmmintrin.h>

#include <array>
#include <cstring>

#include "core/block_simd.h"
#include "core/simd.h"
#include "h264/recon/intra_pred.h"
#include "h264/recon/intra_pred_model.h"
#include "h264/recon/intra_pred_simd.h"

namespace {

constexpr uint32_t kDefault4 = 0x80808080u;  // four samples of 128

QXV_INLINE uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
QXV_INLINE void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Four samples of the left column, l0 in the low byte.
QXV_INLINE uint32_t leftColumn4(const uint8_t* p, ptrdiff_t step) {
  return uint32_t{p[-1]} | uint32_t{p[step - 1]} << 8 | uint32_t{p[2 * step - 1]} << 16 |
         uint32_t{p[3 * step - 1]} << 24;
}

// Rows 1..3 moved down by dword shuffles, which leave `rows` intact; each
// row stored straight from the vector register.
QXV_INLINE void storeRows4x4(uint8_t* p, ptrdiff_t step, __m128i rows) {
  _mm_storeu_si32(p, rows);
  _mm_storeu_si32(p + step, _mm_shuffle_epi32(rows, 1));
  _mm_storeu_si32(p + 2 * step, _mm_shuffle_epi32(rows, 2));
  _mm_storeu_si32(p + 3 * step, _mm_shuffle_epi32(rows, 3));
}

// Calls put(row address, y) for y = 0 .. Rows-1 in order, four rows per
// pass addressed from one base, so that the store addresses do not wait on
// a chain of additions.
template <int Rows, class Put>
QXV_INLINE void eachRowBy4(uint8_t* p, ptrdiff_t step, Put put) {
  static_assert(Rows % 4 == 0);
  const ptrdiff_t step3 = 3 * step;
  for (int y = 0; y < Rows; y += 4, p += 4 * step) {
    put(p, y);
    put(p + step, y + 1);
    put(p + 2 * step, y + 2);
    put(p + step3, y + 3);
  }
}

// The horizontal mode over Rows rows of Width (8 or 16) bytes: each row its
// left sample, broadcast either by a 64-bit multiplication (every 8-byte
// row, and the even rows of 16 bytes) or by a byte shuffle (the odd rows of
// 16 bytes), which shares the work between the integer and the vector units.
// Each pass reads its four left samples before it stores its four rows.
template <int Rows, int Width>
QXV_INLINE void horizontalRows(uint8_t* p, ptrdiff_t step) {
  static_assert(Width == 8 || Width == 16);
  constexpr uint64_t kBytes = 0x0101010101010101u;
  const __m128i z = _mm_setzero_si128();
  const ptrdiff_t step3 = 3 * step;
  const auto scalar = [](uint8_t* d, uint64_t v) {
    std::memcpy(d, &v, 8);
    if constexpr (Width == 16) std::memcpy(d + 8, &v, 8);
  };
  for (int y = 0; y < Rows; y += 4, p += 4 * step) {
    const uint64_t r0 = p[-1] * kBytes, r2 = p[2 * step - 1] * kBytes;
    if constexpr (Width == 16) {
      const __m128i r1 = _mm_shuffle_epi8(_mm_cvtsi32_si128(p[step - 1]), z);
      const __m128i r3 = _mm_shuffle_epi8(_mm_cvtsi32_si128(p[step3 - 1]), z);
      scalar(p, r0);
      ownStore16(p + step, r1);
      scalar(p + 2 * step, r2);
      ownStore16(p + step3, r3);
    } else {
      const uint64_t r1 = p[step - 1] * kBytes, r3 = p[step3 - 1] * kBytes;
      scalar(p, r0);
      scalar(p + step, r1);
      scalar(p + 2 * step, r2);
      scalar(p + step3, r3);
    }
  }
}

// ---------------------------------------------------------------------------
// 4x4.

using Pick = ownIntraPick4x4;
constexpr Pick pick4x4(int mode, int x, int y) { return ownIntraPick4x4At(mode, x, y); }

struct Masks4x4 {
  alignas(16) std::array<int8_t, 16> a, f;
  bool usesA;
};
constexpr Masks4x4 makeMasks4x4(int mode) {
  Masks4x4 m{};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const Pick p = pick4x4(mode, x, y);
      m.a[4 * y + x] = p.fromF ? int8_t(-128) : static_cast<int8_t>(p.idx);
      m.f[4 * y + x] = p.fromF ? static_cast<int8_t>(p.idx) : int8_t(-128);
      m.usesA = m.usesA || !p.fromF;
    }
  return m;
}
template <int Mode>
constexpr Masks4x4 kMasks4x4 = makeMasks4x4(Mode);

// Edge vector from [L | q | T | TR] (four bytes each, l0 and t0 lowest).
alignas(16) constexpr int8_t kEdgeLayout[16] = {3, 3, 2, 1, 0, 4, 8, 9, 10, 11, 12, 13, 14, 15, 15, 15};
// The same from t0..t7 alone (the modes that read only the upper row).
alignas(16) constexpr int8_t kEdgeFromTop[16] = {-128, -128, -128, -128, -128, -128, 0, 1, 2, 3, 4, 5, 6, 7, 7, 7};

// The edge vector of a mode from what it reads, substitutes included.
template <int Mode>
QXV_INLINE __m128i gatherEdge(const uint8_t* p, int64_t step, int32_t avail) {
  uint32_t left = 0, top = 0, topRight = 0, q = 0;
  if constexpr (ownReadsLeft4x4(Mode)) left = (avail & kH264AvailLeft) ? leftColumn4(p, step) : kDefault4;
  if constexpr (ownReadsUpper4x4(Mode)) top = (avail & kH264AvailUpper) ? load32(p - step) : kDefault4;
  if constexpr (ownReadsUpperRight4x4(Mode))
    topRight = (avail & kH264AvailUpperRight) ? load32(p - step + 4) : (top >> 24) * 0x01010101u;
  if constexpr (ownReadsUpperLeft4x4(Mode)) q = (avail & kH264AvailUpperLeft) ? p[-step - 1] : 128u;
  const __m128i raw = _mm_set_epi64x(static_cast<int64_t>(uint64_t{topRight} << 32 | top),
                                     static_cast<int64_t>(uint64_t{q} << 32 | left));
  return _mm_shuffle_epi8(raw, ownLoadAligned16(kEdgeLayout));
}

// The rows of mode `Mode` from its edge vector.
template <int Mode>
QXV_INLINE void rows4x4Directional(uint8_t* p, int64_t step, __m128i e) {
  constexpr const Masks4x4& m = kMasks4x4<Mode>;
  const __m128i next = _mm_srli_si128(e, 1), prev = _mm_slli_si128(e, 1);
  const __m128i f = _mm_avg_epu8(e, ownAvgDown_epu8(prev, next));
  __m128i rows = _mm_shuffle_epi8(f, ownLoadAligned16(m.f.data()));
  if constexpr (m.usesA)
    rows = _mm_or_si128(rows, _mm_shuffle_epi8(_mm_avg_epu8(e, next), ownLoadAligned16(m.a.data())));
  storeRows4x4(p, step, rows);
}

// A neighbour that the mode reads missing: its substitute, and the warning.
template <int Mode>
[[gnu::noinline]] int predict4x4Substituted(uint8_t* p, int64_t step, int32_t avail) {
  rows4x4Directional<Mode>(p, step, gatherEdge<Mode>(p, step, avail));
  return ownWarns4x4(Mode, avail) ? 1 : 0;
}

// With every neighbour the mode reads available (the common case) one
// straight path: no substitutes, no warning.
template <int Mode>
int predict4x4Directional(uint8_t* p, int64_t step, int32_t avail) {
  constexpr int32_t kNeeds = ownNeeds4x4(Mode);
  if (QXV_UNLIKELY((avail & kNeeds) != kNeeds)) return predict4x4Substituted<Mode>(p, step, avail);
  if constexpr (Mode == 7) {
    // Vertical-left over t0..t7 as loaded (lane i = t[i]): rows 0 and 2 are
    // A[0..3] and A[1..4], rows 1 and 3 F[1..4] and F[2..5], none of which
    // reaches past t6.
    const __m128i t = ownLoad8(p - step);
    const __m128i next = _mm_srli_si128(t, 1);
    const __m128i a = _mm_avg_epu8(t, next), f = _mm_avg_epu8(t, ownAvgDown_epu8(_mm_slli_si128(t, 1), next));
    _mm_storeu_si32(p, a);
    _mm_storeu_si32(p + step, _mm_srli_si128(f, 1));
    _mm_storeu_si32(p + 2 * step, _mm_srli_si128(a, 1));
    _mm_storeu_si32(p + 3 * step, _mm_srli_si128(f, 2));
  } else if constexpr (ownReadsUpperRight4x4(Mode)) {  // the whole upper row t0..t7 in one load
    rows4x4Directional<Mode>(p, step, _mm_shuffle_epi8(ownLoad8(p - step), ownLoadAligned16(kEdgeFromTop)));
  } else {
    rows4x4Directional<Mode>(p, step, gatherEdge<Mode>(p, step, kNeeds));
  }
  return 0;
}

}  // namespace

int ownqxviPredictIntra4x4Vertical_H264_8u(uint8_t* p, int64_t step, int32_t avail) {
  const uint32_t top = (avail & kH264AvailUpper) ? load32(p - step) : kDefault4;
  for (int y = 0; y < 4; ++y) store32(p + y * step, top);
  return ownWarns4x4(0, avail) ? 1 : 0;
}

int ownqxviPredictIntra4x4Horizontal_H264_8u(uint8_t* p, int64_t step, int32_t avail) {
  // Each row its left sample times 0x01010101, the four loads first.
  if (avail & kH264AvailLeft) {
    const uint32_t l0 = p[-1], l1 = p[step - 1], l2 = p[2 * step - 1], l3 = p[3 * step - 1];
    store32(p, l0 * 0x01010101u);
    store32(p + step, l1 * 0x01010101u);
    store32(p + 2 * step, l2 * 0x01010101u);
    store32(p + 3 * step, l3 * 0x01010101u);
  } else {
    for (int y = 0; y < 4; ++y) store32(p + y * step, kDefault4);
  }
  return ownWarns4x4(1, avail) ? 1 : 0;
}

int ownqxviPredictIntra4x4DC_H264_8u(uint8_t* p, int64_t step, int32_t avail) {
  const auto upperSum = [&] { return _mm_cvtsi128_si32(_mm_sad_epu8(ownLoad4(p - step), _mm_setzero_si128())); };
  const auto leftSum = [&] { return p[-1] + p[step - 1] + p[2 * step - 1] + p[3 * step - 1]; };
  constexpr int32_t kBoth = kH264AvailUpper | kH264AvailLeft;
  int dc;
  if (QXV_LIKELY((avail & kBoth) == kBoth))  // the common case, straight
    dc = (upperSum() + leftSum() + 4) >> 3;
  else
    dc = (avail & kH264AvailUpper) ? (upperSum() + 2) >> 2 : (avail & kH264AvailLeft) ? (leftSum() + 2) >> 2 : 128;
  const uint32_t v = static_cast<uint32_t>(dc) * 0x01010101u;
  for (int y = 0; y < 4; ++y) store32(p + y * step, v);
  return 0;
}

int ownqxviPredictIntra4x4DiagDownLeft_H264_8u(uint8_t* p, int64_t step, int32_t avail) {
  return predict4x4Directional<3>(p, step, avail);
}
int ownqxviPredictIntra4x4DiagDownRight_H264_8u(uint8_t* p, int64_t step, int32_t avail) {
  return predict4x4Directional<4>(p, step, avail);
}
int ownqxviPredictIntra4x4VerticalRight_H264_8u(uint8_t* p, int64_t step, int32_t avail) {
  return predict4x4Directional<5>(p, step, avail);
}
int ownqxviPredictIntra4x4HorizontalDown_H264_8u(uint8_t* p, int64_t step, int32_t avail) {
  return predict4x4Directional<6>(p, step, avail);
}
int ownqxviPredictIntra4x4VerticalLeft_H264_8u(uint8_t* p, int64_t step, int32_t avail) {
  return predict4x4Directional<7>(p, step, avail);
}
int ownqxviPredictIntra4x4HorizontalUp_H264_8u(uint8_t* p, int64_t step, int32_t avail) {
  return predict4x4Directional<8>(p, step, avail);
}

int ownqxviPredictIntra4x4None_H264_8u(uint8_t*, int64_t, int32_t) { return 0; }
int ownqxviPredictIntraChromaNone_H264_8u(uint8_t*, uint8_t*, int64_t, int32_t) { return 1; }

// ---------------------------------------------------------------------------
// 16x16.

namespace {

// Stores row(y) into rows y = 0..15 (row is called in that order), with
// aligned stores when block and step allow.
template <class RowFn>
QXV_INLINE void store16Rows(uint8_t* p, int64_t step, RowFn row) {
  ownAlignedPath(ownIsAligned16(p) && (step & 15) == 0, [&](auto aligned) {
    eachRowBy4<16>(p, step, [&](uint8_t* d, int y) { ownStore16If<decltype(aligned)::value>(d, row(y)); });
  });
}

// 16-bit lanes of a plane prediction: lanes x0..x0+7 of row 0 hold
// a + 16 + b (x - xc) + c (0 - yc); each row adds c.
QXV_INLINE __m128i planeLanes(int base, int b, int x0) {
  return _mm_add_epi16(
      _mm_set1_epi16(static_cast<int16_t>(base + b * x0)),
      _mm_mullo_epi16(_mm_set1_epi16(static_cast<int16_t>(b)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7)));
}

QXV_INLINE int hsum32(__m128i v) {
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(v);
}

QXV_INLINE int sum16(const uint8_t* p) {
  const __m128i s = _mm_sad_epu8(ownLoad16(p), _mm_setzero_si128());
  return _mm_cvtsi128_si32(_mm_add_epi64(s, _mm_unpackhi_epi64(s, s)));
}

}  // namespace

void ownqxviPredictIntra16x16Vertical_H264_8u(uint8_t* p, int64_t step) {
  const __m128i top = ownLoad16(p - step);
  store16Rows(p, step, [&](int) { return top; });
}

void ownqxviPredictIntra16x16Horizontal_H264_8u(uint8_t* p, int64_t step) { horizontalRows<16, 16>(p, step); }

namespace {

// Sum of the 16 left samples, two partial sums a row apart.
QXV_INLINE int leftSum16(const uint8_t* p, int64_t step) {
  const uint8_t* l = p - 1;
  int a = 0, b = 0;
  for (int y = 0; y < 16; y += 2, l += 2 * step) {
    a += l[0];
    b += l[step];
  }
  return a + b;
}

QXV_INLINE void fill16x16(uint8_t* p, int64_t step, int dc) {
  const __m128i v = _mm_set1_epi8(static_cast<char>(dc));
  eachRowBy4<16>(p, step, [v](uint8_t* d, int) { ownStore16(d, v); });
}

// A missing side: the other side's mean, or 128 with neither.
[[gnu::noinline]] void dc16x16OneSide(uint8_t* p, int64_t step, int32_t upperMissing, int32_t leftMissing) {
  fill16x16(p, step,
            !leftMissing ? (leftSum16(p, step) + 8) >> 4 : !upperMissing ? (sum16(p - step) + 8) >> 4 : 128);
}

}  // namespace

void ownqxviPredictIntra16x16DC_H264_8u(uint8_t* p, int64_t step, int32_t upperMissing, int32_t leftMissing) {
  if (QXV_UNLIKELY(upperMissing || leftMissing)) return dc16x16OneSide(p, step, upperMissing, leftMissing);
  fill16x16(p, step, (sum16(p - step) + leftSum16(p, step) + 16) >> 5);
}

void ownqxviPredictIntra16x16Plane_H264_8u(uint8_t* p, int64_t step) {
  const uint8_t* up = p - step;
  // H = sum of w[x] t[x] - 8 q with weights -7..-1, 0, 1..8 over t0..t15.
  const __m128i w = _mm_setr_epi8(-7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8);
  const int H = hsum32(_mm_madd_epi16(_mm_maddubs_epi16(ownLoad16(up), w), _mm_set1_epi16(1))) - 8 * up[-1];
  const auto left = [&](int y) { return y < 0 ? int{up[-1]} : int{p[y * step - 1]}; };
  int V = 0;
  for (int k = 1; k <= 8; ++k) V += k * (left(7 + k) - left(7 - k));
  const int a = 16 * (left(15) + up[15]);
  const int b = (5 * H + 32) >> 6, c = (5 * V + 32) >> 6;
  const int base = a + 16 - 7 * b - 7 * c;
  __m128i lo = planeLanes(base, b, 0), hi = planeLanes(base, b, 8);
  const __m128i dc = _mm_set1_epi16(static_cast<int16_t>(c));
  store16Rows(p, step, [&](int) {
    const __m128i row = _mm_packus_epi16(_mm_srai_epi16(lo, 5), _mm_srai_epi16(hi, 5));
    lo = _mm_add_epi16(lo, dc);
    hi = _mm_add_epi16(hi, dc);
    return row;
  });
}

// ---------------------------------------------------------------------------
// Chroma 8x8, one plane per call of predictChroma.

namespace {

template <int Mode>
QXV_INLINE void predictChroma(uint8_t* p, int64_t step, ownChromaAvail av) {
  const uint8_t* up = p - step;
  if constexpr (Mode == 0) {
    // The upper sums t0..t3 and t4..t7 at once, in 16-bit lanes 0 and 4.
    const __m128i halves = _mm_setr_epi8(0, 1, 2, 3, -128, -128, -128, -128, 4, 5, 6, 7, -128, -128, -128, -128);
    const __m128i upperSums =
        av.upper ? _mm_sad_epu8(_mm_shuffle_epi8(ownLoad8(up), halves), _mm_setzero_si128()) : _mm_setzero_si128();
    const bool leftTop = av.leftGroups & 1, leftBottom = av.leftGroups & 2;
    const uint8_t* l = p - 1;
    const int L0 = leftTop ? l[0] + l[step] + l[2 * step] + l[3 * step] : 0;
    const int L1 = leftBottom ? l[4 * step] + l[5 * step] + l[6 * step] + l[7 * step] : 0;
    __m128i spread;
    if (av.upper && leftTop && leftBottom) {
      // Lanes [T0, L0, L1, 0, T1]; the sums [T0 + L0, T1 + T1, L1 + L1,
      // T1 + L1] of two lane shuffles, + 4 >> 3, give the four values
      // (2 T1 + 4 >> 3 = T1 + 2 >> 2), each then spread over the four bytes
      // of its quadrant's columns from the low byte of its lane.
      constexpr char z = -128;
      const __m128i x = _mm_or_si128(upperSums, _mm_slli_si128(_mm_cvtsi32_si128(L0 | L1 << 16), 2));
      const __m128i a = _mm_shuffle_epi8(x, _mm_setr_epi8(0, 1, 8, 9, 4, 5, 8, 9, z, z, z, z, z, z, z, z));
      const __m128i b = _mm_shuffle_epi8(x, _mm_setr_epi8(2, 3, 8, 9, 4, 5, 4, 5, z, z, z, z, z, z, z, z));
      const __m128i sums = _mm_add_epi16(a, b);
      spread = _mm_shuffle_epi8(_mm_srli_epi16(_mm_add_epi16(sums, _mm_set1_epi16(4)), 3),
                                _mm_setr_epi8(0, 0, 0, 0, 2, 2, 2, 2, 4, 4, 4, 4, 6, 6, 6, 6));
    } else {
      const int T0 = _mm_cvtsi128_si32(upperSums), T1 = _mm_extract_epi16(upperSums, 4);
      const int v00 = ownChromaDCValue(0, 0, av.upper, leftTop, T0, L0, 128);
      const int v01 = ownChromaDCValue(1, 0, av.upper, leftTop, T1, L0, 128);
      const int v10 = ownChromaDCValue(0, 1, av.upper, leftBottom, T0, L1, 128);
      const int v11 = ownChromaDCValue(1, 1, av.upper, leftBottom, T1, L1, 128);
      // Each value replicated into the four bytes of its quadrant's columns.
      spread = _mm_shuffle_epi8(_mm_set_epi32(v11, v10, v01, v00),
                                _mm_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12));
    }
    const __m128i bottom = _mm_unpackhi_epi64(spread, spread);
    eachRowBy4<8>(p, step, [&](uint8_t* d, int y) { ownStore8(d, y < 4 ? spread : bottom); });
  } else if constexpr (Mode == 1) {
    horizontalRows<8, 8>(p, step);
  } else if constexpr (Mode == 2) {
    const __m128i top = ownLoad8(up);
    eachRowBy4<8>(p, step, [top](uint8_t* d, int) { ownStore8(d, top); });
  } else {
    const auto top = [&](int x) { return int{up[x]}; };
    const auto left = [&](int y) { return y < 0 ? int{up[-1]} : int{p[y * step - 1]}; };
    int H = 0, V = 0;
    for (int k = 1; k <= 4; ++k) {
      H += k * (top(3 + k) - top(3 - k));
      V += k * (left(3 + k) - left(3 - k));
    }
    const int a = 16 * (left(7) + top(7));
    const int b = (34 * H + 32) >> 6, c = (34 * V + 32) >> 6;
    __m128i lanes = planeLanes(a + 16 - 3 * b - 3 * c, b, 0);
    const __m128i dc = _mm_set1_epi16(static_cast<int16_t>(c));
    for (int y = 0; y < 8; y += 2) {
      const __m128i next = _mm_add_epi16(lanes, dc);
      const __m128i rows = _mm_packus_epi16(_mm_srai_epi16(lanes, 5), _mm_srai_epi16(next, 5));
      ownStore8(p + y * step, rows);
      ownStore8(p + (y + 1) * step, _mm_unpackhi_epi64(rows, rows));
      lanes = _mm_add_epi16(next, dc);
    }
  }
}

// The missing-neighbour bits that matter to chroma mode `Mode`: with none
// of them set (the common case) one straight path with every neighbour.
template <int Mode>
constexpr int32_t kChromaReads = Mode == 1   ? kH264EdgeLeftMissing
                                 : Mode == 2 ? kH264EdgeUpperMissing
                                 : Mode == 0 ? kH264EdgeLeftMissing | kH264EdgeUpperMissing
                                             : kH264EdgeLeftMissing | kH264EdgeUpperMissing | kH264EdgeUpperLeftMissing;
constexpr ownChromaAvail kChromaAll = ownChromaAvailFromEdges<8>(0, 0);

// With a neighbour missing: the availability decoded, refused or predicted.
template <int Mode>
[[gnu::noinline]] int chroma8x8Checked(uint8_t* p, int64_t step, int32_t edgeFlags) {
  const ownChromaAvail av =
      ownChromaAvailFromEdges<8>(static_cast<uint32_t>(edgeFlags), static_cast<uint32_t>(edgeFlags));
  if (ownChromaRefuses<Mode, 8>(av)) return 1;
  predictChroma<Mode>(p, step, av);
  return 0;
}
template <int Mode>
[[gnu::noinline]] int chromaPairChecked(uint8_t* cb, uint8_t* cr, int64_t step, int32_t edgeFlags) {
  const ownChromaAvail av =
      ownChromaAvailFromEdges<8>(static_cast<uint32_t>(edgeFlags), static_cast<uint32_t>(edgeFlags));
  if (ownChromaRefuses<Mode, 8>(av)) return 1;
  predictChroma<Mode>(cb, step, av);
  predictChroma<Mode>(cr, step, av);
  return 0;
}

template <int Mode>
QXV_INLINE int chroma8x8(uint8_t* p, int64_t step, int32_t edgeFlags) {
  if (QXV_UNLIKELY(edgeFlags & kChromaReads<Mode>)) return chroma8x8Checked<Mode>(p, step, edgeFlags);
  predictChroma<Mode>(p, step, kChromaAll);
  return 0;
}

template <int Mode>
QXV_INLINE int chromaPair(uint8_t* cb, uint8_t* cr, int64_t step, int32_t edgeFlags) {
  if (QXV_UNLIKELY(edgeFlags & kChromaReads<Mode>)) return chromaPairChecked<Mode>(cb, cr, step, edgeFlags);
  predictChroma<Mode>(cb, step, kChromaAll);
  predictChroma<Mode>(cr, step, kChromaAll);
  return 0;
}

}  // namespace

int ownqxviPredictIntraChromaDC_H264_8u(uint8_t* cb, uint8_t* cr, int64_t step, int32_t e) {
  return chromaPair<0>(cb, cr, step, e);
}
int ownqxviPredictIntraChromaHorizontal_H264_8u(uint8_t* cb, uint8_t* cr, int64_t step, int32_t e) {
  return chromaPair<1>(cb, cr, step, e);
}
int ownqxviPredictIntraChromaVertical_H264_8u(uint8_t* cb, uint8_t* cr, int64_t step, int32_t e) {
  return chromaPair<2>(cb, cr, step, e);
}
int ownqxviPredictIntraChromaPlane_H264_8u(uint8_t* cb, uint8_t* cr, int64_t step, int32_t e) {
  return chromaPair<3>(cb, cr, step, e);
}
int ownqxviPredictIntraChroma8x8DC_H264_8u(uint8_t* p, int64_t step, int32_t e) { return chroma8x8<0>(p, step, e); }
int ownqxviPredictIntraChroma8x8Horizontal_H264_8u(uint8_t* p, int64_t step, int32_t e) {
  return chroma8x8<1>(p, step, e);
}
int ownqxviPredictIntraChroma8x8Vertical_H264_8u(uint8_t* p, int64_t step, int32_t e) {
  return chroma8x8<2>(p, step, e);
}
int ownqxviPredictIntraChroma8x8Plane_H264_8u(uint8_t* p, int64_t step, int32_t e) { return chroma8x8<3>(p, step, e); }

int ownqxviPredictIntraChromaDCHalves_H264_8u(uint8_t* cb, uint8_t* cr, int64_t step, int32_t upperEdge,
                                              int32_t lowerEdge) {
  const ownChromaAvail av =
      ownChromaAvailFromEdges<8>(static_cast<uint32_t>(upperEdge), static_cast<uint32_t>(lowerEdge));
  predictChroma<0>(cb, step, av);
  predictChroma<0>(cr, step, av);
  return 0;
}

// ---------------------------------------------------------------------------
// Tables.

namespace {
constexpr ownIntraPredKernelSet_H264 kKernels{
    {ownqxviPredictIntra4x4Vertical_H264_8u, ownqxviPredictIntra4x4Horizontal_H264_8u, ownqxviPredictIntra4x4DC_H264_8u,
     ownqxviPredictIntra4x4DiagDownLeft_H264_8u, ownqxviPredictIntra4x4DiagDownRight_H264_8u,
     ownqxviPredictIntra4x4VerticalRight_H264_8u, ownqxviPredictIntra4x4HorizontalDown_H264_8u,
     ownqxviPredictIntra4x4VerticalLeft_H264_8u, ownqxviPredictIntra4x4HorizontalUp_H264_8u},
    {ownqxviPredictIntraChromaDC_H264_8u, ownqxviPredictIntraChromaHorizontal_H264_8u,
     ownqxviPredictIntraChromaVertical_H264_8u, ownqxviPredictIntraChromaPlane_H264_8u}};
}  // namespace

constinit const ownIntraPred4x4Table_H264 IntraPredict4x4Table_H264 = ownIntraPred4x4Table(kKernels);
constinit const ownIntraPredMixedTable_H264 IntraPredictChromaTable_H264 = ownIntraPredChromaTable(kKernels);
constinit const ownIntraPredMixedTable_H264 IntraPredictLumaChromaTable_H264 = ownIntraPredLumaChromaTable(kKernels);
constinit const ownIntraPredChroma8x8Table_H264 IntraPredictChroma8x8Table_H264 = {
    ownqxviPredictIntraChroma8x8DC_H264_8u, ownqxviPredictIntraChroma8x8Horizontal_H264_8u,
    ownqxviPredictIntraChroma8x8Vertical_H264_8u, ownqxviPredictIntraChroma8x8Plane_H264_8u};
