// Rotating 4:2:2 to 4:2:0 conversion, both source forms: every rotation code
// on even and odd sizes against the per-sample model, each plane with its
// own (also negative) step, in guarded planes of exactly the rotated size;
// the worked examples; the checks and their order.
#include "postproc/rotate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/rotate_ref.h"
#include "support/twins.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::rotateref;
using Plane8 = GuardedPlane<uint8_t>;

// Selects both the source layout a Case builds and the export run() calls: Packed is one
// interleaved plane with a single step, Planar is three planes with an array of steps.
enum class Form { Packed, Planar };

// Pads a row by 0, 1 or 2 times a drawn 1 to 19 bytes, so 8-byte rows get a step of 8 to 46, then
// negates about half of the results. Each plane calls this for itself, so no two planes of a Case
// need share a step or its sign.
int32_t drawStep(Rng& rng, int rowBytes) {
  const int32_t s = rowBytes + static_cast<int32_t>(rng.range(0, 2)) * static_cast<int32_t>(rng.range(1, 19));
  return rng.coin() ? -s : s;
}

// A region in guarded memory: the source holds exactly the even part (a last
// odd column or row would be read outside it), the destinations exactly the
// rotated planes.
struct Case {
  Form form;
  int width, height, code;
  // The order differs from dst, which holds Y, Cb, Cr: planar luma is src[1] but dst[0].
  std::vector<std::unique_ptr<Plane8>> src;  // packed: one; planar: Cb, Y, Cr
  std::unique_ptr<Plane8> dst[3];

  // The planes are sized from the trimmed region, while width, height and code keep the values as
  // passed, because run() must hand the untrimmed size to the export.
  Case(Form f, int w, int h, int c, Rng& rng, Placement pl) : form(f), width(w), height(h), code(c) {
    // Rounds down to even, so 3x5 becomes 2x4. Sizes below 2 would give empty planes, so callers
    // pass at least 2.
    const int W = w / 2 * 2, H = h / 2 * 2;
    if (f == Form::Packed) {
      src.push_back(std::make_unique<Plane8>(2 * W, H, drawStep(rng, 2 * W), pl));
    } else {
      // 4:2:2 halves chroma across only, so the chroma planes keep all H rows.
      const int widths[3] = {W / 2, W, W / 2};
      for (int p = 0; p < 3; ++p) src.push_back(std::make_unique<Plane8>(widths[p], H, drawStep(rng, widths[p]), pl));
    }
    for (auto& s : src) s->fillRandom(rng, 0, 255);
    // Only the plane sizes fall back to rotation 0 for a code outside 0 to 3; the code member is
    // left as given.
    const int cw = c >= 0 && c <= 3 ? c : 0;
    // 4:2:0 halves chroma both ways before the rotation swaps the sides. A 4x2 region has 2x1
    // chroma, so under code 1 luma becomes 2x4 and chroma 1x2.
    const int dw[3] = {ref::rotatedWidth(cw, W, H), ref::rotatedWidth(cw, W / 2, H / 2),
                       ref::rotatedWidth(cw, W / 2, H / 2)};
    const int dh[3] = {ref::rotatedHeight(cw, W, H), ref::rotatedHeight(cw, W / 2, H / 2),
                       ref::rotatedHeight(cw, W / 2, H / 2)};
    for (int p = 0; p < 3; ++p) {
      dst[p] = std::make_unique<Plane8>(dw[p], dh[p], drawStep(rng, dw[p]), pl);
      // A known value in every destination sample lets the failing-argument test detect a stray
      // write.
      dst[p]->fill(0x5A);
    }
  }

  // Hides the layout behind three readers: luma by pixel, Cb and Cr by pixel pair. The readers
  // hold plain pointers into src, so the result must not outlive this Case.
  ref::Source422 model() const {
    if (form == Form::Packed) {
      // Bytes run Cb Y Cr Y for each pixel pair. Pixel 3 has its luma at byte 7, and its pair 1
      // has Cb at byte 4 and Cr at byte 6.
      const Plane8* s = src[0].get();
      return {[s](int x, int y) { return int(s->at(2 * x + 1, y)); },
              [s](int i, int y) { return int(s->at(4 * i, y)); }, [s](int i, int y) { return int(s->at(4 * i + 2, y)); }};
    }
    const Plane8 *cb = src[0].get(), *yy = src[1].get(), *cr = src[2].get();
    return {[yy](int x, int y) { return int(yy->at(x, y)); }, [cb](int i, int y) { return int(cb->at(i, y)); },
            [cr](int i, int y) { return int(cr->at(i, y)); }};
  }

