// DV macroblock conversions: every export against the reference model on
// random, extreme and worked inputs in guarded buffers (exact footprints,
// positive and negative steps, canaries in row gaps), every SSSE3 kernel
// against its scalar twin through the twin harness, and the pointer-array
// rules of each export as one table.
//
// The model reads only the samples the formats define, so agreement on
// random blocks also shows that the other elements (elements 16-63 of
// reduced blocks, blocks 1 and 3 of 4:2:2, everything but element 0 at
// eighth size) leave the output unchanged.
#include "dv/dv_convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/dv_convert_calls.h"
#include "support/dv_convert_ref.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::GuardedPlane;
using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::dvconv;
using ref::Export;
using ref::exports;
using ref::Form;
using ref::Rule;

// Prefill for destinations, compared byte for byte after a call. A stray write of exactly 0x3C
// inside a row would go unnoticed, so tests vary the source data.
constexpr uint8_t kUntouched = 0x3C;

// Guarded sources and destinations of one call.
struct Buffers {
  // Held by reference, so the Export must outlive this object.
  const Export& e;
  // These two vectors own the memory; srcPtr and dstPtr only borrow from it. A test can therefore
  // null a pointer entry and still inspect the plane behind it.
  std::vector<std::unique_ptr<GuardedSpan<int16_t>>> src;
  std::vector<std::unique_ptr<GuardedPlane<uint8_t>>> dst;
  std::vector<const qxv16s*> srcPtr;
  std::vector<qxv8u*> dstPtr;
  int32_t step;

  // Sets step before building the destinations, since each plane is laid out with it. For a
  // 32-byte row, stepExtra 21 gives a step of 53, or -53 when negative is set.
  Buffers(const Export& ex, int32_t stepExtra, bool negative, Placement pl) : e(ex) {
    // Halves takes one source holding five macroblocks of 8 blocks, 2560 samples in all. The other
    // rules take one source of 6 blocks, 384 samples, per macroblock.
    const int blocks = e.rule == Rule::Halves ? 5 * 8 : 6;
    const int nSrc = e.rule == Rule::Halves ? 1 : e.macroblocks();
    for (int i = 0; i < nSrc; ++i) src.push_back(std::make_unique<GuardedSpan<int16_t>>(64 * blocks, pl));
    const ref::Shape s = ref::shapeOf(e.form);
    step = s.rowBytes() + stepExtra;
    if (negative) step = -step;
    for (int i = 0; i < e.destinations(); ++i) {
      dst.push_back(std::make_unique<GuardedPlane<uint8_t>>(s.rowBytes(), s.height, step, pl));
      dst.back()->fill(kUntouched);
    }
    for (auto& p : src) srcPtr.push_back(p->data());
    for (auto& p : dst) dstPtr.push_back(p->origin());
  }
  template <class F>
  void fillSources(F f) {
    // Calls f once per sample in source order, so a generator passed as f yields a repeatable fill
    // for a given seed.
    for (auto& p : src)
      for (int i = 0; i < p->width(); ++i) (*p)[i] = f();
  }
  qxvStatus call() { return e.call(srcPtr.data(), dstPtr.data(), step); }
  const int16_t* macroblock(int dest) const {
    // Two consecutive destinations share one macroblock of 8 * 64 = 512 samples: destinations 4
    // and 5 both start at sample 1024. Only e.formOf(i) in check() tells the two halves apart.
    if (e.rule == Rule::Halves) return src[0]->data() + 512 * (dest / 2);
    return src[static_cast<size_t>(dest)]->data();
  }
  // Destination i holds the model's output (written) or only its fill.
  ::testing::AssertionResult check(int i, bool written) const {
    const GuardedPlane<uint8_t>& d = *dst[static_cast<size_t>(i)];
    // Guard damage is reported before any pixel difference, because a write outside the rows is
    // the more serious finding and may come with correct pixels.
    if (auto ok = d.intact(); !ok) return ok;
    // The expected image is packed with d.width() as its step, whatever the step under test, and
    // at(x, y) is compared by logical row. Starting from the fill means a destination that should
    // be unwritten must still hold 0x3C everywhere.
    std::vector<uint8_t> want(static_cast<size_t>(d.width() * d.height()), kUntouched);
    if (written) ref::convert(e.formOf(i), macroblock(i), want.data(), d.width());
    for (int y = 0; y < d.height(); ++y)
      for (int x = 0; x < d.width(); ++x)
        if (d.at(x, y) != want[static_cast<size_t>(y * d.width() + x)])
          return ::testing::AssertionFailure() << e.name << " destination " << i << " row " << y << " byte " << x
                                               << ": " << int(d.at(x, y)) << ", want "
                                               << int(want[static_cast<size_t>(y * d.width() + x)])
                                               << (written ? "" : " (untouched)");
    return ::testing::AssertionSuccess();
  }
};

