// The blend's ramp construction and its row walk.
#include <emmintrin.h>

#include <cstdint>

#include "core/common.h"
#include "postproc/deinterlace.h"
#include "postproc/deinterlace_blend.h"

namespace {

// The processor's truncating conversion: INT32_MIN for NaN and for values
// outside the i32 range.
int32_t truncToI32(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }

int64_t clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool fitsI32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }
bool fitsI16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

// Stores the clamped ramp and its complement, so that a table lookup needs no subtraction. Slope
// 64 and intercept -128 give m = 3 the weight 64 and entry 259 the value 192; m = 2 gives 0 and m
// = 6 gives 256.
void setRamp(qxvDeinterlaceBlendState* st, int64_t slope, int64_t intercept, int32_t high, int32_t low) {
  for (int m = 0; m < 256; ++m) {
    const int64_t w = clamp64(intercept + m * slope, 0, 256);
    st->weightTable[m] = static_cast<uint16_t>(w);
    st->weightTable[256 + m] = static_cast<uint16_t>(256 - w);
  }
  st->slopeQ8 = static_cast<int32_t>(slope);
  st->interceptQ8 = static_cast<int32_t>(intercept);
  st->motionHigh = high;
  st->motionLow = low;
}

void buildRamp(qxvDeinterlaceBlendState* st, int32_t t0, int32_t t1, double lo, double hi) {
  // Equal thresholds would divide by zero below. The weights lo and hi play no part in this case.
  if (t0 == t1) {
    // A step at t0; slope and intercept 0. t0 - 1 saturates at INT32_MIN.
    for (int m = 0; m < 256; ++m) {
      const uint16_t w = m >= t0 ? 256 : 0;
      st->weightTable[m] = w;
      st->weightTable[256 + m] = static_cast<uint16_t>(256 - w);
    }
    // The bounds decide every sample here: t0 = 10 gives motionHigh 9 and motionLow 10, so each m
    // is either low or high and the slope is never needed. A t0 of 0 or less makes motionHigh
    // negative, and one above 255 makes motionLow exceed 255, which selects the single-estimate
    // routes of the blend path.
    st->slopeQ8 = st->interceptQ8 = 0;
    st->motionHigh = t0 == INT32_MIN ? INT32_MIN : t0 - 1;
    st->motionLow = t0;
    return;
  }
  // t1 - t0 as a wrapping 32-bit difference (never 0 here).
  const int32_t dt = static_cast<int32_t>(static_cast<uint32_t>(t1) - static_cast<uint32_t>(t0));
  double s = (hi - lo) / dt;
  // A wrapped dt can make the quotient negative; dropping the sign keeps the weight from falling
  // as motion grows.
  if (s < 0) s = -s;
  const double b = hi - s * t1;
  // NaN weights turn S and B into INT32_MIN, which leads to the E < 0 case and weight 0
  // everywhere.
  int64_t S = truncToI32(s * 256 + 0.5);
  int64_t B = b > 0 ? truncToI32(b * 256 + 0.5) : truncToI32(b * 256 - 0.5);
  if (B > 256) return setRamp(st, 0, 256, 255, 0);
  if (S == 0) {
    if (B < 0) return setRamp(st, 0, 0, 255, 256);
    return setRamp(st, 0, B, 255, 0);
  }
  // E is the ramp's value at m = 255, capped at 256. As the ramp rises, a negative E means that no
  // motion value reaches a positive weight.
  const int64_t E = 255 * S + B < 256 ? 255 * S + B : 256;
  if (E < 0) {
    setRamp(st, S, B, 255, 256);  // every weight 0
    st->slopeQ8 = st->interceptQ8 = 0;
    return;
  }
  if (E - B > 32767) {
    // Keep (t1, hi) and the 16-bit span; a slope that cannot be formed
    // (t1 <= 0) or is not positive leaves the all-median ramp.
    B = E - 32767;
    if (t1 <= 0) return setRamp(st, 0, 0, 255, 256);
    // Thresholds 200 and 201 with weights 0 and 1 start with B = -51200, which becomes 256 - 32767
    // = -32511. S is then 32767 / 201 = 163, and the weights are 89 at m = 200 and 252 at m = 201.
    S = truncToI32((hi * 256 - static_cast<double>(B)) / t1);
    if (S <= 0) return setRamp(st, 0, 0, 255, 256);
  }
  const int64_t high = (256 - B) / S < 255 ? (256 - B) / S : 255;
  // For negative B this is the first m with a positive value, otherwise 0. Thresholds 2 and 6 with
  // weights 0 and 1 give S = 64 and B = -128, so high = 384 / 64 = 6 and low = 2 + 1 = 3.
  const int64_t lowQ = -B / S + (B < 0 ? 1 : 0);
  setRamp(st, S, B, static_cast<int32_t>(high), static_cast<int32_t>(lowQ > 0 ? lowQ : 0));
}

}  // namespace

