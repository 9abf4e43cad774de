// AVS intra mode decision: modes, pattern, levels and reconstruction
// against an exhaustive test-side search built on the standard's
// predictors and transforms; the levels decoded back through the
// reconstruction entries; the availability, tie and pattern cases; checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/avs_ref.h"
#include "support/guarded.h"
#include "support/rng.h"

namespace {

namespace ref = qxvtest::avsref;
using qxvtest::Rng;

// The 16x16 area under test sits in the middle of a 48x48 picture with 16 samples on every side,
// so neighbours to the left, above, above right and below left all exist in memory whatever the
// flags say.
constexpr int kStep = 48;

struct Picture {
  std::vector<uint8_t> s = std::vector<uint8_t>(kStep * kStep);
  // Coordinates are relative to the block area, so (0, 0) is sample 16 * 48 + 16 = 784 and
  // negative x or y, down to -16, reach the neighbours.
  uint8_t* at(int x, int y) { return s.data() + (16 + y) * kStep + 16 + x; }
};

// The position in each list is the mode number that the entries return, and also the search order,
// which decides ties. Luma starts with Vertical, chroma with DC.
const ref::PredMode kLuma[5] = {ref::Vertical, ref::Horizontal, ref::DC, ref::DownLeft, ref::DownRight};
const ref::PredMode kChroma[4] = {ref::DC, ref::Horizontal, ref::Vertical, ref::Plane};

// Derives one 8x8 block's flags from the macroblock's flags. Neighbours inside the macroblock do
// not depend on the caller: block 1 drops bit 1 because block 0 lies to its left, block 2 keeps
// nothing but bit 1, and block 3 ignores the argument. For 0x65 the four blocks get 0x45, 0x64,
// 0x41 and 0x60.
uint32_t lumaFlags(int b, uint32_t a) {
  return b == 0 ? (a & ~32u) : b == 1 ? ((a & ~1u) | 64u) : b == 2 ? ((a & 1u) | 64u) : 96u;
}

int sad(const uint8_t* a, int as, const uint8_t* b, int bs) {
  int s = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) s += std::abs(a[y * as + x] - b[y * bs + x]);
  return s;
}

// Returns one more than the zigzag position of the last nonzero level, or 0 for an all-zero block.
// A lone DC level gives 1; zeros between nonzero levels are counted. This is the per-block count
// the reconstruction entries are given.
uint32_t countOf(const int16_t* lv) {
  uint32_t n = 0;
  for (int s = 0; s < 64; ++s)
    if (lv[ref::kZigzag[s]]) n = static_cast<uint32_t>(s + 1);
  return n;
}

// Predicts with `mode`, returning false when it refuses (nothing written).
bool tryMode(uint8_t* rec, ref::PredMode mode, uint32_t flags) { return ref::predict(rec, kStep, mode, flags); }

// Codes one block: residual, levels, rebuild; appends coded levels.
bool codeBlock(const uint8_t* src, int srcStep, uint8_t* rec, int qp, std::vector<int16_t>& levels) {
  // The caller must already have put the prediction into rec, because the residual is taken
  // against it and the rebuilt residual is later added on top of it.
  int16_t res[64], lv[64];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) res[8 * y + x] = static_cast<int16_t>(src[y * srcStep + x] - rec[y * kStep + x]);
  uint32_t n = 0;
  ref::transformQuant(res, lv, &n, qp, true);
  // With no level left after quantisation, rec stays the plain prediction and nothing is appended,
  // so the caller leaves the pattern bit clear.
  if (!n) return false;
  // The model computes exactly, while the library's kernels may saturate or wrap beyond 16 bits.
  // The comparison is meaningful only while the intermediates fit.
  EXPECT_TRUE(ref::fitsSixteenBits(lv, qp));
  ref::dequantTransformAdd(lv, rec, kStep, qp);
  levels.insert(levels.end(), lv, lv + 64);
  return true;
}

// What a search is expected to produce: four modes for luma or one for chroma, a pattern with one
// bit per block, and 64 raster-order levels for each set bit, packed without gaps for uncoded
// blocks.
struct Coded {
  std::vector<uint32_t> modes;
  uint32_t cbp = 0;
  std::vector<int16_t> levels;
};

