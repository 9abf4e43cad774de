/*
 * Follows the reference frames of a stream from picture to picture and works out which of them a
 * slice may predict from. For each picture the order is begin(), then lists() or list0() for its
 * slices, then end(). begin() fills frame_num gaps and stores the picture's id and order counts,
 * the list builders sort around those counts, and end() marks the picture and adds it to refs_.
 * The prev members carry to the next begin() what its derivations need. Impossible stream values
 * come back as Error::corrupt, by which time part of the state may already have changed.
 */
#include "conformance/h264/refs.h"

#include <algorithm>
#include <cstdint>

namespace qxvconf {

namespace {

// begin() asks this before end() has carried the operations out, because the order count state
// kept for the next picture depends on it.
bool hasMmco5(const SliceHeader& h) {
  return std::any_of(h.mmcos.begin(), h.mmcos.end(), [](const MemoryManagementOp& m) { return m.op == 5; });
}

// Order counts and their terms are computed in 64 bits; the standard keeps
// every picture order count inside 32 bits (8.2.1), and a term beyond 2^40
// cannot lead back into that range.
constexpr int64_t kPocTermLimit = int64_t{1} << 40;
// Bounds the intermediate terms so that sums built on them stay inside 64 bits; pocOk() guards the
// finished counts before they are narrowed to int.
bool pocTermOk(int64_t v) { return v > -kPocTermLimit && v < kPocTermLimit; }
bool pocOk(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

}  // namespace

// Frame numbers above the current one must come from before the last wrap, so they turn negative:
// with maxFrameNum 16 and current 2, frame number 14 gives -2 and 1 stays 1. Meaningful for
// short-term frames only; callers filter out the long-term ones.
int ReferenceState::picNum(const RefFrame& f, uint32_t currFrameNum, uint32_t maxFrameNum) const {
  return f.frameNum > currFrameNum ? static_cast<int>(f.frameNum) - static_cast<int>(maxFrameNum)
                                   : static_cast<int>(f.frameNum);
}

// 8.2.5.3: when the frames fill max_num_ref_frames, the short-term frame of
// the smallest FrameNumWrap leaves.
void ReferenceState::slidingWindow(const Sps& sps, uint32_t currFrameNum) {
  // A maximum of 0 counts as 1, so that a reference picture can still be stored; end() applies the
  // same floor.
  const size_t maxFrames = static_cast<size_t>(std::max(sps.maxNumRefFrames, 1));
  const uint32_t maxFrameNum = 1u << sps.log2MaxFrameNum;
  // Runs until one slot is free, not merely until the limit is met, because the caller adds a
  // frame right afterwards.
  while (refs_.size() >= maxFrames) {
    auto oldest = refs_.end();
    for (auto it = refs_.begin(); it != refs_.end(); ++it)
      if (!it->longTerm && (oldest == refs_.end() ||
                            picNum(*it, currFrameNum, maxFrameNum) < picNum(*oldest, currFrameNum, maxFrameNum)))
        oldest = it;
    // With only long-term frames left nothing may slide out, and refs_ stays full; in end() the
    // size check then reports it.
    if (oldest == refs_.end()) return;
    refs_.erase(oldest);
  }
}

Error ReferenceState::begin(const Sps& sps, const SliceHeader& h, int id, int& poc) {
  const uint32_t maxFrameNum = 1u << sps.log2MaxFrameNum;
  id_ = id;
  // An IDR picture has no gap to fill. The old references stay in refs_ until end() clears them.
  if (h.idr) {
    prevRefFrameNum_ = 0;
  } else if (started_ && h.frameNum != prevRefFrameNum_ && h.frameNum != (prevRefFrameNum_ + 1) % maxFrameNum) {
    // Gaps in frame_num (8.2.5.2): non-existing frames take the missing
    // numbers, each through the sliding window.
    if (!sps.gapsInFrameNumAllowed) return Error::corrupt("frame_num gap (pictures missing)");
    // Counts modulo maxFrameNum: with 16, previous 14 and current 1, the numbers 15 and 0 are
    // filled in. The loop ends only because h.frameNum is below maxFrameNum, which its coded width
    // of log2MaxFrameNum bits ensures.
    for (uint32_t fn = (prevRefFrameNum_ + 1) % maxFrameNum; fn != h.frameNum; fn = (fn + 1) % maxFrameNum) {
      slidingWindow(sps, fn);
      // Id -1 tells list users that there are no samples, yet the frame takes up a place in the
      // window and in the P lists like a real one.
      refs_.push_back(RefFrame{-1, fn, false, 0, 0});
      prevRefFrameNum_ = fn;
    }
  }
  if (!h.idr && !started_) return Error::corrupt("the stream does not start with an IDR picture");

  // Picture order count.
  const bool afterMmco5 = prevHadMmco5_;
  int64_t top = 0, bottom = 0;
  if (sps.pocType == 0) {
    int64_t prevMsb = prevPocMsb_, prevLsb = prevPocLsb_;
    if (h.idr) prevMsb = prevLsb = 0;
    const int64_t maxLsb = int64_t{1} << sps.log2MaxPocLsb;
    const int64_t lsb = h.pocLsb;
    int64_t msb = prevMsb;
    // Only the low part of the count is coded, so a jump of half the range or more means a wrap.
    // With maxLsb 16, previous msb 0 and lsb 14, a coded 2 gives msb 16 and a top count of 18; the
    // branch below undoes a wrap for pictures that precede it in output order.
    if (lsb < prevLsb && prevLsb - lsb >= maxLsb / 2)
      msb = prevMsb + maxLsb;
    else if (lsb > prevLsb && lsb - prevLsb > maxLsb / 2)
      msb = prevMsb - maxLsb;
    top = msb + lsb;
    bottom = top + h.deltaPocBottom;
    if (!pocOk(top) || !pocOk(bottom)) return Error::corrupt("picture order count outside 32 bits");
    // Non-reference pictures must not move the prediction base, since the next picture is coded
    // relative to the last reference picture.
    if (h.nalRefIdc != 0) {
      prevPocMsb_ = msb;
      prevPocLsb_ = lsb;
    }
  } else {
    const int64_t prevOffset = afterMmco5 ? 0 : prevFrameNumOffset_;
    // A frame number smaller than the previous picture's means the counter wrapped: from 15 to 0
    // with maxFrameNum 16, the offset grows by 16 and offset plus frame number runs on from 15 to
    // 16.
    if (h.idr)
      frameNumOffset_ = 0;
    else if (prevFrameNum_ > h.frameNum)
      frameNumOffset_ = prevOffset + maxFrameNum;
    else
      frameNumOffset_ = prevOffset;
    if (!pocTermOk(frameNumOffset_)) return Error::corrupt("FrameNumOffset outside the order count range");
    if (sps.pocType == 1) {
      const int64_t cycle = static_cast<int64_t>(sps.offsetForRefFrame.size());
      int64_t absFrameNum = cycle != 0 ? frameNumOffset_ + h.frameNum : 0;
      // A non-reference picture takes the expected count of the frame number before its own, then
      // shifts it by offsetForNonRefPic below.
      if (h.nalRefIdc == 0 && absFrameNum > 0) --absFrameNum;
      int64_t expected = 0;
      if (absFrameNum > 0) {
        int64_t perCycle = 0;  // at most 255 terms of 32 bits
        for (int32_t v : sps.offsetForRefFrame) perCycle += v;
        // Splits the frames into whole cycles and a rest. With offsets {2, 4} and absFrameNum 5,
        // cycleCnt is 2 and inCycle 0, so expected is 2 * 6 + 2 = 14.
        const int64_t cycleCnt = (absFrameNum - 1) / cycle, inCycle = (absFrameNum - 1) % cycle;
        // cycleCnt < 2^40 and |perCycle| < 2^39: the product may not fit.
        if (__builtin_mul_overflow(cycleCnt, perCycle, &expected) || !pocTermOk(expected))
          return Error::corrupt("picture order count outside 32 bits");
        for (int64_t i = 0; i <= inCycle; ++i) expected += sps.offsetForRefFrame[static_cast<size_t>(i)];
      }
      if (h.nalRefIdc == 0) expected += sps.offsetForNonRefPic;
      top = expected + h.deltaPoc[0];
      bottom = top + sps.offsetForTopToBottomField + h.deltaPoc[1];
    } else {
      // Type 2 makes output order equal decoding order: without an offset, frame number 3 gives 6
      // for a reference picture and 5 for a non-reference one, which falls between its neighbours.
      top = bottom = h.idr ? 0 : 2 * (frameNumOffset_ + h.frameNum) - (h.nalRefIdc == 0 ? 1 : 0);
    }
    if (!pocOk(top) || !pocOk(bottom)) return Error::corrupt("picture order count outside 32 bits");
  }
  // A frame's order count is the smaller of its two fields' counts.
  poc_ = static_cast<int>(std::min(top, bottom));
  fieldPoc_[0] = static_cast<int>(top);
  fieldPoc_[1] = static_cast<int>(bottom);
  // The next type 0 picture predicts from the counts as they are after the reset: top 8 and bottom
  // 6 give poc_ 6, so the low part kept is 2.
  if (hasMmco5(h)) {
    // The picture's order count restarts at 0 after the operation.
    if (sps.pocType == 0 && h.nalRefIdc != 0) {
      prevPocMsb_ = 0;
      prevPocLsb_ = top - poc_;
    }
  }
  // The caller gets the count from before any reset by operation 5; end() rebases only the stored
  // reference, so this picture's own lists and field counts use the original values.
  poc = poc_;
  prevHadMmco5_ = hasMmco5(h);
  prevFrameNumOffset_ = frameNumOffset_;
  // Operation 5 also makes the picture count as frame number 0, so the next one is not mistaken
  // for a wrap.
  prevFrameNum_ = prevHadMmco5_ ? 0 : h.frameNum;
  started_ = true;
  return {};
}

// Goes through the full list construction and keeps only the ids; for a B slice list 1 is built
// too and dropped.
Error ReferenceState::list0(const Sps& sps, const SliceHeader& h, std::vector<int>& out) const {
  std::vector<ListEntry> l0, l1;
  QXVCONF_TRY(lists(sps, h, l0, l1));
  out.clear();
  for (const ListEntry& e : l0) out.push_back(e.id);
  return {};
}

Error ReferenceState::lists(const Sps& sps, const SliceHeader& h, std::vector<ListEntry>& out0,
                            std::vector<ListEntry>& out1) const {
  const uint32_t maxFrameNum = 1u << sps.log2MaxFrameNum;
  // These point into refs_, which holds still because the method is const; they must not outlive
  // the call.
  std::vector<const RefFrame*> shortTerm, longTerm;
  for (const RefFrame& f : refs_) (f.longTerm ? longTerm : shortTerm).push_back(&f);
  // Indices are distinct here, since end() drops the old holder of an index before giving it away.
  std::sort(longTerm.begin(), longTerm.end(),
            [](const RefFrame* a, const RefFrame* b) { return a->longTermFrameIdx < b->longTermFrameIdx; });
  out1.clear();
  if (h.type != SliceType::B) {
    // P: short-term frames by descending PicNum, then long-term ones.
    std::sort(shortTerm.begin(), shortTerm.end(), [&](const RefFrame* a, const RefFrame* b) {
      // With maxFrameNum 16 and current 2, frames 15, 0 and 1 have PicNums -1, 0 and 1 and are
      // listed as 1, 0, 15.
      return picNum(*a, h.frameNum, maxFrameNum) > picNum(*b, h.frameNum, maxFrameNum);
    });
    std::vector<const RefFrame*> list(shortTerm);
    list.insert(list.end(), longTerm.begin(), longTerm.end());
    return modify(sps, h, list, static_cast<size_t>(h.numRefIdxActive), h.modifications, out0);
  }
  // B: short-term frames before the current picture by descending order
  // count, then those after it by ascending order count (list 1 the other
  // way round), then the long-term ones.
  std::vector<const RefFrame*> before, after;
  // Compares with the count begin() stored, so the lists hold only for the picture begun last.
  for (const RefFrame* f : shortTerm) (f->poc < poc_ ? before : after).push_back(f);
  std::sort(before.begin(), before.end(), [](const RefFrame* a, const RefFrame* b) { return a->poc > b->poc; });
  std::sort(after.begin(), after.end(), [](const RefFrame* a, const RefFrame* b) { return a->poc < b->poc; });
  std::vector<const RefFrame*> list0(before), list1(after);
  list0.insert(list0.end(), after.begin(), after.end());
  list1.insert(list1.end(), before.begin(), before.end());
  list0.insert(list0.end(), longTerm.begin(), longTerm.end());
  list1.insert(list1.end(), longTerm.begin(), longTerm.end());
  // When the lists come out equal, as when all references precede the picture, list 1 would offer
  // nothing new at index 0. Counts 0 and 4 before a current 8 give {4, 0} twice, and list 1
  // becomes {0, 4}. The test has to see the full lists, before modify() cuts them to their active
  // size.
  if (list1.size() > 1 && list1 == list0) std::swap(list1[0], list1[1]);
  QXVCONF_TRY(modify(sps, h, list0, static_cast<size_t>(h.numRefIdxActive), h.modifications, out0));
  return modify(sps, h, list1, static_cast<size_t>(h.numRefIdxActive1), h.modifications1, out1);
}

Error ReferenceState::modify(const Sps& sps, const SliceHeader& h, std::vector<const RefFrame*> list, size_t n,
                             const std::vector<RefListModification>& mods, std::vector<ListEntry>& out) const {
  const uint32_t maxFrameNum = 1u << sps.log2MaxFrameNum;
  const int currPicNum = static_cast<int>(h.frameNum);
  // Pads a short list with null entries, which end up as id -1; of a longer one, the next line
  // clears the entry left over at index n.
  list.resize(n + 1, nullptr);  // one spare entry for the modification process
  list[n] = nullptr;

  // 8.2.4.3: each modification moves one picture to the next index.
  const int maxPicNum = static_cast<int>(maxFrameNum);
  // Short-term modifications are coded as differences from the previous short-term one, starting
  // at the current picture; long-term ones leave this prediction alone.
  int picNumPred = currPicNum;
  size_t refIdx = 0;
  for (const RefListModification& m : mods) {
    if (refIdx >= n) return Error::corrupt("more reference list modifications than entries");
    const RefFrame* pick = nullptr;
    if (m.idc < 2) {
      // abs_diff_pic_num_minus1: 0..MaxPicNum - 1.
      if (m.value >= maxFrameNum) return Error::corrupt("abs_diff_pic_num_minus1 too large");
      const int absDiff = static_cast<int>(m.value) + 1;
      // With maxPicNum 16, current 2 and a difference of 4, 2 - 4 = -2 wraps to 14, the next
      // prediction, and the target goes back to -2, which is what picNum() gives for frame number
      // 14.
      int noWrap = m.idc == 0 ? picNumPred - absDiff : picNumPred + absDiff;
      if (noWrap < 0) noWrap += maxPicNum;
      if (noWrap >= maxPicNum) noWrap -= maxPicNum;
      picNumPred = noWrap;
      const int target = noWrap > currPicNum ? noWrap - maxPicNum : noWrap;
      for (const RefFrame& f : refs_)
        if (!f.longTerm && picNum(f, h.frameNum, maxFrameNum) == target) pick = &f;
    } else {
      for (const RefFrame& f : refs_)
        if (f.longTerm && static_cast<int64_t>(f.longTermFrameIdx) == int64_t{m.value}) pick = &f;
    }
    if (!pick) return Error::corrupt("reference list modification names no reference frame");
    // Shift, insert, then close up over the later copy of the pick. With n = 3, picking C from A B
    // C gives C A B C and then C A B. A pick not yet in the list pushes the last entry out
    // instead. Indices before refIdx are left alone, so a frame named twice appears twice.
    for (size_t c = n; c > refIdx; --c) list[c] = list[c - 1];
    list[refIdx++] = pick;
    size_t k = refIdx;
    for (size_t c = refIdx; c <= n; ++c)
      if (list[c] != pick) list[k++] = list[c];
  }
  out.assign(n, ListEntry{});
  for (size_t i = 0; i < n; ++i)
    if (list[i])
      out[i] = ListEntry{list[i]->id, list[i]->poc, list[i]->longTerm, {list[i]->fieldPoc[0], list[i]->fieldPoc[1]}};
  return {};
}

Error ReferenceState::end(const Sps& sps, const SliceHeader& h) {
  // Non-reference pictures leave prevRefFrameNum_ alone too, so the next picture may carry the
  // same frame_num without forming a gap.
  if (h.nalRefIdc == 0) return {};
  const uint32_t maxFrameNum = 1u << sps.log2MaxFrameNum;
  const int currPicNum = static_cast<int>(h.frameNum);
  // Takes the id and counts from begin(), which must have run for this same picture.
  RefFrame cur{id_, h.frameNum, false, 0, poc_, {fieldPoc_[0], fieldPoc_[1]}};
  if (h.idr) {
    refs_.clear();
    // A long-term IDR picture gets index 0, the default in cur, and makes 0 the highest index
    // allowed; otherwise no index is allowed until operation 4 raises the maximum.
    if (h.longTermReference) {
      cur.longTerm = true;
      maxLongTermFrameIdx_ = 0;
    } else {
      maxLongTermFrameIdx_ = -1;
    }
  } else if (h.adaptiveMarking) {
    const auto shortByPicNum = [&](int pn) {
      return std::find_if(refs_.begin(), refs_.end(),
                          [&](const RefFrame& f) { return !f.longTerm && picNum(f, h.frameNum, maxFrameNum) == pn; });
    };
    const auto dropLongTermIdx = [&](int idx) {
      refs_.erase(std::remove_if(refs_.begin(), refs_.end(),
                                 [&](const RefFrame& f) { return f.longTerm && f.longTermFrameIdx == idx; }),
                  refs_.end());
    };
    // picNumX = CurrPicNum - (difference_of_pic_nums_minus1 + 1); short-term
    // frames have picture numbers above CurrPicNum - MaxPicNum.
    const auto picNumX = [&](const MemoryManagementOp& m) {
      return m.differenceOfPicNumsMinus1 < maxFrameNum ? currPicNum - static_cast<int>(m.differenceOfPicNumsMinus1) - 1
                                                       : INT32_MIN;
    };
    // LongTermFrameIdx: at most MaxLongTermFrameIdx.
    const auto longTermIdxOk = [&](uint32_t idx) { return int64_t{idx} <= maxLongTermFrameIdx_; };
    // Runs in coded order, each operation seeing what the earlier ones left; picture numbers stay
    // relative to h.frameNum even after operation 5.
    for (const MemoryManagementOp& m : h.mmcos) {
      switch (m.op) {
        case 1: {
          const auto it = shortByPicNum(picNumX(m));
          if (it == refs_.end()) return Error::corrupt("memory_management_control_operation 1 names no frame");
          refs_.erase(it);
          break;
        }
        case 2: {
          const auto it = std::find_if(refs_.begin(), refs_.end(), [&](const RefFrame& f) {
            return f.longTerm && static_cast<int64_t>(f.longTermFrameIdx) == int64_t{m.longTermPicNum};
          });
          if (it == refs_.end()) return Error::corrupt("memory_management_control_operation 2 names no frame");
          refs_.erase(it);
          break;
        }
        case 3: {
          if (!longTermIdxOk(m.longTermFrameIdx)) return Error::corrupt("LongTermFrameIdx above its maximum");
          const int idx = static_cast<int>(m.longTermFrameIdx);
          auto it = shortByPicNum(picNumX(m));
          if (it == refs_.end()) return Error::corrupt("memory_management_control_operation 3 names no frame");
          // Erasing in dropLongTermIdx() invalidates the iterator, so the frame is looked up
          // again. The id alone would not do, as gap frames share -1. The second search succeeds
          // because only long-term frames were dropped.
          const int chosen = it->id;
          const uint32_t chosenFn = it->frameNum;
          dropLongTermIdx(idx);
          it = std::find_if(refs_.begin(), refs_.end(),
                            [&](const RefFrame& f) { return !f.longTerm && f.id == chosen && f.frameNum == chosenFn; });
          it->longTerm = true;
          it->longTermFrameIdx = idx;
          break;
        }
        case 4:
          // max_long_term_frame_idx_plus1: 0..max_num_ref_frames.
          if (m.maxLongTermFrameIdxPlus1 > static_cast<uint32_t>(sps.maxNumRefFrames))
            return Error::corrupt("max_long_term_frame_idx_plus1 above max_num_ref_frames");
          // A coded 0 gives -1, which drops every long-term frame.
          maxLongTermFrameIdx_ = static_cast<int>(m.maxLongTermFrameIdxPlus1) - 1;
          refs_.erase(std::remove_if(
                          refs_.begin(), refs_.end(),
                          [&](const RefFrame& f) { return f.longTerm && f.longTermFrameIdx > maxLongTermFrameIdx_; }),
                      refs_.end());
          break;
        case 5:
          refs_.clear();
          maxLongTermFrameIdx_ = -1;
          cur.frameNum = 0;
          // The field counts must be rebased before cur.poc is zeroed: top 8 and bottom 6 become 2
          // and 0.
          cur.fieldPoc[0] -= cur.poc;
          cur.fieldPoc[1] -= cur.poc;
          cur.poc = 0;
          break;
        case 6:
          if (!longTermIdxOk(m.longTermFrameIdx)) return Error::corrupt("LongTermFrameIdx above its maximum");
          dropLongTermIdx(static_cast<int>(m.longTermFrameIdx));
          cur.longTerm = true;
          cur.longTermFrameIdx = static_cast<int>(m.longTermFrameIdx);
          break;
        default: return Error::corrupt("memory_management_control_operation out of range");
      }
    }
  } else {
    // Only without explicit operations; with them, the operations themselves must make room or the
    // check below fails.
    slidingWindow(sps, h.frameNum);
  }
  // Reads cur, not h, so that after operation 5 the next picture is measured from frame number 0.
  prevRefFrameNum_ = cur.frameNum;
  if (refs_.size() >= static_cast<size_t>(std::max(sps.maxNumRefFrames, 1)))
    return Error::corrupt("more reference frames than max_num_ref_frames");
  refs_.push_back(cur);
  return {};
}

}  // namespace qxvconf
