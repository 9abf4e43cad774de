// Residual-formation SSSE3 kernels, their thin height entries and the 14
// dispatch tables, and the 4x4 kernel.
//
// Samples are widened to 16-bit lanes, eight per vector (a 16-byte row as
// two vectors: bytes 0-7 and 8-15). Horizontal pairs are summed exactly by
// a multiply-add of the interleaved row and its n-bytes-on load; the
// vertical positions carry the row below (widened, or its pair sums) into
// the next row, so each reference row is loaded once. The rounding term r =
// 1 - roundControl (16-bit, saturating) and the extra 1 of four samples are
// added with saturation, then an arithmetic shift; two predictions are
// averaged as unsigned 16-bit values; D is a saturating subtraction. Loads
// are exactly 8 or 16 bytes at the row start and n bytes on.
#include <tmmintrin.h>

#include <type_traits>

#include "core/block_simd.h"
#include "core/simd.h"
#include "mc/mc_model.h"
#include "residual/getdiff.h"

namespace {

QXV_INLINE __m128i roundTerm(int32_t roundControl) {
  return _mm_subs_epi16(_mm_set1_epi16(1), _mm_set1_epi16(static_cast<int16_t>(roundControl)));
}

// The predictions of the rows of one reference as V = W / 8 vectors of
// 16-bit lanes: row() of the current row, starting at row 0; next() moves
// to the following row (never past the block's last row).
template <int W, int N, int Pos>
class LaneRows {
  static constexpr int V = W / 8;

 public:
  QXV_INLINE LaneRows(const uint8_t* base, ptrdiff_t step, __m128i r) : p_(base), step_(step), r_(r) {
    if constexpr (Pos == kMCPosFH) widen(base, carry_);
    if constexpr (Pos == kMCPosHH) pairSums(base, carry_);
  }

  QXV_INLINE void next() { p_ += step_; }

  QXV_INLINE void row(__m128i* out) {
    if constexpr (Pos == kMCPosFF) {
      widen(p_, out);
    } else if constexpr (Pos == kMCPosHF) {
      pairSums(p_, out);
      for (int i = 0; i < V; ++i) out[i] = _mm_srai_epi16(_mm_adds_epi16(out[i], r_), 1);
    } else if constexpr (Pos == kMCPosFH) {
      __m128i below[V];
      widen(p_ + step_, below);
      for (int i = 0; i < V; ++i) {
        out[i] = _mm_srai_epi16(_mm_adds_epi16(_mm_add_epi16(carry_[i], below[i]), r_), 1);
        carry_[i] = below[i];
      }
    } else {
      __m128i below[V];
      pairSums(p_ + step_, below);
      const __m128i one = _mm_set1_epi16(1);
      for (int i = 0; i < V; ++i) {
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(carry_[i], below[i]), one);
        out[i] = _mm_srai_epi16(_mm_adds_epi16(sum, r_), 2);
        carry_[i] = below[i];
      }
    }
  }

 private:
  QXV_INLINE static void widen(const uint8_t* p, __m128i* w) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i v = ownLoadRow<W>(p);
    w[0] = _mm_unpacklo_epi8(v, zero);
    if constexpr (V == 2) w[1] = _mm_unpackhi_epi8(v, zero);
  }
  // a + b of every byte and its neighbour N bytes on (at most 510).
  QXV_INLINE static void pairSums(const uint8_t* p, __m128i* s) {
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i a = ownLoadRow<W>(p), b = ownLoadRow<W>(p + N);
    s[0] = _mm_maddubs_epi16(_mm_unpacklo_epi8(a, b), ones);
    if constexpr (V == 2) s[1] = _mm_maddubs_epi16(_mm_unpackhi_epi8(a, b), ones);
  }

  const uint8_t* p_;
  ptrdiff_t step_;
  __m128i r_;
  __m128i carry_[V];
};

// Two references: the rounding-up average of the 16-bit predictions.
template <int W, class PF, class PB>
struct LanePair {
  PF f;
  PB b;
  QXV_INLINE void row(__m128i* out) {
    __m128i pb[W / 8];
    f.row(out);
    b.row(pb);
    for (int i = 0; i < W / 8; ++i) out[i] = _mm_avg_epu16(out[i], pb[i]);
  }
  QXV_INLINE void next() { f.next(), b.next(); }
};