void ownDeinterlaceBlendInit(qxvDeinterlaceBlendState* st, int32_t* thresholds, double* weights) {
  if (thresholds[0] > thresholds[1]) {
    const int32_t t = thresholds[0];
    thresholds[0] = thresholds[1];
    thresholds[1] = t;
  }
  double lo = weights[0], hi = weights[1];
  // Thresholds and weights are sorted independently, so the smaller weight goes with the smaller
  // threshold whatever pairing the caller passed.
  if (lo > hi) {
    const double t = lo;
    lo = hi;
    hi = t;
  }
  if (hi > 32767.0) hi = 32767.0;
  if (lo < -32768.0) lo = -32768.0;
  weights[0] = lo;
  weights[1] = hi;
  buildRamp(st, thresholds[0], thresholds[1], lo, hi);
}

ownDeinterlaceRamp ownDeinterlaceRampLanes(const qxvDeinterlaceBlendState* st) {
  ownDeinterlaceRamp r;
  r.table = st->weightTable;
  // Thresholds may be any 32-bit value; clamping changes no comparison with an m of 0 to 255 and
  // lets the kernel hold the bounds in bytes.
  r.motionLow = static_cast<int32_t>(clamp64(st->motionLow, 0, 256));
  r.motionHigh = static_cast<int32_t>(clamp64(st->motionHigh, -1, 255));
  if (fitsI16(st->slopeQ8) && fitsI16(st->interceptQ8)) {
    r.laneSlope = st->slopeQ8;
    r.laneIntercept = st->interceptQ8;
  } else {
    r.laneSlope = 0;
    // Index 256 would read the complement half. With motionLow 256 every lane is masked to 0, so
    // the value taken at 255 has no effect.
    r.laneIntercept = st->weightTable[r.motionLow < 256 ? r.motionLow : 255];
  }
  return r;
}

void ownDeinterlaceBlendPath(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                             int32_t width, int32_t height, int32_t fieldOrder, int32_t keptParity, uint32_t copyKept,
                             const qxvDeinterlaceBlendState* st) {
  const int32_t P = keptParity;
  const uint8_t* cur = pSrc[1];
  if (copyKept)
    ownDeinterlaceCopyField(ownRowPtr(cur, srcStep, P), srcStep, ownRowPtr(pDst, dstStep, P), dstStep, width,
                            (height + 1 - P) / 2);
  // When the odd rows are kept, row 0 has no kept row above it and is copied from the current
  // picture.
  if (P == 1) ownDeinterlaceCopyRow(cur, pDst, width);
  // Counts the rows lying between two kept rows. Height 5 gives 2 for P = 0 (rows 1 and 3) and 1
  // for P = 1 (row 2).
  const int32_t rebuilt = (height + 1 - P) / 2 - 1;
  if (rebuilt > 0) {
    const int64_t s2 = 2 * int64_t{srcStep}, d2 = 2 * int64_t{dstStep};
    // Both shortcuts below treat one field as a picture with doubled steps; if a doubled step
    // overflows 32 bits, the general kernel runs with the original steps.
    const bool fieldSteps = fitsI32(s2) && fitsI32(d2);
    uint8_t* dst = ownRowPtr(pDst, dstStep, 1 + P);
    if (st->motionHigh < 0 && fieldSteps) {
      (void)qxviDeinterlaceEdgeDetect_8u_C1R(ownRowPtr(cur, srcStep, P == 0 ? 0 : 3), static_cast<int32_t>(s2), dst,
                                             static_cast<int32_t>(d2), {width, rebuilt}, P == 0 ? 1 : 0, 0);
    } else if (st->motionLow > 255 && fieldSteps) {
      // The kept row above, the row to rebuild and the kept row below; doubled steps move all
      // three to the next rebuilt row together.
      const uint8_t* rows[3] = {ownRowPtr(cur, srcStep, P), ownRowPtr(cur, srcStep, P + 1),
                                ownRowPtr(cur, srcStep, P + 2)};
      (void)ownqxviMedianOfThreeRows_8u(rows, static_cast<int32_t>(s2), dst, static_cast<int32_t>(d2),
                                        {width, rebuilt});
    } else {
      const ownDeinterlaceRamp ramp = ownDeinterlaceRampLanes(st);
      const uint8_t* ref = fieldOrder == keptParity ? pSrc[0] : pSrc[2];
      ownqxviDeinterlaceBlendRows_8u(ownRowPtr(pSrc[0], srcStep, 1 + P), ownRowPtr(cur, srcStep, 1 + P),
                                     ownRowPtr(pSrc[2], srcStep, 1 + P), ownRowPtr(ref, srcStep, 1 + P), srcStep, dst,
                                     dstStep, width, rebuilt, P, &ramp);
    }
  }
  // The last row has no kept row below it when its parity is the rebuilt one: row 5 of height 6
  // with P = 0, or row 4 of height 5 with P = 1.
  if ((height & 1) == P) ownDeinterlaceCopyRow(ownRowPtr(cur, srcStep, height - 1), ownRowPtr(pDst, dstStep, height - 1), width);
}