TEST(DVConvert, ExportsMatchModel) {
  QXV_SEEDED_RNG(rng);
  // Covers both sides of the clamp after the 128 offset: 127 gives 255 and 128 would give 256,
  // while -128 gives 0 and -129 would give -1. rng.range(0, 7) must match the eight entries here.
  const int16_t extremes[] = {-32768, 32767, 127, 128, -128, -129, 0, -1};
  for (const Export& e : exports())
    for (int fill = 0; fill < 4; ++fill)
      for (int layout = 0; layout < 4; ++layout) {
        SCOPED_TRACE(std::string(e.name) + " fill " + std::to_string(fill) + " layout " + std::to_string(layout));
        // Odd layouts add 21 bytes to the step, which opens row gaps and shifts the alignment from
        // row to row; even ones have no gap. Layouts 2 and 3 use a negative step. Layout 3 thus
        // combines gaps, a negative step and the guard in front.
        Buffers run(e, layout % 2 ? 16 + 5 : 0, layout >= 2, layout % 2 ? Placement::guardBefore() : Placement::guardAfter());
        run.fillSources([&]() -> int16_t {
          switch (fill) {
            case 0: return rng.value<int16_t>(-32768, 32767);
            // Mixes clamped and unclamped results. Over the full 16-bit range only 256 of 65536
            // sample values stay inside -128..127, so that fill alone would hardly test the
            // arithmetic between the limits.
            case 1: return rng.value<int16_t>(-300, 300);
            case 2: return extremes[rng.range(0, 7)];
            default: return rng.value<int16_t>(-2047, 2047);
          }
        });
        ASSERT_EQ(run.call(), qxvStatusOk);
        for (int i = 0; i < e.destinations(); ++i) ASSERT_TRUE(run.check(i, true));
      }
}

// Hand-worked cases: one sample pattern on an otherwise zero macroblock,
// and the bytes it must give.
TEST(DVConvert, WorkedExamples) {
  struct Case {
    const char* what;
    // Position in exports(), so reordering that table silently points a case at another
    // conversion. The trace prints e.name to make this visible.
    int exportIndex;
    std::function<void(int16_t*)> set;  // on macroblock 0
    int row, byte;                      // where to look in destination 0
    std::vector<uint8_t> want;          // bytes from there, every 4th (stride 4)
    // Bytes between compared values: 2 steps from luma to luma, 4 from one Cb to the next, as Cb
    // sits at byte 1 of each 4-byte pixel pair.
    int stride;
  };
  // Row 0 of block 5 becomes 0, 10, .. 70. Eight samples feed 16 outputs: even outputs are the
  // sample plus 128, odd ones the midpoint with the next sample, so output 7 is 128 + (30 + 40) /
  // 2 = 163. The last sample has no right neighbour and repeats as 198.
  auto chromaRamp = [](int16_t* mb) {
    for (int i = 0; i < 8; ++i) mb[64 * 5 + i] = static_cast<int16_t>(10 * i);
  };
  // Sets the top left 2x2 samples of a block, which average into one output at half size. Sum -1
  // over 4 is -1 when floored (127) but 0 when truncated (128); sum -5 truncates to -1 (127),
  // where flooring would give 126.
  auto area = [](int block, std::vector<int16_t> v) {
    return [block, v](int16_t* mb) {
      mb[64 * block] = v[0], mb[64 * block + 1] = v[1], mb[64 * block + 8] = v[2], mb[64 * block + 9] = v[3];
    };
  };
  const Case cases[] = {
      {"4:1:1 Cb ramp 0..70", 0, chromaRamp, 0, 1,
       {128, 133, 138, 143, 148, 153, 158, 163, 168, 173, 178, 183, 188, 193, 198, 198}, 4},
      {"4:1:1 /2 flooring -1 0 0 0", 9, area(0, {-1, 0, 0, 0}), 0, 0, {127}, 4},
      {"4:2:2 /2 truncating -1 0 0 0", 18, area(0, {-1, 0, 0, 0}), 0, 0, {128}, 4},
      {"4:2:2 /2 truncating -4 -1 0 0", 18, area(0, {-4, -1, 0, 0}), 0, 0, {127}, 4},
      {"clamp 127 128 32767 -128 -129 -32768 0", 3,
       [](int16_t* mb) {
         // 32767 also catches an offset added in wrapping 16-bit arithmetic: the sum would turn
         // negative and clamp to 0 instead of 255.
         const int16_t v[] = {127, 128, 32767, -128, -129, -32768, 0};
         for (int i = 0; i < 7; ++i) mb[i] = v[i];
       },
       0, 0, {255, 255, 255, 0, 0, 0, 128}, 2},
      {"4:2:0 output row 2 repeats chroma row 0", 2, [](int16_t* mb) { mb[64 * 5] = 50; }, 2, 1, {178}, 4},
      {"4:2:0 output row 3 takes chroma row 1", 2, [](int16_t* mb) { mb[64 * 5 + 8] = -50; }, 3, 1, {78}, 4},
      {"4:1:1 edge pair 7 repeats column 3", 1, [](int16_t* mb) { mb[64 * 5 + 3] = 20, mb[64 * 5 + 4] = 99; }, 0, 25,
       {148, 148}, 4},
  };
  for (const Case& c : cases) {
    const Export& e = exports()[static_cast<size_t>(c.exportIndex)];
    SCOPED_TRACE(std::string(c.what) + " (" + e.name + ")");
    Buffers run(e, 0, false, Placement::guardAfter());
    // Zero samples come out as 128, so any expected value other than 128 stems from what the case
    // sets next.
    run.fillSources([] { return int16_t{0}; });
    c.set(run.src[0]->data());
    ASSERT_EQ(run.call(), qxvStatusOk);
    for (size_t k = 0; k < c.want.size(); ++k)
      EXPECT_EQ(run.dst[0]->at(c.byte + c.stride * static_cast<int>(k), c.row), c.want[k]) << "value " << k;
  }
}