// Residual (and prediction) rows of one plane.
template <int W, bool Aligned, bool WithPred>
struct OutPlane {
  uint8_t* d;
  ptrdiff_t dStep;
  uint8_t* p;
  ptrdiff_t pStep;
  QXV_INLINE void store(const __m128i* diff, const __m128i* pred) const {
    ownStore16If<Aligned>(d, diff[0]);
    if constexpr (W == 16) ownStore16If<Aligned>(d + 16, diff[1]);
    if constexpr (WithPred) {
      ownStore16If<Aligned>(p, pred[0]);
      if constexpr (W == 16) ownStore16If<Aligned>(p + 16, pred[1]);
    }
  }
  QXV_INLINE void next() {
    d += dStep;
    if constexpr (WithPred) p += pStep;
  }
};

// Interleaved chroma: the differences of the even bytes of both halves to
// U, of the odd bytes to V.
template <bool Aligned>
struct OutPlanesUV {
  uint8_t* u;
  ptrdiff_t uStep;
  uint8_t* v;
  ptrdiff_t vStep;
  QXV_INLINE void store(const __m128i* diff, const __m128i*) const {
    const __m128i evensFirst = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
    const __m128i lo = _mm_shuffle_epi8(diff[0], evensFirst), hi = _mm_shuffle_epi8(diff[1], evensFirst);
    ownStore16If<Aligned>(u, _mm_unpacklo_epi64(lo, hi));
    ownStore16If<Aligned>(v, _mm_unpackhi_epi64(lo, hi));
  }
  QXV_INLINE void next() { u += uStep, v += vStep; }
};

// D = Cur - P for `rows` rows, one per pass.
template <int W, bool AlignedCur, class Pred, class Out>
QXV_INLINE void diffRows(Pred& pred, const uint8_t* cur, ptrdiff_t curStep, Out out, int rows) {
  constexpr int V = W / 8;
  const __m128i zero = _mm_setzero_si128();
  for (int y = 0; y < rows; ++y) {
    if (y > 0) pred.next(), cur += curStep, out.next();
    __m128i p[V], d[V];
    pred.row(p);
    const __m128i c = W == 8 ? ownLoad8(cur) : ownLoad16If<AlignedCur>(cur);
    d[0] = _mm_subs_epi16(_mm_unpacklo_epi8(c, zero), p[0]);
    if constexpr (V == 2) d[1] = _mm_subs_epi16(_mm_unpackhi_epi8(c, zero), p[1]);
    out.store(d, p);
  }
}

QXV_INLINE bool aligned16(uintptr_t bits) { return (bits & 15) == 0; }
template <class P>
QXV_INLINE uintptr_t bitsOf(P* p) {
  return reinterpret_cast<uintptr_t>(p);
}
QXV_INLINE uintptr_t bitsOf(ptrdiff_t step) { return static_cast<uintptr_t>(step); }
template <class... A>
QXV_INLINE bool allAligned16(A... a) {
  return aligned16((bitsOf(a) | ...));
}
QXV_INLINE uint8_t* bytes(int16_t* p) { return reinterpret_cast<uint8_t*>(p); }

// ---------------------------------------------------------------------------
// The kernels. Each table slot names an entry K<H, ...>::run that binds the
// table's row count H and makes the path test. A 16-wide entry continues in
// the body of its case and path, a separate function that serves every
// height (so each path is compiled on its own); an 8-wide one, whose rows
// cost little each, holds both paths with the row count built in (kRows =
// H) as straight-line code.

// The row count of a body: kRows when built in, else the argument.
template <int kRows>
QXV_INLINE int rowCount(int rows) {
  return kRows > 0 ? kRows : rows;
}

#define OWN_PATH __attribute__((noinline))

// Runs path(std::true_type) or path(std::false_type) as `aligned` says.
template <class Path>
QXV_INLINE void onPath(bool aligned, Path path) {
  if (aligned)
    path(std::true_type{});
  else
    path(std::false_type{});
}

