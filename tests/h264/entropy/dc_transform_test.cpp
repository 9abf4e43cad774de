// Luma and chroma DC transforms: the inverse members against the standard's
// DC equations (8.5.10, 8.5.11) for every QP, the forward members against the
// quantiser formula, the agreements between members (built-in and caller
// scales, 16 and 32 bits, forward then inverse), the SIMD kernels against
// their scalar twins, the level-overflow rules and the argument checks.
#include "h264/entropy/dc_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/compare.h"
#include "support/guarded.h"
#include "support/h264_ref_inverse.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;

using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::h264ref;

// DC block layouts, with the width first: C2x4 has two columns and four rows. C2x2 serves 4:2:0
// chroma, C2x4 serves 4:2:2 chroma and L4x4 serves luma. Reference transforms, expected constants
// and buffer lengths are all chosen by this value.
enum class Shape { C2x2, C2x4, L4x4 };

// Must stay equal to rows times cols, since blocks are sized with one and transformed with the
// others.
int count(Shape s) { return s == Shape::C2x2 ? 4 : s == Shape::C2x4 ? 8 : 16; }
int rows(Shape s) { return s == Shape::C2x2 ? 2 : 4; }
int cols(Shape s) { return s == Shape::L4x4 ? 4 : 2; }
// The quantiser the scale, the shift and the table row use (QP' for 4:2:2).
int effectiveQp(Shape s, int qp) { return s == Shape::C2x4 ? qp + 3 : qp; }
// 16 x normAdjust4x4(m, 0, 0): the flat LevelScale4x4 of the DC position.
int64_t flatDCLevelScale(Shape s, int qp) { return ref::levelScale4x4(effectiveQp(s, qp) % 6, 0, 0); }

// Here qp is the value the member itself receives, while ls00 must already belong to effectiveQp.
// The range argument may be null when only the result is wanted.
void refInverse(Shape s, const int64_t* c, int qp, int64_t ls00, int64_t* out, ref::Range* range) {
  if (s == Shape::C2x2) ref::chromaDC420(c, qp, ls00, out, range);
  if (s == Shape::C2x4) ref::chromaDC422(c, qp, ls00, out, range);
  if (s == Shape::L4x4) ref::lumaDC(c, qp, ls00, out, range);
}

// A random DC block, sparse or dense, whose values sum in magnitude to at
// most `sumLimit` (so that every partial Hadamard sum stays within it) and
// for which `accept` holds; magnitudes shrink until it does.
std::vector<int64_t> drawBlock(Rng& rng, int n, int64_t sumLimit, const std::function<bool(const int64_t*)>& accept) {
  std::vector<int64_t> c(n);
  // Each of the n values gets at most an equal share of the limit, so 32767 over 16 values allows
  // 2047 each. The random shift spreads the blocks over many sizes and may bring the magnitude
  // down to 0.
  int64_t mag = (sumLimit / n) >> rng.range(0, 12);
  // Out of four, this many values are drawn on average. A density of 4 fills the block, although a
  // drawn value can still be 0.
  const int density = static_cast<int>(rng.range(1, 4));
  // Halving brings the magnitude to 0 in the end, and then the block is all zero. The loop ends
  // only if accept takes that block, so a predicate that refuses zeros would hang the test.
  for (;;) {
    for (int64_t& v : c) v = rng.range(0, 3) < density ? rng.range(-mag, mag) : 0;
    if (accept(c.data())) return c;
    mag /= 2;
  }
}

// ---------------------------------------------------------------------------
// Inverse members.

struct InvMember {
  const char* name;
  Shape shape;
  // Selects call32 and the 32-bit kernels over the 16-bit ones. The pointers of the other width
  // are null and must not be called.
  bool wide;
  // Set for members without a scale parameter. Their wrappers drop the third argument, so a scale
  // passed to them has no effect.
  bool builtIn;
  // Largest QP the member accepts. The sweeps run up to it, and the argument test expects a
  // refusal one above it.
  int maxQp;
  // The last parameter points to the caller's DC scale, and null selects the flat default.
  qxvStatus (*call16)(int16_t*, int, const int16_t*);
  qxvStatus (*call32)(int32_t*, int, const int16_t*);
  // Null where the table names no kernel pair, in which case the kernel test passes over the
  // member.
  ownInvDC16sKernel *simd16, *scalar16;
  ownInvDC32sKernel *simd32, *scalar32;
};

// Later tests pick entries by index: 0 and 1 are the built-in chroma and luma members, then come
// narrow and wide pairs for 2x2 (2, 3), 2x4 (4, 5) and 4x4 (6, 7). New entries belong at the end,
// or those tests would compare the wrong members.
const InvMember kInvMembers[] = {
    {"TransformDequantChromaDC_16s", Shape::C2x2, false, true, 51,
     [](int16_t* p, int qp, const int16_t*) { return qxviTransformDequantChromaDC_H264_16s_C1I(p, qp); }, nullptr,
     nullptr, nullptr, nullptr, nullptr},
    {"TransformDequantLumaDC_16s", Shape::L4x4, false, true, 51,
     [](int16_t* p, int qp, const int16_t*) { return qxviTransformDequantLumaDC_H264_16s_C1I(p, qp); }, nullptr,
     nullptr, nullptr, nullptr, nullptr},
    {"TransformQuantInvChromaDC2x2_16s", Shape::C2x2, false, false, 39,
     qxviTransformQuantInvChromaDC2x2_H264_16s_C1I, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"TransformQuantInvChromaDC2x2_32s", Shape::C2x2, true, false, 75, nullptr,
     qxviTransformQuantInvChromaDC2x2_H264_32s_C1I, nullptr, nullptr, ownqxviTransformQuantInvChromaDC2x2_H264_32s,
     ownqxviTransformQuantInvChromaDC2x2_H264_32s_scalar},
    {"TransformQuantInvChromaDC2x4_16s", Shape::C2x4, false, false, 39,
     qxviTransformQuantInvChromaDC2x4_H264_16s_C1I, nullptr, ownqxviTransformQuantInvChromaDC2x4_H264_16s,
     ownqxviTransformQuantInvChromaDC2x4_H264_16s_scalar, nullptr, nullptr},
    {"TransformQuantInvChromaDC2x4_32s", Shape::C2x4, true, false, 75, nullptr,
     qxviTransformQuantInvChromaDC2x4_H264_32s_C1I, nullptr, nullptr, ownqxviTransformQuantInvChromaDC2x4_H264_32s,
     ownqxviTransformQuantInvChromaDC2x4_H264_32s_scalar},
    {"TransformQuantInvLumaDC4x4_16s", Shape::L4x4, false, false, 51,
     qxviTransformQuantInvLumaDC4x4_H264_16s_C1I, nullptr, ownqxviTransformQuantInvLumaDC4x4_H264_16s,
     ownqxviTransformQuantInvLumaDC4x4_H264_16s_scalar, nullptr, nullptr},
    {"TransformQuantInvLumaDC4x4_32s", Shape::L4x4, true, false, 87, nullptr,
     qxviTransformQuantInvLumaDC4x4_H264_32s_C1I, nullptr, nullptr, ownqxviTransformQuantInvLumaDC4x4_H264_32s,
     ownqxviTransformQuantInvLumaDC4x4_H264_32s_scalar},
};