// Null arrays and a null entry at each index, source and destination.
TEST(DVConvert, PointerArrays) {
  QXV_SEEDED_RNG(rng);
  for (const Export& e : exports()) {
    const int n = e.rule == Rule::Halves ? 1 : e.macroblocks();
    struct Case {
      bool nullSrcArray = false, nullDstArray = false;
      // Index of the nulled entry, -1 for none. Each case nulls exactly one thing, so the status
      // and the written destinations have a single cause.
      int nullSrc = -1, nullDst = -1;
    };
    std::vector<Case> cases = {{true}, {false, true}};
    // Single is checked with null arrays only. Halves has a single source and gets null
    // destination entries but no null source entry.
    if (e.rule != Rule::Single) {
      for (int i = 0; i < n && e.rule != Rule::Halves; ++i) cases.push_back({false, false, i, -1});
      for (int i = 0; i < e.destinations(); ++i) cases.push_back({false, false, -1, i});
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(e.name) + " null src array " + std::to_string(c.nullSrcArray) + " dst array " +
                   std::to_string(c.nullDstArray) + " src entry " + std::to_string(c.nullSrc) + " dst entry " +
                   std::to_string(c.nullDst));
      Buffers run(e, 3, false, Placement::guardAfter());
      run.fillSources([&] { return rng.value<int16_t>(-200, 200); });
      // Only the entry in the pointer array changes; the buffers stay allocated, so the other
      // destinations can still be checked.
      if (c.nullSrc >= 0) run.srcPtr[static_cast<size_t>(c.nullSrc)] = nullptr;
      if (c.nullDst >= 0) run.dstPtr[static_cast<size_t>(c.nullDst)] = nullptr;
      const qxvStatus st = e.call(c.nullSrcArray ? nullptr : run.srcPtr.data(),
                                  c.nullDstArray ? nullptr : run.dstPtr.data(), run.step);
      // Expected status and the destinations written.
      qxvStatus want = qxvStatusMissingPointer;
      // The defaults, an error status and nothing written, hold for null arrays and for every
      // combination the switch leaves alone, such as a null destination under StopAtSource.
      int writtenBelow = 0;  // destinations 0..writtenBelow-1 written (except a skipped one)
      int skipped = -1;
      if (!c.nullSrcArray && !c.nullDstArray) {
        const int at = c.nullSrc >= 0 ? c.nullSrc : c.nullDst;
        // With a null at index 2, StopAtSource (source) returns Ok with destinations 0 and 1
        // written. SkipDestination (destination) returns Ok with all five but number 2 written.
        // EndAtNull, for either kind, also writes 0 and 1 but keeps the missing pointer status.
        switch (e.rule) {
          case Rule::StopAtSource:
            if (c.nullSrc >= 0) want = qxvStatusOk, writtenBelow = at;
            break;
          case Rule::SkipDestination:
            if (c.nullDst >= 0) want = qxvStatusOk, writtenBelow = 5, skipped = at;
            break;
          case Rule::EndAtNull: writtenBelow = at; break;
          default: break;
        }
      }
      EXPECT_EQ(st, want);
      for (int i = 0; i < e.destinations(); ++i) {
        // The call never received this plane, so its content says nothing about the export.
        if (i == c.nullDst) continue;
        EXPECT_TRUE(run.check(i, i < writtenBelow && i != skipped)) << "destination " << i;
      }
    }
  }
}

