// MPEG-4 quantisation specifications: size queries and initialisers.
//
// The initialisers check every argument and all 64 weights before writing,
// so a failed call leaves the caller's memory as it was.
#include "mpeg4/quant_spec.h"

#include "qxvmd.h"

namespace {

// Reports the size of a quantiser specification and builds one in memory the caller supplies:
// query the size, allocate, then initialise. Inter and intra share one initialiser per direction
// and differ only in the stored tag, which ownQuantSpecOf later compares. Forward objects carry
// reciprocals beside the matrix, inverse ones the weights alone.
QXV_INLINE bool weightsValid(const uint8_t* w) {
  for (int i = 0; i < 64; ++i)
    if (w[i] == 0) return false;
  return true;
}

qxvStatus initFwd(const uint8_t* pQuantMatrix, void* pSpec, int32_t bitsPerPixel, uint32_t tag) {
  if (!pSpec) return qxvStatusMissingPointer;
  if (!ownQuantBitDepthValid_MPEG4(bitsPerPixel)) return qxvStatusRangeViolation;
  // A null matrix is valid and skips this test; a zero weight must stop here because the loop
  // below divides by it.
  if (pQuantMatrix && !weightsValid(pQuantMatrix)) return qxvStatusBadQuantiser;
  // The object may begin up to 15 bytes past pSpec, which the slack in the queried size covers.
  ownQuantFwdLayout* s = ownQuantSpecPlace<ownQuantFwdLayout>(pSpec);
  s->tag = tag;
  s->bitsPerPixel = bitsPerPixel;
  if (pQuantMatrix) {
    for (int i = 0; i < 64; ++i) {
      const uint32_t w = pQuantMatrix[i];
      if (bitsPerPixel <= 8) {
        s->matrix[i] = static_cast<uint16_t>(w / 2);
        // Weight 1 would need 65537, which does not fit 16 bits, so it is stored as 65535. Other
        // weights fit: 2 gives 32769 and 255 gives 258.
        const uint16_t r = static_cast<uint16_t>(w == 1 ? 65535u : 65536u / w + 1);
        // recip is a byte array serving two element types, hence memcpy; the 16-bit form fills
        // only its first 128 bytes.
        std::memcpy(s->recip + 2 * i, &r, sizeof r);
      } else {
        s->matrix[i] = static_cast<uint16_t>(w);
        const float r = static_cast<float>(1.0 / w);
        std::memcpy(s->recip + 4 * i, &r, sizeof r);
      }
    }
  }
  // Without a matrix the arrays keep whatever the memory held, so a reader must test this flag
  // before using them.
  s->hasMatrix = pQuantMatrix ? 1 : 0;
  return qxvStatusOk;
}

qxvStatus initInv(const uint8_t* pQuantMatrix, void* pSpec, int32_t bitsPerPixel, uint32_t tag) {
  if (!pSpec) return qxvStatusMissingPointer;
  if (!ownQuantBitDepthValid_MPEG4(bitsPerPixel)) return qxvStatusRangeViolation;
  if (pQuantMatrix && !weightsValid(pQuantMatrix)) return qxvStatusBadQuantiser;
  ownQuantInvLayout* s = ownQuantSpecPlace<ownQuantInvLayout>(pSpec);
  s->tag = tag;
  s->bitsPerPixel = bitsPerPixel;
  // Inverse weights are widened to 16 bits unhalved at every bit depth, unlike the forward matrix.
  if (pQuantMatrix)
    for (int i = 0; i < 64; ++i) s->matrix[i] = pQuantMatrix[i];
  s->hasMatrix = pQuantMatrix ? 1 : 0;
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviQuantInterGetSize_MPEG4(qxv32s* pSize) {
  if (!pSize) return qxvStatusMissingPointer;
  *pSize = kQuantFwdSpecSize_MPEG4;
  return qxvStatusOk;
}
// Both forward kinds share one layout and so one size. An alias needs its target defined in the
// same translation unit, so the two must stay together.
qxvStatus qxviQuantIntraGetSize_MPEG4(qxv32s* pSize) __attribute__((alias("qxviQuantInterGetSize_MPEG4")));

qxvStatus qxviQuantInvInterGetSize_MPEG4(qxv32s* pSize) {
  if (!pSize) return qxvStatusMissingPointer;
  *pSize = kQuantInvSpecSize_MPEG4;
  return qxvStatusOk;
}
qxvStatus qxviQuantInvIntraGetSize_MPEG4(qxv32s* pSize) __attribute__((alias("qxviQuantInvInterGetSize_MPEG4")));

qxvStatus qxviQuantInterInit_MPEG4(const qxv8u* pQuantMatrix, void* pSpec, qxv32s bitsPerPixel) {
  return initFwd(pQuantMatrix, pSpec, bitsPerPixel, kQuantTagFwdInter);
}
qxvStatus qxviQuantIntraInit_MPEG4(const qxv8u* pQuantMatrix, void* pSpec, qxv32s bitsPerPixel) {
  return initFwd(pQuantMatrix, pSpec, bitsPerPixel, kQuantTagFwdIntra);
}
qxvStatus qxviQuantInvInterInit_MPEG4(const qxv8u* pQuantMatrix, void* pSpec, qxv32s bitsPerPixel) {
  return initInv(pQuantMatrix, pSpec, bitsPerPixel, kQuantTagInvInter);
}
qxvStatus qxviQuantInvIntraInit_MPEG4(const qxv8u* pQuantMatrix, void* pSpec, qxv32s bitsPerPixel) {
  return initInv(pQuantMatrix, pSpec, bitsPerPixel, kQuantTagInvIntra);
}
