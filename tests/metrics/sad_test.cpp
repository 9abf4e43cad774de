// Single-block SAD: the six half-sample exports at every position code and
// the four small full-sample exports against the reference model, every
// table slot and small kernel against its scalar twin, all inside guarded
// buffers at the exact read footprint of the position; the hand-worked
// rounding, saturation and signed-sum cases; the argument checks.
#include "metrics/sad.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/metrics_ref.h"
#include "support/twins.h"

namespace {

using namespace qxvtest;
namespace ref = qxvtest::metricsref;

// The last argument is the position code, which the entry point checks and turns into a table
// slot. SadKernel below has no such argument because its slot already fixes the position.
template <class T>
using SadExport = qxvStatus(const T*, qxv32s, const T*, qxv32s, qxv32s*, qxv32s);
template <class T>
using SadKernel = qxvStatus(const T*, int32_t, const T*, int32_t, int32_t*);
using SmallExport = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv32s*);

// One half-sample export with its two tables, over type-erased calls: the
// arguments are (source, reference, *pSAD).
struct HpelSad {
  std::string name;
  // The width and height are in samples. bytes is the sample size, 1 or 2, and is what later code
  // uses to recover the sample type that the erased calls hide.
  int w, h, bytes;
  std::function<int64_t(const TwinCall&, int32_t code)> entry;
  // twin selects the scalar table and false the table under test. The slot indexes the table
  // directly with no range check, so it must stay within 0..3.
  std::function<void(const TwinCall&, int slot, bool twin)> kernel;

  // Only the reference grows with the code, by the columns and rows that interpolation needs at
  // that position. The planes must not be rounded up to a larger size, or a read past the true
  // footprint would land in valid memory and go unnoticed.
  std::vector<TwinArg> args(int code) const {
    const int rw = w + ref::extraColumns(code), rh = h + ref::extraRows(code);
    if (bytes == 1) return {twinIn<uint8_t>(w, h), twinIn<uint8_t>(rw, rh), twinOut<int32_t>(1)};
    return {twinIn<uint16_t>(w, h).unalignedElements(), twinIn<uint16_t>(rw, rh).unalignedElements(),
            twinOut<int32_t>(1)};
  }
  // Writes the expected sum through argument 2, just as the export does, so the sweep can treat
  // the model as another implementation. The planes carry raw byte pointers and a sample size,
  // which lets one function serve both sample widths.
  int64_t model(const TwinCall& c, int code) const {
    const ref::Plane s{c.ptr[0], c.s(0), bytes}, r{c.ptr[1], c.s(1), bytes};
    *c.p<int32_t>(2) = static_cast<int32_t>(bytes == 1 ? ref::sad(s, r, w, h, code) : ref::sad16(s, r, w, h, code));
    return qxvStatusOk;
  }
};

// T survives only inside the two lambdas, so 8-bit and 16-bit exports can share one vector. The
// lambdas capture the function and table pointers by value and stay valid after this returns.
template <class T>
HpelSad hpel(std::string name, int w, int h, SadExport<T>* e, SadKernel<T>* const* simd, SadKernel<T>* const* twin) {
  return {
      name,
      w,
      h,
      static_cast<int>(sizeof(T)),
      [e](const TwinCall& c, int32_t code) { return e(c.p<T>(0), c.s(0), c.p<T>(1), c.s(1), c.p<int32_t>(2), code); },
      [simd, twin](const TwinCall& c, int slot, bool useTwin) {
        (useTwin ? twin : simd)[slot](c.p<T>(0), c.s(0), c.p<T>(1), c.s(1), c.p<int32_t>(2));
      }};
}

