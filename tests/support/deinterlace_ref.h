// Whole-picture models of the deinterlacers, written from their per-sample
// definitions: for every destination sample, which rule applies and what it
// gives. Planes are row 0 plus a signed byte step; rows outside 0..H - 1
// are read or written only where the definition says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxvtest::deintref {

struct ConstPlane {
  const uint8_t* row0;
  int32_t step;
  int at(int x, int y) const { return row0[static_cast<ptrdiff_t>(y) * step + x]; }
};
struct Plane {
  uint8_t* row0;
  int32_t step;
  uint8_t& at(int x, int y) const { return row0[static_cast<ptrdiff_t>(y) * step + x]; }
};

// Edge-directed average of upper row yu and lower row yu + 1 at column x.
int edgeAverage(const ConstPlane& p, int yu, int yl, int x);
int median3(int a, int b, int c);

void edgeDetect(ConstPlane src, Plane dst, int w, int h, int srcIsTop, int copyBorder);
void filterTriangle(ConstPlane src, Plane dst, int w, int h, uint32_t centreWeight, int band);
void medianThreshold(ConstPlane src, Plane dst, int w, int h, int32_t threshold, int rebuiltParity, int copyBorder);

// Blend ramp: the weights of a state built from thresholds and weights, in
// exact rational arithmetic (64/128-bit integers) for weights that are whole
// multiples of 1/256 (klo / 256, khi / 256).
struct Ramp {
  int64_t slope = 0, intercept = 0;
  int64_t motionHigh = 0, motionLow = 0;
  int table[256] = {};
};
// Thresholds any i32; weights given as klo/256 and khi/256 with the caller's
// order. Sets `nearTie` when a rounding step falls within 1e-9 of a half,
// where double arithmetic may round the other way.
Ramp rampModel(int32_t t0, int32_t t1, int64_t klo, int64_t khi, bool* nearTie);

// The blend over whole pictures, with weight table[m] and 256 - table[m].
void blend(const ConstPlane pics[3], Plane dst, int w, int h, int fieldOrder, int keptParity, uint32_t copyKept,
           const int table[256]);
// The motion value of rebuilt row r, column x.
int blendMotion(const ConstPlane pics[3], int r, int x, int fieldOrder, int keptParity);

void motionAdaptive(const ConstPlane pics[4], Plane dst, int w, int h, int32_t threshold, int fieldOrder,
                    int keptParity, int copyKept, uint32_t repairStill);

}  // namespace qxvtest::deintref
