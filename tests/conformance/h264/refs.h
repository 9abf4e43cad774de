// Picture order counts (8.2.1), reference picture marking (8.2.5) and the
// P and B slice reference lists (8.2.4) of frame pictures. Pictures are named by
// the caller's ids (decoding order numbers); a reconstruction keeps the
// samples of each id that a list may name.
#pragma once

#include <cstdint>
#include <vector>

#include "conformance/h264/error.h"
#include "conformance/h264/params.h"
#include "conformance/h264/slice.h"

namespace qxvconf {

// A frame marked "used for reference".
struct RefFrame {
  int id = -1;  // -1: a frame that frame_num gaps stand in for ("non-existing")
  uint32_t frameNum = 0;
  bool longTerm = false;
  int longTermFrameIdx = 0;
  int poc = 0;
  int fieldPoc[2] = {0, 0};  // top and bottom field
};

// An entry of a reference list: the picture's id (-1: no picture, or a
// non-existing frame), its order count and whether it is a long-term
// reference.
struct ListEntry {
  int id = -1;
  int poc = 0;
  bool longTerm = false;
  int fieldPoc[2] = {0, 0};  // its top and bottom field's
};

class ReferenceState {
 public:
  // Starts picture `id` whose first slice header is `h`: handles frame_num
  // gaps and derives the picture order count.
  Error begin(const Sps& sps, const SliceHeader& h, int id, int& poc);
  // RefPicList0 of P slice `h` of the current picture: the ids of its
  // entries; -1 for "no reference picture" and for non-existing frames.
  Error list0(const Sps& sps, const SliceHeader& h, std::vector<int>& out) const;
  // RefPicList0 and, for B slices, RefPicList1 of slice `h` (8.2.4.2.1,
  // 8.2.4.2.3, then the modifications of 8.2.4.3).
  Error lists(const Sps& sps, const SliceHeader& h, std::vector<ListEntry>& out0, std::vector<ListEntry>& out1) const;
  // Marks the current picture (after all its slices) by the marking syntax
  // of `h`, when it is a reference picture.
  Error end(const Sps& sps, const SliceHeader& h);

  const std::vector<RefFrame>& frames() const { return refs_; }
  // The order counts of the current picture's top and bottom fields.
  int topPoc() const { return fieldPoc_[0]; }
  int bottomPoc() const { return fieldPoc_[1]; }

 private:
  int picNum(const RefFrame& f, uint32_t currFrameNum, uint32_t maxFrameNum) const;
  // 8.2.5.3 before a frame numbered `currFrameNum` joins the references.
  void slidingWindow(const Sps& sps, uint32_t currFrameNum);
  // Truncates the initial list `list` to `n` entries and applies the
  // modifications `mods`.
  Error modify(const Sps& sps, const SliceHeader& h, std::vector<const RefFrame*> list, size_t n,
               const std::vector<RefListModification>& mods, std::vector<ListEntry>& out) const;

  std::vector<RefFrame> refs_;
  int maxLongTermFrameIdx_ = -1;  // -1: "no long-term frame indices"
  // The current picture.
  int id_ = -1;
  int poc_ = 0;
  int fieldPoc_[2] = {0, 0};
  int64_t frameNumOffset_ = 0;
  // Carried from earlier pictures.
  int64_t prevPocMsb_ = 0, prevPocLsb_ = 0;  // previous reference picture (type 0)
  int64_t prevFrameNumOffset_ = 0;
  uint32_t prevFrameNum_ = 0;     // previous picture
  uint32_t prevRefFrameNum_ = 0;  // previous reference picture
  bool prevHadMmco5_ = false;     // previous picture
  bool started_ = false;
};

}  // namespace qxvconf
