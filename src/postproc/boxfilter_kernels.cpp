// SSSE3 box lowpass kernels and their dispatch tables (contracts in
// boxfilter.h). Every kernel moves whole vectors over its row; the last
// vector of a column or row kernel is moved back to end at count (it
// recomputes elements already written, with the same values), an update
// kernel finishes with narrower vectors and single elements, and counts
// below one vector go element by element through the scalar model.
// Row-buffer and destination accesses are unaligned loads and stores.
#include <tmmintrin.h>

#include "core/simd.h"
#include "postproc/boxfilter.h"
#include "postproc/boxfilter_model.h"

namespace {

using namespace ownlp;

// ---------------------------------------------------------------------------
// Lane helpers.

QXV_INLINE __m128i lo8to16(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
QXV_INLINE __m128i hi8to16(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
// Sign extension without SSE4.1: each byte is doubled into a 16-bit lane and shifted down
// arithmetically, so 0xFE becomes 0xFEFE and then 0xFFFE, which is -2.
QXV_INLINE __m128i lo8sto16(__m128i v) { return _mm_srai_epi16(_mm_unpacklo_epi8(v, v), 8); }
QXV_INLINE __m128i hi8sto16(__m128i v) { return _mm_srai_epi16(_mm_unpackhi_epi8(v, v), 8); }
// Zero extension, meant for samples that bias16 has already made unsigned; plain signed samples
// need the lo16sto32 form.
QXV_INLINE __m128i lo16to32(__m128i v) { return _mm_unpacklo_epi16(v, _mm_setzero_si128()); }
QXV_INLINE __m128i hi16to32(__m128i v) { return _mm_unpackhi_epi16(v, _mm_setzero_si128()); }
// The same doubling as lo8sto16, one size up: the copy in the high half supplies the sign for the
// shift by 16.
QXV_INLINE __m128i lo16sto32(__m128i v) { return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16); }
QXV_INLINE __m128i hi16sto32(__m128i v) { return _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16); }
// (sample + 32768) of 16s lanes, as u16.
QXV_INLINE __m128i bias16(__m128i v) { return _mm_xor_si128(v, _mm_set1_epi16(static_cast<int16_t>(0x8000))); }

template <class T>
QXV_INLINE const uint8_t* rowBytes(const void* src, int32_t step, int k) {
  // The row is found in units of T but returned as bytes, so callers index 16s rows with 2 * i.
  return reinterpret_cast<const uint8_t*>(rowOf<T>(src, step, k));
}

// Runs body(i) over whole vectors of V elements and a last vector ending at
// count; counts below V go to small(count).
template <int V, class Body, class Small>
QXV_INLINE void overlapLoop(int32_t count, Body body, Small small) {
  // One vector would not fit, so nothing here may read or write as if V elements existed.
  if (count < V) {
    small(count);
    return;
  }
  int32_t i = 0;
  for (; i + V <= count; i += V) body(i);
  // With count 20 and V 8 the body runs at 0, 8 and 12, computing elements 12..15 twice. The body
  // must therefore give the same value when repeated, which rules out read-modify-write kernels.
  if (i < count) body(count - V);
}

// ---------------------------------------------------------------------------
// 3x3 column kernels.

enum class Col { Box, Gauss };

// 8-bit sources (unsigned or signed) into 16-bit lanes.
template <Col C, bool Signed>
QXV_INLINE __m128i col16(__m128i a, __m128i b, __m128i c) {
  (void)Signed;
  // 16 bits are enough for both forms: unsigned box sums reach 765 and Gauss sums 1020, signed box
  // sums stay within -384..381.
  if constexpr (C == Col::Box) return _mm_add_epi16(_mm_add_epi16(a, b), c);
  return _mm_add_epi16(_mm_add_epi16(a, c), _mm_add_epi16(b, b));
}

// Op is the scalar model used for counts below 8, while C and Signed steer the vectors; the three
// must describe the same filter, or short rows would differ from long ones.
template <class Op, Col C, bool Signed>
void column3_8(const void* src, void* rowBuffer, int32_t count, int32_t step) {
  const uint8_t *r0 = rowBytes<uint8_t>(src, step, 0), *r1 = rowBytes<uint8_t>(src, step, 1),
                *r2 = rowBytes<uint8_t>(src, step, 2);
  auto* b = static_cast<uint16_t*>(rowBuffer);
  // The widening is chosen once here, so the two bodies below are shared by signed and unsigned
  // sources.
  auto lo = [](__m128i v) { return Signed ? lo8sto16(v) : lo8to16(v); };
  auto hi = [](__m128i v) { return Signed ? hi8sto16(v) : hi8to16(v); };
  auto body16 = [&](int32_t i) {
    const __m128i a = ownLoad16(r0 + i), m = ownLoad16(r1 + i), c = ownLoad16(r2 + i);
    ownStore16(b + i, col16<C, Signed>(lo(a), lo(m), lo(c)));
    ownStore16(b + i + 8, col16<C, Signed>(hi(a), hi(m), hi(c)));
  };
  auto body8 = [&](int32_t i) {
    ownStore16(b + i, col16<C, Signed>(lo(ownLoad8(r0 + i)), lo(ownLoad8(r1 + i)), lo(ownLoad8(r2 + i))));
  };
  // The loops nest by size: 16 or more elements use the wide body, 8 to 15 the narrow one, fewer
  // the scalar model. A count of 11 runs body8 at 0 and at 3.
  overlapLoop<16>(count, body16, [&](int32_t n) {
    overlapLoop<8>(n, body8, [&](int32_t m) { column3<Op>(src, rowBuffer, m, step); });
  });
}

template <Col C>
QXV_INLINE __m128i col32(__m128i a, __m128i b, __m128i c) {
  // The inputs are biased samples of at most 65535, so a box sum reaches 196605 and a Gauss sum
  // 262140, both far inside 32 bits.
  if constexpr (C == Col::Box) return _mm_add_epi32(_mm_add_epi32(a, b), c);
  return _mm_add_epi32(_mm_add_epi32(a, c), _mm_add_epi32(b, b));
}

// Adds 32768 to every sample before widening, which maps -32768..32767 to 0..65535 and lets the
// cheaper zero extension serve. The bias stays in the row buffer, and row16s4 takes it out after
// adding the three taps.
template <class Op, Col C>
void column3_16s(const void* src, void* rowBuffer, int32_t count, int32_t step) {
  const uint8_t *r0 = rowBytes<int16_t>(src, step, 0), *r1 = rowBytes<int16_t>(src, step, 1),
                *r2 = rowBytes<int16_t>(src, step, 2);
  auto* b = static_cast<uint32_t*>(rowBuffer);
  auto body8 = [&](int32_t i) {
    const __m128i a = bias16(ownLoad16(r0 + 2 * i)), m = bias16(ownLoad16(r1 + 2 * i)),
                  c = bias16(ownLoad16(r2 + 2 * i));
    ownStore16(b + i, col32<C>(lo16to32(a), lo16to32(m), lo16to32(c)));
    ownStore16(b + i + 4, col32<C>(hi16to32(a), hi16to32(m), hi16to32(c)));
  };
  // Four samples fill only the low half of the register, so only the low widening is stored.
  auto body4 = [&](int32_t i) {
    const __m128i a = bias16(ownLoad8(r0 + 2 * i)), m = bias16(ownLoad8(r1 + 2 * i)),
                  c = bias16(ownLoad8(r2 + 2 * i));
    ownStore16(b + i, col32<C>(lo16to32(a), lo16to32(m), lo16to32(c)));
  };
  // The same nesting as column3_8 with half the widths: from 8 elements on body8, 4 to 7 body4,
  // below that the scalar model.
  overlapLoop<8>(count, body8, [&](int32_t n) {
    overlapLoop<4>(n, body4, [&](int32_t m) { column3<Op>(src, rowBuffer, m, step); });
  });
}

// 32f: whole vectors, single elements, then zeros up to a multiple of 4.
template <class Op, Col C>
void column3_32f(const void* src, void* rowBuffer, int32_t count, int32_t step) {
  const float *r0 = rowOf<float>(src, step, 0), *r1 = rowOf<float>(src, step, 1), *r2 = rowOf<float>(src, step, 2);
  auto* b = static_cast<float*>(rowBuffer);
  int32_t i = 0;
  // The float columns do not use overlapLoop: up to three elements are left for the scalar step,
  // and the padding below continues from the same index.
  for (; i + 4 <= count; i += 4) {
    const __m128 a = _mm_loadu_ps(r0 + i), m = _mm_loadu_ps(r1 + i), c = _mm_loadu_ps(r2 + i);
    if constexpr (C == Col::Box)
      _mm_storeu_ps(b + i, _mm_add_ps(_mm_add_ps(a, m), c));
    else
      _mm_storeu_ps(b + i, _mm_add_ps(_mm_add_ps(a, c), _mm_add_ps(m, m)));
  }
  for (; i < count; ++i) b[i] = Op::col(r0[i], r1[i], r2[i]);
  // Here i equals count, so a count of 5 clears elements 5, 6 and 7 and a multiple of 4 clears
  // none. The buffer needs room for the rounded-up count.
  for (; i % 4; ++i) b[i] = 0.0f;
}

// ---------------------------------------------------------------------------
// 5x5 initial column kernels.

void init5_8u(const void* src, void* rowBuffer, int32_t count, int32_t step) {
  const uint8_t* r[5];
  for (int k = 0; k < 5; ++k) r[k] = rowBytes<uint8_t>(src, step, k);
  auto* b = static_cast<uint16_t*>(rowBuffer);
  auto body16 = [&](int32_t i) {
    // The accumulators are local to each call of the body, so the overlapped last vector starts
    // from zero and rewrites the same sums.
    __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
    for (int k = 0; k < 5; ++k) {
      const __m128i v = ownLoad16(r[k] + i);
      lo = _mm_add_epi16(lo, lo8to16(v));
      hi = _mm_add_epi16(hi, hi8to16(v));
    }
    ownStore16(b + i, lo);
    ownStore16(b + i + 8, hi);
  };
  auto body8 = [&](int32_t i) {
    __m128i lo = _mm_setzero_si128();
    for (int k = 0; k < 5; ++k) lo = _mm_add_epi16(lo, lo8to16(ownLoad8(r[k] + i)));
    ownStore16(b + i, lo);
  };
  overlapLoop<16>(count, body16, [&](int32_t n) {
    overlapLoop<8>(n, body8, [&](int32_t m) { columnInit5<Box5_8u>(src, rowBuffer, m, step); });
  });
}

// Unlike the 3x3 columns this keeps the samples signed and adds no bias: the sum lies within
// -163840..163835, and row16s4 subtracts nothing for five taps.
void init5_16s(const void* src, void* rowBuffer, int32_t count, int32_t step) {
  const uint8_t* r[5];
  for (int k = 0; k < 5; ++k) r[k] = rowBytes<int16_t>(src, step, k);
  auto* b = static_cast<int32_t*>(rowBuffer);
  auto body8 = [&](int32_t i) {
    __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
    for (int k = 0; k < 5; ++k) {
      const __m128i v = ownLoad16(r[k] + 2 * i);
      lo = _mm_add_epi32(lo, lo16sto32(v));
      hi = _mm_add_epi32(hi, hi16sto32(v));
    }
    ownStore16(b + i, lo);
    ownStore16(b + i + 4, hi);
  };
  // Handles 4 to 7 elements with two possibly overlapping vectors, reading only four samples of
  // each row at a time.
  auto body4 = [&](int32_t i) {
    __m128i lo = _mm_setzero_si128();
    for (int k = 0; k < 5; ++k) lo = _mm_add_epi32(lo, lo16sto32(ownLoad8(r[k] + 2 * i)));
    ownStore16(b + i, lo);
  };
  overlapLoop<8>(count, body8, [&](int32_t n) {
    overlapLoop<4>(n, body4, [&](int32_t m) { columnInit5<Box5_16s>(src, rowBuffer, m, step); });
  });
}

void init5_32f(const void* src, void* rowBuffer, int32_t count, int32_t step) {
  const float* r[5];
  for (int k = 0; k < 5; ++k) r[k] = rowOf<float>(src, step, k);
  auto* b = static_cast<float*>(rowBuffer);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    // Adds strictly from the top row down. Single-precision addition is not associative, so
    // another grouping could change the last bits of the buffer.
    __m128 s = _mm_add_ps(_mm_loadu_ps(r[0] + i), _mm_loadu_ps(r[1] + i));
    for (int k = 2; k < 5; ++k) s = _mm_add_ps(s, _mm_loadu_ps(r[k] + i));
    _mm_storeu_ps(b + i, s);
  }
  for (; i < count; ++i) b[i] = Box5_32f::init(r[0][i], r[1][i], r[2][i], r[3][i], r[4][i]);
  // Pads as column3_32f does, so the buffer must hold count rounded up to a multiple of 4.
  for (; i % 4; ++i) b[i] = 0.0f;
}

