// CAST denoisers: sequences of pictures through both exports against the
// step-by-step model (history included), in guarded planes and history
// buffers of exactly the stated size; the 4x4 kernels against their scalar
// twins; the history rules, the worked edge cases and the checks in order.
#include "postproc/cast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/cast_ref.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::GuardedPlane;
using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::castref;
using Plane8 = GuardedPlane<uint8_t>;

enum class Form { C1, C2 };
const char* formName(Form f) { return f == Form::C1 ? "C1R" : "C2R"; }

qxvDenoiseCASTParams defaults() {
  qxvDenoiseCASTParams p;
  EXPECT_EQ(qxviFilterDenoiseCASTInit(&p), qxvStatusOk);
  return p;
}

qxvDenoiseCASTParams randomParams(Rng& rng) {
  auto r = [&](int lo, int hi) { return static_cast<uint8_t>(rng.range(lo, hi)); };
  return {r(0, 40), r(0, 6), r(0, 16), r(1, 7), r(1, 7), r(0, 255), r(0, 255), r(0, 40), r(0, 40), r(0, 255)};
}

std::string describe(const qxvDenoiseCASTParams& p) {
  const uint8_t* b = &p.changeThreshold;
  std::string s = "params {";
  for (int i = 0; i < 10; ++i) s += std::to_string(b[i]) + (i < 9 ? "," : "}");
  return s;
}

// A picture sequence: smooth content with noise, in which patches of 3x3
// samples either keep their values within a small change or jump.
std::vector<ref::Picture> drawSequence(Rng& rng, int w, int h, int count) {
  std::vector<ref::Picture> seq(count);
  seq[0] = {w, h, std::vector<uint8_t>(size_t(w) * h)};
  const int base = static_cast<int>(rng.range(20, 200));
  for (auto& v : seq[0].v) v = static_cast<uint8_t>(base + rng.range(-12, 12));
  for (int k = 1; k < count; ++k) {
    seq[k] = seq[k - 1];
    for (int py = 0; py < h; py += 3)
      for (int px = 0; px < w; px += 3) {
        const int kind = static_cast<int>(rng.range(0, 3));  // 0 still, 1 small change, 2 jump, 3 single sample
        for (int y = py; y < std::min(py + 3, h); ++y)
          for (int x = px; x < std::min(px + 3, w); ++x) {
            int v = seq[k].at(x, y);
            if (kind == 1) v += static_cast<int>(rng.range(-16, 16));
            if (kind == 2) v += static_cast<int>(rng.range(-90, 90));
            if (kind == 3 && x == px && y == py) v += rng.coin() ? 17 : -17;
            seq[k].at(x, y) = static_cast<uint8_t>(std::clamp(v, 0, 255));
          }
      }
  }
  return seq;
}

int32_t drawStep(Rng& rng, int rowBytes) {
  const int32_t s = rowBytes + static_cast<int32_t>(rng.range(0, 1) * rng.range(1, 17));
  return rng.coin() ? -s : s;
}

// One call of an export on guarded copies of the pictures, against the model.
struct Runner {
  Form form;
  int width, height;  // pixels
  int bytes() const { return form == Form::C1 ? width : 2 * width; }

  qxvStatus call(const Plane8& src, const Plane8* prev, const Plane8& map, Plane8& dst, uint8_t* history,
                 const qxvDenoiseCASTParams* p) const {
    const qxvRegionSize roi{width, height};
    if (form == Form::C1)
      return qxviFilterDenoiseCAST_8u_C1R(src.origin(), prev ? prev->origin() : nullptr, src.step(), map.origin(),
                                          map.step(), roi, dst.origin(), dst.step(), history, p);
    return qxviFilterDenoiseCASTYUV422_8u_C2R(src.origin(), prev ? prev->origin() : nullptr, src.step(),
                                              map.origin(), map.step(), roi, dst.origin(), dst.step(), history, p);
  }

