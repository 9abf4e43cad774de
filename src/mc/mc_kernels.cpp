// Motion-compensation kernels and their dispatch tables: the SSSE3 kernels
// of the 8- and 16-wide one-channel, interleaved-row and two-plane-residual
// blocks, and the 2- and 4-wide kernels, which are the scalar model itself.
//
// The SIMD kernels predict in 8-bit lanes, one row per vector (an 8-byte
// row in the low half): rounding-up byte averages, the rounding-down ones
// corrected by the parity bit, and four-sample values from each row's
// half-sums carried to the next row, so every reference row is loaded once.
// The residual is added in 16-bit lanes with saturation and packed with
// unsigned saturation, which is the clamp since every prediction lies in
// 0..255. Loads are exactly 8 or 16 bytes at the row start and n bytes on,
// so a row is read over W (+ n) bytes and no further.
#include <tmmintrin.h>

#include "core/block_simd.h"
#include "core/simd.h"
#include "mc/mc.h"
#include "mc/mc_model.h"

namespace {

// Predictions of the rows of one reference, W bytes wide, neighbour N bytes
// on, position Pos, rounding bit R: row() of the current row, starting at
// row 0; next() moves to the following row (the caller never moves past
// the block's last row, so no pointer leaves the footprint).
template <int W, int N, int Pos, int R>
class PredRows {
  static_assert(W == 8 || W == 16);

 public:
  QXV_INLINE PredRows(const uint8_t* base, ptrdiff_t step) : p_(base), step_(step) {
    if constexpr (Pos == kMCPosFH) carry_ = carried(ownLoadRow<W>(base));
    if constexpr (Pos == kMCPosHH) {
      __m128i u;
      halves(base, u, carry_, flag_);
    }
  }

  QXV_INLINE void next() { p_ += step_; }

  QXV_INLINE __m128i row() {
    if constexpr (Pos == kMCPosFF) {
      return ownLoadRow<W>(p_);
    } else if constexpr (Pos == kMCPosHF) {
      return ownAvg2_epu8<R>(ownLoadRow<W>(p_), ownLoadRow<W>(p_ + N));
    } else if constexpr (Pos == kMCPosFH) {
      const __m128i below = carried(ownLoadRow<W>(p_ + step_));
      const __m128i avg = _mm_avg_epu8(carry_, below);
      carry_ = below;
      return R == 0 ? avg : _mm_xor_si128(avg, _mm_set1_epi8(-1));
    } else {
      // carry_ and flag_ hold the lower half f and the parity e (R 0) or
      // the even flag g (R 1) of this row; the new ones are of the row below.
      __m128i u, f, flag;
      halves(p_ + step_, u, f, flag);
      __m128i out;
      if constexpr (R == 0)  // (s + s' + 2) >> 2 = avg(u' - (e' & ~e), f).
        out = _mm_avg_epu8(_mm_subs_epu8(u, _mm_andnot_si128(flag_, flag)), carry_);
      else  // (s + s' + 1) >> 2 = avg(max(f, f') - (g & g'), min(f, f')).
        out = _mm_avg_epu8(_mm_subs_epu8(_mm_max_epu8(carry_, f), _mm_and_si128(flag_, flag)), _mm_min_epu8(carry_, f));
      flag_ = flag;
      carry_ = f;
      return out;
    }
  }

 private:
  // A row as FH carries it: as loaded, or complemented to round down, since
  // (a + b) >> 1 = ~((~a + ~b + 1) >> 1) per byte.
  QXV_INLINE static __m128i carried(__m128i row) {
    return R == 0 ? row : _mm_xor_si128(row, _mm_set1_epi8(-1));
  }

  // Of the row at p with its neighbours: u = (a + b + 1) >> 1, the lower
  // half f = (a + b) >> 1, and e = (a + b) & 1 (R 0) or its complement g
  // (R 1), per byte.
  QXV_INLINE static void halves(const uint8_t* p, __m128i& u, __m128i& f, __m128i& flag) {
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i a = ownLoadRow<W>(p), b = ownLoadRow<W>(p + N);
    u = _mm_avg_epu8(a, b);
    const __m128i e = _mm_and_si128(_mm_xor_si128(a, b), ones);
    f = _mm_sub_epi8(u, e);
    flag = R == 0 ? e : _mm_xor_si128(e, ones);
  }