// Works through the four blocks in raster order and rebuilds each in rec before the next is
// searched, since later blocks predict from the reconstruction of earlier ones and not from the
// source.
Coded lumaModel(const uint8_t* src, int srcStep, Picture& rec, int qp, uint32_t a) {
  Coded c;
  for (int b = 0; b < 4; ++b) {
    const int x = 8 * (b & 1), y = 8 * (b >> 1);
    uint8_t* blk = rec.at(x, y);
    const uint8_t* s = src + y * srcStep + x;
    int best = -1, bestMode = 2;
    for (int m = 0; m < 5; ++m) {
      // Each candidate is predicted in a copy of the whole picture, so a rejected mode leaves no
      // trace in the samples that other modes and blocks read.
      Picture t = rec;
      if (!tryMode(t.at(x, y), kLuma[m], lumaFlags(b, a))) continue;
      const int d = sad(s, srcStep, t.at(x, y), kStep);
      // The strict comparison keeps the earliest mode on equal SAD; a negative best means no mode
      // has been accepted yet.
      if (best < 0 || d < best) best = d, bestMode = m;
    }
    c.modes.push_back(static_cast<uint32_t>(bestMode));
    // The winner was only drawn in a discarded copy, so it is predicted again in the real picture
    // before the residual is formed.
    tryMode(blk, kLuma[bestMode], lumaFlags(b, a));
    if (codeBlock(s, srcStep, blk, qp, c.levels)) c.cbp |= 1u << b;
  }
  return c;
}

// Both planes share one mode, chosen by the sum of their SADs, and a mode refused in either plane
// is skipped. The planes are then coded separately, the first setting pattern bit 0 and the second
// bit 1. The caller's two pictures are updated in place.
Coded chromaModel(const uint8_t* src[2], int srcStep, Picture rec[2], int qp, uint32_t a) {
  Coded c;
  int best = -1, bestMode = 0;
  for (int m = 0; m < 4; ++m) {
    Picture t0 = rec[0], t1 = rec[1];
    if (!tryMode(t0.at(0, 0), kChroma[m], a | 64u) || !tryMode(t1.at(0, 0), kChroma[m], a | 64u)) continue;
    const int d = sad(src[0], srcStep, t0.at(0, 0), kStep) + sad(src[1], srcStep, t1.at(0, 0), kStep);
    if (best < 0 || d < best) best = d, bestMode = m;
  }
  c.modes.push_back(static_cast<uint32_t>(bestMode));
  for (int p = 0; p < 2; ++p) {
    tryMode(rec[p].at(0, 0), kChroma[bestMode], a | 64u);
    if (codeBlock(src[p], srcStep, rec[p].at(0, 0), qp, c.levels)) c.cbp |= 1u << p;
  }
  return c;
}

// A picture of smooth neighbours and a source near them, with noise.
void fill(Rng& rng, Picture& p, std::vector<uint8_t>& src, int noise) {
  // Picture and source sample the same sloping plane at the same coordinates, which keeps
  // predictions from the neighbours close to the source. The noise is drawn afresh for each
  // sample, so the picture's own centre differs from the source when noise is nonzero.
  const int base = static_cast<int>(rng.range(30, 220)), gx = static_cast<int>(rng.range(-3, 3)),
            gy = static_cast<int>(rng.range(-3, 3));
  auto v = [&](int x, int y) {
    const int n = noise ? static_cast<int>(rng.range(-noise, noise)) : 0;
    // A slope of 3 in both directions adds up to 186 at the far corner, so without the clamp
    // bright planes would wrap to dark samples.
    return static_cast<uint8_t>(std::clamp(base + gx * x + gy * y + n, 0, 255));
  };
  for (int y = 0; y < kStep; ++y)
    for (int x = 0; x < kStep; ++x) p.s[y * kStep + x] = v(x - 16, y - 16);
  src.resize(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) src[16 * y + x] = v(x, y);
}