  qxvStatus run() {
    // Output pointers and steps go in as Y, Cb, Cr for both forms, unlike the planar source arrays
    // below, which are Cb, Y, Cr.
    qxv8u* d[3] = {dst[0]->origin(), dst[1]->origin(), dst[2]->origin()};
    const qxv32s ds[3] = {dst[0]->step(), dst[1]->step(), dst[2]->step()};
    const qxvRegionSize roi{width, height};
    if (form == Form::Packed)
      return qxviCbYCr422ToYCbCr420_Rotate_8u_C2P3R(src[0]->origin(), src[0]->step(), roi, d, ds, code);
    const qxv8u* const s[3] = {src[0]->origin(), src[1]->origin(), src[2]->origin()};
    const qxv32s ss[3] = {src[0]->step(), src[1]->step(), src[2]->step()};
    return qxviCbYCr422ToYCbCr420_Rotate_8u_P3R(s, ss, roi, d, ds, code);
  }

  ::testing::AssertionResult matchesModel() const {
    ref::Plane want[3];
    // The model gets the untrimmed size too, and the loops below run over the plane sizes it
    // returns.
    ref::rotate422To420(model(), width, height, code, want);
    static const char* const names[3] = {"Y", "Cb", "Cr"};
    for (int p = 0; p < 3; ++p) {
      for (int y = 0; y < want[p].h; ++y)
        for (int x = 0; x < want[p].w; ++x)
          if (dst[p]->at(x, y) != want[p].at(x, y))
            return ::testing::AssertionFailure() << names[p] << " (" << x << ", " << y << "): expected "
                                                 << want[p].at(x, y) << ", got " << int(dst[p]->at(x, y));
      // Matching samples are not enough: the plane must also pass its own intact() check, and the
      // plane name is added to that failure.
      if (auto r = dst[p]->intact(); !r) return r << " (" << names[p] << ")";
    }
    return ::testing::AssertionSuccess();
  }
};

const char* formName(Form f) { return f == Form::Packed ? "C2P3R" : "P3R"; }

TEST(CbYCr422ToYCbCr420Rotate, EveryCodeAndSizeMatchesThePerSampleModel) {
  QXV_SEEDED_RNG(rng);
  const int sizes[] = {2, 3, 4, 5, 6, 7, 10, 17};
  for (const Form form : {Form::Packed, Form::Planar})
    for (int code = 0; code < 4; ++code)
      for (const int w : sizes)
        for (const int h : sizes) {
          // The parity of w + h picks the placement: 4x5 takes entry 1, while 4x4 and 5x5 take
          // entry 0.
          Case c(form, w, h, code, rng, qxvtest::kGuardPlacements[(w + h) & 1]);
          const std::string what = std::string(formName(form)) + " code " + std::to_string(code) + " " +
                                   std::to_string(w) + "x" + std::to_string(h);
          // The OR is odd when either side is, as in 4 | 5 = 5. The trimmed status is a warning
          // and the even part is still converted, so the model comparison applies to both
          // outcomes.
          EXPECT_EQ(c.run(), ((w | h) & 1) ? qxvStatusOddSizeTrimmed : qxvStatusOk) << what;
          EXPECT_TRUE(c.matchesModel()) << what;
        }
}

