// Box lowpass kernels: every slot of the five tables against its scalar twin
// through the twin harness (counts 1..40, every step set, guard placements,
// alignments), and against independent models of the column sums (exact
// integers, single-precision sums in the documented grouping) and of the
// row formulas (round(s / 9), round(s / 25), checked over every sum).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "postproc/boxfilter.h"
#include "support/boxfilter_ref.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::Elem;
using qxvtest::Role;
using qxvtest::Rng;
namespace ref = qxvtest::boxref;

// Finite non-negative floats as bit patterns (0 .. FLT_MAX): random draws
// span every exponent, so sums overflow to infinity, cancel and round.
constexpr int64_t kFloatHi = 0x7F7FFFFF;

// Sample and buffer element of a table slot.
struct SlotTypes {
  // Float samples are described as Elem::U32, so for them lo and hi bound bit patterns and not
  // values.
  Elem sample;
  int64_t lo, hi;
  Elem buffer;
  bool zeroPad;  // 32f column and init kernels pad to a multiple of 4
};

// Slots 0 to 5 come in pairs per sample type, the even one plain and the odd one with a double
// middle row. The 16s buffer is unsigned because each sample is biased by 32768. Slots 6 and 7
// fall to the default, as they also sum unsigned bytes.
SlotTypes columnSlotTypes(int slot) {
  switch (slot) {
    case 2:
    case 3: return {Elem::S16, INT16_MIN, INT16_MAX, Elem::U32, false};
    case 4:
    case 5: return {Elem::U32, 0, kFloatHi, Elem::U32, true};
    case 8: return {Elem::S8, INT8_MIN, INT8_MAX, Elem::S16, false};
    default: return {Elem::U8, 0, 255, Elem::U16, false};
  }
}
// The 5x5 tables have one slot per sample type, so type 0, 1 or 2 borrows the element types of the
// plain 3x3 slot 0, 2 or 4.
SlotTypes typesOf(int sampleType) { return columnSlotTypes(2 * sampleType); }

// With padding, counts 5 to 8 all give 8; without it the count stays as it is.
int padded(int count, bool zeroPad) { return zeroPad ? (count + 3) / 4 * 4 : count; }

// Column-type kernel through the harness: src plane of `rows` rows, buffer.
std::vector<TwinArg> columnArgs(const SlotTypes& t, int count, int rows, Role buffer, int64_t bLo, int64_t bHi) {
  TwinArg src{t.sample, count, rows, Role::In, t.lo, t.hi};
  // Only a pure output buffer is widened by the padding. The update kernels get theirs as InOut,
  // so it holds exactly count elements even for floats.
  TwinArg buf{t.buffer, padded(count, t.zeroPad && buffer == Role::Out), 1, buffer, bLo, bHi};
  return {src, buf.packed()};
}

// The kernel and count are captured by value, so the callable outlives this function. Only the
// source has a step to pass; the buffer is a single row.
auto columnCall(ownLowpassColumnKernel* k, int count) {
  return [k, count](const TwinCall& c) { k(c.ptr[0], c.ptr[1], count, c.s(0)); };
}

// The extra 67 leaves a remainder of 3 after blocks of 4, 8, 16, 32 or 64, so a long run with a
// tail is covered too.
std::vector<int> sweepCounts() {
  std::vector<int> n;
  for (int i = 1; i <= 40; ++i) n.push_back(i);
  n.push_back(67);
  return n;
}

// Full coverage is kept for the shortest count, for one past 8 and one past 16, and for the top of
// the 1 to 40 range; the rest run quick to limit the time.
TwinOptions coverageFor(int count) {
  return (count == 1 || count == 9 || count == 17 || count == 40) ? TwinOptions{Coverage::Full}
                                                                   : TwinOptions{Coverage::Quick};
}

TEST(BoxfilterKernels, ColumnTableSlotsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  for (int slot = 0; slot < 9; ++slot) {
    const SlotTypes t = columnSlotTypes(slot);
    for (int count : sweepCounts())
      ASSERT_TRUE(SweepTwins("LowpassColumnTable3x3[" + std::to_string(slot) + "] count " + std::to_string(count),
                             columnArgs(t, count, 3, Role::Out, 0, 0),
                             columnCall(LowpassColumnTable3x3_scalar[slot], count),
                             columnCall(LowpassColumnTable3x3[slot], count), rng, coverageFor(count)));
  }
}

