// The block exports of the shipped shared library against the same exports
// of the internal archive these tests link. The shared library is linked
// with link-time optimisation, so its entries inline their kernels and
// dispatch the half-sample slots by a switch of their own: that code runs
// nowhere else in the test suite. Every export, at every slot, gives the
// same status and writes the same bytes over the twin sweep's layouts, and
// refuses a null pointer the same way.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "qxvmd.h"
#include "support/block_ref.h"

namespace {

using namespace qxvtest;
using namespace qxvtest::blockref;

// The local static runs dlopen once, and a failed load stays cached as null, so both users test
// the handle first. RTLD_NOW makes an unresolved symbol fail here instead of at the first call.
// The handle is never closed, so pointers got from it stay valid.
void* sharedLibrary() {
  static void* const lib = dlopen(QXVMD_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  return lib;
}

// Sweeps `call(export, args)` with the archive's export against the shared
// library's export of the same name.
template <class F, class Call>
void expectSameAsArchive(const std::string& name, F* archive, const std::vector<TwinArg>& shapes, Call call) {
  // This check has to precede dlsym: with glibc a null handle means RTLD_DEFAULT, and the lookup
  // would search the program's global scope instead of failing. A failed ASSERT returns only from
  // this helper, so the calling test goes on to its next export.
  ASSERT_NE(sharedLibrary(), nullptr) << dlerror();
  auto* shared = reinterpret_cast<F*>(dlsym(sharedLibrary(), name.c_str()));
  ASSERT_NE(shared, nullptr) << name;
  // Were both pointers the same function, the sweep would compare the archive with itself and pass
  // whatever the shared library does.
  ASSERT_NE(shared, archive) << name << " resolves to the archive's definition";
  QXV_SEEDED_RNG(rng);
  EXPECT_TRUE(SweepTwins(
      name, shapes, [=](const TwinCall& a) { return call(archive, a); },
      [=](const TwinCall& a) { return call(shared, a); }, rng, TwinOptions{Coverage::Quick}));
}
// #fn becomes the dlsym key, so fn must be the export's plain identifier, not a variable holding a
// pointer. A braced shape list needs parentheses around it, because the preprocessor splits at
// commas inside braces; the variadic tail lets a lambda containing commas through.
#define QXV_EXPECT_SAME(fn, shapes, ...) expectSameAsArchive(#fn, fn, shapes, __VA_ARGS__)

using CopyExport = qxvStatus(const qxv8u*, qxv32s, qxv8u*, qxv32s);
using HpelExport = qxvStatus(const qxv8u*, qxv32s, qxv8u*, qxv32s, qxv32s, qxv32s);

// (pSrc, srcStep, pDst, dstStep) on the first two planes.
auto twoPlanes() {
  return [](CopyExport* f, const TwinCall& a) { return f(a.ptr[0], a.step[0], a.ptr[1], a.step[1]); };
}

TEST(SharedLibrary, FullSampleCopiesAndInPlaceAverages) {
  QXV_EXPECT_SAME(qxviCopy8x8_8u_C1R, (std::vector{in8u(8, 8), out8u(8, 8)}), twoPlanes());
  QXV_EXPECT_SAME(qxviCopy16x16_8u_C1R, (std::vector{in8u(16, 16), out8u(16, 16)}), twoPlanes());
  QXV_EXPECT_SAME(qxviAverage8x8_8u_C1IR, (std::vector{in8u(8, 8), inOut8u(8, 8)}), twoPlanes());
  QXV_EXPECT_SAME(qxviAverage16x16_8u_C1IR, (std::vector{in8u(16, 16), inOut8u(16, 16)}), twoPlanes());
  using Average3 = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv8u*, qxv32s);
  const auto three = [](Average3* f, const TwinCall& a) {
    return f(a.ptr[0], a.step[0], a.ptr[1], a.step[1], a.ptr[2], a.step[2]);
  };
  QXV_EXPECT_SAME(qxviAverage8x8_8u_C1R, (std::vector{in8u(8, 8), in8u(8, 8), out8u(8, 8)}), three);
  QXV_EXPECT_SAME(qxviAverage16x16_8u_C1R, (std::vector{in8u(16, 16), in8u(16, 16), out8u(16, 16)}), three);
}

TEST(SharedLibrary, EverySlotOfTheHalfSampleEntries) {
  struct Entry {
    // The name is kept beside the pointer because QXV_EXPECT_SAME would stringise e.archive, not
    // the export's name. The two must agree, since the shared side is looked up by name alone.
    const char* name;
    HpelExport* archive;
    int w, h;
    // True for the averaging entries, which read their destination as well, so that plane has to
    // be inOut8u instead of out8u.
    bool inPlace;
  };
  const Entry entries[] = {
      {"qxviCopy16x16HP_8u_C1R", qxviCopy16x16HP_8u_C1R, 16, 16, false},
      {"qxviCopy16x8HP_8u_C1R", qxviCopy16x8HP_8u_C1R, 16, 8, false},
      {"qxviCopy8x4HP_8u_C1R", qxviCopy8x4HP_8u_C1R, 8, 4, false},
      {"qxviCopy8x8HP_8u_C1R", qxviCopy8x8HP_8u_C1R, 8, 8, false},
      {"qxviInterpolateAverage16x16_8u_C1IR", qxviInterpolateAverage16x16_8u_C1IR, 16, 16, true},
      {"qxviInterpolateAverage16x8_8u_C1IR", qxviInterpolateAverage16x8_8u_C1IR, 16, 8, true},
      {"qxviInterpolateAverage8x4_8u_C1IR", qxviInterpolateAverage8x4_8u_C1IR, 8, 4, true},
      {"qxviInterpolateAverage8x8_8u_C1IR", qxviInterpolateAverage8x8_8u_C1IR, 8, 8, true},
  };
  for (const Entry& e : entries)
    for (int hpelPos = 0; hpelPos < 4; ++hpelPos)
      for (int rc = 0; rc < 2; ++rc) {
        SCOPED_TRACE(std::string(e.name) + " hpelPos " + std::to_string(hpelPos) + " roundControl " +
                     std::to_string(rc));
        // The source shape depends on hpelPos, while rc changes only the argument. 8 entries, 4
        // positions and 2 rounding values make 64 sweeps.
        const std::vector<TwinArg> shapes = {hpelSource(e.w, e.h, hpelPos),
                                             e.inPlace ? inOut8u(e.w, e.h) : out8u(e.w, e.h)};
        expectSameAsArchive(e.name, e.archive, shapes, [hpelPos, rc](HpelExport* f, const TwinCall& a) {
          return f(a.ptr[0], a.step[0], a.ptr[1], a.step[1], hpelPos, rc);
        });
      }
}

TEST(SharedLibrary, ResidualAdditions) {
  using AddExport = qxvStatus(const qxv16s*, qxv32s, qxv8u*, qxv32s);
  QXV_EXPECT_SAME(qxviAdd8x8_16s8u_C1IRS, (std::vector{residual8x8(), inOut8u(8, 8)}),
                  [](AddExport* f, const TwinCall& a) { return f(a.p<qxv16s>(0), a.step[0], a.ptr[1], a.step[1]); });
  using AddCExport = qxvStatus(qxv16s, qxv8u*, qxv32s);
  // The five values fit qxv16s, so the cast keeps them. Added to a pixel of 0 to 255, -300 gives
  // at most -45 and 32767 at least 32767, both outside the byte range for every pixel, while 77
  // leaves it only for pixels above 178.
  for (int value : {-300, -1, 0, 77, 32767})
    QXV_EXPECT_SAME(qxviAddC8x8_16s8u_C1IR, std::vector{inOut8u(8, 8)}, [value](AddCExport* f, const TwinCall& a) {
      return f(static_cast<qxv16s>(value), a.ptr[0], a.step[0]);
    });
  using AddHPExport = qxvStatus(const qxv16s*, qxv32s, const qxv8u*, qxv32s, qxv8u*, qxv32s, qxv32s, qxv32s);
  for (int hpelPos = 0; hpelPos < 4; ++hpelPos)
    for (int rc = 0; rc < 2; ++rc)
      QXV_EXPECT_SAME(qxviAdd8x8HP_16s8u_C1RS,
                      (std::vector{residual8x8(), hpelSource(8, 8, hpelPos), out8u(8, 8)}),
                      [hpelPos, rc](AddHPExport* f, const TwinCall& a) {
                        return f(a.p<qxv16s>(0), a.step[0], a.ptr[1], a.step[1], a.ptr[2], a.step[2], hpelPos, rc);
                      });
}

TEST(SharedLibrary, DifferencesAndSums) {
  using Sub8 = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv16s*, qxv32s);
  using Sub16 = qxvStatus(const qxv16u*, qxv32s, const qxv16u*, qxv32s, qxv16s*, qxv32s);
  const auto sub8 = [](Sub8* f, const TwinCall& a) {
    return f(a.ptr[0], a.step[0], a.ptr[1], a.step[1], a.p<qxv16s>(2), a.step[2]);
  };
  const auto sub16 = [](Sub16* f, const TwinCall& a) {
    return f(a.p<qxv16u>(0), a.step[0], a.p<qxv16u>(1), a.step[1], a.p<qxv16s>(2), a.step[2]);
  };
  for (int n : {4, 8, 16}) {
    const std::vector<TwinArg> shapes = {in8u(n, n), in8u(n, n), out16s(n, n)};
    if (n == 4) QXV_EXPECT_SAME(qxviSub4x4_8u16s_C1R, shapes, sub8);
    if (n == 8) QXV_EXPECT_SAME(qxviSub8x8_8u16s_C1R, shapes, sub8);
    if (n == 16) QXV_EXPECT_SAME(qxviSub16x16_8u16s_C1R, shapes, sub8);
  }
  QXV_EXPECT_SAME(qxviSub4x4_16u16s_C1R, (std::vector{in16u(4, 4), in16u(4, 4), out16s(4, 4)}), sub16);
  QXV_EXPECT_SAME(qxviSub8x8_16u16s_C1R, (std::vector{in16u(8, 8), in16u(8, 8), out16s(8, 8)}), sub16);
  using SubSAD = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv16s*, qxv32s, qxv32s*);
  // The last shape is the single qxv32s result seen as 4 bytes in one row; the export has no step
  // parameter for it.
  QXV_EXPECT_SAME(qxviSubSAD8x8_8u16s_C1R, (std::vector{in8u(8, 8), in8u(8, 8), out16s(8, 8), out8u(4, 1)}),
                  [](SubSAD* f, const TwinCall& a) {
                    return f(a.ptr[0], a.step[0], a.ptr[1], a.step[1], a.p<qxv16s>(2), a.step[2], a.p<qxv32s>(3));
                  });

  using Sums8 = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv16s*, qxv16s*);
  using Sums16 = qxvStatus(const qxv16u*, qxv32s, const qxv16u*, qxv32s, qxv32s*, qxv16s*);
  // The second round passes null for the differences, and both libraries must still agree. The
  // plane stays in the shapes, so the indices of later planes do not move.
  for (bool withDiff : {true, false}) {
    SCOPED_TRACE(withDiff ? "with differences" : "sums only");
    const auto sums8 = [withDiff](Sums8* f, const TwinCall& a) {
      return f(a.ptr[0], a.step[0], a.ptr[1], a.step[1], a.p<qxv16s>(2), withDiff ? a.p<qxv16s>(3) : nullptr);
    };
    const auto sums16 = [withDiff](Sums16* f, const TwinCall& a) {
      return f(a.p<qxv16u>(0), a.step[0], a.p<qxv16u>(1), a.step[1], a.p<qxv32s>(2),
               withDiff ? a.p<qxv16s>(3) : nullptr);
    };
    // Output sizes are in bytes: 16x16 holds 16 blocks of 4x4, so 16 sums of 2 bytes make 32, and
    // 16 * 16 differences of 2 bytes make 512. An 8x8 area holds 4 such blocks, hence 8 and 128
    // below.
    QXV_EXPECT_SAME(qxviSumsDiff16x16Blocks4x4_8u16s_C1,
                    (std::vector{in8u(16, 16), in8u(16, 16), out8u(32, 1), out8u(512, 1)}), sums8);
    QXV_EXPECT_SAME(qxviSumsDiff8x8Blocks4x4_8u16s_C1, (std::vector{in8u(8, 8), in8u(8, 8), out8u(8, 1), out8u(128, 1)}),
                    sums8);
    // The sums are 32-bit here, so 16 of them take 64 bytes, while the differences stay 16-bit.
    // The source steps are halved, unlike in the qxviSub 16u sweeps above, so shapes cannot be
    // shared between the two.
    QXV_EXPECT_SAME(qxviSumsDiff16x16Blocks4x4_16u32s_C1R,
                    (std::vector{in16u(16, 16).halvedSteps(), in16u(16, 16).halvedSteps(), out8u(64, 1),
                                 out8u(512, 1)}),
                    sums16);
    QXV_EXPECT_SAME(qxviSumsDiff8x8Blocks4x4_16u32s_C1R,
                    (std::vector{in16u(8, 8).halvedSteps(), in16u(8, 8).halvedSteps(), out8u(16, 1), out8u(128, 1)}),
                    sums16);
    using C2P2 = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv16s*, qxv16s*,
                           qxv16s*, qxv16s*);
    QXV_EXPECT_SAME(qxviSumsDiff8x8Blocks4x4_8u16s_C2P2,
                    (std::vector{in8u(16, 8), in8u(8, 8), in8u(8, 8), out8u(8, 1), out8u(128, 1), out8u(8, 1),
                                 out8u(128, 1)}),
                    [withDiff](C2P2* f, const TwinCall& a) {
                      // Sums and differences alternate: planes 3 and 4 form one result pair, 5 and
                      // 6 the other. Both difference pointers go null together.
                      return f(a.ptr[0], a.step[0], a.ptr[1], a.step[1], a.ptr[2], a.step[2], a.p<qxv16s>(3),
                               withDiff ? a.p<qxv16s>(4) : nullptr, a.p<qxv16s>(5),
                               withDiff ? a.p<qxv16s>(6) : nullptr);
                    });
  }
}