  // Runs one call and compares output and history with the model.
  ::testing::AssertionResult step(Rng& rng, const ref::Picture& cur, const ref::Picture* prevPic,
                                  const ref::Picture& mapPic, std::vector<uint8_t>* modelHistory,
                                  GuardedSpan<uint8_t>* history, const qxvDenoiseCASTParams& p, bool nullParams,
                                  Placement pl) const {
    const int32_t srcStep = drawStep(rng, bytes());
    Plane8 src(bytes(), height, srcStep, pl), map(bytes(), height, drawStep(rng, bytes()), pl),
        dst(bytes(), height, drawStep(rng, bytes()), pl);
    std::unique_ptr<Plane8> prev;
    src.forEach([&](int x, int y, uint8_t& v) { v = cur.at(x, y); });
    map.forEach([&](int x, int y, uint8_t& v) { v = mapPic.at(x, y); });
    dst.fill(0xA5);
    if (prevPic) {
      prev = std::make_unique<Plane8>(bytes(), height, srcStep, pl);
      prev->forEach([&](int x, int y, uint8_t& v) { v = prevPic->at(x, y); });
    }
    const qxvStatus s = call(src, prev.get(), map, dst, history ? history->data() : nullptr, nullParams ? nullptr : &p);
    if (s != qxvStatusOk) return ::testing::AssertionFailure() << "status " << s;
    const ref::Picture want = form == Form::C1 ? ref::denoiseC1(cur, prevPic, mapPic, modelHistory, p)
                                               : ref::denoiseC2(cur, prevPic, mapPic, modelHistory, p);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < bytes(); ++x)
        if (dst.at(x, y) != want.at(x, y))
          return ::testing::AssertionFailure() << "byte (" << x << ", " << y << "): expected " << int(want.at(x, y))
                                               << ", got " << int(dst.at(x, y)) << ", source " << int(cur.at(x, y));
    if (history) {
      for (size_t i = 0; i < modelHistory->size(); ++i)
        if ((*history)[int(i)] != (*modelHistory)[i])
          return ::testing::AssertionFailure() << "history byte " << i << ": expected " << int((*modelHistory)[i])
                                               << ", got " << int((*history)[int(i)]);
      if (auto r = history->intact(); !r) return r;
    }
    if (auto r = dst.intact(); !r) return r;
    return ::testing::AssertionSuccess();
  }
};

size_t historySize(Form f, int w, int h, const qxvDenoiseCASTParams& p) {
  return f == Form::C1 ? ref::historyBytesC1(w, h, p) : ref::historyBytesC2(w, h, p);
}

// Five pictures per sequence; the history, where given, persists; variants
// without history, and with the previous picture left out again mid-way.
void runSequences(Form form, const std::vector<std::pair<int, int>>& sizes) {
  QXV_SEEDED_RNG(rng);
  for (const auto& [w, h] : sizes)
    for (int variant = 0; variant < 6; ++variant) {
      const qxvDenoiseCASTParams p = variant < 2 ? defaults() : randomParams(rng);
      const bool withHistory = variant != 1 && variant != 4;
      const Runner run{form, w, h};
      const std::vector<ref::Picture> seq = drawSequence(rng, run.bytes(), h, 5);
      ref::Picture mapPic{run.bytes(), h, std::vector<uint8_t>(size_t(run.bytes()) * h)};
      for (auto& v : mapPic.v) v = static_cast<uint8_t>(rng.range(0, 16));
      const size_t n = historySize(form, w, h, p);
      std::unique_ptr<GuardedSpan<uint8_t>> history;
      std::vector<uint8_t> modelHistory(n);
      if (withHistory) {
        history = std::make_unique<GuardedSpan<uint8_t>>(int(n), qxvtest::kGuardPlacements[variant & 1]);
        for (size_t i = 0; i < n; ++i) (*history)[int(i)] = modelHistory[i] = static_cast<uint8_t>(rng.range(0, 255));
      }
      for (int k = 0; k < 5; ++k) {
        const bool hasPrev = k > 0 && !(variant == 5 && k == 3);
        const std::string what = std::string(formName(form)) + " " + std::to_string(w) + "x" + std::to_string(h) +
                                 " " + describe(p) + (withHistory ? " history" : " no history") + " picture " +
                                 std::to_string(k) + (hasPrev ? "" : " without previous");
        EXPECT_TRUE(run.step(rng, seq[k], hasPrev ? &seq[k - 1] : nullptr, mapPic,
                             withHistory ? &modelHistory : nullptr, history.get(), p, variant == 0,
                             qxvtest::kGuardPlacements[k & 1]))
            << what;
      }
    }
}

