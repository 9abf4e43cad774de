// Picture order counts, reference marking and RefPicList0 on hand-made
// header sequences, each expectation worked out from the standard's
// processes by hand.
#include "conformance/h264/refs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace qxvconf;

Sps spsWith(int maxRefs, int pocType = 2, bool gaps = false) {
  Sps s;
  s.maxNumRefFrames = maxRefs;
  s.log2MaxFrameNum = 4;  // MaxFrameNum 16
  s.pocType = pocType;
  s.log2MaxPocLsb = 4;  // MaxPicOrderCntLsb 16
  s.gapsInFrameNumAllowed = gaps;
  return s;
}

SliceHeader header(bool idr, uint32_t frameNum, int refIdc = 1, int numRefIdx = 4) {
  SliceHeader h;
  h.idr = idr;
  h.nalType = idr ? 5 : 1;
  h.type = idr ? SliceType::I : SliceType::P;
  h.frameNum = frameNum;
  h.nalRefIdc = refIdc;
  h.numRefIdxActive = numRefIdx;
  return h;
}

// Runs one picture through the state; returns its POC and (P pictures) its
// list.
struct Step {
  int poc = 0;
  std::vector<int> list;
};
Step run(ReferenceState& st, const Sps& sps, const SliceHeader& h, int id) {
  Step s;
  Error e = st.begin(sps, h, id, s.poc);
  EXPECT_FALSE(e) << e.what;
  if (h.type == SliceType::P) {
    e = st.list0(sps, h, s.list);
    EXPECT_FALSE(e) << e.what;
  }
  e = st.end(sps, h);
  EXPECT_FALSE(e) << e.what;
  return s;
}

// An IDR picture and two P pictures, frame_num 0, 1, 2, all references.
void threePictures(ReferenceState& st, const Sps& sps) {
  run(st, sps, header(true, 0), 0);
  run(st, sps, header(false, 1), 1);
  run(st, sps, header(false, 2), 2);
}

TEST(ConformanceRefs, SlidingWindowAndDefaultOrder) {
  const Sps sps = spsWith(2);
  ReferenceState st;
  run(st, sps, header(true, 0), 0);
  EXPECT_EQ(run(st, sps, header(false, 1), 1).list, (std::vector<int>{0, -1, -1, -1}));
  EXPECT_EQ(run(st, sps, header(false, 2), 2).list, (std::vector<int>{1, 0, -1, -1}));
  // Picture 0 left through the sliding window after picture 2.
  EXPECT_EQ(run(st, sps, header(false, 3, 1, 2), 3).list, (std::vector<int>{2, 1}));
  // A non-reference picture neither enters nor pushes out.
  EXPECT_EQ(run(st, sps, header(false, 4, 0, 2), 4).list, (std::vector<int>{3, 2}));
  EXPECT_EQ(run(st, sps, header(false, 4, 1, 2), 5).list, (std::vector<int>{3, 2}));
}

TEST(ConformanceRefs, FrameNumWrapOrdersByPicNum) {
  const Sps sps = spsWith(3);
  ReferenceState st;
  run(st, sps, header(true, 0), 0);
  int id = 1;
  for (uint32_t fn = 1; fn <= 15; ++fn) run(st, sps, header(false, fn, 1, 3), id++);
  // frame_num 0 again: 15 and 14 have PicNum -1 and -2, 13 has -3.
  EXPECT_EQ(run(st, sps, header(false, 0, 1, 3), id).list, (std::vector<int>{15, 14, 13}));
}

TEST(ConformanceRefs, ListModificationMovesPictures) {
  const Sps sps = spsWith(4);
  ReferenceState st;
  threePictures(st, sps);
  SliceHeader h = header(false, 3, 1, 3);
  // abs_diff_pic_num 2 below CurrPicNum 3: PicNum 1 first; then 1 more
  // below (PicNum 0) second.
  h.modifications = {{0, 1}, {0, 0}};
  EXPECT_EQ(run(st, sps, h, 3).list, (std::vector<int>{1, 0, 2}));
  // First PicNum 4 - 3 = 1, then upwards by 2: PicNum 3 (picture 3).
  SliceHeader g = header(false, 4, 1, 2);
  g.modifications = {{0, 2}, {1, 1}};
  EXPECT_EQ(run(st, sps, g, 4).list, (std::vector<int>{1, 3}));
}

TEST(ConformanceRefs, MemoryManagementOperations) {
  const Sps sps = spsWith(4);
  ReferenceState st;
  threePictures(st, sps);
  // Picture 3: drop PicNum 1 (op 1, difference 2), allow long-term index 0
  // (op 4), and mark itself long-term 0 (op 6).
  SliceHeader h = header(false, 3);
  h.adaptiveMarking = true;
  MemoryManagementOp drop, allow, self;
  drop.op = 1;
  drop.differenceOfPicNumsMinus1 = 1;
  allow.op = 4;
  allow.maxLongTermFrameIdxPlus1 = 2;
  self.op = 6;
  self.longTermFrameIdx = 0;
  h.mmcos = {drop, allow, self};
  run(st, sps, h, 3);
  // Short-term 2 and 0 by PicNum, then long-term 3.
  EXPECT_EQ(run(st, sps, header(false, 4, 0, 3), 4).list, (std::vector<int>{2, 0, 3}));
  // Picture 5: short-term PicNum 2 (picture 2) becomes long-term 1 (op 3).
  SliceHeader k = header(false, 4);
  k.adaptiveMarking = true;
  MemoryManagementOp toLong;
  toLong.op = 3;
  toLong.differenceOfPicNumsMinus1 = 1;
  toLong.longTermFrameIdx = 1;
  k.mmcos = {toLong};
  run(st, sps, k, 5);
  EXPECT_EQ(run(st, sps, header(false, 5, 0, 4), 6).list, (std::vector<int>{5, 0, 3, 2}));
  // op 5 clears everything and restarts frame numbering at 0.
  SliceHeader c = header(false, 5);
  c.adaptiveMarking = true;
  MemoryManagementOp all;
  all.op = 5;
  c.mmcos = {all};
  run(st, sps, c, 7);
  EXPECT_EQ(run(st, sps, header(false, 1, 1, 2), 8).list, (std::vector<int>{7, -1}));
}

