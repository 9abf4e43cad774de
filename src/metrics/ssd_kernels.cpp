// SSSE3 kernels of the squared differences and their tables. Each group of
// prediction bytes is interleaved with the source bytes and multiply-added
// with +1/-1 into 16-bit differences, which a second multiply-add squares and
// pairs into 32-bit lanes.
#include "metrics/metrics_simd.h"
#include "metrics/ssd.h"

namespace {

// Sum of (a - b)^2 of the 16 byte pairs of two vectors, in 32-bit lanes.
QXV_INLINE __m128i sqrDiff(__m128i a, __m128i b) {
  // The multiply-add takes unsigned bytes first and signed bytes second, so the samples must be
  // the first operand and these signs the second.
  const __m128i plusMinus = _mm_setr_epi8(1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1);
  // Each pair becomes a * 1 + b * -1, which stays within -255..255 and so never reaches the 16-bit
  // saturation of the instruction.
  const __m128i lo = _mm_maddubs_epi16(_mm_unpacklo_epi8(a, b), plusMinus);
  const __m128i hi = _mm_maddubs_epi16(_mm_unpackhi_epi8(a, b), plusMinus);
  // Each 32-bit lane receives four squares, at most 4 * 65,025 = 260,100.
  return _mm_add_epi32(_mm_madd_epi16(lo, lo), _mm_madd_epi16(hi, hi));
}

// Walks the block in groups of 16 samples, predicts each group and adds its squared differences to
// running lanes. The predictor is created once per block and handed the groups in walk order,
// since it can carry state between them.
template <int W, int H, int Pos>
QXV_INLINE int32_t ssd8u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep) {
  OwnPred8u<W, Pos> pred(pRef);
  __m128i acc[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
  ownForBandGroups8u<W, H>(pSrc, srcStep, pRef, refStep,
                           [&](const OwnBand8u& src, const OwnBand8u& ref, int group, int j) {
                             const __m128i p = pred.group(ref, j);
                             // Even and odd groups go to separate accumulators, so consecutive
                             // additions do not wait on each other; integer addition makes the
                             // split invisible in the result.
                             acc[group & 1] = _mm_add_epi32(acc[group & 1], sqrDiff(p, ownBandGroup8u<W>(src, j)));
                           });
  // The largest total, 256 * 65,025 = 16,646,400 for a 16x16 block, fits the signed 32-bit result.
  return ownSumLanes32(_mm_add_epi32(acc[0], acc[1]));
}

// The band walk follows only the source and the first reference, so the second reference's band is
// rebuilt from the group number inside the callback.
template <int Pos1, int Pos2>
QXV_INLINE int32_t sqrDiffB(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef1, int32_t step1,
                            const uint8_t* pRef2, int32_t step2) {
  // Each reference has its own predictor, as the two positions may differ and their state must not
  // mix.
  OwnPred8u<16, Pos1> pred1(pRef1);
  OwnPred8u<16, Pos2> pred2(pRef2);
  // Widening first makes the offset products below pointer-sized, and keeps the sign of a negative
  // step.
  const ptrdiff_t s2 = step2;
  __m128i acc[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
  ownForBandGroups8u<16, 16>(pSrc, srcStep, pRef1, step1,
                             [&](const OwnBand8u& src, const OwnBand8u& ref1, int group, int j) {
                               // At width 16 a group is one row and a band is four rows: group 6
                               // belongs to band 1, which starts at row 4. The third member is the
                               // offset of the band's last row.
                               const OwnBand8u ref2{pRef2 + 4 * (group / 4) * s2, s2, 3 * s2};
                               // The byte average rounds up, so 10 and 13 give 12; it is applied
                               // after each prediction has done its own rounding.
                               const __m128i p = _mm_avg_epu8(pred1.group(ref1, j), pred2.group(ref2, j));
                               acc[group & 1] = _mm_add_epi32(acc[group & 1], sqrDiff(p, ownBandGroup8u<16>(src, j)));
                             });
  return ownSumLanes32(_mm_add_epi32(acc[0], acc[1]));
}

}  // namespace

// Defined here and only declared in the header, so the tables below are what instantiate it; a new
// shape needs an entry that names it.
template <int W, int H, int Pos>
void ownqxviSSD_8u32s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, int32_t* pSSD) {
  *pSSD = ssd8u<W, H, Pos>(pSrc, srcStep, pRef, refStep);
}

template <int Pos1, int Pos2>
void ownqxviSqrDiff16x16B_8u32s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef1, int32_t step1,
                                const uint8_t* pRef2, int32_t step2, int32_t* pSqrDiff) {
  *pSqrDiff = sqrDiffB<Pos1, Pos2>(pSrc, srcStep, pRef1, step1, pRef2, step2);
}

// Entry order must match ownSSDSlot. The extern declaration in the header gives these const tables
// external linkage.
ownSSDKernel* const SSDTable_4x4[4] = {ownqxviSSD_8u32s<4, 4, ownPosFF>, ownqxviSSD_8u32s<4, 4, ownPosFH>,
                                       ownqxviSSD_8u32s<4, 4, ownPosHF>, ownqxviSSD_8u32s<4, 4, ownPosHH>};
ownSSDKernel* const SSDTable_8x8[4] = {ownqxviSSD_8u32s<8, 8, ownPosFF>, ownqxviSSD_8u32s<8, 8, ownPosFH>,
                                       ownqxviSSD_8u32s<8, 8, ownPosHF>, ownqxviSSD_8u32s<8, 8, ownPosHH>};
// The one-reference 16x16 form reuses the SSD template, but ownSqrDiffSlot picks its entry: code 4
// takes FH and code 8 takes HF.
ownSSDKernel* const SqrDiffTable_16x16[4] = {ownqxviSSD_8u32s<16, 16, ownPosFF>, ownqxviSSD_8u32s<16, 16, ownPosFH>,
                                             ownqxviSSD_8u32s<16, 16, ownPosHF>, ownqxviSSD_8u32s<16, 16, ownPosHH>};
// Slot 4 * (mcType1 & 12) / 4 + (mcType2 & 12) / 4.
ownSqrDiffBKernel* const SqrDiffBTable_16x16[16] = {
    ownqxviSqrDiff16x16B_8u32s<0, 0>, ownqxviSqrDiff16x16B_8u32s<0, 1>, ownqxviSqrDiff16x16B_8u32s<0, 2>,
    ownqxviSqrDiff16x16B_8u32s<0, 3>, ownqxviSqrDiff16x16B_8u32s<1, 0>, ownqxviSqrDiff16x16B_8u32s<1, 1>,
    ownqxviSqrDiff16x16B_8u32s<1, 2>, ownqxviSqrDiff16x16B_8u32s<1, 3>, ownqxviSqrDiff16x16B_8u32s<2, 0>,
    ownqxviSqrDiff16x16B_8u32s<2, 1>, ownqxviSqrDiff16x16B_8u32s<2, 2>, ownqxviSqrDiff16x16B_8u32s<2, 3>,
    ownqxviSqrDiff16x16B_8u32s<3, 0>, ownqxviSqrDiff16x16B_8u32s<3, 1>, ownqxviSqrDiff16x16B_8u32s<3, 2>,
    ownqxviSqrDiff16x16B_8u32s<3, 3>};