// Elements a form does not read may hold anything: elements 16-63 of
// reduced blocks, blocks 1 and 3 in 4:2:2, elements 1-63 at eighth size.
TEST(DVConvert, UnreadElementsDoNotMatter) {
  QXV_SEEDED_RNG(rng);
  // k is the block within the macroblock and i the element within the block. A new reduced, 4:2:2
  // or eighth-size Form must be added to these lists, or its unread elements get no noise.
  auto unread = [](Form f, int k, int i) {
    const bool reduced = f == Form::Reduced411 || f == Form::Reduced411Edge || f == Form::Reduced420 ||
                         f == Form::Reduced422;
    const bool is422 = f == Form::Full422 || f == Form::Reduced422 || f == Form::Zoom2_422 || f == Form::Zoom4_422 ||
                       f == Form::Zoom8_422;
    const bool eighth = f == Form::Zoom8_411 || f == Form::Zoom8_411Edge || f == Form::Zoom8_420 || f == Form::Zoom8_422;
    return (reduced && i >= 16) || (is422 && (k == 1 || k == 3)) || (eighth && i > 0);
  };
  for (const Export& e : exports()) {
    // The loop below assumes 6-block macroblocks and one form per export; Halves has 8 blocks and
    // a form per destination.
    if (e.rule == Rule::Halves) continue;
    Buffers a(e, 0, false, Placement::guardAfter()), b(e, 0, false, Placement::guardAfter());
    for (size_t m = 0; m < a.src.size(); ++m)
      for (int j = 0; j < 6 * 64; ++j) {
        const int16_t v = rng.value<int16_t>(-300, 300);
        (*a.src[m])[j] = v;
        // Read elements are equal in both runs and only the unread ones differ, so any difference
        // in output proves that a supposedly unread element was used. No model is involved.
        const bool noise = unread(e.form, j / 64, j % 64);
        (*b.src[m])[j] = noise ? rng.value<int16_t>(-32768, 32767) : v;
      }
    ASSERT_EQ(a.call(), qxvStatusOk);
    ASSERT_EQ(b.call(), qxvStatusOk);
    for (size_t i = 0; i < a.dst.size(); ++i) EXPECT_EQ(a.dst[i]->snapshot(), b.dst[i]->snapshot()) << e.name;
  }
}

// ---------------------------------------------------------------------------
// SSSE3 kernels against their scalar twins.

struct Kernel {
  const char* name;
  // Both pointers have the same type, so swapping them in a table row would compile; the SSSE3
  // kernel comes first.
  ownDVConvertKernel *simd, *scalar;
  // Used only to size the destination through shapeOf.
  Form form;
};

