// 16-bit luma kernels (SSSE3) and their two tables. A block is filtered in
// column chunks of 8 samples (4 for a 4-wide block), one output row at a
// time; all filter sums are 32-bit lanes.
#include <utility>

#include "h264/inter/interp16.h"
#include "h264/inter/interp16_simd.h"

namespace {

using namespace own16;

// 6-tap (1, -5, 20, 20, -5, 1) sums of the chunks at p[k d], k = -2 .. 3,
// along a row (d = 1) or down a column (d = the step); each tap reads C
// samples. The taps add up to 32, so the sums of the signed views are the
// true sums less kTapBias.
constexpr int32_t kTapBias = 32 * 32768;

template <int C>
QXV_INLINE Lanes32 taps(const uint16_t* p, ptrdiff_t d) {
  auto at = [&](int k) { return toSigned(load<C>(p + k * d)); };
  return add(add(madd<C>(at(-2), at(-1), weightPair(1, -5)), madd<C>(at(0), at(1), weightPair(20, 20))),
             madd<C>(at(2), at(3), weightPair(-5, 1)));
}

// Half sample: clip((sum + 16) >> 5), packed to samples.
QXV_INLINE __m128i half(Lanes32 t, __m128i maxValue) {
  const __m128i r = _mm_set1_epi32(kTapBias + 16);
  return packU16(clip32(_mm_srai_epi32(_mm_add_epi32(t.lo, r), 5), maxValue),
                 clip32(_mm_srai_epi32(_mm_add_epi32(t.hi, r), 5), maxValue));
}

// Centre from the true horizontal sums t(k) of rows y-2 .. y+3 (4 lanes):
// clip((6-tap + 512) >> 10), with 5 v and 20 v as shifts and adds; no sum
// leaves 32 bits (|6-tap| < 1864 x 65535).
QXV_INLINE __m128i centre(const int32_t* t, __m128i maxValue) {
  auto row = [t](int k) { return _mm_load_si128(reinterpret_cast<const __m128i*>(t + 8 * k)); };
  const __m128i a = _mm_add_epi32(row(0), row(5)), b = _mm_add_epi32(row(1), row(4)), c = _mm_add_epi32(row(2), row(3));
  const __m128i b5 = _mm_add_epi32(_mm_slli_epi32(b, 2), b);
  const __m128i c20 = _mm_add_epi32(_mm_slli_epi32(c, 4), _mm_slli_epi32(c, 2));
  const __m128i sum = _mm_add_epi32(_mm_sub_epi32(a, b5), c20);
  return clip32(_mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(512)), 10), maxValue);
}

// Rows of the horizontal sums of the centre: 8 lanes, rows -2 .. 18.
constexpr int kMaxRows = 16;

// One chunk of C columns at position (Dx, Dy), h rows (1 .. 16).
template <int Dx, int Dy, int C>
QXV_INLINE void chunk(const uint16_t* s, ptrdiff_t ss, uint16_t* d, ptrdiff_t ds, int h, __m128i maxValue) {
  constexpr bool kCentre = (Dx == 2 && Dy != 0) || (Dy == 2 && Dx != 0);
  alignas(16) int32_t sums[kCentre ? 8 * (kMaxRows + 5) : 4];
  if constexpr (kCentre) {
    const __m128i bias = _mm_set1_epi32(kTapBias);
    for (int k = -2; k < h + 3; ++k) {
      const Lanes32 t = taps<C>(s + k * ss, 1);
      _mm_store_si128(reinterpret_cast<__m128i*>(sums + 8 * (k + 2)), _mm_add_epi32(t.lo, bias));
      _mm_store_si128(reinterpret_cast<__m128i*>(sums + 8 * (k + 2) + 4), _mm_add_epi32(t.hi, bias));
    }
  }
  for (int y = 0; y < h; ++y) {
    const uint16_t* r = s + y * ss;
    auto full = [&](ptrdiff_t offset) { return load<C>(r + offset); };
    auto b = [&](int row) { return half(taps<C>(r + row * ss, 1), maxValue); };
    auto v = [&](int col) { return half(taps<C>(r + col, ss), maxValue); };
    auto j = [&] { return packU16(centre(sums + 8 * y, maxValue), centre(sums + 8 * y + 4, maxValue)); };
    __m128i o;
    if constexpr (Dx == 0 && Dy == 0)
      o = full(0);
    else if constexpr (Dy == 0)
      o = Dx == 2 ? b(0) : _mm_avg_epu16(full(Dx == 3 ? 1 : 0), b(0));
    else if constexpr (Dx == 0)
      o = Dy == 2 ? v(0) : _mm_avg_epu16(full(Dy == 3 ? ss : 0), v(0));
    else if constexpr (Dx == 2 && Dy == 2)
      o = j();
    else if constexpr (Dx == 2)
      o = _mm_avg_epu16(b(Dy == 3 ? 1 : 0), j());
    else if constexpr (Dy == 2)
      o = _mm_avg_epu16(v(Dx == 3 ? 1 : 0), j());
    else
      o = _mm_avg_epu16(b(Dy == 3 ? 1 : 0), v(Dx == 3 ? 1 : 0));
    store<C>(d + y * ds, o);
  }
}

}  // namespace

// Widths that are multiples of 4 up to 16: chunks of 8, then one of 4.
template <int Dx, int Dy>
void ownqxviInterpolateLuma_H264_16u(const uint16_t* src, uint16_t* dst, int64_t srcStep, int64_t dstStep,
                                     int32_t width, int32_t height, int32_t bitDepth) {
  const __m128i maxValue = _mm_set1_epi32(ownMaxSample16(bitDepth));
  int x = 0;
  for (; x + 8 <= width; x += 8) chunk<Dx, Dy, 8>(src + x, srcStep, dst + x, dstStep, height, maxValue);
  if (x < width) chunk<Dx, Dy, 4>(src + x, srcStep, dst + x, dstStep, height, maxValue);
}

template <int Dx, int Dy>
void ownqxviInterpolateLumaBlock_H264_16u(const InterpolateKernelArgs16_H264* a) {
  ownqxviInterpolateLuma_H264_16u<Dx, Dy>(a->src, a->dst, a->srcStep, a->dstStep, a->width, a->height, a->bitDepth);
}

namespace {

template <size_t... S>
constexpr std::array<ownLumaKernel16*, 16> plainTable(std::index_sequence<S...>) {
  return {{&ownqxviInterpolateLuma_H264_16u<static_cast<int>(S >> 2), static_cast<int>(S & 3)>...}};
}
template <size_t... S>
constexpr std::array<ownInterpolateKernel16*, 16> blockTable(std::index_sequence<S...>) {
  return {{&ownqxviInterpolateLumaBlock_H264_16u<static_cast<int>(S & 3), static_cast<int>(S >> 2)>...}};
}

}  // namespace

// Slot 4 dx + dy.
constexpr std::array<ownLumaKernel16*, 16> LumaInterpolateTable_H264_16u = plainTable(std::make_index_sequence<16>{});
// Slot 4 dy + dx.
constexpr std::array<ownInterpolateKernel16*, 16> LumaBlockInterpolateTable_H264_16u =
    blockTable(std::make_index_sequence<16>{});

int ownqxviInterpolateLumaDispatch_H264_16u(const uint16_t* src, int64_t srcStep, const qxvInterpParams16& p) {
  LumaInterpolateTable_H264_16u[ownLumaSlot16(p.dx, p.dy)](src, p.dst, srcStep, p.dstStep, p.roiSize.width,
                                                           p.roiSize.height, p.bitDepth);
  return 0;
}