TEST(DenoiseCAST, OneChannelSequencesMatchTheModel) {
  runSequences(Form::C1, {{1, 1}, {5, 4}, {10, 7}, {13, 11}, {16, 16}, {23, 9}, {3, 17}, {40, 13}});
}

TEST(DenoiseCAST, Interleaved422SequencesMatchTheModel) {
  runSequences(Form::C2, {{2, 3}, {10, 5}, {16, 8}, {18, 9}, {34, 13}, {6, 1}, {24, 12}});
}

// The history rule, by the sequence of one block with the default
// parameters, and the values 255 and 100.
TEST(DenoiseCAST, HistorySequence) {
  struct Event {
    bool moving;
    int before, after;
  };
  const Event events[] = {{false, 192, 196}, {false, 196, 200}, {false, 200, 200}, {true, 200, 100},
                          {true, 100, 128},  {true, 128, 64},   {false, 64, 128},  {false, 128, 132},
                          {false, 255, 200}, {true, 255, 127},  {false, 100, 128}};
  QXV_SEEDED_RNG(rng);
  for (const Form form : {Form::C1, Form::C2})
    for (const Event& e : events) {
      // A 4x4 block (C1) or one pixel-pair-wide block (C2, width 2): a change
      // of 40 in every sample moves it; static blocks blend toward prev with
      // the new history value.
      const Runner run{form, form == Form::C1 ? 4 : 2, 4};
      const int hs = form == Form::C1 ? 1 : 4;
      Plane8 src(run.bytes(), 4, run.bytes(), Placement::guardAfter()), prev(run.bytes(), 4, run.bytes()),
          map(run.bytes(), 4, run.bytes()), dst(run.bytes(), 4, run.bytes(), Placement::guardBefore());
      src.fill(100);
      prev.fill(e.moving ? 140 : 110);
      map.fill(0);
      GuardedSpan<uint8_t> history(hs, Placement::guardAfter());
      for (int i = 0; i < hs; ++i) history[i] = static_cast<uint8_t>(e.before);
      ASSERT_EQ(run.call(src, &prev, map, dst, history.data(), nullptr), qxvStatusOk);
      for (int i = 0; i < hs; ++i) EXPECT_EQ(history[i], e.after) << formName(form) << " from " << e.before;
      EXPECT_EQ(ref::nextHistory(e.before, e.moving), e.after);
      // A uniform moving block reproduces the source; a static one blends.
      const int want = e.moving ? 100 : (256 * 100 + 10 * e.after + 128) >> 8;
      dst.forEach([&](int x, int y, uint8_t& v) { EXPECT_EQ(v, want) << formName(form) << " " << x << "," << y; });
      EXPECT_TRUE(history.intact());
    }
  // A reset: no previous picture, every byte becomes historyStart.
  for (const Form form : {Form::C1, Form::C2}) {
    const Runner run{form, 10, 7};
    qxvDenoiseCASTParams p = defaults();
    p.historyStart = 77;
    const size_t n = historySize(form, 10, 7, p);
    EXPECT_EQ(n, form == Form::C1 ? 6u : 4u * 2 * 2);  // C2: 20 bytes per row, two blocks, 8 history bytes per block row
    Plane8 src(run.bytes(), 7, run.bytes()), map(run.bytes(), 7, run.bytes()), dst(run.bytes(), 7, run.bytes());
    src.fillRandom(rng, 0, 255);
    map.fillRandom(rng, 0, 16);
    GuardedSpan<uint8_t> history(int(n), Placement::guardAfter());
    for (int i = 0; i < int(n); ++i) history[i] = 3;
    ASSERT_EQ(run.call(src, nullptr, map, dst, history.data(), &p), qxvStatusOk);
    for (int i = 0; i < int(n); ++i) EXPECT_EQ(history[i], 77) << formName(form) << " byte " << i;
    EXPECT_TRUE(history.intact());
  }
}

