// H.263 reference picture resampling: the export against the Annex's
// equations sample by sample, on guarded planes at their exact sizes, over
// random sizes, warping parameters, accuracies, roundings and fill modes;
// the worked examples, the same-size identity, a width past the 64-bit
// range's limit, and the check order (sizes before the fill colour).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/h263_resample_ref.h"
#include "support/rng.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::h263ref;

// Three guarded planes of a 4:2:0 picture, each ending at a guard page.
struct Planes {
  // Chroma is half size both ways, so w and h must be even; an odd value would lose its last
  // column or row here. The pad makes the step larger than the width, so rows are not contiguous.
  Planes(int w, int h, int pad)
      : y(w, h, w + pad, Placement::guardAfter()),
        cb(w / 2, h / 2, w / 2 + pad, Placement::guardAfter()),
        cr(w / 2, h / 2, w / 2 + pad, Placement::guardAfter()) {}
  GuardedPlane<uint8_t> y, cb, cr;
  GuardedPlane<uint8_t>& plane(int k) { return k == 0 ? y : k == 1 ? cb : cr; }
};

// Smooth pictures are a ramp of 3 per column and 2 per row from a random base, clamped to 255:
// base 100 at column 10, row 5 gives 140. The others draw each sample independently, so a
// misplaced position is likely to show.
ref::Picture randomPicture(Rng& rng, int w, int h, bool smooth) {
  ref::Picture p;
  p.w = w;
  p.h = h;
  for (int k = 0; k < 3; ++k) {
    const int pw = k ? w / 2 : w, ph = k ? h / 2 : h;
    const int base = static_cast<int>(rng.range(0, 100));
    for (int i = 0; i < pw * ph; ++i)
      p.p[k].push_back(smooth ? std::min(255, base + (i % pw) * 3 + (i / pw) * 2) : static_cast<int>(rng.range(0, 255)));
  }
  return p;
}

struct Call {
  std::array<int16_t, 8> warp{};
  int32_t accuracy = 1, roundUp = 0, fillMode = 3;
  std::array<int32_t, 3> color{};
};

// Runs the export from `src` into guarded planes of w x h; returns the
// status and the planes read back.
qxvStatus run(const ref::Picture& src, int w, int h, const Call& c, ref::Picture* out, int pad = 3) {
  // The destination gets one more byte of padding than the source, so their steps differ even at
  // equal sizes and an export that mixed them up would give wrong rows.
  Planes in(src.w, src.h, pad), dst(w, h, pad + 1);
  for (int k = 0; k < 3; ++k) {
    auto& pl = in.plane(k);
    for (int y = 0; y < pl.height(); ++y)
      for (int x = 0; x < pl.width(); ++x) pl.at(x, y) = static_cast<uint8_t>(src.at(k, x, y));
    dst.plane(k).fill(0xEE);
  }
  const qxvStatus st = qxviResample_H263_8u_P3R(
      in.y.origin(), in.y.step(), {src.w, src.h}, in.cb.origin(), in.cb.step(), in.cr.origin(), in.cr.step(),
      dst.y.origin(), dst.y.step(), {w, h}, dst.cb.origin(), dst.cb.step(), dst.cr.origin(), dst.cr.step(),
      c.warp.data(), c.accuracy, c.roundUp, c.fillMode, c.color.data());
  out->w = w;
  out->h = h;
  for (int k = 0; k < 3; ++k) {
    auto& pl = dst.plane(k);
    out->p[k].clear();
    for (int y = 0; y < pl.height(); ++y)
      for (int x = 0; x < pl.width(); ++x) out->p[k].push_back(pl.at(x, y));
  }
  return st;
}

