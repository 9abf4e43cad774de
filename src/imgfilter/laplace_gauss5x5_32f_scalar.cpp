// Scalar twins of the 5x5 Laplace and Gauss passes, element by element from
// laplace_gauss5x5_32f_model.h. The C1 and C3 row twins also fill the rest of
// the last group of four from +0.0 samples, as the kernels do.
#include "imgfilter/laplace_gauss5x5_32f.h"
#include "imgfilter/laplace_gauss5x5_32f_model.h"

namespace {

// Computes the three ring values of one element per step. The value formulas are the templates the
// vector kernels use, here with V = float, so the order of operations is the same.
template <int N, class F>
void rowScalar(const float* pSrc, float* pOut0, float* pOut1, float* pOut2, int32_t count, F values) {
  // Rounds the count up to whole groups of four: 5 gives 8. For N = 4 a count of 0 gives 4,
  // matching the kernel that runs once before testing.
  int32_t end = count;
  if constexpr (N == 4)
    end = count <= 4 ? 4 : (count + 3) / 4 * 4;  // one pixel at least
  else
    end = count <= 0 ? 0 : (count + 3) / 4 * 4;
  // +0.0 hidden from the compiler, so that the padding is computed at run
  // time under the caller's rounding mode (0 - 0 is -0.0 rounding down).
  float zero = 0.0f;
  // The empty asm claims to read and change zero in a vector register, so its value cannot be
  // folded at compile time.
  asm("" : "+x"(zero));
  for (int32_t i = 0; i < end; ++i) {
    float s[5] = {zero, zero, zero, zero, zero};
    // For N = 1 or 3, elements past count keep the zeros and the source is not read for them; for
    // N = 4 they are loaded like the rest.
    if (N == 4 || i < count)
      for (int k = 0; k < 5; ++k) s[k] = ownLd32f(pSrc + i + k * N);
    // The ring elements are passed as references and written directly by values.
    values(s[0], s[1], s[2], s[3], s[4], pOut0[i], pOut1[i], pOut2[i]);
  }
}

// For five samples of 1 the ring values are -12, 0 and 24, so the later column sum, -12 + 0 + 24 +
// 0 - 12, is 0 on a flat area.
template <int N>
void laplaceRow(const float* pSrc, float* pOut0, float* pOut1, float* pOut2, int32_t count) {
  rowScalar<N>(pSrc, pOut0, pOut1, pOut2, count,
               [](auto&... v) { ownLaplace5x5RowValues<N>(v...); });
}

template <int N>
void gaussRow(const float* pSrc, float* pOut0, float* pOut1, float* pOut2, int32_t count) {
  rowScalar<N>(pSrc, pOut0, pOut1, pOut2, count,
               [](auto&... v) { ownGauss5x5RowValues(v...); });
}

// Combines five ring rows into one destination row, reading the rings only up to element count -
// 1. A count of 0 or below does nothing.
template <bool Gauss, bool KeepAlpha>
void ringSum(const float* r0, const float* r1, const float* r2, const float* r3, const float* r4, float* pDst,
             int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // Skipping leaves the fourth element with its old bits, the same outcome as the kernel's read
    // and write back.
    if (KeepAlpha && (i & 3) == 3) continue;
    // Float addition depends on order, so the sum goes through the same helper as the kernel, from
    // r0 to r4.
    const float s = ownRing5Sum32f(r0[i], r1[i], r2[i], r3[i], r4[i]);
    // The scale is applied once to the finished sum, not to the separate rows, which would round
    // differently.
    ownSt32f(pDst + i, Gauss ? s * kOwnGauss5x5Scale : s);
  }
}

}  // namespace

void ownqxviLaplace5x5Row_32f_C1_scalar(const float* s, float* o0, float* o1, float* o2, int32_t n) { laplaceRow<1>(s, o0, o1, o2, n); }
void ownqxviLaplace5x5Row_32f_C3_scalar(const float* s, float* o0, float* o1, float* o2, int32_t n) { laplaceRow<3>(s, o0, o1, o2, n); }
// Filters the fourth channel like the others; alpha is kept only by the AC4 column functions.
void ownqxviLaplace5x5Row_32f_C4_scalar(const float* s, float* o0, float* o1, float* o2, int32_t n) { laplaceRow<4>(s, o0, o1, o2, n); }
void ownqxviGauss5x5Row_32f_C1_scalar(const float* s, float* o0, float* o1, float* o2, int32_t n) { gaussRow<1>(s, o0, o1, o2, n); }
void ownqxviGauss5x5Row_32f_C3_scalar(const float* s, float* o0, float* o1, float* o2, int32_t n) { gaussRow<3>(s, o0, o1, o2, n); }
void ownqxviGauss5x5Row_32f_C4_scalar(const float* s, float* o0, float* o1, float* o2, int32_t n) { gaussRow<4>(s, o0, o1, o2, n); }

void ownqxviLaplace5x5Column_32f_scalar(const float* r0, const float* r1, const float* r2, const float* r3,
                                        const float* r4, float* d, int32_t n) { ringSum<false, false>(r0, r1, r2, r3, r4, d, n); }
void ownqxviLaplace5x5Column_32f_AC4_scalar(const float* r0, const float* r1, const float* r2, const float* r3,
                                            const float* r4, float* d, int32_t n) { ringSum<false, true>(r0, r1, r2, r3, r4, d, n); }
void ownqxviGauss5x5Column_32f_scalar(const float* r0, const float* r1, const float* r2, const float* r3,
                                      const float* r4, float* d, int32_t n) { ringSum<true, false>(r0, r1, r2, r3, r4, d, n); }
void ownqxviGauss5x5Column_32f_AC4_scalar(const float* r0, const float* r1, const float* r2, const float* r3,
                                          const float* r4, float* d, int32_t n) { ringSum<true, true>(r0, r1, r2, r3, r4, d, n); }
