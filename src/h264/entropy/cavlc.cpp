// H.264 CAVLC residual block decoding (H.264 9.2): coeff_token, trailing-one
// signs, levels, total_zeros and run_before, read from a word read cursor
// with the caller's decode tables, written into the coefficient cursor.
//
// Coefficient cursor: the caller's pointer into a packed buffer. A block with
// TotalCoeff >= 1 is cleared, filled and takes exactly its element count (16
// for 4x4 blocks, AC blocks included, 4 for 2x2 and 8 for 2x4 chroma DC);
// the pointer then moves past it. A block with TotalCoeff 0 takes nothing.
//
// Corrupt data returns qxvStatusCodeNotInTable with the bit cursor as it was
// at entry: a code the caller's table does not hold, a TotalCoeff above the
// block's capacity, TrailingOnes above 3, TotalCoeff + TotalZeros above the
// capacity, a negative run, or a level_prefix above 32 (33 zero bits).
// Writes stay inside the block (the caller's scan entries are masked to it),
// the level store and pNumCoeff.
//
// Reads: every read, the level_prefix scan included, looks at the cursor's
// current word and at most the next one, on any input. A decode that fails
// therefore loads nothing beyond the word after the one in which its failing
// read starts, and a caller needs one readable word past the last word that
// holds stream bits, whatever those bits are.
#include <cstdint>

#include "core/common.h"
#include "generic/bitstream.h"
#include "generic/huffman.h"
#include "h264/entropy/cavlc.h"