TEST(DisassembleAVS, LumaMatchesExhaustiveSearchAndDecodesBack) {
  QXV_SEEDED_RNG(rng);
  for (int rep = 0; rep < 300; ++rep) {
    const uint32_t a = static_cast<uint32_t>(rng.range(0, 127));
    const uint32_t qp = static_cast<uint32_t>(rng.range(0, 63));
    SCOPED_TRACE("rep " + std::to_string(rep) + " flags " + std::to_string(a) + " QP " + std::to_string(qp));
    Picture pic;
    std::vector<uint8_t> src;
    fill(rng, pic, src, static_cast<int>(rng.range(0, 40)));
    // Three copies start out equal: pic goes to the library, want to the model, and original is
    // kept for decoding from the same neighbours.
    const Picture original = pic;
    Picture want = pic;
    const Coded c = lumaModel(src.data(), 16, want, static_cast<int>(qp), a);
    std::vector<int16_t> buf(256 + 8, 0x5555);
    qxv16s* cursor = buf.data();
    // The starting values 9 and 99 lie outside the possible modes (0 to 4) and patterns (0 to 15),
    // so an output that is not written shows up.
    uint32_t modes[4] = {9, 9, 9, 9}, cbp = 99;
    ASSERT_EQ(qxviDisassembleLumaIntra_AVS_16s8u_C1R(src.data(), 16, pic.at(0, 0), kStep, &cursor, modes, &cbp, qp, a),
              qxvStatusOk);
    ASSERT_EQ(std::vector<uint32_t>(modes, modes + 4), c.modes);
    ASSERT_EQ(cbp, c.cbp);
    ASSERT_EQ(cursor - buf.data(), static_cast<ptrdiff_t>(c.levels.size()));
    // Only the part before the cursor is compared; entries beyond it carry no result.
    ASSERT_EQ(std::vector<int16_t>(buf.begin(), buf.begin() + static_cast<ptrdiff_t>(c.levels.size())), c.levels);
    // Comparing all 48x48 samples also catches a write outside the macroblock.
    ASSERT_EQ(pic.s, want.s);
    if (a & 1) {
      EXPECT_NE(modes[0], 1u);
    }
    if (a & 4) {
      EXPECT_NE(modes[0], 0u);
    }
    // The levels decode back to the same reconstruction.
    Picture dec = original;
    uint32_t counts[4] = {};
    const int16_t* lv = buf.data();
    // The level pointer moves on only for coded blocks, matching the packing; uncoded blocks keep
    // a count of 0. With pattern 0b1010, block 1 reads entries 0 to 63 and block 3 reads 64 to
    // 127.
    for (int b = 0; b < 4; ++b)
      if (cbp & (1u << b)) counts[b] = countOf(lv), lv += 64;
    qxv16s* rd = buf.data();
    ASSERT_EQ(qxviReconstructLumaIntra_AVS_16s8u_C1R(&rd, dec.at(0, 0), kStep, modes, counts, cbp, qp, a),
              qxvStatusOk);
    ASSERT_EQ(dec.s, pic.s);
    // The decoder must consume exactly the levels that were produced, no more and no fewer.
    ASSERT_EQ(rd, cursor);
  }
}

