// Block difference kernels: 8-bit rows widened to 16-bit lanes and
// subtracted (the SAD form adds the sum of absolute byte differences of the
// same rows), 16-bit rows subtracted with wrap-around.
#include "core/block_diff.h"

#include <cstring>

#include "core/block_simd.h"

namespace {

// Subtracts blocks a row at a time in vector registers. The 8- and 16-wide 8-bit kernels go
// through sub, which tests the destination's alignment once and picks the matching instance of
// subRows, so the row loop itself holds no such branch. The 8x8 16-bit kernel chooses between two
// instances of sub8x8_16u in the same way, while the 4x4 kernels store 8 bytes a row and need no
// choice. In each loop both source rows are loaded before the result of that row is stored.
template <int W, int H, bool AlignedDst, bool WithSad>
QXV_INLINE int32_t subRows(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                           int16_t* pDst, int32_t dstStep) {
  __m128i sad = _mm_setzero_si128();
  for (int y = 0; y < H; ++y) {
    const __m128i a = ownLoadRow<W>(ownRowPtr(pSrc1, src1Step, y));
    const __m128i b = ownLoadRow<W>(ownRowPtr(pSrc2, src2Step, y));
    int16_t* d = ownRowPtr(pDst, dstStep, y);
    ownStore16If<AlignedDst>(d, ownDiffLo_8u16s(a, b));
    if constexpr (W == 16) ownStore16If<AlignedDst>(d + 8, ownDiffHi_8u16s(a, b));
    // The instruction leaves one sum for each 8-byte half, in the low bits of its 64-bit lane.
    // Over an 8x8 block the total is at most 64 * 255 = 16320, so 32-bit additions cannot
    // overflow.
    if constexpr (WithSad) sad = _mm_add_epi32(sad, _mm_sad_epu8(a, b));
  }
  // For 16-wide rows the sum of the right half sits in the upper lane and must be folded down
  // before the low 32 bits are taken. For 8-wide rows the upper bytes are loaded as zero, so the
  // low lane is already complete.
  if constexpr (W == 16) sad = _mm_add_epi32(sad, _mm_unpackhi_epi64(sad, sad));
  return _mm_cvtsi128_si32(sad);
}

template <int W, int H, bool WithSad>
QXV_INLINE int32_t sub(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                       int16_t* pDst, int32_t dstStep) {
  // Only the destination decides, since subRows loads its sources unaligned. The step counts too:
  // a pointer at 32 with step 24 would put row 1 at 56, off the boundary.
  if (ownRowsAligned16(pDst, dstStep))
    return subRows<W, H, true, WithSad>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  return subRows<W, H, false, WithSad>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}

template <bool Aligned>
QXV_INLINE void sub8x8_16u(const uint16_t* pSrc1, int32_t src1Step, const uint16_t* pSrc2, int32_t src2Step,
                           int16_t* pDst, int32_t dstStep) {
  for (int y = 0; y < 8; ++y)
    ownStore16If<Aligned>(ownRowPtr(pDst, dstStep, y),
                          _mm_sub_epi16(ownLoad16If<Aligned>(ownRowPtr(pSrc1, src1Step, y)),
                                        ownLoad16If<Aligned>(ownRowPtr(pSrc2, src2Step, y))));
}

}  // namespace

void ownqxviSub4x4_8u16s(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step, int16_t* pDst,
                         int32_t dstStep) {
  for (int y = 0; y < 4; ++y)
    ownStore8(ownRowPtr(pDst, dstStep, y),
              ownDiffLo_8u16s(ownLoad4(ownRowPtr(pSrc1, src1Step, y)), ownLoad4(ownRowPtr(pSrc2, src2Step, y))));
}

void ownqxviSub8x8_8u16s(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                         int16_t* pDst, int32_t dstStep) {
  sub<8, 8, false>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}

void ownqxviSub16x16_8u16s(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                           int16_t* pDst, int32_t dstStep) {
  sub<16, 16, false>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}

void ownqxviSubSAD8x8_8u16s(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                            int16_t* pDst, int32_t dstStep, int32_t* pSAD) {
  const int32_t sad = sub<8, 8, true>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  // Copied bytewise, so pSAD need not be aligned for a 32-bit store.
  std::memcpy(pSAD, &sad, sizeof(sad));
}

void ownqxviSub4x4_16u16s(const uint16_t* pSrc1, int32_t src1Step, const uint16_t* pSrc2, int32_t src2Step,
                          int16_t* pDst, int32_t dstStep) {
  for (int y = 0; y < 4; ++y)
    ownStore8(ownRowPtr(pDst, dstStep, y),
              _mm_sub_epi16(ownLoad8(ownRowPtr(pSrc1, src1Step, y)), ownLoad8(ownRowPtr(pSrc2, src2Step, y))));
}

void ownqxviSub8x8_16u16s(const uint16_t* pSrc1, int32_t src1Step, const uint16_t* pSrc2, int32_t src2Step,
                          int16_t* pDst, int32_t dstStep) {
  // One flag governs both loads and the store in sub8x8_16u, so a single misaligned plane sends
  // all three down the unaligned path.
  if (ownRowsAligned16(pSrc1, src1Step) && ownRowsAligned16(pSrc2, src2Step) && ownRowsAligned16(pDst, dstStep))
    sub8x8_16u<true>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  else
    sub8x8_16u<false>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}