// The worked examples. Luma rows of a 4x2 region 1 2 3 4 / 5 6 7 8.
TEST(CbYCr422ToYCbCr420Rotate, WorkedExamples) {
  QXV_SEEDED_RNG(rng);
  struct Example {
    int w, h, code;
    qxvStatus status;
    std::vector<int> luma;  // rotated Y plane, row by row
  };
  // Code 3 is a half turn. Codes 1 and 2 give a 2x4 plane: code 2 starts with the left column read
  // upwards (5 1), a clockwise quarter turn, and code 1 with the right column read downwards (4
  // 8), a counter-clockwise one.
  const Example examples[] = {
      {4, 2, 0, qxvStatusOk, {1, 2, 3, 4, 5, 6, 7, 8}},
      {4, 2, 3, qxvStatusOk, {8, 7, 6, 5, 4, 3, 2, 1}},
      {4, 2, 2, qxvStatusOk, {5, 1, 6, 2, 7, 3, 8, 4}},
      {4, 2, 1, qxvStatusOk, {4, 8, 3, 7, 2, 6, 1, 5}},
  };
  for (const Form form : {Form::Packed, Form::Planar})
    for (const Example& e : examples) {
      Case c(form, e.w, e.h, e.code, rng, Placement::guardAfter());
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
          // Only luma is replaced, so sample (2, 1) becomes 7. Chroma keeps its random fill and is
          // covered by the model comparison below.
          if (form == Form::Packed) c.src[0]->at(2 * x + 1, y) = static_cast<uint8_t>(4 * y + x + 1);
          else c.src[1]->at(x, y) = static_cast<uint8_t>(4 * y + x + 1);
        }
      EXPECT_EQ(c.run(), e.status);
      const std::string what = std::string(formName(form)) + " code " + std::to_string(e.code);
      for (size_t k = 0; k < e.luma.size(); ++k) {
        // The rotated width turns the flat index into a position. For code 2 it is 2, so k = 5 is
        // column 1 of row 2, where 3 is expected.
        const int dw = c.dst[0]->width();
        EXPECT_EQ(c.dst[0]->at(int(k) % dw, int(k) / dw), e.luma[k]) << what << " Y sample " << k;
      }
      EXPECT_TRUE(c.matchesModel()) << what;
    }
  // 2x2: four luma bytes and one byte per chroma plane; chroma 10 over 11 is 11.
  for (const Form form : {Form::Packed, Form::Planar}) {
    Case c(form, 2, 2, 0, rng, Placement::guardBefore());
    // In the packed form this is the whole interleaved plane, so byte 2 of a row is Cr, not Cb.
    const Plane8& cb = *c.src[0];
    for (int y = 0; y < 2; ++y) {
      // Cb gets 10 over 11 and Cr 11 over 10. The mean of 10.5 must round up to 11 whichever row
      // is larger; truncation would give 10.
      if (form == Form::Packed) cb.at(0, y) = static_cast<uint8_t>(10 + y), cb.at(2, y) = static_cast<uint8_t>(11 - y);
      else c.src[0]->at(0, y) = static_cast<uint8_t>(10 + y), c.src[2]->at(0, y) = static_cast<uint8_t>(11 - y);
    }
    EXPECT_EQ(c.run(), qxvStatusOk);
    EXPECT_EQ(c.dst[1]->at(0, 0), 11) << formName(form);
    EXPECT_EQ(c.dst[2]->at(0, 0), 11) << formName(form);
    EXPECT_TRUE(c.matchesModel()) << formName(form);
  }
  // 3x5: the top-left 2x4 part (the source holds only it) and +35.
  for (const Form form : {Form::Packed, Form::Planar}) {
    Case c(form, 3, 5, 0, rng, Placement::guardAfter());
    EXPECT_EQ(c.dst[0]->width(), 2);
    EXPECT_EQ(c.dst[0]->height(), 4);
    // run() passes 3x5 although the planes hold just 2x4.
    EXPECT_EQ(c.run(), qxvStatusOddSizeTrimmed) << formName(form);
    EXPECT_TRUE(c.matchesModel()) << formName(form);
  }
}

