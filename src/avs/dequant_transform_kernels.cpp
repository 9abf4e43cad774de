// AVS dequantise-transform-add kernels (SSSE3), their dispatch table and the
// dispatcher.
#include <tmmintrin.h>

#include "avs/dequant_transform.h"
#include "avs/dequant_transform_model.h"
#include "core/common.h"
#include "core/simd.h"

// Rebuilds an 8x8 block of AVS residual and adds it to the prediction already in the picture. The
// dispatcher turns the QP into a scale and shift from the table below, and the coefficient count
// picks a DC, sparse or full kernel. The sparse and full kernels dequantise rows of levels, run a
// row pass and then a column pass; all three finish in addRow, which clamps. Each scale here lies
// in 32768..65535, so scale - 32768 fits a signed 16-bit multiplier.
const ownAvsScaleShift DequantScaleShift_AVS[64] = {
    {32768, 14}, {36061, 14}, {38968, 14}, {42495, 14}, {46341, 14}, {50535, 14}, {55437, 14}, {60424, 14},
    {32932, 13}, {35734, 13}, {38968, 13}, {42495, 13}, {46177, 13}, {50535, 13}, {55109, 13}, {59933, 13},
    {65535, 13}, {35734, 12}, {38968, 12}, {42577, 12}, {46341, 12}, {50617, 12}, {55027, 12}, {60097, 12},
    {32809, 11}, {35734, 11}, {38968, 11}, {42454, 11}, {46382, 11}, {50576, 11}, {55109, 11}, {60056, 11},
    {65535, 11}, {35734, 10}, {38968, 10}, {42495, 10}, {46320, 10}, {50515, 10}, {55109, 10}, {60076, 10},
    {65535, 10}, {35744, 9},  {38968, 9},  {42495, 9},  {46341, 9},  {50535, 9},  {55099, 9},  {60087, 9},
    {65535, 9},  {35734, 8},  {38973, 8},  {42500, 8},  {46341, 8},  {50535, 8},  {55109, 8},  {60097, 8},
    {32771, 7},  {35734, 7},  {38965, 7},  {42497, 7},  {46341, 7},  {50535, 7},  {55109, 7},  {60099, 7},
};

// Even rows are symmetric about the middle and odd rows antisymmetric. The row butterfly and the
// full kernel's column pass rely on this, and the butterfly has these values written in as
// constants, so the two must change together.
const int16_t TransformMatrix8x8_AVS[8][8] = {
    {8, 8, 8, 8, 8, 8, 8, 8},         {10, 9, 6, 2, -2, -6, -9, -10}, {10, 4, -4, -10, -10, -4, 4, 10},
    {9, -2, -10, -6, 6, 10, 2, -9},   {8, -8, -8, 8, 8, -8, -8, 8},   {6, -10, 2, 9, -9, -2, 10, -6},
    {4, -10, 10, -4, -4, 10, -10, 4}, {2, -6, 9, -10, 10, -9, 6, -2},
};

namespace {

// Adds v (16-bit lanes, one row) to the 8 samples of a row, clamping.
QXV_INLINE void addRow(uint8_t* row, __m128i v) {
  // The kernels pass v already shifted right by 7, so it lies in -256..255 and adding a sample
  // cannot overflow 16 bits.
  const __m128i p = _mm_unpacklo_epi8(ownLoad8(row), _mm_setzero_si128());
  // The pack does the clamping to 0..255; its second operand only fills the half that is not
  // stored.
  ownStore8(row, _mm_packus_epi16(_mm_adds_epi16(p, v), p));
}

// Copies lane k to all eight lanes by a byte shuffle: for k = 3 the index pair is 0x0100 + 0x0606
// = 0x0706, which picks bytes 7 and 6.
QXV_INLINE __m128i broadcastLane(__m128i v, int k) {
  const __m128i b = _mm_set1_epi16(static_cast<int16_t>(0x0100 + 0x0202 * k));
  return _mm_shuffle_epi8(v, b);
}

}  // namespace