// Edge cases, each a small picture with one previous picture and the
// defaults unless stated; expected bytes worked by hand.
TEST(DenoiseCAST, WorkedEdgeCases) {
  // 1x1 with one changed sample: 16 positions repeat it, so the block
  // moves, and the nine positions repeat the centre: output = source.
  {
    const Runner run{Form::C1, 1, 1};
    Plane8 src(1, 1, 1, Placement::guardAfter()), prev(1, 1, 1, Placement::guardBefore()), map(1, 1, 1),
        dst(1, 1, 1, Placement::guardAfter());
    src.fill(50), prev.fill(90), map.fill(0);
    GuardedSpan<uint8_t> history(1, Placement::guardAfter());
    history[0] = 150;
    ASSERT_EQ(run.call(src, &prev, map, dst, history.data(), nullptr), qxvStatusOk);
    EXPECT_EQ(dst.at(0, 0), 50);
    EXPECT_EQ(history[0], 75);
  }
  // Width 5: the second block column is one sample wide and its changed
  // sample counts four times in its row (limit 3 moves, limit 4 does not). A
  // difference equal to the threshold is no change.
  for (const auto& [limit, change, moving] : {std::tuple{3, 30, true}, {4, 30, false}, {0, 16, false}, {0, 17, true}}) {
    const Runner run{Form::C1, 5, 4};
    Plane8 src(5, 4, 5), prev(5, 4, 5), map(5, 4, 5), dst(5, 4, 5);
    src.fill(100), prev.fill(100), map.fill(0);
    prev.at(4, 2) = static_cast<uint8_t>(100 + change);
    qxvDenoiseCASTParams p = defaults();
    p.changeCountLimit = static_cast<uint8_t>(limit);
    GuardedSpan<uint8_t> history(2, Placement::guardAfter());
    history[0] = history[1] = 160;
    ASSERT_EQ(run.call(src, &prev, map, dst, history.data(), &p), qxvStatusOk);
    EXPECT_EQ(history[0], 164);
    EXPECT_EQ(history[1], moving ? 80 : 164) << "limit " << limit << " change " << change;
  }
  // Strict similarity: threshold 0 keeps moving samples; without history a
  // static block blends with historyStart, 0 giving the source.
  QXV_SEEDED_RNG(rng);
  for (const Form form : {Form::C1, Form::C2}) {
    const Runner run{form, 12, 8};
    Plane8 src(run.bytes(), 8, run.bytes()), prev(run.bytes(), 8, run.bytes()), map(run.bytes(), 8, run.bytes()),
        dst(run.bytes(), 8, run.bytes());
    src.fillRandom(rng, 0, 255), map.fillRandom(rng, 0, 255);
    qxvDenoiseCASTParams p = defaults();
    p.similarityThreshold = 0, p.chromaSimilarityThreshold = 0;
    ASSERT_EQ(run.call(src, nullptr, map, dst, nullptr, &p), qxvStatusOk);
    dst.forEach([&](int x, int y, uint8_t& v) { EXPECT_EQ(v, src.at(x, y)) << formName(form) << " threshold 0"; });
    p = defaults();
    p.historyStart = 0;
    prev.forEach([&](int x, int y, uint8_t& v) { v = static_cast<uint8_t>(src.at(x, y) ^ 5); });
    ASSERT_EQ(run.call(src, &prev, map, dst, nullptr, &p), qxvStatusOk);
    dst.forEach([&](int x, int y, uint8_t& v) { EXPECT_EQ(v, src.at(x, y)) << formName(form) << " weight 0"; });
  }
  // Map ties: a map value equal to mapThreshold keeps keepWeightLow. Centre
  // 100 among neighbours 110: m = (100 + 8 * 110 + 4) / 9 = 109; low weight
  // 16 gives (240 * 109 + 16 * 100 + 128) >> 8 = 108, high 128 gives 105.
  for (const auto& [mapValue, want] : {std::pair{8, 108}, {9, 105}}) {
    const Runner run{Form::C1, 3, 3};
    Plane8 src(3, 3, 3), map(3, 3, 3), dst(3, 3, 3);
    src.fill(110), src.at(1, 1) = 100, map.fill(static_cast<uint8_t>(mapValue));
    qxvDenoiseCASTParams p = defaults();
    p.blockWidth = p.blockHeight = 1;
    ASSERT_EQ(run.call(src, nullptr, map, dst, nullptr, &p), qxvStatusOk);
    EXPECT_EQ(dst.at(1, 1), want) << "map " << mapValue;
  }
}