// Maps the export's arguments to the model's: nonzero accuracy, 2 included, means 1/16 sample, and
// a fill mode outside 0 to 2 becomes clipping.
ref::ResampleParams paramsOf(const Call& c) {
  ref::ResampleParams p;
  for (int k = 0; k < 8; ++k) p.warp[static_cast<size_t>(k)] = c.warp[static_cast<size_t>(k)];
  p.sixteenth = c.accuracy != 0;
  p.roundUp = c.roundUp;
  // Values are in Y, Cb, Cr order. Black has luma 16 and neutral chroma 128; -1 in each entry asks
  // the model to clip positions to the picture instead of filling.
  const std::array<int, 3> black = {16, 128, 128}, grey = {128, 128, 128}, clip = {-1, -1, -1};
  p.fill = c.fillMode == 0   ? std::array<int, 3>{c.color[0], c.color[1], c.color[2]}
           : c.fillMode == 1 ? black
           : c.fillMode == 2 ? grey
                             : clip;
  return p;
}

TEST(H263Resample, MatchesModel) {
  QXV_SEEDED_RNG(rng);
  // Drawing half the value and doubling it keeps sizes even, as 4:2:0 needs: 4 to 40 comes from 2
  // to 20.
  auto evenIn = [&](int lo, int hi) { return 2 * static_cast<int>(rng.range(lo / 2, hi / 2)); };
  for (int n = 0; n < 300; ++n) {
    const int sw = evenIn(4, 40), sh = evenIn(4, 40);
    // Cases cycle through exact doubling, unrelated sizes and equal size. The cycle of 3 here and
    // the cycle of 4 for the warp spread below have no common factor, so each pairing comes up
    // within 12 cases.
    const int dw = n % 3 == 0 ? 2 * sw : n % 3 == 1 ? evenIn(4, 40) : sw;
    const int dh = n % 3 == 0 ? 2 * sh : n % 3 == 1 ? evenIn(4, 40) : sh;
    Call c;
    // A spread of 400 can place positions far outside a picture of at most 40 samples, which
    // brings the fill and clip rules into play; zero leaves pure scaling.
    const int spread = n % 4 == 0 ? 0 : n % 4 == 1 ? 3 : n % 4 == 2 ? 40 : 400;
    for (auto& w : c.warp) w = static_cast<int16_t>(rng.range(-spread, spread));
    c.accuracy = static_cast<int32_t>(rng.range(0, 2));
    c.roundUp = static_cast<int32_t>(rng.range(0, 1));
    const int32_t modes[] = {0, 1, 2, 3, 7, -1};
    c.fillMode = modes[n % 6];
    c.color = {static_cast<int32_t>(rng.range(0, 255)), static_cast<int32_t>(rng.range(0, 255)),
               static_cast<int32_t>(rng.range(0, 255))};
    // Such n (6, 18, 30, ...) are also multiples of 6, so the mode picked above is 0 and the
    // negative value is really used.
    if (n % 12 == 6) c.color[0] = -5;  // mode 0 with a negative luma value: clip
    const ref::Picture src = randomPicture(rng, sw, sh, n % 2 == 0);
    ref::Picture got;
    ASSERT_EQ(run(src, dw, dh, c, &got), qxvStatusOk);
    const ref::Picture want = ref::resample(src, dw, dh, paramsOf(c));
    for (int k = 0; k < 3; ++k)
      ASSERT_EQ(got.p[k], want.p[k]) << "case " << n << " plane " << k << " " << sw << "x" << sh << " -> " << dw << "x"
                                     << dh << " accuracy " << c.accuracy << " roundUp " << c.roundUp << " fill mode "
                                     << c.fillMode;
  }
}

// Same size, zero parameters: the identity, at both accuracies, both
// roundings, fill and clip.
TEST(H263Resample, SameSizeIsIdentity) {
  QXV_SEEDED_RNG(rng);
  for (auto [w, h] : {std::pair{4, 4}, {6, 10}, {16, 16}, {22, 14}, {64, 36}})
    for (int32_t acc : {0, 1})
      for (int32_t ru : {0, 1})
        for (int32_t mode : {1, 3}) {
          // Unrelated neighbours make a shift of a single sample visible. Modes 1 and 3 must agree
          // because no position falls outside the picture, so the black fill never enters.
          const ref::Picture src = randomPicture(rng, w, h, false);
          Call c;
          c.accuracy = acc, c.roundUp = ru, c.fillMode = mode;
          ref::Picture got;
          ASSERT_EQ(run(src, w, h, c, &got), qxvStatusOk);
          for (int k = 0; k < 3; ++k) EXPECT_EQ(got.p[k], src.p[k]) << w << "x" << h << " plane " << k;
        }
}