// ---------------------------------------------------------------------------
// 5x5 column update kernels: read-modify-write, so no element is visited
// twice.

void update5_8u(const void* src, void* rowBuffer, int32_t count, int32_t step) {
  // The buffer holds the sums of rows 0..4 on entry and of rows 1..5 on return, so the next call
  // needs src one row further down. Rows of 10, 20, 30, 40, 50 and 60 turn 150 into 150 - 10 + 60
  // = 200.
  const uint8_t *top = rowBytes<uint8_t>(src, step, 0), *bottom = rowBytes<uint8_t>(src, step, 5);
  auto* b = static_cast<uint16_t*>(rowBuffer);
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i t = ownLoad16(top + i), u = ownLoad16(bottom + i);
    // Lanes wrap modulo 2^16, and as the true sum never exceeds 1275 the stored result is exact
    // however many rows have been passed.
    ownStore16(b + i, _mm_add_epi16(_mm_sub_epi16(ownLoad16(b + i), lo8to16(t)), lo8to16(u)));
    ownStore16(b + i + 8, _mm_add_epi16(_mm_sub_epi16(ownLoad16(b + i + 8), hi8to16(t)), hi8to16(u)));
  }
  // Fewer than 16 elements remain, so this step runs at most once. Moving a vector back instead
  // would subtract the top row and add the bottom row twice for the shared elements.
  if (i + 8 <= count) {
    ownStore16(b + i, _mm_add_epi16(_mm_sub_epi16(ownLoad16(b + i), lo8to16(ownLoad8(top + i))),
                                    lo8to16(ownLoad8(bottom + i))));
    i += 8;
  }
  for (; i < count; ++i) b[i] = Box5_8u::update(b[i], top[i], bottom[i]);
}

