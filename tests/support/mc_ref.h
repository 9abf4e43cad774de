// Reference model of half-sample motion compensation (and, for the
// residual-formation tests, of its residual), written sample by sample from
// the definitions with 64-bit arithmetic, sharing no code with the library.
//
// Positions are the position codes shifted right by 2: 0 full sample, 1
// half a sample down (the sample one row step on), 2 half a sample right
// (the sample n bytes on), 3 both. n is 1 byte, or 2 in interleaved chroma.
#pragma once

#include <cstdint>
#include <functional>

#include "support/guarded.h"
#include "support/rng.h"

namespace qxvtest::mcref {

enum Position { FF = 0, FH = 1, HF = 2, HH = 3 };

// How roundControl enters a half-sample value (a + b + 1 - r) / 2 or
// (a + b + c + d + 2 - r) / 4.
enum class Rule {
  Bit0,      // r = bit 0 of roundControl for every value
  Whole,     // r = roundControl itself; the 32-bit sum wraps, the division truncates toward zero
  RecordHH,  // two samples: r = bit 0; four samples: r = 1 unless roundControl is 0
};

// Bytes per row and rows of a reference read for a w x h block.
int refWidth(int w, int n, int pos);
int refHeight(int h, int pos);

// The value a 32-bit two's-complement register holds for v.
int64_t wrap32(int64_t v);

// Prediction of the sample at byte x of row y of a reference.
int64_t predict(const uint8_t* ref, int64_t step, int x, int y, int pos, int n, Rule rule, int32_t roundControl);

struct Ref {
  const uint8_t* p;
  int64_t step;
  int pos;
};

// Residual value of destination byte x of row y.
using Residual = std::function<int(int x, int y)>;
// One plane of int16 values, `step` bytes apart.
Residual residualPlane(const int16_t* p, int64_t step);
// Two planes sharing a step: value x / 2 of u for even bytes, of v for odd.
Residual residualPlanes(const int16_t* u, const int16_t* v, int64_t step);

// Motion compensation of a w x h block (w bytes per row): the prediction of
// one reference (refB null) or the average rounding up of two, plus the
// residual, clamped to 0..255. Under Rule::Whole the two-reference value is
// (2E + PF + PB + 1) >> 1 and the one-reference value P + E, both in 32-bit
// arithmetic that wraps; otherwise the sums are exact.
void mc(int w, int h, int n, const Ref& refF, const Ref* refB, const Residual& res, uint8_t* dst, int64_t dstStep,
        Rule rule, int32_t roundControl);

// Residual formation. A sink receives value v for byte x of row y of the
// current block.
using Sink = std::function<void(int x, int y, int v)>;
// One plane of int16 values, `step` bytes apart.
Sink sinkPlane(int16_t* p, int64_t step);
// Interleaved chroma: byte 2i to value i of u, byte 2i + 1 to value i of v.
Sink sinkPlanes(int16_t* u, int64_t stepU, int16_t* v, int64_t stepV);

// D = cur - P (one reference, refB null) or cur - ((PF + PB + 1) >> 1) for a
// w x h block of w bytes per row, stored as its low 16 bits; `pred`, when
// given, receives the low 16 bits of P. Under Rule::Whole the predictions
// are 32-bit values that wrap and the two-reference residual is
// (2 cur - PF - PB) >> 1 in 32-bit arithmetic.
void getDiff(int w, int h, int n, const Ref& ref, const Ref* refB, const uint8_t* cur, int64_t curStep,
             const Sink& diff, const Sink* pred, Rule rule, int32_t roundControl);

// Layouts for single calls of the exports: a signed step of |step| >=
// rowBytes (exact, wider by multiples of 16, negative, or odd of either
// sign), and a placement against either guard page or at an alignment.
int32_t randomStep(Rng& rng, int rowBytes);
Placement randomPlacement(Rng& rng);

}  // namespace qxvtest::mcref