// Runs an inverse export on c and returns its output widened.
std::vector<int64_t> runInverse(const InvMember& m, const int64_t* c, int qp, const int16_t* ls) {
  const int n = count(m.shape);
  std::vector<int64_t> out(n);
  if (m.wide) {
    // The members work in place, so they get a copy. The caller can then feed the same c to a
    // second member.
    int32_t b[16];
    for (int i = 0; i < n; ++i) b[i] = static_cast<int32_t>(c[i]);
    // A fatal assertion needs a function returning void, so a bad status is recorded here and the
    // run goes on.
    EXPECT_EQ(m.call32(b, qp, ls), qxvStatusOk) << m.name;
    for (int i = 0; i < n; ++i) out[i] = b[i];
  } else {
    int16_t b[16];
    for (int i = 0; i < n; ++i) b[i] = static_cast<int16_t>(c[i]);
    EXPECT_EQ(m.call16(b, qp, ls), qxvStatusOk) << m.name;
    for (int i = 0; i < n; ++i) out[i] = b[i];
  }
  return out;
}

// In-range inputs for the member: partial sums and results within its width.
std::vector<int64_t> drawInverseInput(Rng& rng, const InvMember& m, int qp, int64_t ls00) {
  const int64_t hi = m.wide ? std::numeric_limits<int32_t>::max() : 32767;
  // The reference runs on each candidate just to record the range of its intermediate values, and
  // its output is thrown away. Blocks beyond the member's width are refused because there the
  // member saturates or wraps while the reference does not.
  return drawBlock(rng, count(m.shape), hi, [&](const int64_t* c) {
    int64_t out[16];
    ref::Range range;
    refInverse(m.shape, c, qp, ls00, out, &range);
    // The products f x s stay within 32 bits as well.
    int64_t f[16];
    // The transform is repeated to get f itself. The products are formed in 64 bits, so the test
    // against the 32-bit limits cannot overflow.
    ref::hadamard(c, rows(m.shape), cols(m.shape), f);
    for (int i = 0; i < count(m.shape); ++i)
      if (f[i] * ls00 > std::numeric_limits<int32_t>::max() || f[i] * ls00 < std::numeric_limits<int32_t>::min())
        return false;
    // With hi at 32767 this is the full two's complement range, -32768 to 32767.
    return range.within(-hi - 1, hi);
  });
}

TEST(DCTransformInverse, MembersMatchTheStandardForEveryQp) {
  QXV_SEEDED_RNG(rng);
  for (const InvMember& m : kInvMembers)
    for (int qp = 0; qp <= m.maxQp; ++qp)
      for (int rep = 0; rep < 24; ++rep) {
        // Caller scales: a scaling-list weight times normAdjust of the DC.
        const bool caller = !m.builtIn && rep % 2 == 1;
        // A weight of 255 times the largest factor, 18, is 4590, so the cast to 16 bits loses
        // nothing. The factor depends on the effective QP, which for 2x4 blocks is three above the
        // nominal one.
        const int16_t ls = static_cast<int16_t>(caller ? rng.range(1, 255) * ref::normAdjustClass(effectiveQp(m.shape, qp) % 6, 0)
                                                       : 0);
        // When the member gets a null scale it uses its own flat default, so the reference must be
        // given that same value.
        const int64_t ls00 = caller ? ls : flatDCLevelScale(m.shape, qp);
        const std::vector<int64_t> c = drawInverseInput(rng, m, qp, ls00);
        int64_t want[16];
        refInverse(m.shape, c.data(), qp, ls00, want, nullptr);
        // Null and non-null scale pointers alternate here, which covers both ways a caller can
        // choose the scale.
        const std::vector<int64_t> got = runInverse(m, c.data(), qp, caller ? &ls : nullptr);
        for (int i = 0; i < count(m.shape); ++i)
          ASSERT_EQ(got[i], want[i]) << m.name << " QP " << qp << (caller ? " caller scale " : " ") << "at " << i;
      }
}

// The built-in members equal the caller-scale members with the default
// scale, given or not; the 16-bit members equal the 32-bit ones.
TEST(DCTransformInverse, BuiltInDefaultScaleAndWidthsAgree) {
  QXV_SEEDED_RNG(rng);
  const InvMember& chroma = kInvMembers[0];
  const InvMember& luma = kInvMembers[1];
  struct Pair {
    const InvMember &a, &b;
    // When set, both sides get a pointer to the flat default value. The members on side b must
    // then give the same result as with their internal table.
    bool explicitScale;
  };
  const Pair pairs[] = {
      {chroma, kInvMembers[2], false}, {chroma, kInvMembers[2], true}, {luma, kInvMembers[6], false},
      {luma, kInvMembers[6], true},    {kInvMembers[2], kInvMembers[3], false}, {kInvMembers[4], kInvMembers[5], false},
      {kInvMembers[6], kInvMembers[7], true},
  };
  for (const Pair& p : pairs) {
    // The wide members accept more QPs than the narrow ones, so the comparison of the 2x2 pair
    // stops at 39 rather than 75.
    const int maxQp = std::min(p.a.maxQp, p.b.maxQp);
    for (int qp = 0; qp <= maxQp; ++qp)
      for (int rep = 0; rep < 16; ++rep) {
        const int64_t ls00 = flatDCLevelScale(p.a.shape, qp);
        const int16_t ls = static_cast<int16_t>(ls00);
        // The input is drawn to suit side a, which is the narrower one whenever the widths differ.
        // What fits there also fits side b.
        const std::vector<int64_t> c = drawInverseInput(rng, p.a, qp, ls00);
        const std::vector<int64_t> ga = runInverse(p.a, c.data(), qp, p.explicitScale ? &ls : nullptr);
        const std::vector<int64_t> gb = runInverse(p.b, c.data(), qp, p.explicitScale ? &ls : nullptr);
        // Whole vectors are compared after widening, so a 16-bit result can be held directly
        // against a 32-bit one.
        ASSERT_EQ(ga, gb) << p.a.name << " and " << p.b.name << " QP " << qp;
      }
  }
}

// The rules at the quantiser boundaries, from the standard: a lone level 1
// gives f = 1 everywhere.
TEST(DCTransformInverse, ScalingRuleBoundaries) {
  struct Case {
    const InvMember& m;
    int qp;
    int want;
  };
  const Case cases[] = {
      // Luma DC scale 18, 10, 18, 10: (18 + 2) >> 2, (10 + 1) >> 1, (18 + 1) >> 1, 10.
      {kInvMembers[1], 5, 5},
      {kInvMembers[1], 6, 5},
      {kInvMembers[1], 11, 9},
      {kInvMembers[1], 12, 10},
      // 4:2:2 at QP 39 works at QP' 42: 160 << 1.
      {kInvMembers[4], 39, 320},
      {kInvMembers[5], 39, 320},
      // 4:2:0 at QP 29 (q = 4): (288 x 1) >> 1.
      {kInvMembers[2], 29, 144},
      {kInvMembers[0], 29, 144},
  };
  for (const Case& c : cases) {
    // Just element 0 is set. The first Hadamard basis has a plus sign everywhere, so all outputs
    // are equal and a single expected number per case is enough.
    int64_t in[16] = {1};
    const std::vector<int64_t> got = runInverse(c.m, in, c.qp, nullptr);
    for (int64_t v : got) EXPECT_EQ(v, c.want) << c.m.name << " QP " << c.qp;
  }
}

