// Real interlaced pictures (FFmpeg's testsrc2 and a mandelbrot zoom woven
// into frames, tests/postproc/data/make_fixtures.sh) through every
// deinterlacer, against the whole-picture models; and the median
// deinterlacer at threshold 0 against libpostproc's `md` filter where it is
// linked.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/deinterlace_ref.h"
#include "support/rng.h"

#if QXVMD_TEST_LIBPOSTPROC
extern "C" {
#include <libpostproc/postprocess.h>
}
#endif

namespace {

namespace ref = qxvtest::deintref;

// One fixture file and its pictures. The file is headerless: four pictures of w * h bytes follow
// each other without padding, so the row step equals w.
struct Clip {
  const char* file;
  int w, h;
  std::vector<std::vector<uint8_t>> pictures;  // 4
};

// Cuts this source file's path at its last slash, so the fixtures are found beside the source and
// not in the working directory. The path the compiler was given must still be valid where the test
// runs.
std::string dataDir() {
  const std::string f = __FILE__;
  return f.substr(0, f.rfind('/')) + "/data/";
}

// Reads both fixtures. If one cannot be opened the result is empty: the loops of the callers then
// run zero times, but the failure recorded here still fails the test.
std::vector<Clip> loadClips() {
  std::vector<Clip> clips = {{"testsrc2_176x144_gray.raw", 176, 144, {}}, {"mandelbrot_160x120_gray.raw", 160, 120, {}}};
  for (Clip& c : clips) {
    const std::string path = dataDir() + c.file;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
      // ASSERT macros need a function that returns void, so the failure is recorded this way and
      // the return is written out.
      ADD_FAILURE() << "missing fixture " << path;
      return {};
    }
    const size_t n = static_cast<size_t>(c.w) * c.h;
    for (int k = 0; k < 4; ++k) {
      std::vector<uint8_t> p(n);
      // A short read is reported but does not stop the loading. The picture is still added, with
      // zeros where nothing was read, so the indexes 0 to 3 used by the tests stay valid.
      EXPECT_EQ(std::fread(p.data(), 1, n, f), n) << path;
      c.pictures.push_back(std::move(p));
    }
    std::fclose(f);
  }
  return clips;
}

// Compares two pictures; names the first difference.
::testing::AssertionResult samePicture(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got, int w,
                                       const std::string& what) {
  // got must be at least as long as want, as only want's size bounds the loop. The index is split
  // by the width: with w 176, index 400 is x 48, y 2.
  for (size_t i = 0; i < want.size(); ++i)
    if (want[i] != got[i])
      return ::testing::AssertionFailure() << what << ": first difference at x " << i % size_t(w) << ", y "
                                           << i / size_t(w) << ": expected " << int(want[i]) << ", got " << int(got[i]);
  return ::testing::AssertionSuccess();
}

TEST(DeinterlacePictures, FieldFiltersMatchTheModels) {
  for (const Clip& c : loadClips()) {
    const int w = c.w, h = c.h;
    for (int k = 0; k < 4; ++k) {
      const uint8_t* pic = c.pictures[size_t(k)].data();
      const std::string at = std::string(c.file) + " picture " + std::to_string(k);
      // Edge-directed: either field from the other (field step 2w, H/2 rows).
      for (int top = 0; top < 2; ++top) {
        // Both pictures start as zeros, so rows the filter should leave alone match only if it
        // does not write to them.
        std::vector<uint8_t> want(size_t(w * h), 0), got(want);
        // With top 1 the source is the field starting at row 0 and the result goes to the odd
        // rows; with top 0 it is the other way round. The step 2 * w skips the other field, so h /
        // 2 rows cover one field.
        const uint8_t* src = pic + (top ? 0 : w);
        const int dstRow = top ? 1 : 0;
        ref::edgeDetect({src, 2 * w}, {want.data() + dstRow * w, 2 * w}, w, h / 2, top, 1);
        ASSERT_EQ(qxviDeinterlaceEdgeDetect_8u_C1R(src, 2 * w, got.data() + dstRow * w, 2 * w, {w, h / 2}, top, 1),
                  qxvStatusOk);
        ASSERT_TRUE(samePicture(want, got, w, at + " edge-directed top " + std::to_string(top)));
      }
      for (uint32_t cw : {128u, 0u, 201u}) {
        std::vector<uint8_t> want(size_t(w * h), 0), got(want);
        ref::filterTriangle({pic, w}, {want.data(), w}, w, h, cw, 0);
        ASSERT_EQ(qxviDeinterlaceFilterTriangle_8u_C1R(pic, w, got.data(), w, {w, h}, cw, 0), qxvStatusOk);
        ASSERT_TRUE(samePicture(want, got, w, at + " triangle " + std::to_string(cw)));
      }
      for (int32_t t : {0, 12})
        for (uint32_t parity = 0; parity < 2; ++parity) {
          std::vector<uint8_t> want(size_t(w * h), 0), got(want);
          // The model and the export both get the whole frame at step w here, unlike the
          // edge-directed filter above, which gets one field.
          ref::medianThreshold({pic, w}, {want.data(), w}, w, h, t, static_cast<int>(parity), 1);
          ASSERT_EQ(qxviDeinterlaceMedianThreshold_8u_C1R(pic, w, got.data(), w, {w, h}, t, parity, 1), qxvStatusOk);
          ASSERT_TRUE(samePicture(want, got, w, at + " median threshold " + std::to_string(t)));
        }
    }
  }
}

