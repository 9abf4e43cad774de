// SSSE3 kernels of the H.264 block average and BlockAverageTable_H264_P3P1:
// the packed byte average with rounding up, on 2-, 4-, 8- or 16-byte rows
// (loads and stores of exactly the row).
#include <emmintrin.h>

#include <cstring>

#include "core/block_model.h"
#include "core/simd.h"
#include "h264/inter/bipred_average.h"

namespace {

// A row of W = 2, 4, 8 or 16 bytes in the low bytes of a vector.
template <int W>
QXV_INLINE __m128i loadRow(const uint8_t* p) {
  if constexpr (W == 16) {
    return ownLoad16(p);
  } else if constexpr (W == 8) {
    return ownLoad8(p);
  } else if constexpr (W == 4) {
    return ownLoad4(p);
  } else {
    // Two bytes go through memcpy because p may have any alignment; the value is zero-extended,
    // leaving the other vector bytes zero.
    uint16_t v;
    std::memcpy(&v, p, 2);
    return _mm_cvtsi32_si128(v);
  }
}

template <int W>
QXV_INLINE void storeRow(uint8_t* p, __m128i v) {
  if constexpr (W == 16) {
    ownStore16(p, v);
  } else if constexpr (W == 8) {
    ownStore8(p, v);
  } else if constexpr (W == 4) {
    ownStore4(p, v);
  } else {
    // The narrowing cast keeps the two low bytes, the only ones loadRow filled.
    const uint16_t w = static_cast<uint16_t>(_mm_cvtsi128_si32(v));
    std::memcpy(p, &w, 2);
  }
}

template <int W>
QXV_INLINE void averageRow(const uint8_t* a, const uint8_t* b, uint8_t* d) {
  // Both loads finish before the store, which is what lets d equal a or b. The average keeps its
  // carry: 255 and 254 give (255 + 254 + 1) >> 1 = 255.
  storeRow<W>(d, _mm_avg_epu8(loadRow<W>(a), loadRow<W>(b)));
}

// The size parameters stay, unnamed, so that each instance matches ownBlockAverageKernel and fits
// the table.
template <int W, int H>
void averageFixed(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, int32_t, int32_t, int32_t src1Step,
                  int32_t src2Step, int32_t dstStep) {
  for (int y = 0; y < H; ++y)
    averageRow<W>(ownRowPtr(pSrc1, src1Step, y), ownRowPtr(pSrc2, src2Step, y), ownRowPtr(pDst, dstStep, y));
}

}  // namespace

// Each row is cut into falling chunk sizes, so width 15 runs as 8 + 4 + 3 single samples and no
// load passes the row end. A height of zero or less writes nothing.
void ownqxviAverageBlock_H264_8u(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, int32_t width,
                                 int32_t height, int32_t src1Step, int32_t src2Step, int32_t dstStep) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* a = ownRowPtr(pSrc1, src1Step, y);
    const uint8_t* b = ownRowPtr(pSrc2, src2Step, y);
    uint8_t* d = ownRowPtr(pDst, dstStep, y);
    int x = 0;
    for (; x + 8 <= width; x += 8) averageRow<8>(a + x, b + x, d + x);
    // One test is enough, as fewer than 8 bytes remain here. The comma puts the advance of x under
    // the same condition.
    if (x + 4 <= width) averageRow<4>(a + x, b + x, d + x), x += 4;
    for (; x < width; ++x) d[x] = ownAvgModel(a[x], b[x]);
  }
}

namespace {
constexpr ownBlockAverageKernel* G = ownqxviAverageBlock_H264_8u;
}  // namespace

// The order must follow ownBlockAverageSlot: 8x16 gives 2 * 5 + 4 = 14, the last entry of the
// third group. Pairs such as 2x8 pass ownBlockAverageFixed yet have no fixed kernel, so their
// slots need G.
ownBlockAverageKernel* const BlockAverageTable_H264_P3P1[25] = {
    // width class 0 (2): height classes 0 (2), 1 (4), 2 (8), 3, 4 (16)
    averageFixed<2, 2>, averageFixed<2, 4>, G, G, G,
    // 1 (4)
    averageFixed<4, 2>, averageFixed<4, 4>, averageFixed<4, 8>, G, G,
    // 2 (8)
    G, averageFixed<8, 4>, averageFixed<8, 8>, G, averageFixed<8, 16>,
    // 3
    G, G, G, G, G,
    // 4 (16)
    G, G, averageFixed<16, 8>, G, averageFixed<16, 16>};

void ownqxviInterpolateBlock_H264_8u(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, int32_t width,
                                     int32_t height, int32_t src1Step, int32_t src2Step, int32_t dstStep) {
  // The size test must come before the lookup because slots merge sizes: 6x4 would give slot 1 * 5
  // + 1 = 6, the 4x4 kernel, and leave two columns unwritten.
  ownBlockAverageKernel* kernel = ownBlockAverageFixed(width, height)
                                      ? BlockAverageTable_H264_P3P1[ownBlockAverageSlot(width, height)]
                                      : ownqxviAverageBlock_H264_8u;
  kernel(pSrc1, pSrc2, pDst, width, height, src1Step, src2Step, dstStep);
}
