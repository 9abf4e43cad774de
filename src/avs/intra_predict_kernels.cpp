// AVS 8x8 intra predictors (SSSE3 row stores over the model's reference
// arrays and filters) and the mode tables.
#include <tmmintrin.h>

#include "avs/intra_predict.h"
#include "avs/intra_predict_model.h"
#include "core/simd.h"

namespace {

// Each predictor tests the availability flags before storing anything, so a refusal leaves the
// block untouched. The filtered modes get their references as int arrays from buildTop, buildLeft
// or buildBoth, where entry i + 1 holds sample i, and smooth them with filt. Vectors serve only to
// form and store the eight rows. The tables at the end select a predictor by mode slot.
QXV_INLINE void storeRows(uint8_t* p, int32_t step, __m128i v) {
  for (int y = 0; y < 8; ++y) ownStore8(ownRowPtr(p, step, y), v);
}

}  // namespace

int32_t ownqxviPredictIntra8x8Vertical_AVS(uint8_t* p, int32_t step, uint32_t f) {
  if (f & ownavs::kTopOff) return 0;
  storeRows(p, step, ownLoad8(ownRowPtr(p, step, -1)));
  return 1;
}
int32_t ownqxviPredictIntra8x8Horizontal_AVS(uint8_t* p, int32_t step, uint32_t f) {
  if (f & ownavs::kLeftOff) return 0;
  for (int y = 0; y < 8; ++y) {
    uint8_t* row = ownRowPtr(p, step, y);
    // The store covers columns 0 to 7 only, so the left sample it repeats stays intact.
    ownStore8(row, _mm_set1_epi8(static_cast<char>(row[-1])));
  }
  return 1;
}
int32_t ownqxviPredictIntra8x8DC_AVS(uint8_t* p, int32_t step, uint32_t f) {
  const bool hasTop = !(f & ownavs::kTopOff), hasLeft = !(f & ownavs::kLeftOff);
  // This case must leave first, since neither reference array may be built without its neighbours.
  if (!hasTop && !hasLeft) {
    storeRows(p, step, _mm_set1_epi8(static_cast<char>(128)));
    return 1;
  }
  int t[20], l[20];
  __m128i ft = _mm_setzero_si128();
  if (hasTop) {
    // With the left missing, buildTop sets the corner to top sample 0: tops 100 and 104 give (100
    // + 200 + 104 + 2) >> 2 = 101 for column 0.
    ownavs::buildTop(p, step, f, t);
    ft = _mm_setr_epi16(static_cast<int16_t>(ownavs::filt(t, 0)), static_cast<int16_t>(ownavs::filt(t, 1)),
                        static_cast<int16_t>(ownavs::filt(t, 2)), static_cast<int16_t>(ownavs::filt(t, 3)),
                        static_cast<int16_t>(ownavs::filt(t, 4)), static_cast<int16_t>(ownavs::filt(t, 5)),
                        static_cast<int16_t>(ownavs::filt(t, 6)), static_cast<int16_t>(ownavs::filt(t, 7)));
  }
  if (!hasLeft) {
    storeRows(p, step, _mm_packus_epi16(ft, ft));
    return 1;
  }
  ownavs::buildLeft(p, step, f, l);
  for (int y = 0; y < 8; ++y) {
    const __m128i fl = _mm_set1_epi16(static_cast<int16_t>(ownavs::filt(l, y)));
    // The average truncates: 101 and 104 give 102. Without a top, ft is zero and must stay out, or
    // the result would be halved.
    const __m128i v = hasTop ? _mm_srli_epi16(_mm_add_epi16(ft, fl), 1) : fl;
    ownStore8(ownRowPtr(p, step, y), _mm_packus_epi16(v, v));
  }
  return 1;
}
// Down-left rows are 8-sample windows D[y..y + 7], down-right rows
// F[-y..7 - y]: the 15 values are formed once, then each row is one load.
int32_t ownqxviPredictIntra8x8DownLeft_AVS(uint8_t* p, int32_t step, uint32_t f) {
  int t[20], l[20];
  if (!ownavs::buildBoth(p, step, f, t, l)) return 0;
  alignas(16) uint8_t d[16] = {};
  // At k = 14 the filter reaches sample 16, which the builders fill by repeating sample 15.
  for (int k = 0; k < 15; ++k) d[k] = static_cast<uint8_t>((ownavs::filt(t, k + 1) + ownavs::filt(l, k + 1)) >> 1);
  for (int y = 0; y < 8; ++y) ownStore8(ownRowPtr(p, step, y), ownLoad8(d + y));
  return 1;
}
int32_t ownqxviPredictIntra8x8DownRight_AVS(uint8_t* p, int32_t step, uint32_t f) {
  int t[20], l[20];
  if (!ownavs::buildBoth(p, step, f, t, l)) return 0;
  alignas(16) uint8_t d[16] = {};
  // The corner's neighbours are the first left and first top samples, so it can't come from filt
  // on one array.
  d[7] = static_cast<uint8_t>((l[1] + 2 * t[0] + t[1] + 2) >> 2);
  for (int k = 1; k < 8; ++k) {
    d[7 + k] = static_cast<uint8_t>(ownavs::filt(t, k - 1));
    d[7 - k] = static_cast<uint8_t>(ownavs::filt(l, k - 1));
  }
  // Row 0 loads d[7..14], starting at the corner value; row 7 loads d[0..7], ending with it.
  for (int y = 0; y < 8; ++y) ownStore8(ownRowPtr(p, step, y), ownLoad8(d + 7 - y));
  return 1;
}
// Plane: every intermediate fits 16 bits (|a| <= 8160, |(x - 3) b| and
// |(y - 3) c| <= 5420), so rows are formed in 16-bit lanes and the unsigned
// pack clamps.
int32_t ownqxviPredictIntra8x8Plane_AVS(uint8_t* p, int32_t step, uint32_t f) {
  int t[20], l[20];
  if (!ownavs::buildBoth(p, step, f, t, l)) return 0;
  int a, b, c;
  ownavs::planeParams(t, l, a, b, c);
  const __m128i xb = _mm_mullo_epi16(_mm_setr_epi16(-3, -2, -1, 0, 1, 2, 3, 4), _mm_set1_epi16(static_cast<int16_t>(b)));
  for (int y = 0; y < 8; ++y) {
    // The arithmetic shift keeps negative sums negative, so the pack turns them into 0. With all
    // references 100, b and c are 0, a is 3200, and 3216 >> 5 gives 100.
    const __m128i v = _mm_srai_epi16(_mm_add_epi16(xb, _mm_set1_epi16(static_cast<int16_t>(a + 16 + (y - 3) * c))), 5);
    ownStore8(ownRowPtr(p, step, y), _mm_packus_epi16(v, v));
  }
  return 1;
}
int32_t ownqxviPredictIntra8x8Fill128_AVS(uint8_t* p, int32_t step, uint32_t) {
  storeRows(p, step, _mm_set1_epi8(static_cast<char>(128)));
  return 1;
}

ownPredictIntra8x8AVSKernel* const IntraPredictTableLuma_AVS[8] = {
    ownqxviPredictIntra8x8Vertical_AVS,  ownqxviPredictIntra8x8Horizontal_AVS, ownqxviPredictIntra8x8DC_AVS,
    ownqxviPredictIntra8x8DownLeft_AVS,  ownqxviPredictIntra8x8DownRight_AVS,  ownqxviPredictIntra8x8Fill128_AVS,
    ownqxviPredictIntra8x8Fill128_AVS,   ownqxviPredictIntra8x8Fill128_AVS};
// DC comes first here and vertical third, so luma and chroma mode numbers are not interchangeable.
ownPredictIntra8x8AVSKernel* const IntraPredictTableChroma_AVS[4] = {
    ownqxviPredictIntra8x8DC_AVS, ownqxviPredictIntra8x8Horizontal_AVS, ownqxviPredictIntra8x8Vertical_AVS,
    ownqxviPredictIntra8x8Plane_AVS};