TEST(DisassembleAVS, ChromaMatchesExhaustiveSearchAndDecodesBack) {
  QXV_SEEDED_RNG(rng);
  for (int rep = 0; rep < 300; ++rep) {
    const uint32_t a = static_cast<uint32_t>(rng.range(0, 127));
    // Chroma stops at QP 51, the largest value its entry accepts, whereas luma goes up to 63.
    const uint32_t qp = static_cast<uint32_t>(rng.range(0, 51));
    SCOPED_TRACE("rep " + std::to_string(rep) + " flags " + std::to_string(a) + " QP " + std::to_string(qp));
    Picture pic[2];
    std::vector<uint8_t> src[2];
    for (int p = 0; p < 2; ++p) fill(rng, pic[p], src[p], static_cast<int>(rng.range(0, 40)));
    const Picture original[2] = {pic[0], pic[1]};
    Picture want[2] = {pic[0], pic[1]};
    const uint8_t* srcs[2] = {src[0].data(), src[1].data()};
    const Coded c = chromaModel(srcs, 16, want, static_cast<int>(qp), a);
    std::vector<int16_t> buf(128 + 8, 0x5555);
    qxv16s* cursor = buf.data();
    uint32_t mode = 9, cbp = 99;
    uint8_t* recs[2] = {pic[0].at(0, 0), pic[1].at(0, 0)};
    ASSERT_EQ(qxviDisassembleChroma420Intra_AVS_16s8u_C1R(srcs, 16, recs, kStep, &cursor, &mode, &cbp, qp, a),
              qxvStatusOk);
    ASSERT_EQ(mode, c.modes[0]);
    ASSERT_EQ(cbp, c.cbp);
    ASSERT_EQ(cursor - buf.data(), static_cast<ptrdiff_t>(c.levels.size()));
    ASSERT_EQ(std::vector<int16_t>(buf.begin(), buf.begin() + static_cast<ptrdiff_t>(c.levels.size())), c.levels);
    ASSERT_EQ(pic[0].s, want[0].s);
    ASSERT_EQ(pic[1].s, want[1].s);
    Picture dec[2] = {original[0], original[1]};
    uint32_t counts[2] = {};
    const int16_t* lv = buf.data();
    for (int b = 0; b < 2; ++b)
      if (cbp & (1u << b)) counts[b] = countOf(lv), lv += 64;
    qxv16s* rd = buf.data();
    ASSERT_EQ(qxviReconstructChromaIntra_AVS_16s8u_C1R(&rd, dec[0].at(0, 0), dec[1].at(0, 0), kStep, mode, counts,
                                                        cbp, qp, a),
              qxvStatusOk);
    ASSERT_EQ(dec[0].s, pic[0].s);
    ASSERT_EQ(dec[1].s, pic[1].s);
  }
}

TEST(DisassembleAVS, AvailabilityTiesAndPatterns) {
  std::vector<int16_t> buf(256, 0);
  // No neighbours (0x65): block 0 can only use DC (128 everywhere).
  {
    Picture p;
    std::vector<uint8_t> src(256, 0);
    for (int i = 0; i < 256; ++i) src[i] = static_cast<uint8_t>(i);
    qxv16s* cur = buf.data();
    uint32_t modes[4], cbp;
    ASSERT_EQ(qxviDisassembleLumaIntra_AVS_16s8u_C1R(src.data(), 16, p.at(0, 0), kStep, &cur, modes, &cbp, 20, 0x65),
              qxvStatusOk);
    EXPECT_EQ(modes[0], 2u);
    // Blocks 1 and 2 gain one neighbour each from block 0, to the left and above respectively, so
    // Horizontal or Vertical joins DC as a possible choice.
    EXPECT_TRUE(modes[1] == 1 || modes[1] == 2);
    EXPECT_TRUE(modes[2] == 0 || modes[2] == 2);
  }
  // Flat source over flat neighbours: every mode ties at SAD 0.
  for (const uint32_t a : {0u, 4u}) {
    Picture p;
    std::fill(p.s.begin(), p.s.end(), uint8_t(90));
    std::vector<uint8_t> src(256, 90);
    qxv16s* cur = buf.data();
    uint32_t modes[4], cbp = 99;
    ASSERT_EQ(qxviDisassembleLumaIntra_AVS_16s8u_C1R(src.data(), 16, p.at(0, 0), kStep, &cur, modes, &cbp, 20, a),
              qxvStatusOk);
    // With flags 0 the first mode, Vertical, wins every tie. Flag 4 rules it out for blocks 0 and
    // 1, which fall to Horizontal, while blocks 2 and 3 have rebuilt samples above them and still
    // take Vertical.
    const std::vector<uint32_t> want = a ? std::vector<uint32_t>{1, 1, 0, 0} : std::vector<uint32_t>{0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint32_t>(modes, modes + 4), want);
    EXPECT_EQ(cbp, 0u);
    EXPECT_EQ(cur, buf.data());
    EXPECT_EQ(*p.at(5, 5), 90);
  }
  // Chroma: Cb equal to its prediction, Cr 20 above it: the Cr levels
  // start at the cursor, pattern 2, cursor + 64. Neither coded: pattern 0.
  for (const int lift : {20, 0}) {
    Picture u, v;
    std::fill(u.s.begin(), u.s.end(), uint8_t(90));
    std::fill(v.s.begin(), v.s.end(), uint8_t(90));
    std::vector<uint8_t> su(256, 90), sv(256, static_cast<uint8_t>(90 + lift));
    const uint8_t* srcs[2] = {su.data(), sv.data()};
    uint8_t* recs[2] = {u.at(0, 0), v.at(0, 0)};
    std::fill(buf.begin(), buf.end(), int16_t(0x5555));
    qxv16s* cur = buf.data();
    uint32_t mode = 9, cbp = 99;
    ASSERT_EQ(qxviDisassembleChroma420Intra_AVS_16s8u_C1R(srcs, 16, recs, kStep, &cur, &mode, &cbp, 0, 0),
              qxvStatusOk);
    EXPECT_EQ(mode, 0u);
    EXPECT_EQ(cbp, lift ? 2u : 0u);
    EXPECT_EQ(cur, buf.data() + (lift ? 64 : 0));
    if (lift) {
      // Flat 20 at QP 0, intra: DC level 8 * 20 = 160.
      EXPECT_EQ(buf[0], 160);
      // Level 160 dequantises to (160 * 32768 + 8192) >> 14 = 320, and (8 * 320 + 64) >> 7 = 20 is
      // added to the prediction of 90.
      EXPECT_EQ(*v.at(3, 3), 110);
    }
    EXPECT_EQ(*u.at(3, 3), 90);
  }
}

