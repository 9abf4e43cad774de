/*
 * Turns parsed pictures into frames in output order. nextPicture() drives everything: it calls
 * decodePicture() until the queue may release a frame, and decodePicture() parses one picture,
 * runs reconstruct() at the sample size the luma depth asks for, queues the result and prunes the
 * references. reconstruct() predicts and adds residuals macroblock by macroblock, then filters the
 * whole picture and prepares the copies that later pictures predict from. The map refs_ links the
 * pictures: reconstruct() reads it, and it changes only after a picture has succeeded. The first
 * error ends decoding, but frames already queued still come out first.
 */
#include "conformance/h264/decoder.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "conformance/h264/planes.h"

namespace qxvconf {

// Everything kept of one decoded picture. Only the buffer of the picture's own sample size is
// allocated; the field and interleaved members are filled after the loop filter, and only for
// reference pictures, so a user must test them before predicting from them.
struct Decoder::Stored {
  PictureBuffer<uint8_t> p8;            // 8-bit pictures
  PictureBuffer<uint16_t> p16;          // deeper ones
  std::optional<InterleavedChroma> uv;  // 8-bit reference pictures, for the interleaved chroma entries
  // Reference pictures of MBAFF sequences: their top and bottom fields as
  // pictures of their own (own borders, expanded like the frame's), which
  // field macroblocks predict from.
  PictureBuffer<uint8_t> f8[2];
  PictureBuffer<uint16_t> f16[2];
  std::optional<InterleavedChroma> uvField[2];
};

// Starts from the reconstruction counts and adds the other two maps by name, so an export called
// from several stages gets one summed entry.
CallCounts DecoderStats::calls() const {
  CallCounts all = recon.calls;
  for (const CallCounts* c : {&inter.calls, &filter.calls})
    for (const auto& [name, n] : *c) all[name] += n;
  return all;
}

// The size limit is the one option the parser needs; the others are read while a picture is
// reconstructed.
Decoder::Decoder(DecoderOptions options) : options_(options) { parser_.setMaxMacroblocks(options.maxMacroblocks); }
Decoder::~Decoder() = default;

void Decoder::open(const std::vector<uint8_t>& data) {
  parser_.open(data);
  reset();
}

// The reset comes only after the file was read: on failure the decoder's own queue, references and
// statistics stay as they were.
bool Decoder::openFile(const std::string& path) {
  if (!parser_.openFile(path)) return false;
  reset();
  return true;
}

// Clears all per-stream state so that no reference or waiting frame of an earlier stream leaks
// into the next. The options and the assist callback stay set.
void Decoder::reset() {
  stats_ = DecoderStats{};
  refs_.clear();
  queue_.clear();
  epoch_ = 0;
  ended_ = false;
  failed_ = Error{};
  limit_ = 0;
}

namespace {

// MaxDpbMbs of Table A-1 by level_idc (level 1b coded as 9 or as 11 with
// constraint_set3_flag counts as 1.1 here: the same or a larger DPB).
int maxDpbMbs(int level) {
  struct L {
    int idc, mbs;
  };
  static const L kLevels[] = {{9, 396},     {10, 396},    {11, 900},    {12, 2376},   {13, 2376},
                              {20, 2376},   {21, 4752},   {22, 8100},   {30, 8100},   {31, 18000},
                              {32, 20480},  {40, 32768},  {41, 32768},  {42, 34816},  {50, 110400},
                              {51, 184320}, {52, 184320}, {60, 696320}, {61, 696320}, {62, 696320}};
  for (const L& l : kLevels)
    if (l.idc == level) return l.mbs;
  // A level outside the table gets the largest size, which makes the output wait longer rather
  // than bump too early.
  return 696320;
}

// Selects the buffer that matches the sample type. The choice must be made at compile time because
// the two branches return different types.
template <typename T>
PictureBuffer<T>& planesOf(PictureBuffer<uint8_t>& p8, PictureBuffer<uint16_t>& p16) {
  if constexpr (sizeof(T) == 1)
    return p8;
  else
    return p16;
}

// I_PCM: the samples as they stand (`planes`: the frame, or the field
// view of a field macroblock).
template <typename T>
void copyPcm(const ParsedPicture& pic, int addr, PictureBuffer<T>& planes, bool chroma) {
  // The samples of a macroblock lie in one run from pcmOffset: 256 luma values in raster order,
  // then the first chroma block, then the second. In 4:2:0, n is 64, so the chroma blocks start at
  // offsets 256 and 320.
  const Macroblock& mb = pic.mbs[static_cast<size_t>(addr)];
  const MbPlace place = placeOf(pic, addr);
  const int mx = place.x, my = place.y;
  const int cw = pic.sps.mbWidthC(), ch = pic.sps.mbHeightC();
  if (!chroma) {
    for (int i = 0; i < 256; ++i)
      *planes.at(0, 16 * mx + i % 16, 16 * my + i / 16) =
          static_cast<T>(pic.pcm[mb.pcmOffset + static_cast<size_t>(i)]);
    return;
  }
  const size_t n = static_cast<size_t>(cw * ch);
  for (int c = 0; c < 2; ++c)
    for (size_t i = 0; i < n; ++i)
      *planes.at(1 + c, cw * mx + static_cast<int>(i) % cw, ch * my + static_cast<int>(i) / cw) =
          static_cast<T>(pic.pcm[mb.pcmOffset + 256 + static_cast<size_t>(c) * n + i]);
}

// One part of a macroblock taken from the assist picture (the frame's
// planes).
template <typename T>
void copyPart(const ParsedPicture& pic, int addr, const Frame& from, PictureBuffer<T>& planes, bool chroma) {
  const MbPlace place = placeOf(pic, addr);
  const int mx = place.x, my = place.y;
  for (int p = chroma ? 1 : 0; p < (chroma ? 3 : 1); ++p) {
    const int bw = p == 0 ? 16 : pic.sps.mbWidthC(), bh = p == 0 ? 16 : pic.sps.mbHeightC();
    for (int y = 0; y < bh; ++y)
      for (int x = 0; x < bw; ++x) {
        const int px = bw * mx + x;
        // A field macroblock's rows are every second row of the frame. With bh = 16, my = 1 and
        // parity 1, its row 0 is frame row 2 * 16 + 1 = 33 and its row 1 is frame row 35.
        const int py = place.field ? 2 * (bh * my + y) + place.parity : bh * my + y;
        *planes.at(p, px, py) = static_cast<T>(from.planes[static_cast<size_t>(
            p)][static_cast<size_t>(py) * static_cast<size_t>(from.planeWidth(p)) + static_cast<size_t>(px)]);
      }
  }
}

// Returns the first route in list order that lacks its export, or null when the whole part can be
// decoded.
const Route* firstMissing(const std::vector<const Route*>& rs) {
  for (const Route* r : rs)
    if (!r->built) return r;
  return nullptr;
}

// The refusal of a macroblock part whose export is not built: the feature
// and the export, e.g. "Intra_8x8 luma of 8-bit pictures:
// qxviReconstructLumaIntra8x8MB_H264_16s8u_C1R is not built yet".
Error notBuilt(const Route& r, const char* note = "") {
  static const char* const kOps[] = {"Intra_4x4 luma",
                                     "Intra_8x8 luma",
                                     "Intra_16x16 luma",
                                     "inter luma residual (4x4 transform)",
                                     "inter luma residual (8x8 transform)",
                                     "intra chroma",
                                     "inter chroma residual",
                                     "luma inter prediction",
                                     "chroma inter prediction",
                                     "interleaved chroma inter prediction",
                                     "explicit weighted prediction",
                                     "reference border expansion"};
  // Names are looked up by the value of Op, so the table must follow the enum's order. The
  // assertion catches a missing or extra name but not two swapped ones.
  static_assert(std::size(kOps) == static_cast<size_t>(Op::Expand) + 1, "one name per operation");
  const std::string format = std::string(r.chroma == 2 ? "4:2:2 " : "") +
                             (r.depth == 8 ? "8-bit pictures" : "pictures deeper than 8 bits");
  return Error::unsupported(std::string(kOps[static_cast<size_t>(r.op)]) + " of " + format + ": " + r.name +
                            " is not built yet" + note);
}

}  // namespace

// How many pictures may wait before one is put out. The stream's own values win, negative meaning
// absent; otherwise the level decides. Level 40 with 120 x 68 = 8160 macroblocks gives 32768 /
// 8160 = 4. The result is capped at 16, and max(1, mbs) keeps the division defined.
size_t Decoder::reorderLimit(const Sps& sps) const {
  if (sps.maxNumReorderFrames >= 0) return static_cast<size_t>(sps.maxNumReorderFrames);
  if (sps.maxDecFrameBuffering >= 0) return static_cast<size_t>(sps.maxDecFrameBuffering);
  const int mbs = sps.widthMbs * sps.heightMbs();
  return static_cast<size_t>(std::min(16, maxDpbMbs(sps.levelIdc) / std::max(1, mbs)));
}

template <typename T>
Error Decoder::reconstruct(const ParsedPicture& pic, Stored& stored) {
  PictureBuffer<T>& cur = planesOf<T>(stored.p8, stored.p16);
  cur.allocate(pic.sps);
  // Deeper pictures: block entries (or the edge-row pass), one-plane chroma
  // (the library expands and interleaves 8-bit planes only).
  const bool bytes = sizeof(T) == 1;
  const ReconOptions ro{options_.callerScale,
                        bytes || options_.inter == InterEntries::EdgeRows ? options_.inter : InterEntries::Block,
                        bytes && options_.interleavedChroma};
  // The reference pictures of each slice, by reference index, per list;
  // for the field macroblocks of MBAFF pictures the reference fields of
  // each parity (index 2i the field of the same parity of frame i, 2i + 1
  // the other one).
  std::vector<RefPlanes<T>> refs(pic.slices.size()), refs1(pic.slices.size());
  std::vector<std::array<RefPlanes<T>, 2>> fieldRefs(pic.slices.size()), fieldRefs1(pic.slices.size());
  // Gives empty planes when the id is unknown or the picture was stored without field copies. The
  // caller appends the entry even then, so later reference indices do not shift.
  const auto fieldOfId = [&](int id, int parity) {
    const auto it = refs_.find(id);
    RefPicture<T> r;
    if (it != refs_.end() && planesOf<T>(it->second->f8[parity], it->second->f16[parity]).planes() > 0) {
      r.planes = &planesOf<T>(it->second->f8[parity], it->second->f16[parity]);
      if (it->second->uvField[parity]) r.chroma = &*it->second->uvField[parity];
    }
    return r;
  };
  std::vector<std::unique_ptr<LevelScales>> scales;
  // The pointers lead into pictures owned by refs_, which must therefore not change until this
  // picture is done; decodePicture() updates it afterwards.
  const auto planesOfId = [&](int id) {
    const auto it = refs_.find(id);
    RefPicture<T> r;
    if (it != refs_.end()) {
      r.planes = &planesOf<T>(it->second->p8, it->second->p16);
      if (it->second->uv) r.chroma = &*it->second->uv;
    }
    return r;
  };
  for (size_t s = 0; s < pic.slices.size(); ++s) {
    for (int id : pic.slices[s].refList0) refs[s].push_back(planesOfId(id));
    for (const ListEntry& e : pic.slices[s].list1) refs1[s].push_back(planesOfId(e.id));
    // For parity 1, frame i = 2 of a list supplies entry 4 from its bottom field and entry 5 from
    // its top field.
    if (pic.mbaff())
      for (int parity = 0; parity < 2; ++parity) {
        for (int id : pic.slices[s].refList0)
          for (const int f : {parity, 1 - parity}) fieldRefs[s][parity].push_back(fieldOfId(id, f));
        for (const ListEntry& e : pic.slices[s].list1)
          for (const int f : {parity, 1 - parity}) fieldRefs1[s][parity].push_back(fieldOfId(e.id, f));
      }
    // One set per slice, since slices may name different picture parameter sets; it is appended in
    // slice order so that scales[s] belongs to slice s.
    scales.push_back(std::make_unique<LevelScales>(pic.slices[s].pps.scaling, &stats_.recon.calls));
  }
  // Fetched at the first part that needs it and then reused, so the callback runs at most once per
  // picture.
  std::optional<Frame> assisted;
  for (size_t a = 0; a < pic.mbs.size(); ++a) {
    const int addr = static_cast<int>(a);
    const Macroblock& mb = pic.mbs[a];
    // Counted before the routes are checked, so a macroblock that is then refused is included.
    ++stats_.mbs[static_cast<size_t>(mb.cls)];
    MbRoutes routes;
    QXVCONF_TRY(routesFor(pic, mb, ro, routes));
    // A field macroblock reads and writes the rows of its field.
    const MbPlace place = placeOf(pic, addr);
    // Declared outside the condition because view may refer to it for the rest of the iteration.
    PictureBuffer<T> fieldView;
    if (place.field) fieldView = PictureBuffer<T>::fieldOf(cur, place.parity);
    PictureBuffer<T>& view = place.field ? fieldView : cur;
    if (pic.mbaff() && isIntra(mb.cls) && pic.slices[static_cast<size_t>(mb.slice)].pps.constrainedIntraPred)
      return Error::unsupported("constrained intra prediction in MBAFF pictures");
    for (const bool chroma : {false, true}) {
      // One missing export is enough to take the whole part from the assist picture; luma and
      // chroma are judged separately.
      if (const Route* missing = firstMissing(chroma ? routes.chroma : routes.luma)) {
        if (!assist_) return notBuilt(*missing);
        if (!assisted) {
          assisted = uncroppedFrame(pic.sps);
          if (!assist_(pic.id, *assisted))
            return notBuilt(*missing, " (no assist picture)");
        }
        // Takes cur and not view, because copyPart() does the field row mapping itself; a field
        // view would apply it twice.
        copyPart(pic, addr, *assisted, cur, chroma);
        ++stats_.assistedParts;
        // A part that lacks two exports adds to both names here, yet raises assistedParts by one.
        for (const Route* r : chroma ? routes.chroma : routes.luma)
          if (!r->built) ++stats_.assisted[r->name];
        continue;
      }
      // The stored samples are final, so prediction and residual are skipped.
      if (mb.cls == MbClass::IPCM) {
        copyPcm(pic, addr, view, chroma);
        continue;
      }
      const size_t s = static_cast<size_t>(mb.slice);
      if (!isIntra(mb.cls)) {
        const InterJob<T> job{pic,
                              addr,
                              view,
                              place.field ? fieldRefs[s][static_cast<size_t>(place.parity)] : refs[s],
                              ro.inter,
                              ro.interleavedChroma,
                              stats_.inter,
                              place.field ? &fieldRefs1[s][static_cast<size_t>(place.parity)] : &refs1[s]};
        // The prediction has to be in the view before the reconstruction below, which works on the
        // same samples.
        QXVCONF_TRY(chroma ? predictChroma(job) : predictLuma(job));
      }
      // The bottom frame macroblock of a pair beside a field pair: its
      // upper-left neighbour sample is the one beside it (the left pair's
      // bottom field), as for every other frame macroblock.
      if (pic.mbaff() && isIntra(mb.cls) && !place.field && addr % 2 == 1 && place.x > 0 && pic.mbs[a - 2].field &&
          pic.mbs[a - 2].slice == mb.slice)
        ++stats_.recon.cornerFromField;
      if constexpr (sizeof(T) == 1) {
        const MbRecon job{pic, addr, routes, view, *scales[s], ro, stats_.recon};
        QXVCONF_TRY(chroma ? reconstructChroma(job) : reconstructLuma(job));
      } else {
        const MbReconOf<uint16_t> job{pic, addr, routes, view, *scales[s], ro, stats_.recon};
        QXVCONF_TRY(chroma ? reconstructChromaHigh(job) : reconstructLumaHigh(job));
      }
    }
  }
  if constexpr (sizeof(T) == 1) {
    // Runs once all macroblocks are done, because intra prediction needs the unfiltered samples of
    // its neighbours.
    Error e = loopFilter(pic, cur, &stats_.filter, options_.filterChroma);
    // The interleaved entries take one set of thresholds for both planes.
    if (e.kind == ErrorKind::Unsupported && options_.filterChroma == ChromaEntries::Interleaved)
      e = loopFilter(pic, cur, &stats_.filter, ChromaEntries::Planar);
    QXVCONF_TRY(e);
    if (pic.reference && pic.mbaff())
      for (int parity = 0; parity < 2; ++parity) {
        // Copied after filtering, since later pictures predict from filtered samples. Expansion
        // comes next, and the interleaved copy last, so that it is built from the field in its
        // final state.
        stored.f8[parity] = cur.fieldCopy(parity);
        if (options_.inter == InterEntries::Expanded)
          QXVCONF_TRY(expandPlanes(stored.f8[parity], &stats_.inter.calls));
        if (options_.interleavedChroma && cur.planes() == 3)
          stored.uvField[parity].emplace(stored.f8[parity], PictureBuffer<uint8_t>::kBorder);
      }
    if (options_.inter == InterEntries::Expanded && pic.reference) QXVCONF_TRY(expandPlanes(cur, &stats_.inter.calls));
    if (options_.interleavedChroma && pic.reference && cur.planes() == 3)
      stored.uv.emplace(cur, PictureBuffer<uint8_t>::kBorder);
  } else {
    // Deeper pictures get neither expansion nor interleaved copies, matching the entries chosen
    // for them in ro.
    QXVCONF_TRY(loopFilter(pic, cur, &stats_.filter));
    if (pic.reference && pic.mbaff())
      for (int parity = 0; parity < 2; ++parity) stored.f16[parity] = cur.fieldCopy(parity);
  }
  return {};
}

// Decodes one picture in stream order. Any error returns before the queue and refs_ are touched,
// so a picture that failed halfway is neither put out nor predicted from.
Error Decoder::decodePicture() {
  ParsedPicture pic;
  QXVCONF_TRY(parser_.nextPicture(pic));
  auto stored = std::make_shared<Stored>();
  if (pic.sps.bitDepthLuma > 8)
    QXVCONF_TRY(reconstruct<uint16_t>(pic, *stored));
  else
    QXVCONF_TRY(reconstruct<uint8_t>(pic, *stored));
  ++stats_.pictures;
  const SliceHeader& h = pic.header();
  const bool mmco5 = std::any_of(h.mmcos.begin(), h.mmcos.end(), [](const MemoryManagementOp& m) { return m.op == 5; });
  // Picture order counts start afresh here, so they compare only within an epoch. A picture with
  // count 0 in epoch 1 must follow one with count 40 in epoch 0.
  if (h.idr || mmco5) ++epoch_;
  Queued q;
  q.epoch = epoch_;
  q.poc = pic.poc;
  q.frame = pic.sps.bitDepthLuma > 8 ? stored->p16.output(pic.sps) : stored->p8.output(pic.sps);
  queue_.push_back(std::move(q));
  limit_ = reorderLimit(pic.sps);
  // Must come before the pruning below, which puts the new picture to the same test as the older
  // ones.
  if (pic.reference) refs_[pic.id] = stored;
  // Keep what the marking keeps.
  for (auto it = refs_.begin(); it != refs_.end();) {
    const auto& frames = parser_.referenceFrames();
    const bool kept = std::any_of(frames.begin(), frames.end(), [&](const RefFrame& f) { return f.id == it->first; });
    it = kept ? std::next(it) : refs_.erase(it);
  }
  return {};
}

// Alternates between releasing a waiting frame and decoding another picture, so one call may
// decode several pictures or none.
Error Decoder::nextPicture(Frame& out) {
  for (;;) {
    if (!queue_.empty()) {
      const auto first = std::min_element(queue_.begin(), queue_.end(), [](const Queued& a, const Queued& b) {
        return a.epoch != b.epoch ? a.epoch < b.epoch : a.poc < b.poc;
      });
      // An earlier epoch waits for nothing; otherwise bump past the limit.
      if (ended_ || first->epoch < epoch_ || queue_.size() > limit_) {
        out = std::move(first->frame);
        queue_.erase(first);
        return {};
      }
    }
    // Reached with ended_ set only when the queue is empty, so a decoding error is reported after
    // the good frames, and again on each further call.
    if (ended_) return failed_ ? failed_ : Error::endOfStream();
    const Error e = decodePicture();
    if (e) {
      ended_ = true;
      // The normal end leaves failed_ empty, which is how the return above tells the two cases
      // apart.
      if (e.kind != ErrorKind::EndOfStream) failed_ = e;
    }
  }
}

}  // namespace qxvconf