TEST(DeinterlacePictures, BlendMatchesTheModel) {
  const struct {
    int32_t t0, t1;
    int64_t k0, k1;
  } kRamps[] = {{10, 30, 0, 256}, {40, 120, 0, 256}, {2, 20, 64, 256}, {0, 0, 0, 256}, {256, 256, 0, 256}};
  for (const Clip& c : loadClips()) {
    const int w = c.w, h = c.h;
    for (const auto& r : kRamps) {
      // Local copies, because the init call may reorder and clamp them; the model below takes its
      // values from the untouched table entry.
      int32_t t[2] = {r.t0, r.t1};
      double wt[2] = {static_cast<double>(r.k0) / 256.0, static_cast<double>(r.k1) / 256.0};
      qxvDeinterlaceBlendState* st = nullptr;
      ASSERT_EQ(qxviDeinterlaceBlendInitAlloc_8u_C1({w, h}, t, wt, &st), qxvStatusOk);
      bool nearTie = false;
      const ref::Ramp ramp = ref::rampModel(r.t0, r.t1, r.k0, r.k1, &nearTie);
      ASSERT_FALSE(nearTie);
      // The blend needs three consecutive pictures, so four pictures allow two starting points, 0
      // and 1.
      for (int k = 0; k < 2; ++k)
        for (int P = 0; P < 2; ++P)
          for (int order = 0; order < 2; ++order) {
            const uint8_t* src[3] = {c.pictures[size_t(k)].data(), c.pictures[size_t(k + 1)].data(),
                                     c.pictures[size_t(k + 2)].data()};
            const ref::ConstPlane planes[3] = {{src[0], w}, {src[1], w}, {src[2], w}};
            std::vector<uint8_t> want(size_t(w * h), 0), got(want);
            ref::blend(planes, {want.data(), w}, w, h, order, P, 1, ramp.table);
            // The state is const to the blend in effect: one state serves all eight combinations
            // of start, parity and order.
            ASSERT_EQ(qxviDeinterlaceBlend_8u_C1(src, w, got.data(), w, {w, h}, order, P, 1, st), qxvStatusOk);
            ASSERT_TRUE(samePicture(want, got, w,
                                    std::string(c.file) + " blend thresholds " + std::to_string(r.t0) + ", " +
                                        std::to_string(r.t1) + " from picture " + std::to_string(k) + " parity " +
                                        std::to_string(P) + " order " + std::to_string(order)));
          }
      EXPECT_EQ(qxviDeinterlaceBlendFree_8u_C1(st), qxvStatusOk);
    }
  }
}