  const uint8_t* p_;
  ptrdiff_t step_;
  __m128i carry_ = _mm_setzero_si128(), flag_ = _mm_setzero_si128();
};

// Two references: the rounding-up byte average of their predictions.
template <class PF, class PB>
struct PredPair {
  PF f;
  PB b;
  QXV_INLINE __m128i row() { return _mm_avg_epu8(f.row(), b.row()); }
  QXV_INLINE void next() { f.next(), b.next(); }
};

// Residual rows as 16-bit lanes: lo for bytes 0-7, hi for bytes 8-15.
template <int W, bool Aligned>
struct ResRows {
  const uint8_t* p;
  ptrdiff_t step;
  QXV_INLINE void row(__m128i& lo, __m128i& hi) const {
    lo = ownLoad16If<Aligned>(p);
    hi = W == 16 ? ownLoad16If<Aligned>(p + 16) : lo;
  }
  QXV_INLINE void next() { p += step; }
};
// Two planes of 8 values per row, interleaved value by value.
struct ResRowsUV {
  const uint8_t* u;
  const uint8_t* v;
  ptrdiff_t step;
  QXV_INLINE void row(__m128i& lo, __m128i& hi) const {
    const __m128i ru = ownLoad16(u), rv = ownLoad16(v);
    lo = _mm_unpacklo_epi16(ru, rv);
    hi = _mm_unpackhi_epi16(ru, rv);
  }
  QXV_INLINE void next() { u += step, v += step; }
};

// Adds the residual to the predictions of `rows` rows (a positive even
// number) and stores them, two rows per pass; an 8-wide pass packs both
// rows into one vector and stores its halves.
template <int W, bool AlignedDst, class Pred, class Res>
QXV_INLINE void addRows(Pred& pred, Res res, uint8_t* dst, ptrdiff_t dstStep, int rows) {
  const __m128i zero = _mm_setzero_si128();
  uint8_t* d = dst;
  for (int y = 0; y < rows; y += 2) {
    if (y > 0) d += dstStep, res.next(), pred.next();
    __m128i lo0, hi0, lo1, hi1;
    res.row(lo0, hi0);
    const __m128i p0 = pred.row();
    res.next(), pred.next();
    res.row(lo1, hi1);
    const __m128i p1 = pred.row();
    const __m128i s0 = _mm_adds_epi16(_mm_unpacklo_epi8(p0, zero), lo0);
    const __m128i s1 = _mm_adds_epi16(_mm_unpacklo_epi8(p1, zero), lo1);
    uint8_t* d1 = d + dstStep;
    if constexpr (W == 8) {
      const __m128i both = _mm_packus_epi16(s0, s1);
      ownStore8(d, both);
      _mm_storeh_pi(reinterpret_cast<__m64*>(d1), _mm_castsi128_ps(both));
    } else {
      ownStore16If<AlignedDst>(d, _mm_packus_epi16(s0, _mm_adds_epi16(_mm_unpackhi_epi8(p0, zero), hi0)));
      ownStore16If<AlignedDst>(d1, _mm_packus_epi16(s1, _mm_adds_epi16(_mm_unpackhi_epi8(p1, zero), hi1)));
    }
    d = d1;
  }
}

// The aligned path: residual rows (and, 16 wide, destination rows) on
// 16-byte boundaries.
template <int W, class Pred>
QXV_INLINE void addResidualRows(Pred& pred, const int16_t* pRes, ptrdiff_t resStep, uint8_t* pDst, ptrdiff_t dstStep,
                                int rows) {
  const auto* res = reinterpret_cast<const uint8_t*>(pRes);
  uintptr_t bits = reinterpret_cast<uintptr_t>(res) | static_cast<uintptr_t>(resStep);
  if constexpr (W == 16) bits |= reinterpret_cast<uintptr_t>(pDst) | static_cast<uintptr_t>(dstStep);
  if ((bits & 15) == 0)
    addRows<W, W == 16>(pred, ResRows<W, true>{res, resStep}, pDst, dstStep, rows);
  else
    addRows<W, false>(pred, ResRows<W, false>{res, resStep}, pDst, dstStep, rows);
}

// The 8-wide blocks, whose rows cost little each, run the row counts of
// their entries (4, 8, 16) as straight-line code; any other count loops.
template <int W, class Pred>
QXV_INLINE void addResidual(Pred& pred, const int16_t* pRes, ptrdiff_t resStep, uint8_t* pDst, ptrdiff_t dstStep,
                            int rows) {
  if constexpr (W == 8) {
    switch (rows) {
      case 4:
        return addResidualRows<W>(pred, pRes, resStep, pDst, dstStep, 4);
      case 8:
        return addResidualRows<W>(pred, pRes, resStep, pDst, dstStep, 8);
      case 16:
        return addResidualRows<W>(pred, pRes, resStep, pDst, dstStep, 16);
      default:
        break;
    }
  }
  addResidualRows<W>(pred, pRes, resStep, pDst, dstStep, rows);
}

template <int W, int N, int Pos, int R>
struct MCSimd {
  static void run(const uint8_t* pRef, ptrdiff_t refStep, const int16_t* pRes, ptrdiff_t resStep, int32_t rows,
                  const MCKernelTailArgs* pTail) {
    PredRows<W, N, Pos, R> pred(pRef, refStep);
    addResidual<W>(pred, pRes, resStep, pTail->pDst, pTail->dstStep, rows);
  }
};

template <int W, int N, int F, int B, int R>
struct MCSimdB {
  static void run(const uint8_t* pRefF, ptrdiff_t stepF, int32_t, const uint8_t* pRefB, int32_t rows,
                  const MCKernelTailArgsB* pTail) {
    PredPair<PredRows<W, N, F, R>, PredRows<W, N, B, R>> pred{{pRefF, stepF}, {pRefB, pTail->stepB}};
    addResidual<W>(pred, pTail->pRes, pTail->resStep, pTail->pDst, pTail->dstStep, rows);
  }
};

// The P2C2 kernels: FH and HF round by the slot's bit R, HH by the record
// (half down unless roundControl is 0), chosen once per call. body<RF, RB>()
// runs the rows with the rounding of each reference.
template <int F, int B, int R, class Body>
QXV_INLINE void withRecordRounding(int32_t roundControl, Body&& body) {
  if constexpr (F != kMCPosHH && B != kMCPosHH)
    body.template operator()<R, R>();
  else if (roundControl == 0)
    body.template operator()<F == kMCPosHH ? 0 : R, B == kMCPosHH ? 0 : R>();
  else
    body.template operator()<F == kMCPosHH ? 1 : R, B == kMCPosHH ? 1 : R>();
}

QXV_INLINE ResRowsUV residualUV(const int16_t* u, const int16_t* v, int32_t step) {
  return {reinterpret_cast<const uint8_t*>(u), reinterpret_cast<const uint8_t*>(v), step};
}

template <int Pos, int R>
struct MCSimdP2C2 {
  static void run(int32_t rows, const MCKernelArgs_P2C2* a) {
    withRecordRounding<Pos, kMCPosFF, R>(a->roundControl, [&]<int RF, int>() {
      PredRows<16, 2, Pos, RF> pred(a->pRef, a->refStep);
      addRows<16, false>(pred, residualUV(a->pResU, a->pResV, a->resStep), a->pDst, a->dstStep, rows);
    });
  }
};

template <int F, int B, int R>
struct MCSimdBP2C2 {
  static void run(int32_t rows, const MCKernelArgsB_P2C2* a) {
    withRecordRounding<F, B, R>(a->roundControl, [&]<int RF, int RB>() {
      PredPair<PredRows<16, 2, F, RF>, PredRows<16, 2, B, RB>> pred{{a->pRefF, a->stepF}, {a->pRefB, a->stepB}};
      addRows<16, false>(pred, residualUV(a->pResU, a->pResV, a->resStep), a->pDst, a->dstStep, rows);
    });
  }
};

// The 2- and 4-wide kernels: the model, one instance per height and
// position (pair), roundControl whole at run time.
template <int W, int H, int Pos>
struct MCSmall {
  static void run(const uint8_t* pRef, ptrdiff_t refStep, const int16_t* pRes, ptrdiff_t resStep, uint8_t* pDst,
                  ptrdiff_t dstStep, int32_t roundControl) {
    ownModelMC<W>(OwnMCRef<Pos, 1>{pRef, refStep}, OwnMCNoRef{}, OwnMCResidual{pRes, resStep}, pDst, dstStep, H,
                  OwnMCRoundWhole{roundControl});
  }
};

template <int W, int H, int F, int B>
struct MCSmallB {
  static void run(const uint8_t* pRefF, ptrdiff_t stepF, int32_t, const uint8_t* pRefB, ptrdiff_t stepB, int32_t,
                  const int16_t* pRes, ptrdiff_t resStep, uint8_t* pDst, ptrdiff_t dstStep, int32_t roundControl) {
    ownModelMC<W>(OwnMCRef<F, 1>{pRefF, stepF}, OwnMCRef<B, 1>{pRefB, stepB}, OwnMCResidual{pRes, resStep}, pDst,
                  dstStep, H, OwnMCRoundWhole{roundControl});
  }
};

}  // namespace

