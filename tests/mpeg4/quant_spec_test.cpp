// MPEG-4 quantisation specifications: sizes, placement at every
// misalignment within the queried size, the stored fields and tags, the
// check order of every export, and memory untouched on failure.
#include "mpeg4/quant_spec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/mpeg4_quant_spec.h"

namespace {

using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::QuantKind;
using qxvtest::QuantSpecMemory;

using InitFn = qxvStatus (*)(const qxv8u*, void*, qxv32s);
// `fwd` picks the layout: a forward object has 384 bytes of matrix and reciprocals before its two
// int32 fields and its tag, an inverse object has 128 bytes of matrix.
struct Kind {
  const char* name;
  InitFn init;
  const char tag[5];
  int size;
  bool fwd;
};
// The sizes follow from the layout: the tag ends at 392 + 4 = 396 in a forward object and at 136 +
// 4 = 140 in an inverse one, and 16 more bytes for alignment give 412 and 156.
constexpr Kind kKinds[] = {
    {"QuantInterInit", qxviQuantInterInit_MPEG4, "UAMC", 412, true},
    {"QuantIntraInit", qxviQuantIntraInit_MPEG4, "TAMC", 412, true},
    {"QuantInvInterInit", qxviQuantInvInterInit_MPEG4, "SAMC", 156, false},
    {"QuantInvIntraInit", qxviQuantInvIntraInit_MPEG4, "RAMC", 156, false},
};

TEST(QuantSpecMPEG4, SizeQueriesAreOneFunctionUnderTwoNames) {
  using SizeFn = qxvStatus (*)(qxv32s*);
  const struct {
    SizeFn a, b;
    int size;
  } pairs[] = {{qxviQuantInterGetSize_MPEG4, qxviQuantIntraGetSize_MPEG4, 412},
               {qxviQuantInvInterGetSize_MPEG4, qxviQuantInvIntraGetSize_MPEG4, 156}};
  for (const auto& p : pairs) {
    EXPECT_EQ(p.a, p.b);  // aliases, one address
    for (SizeFn f : {p.a, p.b}) {
      // Starting at -1 makes a query that returns Ok without storing a size fail the next check.
      qxv32s n = -1;
      EXPECT_EQ(f(&n), qxvStatusOk);
      EXPECT_EQ(n, p.size);
      EXPECT_EQ(f(nullptr), qxvStatusMissingPointer);
    }
  }
}

// The object starts at (p + 15) & ~15 and ends within the queried size: at
// misalignments 0..15 between canaries, and against either guard page.
TEST(QuantSpecMPEG4, PlacementStaysWithinTheQueriedSize) {
  // The weights run 1, 5, ..., 253. None is zero, since a zero weight would make the initialiser
  // refuse the matrix.
  uint8_t w[64];
  for (int i = 0; i < 64; ++i) w[i] = static_cast<uint8_t>(1 + 4 * i);
  for (const Kind& k : kKinds)
    for (int place = 0; place < 18; ++place) {
      // Values 0..15 of `place` are misalignments between canaries; 16 and 17 index the two
      // guard-page placements.
      const Placement pl = place < 16 ? Placement::aligned(place) : qxvtest::kGuardPlacements[place - 16];
      GuardedSpan<uint8_t> mem(k.size, pl);
      // Depths 8 and 12 lie on either side of the switch to float reciprocals at 9, so both the
      // short and the long reciprocal table are written into the same span.
      for (const int bpp : {8, 12}) {
        ASSERT_EQ(k.init(w, mem.data(), bpp), qxvStatusOk) << k.name;
        const uintptr_t p = reinterpret_cast<uintptr_t>(mem.data());
        // For p % 16 = 9 the object starts 7 bytes in, and (16 - 9) % 16 = 7. The outer % 16 turns
        // the 16 of an aligned pointer into 0.
        const size_t obj = ((p + 15) & ~uintptr_t{15}) - p;
        EXPECT_EQ(obj, (16 - p % 16) % 16);
        EXPECT_EQ(std::memcmp(mem.data() + obj + (k.fwd ? 392 : 136), k.tag, 4), 0) << k.name << " " << place;
        ASSERT_TRUE(mem.intact()) << k.name << " placement " << place;
      }
    }
}

// A copy of a forward object's fields. `recip16` and `recip32` are read from the same offset, so
// only the one that fits the depth holds meaningful values.
struct FwdFields {
  uint16_t matrix[64];
  uint16_t recip16[64];
  float recip32[64];
  int32_t bpp, hasMatrix;
};
// Reads by literal byte offsets and not through a struct, so a change of the stored layout fails
// the tests that use it. The result is a snapshot: call it again after another init.
FwdFields readFwd(QuantSpecMemory& s) {
  const uint8_t* o = reinterpret_cast<const uint8_t*>((reinterpret_cast<uintptr_t>(s.p()) + 15) & ~uintptr_t{15});
  FwdFields f;
  std::memcpy(f.matrix, o, 128);
  std::memcpy(f.recip16, o + 128, 128);
  // Floats fill bytes 128..383, while u16 reciprocals take just the first half of that range.
  std::memcpy(f.recip32, o + 128, 256);
  std::memcpy(&f.bpp, o + 384, 4);
  std::memcpy(&f.hasMatrix, o + 388, 4);
  return f;
}

// Half-weights and u16 reciprocals up to 8 bits, weights and f32 1/w from 9.
TEST(QuantSpecMPEG4, ForwardObjectHoldsHalfWeightsAndReciprocals) {
  struct Case {
    int w, half, recip;
  };
  // `half` is w >> 1 and `recip` is 65536 / w rounded down, plus 1: w = 3 gives 21845 + 1 = 21846.
  // For w = 1 that would be 65537, which does not fit in 16 bits, so 65535 is expected.
  const Case cases[] = {{1, 0, 65535}, {2, 1, 32769}, {3, 1, 21846}, {16, 8, 4097}, {255, 127, 258}};
  for (const Case& c : cases)
    for (const QuantKind kind : {QuantKind::FwdInter, QuantKind::FwdIntra}) {
      std::array<uint8_t, 64> m;
      m.fill(static_cast<uint8_t>(c.w));
      QuantSpecMemory s(7);
      ASSERT_EQ(s.init(kind, m.data(), 8), qxvStatusOk);
      FwdFields f = readFwd(s);
      EXPECT_EQ(f.bpp, 8);
      EXPECT_EQ(f.hasMatrix, 1);
      for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(f.matrix[i], c.half) << "w " << c.w;
        EXPECT_EQ(f.recip16[i], c.recip) << "w " << c.w;
      }
      // The same memory is initialised again at 9 bits, so the full weights must replace the
      // halves and the floats must replace the u16 table.
      ASSERT_EQ(s.init(kind, m.data(), 9), qxvStatusOk);
      f = readFwd(s);
      EXPECT_EQ(f.bpp, 9);
      for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(f.matrix[i], c.w);
        // The quotient is formed in double and then rounded to float; the comparison is exact,
        // with no tolerance.
        EXPECT_EQ(f.recip32[i], static_cast<float>(1.0 / c.w)) << "w " << c.w;
      }
    }
  std::array<uint8_t, 64> m;
  m.fill(16);
  QuantSpecMemory s;
  ASSERT_EQ(s.init(QuantKind::FwdInter, m.data(), 9), 0);
  EXPECT_EQ(readFwd(s).recip32[5], 0.0625f);
}