// One reference, one channel, W wide. The 8-wide path test takes the
// outputs (the predictor only when written); the 16-wide one every pointer
// and step, the predictor's (null or not) too, and loads the current rows
// aligned on the aligned path.
template <int W, int Pos, bool WithPred, bool Aligned, int kRows>
QXV_INLINE void oneRefBody(const uint8_t* pRef, ptrdiff_t refStep, const uint8_t* pCur, ptrdiff_t curStep,
                           int16_t* pDiff, ptrdiff_t diffStep, int16_t* pPred, ptrdiff_t predStep, int32_t roundControl,
                           int rows) {
  LaneRows<W, 1, Pos> pred(pRef, refStep, roundTerm(roundControl));
  diffRows<W, Aligned && W == 16>(pred, pCur, curStep,
                                  OutPlane<W, Aligned, WithPred>{bytes(pDiff), diffStep, bytes(pPred), predStep},
                                  rowCount<kRows>(rows));
}
template <int W, int Pos, bool WithPred, bool Aligned>
OWN_PATH void oneRefRows(const uint8_t* pRef, ptrdiff_t refStep, const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiff,
                         ptrdiff_t diffStep, int16_t* pPred, ptrdiff_t predStep, int32_t roundControl, int rows) {
  oneRefBody<W, Pos, WithPred, Aligned, 0>(pRef, refStep, pCur, curStep, pDiff, diffStep, pPred, predStep,
                                           roundControl, rows);
}

template <int W>
struct OneRef {
  template <int H, int Pos, bool WithPred>
  struct K {
    static void run(const uint8_t* pRef, ptrdiff_t refStep, const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiff,
                    ptrdiff_t diffStep, int16_t* pPred, ptrdiff_t predStep, int32_t roundControl) {
      bool aligned;
      if constexpr (W == 16)
        aligned = allAligned16(pCur, curStep, pDiff, diffStep, pPred, predStep);
      else
        aligned = WithPred ? allAligned16(pDiff, diffStep, pPred, predStep) : allAligned16(pDiff, diffStep);
      onPath(aligned, [&](auto a) {
        constexpr bool kAligned = decltype(a)::value;
        if constexpr (W == 8)
          oneRefBody<W, Pos, WithPred, kAligned, H>(pRef, refStep, pCur, curStep, pDiff, diffStep, pPred, predStep,
                                                    roundControl, H);
        else
          oneRefRows<W, Pos, WithPred, kAligned>(pRef, refStep, pCur, curStep, pDiff, diffStep, pPred, predStep,
                                                 roundControl, H);
      });
    }
  };
};

// Interleaved chroma: the path test takes both planes and their steps.
template <int Pos, bool Aligned>
OWN_PATH void oneRefRowsC2P2(const uint8_t* pRef, ptrdiff_t refStep, const uint8_t* pCur, ptrdiff_t curStep,
                             int16_t* pDiffU, ptrdiff_t diffStepU, int16_t* pDiffV, ptrdiff_t diffStepV,
                             int32_t roundControl, int rows) {
  LaneRows<16, 2, Pos> pred(pRef, refStep, roundTerm(roundControl));
  diffRows<16, false>(pred, pCur, curStep, OutPlanesUV<Aligned>{bytes(pDiffU), diffStepU, bytes(pDiffV), diffStepV},
                      rows);
}

template <int H, int Pos>
struct OneRefC2P2 {
  static void run(const uint8_t* pRef, ptrdiff_t refStep, const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiffU,
                  ptrdiff_t diffStepU, int16_t* pDiffV, ptrdiff_t diffStepV, int32_t roundControl) {
    if (allAligned16(pDiffU, diffStepU, pDiffV, diffStepV))
      oneRefRowsC2P2<Pos, true>(pRef, refStep, pCur, curStep, pDiffU, diffStepU, pDiffV, diffStepV, roundControl, H);
    else
      oneRefRowsC2P2<Pos, false>(pRef, refStep, pCur, curStep, pDiffU, diffStepU, pDiffV, diffStepV, roundControl, H);
  }
};

// Two references: the path test takes the output(s) only.
template <int W, int F, int B, bool Aligned, int kRows>
QXV_INLINE void twoRefBody(const uint8_t* pRefF, ptrdiff_t refStepF, const uint8_t* pRefB, ptrdiff_t refStepB,
                           const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiff, ptrdiff_t diffStep,
                           int32_t roundControl, int rows) {
  const __m128i r = roundTerm(roundControl);
  LanePair<W, LaneRows<W, 1, F>, LaneRows<W, 1, B>> pred{{pRefF, refStepF, r}, {pRefB, refStepB, r}};
  diffRows<W, false>(pred, pCur, curStep, OutPlane<W, Aligned, false>{bytes(pDiff), diffStep, nullptr, 0},
                     rowCount<kRows>(rows));
}
template <int W, int F, int B, bool Aligned>
OWN_PATH void twoRefRows(const uint8_t* pRefF, ptrdiff_t refStepF, const uint8_t* pRefB, ptrdiff_t refStepB,
                         const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiff, ptrdiff_t diffStep,
                         int32_t roundControl, int rows) {
  twoRefBody<W, F, B, Aligned, 0>(pRefF, refStepF, pRefB, refStepB, pCur, curStep, pDiff, diffStep, roundControl,
                                  rows);
}