TEST(ConformanceRefs, PictureOrderCounts) {
  {
    // Type 2: twice the frame number, one less for non-reference pictures.
    const Sps sps = spsWith(1, 2);
    ReferenceState st;
    EXPECT_EQ(run(st, sps, header(true, 0), 0).poc, 0);
    EXPECT_EQ(run(st, sps, header(false, 1), 1).poc, 2);
    EXPECT_EQ(run(st, sps, header(false, 2, 0), 2).poc, 3);
    EXPECT_EQ(run(st, sps, header(false, 2), 3).poc, 4);
  }
  {
    // Type 0: the most significant part follows the lsb's wrap (16).
    const Sps sps = spsWith(1, 0);
    ReferenceState st;
    const uint32_t lsb[] = {0, 6, 12, 2, 10, 4, 0};
    const int poc[] = {0, 6, 12, 18, 26, 20, 16};
    for (int i = 0; i < 7; ++i) {
      SliceHeader h = header(i == 0, static_cast<uint32_t>(i));
      h.pocLsb = lsb[i];
      EXPECT_EQ(run(st, sps, h, i).poc, poc[i]) << i;
    }
  }
  {
    // Type 1: a cycle of offsets {4, 2}, non-reference offset -1.
    Sps sps = spsWith(1, 1);
    sps.offsetForRefFrame = {4, 2};
    sps.offsetForNonRefPic = -1;
    ReferenceState st;
    EXPECT_EQ(run(st, sps, header(true, 0), 0).poc, 0);
    EXPECT_EQ(run(st, sps, header(false, 1), 1).poc, 4);
    EXPECT_EQ(run(st, sps, header(false, 2), 2).poc, 6);
    EXPECT_EQ(run(st, sps, header(false, 3), 3).poc, 10);
    // absFrameNum 4, one less for a non-reference picture: 6 + 4 - 1.
    EXPECT_EQ(run(st, sps, header(false, 4, 0), 4).poc, 9);
  }
}

TEST(ConformanceRefs, FrameNumGaps) {
  {
    const Sps sps = spsWith(4, 2, true);
    ReferenceState st;
    run(st, sps, header(true, 0), 0);
    // frame_num 1 and 2 are missing: they stand in the list as non-existing.
    EXPECT_EQ(run(st, sps, header(false, 3), 1).list, (std::vector<int>{-1, -1, 0, -1}));
  }
  {
    const Sps sps = spsWith(4, 2, false);
    ReferenceState st;
    run(st, sps, header(true, 0), 0);
    int poc = 0;
    const Error e = st.begin(sps, header(false, 3), 1, poc);
    EXPECT_EQ(e.kind, ErrorKind::Corrupt);
  }
}

}  // namespace

// B slices: list 0 takes the pictures before the current one (descending
// order count) then those after it (ascending), list 1 the other way round;
// list 1 swaps its first two entries when it equals list 0, before the
// lists are cut to their active size.
TEST(ConformanceRefs, BListsByOrderCount) {
  const Sps sps = spsWith(4, 0);
  ReferenceState st;
  const auto picture = [&](bool idr, uint32_t fn, uint32_t lsb, int refIdc, SliceType type, int id) {
    SliceHeader h = header(idr, fn, refIdc, 3);
    h.type = type;
    h.pocLsb = lsb;
    h.numRefIdxActive1 = 3;
    int poc = 0;
    const Error e = st.begin(sps, h, id, poc);
    EXPECT_FALSE(e) << e.what;
    EXPECT_EQ(poc, static_cast<int>(lsb));
    return h;
  };
  const auto finish = [&](const SliceHeader& h) {
    const Error e = st.end(sps, h);
    EXPECT_FALSE(e) << e.what;
  };
  // Order counts: picture 0 at 0, picture 1 at 8, picture 2 (a B
  // reference) at 4.
  finish(picture(true, 0, 0, 1, SliceType::I, 0));
  finish(picture(false, 1, 8, 1, SliceType::P, 1));
  finish(picture(false, 2, 4, 1, SliceType::B, 2));
  struct Case {
    uint32_t lsb;
    int active1;
    std::vector<int> list0, list1;
  };
  const Case cases[] = {
      {2, 3, {0, 2, 1}, {2, 1, 0}},
      {6, 3, {2, 0, 1}, {1, 2, 0}},
      // Every reference before the current picture: list 1 equals list 0
      // and swaps, then one entry is kept.
      {10, 3, {1, 2, 0}, {2, 1, 0}},
      {10, 1, {1, 2, 0}, {2}},
  };
  int id = 3;
  for (const Case& c : cases) {
    SliceHeader h = picture(false, 3, c.lsb, 0, SliceType::B, id++);
    h.numRefIdxActive1 = c.active1;
    std::vector<ListEntry> l0, l1;
    const Error e = st.lists(sps, h, l0, l1);
    ASSERT_FALSE(e) << e.what;
    std::vector<int> ids0, ids1;
    for (const ListEntry& x : l0) ids0.push_back(x.id);
    for (const ListEntry& x : l1) ids1.push_back(x.id);
    EXPECT_EQ(ids0, c.list0) << "order count " << c.lsb;
    EXPECT_EQ(ids1, c.list1) << "order count " << c.lsb << ", " << c.active1 << " active";
    finish(h);
  }
}