// Outside the 16-bit range each member follows its own widths: the 2x4
// terms saturate one by one and add with wrap-around, the 4x4 butterfly
// saturates at every step, and from q = 6 the products keep their low 16
// bits (32767 x 160 = 5242720 keeps -160).
TEST(DCTransformInverse, SixteenBitWidthsOutOfRange) {
  // 2x4, row 0 = (20000, 20000): the term s_0 = 40000 saturates to 32767 in
  // every even output, the odd outputs are 0. QP 33 works at QP' 36.
  {
    int16_t b[8] = {20000, 20000};
    ASSERT_EQ(qxviTransformQuantInvChromaDC2x4_H264_16s_C1I(b, 33, nullptr), qxvStatusOk);
    // Even indices are the first column, where the row sum saturates. At QP' 36 the product is not
    // shifted, so 32767 x 160 shows its low 16 bits, -160, directly.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b[i], i % 2 == 0 ? -160 : 0) << i;
  }
  // 2x4, every row (16384, 0): four terms of 16384 add to 65536 and wrap to
  // 0 in f0 and f1; the other outputs cancel.
  {
    int16_t b[8] = {16384, 0, 16384, 0, 16384, 0, 16384, 0};
    ASSERT_EQ(qxviTransformQuantInvChromaDC2x4_H264_16s_C1I(b, 3, nullptr), qxvStatusOk);
    // Zeros tell wrap-around from saturation: a sum held at 32767 would leave f0 and f1 with
    // non-zero outputs.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b[i], 0) << i;
  }
  // 4x4, row 0 = (20000, 20000, 0, 0): the row stage copies it into all four
  // rows; within each row x0 + x1 = 40000 saturates to 32767 in columns 0
  // and 1, and x0 - x1 = 0 in columns 2 and 3. QP 36: the product, unshifted.
  {
    int16_t b[16] = {20000, 20000};
    ASSERT_EQ(qxviTransformQuantInvLumaDC4x4_H264_16s_C1I(b, 36, nullptr), qxvStatusOk);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b[i], i % 4 < 2 ? -160 : 0) << i;
  }
}

// ---------------------------------------------------------------------------
// Forward members.

enum class FwdKind { QuantChroma, QuantLuma, FwdChroma, FwdLuma };

// Union of the parameters of the forward exports. Counts and last positions appear in both widths,
// and each wrapper forwards only those its export takes. Source and transform block are untyped,
// so they must point to elements of the width given by FwdMember::wide.
struct FwdArgs {
  void* src;
  void* tblock;
  int qp;
  int32_t* num32;
  int8_t* num8;
  int32_t isIntra;
  int32_t needTransform;
  const int16_t* scan;
  int32_t* last32;
  uint8_t* last8;
  const int16_t* quantScale;
};

struct FwdMember {
  const char* name;
  Shape shape;
  bool wide;
  FwdKind kind;
  int maxQp;
  // A plain function pointer, so the wrappers in the table cannot capture anything and take all
  // they need from FwdArgs.
  qxvStatus (*call)(const FwdArgs&);
};

// MembersAgree and the round trip address entries by index: 0 and 1 are the built-in chroma and
// luma members, and 2 to 7 are narrow and wide pairs for 2x2, 2x4 and 4x4. Reordering would
// silently change what is compared.
const FwdMember kFwdMembers[] = {
    {"TransformQuantChromaDC_16s", Shape::C2x2, false, FwdKind::QuantChroma, 39,
     [](const FwdArgs& a) {
       return qxviTransformQuantChromaDC_H264_16s_C1I(static_cast<int16_t*>(a.src), static_cast<int16_t*>(a.tblock),
                                                      a.qp, a.num8, static_cast<uint8_t>(a.isIntra),
                                                      static_cast<uint8_t>(a.needTransform));
     }},
    {"TransformQuantLumaDC_16s", Shape::L4x4, false, FwdKind::QuantLuma, 51,
     [](const FwdArgs& a) {
       // The luma exports have no intra flag. This agrees with quantConsts, where the luma
       // rounding does not depend on it.
       return qxviTransformQuantLumaDC_H264_16s_C1I(static_cast<int16_t*>(a.src), static_cast<int16_t*>(a.tblock), a.qp,
                                                    a.num8, static_cast<uint8_t>(a.needTransform), a.scan, a.last8);
     }},
    {"TransformQuantFwdChromaDC2x2_16s", Shape::C2x2, false, FwdKind::FwdChroma, 39,
     [](const FwdArgs& a) {
       return qxviTransformQuantFwdChromaDC2x2_H264_16s_C1I(static_cast<int16_t*>(a.src),
                                                            static_cast<int16_t*>(a.tblock), a.qp, a.num32, a.isIntra,
                                                            a.needTransform, a.quantScale);
     }},
    {"TransformQuantFwdChromaDC2x2_32s", Shape::C2x2, true, FwdKind::FwdChroma, 75,
     [](const FwdArgs& a) {
       return qxviTransformQuantFwdChromaDC2x2_H264_32s_C1I(static_cast<int32_t*>(a.src),
                                                            static_cast<int32_t*>(a.tblock), a.qp, a.num32, a.isIntra,
                                                            a.needTransform, a.quantScale);
     }},
    {"TransformQuantFwdChromaDC2x4_16s", Shape::C2x4, false, FwdKind::FwdChroma, 39,
     [](const FwdArgs& a) {
       return qxviTransformQuantFwdChromaDC2x4_H264_16s_C1I(static_cast<int16_t*>(a.src),
                                                            static_cast<int16_t*>(a.tblock), a.qp, a.num32, a.isIntra,
                                                            a.needTransform, a.quantScale);
     }},
    {"TransformQuantFwdChromaDC2x4_32s", Shape::C2x4, true, FwdKind::FwdChroma, 75,
     [](const FwdArgs& a) {
       return qxviTransformQuantFwdChromaDC2x4_H264_32s_C1I(static_cast<int32_t*>(a.src),
                                                            static_cast<int32_t*>(a.tblock), a.qp, a.num32, a.isIntra,
                                                            a.needTransform, a.quantScale);
     }},
    {"TransformQuantFwdLumaDC4x4_16s", Shape::L4x4, false, FwdKind::FwdLuma, 51,
     [](const FwdArgs& a) {
       return qxviTransformQuantFwdLumaDC4x4_H264_16s_C1I(static_cast<int16_t*>(a.src), static_cast<int16_t*>(a.tblock),
                                                          a.qp, a.num32, a.needTransform, a.scan, a.last32,
                                                          a.quantScale);
     }},
    {"TransformQuantFwdLumaDC4x4_32s", Shape::L4x4, true, FwdKind::FwdLuma, 87,
     [](const FwdArgs& a) {
       return qxviTransformQuantFwdLumaDC4x4_H264_32s_C1I(static_cast<int32_t*>(a.src), static_cast<int32_t*>(a.tblock),
                                                          a.qp, a.num32, a.needTransform, a.scan, a.last32,
                                                          a.quantScale);
     }},
};

