// The SSSE3 loops shared by the 3x3 column-first filter kernels: one
// column-pass loop and one row-pass loop (with or without a centre row),
// each over an operation that turns whole vectors of inputs into whole
// vectors of results.
//
// Column loop (Op: Src, Buf, kStep = elements per step, kUsesMiddle,
// compute(top, middle, bottom, out[2])): each step loads 16 bytes of every
// row it uses (unaligned) and stores 32 bytes of the row buffer (aligned:
// the buffer starts on a 16-byte boundary and steps move it by 32 bytes).
// The last count mod kStep elements are loaded and stored in pieces of
// 8, 4, 2 and 1 bytes: exactly count elements of each row are read and
// exactly count buffer elements written.
//
// Row loop (Op: Buf, Dst, Centre, kStep, kHasCentre, compute(b0[2], b1[2],
// b2[2], centre, out[kDstVectors])): b0, b1 and b2 hold the buffer elements
// i, i + n and i + 2n of the kStep outputs from i on, built by byte-aligning
// consecutive aligned buffer vectors, each loaded once. Only the aligned
// 16-byte groups that hold some of the elements 0 .. count + 2n - 1 are
// read. The centre row is read in 16-byte loads and, at the end, in pieces:
// exactly count elements. The destination is written with aligned or
// unaligned stores by its address (tested once) and, at the end, in pieces:
// exactly count elements. With Alpha set (four channels), every fourth
// destination element is read and written back unchanged.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/simd.h"