// The worked examples (luma row 0).
TEST(H263Resample, WorkedExamples) {
  struct Example {
    const char* what;
    int sw, dw;
    std::vector<int> row0;  // reference row 0 (others: row0 + 40 y), when 4 wide
    // Goes to warp[0] with the other seven parameters zero. The expected rows show a value of 1
    // moving row 0 by half a sample: 0, 1, 2, 3 is read at 0.5, 1.5, 2.5 and past the edge.
    int16_t w0;
    int32_t accuracy, roundUp, fillMode;
    std::vector<int> want;
  };
  // At 4 -> 8, output x reads position x / 2 - 1/4. Output 1 is at 0.25, so 0 and 10 give 2.5: 3
  // with roundUp 1, 2 with 0. With black, row 0 also takes a quarter of the fill above it: 2.5 *
  // 3/4 + 16 / 4 = 5.875, hence 6 for both roundings. At 1/2 accuracy the quarter positions move
  // up to the next half, so 0.25 becomes 0.5 and gives 5.
  const std::vector<int> tens = {0, 10, 20, 30};
  const Example examples[] = {
      {"4 -> 8, 1/16, clip, roundUp 1", 4, 8, tens, 0, 1, 1, 3, {0, 3, 8, 13, 18, 23, 28, 30}},
      {"4 -> 8, 1/16, clip, roundUp 0", 4, 8, tens, 0, 1, 0, 3, {0, 2, 7, 12, 17, 22, 27, 30}},
      {"4 -> 8, 1/16, black, roundUp 0", 4, 8, tens, 0, 1, 0, 1, {7, 6, 10, 13, 17, 21, 25, 24}},
      {"4 -> 8, 1/16, black, roundUp 1", 4, 8, tens, 0, 1, 1, 1, {7, 6, 10, 13, 17, 21, 25, 24}},
      {"4 -> 8, 1/2, clip", 4, 8, tens, 0, 0, 0, 3, {0, 5, 10, 15, 20, 25, 30, 30}},
      {"w0 = 1, clip, roundUp 0, 1/16", 4, 4, {0, 1, 2, 3}, 1, 1, 0, 3, {0, 1, 2, 3}},
      {"w0 = 1, clip, roundUp 1, 1/16", 4, 4, {0, 1, 2, 3}, 1, 1, 1, 3, {1, 2, 3, 3}},
      {"w0 = 1, clip, roundUp 0, 1/2", 4, 4, {0, 1, 2, 3}, 1, 0, 0, 3, {0, 1, 2, 3}},
      {"w0 = 1, clip, roundUp 1, 1/2", 4, 4, {0, 1, 2, 3}, 1, 0, 1, 3, {1, 2, 3, 3}},
      {"w0 = -1, black", 4, 4, {0, 40, 80, 120}, -1, 1, 0, 1, {8, 20, 60, 100}},
      {"w0 = -1, clip", 4, 4, {0, 40, 80, 120}, -1, 1, 0, 3, {0, 20, 60, 100}},
      {"w0 = -1, fill mode 7 clips", 4, 4, {0, 40, 80, 120}, -1, 1, 0, 7, {0, 20, 60, 100}},
  };
  for (const Example& x : examples) {
    ref::Picture src;
    src.w = src.h = 4;
    // Rows differ by 40 where the example scales, and repeat where it shifts
    // horizontally (so rows do not mix).
    for (int y = 0; y < 4; ++y)
      for (int i = 0; i < 4; ++i) src.p[0].push_back(x.row0[static_cast<size_t>(i)] + (x.sw == x.dw ? 0 : 40 * y));
    src.p[1].assign(4, 128);
    src.p[2].assign(4, 128);
    Call c;
    c.warp[0] = x.w0;
    c.accuracy = x.accuracy, c.roundUp = x.roundUp, c.fillMode = x.fillMode;
    ref::Picture got;
    ASSERT_EQ(run(src, x.dw, x.dw, c, &got), qxvStatusOk);
    const std::vector<int> row(got.p[0].begin(), got.p[0].begin() + x.dw);
    EXPECT_EQ(row, x.want) << x.what;
    // The model must meet the same written-out values, so an error common to export and model
    // cannot hide here as it could in the random comparison.
    const ref::Picture model = ref::resample(src, x.dw, x.dw, paramsOf(c));
    EXPECT_EQ(std::vector<int>(model.p[0].begin(), model.p[0].begin() + x.dw), x.want) << "model: " << x.what;
  }
}