// The signed 32-bit counterpart of update5_8u. It must follow init5_16s, whose sums carry no bias,
// and it widens with sign for the same reason.
void update5_16s(const void* src, void* rowBuffer, int32_t count, int32_t step) {
  const uint8_t *top = rowBytes<int16_t>(src, step, 0), *bottom = rowBytes<int16_t>(src, step, 5);
  auto* b = static_cast<int32_t*>(rowBuffer);
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i t = ownLoad16(top + 2 * i), u = ownLoad16(bottom + 2 * i);
    ownStore16(b + i, _mm_add_epi32(_mm_sub_epi32(ownLoad16(b + i), lo16sto32(t)), lo16sto32(u)));
    ownStore16(b + i + 4, _mm_add_epi32(_mm_sub_epi32(ownLoad16(b + i + 4), hi16sto32(t)), hi16sto32(u)));
  }
  // At most one four-element step is needed, since the loop above leaves 7 or fewer.
  if (i + 4 <= count) {
    ownStore16(b + i, _mm_add_epi32(_mm_sub_epi32(ownLoad16(b + i), lo16sto32(ownLoad8(top + 2 * i))),
                                    lo16sto32(ownLoad8(bottom + 2 * i))));
    i += 4;
  }
  // The byte pointers above cannot be indexed by element, so the last 0 to 3 samples are read
  // through typed row pointers.
  const int16_t *t16 = rowOf<int16_t>(src, step, 0), *u16 = rowOf<int16_t>(src, step, 5);
  for (; i < count; ++i) b[i] = Box5_16s::update(b[i], t16[i], u16[i]);
}