TEST(BoxfilterKernels, InitAndUpdateSlotsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  for (int type = 0; type < 3; ++type) {
    const SlotTypes t = typesOf(type);
    // Running sums in the buffer: any 16-bit value (8u wraps), any i32 (16s
    // wraps), any finite float.
    const int64_t bLo = type == 1 ? INT32_MIN : 0;
    const int64_t bHi = type == 0 ? 65535 : type == 1 ? INT32_MAX : kFloatHi;
    // The 5x5 sums of 16s are signed and carry no bias, unlike the 3x3 ones: five rows of -32768
    // make -163840.
    const Elem bElem = type == 1 ? Elem::S32 : t.buffer;
    for (int count : sweepCounts()) {
      const std::string n = std::to_string(type) + "] count " + std::to_string(count);
      ASSERT_TRUE(SweepTwins("LowpassInitTable5x5[" + n, columnArgs(t, count, 5, Role::Out, 0, 0),
                             columnCall(LowpassInitTable5x5_scalar[type], count),
                             columnCall(LowpassInitTable5x5[type], count), rng, coverageFor(count)));
      // The update kernel reads the buffer before it writes it, so the incoming sums need the
      // right signedness for their random range. It also takes six rows: row 0 leaves the sum and
      // row 5 enters.
      SlotTypes u = t;
      u.buffer = bElem;
      ASSERT_TRUE(SweepTwins("LowpassUpdateTable5x5[" + n, columnArgs(u, count, 6, Role::InOut, bLo, bHi),
                             columnCall(LowpassUpdateTable5x5_scalar[type], count),
                             columnCall(LowpassUpdateTable5x5[type], count), rng, coverageFor(count)));
    }
  }
}

// ---------------------------------------------------------------------------
// Against the independent models.

template <class T>
std::vector<T> randomRows(Rng& rng, int rows, int count, T lo, T hi) {
  // Rows lie end to end, so sample i of row k is v[k * count + i] and the byte step is count times
  // the sample size, which is why the 16s calls pass 2 * count.
  std::vector<T> v(static_cast<size_t>(rows) * count);
  rng.fill(v.data(), v.size(), lo, hi);
  return v;
}
std::vector<float> randomFloats(Rng& rng, size_t n) {
  std::vector<float> v(n);
  for (auto& f : v) f = ref::randomFloat(rng);
  return v;
}

TEST(BoxfilterKernels, IntegerColumnSumsAreExact) {
  QXV_SEEDED_RNG(rng);
  const int count = 37;
  for (int iter = 0; iter < 20; ++iter) {
    const auto u8 = randomRows<uint8_t>(rng, 6, count, 0, 255);
    const auto s8 = randomRows<int8_t>(rng, 3, count, -128, 127);
    const auto s16 = randomRows<int16_t>(rng, 6, count, INT16_MIN, INT16_MAX);
    std::vector<uint16_t> b16(count);
    std::vector<uint32_t> b32(count);
    std::vector<int16_t> bs16(count);
    for (int gauss = 0; gauss < 2; ++gauss) {
      LowpassColumnTable3x3[gauss](u8.data(), b16.data(), count, count);
      LowpassColumnTable3x3[2 + gauss](s16.data(), b32.data(), count, 2 * count);
      for (int i = 0; i < count; ++i) {
        // Only the middle row is doubled. The largest results are 4 * 255 = 1020 for 8u and 4 *
        // 65535 = 262140 for biased 16s, so neither buffer type wraps.
        const int64_t w = gauss ? 2 : 1;
        ASSERT_EQ(b16[i], u8[i] + w * u8[count + i] + u8[2 * count + i]) << "8u, gauss " << gauss << ", i " << i;
        ASSERT_EQ(b32[i], (s16[i] + 32768) + w * (s16[count + i] + 32768) + (s16[2 * count + i] + 32768))
            << "16s, gauss " << gauss << ", i " << i;
      }
    }
    LowpassColumnTable3x3[8](s8.data(), bs16.data(), count, count);
    // These two slots give plain sums, so unlike slot 1 their middle row has weight 1.
    for (int slot : {6, 7}) {
      LowpassColumnTable3x3[slot](u8.data(), b16.data(), count, count);
      for (int i = 0; i < count; ++i) ASSERT_EQ(b16[i], u8[i] + u8[count + i] + u8[2 * count + i]);
    }
    std::vector<int32_t> i32(count);
    // The sums made here stay in b16 and i32 and are the input of the update calls below, so
    // nothing may overwrite them in between.
    LowpassInitTable5x5[0](u8.data(), b16.data(), count, count);
    LowpassInitTable5x5[1](s16.data(), i32.data(), count, 2 * count);
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(bs16[i], s8[i] + s8[count + i] + s8[2 * count + i]);
      int64_t e8 = 0, e16 = 0;
      for (int k = 0; k < 5; ++k) e8 += u8[k * count + i], e16 += s16[k * count + i];
      ASSERT_EQ(b16[i], e8);
      ASSERT_EQ(i32[i], e16);
    }
    // One row down: rows 1..5.
    LowpassUpdateTable5x5[0](u8.data(), b16.data(), count, count);
    LowpassUpdateTable5x5[1](s16.data(), i32.data(), count, 2 * count);
    for (int i = 0; i < count; ++i) {
      int64_t e8 = 0, e16 = 0;
      for (int k = 1; k < 6; ++k) e8 += u8[k * count + i], e16 += s16[k * count + i];
      ASSERT_EQ(b16[i], e8);
      ASSERT_EQ(i32[i], e16);
    }
  }
}