// A reference wider than 2^16 takes the wide-intermediate path: still the
// model's results.
TEST(H263Resample, WideReference) {
  QXV_SEEDED_RNG(rng);
  // Just above 65536. Eight output columns still cross the full width, about 8192 source columns
  // apart, so large coordinates are used while the output stays small.
  const int sw = 65540, sh = 4;
  const ref::Picture src = randomPicture(rng, sw, sh, true);
  for (int32_t acc : {0, 1}) {
    Call c;
    c.accuracy = acc;
    c.warp = {3, -2, 5, 1, -4, 2, 7, -1};
    c.fillMode = 1;
    ref::Picture got;
    ASSERT_EQ(run(src, 8, 6, c, &got), qxvStatusOk);
    const ref::Picture want = ref::resample(src, 8, 6, paramsOf(c));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(got.p[k], want.p[k]) << "plane " << k;
  }
}

// Check order: null pointers (-8), then sizes (-6), then the fill colour of
// mode 0 (-8, only after the sizes pass); nothing is written on failure.
TEST(H263Resample, CheckOrder) {
  // The three source planes share s. The destination planes start at 0, 1024 and 2048 in d, far
  // enough apart for 8x8 luma and 4x4 chroma.
  std::vector<uint8_t> s(64 * 64, 1), d(64 * 64, 0xEE);
  const int16_t warp[8] = {};
  const int32_t color[3] = {1, 2, 3};
  struct Row {
    const char* what;
    int nullArg;  // 0..6 the seven pointers, -1 none
    qxvRegionSize src, dst;
    int32_t fillMode;
    bool nullColor;
    qxvStatus want;
  };
  const qxvRegionSize ok = {8, 8};
  // Rows with two faults pin the order: the null warp comes with a 3x3 source and must report the
  // pointer, while source width 2 comes with mode 0 and no colour and must report the size. Width
  // 2 is even, so it tests the minimum; 5 and 9 test evenness. Modes 1 and 7 do not use the
  // colour, so null is accepted there.
  const Row rows[] = {
      {"null Y source", 0, ok, ok, 1, false, qxvStatusMissingPointer},
      {"null Cb source", 1, ok, ok, 1, false, qxvStatusMissingPointer},
      {"null Cr source", 2, ok, ok, 1, false, qxvStatusMissingPointer},
      {"null Y destination", 3, ok, ok, 1, false, qxvStatusMissingPointer},
      {"null Cb destination", 4, ok, ok, 1, false, qxvStatusMissingPointer},
      {"null Cr destination", 5, ok, ok, 1, false, qxvStatusMissingPointer},
      {"null warp", 6, {3, 3}, ok, 0, true, qxvStatusMissingPointer},
      {"source width 2", -1, {2, 8}, ok, 0, true, qxvStatusBadDimensions},
      {"source height 3", -1, {8, 3}, ok, 1, false, qxvStatusBadDimensions},
      {"source width 5", -1, {5, 8}, ok, 1, false, qxvStatusBadDimensions},
      {"destination width 9", -1, ok, {9, 8}, 1, false, qxvStatusBadDimensions},
      {"destination height 0", -1, ok, {8, 0}, 1, false, qxvStatusBadDimensions},
      {"destination height -4", -1, ok, {8, -4}, 1, false, qxvStatusBadDimensions},
      {"destination width INT_MAX", -1, ok, {INT_MAX, 8}, 0, true, qxvStatusBadDimensions},
      {"mode 0 without colour", -1, ok, ok, 0, true, qxvStatusMissingPointer},
      {"mode 1 without colour", -1, ok, ok, 1, true, qxvStatusOk},
      {"mode 7 without colour", -1, ok, ok, 7, true, qxvStatusOk},
      {"mode 0 with colour", -1, ok, ok, 0, false, qxvStatusOk},
  };
  for (const Row& r : rows) {
    // Accepted rows write to d, so the pattern is restored before each call.
    std::fill(d.begin(), d.end(), 0xEE);
    auto P = [&](int k, auto* p) { return r.nullArg == k ? nullptr : p; };
    const qxvStatus st = qxviResample_H263_8u_P3R(
        P(0, s.data()), 8, r.src, P(1, s.data()), 4, P(2, s.data()), 4, P(3, d.data()), 8, r.dst,
        P(4, d.data() + 1024), 4, P(5, d.data() + 2048), 4, P(6, warp), 1, 0, r.fillMode,
        r.nullColor ? nullptr : color);
    EXPECT_EQ(st, r.want) << r.what;
    if (r.want != qxvStatusOk) {
      EXPECT_TRUE(std::all_of(d.begin(), d.end(), [](uint8_t v) { return v == 0xEE; })) << r.what;
    }
  }
}

}  // namespace