void update5_32f(const void* src, void* rowBuffer, int32_t count, int32_t step) {
  const float *top = rowOf<float>(src, step, 0), *bottom = rowOf<float>(src, step, 5);
  auto* b = static_cast<float*>(rowBuffer);
  int32_t i = 0;
  // Subtracts the top row before adding the bottom one; the order affects rounding. Rounding
  // errors stay in the buffer and carry on to the following rows, so a float sum reached by
  // updates can differ from a fresh init5_32f sum.
  for (; i + 4 <= count; i += 4)
    _mm_storeu_ps(b + i, _mm_add_ps(_mm_sub_ps(_mm_loadu_ps(b + i), _mm_loadu_ps(top + i)), _mm_loadu_ps(bottom + i)));
  // Ends exactly at count, with no zero padding as in init5_32f.
  for (; i < count; ++i) b[i] = Box5_32f::update(b[i], top[i], bottom[i]);
}


// ---------------------------------------------------------------------------
// Row kernels. Taps are loaded unaligned at rowBuffer + i + k ch.

// The fourth element of every pixel from the destination, the rest from v.
QXV_INLINE __m128i keepAlpha8(__m128i v, __m128i d) {
  // On a little-endian lane the top byte is the fourth channel. The masks assume that the vector
  // starts on a pixel, which holds when count is a multiple of 4, also for the vector moved back
  // to count - 16 or count - 8.
  const __m128i m = _mm_set1_epi32(0x00FFFFFF);
  return _mm_or_si128(_mm_and_si128(v, m), _mm_andnot_si128(m, d));
}
QXV_INLINE __m128i keepAlpha16(__m128i v, __m128i d) {
  // The arguments run from the highest lane down, so the zeros fall on lanes 7 and 3, the fourth
  // elements of two pixels.
  const __m128i m = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  return _mm_or_si128(_mm_and_si128(v, m), _mm_andnot_si128(m, d));
}
QXV_INLINE __m128 keepAlpha32(__m128 v, __m128 d) {
  // The zero is lane 3. Because the selection is bitwise, the destination's fourth element
  // survives unchanged even if it holds a NaN pattern.
  const __m128 m = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  return _mm_or_ps(_mm_and_ps(m, v), _mm_andnot_ps(m, d));
}

// 8u: eight results in 16-bit lanes.
template <int Taps, int Ch>
QXV_INLINE __m128i row8u8(const uint16_t* b) {
  // Neighbouring lanes are separate outputs; the taps of one output lie Ch elements apart, so one
  // loop serves every channel layout.
  __m128i s = ownLoad16(b);
  for (int k = 1; k < Taps; ++k) s = _mm_add_epi16(s, ownLoad16(b + k * Ch));
  // Division by multiplication with the high half kept. For three taps a sum of 13 gives 18 x 7281
  // >> 16 = 1 and 14 gives 19 x 7281 >> 16 = 2. The largest sums, 2295 and 6375, both give 255 and
  // stay below 32768 after the offset, so the signed multiply sees no negative value.
  if constexpr (Taps == 3)
    return _mm_mulhi_epi16(_mm_add_epi16(s, _mm_set1_epi16(5)), _mm_set1_epi16(7281));
  else
    return _mm_srli_epi16(_mm_mulhi_epi16(_mm_add_epi16(s, _mm_set1_epi16(13)), _mm_set1_epi16(10485)), 2);
}