TEST(BoxfilterKernels, ColumnSumExamples) {
  // Three rows of -32768 give 0, three of 32767 give 196605 (the bias).
  for (int16_t v : {int16_t(-32768), int16_t(32767)}) {
    // Three rows of five samples; the step of 10 is in bytes, five samples of two bytes. The bias
    // turns -32768 into 0 and 32767 into 65535, and 3 * 65535 = 196605.
    const std::vector<int16_t> rows(3 * 5, v);
    std::vector<uint32_t> b(5);
    ownqxviLowpass3x3Column_16s(rows.data(), b.data(), 5, 10);
    for (uint32_t x : b) EXPECT_EQ(x, v < 0 ? 0u : 196605u);
  }
}

TEST(BoxfilterKernels, UpdateKeepsExactFiveRowSumsOverManyRows) {
  QXV_SEEDED_RNG(rng);
  const int count = 29, rows = 300;
  const auto u8 = randomRows<uint8_t>(rng, rows, count, 0, 255);
  std::vector<uint16_t> b(count);
  ownqxviLowpass5x5ColumnInit_8u(u8.data(), b.data(), count, count);
  // The update at y reads rows y to y + 5, so the last y is 294, which takes in row 299.
  for (int y = 0; y + 5 < rows; ++y) {
    // Each call works on the sums the previous one left, so a single wrong element would show in
    // the rows after it as well. Afterwards the buffer holds rows y + 1 to y + 5.
    ownqxviLowpass5x5ColumnUpdate_8u(u8.data() + y * count, b.data(), count, count);
    for (int i = 0; i < count; ++i) {
      int e = 0;
      for (int k = 1; k <= 5; ++k) e += u8[(y + k) * count + i];
      ASSERT_EQ(b[i], e) << "row " << y << ", i " << i;
    }
  }
}

TEST(BoxfilterKernels, FloatColumnSumsFollowTheirGrouping) {
  QXV_SEEDED_RNG(rng);
  for (int count : {1, 3, 4, 6, 13, 32}) {
    const auto f = randomFloats(rng, 6 * count);
    // The four spare elements leave room for up to three of padding and one marker behind it.
    std::vector<float> b(count + 4, -1.0f);
    auto at = [&](int k, int i) { return f[k * count + i]; };
    for (int gauss = 0; gauss < 2; ++gauss) {
      // Refilling stops results of the previous kernel from passing for output of the next one.
      std::fill(b.begin(), b.end(), -1.0f);
      LowpassColumnTable3x3[4 + gauss](f.data(), b.data(), count, 4 * count);
      for (int i = 0; i < count; ++i) {
        // Float addition is not associative, so the expected value must add in the kernel's order.
        // Comparing bits also tells -0 from 0 and lets equal NaNs match, which a float comparison
        // would not.
        const float e = gauss ? ref::gaussColumn32f(at(0, i), at(1, i), at(2, i)) : (at(0, i) + at(1, i)) + at(2, i);
        ASSERT_EQ(std::bit_cast<uint32_t>(b[i]), std::bit_cast<uint32_t>(e)) << "gauss " << gauss << " i " << i;
      }
      for (int i = count; i % 4; ++i) ASSERT_EQ(std::bit_cast<uint32_t>(b[i]), 0u) << "padding " << i;
      // The first element after the padding must keep its marker: for count 6, elements 6 and 7
      // become zero and element 8 stays -1.
      ASSERT_EQ(b[(count + 3) / 4 * 4], -1.0f);
    }
    LowpassInitTable5x5[2](f.data(), b.data(), count, 4 * count);
    for (int i = 0; i < count; ++i) {
      const float e = (((at(0, i) + at(1, i)) + at(2, i)) + at(3, i)) + at(4, i);
      ASSERT_EQ(std::bit_cast<uint32_t>(b[i]), std::bit_cast<uint32_t>(e));
    }
    // The update overwrites b in place, so the old sums are saved first for the expected value.
    std::vector<float> c(b.begin(), b.begin() + count);
    LowpassUpdateTable5x5[2](f.data(), b.data(), count, 4 * count);
    for (int i = 0; i < count; ++i) {
      // The expected value starts from the rounded old sum, not from a fresh sum of rows 1 to 5,
      // because the sliding update carries earlier rounding and infinities along.
      const float e = (c[i] - at(0, i)) + at(5, i);
      ASSERT_EQ(std::bit_cast<uint32_t>(b[i]), std::bit_cast<uint32_t>(e));
    }
  }
}

}  // namespace