// The two Quant kinds have no multiplier parameter. Tests must ask here before they expect a
// caller scale to matter, because the wrappers of those kinds drop it.
bool acceptsScale(const FwdMember& m) { return m.kind == FwdKind::FwdChroma || m.kind == FwdKind::FwdLuma; }
bool isLuma(const FwdMember& m) { return m.shape == Shape::L4x4; }

// The quantiser constants as the formulas give them.
struct QuantConsts {
  // A level is (|f| x scale + round) >> shift with the sign of f put back. All three values depend
  // on the QP, and the rounding also on the kind of member.
  int64_t scale, round;
  int shift;
};
QuantConsts quantConsts(const FwdMember& m, int qp, bool intra, const int16_t* quantScale) {
  // Multipliers for the DC position, one for each remainder of the effective QP divided by 6.
  static constexpr int64_t kClassZero[6] = {13107, 11916, 10082, 9362, 8192, 7282};
  const int qq = effectiveQp(m.shape, qp);
  QuantConsts k;
  k.scale = quantScale ? quantScale[0] : kClassZero[qq % 6];
  // The shift grows by one for every six QP steps, and a caller's multiplier starts four bits
  // lower. At QP 12 it is 18 with the built-in multiplier and 14 with a caller's.
  k.shift = qq / 6 + (quantScale ? 12 : 16);
  const int64_t whole = int64_t{1} << k.shift;
  // The roundings are close but not the same, and borderline levels show the difference. With a
  // shift of 16, a third is 65536 / 3 = 21845 while 682 x 32 is 21824. The inter values are 65536
  // / 6 = 10922 and 342 x 32 = 10944. Merging these branches would make exact comparisons fail.
  if (m.kind == FwdKind::QuantLuma || (m.kind == FwdKind::FwdLuma && !quantScale))
    k.round = whole / 3;
  else if (m.kind == FwdKind::FwdLuma)
    k.round = 682 * (whole >> 11);
  else if (m.shape == Shape::C2x4)
    k.round = (intra ? 682 : 342) * (whole >> 11);
  else
    k.round = whole / (intra ? 3 : 6);
  return k;
}

struct FwdExpect {
  int64_t f[16], level[16];
  int32_t count;
  int32_t last;
};
FwdExpect expectForward(const FwdMember& m, const int64_t* c, const int64_t* tblock, int qp, bool intra,
                        bool needTransform, const int16_t* quantScale, const int16_t* scan) {
  // Zero-initialised, so last stays 0 when no level survives or no scan is given.
  FwdExpect e{};
  const int n = count(m.shape);
  // The transform block is read only on the other branch, so callers may pass null for it when
  // needTransform is set.
  if (needTransform) {
    ref::hadamard(c, rows(m.shape), cols(m.shape), e.f);
    // Luma alone is halved after the transform. The shift rounds downwards, so -3 becomes -2 and
    // not -1.
    if (isLuma(m))
      for (int i = 0; i < n; ++i) e.f[i] >>= 1;
  } else {
    std::copy(tblock, tblock + n, e.f);
  }
  const QuantConsts k = quantConsts(m, qp, intra, quantScale);
  int nz = 0;
  for (int i = 0; i < n; ++i) {
    e.level[i] = ref::quantiseLevel(e.f[i], k.scale, k.round, k.shift);
    if (e.level[i] != 0) {
      ++nz;
      // The scan is indexed by raster position and yields a rank, the reverse direction of a
      // zigzag table. The last position is the largest rank among the non-zero levels, whatever
      // order they are met in.
      if (scan && scan[i] > e.last) e.last = scan[i];
    }
  }
  // The sign of the count tells whether the first coefficient is present. FwdLuma judges by the
  // transformed value and the other kinds by the level, so f[0] = 1, which quantises to 0 at QP 0,
  // still makes the FwdLuma count negative if another level exists.
  const bool firstNonZero = m.kind == FwdKind::FwdLuma ? e.f[0] != 0 : e.level[0] != 0;
  e.count = firstNonZero ? -nz : nz;
  return e;
}

// Buffers of one forward call, widened results after it.
struct FwdRun {
  qxvStatus status;
  std::vector<int64_t> src, tblock;
  int32_t count, last;
};
FwdRun runForward(const FwdMember& m, const int64_t* c, const int64_t* tblock, int qp, int32_t intra,
                  int32_t needTransform, const int16_t* quantScale, const int16_t* scan) {
  const int n = count(m.shape);
  // Both widths are filled and the member sees one. The casts to 16 bits may cut large values,
  // which is harmless because the narrow copy is then not the one in use.
  int16_t s16[16], t16[16];
  int32_t s32[16], t32[16];
  for (int i = 0; i < n; ++i) {
    s16[i] = static_cast<int16_t>(c[i]);
    t16[i] = static_cast<int16_t>(tblock[i]);
    s32[i] = static_cast<int32_t>(c[i]);
    t32[i] = static_cast<int32_t>(tblock[i]);
  }
  // 99 can be neither a count, whose magnitude is at most 16, nor a rank from the scans in these
  // tests, so an output that was not written stands out.
  int32_t num32 = 99, last32 = 99;
  int8_t num8 = 99;
  uint8_t last8 = 99;
  FwdArgs a{m.wide ? static_cast<void*>(s32) : s16, m.wide ? static_cast<void*>(t32) : t16, qp, &num32, &num8, intra,
            needTransform, scan, &last32, &last8, quantScale};
  FwdRun r;
  r.status = m.call(a);
  for (int i = 0; i < n; ++i) {
    r.src.push_back(m.wide ? s32[i] : s16[i]);
    r.tblock.push_back(m.wide ? t32[i] : t16[i]);
  }
  // Only the Quant kinds report through the byte outputs. Reading the wrong width would return the
  // fill value.
  r.count = m.kind == FwdKind::QuantChroma || m.kind == FwdKind::QuantLuma ? num8 : num32;
  r.last = m.kind == FwdKind::QuantLuma ? last8 : last32;
  return r;
}

std::vector<int16_t> randomScan(Rng& rng) {
  std::vector<int16_t> s(16);
  std::iota(s.begin(), s.end(), int16_t{0});
  // Swapping keeps the ranks a permutation of 0..15, so the largest rank identifies one
  // coefficient.
  for (int i = 15; i > 0; --i) std::swap(s[i], s[rng.range(0, i)]);
  return s;
}