template <int W>
struct TwoRef {
  template <int H, int F, int B>
  struct K {
    static void run(const uint8_t* pRefF, ptrdiff_t refStepF, const uint8_t* pRefB, ptrdiff_t refStepB,
                    const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiff, ptrdiff_t diffStep, int32_t roundControl) {
      onPath(allAligned16(pDiff, diffStep), [&](auto a) {
        constexpr bool kAligned = decltype(a)::value;
        if constexpr (W == 8)
          twoRefBody<W, F, B, kAligned, H>(pRefF, refStepF, pRefB, refStepB, pCur, curStep, pDiff, diffStep,
                                           roundControl, H);
        else
          twoRefRows<W, F, B, kAligned>(pRefF, refStepF, pRefB, refStepB, pCur, curStep, pDiff, diffStep, roundControl,
                                        H);
      });
    }
  };
};

template <int F, int B, bool Aligned>
OWN_PATH void twoRefRowsC2P2(const uint8_t* pRefF, ptrdiff_t refStepF, const uint8_t* pRefB, ptrdiff_t refStepB,
                             const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiffU, ptrdiff_t diffStepU,
                             int16_t* pDiffV, ptrdiff_t diffStepV, int32_t roundControl, int rows) {
  const __m128i r = roundTerm(roundControl);
  LanePair<16, LaneRows<16, 2, F>, LaneRows<16, 2, B>> pred{{pRefF, refStepF, r}, {pRefB, refStepB, r}};
  diffRows<16, false>(pred, pCur, curStep, OutPlanesUV<Aligned>{bytes(pDiffU), diffStepU, bytes(pDiffV), diffStepV},
                      rows);
}

template <int H, int F, int B>
struct TwoRefC2P2 {
  static void run(const uint8_t* pRefF, ptrdiff_t refStepF, const uint8_t* pRefB, ptrdiff_t refStepB,
                  const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiffU, ptrdiff_t diffStepU, int16_t* pDiffV,
                  ptrdiff_t diffStepV, int32_t roundControl) {
    if (allAligned16(pDiffU, diffStepU, pDiffV, diffStepV))
      twoRefRowsC2P2<F, B, true>(pRefF, refStepF, pRefB, refStepB, pCur, curStep, pDiffU, diffStepU, pDiffV, diffStepV,
                                 roundControl, H);
    else
      twoRefRowsC2P2<F, B, false>(pRefF, refStepF, pRefB, refStepB, pCur, curStep, pDiffU, diffStepU, pDiffV, diffStepV,
                                  roundControl, H);
  }
};

#undef OWN_PATH

}  // namespace

// ---------------------------------------------------------------------------
// 4x4: exact differences; a contiguous residual (diffStep 8) is written
// with two 16-byte stores, any other with four 8-byte rows.
void ownqxviGetDiff4x4_8u16s(const uint8_t* pCur, ptrdiff_t curStep, const uint8_t* pPred, ptrdiff_t predStep,
                             int16_t* pDiff, ptrdiff_t diffStep) {
  const __m128i zero = _mm_setzero_si128();
  __m128i d[4];
  for (int y = 0; y < 4; ++y)
    d[y] = _mm_sub_epi16(_mm_unpacklo_epi8(ownLoad4(pCur + y * curStep), zero),
                         _mm_unpacklo_epi8(ownLoad4(pPred + y * predStep), zero));
  uint8_t* out = bytes(pDiff);
  if (diffStep == 8) {
    const __m128i rows01 = _mm_unpacklo_epi64(d[0], d[1]), rows23 = _mm_unpacklo_epi64(d[2], d[3]);
    if (ownIsAligned16(out)) {
      ownStoreAligned16(out, rows01);
      ownStoreAligned16(out + 16, rows23);
    } else {
      ownStore16(out, rows01);
      ownStore16(out + 16, rows23);
    }
    return;
  }
  for (int y = 0; y < 4; ++y) ownStore8(out + y * diffStep, d[y]);
}