// A null pointer in any checked position: the same refusal from both, and
// the destination untouched.
TEST(SharedLibrary, NullPointersAreRefusedAsInTheArchive) {
  ASSERT_NE(sharedLibrary(), nullptr) << dlerror();
  alignas(16) qxv8u src[32 * 32] = {}, dst[32 * 32];
  alignas(16) qxv16s res[16 * 16] = {};
  // The destination starts as a non-zero pattern, so a write of zeros, which is what src and res
  // hold, would show as a change in the final check.
  for (auto& d : dst) d = 0x5A;
  auto* copy = reinterpret_cast<HpelExport*>(dlsym(sharedLibrary(), "qxviCopy8x8HP_8u_C1R"));
  auto* add = reinterpret_cast<decltype(&qxviAdd8x8_16s8u_C1IRS)>(dlsym(sharedLibrary(), "qxviAdd8x8_16s8u_C1IRS"));
  auto* sums = reinterpret_cast<decltype(&qxviSumsDiff8x8Blocks4x4_8u16s_C1)>(
      dlsym(sharedLibrary(), "qxviSumsDiff8x8Blocks4x4_8u16s_C1"));
  ASSERT_TRUE(copy && add && sums);
  // slot packs both arguments, position in the upper bits and rounding in the lowest: slot 5 gives
  // hpelPos 2 and roundControl 1.
  for (int slot = 0; slot < 8; ++slot) {
    // The archive is asked at slot 0 each time, so the refusal must also be the same at every slot
    // of the shared entry.
    EXPECT_EQ(copy(nullptr, 32, dst, 32, slot >> 1, slot & 1), qxviCopy8x8HP_8u_C1R(nullptr, 32, dst, 32, 0, 0));
    EXPECT_EQ(copy(src, 32, nullptr, 32, slot >> 1, slot & 1), qxvStatusMissingPointer);
  }
  EXPECT_EQ(add(nullptr, 16, dst, 32), qxvStatusMissingPointer);
  EXPECT_EQ(add(res, 16, nullptr, 32), qxvStatusMissingPointer);
  // A valid differences pointer does not make up for missing sums.
  EXPECT_EQ(sums(src, 32, src, 32, nullptr, res), qxvStatusMissingPointer);
  EXPECT_EQ(sums(nullptr, 32, src, 32, res, res), qxvStatusMissingPointer);
  for (auto d : dst) ASSERT_EQ(d, 0x5A);
  for (auto r : res) ASSERT_EQ(r, 0);
}

}  // namespace