const Kernel kKernels[] = {
    {"411_5MB", ownqxviYCrCb411ToYCbCr422_5MBDV, ownqxviYCrCb411ToYCbCr422_5MBDV_scalar, Form::Full411},
    {"411_Edge", ownqxviYCrCb411ToYCbCr422_EdgeDV, ownqxviYCrCb411ToYCbCr422_EdgeDV_scalar, Form::Full411Edge},
    {"420_5MB", ownqxviYCrCb420ToYCbCr422_5MBDV, ownqxviYCrCb420ToYCbCr422_5MBDV_scalar, Form::Full420},
    {"422_5MB", ownqxviYCrCb422ToYCbCr422_5MBDV, ownqxviYCrCb422ToYCbCr422_5MBDV_scalar, Form::Full422},
    {"411_16x4x5MB", ownqxviYCrCb411ToYCbCr422_16x4x5MB_DV, ownqxviYCrCb411ToYCbCr422_16x4x5MB_DV_scalar,
     Form::Reduced411},
    {"411_8x8MB", ownqxviYCrCb411ToYCbCr422_8x8MB_DV, ownqxviYCrCb411ToYCbCr422_8x8MB_DV_scalar,
     Form::Reduced411Edge},
    {"420_8x8x5MB", ownqxviYCrCb420ToYCbCr422_8x8x5MB_DV, ownqxviYCrCb420ToYCbCr422_8x8x5MB_DV_scalar,
     Form::Reduced420},
    {"422_8x4x5MB", ownqxviYCrCb422ToYCbCr422_8x4x5MB_DV, ownqxviYCrCb422ToYCbCr422_8x4x5MB_DV_scalar,
     Form::Reduced422},
    {"411_ZoomOut2_5MB", ownqxviYCrCb411ToYCbCr422_ZoomOut2_5MBDV, ownqxviYCrCb411ToYCbCr422_ZoomOut2_5MBDV_scalar,
     Form::Zoom2_411},
    {"411_ZoomOut2_Edge", ownqxviYCrCb411ToYCbCr422_ZoomOut2_EdgeDV, ownqxviYCrCb411ToYCbCr422_ZoomOut2_EdgeDV_scalar,
     Form::Zoom2_411Edge},
    {"411_ZoomOut4_5MB", ownqxviYCrCb411ToYCbCr422_ZoomOut4_5MBDV, ownqxviYCrCb411ToYCbCr422_ZoomOut4_5MBDV_scalar,
     Form::Zoom4_411},
    {"411_ZoomOut4_Edge", ownqxviYCrCb411ToYCbCr422_ZoomOut4_EdgeDV, ownqxviYCrCb411ToYCbCr422_ZoomOut4_EdgeDV_scalar,
     Form::Zoom4_411Edge},
    {"420_ZoomOut2_5MB", ownqxviYCrCb420ToYCbCr422_ZoomOut2_5MBDV, ownqxviYCrCb420ToYCbCr422_ZoomOut2_5MBDV_scalar,
     Form::Zoom2_420},
    {"420_ZoomOut4_5MB", ownqxviYCrCb420ToYCbCr422_ZoomOut4_5MBDV, ownqxviYCrCb420ToYCbCr422_ZoomOut4_5MBDV_scalar,
     Form::Zoom4_420},
};

TEST(DVConvert, KernelsMatchTwins) {
  QXV_SEEDED_RNG(rng);
  for (const Kernel& k : kKernels) {
    const ref::Shape s = ref::shapeOf(k.form);
    // The source is a packed run of 6 blocks because the kernels take no source step; the one step
    // they receive is that of argument 1.
    const std::vector<TwinArg> args = {twinIn<int16_t>(64 * 6).packed(), twinOut<uint8_t>(s.rowBytes(), s.height)};
    // Adapts a kernel to the harness call, so that the scalar and SSSE3 versions get their
    // arguments in the same way.
    auto run = [](ownDVConvertKernel* f) {
      return [f](const TwinCall& c) { f(c.p<int16_t>(0), c.p<uint8_t>(1), c.s(1)); };
    };
    ASSERT_TRUE(SweepTwins(k.name, args, run(k.scalar), run(k.simd), rng));
  }
  // The halves kernel converts one 8-block macroblock into two 32-byte by 8-row outputs. It takes
  // a single step for both, so the two outputs must share one; the adapter below passes only
  // c.s(1).
  const std::vector<TwinArg> args = {twinIn<int16_t>(64 * 8).packed(), twinOut<uint8_t>(32, 8).sharedStep(0),
                                     twinOut<uint8_t>(32, 8).sharedStep(0)};
  auto run = [](ownDVConvertHalvesKernel* f) {
    return [f](const TwinCall& c) { f(c.p<int16_t>(0), c.p<uint8_t>(1), c.p<uint8_t>(2), c.s(1)); };
  };
  ASSERT_TRUE(SweepTwins("DV100_10Halves", args, run(ownqxviYCrCb422ToYCbCr422_10HalvesMB16x8_DV100_scalar),
                         run(ownqxviYCrCb422ToYCbCr422_10HalvesMB16x8_DV100), rng));
}

}  // namespace