// A lone DC needs no row pass, since that would give (8d + 4) >> 3 = d. Only the column step is
// left, and one value serves all 64 samples.
void ownqxviDequantTransformAddDC_AVS(uint8_t* pDst, int32_t dstStep, const int16_t* pCoef, uint32_t scale,
                                      uint32_t shift) {
  // With the table's scales this fits 32 bits: at most 32767 * 65535 + 4096 = 2147389441. Level 10
  // at QP 0 gives (327680 + 8192) >> 14 = 20, then (160 + 64) >> 7 = 1 per sample.
  const int32_t prod = int32_t(pCoef[0]) * int32_t(scale) + (int32_t(1) << (shift - 1));
  const int16_t d = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(prod >> shift)));
  // 8d + 64 formed in 32 bits, then saturated.
  const __m128i w = _mm_set1_epi16(static_cast<int16_t>(ownSat16(int32_t(8) * d + 64) >> 7));
  for (int y = 0; y < 8; ++y) addRow(ownRowPtr(pDst, dstStep, y), w);
}

// Levels outside the top left 4x4 corner do not enter the sums, so the caller must know that they
// are zero.
void ownqxviDequantTransformAddSparse_AVS(uint8_t* pDst, int32_t dstStep, const int16_t* pCoef, uint32_t scale,
                                          uint32_t shift) {
  using A = ownAvsVecLane16;
  const int16_t m = ownAvsDequantMultiplier(scale);
  const int ls = 15 - static_cast<int>(shift);
  __m128i t[4];
  for (int k = 0; k < 4; ++k) t[k] = ownLoad16(TransformMatrix8x8_AVS[k]);
  __m128i h[4];
  for (int r = 0; r < 4; ++r) {
    const __m128i d = A::dequant(ownLoad16(pCoef + 8 * r), ls, m);
    // The rounding term goes in first and k runs upwards. Saturating adds depend on their order,
    // so the scalar model has to keep the same one.
    __m128i acc = _mm_set1_epi16(4);
    for (int k = 0; k < 4; ++k) acc = _mm_adds_epi16(acc, _mm_mullo_epi16(broadcastLane(d, k), t[k]));
    h[r] = _mm_srai_epi16(acc, 3);
  }
  for (int y = 0; y < 8; ++y) {
    __m128i acc = _mm_set1_epi16(64);
    for (int r = 0; r < 4; ++r) acc = _mm_adds_epi16(acc, _mm_mullo_epi16(h[r], _mm_set1_epi16(TransformMatrix8x8_AVS[r][y])));
    addRow(ownRowPtr(pDst, dstStep, y), _mm_srai_epi16(acc, 7));
  }
}