constinit const std::array<ownMCSmallKernel*, 16> MCTable_4x8 = ownMCTable<OwnMCSmallPick<MCSmall, 4, 8>, 16>();
constinit const std::array<ownMCSmallKernel*, 16> MCTable_4x4 = ownMCTable<OwnMCSmallPick<MCSmall, 4, 4>, 16>();
constinit const std::array<ownMCSmallKernel*, 16> MCTable_4x2 = ownMCTable<OwnMCSmallPick<MCSmall, 4, 2>, 16>();
constinit const std::array<ownMCSmallKernel*, 16> MCTable_2x4 = ownMCTable<OwnMCSmallPick<MCSmall, 2, 4>, 16>();
constinit const std::array<ownMCSmallKernel*, 16> MCTable_2x2 = ownMCTable<OwnMCSmallPick<MCSmall, 2, 2>, 16>();

constinit const std::array<ownMCSmallKernelB*, 16> MCTable_4x8B = ownMCTable<OwnMCSmallPickB<MCSmallB, 4, 8>, 16>();
constinit const std::array<ownMCSmallKernelB*, 16> MCTable_4x4B = ownMCTable<OwnMCSmallPickB<MCSmallB, 4, 4>, 16>();
constinit const std::array<ownMCSmallKernelB*, 16> MCTable_4x2B = ownMCTable<OwnMCSmallPickB<MCSmallB, 4, 2>, 16>();
constinit const std::array<ownMCSmallKernelB*, 16> MCTable_2x4B = ownMCTable<OwnMCSmallPickB<MCSmallB, 2, 4>, 16>();
constinit const std::array<ownMCSmallKernelB*, 16> MCTable_2x2B = ownMCTable<OwnMCSmallPickB<MCSmallB, 2, 2>, 16>();

