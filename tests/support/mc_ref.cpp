/*
 * Computes motion-compensated blocks and residuals one sample at a time in 64-bit integers. Both
 * mc and getDiff take their predictions from predict, which applies the selected rounding rule
 * through half. They reach residual values through callbacks, so the block loops are the same for
 * one plane or two alternating ones. No state is kept between calls; the callbacks hold raw
 * pointers, so the planes must outlive them.
 */
#include "support/mc_ref.h"

#include <cstring>

namespace qxvtest::mcref {

int refWidth(int w, int n, int pos) { return w + ((pos & HF) ? n : 0); }
int refHeight(int h, int pos) { return h + ((pos & FH) ? 1 : 0); }

// Working on the unsigned low 32 bits avoids signed overflow: 0x80000000 becomes -2147483648, and
// 0x1FFFFFFFF becomes -1.
int64_t wrap32(int64_t v) {
  const uint64_t u = static_cast<uint64_t>(v) & 0xFFFFFFFFu;
  return u >= 0x80000000u ? static_cast<int64_t>(u) - 0x100000000LL : static_cast<int64_t>(u);
}

namespace {

int64_t sample(const uint8_t* ref, int64_t step, int x, int y) { return ref[y * step + x]; }

// C++ division truncates toward zero, as the definition asks.
int64_t half(int64_t sum, int64_t r, int64_t divisor, bool wrap) {
  // Under Rule::Whole a large roundControl can make this negative, where truncation and a right
  // shift differ. Two zero samples with roundControl 4 give (1 - 4) / 2 = -1, while a shift would
  // give -2.
  const int64_t num = wrap ? wrap32(sum - r) : sum - r;
  return num / divisor;
}

int64_t clamp255(int64_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

}  // namespace

int64_t predict(const uint8_t* ref, int64_t step, int x, int y, int pos, int n, Rule rule, int32_t roundControl) {
  const int64_t a = sample(ref, step, x, y);
  const int64_t bit = roundControl & 1;
  switch (pos) {
    case FF:
      // A full-sample position ignores roundControl under every rule.
      return a;
    case FH:
    case HF: {
      const int64_t other = pos == FH ? sample(ref, step, x, y + 1) : sample(ref, step, x + n, y);
      const int64_t r = rule == Rule::Whole ? roundControl : bit;
      return half(a + other + 1, r, 2, rule == Rule::Whole);
    }
    default: {
      const int64_t sum =
          a + sample(ref, step, x + n, y) + sample(ref, step, x, y + 1) + sample(ref, step, x + n, y + 1);
      // RecordHH differs from Bit0 only here: roundControl 2 gives r = 1 for four samples, but r =
      // 0 for two.
      const int64_t r = rule == Rule::Whole ? roundControl : rule == Rule::RecordHH ? (roundControl != 0) : bit;
      return half(sum + 2, r, 4, rule == Rule::Whole);
    }
  }
}

Residual residualPlane(const int16_t* p, int64_t step) {
  return [p, step](int x, int y) {
    int16_t v;
    // The step counts bytes and may be odd, so the value is copied out rather than read through an
    // int16_t pointer that could be misaligned.
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(p) + y * step + 2 * x, 2);
    return static_cast<int>(v);
  };
}

Residual residualPlanes(const int16_t* u, const int16_t* v, int64_t step) {
  return [u, v, step](int x, int y) {
    int16_t e;
    std::memcpy(&e, reinterpret_cast<const uint8_t*>(x % 2 ? v : u) + y * step + 2 * (x / 2), 2);
    return static_cast<int>(e);
  };
}

void mc(int w, int h, int n, const Ref& refF, const Ref* refB, const Residual& res, uint8_t* dst, int64_t dstStep,
        Rule rule, int32_t roundControl) {
  const bool wrap = rule == Rule::Whole;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int64_t e = res(x, y);
      const int64_t pF = predict(refF.p, refF.step, x, y, refF.pos, n, rule, roundControl);
      int64_t v;
      if (!refB) {
        v = wrap ? wrap32(pF + e) : pF + e;
      } else {
        const int64_t pB = predict(refB->p, refB->step, x, y, refB->pos, n, rule, roundControl);
        // Floor division by 2 (an arithmetic shift).
        const int64_t s = wrap ? wrap32(2 * e + pF + pB + 1) : 2 * e + pF + pB + 1;
        // Subtracting the low bit first makes the division exact, so it floors for negative s too:
        // -3 becomes -4, then -2. With e = -3, pF = 10 and pB = 13 the wrapping form gives 18 / 2
        // = 9 and the other -3 + 12 = 9; they part only once the 32-bit sum wraps.
        v = wrap ? (s - (s & 1)) / 2 : e + ((pF + pB + 1) - ((pF + pB + 1) & 1)) / 2;
      }
      // Clamping comes after the residual is added, since the narrowing cast alone would turn 256
      // into 0.
      dst[y * dstStep + x] = static_cast<uint8_t>(clamp255(v));
    }
}