template <int Taps, int Ch>
void row_8u(const void* rowBuffer, void* dst, int32_t count) {
  const auto* b = static_cast<const uint16_t*>(rowBuffer);
  auto* d = static_cast<uint8_t*>(dst);
  // Reads up to (Taps - 1) * Ch elements beyond the outputs, which is the right border part of the
  // row buffer.
  auto body16 = [&](int32_t i) {
    __m128i v = _mm_packus_epi16(row8u8<Taps, Ch>(b + i), row8u8<Taps, Ch>(b + i + 8));
    // The destination is read before it is overwritten. Repeating a pixel in the overlapped vector
    // is harmless, because its fourth byte was written back unchanged the first time.
    if constexpr (Ch == 4) v = keepAlpha8(v, ownLoad16(d + i));
    ownStore16(d + i, v);
  };
  // The upper half of the pack is only filler; eight bytes are loaded for the fourth channel and
  // eight are stored.
  auto body8 = [&](int32_t i) {
    __m128i v = _mm_packus_epi16(row8u8<Taps, Ch>(b + i), _mm_setzero_si128());
    if constexpr (Ch == 4) v = keepAlpha8(v, ownLoad8(d + i));
    ownStore8(d + i, v);
  };
  overlapLoop<16>(count, body16, [&](int32_t n) {
    // Fewer than 8 elements reach the scalar model; for AC4 that means a single pixel.
    overlapLoop<8>(n, body8, [&](int32_t m) {
      if constexpr (Taps == 3)
        rowPass<uint16_t, uint8_t, Ch, row3_8u>(rowBuffer, dst, m);
      else
        rowPass<uint16_t, uint8_t, Ch, row5_8u>(rowBuffer, dst, m);
    });
  });
}

// 16s: four results in 32-bit lanes.
template <int Taps, int Ch>
QXV_INLINE __m128i row16s4(const int32_t* b) {
  // The 3x3 columns are stored as u32 and read here as i32; the bits are the same, and nine biased
  // samples add up to at most 589815.
  __m128i s = ownLoad16(b);
  for (int k = 1; k < Taps; ++k) s = _mm_add_epi32(s, ownLoad16(b + k * Ch));
  __m128 f;
  if constexpr (Taps == 3) {
    // Each of the three column results carries its own bias, hence three times the constant. Nine
    // samples of 1 add up to 294921, less 294912 leaves 9, and a ninth of that is 1.
    s = _mm_sub_epi32(s, _mm_set1_epi32(static_cast<int32_t>(3 * kBias3x3)));
    f = _mm_mul_ps(_mm_cvtepi32_ps(s), _mm_set1_ps(kNinth));
  } else {
    f = _mm_mul_ps(_mm_cvtepi32_ps(s), _mm_set1_ps(kTwentyFifth));
  }
  // Converts under the thread's current rounding mode, so the caller has to set round-to-nearest
  // first to get round(s / 9) or round(s / 25).
  return _mm_cvtps_epi32(f);
}

template <int Taps, int Ch>
void row_16s(const void* rowBuffer, void* dst, int32_t count) {
  const auto* b = static_cast<const int32_t*>(rowBuffer);
  auto* d = static_cast<int16_t*>(dst);
  auto body8 = [&](int32_t i) {
    // The pack saturates to the i16 range while narrowing the two groups of four.
    __m128i v = _mm_packs_epi32(row16s4<Taps, Ch>(b + i), row16s4<Taps, Ch>(b + i + 4));
    if constexpr (Ch == 4) v = keepAlpha16(v, ownLoad16(d + i));
    ownStore16(d + i, v);
  };
  auto body4 = [&](int32_t i) {
    // Only the low four results are real; the zero half of the pack is not stored.
    __m128i v = _mm_packs_epi32(row16s4<Taps, Ch>(b + i), _mm_setzero_si128());
    if constexpr (Ch == 4) v = keepAlpha16(v, ownLoad8(d + i));
    ownStore8(d + i, v);
  };
  overlapLoop<8>(count, body8, [&](int32_t n) {
    overlapLoop<4>(n, body4, [&](int32_t m) {
      // The element type given to the model matters: u32 for the biased 3x3 columns, i32 for the
      // signed 5x5 ones.
      if constexpr (Taps == 3)
        rowPass<uint32_t, int16_t, Ch, row3_16s>(rowBuffer, dst, m);
      else
        rowPass<int32_t, int16_t, Ch, row5_16s>(rowBuffer, dst, m);
    });
  });
}

// 32f 3x3 C1 and C3: ((c0 + c1) + c2) x 1/9 everywhere.
template <int Ch>
void row3_32f(const void* rowBuffer, void* dst, int32_t count) {
  const auto* b = static_cast<const float*>(rowBuffer);
  auto* d = static_cast<float*>(dst);
  const __m128 k = _mm_set1_ps(kNinth);
  // Every element uses the same grouping of additions wherever it falls in a vector, which is why
  // overlapLoop can recompute elements here and still store identical bits.
  auto body4 = [&](int32_t i) {
    const __m128 s = _mm_add_ps(_mm_add_ps(_mm_loadu_ps(b + i), _mm_loadu_ps(b + i + Ch)), _mm_loadu_ps(b + i + 2 * Ch));
    _mm_storeu_ps(d + i, _mm_mul_ps(s, k));
  };
  // The ownlp qualifier picks the model's per-element function, which shares its name with this
  // template.
  overlapLoop<4>(count, body4, [&](int32_t m) { rowPass<float, float, Ch, ownlp::row3_32f>(rowBuffer, dst, m); });
}