namespace {

// Channel count of the kernel in a row-table slot (slots 2, 6, 10 hold the
// one-channel kernels).
int kernelChannels(int slot) { return slot % 4 == 3 ? 3 : slot % 4 == 0 ? 4 : 1; }
// Slots 1 to 4 give type 0, 5 to 8 type 1 and 9 to 12 type 2. Slot 11, for example, is type 2 with
// three channels. Slot 0 has no type, so callers start at 1.
int sampleTypeOf(int slot) { return (slot - 1) / 4; }

struct RowTable {
  const char* name;
  // Number of buffer elements of one channel that add up to one output; a kernel therefore reads
  // (taps - 1) * channels elements more than it writes.
  int taps;
  ownLowpassRowKernel* const* simd;
  ownLowpassRowKernel* const* scalar;
};
const RowTable kRowTables[] = {{"LowpassRowTable3x3", 3, LowpassRowTable3x3, LowpassRowTable3x3_scalar},
                               {"LowpassRowTable5x5", 5, LowpassRowTable5x5, LowpassRowTable5x5_scalar}};

// The count is in elements, not pixels, and a row kernel takes no step.
auto rowCall(ownLowpassRowKernel* k, int count) {
  return [k, count](const TwinCall& c) { k(c.ptr[0], c.ptr[1], count); };
}

TEST(BoxfilterKernels, RowTableSlotsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  for (const RowTable& t : kRowTables) {
    EXPECT_EQ(t.simd[0], nullptr);
    EXPECT_EQ(t.scalar[0], nullptr);
    for (int slot = 1; slot < 13; ++slot) {
      const int ch = kernelChannels(slot), type = sampleTypeOf(slot);
      // Buffer elements over their whole type (the lane arithmetic is
      // mirrored for any input); floats finite and non-negative.
      Elem be = type == 0 ? Elem::U16 : type == 1 ? (t.taps == 3 ? Elem::U32 : Elem::S32) : Elem::U32;
      // The width stays 0 here and is set for each pixel count below.
      TwinArg buf{be, 0, 1, Role::In, qxvtest::elemMin(be), type == 2 ? kFloatHi : qxvtest::elemMax(be)};
      const Elem de = type == 0 ? Elem::U8 : type == 1 ? Elem::S16 : Elem::U32;
      for (int pixels = 1; pixels <= 40; ++pixels) {
        const int count = pixels * ch;
        // Five pixels of three channels with five taps write 15 elements and read 15 + 4 * 3 = 27.
        buf.width = count + (t.taps - 1) * ch;
        // AC4 reads the destination's fourth elements: any bits, NaNs too.
        TwinArg dst{de, count, 1, ch == 4 ? Role::InOut : Role::Out, qxvtest::elemMin(de), qxvtest::elemMax(de)};
        // Coverage is chosen by pixels, because element counts such as 17 never occur with three
        // or four channels.
        ASSERT_TRUE(SweepTwins(std::string(t.name) + "[" + std::to_string(slot) + "] count " + std::to_string(count),
                               {TwinArg(buf).packed(), dst}, rowCall(t.scalar[slot], count),
                               rowCall(t.simd[slot], count), rng, coverageFor(pixels)));
      }
    }
  }
}

// Runs a row kernel over `sums`: output 3j (or 5j) sees exactly sums[j],
// split over its taps; the outputs in between see mixtures, checked too.
template <class B, class D>
void checkEverySum(ownLowpassRowKernel* k, int taps, const std::vector<int64_t>& sums, int64_t tapMin,
                   int64_t tapMax, int64_t bias, int64_t divisor) {
  const int count = static_cast<int>(sums.size()) * taps;
  // The trailing zeros feed the last outputs, whose taps run past the final group.
  std::vector<int64_t> col(count + taps, 0);
  for (size_t j = 0; j < sums.size(); ++j) {
    // Each tap takes as much of the remainder as its range allows. With five taps of at most
    // 163835, a sum of 200000 becomes 163835, 36165, 0, 0, 0.
    int64_t rest = sums[j];
    for (int t = 0; t < taps; ++t) {
      const int64_t v = std::clamp<int64_t>(rest, tapMin, tapMax);
      col[j * taps + t] = v;
      rest -= v;
    }
    // A remainder here would mean the sum does not fit the taps, and the group would then test a
    // different value.
    ASSERT_EQ(rest, 0);
  }
  std::vector<B> buf(col.size());
  // The bias goes only into the kernel's input; the expected value below is built from the
  // unbiased columns.
  for (size_t i = 0; i < col.size(); ++i) buf[i] = static_cast<B>(col[i] + bias);
  std::vector<D> dst(count);
  k(buf.data(), dst.data(), count);
  for (int i = 0; i < count; ++i) {
    int64_t s = 0;
    for (int t = 0; t < taps; ++t) s += col[i + t];
    ASSERT_EQ(dst[i], ref::roundDiv(s, divisor)) << "sum " << s << " at " << i;
  }
}

std::vector<int64_t> sumsFrom(int64_t lo, int64_t hi) {
  std::vector<int64_t> v;
  for (int64_t s = lo; s <= hi; ++s) v.push_back(s);
  return v;
}

TEST(BoxfilterKernels, RowFormulasRoundEverySumToNearest) {
  checkEverySum<uint16_t, uint8_t>(ownqxviLowpass3x3Row_8u_C1, 3, sumsFrom(0, 765), 0, 765, 0, 9);
  // A column of five bytes reaches 5 * 255 = 1275 and five such columns 6375, which divides to
  // exactly 255.
  checkEverySum<uint16_t, uint8_t>(ownqxviLowpass5x5Row_8u_C1, 5, sumsFrom(0, 6375), 0, 1275, 0, 25);
  // 16s under round-to-nearest (the caller's default): every sum of nine
  // and of twenty-five samples.
  checkEverySum<uint32_t, int16_t>(ownqxviLowpass3x3Row_16s_C1, 3, sumsFrom(-9 * 32768, 9 * 32767), -3 * 32768,
                                   3 * 32767, 98304, 9);
  // The signed 5x5 columns need no bias, while the 3x3 call above adds 3 * 32768 = 98304 to make
  // its lowest column 0.
  checkEverySum<int32_t, int16_t>(ownqxviLowpass5x5Row_16s_C1, 5, sumsFrom(-25 * 32768, 25 * 32767), -5 * 32768,
                                  5 * 32767, 0, 25);
}

TEST(BoxfilterKernels, RowFormulaExamples) {
  struct Case {
    ownLowpassRowKernel* k;
    int taps;
    uint16_t sum;
    uint8_t want;
  };
  // The small sums sit on both sides of one half: 4 / 9 and 12 / 25 round to 0, 5 / 9 and 13 / 25
  // to 1. With odd divisors no sum lies exactly on a half.
  const Case cases[] = {{ownqxviLowpass3x3Row_8u_C1, 3, 4, 0},     {ownqxviLowpass3x3Row_8u_C1, 3, 5, 1},
                        {ownqxviLowpass3x3Row_8u_C1, 3, 765, 85},  {ownqxviLowpass5x5Row_8u_C1, 5, 12, 0},
                        {ownqxviLowpass5x5Row_8u_C1, 5, 13, 1},    {ownqxviLowpass5x5Row_8u_C1, 5, 6375, 255}};
  for (const Case& c : cases) {
    std::vector<uint16_t> buf(32, 0);
    // A sum up to 1275 goes into the first tap alone. A larger one puts 1275 into each of the
    // other four taps, 5100 together, so it needs five taps and must be at least 5100.
    buf[0] = static_cast<uint16_t>(c.sum - (c.sum > 1275 ? 5100 : 0));
    for (int t = 1; t < c.taps && c.sum > 1275; ++t) buf[t] = 1275;
    uint8_t out = 0xEE;
    c.k(buf.data(), &out, 1);
    EXPECT_EQ(out, c.want) << "taps " << c.taps << " sum " << c.sum;
  }
}

TEST(BoxfilterKernels, FloatRowsFollowTheirGroupingPerPosition) {
  QXV_SEEDED_RNG(rng);
  for (const RowTable& t : kRowTables)
    for (int slot : {9, 11, 12}) {
      const int ch = kernelChannels(slot);
      for (int pixels : {1, 2, 3, 5, 6, 8, 11, 16, 21}) {
        const int count = pixels * ch;
        const auto b = randomFloats(rng, count + (t.taps - 1) * ch);
        std::vector<float> got(count), want(count);
        // Both rows start with the same random values, so a fourth element that the kernel should
        // leave alone matches only if it is kept.
        for (int i = 0; i < count; ++i) got[i] = want[i] = ref::randomFloat(rng);
        t.simd[slot](b.data(), got.data(), count);
        ref::row32fRef(t.taps, ch, b.data(), want.data(), count);
        for (int i = 0; i < count; ++i)
          ASSERT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(want[i]))
              << t.name << "[" << slot << "] count " << count << " element " << i;
      }
    }
}

