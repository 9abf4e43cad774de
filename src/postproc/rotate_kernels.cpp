// The 2x2 block walk of the rotating 4:2:2 to 4:2:0 conversions: one scalar
// walk over a source accessor, rotation applied through the index map; and
// the SSSE3 row-pair kernels of rotation 0.
#include <tmmintrin.h>

#include "postproc/rotate.h"
#include "postproc/rotate_model.h"

namespace {

// Packed CbYCr422 rows.
struct PackedSource {
  const uint8_t* p;
  int32_t step;
  QXV_INLINE const uint8_t* row(int32_t y) const { return ownRowPtr(p, step, y); }
  // The luma order is top left, top right, bottom left, bottom right. walk relies on it when it
  // places the four samples, and PlanarSource::block fills y the same way.
  QXV_INLINE void block(int32_t i, int32_t j, uint8_t y[4], uint32_t& cb, uint32_t& cr) const {
    const uint8_t* r0 = row(2 * j);
    const uint8_t* r1 = row(2 * j + 1);
    ownPackedPairLuma(r0, r1, i, y);
    // A pixel pair takes four bytes: Cb at 4i, Cr at 4i + 2 and luma at the odd offsets. For i = 3
    // that is Cb at byte 12, luma at 13 and 15, Cr at 14. Chroma is averaged over the two rows
    // only, since 4:2:2 already halves it horizontally.
    cb = ownChromaMean(r0[4 * ptrdiff_t(i)], r1[4 * ptrdiff_t(i)]);
    cr = ownChromaMean(r0[4 * ptrdiff_t(i) + 2], r1[4 * ptrdiff_t(i) + 2]);
  }
};

// Three planes Cb, Y, Cr, each with its own step.
struct PlanarSource {
  const uint8_t* const* p;
  const int32_t* step;
  QXV_INLINE const uint8_t* row(int plane, int32_t y) const { return ownRowPtr(p[plane], step[plane], y); }
  // i counts pixel pairs, so it indexes the chroma planes directly, while luma, plane 1, starts at
  // 2i.
  QXV_INLINE void block(int32_t i, int32_t j, uint8_t y[4], uint32_t& cb, uint32_t& cr) const {
    const ptrdiff_t x = 2 * static_cast<ptrdiff_t>(i);
    const uint8_t* y0 = row(1, 2 * j) + x;
    const uint8_t* y1 = row(1, 2 * j + 1) + x;
    y[0] = y0[0], y[1] = y0[1], y[2] = y1[0], y[3] = y1[1];
    cb = ownChromaMean(row(0, 2 * j)[i], row(0, 2 * j + 1)[i]);
    cr = ownChromaMean(row(2, 2 * j)[i], row(2, 2 * j + 1)[i]);
  }
};

// Visits the source in its own order and lets the index maps decide where the samples land, so one
// loop serves every code. The halved bounds truncate: with w = 7 three pairs are taken and the
// last source column is not read.
template <class Source>
void walk(const Source& s, int32_t w, int32_t h, uint8_t* const dst[3], const int32_t dstStep[3], int32_t code) {
  // Each plane needs its own map, because the destination steps may differ and chroma is mapped in
  // a w / 2 by h / 2 grid.
  const ownRotationIndexMap my = ownRotationMap(code, w, h, dstStep[0]);
  const ownRotationIndexMap mb = ownRotationMap(code, w / 2, h / 2, dstStep[1]);
  const ownRotationIndexMap mr = ownRotationMap(code, w / 2, h / 2, dstStep[2]);
  for (int32_t j = 0; j < h / 2; ++j)
    for (int32_t i = 0; i < w / 2; ++i) {
      uint8_t y[4];
      uint32_t cb, cr;
      s.block(i, j, y, cb, cr);
      // Only the block's top left sample is mapped in full. Adding my.dx moves to where the source
      // pixel on its right lands, and my.dy to where the one below lands.
      const ptrdiff_t o = my.at(2 * static_cast<ptrdiff_t>(i), 2 * static_cast<ptrdiff_t>(j));
      dst[0][o] = y[0];
      dst[0][o + my.dx] = y[1];
      dst[0][o + my.dy] = y[2];
      dst[0][o + my.dx + my.dy] = y[3];
      dst[1][mb.at(i, j)] = static_cast<uint8_t>(cb);
      dst[2][mr.at(i, j)] = static_cast<uint8_t>(cr);
    }
}

QXV_INLINE __m128i loadu(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
QXV_INLINE void storeu(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// 8 pixel pairs of one packed row: luma in the low 8 bytes of the result's
// first register, Cb then Cr (8 bytes each) in the second.
QXV_INLINE void splitPacked(const uint8_t* r, __m128i& y, __m128i& c) {
  // The mask gathers the eight luma bytes in the low half, then four Cb, then four Cr.
  const __m128i m = _mm_setr_epi8(1, 3, 5, 7, 9, 11, 13, 15, 0, 4, 8, 12, 2, 6, 10, 14);
  const __m128i a = _mm_shuffle_epi8(loadu(r), m), b = _mm_shuffle_epi8(loadu(r + 16), m);
  // Joining the low halves gives 16 luma bytes in pixel order. Interleaving the high halves by
  // 32-bit groups gives Cb of a, Cb of b, Cr of a, Cr of b, that is, eight Cb followed by eight
  // Cr.
  y = _mm_unpacklo_epi64(a, b);
  c = _mm_unpackhi_epi32(a, b);
}

}  // namespace

// pavgb is (a + b + 1) >> 1 on each byte.
void ownqxviCbYCr422ToYCbCr420RowPair_C2P3(const uint8_t* r0, const uint8_t* r1, uint8_t* y0, uint8_t* y1,
                                           uint8_t* cb, uint8_t* cr, int32_t pairs) {
  ptrdiff_t k = 0;
  // A pass reads 32 bytes of each source row, so it runs only while eight whole pairs remain. With
  // pairs = 11 it runs once and leaves k = 8 for the tail.
  for (; k + 8 <= pairs; k += 8) {
    __m128i ya, ca, yb, cc;
    splitPacked(r0 + 4 * k, ya, ca);
    splitPacked(r1 + 4 * k, yb, cc);
    storeu(y0 + 2 * k, ya);
    storeu(y1 + 2 * k, yb);
    // This rounds up just as ownChromaMean does, so vector and tail columns agree: 10 and 13 give
    // 12 in both.
    const __m128i m = _mm_avg_epu8(ca, cc);
    // Eight-byte stores keep each chroma write within the eight samples of this pass.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cb + k), m);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cr + k), _mm_unpackhi_epi64(m, m));
  }
  ownRowPairC2(r0, r1, y0, y1, cb, cr, k, pairs);
}

void ownqxviCbYCr422ToYCbCr420RowPair_P3P3(const uint8_t* const s0[3], const uint8_t* const s1[3], uint8_t* y0,
                                           uint8_t* y1, uint8_t* cb, uint8_t* cr, int32_t pairs) {
  ptrdiff_t k = 0;
  // Planar chroma needs no unpacking, so a pass covers 16 pairs: 32 luma bytes per row and 16
  // bytes of each chroma plane. Fewer than 16 pairs go entirely to the scalar tail.
  for (; k + 16 <= pairs; k += 16) {
    storeu(y0 + 2 * k, loadu(s0[1] + 2 * k));
    storeu(y0 + 2 * k + 16, loadu(s0[1] + 2 * k + 16));
    storeu(y1 + 2 * k, loadu(s1[1] + 2 * k));
    storeu(y1 + 2 * k + 16, loadu(s1[1] + 2 * k + 16));
    storeu(cb + k, _mm_avg_epu8(loadu(s0[0] + k), loadu(s1[0] + k)));
    storeu(cr + k, _mm_avg_epu8(loadu(s0[2] + k), loadu(s1[2] + k)));
  }
  ownRowPairP3(s0, s1, y0, y1, cb, cr, k, pairs);
}

void ownqxviCbYCr422ToYCbCr420Rotate_C2P3(const uint8_t* src, int32_t srcStep, int32_t w, int32_t h,
                                          uint8_t* const dst[3], const int32_t dstStep[3], int32_t code) {
  // The row-pair kernels write destination rows left to right, which fits code 0 only; other codes
  // take the scalar walk.
  if (code != 0) return walk(PackedSource{src, srcStep}, w, h, dst, dstStep, code);
  // Two source rows yield two luma rows but one chroma row, hence 2j and 2j + 1 against j.
  for (int32_t j = 0; j < h / 2; ++j)
    ownqxviCbYCr422ToYCbCr420RowPair_C2P3(ownRowPtr(src, srcStep, 2 * j), ownRowPtr(src, srcStep, 2 * j + 1),
                                          ownRowPtr(dst[0], dstStep[0], 2 * j),
                                          ownRowPtr(dst[0], dstStep[0], 2 * j + 1), ownRowPtr(dst[1], dstStep[1], j),
                                          ownRowPtr(dst[2], dstStep[2], j), w / 2);
}

void ownqxviCbYCr422ToYCbCr420Rotate_P3P3(const uint8_t* const src[3], const int32_t srcStep[3], int32_t w,
                                          int32_t h, uint8_t* const dst[3], const int32_t dstStep[3], int32_t code) {
  if (code != 0) return walk(PlanarSource{src, srcStep}, w, h, dst, dstStep, code);
  for (int32_t j = 0; j < h / 2; ++j) {
    const uint8_t* const s0[3] = {ownRowPtr(src[0], srcStep[0], 2 * j), ownRowPtr(src[1], srcStep[1], 2 * j),
                                  ownRowPtr(src[2], srcStep[2], 2 * j)};
    const uint8_t* const s1[3] = {ownRowPtr(src[0], srcStep[0], 2 * j + 1), ownRowPtr(src[1], srcStep[1], 2 * j + 1),
                                  ownRowPtr(src[2], srcStep[2], 2 * j + 1)};
    ownqxviCbYCr422ToYCbCr420RowPair_P3P3(s0, s1, ownRowPtr(dst[0], dstStep[0], 2 * j),
                                          ownRowPtr(dst[0], dstStep[0], 2 * j + 1), ownRowPtr(dst[1], dstStep[1], j),
                                          ownRowPtr(dst[2], dstStep[2], j), w / 2);
  }
}
