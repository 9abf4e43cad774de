// SSSE3 centre-row kernels of the float high-pass and sharpen filters. C1 and
// C3: groups of four (eight-blocks, one four-block) and a scalar tail; C4 and
// AC4: one pixel per vector, two per step for 3x3, the running sum of the 5x5
// kernels one pixel after the other. Buffer taps from aligned loads, the
// centre row unaligned; the destination store follows its alignment, tested
// once.
#include "imgfilter/hipass_32f.h"
#include "imgfilter/hipass_32f_model.h"

namespace {

template <class F, int N, bool Alpha, bool DstAligned>
QXV_INLINE void body(const float* centre, const float* buf, float* dst, int32_t count) {
  auto put = [&](int32_t i, __m128 v) {
    // The finishing step comes before the alpha merge, so kept elements are not scaled with the
    // results.
    v = ownHipassFinish<F>(v);
    // The old pixel must be read before the store below overwrites it.
    if constexpr (Alpha) v = ownKeepAlpha32f(v, _mm_loadu_ps(dst + i));
    ownStore32f<DstAligned>(dst + i, v);
  };
  auto wc = [&](int32_t i) { return _mm_loadu_ps(centre + i) * F::kW; };
  if constexpr (N == 4 && F::kTaps == 3) {
    // Two pixels go per step, and pair tells the value function which grouping of the additions to
    // use. Float addition is not associative, so another grouping can change the last bits. Pixel
    // p = 3 has i = 12 and takes its taps at elements 12, 16 and 20.
    ownWalkPairs32f(count / 4, [&](int32_t p, auto pair) {
      const int32_t i = 4 * p;
      put(i, ownHipass3x3Value<Alpha>(pair, wc(i), ownTapAligned32f<0>(buf, i), ownTapAligned32f<4>(buf, i),
                                      ownTapAligned32f<8>(buf, i)));
    });
  } else if constexpr (N == 4) {
    const int32_t pixels = count / 4;
    // The first pixel is handled ahead of the loop, so without this exit an empty row would still
    // load the buffer and write one pixel.
    if (pixels <= 0) return;
    // b0 holds the oldest column of the current window, the one that leaves at the next pixel.
    __m128 b0 = _mm_load_ps(buf);
    __m128 s = ownHipass5x5FirstSum(b0, _mm_load_ps(buf + 4), _mm_load_ps(buf + 8), _mm_load_ps(buf + 12),
                                    _mm_load_ps(buf + 16));
    put(0, wc(0) - s);
    for (int32_t p = 1; p < pixels; ++p) {
      const int32_t i = 4 * p;
      // The window moves one pixel: at p = 1 the column at elements 0 to 3 leaves and the one at
      // 20 to 23 enters. Rounding carries along the row, so pixels must be taken in order from the
      // first.
      s = ownHipass5x5NextSum(s, b0, _mm_load_ps(buf + i + 16));
      // Reload only after the sum has used the old column; swapping the two lines would drop the
      // wrong one.
      b0 = _mm_load_ps(buf + i);
      put(i, wc(i) - s);
    }
  } else {
    // The first callback handles groups of four and the second single elements. pos carries the
    // position in the walk, which selects the grouping of the additions. For C3 5x5 at i = 4 the
    // taps start at elements 4, 7, 10, 13 and 16.
    ownWalk32f(
        count,
        [&](int32_t i, auto pos) {
          if constexpr (F::kTaps == 3)
            put(i, ownHipass3x3Value<N>(pos, wc(i), ownTapAligned32f<0>(buf, i), ownTapAligned32f<N>(buf, i),
                                        ownTapAligned32f<2 * N>(buf, i)));
          else
            put(i, wc(i) - ownHipass5x5Sum<N>(pos, ownTapAligned32f<0>(buf, i), ownTapAligned32f<N>(buf, i),
                                              ownTapAligned32f<2 * N>(buf, i), ownTapAligned32f<3 * N>(buf, i),
                                              ownTapAligned32f<4 * N>(buf, i)));
        },
        [&](int32_t i) {
          // Scalar loads and a scalar store keep the tail inside count. It needs no alpha
          // handling, since each kernel here with Alpha set has N = 4 and takes a branch above.
          const float c = ownLd32f(centre + i) * F::kW;
          float v;
          if constexpr (F::kTaps == 3)
            v = ownHipass3x3Value<N>(ownPos32f::Tail, c, buf[i], buf[i + N], buf[i + 2 * N]);
          else
            v = c - ownHipass5x5Sum<N>(ownPos32f::Tail, buf[i], buf[i + N], buf[i + 2 * N], buf[i + 3 * N],
                                       buf[i + 4 * N]);
          ownSt32f(dst + i, ownHipassFinish<F>(v));
        });
  }
}

template <class F, int N, bool Alpha>
void centreRow(const float* centre, const float* buf, float* dst, int32_t count) {
  // One test covers the whole row because vector stores advance by four floats, 16 bytes, so the
  // alignment of dst holds for each of them. The result becomes a template argument of body.
  ownAlignedPath(ownIsAligned16(dst), [&](auto aligned) { body<F, N, Alpha, aligned>(centre, buf, dst, count); });
}

}  // namespace

