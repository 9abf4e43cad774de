// Processor probes against the compiler's own identification query, the SIMD
// control/status register and the x87 control and status words.
#include <cpuid.h>
#include <gtest/gtest.h>
#include <immintrin.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/cpu.h"
#include "support/fake_core.h"

using qxvtest::FakeCoreScope;
namespace fake = qxvtest::fake_core;

namespace {

// Compares the processor probes with values worked out here from raw CPUID words, then checks the
// floating-point control helpers by writing a register and reading it back. Vendor and cache tests
// replace the processor's answers through scriptCpu while a FakeCoreScope is alive. The two
// register fixtures save the control state before each test and put it back afterwards, since it
// belongs to the thread and would otherwise change the arithmetic of later tests. divideHere
// supplies divisions that really run under the mode just set.
struct Leaf {
  unsigned a = 0, b = 0, c = 0, d = 0;
};

Leaf leaf(unsigned n, unsigned sub = 0) {
  Leaf l;
  __cpuid_count(n, sub, l.a, l.b, l.c, l.d);
  return l;
}

// Yields exactly 0 or 1, so it can be compared directly with probes that return a flag as an
// integer.
int bitOf(unsigned w, int n) { return static_cast<int>((w >> n) & 1u); }

// a / b evaluated exactly here: compilers assume the default floating-point
// environment and would otherwise move or merge the division across the
// calls that change the rounding or precision.
template <class F>
F divideHere(F a, F b) {
  // The empty statement claims to modify a and b in memory, so the compiler cannot fold 1/3 into a
  // constant shared by the rounding modes. The second one forces r to be computed and stored
  // before the function returns.
  __asm__ __volatile__("" : "+m"(a), "+m"(b));
  F r = a / b;
  __asm__ __volatile__("" : "+m"(r));
  return r;
}

}  // namespace

TEST(CpuProbes, AgreeWithTheCompilersQuery) {
  FakeCoreScope scope;  // the fake answers with the real processor
  const Leaf l0 = leaf(0), l1 = leaf(1);
  EXPECT_EQ(ownHasCpuIdentify(), 1);
  EXPECT_EQ(ownCpuGetMaxLeaf(), static_cast<int32_t>(l0.a));
  struct Probe {
    const char* what;
    int32_t got;
    int want;
  };
  // The expected bits come from the d and c words of leaf 1. The last row needs both the flag in
  // bit 28 and a logical processor count above 1 in bits 16 to 23 of b; a count of 1 gives 0 even
  // with the flag set.
  const Probe probes[] = {
      {"time-stamp counter", ownHasTimeStampCounter(), bitOf(l1.d, 4)},
      {"64-bit SIMD", ownHasSimd64(), bitOf(l1.d, 23)},
      {"128-bit float SIMD", ownHasSimd128Float(), bitOf(l1.d, 25)},
      {"128-bit integer SIMD", ownHasSimd128Int(), bitOf(l1.d, 26)},
      {"third word bit 0", ownHasSimd128Ext3(), bitOf(l1.c, 0)},
      {"byte shuffle", ownHasSimd128Shuffle(), bitOf(l1.c, 9)},
      {"third word bit 19", ownHasSimd128Ext4a(), bitOf(l1.c, 19)},
      {"third word bit 20", ownHasSimd128Ext4b(), bitOf(l1.c, 20)},
      {"byte-swapping move", ownHasByteSwapMove(), bitOf(l1.c, 22)},
      {"multiple logical", ownHasMultiLogical(), bitOf(l1.d, 28) && ((l1.b >> 16) & 0xFF) > 1},
  };
  for (const Probe& p : probes) EXPECT_EQ(p.got, p.want) << p.what;

  // Leaf 0x80000000 returns the highest extended leaf. It is checked first because a leaf beyond
  // that limit returns words that do not describe the feature.
  const Leaf ext = leaf(0x80000000u);
  EXPECT_EQ(ownHasLongMode(), ext.a >= 0x80000001u ? bitOf(leaf(0x80000001u).d, 29) : 0);
  EXPECT_EQ(ownHasLongMode(), 1) << "an x86-64 processor runs this test";
  // Bits 26 to 31 of leaf 4 hold the core count minus one, so a field of 7 means 8 cores. Without
  // leaf 4 the expected answer is 1.
  EXPECT_EQ(ownCpuGetCoresPerPackage(), l0.a >= 4 ? static_cast<int>((leaf(4).a >> 26) & 0x3F) + 1 : 1);

  int want256 = 0;
  // Bit 27 says the system has enabled xgetbv, which raises an invalid-opcode fault without it, so
  // the test comes first. Mask 6 then requires both the 128-bit and the upper 256-bit register
  // state to be enabled: a low word of 7 gives 1, a low word of 3 gives 0.
  if (bitOf(l1.c, 27) && bitOf(l1.c, 28)) {
    unsigned lo, hi;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    want256 = (lo & 6) == 6;
  }
  EXPECT_EQ(ownHasVector256(), want256);
}