namespace {

void put16(uint8_t* p, int v) {
  const uint16_t u = static_cast<uint16_t>(v & 0xFFFF);
  std::memcpy(p, &u, 2);
}

}  // namespace

Sink sinkPlane(int16_t* p, int64_t step) {
  return [p, step](int x, int y, int v) { put16(reinterpret_cast<uint8_t*>(p) + y * step + 2 * x, v); };
}

Sink sinkPlanes(int16_t* u, int64_t stepU, int16_t* v, int64_t stepV) {
  return [=](int x, int y, int d) {
    if (x % 2)
      put16(reinterpret_cast<uint8_t*>(v) + y * stepV + 2 * (x / 2), d);
    else
      put16(reinterpret_cast<uint8_t*>(u) + y * stepU + 2 * (x / 2), d);
  };
}

void getDiff(int w, int h, int n, const Ref& ref, const Ref* refB, const uint8_t* cur, int64_t curStep,
             const Sink& diff, const Sink* pred, Rule rule, int32_t roundControl) {
  const bool wrap = rule == Rule::Whole;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int64_t c = cur[y * curStep + x];
      const int64_t p = predict(ref.p, ref.step, x, y, ref.pos, n, rule, roundControl);
      int64_t d;
      if (!refB) {
        // The prediction sink is called only with a single reference; with two, pred is ignored.
        if (pred) (*pred)(x, y, static_cast<int>(p & 0xFFFF));
        d = c - p;
      } else {
        const int64_t pB = predict(refB->p, refB->step, x, y, refB->pos, n, rule, roundControl);
        // Floor division by 2 of 2c - pF - pB (with the 32-bit wrap), which
        // for in-range values is c - ((pF + pB + 1) >> 1).
        const int64_t t = wrap ? wrap32(2 * c - p - pB) : 2 * c - p - pB;
        d = (t - (t & 1)) / 2;
      }
      // The sink gets the low 16 bits as a non-negative int, so a residual of -1 arrives as 65535
      // and reads back as -1 from an int16 plane.
      diff(x, y, static_cast<int>(d & 0xFFFF));
    }
}

int32_t randomStep(Rng& rng, int rowBytes) {
  switch (rng.range(0, 4)) {
    case 0:
      return rowBytes;
    case 1:
      return rowBytes + 16 * static_cast<int32_t>(rng.range(1, 3));
    case 2:
      return -(rowBytes + 16 * static_cast<int32_t>(rng.range(0, 2)));
    case 3:
      // Setting bit 0 can only raise the value, so the step stays at least rowBytes: 16 + 2
      // becomes 19.
      return (rowBytes + 2 * static_cast<int32_t>(rng.range(0, 3))) | 1;
    default:
      return -((rowBytes + 2 * static_cast<int32_t>(rng.range(0, 3))) | 1);
  }
}

Placement randomPlacement(Rng& rng) {
  switch (rng.range(0, 2)) {
    case 0:
      return Placement::guardBefore();
    case 1:
      return Placement::guardAfter();
    default:
      return Placement::aligned(static_cast<int>(rng.range(0, 15)));
  }
}

}  // namespace qxvtest::mcref
