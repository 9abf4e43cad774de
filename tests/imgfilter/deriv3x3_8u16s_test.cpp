// 3x3 derivative passes with 16-bit output: every kernel against its twin
// at the exact footprint, every column/row pair of the mask table through
// the test-side driver on 8u and 8s pictures against the product masks laid
// on the samples, and the hand-worked limits (saturating differences,
// wrapping weighted rows).
#include <gtest/gtest.h>

#include <string>

#include "imgfilter/deriv3x3_8u.h"
#include "imgfilter/deriv3x3_8u16s.h"
#include "support/imgfilter_columns.h"
#include "support/imgfilter_drivers.h"
#include "support/imgfilter_ref.h"
#include "support/imgfilter_sweeps.h"

namespace {

using qxvtest::BorderedPicture;
using qxvtest::Mask3x3;

// The tables are split by function type: 8u columns, 8s columns and rows. One set of rows serves
// both pictures, because a row pass reads the 16-bit column results whatever the sample type was.
TEST(Deriv3x3_8u16s, KernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  struct Column8u {
    const char* name;
    ownDerivPassColumnKernel_8u16s *kernel, *twin;
  };
  struct Column8s {
    const char* name;
    ownDerivPassColumnKernel_8s16s *kernel, *twin;
  };
  struct Row {
    const char* name;
    ownDerivPassRowKernel_16s *kernel, *twin;
  };
  const Column8u columns8u[] = {
      {"ownqxviScharr3x3Column_8u16s", ownqxviScharr3x3Column_8u16s, ownqxviScharr3x3Column_8u16s_scalar},
      {"ownqxviSecondDeriv3x3Column_8u16s", ownqxviSecondDeriv3x3Column_8u16s,
       ownqxviSecondDeriv3x3Column_8u16s_scalar}};
  const Column8s columns8s[] = {
      {"ownqxviScharr3x3Column_8s16s", ownqxviScharr3x3Column_8s16s, ownqxviScharr3x3Column_8s16s_scalar},
      {"ownqxviGauss3x3Column_8s16s", ownqxviGauss3x3Column_8s16s, ownqxviGauss3x3Column_8s16s_scalar},
      {"ownqxviDeriv3x3Column_8s16s", ownqxviDeriv3x3Column_8s16s, ownqxviDeriv3x3Column_8s16s_scalar},
      {"ownqxviSecondDeriv3x3Column_8s16s", ownqxviSecondDeriv3x3Column_8s16s,
       ownqxviSecondDeriv3x3Column_8s16s_scalar}};
  const Row rows[] = {
      {"ownqxviDeriv3x3Row_16s_C1", ownqxviDeriv3x3Row_16s_C1, ownqxviDeriv3x3Row_16s_C1_scalar},
      {"ownqxviDiff3x3Row_16s_C1", ownqxviDiff3x3Row_16s_C1, ownqxviDiff3x3Row_16s_C1_scalar},
      {"ownqxviScharr3x3Row_16s_C1", ownqxviScharr3x3Row_16s_C1, ownqxviScharr3x3Row_16s_C1_scalar},
      {"ownqxviSmooth3x3Row_16s_C1", ownqxviSmooth3x3Row_16s_C1, ownqxviSmooth3x3Row_16s_C1_scalar},
      {"ownqxviSecondDeriv3x3Row_16s_C1", ownqxviSecondDeriv3x3Row_16s_C1, ownqxviSecondDeriv3x3Row_16s_C1_scalar}};
  // The tables list the kernel first, but the sweep is passed the twin first. Both pointers have
  // the same type, so a swapped pair would still compile.
  for (const auto& k : columns8u) EXPECT_TRUE(qxvtest::sweepColumnKernel(k.name, k.twin, k.kernel, rng));
  for (const auto& k : columns8s) EXPECT_TRUE(qxvtest::sweepColumnKernel(k.name, k.twin, k.kernel, rng));
  // The 1 is the channel count, since these row kernels are all single-channel.
  for (const auto& k : rows) EXPECT_TRUE(qxvtest::sweepRowKernel(k.name, 1, k.twin, k.kernel, rng));
}

// A pair names its column pass by tag instead of by pointer, because the 8u and 8s kernels have
// different signatures. column8u and column8s each map the tag to the kernel for their sample
// type, so one table drives both pictures.
enum Column { kGauss, kScharr, kDeriv, kSecondDeriv };

// The mask is the column weights (top to bottom) times the row weights (left to right). For
// Scharr/Deriv, 3 10 3 down and -1 0 1 across give the rows -3 0 3, -10 0 10 and -3 0 3. It is
// written out by hand, so a new pair needs its mask worked out with the same orientation and
// signs.
struct Pair {
  const char* name;
  Column column;
  ownDerivPassRowKernel_16s* row;
  Mask3x3 mask;
};
// HandWorkedLimits picks the first three entries by position, so add new pairs at the end or
// update its indices. Deriv/Deriv starts with +1 because the top weight of the column, -1,
// multiplies the left weight of the row, -1.
const Pair kPairs[] = {
    {"Gauss/Deriv", kGauss, ownqxviDeriv3x3Row_16s_C1, {{{-1, 0, 1}, {-2, 0, 2}, {-1, 0, 1}}}},
    {"Gauss/Diff", kGauss, ownqxviDiff3x3Row_16s_C1, {{{1, 0, -1}, {2, 0, -2}, {1, 0, -1}}}},
    {"Scharr/Deriv", kScharr, ownqxviDeriv3x3Row_16s_C1, {{{-3, 0, 3}, {-10, 0, 10}, {-3, 0, 3}}}},
    {"Scharr/Diff", kScharr, ownqxviDiff3x3Row_16s_C1, {{{3, 0, -3}, {10, 0, -10}, {3, 0, -3}}}},
    {"Deriv/Smooth", kDeriv, ownqxviSmooth3x3Row_16s_C1, {{{-1, -2, -1}, {0, 0, 0}, {1, 2, 1}}}},
    {"Deriv/Scharr", kDeriv, ownqxviScharr3x3Row_16s_C1, {{{-3, -10, -3}, {0, 0, 0}, {3, 10, 3}}}},
    {"Gauss/SecondDeriv", kGauss, ownqxviSecondDeriv3x3Row_16s_C1, {{{1, -2, 1}, {2, -4, 2}, {1, -2, 1}}}},
    {"SecondDeriv/Smooth", kSecondDeriv, ownqxviSmooth3x3Row_16s_C1, {{{1, 2, 1}, {-2, -4, -2}, {1, 2, 1}}}},
    {"Deriv/Deriv", kDeriv, ownqxviDeriv3x3Row_16s_C1, {{{1, 0, -1}, {0, 0, 0}, {-1, 0, 1}}}},
    {"Deriv/Diff", kDeriv, ownqxviDiff3x3Row_16s_C1, {{{-1, 0, 1}, {0, 0, 0}, {1, 0, -1}}}},
};

// The 8u column passes: the box family's [1 2 1] kernel (u16, the same
// values read as i16), the Deriv kernel of the 8u Prewitt and Sobel family,
// and this family's Scharr and SecondDeriv kernels.
void column8u(Column c, const uint8_t* s, int16_t* b, int32_t n, int32_t step) {
  switch (c) {
    // The cast keeps the values because a [1 2 1] sum of bytes is at most 4 x 255 = 1020, far
    // below the sign bit of an int16_t.
    case kGauss: qxvtest::gaussColumn8u(s, reinterpret_cast<uint16_t*>(b), n, step); break;
    case kScharr: ownqxviScharr3x3Column_8u16s(s, b, n, step); break;
    case kDeriv: ownqxviDeriv3x3Column_8u16s(s, b, n, step); break;
    case kSecondDeriv: ownqxviSecondDeriv3x3Column_8u16s(s, b, n, step); break;
  }
}
ownDerivPassColumnKernel_8s16s* column8s(Column c) {
  switch (c) {
    case kGauss: return ownqxviGauss3x3Column_8s16s;
    case kScharr: return ownqxviScharr3x3Column_8s16s;
    case kDeriv: return ownqxviDeriv3x3Column_8s16s;
    case kSecondDeriv: return ownqxviSecondDeriv3x3Column_8s16s;
  }
  // Each enumerator returns inside the switch, so this line is reached only with a value outside
  // the enum. It keeps control from running off the end of a non-void function.
  return nullptr;
}

// The column pass goes through a lambda because the Gauss case has to cast its buffer, so there is
// no single function pointer to hand over. The intermediate type is int16_t for every pair, which
// is what the row kernels read.
void run8u(const Pair& p, const uint8_t* s, int32_t ss, int16_t* d, int32_t ds, int w, int h) {
  qxvtest::filter3x3<int16_t>(
      s, ss, d, ds, w, h, 1, [&](const uint8_t* t, int16_t* b, int32_t n, int32_t st) { column8u(p.column, t, b, n, st); },
      p.row);
}
// The four 8s column kernels share one signature, so the pointer chosen by column8s goes straight
// to the driver without a wrapper.
void run8s(const Pair& p, const int8_t* s, int32_t ss, int16_t* d, int32_t ds, int w, int h) {
  qxvtest::filter3x3<int16_t>(s, ss, d, ds, w, h, 1, column8s(p.column), p.row);
}

TEST(Deriv3x3_8u16s, PairsLayTheirMasks) {
  QXV_SEEDED_RNG(rng);
  for (const Pair& p : kPairs) {
    // The arguments after the name are one channel, no alpha, and the sample range 0..255.
    EXPECT_TRUE((qxvtest::checkFilter<uint8_t, int16_t>(
        std::string(p.name) + " 8u", 1, false, 0, 255,
        [&](const uint8_t* s, int32_t ss, int16_t* d, int32_t ds, int w, int h) { run8u(p, s, ss, d, ds, w, h); },
        [&](const BorderedPicture<uint8_t>& pic, int x, int y, int c) {
          // The mask sum is returned unclamped because it fits 16 bits for every pair. The largest
          // is Scharr/Deriv, whose positive weights add up to 16, giving 16 x 255 = 4080.
          return qxvtest::maskSum3x3(pic, x, y, c, p.mask);
        },
        rng)));
    // Signed samples keep the same bound: with +16 and -16 in weights the extreme is 16 x 127 + 16
    // x 128 = 4080.
    EXPECT_TRUE((qxvtest::checkFilter<int8_t, int16_t>(
        std::string(p.name) + " 8s", 1, false, -128, 127,
        [&](const int8_t* s, int32_t ss, int16_t* d, int32_t ds, int w, int h) { run8s(p, s, ss, d, ds, w, h); },
        [&](const BorderedPicture<int8_t>& pic, int x, int y, int c) {
          return qxvtest::maskSum3x3(pic, x, y, c, p.mask);
        },
        rng)));
  }
}

TEST(Deriv3x3_8u16s, HandWorkedLimits) {
  alignas(16) int16_t buf[16] = {};
  int16_t out = 0;
  const int8_t low[3] = {-128, -128, -128};
  // With a step of 1, the three array elements act as three picture rows of one sample each. The
  // weights 3 10 3 add up to 16, so the sum is 16 x -128 = -2048.
  ownqxviScharr3x3Column_8s16s(low, buf, 1, 1);
  EXPECT_EQ(buf[0], -2048);
  const uint8_t high[3] = {255, 255, 255};
  ownqxviScharr3x3Column_8u16s(high, buf, 1, 1);
  EXPECT_EQ(buf[0], 4080);

  // l, c and r are neighbouring column results given directly to the row kernel. Most of them lie
  // beyond what an 8-bit picture can produce, which is how the 16-bit limits are reached here.
  struct RowCase {
    const char* what;
    ownDerivPassRowKernel_16s* row;
    int16_t l, c, r, want;
  };
  // Deriv computes r - l = 65535 and Diff l - r = -65535, and both saturate. The weighted rows
  // keep the low 16 bits instead: 80000 - 65536 = 14464 for Smooth, and -32768 - 2 x 32767 - 32768
  // = -131070, plus 2 x 65536, gives 2 for SecondDeriv.
  const RowCase rows[] = {
      {"Deriv saturates high", ownqxviDeriv3x3Row_16s_C1, -32768, 0, 32767, 32767},
      {"Diff saturates low", ownqxviDiff3x3Row_16s_C1, -32768, 0, 32767, -32768},
      {"Smooth of 20000 x 4 wraps to 14464", ownqxviSmooth3x3Row_16s_C1, 20000, 20000, 20000, 14464},
      {"Scharr of 4080 x 16 wraps to 65280 - 65536", ownqxviScharr3x3Row_16s_C1, 4080, 4080, 4080, -256},
      {"SecondDeriv of -32768, 32767, -32768 wraps", ownqxviSecondDeriv3x3Row_16s_C1, -32768, 32767, -32768, 2},
  };
  for (const RowCase& c : rows) {
    buf[0] = c.l, buf[1] = c.c, buf[2] = c.r;
    c.row(buf, &out, 1);
    EXPECT_EQ(out, c.want) << c.what;
  }

  // A vertical step edge between columns 3 and 4 (0 left, 255 right).
  struct EdgeCase {
    int pair;
    int want;
  };
  // The pair field indexes kPairs. The step of 255 is multiplied by the column weights, 4 for
  // Gauss and 16 for Scharr, and Diff turns the sign round.
  const EdgeCase edges[] = {{0, 1020}, {1, -1020}, {2, 4080}};
  for (const EdgeCase& e : edges) {
    BorderedPicture<uint8_t> pic(8, 2, 1);
    // The fill also sets the border, so x = -1 holds 0 and x = 8 holds 255. Output columns 0 and 7
    // therefore see flat surroundings and give 0.
    pic.fill([](int x, int, int) { return x >= 4 ? 255 : 0; });
    int16_t dst[16] = {};
    // The destination step is in bytes: 16 bytes are the 8 int16_t of one row, which matches the y
    // * 8 + x index below.
    run8u(kPairs[e.pair], pic.origin(), pic.step(), dst, 16, 8, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(dst[y * 8 + x], x == 3 || x == 4 ? e.want : 0) << kPairs[e.pair].name << " at " << x << "," << y;
  }
}

}  // namespace
