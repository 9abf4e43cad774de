/*
 * Splits an Annex B stream into NAL units and hands out one parsed picture per call, in decoding
 * order. nextPicture walks units_ from next_, storing parameter sets by id and adding slices to
 * the picture until a unit belongs to the next one. The reference state in refs_ and the motion
 * fields in motion_ carry over between calls, so pictures must be taken in order after open.
 * Motion is published when a reference picture is complete, and later B slices find it by picture
 * id.
 */
#include "conformance/h264/stream.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <iterator>

namespace qxvconf {

StreamParser::StreamParser() = default;

// Clears the parameter sets, references and motion of an earlier stream, so that no id in the new
// one can resolve to them.
void StreamParser::open(const std::vector<uint8_t>& data) {
  units_ = splitAnnexB(data.data(), data.size());
  next_ = 0;
  refs_ = ReferenceState{};
  pictures_ = 0;
  sequence_ = Shape{};
  motion_.clear();
  for (auto& s : sps_) s.reset();
  for (auto& p : pps_) p.reset();
}

bool StreamParser::openFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  open(data);
  return true;
}

namespace {

// The views hold plain pointers that sps_ and pps_ still own, null for ids not received. Storing a
// new set under an id ends the old pointer's life, so nextPicture builds fresh views for each
// slice header.
std::array<const Sps*, 32> view(const std::array<std::unique_ptr<Sps>, 32>& t) {
  std::array<const Sps*, 32> v{};
  for (size_t i = 0; i < t.size(); ++i) v[i] = t[i].get();
  return v;
}
std::array<const Pps*, 256> view(const std::array<std::unique_ptr<Pps>, 256>& t) {
  std::array<const Pps*, 256> v{};
  for (size_t i = 0; i < t.size(); ++i) v[i] = t[i].get();
  return v;
}

// What B slices of later pictures take from `pic` as their co-located
// picture.
std::shared_ptr<const MotionField> motionOf(const ParsedPicture& pic) {
  auto f = std::make_shared<MotionField>();
  f->id = pic.id;
  f->poc = pic.poc;
  f->fieldPoc[0] = pic.fieldPoc[0];
  f->fieldPoc[1] = pic.fieldPoc[1];
  f->mbs.resize(pic.mbs.size());
  for (size_t a = 0; a < pic.mbs.size(); ++a) {
    const Macroblock& m = pic.mbs[a];
    MotionField::Mb& c = f->mbs[a];
    c.intra = isIntra(m.cls);
    c.field = m.field;
    // A negative slice index is read as slice 0, since the cast to size_t would turn it into a
    // huge index.
    const Slice& s = pic.slices[static_cast<size_t>(std::max(m.slice, 0))];
    for (int l = 0; l < 2; ++l) {
      const auto& idx = l == 0 ? m.refIdx : m.refIdx1;
      const std::vector<ListEntry>& list = l == 0 ? s.list0 : s.list1;
      for (size_t q = 0; q < 4; ++q) {
        c.refIdx[static_cast<size_t>(l)][q] = c.intra ? int8_t{-1} : idx[q];
        // A field macroblock's index names a field: frame i / 2.
        const int idx = c.refIdx[static_cast<size_t>(l)][q];
        // Index 5 of a field macroblock gives frame entry 2, while in a frame macroblock it stays
        // 5. A negative index becomes huge here, but the test of idx below rejects it before the
        // list is read.
        const size_t i = static_cast<size_t>(idx) >> (m.field ? 1 : 0);
        // Stores the picture id because an index has meaning only within its own slice's list; -1
        // stands for no reference.
        c.refPic[static_cast<size_t>(l)][q] = idx >= 0 && i < list.size() ? list[i].id : -1;
      }
      c.mv[static_cast<size_t>(l)] = c.intra ? std::array<Mv, 16>{} : (l == 0 ? m.mv : m.mv1);
    }
  }
  return f;
}

}  // namespace

Error StreamParser::parameterSet(const NalUnit& u) {
  RbspReader r(u.rbsp);
  if (u.type == kNalSps) {
    auto s = std::make_unique<Sps>();
    // Parsing fills a new object, so a set that fails leaves the one stored under the same id
    // untouched.
    QXVCONF_TRY(parseSps(r, *s));
    const size_t id = static_cast<size_t>(s->id);
    sps_[id] = std::move(s);
    return {};
  }
  auto p = std::make_unique<Pps>();
  QXVCONF_TRY(parsePps(r, view(sps_), *p));
  const size_t id = static_cast<size_t>(p->id);
  pps_[id] = std::move(p);
  return {};
}

// First slice of a new primary picture (7.4.1.2.4), for frame pictures.
bool StreamParser::startsNewPicture(const SliceHeader& a, const SliceHeader& b) const {
  if (a.frameNum != b.frameNum || a.ppsId != b.ppsId) return true;
  // Only zero against nonzero counts: nal_ref_idc 1 and 3 can share a picture, 0 and 1 cannot.
  if ((a.nalRefIdc == 0) != (b.nalRefIdc == 0)) return true;
  if (a.idr != b.idr || (a.idr && a.idrPicId != b.idrPicId)) return true;
  // These tables still hold the sets that slice a was parsed with, because nextPicture ends a
  // picture before it stores another parameter set.
  const Sps& sps = *sps_[static_cast<size_t>(pps_[static_cast<size_t>(a.ppsId)]->spsId)];
  if (sps.pocType == 0 && (a.pocLsb != b.pocLsb || a.deltaPocBottom != b.deltaPocBottom)) return true;
  if (sps.pocType == 1 && (a.deltaPoc[0] != b.deltaPoc[0] || a.deltaPoc[1] != b.deltaPoc[1])) return true;
  return false;
}