constinit const std::array<ownMCKernel*, 8> MCTable_8xN = ownMCTable<OwnMCPick<MCSimd, 8, 1>, 8>();
constinit const std::array<ownMCKernel*, 8> MCTable_16xN = ownMCTable<OwnMCPick<MCSimd, 16, 1>, 8>();
constinit const std::array<ownMCKernel*, 8> MCTable_16xN_UV = ownMCTable<OwnMCPick<MCSimd, 16, 2>, 8>();
constinit const std::array<ownMCKernelB*, 32> MCTable_8xNB = ownMCTable<OwnMCPickB<MCSimdB, 8, 1>, 32>();
constinit const std::array<ownMCKernelB*, 32> MCTable_16xNB = ownMCTable<OwnMCPickB<MCSimdB, 16, 1>, 32>();
constinit const std::array<ownMCKernelB*, 32> MCTable_16xNB_UV = ownMCTable<OwnMCPickB<MCSimdB, 16, 2>, 32>();
constinit const std::array<ownMCKernelP2C2*, 8> MCTable_8xN_P2C2 = ownMCTable<OwnMCPickP2C2<MCSimdP2C2>, 8>();
constinit const std::array<ownMCKernelBP2C2*, 32> MCTable_8xNB_P2C2 = ownMCTable<OwnMCPickBP2C2<MCSimdBP2C2>, 32>();