// The rotation-0 row-pair kernels against their scalar twins: both rows of
// the source, the luma rows and the chroma spans at their exact footprints.
TEST(CbYCr422ToYCbCr420Rotate, RowPairKernelsMatchScalarTwins) {
  using namespace qxvtest::twinargs;
  QXV_SEEDED_RNG(rng);
  // The counts sit just below, at and just above 8 and 16, so a kernel working in blocks of either
  // size meets full blocks as well as remainders.
  for (const int pairs : {1, 7, 8, 9, 15, 16, 17, 23, 40}) {
    const std::string what = std::to_string(pairs) + " pairs";
    // Adapts the kernel to the sweep's numbered planes: 0 is the source, 1 luma, 2 and 3 the
    // chroma spans. The second row is found through the plane's own step, which the kernel never
    // sees. Two source rows merge into one chroma row, so chroma needs no second pointer.
    auto c2 = [pairs](ownRowPairC2Kernel* k) {
      return [k, pairs](const TwinCall& c) {
        k(c.p<uint8_t>(0), ownRowPtr(c.p<uint8_t>(0), c.s(0), 1), c.p<uint8_t>(1),
          ownRowPtr(c.p<uint8_t>(1), c.s(1), 1), c.p<uint8_t>(2), c.p<uint8_t>(3), pairs);
      };
    };
    // With 7 pairs a source row is 28 bytes, a luma row 14 and each chroma span 7.
    EXPECT_TRUE(SweepTwins("RowPair_C2P3 " + what,
                           {twinIn<uint8_t>(4 * pairs, 2), twinOut<uint8_t>(2 * pairs, 2), twinOut<uint8_t>(pairs),
                            twinOut<uint8_t>(pairs)},
                           c2(ownqxviCbYCr422ToYCbCr420RowPair_C2P3_scalar), c2(ownqxviCbYCr422ToYCbCr420RowPair_C2P3),
                           rng));
    // Planes 0 to 2 are the source in Cb, Y, Cr order, which is why plane 1 is twice as wide;
    // planes 3 to 5 are the Y, Cb, Cr output. The row pointer arrays are locals and last only for
    // the kernel call.
    auto p3 = [pairs](ownRowPairP3Kernel* k) {
      return [k, pairs](const TwinCall& c) {
        const uint8_t* const s0[3] = {c.p<uint8_t>(0), c.p<uint8_t>(1), c.p<uint8_t>(2)};
        const uint8_t* const s1[3] = {ownRowPtr(s0[0], c.s(0), 1), ownRowPtr(s0[1], c.s(1), 1),
                                      ownRowPtr(s0[2], c.s(2), 1)};
        k(s0, s1, c.p<uint8_t>(3), ownRowPtr(c.p<uint8_t>(3), c.s(3), 1), c.p<uint8_t>(4), c.p<uint8_t>(5), pairs);
      };
    };
    EXPECT_TRUE(SweepTwins("RowPair_P3P3 " + what,
                           {twinIn<uint8_t>(pairs, 2), twinIn<uint8_t>(2 * pairs, 2), twinIn<uint8_t>(pairs, 2),
                            twinOut<uint8_t>(2 * pairs, 2), twinOut<uint8_t>(pairs), twinOut<uint8_t>(pairs)},
                           p3(ownqxviCbYCr422ToYCbCr420RowPair_P3P3_scalar), p3(ownqxviCbYCr422ToYCbCr420RowPair_P3P3),
                           rng, TwinOptions(Coverage::Quick)));
  }
}