Error StreamParser::nextPicture(ParsedPicture& pic) {
  pic = ParsedPicture{};
  int covered = 0;  // macroblocks of the picture's slices so far
  while (next_ < units_.size()) {
    const NalUnit& u = units_[next_];
    switch (u.type) {
      case kNalSps:
      case kNalPps:
        if (!pic.slices.empty()) goto done;  // a parameter set ends the access unit
        // Steps past the unit before parsing it, so a call after a failed parameter set goes on
        // with the next unit.
        ++next_;
        QXVCONF_TRY(parameterSet(u));
        continue;
      case kNalSlice:
      case kNalIdrSlice: break;
      case kNalSliceDataA:
      case kNalSliceDataB:
      case kNalSliceDataC: return Error::unsupported("data partitioning (NAL unit types 2 to 4)");
      case kNalAuxSlice:
      case kNalSubsetSps:
      case kNalPrefix:
      case kNalSliceExt:
      case kNalSliceExtDepth:
      default:
        // SEI, delimiters, filler, extensions the base decoder ignores.
        if (u.type == kNalAud && !pic.slices.empty()) goto done;
        ++next_;
        continue;
    }
    {
      RbspReader r(u.rbsp);
      SliceHeader h;
      QXVCONF_TRY(parseSliceHeader(r, u.type, u.refIdc, view(pps_), view(sps_), h));
      // This break leaves the while loop with next_ still on the slice, so the next call parses
      // its header again as the first of its picture.
      if (!pic.slices.empty() && startsNewPicture(pic.slices.back().header, h)) break;
      ++next_;
      const Pps& pps = *pps_[static_cast<size_t>(h.ppsId)];
      const Sps& sps = *sps_[static_cast<size_t>(pps.spsId)];
      if (pic.slices.empty()) {
        const int mbs = sps.widthMbs * sps.heightMbs();
        if (maxMbs_ > 0 && mbs > maxMbs_)
          return Error::unsupported("pictures of more than " + std::to_string(maxMbs_) + " macroblocks");
        const Shape shape{sps.widthMbs, sps.heightMbs(), sps.bitDepthLuma, sps.bitDepthChroma, sps.chromaFormatIdc};
        if (h.idr)
          sequence_ = shape;
        else if (pictures_ > 0 && shape != sequence_)
          return Error::corrupt(
              "a picture that is not IDR changes the picture size, bit depth or chroma format of its sequence");
        // Ids count completed pictures from 0 since open; pictures_ grows only once the picture is
        // known to be whole.
        pic.id = pictures_;
        pic.reference = h.nalRefIdc != 0;
        // refs_ must see begin at the first slice, lists for each P or B slice, then end after the
        // last, so this picture's marking cannot alter its own lists.
        QXVCONF_TRY(refs_.begin(sps, h, pic.id, pic.poc));
        pic.fieldPoc[0] = refs_.topPoc();
        pic.fieldPoc[1] = refs_.bottomPoc();
        pic.sps = sps;
        pic.wideCoeffs = sps.bitDepthLuma > 8;
        pic.mbs.assign(static_cast<size_t>(sps.widthMbs * sps.heightMbs()), Macroblock{});
      } else if (pps.spsId != pic.sps.id) {
        return Error::corrupt("slices of one picture with different SPSs");
      }
      // Slices must follow on without gaps: after slices of 4 and 2 macroblocks, the next must
      // start at address 6.
      if (h.firstMb != covered) return Error::unsupported("arbitrary slice order or missing slices");
      pic.slices.push_back(Slice{h, pps, {}, {}, {}, 0, 0, nullptr});
      Slice& slice = pic.slices.back();
      if (h.type == SliceType::P || h.type == SliceType::B) {
        QXVCONF_TRY(refs_.lists(sps, h, slice.list0, slice.list1));
        for (const ListEntry& e : slice.list0) slice.refList0.push_back(e.id);
      }
      if (h.type == SliceType::B) {
        const auto it = slice.list1.empty() ? motion_.end() : motion_.find(slice.list1[0].id);
        if (it == motion_.end()) return Error::corrupt("RefPicList1[0] names no decoded picture");
        // The shared pointer keeps the motion alive for this picture's user even after motion_
        // drops the entry.
        slice.colocated = it->second;
      }
      QXVCONF_TRY(parseSliceData(r, tables_, pic, static_cast<int>(pic.slices.size() - 1)));
      covered += pic.slices.back().mbCount;
    }
  }
done:
  if (pic.slices.empty()) return Error::endOfStream();
  if (covered != static_cast<int>(pic.mbs.size())) return Error::corrupt("picture misses macroblocks");
  ++pictures_;
  QXVCONF_TRY(refs_.end(pic.sps, pic.header()));
  if (pic.reference) motion_[pic.id] = motionOf(pic);
  // Runs after marking, so motion stays only for pictures still among the reference frames, which
  // bounds the map. erase returns the following iterator, so the loop header does not advance.
  for (auto it = motion_.begin(); it != motion_.end();) {
    const auto& frames = refs_.frames();
    const bool kept = std::any_of(frames.begin(), frames.end(), [&](const RefFrame& f) { return f.id == it->first; });
    it = kept ? std::next(it) : motion_.erase(it);
  }
  return {};
}

}  // namespace qxvconf