// 4:2:2: sub-blocks decide apart; width 2 counts clamped bytes; chroma has
// its own threshold.
TEST(DenoiseCAST, Interleaved422SubBlocks) {
  QXV_SEEDED_RNG(rng);
  // A change in the U samples only moves only U: U takes the spatial stage,
  // the others blend toward prev with their own history bytes.
  {
    const Runner run{Form::C2, 4, 4};
    Plane8 src(8, 4, 8), prev(8, 4, 8), map(8, 4, 8), dst(8, 4, 8);
    src.fillRandom(rng, 90, 110), map.fill(0);
    prev.forEach([&](int x, int y, uint8_t& v) { v = static_cast<uint8_t>(src.at(x, y) + (x % 4 == 1 ? 40 : 3)); });
    GuardedSpan<uint8_t> history(4, Placement::guardAfter());
    for (int i = 0; i < 4; ++i) history[i] = static_cast<uint8_t>(140 + i);
    ASSERT_EQ(run.call(src, &prev, map, dst, history.data(), nullptr), qxvStatusOk);
    EXPECT_EQ(history[0], 144);
    EXPECT_EQ(history[1], 70);
    EXPECT_EQ(history[2], 146);
    EXPECT_EQ(history[3], 147);
    for (int y = 0; y < 4; ++y) {
      EXPECT_EQ(dst.at(0, y), (256 * src.at(0, y) + 3 * 144 + 128) >> 8);
      EXPECT_EQ(dst.at(3, y), (256 * src.at(3, y) + 3 * 147 + 128) >> 8);
    }
  }
  // Width 2 with 4x4 blocks: left luma counts byte 0 once and byte 2 three
  // times per row, right luma byte 2 four times, U byte 1 and V byte 3 four
  // times. One changed row of byte 2 against limits 2 and 3:
  for (const int limit : {2, 3}) {
    const Runner run{Form::C2, 2, 4};
    Plane8 src(4, 4, 4), prev(4, 4, 4), map(4, 4, 4), dst(4, 4, 4);
    src.fill(100), prev.fill(100), map.fill(0);
    prev.at(2, 1) = 150;
    prev.at(0, 2) = 150;  // byte 0: once
    qxvDenoiseCASTParams p = defaults();
    p.changeCountLimit = static_cast<uint8_t>(limit);
    GuardedSpan<uint8_t> history(4, Placement::guardAfter());
    for (int i = 0; i < 4; ++i) history[i] = 130;
    ASSERT_EQ(run.call(src, &prev, map, dst, history.data(), &p), qxvStatusOk);
    // Left luma: 1 + 3 = 4 changes; right luma: 4; U and V: none.
    EXPECT_EQ(history[0], 65) << limit;
    EXPECT_EQ(history[2], 65) << limit;
    EXPECT_EQ(history[1], 134);
    EXPECT_EQ(history[3], 134);
  }
  // Chroma threshold 0 with a luma threshold: moving chroma equals the
  // source while luma is filtered (here: smoothed toward its neighbours).
  {
    const Runner run{Form::C2, 8, 4};
    Plane8 src(16, 4, 16), map(16, 4, 16), dst(16, 4, 16);
    src.fillRandom(rng, 100, 106), map.fill(0);
    qxvDenoiseCASTParams p = defaults();
    p.chromaSimilarityThreshold = 0;
    ASSERT_EQ(run.call(src, nullptr, map, dst, nullptr, &p), qxvStatusOk);
    int lumaChanged = 0;
    dst.forEach([&](int x, int y, uint8_t& v) {
      if (x & 1) EXPECT_EQ(v, src.at(x, y)) << "chroma byte " << x << "," << y;
      else lumaChanged += v != src.at(x, y);
    });
    EXPECT_GT(lumaChanged, 0);
  }
}

