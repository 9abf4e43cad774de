// SSSE3 kernels of the CAST denoisers: 4x4 change counts and interior
// spatial stage (one channel), 16-byte by 4-row 4:2:2 change counts and
// interior block filter.
#include <cstring>

#include "postproc/cast.h"
#include "postproc/cast_simd.h"

namespace {

// memcpy lets p have any alignment and avoids reading bytes through an int32_t pointer. Exactly 4
// bytes are read, so a block at the right edge of the region is not overrun.
QXV_INLINE int32_t load4(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
// Stores 32-bit lane `Lane` of v at p.
template <int Lane>
QXV_INLINE void store4At(uint8_t* p, __m128i v) {
  // The byte shift takes only a compile-time count, which is why the lane is a template parameter.
  // Lane 2 shifts by 8 bytes, bringing row 2 of a rows4 vector to the bottom.
  const int32_t x = _mm_cvtsi128_si32(_mm_srli_si128(v, 4 * Lane));
  std::memcpy(p, &x, 4);
}
// Four rows of 4 bytes each, rows r0 .. r0 + 3 of a plane.
QXV_INLINE __m128i rows4(const uint8_t* p, int32_t step) {
  // Row 0 goes to the lowest lane, so store4At<y> later writes row y back.
  return _mm_setr_epi32(load4(p), load4(ownRowPtr(p, step, 1)), load4(ownRowPtr(p, step, 2)),
                        load4(ownRowPtr(p, step, 3)));
}
QXV_INLINE __m128i loadu(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

}  // namespace

// All 16 positions are compared at once. The kernel does no clamping, so the caller must pass a
// block that lies wholly inside the region. Only the low 8 bits of threshold take part.
uint32_t ownqxviCastCount4x4_8u(const uint8_t* src, const uint8_t* prev, int32_t step, uint32_t threshold) {
  const __m128i d = ownCastAbsDiff(rows4(src, step), rows4(prev, step));
  // Reduces each change mask to 0 or 1 so that the flags can be summed as bytes.
  const __m128i changed = _mm_and_si128(ownCastGreater(d, _mm_set1_epi8(char(threshold))), _mm_set1_epi8(1));
  // The sum against zero adds the eight flags of each 64-bit half. With 5 changes in rows 0 and 1
  // and 3 in rows 2 and 3, the halves hold 5 and 3, and folding them gives 8.
  const __m128i sums = _mm_sad_epu8(changed, _mm_setzero_si128());
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_add_epi32(sums, _mm_srli_si128(sums, 8))));
}

void ownqxviCastSpatial4x4_8u(const uint8_t* src, int32_t srcStep, const uint8_t* map, int32_t mapStep,
                              uint8_t* dst, int32_t dstStep, const ownCastTune& tune) {
  // Per source row -1..4: the 4 bytes from column -1, 0 and +1.
  int32_t l[6], c[6], r[6];
  // Index i stands for source row i - 1, so the centre rows 0..3 are c[1]..c[4].
  for (int i = 0; i < 6; ++i) {
    const uint8_t* row = ownRowPtr(src, srcStep, i - 1);
    l[i] = load4(row - 1), c[i] = load4(row), r[i] = load4(row + 1);
  }
  __m128i v[9];
  // v[k] holds neighbour k of all 16 samples, numbered as in ownCastSpatial: row offset k / 3 - 1,
  // column offset k % 3 - 1. Lane 0 of v[0] is l[0], the bytes up and to the left of row 0, and
  // v[4] is the block itself.
  for (int dy = 0; dy < 3; ++dy) {
    v[3 * dy + 0] = _mm_setr_epi32(l[dy], l[dy + 1], l[dy + 2], l[dy + 3]);
    v[3 * dy + 1] = _mm_setr_epi32(c[dy], c[dy + 1], c[dy + 2], c[dy + 3]);
    v[3 * dy + 2] = _mm_setr_epi32(r[dy], r[dy + 1], r[dy + 2], r[dy + 3]);
  }
  const __m128i out = ownCastSpatial16(v, v[4], _mm_set1_epi8(char(tune.similarity)), rows4(map, mapStep), tune);
  store4At<0>(dst, out);
  store4At<1>(ownRowPtr(dst, dstStep, 1), out);
  store4At<2>(ownRowPtr(dst, dstStep, 2), out);
  store4At<3>(ownRowPtr(dst, dstStep, 3), out);
}

void ownqxviCastTemporal4x4_8u(const uint8_t* src, const uint8_t* prev, int32_t srcStep, uint8_t* dst,
                               int32_t dstStep, uint32_t weight) {
  // One weight serves the whole block, and only its low 8 bits are used.
  const __m128i out = ownCastTemporal16(rows4(src, srcStep), rows4(prev, srcStep), _mm_set1_epi8(char(weight)));
  store4At<0>(dst, out);
  store4At<1>(ownRowPtr(dst, dstStep, 1), out);
  store4At<2>(ownRowPtr(dst, dstStep, 2), out);
  store4At<3>(ownRowPtr(dst, dstStep, 3), out);
}