// In-range forward inputs: the transform within the member's width and every
// level within its limit (2063 for the members that test it).
std::vector<int64_t> drawForwardInput(Rng& rng, const FwdMember& m, int qp, bool intra, const int16_t* qs,
                                      int64_t sumLimit) {
  // Above 2063 the Quant kinds return an overflow status instead of a normal result. For the
  // others the limit is what the output type can hold.
  const int64_t levelLimit = m.kind == FwdKind::QuantChroma || m.kind == FwdKind::QuantLuma ? 2063
                             : m.wide                                                       ? 0x7FFFFFFF
                                                                                            : 32767;
  // Candidates go through the full expected computation. The transform is on, so no transform
  // block is needed, and the scan is null because the last position plays no part in acceptance.
  return drawBlock(rng, count(m.shape), sumLimit, [&](const int64_t* c) {
    const FwdExpect e = expectForward(m, c, nullptr, qp, intra, true, qs, nullptr);
    for (int i = 0; i < count(m.shape); ++i)
      if (e.level[i] > levelLimit || e.level[i] < -levelLimit) return false;
    return true;
  });
}

TEST(DCTransformForward, MembersMatchTheQuantiserFormulaForEveryQp) {
  QXV_SEEDED_RNG(rng);
  for (const FwdMember& m : kFwdMembers)
    for (int qp = 0; qp <= m.maxQp; ++qp)
      for (int rep = 0; rep < 16; ++rep) {
        // Repetitions 3, 7, 11 and 15 supply an already transformed block, and the rest let the
        // member transform.
        const bool intra = rng.coin(), needTransform = rep % 4 != 3;
        const bool caller = acceptsScale(m) && rep % 2 == 1;
        // The upper end equals the largest built-in multiplier, and small values make most levels
        // vanish.
        const int16_t qs = static_cast<int16_t>(rng.range(1, 13107));
        const std::vector<int16_t> scan = randomScan(rng);
        // The sum of magnitudes bounds every Hadamard output, so 2^30 keeps the wide transform
        // within 32 bits and 32767 keeps the narrow one within 16.
        const int64_t sumLimit = m.wide ? (int64_t{1} << 30) : 32767;
        const std::vector<int64_t> c = drawForwardInput(rng, m, qp, intra, caller ? &qs : nullptr, sumLimit);
        // Without the transform, the block to quantise comes in pTBlock.
        std::vector<int64_t> t(count(m.shape));
        ref::hadamard(c.data(), rows(m.shape), cols(m.shape), t.data());
        if (isLuma(m))
          for (int64_t& v : t) v >>= 1;
        // 1234 marks a source that must not be read when the transform is skipped.
        const std::vector<int64_t> src = needTransform ? c : std::vector<int64_t>(c.size(), 1234);
        // 77 marks a transform block that the member must overwrite. The temporary vector lives
        // until the end of this statement, so its data pointer is still valid during the call.
        const FwdRun r = runForward(m, src.data(), needTransform ? std::vector<int64_t>(c.size(), 77).data() : t.data(),
                                    qp, intra, needTransform, caller ? &qs : nullptr, scan.data());
        // The expected result comes from c through the transform in both modes, so quantising a
        // ready block has to give the same levels as transforming first.
        const FwdExpect e = expectForward(m, c.data(), nullptr, qp, intra, true, caller ? &qs : nullptr, scan.data());
        const std::string what = std::string(m.name) + " QP " + std::to_string(qp) + (intra ? " intra" : " inter") +
                                 (caller ? " caller scale" : "") + (needTransform ? "" : " no transform");
        ASSERT_EQ(r.status, qxvStatusOk) << what;
        for (size_t i = 0; i < c.size(); ++i) {
          ASSERT_EQ(r.src[i], e.level[i]) << what << " level " << i;
          // With the transform the block is an output, and without it an input that must come back
          // unchanged. The expected content is t either way.
          ASSERT_EQ(r.tblock[i], t[i]) << what << " transform " << i;
        }
        ASSERT_EQ(r.count, e.count) << what;
        // The chroma members report no last position, so their field still holds the fill value.
        if (isLuma(m)) {
          ASSERT_EQ(r.last, e.last) << what;
        }
      }
}

// The built-in members equal the TransformQuantFwd members with the
// built-in multipliers (the luma count takes its sign from the first level
// instead of the first transformed value); 16 bits equal 32 bits.
TEST(DCTransformForward, MembersAgree) {
  QXV_SEEDED_RNG(rng);
  struct Pair {
    const FwdMember &a, &b;
  };
  const Pair pairs[] = {{kFwdMembers[0], kFwdMembers[2]}, {kFwdMembers[1], kFwdMembers[6]},
                        {kFwdMembers[2], kFwdMembers[3]}, {kFwdMembers[4], kFwdMembers[5]},
                        {kFwdMembers[6], kFwdMembers[7]}};
  for (const Pair& p : pairs)
    for (int qp = 0; qp <= std::min(p.a.maxQp, p.b.maxQp); ++qp)
      for (int rep = 0; rep < 16; ++rep) {
        const bool intra = p.a.kind == FwdKind::QuantLuma || rng.coin();
        // Decided by side a, so the built-in members are compared with a null scale on both sides.
        const bool caller = acceptsScale(p.a) && rep % 2 == 1;
        const int16_t qs = static_cast<int16_t>(rng.range(1, 13107));
        const std::vector<int16_t> scan = randomScan(rng);
        // The limits of side a apply. For the first two pairs every level then stays within 2063,
        // and the overflow status of the Quant members does not get in the way.
        const std::vector<int64_t> c = drawForwardInput(rng, p.a, qp, intra, caller ? &qs : nullptr, 32767);
        const std::vector<int64_t> none(c.size(), 0);
        const FwdRun ra = runForward(p.a, c.data(), none.data(), qp, intra, 1, caller ? &qs : nullptr, scan.data());
        const FwdRun rb = runForward(p.b, c.data(), none.data(), qp, intra, 1, caller ? &qs : nullptr, scan.data());
        const std::string what = std::string(p.a.name) + " and " + p.b.name + " QP " + std::to_string(qp);
        ASSERT_EQ(ra.status, rb.status) << what;
        ASSERT_EQ(ra.src, rb.src) << what;
        ASSERT_EQ(ra.tblock, rb.tblock) << what;
        // A first transformed value that quantises to 0 gives the two luma kinds opposite signs,
        // so only the magnitudes of the counts are compared.
        if (p.a.kind == FwdKind::QuantLuma && p.b.kind == FwdKind::FwdLuma) {
          ASSERT_EQ(std::abs(ra.count), std::abs(rb.count)) << what;
          ASSERT_EQ(ra.last, rb.last) << what;
        } else {
          ASSERT_EQ(ra.count, rb.count) << what;
          if (isLuma(p.a)) {
            ASSERT_EQ(ra.last, rb.last) << what;
          }
        }
      }
}