// The order is part of the contract: HandCase::exportIndex refers to these positions, 0 to 2 for
// the 8-bit sizes and 3 to 5 for the 16-bit ones. Inserting or moving an entry means renumbering
// the hand-worked cases.
std::vector<HpelSad> hpelSads() {
  return {hpel<qxv8u>("SAD16x16_8u32s", 16, 16, qxviSAD16x16_8u32s, SADTable_16x16_8u, SADTable_16x16_8u_scalar),
          hpel<qxv8u>("SAD16x8_8u32s_C1R", 16, 8, qxviSAD16x8_8u32s_C1R, SADTable_16x8_8u, SADTable_16x8_8u_scalar),
          hpel<qxv8u>("SAD8x8_8u32s_C1R", 8, 8, qxviSAD8x8_8u32s_C1R, SADTable_8x8_8u, SADTable_8x8_8u_scalar),
          hpel<qxv16u>("SAD16x16_16u32s_C1R", 16, 16, qxviSAD16x16_16u32s_C1R, SADTable_16x16_16u,
                       SADTable_16x16_16u_scalar),
          hpel<qxv16u>("SAD8x8_16u32s_C1R", 8, 8, qxviSAD8x8_16u32s_C1R, SADTable_8x8_16u, SADTable_8x8_16u_scalar),
          hpel<qxv16u>("SAD4x4_16u32s_C1R", 4, 4, qxviSAD4x4_16u32s_C1R, SADTable_4x4_16u, SADTable_4x4_16u_scalar)};
}

// These exports take no position code, so source and reference have the same w x h footprint and
// each has a single kernel instead of a table of four.
struct SmallSad {
  const char* name;
  int w, h;
  SmallExport* entry;
  ownSAD8uKernel *simd, *twin;
};
const SmallSad kSmallSads[] = {
    {"SAD4x4_8u32s", 4, 4, qxviSAD4x4_8u32s, ownqxviSAD4x4_8u32s, ownqxviSAD4x4_8u32s_scalar},
    {"SAD4x8_8u32s_C1R", 4, 8, qxviSAD4x8_8u32s_C1R, ownqxviSAD4x8_8u32s, ownqxviSAD4x8_8u32s_scalar},
    {"SAD8x4_8u32s_C1R", 8, 4, qxviSAD8x4_8u32s_C1R, ownqxviSAD8x4_8u32s, ownqxviSAD8x4_8u32s_scalar},
    {"SAD8x16_8u32s_C1R", 8, 16, qxviSAD8x16_8u32s_C1R, ownqxviSAD8x16_8u32s, ownqxviSAD8x16_8u32s_scalar},
};

// Every code 0..15 reads only the footprint of its position (bits 2 and 3);
// the four canonical codes get the full sweep.
TEST(SAD, EveryExportAndCodeMatchesTheModel) {
  QXV_SEEDED_RNG(rng);
  for (const HpelSad& e : hpelSads())
    for (int code = 0; code < 16; ++code) {
      TwinOptions options;
      options.coverage = code % 4 == 0 ? Coverage::Full : Coverage::Quick;
      EXPECT_TRUE(SweepTwins(
          e.name + " code " + std::to_string(code), e.args(code), [&](const TwinCall& c) { return e.model(c, code); },
          [&](const TwinCall& c) { return e.entry(c, code); }, rng, options));
    }
}

// Calls the kernels directly, bypassing the export's argument checks and slot selection. Slot s
// serves codes 4s to 4s + 3, so 4 * slot gives the matching footprint: slot 3 is swept with the
// planes of code 12.
TEST(SAD, EveryTableSlotMatchesItsTwin) {
  QXV_SEEDED_RNG(rng);
  for (const HpelSad& e : hpelSads())
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_TRUE(SweepTwins(
          e.name + " slot " + std::to_string(slot), e.args(4 * slot),
          [&](const TwinCall& c) { e.kernel(c, slot, true); }, [&](const TwinCall& c) { e.kernel(c, slot, false); },
          rng));
}

TEST(SAD, SmallBlocksMatchTheModelAndTheirTwins) {
  QXV_SEEDED_RNG(rng);
  for (const SmallSad& k : kSmallSads) {
    const std::vector<TwinArg> args{twinIn<uint8_t>(k.w, k.h), twinIn<uint8_t>(k.w, k.h), twinOut<int32_t>(1)};
    // Wraps a kernel as a sweep callable. The inner lambda copies f, since the parameter is gone
    // by the time the sweep calls it.
    auto run = [](ownSAD8uKernel* f) {
      return [f](const TwinCall& c) { f(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c.p<int32_t>(2)); };
    };
    EXPECT_TRUE(SweepTwins(k.name, args, run(k.twin), run(k.simd), rng)) << "kernel";
    // The second sweep goes through the public entry and compares it with the model at code 0, the
    // full-sample position. The first sweep alone would miss an error shared by a kernel and its
    // twin.
    EXPECT_TRUE(SweepTwins(
        k.name, args,
        [&](const TwinCall& c) {
          *c.p<int32_t>(2) = static_cast<int32_t>(
              ref::sad(ref::plane8(c.p<uint8_t>(0), c.s(0)), ref::plane8(c.p<uint8_t>(1), c.s(1)), k.w, k.h, 0));
          return 0;
        },
        [&](const TwinCall& c) { return k.entry(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c.p<int32_t>(2)); },
        rng));
  }
}

