// Row and region helpers: argument checks, exact bytes at every length and
// alignment, region merging, and the streaming decision driven by a scripted
// processor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/rowops.h"
#include "support/compare.h"
#include "support/fake_core.h"
#include "support/guarded.h"
#include "support/rng.h"

using qxvtest::FakeCoreScope;
using qxvtest::GuardedPlane;
using qxvtest::GuardedSpan;
using qxvtest::Placement;
namespace fake = qxvtest::fake_core;

namespace {

// Checks the row and region helpers on three levels: the checked entries with their status codes,
// the predicates that choose streaming stores, and the kernels beneath them. Buffers from
// GuardedSpan and GuardedPlane sit at chosen alignments or against guard pages, and intact() is
// asked after the writes. Streaming depends on cache descriptors read from the processor, so tests
// script those words inside a FakeCoreScope before calling a helper. Kernel tests pass the
// streaming flag themselves and need no script.
const std::string kOtherVendor = "NotTheTarget";

// Leaf-2 words of a processor reporting the given descriptor bytes: the
// first word's low byte is the query count 1, then up to 15 descriptors.
void scriptDescriptors(const std::string& vendor, std::vector<uint8_t> desc, uint8_t count = 1) {
  // Bytes left at zero name no descriptor. With the single descriptor 0x43 the bytes begin 01 43
  // 00 00, which memcpy turns into the first word 0x00004301 on this little-endian processor.
  uint8_t bytes[16] = {count};
  for (size_t i = 0; i < desc.size() && i < 15; ++i) bytes[i + 1] = desc[i];
  uint32_t w[4];
  std::memcpy(w, bytes, 16);
  fake::scriptCpu(vendor, w[0], w[1], w[2], w[3]);
}

// The processor of the target family whose largest cache is given by one
// descriptor byte.
void scriptTargetCache(uint8_t descriptor) { scriptDescriptors(fake::targetVendor(), {descriptor}); }

constexpr uint8_t k512K = 0x43, k1M = 0x44, k2M = 0x45, k4M = 0x29, k24M = 0xEC;

// Lengths of the exhaustive sweep, and a few past 2 MiB.
std::vector<int> sweepLengths() {
  // Short lengths walk through the head and tail handling byte by byte. The long ones exceed both
  // the copy and the fill threshold of a 512 KiB cache, and their odd sizes leave a tail after the
  // last 16-byte block.
  std::vector<int> v;
  for (int n = 1; n <= 300; ++n) v.push_back(n);
  for (int n : {(2 << 20) + 1, (2 << 20) + 77, (5 << 19) + 15}) v.push_back(n);
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------
// Checked entries.

TEST(RowHelpers, ChecksComeInOrderAndWriteNothing) {
  uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t dst[8] = {};
  uint16_t src16[4] = {1, 2, 3, 4}, dst16[4] = {};
  const qxvRegionSize good{4, 2}, noWidth{0, 2}, noHeight{4, 0};
  struct Case {
    const char* what;
    qxvStatus got;
    qxvStatus want;
  };
  // The calls run while this array is built, so the writes they must not make would already be in
  // dst when the loops below look at it. Rows with two bad arguments fix the order of the checks:
  // a null pointer together with length -1 has to report the pointer.
  const Case cases[] = {
      {"copy null src", ownCopyRow_8u(nullptr, dst, 4), qxvStatusMissingPointer},
      {"copy null dst", ownCopyRow_8u(src, nullptr, 4), qxvStatusMissingPointer},
      {"copy null and bad length", ownCopyRow_8u(nullptr, dst, -1), qxvStatusMissingPointer},
      {"copy length 0", ownCopyRow_8u(src, dst, 0), qxvStatusBadDimensions},
      {"copy length -5", ownCopyRow_8u(src, dst, -5), qxvStatusBadDimensions},
      {"copy16 null src", ownCopyRow_16u(nullptr, dst16, 2), qxvStatusMissingPointer},
      {"copy16 null dst", ownCopyRow_16u(src16, nullptr, 2), qxvStatusMissingPointer},
      {"copy16 count 0", ownCopyRow_16u(src16, dst16, 0), qxvStatusBadDimensions},
      {"fill null", ownFillRow_8u(9, nullptr, 4), qxvStatusMissingPointer},
      {"fill null and bad length", ownFillRow_8u(9, nullptr, 0), qxvStatusMissingPointer},
      {"fill length 0", ownFillRow_8u(9, dst, 0), qxvStatusBadDimensions},
      {"fill length -1", ownFillRow_8u(9, dst, -1), qxvStatusBadDimensions},
      {"zero null", ownZeroRow_8u(nullptr, 4), qxvStatusMissingPointer},
      {"zero length 0", ownZeroRow_8u(dst, 0), qxvStatusBadDimensions},
      {"region null src", ownCopyRegion_8u_C1R(nullptr, 4, dst, 4, good), qxvStatusMissingPointer},
      {"region null dst, width 0", ownCopyRegion_8u_C1R(src, 4, nullptr, 4, noWidth), qxvStatusMissingPointer},
      {"region width 0", ownCopyRegion_8u_C1R(src, 4, dst, 4, noWidth), qxvStatusBadDimensions},
      {"region height 0", ownCopyRegion_8u_C1R(src, 4, dst, 4, noHeight), qxvStatusBadDimensions},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // The source samples and the fill value 9 are nonzero, so a stray copy or fill would show in
  // these zeroed buffers.
  for (uint8_t b : dst) EXPECT_EQ(b, 0);
  for (uint16_t s : dst16) EXPECT_EQ(s, 0);
}

TEST(RowHelpers, Copy16uCopiesTwoBytesPerSample) {
  GuardedSpan<uint16_t> src(3, Placement::guardAfter()), dst(3, Placement::guardAfter());
  // Gives 0x1111, 0x2222 and 0x3333. The count passed is in samples: a copy that took 3 as a
  // number of bytes would stop halfway through the second sample.
  for (int i = 0; i < 3; ++i) src[i] = static_cast<uint16_t>(0x1111 * (i + 1));
  ASSERT_EQ(ownCopyRow_16u(src.data(), dst.data(), 3), qxvStatusOk);
  EXPECT_TRUE(qxvtest::SameSamples(src.data(), dst.data(), 3));
  EXPECT_TRUE(dst.intact());
}

// ---------------------------------------------------------------------------
// Exact bytes: every length 1..300 and some past 2 MiB, at each destination
// alignment 0..15, with the source against a guard page. Run on the real
// processor and on a scripted target-family processor with a 512 KiB cache,
// so that the long rows take the streaming stores.

class RowSweep : public ::testing::TestWithParam<bool> {};

TEST_P(RowSweep, CopyFillZeroWriteExactlyTheirBytes) {
  FakeCoreScope scope;
  // Without the script the real processor answers. With it, copies above 262144 bytes and fills
  // above 524288 stream, so the three long lengths take that path while 1 to 300 stay on ordinary
  // stores.
  if (GetParam()) scriptTargetCache(k512K);
  QXV_SEEDED_RNG(rng);
  for (int n : sweepLengths()) {
    // Odd lengths put the source directly before a guard page and even lengths directly after one,
    // so reads beyond either end are covered without doubling the sweep.
    const Placement srcPlace = (n & 1) ? Placement::guardAfter() : Placement::guardBefore();
    GuardedSpan<uint8_t> src(n, srcPlace);
    src.fillRandom(rng, 0, 255);
    for (int align = 0; align < 16; ++align) {
      SCOPED_TRACE("length " + std::to_string(n) + ", destination alignment " + std::to_string(align));
      GuardedSpan<uint8_t> dst(n, Placement::aligned(align));
      ASSERT_EQ(ownCopyRow_8u(src.data(), dst.data(), n), qxvStatusOk);
      ASSERT_TRUE(qxvtest::SameSamples(src.data(), dst.data(), static_cast<size_t>(n), "copy"));
      ASSERT_TRUE(dst.intact());

      // Zero is excluded so that the zeroing step below has to change each byte; a zero fill value
      // would let a call that does nothing pass.
      const uint8_t value = static_cast<uint8_t>(rng.range(1, 255));
      ASSERT_EQ(ownFillRow_8u(value, dst.data(), n), qxvStatusOk);
      for (int i = 0; i < n; ++i) ASSERT_EQ(dst[i], value) << "fill at " << i;
      ASSERT_TRUE(dst.intact());

      // Runs last on the same buffer, which still holds the nonzero fill. Each of the three
      // operations is checked before the next one overwrites its result.
      ASSERT_EQ(ownZeroRow_8u(dst.data(), n), qxvStatusOk);
      for (int i = 0; i < n; ++i) ASSERT_EQ(dst[i], 0) << "zero at " << i;
      ASSERT_TRUE(dst.intact());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Processor, RowSweep, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ScriptedStreaming" : "Real"; });

// ---------------------------------------------------------------------------
// Regions.

TEST(RegionCopy, MergedAndRowByRowGiveTheSameRows) {
  QXV_SEEDED_RNG(rng);
  struct Case {
    int width, height, srcStep, dstStep;
  };
  // Rows merge into one long copy when both steps equal the width: 64x8 with steps 64 and 64 is a
  // single row of 512 bytes. With a destination step of 65 a merged copy would put row 1 one byte
  // too early.
  const Case cases[] = {
      {64, 8, 64, 64},     // contiguous: copied as one row
      {64, 8, 64, 65},     // destination step one larger: row by row
      {17, 5, 17, 17},     // contiguous, short rows
      {17, 5, 20, 17},     // source gaps
      {200, 3, 256, 300},  // both with gaps
      {33, 6, -40, 33},    // negative source step
      {33, 6, 40, -48},    // negative destination step
      {16, 4, -16, -16},   // negative steps equal to the width: never merged
      {1, 7, 1, 3},        // one-byte rows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " steps " +
                 std::to_string(c.srcStep) + "/" + std::to_string(c.dstStep));
    for (const Placement& place : qxvtest::kGuardPlacements) {
      GuardedPlane<uint8_t> src(c.width, c.height, c.srcStep, place);
      GuardedPlane<uint8_t> dst(c.width, c.height, c.dstStep, place);
      src.fillRandom(rng, 0, 255);
      // Row y starts at origin plus y times the step, so the origin is the first row even for a
      // negative step. With step -40 and 6 rows, the last row starts 200 bytes below it.
      ASSERT_EQ(ownCopyRegion_8u_C1R(src.origin(), c.srcStep, dst.origin(), c.dstStep,
                                     qxvRegionSize{c.width, c.height}),
                qxvStatusOk);
      EXPECT_TRUE(qxvtest::SamePlane(src, dst));
      EXPECT_TRUE(dst.intact());
    }
  }
}

TEST(RegionCopy, LargeRegionsStreamAndStayExact) {
  FakeCoreScope scope;
  scriptTargetCache(k512K);
  QXV_SEEDED_RNG(rng);
  // Area above half the cache: streamed, merged (width == steps) and not.
  struct Case {
    int width, height, srcStep, dstStep;
  };
  // Each region covers 300000 bytes, above the 262144 that is half of 512 KiB. In the last case
  // the rows are 100 bytes long, so it is the area and not the row length that crosses the
  // threshold.
  const Case cases[] = {{1000, 300, 1000, 1000}, {1000, 300, 1003, 1010}, {100, 3000, -128, 101}};
  for (const Case& c : cases) {
    GuardedPlane<uint8_t> src(c.width, c.height, c.srcStep, Placement::guardAfter());
    // Width modulo 16 gives offsets 8 and 4, so the destination does not start on a 16-byte
    // boundary and the copy has to deal with an unaligned head.
    GuardedPlane<uint8_t> dst(c.width, c.height, c.dstStep, Placement::aligned(c.width % 16));
    src.fillRandom(rng, 0, 255);
    // Confirms the premise first: if the thresholds moved, the case would fail here instead of
    // quietly testing the ordinary path.
    ASSERT_TRUE(ownCopyRegionStreams(static_cast<uint64_t>(c.width), static_cast<uint64_t>(c.width) * c.height));
    ASSERT_EQ(ownCopyRegion_8u_C1R(src.origin(), c.srcStep, dst.origin(), c.dstStep,
                                   qxvRegionSize{c.width, c.height}),
              qxvStatusOk);
    EXPECT_TRUE(qxvtest::SamePlane(src, dst));
    EXPECT_TRUE(dst.intact());
  }
}

// ---------------------------------------------------------------------------
// The streaming decision.

TEST(StreamingProbe, CacheSizeFromDescriptors) {
  FakeCoreScope scope;
  struct Case {
    const char* what;
    std::string vendor;
    std::vector<uint8_t> desc;
    uint8_t count;
    int64_t size;
  };
  const std::string target = fake::targetVendor();
  // Sizes are in bytes, and 0 stands for no usable answer: another vendor, a count byte other than
  // 1, or no known descriptor. The case with five descriptors fills bytes 01 43 30 29 44 45, so it
  // spans two words; its answer is 4 MiB although 512 KiB comes first.
  const Case cases[] = {
      {"512 KiB", target, {k512K}, 1, 512 << 10},
      {"1 MiB", target, {k1M}, 1, 1 << 20},
      {"3 MiB", target, {0x48}, 1, 3 << 20},
      {"18 MiB", target, {0xEB}, 1, 18 << 20},
      {"24 MiB", target, {k24M}, 1, 24 << 20},
      {"several: the largest wins", target, {k512K, 0x30, k4M, k1M, k2M}, 1, 4 << 20},
      {"table order, not byte order", target, {0x49, 0xE4}, 1, 8 << 20},
      {"no known descriptor", target, {0x30, 0x2C, 0xF0}, 1, 0},
      {"nothing reported", target, {}, 1, 0},
      {"other vendor", kOtherVendor, {k4M}, 1, 0},
      {"query count 2", target, {k4M}, 2, 0},
      {"query count 0", target, {k4M}, 0, 0},
  };
  for (const Case& c : cases) {
    // The script has to be in place before the probe, which asks the processor on each call.
    scriptDescriptors(c.vendor, c.desc, c.count);
    EXPECT_EQ(ownStreamingCacheSize(), c.size) << c.what;
  }
}

TEST(StreamingProbe, WordsWithTheTopBitSetHoldNoDescriptors) {
  FakeCoreScope scope;
  const std::string target = fake::targetVendor();
  // 4 MiB descriptor in the third word, 1 MiB in the fourth.
  fake::scriptCpu(target, 0x00000001u, 0, 0x00000029u, 0x00000044u);
  // Both words are valid here, so 0x29 from the third and 0x44 from the fourth are both found and
  // the larger size is returned.
  EXPECT_EQ(ownStreamingCacheSize(), 4 << 20);
  fake::scriptCpu(target, 0x00000001u, 0, 0x80000029u, 0x00000044u);
  // Bit 31 of the third word drops its 0x29, which leaves the 1 MiB descriptor of the fourth word.
  EXPECT_EQ(ownStreamingCacheSize(), 1 << 20);
  // The first word's top bit set: its other bytes do not count either (the
  // count byte is still read from it).
  fake::scriptCpu(target, 0x80290001u, 0, 0, 0x00000043u);
  EXPECT_EQ(ownStreamingCacheSize(), 512 << 10);
}

TEST(StreamingProbe, ThresholdsOfTheThreeDecisions) {
  FakeCoreScope scope;
  struct Case {
    const char* what;
    uint8_t cache;
    bool (*decide)(uint64_t);
    uint64_t length;
    bool streams;
  };
  // The copy limit is strict: half of 512 KiB is 262144, and only one byte more streams. A fill
  // has to pass a fixed gate of 524288 and also reach the cache size, so with 1 MiB it streams at
  // exactly 1048576. With 512 KiB the gate decides, and a length equal to the cache size does not
  // stream.
  const Case cases[] = {
      {"copy, 512 KiB: half", k512K, ownCopyRowStreams, 262144, false},
      {"copy, 512 KiB: above half", k512K, ownCopyRowStreams, 262145, true},
      {"copy, 4 MiB: 2 MiB", k4M, ownCopyRowStreams, 2 << 20, false},
      {"copy, 4 MiB: above 2 MiB", k4M, ownCopyRowStreams, (2 << 20) + 1, true},
      {"fill, 512 KiB: the gate", k512K, ownFillRowStreams, 524288, false},
      {"fill, 512 KiB: past the gate", k512K, ownFillRowStreams, 524289, true},
      {"fill, 1 MiB: below", k1M, ownFillRowStreams, (1 << 20) - 1, false},
      {"fill, 1 MiB: exactly", k1M, ownFillRowStreams, 1 << 20, true},
  };
  for (const Case& c : cases) {
    scriptTargetCache(c.cache);
    EXPECT_EQ(c.decide(c.length), c.streams) << c.what;
  }
  scriptTargetCache(k512K);
  // The arguments are row width and total area, and both conditions must hold. An area of 1 MiB is
  // well above the limit here, yet a width of 63 refuses it; 64 is the first width accepted.
  EXPECT_FALSE(ownCopyRegionStreams(63, 1 << 20)) << "rows shorter than 64 bytes";
  EXPECT_TRUE(ownCopyRegionStreams(64, 1 << 20));
  EXPECT_FALSE(ownCopyRegionStreams(4096, 262144)) << "area at half the cache";
  EXPECT_TRUE(ownCopyRegionStreams(4096, 262145));
  // For another vendor the cache size is 0. That has to mean no streaming, not a threshold of zero
  // that any length would exceed.
  scriptDescriptors(kOtherVendor, {k512K});
  EXPECT_FALSE(ownCopyRowStreams(64 << 20));
  EXPECT_FALSE(ownFillRowStreams(64 << 20));
  EXPECT_FALSE(ownCopyRegionStreams(4096, 64 << 20));
}

TEST(StreamingProbe, ShortRowsNeverAskTheProcessor) {
  FakeCoreScope scope;
  scriptTargetCache(k512K);
  // A 16-aligned destination, so the length after alignment is the length.
  GuardedSpan<uint8_t> src(600000), dst(600000);
  struct Case {
    const char* what;
    // One signature for all helpers lets the table hold them as plain function pointers, which
    // lambdas without captures convert to. Arguments that a helper does not need are left unnamed.
    qxvStatus (*run)(const uint8_t*, uint8_t*, int);
    int length;
    int probes;
  };
  // Each gate is tested at its last quiet length and at the next larger one. The 512-byte regions
  // have 256 and 257 rows, so the second is the first above 131072 bytes. The short-row case
  // copies 9218 rows of 63 bytes, 580734 in total, and still asks nothing because its rows are
  // under 64 bytes.
  const Case cases[] = {
      {"copy at the gate", [](const uint8_t* s, uint8_t* d, int n) { return ownCopyRow_8u(s, d, n); }, 131072, 0},
      {"copy past the gate", [](const uint8_t* s, uint8_t* d, int n) { return ownCopyRow_8u(s, d, n); }, 131073, 1},
      {"fill at the gate", [](const uint8_t*, uint8_t* d, int n) { return ownFillRow_8u(1, d, n); }, 524288, 0},
      {"fill past the gate", [](const uint8_t*, uint8_t* d, int n) { return ownFillRow_8u(1, d, n); }, 524289, 1},
      {"zero past the gate", [](const uint8_t*, uint8_t* d, int n) { return ownZeroRow_8u(d, n); }, 524289, 1},
      {"region of 131072 bytes", [](const uint8_t* s, uint8_t* d, int n) {
         return ownCopyRegion_8u_C1R(s, 512, d, 512, qxvRegionSize{512, n / 512}); }, 131072, 0},
      {"region of 131584 bytes", [](const uint8_t* s, uint8_t* d, int n) {
         return ownCopyRegion_8u_C1R(s, 512, d, 512, qxvRegionSize{512, n / 512}); }, 131584, 1},
      {"region of short rows", [](const uint8_t* s, uint8_t* d, int n) {
         return ownCopyRegion_8u_C1R(s, 63, d, 64, qxvRegionSize{63, n / 64}); }, 590000, 0},
  };
  for (const Case& c : cases) {
    // The counter keeps running from case to case, so the difference across one call is compared.
    // Leaf 0 carries the vendor, which the probe reads once each time.
    const int before = fake::cpuIdCalls(0);
    ASSERT_EQ(c.run(src.data(), dst.data(), c.length), qxvStatusOk) << c.what;
    EXPECT_EQ(fake::cpuIdCalls(0) - before, c.probes) << c.what;
  }
  // The probe runs anew on every call.
  const int before = fake::cpuIdCalls(2);
  // 200000 bytes lie past the gate of 131072 but under half the cache: the probe runs although the
  // copy does not stream. Three calls must add three leaf 2 queries, so a cached answer would fail
  // here.
  for (int i = 0; i < 3; ++i) ownCopyRow_8u(src.data(), dst.data(), 200000);
  EXPECT_EQ(fake::cpuIdCalls(2) - before, 3);
}

// ---------------------------------------------------------------------------
// The fill kernel of the region fill, and the other row kernels.

TEST(RowKernels, FillKernelWithAndWithoutStreaming) {
  uint8_t pattern[16];
  // The flag goes straight to the kernel, so the streaming path is tried at lengths of 1 to 300,
  // which the checked entry would send to ordinary stores.
  for (uint32_t stream : {0u, 1u}) {
    for (int n = 1; n <= 300; ++n) {
      for (int align = 0; align < 16; ++align) {
        // The value changes with both length and alignment, so neighbouring iterations expect
        // different bytes; n 300 with alignment 15 gives 2115, stored as 67.
        const uint8_t v = static_cast<uint8_t>(n * 7 + align);
        std::memset(pattern, v, sizeof pattern);
        GuardedSpan<uint8_t> dst(n, Placement::aligned(align));
        ownFillRowKernel_8u(pattern, dst.data(), static_cast<uint32_t>(n), stream);
        for (int i = 0; i < n; ++i) ASSERT_EQ(dst[i], v) << "n " << n << " align " << align << " at " << i;
        ASSERT_TRUE(dst.intact()) << "n " << n << " align " << align;
      }
    }
  }
}

TEST(RowKernels, PatternFillsRepeatTheirPattern) {
  QXV_SEEDED_RNG(rng);
  using Fill = void (*)(const uint8_t*, uint8_t*, uint32_t, uint32_t);
  struct Kernel {
    int period;
    Fill fill;
  };
  const Kernel kernels[] = {{2, ownFillRowPat2}, {3, ownFillRowPat3},   {4, ownFillRowPat4},
                            {6, ownFillRowPat6}, {8, ownFillRowPat8},   {12, ownFillRowPat12},
                            {16, ownFillRowPat16}};
  for (const Kernel& k : kernels) {
    // The caller's buffer: the pattern repeated, 32 or 64 bytes, guarded so
    // that a read past it faults.
    const int bufBytes = (16 % k.period == 0) ? 32 : 64;
    GuardedSpan<uint8_t> buf(bufBytes, Placement::guardAfter());
    std::vector<uint8_t> pat(static_cast<size_t>(k.period));
    for (auto& b : pat) b = static_cast<uint8_t>(rng.range(0, 255));
    for (int i = 0; i < bufBytes; ++i) buf[i] = pat[static_cast<size_t>(i % k.period)];
    for (uint32_t stream : {0u, 1u}) {
      // Lengths are whole patterns, given to the kernel in bytes. Period 3 runs up to 133 units,
      // which is 399 bytes, and period 16 up to 25.
      for (int units = 1; units * k.period <= 400; ++units) {
        const int n = units * k.period;
        for (int align = 0; align < 16; ++align) {
          GuardedSpan<uint8_t> dst(n, Placement::aligned(align));
          k.fill(buf.data(), dst.data(), static_cast<uint32_t>(n), stream);
          // The pattern starts at dst[0] whatever the alignment, so a kernel that first stores an
          // unaligned head must shift its pattern to match.
          for (int i = 0; i < n; ++i)
            ASSERT_EQ(dst[i], pat[static_cast<size_t>(i % k.period)])
                << "period " << k.period << " n " << n << " align " << align << " at " << i;
          ASSERT_TRUE(dst.intact());
        }
      }
    }
  }
}

TEST(RowKernels, ChannelMovesMasksAndKeptFourthElements) {
  QXV_SEEDED_RNG(rng);
  // The lengths sit around multiples of 16: one short, exact and one over. The smallest, 1 and 3,
  // never fill a block.
  for (int n : {1, 3, 15, 16, 17, 31, 32, 33, 64, 100, 257}) {
    SCOPED_TRACE("n " + std::to_string(n));
    GuardedSpan<uint8_t> src1(n, Placement::guardAfter()), src4(4 * n, Placement::guardAfter());
    GuardedSpan<uint8_t> src3(3 * n, Placement::guardAfter()), mask(n, Placement::guardAfter());
    src1.fillRandom(rng, 0, 255);
    src4.fillRandom(rng, 0, 255);
    src3.fillRandom(rng, 0, 255);
    // Masks mixing all-set, all-clear and mixed groups of 16.
    for (int i = 0; i < n; ++i) {
      // Elements 0 to 15 are on, 16 to 31 off, 32 to 47 mixed, then the cycle repeats, so the
      // mixed group first appears at n 33. Its nonzero values are random, because any nonzero mask
      // byte means on, not just 0xFF.
      const int group = (i / 16) % 3;
      mask[i] = group == 0 ? 0xFF : group == 1 ? 0 : static_cast<uint8_t>(rng.coin() ? rng.range(1, 255) : 0);
    }

    {  // one channel into a four-channel row, and out of one
      // The last element written is at 4 * (n - 1), so 4 * n - 3 bytes end exactly there: for n 3
      // the writes go to 0, 4 and 8 of 9 bytes. A store of a whole last pixel would run past the
      // span.
      GuardedSpan<uint8_t> d4(4 * n - 3), d1(n);
      d4.fillRandom(rng, 0, 255);
      // The row is filled with random bytes and saved, since the three channels in between must
      // come through unchanged.
      const auto before = d4.snapshot();
      ownCopyRow_8u_C1C4(src1.data(), d4.data(), static_cast<uint32_t>(n));
      for (int i = 0; i < 4 * n - 3; ++i)
        ASSERT_EQ(d4[i], (i % 4 == 0) ? src1[i / 4] : before[static_cast<size_t>(i)]) << i;
      ownCopyRow_8u_C4C1(src4.data(), d1.data(), static_cast<uint32_t>(n));
      for (int i = 0; i < n; ++i) ASSERT_EQ(d1[i], src4[4 * i]) << i;
      EXPECT_TRUE(d4.intact());
      EXPECT_TRUE(d1.intact());
    }
    {  // masked stores
      uint8_t pattern16[16], pattern48[48];
      const uint8_t v = static_cast<uint8_t>(rng.range(0, 255));
      std::memset(pattern16, v, 16);
      const uint8_t rgb[3] = {static_cast<uint8_t>(rng.range(0, 255)), static_cast<uint8_t>(rng.range(0, 255)),
                              static_cast<uint8_t>(rng.range(0, 255))};
      // 48 bytes hold 16 whole three-channel pixels, the shortest run that is a multiple of both 3
      // and 16.
      for (int i = 0; i < 48; ++i) pattern48[i] = rgb[i % 3];
      GuardedSpan<uint8_t> a(n), b(n), c(3 * n), d(3 * n);
      a.fillRandom(rng, 0, 255);
      b.fillRandom(rng, 0, 255);
      c.fillRandom(rng, 0, 255);
      d.fillRandom(rng, 0, 255);
      // Taken before the four masked calls: where the mask is 0, the old contents are the expected
      // result.
      const auto a0 = a.snapshot(), b0 = b.snapshot(), c0 = c.snapshot(), d0 = d.snapshot();
      ownSetRowMasked_8u_C1(pattern16, a.data(), static_cast<uint32_t>(n), mask.data());
      ownCopyRowMasked_8u_C1(src1.data(), b.data(), static_cast<uint32_t>(n), mask.data());
      // The count is in pixels here too, so the kernel writes within 3 * n bytes, and mask[i]
      // governs bytes 3 * i to 3 * i + 2.
      ownSetRowMasked_8u_C3(pattern48, c.data(), static_cast<uint32_t>(n), mask.data());
      ownCopyRowMasked_8u_C3(src3.data(), d.data(), static_cast<uint32_t>(n), mask.data());
      for (int i = 0; i < n; ++i) {
        const bool on = mask[i] != 0;
        const size_t k = static_cast<size_t>(i);
        ASSERT_EQ(a[i], on ? v : a0[k]) << i;
        ASSERT_EQ(b[i], on ? src1[i] : b0[k]) << i;
        for (int ch = 0; ch < 3; ++ch) {
          ASSERT_EQ(c[3 * i + ch], on ? rgb[ch] : c0[3 * k + ch]) << i;
          ASSERT_EQ(d[3 * i + ch], on ? src3[3 * i + ch] : d0[3 * k + ch]) << i;
        }
      }
      EXPECT_TRUE(a.intact() && b.intact() && c.intact() && d.intact());
    }
    {  // copies that keep the destination's fourth element
      GuardedSpan<uint8_t> d8(n);
      GuardedSpan<uint16_t> s16(n, Placement::guardAfter()), d16(n);
      d8.fillRandom(rng, 0, 255);
      s16.fillRandom(rng, 0, 65535);
      d16.fillRandom(rng, 0, 65535);
      // d80 and d160 are the saved contents of d8 and d16, against which the kept elements are
      // compared.
      const auto d80 = d8.snapshot();
      const auto d160 = d16.snapshot();
      // Here n counts single elements, not pixels, so a row may end inside a group of four: n 17
      // stops after the first element of the fifth group. Indices 3, 7, 11 and so on keep their
      // old value.
      ownCopyRowKeep4th_8u(src1.data(), d8.data(), static_cast<uint32_t>(n));
      ownCopyRowKeep4th_16u(s16.data(), d16.data(), static_cast<uint32_t>(n));
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(d8[i], (i % 4 == 3) ? d80[static_cast<size_t>(i)] : src1[i]) << i;
        ASSERT_EQ(d16[i], (i % 4 == 3) ? d160[static_cast<size_t>(i)] : s16[i]) << i;
      }
      EXPECT_TRUE(d8.intact() && d16.intact());
    }
  }
}

TEST(RowKernels, CopyKernelWithAndWithoutStreaming) {
  QXV_SEEDED_RNG(rng);
  for (uint32_t stream : {0u, 1u}) {
    // Each length up to 80 is tried, then steps of 7 up to 297. As 7 and 16 share no factor, those
    // steps still reach each remainder modulo 16.
    for (int n = 1; n <= 300; n += (n < 80 ? 1 : 7)) {
      GuardedSpan<uint8_t> src(n, Placement::guardAfter());
      src.fillRandom(rng, 0, 255);
      for (int align = 0; align < 16; ++align) {
        GuardedSpan<uint8_t> dst(n, Placement::aligned(align));
        // As in the fill test, the flag is passed directly, so streaming copies are checked at
        // short lengths and at each destination alignment.
        ownCopyRowKernel_8u(src.data(), dst.data(), static_cast<uint32_t>(n), stream);
        ASSERT_TRUE(qxvtest::SameSamples(src.data(), dst.data(), static_cast<size_t>(n)))
            << "n " << n << " align " << align;
        ASSERT_TRUE(dst.intact());
      }
    }
  }
}