TEST(CpuProbes, FeatureRecordFieldsAndTheUntouchedField) {
  FakeCoreScope scope;
  const Leaf l0 = leaf(0), l1 = leaf(1), l2 = leaf(2);
  ownCpuFeatures f;
  // The fill makes an unwritten field recognisable: it still reads 0x5C5C5C5C after the call.
  std::memset(&f, 0x5C, sizeof f);
  ownCpuGetFeatures(&f);
  const int32_t* field = reinterpret_cast<const int32_t*>(&f);
  const unsigned sig = l1.a;
  // The signature is split into nibbles and bytes. For 0x000906EA the first four entries are 6,
  // 10, 14 and 0, and the two later ones, from bits 20 to 27 and 16 to 19, are 0 and 9. Entry
  // order is the record's layout, so index 8 here is field 9.
  const int32_t want[23] = {
      static_cast<int32_t>((sig >> 8) & 0xF),
      static_cast<int32_t>(sig & 0xF),
      static_cast<int32_t>((sig >> 4) & 0xF),
      static_cast<int32_t>((sig >> 12) & 0x3),
      static_cast<int32_t>(l1.d),
      static_cast<int32_t>(l2.a),
      static_cast<int32_t>(l2.d),
      bitOf(l1.d, 23),
      0x5C5C5C5C,  // field 9 keeps the caller's value
      bitOf(l1.d, 25),
      bitOf(l1.d, 26),
      ownHasMultiLogical(),
      bitOf(l1.c, 0),
      ownHasLongMode(),
      bitOf(l1.c, 9),
      l0.a >= 4 ? static_cast<int32_t>((leaf(4).a >> 26) & 0x3F) + 1 : 1,
      bitOf(l1.c, 19),
      bitOf(l1.c, 20),
      static_cast<int32_t>((sig >> 20) & 0xFF),
      static_cast<int32_t>((sig >> 16) & 0xF),
      bitOf(l1.c, 22),
      bitOf(l1.c, 28),
      bitOf(l1.c, 27),
  };
  for (int i = 0; i < 23; ++i) EXPECT_EQ(field[i], want[i]) << "field " << i + 1;
}

TEST(CpuProbes, TargetVendorAndTimeStamp) {
  FakeCoreScope scope;
  const Leaf l0 = leaf(0);
  // Twelve characters and a terminating zero. The vendor string lies in the words b, d, c, in that
  // order.
  char vendor[13] = {};
  std::memcpy(vendor, &l0.b, 4);
  std::memcpy(vendor + 4, &l0.d, 4);
  std::memcpy(vendor + 8, &l0.c, 4);
  EXPECT_EQ(ownCpuIsTargetVendor(), std::string(vendor) == fake::targetVendor() ? 1 : 0);
  fake::scriptCpu(fake::targetVendor(), 1, 0, 0, 0);
  EXPECT_EQ(ownCpuIsTargetVendor(), 1);
  fake::scriptCpu("SomeoneElse!", 1, 0, 0, 0);
  EXPECT_EQ(ownCpuIsTargetVendor(), 0);

  const uint64_t t0 = ownCpuGetTimeStamp();
  const uint64_t t1 = ownCpuGetTimeStamp();
  EXPECT_GT(t1, t0);
}