// Forward then inverse gives back 4 c within the quantisation error: each
// level is off by less than 1, the Hadamard spreads that over the N levels,
// and the multiplier times normAdjust is 2^17 to within 6 / 2^17.
TEST(DCTransformForward, InverseUndoesForwardWithinTheQuantisationBound) {
  QXV_SEEDED_RNG(rng);
  struct Road {
    const FwdMember& fwd;
    const InvMember& inv;
    // 32 for 2x2 and 64 for the larger blocks. It turns an error of one level into an error of the
    // output.
    int64_t divisor;  // dequantisation: ls00 x 2^q / divisor per unit of H L H
  };
  const Road roads[] = {{kFwdMembers[2], kInvMembers[2], 32},
                        {kFwdMembers[0], kInvMembers[0], 32},
                        {kFwdMembers[4], kInvMembers[4], 64},
                        {kFwdMembers[6], kInvMembers[6], 64},
                        {kFwdMembers[1], kInvMembers[1], 64}};
  for (const Road& road : roads)
    for (int qp = 0; qp <= road.fwd.maxQp; ++qp)
      for (int rep = 0; rep < 32; ++rep) {
        const int n = count(road.fwd.shape);
        const bool intra = rng.coin();
        // Small enough that 4 c plus the error stays within 16 bits.
        const std::vector<int64_t> c = drawForwardInput(rng, road.fwd, qp, intra, nullptr, 16000);
        const std::vector<int64_t> none(c.size(), 0);
        const std::vector<int16_t> scan = randomScan(rng);
        const FwdRun f = runForward(road.fwd, c.data(), none.data(), qp, intra, 1, nullptr, scan.data());
        ASSERT_EQ(f.status, qxvStatusOk);
        const std::vector<int64_t> back = runInverse(road.inv, f.src.data(), qp, nullptr);
        const int qq = effectiveQp(road.fwd.shape, qp);
        // The division is rounded up so that the bound is never too tight. For a 2x2 block at QP 0
        // it is 4 x 160 x 1 / 32 = 20.
        const int64_t spread = (n * flatDCLevelScale(road.fwd.shape, qp) * (int64_t{1} << (qq / 6)) + road.divisor - 1) /
                               road.divisor;
        for (int i = 0; i < n; ++i) {
          // The middle term covers multipliers that miss 2^17, such as 10082 x 13 = 131066, which
          // is 6 short. It is 0 for small inputs, and the final 6 leaves slack for integer
          // rounding.
          const int64_t bound = spread + (4 * std::abs(c[i]) * 6) / 131072 + 6;
          ASSERT_LE(std::abs(back[i] - 4 * c[i]), bound)
              << road.fwd.name << " QP " << qp << " at " << i << ": " << back[i] << " for 4 x " << c[i];
        }
      }
}

// ---------------------------------------------------------------------------
// Level overflow (-13) and what is written with it.

TEST(DCTransformForward, LumaLevelOverflowAtTheExactThreshold) {
  // QP 0: (|f| x 13107 + 21845) >> 16 is 2063 for 10318 and 2064 for 10319.
  struct Case {
    int pos;
    int16_t f;
    qxvStatus status;
    // Levels are written in groups of eight and a group is tested before it is stored. An overflow
    // at positions 0 to 7 leaves nothing, and one at 8 to 15 leaves the first eight levels.
    int stored;  // levels written
  };
  const Case cases[] = {{0, 10318, qxvStatusOk, 16},          {0, -10318, qxvStatusOk, 16},
                        {3, 10319, qxvStatusLevelOverflow, 0}, {7, -10319, qxvStatusLevelOverflow, 0},
                        {8, 10319, qxvStatusLevelOverflow, 8}, {15, -10319, qxvStatusLevelOverflow, 8}};
  for (const Case& c : cases)
    for (auto kernel : {ownqxviTransformQuantLumaDC_H264, ownqxviTransformQuantLumaDC_H264_scalar}) {
      int16_t t[16], src[16], scan[16];
      for (int i = 0; i < 16; ++i) {
        // The background runs from -700 to 800 and quantises to at most 160, so only the planted
        // value can overflow.
        t[i] = static_cast<int16_t>(i * 100 - 700);
        src[i] = 5555;
        scan[i] = static_cast<int16_t>(15 - i);
      }
      t[c.pos] = c.f;
      int8_t num = 99;
      uint8_t last = 99;
      // The export's constants for QP 0.
      const qxvStatus s = kernel(src, t, scan, &num, &last, 65536 / 3, 13107, 16, 0);
      EXPECT_EQ(s, c.status) << "f " << c.f << " at " << c.pos;
      for (int i = 0; i < 16; ++i) {
        const int16_t level = static_cast<int16_t>(ref::quantiseLevel(t[i], 13107, 21845, 16));
        // Entries beyond the stored groups must still hold 5555. This shows where the kernel
        // stopped as well as what it wrote.
        EXPECT_EQ(src[i], i < c.stored ? level : 5555) << "f " << c.f << " at " << c.pos << ", level " << i;
      }
      if (c.status == qxvStatusOk) {
        EXPECT_EQ(src[c.pos], c.f > 0 ? 2063 : -2063);
      } else {
        // Count and last position are produced only on success, so after an overflow they keep
        // their fill values.
        EXPECT_EQ(num, 99);
        EXPECT_EQ(last, 99);
      }
      EXPECT_EQ(t[c.pos], c.f) << "the transform block is only read";
    }
  // Through the export with the transform: c0 = 20636 gives f = 10318
  // everywhere (all 16 levels 2063), c0 = 20638 gives 10319 and stores none.
  for (int16_t c0 : {20636, 20638}) {
    int16_t src[16] = {c0}, t[16], scan[16];
    for (int i = 0; i < 16; ++i) scan[i] = static_cast<int16_t>(i);
    int8_t num = 99;
    uint8_t last = 99;
    const qxvStatus s = qxviTransformQuantLumaDC_H264_16s_C1I(src, t, 0, &num, 1, scan, &last);
    // The transform block is complete even when quantisation then fails. Halving the lone DC value
    // gives the same number at every position.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(t[i], c0 / 2) << i;
    if (c0 == 20636) {
      EXPECT_EQ(s, qxvStatusOk);
      for (int16_t v : src) EXPECT_EQ(v, 2063);
      // All 16 levels are non-zero, including the first, which makes the count negative.
      EXPECT_EQ(num, -16);
      EXPECT_EQ(last, 15);
    } else {
      EXPECT_EQ(s, qxvStatusLevelOverflow);
      // Every position overflows, so the first group already fails and the source keeps its input.
      EXPECT_EQ(src[0], c0);
      for (int i = 1; i < 16; ++i) EXPECT_EQ(src[i], 0);
      EXPECT_EQ(num, 99);
      EXPECT_EQ(last, 99);
    }
  }
}

// Chroma stores its four levels and the count, then reports -13; the
// threshold follows from the rounding (1/3 intra, 1/6 inter).
TEST(DCTransformForward, ChromaLevelOverflowStoresThenReports) {
  for (bool intra : {true, false}) {
    const int64_t round = 65536 / (intra ? 3 : 6);
    // Searching for the threshold ties it to the rounding. It comes to 10319 for intra and 10320
    // for inter, whose smaller rounding needs a larger value.
    int16_t threshold = 0;  // the smallest |f| that quantises to 2064
    while (ref::quantiseLevel(threshold, 13107, round, 16) < 2064) ++threshold;
    for (int16_t f : {static_cast<int16_t>(threshold - 1), threshold, static_cast<int16_t>(-threshold)}) {
      // The first value is 0, so the count is positive. The 7 still quantises to 1, since 7 x
      // 13107 plus either rounding lies between 65536 and 131072, and the count is therefore 3.
      int16_t t[4] = {0, f, 7, -900}, src[4] = {1, 2, 3, 4};
      int8_t num = 99;
      // The transform flag is 0, so t is quantised as given and the starting values of src should
      // not matter.
      const qxvStatus s = qxviTransformQuantChromaDC_H264_16s_C1I(src, t, 0, &num, intra, 0);
      const bool over = f == threshold || f == -threshold;
      EXPECT_EQ(s, over ? qxvStatusLevelOverflow : qxvStatusOk) << "f " << f << (intra ? " intra" : " inter");
      for (int i = 0; i < 4; ++i) EXPECT_EQ(src[i], ref::quantiseLevel(t[i], 13107, round, 16)) << i;
      EXPECT_EQ(num, src[2] != 0 ? 3 : 2) << "count written with the levels";
      EXPECT_EQ(t[1], f);
    }
  }
}

