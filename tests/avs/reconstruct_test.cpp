// AVS macroblock reconstruction: the four entries against per-block
// prediction (the standard's equations) and exact dequantise-transform-add
// in block order on random macroblocks; the cursor and pattern rules; the
// check order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/avs_ref.h"
#include "support/rng.h"

namespace {

namespace ref = qxvtest::avsref;
using qxvtest::Rng;

// Step and height of the square planes. The macroblock starts at 16 and is at most 16 wide and
// high, which leaves a margin of 16 samples on each side: prediction reads its neighbours there,
// and a stray write lands where the whole-plane comparison finds it.
constexpr int kStep = 48;

// A 48x48 plane with the macroblock (or chroma block) at (16, 16).
struct Picture {
  std::vector<uint8_t> s = std::vector<uint8_t>(kStep * kStep);
  // Coordinates are relative to the block and may be negative down to -16, so at(-1, 0) is the
  // left neighbour. at(0, 0) is byte 16 * 48 + 16 = 784.
  uint8_t* at(int x, int y) { return s.data() + (16 + y) * kStep + 16 + x; }
};

// Levels within the first n zigzag positions that keep 16-bit
// intermediates; returns the count the decoder would report.
uint32_t randomBlock(Rng& rng, int qp, int16_t* c) {
  // Half of the blocks stay within the first ten zigzag positions and the others may fill all 64,
  // so both short and long counts are tried.
  const int n = static_cast<int>(rng.coin() ? rng.range(1, 10) : rng.range(1, 64));
  const int shift = ref::dequantShift(qp);
  // Draws again until the block fits. The magnitude bound halves after every four failed tries and
  // stops at 1, so later draws get ever smaller; a start of 128 gives four tries at 128, then four
  // at 64. The cap of 40 keeps the shift count below the width of int64_t.
  for (int tries = 0;; ++tries) {
    std::fill(c, c + 64, int16_t(0));
    const int64_t bound = std::max<int64_t>(1, (int64_t(1) << (shift - 3)) >> std::min(tries / 4, 40));
    int last = 0;
    // The first and the last position always get a level and the ones between get one by coin
    // toss. No level is zero, because magnitudes start at 1, so last ends as n - 1 and the count
    // returned is exactly n.
    for (int s = 0; s < n; ++s)
      if (s == 0 || s == n - 1 || rng.coin()) {
        c[ref::kZigzag[s]] = rng.value<int16_t>(1, int16_t(bound));
        if (rng.coin()) c[ref::kZigzag[s]] = static_cast<int16_t>(-c[ref::kZigzag[s]]);
        last = s;
      }
    if (ref::fitsSixteenBits(c, qp)) return static_cast<uint32_t>(last + 1);
  }
}

// Indexed by the low three bits of a mode, so 5, 6 and 7 all mean a fill with 128. The chroma
// table below has its own order: index 0 is DC there and Vertical here.
const ref::PredMode kLumaModes[8] = {ref::Vertical,  ref::Horizontal, ref::DC,      ref::DownLeft,
                                     ref::DownRight, ref::Fill128,    ref::Fill128, ref::Fill128};
const ref::PredMode kChromaModes[4] = {ref::DC, ref::Horizontal, ref::Vertical, ref::Plane};

// Flags of luma block b: its left, top, top-right and bottom-left
// neighbours inside the macroblock are known; outside, the caller's.
uint32_t lumaBlockFlags(int b, uint32_t a) {
  // Blocks are numbered in raster order. Block 1 drops bit 0, since its left neighbour is block 0;
  // block 2 keeps only bit 0, since it meets the outside only on its left; block 3 takes nothing
  // from the caller. With a = 127 the results are 95, 126, 65 and 96.
  switch (b) {
    case 0: return a & ~32u;
    case 1: return (a & ~1u) | 64u;
    case 2: return (a & 1u) | 64u;
    default: return 96u;
  }
}

TEST(ReconstructAVS, RandomMacroblocksEqualPerBlockSteps) {
  QXV_SEEDED_RNG(rng);
  for (int entry = 0; entry < 4; ++entry)
    for (int rep = 0; rep < 300; ++rep) {
      // Entries 0 and 1 are luma intra and inter, 2 and 3 are chroma intra and inter. The switch
      // further down relies on the same numbering.
      const bool luma = entry < 2, intra = entry % 2 == 0;
      // 63 and 51 are the largest QPs the luma and chroma entries accept.
      const uint32_t qp = static_cast<uint32_t>(rng.range(0, luma ? 63 : 51));
      // The upper four bits are set in half of the runs and must change nothing, as only the lower
      // four select blocks.
      const uint32_t cbp = static_cast<uint32_t>(rng.range(0, 15)) | (rng.coin() ? 0xF0u : 0u);
      const uint32_t avail = static_cast<uint32_t>(rng.range(0, 127));
      SCOPED_TRACE("entry " + std::to_string(entry) + " cbp " + std::to_string(cbp) + " flags " +
                   std::to_string(avail));
      // Positions that no coded block fills keep 0x7777, so reading a block too many would show up
      // in the samples.
      std::vector<int16_t> coef(4 * 64 + 64, 0x7777);
      // Blocks without a pattern bit keep 99, which no block of 64 levels can have.
      uint32_t counts[4] = {99, 99, 99, 99};
      uint32_t modes[4];
      // Modes go beyond the table sizes on purpose: luma must use only the low three bits, chroma
      // only the low two.
      for (uint32_t& m : modes) m = static_cast<uint32_t>(rng.range(0, 15));
      // Intra chroma has one block per plane, so pattern bits 2 and 3 neither read coefficients
      // nor move the cursor.
      const uint32_t used = intra && !luma ? (cbp & 3u) : (cbp & 15u);
      int16_t* next = coef.data();
      // Coefficients are packed without gaps while counts stay indexed by block. With pattern 10,
      // block 1 uses coef[0..63] and counts[1], block 3 uses coef[64..127] and counts[3].
      for (int b = 0; b < 4; ++b)
        if (used & (1u << b)) {
          counts[b] = randomBlock(rng, static_cast<int>(qp), next);
          next += 64;
        }
      Picture u, v;
      for (uint8_t& s : u.s) s = rng.value<uint8_t>(0, 255);
      for (uint8_t& s : v.s) s = rng.value<uint8_t>(0, 255);
      // Copied before anything is reconstructed, so both sides start from the same neighbours.
      Picture wu = u, wv = v;
      // The expectation, block by block.
      const int16_t* c = coef.data();
      if (luma) {
        // Each block is predicted and then gets its residual before the next one starts, because
        // later blocks predict from the reconstructed samples of earlier ones. Predicting all four
        // first would give different results.
        for (int b = 0; b < 4; ++b) {
          uint8_t* blk = wu.at(8 * (b & 1), 8 * (b >> 1));
          if (intra) ref::predict(blk, kStep, kLumaModes[modes[b] & 7], lumaBlockFlags(b, avail));
          // The comma keeps the advance of c under the same condition: a block without its bit is
          // still predicted in the intra case but consumes no coefficients.
          if (cbp & (1u << b)) ref::dequantTransformAdd(c, blk, kStep, static_cast<int>(qp)), c += 64;
        }
      } else if (intra) {
        for (int b = 0; b < 2; ++b) {
          uint8_t* blk = (b ? wv : wu).at(0, 0);
          // Both planes use modes[0]. Bit 6 is forced on whatever the caller passed, as it is for
          // luma blocks 1 to 3.
          ref::predict(blk, kStep, kChromaModes[modes[0] & 3], avail | 64u);
          if (cbp & (1u << b)) ref::dequantTransformAdd(c, blk, kStep, static_cast<int>(qp)), c += 64;
        }
      } else {
        for (int b = 0; b < 4; ++b)
          if (cbp & (1u << b)) {
            // Even blocks belong to U and odd ones to V, and the second pair lies eight rows
            // lower, so each plane has an area 8 wide and 16 high.
            ref::dequantTransformAdd(c, ((b & 1) ? wv : wu).at(0, 8 * (b >> 1)), kStep, static_cast<int>(qp));
            c += 64;
          }
      }
      qxv16s* cursor = coef.data();
      qxvStatus st;
      switch (entry) {
        case 0:
          st = qxviReconstructLumaIntra_AVS_16s8u_C1R(&cursor, u.at(0, 0), kStep, modes, counts, cbp, qp, avail);
          break;
        case 1: st = qxviReconstructLumaInter_AVS_16s8u_C1R(&cursor, u.at(0, 0), kStep, counts, cbp, qp); break;
        case 2:
          st = qxviReconstructChromaIntra_AVS_16s8u_C1R(&cursor, u.at(0, 0), v.at(0, 0), kStep, modes[0], counts,
                                                         cbp, qp, avail);
          break;
        default:
          st = qxviReconstructChromaInter_AVS_16s8u_C1R(&cursor, u.at(0, 0), v.at(0, 0), kStep, counts, cbp, qp);
          break;
      }
      ASSERT_EQ(st, qxvStatusOk);
      // Compares the whole planes, so a write outside the block fails as well as a wrong sample
      // inside it.
      ASSERT_EQ(u.s, wu.s);
      ASSERT_EQ(v.s, wv.s);
      // The cursor moves 64 levels for each block used: pattern 15 gives 256 on luma but 128 on
      // intra chroma.
      ASSERT_EQ(cursor - coef.data(), 64 * __builtin_popcount(used));
    }
}

TEST(ReconstructAVS, PatternTenOnLumaInterUsesBlocksOneAndThree) {
  // Two DC levels of 8 at QP 0 (+1 each) and counts only at 1 and 3.
  std::vector<int16_t> coef(128, 0);
  // Pattern 10 is binary 1010, so the first packed block belongs to block 1 and the second to
  // block 3.
  coef[0] = 8, coef[64] = -8;
  // The huge counts belong to blocks without a pattern bit and must not influence the result.
  const uint32_t counts[4] = {0xFFFFFFFFu, 1, 0xFFFFFFFFu, 1};
  Picture p;
  for (uint8_t& s : p.s) s = 100;
  qxv16s* cursor = coef.data();
  ASSERT_EQ(qxviReconstructLumaInter_AVS_16s8u_C1R(&cursor, p.at(0, 0), kStep, counts, 10, 0), qxvStatusOk);
  EXPECT_EQ(cursor, coef.data() + 128);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Maps a sample to its 8x8 block: x = 9, y = 3 gives 1 and x = 9, y = 12 gives 3.
      const int b = (x >= 8) + 2 * (y >= 8);
      EXPECT_EQ(*p.at(x, y), b == 1 ? 101 : b == 3 ? 99 : 100) << x << "," << y;
    }
  // Pattern 0 on an inter entry: nothing changes, the cursor stays.
  Picture q = p;
  // Null counts are accepted here because no pattern bit asks for one.
  cursor = coef.data();
  ASSERT_EQ(qxviReconstructChromaInter_AVS_16s8u_C1R(&cursor, q.at(0, 0), q.at(0, 0), kStep, nullptr, 0, 0),
            qxvStatusOk);
  EXPECT_EQ(cursor, coef.data());
  EXPECT_EQ(q.s, p.s);
}