// The 4x4 kernels against their scalar twins, over the harness's layouts and
// fills, for edge thresholds and weights.
TEST(DenoiseCAST, KernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  for (const uint32_t t : {0u, 1u, 16u, 254u, 255u, uint32_t(rng.range(2, 253))}) {
    const std::string what = "threshold " + std::to_string(t);
    EXPECT_TRUE(SweepTwins(
        "CastCount4x4 " + what, {twinIn<uint8_t>(4, 4).sharedStep(0), twinIn<uint8_t>(4, 4).sharedStep(0)},
        [&](const TwinCall& c) { return ownqxviCastCount4x4_8u_scalar(c.p<uint8_t>(0), c.p<uint8_t>(1), c.s(0), t); },
        [&](const TwinCall& c) { return ownqxviCastCount4x4_8u(c.p<uint8_t>(0), c.p<uint8_t>(1), c.s(0), t); }, rng,
        TwinOptions(Coverage::Quick)));
    EXPECT_TRUE(SweepTwins(
        "CastCount16x4 " + what,
        {twinIn<uint8_t>(16, 4).sharedStep(0), twinIn<uint8_t>(16, 4).sharedStep(0), twinOut<uint32_t>(4).packed()},
        [&](const TwinCall& c) {
          ownqxviCastCount16x4_8u_C2_scalar(c.p<uint8_t>(0), c.p<uint8_t>(1), c.s(0), t, c.p<uint32_t>(2));
        },
        [&](const TwinCall& c) {
          ownqxviCastCount16x4_8u_C2(c.p<uint8_t>(0), c.p<uint8_t>(1), c.s(0), t, c.p<uint32_t>(2));
        },
        rng, TwinOptions(Coverage::Quick)));
  }
  for (const uint32_t w : {0u, 1u, 128u, 255u, uint32_t(rng.range(2, 254))})
    EXPECT_TRUE(SweepTwins(
        "CastTemporal4x4 weight " + std::to_string(w),
        {twinIn<uint8_t>(4, 4).sharedStep(0), twinIn<uint8_t>(4, 4).sharedStep(0), twinOut<uint8_t>(4, 4)},
        [&](const TwinCall& c) {
          ownqxviCastTemporal4x4_8u_scalar(c.p<uint8_t>(0), c.p<uint8_t>(1), c.s(0), c.p<uint8_t>(2), c.s(2), w);
        },
        [&](const TwinCall& c) {
          ownqxviCastTemporal4x4_8u(c.p<uint8_t>(0), c.p<uint8_t>(1), c.s(0), c.p<uint8_t>(2), c.s(2), w);
        },
        rng, TwinOptions(Coverage::Quick)));
  std::vector<ownCastTune> tunes = {{12, 6, 8, 128, 16}, {0, 0, 8, 128, 16}, {255, 255, 255, 255, 0},
                                    {1, 255, 0, 0, 255}};
  for (int i = 0; i < 4; ++i) {
    auto r = [&](int lo, int hi) { return static_cast<uint8_t>(rng.range(lo, hi)); };
    tunes.push_back({r(0, 60), r(0, 60), r(0, 255), r(0, 255), r(0, 255)});
  }
  for (const ownCastTune& t : tunes)
    for (const bool narrow : {false, true}) {
      // Narrow source values make most neighbours similar (every n from 0 to 9).
      const int64_t lo = narrow ? 100 : 0, hi = narrow ? 100 + 2 * t.similarity + 2 : 255;
      const std::string what = "tune {" + std::to_string(t.similarity) + "," + std::to_string(t.chromaSimilarity) +
                               "," + std::to_string(t.mapThreshold) + "," + std::to_string(t.keepHigh) + "," +
                               std::to_string(t.keepLow) + "}" + (narrow ? " narrow" : "");
      EXPECT_TRUE(SweepTwins(
          "CastSpatial4x4 " + what, {twinIn<uint8_t>(6, 6).values(lo, hi), twinIn<uint8_t>(4, 4).values(0, 16),
                                     twinOut<uint8_t>(4, 4)},
          [&](const TwinCall& c) {
            ownqxviCastSpatial4x4_8u_scalar(ownRowPtr(c.p<uint8_t>(0), c.s(0), 1) + 1, c.s(0), c.p<uint8_t>(1),
                                            c.s(1), c.p<uint8_t>(2), c.s(2), t);
          },
          [&](const TwinCall& c) {
            ownqxviCastSpatial4x4_8u(ownRowPtr(c.p<uint8_t>(0), c.s(0), 1) + 1, c.s(0), c.p<uint8_t>(1), c.s(1),
                                     c.p<uint8_t>(2), c.s(2), t);
          },
          rng, TwinOptions(Coverage::Quick)));
      for (const uint32_t moving : {15u, 0u, 2u, 5u, uint32_t(rng.range(0, 15))}) {
        const uint8_t weight[4] = {uint8_t(rng.range(0, 255)), 0, 255, uint8_t(rng.range(0, 255))};
        EXPECT_TRUE(SweepTwins(
            "CastBlock16x4 " + what + " moving " + std::to_string(moving),
            {twinIn<uint8_t>(24, 6).values(lo, hi).sharedStep(0), twinIn<uint8_t>(16, 4).sharedStep(0),
             twinIn<uint8_t>(16, 4).values(0, 16), twinOut<uint8_t>(16, 4)},
            [&](const TwinCall& c) {
              ownqxviCastBlock16x4_8u_C2_scalar(ownRowPtr(c.p<uint8_t>(0), c.s(0), 1) + 4, c.p<uint8_t>(1), c.s(0),
                                                c.p<uint8_t>(2), c.s(2), c.p<uint8_t>(3), c.s(3), t, weight, moving);
            },
            [&](const TwinCall& c) {
              ownqxviCastBlock16x4_8u_C2(ownRowPtr(c.p<uint8_t>(0), c.s(0), 1) + 4,
                                         moving == 15 ? nullptr : c.p<uint8_t>(1), c.s(0), c.p<uint8_t>(2), c.s(2),
                                         c.p<uint8_t>(3), c.s(3), t, weight, moving);
            },
            rng, TwinOptions(Coverage::Quick)));
      }
    }
}