TEST(DeinterlacePictures, MotionAdaptiveMatchesTheModel) {
  for (const Clip& c : loadClips()) {
    const int w = c.w, h = c.h;
    // This filter uses all four pictures at once, so each clip gives a single set of inputs.
    const uint8_t* src[4] = {c.pictures[0].data(), c.pictures[1].data(), c.pictures[2].data(), c.pictures[3].data()};
    ref::ConstPlane planes[4];
    for (int i = 0; i < 4; ++i) planes[i] = {src[i], w};
    for (int32_t t : {0, 8, 30})
      for (int P = 0; P < 2; ++P)
        for (int order = 0; order < 2; ++order)
          for (uint32_t repair = 0; repair < 2; ++repair) {
            // copyKept is 1 in the calls below, so the kept rows are compared too, not just the
            // rebuilt ones.
            std::vector<uint8_t> want(size_t(w * h), 0), got(want);
            ref::motionAdaptive(planes, {want.data(), w}, w, h, t, order, P, 1, repair);
            ASSERT_EQ(qxviDeinterlaceMotionAdaptive_8u_C1(src, w, got.data(), w, {w, h}, t, order, P, 1, repair),
                      qxvStatusOk);
            ASSERT_TRUE(samePicture(want, got, w,
                                    std::string(c.file) + " motion-adaptive threshold " + std::to_string(t) +
                                        " parity " + std::to_string(P) + " order " + std::to_string(order) +
                                        " repair " + std::to_string(repair)));
          }
  }
}

// libpostproc's `md` (odd rows rebuilt as the vertical median) equals the
// median deinterlacer at threshold 0 with rebuilt parity 1 on rows 1..H - 2.
TEST(DeinterlacePictures, MedianAtThresholdZeroEqualsLibpostprocMd) {
#if !QXVMD_TEST_LIBPOSTPROC
  GTEST_SKIP() << "libpostproc is not linked (install libpostproc-dev)";
#else
  std::vector<Clip> clips = loadClips();
  // Random samples make neighbouring rows unrelated, which the two rendered clips seldom do. This
  // clip holds one picture, so the loop below goes over the pictures and not over a fixed count of
  // four.
  Clip noise{"random 64x64", 64, 64, {}};
  QXV_SEEDED_RNG(rng);
  std::vector<uint8_t> p(64 * 64);
  rng.fill(p.data(), p.size(), uint8_t{0}, uint8_t{255});
  noise.pictures.push_back(p);
  clips.push_back(noise);
  for (const Clip& c : clips) {
    const int w = c.w, h = c.h;
    // A context is made for one picture size, so each clip needs its own; it then serves all
    // pictures of that clip.
    pp_context* ctx = pp_get_context(w, h, PP_FORMAT_420);
    pp_mode* mode = pp_get_mode_by_name_and_quality("md", PP_QUALITY_MAX);
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(mode, nullptr);
    // The 4:2:0 format needs chroma planes of half the width and height. They are filled with a
    // constant and their output is not looked at.
    std::vector<uint8_t> chroma(size_t(w / 2 * h / 2), 128), chromaOut(chroma.size());
    // One quantiser entry for each 16 columns and two spare ones. The call passes a quantiser
    // stride of 0, so this single row is used for the whole height.
    std::vector<int8_t> qp(size_t(w / 16 + 2), 2);
    for (const auto& pic : c.pictures) {
      std::vector<uint8_t> peer(pic.size()), ours(pic.size(), 0);
      const uint8_t* src[3] = {pic.data(), chroma.data(), chroma.data()};
      uint8_t* dst[3] = {peer.data(), chromaOut.data(), chromaOut.data()};
      const int srcStride[3] = {w, w / 2, w / 2}, dstStride[3] = {w, w / 2, w / 2};
      pp_postprocess(src, srcStride, dst, dstStride, w, h, qp.data(), 0, mode, ctx, 0);
      ASSERT_EQ(qxviDeinterlaceMedianThreshold_8u_C1R(pic.data(), w, ours.data(), w, {w, h}, 0, 1, 1), qxvStatusOk);
      // Counting the equal samples gives one message per picture instead of one per differing
      // sample.
      int equal = 0;
      for (int y = 1; y < h - 1; ++y)
        for (int x = 0; x < w; ++x) equal += peer[size_t(y * w + x)] == ours[size_t(y * w + x)];
      // The first and last rows are left out, so a full match is w * (h - 2), for example 176 *
      // 142 = 24992.
      EXPECT_EQ(equal, w * (h - 2)) << c.file;
    }
    pp_free_mode(mode);
    pp_free_context(ctx);
  }
#endif
}

}  // namespace
