#include "conformance/h264/inter.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "qxvmd.h"

namespace qxvconf {

std::vector<Partition> partitions(const Macroblock& mb) {
  std::vector<Partition> out;
  const auto add = [&](int x, int y, int w, int h) {
    Partition p;
    p.x = x;
    p.y = y;
    p.w = w;
    p.h = h;
    const size_t q = static_cast<size_t>(2 * (y / 8) + x / 8), b = static_cast<size_t>(4 * (y / 4) + x / 4);
    p.ref = mb.refIdx[q];
    p.mv = mb.mv[b];
    p.ref1 = mb.refIdx1[q];
    p.mv1 = mb.mv1[b];
    out.push_back(p);
  };
  // Whether the 4x4 blocks of the rectangle share one motion.
  const auto uniform = [&](int x0, int y0, int size) {
    const size_t b0 = static_cast<size_t>(4 * (y0 / 4) + x0 / 4), q0 = static_cast<size_t>(2 * (y0 / 8) + x0 / 8);
    for (int y = y0; y < y0 + size; y += 4)
      for (int x = x0; x < x0 + size; x += 4) {
        const size_t b = static_cast<size_t>(4 * (y / 4) + x / 4), q = static_cast<size_t>(2 * (y / 8) + x / 8);
        if (!(mb.mv[b] == mb.mv[b0]) || !(mb.mv1[b] == mb.mv1[b0]) || mb.refIdx[q] != mb.refIdx[q0] ||
            mb.refIdx1[q] != mb.refIdx1[q0])
          return false;
      }
    return true;
  };
  const auto addDirect = [&](int q) {
    const int x0 = 8 * (q & 1), y0 = 8 * (q >> 1);
    if (uniform(x0, y0, 8)) {
      add(x0, y0, 8, 8);
      return;
    }
    for (int y = y0; y < y0 + 8; y += 4)
      for (int x = x0; x < x0 + 8; x += 4) add(x, y, 4, 4);
  };
  if (mb.cls == MbClass::PSkip || (mb.part == Part::P16x16 && mb.directMask == 0)) {
    add(0, 0, 16, 16);
  } else if (mb.part == Part::P16x16) {  // B_Skip, B_Direct_16x16
    if (uniform(0, 0, 16))
      add(0, 0, 16, 16);
    else
      for (int q = 0; q < 4; ++q) addDirect(q);
  } else if (mb.part == Part::P16x8) {
    add(0, 0, 16, 8);
    add(0, 8, 16, 8);
  } else if (mb.part == Part::P8x16) {
    add(0, 0, 8, 16);
    add(8, 0, 8, 16);
  } else {
    for (int q = 0; q < 4; ++q) {
      if ((mb.directMask >> q) & 1) {
        addDirect(q);
        continue;
      }
      const SubPart s = mb.subPart[static_cast<size_t>(q)];
      const int w = (s == SubPart::S8x8 || s == SubPart::S8x4) ? 8 : 4;
      const int h = (s == SubPart::S8x8 || s == SubPart::S4x8) ? 8 : 4;
      for (int y = 0; y < 8; y += h)
        for (int x = 0; x < 8; x += w) add(8 * (q & 1) + x, 8 * (q >> 1) + y, w, h);
    }
  }
  return out;
}

namespace {

int shapeIndex(int w, int h) {
  if (w == 16) return h == 16 ? 0 : 1;
  if (w == 8 && h == 16) return 2;
  if (w == 8) return h == 8 ? 3 : 4;
  return h == 8 ? 5 : 6;
}

// The reference picture of list `list` of a partition.
template <typename T>
Error reference(const InterJob<T>& job, const Partition& p, int list, const RefPicture<T>*& out) {
  const int ref = list == 0 ? p.ref : p.ref1;
  const RefPlanes<T>* refs = list == 0 ? &job.refs : job.refs1;
  if (!refs || ref < 0 || static_cast<size_t>(ref) >= refs->size() || !(*refs)[static_cast<size_t>(ref)].planes)
    return Error::corrupt("reference index " + std::to_string(ref) + " of list " + std::to_string(list) +
                          " names no decoded picture");
  out = &(*refs)[static_cast<size_t>(ref)];
  if (job.interleavedChroma && !out->chroma) return Error::corrupt("no interleaved chroma for a reference picture");
  return {};
}

// How a partition's prediction samples are weighted (8.4.2.3): not at all
// (the rounded average of both lists for bi-prediction), explicitly with
// the slice's weights, or implicitly with weights from the pictures' order
// counts.
struct PartWeights {
  enum class Mode { Default, Explicit, Implicit } mode = Mode::Default;
  const PredWeight* w[2] = {nullptr, nullptr};  // explicit: list 0 and list 1 entries
  int implicit[2] = {32, 32};                   // implicit: w0, w1
};

int clip3(int lo, int hi, int v) { return v < lo ? lo : (v > hi ? hi : v); }

PartWeights weightsOf(const ParsedPicture& pic, int addr, const Partition& p) {
  PartWeights out;
  const Slice& s = pic.slices[static_cast<size_t>(pic.mbs[static_cast<size_t>(addr)].slice)];
  const bool b = s.header.type == SliceType::B;
  const bool explicitWeights = b ? s.pps.weightedBipredIdc == 1 : s.pps.weightedPred;
  if (explicitWeights && s.header.hasWeights) {
    // Field macroblocks take the weights of the frame whose field they name.
    const int shift = pic.mbs[static_cast<size_t>(addr)].field ? 1 : 0;
    if (p.ref >= 0 && static_cast<size_t>(p.ref >> shift) < s.header.weights.size())
      out.w[0] = &s.header.weights[static_cast<size_t>(p.ref >> shift)];
    if (p.ref1 >= 0 && static_cast<size_t>(p.ref1 >> shift) < s.header.weights1.size())
      out.w[1] = &s.header.weights1[static_cast<size_t>(p.ref1 >> shift)];
    if (out.w[0] || out.w[1]) out.mode = PartWeights::Mode::Explicit;
    return out;
  }
  if (!b || s.pps.weightedBipredIdc != 2 || p.ref < 0 || p.ref1 < 0) return out;
  out.mode = PartWeights::Mode::Implicit;
  // A field macroblock (MBAFF): its field and the fields its indices name
  // (frame i / 2, the same parity for even i), by their order counts.
  const bool field = pic.mbs[static_cast<size_t>(addr)].field;
  const int parity = addr % 2, shift = field ? 1 : 0;
  const size_t i0 = static_cast<size_t>(p.ref) >> shift, i1 = static_cast<size_t>(p.ref1) >> shift;
  if (i0 >= s.list0.size() || i1 >= s.list1.size()) return out;
  const ListEntry& pic0 = s.list0[i0];
  const ListEntry& pic1 = s.list1[i1];
  const int cur = field ? pic.fieldPoc[parity] : pic.poc;
  const int poc0 = field ? pic0.fieldPoc[(p.ref & 1) ? 1 - parity : parity] : pic0.poc;
  const int poc1 = field ? pic1.fieldPoc[(p.ref1 & 1) ? 1 - parity : parity] : pic1.poc;
  // DiffPicOrderCnt clipped, in 64 bits (order counts span 32).
  const auto distance = [](int a, int b) { return static_cast<int>(std::clamp<int64_t>(int64_t{a} - b, -128, 127)); };
  const int tb = distance(cur, poc0), td = distance(poc1, poc0);
  if (td == 0 || pic0.longTerm || pic1.longTerm) return out;
  const int tx = (16384 + std::abs(td / 2)) / td;
  const int scale = clip3(-1024, 1023, (tb * tx + 32) >> 6);
  if ((scale >> 2) < -64 || (scale >> 2) > 128) return out;
  out.implicit[0] = 64 - (scale >> 2);
  out.implicit[1] = scale >> 2;
  return out;
}

// Explicit weighting in place; offsets count 8-bit steps, so deeper samples
// scale them (8-270).
template <typename T>
Error weight(const InterJob<T>& job, T* at, int step, int w, int h, int logWD, int weight, int offset, int bitDepth) {
  ++job.stats.weightedBlocks;
  if constexpr (sizeof(T) == 1)
    return invoke(QXVCONF_EXPORT(qxviUniDirWeightBlock_H264_8u_C1R), &job.stats.calls, at, static_cast<qxv32u>(step),
                  logWD, weight, offset, qxvRegionSize{w, h});
  else
    return invoke(QXVCONF_EXPORT(qxviUnidirWeight_H264_16u_IP2P1R), &job.stats.calls, at, static_cast<qxv32u>(step),
                  logWD, weight, offset * (1 << (bitDepth - 8)), qxvRegionSize{w, h}, bitDepth);
}

// The weights of one plane (0 luma, 1 Cb, 2 Cr) of an explicit entry.
struct PlaneWeight {
  int weight = 1, offset = 0;
  bool flag = false;
};
PlaneWeight planeWeight(const PredWeight* w, int plane) {
  if (!w) return {};
  if (plane == 0) return {w->lumaWeight, w->lumaOffset, w->lumaFlag};
  return {w->chromaWeight[plane - 1], w->chromaOffset[plane - 1], w->chromaFlag};
}

// Combines the list 0 prediction at `dst` (step `step`) with the list 1
// prediction in `second` (step `secondStep`: `step`, or the block's width
// for the three-step forms) into `dst`, by the partition's weights.
// `plane`: 0 luma, 1 or 2 chroma.
template <typename T>
Error combine(const InterJob<T>& job, const PartWeights& pw, int plane, T* dst, int step, const T* second,
              int secondStep, int w, int h, int bitDepth) {
  const SliceHeader& hd = job.pic.slices[static_cast<size_t>(job.pic.mbs[static_cast<size_t>(job.addr)].slice)].header;
  const int logWD = plane == 0 ? hd.lumaLog2Denom : hd.chromaLog2Denom;
  // Weights and offsets of the two lists; implicit: log2 denominator 5 and
  // no offsets.
  int w0 = 1, w1 = 1, o0 = 0, o1 = 0, shift = 1;
  if (pw.mode == PartWeights::Mode::Explicit) {
    const PlaneWeight a = planeWeight(pw.w[0], plane), b = planeWeight(pw.w[1], plane);
    w0 = a.weight;
    o0 = a.offset;
    w1 = b.weight;
    o1 = b.offset;
    shift = logWD + 1;
    ++job.stats.weightedBlocks;
  } else if (pw.mode == PartWeights::Mode::Implicit) {
    w0 = pw.implicit[0];
    w1 = pw.implicit[1];
    shift = 6;
  }
  const qxvRegionSize roi{w, h};
  CallCounts* calls = &job.stats.calls;
  if constexpr (sizeof(T) == 2) {
    qxvBidirParams16 b{};
    b.src1 = dst;
    b.src1Step = step;
    b.src2 = second;
    b.src2Step = secondStep;
    b.dst = dst;
    b.dstStep = step;
    b.roiSize = roi;
    b.bitDepth = bitDepth;
    const int scale = 1 << (bitDepth - 8);
    switch (pw.mode) {
      case PartWeights::Mode::Default: return invoke(QXVCONF_EXPORT(qxviBidir_H264_16u_P2P1R), calls, &b);
      case PartWeights::Mode::Implicit:
        return invoke(QXVCONF_EXPORT(qxviBidirWeightImplicit_H264_16u_P2P1R), calls, &b, w0, w1);
      case PartWeights::Mode::Explicit:
        return invoke(QXVCONF_EXPORT(qxviBidirWeight_H264_16u_P2P1R), calls, &b, logWD, w0, o0 * scale, w1,
                      o1 * scale);
    }
    return {};
  } else {
    if (job.interleavedChroma) {
      // ((a w1 + b w0 + 2^(shift - 1)) >> shift) + offset, a the list 1
      // samples, b the list 0 samples in place.
      return invoke(QXVCONF_EXPORT(qxviWeightedAverage_H264_8u_C1IR), calls, second, dst, step, w1, w0, shift,
                    (o0 + o1 + 1) >> 1, roi);
    }
    const qxv32u ustep = static_cast<qxv32u>(step), ustep2 = static_cast<qxv32u>(secondStep);
    if (secondStep == step) {
      switch (pw.mode) {
        case PartWeights::Mode::Default:
          return invoke(QXVCONF_EXPORT(qxviInterpolateBlock_H264_8u_P2P1R), calls, dst, second, dst,
                        static_cast<qxv32u>(w), static_cast<qxv32u>(h), step);
        case PartWeights::Mode::Implicit:
          return invoke(QXVCONF_EXPORT(qxviBiDirWeightBlockImplicit_H264_8u_P2P1R), calls, dst, second, dst, ustep,
                        ustep, w0, w1, roi);
        case PartWeights::Mode::Explicit:
          return invoke(QXVCONF_EXPORT(qxviBiDirWeightBlock_H264_8u_P2P1R), calls, dst, second, dst, ustep, ustep,
                        logWD, w0, o0, w1, o1, roi);
      }
      return {};
    }
    switch (pw.mode) {
      case PartWeights::Mode::Default:
        return invoke(QXVCONF_EXPORT(qxviInterpolateBlock_H264_8u_P3P1R), calls, dst, second, dst,
                      static_cast<qxv32u>(w), static_cast<qxv32u>(h), step, secondStep, step);
      case PartWeights::Mode::Implicit:
        return invoke(QXVCONF_EXPORT(qxviBiDirWeightBlockImplicit_H264_8u_P3P1R), calls, dst, second, dst, ustep,
                      ustep2, ustep, w0, w1, roi);
      case PartWeights::Mode::Explicit:
        return invoke(QXVCONF_EXPORT(qxviBiDirWeightBlock_H264_8u_P3P1R), calls, dst, second, dst, ustep, ustep2,
                      ustep, logWD, w0, o0, w1, o1, roi);
    }
    return {};
  }
}

// Whether the area `x0 .. x0 + w - 1` by `y0 .. y0 + h - 1` leaves a
// frame of `fw` x `fh` samples.
bool outside(int x0, int y0, int w, int h, int fw, int fh) { return x0 < 0 || y0 < 0 || x0 + w > fw || y0 + h > fh; }

// Whether a block whose read area is columns x0 .. x0 + aw - 1 and rows
// y0 .. y0 + ah - 1 takes an edge-row entry: inside the frame horizontally,
// across exactly one of its top (1) and bottom (2) edges, and within the
// planes' margin (the entries' source pointer stands on the block's first
// row); 0 otherwise.
int edgeRowCase(int x0, int y0, int aw, int ah, int fw, int fh) {
  constexpr int M = PictureBuffer<uint8_t>::kBorder;
  if (x0 < 0 || x0 + aw > fw || y0 < -M || y0 + ah > fh + M) return 0;
  const bool top = y0 < 0, bottom = y0 + ah > fh;
  return top == bottom ? 0 : (top ? 1 : 2);
}

// The block entries' record for plane `plane` (chroma: both planes) of
// `ref`: 8-bit or 16-bit form.
template <typename T>
auto blockRecord(const PictureBuffer<T>& ref, int plane, T* const dst[2], int dstStep, int fw, int fh, int w, int h,
                 int bx, int by, int mvx, int mvy, int bitDepth) {
  std::conditional_t<sizeof(T) == 1, qxvInterpBlockParams, qxvInterpBlockParams16> b{};
  b.refPlane[0] = ref.at(plane, 0, 0);
  b.refPlane[1] = plane == 0 ? nullptr : ref.at(plane + 1, 0, 0);
  b.refStep = ref.stride(plane);
  b.dstPlane[0] = dst[0];
  b.dstPlane[1] = dst[1];
  b.dstStep = dstStep;
  b.frameSize = {fw, fh};
  b.blockSize = {w, h};
  b.blockPos = {bx, by};
  b.mv.x = mvx;
  b.mv.y = mvy;
  if constexpr (sizeof(T) == 2) b.bitDepth = bitDepth;
  return b;
}

}  // namespace

// The step of the list 1 samples of a bi-predicted block: the current
// picture's (the two-source forms and the in-place average), or the block
// row of the three-step forms (plain entries).
template <typename T>
int secondStepOf(const InterJob<T>& job, int step) {
  if constexpr (sizeof(T) == 1)
    if (job.entries == InterEntries::Expanded && !job.interleavedChroma) return 16;
  return step;
}

template <typename T>
Error predictLuma(const InterJob<T>& job) {
  const MbPlace place = placeOf(job.pic, job.addr);
  const int mx = place.x, my = place.y;
  const Macroblock& mb = job.pic.mbs[static_cast<size_t>(job.addr)];
  const int bitDepth = job.pic.sps.bitDepthLuma;
  const int curStep = job.cur.stride(0);
  std::vector<T> second;
  for (const Partition& p : partitions(mb)) {
    const bool uses[2] = {p.ref >= 0, p.ref1 >= 0};
    if (!uses[0] && !uses[1]) return Error::corrupt("an inter partition that uses neither list");
    const int bx = 16 * mx + p.x, by = 16 * my + p.y;
    ++job.stats.blocks;
    ++job.stats.partitionShapes[shapeIndex(p.w, p.h)];
    if (place.field) ++job.stats.fieldBlocks;
    if (uses[0] && uses[1]) ++job.stats.biBlocks;
    if (!uses[0]) ++job.stats.list1Blocks;
    if ((mb.directMask >> (2 * (p.y / 8) + p.x / 8)) & 1) {
      ++job.stats.directBlocks;
      if (place.field) ++job.stats.fieldDirectBlocks;
    }
    if (p.ref > 0 || p.ref1 > 0) ++job.stats.laterReferences;
    const int secondStep = secondStepOf(job, curStep);
    if (uses[0] && uses[1]) second.assign(static_cast<size_t>(secondStep) * 16, T{0});
    // Predicts list `l` into dst.
    const auto predict = [&](int l, T* dstAt, int dstStep) -> Error {
      const RefPicture<T>* rp = nullptr;
      QXVCONF_TRY(reference(job, p, l, rp));
      const PictureBuffer<T>* ref = rp->planes;
      const Mv mv = l == 0 ? p.mv : p.mv1;
      const int fw = ref->width(0), fh = ref->height(0);
      const int dx = mv.x & 3, dy = mv.y & 3;
      // The read area of the 6-tap filter: 2 before and 3 after in each
      // direction with a fraction.
      const int x0 = bx + (mv.x >> 2) - (dx ? 2 : 0), y0 = by + (mv.y >> 2) - (dy ? 2 : 0);
      const int aw = p.w + (dx ? 5 : 0), ah = p.h + (dy ? 5 : 0);
      if (outside(x0, y0, aw, ah, fw, fh)) ++job.stats.outsideFrame;
      T* const dst[2] = {dstAt, nullptr};
      if (job.entries == InterEntries::EdgeRows && !outside(x0, y0, aw, ah, fw, fh)) {
        // Inside the frame: the plain entries on the planes as decoded.
        const T* src = ref->at(0, bx + (mv.x >> 2), by + (mv.y >> 2));
        if constexpr (sizeof(T) == 2) {
          const qxvInterpParams16 r{src, ref->stride(0), dstAt, dstStep, dx, dy, {p.w, p.h}, bitDepth};
          return invoke(QXVCONF_EXPORT(qxviInterpolateLuma_H264_16u_C1R), &job.stats.calls, &r);
        } else {
          return invoke(QXVCONF_EXPORT(qxviInterpolateLuma_H264_8u_C1R), &job.stats.calls, src, ref->stride(0),
                        dstAt, dstStep, dx, dy, qxvRegionSize{p.w, p.h});
        }
      }
      if (job.entries == InterEntries::EdgeRows) {
        if (const int edge = edgeRowCase(x0, y0, aw, ah, fw, fh)) {
          ++job.stats.edgeRowBlocks[0];
          // The frame's first row is block row outPixels (top); its last
          // row block row h - 1 - outPixels (bottom).
          const int xi = bx + (mv.x >> 2), yi = by + (mv.y >> 2);
          const int out = edge == 1 ? -yi : yi + p.h - fh;
          const T* src = ref->at(0, xi, yi);
          if constexpr (sizeof(T) == 2) {
            const qxvInterpParams16 r{src, ref->stride(0), dstAt, dstStep, dx, dy, {p.w, p.h}, bitDepth};
            return edge == 1 ? invoke(QXVCONF_EXPORT(qxviInterpolateLumaTop_H264_16u_C1R), &job.stats.calls, &r, out)
                             : invoke(QXVCONF_EXPORT(qxviInterpolateLumaBottom_H264_16u_C1R), &job.stats.calls, &r,
                                      out);
          } else {
            const qxvRegionSize roi{p.w, p.h};
            return edge == 1 ? invoke(QXVCONF_EXPORT(qxviInterpolateLumaTop_H264_8u_C1R), &job.stats.calls, src,
                                      ref->stride(0), dstAt, dstStep, dx, dy, out, roi)
                             : invoke(QXVCONF_EXPORT(qxviInterpolateLumaBottom_H264_8u_C1R), &job.stats.calls, src,
                                      ref->stride(0), dstAt, dstStep, dx, dy, out, roi);
          }
        }
      }
      if constexpr (sizeof(T) == 2) {
        const auto b = blockRecord(*ref, 0, dst, dstStep, fw, fh, p.w, p.h, bx, by, mv.x, mv.y, bitDepth);
        return invoke(QXVCONF_EXPORT(qxviInterpolateLumaBlock_H264_16u_P1R), &job.stats.calls, &b);
      } else if (job.entries != InterEntries::Expanded) {
        const auto b = blockRecord(*ref, 0, dst, dstStep, fw, fh, p.w, p.h, bx, by, mv.x, mv.y, bitDepth);
        return invoke(QXVCONF_EXPORT(qxviInterpolateLumaBlock_H264_8u_P1R), &job.stats.calls, &b);
      } else {
        // Expanded planes hold kBorder samples a side; every 4- to 16-wide
        // area (at most 21 samples) that starts before -kBorder + 2 or ends
        // after the border lies wholly outside the frame, on samples that all
        // repeat one edge.
        constexpr int B = PictureBuffer<uint8_t>::kBorder;
        static_assert(B >= 16 + 5, "the border holds a widened 16-sample area");
        const int xi = bx + (mv.x >> 2), yi = by + (mv.y >> 2);
        const int xc = std::clamp(xi, -B + 2, fw + B - 3 - p.w), yc = std::clamp(yi, -B + 2, fh + B - 3 - p.h);
        if (xc != xi || yc != yi) ++job.stats.beyondBorder;
        return invoke(QXVCONF_EXPORT(qxviInterpolateLuma_H264_8u_C1R), &job.stats.calls, ref->at(0, xc, yc),
                      ref->stride(0), dst[0], dstStep, dx, dy, qxvRegionSize{p.w, p.h});
      }
    };
    T* const at = job.cur.at(0, bx, by);
    const PartWeights pw = weightsOf(job.pic, job.addr, p);
    if (uses[0] && uses[1]) {
      QXVCONF_TRY(predict(0, at, curStep));
      QXVCONF_TRY(predict(1, second.data(), secondStep));
      if (pw.mode == PartWeights::Mode::Implicit && (pw.implicit[0] != 32 || pw.implicit[1] != 32))
        ++job.stats.implicitBlocks;
      QXVCONF_TRY(combine(job, pw, 0, at, curStep, second.data(), secondStep, p.w, p.h, bitDepth));
      continue;
    }
    const int l = uses[0] ? 0 : 1;
    QXVCONF_TRY(predict(l, at, curStep));
    const PlaneWeight wt = planeWeight(pw.mode == PartWeights::Mode::Explicit ? pw.w[l] : nullptr, 0);
    if (wt.flag) {
      const SliceHeader& h = job.pic.slices[static_cast<size_t>(mb.slice)].header;
      QXVCONF_TRY(weight(job, at, curStep, p.w, p.h, h.lumaLog2Denom, wt.weight, wt.offset, bitDepth));
    }
  }
  return {};
}

template <typename T>
Error predictChroma(const InterJob<T>& job) {
  const int format = job.pic.sps.chromaArrayType();
  if (format != 1 && format != 2) return Error::unsupported("inter prediction of this chroma format");
  const MbPlace place = placeOf(job.pic, job.addr);
  const int mx = place.x, my = place.y;
  const Macroblock& mb = job.pic.mbs[static_cast<size_t>(job.addr)];
  const int bitDepth = job.pic.sps.bitDepthChroma;
  // Chroma vectors in eighth samples: 4:2:0 halves both directions; 4:2:2
  // keeps the vertical size, so its quarter-sample vertical component
  // doubles.
  const int sy = format == 1 ? 2 : 1;
  const int step = job.cur.stride(1);
  std::vector<T> second[2];
  for (const Partition& p : partitions(mb)) {
    const bool uses[2] = {p.ref >= 0, p.ref1 >= 0};
    if (!uses[0] && !uses[1]) return Error::corrupt("an inter partition that uses neither list");
    const int bx = 8 * mx + p.x / 2, by = (16 / sy) * my + p.y / sy;
    const int w = p.w / 2, h = p.h / sy;
    const int secondStep = secondStepOf(job, step);
    // Predicts list `l` into dst[0] (Cb) and dst[1] (Cr), rows dstStep apart.
    const auto predict = [&](int l, T* const dst[2], int dstStep) -> Error {
      const RefPicture<T>* rp = nullptr;
      QXVCONF_TRY(reference(job, p, l, rp));
      const PictureBuffer<T>* ref = rp->planes;
      const Mv mv = l == 0 ? p.mv : p.mv1;
      const int mvx = mv.x;
      int mvy = format == 1 ? mv.y : 2 * mv.y;
      // A field macroblock predicting from the field of the other parity
      // (odd reference indices): the 4:2:0 chroma rows of a bottom field lie
      // a quarter chroma sample below those of the top field (Table 8-10).
      if (place.field && format == 1 && ((l == 0 ? p.ref : p.ref1) & 1)) {
        mvy += place.parity == 0 ? -2 : 2;
        ++job.stats.oppositeParity;
      }
      const int fw = ref->width(1), fh = ref->height(1);
      if (job.entries == InterEntries::EdgeRows && !job.interleavedChroma) {
        // The bilinear filter reads one more column and row with a fraction.
        const int xi = bx + (mvx >> 3), yi = by + (mvy >> 3);
        const int fx = mvx & 7, fy = mvy & 7;
        const int aw = w + (fx ? 1 : 0), ah = h + (fy ? 1 : 0);
        if (!outside(xi, yi, aw, ah, fw, fh)) {
          // Inside the frame: the plain entries on the planes as decoded.
          for (int c = 0; c < 2; ++c) {
            const T* src = ref->at(1 + c, xi, yi);
            if constexpr (sizeof(T) == 2) {
              const qxvInterpParams16 r{src, ref->stride(1 + c), dst[c], dstStep, fx, fy, {w, h}, bitDepth};
              QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviInterpolateChroma_H264_16u_C1R), &job.stats.calls, &r));
            } else {
              QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviInterpolateChroma_H264_8u_C1R), &job.stats.calls, src,
                                 ref->stride(1 + c), dst[c], dstStep, fx, fy, qxvRegionSize{w, h}));
            }
          }
          return {};
        }
        if (const int edge = edgeRowCase(xi, yi, aw, ah, fw, fh)) {
          ++job.stats.edgeRowBlocks[1];
          const int out = edge == 1 ? -yi : yi + h - fh;
          for (int c = 0; c < 2; ++c) {
            const T* src = ref->at(1 + c, xi, yi);
            if constexpr (sizeof(T) == 2) {
              const qxvInterpParams16 r{src, ref->stride(1 + c), dst[c], dstStep, fx, fy, {w, h}, bitDepth};
              QXVCONF_TRY(edge == 1 ? invoke(QXVCONF_EXPORT(qxviInterpolateChromaTop_H264_16u_C1R), &job.stats.calls,
                                             &r, out)
                                    : invoke(QXVCONF_EXPORT(qxviInterpolateChromaBottom_H264_16u_C1R),
                                             &job.stats.calls, &r, out));
            } else {
              const qxvRegionSize roi{w, h};
              QXVCONF_TRY(edge == 1 ? invoke(QXVCONF_EXPORT(qxviInterpolateChromaTop_H264_8u_C1R), &job.stats.calls,
                                             src, ref->stride(1 + c), dst[c], dstStep, fx, fy, out, roi)
                                    : invoke(QXVCONF_EXPORT(qxviInterpolateChromaBottom_H264_8u_C1R),
                                             &job.stats.calls, src, ref->stride(1 + c), dst[c], dstStep, fx, fy, out,
                                             roi));
            }
          }
          return {};
        }
      }
      if constexpr (sizeof(T) == 2) {
        const auto b = blockRecord(*ref, 1, dst, dstStep, fw, fh, w, h, bx, by, mvx, mvy, bitDepth);
        return invoke(QXVCONF_EXPORT(qxviInterpolateChromaBlock_H264_16u_P2R), &job.stats.calls, &b);
      } else if (job.entries != InterEntries::Expanded) {
        auto b = blockRecord(*ref, 1, dst, dstStep, fw, fh, w, h, bx, by, mvx, mvy, bitDepth);
        if (job.interleavedChroma) {
          // One plane of pairs; positions and sizes in pairs.
          b.refPlane[0] = rp->chroma->at(0, 0);
          b.refPlane[1] = nullptr;
          b.refStep = rp->chroma->stride();
          return invoke(QXVCONF_EXPORT(qxviInterpolateChromaBlock_H264_8u_C2P2R), &job.stats.calls, &b);
        }
        return invoke(QXVCONF_EXPORT(qxviInterpolateChromaBlock_H264_8u_P2R), &job.stats.calls, &b);
      } else {
        // The bilinear filter reads one sample right and below: an area that
        // starts before -kBorder or ends after the border lies wholly outside.
        constexpr int B = PictureBuffer<uint8_t>::kBorder;
        static_assert(B >= 8 + 1, "the border holds a widened 8-sample area");
        const int xi = bx + (mvx >> 3), yi = by + (mvy >> 3);
        const int xc = std::clamp(xi, -B, fw + B - 1 - w), yc = std::clamp(yi, -B, fh + B - 1 - h);
        if (job.interleavedChroma)
          return invoke(QXVCONF_EXPORT(qxviInterpolateChroma_H264_8u_C2P2R), &job.stats.calls, rp->chroma->at(xc, yc),
                        rp->chroma->stride(), dst[0], dst[1], dstStep, mvx & 7, mvy & 7, qxvRegionSize{w, h});
        for (int c = 0; c < 2; ++c)
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviInterpolateChroma_H264_8u_C1R), &job.stats.calls,
                             ref->at(1 + c, xc, yc), ref->stride(1 + c), dst[c], dstStep, mvx & 7, mvy & 7,
                             qxvRegionSize{w, h}));
        return {};
      }
    };
    T* const at[2] = {job.cur.at(1, bx, by), job.cur.at(2, bx, by)};
    const PartWeights pw = weightsOf(job.pic, job.addr, p);
    if (uses[0] && uses[1]) {
      for (auto& v : second) v.assign(static_cast<size_t>(secondStep) * 16, T{0});
      T* const tmp[2] = {second[0].data(), second[1].data()};
      QXVCONF_TRY(predict(0, at, step));
      QXVCONF_TRY(predict(1, tmp, secondStep));
      for (int c = 0; c < 2; ++c)
        QXVCONF_TRY(combine(job, pw, 1 + c, at[c], step, tmp[c], secondStep, w, h, bitDepth));
      continue;
    }
    const int l = uses[0] ? 0 : 1;
    QXVCONF_TRY(predict(l, at, step));
    const PredWeight* wl = pw.mode == PartWeights::Mode::Explicit ? pw.w[l] : nullptr;
    if (wl && wl->chromaFlag) {
      const SliceHeader& hd = job.pic.slices[static_cast<size_t>(mb.slice)].header;
      for (int c = 0; c < 2; ++c)
        QXVCONF_TRY(
            weight(job, at[c], step, w, h, hd.chromaLog2Denom, wl->chromaWeight[c], wl->chromaOffset[c], bitDepth));
    }
  }
  return {};
}

template Error predictLuma(const InterJob<uint8_t>&);
template Error predictLuma(const InterJob<uint16_t>&);
template Error predictChroma(const InterJob<uint8_t>&);
template Error predictChroma(const InterJob<uint16_t>&);

Error expandPlanes(PictureBuffer<uint8_t>& planes, CallCounts* calls) {
  for (int p = 0; p < planes.planes(); ++p)
    QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviExpandPlane_H264_8u_C1R), calls, planes.at(p, 0, 0), planes.width(p),
                       planes.height(p), planes.stride(p), PictureBuffer<uint8_t>::kBorder, 0));
  return {};
}

}  // namespace qxvconf
