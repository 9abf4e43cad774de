// Deinterleavers of interleaved 8-bit chroma references (SSSE3) and their
// table: each row's (Cb, Cr) pairs are split by one byte shuffle per 8 or
// 16 loaded bytes, with the odd ninth or fifth pair moved as two bytes.
#include <tmmintrin.h>

#include <cstring>

#include "core/simd.h"
#include "h264/inter/chroma_interp.h"

namespace {

// First bytes of the pairs to the low half, second bytes to the high half.
QXV_INLINE __m128i split16(__m128i v) {
  return _mm_shuffle_epi8(v, _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15));
}
QXV_INLINE __m128i split8(__m128i v) {
  return _mm_shuffle_epi8(v, _mm_setr_epi8(0, 2, 4, 6, 1, 3, 5, 7, 0, 0, 0, 0, 0, 0, 0, 0));
}

// The N pairs (2N bytes) at s to N bytes at cb and N at cr.
template <int N>
QXV_INLINE void splitRow(const uint8_t* s, uint8_t* cb, uint8_t* cr) {
  if constexpr (N >= 8) {
    const __m128i v = split16(ownLoad16(s));
    ownStore8(cb, v);
    _mm_storeh_pi(reinterpret_cast<__m64*>(cr), _mm_castsi128_ps(v));
  } else if constexpr (N >= 4) {
    const __m128i v = split8(ownLoad8(s));
    ownStore4(cb, v);
    ownStore4(cr, _mm_srli_si128(v, 4));
  } else {
    uint32_t w;
    std::memcpy(&w, s, 4);
    const uint16_t b = static_cast<uint16_t>((w & 0xFFu) | ((w >> 8) & 0xFF00u));
    const uint16_t r = static_cast<uint16_t>(((w >> 8) & 0xFFu) | ((w >> 16) & 0xFF00u));
    std::memcpy(cb, &b, 2);
    std::memcpy(cr, &r, 2);
  }
  if constexpr (N == 9 || N == 5 || N == 3) {
    cb[N - 1] = s[2 * N - 2];
    cr[N - 1] = s[2 * N - 1];
  }
}

// The area chroma kernel (W, Kind) reads: W + fx pairs of height + fy rows.
template <int W, int Kind>
void deinterleave(const InterpolateKernelArgs_H264* a) {
  constexpr int kPairs = W + ((Kind & 1) ? 1 : 0);
  const int rows = a->height + ((Kind & 2) ? 1 : 0);
  const uint8_t* const s = a->src;
  uint8_t* const cb = a->dst;
  uint8_t* const cr = a->dst2;
  const ptrdiff_t ss = a->srcStep, ds = a->dstStep;
  for (int y = 0; y < rows; ++y) splitRow<kPairs>(s + y * ss, cb + y * ds, cr + y * ds);
}

}  // namespace

void ownqxviChromaDeinterleaveCopy2xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<2, kChromaCopy>(a); }
void ownqxviChromaDeinterleaveHor2xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<2, kChromaHor>(a); }
void ownqxviChromaDeinterleaveVer2xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<2, kChromaVer>(a); }
void ownqxviChromaDeinterleaveHorVer2xN_8u_C2P2(const InterpolateKernelArgs_H264* a) {
  deinterleave<2, kChromaHorVer>(a);
}
void ownqxviChromaDeinterleaveCopy4xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<4, kChromaCopy>(a); }
void ownqxviChromaDeinterleaveHor4xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<4, kChromaHor>(a); }
void ownqxviChromaDeinterleaveVer4xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<4, kChromaVer>(a); }
void ownqxviChromaDeinterleaveHorVer4xN_8u_C2P2(const InterpolateKernelArgs_H264* a) {
  deinterleave<4, kChromaHorVer>(a);
}
void ownqxviChromaDeinterleaveCopy8xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<8, kChromaCopy>(a); }
void ownqxviChromaDeinterleaveHor8xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<8, kChromaHor>(a); }
void ownqxviChromaDeinterleaveVer8xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<8, kChromaVer>(a); }
void ownqxviChromaDeinterleaveHorVer8xN_8u_C2P2(const InterpolateKernelArgs_H264* a) {
  deinterleave<8, kChromaHorVer>(a);
}

// Slots as ChromaInterpolateTable_H264_8u: 12-15 repeat 8-11.
constexpr std::array<ownInterpolateKernel*, 16> ChromaDeinterleaveTable_H264_8u_C2 = {{
    ownqxviChromaDeinterleaveCopy2xN_8u_C2P2, ownqxviChromaDeinterleaveHor2xN_8u_C2P2,
    ownqxviChromaDeinterleaveVer2xN_8u_C2P2, ownqxviChromaDeinterleaveHorVer2xN_8u_C2P2,
    ownqxviChromaDeinterleaveCopy4xN_8u_C2P2, ownqxviChromaDeinterleaveHor4xN_8u_C2P2,
    ownqxviChromaDeinterleaveVer4xN_8u_C2P2, ownqxviChromaDeinterleaveHorVer4xN_8u_C2P2,
    ownqxviChromaDeinterleaveCopy8xN_8u_C2P2, ownqxviChromaDeinterleaveHor8xN_8u_C2P2,
    ownqxviChromaDeinterleaveVer8xN_8u_C2P2, ownqxviChromaDeinterleaveHorVer8xN_8u_C2P2,
    ownqxviChromaDeinterleaveCopy8xN_8u_C2P2, ownqxviChromaDeinterleaveHor8xN_8u_C2P2,
    ownqxviChromaDeinterleaveVer8xN_8u_C2P2, ownqxviChromaDeinterleaveHorVer8xN_8u_C2P2}};