namespace {

// By Annex P's geometry, resampling to twice or half the size with zero
// parameters at 1/16-sample accuracy places every new luma sample where the
// factor-of-four up- and down-samplers do, with the same weights and
// rounding: clip mode is edge replication, fill mode the fill value.
TEST(H263Resample, TwiceAndHalfSizeAreTheFactorOfFourScalers) {
  QXV_SEEDED_RNG(rng);
  for (auto [w, h] : {std::pair{4, 4}, {6, 10}, {12, 8}, {16, 16}, {20, 14}, {36, 24}, {44, 18}})
    for (int32_t ru : {0, 1})
      for (int32_t mode : {1, 3}) {
        const ref::Picture src = randomPicture(rng, w, h, false);
        Call c;
        c.accuracy = 1, c.roundUp = ru, c.fillMode = mode;
        ref::Picture up;
        ASSERT_EQ(run(src, 2 * w, 2 * h, c, &up), qxvStatusOk);
        std::vector<uint8_t> s(src.p[0].begin(), src.p[0].end()), d(static_cast<size_t>(4 * w * h));
        // Fill 16 is the luma of black, matching fill mode 1; -1 selects edge replication,
        // matching mode 3. Only luma is compared, as these scalers work on one plane.
        ASSERT_EQ(qxviUpsampleFour_H263_8u_C1R(s.data(), w, {w, h}, d.data(), 2 * w, ru, mode == 1 ? 16 : -1),
                  qxvStatusOk);
        EXPECT_EQ(up.p[0], std::vector<int>(d.begin(), d.end())) << "up " << w << "x" << h << " roundUp " << ru
                                                                 << " fill mode " << mode;
        // The halved picture must itself be a valid size, even and at least 4: 12x8 gives 6x4 and
        // runs, 20x14 would give height 7 and 4x4 would give 2x2, so both are left out.
        if (w % 4 == 0 && h % 4 == 0 && w >= 8 && h >= 8) {
          ref::Picture down;
          ASSERT_EQ(run(src, w / 2, h / 2, c, &down), qxvStatusOk);
          std::vector<uint8_t> dd(static_cast<size_t>(w * h / 4));
          // No fill argument is needed: output x reads 2x + 1/2, the middle of four samples inside
          // the picture, so both modes must give the same result.
          ASSERT_EQ(qxviDownsampleFour_H263_8u_C1R(s.data(), w, {w, h}, dd.data(), w / 2, ru), qxvStatusOk);
          EXPECT_EQ(down.p[0], std::vector<int>(dd.begin(), dd.end()))
              << "down " << w << "x" << h << " roundUp " << ru << " fill mode " << mode;
        }
      }
}

}  // namespace
