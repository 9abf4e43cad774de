// VC-1 bilinear kernels (SSSE3): one template over block bytes, rows,
// position, channel pitch and rounding. Rows are taken as halves of up to 8
// bytes in 16-bit lanes: the horizontal pass is a byte-pair multiply-add of
// (s(x), s(x + Pitch)), the vertical pass weights h(y) and h(y + 1); the
// rounding-0 two-sample averages use the rounding byte average instead.
// Every load stays inside the block's footprint.
#include <tmmintrin.h>

#include "core/block_copy.h"
#include "core/common.h"
#include "core/simd.h"
#include "vc1/bilinear.h"
#include "vc1/bilinear_model.h"

namespace {

template <int N>
QXV_INLINE __m128i loadN(const uint8_t* p) {
  if constexpr (N == 16) return ownLoad16(p);
  else if constexpr (N == 8) return ownLoad8(p);
  else return ownLoad4(p);
}
template <int N>
QXV_INLINE void storeN(uint8_t* p, __m128i v) {
  if constexpr (N == 16) ownStore16(p, v);
  else if constexpr (N == 8) ownStore8(p, v);
  else ownStore4(p, v);
}

template <int W>
QXV_INLINE __m128i mulConst(__m128i v) {
  if constexpr (W == 1) return v;
  else return _mm_mullo_epi16(v, _mm_set1_epi16(W));
}

template <int Bytes, int H, int Fx, int Fy, int Pitch>
QXV_INLINE void block(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int r) {
  using K = ownBilinearFormVC1<Fx, Fy>;
  constexpr int N = Bytes < 8 ? Bytes : 8;  // bytes of one half
  const __m128i zero = _mm_setzero_si128();
  const __m128i wx = _mm_set1_epi16(static_cast<int16_t>(K::X::w0 | (K::X::w1 << 8)));
  const __m128i round = _mm_set1_epi16(static_cast<int16_t>(K::round(r)));
  // h of one row half, eight 16-bit lanes.
  auto h = [&](const uint8_t* p) {
    if constexpr (Fx == 0) return _mm_unpacklo_epi8(loadN<N>(p), zero);
    else return _mm_maddubs_epi16(_mm_unpacklo_epi8(loadN<N>(p), loadN<N>(p + Pitch)), wx);
  };
  for (int x0 = 0; x0 < Bytes; x0 += N) {
    __m128i next = h(pSrc + x0);
    for (int y = 0; y < H; ++y) {
      const __m128i cur = next;
      __m128i v = mulConst<K::Y::w0>(cur);
      if constexpr (Fy != 0) {
        next = h(ownRowPtr(pSrc, srcStep, y + 1) + x0);
        v = _mm_add_epi16(v, mulConst<K::Y::w1>(next));
      } else if (y + 1 < H) {
        next = h(ownRowPtr(pSrc, srcStep, y + 1) + x0);
      }
      v = _mm_srli_epi16(_mm_add_epi16(v, round), K::shift);
      storeN<N>(ownRowPtr(pDst, dstStep, y) + x0, _mm_packus_epi16(v, v));
    }
  }
}

// Copies and rounding-0 two-sample averages on whole rows of bytes.
template <int Bytes, int H, int Fx, int Fy, int Pitch>
QXV_INLINE void byteRows(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
  for (int y = 0; y < H; ++y) {
    const uint8_t* s = ownRowPtr(pSrc, srcStep, y);
    __m128i v = loadN<Bytes>(s);
    if constexpr (Fx != 0) v = _mm_avg_epu8(v, loadN<Bytes>(s + Pitch));
    if constexpr (Fy != 0) v = _mm_avg_epu8(v, loadN<Bytes>(ownRowPtr(pSrc, srcStep, y + 1)));
    storeN<Bytes>(ownRowPtr(pDst, dstStep, y), v);
  }
}

struct Kernels {
  template <int Bytes, int H, int Fx, int Fy, int Pitch, int R>
  static void half(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
    if constexpr ((Fx == 0 && Fy == 0) || (R == 0 && (Fx == 0 || Fy == 0)))
      byteRows<Bytes, H, Fx, Fy, Pitch>(pSrc, srcStep, pDst, dstStep);
    else
      block<Bytes, H, Fx, Fy, Pitch>(pSrc, srcStep, pDst, dstStep, R);
  }
  template <int Bytes, int H, int Fx, int Fy, int Pitch>
  static void quarter(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t roundControl) {
    block<Bytes, H, Fx, Fy, Pitch>(pSrc, srcStep, pDst, dstStep, roundControl != 0);
  }
};

}  // namespace

OWN_BILINEAR_TABLES(Kernels, , OWN_BILINEAR_HALF_ROW_GENERIC(ownqxviCopy8x4),
                    OWN_BILINEAR_HALF_ROW_GENERIC(ownqxviCopy8x8), OWN_BILINEAR_HALF_ROW_GENERIC(ownqxviCopy16x16),
                    OWN_BILINEAR_HALF_ROW_GENERIC_Y(Kernels, ownqxviCopy8x4, 8, 4, 2),
                    OWN_BILINEAR_HALF_ROW_GENERIC_Y(Kernels, ownqxviCopy16x8, 16, 8, 2))