namespace {

// A one-reference table with the named full-sample kernel in slots 0, 2
// and 3.
constexpr std::array<ownGetDiffKernel*, 16> withFull(std::array<ownGetDiffKernel*, 16> table, ownGetDiffKernel* full) {
  table[0] = table[2] = table[3] = full;
  return table;
}

}  // namespace

#define OWN_GETDIFF_FULL(W, H)                                                                                       \
  void ownqxviGetDiffFull##W##x##H##_8u16s(const uint8_t* pRef, ptrdiff_t refStep, const uint8_t* pCur,              \
                                           ptrdiff_t curStep, int16_t* pDiff, ptrdiff_t diffStep, int16_t* pPred,    \
                                           ptrdiff_t predStep, int32_t roundControl) {                               \
    OneRef<W>::K<H, 0, false>::run(pRef, refStep, pCur, curStep, pDiff, diffStep, pPred, predStep, roundControl); \
  }
OWN_GETDIFF_FULL(16, 16)
OWN_GETDIFF_FULL(16, 8)
OWN_GETDIFF_FULL(8, 16)
OWN_GETDIFF_FULL(8, 8)
OWN_GETDIFF_FULL(8, 4)
#undef OWN_GETDIFF_FULL

constinit const std::array<ownGetDiffKernelB*, 16> GetDiffTable_16x16B =
    ownGetDiffTable<OwnGetDiffPickB<TwoRef<16>::K, 16>, 16>();
constinit const std::array<ownGetDiffKernelB*, 16> GetDiffTable_16x8B =
    ownGetDiffTable<OwnGetDiffPickB<TwoRef<16>::K, 8>, 16>();
constinit const std::array<ownGetDiffKernelB*, 16> GetDiffTable_8x16B =
    ownGetDiffTable<OwnGetDiffPickB<TwoRef<8>::K, 16>, 16>();
constinit const std::array<ownGetDiffKernelB*, 16> GetDiffTable_8x8B =
    ownGetDiffTable<OwnGetDiffPickB<TwoRef<8>::K, 8>, 16>();
constinit const std::array<ownGetDiffKernelB*, 16> GetDiffTable_8x4B =
    ownGetDiffTable<OwnGetDiffPickB<TwoRef<8>::K, 4>, 16>();
constinit const std::array<ownGetDiffKernelBC2P2*, 16> GetDiffTable_8x8B_C2P2 =
    ownGetDiffTable<OwnGetDiffPickB<TwoRefC2P2, 8>, 16>();
constinit const std::array<ownGetDiffKernelBC2P2*, 16> GetDiffTable_8x4B_C2P2 =
    ownGetDiffTable<OwnGetDiffPickB<TwoRefC2P2, 4>, 16>();
constinit const std::array<ownGetDiffKernel*, 16> GetDiffTable_16x16 =
    withFull(ownGetDiffTable<OwnGetDiffPick<OneRef<16>::K, 16>, 16>(), ownqxviGetDiffFull16x16_8u16s);
constinit const std::array<ownGetDiffKernel*, 16> GetDiffTable_16x8 =
    withFull(ownGetDiffTable<OwnGetDiffPick<OneRef<16>::K, 8>, 16>(), ownqxviGetDiffFull16x8_8u16s);
constinit const std::array<ownGetDiffKernel*, 16> GetDiffTable_8x16 =
    withFull(ownGetDiffTable<OwnGetDiffPick<OneRef<8>::K, 16>, 16>(), ownqxviGetDiffFull8x16_8u16s);
constinit const std::array<ownGetDiffKernel*, 16> GetDiffTable_8x8 =
    withFull(ownGetDiffTable<OwnGetDiffPick<OneRef<8>::K, 8>, 16>(), ownqxviGetDiffFull8x8_8u16s);
constinit const std::array<ownGetDiffKernel*, 16> GetDiffTable_8x4 =
    withFull(ownGetDiffTable<OwnGetDiffPick<OneRef<8>::K, 4>, 16>(), ownqxviGetDiffFull8x4_8u16s);
constinit const std::array<ownGetDiffKernelC2P2*, 4> GetDiffTable_8x8_C2P2 =
    ownGetDiffTable<OwnGetDiffPickC2P2<OneRefC2P2, 8>, 4>();
constinit const std::array<ownGetDiffKernelC2P2*, 4> GetDiffTable_8x4_C2P2 =
    ownGetDiffTable<OwnGetDiffPickC2P2<OneRefC2P2, 4>, 4>();
