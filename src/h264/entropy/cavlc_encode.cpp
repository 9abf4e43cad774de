// H.264 CAVLC syntax elements of one quantised block, for encoders: the
// block is walked in reverse scan order and the values behind coeff_token,
// the trailing-one signs, the levels, total_zeros and run_before returned.
// No bits are written.
#include <cstdint>

#include "core/common.h"
#include "h264/entropy/cavlc.h"

namespace {

// Walks `count` positions, elementAt(i) being the coefficient at the i-th
// position visited (highest scan position first).
template <class Coeff, class ElementAt>
void ownCavlcSyntax(int count, ElementAt elementAt, qxv8u* pTrailingOnes, qxv8u* pTrailingOneSigns,
                    qxv8u* pNumCoeffs, qxv8u* pTotalZeros, Coeff* pLevels, qxv8u* pRuns) {
  // The run counter holds the zeros met since the last non-zero coefficient. Visiting 0, 1, 0, -1,
  // 3, 0 gives two trailing ones with signs 01, the single level 3, runs 1 and 0, and total zeros
  // 2; the leading 0 is counted nowhere.
  int trailingOnes = 0, totalCoeff = 0, run = 0, zeroSum = 0;
  unsigned signs = 0;
  bool counting = true;
  for (int i = 0; i < count; ++i) {
    const Coeff c = elementAt(i);
    if (c == 0) {
      ++run;
      continue;
    }
    if (counting && (c == 1 || c == -1)) {
      ++trailingOnes;
      // The first trailing one visited ends in the highest of the sign bits used, the order in
      // which the decoder reads them back.
      signs = (signs << 1) | (c < 0 ? 1u : 0u);
      // At most three are taken as trailing ones. A fourth 1 or -1 goes to pLevels like any other
      // value, and so does each one met after a larger level.
      counting = trailingOnes < 3;
    } else {
      // Each earlier coefficient was either a trailing one or a level, so the difference is the
      // number of levels already stored and pLevels fills from index 0 without gaps.
      pLevels[totalCoeff - trailingOnes] = c;
      counting = false;
    }
    // A run belongs to the coefficient visited before it and is known only when the next one
    // arrives, hence the index one back. Zeros ahead of the first coefficient are dropped here by
    // the reset of run. The last coefficient gets no pRuns entry; the zeros after it only enter
    // the total.
    if (totalCoeff > 0) {
      pRuns[totalCoeff - 1] = static_cast<qxv8u>(run);
      zeroSum += run;
    }
    ++totalCoeff;
    run = 0;
  }
  *pTrailingOnes = static_cast<qxv8u>(trailingOnes);
  *pTrailingOneSigns = static_cast<qxv8u>(signs);
  *pNumCoeffs = static_cast<qxv8u>(totalCoeff);
  *pTotalZeros = static_cast<qxv8u>(run + zeroSum);
}

// Both bounds are inclusive scan positions. A block without its DC coefficient is described by
// firstIdx 1, which leaves position 0 out of the walk and out of total zeros.
template <class Coeff, class Index>
qxvStatus ownEncodeCavlc4x4(const Coeff* pSrc, Index firstIdx, const qxv32s* pScan, Index lastIdx,
                            qxv8u* pTrailingOnes, qxv8u* pTrailingOneSigns, qxv8u* pNumCoeffs,
                            qxv8u* pTotalZeros, Coeff* pLevels, qxv8u* pRuns) {
  if (!pSrc || !pTrailingOnes || !pTrailingOneSigns || !pNumCoeffs || !pTotalZeros || !pLevels || !pRuns || !pScan)
    return qxvStatusMissingPointer;
  // After this check the count is 1 to 16 and each index into pScan lies in 0..15. The entries of
  // pScan are used as they are, so they must be valid indices into pSrc.
  if (lastIdx > 15 || lastIdx < firstIdx || firstIdx < 0) return qxvStatusRangeViolation;
  const int last = static_cast<int>(lastIdx);
  // Step i reads scan position last - i: bounds 1 and 15 give 15 steps, from position 15 down to
  // 1.
  ownCavlcSyntax<Coeff>(
      last - static_cast<int>(firstIdx) + 1, [&](int i) { return pSrc[pScan[last - i]]; }, pTrailingOnes,
      pTrailingOneSigns, pNumCoeffs, pTotalZeros, pLevels, pRuns);
  return qxvStatusOk;
}

// Chroma DC: 2x2 blocks are walked 3, 2, 1, 0; 2x4 blocks backwards along
// their scan.
template <int N, class Coeff>
qxvStatus ownEncodeCavlcChromaDc(const Coeff* pSrc, qxv8u* pTrailingOnes, qxv8u* pTrailingOneSigns,
                                 qxv8u* pNumCoeffs, qxv8u* pTotalZeros, Coeff* pLevels, qxv8u* pRuns) {
  if (!pSrc || !pTrailingOnes || !pTrailingOneSigns || !pNumCoeffs || !pTotalZeros || !pLevels || !pRuns)
    return qxvStatusMissingPointer;
  // For 2x4 the table read backwards visits raster indices 7, 5, 3, 6, 4, 1, 2, 0.
  ownCavlcSyntax<Coeff>(
      N, [&](int i) { return pSrc[N == 4 ? 3 - i : ChromaDC2x4Scan_H264[7 - i]]; }, pTrailingOnes,
      pTrailingOneSigns, pNumCoeffs, pTotalZeros, pLevels, pRuns);
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviEncodeCoeffsCAVLC_H264_16s(const qxv16s* pSrc, qxv8u firstIdx, const qxv32s* pScan, qxv8u lastIdx,
                                         qxv8u* pTrailingOnes, qxv8u* pTrailingOneSigns, qxv8u* pNumCoeffs,
                                         qxv8u* pTotalZeros, qxv16s* pLevels, qxv8u* pRuns) {
  // The byte bounds are widened so that the range check and the count work on int, as in the
  // 32-bit variant.
  return ownEncodeCavlc4x4(pSrc, static_cast<int>(firstIdx), pScan, static_cast<int>(lastIdx), pTrailingOnes,
                           pTrailingOneSigns, pNumCoeffs, pTotalZeros, pLevels, pRuns);
}

qxvStatus qxviEncodeCoeffsCAVLC_H264_32s(const qxv32s* pSrc, qxv32s firstIdx, const qxv32s* pScan, qxv32s lastIdx,
                                         qxv8u* pTrailingOnes, qxv8u* pTrailingOneSigns, qxv8u* pNumCoeffs,
                                         qxv8u* pTotalZeros, qxv32s* pLevels, qxv8u* pRuns) {
  return ownEncodeCavlc4x4(pSrc, firstIdx, pScan, lastIdx, pTrailingOnes, pTrailingOneSigns, pNumCoeffs,
                           pTotalZeros, pLevels, pRuns);
}

qxvStatus qxviEncodeChromaDcCoeffsCAVLC_H264_16s(const qxv16s* pSrc, qxv8u* pTrailingOnes,
                                                 qxv8u* pTrailingOneSigns, qxv8u* pNumCoeffs, qxv8u* pTotalZeros,
                                                 qxv16s* pLevels, qxv8u* pRuns) {
  // The template argument is the number of coefficients read from pSrc, here the four of a 2x2
  // block.
  return ownEncodeCavlcChromaDc<4>(pSrc, pTrailingOnes, pTrailingOneSigns, pNumCoeffs, pTotalZeros, pLevels, pRuns);
}

qxvStatus qxviEncodeCoeffsCAVLCChromaDC2x2_H264_32s(const qxv32s* pSrc, qxv8u* pTrailingOnes,
                                                    qxv8u* pTrailingOneSigns, qxv8u* pNumCoeffs,
                                                    qxv8u* pTotalZeros, qxv32s* pLevels, qxv8u* pRuns) {
  return ownEncodeCavlcChromaDc<4>(pSrc, pTrailingOnes, pTrailingOneSigns, pNumCoeffs, pTotalZeros, pLevels, pRuns);
}

qxvStatus qxviEncodeCoeffsCAVLCChromaDC2x4_H264_16s(const qxv16s* pSrc, qxv8u* pTrailingOnes,
                                                    qxv8u* pTrailingOneSigns, qxv8u* pNumCoeffs,
                                                    qxv8u* pTotalZeros, qxv16s* pLevels, qxv8u* pRuns) {
  // Eight coefficients are read in raster order of a block 2 wide and 4 tall; the scan is applied
  // inside the walk.
  return ownEncodeCavlcChromaDc<8>(pSrc, pTrailingOnes, pTrailingOneSigns, pNumCoeffs, pTotalZeros, pLevels, pRuns);
}

qxvStatus qxviEncodeCoeffsCAVLCChromaDC2x4_H264_32s(const qxv32s* pSrc, qxv8u* pTrailingOnes,
                                                    qxv8u* pTrailingOneSigns, qxv8u* pNumCoeffs,
                                                    qxv8u* pTotalZeros, qxv32s* pLevels, qxv8u* pRuns) {
  return ownEncodeCavlcChromaDc<8>(pSrc, pTrailingOnes, pTrailingOneSigns, pNumCoeffs, pTotalZeros, pLevels, pRuns);
}