void ownqxviHipass3x3Row_32f_C1(const float* c, const float* b, float* d, int32_t n) {
  centreRow<ownHipass3x3_32f, 1, false>(c, b, d, n);
}
void ownqxviHipass3x3Row_32f_C3(const float* c, const float* b, float* d, int32_t n) {
  centreRow<ownHipass3x3_32f, 3, false>(c, b, d, n);
}
void ownqxviHipass3x3Row_32f_C4(const float* c, const float* b, float* d, int32_t n) {
  centreRow<ownHipass3x3_32f, 4, false>(c, b, d, n);
}
void ownqxviHipass3x3Row_32f_AC4(const float* c, const float* b, float* d, int32_t n) {
  centreRow<ownHipass3x3_32f, 4, true>(c, b, d, n);
}
// Sharpen shares the 3x3 tap walk and differs in weight and finish: c = 2 among ones gives (34 -
// 10) * 0.125 = 3.
void ownqxviSharpen3x3Row_32f_C1(const float* c, const float* b, float* d, int32_t n) {
  centreRow<ownSharpen3x3_32f, 1, false>(c, b, d, n);
}
void ownqxviSharpen3x3Row_32f_C3(const float* c, const float* b, float* d, int32_t n) {
  centreRow<ownSharpen3x3_32f, 3, false>(c, b, d, n);
}
void ownqxviSharpen3x3Row_32f_C4(const float* c, const float* b, float* d, int32_t n) {
  centreRow<ownSharpen3x3_32f, 4, false>(c, b, d, n);
}
void ownqxviSharpen3x3Row_32f_AC4(const float* c, const float* b, float* d, int32_t n) {
  centreRow<ownSharpen3x3_32f, 4, true>(c, b, d, n);
}
// C1 and C3 add all five columns afresh for each result, so no rounding carries from one group to
// the next.
void ownqxviHipass5x5Row_32f_C1(const float* c, const float* b, float* d, int32_t n) {
  centreRow<ownHipass5x5_32f, 1, false>(c, b, d, n);
}
void ownqxviHipass5x5Row_32f_C3(const float* c, const float* b, float* d, int32_t n) {
  centreRow<ownHipass5x5_32f, 3, false>(c, b, d, n);
}
void ownqxviHipass5x5Row_32f_C4(const float* c, const float* b, float* d, int32_t n) {
  centreRow<ownHipass5x5_32f, 4, false>(c, b, d, n);
}
// The running sum covers the fourth channel too; its result is dropped when the old element is
// merged back.
void ownqxviHipass5x5Row_32f_AC4(const float* c, const float* b, float* d, int32_t n) {
  centreRow<ownHipass5x5_32f, 4, true>(c, b, d, n);
}