namespace {

// The longest level_prefix the decoders accept (a 29-bit level_suffix).
// Valid streams stay far below it; 33 zero bits are corrupt data. The
// decision needs at most 33 bits from the start of the prefix, so it never
// looks past the word after the cursor's current one.
constexpr int kMaxLevelPrefix = 32;

enum class ownCavlcKind { Block4x4, ChromaDc2x2, ChromaDc2x4 };

template <ownCavlcKind K>
constexpr int kCavlcElements = K == ownCavlcKind::Block4x4 ? 16 : (K == ownCavlcKind::ChromaDc2x2 ? 4 : 8);

// Element of the block that scan position `pos` maps to.
template <ownCavlcKind K>
QXV_INLINE int ownCavlcElement(int pos, const int32_t* pScan) {
  if constexpr (K == ownCavlcKind::Block4x4)
    return pScan[pos & 15] & 15;
  else if constexpr (K == ownCavlcKind::ChromaDc2x2)
    return pos & 3;
  else
    return ChromaDC2x4Scan_H264[pos & 7];
}

// level_prefix: the zero bits before the next 1, and the cursor moved past
// that 1; kMaxLevelPrefix + 1 (cursor unspecified) for a longer run. Looks
// at the current word and the next one only.
static_assert(kMaxLevelPrefix == 32, "the scan decides from one 32-bit peek and the bit after it");
QXV_INLINE int ownLevelPrefix(ownWordReader& r) {
  const uint32_t v = r.peek(32);
  if (v) {
    const int z = __builtin_clz(v);
    r.skip(z + 1);
    return z;
  }
  // 32 zeros: the bit after them is bit r.bit of the next word, which the
  // peek has already loaded; no read reaches the word after it.
  if (!((r.word[1] >> r.bit) & 1u)) return kMaxLevelPrefix + 1;
  r.skip(32);
  r.skip(1);
  return 32;
}

// Decodes the levels trailingOnes .. totalCoeff - 1 of the level store (H.264
// 9.2.2.1). levelCode, magnitudes and prevAbs are 32-bit quantities (the
// largest levelCode, at level_prefix 32, is below 2^30), so escape levels
// are parsed at full width; the 16-bit decoders keep the low 16 bits of
// each level when they store it.
// Returns false on a level_prefix beyond kMaxLevelPrefix.
bool ownCavlcDecodeLevels(ownWordReader& r, int totalCoeff, int trailingOnes, int32_t* store) {
  int suffixLength = (totalCoeff > 10 && trailingOnes < 3) ? 1 : 0;
  uint32_t bonus = trailingOnes < 3 ? 1u : 0u;
  uint32_t prevAbs = 0;
  for (int i = trailingOnes, j = 0; i < totalCoeff; ++i, ++j) {
    if (j == 1 && prevAbs > 3)
      suffixLength = 2;
    else if (suffixLength < 6 && prevAbs > SuffixLengthThresholds_CAVLC[suffixLength])
      ++suffixLength;

    const int prefix = ownLevelPrefix(r);
    if (prefix > kMaxLevelPrefix) return false;
    uint32_t magnitude;
    bool negative;
    if (prefix <= 15) {
      const int n = LevelSuffixLength_CAVLC.v[suffixLength][prefix];
      const uint32_t s = n > 0 ? r.take(n) : static_cast<uint32_t>(prefix);
      magnitude = (s >> 1) + static_cast<uint32_t>(LevelBase_CAVLC.v[suffixLength][prefix]) + bonus;
      negative = (s & 1) != 0;
    } else {
      const uint32_t suffix = r.take(prefix - 3);
      const uint32_t levelCode = (15u << suffixLength) + suffix +
                                 static_cast<uint32_t>(LevelEscapeOffset_CAVLC[suffixLength]) +
                                 (1u << (prefix - 3)) - 4096u + 2u * bonus;
      // (levelCode + 2) >> 1 for even codes, -((levelCode + 1) >> 1) for odd.
      magnitude = (levelCode >> 1) + 1;
      negative = (levelCode & 1) != 0;
    }
    store[i] = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    prevAbs = magnitude;
    bonus = 0;
  }
  return true;
}

// Everything after coeff_token. `r` stands after coeff_token; the caller's
// cursor is still as it was at entry.
template <ownCavlcKind K, class Coeff>
qxvStatus ownCavlcDecodeResidual(ownWordReader r, qxv32u** ppBitStream, qxv32s* pBitOffset, qxv16s* pNumCoeff,
                                 Coeff** ppCoeffs, int totalCoeff, int trailingOnes, int capacity,
                                 int positionOffset, const qxv32u* const* ppTotalZerosTables,
                                 const qxv32u* const* ppRunBeforeTables, const qxv32s* pScan) {
  constexpr int kElements = kCavlcElements<K>;
  if (totalCoeff > capacity || trailingOnes > 3) return qxvStatusCodeNotInTable;
  *pNumCoeff = static_cast<qxv16s>(totalCoeff);

  int32_t levels[16];
  if (trailingOnes > 0) {
    // Signs of the trailing ones, highest scan position first; 1 is -1.
    const uint32_t signs = r.take(trailingOnes);
    for (int i = 0; i < trailingOnes; ++i) levels[i] = ((signs >> (trailingOnes - 1 - i)) & 1) ? -1 : 1;
  }
  if (totalCoeff == 0) {
    r.store(ppBitStream, pBitOffset);
    return qxvStatusOk;
  }

  Coeff* block = *ppCoeffs;
  for (int e = 0; e < kElements; ++e) block[e] = 0;
  if (!ownCavlcDecodeLevels(r, totalCoeff, trailingOnes, levels)) return qxvStatusCodeNotInTable;

  int totalZeros = 0;
  if (totalCoeff < capacity) {
    const qxv32u* table = ppTotalZerosTables[totalCoeff];
    if (!table) {
      r.store(ppBitStream, pBitOffset);
      return qxvStatusMissingPointer;
    }
    totalZeros = ownHuffmanDecode(r, table);
    if (totalZeros == kOwnHuffmanNoCode || totalZeros < 0 || totalCoeff + totalZeros > capacity)
      return qxvStatusCodeNotInTable;
  }

  int zerosLeft = totalZeros;
  for (int k = 0; k < totalCoeff; ++k) {
    const int coeffsLeft = totalCoeff - k;
    int run = zerosLeft;
    if (coeffsLeft > 1 && zerosLeft > 0) {
      const qxv32u* table = ppRunBeforeTables[zerosLeft];
      if (!table) {
        r.store(ppBitStream, pBitOffset);
        return qxvStatusMissingPointer;
      }
      run = ownHuffmanDecode(r, table);
      if (run == kOwnHuffmanNoCode || run < 0) return qxvStatusCodeNotInTable;
    }
    block[ownCavlcElement<K>(coeffsLeft + zerosLeft - 1 + positionOffset, pScan)] = static_cast<Coeff>(levels[k]);
    zerosLeft -= run < zerosLeft ? run : zerosLeft;
  }

  *ppCoeffs = block + kElements;
  r.store(ppBitStream, pBitOffset);
  return qxvStatusOk;
}

// coeff_token through a caller table: (TotalCoeff << 8) | TrailingOnes.
QXV_INLINE bool ownCoeffTokenFromTable(ownWordReader& r, const qxv32u* table, int& totalCoeff, int& trailingOnes) {
  const int32_t payload = ownHuffmanDecode(r, table);
  if (payload == kOwnHuffmanNoCode) return false;
  totalCoeff = (payload >> 8) & 0xFF;
  trailingOnes = payload & 0xFF;
  return true;
}

template <class Coeff>
qxvStatus ownDecodeCavlc4x4(qxv32u** ppBitStream, qxv32s* pBitOffset, qxv16s* pNumCoeff, Coeff** ppCoeffs,
                            qxv32s nC, qxv16s maxCoeff, const qxv32u* const* ppCoeffTokenTables,
                            const qxv32u* const* ppTotalZerosTables, const qxv32u* const* ppRunBeforeTables,
                            const qxv32s* pScan) {
  if (!ppBitStream || !pBitOffset || !ppCoeffs || !pNumCoeff || !ppCoeffTokenTables || !ppTotalZerosTables ||
      !ppRunBeforeTables || !pScan || !*ppBitStream || !*ppCoeffs)
    return qxvStatusMissingPointer;
  if (maxCoeff != 15 && maxCoeff != 16) return qxvStatusRangeViolation;
  if (nC < 0) return qxvStatusRangeViolation;

  ownWordReader r = ownWordReader::load(ppBitStream, pBitOffset);
  int totalCoeff = 0, trailingOnes = 0;
  if (nC < 8) {
    const qxv32u* table = ppCoeffTokenTables[nC < 2 ? 0 : (nC < 4 ? 1 : 2)];
    if (!table) return qxvStatusMissingPointer;
    if (!ownCoeffTokenFromTable(r, table, totalCoeff, trailingOnes)) return qxvStatusCodeNotInTable;
  } else {
    // Fixed-length coeff_token xxxxyy: TotalCoeff xxxx + 1, TrailingOnes yy;
    // 000011 is TotalCoeff 0.
    const uint32_t v = r.take(6);
    if (v != 3) {
      totalCoeff = static_cast<int>(v >> 2) + 1;
      trailingOnes = static_cast<int>(v & 3);
    }
  }
  return ownCavlcDecodeResidual<ownCavlcKind::Block4x4>(r, ppBitStream, pBitOffset, pNumCoeff, ppCoeffs,
                                                        totalCoeff, trailingOnes, maxCoeff, 16 - maxCoeff,
                                                        ppTotalZerosTables, ppRunBeforeTables, pScan);
}

// Chroma DC through the tables (2x2 and 2x4; the 32-bit 2x2 decoder and the
// table path of the 16-bit one).
template <ownCavlcKind K, class Coeff>
qxvStatus ownDecodeCavlcChromaDc(qxv32u** ppBitStream, qxv32s* pBitOffset, qxv16s* pNumCoeff, Coeff** ppCoeffs,
                                 const qxv32u* pCoeffTokenTable, const qxv32u* const* ppTotalZerosTables,
                                 const qxv32u* const* ppRunBeforeTables) {
  if (!ppBitStream || !pBitOffset || !pNumCoeff || !ppCoeffs || !pCoeffTokenTable || !ppTotalZerosTables ||
      !ppRunBeforeTables || !*ppBitStream || !*ppCoeffs)
    return qxvStatusMissingPointer;
  ownWordReader r = ownWordReader::load(ppBitStream, pBitOffset);
  int totalCoeff = 0, trailingOnes = 0;
  if (!ownCoeffTokenFromTable(r, pCoeffTokenTable, totalCoeff, trailingOnes)) return qxvStatusCodeNotInTable;
  return ownCavlcDecodeResidual<K>(r, ppBitStream, pBitOffset, pNumCoeff, ppCoeffs, totalCoeff, trailingOnes,
                                   kCavlcElements<K>, 0, ppTotalZerosTables, ppRunBeforeTables, nullptr);
}

}  // namespace