// Both exports against the model over the harness's layouts and fills, on
// regions where only some blocks take the 4x4 paths (interior blocks, whole
// blocks at the right and bottom edges, cut blocks) and where close source
// and previous values leave some blocks static.
TEST(DenoiseCAST, ExportsMatchTheModelOverLayouts) {
  QXV_SEEDED_RNG(rng);
  for (const Form form : {Form::C1, Form::C2})
    for (const auto& [w0, h0] : {std::pair{13, 10}, {18, 9}, {26, 10}}) {
      const int w = form == Form::C2 ? w0 & ~1 : w0, h = h0;
      const Runner run{form, w, h};
      const int bytes = run.bytes();
      const qxvDenoiseCASTParams p = defaults();
      const int n = int(historySize(form, w, h, p));
      auto picture = [&](const uint8_t* base, int32_t step) {
        ref::Picture pic{bytes, h, std::vector<uint8_t>(size_t(bytes) * h)};
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < bytes; ++x) pic.at(x, y) = ownRowPtr(base, step, y)[x];
        return pic;
      };
      for (const bool withPrev : {true, false}) {
        const std::vector<TwinArg> args = {twinIn<uint8_t>(bytes, h).values(100, 121).sharedStep(0),
                                           twinIn<uint8_t>(bytes, h).values(100, 121).sharedStep(0),
                                           twinIn<uint8_t>(bytes, h).values(0, 16), twinOut<uint8_t>(bytes, h),
                                           twinInOut<uint8_t>(n).packed()};
        EXPECT_TRUE(SweepTwins(
            std::string(formName(form)) + " " + std::to_string(w) + "x" + std::to_string(h) +
                (withPrev ? "" : " without previous"),
            args,
            [&](const TwinCall& c) {
              const ref::Picture src = picture(c.p<uint8_t>(0), c.s(0)), prev = picture(c.p<uint8_t>(1), c.s(1)),
                                 map = picture(c.p<uint8_t>(2), c.s(2));
              std::vector<uint8_t> hist(c.p<uint8_t>(4), c.p<uint8_t>(4) + n);
              const ref::Picture out = form == Form::C1 ? ref::denoiseC1(src, withPrev ? &prev : nullptr, map, &hist, p)
                                                        : ref::denoiseC2(src, withPrev ? &prev : nullptr, map, &hist, p);
              for (int y = 0; y < h; ++y)
                for (int x = 0; x < bytes; ++x) ownRowPtr(c.p<uint8_t>(3), c.s(3), y)[x] = out.at(x, y);
              std::copy(hist.begin(), hist.end(), c.p<uint8_t>(4));
              return int(qxvStatusOk);
            },
            [&](const TwinCall& c) {
              const qxv8u* prev = withPrev ? c.p<uint8_t>(1) : nullptr;
              const qxvRegionSize roi{w, h};
              return form == Form::C1
                         ? qxviFilterDenoiseCAST_8u_C1R(c.p<uint8_t>(0), prev, c.s(0), c.p<uint8_t>(2), c.s(2), roi,
                                                        c.p<uint8_t>(3), c.s(3), c.p<uint8_t>(4), nullptr)
                         : qxviFilterDenoiseCASTYUV422_8u_C2R(c.p<uint8_t>(0), prev, c.s(0), c.p<uint8_t>(2), c.s(2),
                                                              roi, c.p<uint8_t>(3), c.s(3), c.p<uint8_t>(4), nullptr);
            },
            rng, TwinOptions(Coverage::Quick)));
      }
    }
}

