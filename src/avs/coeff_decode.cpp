// AVS coefficient decoding exports: -8 for a null cursor word pointer (or
// the word pointer behind it), bit index, count or block, in that order;
// then the decoder.
#include "avs/coeff_decode.h"

#include "qxvmd.h"

namespace {

QXV_INLINE qxvStatus decode(ownAvsBlockKind kind, qxv32u** ppBitStream, qxv32s* pOffset, qxv32u* pNumCoeff,
                            qxv16s* pDstBlock, qxv32u scanType) {
  if (!ppBitStream || !*ppBitStream || !pOffset || !pNumCoeff || !pDstBlock) return qxvStatusMissingPointer;
  return ownqxviDecodeBlock_AVS(kind, ppBitStream, pOffset, pNumCoeff, pDstBlock, scanType);
}

}  // namespace

qxvStatus qxviDecodeLumaBlockIntra_AVS_1u16s(qxv32u** ppBitStream, qxv32s* pBitOffset, qxv32u* pNumCoeff,
                                             qxv16s* pDstBlock, qxv32u scanType) {
  return decode(ownAvsBlockKind::LumaIntra, ppBitStream, pBitOffset, pNumCoeff, pDstBlock, scanType);
}

qxvStatus qxviDecodeLumaBlockInter_AVS_1u16s(qxv32u** ppBitStream, qxv32s* pBitOffset, qxv32u* pNumCoeff,
                                             qxv16s* pDstBlock, qxv32u scanType) {
  return decode(ownAvsBlockKind::LumaInter, ppBitStream, pBitOffset, pNumCoeff, pDstBlock, scanType);
}

qxvStatus qxviDecodeChromaBlock_AVS_1u16s(qxv32u** ppBitStream, qxv32s* pBitOffset, qxv32u* pNumCoeff,
                                          qxv16s* pDstBlock, qxv32u scanType) {
  return decode(ownAvsBlockKind::Chroma, ppBitStream, pBitOffset, pNumCoeff, pDstBlock, scanType);
}