TEST(DisassembleAVS, LevelBufferScratchStaysWithin256And128Entries) {
  QXV_SEEDED_RNG(rng);
  for (int rep = 0; rep < 20; ++rep) {
    Picture pic[2];
    std::vector<uint8_t> src[2];
    for (int p = 0; p < 2; ++p) fill(rng, pic[p], src[p], 120);
    // The buffer holds exactly four blocks and ends at a guard, so touching entry 256 faults.
    // Strong noise at QP 0 makes coded blocks likely, which brings the cursor close to that end.
    qxvtest::GuardedSpan<int16_t> luma(256, qxvtest::Placement::guardAfter());
    qxv16s* cur = luma.data();
    uint32_t modes[4], cbp;
    ASSERT_EQ(qxviDisassembleLumaIntra_AVS_16s8u_C1R(src[0].data(), 16, pic[0].at(0, 0), kStep, &cur, modes, &cbp, 0,
                                                     0),
              qxvStatusOk);
    qxvtest::GuardedSpan<int16_t> chroma(128, qxvtest::Placement::guardAfter());
    cur = chroma.data();
    const uint8_t* srcs[2] = {src[0].data(), src[1].data()};
    uint8_t* recs[2] = {pic[0].at(0, 0), pic[1].at(0, 0)};
    uint32_t mode;
    ASSERT_EQ(qxviDisassembleChroma420Intra_AVS_16s8u_C1R(srcs, 16, recs, kStep, &cur, &mode, &cbp, 0, 0),
              qxvStatusOk);
  }
}

