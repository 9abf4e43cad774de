// 16-bit chroma kernels (SSSE3), their table, and the kernel of the
// one-plane entries. A block is filtered in column chunks of 8 samples (2
// or 4 for the narrow blocks), one output row at a time, each source row
// loaded once; the weighted sums are unsigned 16-bit lanes at the bit
// depths where they fit, 32-bit lanes otherwise.
#include <type_traits>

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
QXV_INLINE void wideChunk(const uint16_t* s, ptrdiff_t ss, uint16_t* d, ptrdiff_t ds, int h, int32_t dx, int32_t dy) {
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

// ---------------------------------------------------------------------------
// Unsigned 16-bit lanes, for chunks of 8 samples of at most
// kNarrowLimit<Kind> (narrower blocks fill no more than half a vector, where
// the 32-bit lanes cost the same and need no check).
//
// Bounds, for samples s in 0 .. L:
//   horizontal, vertical: (8 - f) s0 + f s1 + 4 <= 8 L + 4, below 65536
//   for L = 8191 (depths up to 13): every product and sum is exact in
//   unsigned 16 bits (low halves of the products), then shifted right by 3.
//   both: the row sums H = (8 - dx) s0 + dx s1 <= 8 L, then
//   (8 - dy) H + dy H' + 32 <= 64 L + 32, below 65536 for L = 1023 (depths
//   up to 10), shifted right by 6: the standard's sum of four products,
//   regrouped.
// A chunk ORs together the samples it reads; one with a bit above L (L is
// 2^k - 1) makes the caller recompute the block in 32-bit lanes, so every
// input gives the 32-bit path's result.
template <int Kind>
constexpr int kNarrowLimit = Kind == kChromaHorVer ? 1023 : 8191;

template <int Kind>
QXV_INLINE bool narrowChunk(const uint16_t* s, ptrdiff_t ss, uint16_t* d, ptrdiff_t ds, int h, int32_t dx,
                            int32_t dy) {
  __m128i seen = _mm_setzero_si128();
  auto at = [&](int y, int x) {
    const __m128i v = load<8>(s + y * ss + x);
    seen = _mm_or_si128(seen, v);
    return v;
  };
  auto weight = [](int32_t w) { return _mm_set1_epi16(static_cast<int16_t>(w)); };
  auto mix = [](__m128i a, __m128i wa, __m128i b, __m128i wb) {
    return _mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb));
  };
  if constexpr (Kind == kChromaHor) {
    const __m128i wa = weight(8 - dx), wb = weight(dx), r = weight(4);
    for (int y = 0; y < h; ++y) store<8>(d + y * ds, _mm_srli_epi16(_mm_add_epi16(mix(at(y, 0), wa, at(y, 1), wb), r), 3));
  } else if constexpr (Kind == kChromaVer) {
    const __m128i wa = weight(8 - dy), wb = weight(dy), r = weight(4);
    __m128i upper = at(0, 0);
    for (int y = 0; y < h; ++y) {
      const __m128i lower = at(y + 1, 0);
      store<8>(d + y * ds, _mm_srli_epi16(_mm_add_epi16(mix(upper, wa, lower, wb), r), 3));
      upper = lower;
    }
  } else {
    const __m128i wa = weight(8 - dx), wb = weight(dx), wc = weight(8 - dy), wd = weight(dy), r = weight(32);
    __m128i upper = mix(at(0, 0), wa, at(0, 1), wb);
    for (int y = 0; y < h; ++y) {
      const __m128i lower = mix(at(y + 1, 0), wa, at(y + 1, 1), wb);
      store<8>(d + y * ds, _mm_srli_epi16(_mm_add_epi16(mix(upper, wc, lower, wd), r), 6));
      upper = lower;
    }
  }
  const __m128i over = _mm_and_si128(seen, _mm_set1_epi16(static_cast<int16_t>(~kNarrowLimit<Kind>)));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF;
}

// Runs chunk<C>(x) over the block's column chunks: one of 2 or 4 columns,
// or chunks of 8 for the wider blocks; returns whether every call did.
template <class F>
QXV_INLINE bool overChunks(int width, F chunk) {
  if (width == 2) return chunk(std::integral_constant<int, 2>{}, 0);
  if (width == 4) return chunk(std::integral_constant<int, 4>{}, 0);
  bool all = true;
  for (int x = 0; x < width; x += 8) all &= chunk(std::integral_constant<int, 8>{}, x);
  return all;
}

// The block in 32-bit lanes (out of line: the 16-bit path stays a leaf).
template <int Kind>
__attribute__((noinline)) void wideBlock(const InterpolateKernelArgs16_H264* a) {
  overChunks(a->width, [a](auto c, int x) {
    wideChunk<Kind, decltype(c)::value>(a->src + x, a->srcStep, a->dst + x, a->dstStep, a->height, a->dx, a->dy);
    return true;
  });
}

}  // namespace

// Widths 2, 4, 8 and 16: widths 8 and 16 in 16-bit lanes when the bit depth
// allows it (up to 10, or 13 with one fraction) and every sample read keeps
// to the bound, else (again) in 32-bit lanes.
template <int Kind>
void ownqxviInterpolateChromaKind_H264_16u(const InterpolateKernelArgs16_H264* a) {
  if constexpr (Kind == kChromaCopy) {
    // From locals: a vector store may alias the argument block for the
    // compiler, which would reload every field each row.
    const uint16_t* const s = a->src;
    uint16_t* const d = a->dst;
    const ptrdiff_t ss = a->srcStep, ds = a->dstStep;
    const int h = a->height;
    overChunks(a->width, [=](auto c, int x) {
      for (int y = 0; y < h; ++y) store<decltype(c)::value>(d + y * ds + x, load<decltype(c)::value>(s + y * ss + x));
      return true;
    });
  } else {
    if (a->width >= 8 && ownMaxSample16(a->bitDepth) <= kNarrowLimit<Kind>) {
      bool all = true;
      for (int x = 0; x < a->width; x += 8)
        all &= narrowChunk<Kind>(a->src + x, a->srcStep, a->dst + x, a->dstStep, a->height, a->dx, a->dy);
      if (all) return;
    }
    wideBlock<Kind>(a);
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
  a.bitDepth = p.bitDepth;
  ChromaInterpolateTable_H264_16u[ownChromaKindOf(p.dx, p.dy)](&a);
  return 0;
}