// Arguments that fail, in the order they are checked: nothing is written,
// the history included (the block-size check comes before the reset).
TEST(DenoiseCAST, ChecksInOrderWriteNothing) {
  QXV_SEEDED_RNG(rng);
  struct Row {
    const char* what;
    int nullArg;  // -1 none, 0 src, 1 map, 2 dst
    int w, h, bw, bh;
    bool c2Only;
    qxvStatus status;
  };
  const Row rows[] = {
      {"null source", 0, 0, 0, 0, 0, false, qxvStatusMissingPointer},
      {"null map", 1, 0, 4, 4, 4, false, qxvStatusMissingPointer},
      {"null destination", 2, 4, 0, 4, 0, false, qxvStatusMissingPointer},
      {"width 0", -1, 0, 4, 0, 4, false, qxvStatusBadDimensions},
      {"height 0", -1, 4, 0, 4, 4, false, qxvStatusBadDimensions},
      {"width negative", -1, -2, 4, 4, 4, false, qxvStatusBadDimensions},
      {"odd width", -1, 5, 4, 4, 4, true, qxvStatusBadDimensions},
      {"blockWidth 0", -1, 4, 4, 0, 4, false, qxvStatusBadDimensions},
      {"blockHeight 0", -1, 4, 4, 4, 0, false, qxvStatusBadDimensions},
      {"both 0", -1, 4, 4, 0, 0, false, qxvStatusBadDimensions},
  };
  for (const Form form : {Form::C1, Form::C2})
    for (const Row& r : rows)
      for (const bool withPrev : {false, true}) {

        const int bytes = form == Form::C1 ? 8 : 16;
        Plane8 src(bytes, 4, bytes), prev(bytes, 4, bytes), map(bytes, 4, bytes), dst(bytes, 4, bytes);
        src.fillRandom(rng, 0, 255), prev.fillRandom(rng, 0, 255), map.fillRandom(rng, 0, 255), dst.fill(0x5A);
        qxvDenoiseCASTParams p = defaults();
        p.blockWidth = static_cast<uint8_t>(r.bw), p.blockHeight = static_cast<uint8_t>(r.bh);
        GuardedSpan<uint8_t> history(8, Placement::guardAfter());
        for (int i = 0; i < 8; ++i) history[i] = 0x33;
        const qxvRegionSize roi{r.w, r.h};
        const qxv8u* s = r.nullArg == 0 ? nullptr : src.origin();
        const qxv8u* m = r.nullArg == 1 ? nullptr : map.origin();
        qxv8u* d = r.nullArg == 2 ? nullptr : dst.origin();
        const qxv8u* q = withPrev ? prev.origin() : nullptr;
        const qxvStatus got =
            form == Form::C1
                ? qxviFilterDenoiseCAST_8u_C1R(s, q, bytes, m, bytes, roi, d, bytes, history.data(), &p)
                : qxviFilterDenoiseCASTYUV422_8u_C2R(s, q, bytes, m, bytes, roi, d, bytes, history.data(), &p);
        const qxvStatus want = (r.c2Only && form == Form::C1) ? qxvStatusOk : r.status;
        EXPECT_EQ(got, want) << formName(form) << ": " << r.what;
        if (want == qxvStatusOk) continue;
        dst.forEach([&](int, int, uint8_t& v) { EXPECT_EQ(v, 0x5A) << formName(form) << ": " << r.what; });
        for (int i = 0; i < 8; ++i) EXPECT_EQ(history[i], 0x33) << formName(form) << ": " << r.what;
      }
  // Init: null gives -8; a filled record gives what a null record gives.
  EXPECT_EQ(qxviFilterDenoiseCASTInit(nullptr), qxvStatusMissingPointer);
  const qxvDenoiseCASTParams p = defaults();
  const uint8_t want[10] = {16, 0, 8, 4, 4, 128, 16, 12, 6, 192};
  EXPECT_EQ(std::memcmp(&p, want, 10), 0);
  EXPECT_EQ(sizeof(qxvDenoiseCASTParams), 10u);
}

}  // namespace
