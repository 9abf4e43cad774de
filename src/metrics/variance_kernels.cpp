// SSSE3 kernels of the variances and their tables.
//
// Sample sums by sums of absolute byte differences against zero (8-bit) or
// saturating 16-bit column sums (16-bit); squares by multiply-adds of 16-bit
// lanes with themselves. A multiply-add pair of 16-bit squares fits an
// unsigned 32-bit lane (2 * 32768^2 = 2^31), so the 16-bit kernel reads
// those lanes unsigned and adds them in 64 bits.
#include "metrics/metrics_model.h"
#include "metrics/metrics_simd.h"
#include "metrics/variance.h"

namespace {

// Computes block sums and sums of squares with SSE registers, then turns them into variances. The
// 8x8 paths gather S and Q and finish in ownVarianceOfSums; the residual path gathers D and P for
// two side-by-side blocks per eight-row pass and hands them to the store helper. Lane widths
// follow the largest possible sums, so only the 16-bit path needs 64-bit square totals, which this
// function folds into one value.
QXV_INLINE int64_t sumLanes64(__m128i v) { return _mm_cvtsi128_si64(_mm_add_epi64(v, _mm_unpackhi_epi64(v, v))); }

// With 32 samples of 10 and 32 of 12, S is 704 and Q is 7808, giving 122 - 121 = 1.
void varMean8u(const uint8_t* pSrc, int32_t srcStep, int32_t* pVar, int32_t* pSum) {
  const __m128i zero = _mm_setzero_si128();
  __m128i sums = zero, squares = zero;
  for (int y = 0; y < 8; y += 2) {
    const __m128i rows = ownLoad8x2(ownRowPtr(pSrc, srcStep, y), ownRowPtr(pSrc, srcStep, y + 1));
    // Each 64-bit half receives the sum of one row's eight bytes.
    sums = _mm_add_epi64(sums, _mm_sad_epu8(rows, zero));
    // Zero-extension keeps bytes above 127 positive for the signed 16-bit multiply-add.
    const __m128i lo = _mm_unpacklo_epi8(rows, zero), hi = _mm_unpackhi_epi8(rows, zero);
    squares = _mm_add_epi32(squares, _mm_add_epi32(_mm_madd_epi16(lo, lo), _mm_madd_epi16(hi, hi)));
  }
  // S is at most 64 * 255 = 16,320 and Q at most 4,161,600, both exact in single precision.
  const int32_t S = ownSumHalves(sums);
  *pSum = S;
  *pVar = ownVarianceOfSums(S, ownSumLanes32(squares));
}

void varMean16s(const int16_t* pSrc, int32_t srcStep, int32_t* pVar, int32_t* pSum) {
  const __m128i zero = _mm_setzero_si128();
  __m128i columns = zero, squares = zero;
  for (int y = 0; y < 8; ++y) {
    const __m128i row = ownLoad16(ownRowPtr(pSrc, srcStep, y));
    // Saturation makes row order matter. Eight rows of 5000 stop at 32,767 per column, so the sum
    // is 262,136 rather than 320,000.
    columns = _mm_adds_epi16(columns, row);
    const __m128i pairs = _mm_madd_epi16(row, row);  // unsigned 32-bit
    // Interleaving with zero widens without sign; a pair of -32768 samples gives 2^31, which a
    // signed widening would turn negative.
    squares = _mm_add_epi64(squares, _mm_add_epi64(_mm_unpacklo_epi32(pairs, zero), _mm_unpackhi_epi32(pairs, zero)));
  }
  // Multiplying by one widens the column sums to 32 bits before they are added, so this last step
  // cannot saturate.
  const int32_t S = ownSumLanes32(_mm_madd_epi16(columns, _mm_set1_epi16(1)));
  *pSum = S;
  *pVar = ownVarianceOfSums(S, sumLanes64(squares));
}

// One pass of eight rows of a 16-wide residual block: D and P of its left
// and right 8x8 blocks. The predictor carries its state from pass to pass.
template <int Pos>
QXV_INLINE void residualPass(OwnPred8u<16, Pos>& pred, const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef,
                             int32_t refStep, int64_t* D, int64_t* P) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i plusMinus = _mm_setr_epi8(1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1);
  __m128i left = zero, right = zero, predSums = zero;
  // The group number is unused because left and right are separated by byte position, not by
  // group.
  ownForBandGroups8u<16, 8>(pSrc, srcStep, pRef, refStep, [&](const OwnBand8u& src, const OwnBand8u& ref, int, int j) {
    const __m128i p = pred.group(ref, j), s = ownBandGroup8u<16>(src, j);
    // The low eight bytes are the left block's columns and the high eight the right block's, so
    // their differences must stay in separate accumulators.
    const __m128i dl = _mm_maddubs_epi16(_mm_unpacklo_epi8(s, p), plusMinus);
    const __m128i dr = _mm_maddubs_epi16(_mm_unpackhi_epi8(s, p), plusMinus);
    left = _mm_add_epi32(left, _mm_madd_epi16(dl, dl));
    right = _mm_add_epi32(right, _mm_madd_epi16(dr, dr));
    // The two 64-bit halves split the prediction sum the same way, left in the low half.
    predSums = _mm_add_epi64(predSums, _mm_sad_epu8(p, zero));
  });
  D[0] = ownSumLanes32(left);
  D[1] = ownSumLanes32(right);
  // The low 32 bits suffice, as a block's prediction sum is at most 16,320.
  P[0] = _mm_cvtsi128_si32(predSums);
  P[1] = _mm_cvtsi128_si32(_mm_unpackhi_epi64(predSums, predSums));
}