qxvStatus qxviDecodeCAVLCCoeffs_H264_1u16s(qxv32u** ppBitStream, qxv32s* pBitOffset, qxv16s* pNumCoeff,
                                           qxv16s** ppCoeffs, qxv32s nC, qxv16s maxCoeff,
                                           const qxv32u* const* ppCoeffTokenTables,
                                           const qxv32u* const* ppTotalZerosTables,
                                           const qxv32u* const* ppRunBeforeTables, const qxv32s* pScan) {
  return ownDecodeCavlc4x4(ppBitStream, pBitOffset, pNumCoeff, ppCoeffs, nC, maxCoeff, ppCoeffTokenTables,
                           ppTotalZerosTables, ppRunBeforeTables, pScan);
}

qxvStatus qxviDecodeCAVLCCoeffs_H264_1u32s(qxv32u** ppBitStream, qxv32s* pBitOffset, qxv16s* pNumCoeff,
                                           qxv32s** ppCoeffs, qxv32s nC, qxv16s maxCoeff,
                                           const qxv32u* const* ppCoeffTokenTables,
                                           const qxv32u* const* ppTotalZerosTables,
                                           const qxv32u* const* ppRunBeforeTables, const qxv32s* pScan) {
  return ownDecodeCavlc4x4(ppBitStream, pBitOffset, pNumCoeff, ppCoeffs, nC, maxCoeff, ppCoeffTokenTables,
                           ppTotalZerosTables, ppRunBeforeTables, pScan);
}