TEST(BoxfilterKernels, AlphaOfFourChannelRowsIsKept) {
  // Three taps of 90 make 270, and 270 / 9 = 30 in the colour channels.
  std::vector<uint16_t> b8(64, 90);
  std::vector<uint8_t> d8(16, 0x7F);
  ownqxviLowpass3x3Row_8u_AC4(b8.data(), d8.data(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(d8[i], i % 4 == 3 ? 0x7F : 30) << i;
  // A NaN payload in the fourth float survives bit for bit.
  std::vector<float> bf(48, 9.0f);
  // This pattern is a signalling NaN, which float arithmetic would turn into a quiet one by
  // setting a bit, so only an untouched copy compares equal. Holding the row as integers keeps the
  // test itself from altering it.
  std::vector<uint32_t> df(8, 0x7FA12345u);
  ownqxviLowpass3x3Row_32f_AC4(bf.data(), df.data(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(df[i], i % 4 == 3 ? 0x7FA12345u : std::bit_cast<uint32_t>(3.0f)) << i;
}

TEST(BoxfilterKernels, SlidingFloatSumLosesSmallTerms) {
  // Channel 0 sees 1e8 then nine 1.0: the first output is 1e8 / 25, the
  // second 1.0 / 25, as the sliding sum lost the ones while it held 1e8.
  std::vector<float> b(4 * 10, 0.0f);
  // Floats near 1e8 are 8 apart, so adding 1 changes nothing. The first five taps sum to 1e8;
  // taking 1e8 out and adding the next 1 leaves 1, where a fresh sum would give 5.
  b[0] = 1e8f;
  for (int x = 1; x < 10; ++x) b[4 * x] = 1.0f;
  std::vector<float> d(8, 0.0f);
  ownqxviLowpass5x5Row_32f_AC4(b.data(), d.data(), 8);
  EXPECT_EQ(d[0], 1e8f * (1.0f / 25.0f));
  EXPECT_EQ(d[4], 1.0f * (1.0f / 25.0f));
}

TEST(BoxfilterKernels, GroupedAndSequentialFloatOrdersDiffer) {
  // Count 6 of the 5x5 C1 row: elements 0..3 grouped, 4 and 5 sequential.
  // Elements 0 and 5 see the same taps {1, e, e, e, -1}: the grouped sum
  // keeps 3e, the sequential one loses every e against 1.
  const float e = 1e-8f;
  // Near 1 a term of 1e-8 is less than half a float step and vanishes when added. In the grouped
  // order 1 and -1 cancel first, so the small terms survive.
  const std::vector<float> b = {1.0f, e, e, e, -1.0f, 1.0f, e, e, e, -1.0f, 0.0f, 0.0f};
  std::vector<float> d(6);
  ownqxviLowpass5x5Row_32f_C1(b.data(), d.data(), 6);
  EXPECT_EQ(d[0], ((0.0f + (e + e)) + e) * (1.0f / 25.0f));
  EXPECT_EQ(d[5], 0.0f);
}

}  // namespace