// 32f 3x3 AC4: pixel pairs share the sum m = c1 + c2 of the even pixel.
void row3_32f_ac4(const void* rowBuffer, void* dst, int32_t count) {
  const auto* b = static_cast<const float*>(rowBuffer);
  auto* d = static_cast<float*>(dst);
  const __m128 k = _mm_set1_ps(kNinth);
  // The count is in elements, so four make a pixel, and each vector below is one whole pixel.
  const int32_t pixels = count / 4;
  auto px = [&](int32_t p) { return _mm_loadu_ps(b + 4 * p); };
  auto put = [&](int32_t p, __m128 s) { _mm_storeu_ps(d + 4 * p, keepAlpha32(_mm_mul_ps(s, k), _mm_loadu_ps(d + 4 * p))); };
  int32_t p = 0;
  for (; p + 2 <= pixels; p += 2) {
    // For pixel p this is c1 + c2, and for pixel p + 1 the same two values are c0 + c1. Each pixel
    // must therefore keep its even or odd place from the row start; shifting the pairs would
    // change the rounding.
    const __m128 m = _mm_add_ps(px(p + 1), px(p + 2));
    put(p, _mm_add_ps(px(p), m));
    put(p + 1, _mm_add_ps(m, px(p + 3)));
  }
  // An odd pixel count leaves one pixel without a partner, and it is added in a third order, outer
  // taps first.
  if (p < pixels) put(p, _mm_add_ps(_mm_add_ps(px(p), px(p + 2)), px(p + 1)));
}

// 32f 5x5 C1: grouped vectors, sequential single elements.
void row5_32f_c1(const void* rowBuffer, void* dst, int32_t count) {
  const auto* b = static_cast<const float*>(rowBuffer);
  auto* d = static_cast<float*>(dst);
  const __m128 k = _mm_set1_ps(kTwentyFifth);
  int32_t i = 0;
  // Whole vectors only, with no step back at the end: the vector and single-element groupings
  // differ, so recomputing an element in the other form could change its last bit.
  for (; i + 4 <= count; i += 4) {
    auto t = [&](int j) { return _mm_loadu_ps(b + i + j); };
    // The order is ((c0 + c4) + (c1 + c2)) + c3; keep the nesting, since it defines the exact
    // result.
    const __m128 s = _mm_add_ps(_mm_add_ps(_mm_add_ps(t(0), t(4)), _mm_add_ps(t(1), t(2))), t(3));
    _mm_storeu_ps(d + i, _mm_mul_ps(s, k));
  }
  // The last 0 to 3 elements add their taps from left to right. A count of 6 uses the vector order
  // for elements 0..3 and this one for 4 and 5.
  for (; i < count; ++i) {
    const float* c = b + i;
    d[i] = ((((c[0] + c[1]) + c[2]) + c[3]) + c[4]) * kTwentyFifth;
  }
}

// 32f 5x5 C3: taps 3 apart; two vector orders per group of 8, two in the
// tail.
void row5_32f_c3(const void* rowBuffer, void* dst, int32_t count) {
  const auto* b = static_cast<const float*>(rowBuffer);
  auto* d = static_cast<float*>(dst);
  const __m128 k = _mm_set1_ps(kTwentyFifth);
  // Loads tap j for four consecutive elements. These may span two pixels, which does not matter
  // because each element's own taps are 3 apart.
  auto t = [&](int32_t i, int j) { return _mm_loadu_ps(b + i + 3 * j); };
  // (((c0 + cA) + cB) + cC) + cD
  auto order = [&](int32_t i, int a, int bb, int c, int e) {
    // The tap indices must be a permutation of 1..4; they change only the order of addition and so
    // only the rounding.
    return _mm_mul_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(t(i, 0), t(i, a)), t(i, bb)), t(i, c)), t(i, e)), k);
  };
  int32_t i = 0;
  // The position within a group of 8 decides the order: elements 0..3 add tap 2 before tap 1,
  // elements 4..7 go in sequence.
  for (; i + 8 <= count; i += 8) {
    _mm_storeu_ps(d + i, order(i, 2, 1, 3, 4));
    _mm_storeu_ps(d + i + 4, order(i + 4, 1, 2, 3, 4));
  }
  // Counts the position inside the tail, not in the row, because the order of the remaining
  // elements depends on it.
  int32_t j = 0;
  // With 4 to 7 elements left, the first four go as one vector, using the same order as the j < 4
  // case below.
  if (i + 4 <= count) {
    _mm_storeu_ps(d + i, order(i, 2, 1, 4, 3));
    i += 4, j = 4;
  }
  for (; i < count; ++i, ++j) {
    const float* c = b + i;
    // Indices 3, 6, 9 and 12 are taps 1 to 4. With 3 elements left j runs 0..2 and takes the first
    // form; with 6 left the vector covers four and j is 4 and 5, taking the second.
    const float s = j < 4 ? (((c[0] + c[6]) + c[3]) + c[12]) + c[9] : (((c[0] + c[3]) + c[6]) + c[12]) + c[9];
    d[i] = s * kTwentyFifth;
  }
}