qxvStatus qxviDecodeCAVLCChromaDcCoeffs_H264_1u16s(qxv32u** ppBitStream, qxv32s* pBitOffset, qxv16s* pNumCoeff,
                                                   qxv16s** ppCoeffs, const qxv32u* pCoeffTokenTable,
                                                   const qxv32u* const* ppTotalZerosTables,
                                                   const qxv32u* const* ppRunBeforeTables) {
  if (!ppBitStream || !pBitOffset || !pNumCoeff || !*ppBitStream) return qxvStatusMissingPointer;
  // coeff_token 1 (one trailing one) and 01 (no coefficient) are decoded
  // here directly; for the first, the sign and the 2x2 total_zeros follow.
  ownWordReader r = ownWordReader::load(ppBitStream, pBitOffset);
  const uint32_t v = r.peek(5);
  if (v & 0x10) {
    if (!ppCoeffs || !*ppCoeffs) return qxvStatusMissingPointer;
    qxv16s* block = *ppCoeffs;
    *ppCoeffs = block + 4;
    for (int e = 0; e < 4; ++e) block[e] = 0;
    const uint8_t* shortCode = ChromaDCShortCode_CAVLC[v & 7];
    block[shortCode[0]] = (v & 0x08) ? -1 : 1;
    r.skip(shortCode[1]);
    *pNumCoeff = 1;
    r.store(ppBitStream, pBitOffset);
    return qxvStatusOk;
  }
  if ((v >> 3) == 1) {
    *pNumCoeff = 0;
    r.skip(2);
    r.store(ppBitStream, pBitOffset);
    return qxvStatusOk;
  }
  return ownDecodeCavlcChromaDc<ownCavlcKind::ChromaDc2x2>(ppBitStream, pBitOffset, pNumCoeff, ppCoeffs,
                                                           pCoeffTokenTable, ppTotalZerosTables, ppRunBeforeTables);
}

qxvStatus qxviDecodeCAVLCChromaDcCoeffs_H264_1u32s(qxv32u** ppBitStream, qxv32s* pBitOffset, qxv16s* pNumCoeff,
                                                   qxv32s** ppCoeffs, const qxv32u* pCoeffTokenTable,
                                                   const qxv32u* const* ppTotalZerosTables,
                                                   const qxv32u* const* ppRunBeforeTables) {
  return ownDecodeCavlcChromaDc<ownCavlcKind::ChromaDc2x2>(ppBitStream, pBitOffset, pNumCoeff, ppCoeffs,
                                                           pCoeffTokenTable, ppTotalZerosTables, ppRunBeforeTables);
}