TEST(CpuProbes, CacheValueByDescriptor) {
  FakeCoreScope scope;
  // Pairs of descriptor and value, closed by a zero pair.
  const int32_t table[] = {0x2C, 32, 0x45, 2048, 0x29, 4096, 0x44, 1024, 0, 0};
  const int32_t empty[] = {0, 0};
  struct Case {
    const char* what;
    uint32_t a, b, c, d;
    const int32_t* table;
    int32_t want;
  };
  // Descriptors are single bytes of the four words. In 0x44290001 both 0x29 and 0x44 match, and
  // the answer is 4096 because the table lists 0x29 first. In the bit 31 case each word carries a
  // byte that the table knows, yet the result is -1.
  const Case cases[] = {
      {"empty table", 0x00000001u, 0x00000045u, 0, 0, empty, -1},
      {"first pair in table order", 0x44290001u, 0, 0, 0, table, 4096},
      {"a descriptor in the fourth word", 0x00000001u, 0, 0, 0x00440000u, table, 1024},
      {"nothing matches", 0x00000001u, 0x00303132u, 0, 0, table, -1},
      {"count byte 2", 0x00450002u, 0, 0, 0, table, -1},
      {"words with bit 31 hold nothing", 0x80450001u, 0x80000029u, 0x80000044u, 0x8000002Cu, table, -1},
      {"the count byte is no descriptor", 0x00000001u, 0, 0, 0, table, -1},
  };
  // No vendor test: any vendor works.
  for (const Case& c : cases) {
    fake::scriptCpu("SomeoneElse!", c.a, c.b, c.c, c.d);
    EXPECT_EQ(ownCpuGetCacheValue(c.table), c.want) << c.what;
  }
}

// ---------------------------------------------------------------------------
// SIMD control/status register.

class Mxcsr : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = _mm_getcsr(); }
  void TearDown() override { _mm_setcsr(saved_); }
  uint32_t saved_ = 0;
};

TEST_F(Mxcsr, SetBitsRoundTrips) {
  // The setters return the previous register value, so each call checks the step before it. The
  // first argument counts only where the mask has ones: 0x2000 under mask 0x6000 turns 0x7F80 into
  // 0x3F80.
  _mm_setcsr(0x1F80u | 0x6000u);
  EXPECT_EQ(ownSetMXCSRBits(0, 0x6000), 0x7F80u);
  EXPECT_EQ(ownGetMXCSR(), 0x1F80u);
  EXPECT_EQ(ownSetMXCSRBits(0x6000, 0x6000), 0x1F80u);
  EXPECT_EQ(ownGetMXCSR(), 0x7F80u);
  EXPECT_EQ(ownSetMXCSRBits(0x1234, 0), 0x7F80u) << "mask 0 changes nothing";
  EXPECT_EQ(ownGetMXCSR(), 0x7F80u);
  EXPECT_EQ(ownSetMXCSRBits(0x2000, 0x6000), 0x7F80u);
  EXPECT_EQ(ownGetMXCSR(), 0x3F80u);
}

TEST_F(Mxcsr, ResetAndRounding) {
  _mm_setcsr(0x1F80u | 0x8000u | 0x4000u);
  EXPECT_EQ(ownResetMXCSR(), 0xDF80u);
  EXPECT_EQ(ownGetMXCSR(), 0x1F80u);
  // The mode must replace the old field, not be merged into it: after 0x2000, setting 0x4000 has
  // to leave 0x4000 and not 0x6000.
  for (uint32_t mode : {0x2000u, 0x4000u, 0x6000u, 0u}) {
    const uint32_t before = ownGetMXCSR();
    EXPECT_EQ(ownSetMXCSRRounding(mode), before);
    EXPECT_EQ(ownGetMXCSR(), (before & ~0x6000u) | mode);
  }
  ownSetMXCSR(0x1F80u | 0x0040u);
  // Bit 0x40, denormals-are-zero, is left out of the comparison because not every processor lets
  // it be set.
  EXPECT_EQ(ownGetMXCSR() & ~0x0040u, 0x1F80u);
}