// 32f 5x5 AC4: the four channels' sliding sums in one vector.
void row5_32f_ac4(const void* rowBuffer, void* dst, int32_t count) {
  const auto* b = static_cast<const float*>(rowBuffer);
  auto* d = static_cast<float*>(dst);
  const __m128 k = _mm_set1_ps(kTwentyFifth);
  auto px = [&](int32_t p) { return _mm_loadu_ps(b + 4 * p); };
  // Starts with the first four taps of pixel 0; the loop adds the fifth. The buffer must hold four
  // pixels beyond the outputs, as px(x + 4) reaches pixel pixels + 3.
  __m128 s = _mm_add_ps(_mm_add_ps(_mm_add_ps(px(0), px(1)), px(2)), px(3));
  const int32_t pixels = count / 4;
  for (int32_t x = 0; x < pixels; ++x) {
    // On entry the sum covers pixels x..x + 3. For taps 1, 2, 3, 4, 5, 6 it starts at 10, gives 15
    // for the first output, drops to 14 and gives 20 for the second.
    s = _mm_add_ps(s, px(x + 4));
    _mm_storeu_ps(d + 4 * x, keepAlpha32(_mm_mul_ps(s, k), _mm_loadu_ps(d + 4 * x)));
    // Rounding errors travel along the row with the sum, so every output depends on all earlier
    // steps and the loop cannot be split or restarted midway with identical bits.
    s = _mm_sub_ps(s, px(x));
  }
}

}  // namespace

// The entries below only bind template arguments. The model type and the Col value have to name
// the same filter, since the first serves short counts and the second the vectors.
void ownqxviLowpass3x3Column_8u(const void* s, void* b, int32_t n, int32_t st) {
  column3_8<Box3_8u, Col::Box, false>(s, b, n, st);
}
void ownqxviGauss3x3Column_8u(const void* s, void* b, int32_t n, int32_t st) {
  column3_8<Gauss3_8u, Col::Gauss, false>(s, b, n, st);
}
// Signed sums are stored as 16-bit patterns through the same u16 buffer pointer; a reader has to
// take them as i16.
void ownqxviLowpass3x3Column_8s(const void* s, void* b, int32_t n, int32_t st) {
  column3_8<Box3_8s, Col::Box, true>(s, b, n, st);
}
void ownqxviLowpass3x3Column_16s(const void* s, void* b, int32_t n, int32_t st) {
  column3_16s<Box3_16s, Col::Box>(s, b, n, st);
}
void ownqxviGauss3x3Column_16s(const void* s, void* b, int32_t n, int32_t st) {
  column3_16s<Gauss3_16s, Col::Gauss>(s, b, n, st);
}
void ownqxviLowpass3x3Column_32f(const void* s, void* b, int32_t n, int32_t st) {
  column3_32f<Box3_32f, Col::Box>(s, b, n, st);
}
void ownqxviGauss3x3Column_32f(const void* s, void* b, int32_t n, int32_t st) {
  column3_32f<Gauss3_32f, Col::Gauss>(s, b, n, st);
}
// The init and update entries of one sample type share a buffer format, so they must be used in
// matching pairs.
void ownqxviLowpass5x5ColumnInit_8u(const void* s, void* b, int32_t n, int32_t st) { init5_8u(s, b, n, st); }
void ownqxviLowpass5x5ColumnInit_16s(const void* s, void* b, int32_t n, int32_t st) { init5_16s(s, b, n, st); }
void ownqxviLowpass5x5ColumnInit_32f(const void* s, void* b, int32_t n, int32_t st) { init5_32f(s, b, n, st); }
void ownqxviLowpass5x5ColumnUpdate_8u(const void* s, void* b, int32_t n, int32_t st) { update5_8u(s, b, n, st); }
void ownqxviLowpass5x5ColumnUpdate_16s(const void* s, void* b, int32_t n, int32_t st) { update5_16s(s, b, n, st); }
void ownqxviLowpass5x5ColumnUpdate_32f(const void* s, void* b, int32_t n, int32_t st) { update5_32f(s, b, n, st); }