// The inverse object holds the weights; without a matrix neither object
// writes matrix or reciprocals.
TEST(QuantSpecMPEG4, InverseObjectAndNoMatrix) {
  uint8_t w[64];
  // The weights fall from 255 to 66, all different and nonzero, so a reordered matrix would show.
  for (int i = 0; i < 64; ++i) w[i] = static_cast<uint8_t>(255 - 3 * i);
  QuantSpecMemory s(3);
  ASSERT_EQ(s.init(QuantKind::InvIntra, w, 5), 0);
  const uint8_t* o = reinterpret_cast<const uint8_t*>((reinterpret_cast<uintptr_t>(s.p()) + 15) & ~uintptr_t{15});
  uint16_t mat[64];
  int32_t bpp, has;
  std::memcpy(mat, o, 128);
  std::memcpy(&bpp, o + 128, 4);
  std::memcpy(&has, o + 132, 4);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(mat[i], w[i]);
  EXPECT_EQ(bpp, 5);
  EXPECT_EQ(has, 1);
  EXPECT_EQ(std::memcmp(o + 136, "RAMC", 4), 0);

  for (const Kind& k : kKinds) {
    QuantSpecMemory n(11);
    ASSERT_EQ(k.init(nullptr, n.p(), 4), qxvStatusOk);
    const uint8_t* no = reinterpret_cast<const uint8_t*>((reinterpret_cast<uintptr_t>(n.p()) + 15) & ~uintptr_t{15});
    // Offset of the depth field, which is also the end of the area that has to keep its fill when
    // there is no matrix.
    const int fieldsEnd = k.fwd ? 384 : 128;
    for (int i = 0; i < fieldsEnd; ++i) ASSERT_EQ(no[i], 0xCD) << k.name << " wrote byte " << i;
    int32_t f[2];
    // The depth and the matrix flag are stored even without a matrix: 4 and 0 here, with the tag
    // right behind them.
    std::memcpy(f, no + fieldsEnd, 8);
    EXPECT_EQ(f[0], 4);
    EXPECT_EQ(f[1], 0);
    EXPECT_EQ(std::memcmp(no + fieldsEnd + 8, k.tag, 4), 0);
  }
}