// The counts and last positions in the corner cases the rules name.
TEST(DCTransformForward, CountsAndLastPositions) {
  // Three non-zero levels with a non-zero first level count -3.
  {
    // 40000 lies outside 16 bits and gives level 8000. The 32-bit member has no limit of 2063, so
    // the call succeeds.
    int32_t src[4] = {}, t[4] = {40000, 0, -40000, 40000}, num = 0;
    ASSERT_EQ(qxviTransformQuantFwdChromaDC2x2_H264_32s_C1I(src, t, 0, &num, 1, 0, nullptr), qxvStatusOk);
    EXPECT_EQ(num, -3);
  }
  // A first transformed value of 1 quantises to 0 but still makes the luma
  // TransformQuantFwd count negative; the built-in luma member counts by the
  // first level. No level: last position 0; only rank 0: last position 0.
  for (int16_t second : {0, 10000}) {
    // At QP 0 a value of 1 gives (13107 + 21845) >> 16 = 0, while 10000 gives 2000 and stays below
    // the overflow limit.
    int16_t t[16] = {1, second}, src[16];
    int16_t scan[16];
    // Index 1 gets rank 0, so the only possible level reports last position 0, just as an empty
    // block does. The count is what tells the two apart.
    for (int i = 0; i < 16; ++i) scan[i] = static_cast<int16_t>(i == 1 ? 0 : i);
    int32_t num = 99, last = 99;
    ASSERT_EQ(qxviTransformQuantFwdLumaDC4x4_H264_16s_C1I(src, t, 0, &num, 0, scan, &last, nullptr), qxvStatusOk);
    EXPECT_EQ(src[0], 0);
    // Without any level the count is 0 and has no sign, although the first transformed value is
    // non-zero.
    EXPECT_EQ(num, second ? -1 : 0);
    EXPECT_EQ(last, 0);
    int8_t num8 = 99;
    uint8_t last8 = 99;
    // The same t goes in again, which works because without the transform the previous call only
    // read it.
    ASSERT_EQ(qxviTransformQuantLumaDC_H264_16s_C1I(src, t, 0, &num8, 0, scan, &last8), qxvStatusOk);
    EXPECT_EQ(num8, second ? 1 : 0);
    EXPECT_EQ(last8, 0);
  }
  // The byte form keeps the low 7 bits of the last position.
  {
    int16_t t[16] = {0, 0, 0, 10000}, src[16], scan[16] = {};
    scan[3] = 300;
    int8_t num = 0;
    uint8_t last = 0;
    ASSERT_EQ(qxviTransformQuantLumaDC_H264_16s_C1I(src, t, 0, &num, 0, scan, &last), qxvStatusOk);
    // 300 is 2 x 128 + 44, so 44 is stored.
    EXPECT_EQ(last, 300 & 0x7F);
  }
}

// ---------------------------------------------------------------------------
// SIMD kernels against their scalar twins, inside guarded buffers.

template <class T>
T extremeOrRandom(Rng& rng, bool extreme) {
  const T lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
  if (!extreme) return rng.value<T>(lo, hi);
  const int pick = static_cast<int>(rng.range(0, 3));
  return pick == 0 ? lo : pick == 1 ? hi : rng.value<T>(-2, 2);
}

TEST(DCTransformKernels, InverseSimdMatchesScalarTwins) {
  QXV_SEEDED_RNG(rng);
  for (const InvMember& m : kInvMembers) {
    if (!m.simd16 && !m.simd32) continue;
    const int n = count(m.shape);
    // The exponent follows the effective QP. The narrow 2x4 member accepts QP 39 but works at 42,
    // so its kernels are swept up to q = 7.
    for (int32_t q = 0; q <= effectiveQp(m.shape, m.maxQp) / 6; ++q)
      for (const int32_t scale :
           {int32_t{-32768}, int32_t{32767}, int32_t{16}, int32_t{extremeOrRandom<int16_t>(rng, false)}}) {
        const std::string what = std::string(m.name) + " q " + std::to_string(q) + " scale " + std::to_string(scale);
        if (m.wide) {
          // Blocks at any byte offset, down to ones not aligned to 4 bytes.
          auto run = [=](ownInvDC32sKernel* k) { return [=](const TwinCall& c) { k(c.p<int32_t>(0), scale, q); }; };
          ASSERT_TRUE(SweepTwins(what, {twinInOut<int32_t>(n).packed().unalignedElements()}, run(m.scalar32),
                                 run(m.simd32), rng, TwinOptions(Coverage::Full, {}, 30)));
        } else {
          auto run = [=](ownInvDC16sKernel* k) { return [=](const TwinCall& c) { k(c.p<int16_t>(0), scale, q); }; };
          ASSERT_TRUE(SweepTwins(what, {twinInOut<int16_t>(n).packed()}, run(m.scalar16), run(m.simd16), rng,
                                 TwinOptions(Coverage::Full, {}, 30)));
        }
      }
  }
}

struct FwdKernel {
  const char* name;
  int n;
  bool luma, overflowTest;
  // Each table entry fills exactly one of the three kernel pairs and leaves the others null. The
  // test finds the signature to call by checking which pair is set.
  ownFwdChromaDC16sKernel *simdChroma, *scalarChroma;
  ownQuantChromaDCKernel *simdQC, *scalarQC;
  ownQuantLumaDCKernel *simdQL, *scalarQL;
};

const FwdKernel kFwdKernels[] = {
    {"TransformQuantFwdChromaDC2x2_16s", 4, false, false, ownqxviTransformQuantFwdChromaDC2x2_H264_16s,
     ownqxviTransformQuantFwdChromaDC2x2_H264_16s_scalar, nullptr, nullptr, nullptr, nullptr},
    {"TransformQuantFwdChromaDC2x4_16s", 8, false, false, ownqxviTransformQuantFwdChromaDC2x4_H264_16s,
     ownqxviTransformQuantFwdChromaDC2x4_H264_16s_scalar, nullptr, nullptr, nullptr, nullptr},
    {"TransformQuantChromaDC", 4, false, true, nullptr, nullptr, ownqxviTransformQuantChromaDC_H264,
     ownqxviTransformQuantChromaDC_H264_scalar, nullptr, nullptr},
    {"TransformQuantLumaDC", 16, true, true, nullptr, nullptr, nullptr, nullptr, ownqxviTransformQuantLumaDC_H264,
     ownqxviTransformQuantLumaDC_H264_scalar},
};