// The arguments are the number of taps and their distance in elements. A distance of 4 also
// switches on the copying of the fourth channel from the destination.
void ownqxviLowpass3x3Row_8u_C1(const void* b, void* d, int32_t n) { row_8u<3, 1>(b, d, n); }
void ownqxviLowpass3x3Row_8u_C3(const void* b, void* d, int32_t n) { row_8u<3, 3>(b, d, n); }
void ownqxviLowpass3x3Row_8u_AC4(const void* b, void* d, int32_t n) { row_8u<3, 4>(b, d, n); }
void ownqxviLowpass5x5Row_8u_C1(const void* b, void* d, int32_t n) { row_8u<5, 1>(b, d, n); }
void ownqxviLowpass5x5Row_8u_C3(const void* b, void* d, int32_t n) { row_8u<5, 3>(b, d, n); }
void ownqxviLowpass5x5Row_8u_AC4(const void* b, void* d, int32_t n) { row_8u<5, 4>(b, d, n); }
void ownqxviLowpass3x3Row_16s_C1(const void* b, void* d, int32_t n) { row_16s<3, 1>(b, d, n); }
void ownqxviLowpass3x3Row_16s_C3(const void* b, void* d, int32_t n) { row_16s<3, 3>(b, d, n); }
void ownqxviLowpass3x3Row_16s_AC4(const void* b, void* d, int32_t n) { row_16s<3, 4>(b, d, n); }
void ownqxviLowpass5x5Row_16s_C1(const void* b, void* d, int32_t n) { row_16s<5, 1>(b, d, n); }
void ownqxviLowpass5x5Row_16s_C3(const void* b, void* d, int32_t n) { row_16s<5, 3>(b, d, n); }
void ownqxviLowpass5x5Row_16s_AC4(const void* b, void* d, int32_t n) { row_16s<5, 4>(b, d, n); }
// The float rows have separate functions because the order of additions differs by layout, and
// that order is part of the result.
void ownqxviLowpass3x3Row_32f_C1(const void* b, void* d, int32_t n) { row3_32f<1>(b, d, n); }
void ownqxviLowpass3x3Row_32f_C3(const void* b, void* d, int32_t n) { row3_32f<3>(b, d, n); }
void ownqxviLowpass3x3Row_32f_AC4(const void* b, void* d, int32_t n) { row3_32f_ac4(b, d, n); }
void ownqxviLowpass5x5Row_32f_C1(const void* b, void* d, int32_t n) { row5_32f_c1(b, d, n); }
void ownqxviLowpass5x5Row_32f_C3(const void* b, void* d, int32_t n) { row5_32f_c3(b, d, n); }
void ownqxviLowpass5x5Row_32f_AC4(const void* b, void* d, int32_t n) { row5_32f_ac4(b, d, n); }

// ownLowpassColumnSlot yields 0, 2 or 4 for the three sample types, which are the box columns
// here; the order of the entries has to stay in step with it.
ownLowpassColumnKernel* const LowpassColumnTable3x3[9] = {
    ownqxviLowpass3x3Column_8u,  ownqxviGauss3x3Column_8u,  ownqxviLowpass3x3Column_16s,
    ownqxviGauss3x3Column_16s,   ownqxviLowpass3x3Column_32f, ownqxviGauss3x3Column_32f,
    ownqxviLowpass3x3Column_8u,  ownqxviLowpass3x3Column_8u,  ownqxviLowpass3x3Column_8s};
// Indexed by sampleType * 4 + channels, so 16s with 3 channels is slot 7. Channel counts start at
// 1, which leaves slot 0 null; it must not be called.
ownLowpassRowKernel* const LowpassRowTable3x3[13] = {
    nullptr,
    ownqxviLowpass3x3Row_8u_C1,  ownqxviLowpass3x3Row_8u_C1,  ownqxviLowpass3x3Row_8u_C3,
    ownqxviLowpass3x3Row_8u_AC4, ownqxviLowpass3x3Row_16s_C1, ownqxviLowpass3x3Row_16s_C1,
    ownqxviLowpass3x3Row_16s_C3, ownqxviLowpass3x3Row_16s_AC4, ownqxviLowpass3x3Row_32f_C1,
    ownqxviLowpass3x3Row_32f_C1, ownqxviLowpass3x3Row_32f_C3, ownqxviLowpass3x3Row_32f_AC4};
// Indexed directly by sample type, in the same order as LowpassUpdateTable5x5, so one index
// selects a matching pair.
ownLowpassColumnInitKernel* const LowpassInitTable5x5[3] = {
    ownqxviLowpass5x5ColumnInit_8u, ownqxviLowpass5x5ColumnInit_16s, ownqxviLowpass5x5ColumnInit_32f};
ownLowpassColumnUpdateKernel* const LowpassUpdateTable5x5[3] = {
    ownqxviLowpass5x5ColumnUpdate_8u, ownqxviLowpass5x5ColumnUpdate_16s, ownqxviLowpass5x5ColumnUpdate_32f};
// Laid out like LowpassRowTable3x3, so ownLowpassRowSlot serves both tables.
ownLowpassRowKernel* const LowpassRowTable5x5[13] = {
    nullptr,
    ownqxviLowpass5x5Row_8u_C1,  ownqxviLowpass5x5Row_8u_C1,  ownqxviLowpass5x5Row_8u_C3,
    ownqxviLowpass5x5Row_8u_AC4, ownqxviLowpass5x5Row_16s_C1, ownqxviLowpass5x5Row_16s_C1,
    ownqxviLowpass5x5Row_16s_C3, ownqxviLowpass5x5Row_16s_AC4, ownqxviLowpass5x5Row_32f_C1,
    ownqxviLowpass5x5Row_32f_C1, ownqxviLowpass5x5Row_32f_C3, ownqxviLowpass5x5Row_32f_AC4};
