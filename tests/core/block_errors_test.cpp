// Null pointers: every block primitive returns -8 for each of its checked
// pointers set to null, and leaves every buffer untouched.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"

namespace {

using namespace qxvtest;

// One byte step serves every stepped argument in the table. The widest block row, 16 samples of
// two bytes, takes 32 bytes and so fits.
constexpr int kStep = 64;
// Must exceed the highest index used in the table, which is p[6] in the two-component row.
constexpr int kBuffers = 7;

using Ptrs = std::vector<uint8_t*>;

// One primitive under test. call receives all kBuffers pointers and takes the ones it needs, so
// functions with different signatures share one test body.
struct NullCase {
  const char* name;
  int checked;  // p[0 .. checked - 1] are the checked pointers; later ones are optional
  std::function<qxvStatus(const Ptrs&)> call;
};

// The buffers are plain bytes, and this gives them the element type a primitive expects. A null
// pointer stays null through the cast, which the test depends on.
template <class T>
T* as(uint8_t* p) {
  return reinterpret_cast<T*>(p);
}

// In each row the checked pointers must occupy the lowest indices, because the test nulls p[0] up
// to p[checked - 1]. The literal trailing arguments have to be values the primitive accepts, since
// the test ends with a call that must succeed. Names also serve as test names, so they have to be
// unique.
const NullCase kCases[] = {
    {"Copy8x8_8u_C1R", 2, [](const Ptrs& p) { return qxviCopy8x8_8u_C1R(p[0], kStep, p[1], kStep); }},
    {"Copy16x16_8u_C1R", 2, [](const Ptrs& p) { return qxviCopy16x16_8u_C1R(p[0], kStep, p[1], kStep); }},
    {"Copy16x16HP_8u_C1R", 2, [](const Ptrs& p) { return qxviCopy16x16HP_8u_C1R(p[0], kStep, p[1], kStep, 3, 1); }},
    {"Copy16x8HP_8u_C1R", 2, [](const Ptrs& p) { return qxviCopy16x8HP_8u_C1R(p[0], kStep, p[1], kStep, 1, 0); }},
    {"Copy8x4HP_8u_C1R", 2, [](const Ptrs& p) { return qxviCopy8x4HP_8u_C1R(p[0], kStep, p[1], kStep, 2, 1); }},
    {"Copy8x8HP_8u_C1R", 2, [](const Ptrs& p) { return qxviCopy8x8HP_8u_C1R(p[0], kStep, p[1], kStep, 0, 0); }},
    {"Add8x8_16s8u_C1IRS", 2,
     [](const Ptrs& p) { return qxviAdd8x8_16s8u_C1IRS(as<qxv16s>(p[0]), kStep, p[1], kStep); }},
    {"Add8x8HP_16s8u_C1RS", 3,
     [](const Ptrs& p) { return qxviAdd8x8HP_16s8u_C1RS(as<qxv16s>(p[0]), kStep, p[1], kStep, p[2], kStep, 3, 0); }},
    {"AddC8x8_16s8u_C1IR", 1, [](const Ptrs& p) { return qxviAddC8x8_16s8u_C1IR(100, p[0], kStep); }},
    {"Average8x8_8u_C1IR", 2, [](const Ptrs& p) { return qxviAverage8x8_8u_C1IR(p[0], kStep, p[1], kStep); }},
    {"Average16x16_8u_C1IR", 2, [](const Ptrs& p) { return qxviAverage16x16_8u_C1IR(p[0], kStep, p[1], kStep); }},
    {"Average8x8_8u_C1R", 3,
     [](const Ptrs& p) { return qxviAverage8x8_8u_C1R(p[0], kStep, p[1], kStep, p[2], kStep); }},
    {"Average16x16_8u_C1R", 3,
     [](const Ptrs& p) { return qxviAverage16x16_8u_C1R(p[0], kStep, p[1], kStep, p[2], kStep); }},
    {"InterpolateAverage16x16_8u_C1IR", 2,
     [](const Ptrs& p) { return qxviInterpolateAverage16x16_8u_C1IR(p[0], kStep, p[1], kStep, 3, 0); }},
    {"InterpolateAverage16x8_8u_C1IR", 2,
     [](const Ptrs& p) { return qxviInterpolateAverage16x8_8u_C1IR(p[0], kStep, p[1], kStep, 1, 1); }},
    {"InterpolateAverage8x4_8u_C1IR", 2,
     [](const Ptrs& p) { return qxviInterpolateAverage8x4_8u_C1IR(p[0], kStep, p[1], kStep, 2, 0); }},
    {"InterpolateAverage8x8_8u_C1IR", 2,
     [](const Ptrs& p) { return qxviInterpolateAverage8x8_8u_C1IR(p[0], kStep, p[1], kStep, 0, 1); }},
    {"Sub4x4_8u16s_C1R", 3,
     [](const Ptrs& p) { return qxviSub4x4_8u16s_C1R(p[0], kStep, p[1], kStep, as<qxv16s>(p[2]), kStep); }},
    {"Sub8x8_8u16s_C1R", 3,
     [](const Ptrs& p) { return qxviSub8x8_8u16s_C1R(p[0], kStep, p[1], kStep, as<qxv16s>(p[2]), kStep); }},
    {"Sub16x16_8u16s_C1R", 3,
     [](const Ptrs& p) { return qxviSub16x16_8u16s_C1R(p[0], kStep, p[1], kStep, as<qxv16s>(p[2]), kStep); }},
    {"Sub4x4_16u16s_C1R", 3,
     [](const Ptrs& p) {
       return qxviSub4x4_16u16s_C1R(as<qxv16u>(p[0]), kStep, as<qxv16u>(p[1]), kStep, as<qxv16s>(p[2]), kStep);
     }},
    {"Sub8x8_16u16s_C1R", 3,
     [](const Ptrs& p) {
       return qxviSub8x8_16u16s_C1R(as<qxv16u>(p[0]), kStep, as<qxv16u>(p[1]), kStep, as<qxv16s>(p[2]), kStep);
     }},
    {"SubSAD8x8_8u16s_C1R", 4,
     [](const Ptrs& p) {
       // The output for the sum is a checked pointer as well, which makes four.
       return qxviSubSAD8x8_8u16s_C1R(p[0], kStep, p[1], kStep, as<qxv16s>(p[2]), kStep, as<qxv32s>(p[3]));
     }},
    {"SumsDiff16x16Blocks4x4_8u16s_C1", 3,
     [](const Ptrs& p) {
       // p[3] is the optional difference block. It lies beyond the checked count of 3, so it is
       // never nulled here, and it is still compared for stray writes.
       return qxviSumsDiff16x16Blocks4x4_8u16s_C1(p[0], kStep, p[1], kStep, as<qxv16s>(p[2]), as<qxv16s>(p[3]));
     }},
    {"SumsDiff8x8Blocks4x4_8u16s_C1", 3,
     [](const Ptrs& p) {
       return qxviSumsDiff8x8Blocks4x4_8u16s_C1(p[0], kStep, p[1], kStep, as<qxv16s>(p[2]), as<qxv16s>(p[3]));
     }},
    {"SumsDiff16x16Blocks4x4_16u32s_C1R", 3,
     [](const Ptrs& p) {
       return qxviSumsDiff16x16Blocks4x4_16u32s_C1R(as<qxv16u>(p[0]), kStep, as<qxv16u>(p[1]), kStep, as<qxv32s>(p[2]),
                                                    as<qxv16s>(p[3]));
     }},
    {"SumsDiff8x8Blocks4x4_16u32s_C1R", 3,
     [](const Ptrs& p) {
       return qxviSumsDiff8x8Blocks4x4_16u32s_C1R(as<qxv16u>(p[0]), kStep, as<qxv16u>(p[1]), kStep, as<qxv32s>(p[2]),
                                                  as<qxv16s>(p[3]));
     }},
    // Checked in the order pSrcUV, pPredU, pSumsU, pPredV, pSumsV.
    {"SumsDiff8x8Blocks4x4_8u16s_C2P2", 5,
     [](const Ptrs& p) {
       // The buffer indices follow the order of the checks and not that of the parameters: p[2] is
       // the U sums, p[3] the V prediction and p[4] the V sums. The two optional difference blocks
       // go last, as p[5] and p[6], so that the five checked pointers stay contiguous from p[0].
       return qxviSumsDiff8x8Blocks4x4_8u16s_C2P2(p[0], kStep, p[1], kStep, p[3], kStep, as<qxv16s>(p[2]),
                                                  as<qxv16s>(p[5]), as<qxv16s>(p[4]), as<qxv16s>(p[6]));
     }},
};

// GoogleTest finds this overload through the namespace of NullCase and prints the name for a
// parameter, where it would otherwise dump the bytes of the struct.
void PrintTo(const NullCase& c, std::ostream* os) { *os << c.name; }

// The fixture has no state of its own; the parameter carries all that varies between the tests.
class NullPointers : public ::testing::TestWithParam<NullCase> {};

// A primitive with 3 checked pointers is called five times: with p[0], p[1] and p[2] null in turn,
// with all three null, and with none. The last call shows that the other arguments are acceptable,
// so the earlier error status came from the null pointers.
TEST_P(NullPointers, EachCheckedPointerGivesMinus8AndNothingChanges) {
  QXV_SEEDED_RNG(rng);
  const NullCase& c = GetParam();
  // The planes are held by pointer, so growth of the vector moves the owners alone and the origins
  // collected in all stay valid.
  std::vector<std::unique_ptr<GuardedPlane<uint8_t>>> buffers;
  Ptrs all;
  for (int i = 0; i < kBuffers; ++i) {
    // The step equals the width, so the 32 rows form 2048 contiguous bytes. That also holds the
    // outputs that take no step, the largest being 256 differences of two bytes, or 512 bytes.
    buffers.push_back(std::make_unique<GuardedPlane<uint8_t>>(kStep, 32, kStep));
    all.push_back(buffers.back()->origin());
  }
  // One null pointer at a time, then all checked pointers null.
  for (int nulls = 0; nulls <= c.checked; ++nulls) {
    // Starts again from the full set, so a pointer nulled in an earlier pass is valid again in
    // this one.
    Ptrs p = all;
    // With checked equal to 2, nulls = 0 clears p[0], nulls = 1 clears p[1], and nulls = 2 clears
    // both.
    for (int i = 0; i < c.checked; ++i)
      if (nulls == c.checked || i == nulls) p[i] = nullptr;
    std::vector<std::vector<uint8_t>> before;
    for (auto& b : buffers) {
      // The contents are renewed before each call and the snapshot is taken after that, so the
      // comparison below covers this call and no other.
      b->fillRandom(rng, 0, 255);
      before.push_back(b->snapshot());
    }
    EXPECT_EQ(c.call(p), qxvStatusMissingPointer)
        << c.name << (nulls == c.checked ? ", all checked pointers null" : ", null pointer ") << nulls;
    // All the buffers are compared, including those the primitive does not take and those whose
    // pointer was replaced by null.
    for (int i = 0; i < kBuffers; ++i) {
      EXPECT_EQ(buffers[i]->snapshot(), before[i]) << c.name << ": buffer " << i << " changed";
      EXPECT_TRUE(buffers[i]->intact()) << c.name;
    }
  }
  // With every pointer given the call succeeds.
  EXPECT_EQ(c.call(all), qxvStatusOk) << c.name;
}

// Uses the row name as the test suffix, so a failing primitive can be read from the test name and
// selected by a filter. GoogleTest accepts letters, digits and underscores here and rejects
// duplicates.
INSTANTIATE_TEST_SUITE_P(Block, NullPointers, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