TEST(DCTransformKernels, ForwardSimdMatchesScalarTwins) {
  QXV_SEEDED_RNG(rng);
  // The transform flag also takes the value 2, so vector and scalar code must agree on a non-zero
  // flag other than 1.
  for (const FwdKernel& k : kFwdKernels)
    for (int32_t needTransform = 0; needTransform <= 2; ++needTransform)
      for (int rep = 0; rep < 24; ++rep) {
        const int32_t shift = static_cast<int32_t>(rng.range(12, 24));
        // Realistic constants mostly, any 16-bit multiplier and any rounding
        // below 2^shift otherwise.
        const bool real = rep % 4 != 0;
        // 7282 + 5825 is 13107, so the realistic draws span the built-in multipliers from smallest
        // to largest.
        const int32_t scale = real ? 7282 + static_cast<int32_t>(rng.range(0, 5825)) : rng.value<int32_t>(0, 65535);
        const uint32_t round = real ? (uint32_t{1} << shift) / (rng.coin() ? 3 : 6)
                                    : static_cast<uint32_t>(rng.range(0, (int64_t{1} << shift) - 1));
        // (levels in place, transform block, scan ranks).
        const std::vector<TwinArg> args = {twinInOut<int16_t>(k.n).packed(),
                                           twinInOut<int16_t>(k.n).packed().mixed(12000),
                                           twinIn<int16_t>(16).packed().values(-300, 300)};
        // True selects the scalar kernel. The table entry is captured by reference, which is valid
        // because the sweep finishes within this iteration.
        auto run = [&, needTransform, shift, scale, round](bool twin) {
          return [&k, twin, needTransform, shift, scale, round](const TwinCall& c) -> int64_t {
            int16_t* s = c.p<int16_t>(0);
            int16_t* t = c.p<int16_t>(1);
            if (k.simdChroma) {
              // Both twins start from the same 77, so a kernel that fails to write the count
              // differs from one that does.
              int32_t n = 77;
              (twin ? k.scalarChroma : k.simdChroma)(s, t, &n, needTransform, round, scale, shift);
              return n;
            }
            int8_t n8 = 77;
            if (k.simdQC) {
              const qxvStatus st = (twin ? k.scalarQC : k.simdQC)(s, t, &n8, needTransform, round, scale, shift);
              return (int64_t{st} << 32) ^ n8;
            }
            uint8_t l8 = 77;
            const qxvStatus st =
                (twin ? k.scalarQL : k.simdQL)(s, t, c.p<int16_t>(2), &n8, &l8, round, scale, shift, needTransform);
            // Status, count and last position are packed into one number so that the sweep can
            // compare them together. The last position occupies the low byte and the count the
            // next one, so a change in either shows.
            return (int64_t{st} << 32) ^ (int64_t{n8} << 8) ^ l8;
          };
        };
        ASSERT_TRUE(SweepTwins(
            std::string(k.name) + " scale " + std::to_string(scale) + " shift " + std::to_string(shift) + " round " +
                std::to_string(round) + " transform " + std::to_string(needTransform),
            args, run(true), run(false), rng, TwinOptions(rep % 6 == 0 ? Coverage::Full : Coverage::Quick, {}, 30)));
      }
}

// ---------------------------------------------------------------------------
// Argument checks: nulls first (-8), then QP (-11); nothing written.

TEST(DCTransformInverse, ChecksInOrderAndWritesNothingOnRefusal) {
  // Both ends of the accepted range are tried with the values just outside. The null scale is part
  // of a valid call here and must not be refused.
  for (const InvMember& m : kInvMembers)
    for (int qp : {-1, 0, m.maxQp, m.maxQp + 1, 1000})
      for (bool null : {false, true}) {
        int16_t b16[16];
        int32_t b32[16];
        for (int i = 0; i < 16; ++i) b16[i] = b32[i] = 3;
        const qxvStatus s = m.wide ? m.call32(null ? nullptr : b32, qp, nullptr) : m.call16(null ? nullptr : b16, qp, nullptr);
        // A null block wins over a bad QP, so a call with both faults must report the missing
        // pointer.
        const qxvStatus want = null ? qxvStatusMissingPointer
                                    : (qp < 0 || qp > m.maxQp) ? qxvStatusRangeViolation : qxvStatusOk;
        EXPECT_EQ(s, want) << m.name << " QP " << qp << (null ? " null" : "");
        if (want != qxvStatusOk) {
          // Both arrays are checked whatever the member's width, over all 16 entries even for the
          // smaller shapes.
          for (int i = 0; i < 16; ++i) EXPECT_TRUE(b16[i] == 3 && b32[i] == 3) << m.name;
        }
      }
}

TEST(DCTransformForward, ChecksInOrderAndWritesNothingOnRefusal) {
  for (const FwdMember& m : kFwdMembers) {
    const bool luma = isLuma(m);
    // The multiplier pointer is left out of this count, because null is a valid value there and
    // selects the built-in constants.
    const int pointers = luma ? 5 : 3;  // pSrcDst, pTBlock, pNumLevels, pScanPos, pLastPos
    // QP 40 is one too many for the narrow chroma members but valid for the luma and the wide
    // ones, so the expected status is computed from maxQp.
    for (int qp : {-1, 0, 40, m.maxQp, m.maxQp + 1})
      for (int nulled = -1; nulled < pointers; ++nulled) {
        int16_t s16[16], t16[16], scan[16] = {};
        int32_t s32[16], t32[16], num32 = 99, last32 = 99;
        int8_t num8 = 99;
        uint8_t last8 = 99;
        for (int i = 0; i < 16; ++i) s16[i] = t16[i] = s32[i] = t32[i] = 3;
        FwdArgs a{m.wide ? static_cast<void*>(s32) : s16, m.wide ? static_cast<void*>(t32) : t16, qp, &num32, &num8,
                  1, 1, scan, &last32, &last8, nullptr};
        if (nulled == 0) a.src = nullptr;
        if (nulled == 1) a.tblock = nullptr;
        // Count pointers of both widths are cleared because each wrapper forwards only one of
        // them. The same holds for the last position below.
        if (nulled == 2) a.num32 = nullptr, a.num8 = nullptr;
        if (nulled == 3) a.scan = nullptr;
        if (nulled == 4) a.last32 = nullptr, a.last8 = nullptr;
        const qxvStatus s = m.call(a);
        // Any missing pointer outranks a bad QP, and the order among the pointers does not show
        // because they share one status.
        const qxvStatus want = nulled >= 0                       ? qxvStatusMissingPointer
                               : (qp < 0 || qp > m.maxQp)        ? qxvStatusRangeViolation
                                                                 : qxvStatusOk;
        EXPECT_EQ(s, want) << m.name << " QP " << qp << " null pointer " << nulled;
        if (want != qxvStatusOk) {
          for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(s16[i] == 3 && t16[i] == 3 && s32[i] == 3 && t32[i] == 3) << m.name << " QP " << qp;
          // The outputs of the unused width are checked too and hold 99 in any case, so a single
          // condition covers all members.
          EXPECT_TRUE(num32 == 99 && num8 == 99 && last32 == 99 && last8 == 99) << m.name;
        }
      }
  }
}

}  // namespace