namespace {

template <bool Aligned>
QXV_INLINE void fullKernel(uint8_t* pDst, int32_t dstStep, const int16_t* pCoef, uint32_t scale, uint32_t shift) {
  using A = ownAvsVecLane16;
  const int16_t m = ownAvsDequantMultiplier(scale);
  const int ls = 15 - static_cast<int>(shift);
  __m128i d[8];
  for (int r = 0; r < 8; ++r) d[r] = A::dequant(ownLoad16If<Aligned>(pCoef + 8 * r), ls, m);
  // The butterfly works lane by lane, so each vector must hold one coefficient index for all eight
  // rows; the second transpose brings the rows back.
  ownTranspose8x8_epi16(d);  // d[k]: coefficient k of rows 0..7
  __m128i h[8];
  ownAvsRowButterfly<A>(d, h);  // h[x]: sample x of rows 0..7
  ownTranspose8x8_epi16(h);     // h[r]: row r
  // Columns as exact 32-bit sums, split even-odd: T[k][7 - y] = T[k][y]
  // for even k and -T[k][y] for odd k, so rows (0, 4), (2, 6) give the
  // even part E and rows (1, 3), (5, 7) the odd part O of outputs y and
  // 7 - y = E +- O.
  const __m128i p04l = _mm_unpacklo_epi16(h[0], h[4]), p04h = _mm_unpackhi_epi16(h[0], h[4]);
  const __m128i p26l = _mm_unpacklo_epi16(h[2], h[6]), p26h = _mm_unpackhi_epi16(h[2], h[6]);
  const __m128i p13l = _mm_unpacklo_epi16(h[1], h[3]), p13h = _mm_unpackhi_epi16(h[1], h[3]);
  const __m128i p57l = _mm_unpacklo_epi16(h[5], h[7]), p57h = _mm_unpackhi_epi16(h[5], h[7]);
  // Added to the even part only, so that E + O and E - O each receive it once.
  const __m128i round = _mm_set1_epi32(64);
  auto pair = [](int a, int b) {
    // The 16-bit casts stop a negative a from spreading its sign into b's half: pair(4, -10) is
    // 0xFFF60004.
    return _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16) |
                                               static_cast<uint16_t>(a)));
  };
  const auto& t = TransformMatrix8x8_AVS;
  for (int y = 0; y < 4; ++y) {
    const __m128i w04 = pair(t[0][y], t[4][y]), w26 = pair(t[2][y], t[6][y]);
    const __m128i w13 = pair(t[1][y], t[3][y]), w57 = pair(t[5][y], t[7][y]);
    const __m128i el = _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(p04l, w04), _mm_madd_epi16(p26l, w26)), round);
    const __m128i eh = _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(p04h, w04), _mm_madd_epi16(p26h, w26)), round);
    const __m128i ol = _mm_add_epi32(_mm_madd_epi16(p13l, w13), _mm_madd_epi16(p57l, w57));
    const __m128i oh = _mm_add_epi32(_mm_madd_epi16(p13h, w13), _mm_madd_epi16(p57h, w57));
    // The pack saturates the exact sums to 16 bits before the shift, so this is the one place
    // where the column pass can clip.
    addRow(ownRowPtr(pDst, dstStep, y),
           _mm_srai_epi16(_mm_packs_epi32(_mm_add_epi32(el, ol), _mm_add_epi32(eh, oh)), 7));
    addRow(ownRowPtr(pDst, dstStep, 7 - y),
           _mm_srai_epi16(_mm_packs_epi32(_mm_sub_epi32(el, ol), _mm_sub_epi32(eh, oh)), 7));
  }
}

}  // namespace

void ownqxviDequantTransformAddFull_AVS(uint8_t* pDst, int32_t dstStep, const int16_t* pCoef, uint32_t scale,
                                        uint32_t shift) {
  // Alignment is tested once per block, and the result selects the template instance.
  ownAlignedPath(ownIsAligned16(pCoef),
                 [&](auto a) { fullKernel<decltype(a)::value>(pDst, dstStep, pCoef, scale, shift); });
}

// The order must match the slot numbers returned by ownAvsDequantSlot.
ownDequantTransformAddAVSKernel* const DequantTransformAddTable_AVS[3] = {
    ownqxviDequantTransformAddDC_AVS, ownqxviDequantTransformAddSparse_AVS, ownqxviDequantTransformAddFull_AVS};

// Takes pCoef before pDst, the reverse of the kernels' order.
void ownqxviDequantTransformAdd8x8_AVS(const int16_t* pCoef, uint8_t* pDst, int32_t dstStep, uint32_t count,
                                       uint32_t QP) {
  const ownAvsScaleShift& q = DequantScaleShift_AVS[QP];
  // The first 10 zigzag positions all have row + column <= 3, so a count of 2..10 in that scan
  // stays inside the sparse kernel's 4x4 corner.
  DequantTransformAddTable_AVS[ownAvsDequantSlot(count)](pDst, dstStep, pCoef, q.scale, q.shift);
}