// ---------------------------------------------------------------------------
// Hand-worked cases: source and reference fills (sample value at (x, y)),
// code, expected SAD.

struct HandCase {
  const char* what;
  int exportIndex;  // into hpelSads()
  // refFill is also called at x = w and y = h, the extra column and row of the reference, so it
  // must be defined there.
  std::function<int(int x, int y)> src, refFill;
  int code;
  // Signed, because 16-bit differences of 32768 or more contribute negative amounts.
  int32_t expected;
};

// Builds both planes for one case and calls the export once. The reference has one extra column
// and row whatever the code, enough for every position. T must match e.bytes, since the erased
// call reinterprets the pointers.
template <class T>
int32_t runHandAs(const HpelSad& e, const HandCase& hc) {
  const int rw = e.w + 1, rh = e.h + 1, b = static_cast<int>(sizeof(T));
  // Steps are in bytes, hence the factor b; both planes are packed with no gap between rows.
  GuardedPlane<T> s(e.w, e.h, b * e.w, Placement::guardAfter()), r(rw, rh, b * rw, Placement::guardAfter());
  s.forEach([&](int x, int y, T& v) { v = static_cast<T>(hc.src(x, y)); });
  r.forEach([&](int x, int y, T& v) { v = static_cast<T>(hc.refFill(x, y)); });
  // No case expects -1, so an export that fails without writing also fails the caller's
  // comparison.
  int32_t out = -1;
  TwinCall c{{reinterpret_cast<uint8_t*>(s.origin()), reinterpret_cast<uint8_t*>(r.origin()),
              reinterpret_cast<uint8_t*>(&out)},
             {s.step(), r.step(), 4}};
  EXPECT_EQ(e.entry(c, hc.code), qxvStatusOk);
  return out;
}

int32_t runHand(const HpelSad& e, const HandCase& hc) {
  return e.bytes == 1 ? runHandAs<uint8_t>(e, hc) : runHandAs<uint16_t>(e, hc);
}

TEST(SAD, HandWorkedRoundingSaturationAndSign) {
  const auto all = [](int v) { return [v](int, int) { return v; }; };
  const auto rowsAlternate01 = [](int, int y) { return y & 1; };
  // Even rows 0, 1, 0, 1 along the row; odd rows 0: every four-sample sum is
  // 1, so (1 + 2) >> 2 = 0, where two rounded averages would give 1.
  const auto hhPattern = [](int x, int y) { return (y & 1) ? 0 : (x & 1); };
  // Codes such as 5, 13 and 15 have low bits set and must behave like 4 and 12. For FH against 0s,
  // each sample is (0 + 1 + 1) >> 1 = 1, so 16x16 gives 256. Without saturation the 4x4 FH case
  // would predict 40000 and give 16 * 7233 = 115728 instead of 0. With 16383 the four-sample sum
  // is 65532 + 2 = 65534, which still fits in 16 bits, so the prediction is exact.
  const HandCase cases[] = {
      {"FH rounds up: rows 0/1 predict 1", 0, all(1), rowsAlternate01, 4, 0},
      {"FH rounds up: against 0s", 0, all(0), rowsAlternate01, 4, 256},
      {"FH rounds up 16x8", 1, all(0), rowsAlternate01, 5, 128},
      {"FH rounds up 8x8", 2, all(0), rowsAlternate01, 6, 64},
      {"HH from the exact sum", 0, all(0), hhPattern, 12, 0},
      {"HH from the exact sum 16x8", 1, all(0), hhPattern, 13, 0},
      {"HH from the exact sum 8x8", 2, all(0), hhPattern, 15, 0},
      {"8-bit maximum 16x16", 0, all(0), all(255), 12, 65280},
      {"8-bit maximum 16x8", 1, all(0), all(255), 8, 32640},
      {"8-bit maximum 8x8", 2, all(0), all(255), 4, 16320},
      {"equal blocks", 0, hhPattern, hhPattern, 0, 0},
      // 16-bit: (40000 + 40000 + 1) saturates to 65535, >> 1 = 32767.
      {"16-bit FH saturates", 5, all(32767), all(40000), 4, 0},
      {"16-bit HF saturates", 4, all(32767), all(40000), 8, 0},
      // 4 x 20000 + 2 saturates to 65535, >> 2 = 16383.
      {"16-bit HH saturates", 3, all(16383), all(20000), 12, 0},
      {"16-bit below 16384 is exact", 5, all(0), all(16383), 12, 16 * 16383},
      // |40000 - 0| = 40000 adds as 40000 - 65536.
      {"16-bit signed summation", 5, all(40000), all(0), 0, 16 * (40000 - 65536)},
      {"16-bit difference 32767", 4, all(32767), all(0), 0, 64 * 32767},
      {"16-bit difference 32768", 4, all(32768), all(0), 0, 64 * -32768},
  };
  const std::vector<HpelSad> exports = hpelSads();
  for (const HandCase& hc : cases) EXPECT_EQ(runHand(exports[hc.exportIndex], hc), hc.expected) << hc.what;
}