template <int H, int Pos>
QXV_INLINE void varMeanDiff(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                            const int32_t* pSrcSum, int32_t* pVar, int32_t* pMean) {
  // Built once, outside the loop: the second pass continues at row 8, and a predictor rebuilt from
  // pRef would start again from row 0.
  OwnPred8u<16, Pos> pred(pRef);
  for (int pass = 0; pass < H / 8; ++pass) {
    int64_t D[2], P[2];
    residualPass(pred, ownRowPtr(pSrc, srcStep, 8 * pass), srcStep, ownRowPtr(pRef, refStep, 8 * pass), refStep, D, P);
    // For a source sum of 1000, P = 840 and D = 1040, the mean is 160 / 8 = 20 and the variance
    // (1040 - 400) / 64 = 10.
    ownStoreResidualBand(pass, D, P, pSrcSum, pVar, pMean);
  }
}

}  // namespace

void ownqxviVarMean8x8_8u32s(const uint8_t* pSrc, int32_t srcStep, int32_t* pVar, int32_t* pSum) {
  varMean8u(pSrc, srcStep, pVar, pSum);
}

void ownqxviVarMean8x8_16s32s(const int16_t* pSrc, int32_t srcStep, int32_t* pVar, int32_t* pSum) {
  varMean16s(pSrc, srcStep, pVar, pSum);
}

// The tables below instantiate the heights 16 and 8; H must be a multiple of 8 for the passes to
// cover every row.
template <int H, int Pos>
void ownqxviVarMeanDiff_8u32s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                              const int32_t* pSrcSum, int32_t* pVar, int32_t* pMean) {
  varMeanDiff<H, Pos>(pSrc, srcStep, pRef, refStep, pSrcSum, pVar, pMean);
}

ownVarMeanDiffKernel* const VarMeanDiffTable_16x16[4] = {
    ownqxviVarMeanDiff_8u32s<16, ownPosFF>, ownqxviVarMeanDiff_8u32s<16, ownPosFH>,
    ownqxviVarMeanDiff_8u32s<16, ownPosHF>, ownqxviVarMeanDiff_8u32s<16, ownPosHH>};
ownVarMeanDiffKernel* const VarMeanDiffTable_16x8[4] = {
    ownqxviVarMeanDiff_8u32s<8, ownPosFF>, ownqxviVarMeanDiff_8u32s<8, ownPosFH>, ownqxviVarMeanDiff_8u32s<8, ownPosHF>,
    ownqxviVarMeanDiff_8u32s<8, ownPosHH>};

// Half the samples at 10 and half at 13 give S = 2944 and Q = 34,432, so the result is 34,432 -
// 33,856 = 576.
void ownqxviVariance16x16_8u32s(const uint8_t* pSrc, int32_t srcStep, int32_t* pVar) {
  const __m128i zero = _mm_setzero_si128();
  __m128i sums = zero, squares = zero;
  for (int y = 0; y < 16; ++y) {
    const __m128i row = ownLoad16(ownRowPtr(pSrc, srcStep, y));
    sums = _mm_add_epi64(sums, _mm_sad_epu8(row, zero));
    const __m128i lo = _mm_unpacklo_epi8(row, zero), hi = _mm_unpackhi_epi8(row, zero);
    squares = _mm_add_epi32(squares, _mm_add_epi32(_mm_madd_epi16(lo, lo), _mm_madd_epi16(hi, hi)));
  }
  // S can reach 65,280, whose square exceeds 32 bits, hence the 64-bit type. S * S is never
  // negative, so the truncating division equals the floor.
  const int64_t S = ownSumHalves(sums), Q = ownSumLanes32(squares);
  *pVar = static_cast<int32_t>(Q - S * S / 256);
}