// Null pSpec (-8), then bitsPerPixel outside 4..12 (-11), then a zero
// weight (-192, any entry); nothing is written on failure.
TEST(QuantSpecMPEG4, CheckOrdersAndNothingWrittenOnFailure) {
  uint8_t good[64], zero10[64], zero63[64];
  // Weights 1..64 are all valid. The two copies then get one zero each, inside the matrix and at
  // its last entry, so a scan that stops early is caught.
  for (int i = 0; i < 64; ++i) good[i] = zero10[i] = zero63[i] = static_cast<uint8_t>(i + 1);
  zero10[10] = 0;
  zero63[63] = 0;
  struct Case {
    const char* what;
    const uint8_t* matrix;
    bool nullSpec;
    int bpp;
    qxvStatus want;
  };
  // The first row breaks all three rules and the second the last two, so the status returned shows
  // which check runs first. Depth 13 without a matrix shows that the depth is checked even when
  // there are no weights to read.
  const Case cases[] = {
      {"null spec, bad depth, zero weight", zero10, true, 3, qxvStatusMissingPointer},
      {"depth 3, zero weight", zero10, false, 3, qxvStatusRangeViolation},
      {"depth 13", good, false, 13, qxvStatusRangeViolation},
      {"depth 13, no matrix", nullptr, false, 13, qxvStatusRangeViolation},
      {"zero weight at 10", zero10, false, 8, qxvStatusBadQuantiser},
      {"zero weight at 63", zero63, false, 12, qxvStatusBadQuantiser},
      {"depth 4", good, false, 4, qxvStatusOk},
      {"depth 12", good, false, 12, qxvStatusOk},
  };
  for (const Kind& k : kKinds)
    for (const Case& c : cases) {
      GuardedSpan<uint8_t> mem(k.size, Placement::aligned(9));
      // A pattern that changes from byte to byte, so that a stray write of a constant shows up on
      // failure, including in the bytes skipped for alignment.
      for (int i = 0; i < k.size; ++i) mem[i] = static_cast<uint8_t>(i * 7);
      EXPECT_EQ(k.init(c.matrix, c.nullSpec ? nullptr : mem.data(), c.bpp), c.want) << k.name << ": " << c.what;
      if (c.want != qxvStatusOk) {
        for (int i = 0; i < k.size; ++i) ASSERT_EQ(mem[i], static_cast<uint8_t>(i * 7)) << k.name << ": " << c.what;
      }
      EXPECT_TRUE(mem.intact());
    }
}

}  // namespace