// ---------------------------------------------------------------------------
// Checks: each null pointer in argument order gives -8, a code outside 0..15
// gives -5 after the pointer checks; nothing is written either way.

TEST(SAD, ArgumentChecksInOrder) {
  // Sized for the largest footprint: 17 rows at a step of 64, where a row of 17 16-bit samples
  // takes 34 bytes. Source and reference share the block, so a completed call writes 0, which
  // differs from kUntouched.
  alignas(16) uint8_t block[64 * 17] = {};
  const int32_t kUntouched = 0x5A5A5A5A;
  struct Row {
    // True passes a valid pointer, false passes null.
    bool src, refp, out;
    int32_t code;
    qxvStatus expected;
  };
  // The row with a null source and code 99 breaks both rules and fixes their order: the pointer
  // status wins. Codes 16 and 31 would pass if the export merely masked out the position bits, so
  // they prove that the whole value is checked. Code 15 is the upper edge that must be accepted.
  const Row rows[] = {
      {false, true, true, 0, qxvStatusMissingPointer},       {true, false, true, 0, qxvStatusMissingPointer},
      {true, true, false, 0, qxvStatusMissingPointer},       {false, true, true, 99, qxvStatusMissingPointer},
      {true, true, true, -1, qxvStatusInvalidArgument},      {true, true, true, 16, qxvStatusInvalidArgument},
      {true, true, true, 31, qxvStatusInvalidArgument},      {true, true, true, INT_MIN, qxvStatusInvalidArgument},
      {true, true, true, INT_MAX, qxvStatusInvalidArgument}, {true, true, true, 15, qxvStatusOk},
  };
  for (const HpelSad& e : hpelSads())
    for (const Row& r : rows) {
      int32_t out = kUntouched;
      TwinCall c{
          {r.src ? block : nullptr, r.refp ? block : nullptr, r.out ? reinterpret_cast<uint8_t*>(&out) : nullptr},
          {64, 64, 4}};
      EXPECT_EQ(e.entry(c, r.code), r.expected) << e.name << " code " << r.code;
      // The accepted row is skipped because that call does write its result.
      if (r.expected != qxvStatusOk) {
        EXPECT_EQ(out, kUntouched) << e.name << " code " << r.code;
      }
    }
  for (const SmallSad& k : kSmallSads) {
    // One sentinel covers all three calls, so it is checked once after the last. There is no code
    // to test here, only the pointers.
    int32_t out = kUntouched;
    EXPECT_EQ(k.entry(nullptr, 16, block, 16, &out), qxvStatusMissingPointer) << k.name;
    EXPECT_EQ(k.entry(block, 16, nullptr, 16, &out), qxvStatusMissingPointer) << k.name;
    EXPECT_EQ(k.entry(block, 16, block, 16, nullptr), qxvStatusMissingPointer) << k.name;
    EXPECT_EQ(out, kUntouched) << k.name;
  }
}

}  // namespace