qxvStatus qxviDecodeCAVLCChroma422DcCoeffs_H264_1u16s(qxv32u** ppBitStream, qxv32s* pBitOffset,
                                                      qxv16s* pNumCoeff, qxv16s** ppCoeffs,
                                                      const qxv32u* pCoeffTokenTable,
                                                      const qxv32u* const* ppTotalZerosTables,
                                                      const qxv32u* const* ppRunBeforeTables) {
  return ownDecodeCavlcChromaDc<ownCavlcKind::ChromaDc2x4>(ppBitStream, pBitOffset, pNumCoeff, ppCoeffs,
                                                           pCoeffTokenTable, ppTotalZerosTables, ppRunBeforeTables);
}

qxvStatus qxviDecodeCAVLCChroma422DcCoeffs_H264_1u32s(qxv32u** ppBitStream, qxv32s* pBitOffset,
                                                      qxv16s* pNumCoeff, qxv32s** ppCoeffs,
                                                      const qxv32u* pCoeffTokenTable,
                                                      const qxv32u* const* ppTotalZerosTables,
                                                      const qxv32u* const* ppRunBeforeTables) {
  return ownDecodeCavlcChromaDc<ownCavlcKind::ChromaDc2x4>(ppBitStream, pBitOffset, pNumCoeff, ppCoeffs,
                                                           pCoeffTokenTable, ppTotalZerosTables, ppRunBeforeTables);
}

// ---------------------------------------------------------------------------
// H.264 CAVLC syntax elements of one quantised block, for encoders: the
// block is walked in reverse scan order and the values behind coeff_token,
// the trailing-one signs, the levels, total_zeros and run_before returned.
// No bits are written.

namespace {

// Walks `count` positions, elementAt(i) being the coefficient at the i-th
// position visited (highest scan position first).
template <class Coeff, class ElementAt>
void ownCavlcSyntax(int count, ElementAt elementAt, qxv8u* pTrailingOnes, qxv8u* pTrailingOneSigns,
                    qxv8u* pNumCoeffs, qxv8u* pTotalZeros, Coeff* pLevels, qxv8u* pRuns) {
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
      signs = (signs << 1) | (c < 0 ? 1u : 0u);
      counting = trailingOnes < 3;
    } else {
      pLevels[totalCoeff - trailingOnes] = c;
      counting = false;
    }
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

template <class Coeff, class Index>
qxvStatus ownEncodeCavlc4x4(const Coeff* pSrc, Index firstIdx, const qxv32s* pScan, Index lastIdx,
                            qxv8u* pTrailingOnes, qxv8u* pTrailingOneSigns, qxv8u* pNumCoeffs,
                            qxv8u* pTotalZeros, Coeff* pLevels, qxv8u* pRuns) {
  if (!pSrc || !pTrailingOnes || !pTrailingOneSigns || !pNumCoeffs || !pTotalZeros || !pLevels || !pRuns || !pScan)
    return qxvStatusMissingPointer;
  if (lastIdx > 15 || lastIdx < firstIdx || firstIdx < 0) return qxvStatusRangeViolation;
  const int last = static_cast<int>(lastIdx);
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
  ownCavlcSyntax<Coeff>(
      N, [&](int i) { return pSrc[N == 4 ? 3 - i : ChromaDC2x4Scan_H264[7 - i]]; }, pTrailingOnes,
      pTrailingOneSigns, pNumCoeffs, pTotalZeros, pLevels, pRuns);
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviEncodeCoeffsCAVLC_H264_16s(const qxv16s* pSrc, qxv8u firstIdx, const qxv32s* pScan, qxv8u lastIdx,
                                         qxv8u* pTrailingOnes, qxv8u* pTrailingOneSigns, qxv8u* pNumCoeffs,
                                         qxv8u* pTotalZeros, qxv16s* pLevels, qxv8u* pRuns) {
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
  return ownEncodeCavlcChromaDc<8>(pSrc, pTrailingOnes, pTrailingOneSigns, pNumCoeffs, pTotalZeros, pLevels, pRuns);
}

qxvStatus qxviEncodeCoeffsCAVLCChromaDC2x4_H264_32s(const qxv32s* pSrc, qxv8u* pTrailingOnes,
                                                    qxv8u* pTrailingOneSigns, qxv8u* pNumCoeffs,
                                                    qxv8u* pTotalZeros, qxv32s* pLevels, qxv8u* pRuns) {
  return ownEncodeCavlcChromaDc<8>(pSrc, pTrailingOnes, pTrailingOneSigns, pNumCoeffs, pTotalZeros, pLevels, pRuns);
}
