// Overlapped block motion compensation exports: -8 for a null source or
// destination, then for a null vector pointer (in argument order); then the
// three predictions into aligned stack blocks and the weighting.
//
// A vector's whole offset, (dx >> s) + (dy >> s) * srcStep (s = 1 for half,
// 2 for quarter samples), is formed in pointer-width arithmetic. A
// neighbour whose vector equals the current one takes its half from the
// current prediction.
#include "mpeg4/obmc.h"

#include <cstddef>
#include <cstring>

#include "core/common.h"
#include "mpeg4/qpel_copy.h"
#include "qxvmd.h"

namespace {

struct Vectors {
  const qxvMotionVector16 *cur, *left, *right, *above, *below;
};

bool same(const qxvMotionVector16& a, const qxvMotionVector16& b) { return a.dx == b.dx && a.dy == b.dy; }

template <int Shift>
const uint8_t* displaced(const uint8_t* p, int32_t step, const qxvMotionVector16& mv) {
  return p + ((mv.dx >> Shift) + static_cast<ptrdiff_t>(mv.dy >> Shift) * step);
}

// Copies columns x0 .. x0 + w - 1 of rows y0 .. y0 + h - 1 between two work
// blocks of row step n.
void copyPart(const uint8_t* from, uint8_t* to, int n, int x0, int y0, int w, int h) {
  for (int y = y0; y < y0 + h; ++y) std::memcpy(to + y * n + x0, from + y * n + x0, static_cast<size_t>(w));
}

// Half of Ph or Pv at (x0, y0) of size w x h, from Pc for an equal vector,
// else from `parts` kernels of size kw x kh tiling it, each at its own place
// in the reference displaced by the vector.
void halfHP(ownCopyKernel* const* table, int kw, int kh, const uint8_t* pSrc, int32_t srcStep,
            const qxvMotionVector16& mv, const qxvMotionVector16& cur, int32_t roundControl, const uint8_t* pc,
            uint8_t* part, int n, int x0, int y0, int w, int h) {
  if (same(mv, cur)) return copyPart(pc, part, n, x0, y0, w, h);
  ownCopyKernel* k = table[ownObmcSlot(mv.dx, mv.dy, roundControl)];
  const uint8_t* src = displaced<1>(pSrc, srcStep, mv);
  for (int y = y0; y < y0 + h; y += kh)
    for (int x = x0; x < x0 + w; x += kw) k(ownRowPtr(src, srcStep, y) + x, srcStep, part + y * n + x, n);
}

template <int N>
qxvStatus obmcHP(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, const Vectors& v,
                 int32_t roundControl) {
  constexpr ownObmcCopyTables t = ObmcCopyTable_MPEG4;
  constexpr int half = N / 2;
  alignas(16) uint8_t pc[N * N], ph[N * N], pv[N * N];
  const qxvMotionVector16& cur = *v.cur;
  ownCopyKernel* const* currentTable = N == 16 ? t.current16x16 : t.current8x8;
  ownCopyKernel* const* hTable = N == 16 ? t.halves8x8 : t.halves4x8;
  ownCopyKernel* const* vTable = N == 16 ? t.halves16x8 : t.halves8x4;
  const int hw = N == 16 ? 8 : 4, hh = 8, vw = N, vh = half;
  currentTable[ownObmcSlot(cur.dx, cur.dy, roundControl)](displaced<1>(pSrc, srcStep, cur), srcStep, pc, N);
  halfHP(hTable, hw, hh, pSrc, srcStep, *v.left, cur, roundControl, pc, ph, N, 0, 0, half, N);
  halfHP(vTable, vw, vh, pSrc, srcStep, *v.above, cur, roundControl, pc, pv, N, 0, 0, N, half);
  halfHP(hTable, hw, hh, pSrc, srcStep, *v.right, cur, roundControl, pc, ph, N, half, 0, half, N);
  halfHP(vTable, vw, vh, pSrc, srcStep, *v.below, cur, roundControl, pc, pv, N, 0, half, N, half);
  (N == 16 ? ownqxviOBMCWeight16x16_MPEG4 : ownqxviOBMCWeight8x8_MPEG4)(pc, ph, pv, pDst, dstStep);
  return qxvStatusOk;
}

void predictQP(const uint8_t* pSrc, int32_t srcStep, const qxvMotionVector16& mv, int32_t roundControl,
               uint8_t* block) {
  qxviCopy8x8QP_MPEG4_8u_C1R(displaced<2>(pSrc, srcStep, mv), srcStep, block, 8, (mv.dx & 3) + 4 * (mv.dy & 3),
                             roundControl);
}

qxvStatus obmcQP(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, const Vectors& v,
                 int32_t roundControl) {
  alignas(16) uint8_t pc[64], ph[64], pv[64], whole[64];
  const qxvMotionVector16& cur = *v.cur;
  predictQP(pSrc, srcStep, cur, roundControl, pc);
  struct Half {
    const qxvMotionVector16* mv;
    uint8_t* part;
    int x0, y0, w, h;
  };
  const Half halves[4] = {
      {v.left, ph, 0, 0, 4, 8}, {v.above, pv, 0, 0, 8, 4}, {v.right, ph, 4, 0, 4, 8}, {v.below, pv, 0, 4, 8, 4}};
  for (const Half& h : halves) {
    const uint8_t* from = pc;
    if (!same(*h.mv, cur)) {
      predictQP(pSrc, srcStep, *h.mv, roundControl, whole);
      from = whole;
    }
    copyPart(from, h.part, 8, h.x0, h.y0, h.w, h.h);
  }
  ownqxviOBMCWeight8x8_MPEG4(pc, ph, pv, pDst, dstStep);
  return qxvStatusOk;
}

template <class Path>
QXV_INLINE qxvStatus entry(Path path, const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                           const Vectors& v, int32_t roundControl) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  if (!v.cur || !v.left || !v.right || !v.above || !v.below) return qxvStatusMissingPointer;
  return path(pSrc, srcStep, pDst, dstStep, v, roundControl);
}

}  // namespace

qxvStatus qxviOBMC8x8HP_MPEG4_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                     const qxvMotionVector16* pMVCur, const qxvMotionVector16* pMVLeft,
                                     const qxvMotionVector16* pMVRight, const qxvMotionVector16* pMVAbove,
                                     const qxvMotionVector16* pMVBelow, qxv32s roundControl) {
  return entry(obmcHP<8>, pSrc, srcStep, pDst, dstStep, {pMVCur, pMVLeft, pMVRight, pMVAbove, pMVBelow}, roundControl);
}

qxvStatus qxviOBMC16x16HP_MPEG4_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                       const qxvMotionVector16* pMVCur, const qxvMotionVector16* pMVLeft,
                                       const qxvMotionVector16* pMVRight, const qxvMotionVector16* pMVAbove,
                                       const qxvMotionVector16* pMVBelow, qxv32s roundControl) {
  return entry(obmcHP<16>, pSrc, srcStep, pDst, dstStep, {pMVCur, pMVLeft, pMVRight, pMVAbove, pMVBelow}, roundControl);
}

qxvStatus qxviOBMC8x8QP_MPEG4_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                     const qxvMotionVector16* pMVCur, const qxvMotionVector16* pMVLeft,
                                     const qxvMotionVector16* pMVRight, const qxvMotionVector16* pMVAbove,
                                     const qxvMotionVector16* pMVBelow, qxv32s roundControl) {
  return entry(obmcQP, pSrc, srcStep, pDst, dstStep, {pMVCur, pMVLeft, pMVRight, pMVAbove, pMVBelow}, roundControl);
}