TEST_F(Mxcsr, RoundingModeActsOnArithmetic) {
  ownSetMXCSRRounding(0x2000);  // down
  const float down = divideHere(1.0f, 3.0f);
  ownSetMXCSRRounding(0x4000);  // up
  const float up = divideHere(1.0f, 3.0f);
  ownSetMXCSRBits(0, 0x6000);   // nearest
  const float nearest = divideHere(1.0f, 3.0f);
  EXPECT_LT(down, up);
  // 1/3 has no exact float, so rounding down and up must give two adjacent values, and nearest
  // must be one of them.
  EXPECT_EQ(std::nextafter(down, 1.0f), up);
  EXPECT_TRUE(nearest == down || nearest == up);
}

// Writes are limited to the bits the processor defines: no argument faults.
TEST_F(Mxcsr, ReservedBitsNeverReachTheRegister) {
  const uint32_t writable = ownMXCSRWritableMask();
  EXPECT_EQ(writable & 0xFFFF0000u, 0u);
  // Bit 6 is left open here, so both 0xFFFF and 0xFFBF pass as the writable mask.
  EXPECT_EQ(writable & 0xFFBFu, 0xFFBFu);
  ownSetMXCSR(0xFFFFFFFFu);
  EXPECT_EQ(ownGetMXCSR(), writable);
  ownResetMXCSR();
  // The mask covers reserved bits only, so nothing remains to change and the register keeps its
  // reset value. In the rounding call below, 0xFFFF6000 is cut down to 0x6000 in the same way.
  EXPECT_EQ(ownSetMXCSRBits(0xFFFFFFFFu, 0xFFFF0000u), 0x1F80u);
  EXPECT_EQ(ownGetMXCSR(), 0x1F80u);
  ownSetMXCSRRounding(0xFFFF6000u);
  EXPECT_EQ(ownGetMXCSR(), 0x7F80u);
}

TEST_F(Mxcsr, DenormalsAreZeroFromTheSaveArea) {
  // The save instruction needs 512 bytes aligned to 16. The mask of writable control bits sits at
  // byte 28; a zero there means the processor reports none, which counts as no support.
  alignas(16) unsigned char area[512] = {};
  _fxsave(area);
  uint32_t mask;
  std::memcpy(&mask, area + 28, 4);
  EXPECT_EQ(ownCpuHasDenormalsAreZero(), (mask != 0 && (mask & 0x40)) ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Special doubles.

TEST(FloatClass, NaNAndFiniteOverTheSpecialDoubles) {
  using L = std::numeric_limits<double>;
  struct Case {
    const char* what;
    double v;
    int nan, finite;
  };
  // A double with all exponent bits set is infinite when its fraction is zero and a NaN otherwise.
  // The lowest payload differs from infinity in its last bit alone, so a test of the upper half
  // would misjudge it.
  const Case cases[] = {
      {"+0", 0.0, 0, 1},
      {"-0", -0.0, 0, 1},
      {"smallest denormal", L::denorm_min(), 0, 1},
      {"negative denormal", -L::denorm_min(), 0, 1},
      {"largest denormal", std::bit_cast<double>(0x000FFFFFFFFFFFFFull), 0, 1},
      {"smallest normal", L::min(), 0, 1},
      {"largest finite", L::max(), 0, 1},
      {"lowest finite", L::lowest(), 0, 1},
      {"+inf", L::infinity(), 0, 0},
      {"-inf", -L::infinity(), 0, 0},
      {"quiet NaN", L::quiet_NaN(), 1, 0},
      {"signalling NaN", L::signaling_NaN(), 1, 0},
      {"negative NaN", -L::quiet_NaN(), 1, 0},
      {"NaN, lowest payload", std::bit_cast<double>(0x7FF0000000000001ull), 1, 0},
      {"NaN, all payload bits", std::bit_cast<double>(0xFFFFFFFFFFFFFFFFull), 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ownIsNaN_64f(c.v), c.nan) << c.what;
    EXPECT_EQ(ownIsFinite_64f(c.v), c.finite) << c.what;
  }
}

// ---------------------------------------------------------------------------
// x87 control and status.

class X87 : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = static_cast<uint16_t>(ownGetX87Control()); }
  // Status flags are sticky: a zero divide raised by one test stays set until cleared, so
  // restoring the control word is not enough.
  void TearDown() override {
    ownSetX87Control(saved_);
    ownGetX87StatusClear();
  }
  uint16_t saved_ = 0;
};