TEST(ReconstructAVS, ChecksInOrderAndNothingWritten) {
  std::vector<int16_t> coef(256, 8);
  // Cases hold the address of this variable, not its value, so a call that moves the cursor
  // changes it for the cases after it.
  qxv16s* good = coef.data();
  qxv16s* nullCoef = nullptr;
  const uint32_t modes[4] = {2, 2, 2, 2}, counts[4] = {1, 1, 1, 1};
  Picture p;
  uint8_t* u = p.at(0, 0);
  // V shares the plane with U, eight rows lower. The two areas overlap for the inter chroma entry,
  // which is why accepted calls are judged by their status alone.
  uint8_t* v = p.at(0, 8);
  struct Case {
    const char* what;
    int entry;
    qxv16s** cursor;
    uint8_t *a, *b;
    const uint32_t *modes, *counts;
    uint32_t cbp, qp;
    qxvStatus want;
  };
  // Rows that join a null pointer with a QP out of range expect the pointer error, which fixes the
  // order of the checks. Rows with null counts and pattern 0xF0 or 12 reach the QP error instead,
  // since none of those bits selects a block of that entry.
  const Case cases[] = {
      {"luma intra: cursor", 0, nullptr, u, v, modes, counts, 15, 0, qxvStatusMissingPointer},
      {"luma intra: samples", 0, &good, nullptr, v, modes, counts, 15, 0, qxvStatusMissingPointer},
      {"luma intra: coefficients", 0, &nullCoef, u, v, modes, counts, 15, 0, qxvStatusMissingPointer},
      {"luma intra: modes", 0, &good, u, v, nullptr, counts, 15, 64, qxvStatusMissingPointer},
      {"luma intra: counts read", 0, &good, u, v, modes, nullptr, 8, 64, qxvStatusMissingPointer},
      {"luma intra: QP 64", 0, &good, u, v, modes, nullptr, 0xF0, 64, qxvStatusRangeViolation},
      {"luma intra: QP 2^32-1", 0, &good, u, v, modes, counts, 15, 0xFFFFFFFFu, qxvStatusRangeViolation},
      {"luma inter: cursor", 1, nullptr, u, v, modes, counts, 15, 64, qxvStatusMissingPointer},
      {"luma inter: samples", 1, &good, nullptr, v, modes, counts, 15, 64, qxvStatusMissingPointer},
      {"luma inter: coefficients", 1, &nullCoef, u, v, modes, counts, 15, 64, qxvStatusMissingPointer},
      {"luma inter: counts read", 1, &good, u, v, modes, nullptr, 1, 64, qxvStatusMissingPointer},
      {"luma inter: QP 64", 1, &good, u, v, modes, counts, 15, 64, qxvStatusRangeViolation},
      {"chroma intra: cursor", 2, nullptr, u, v, modes, counts, 3, 52, qxvStatusMissingPointer},
      {"chroma intra: U", 2, &good, nullptr, v, modes, counts, 3, 52, qxvStatusMissingPointer},
      {"chroma intra: V", 2, &good, u, nullptr, modes, counts, 3, 52, qxvStatusMissingPointer},
      {"chroma intra: coefficients", 2, &nullCoef, u, v, modes, counts, 3, 52, qxvStatusMissingPointer},
      {"chroma intra: counts read", 2, &good, u, v, modes, nullptr, 2, 52, qxvStatusMissingPointer},
      {"chroma intra: QP 52", 2, &good, u, v, modes, nullptr, 12, 52, qxvStatusRangeViolation},
      {"chroma inter: cursor", 3, nullptr, u, v, modes, counts, 15, 52, qxvStatusMissingPointer},
      {"chroma inter: U", 3, &good, nullptr, v, modes, counts, 15, 52, qxvStatusMissingPointer},
      {"chroma inter: V", 3, &good, u, nullptr, modes, counts, 15, 52, qxvStatusMissingPointer},
      {"chroma inter: coefficients", 3, &nullCoef, u, v, modes, counts, 15, 52, qxvStatusMissingPointer},
      {"chroma inter: counts read", 3, &good, u, v, modes, nullptr, 4, 52, qxvStatusMissingPointer},
      {"chroma inter: QP 52", 3, &good, u, v, modes, counts, 15, 52, qxvStatusRangeViolation},
  };
  auto call = [&](const Case& c) {
    switch (c.entry) {
      case 0: return qxviReconstructLumaIntra_AVS_16s8u_C1R(c.cursor, c.a, kStep, c.modes, c.counts, c.cbp, c.qp, 0);
      case 1: return qxviReconstructLumaInter_AVS_16s8u_C1R(c.cursor, c.a, kStep, c.counts, c.cbp, c.qp);
      case 2:
        return qxviReconstructChromaIntra_AVS_16s8u_C1R(c.cursor, c.a, c.b, kStep, 0, c.counts, c.cbp, c.qp, 0);
      default: return qxviReconstructChromaInter_AVS_16s8u_C1R(c.cursor, c.a, c.b, kStep, c.counts, c.cbp, c.qp);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Refilled for each case, so that a write is blamed on the call that made it.
    for (uint8_t& s : p.s) s = 50;
    EXPECT_EQ(call(c), c.want);
    EXPECT_EQ(good, coef.data());
    EXPECT_EQ(p.s, std::vector<uint8_t>(kStep * kStep, 50));
  }
  // The boundaries that pass; counts unread without their pattern bits.
  const Case pass[] = {
      {"luma intra: QP 63", 0, &good, u, v, modes, counts, 15, 63, qxvStatusOk},
      {"luma inter: QP 63, no pattern, no counts", 1, &good, u, v, modes, nullptr, 0xF0, 63, qxvStatusOk},
      {"chroma intra: QP 51, bits 2-3 ignored", 2, &good, u, v, modes, nullptr, 12, 51, qxvStatusOk},
      {"chroma inter: QP 51", 3, &good, u, v, modes, counts, 15, 51, qxvStatusOk},
  };
  for (const Case& c : pass) {
    SCOPED_TRACE(c.what);
    // An accepted call advances the cursor, by all 256 levels with pattern 15, so the next case
    // must start again from the beginning of the buffer.
    good = coef.data();
    EXPECT_EQ(call(c), c.want);
  }
}

}  // namespace
