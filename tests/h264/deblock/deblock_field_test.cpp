// 8-bit field-pair (MBAFF) left edges and 4:2:2 chroma edges, and the 16-bit
// High entries: against the standard's filter (8.7.2) on smooth random
// neighbourhoods (16-bit at bit depths 8..16 with thresholds scaled as
// 8.7.2.2 scales them), the documented strong-filter rules, the 16-bit
// entries at bit depth 8 against the 8-bit ones, hand-worked clamps, the
// early returns that read no sample, the pointer checks, and the 8-bit
// SSSE3 field-pair and 4:2:2 kernels against their twins.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "deblock_fixture.h"
#include "h264/deblock/deblock16.h"
#include "h264/deblock/field_deblock.h"
#include "qxvmd.h"
#include "support/twins.h"

namespace {

using namespace deblocktest;

// How bS 4 is taken: as the standard takes it (per line), or under a
// first-entry rule (an edge whose first entry is 4 is strong on every line;
// for FirstEdge0 only edge 0, and 4 elsewhere is the normal filter).
enum class Rule { PerLine, FirstEntry, FirstEdge0 };

using Export8 = qxvStatus (*)(qxv8u*, qxv32s, const qxv8u*, const qxv8u*, const qxv8u*, const qxv8u*);
using FieldExport8 = qxvStatus (*)(qxv8u*, qxv32s, qxv32u, qxv32u, const qxv8u*, const qxv8u*);
using RecordExport8 = qxvStatus (*)(const qxvDeblockParams*);
using Export16 = qxvStatus (*)(const qxvDeblockParams16*);

// The rule of an entry picks both the strengths drawn for it and the expected result, through
// drawStrengths and effective. The same8 runner must share the geometry, because the bit depth 8
// test fills and compares both planes with the one g.
struct Entry16 {
  const char* name;
  Geometry g;
  Rule rule;
  Export16 exported;
  // The 8-bit entry of the same layout, called the same way at bit depth 8.
  Runner<uint8_t, uint8_t> same8;
};

// These adapters hide the different signatures behind one Runner type. A failed ASSERT_EQ leaves
// only the lambda, so the caller still goes on to its sample comparison and a bad status can be
// followed by a mismatch report.
Runner<uint8_t, uint8_t> plain8(Export8 x) {
  return [x](uint8_t* p, int32_t s, const ArraySpans<uint8_t>& a) {
    ASSERT_EQ(x(p, s, a.alpha.data(), a.beta.data(), a.tc0.data(), a.bs.data()), qxvStatusOk);
  };
}
// The field-pair entries take alpha and beta by value and have a single edge, so only element 0 of
// each span is used. Those spans hold bytes, so thresholds above 255 cannot travel this way.
Runner<uint8_t, uint8_t> field8(FieldExport8 x) {
  return [x](uint8_t* p, int32_t s, const ArraySpans<uint8_t>& a) {
    ASSERT_EQ(x(p, s, a.alpha[0], a.beta[0], a.tc0.data(), a.bs.data()), qxvStatusOk);
  };
}
// The record is a local that points into the caller's spans, so it is good for the length of this
// one call.
Runner<uint8_t, uint8_t> record8(RecordExport8 x) {
  return [x](uint8_t* p, int32_t s, const ArraySpans<uint8_t>& a) {
    const qxvDeblockParams r{p, s, a.alpha.data(), a.beta.data(), a.tc0.data(), a.bs.data()};
    ASSERT_EQ(x(&r), qxvStatusOk);
  };
}
// Here s counts 16-bit samples, not bytes: callers holding a GuardedPlane<uint16_t> must halve its
// step() first. The bit depth is bound when the runner is made, so one entry gives a separate
// runner for each depth.
Runner<uint16_t, uint16_t> record16(Export16 x, int bitDepth) {
  return [x, bitDepth](uint16_t* p, int32_t s, const ArraySpans<uint16_t>& a) {
    const qxvDeblockParams16 r{p, s, a.alpha.data(), a.beta.data(), a.tc0.data(), a.bs.data(), bitDepth};
    ASSERT_EQ(x(&r), qxvStatusOk);
  };
}

// The run member is already wrapped by field8 or record8, so the tests can loop over entries that
// take loose arguments and entries that take a record.
struct Entry8 {
  const char* name;
  Geometry g;
  Rule rule;
  Runner<uint8_t, uint8_t> run;
};

// The order matters: the first-entry rule test takes element 2 by index and relies on it being the
// 4:2:2 horizontal entry.
const Entry8 kEntries8[] = {
    {"Luma_VerEdge_MBAFF", kFieldLuma, Rule::PerLine, field8(qxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_C1IR)},
    {"Chroma_VerEdge_MBAFF", kFieldChroma, Rule::PerLine,
     field8(qxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_C1IR)},
    {"Chroma422HorEdge", k422Hor, Rule::FirstEntry, record8(qxviFilterDeblockingChroma422HorEdge_H264_8u_C1IR)},
    {"Chroma422VerEdge", k422Ver, Rule::PerLine, record8(qxviFilterDeblockingChroma422VerEdge_H264_8u_C1IR)},
};

// Element 0 is also used by index, in the modulo 32 test. The rule column describes the 16-bit
// entry alone; on mixed strengths its 8-bit partner may follow another rule, such as the all-four
// rule of one-channel vertical chroma.
const Entry16 kEntries16[] = {
    {"LumaVerEdge", kLumaVer, Rule::PerLine, qxviFilterDeblockingLumaVerEdge_H264_16u_C1IR,
     plain8(qxviFilterDeblockingLuma_VerEdge_H264_8u_C1IR)},
    {"LumaHorEdge", kLumaHor, Rule::PerLine, qxviFilterDeblockingLumaHorEdge_H264_16u_C1IR,
     plain8(qxviFilterDeblockingLuma_HorEdge_H264_8u_C1IR)},
    {"LumaVerEdgeMBAFF", kFieldLuma, Rule::PerLine, qxviFilterDeblockingLumaVerEdgeMBAFF_H264_16u_C1IR,
     field8(qxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_C1IR)},
    {"ChromaVerEdge", kChromaVer, Rule::PerLine, qxviFilterDeblockingChromaVerEdge_H264_16u_C1IR,
     plain8(qxviFilterDeblockingChroma_VerEdge_H264_8u_C1IR)},
    {"ChromaHorEdge", kChromaHor, Rule::FirstEdge0, qxviFilterDeblockingChromaHorEdge_H264_16u_C1IR,
     plain8(qxviFilterDeblockingChroma_HorEdge_H264_8u_C1IR)},
    {"ChromaVerEdgeMBAFF", kFieldChroma, Rule::PerLine, qxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u_C1IR,
     field8(qxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_C1IR)},
    {"Chroma422VerEdge", k422Ver, Rule::PerLine, qxviFilterDeblockingChroma422VerEdge_H264_16u_C1IR,
     record8(qxviFilterDeblockingChroma422VerEdge_H264_8u_C1IR)},
    {"Chroma422HorEdge", k422Hor, Rule::FirstEntry, qxviFilterDeblockingChroma422HorEdge_H264_16u_C1IR,
     record8(qxviFilterDeblockingChroma422HorEdge_H264_8u_C1IR)},
};

// Strengths for an entry: per-line entries take any 0..4 per group (a
// conforming field-pair edge mixes them row by row); the first-entry rules
// get conforming sets (the outer edge uniform, internal edges 0..3).
Arrays drawStrengths(Rule rule, Rng& rng) {
  Arrays a;
  if (rule == Rule::PerLine)
    for (int& b : a.bs) b = static_cast<int>(rng.range(0, 4));
  else
    drawConformingBs(a, rng, 4);
  return a;
}

// The documented effective strength of each entry under a rule.
void effective(const Geometry& g, Rule rule, const Arrays& a, int* eff) {
  // Under the per-line rule this copy is already the answer, as each entry then stands for itself.
  // The other rules rewrite the entries of the edges that the geometry has and leave the rest as
  // drawn.
  for (int i = 0; i < 16; ++i) eff[i] = a.bs[i];
  if (rule == Rule::PerLine) return;
  for (int e = 0; e < g.edges; ++e) {
    // The stride places an edge's four entries: chroma edge 1 of the 4:2:0 layout starts at entry
    // 8, while the edges of the 4:2:2 horizontal layout follow each other every 4 entries.
    int* eb = eff + g.bsStride * e;
    // This must be worked out before the loop, which overwrites eb[0]. Under FirstEntry, {4, 1, 2,
    // 3} becomes {4, 4, 4, 4} and even {4, 0, 0, 0} turns strong on every line, while {1, 4, 4, 4}
    // becomes {1, 3, 3, 3}. Under FirstEdge0, {4, 4, 4, 4} on edge 1 becomes {3, 3, 3, 3}.
    const bool strong = eb[0] == 4 && (rule == Rule::FirstEntry || e == 0);
    for (int k = 0; k < 4; ++k) eb[k] = strong ? 4 : (eb[k] == 4 ? 3 : eb[k]);
  }
}

TEST(DeblockField8u, EveryEntryMatchesTheStandard) {
  QXV_SEEDED_RNG(rng);
  for (const Entry8& e : kEntries8)
    for (int rep = 0; rep < 400; ++rep) {
      Arrays a = drawStrengths(e.rule, rng);
      drawThresholds(a, rng, 8, e.g.luma ? 253 : 126, rep % 3 == 0);
      // A single edge marks the field-pair entries in this table. The 4:2:2 entries read their
      // thresholds from byte arrays, so the wide values must not be drawn for them.
      if (e.g.edges == 1 && rep % 5 == 0) {
        // Field-pair thresholds are 32-bit: beyond a byte every line passes.
        a.alpha[0] = rng.range(256, 0xFFFFFFFFll);
        a.beta[0] = rng.range(256, 0xFFFFFFFFll);
      }
      int eff[16];
      effective(e.g, e.rule, a, eff);
      // A copy, because field-pair entries replace it below with a lambda bound to the thresholds
      // of this repetition.
      Runner<uint8_t, uint8_t> run = e.run;
      if (e.g.edges == 1) {
        // The 32-bit alpha and beta go to the entry, not through the spans.
        const uint32_t al = static_cast<uint32_t>(a.alpha[0]), be = static_cast<uint32_t>(a.beta[0]);
        // The choice repeats the functions already wrapped in kEntries8, because field8 would pass
        // on alpha and beta cut down to a byte. A new single-edge entry in the table would have to
        // be added here too.
        const FieldExport8 x = e.g.luma ? qxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_C1IR
                                        : qxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_C1IR;
        run = [x, al, be](uint8_t* p, int32_t s, const ArraySpans<uint8_t>& sp) {
          ASSERT_EQ(x(p, s, al, be, sp.tc0.data(), sp.bs.data()), qxvStatusOk);
        };
      }
      // The entry gets the raw strengths from a, and the expected samples follow eff. Passing the
      // same array for both would hide a wrong first-entry rule.
      ASSERT_TRUE(runAgainstStandard(e.g, run, a, eff, 8, rng, drawStep(rng, e.g.width(), 1),
                                     qxvtest::kGuardPlacements[rep & 1], false))
          << e.name << " rep " << rep;
    }
}

// The first-entry rules on strengths a conforming decoder does not produce.
TEST(DeblockField8u, FirstEntryRuleOfTheChroma422HorizontalEdges) {
  struct Case {
    int edge;
    int bs[4];
  };
  // The cases put a leading 4 on edge 0 and on edge 2, as this rule is not tied to the outer edge.
  // The last one, {0, 4, 4, 4} on edge 3, must leave its first group alone and filter the other
  // three normally.
  const Case cases[] = {{0, {4, 0, 0, 0}}, {0, {4, 1, 2, 3}}, {0, {1, 4, 4, 4}}, {2, {4, 2, 0, 1}}, {3, {0, 4, 4, 4}}};
  QXV_SEEDED_RNG(rng);
  for (const Case& c : cases)
    for (int rep = 0; rep < 40; ++rep) {
      Arrays a;
      for (int k = 0; k < 4; ++k) a.bs[4 * c.edge + k] = c.bs[k];
      drawThresholds(a, rng, 8, 126, false);
      int eff[16];
      effective(k422Hor, Rule::FirstEntry, a, eff);
      ASSERT_TRUE(runAgainstStandard(k422Hor, kEntries8[2].run, a, eff, 8, rng, 8, Placement::guardAfter(), false))
          << "edge " << c.edge << " bS " << c.bs[0] << c.bs[1] << c.bs[2] << c.bs[3];
    }
}

// A pointer to the first byte after an accessible page: any read faults.
struct Unreadable {
  qxvtest::GuardedBytes bytes{0, 64, 0, false, true};
  uint8_t* ptr() const { return bytes.data() + 64; }
};

TEST(DeblockField8u, FieldPairEarlyReturnsReadNoSample) {
  const Unreadable plane;
  uint8_t tc[4] = {2, 2, 2, 2}, bs[4] = {2, 2, 2, 2}, none[4] = {0, 0, 0, 0};
  for (FieldExport8 x : {qxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_C1IR,
                         qxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_C1IR}) {
    // With alpha 0 no line can satisfy |p0 - q0| < alpha, so the result is known without a sample.
    // Beta and the strengths are left at filtering values so that alpha alone causes the return.
    EXPECT_EQ(x(plane.ptr(), 64, 0, 255, tc, bs), qxvStatusOk);
    // Now the thresholds would let lines through, and the four zero strengths alone must end the
    // call.
    EXPECT_EQ(x(plane.ptr(), 64, 255, 255, tc, none), qxvStatusOk);
  }
}

TEST(DeblockField8u, PointerChecksAndTheUnsupportedCase) {
  uint8_t plane[32 * 24], al[2] = {255, 255}, be[2] = {255, 255}, tc[16] = {}, bs[16];
  std::memset(bs, 4, sizeof bs);
  // The wrap at 256 makes real steps at the edge. Row 0 of the block has p1 202, p0 239, q0 20, q1
  // 57; the 3-tap strong filter would give p0 = (404 + 239 + 57 + 2) >> 2 = 175, so a call that
  // got past its checks would show.
  for (size_t i = 0; i < sizeof plane; ++i) plane[i] = static_cast<uint8_t>(i * 37);
  // Four rows down and four samples in, which leaves room for the p side of both vertical and
  // horizontal edges inside the array.
  uint8_t* block = plane + 4 * 32 + 4;
  const std::vector<uint8_t> before(plane, plane + sizeof plane);
  // Captures by reference, so each call compares the plane as it is at that moment.
  auto untouched = [&] { return std::equal(before.begin(), before.end(), plane); };
  // Alpha and beta are plain values here, which leaves three pointers to check. The other
  // arguments stay valid and would filter, so the null one alone decides the status.
  for (FieldExport8 x : {qxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_C1IR,
                         qxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_C1IR}) {
    EXPECT_EQ(x(nullptr, 32, 255, 255, tc, bs), qxvStatusMissingPointer);
    EXPECT_EQ(x(block, 32, 255, 255, nullptr, bs), qxvStatusMissingPointer);
    EXPECT_EQ(x(block, 32, 255, 255, tc, nullptr), qxvStatusMissingPointer);
    EXPECT_TRUE(untouched());
  }
  for (RecordExport8 x : {qxviFilterDeblockingChroma422HorEdge_H264_8u_C1IR,
                          qxviFilterDeblockingChroma422VerEdge_H264_8u_C1IR}) {
    // The record itself is checked apart from its fields; the loop then nulls one field at a time
    // and keeps the other four valid.
    EXPECT_EQ(x(nullptr), qxvStatusMissingPointer);
    for (int which = 0; which < 5; ++which) {
      const qxvDeblockParams r{which == 0 ? nullptr : block, 32, which == 1 ? nullptr : al, which == 2 ? nullptr : be,
                               which == 3 ? nullptr : tc, which == 4 ? nullptr : bs};
      EXPECT_EQ(x(&r), qxvStatusMissingPointer) << "null field " << which;
    }
    EXPECT_TRUE(untouched());
  }
  const qxvDeblockParams valid{block, 32, al, be, tc, bs};
  // The unsupported status wins over the pointer check: a null record and a complete one get the
  // same answer.
  EXPECT_EQ(qxviFilterDeblockingChroma422VerEdgeMBAFF_H264_8u_C1IR(nullptr), qxvStatusUnsupportedCase);
  EXPECT_EQ(qxviFilterDeblockingChroma422VerEdgeMBAFF_H264_8u_C1IR(&valid), qxvStatusUnsupportedCase);
  EXPECT_EQ(qxviFilterDeblockingChroma422VerEdgeMBAFF_H264_16u_C1IR(nullptr), qxvStatusUnsupportedCase);
  EXPECT_TRUE(untouched());
}

// K is a function type, not a pointer type, so the field-pair and the 4:2:2 kernels can share this
// struct although their parameters differ.
template <class K>
struct TwinPair {
  const char* name;
  Geometry g;
  K *simd, *scalar;
};

// The SSSE3 field-pair and 4:2:2 kernels against their twins: every byte
// value of samples, tc0 and the 4:2:2 thresholds, bS 0..4; the field-pair
// alpha and beta within a byte, and over 32 bits (the model's path beyond a
// byte).
TEST(DeblockField8u, KernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  auto plane = [](const Geometry& g) { return qxvtest::twinInOut<uint8_t>(g.width(), g.height()); };
  // These two come last in both argument lists, after the plane, alpha and beta, which is why the
  // calls below read tc0 at index 3 and bS at index 4.
  auto tables = [](const Geometry& g) {
    return std::vector<qxvtest::TwinArg>{qxvtest::twinIn<uint8_t>(g.tc0Count).packed(),
                                         qxvtest::twinIn<uint8_t>(g.bsCount).packed().values(0, 4)};
  };
  // q0 of line 0 from the plane's first row.
  auto origin = [](const Geometry& g, const qxvtest::TwinCall& c) {
    // The step may be negative, so the row offset is computed as ptrdiff_t. A vertical edge adds
    // the lead alone, with no channel factor, so an interleaved layout would need one here.
    return c.p<uint8_t>(0) + (g.vertical ? g.lead() : static_cast<ptrdiff_t>(g.lead()) * c.s(0));
  };
  const TwinPair<ownDeblockFieldKernel_8u> fields[] = {{"Luma_VerEdge_MBAFF", kFieldLuma, ownqxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u,
                 ownqxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_scalar},
                {"Chroma_VerEdge_MBAFF", kFieldChroma, ownqxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u,
                 ownqxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_scalar}};
  for (const auto& f : fields)
    for (const int64_t thresholdMax : {int64_t{255}, int64_t{0xFFFFFFFF}}) {
      std::vector<qxvtest::TwinArg> args = {plane(f.g), qxvtest::twinIn<uint32_t>(1).packed().values(0, thresholdMax),
                                            qxvtest::twinIn<uint32_t>(1).packed().values(0, thresholdMax)};
      for (const qxvtest::TwinArg& t : tables(f.g)) args.push_back(t);
      auto call = [&](ownDeblockFieldKernel_8u* k) {
        // The kernel pointer and origin are copied, but f is held by reference. That works because
        // the sweep finishes within the same loop pass.
        return [k, &f, origin](const qxvtest::TwinCall& c) {
          // The field-pair kernels take alpha and beta by value, so the one-element arrays are
          // dereferenced here; the 4:2:2 kernels further down get the pointers to their two-entry
          // arrays.
          k(origin(f.g, c), c.s(0), *c.p<uint32_t>(1), *c.p<uint32_t>(2), c.p<uint8_t>(3), c.p<uint8_t>(4));
        };
      };
      EXPECT_TRUE(qxvtest::SweepTwins(std::string(f.name) + ", thresholds to " + std::to_string(thresholdMax), args,
                                      call(f.scalar), call(f.simd), rng));
    }
  const TwinPair<ownDeblockKernel_8u> chroma422[] = {{"Chroma422VerEdge", k422Ver, ownqxviFilterDeblockingChroma422VerEdge_H264_8u,
                    ownqxviFilterDeblockingChroma422VerEdge_H264_8u_scalar},
                   {"Chroma422HorEdge", k422Hor, ownqxviFilterDeblockingChroma422HorEdge_H264_8u,
                    ownqxviFilterDeblockingChroma422HorEdge_H264_8u_scalar}};
  for (const auto& f : chroma422) {
    std::vector<qxvtest::TwinArg> args = {plane(f.g), qxvtest::twinIn<uint8_t>(2).packed(),
                                          qxvtest::twinIn<uint8_t>(2).packed()};
    for (const qxvtest::TwinArg& t : tables(f.g)) args.push_back(t);
    auto call = [&](ownDeblockKernel_8u* k) {
      return [k, &f, origin](const qxvtest::TwinCall& c) {
        k(origin(f.g, c), c.s(0), c.p<uint8_t>(1), c.p<uint8_t>(2), c.p<uint8_t>(3), c.p<uint8_t>(4));
      };
    };
    EXPECT_TRUE(qxvtest::SweepTwins(f.name, args, call(f.scalar), call(f.simd), rng));
  }
}

// ---------------------------------------------------------------------------
// 16-bit High entries.

TEST(Deblock16u, EveryEntryMatchesTheStandardAtEveryBitDepth) {
  QXV_SEEDED_RNG(rng);
  for (const Entry16& e : kEntries16)
    for (int depth = 8; depth <= 16; ++depth)
      for (int rep = 0; rep < 60; ++rep) {
        Arrays a = drawStrengths(e.rule, rng);
        // The scale of a threshold at this depth. Depth 10 gives 4 and a tc0 limit of 1012; depth
        // 16 gives 256 and 64768, which still fits 16 bits after the luma filter adds up to 2 for
        // ap and aq.
        const int64_t unit = int64_t{1} << (depth - 8);
        drawThresholds(a, rng, depth, 65533 < 253 * unit ? 65533 : 253 * unit, rep % 3 == 0);
        int eff[16];
        effective(e.g, e.rule, a, eff);
        ASSERT_TRUE(runAgainstStandard(e.g, record16(e.exported, depth), a, eff, depth, rng,
                                       drawStep(rng, e.g.width(), 2), qxvtest::kGuardPlacements[rep & 1], true))
            << e.name << " bit depth " << depth << " rep " << rep;
      }
}

TEST(Deblock16u, ChromaHorizontalStrongOnlyOnEdgeZero) {
  struct Case {
    int edge;
    int bs[4];
  };
  // Edge 1 with four 4s must come out normally filtered, which separates this rule from the 4:2:2
  // one. On edge 0, {4, 0, 0, 0} is strong on every line and {1, 4, 4, 4} acts as {1, 3, 3, 3}.
  const Case cases[] = {{0, {4, 1, 1, 1}}, {0, {1, 4, 4, 4}}, {1, {4, 4, 4, 4}}, {0, {4, 0, 0, 0}}};
  QXV_SEEDED_RNG(rng);
  for (const Case& c : cases)
    for (int rep = 0; rep < 40; ++rep) {
      Arrays a;
      // Chroma edge 1 uses the strengths of luma edge 2, hence 8 entries between the edges and not
      // 4.
      for (int k = 0; k < 4; ++k) a.bs[8 * c.edge + k] = c.bs[k];
      drawThresholds(a, rng, 10, 500, false);
      int eff[16];
      effective(kChromaHor, Rule::FirstEdge0, a, eff);
      ASSERT_TRUE(runAgainstStandard(kChromaHor, record16(qxviFilterDeblockingChromaHorEdge_H264_16u_C1IR, 10), a,
                                     eff, 10, rng, 16, Placement::guardAfter(), true))
          << "edge " << c.edge << " bS " << c.bs[0] << c.bs[1] << c.bs[2] << c.bs[3];
    }
}

// At bit depth 8 the 16-bit entries give the 8-bit entries' samples, on
// strengths without 4s where the 8-bit rules differ (conforming sets).
TEST(Deblock16u, BitDepthEightEqualsTheEightBitEntries) {
  QXV_SEEDED_RNG(rng);
  for (const Entry16& e : kEntries16)
    for (int rep = 0; rep < 150; ++rep) {
      Arrays a;
      drawConformingBs(a, rng, 4);
      drawThresholds(a, rng, 8, e.g.luma ? 253 : 126, rep % 2 == 0);
      const ArraySpans<uint8_t> s8(e.g, a);
      // Both span sets come from the same Arrays, with thresholds drawn for depth 8, so the two
      // entries get equal numbers in different element types.
      const ArraySpans<uint16_t> s16(e.g, a);
      GuardedPlane<uint8_t> p8(e.g.width(), e.g.height(), e.g.width() + 3);
      // Plane steps are given in bytes: twice the 8-bit step keeps the same padding of three
      // samples per row.
      GuardedPlane<uint16_t> p16(e.g.width(), e.g.height(), 2 * (e.g.width() + 3));
      fillNeighbourhood(p8, e.g, rng, 8);
      // The copy has to come before either entry runs, since both filter in place.
      p16.forEach([&](int x, int y, uint16_t& v) { v = p8.at(x, y); });
      e.same8(blockOrigin(p8, e.g), p8.step(), s8);
      // The plane reports its step in bytes and the 16-bit entries count samples, hence the
      // division by 2.
      record16(e.exported, 8)(blockOrigin(p16, e.g), p16.step() / 2, s16);
      // The loop covers the p-side margin as well as the block, so samples that should stay
      // untouched are compared too.
      for (int y = 0; y < e.g.height(); ++y)
        for (int x = 0; x < e.g.width(); ++x)
          ASSERT_EQ(p16.at(x, y), p8.at(x, y)) << e.name << " rep " << rep << " at " << x << ", " << y;
    }
}

// Hand-worked clamps at bit depth 10 on a chroma line: p0 + delta = 1030
// stores 1023, p0 + delta = -2 stores 0.
TEST(Deblock16u, ClampsToTheBitDepth) {
  struct Case {
    int p[2], q[2], p0, q0;
  };
  // First case: delta = (4 * (1023 - 1020) + (1023 - 959) + 4) >> 3 = 10, so p0 reaches 1030 and
  // q0 becomes 1013. Second: (4 * (0 - 6) + (6 - 46) + 4) >> 3 = -60 >> 3 = -8, rounding down, so
  // p0 reaches -2 and q0 becomes 8.
  const Case cases[] = {{{1020, 1023}, {1023, 959}, 1023, 1013}, {{6, 6}, {0, 46}, 0, 8}};
  for (const Case& c : cases) {
    GuardedPlane<uint16_t> plane(4, 4, 8 * 2, Placement::guardAfter());
    for (int y = 0; y < 4; ++y) {
      // Each row holds p1 p0 | q0 q1, so the edge lies between columns 1 and 2 and the record
      // points at column 2.
      plane.at(0, y) = static_cast<uint16_t>(c.p[1]), plane.at(1, y) = static_cast<uint16_t>(c.p[0]);
      plane.at(2, y) = static_cast<uint16_t>(c.q[0]), plane.at(3, y) = static_cast<uint16_t>(c.q[1]);
    }
    // The values keep every other limit out of the way: the largest difference tested is 64, below
    // 100, and tc0 20 does not clip a delta of 10 or -8. Only the bit depth clamp is left to act.
    const uint16_t al[2] = {100, 100}, be[2] = {100, 100}, tc[4] = {20, 20, 20, 20};
    const uint8_t bs[4] = {2, 2, 2, 2};
    // The step of 8 samples matches the 16 bytes per row given to the plane.
    const qxvDeblockParams16 r{plane.origin() + 2, 8, al, be, tc, bs, 10};
    ASSERT_EQ(qxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u_C1IR(&r), qxvStatusOk);
    for (int y = 0; y < 4; ++y) {
      EXPECT_EQ(plane.at(1, y), c.p0) << "row " << y;
      EXPECT_EQ(plane.at(2, y), c.q0) << "row " << y;
    }
    EXPECT_TRUE(plane.intact());
  }
}

// The bit depth is taken modulo 32 (depth 0 and 32 clamp everything to 0);
// no depth is refused and none overflows a shift.
TEST(Deblock16u, BitDepthIsTakenModulo32) {
  QXV_SEEDED_RNG(rng);
  const Entry16& e = kEntries16[0];
  // Each depth is compared with itself plus 32, for example 10 with 42. The test demands equal
  // output from the pair and makes no claim about which samples are right.
  for (int depth : {0, 1, 10, 16, 31}) {
    Arrays a;
    drawConformingBs(a, rng, 4);
    drawThresholds(a, rng, 8, 253, true);
    const ArraySpans<uint16_t> s(e.g, a);
    GuardedPlane<uint16_t> p1(e.g.width(), e.g.height(), 2 * e.g.width()), p2(e.g.width(), e.g.height(), 2 * e.g.width());
    p1.fillRandom(rng, 0, 255);
    // Both calls need the same input, so the copy is taken before the first one filters p1.
    p2.copyFrom(p1);
    record16(e.exported, depth)(blockOrigin(p1, e.g), e.g.width(), s);
    record16(e.exported, depth + 32)(blockOrigin(p2, e.g), e.g.width(), s);
    EXPECT_TRUE(qxvtest::SamePlane(p1, p2)) << "depth " << depth;
  }
}

TEST(Deblock16u, FieldPairEarlyReturnsReadNoSample) {
  const Unreadable bytes;
  uint16_t* plane = reinterpret_cast<uint16_t*>(bytes.ptr());
  // In al0 only the first element is 0. The return must therefore depend on alpha[0] alone, the
  // one threshold a single-edge entry uses, and not on the 100 after it.
  const uint16_t al0[2] = {0, 100}, al[2] = {100, 100}, be[2] = {100, 100}, tc[4] = {2, 2, 2, 2};
  const uint8_t bs[4] = {2, 2, 2, 2}, none[4] = {0, 0, 0, 0};
  for (Export16 x : {qxviFilterDeblockingLumaVerEdgeMBAFF_H264_16u_C1IR,
                     qxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u_C1IR}) {
    const qxvDeblockParams16 alphaZero{plane, 32, al0, be, tc, bs, 10}, bsZero{plane, 32, al, be, tc, none, 10};
    EXPECT_EQ(x(&alphaZero), qxvStatusOk);
    EXPECT_EQ(x(&bsZero), qxvStatusOk);
  }
}

TEST(Deblock16u, NullRecordOrPointerIsRefusedBeforeAnythingIsTouched) {
  uint16_t plane[32 * 24], al[2] = {1000, 1000}, be[2] = {1000, 1000}, tc[16] = {};
  uint8_t bs[16];
  std::memset(bs, 4, sizeof bs);
  // The remainder keeps the samples within the 10 bits stated in the records.
  for (size_t i = 0; i < 32 * 24; ++i) plane[i] = static_cast<uint16_t>(i * 37 % 1024);
  uint16_t* block = plane + 4 * 32 + 4;
  const std::vector<uint16_t> before(plane, plane + 32 * 24);
  for (const Entry16& e : kEntries16) {
    EXPECT_EQ(e.exported(nullptr), qxvStatusMissingPointer) << e.name;
    for (int which = 0; which < 5; ++which) {
      const qxvDeblockParams16 r{which == 0 ? nullptr : block, 32, which == 1 ? nullptr : al,
                                 which == 2 ? nullptr : be, which == 3 ? nullptr : tc, which == 4 ? nullptr : bs, 10};
      EXPECT_EQ(e.exported(&r), qxvStatusMissingPointer) << e.name << " null field " << which;
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), plane)) << e.name;
  }
  const qxvDeblockParams16 valid{block, 32, al, be, tc, bs, 10};
  // Even a complete record is refused, and the plane check after it confirms that nothing was
  // written on the way.
  EXPECT_EQ(qxviFilterDeblockingChroma422VerEdgeMBAFF_H264_16u_C1IR(&valid), qxvStatusUnsupportedCase);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), plane));
}

}  // namespace