namespace {

// Lane pattern of the four sub-blocks over a 16-byte block row: bytes of
// [left luma, U, right luma, V] spread to their lanes, and the gather of
// each sub-block's four bytes into one 32-bit group in that order.
QXV_INLINE __m128i spreadSubBlocks(__m128i four) {
  return _mm_shuffle_epi8(four, _mm_setr_epi8(0, 1, 0, 3, 0, 1, 0, 3, 2, 1, 2, 3, 2, 1, 2, 3));
}
// Lane 0 collects bytes 0, 2, 4, 6 and lane 1 bytes 1, 5, 9, 13, so a lane sum is the total of one
// sub-block.
QXV_INLINE __m128i gatherSubBlocks(__m128i row) {
  return _mm_shuffle_epi8(row, _mm_setr_epi8(0, 2, 4, 6, 1, 5, 9, 13, 8, 10, 12, 14, 3, 7, 11, 15));
}

}  // namespace

void ownqxviCastCount16x4_8u_C2(const uint8_t* src, const uint8_t* prev, int32_t step, uint32_t threshold,
                                uint32_t counts[4]) {
  const __m128i t = _mm_set1_epi8(char(threshold));
  __m128i acc = _mm_setzero_si128();
  for (int y = 0; y < 4; ++y) {
    const __m128i d = ownCastAbsDiff(loadu(ownRowPtr(src, step, y)), loadu(ownRowPtr(prev, step, y)));
    // A change mask is 0xFF, that is -1, so subtracting it adds one. Four rows bring a byte to at
    // most 4, far from overflow.
    acc = _mm_sub_epi8(acc, gatherSubBlocks(ownCastGreater(d, t)));
  }
  // Widens in two steps: bytes to 16-bit pairs, then pairs to one 32-bit sum per sub-block. Four
  // bytes of 4 become 8 and 8, then 16, the largest count.
  const __m128i pairs = _mm_maddubs_epi16(acc, _mm_set1_epi8(1));
  const __m128i sums = _mm_madd_epi16(pairs, _mm_set1_epi16(1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(counts), sums);
}

void ownqxviCastBlock16x4_8u_C2(const uint8_t* src, const uint8_t* prev, int32_t srcStep, const uint8_t* map,
                                int32_t mapStep, uint8_t* dst, int32_t dstStep, const ownCastTune& tune,
                                const uint8_t weight[4], uint32_t moving) {
  // In little-endian order 0x00FF marks the even bytes, which are luma; the odd bytes are chroma.
  const __m128i evenLanes = _mm_set1_epi16(0x00FF);
  int32_t w4, m4;
  std::memcpy(&w4, weight, 4);
  // Turns each bit into a full byte mask. moving = 5 gives FF, 0, FF, 0, which after spreading
  // covers all the luma bytes and no chroma.
  const uint8_t movingBytes[4] = {uint8_t(moving & 1 ? 0xFF : 0), uint8_t(moving & 2 ? 0xFF : 0),
                                  uint8_t(moving & 4 ? 0xFF : 0), uint8_t(moving & 8 ? 0xFF : 0)};
  std::memcpy(&m4, movingBytes, 4);
  const __m128i w = spreadSubBlocks(_mm_cvtsi32_si128(w4));
  const __m128i mv = spreadSubBlocks(_mm_cvtsi32_si128(m4));
  const __m128i similarity = ownCastSelect(evenLanes, _mm_set1_epi8(char(tune.similarity)),
                                           _mm_set1_epi8(char(tune.chromaSimilarity)));
  // Per source row -1..4: left neighbours (luma 2, chroma 4 bytes back),
  // centres, right neighbours.
  __m128i l[6], c[6], r[6];
  for (int i = 0; i < 6; ++i) {
    const uint8_t* row = ownRowPtr(src, srcStep, i - 1);
    l[i] = ownCastSelect(evenLanes, loadu(row - 2), loadu(row - 4));
    c[i] = loadu(row);
    r[i] = ownCastSelect(evenLanes, loadu(row + 2), loadu(row + 4));
  }
  for (int y = 0; y < 4; ++y) {
    __m128i out;
    // The spatial stage filters all 16 bytes even when one sub-block moves; the selection below
    // discards what is not needed.
    if (moving) {
      const __m128i v[9] = {l[y], c[y], r[y], l[y + 1], c[y + 1], r[y + 1], l[y + 2], c[y + 2], r[y + 2]};
      out = ownCastSpatial16(v, c[y + 1], similarity, loadu(ownRowPtr(map, mapStep, y)), tune);
    }
    // Skipped when all four sub-blocks move, because prev may then be null. With moving = 0 this
    // branch alone sets out.
    if (moving != 15) {
      const __m128i t = ownCastTemporal16(c[y + 1], loadu(ownRowPtr(prev, srcStep, y)), w);
      out = moving ? ownCastSelect(mv, out, t) : t;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ownRowPtr(dst, dstStep, y)), out);
  }
}