// Arguments that fail, in the order they are checked; nothing is written.
TEST(CbYCr422ToYCbCr420Rotate, ChecksInOrderWriteNothing) {
  QXV_SEEDED_RNG(rng);
  struct Row {
    const char* what;
    int w, h, code;
    int nullArg;  // -1 none; 0 src (array), 1 src step array, 2 dst array, 3 dst steps, 4..6 dst Y/Cb/Cr,
                  // 7..9 planar source Cb/Y/Cr
    qxvStatus status;
  };
  // Rows with several bad arguments pin the order: pointers, then size, then code. A 1x1 region
  // with code 9 and a null source reports the pointer, and 1x4 with code 9 reports the size. 5x3
  // with code 4 gives nothing done rather than the odd-size warning.
  const Row rows[] = {
      {"null source", 4, 4, 0, 0, qxvStatusMissingPointer},
      {"null source before size", 1, 1, 9, 0, qxvStatusMissingPointer},
      {"null source step array (planar)", 4, 4, 0, 1, qxvStatusMissingPointer},
      {"null destination array", 1, 1, 7, 2, qxvStatusMissingPointer},
      {"null destination step array", 1, 1, 7, 3, qxvStatusMissingPointer},
      {"null Y plane", 1, 1, 7, 4, qxvStatusMissingPointer},
      {"null Cb plane", 4, 4, 0, 5, qxvStatusMissingPointer},
      {"null Cr plane", 4, 4, 0, 6, qxvStatusMissingPointer},
      {"null source Cb plane (planar)", 1, 4, 0, 7, qxvStatusMissingPointer},
      {"null source Y plane (planar)", 4, 4, 5, 8, qxvStatusMissingPointer},
      {"null source Cr plane (planar)", 4, 4, 0, 9, qxvStatusMissingPointer},
      {"width 1 before the code", 1, 4, 9, -1, qxvStatusBadDimensions},
      {"height 1", 4, 1, 0, -1, qxvStatusBadDimensions},
      {"height 0", 4, 0, 0, -1, qxvStatusBadDimensions},
      {"width negative", -4, 4, 0, -1, qxvStatusBadDimensions},
      {"code 4", 4, 4, 4, -1, qxvStatusNothingDone},
      {"code 4, odd size", 5, 3, 4, -1, qxvStatusNothingDone},
      {"code -1", 4, 4, -1, -1, qxvStatusNothingDone},
  };
  for (const Form form : {Form::Packed, Form::Planar})
    for (const Row& r : rows) {
      // The packed export takes one source pointer and a plain step, so a null step array or a
      // null source plane cannot be expressed there.
      if (form == Form::Packed && (r.nullArg == 1 || r.nullArg >= 7)) continue;
      // Planes sized for the region as far as it is valid.
      Case c(form, r.w < 2 ? 2 : r.w, r.h < 2 ? 2 : r.h, 0, rng, Placement::guardAfter());
      c.width = r.w, c.height = r.h, c.code = r.code;
      // The export is called directly with local pointer arrays, because run() has no way to pass
      // a null.
      qxv8u* d[3] = {c.dst[0]->origin(), c.dst[1]->origin(), c.dst[2]->origin()};
      const qxv32s ds[3] = {c.dst[0]->step(), c.dst[1]->step(), c.dst[2]->step()};
      // Values 4 to 6 map to Y, Cb, Cr, so 5 clears d[1]. The array itself stays valid, which
      // separates this case from a null array.
      if (r.nullArg >= 4 && r.nullArg <= 6) d[r.nullArg - 4] = nullptr;
      const qxvRegionSize roi{r.w, r.h};
      qxvStatus got;
      if (form == Form::Packed) {
        got = qxviCbYCr422ToYCbCr420_Rotate_8u_C2P3R(r.nullArg == 0 ? nullptr : c.src[0]->origin(), c.src[0]->step(),
                                                     roi, r.nullArg == 2 ? nullptr : d,
                                                     r.nullArg == 3 ? nullptr : ds, r.code);
      } else {
        const qxv8u* s[3] = {c.src[0]->origin(), c.src[1]->origin(), c.src[2]->origin()};
        const qxv32s ss[3] = {c.src[0]->step(), c.src[1]->step(), c.src[2]->step()};
        // Values 7 to 9 map to Cb, Y, Cr, so 8 clears the luma pointer.
        if (r.nullArg >= 7) s[r.nullArg - 7] = nullptr;
        got = qxviCbYCr422ToYCbCr420_Rotate_8u_P3R(r.nullArg == 0 ? nullptr : s, r.nullArg == 1 ? nullptr : ss, roi,
                                                   r.nullArg == 2 ? nullptr : d, r.nullArg == 3 ? nullptr : ds,
                                                   r.code);
      }
      EXPECT_EQ(got, r.status) << formName(form) << ": " << r.what;
      for (int p = 0; p < 3; ++p) {
        // The constructor's fill must survive in every sample of all three planes, including the
        // planes whose own pointers were valid.
        c.dst[p]->forEach([&](int x, int y, uint8_t& v) {
          EXPECT_EQ(v, 0x5A) << formName(form) << ": " << r.what << " wrote plane " << p << " at " << x << "," << y;
        });
        EXPECT_TRUE(c.dst[p]->intact()) << r.what;
      }
    }
}

}  // namespace