namespace ownimgf {

// The first `bytes` (0..15) bytes at p in the low bytes of a vector, the
// rest zero, read in pieces of 8, 4, 2 and 1 bytes (nothing at p + bytes on).
QXV_INLINE __m128i loadPiece(const void* p, int bytes) {
  const uint8_t* s = static_cast<const uint8_t*>(p);
  __m128i v = _mm_setzero_si128();
  int at = bytes;
  if (bytes & 1) {
    at -= 1;
    v = _mm_cvtsi32_si128(s[at]);
  }
  if (bytes & 2) {
    at -= 2;
    uint16_t w;
    std::memcpy(&w, s + at, 2);
    v = _mm_or_si128(_mm_slli_si128(v, 2), _mm_cvtsi32_si128(w));
  }
  if (bytes & 4) {
    at -= 4;
    v = _mm_or_si128(_mm_slli_si128(v, 4), ownLoad4(s + at));
  }
  if (bytes & 8) v = _mm_or_si128(_mm_slli_si128(v, 8), ownLoad8(s));
  return v;
}

// Stores the low `bytes` (0..15) bytes of v at p in pieces of 8, 4, 2 and 1.
QXV_INLINE void storePiece(void* p, __m128i v, int bytes) {
  uint8_t* d = static_cast<uint8_t*>(p);
  if (bytes & 8) {
    ownStore8(d, v);
    v = _mm_srli_si128(v, 8);
    d += 8;
  }
  if (bytes & 4) {
    ownStore4(d, v);
    v = _mm_srli_si128(v, 4);
    d += 4;
  }
  const uint32_t rest = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
  if (bytes & 2) {
    const uint16_t w = static_cast<uint16_t>(rest);
    std::memcpy(d, &w, 2);
    d += 2;
  }
  if (bytes & 1) *d = static_cast<uint8_t>(rest >> ((bytes & 2) ? 16 : 0));
}

// `bytes` (0..31) bytes at p into v[0] and v[1]: 16 whole bytes, then pieces.
QXV_INLINE void loadBytes(const void* p, int bytes, __m128i v[2]) {
  const uint8_t* s = static_cast<const uint8_t*>(p);
  if (bytes >= 16) {
    v[0] = ownLoad16(s);
    v[1] = loadPiece(s + 16, bytes - 16);
  } else {
    v[0] = loadPiece(s, bytes);
    v[1] = _mm_setzero_si128();
  }
}

// The first `bytes` (0..31) bytes of v[0], v[1] to p.
QXV_INLINE void storeBytes(void* p, const __m128i v[2], int bytes) {
  uint8_t* d = static_cast<uint8_t*>(p);
  if (bytes >= 16) {
    ownStore16(d, v[0]);
    storePiece(d + 16, v[1], bytes - 16);
  } else {
    storePiece(d, v[0], bytes);
  }
}

// Widening of the 16 bytes of v to 16-bit lanes (low 8 bytes, high 8 bytes).
QXV_INLINE __m128i widenU8Lo(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
QXV_INLINE __m128i widenU8Hi(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
QXV_INLINE __m128i widenS8Lo(__m128i v) { return _mm_srai_epi16(_mm_unpacklo_epi8(v, v), 8); }
QXV_INLINE __m128i widenS8Hi(__m128i v) { return _mm_srai_epi16(_mm_unpackhi_epi8(v, v), 8); }
// Signed 16-bit lanes as (sample + 32768) in unsigned 32-bit lanes: the top
// bit inverted and the 16 bits zero-extended.
QXV_INLINE __m128i biasS16Lo(__m128i v) {
  return _mm_unpacklo_epi16(_mm_xor_si128(v, _mm_set1_epi16(-32768)), _mm_setzero_si128());
}
QXV_INLINE __m128i biasS16Hi(__m128i v) {
  return _mm_unpackhi_epi16(_mm_xor_si128(v, _mm_set1_epi16(-32768)), _mm_setzero_si128());
}

// ---------------------------------------------------------------------------
// Column loop.

template <class Op>
QXV_INLINE void columnLoop(const typename Op::Src* src, typename Op::Buf* buf, int32_t count, int32_t srcStep) {
  using Src = typename Op::Src;
  constexpr int S = Op::kStep;
  const Src* mid = ownRowPtr(src, srcStep, 1);
  const Src* bot = ownRowPtr(src, srcStep, 2);
  __m128i out[2];
  int32_t i = 0;
  for (; i + S <= count; i += S) {
    const __m128i t = ownLoad16(src + i), b = ownLoad16(bot + i);
    const __m128i m = Op::kUsesMiddle ? ownLoad16(mid + i) : _mm_setzero_si128();
    Op::compute(t, m, b, out);
    ownStoreAligned16(buf + i, out[0]);
    ownStoreAligned16(buf + i + S / 2, out[1]);
  }
  if (i < count) {
    const int r = count - i;
    const int inBytes = r * static_cast<int>(sizeof(Src));
    const __m128i t = loadPiece(src + i, inBytes), b = loadPiece(bot + i, inBytes);
    const __m128i m = Op::kUsesMiddle ? loadPiece(mid + i, inBytes) : _mm_setzero_si128();
    Op::compute(t, m, b, out);
    storeBytes(buf + i, out, r * static_cast<int>(sizeof(typename Op::Buf)));
  }
}

// ---------------------------------------------------------------------------
// Row loop.

// The vector of buffer elements K + j*E .. from the aligned vectors V (E
// elements of Bytes bytes each).
template <int K, int E, int Bytes>
QXV_INLINE __m128i tap(const __m128i* v, int j) {
  constexpr int q = K / E, r = K % E;
  if constexpr (r == 0)
    return v[j + q];
  else
    return _mm_alignr_epi8(v[j + q + 1], v[j + q], r * Bytes);
}

template <class Op, int N>
struct RowShape {
  static constexpr int kBytes = sizeof(typename Op::Buf);
  static constexpr int kE = 16 / kBytes;                      // buffer elements per vector
  static constexpr int kVectors = (Op::kStep + 2 * N + kE - 1) / kE;
  static constexpr int kDstVectors = Op::kStep * static_cast<int>(sizeof(typename Op::Dst)) / 16;
  static_assert(Op::kStep == 2 * kE, "a step covers two buffer vectors");
};

template <class Op, int N>
QXV_INLINE void rowCompute(const __m128i* v, __m128i centre, __m128i* out) {
  using Sh = RowShape<Op, N>;
  const __m128i b0[2] = {tap<0, Sh::kE, Sh::kBytes>(v, 0), tap<0, Sh::kE, Sh::kBytes>(v, 1)};
  const __m128i b1[2] = {tap<N, Sh::kE, Sh::kBytes>(v, 0), tap<N, Sh::kE, Sh::kBytes>(v, 1)};
  const __m128i b2[2] = {tap<2 * N, Sh::kE, Sh::kBytes>(v, 0), tap<2 * N, Sh::kE, Sh::kBytes>(v, 1)};
  Op::compute(b0, b1, b2, centre, out);
}

// Every fourth destination element of a 16-byte group (the alpha elements).
template <class Dst>
QXV_INLINE __m128i alphaMask() {
  if constexpr (sizeof(Dst) == 1)
    return _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  else
    return _mm_set1_epi64x(static_cast<int64_t>(0xFFFF000000000000ull));
}

template <class Op, int N, bool Alpha, bool AlignedDst>
QXV_INLINE void rowLoopAt(const typename Op::Buf* buf, const typename Op::Centre* centre, typename Op::Dst* dst,
                          int32_t count) {
  using Sh = RowShape<Op, N>;
  using Dst = typename Op::Dst;
  constexpr int S = Op::kStep, E = Sh::kE, NV = Sh::kVectors, D = Sh::kDstVectors;
  constexpr int kDstPerVector = 16 / static_cast<int>(sizeof(Dst));
  const __m128i mask = alphaMask<Dst>();
  __m128i v[NV], out[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
  int32_t i = 0;
  if (count >= S)
    for (int m = 0; m < NV - 2; ++m) v[m] = ownLoadAligned16(buf + m * E);
  for (; i + S <= count; i += S) {
    v[NV - 2] = ownLoadAligned16(buf + i + (NV - 2) * E);
    v[NV - 1] = ownLoadAligned16(buf + i + (NV - 1) * E);
    const __m128i c = Op::kHasCentre ? ownLoad16(centre + i) : _mm_setzero_si128();
    rowCompute<Op, N>(v, c, out);
    for (int k = 0; k < D; ++k) {
      Dst* d = dst + i + k * kDstPerVector;
      if constexpr (Alpha) {
        const __m128i old = ownLoad16If<AlignedDst>(d);
        out[k] = _mm_or_si128(_mm_andnot_si128(mask, out[k]), _mm_and_si128(mask, old));
      }
      ownStore16If<AlignedDst>(d, out[k]);
    }
    for (int m = 0; m < NV - 2; ++m) v[m] = v[m + 2];
  }
  if (i < count) {
    const int r = count - i;
    const int32_t end = count + 2 * N;  // one past the last buffer element used
    for (int m = 0; m < NV; ++m)
      v[m] = i + m * E < end ? ownLoadAligned16(buf + i + m * E) : _mm_setzero_si128();
    __m128i c = _mm_setzero_si128();
    if constexpr (Op::kHasCentre) c = loadPiece(centre + i, r * static_cast<int>(sizeof(typename Op::Centre)));
    rowCompute<Op, N>(v, c, out);
    const int bytes = r * static_cast<int>(sizeof(Dst));
    if constexpr (Alpha) {
      __m128i old[2];
      loadBytes(dst + i, bytes, old);
      for (int k = 0; k < D; ++k) out[k] = _mm_or_si128(_mm_andnot_si128(mask, out[k]), _mm_and_si128(mask, old[k]));
    }
    storeBytes(dst + i, out, bytes);
  }
}

// The row pass of one kernel: N channels, Alpha for AC4, centre may be null
// for operations without a centre row.
template <class Op, int N, bool Alpha>
QXV_INLINE void rowLoop(const typename Op::Buf* buf, const typename Op::Centre* centre, typename Op::Dst* dst,
                        int32_t count) {
  if (count <= 0) return;
  if (ownIsAligned16(dst))
    rowLoopAt<Op, N, Alpha, true>(buf, centre, dst, count);
  else
    rowLoopAt<Op, N, Alpha, false>(buf, centre, dst, count);
}

}  // namespace ownimgf
