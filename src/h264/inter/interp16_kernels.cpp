// 16-bit chroma kernels (SSSE3), their table, and the kernel of the
// one-plane entries. A block is filtered in column chunks of 8 samples (2
// or 4 for the narrow blocks), one output row at a time, each source row
// loaded once; the weighted sums are 32-bit lanes.
#include "h264/inter/chroma_interp_model.h"
#include "h264/inter/interp16.h"
#include "h264/inter/interp16_simd.h"

namespace {

using namespace own16;

// (sum + round) >> shift of the weighted sums of signed views whose weights
// add up to 2^shift: the true sum is the lanes' plus 2^shift x 32768.
template <int Shift>
QXV_INLINE __m128i rounded(Lanes32 t) {
  const __m128i r = _mm_set1_epi32((32768 << Shift) + (1 << (Shift - 1)));
  return packU16(_mm_srai_epi32(_mm_add_epi32(t.lo, r), Shift), _mm_srai_epi32(_mm_add_epi32(t.hi, r), Shift));
}

template <int Kind, int C>
QXV_INLINE void chunk(const uint16_t* s, ptrdiff_t ss, uint16_t* d, ptrdiff_t ds, int h, int32_t dx, int32_t dy) {
  auto at = [&](int y, int x) { return toSigned(load<C>(s + y * ss + x)); };
  if constexpr (Kind == kChromaCopy) {
    for (int y = 0; y < h; ++y) store<C>(d + y * ds, load<C>(s + y * ss));
  } else if constexpr (Kind == kChromaHor) {
    const __m128i w = weightPair(8 - dx, dx);
    for (int y = 0; y < h; ++y) store<C>(d + y * ds, rounded<3>(madd<C>(at(y, 0), at(y, 1), w)));
  } else if constexpr (Kind == kChromaVer) {
    const __m128i w = weightPair(8 - dy, dy);
    __m128i upper = at(0, 0);
    for (int y = 0; y < h; ++y) {
      const __m128i lower = at(y + 1, 0);
      store<C>(d + y * ds, rounded<3>(madd<C>(upper, lower, w)));
      upper = lower;
    }
  } else {
    const __m128i top = weightPair((8 - dx) * (8 - dy), dx * (8 - dy)), bottom = weightPair((8 - dx) * dy, dx * dy);
    __m128i a = at(0, 0), b = at(0, 1);
    for (int y = 0; y < h; ++y) {
      const __m128i c = at(y + 1, 0), e = at(y + 1, 1);
      store<C>(d + y * ds, rounded<6>(add(madd<C>(a, b, top), madd<C>(c, e, bottom))));
      a = c, b = e;
    }
  }
}

}  // namespace

// Widths 2, 4, 8 and 16.
template <int Kind>
void ownqxviInterpolateChromaKind_H264_16u(const InterpolateKernelArgs16_H264* a) {
  const int w = a->width;
  if (w == 2) {
    chunk<Kind, 2>(a->src, a->srcStep, a->dst, a->dstStep, a->height, a->dx, a->dy);
  } else if (w == 4) {
    chunk<Kind, 4>(a->src, a->srcStep, a->dst, a->dstStep, a->height, a->dx, a->dy);
  } else {
    for (int x = 0; x < w; x += 8) chunk<Kind, 8>(a->src + x, a->srcStep, a->dst + x, a->dstStep, a->height, a->dx, a->dy);
  }
}

constexpr std::array<ownInterpolateKernel16*, 4> ChromaInterpolateTable_H264_16u = {
    {ownqxviInterpolateChromaKind_H264_16u<kChromaCopy>, ownqxviInterpolateChromaKind_H264_16u<kChromaHor>,
     ownqxviInterpolateChromaKind_H264_16u<kChromaVer>, ownqxviInterpolateChromaKind_H264_16u<kChromaHorVer>}};

int ownqxviInterpolateChroma_H264_16u(const uint16_t* src, int64_t srcStep, const qxvInterpParams16& p) {
  InterpolateKernelArgs16_H264 a;
  a.src = src;
  a.srcStep = srcStep;
  a.dst = p.dst;
  a.dstStep = p.dstStep;
  a.dx = p.dx;
  a.dy = p.dy;
  a.width = p.roiSize.width;
  a.height = p.roiSize.height;
  ChromaInterpolateTable_H264_16u[ownChromaKindOf(p.dx, p.dy)](&a);
  return 0;
}