TEST(DisassembleAVS, ChecksInOrderAndNothingWritten) {
  std::vector<int16_t> buf(256, 3);
  qxv16s* good = buf.data();
  qxv16s* nullBuf = nullptr;
  Picture p;
  std::vector<uint8_t> src(256, 1);
  uint32_t modes[4] = {7, 7, 7, 7}, cbp = 7;
  uint8_t* rec = p.at(0, 0);
  EXPECT_EQ(qxviDisassembleLumaIntra_AVS_16s8u_C1R(nullptr, 16, rec, kStep, &good, modes, &cbp, 0, 0),
            qxvStatusMissingPointer);
  EXPECT_EQ(qxviDisassembleLumaIntra_AVS_16s8u_C1R(src.data(), 16, nullptr, kStep, &good, modes, &cbp, 0, 0),
            qxvStatusMissingPointer);
  EXPECT_EQ(qxviDisassembleLumaIntra_AVS_16s8u_C1R(src.data(), 16, rec, kStep, nullptr, modes, &cbp, 0, 0),
            qxvStatusMissingPointer);
  EXPECT_EQ(qxviDisassembleLumaIntra_AVS_16s8u_C1R(src.data(), 16, rec, kStep, &nullBuf, modes, &cbp, 0, 0),
            qxvStatusMissingPointer);
  // QP 64 is out of range too, yet the missing pointer is reported, which fixes the order:
  // pointers first, then range.
  EXPECT_EQ(qxviDisassembleLumaIntra_AVS_16s8u_C1R(src.data(), 16, rec, kStep, &good, nullptr, &cbp, 64, 0),
            qxvStatusMissingPointer);
  EXPECT_EQ(qxviDisassembleLumaIntra_AVS_16s8u_C1R(src.data(), 16, rec, kStep, &good, modes, nullptr, 64, 0),
            qxvStatusMissingPointer);
  EXPECT_EQ(qxviDisassembleLumaIntra_AVS_16s8u_C1R(src.data(), 16, rec, kStep, &good, modes, &cbp, 64, 0),
            qxvStatusRangeViolation);
  const uint8_t* srcs[2] = {src.data(), src.data()};
  uint8_t* recs[2] = {p.at(0, 0), p.at(8, 0)};
  // Each row has one null plane pointer inside a valid array, so both elements are tested and not
  // just the array itself.
  const uint8_t* srcNull[2][2] = {{nullptr, src.data()}, {src.data(), nullptr}};
  uint8_t* recNull[2][2] = {{nullptr, p.at(8, 0)}, {p.at(0, 0), nullptr}};
  uint32_t mode = 7;
  auto chroma = [&](const uint8_t* const* s, uint8_t* const* r, qxv16s** c, uint32_t* m, uint32_t* pc, uint32_t qp) {
    return qxviDisassembleChroma420Intra_AVS_16s8u_C1R(s, 16, r, kStep, c, m, pc, qp, 0);
  };
  EXPECT_EQ(chroma(nullptr, recs, &good, &mode, &cbp, 0), qxvStatusMissingPointer);
  EXPECT_EQ(chroma(srcs, nullptr, &good, &mode, &cbp, 0), qxvStatusMissingPointer);
  EXPECT_EQ(chroma(srcNull[0], recNull[0], &good, &mode, &cbp, 0), qxvStatusMissingPointer);
  EXPECT_EQ(chroma(srcNull[1], recs, &good, &mode, &cbp, 0), qxvStatusMissingPointer);
  EXPECT_EQ(chroma(srcs, recNull[0], &good, &mode, &cbp, 0), qxvStatusMissingPointer);
  EXPECT_EQ(chroma(srcs, recNull[1], &good, &mode, &cbp, 0), qxvStatusMissingPointer);
  EXPECT_EQ(chroma(srcs, recs, nullptr, &mode, &cbp, 0), qxvStatusMissingPointer);
  EXPECT_EQ(chroma(srcs, recs, &nullBuf, &mode, &cbp, 0), qxvStatusMissingPointer);
  EXPECT_EQ(chroma(srcs, recs, &good, nullptr, &cbp, 52), qxvStatusMissingPointer);
  EXPECT_EQ(chroma(srcs, recs, &good, &mode, nullptr, 52), qxvStatusMissingPointer);
  EXPECT_EQ(chroma(srcs, recs, &good, &mode, &cbp, 52), qxvStatusRangeViolation);
  // After all the refused calls the cursor, levels, picture, modes and patterns must still hold
  // their starting values.
  EXPECT_EQ(good, buf.data());
  EXPECT_EQ(buf, std::vector<int16_t>(256, 3));
  EXPECT_EQ(p.s, std::vector<uint8_t>(kStep * kStep, 0));
  EXPECT_EQ(mode, 7u);
  EXPECT_EQ(cbp, 7u);
  EXPECT_EQ(modes[0], 7u);
  // QP 51 is the accepted side of the limit. This call comes last because it succeeds and may
  // change the buffers checked above.
  EXPECT_EQ(chroma(srcs, recs, &good, &mode, &cbp, 51), qxvStatusOk);
}

}  // namespace