TEST_F(X87, ControlWordRoundTrips) {
  ownSetX87Control(0x037F);
  EXPECT_EQ(ownGetX87Control(), 0x037Fu);
  EXPECT_EQ(ownSetX87ControlBits(0x0C00, 0x0C00), 0x037Fu);
  EXPECT_EQ(ownGetX87Control(), 0x0F7Fu);
  EXPECT_EQ(ownSetX87ControlIfChanged(0x0C00, 0x0C00), 0x0F7Fu);
  EXPECT_EQ(ownGetX87Control(), 0x0F7Fu);
  // 0x0400 under mask 0x0C00 swaps the rounding field, turning 0x0F7F into 0x077F; the return
  // value is again the word before the call.
  EXPECT_EQ(ownSetX87ControlIfChanged(0x0400, 0x0C00), 0x0F7Fu);
  EXPECT_EQ(ownGetX87Control(), 0x077Fu);
}

TEST_F(X87, PortableControlWord) {
  ownSetX87Control(0x037F);  // all masked, nearest, 64-bit precision
  EXPECT_EQ(ownControlFP(0, 0), 0x8001Fu);
  // Rounding toward zero, read back unchanged.
  ownControlFP(0x300, 0x300);
  EXPECT_EQ((ownGetX87Control() >> 10) & 3u, 3u);
  EXPECT_EQ(ownControlFP(0, 0) & 0x300u, 0x300u);
  // 24-bit precision: x87 precision bits 00.
  ownControlFP(0x20000, 0x30000);
  EXPECT_EQ((ownGetX87Control() >> 8) & 3u, 0u);
  EXPECT_EQ(ownControlFP(0, 0) & 0x30000u, 0x20000u);
  // 53-bit precision is x87 10; the portable 0x30000 also writes 00.
  ownControlFP(0x10000, 0x30000);
  EXPECT_EQ((ownGetX87Control() >> 8) & 3u, 2u);
  // The setting before this one left 10 in the precision bits, so reading 00 afterwards proves
  // that this call wrote them.
  ownControlFP(0x30000, 0x30000);
  EXPECT_EQ((ownGetX87Control() >> 8) & 3u, 0u);
  // The reserved precision setting 01 reads as 0.
  ownSetX87Control(0x017F);
  EXPECT_EQ(ownControlFP(0, 0) & 0x30000u, 0u);
  // Exception masks and infinity control move bit by bit.
  ownSetX87Control(0x0340 | (1 << 5) | (1 << 0) | (1 << 12));
  // The mask bits run in opposite directions in the two layouts: x87 bit 5 becomes 0x1 and bit 0
  // becomes 0x10. Infinity control moves from bit 12 to 0x40000.
  EXPECT_EQ(ownControlFP(0, 0), 0x1u | 0x10u | 0x40000u);
}

TEST_F(X87, PrecisionActsOnLongDoubleArithmetic) {
  ownControlFP(0x20000, 0x30000);  // 24-bit
  // long double keeps the division on the x87 unit, where the precision field applies; on x86-64,
  // float and double divide in SIMD registers. At 24 bits the quotient equals the float result.
  const long double narrow = divideHere(1.0L, 3.0L);
  ownControlFP(0, 0x30000);  // 64-bit
  const long double wide = divideHere(1.0L, 3.0L);
  EXPECT_EQ(narrow, static_cast<long double>(1.0f / 3.0f));
  EXPECT_NE(narrow, wide);
}

TEST_F(X87, StatusFlagsInThePortableLayout) {
  ownGetX87StatusClear();
  EXPECT_EQ(ownStatusFP(), 0u);
  divideHere(1.0L, 0.0L);  // zero divide, masked
  EXPECT_EQ(ownStatusFP() & 0x8u, 0x8u);
  EXPECT_EQ(ownGetX87Status() & (1u << 2), 1u << 2);
  EXPECT_EQ(ownClearFP() & 0x8u, 0x8u);
  EXPECT_EQ(ownStatusFP(), 0u);
  divideHere(1.0L, 3.0L);  // inexact
  // 1/3 raises the inexact flag alone, so the whole value is compared. ownClearFP returns the
  // flags as they were before clearing.
  EXPECT_EQ(ownClearFP(), 0x1u);
}
