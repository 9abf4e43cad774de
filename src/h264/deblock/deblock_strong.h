// The strong-filter sums of one side of an edge, written once over the
// vector lane width (ownVecWrap16 for 8-bit samples widened to 16-bit lanes,
// ownVecWrap32 for 16-bit samples widened to 32-bit lanes). x3..x0 lie on
// the side being filtered (x0 next to the edge), y0 and y1 across it; the
// results are x0' = (x2 + 2x1 + 2x0 + 2y0 + y1 + 4) >> 3,
// x1' = (x2 + x1 + x0 + y0 + 2) >> 2 and x2' = (2x3 + 3x2 + x1 + x0 + y0 + 4) >> 3.
// Every sum is non-negative and fits its lane, so the arithmetic shifts of
// the policies are exact. Also the partial row accesses both kernel sets use
// to read only the parts of a row that the boundary strengths select.
#pragma once

#include <tmmintrin.h>

#include <cstdint>
#include <cstring>

#include "core/arith.h"
#include "core/simd.h"

template <class P>
QXV_INLINE void ownDbStrongSums(__m128i x3, __m128i x2, __m128i x1, __m128i x0, __m128i y0, __m128i y1, __m128i two,
                                __m128i& n0, __m128i& n1, __m128i& n2) {
  const __m128i s = P::add(P::add(x1, x0), y0), four = P::add(two, two);
  n1 = P::template sra<2>(P::add(P::add(x2, s), two));
  n0 = P::template sra<3>(P::add(P::add(P::add(x2, y1), P::add(s, s)), four));
  const __m128i x3x2 = P::add(x3, x2);
  n2 = P::template sra<3>(P::add(P::add(P::add(x3x2, x3x2), P::add(x2, s)), four));
}

// Where the reads of parts not read go (zeros), and the 16 bytes at p or
// only the halves of mask `halves` (bit 0: bytes 0..7, bit 1: bytes 8..15;
// the others read as 0), and the store of those halves: parts of a row that
// the strengths skip are neither read nor written. Branch-free: a skipped
// half is read from kOwnDbZeros and stored to a scratch area.
alignas(16) inline constexpr uint8_t kOwnDbZeros[16] = {};
QXV_INLINE const uint8_t* ownDbReadAt(bool read, const uint8_t* p) { return read ? p : kOwnDbZeros; }

QXV_INLINE __m128i ownDbLoadHalves(const void* p, int halves) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  if (halves == 3) return ownLoad16(b);
  return _mm_unpacklo_epi64(ownLoad8(ownDbReadAt(halves & 1, b)), ownLoad8(ownDbReadAt(halves & 2, b + 8)));
}
QXV_INLINE void ownDbStoreHalves(void* p, __m128i v, int halves) {
  uint8_t* b = static_cast<uint8_t*>(p);
  if (halves == 3) {
    ownStore16(b, v);
    return;
  }
  alignas(16) uint8_t scratch[16];
  ownStore8(halves & 1 ? b : scratch, v);
  ownStore8Hi(halves & 2 ? b + 8 : scratch + 8, v);
}

// The same with the whole 16 bytes known at compile time (Whole: one 16-byte
// access, the mask unused).
template <bool Whole>
QXV_INLINE __m128i ownDbLoadHalvesIf(const void* p, int halves) {
  if constexpr (Whole) {
    (void)halves;
    return ownLoad16(p);
  } else {
    return ownDbLoadHalves(p, halves);
  }
}
template <bool Whole>
QXV_INLINE void ownDbStoreHalvesIf(void* p, __m128i v, int halves) {
  if constexpr (Whole) {
    (void)halves;
    ownStore16(p, v);
  } else {
    ownDbStoreHalves(p, v, halves);
  }
}

// Four bytes at p (any alignment) as one word: four bS entries at once.
QXV_INLINE uint32_t ownDbWord(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Whether the two 16-bit halves of a word of four bS entries are both 0 or
// both nonzero (an edge read whole or not at all, half by half).
QXV_INLINE bool ownDbHalvesAlike(uint32_t b) { return ((b & 0xFFFFu) == 0) == ((b >> 16) == 0); }

// Bit 7 of each byte of w set where that byte is nonzero, the others clear.
QXV_INLINE uint32_t ownDbNonzeroBytes(uint32_t w) { return (((w & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | w) & 0x80808080u; }
// Whether no byte of w is 0.
QXV_INLINE bool ownDbAllNonzero(uint32_t w) { return ownDbNonzeroBytes(w) == 0x80808080u; }

// The rows p3..q3 of a horizontal luma edge through load(y) (y = -4..3 from
// q0; p3 and q3 only when `strong`, else 0), and the rows p2..q2 (p2 and q2
// only when `strong`) back through store(y, v).
template <class Lanes, class Load>
QXV_INLINE void ownDbLoadLumaRows(Lanes& v, Load&& load, bool strong) {
  v.p3 = strong ? load(-4) : _mm_setzero_si128();
  v.p2 = load(-3), v.p1 = load(-2), v.p0 = load(-1);
  v.q0 = load(0), v.q1 = load(1), v.q2 = load(2);
  v.q3 = strong ? load(3) : _mm_setzero_si128();
}
template <class Lanes, class Store>
QXV_INLINE void ownDbStoreLumaRows(const Lanes& v, Store&& store, bool strong) {
  if (strong) store(-3, v.p2), store(2, v.q2);
  store(-2, v.p1), store(-1, v.p0), store(0, v.q0), store(1, v.q1);
}
