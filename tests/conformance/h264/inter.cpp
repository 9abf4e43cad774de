#include "conformance/h264/inter.h"

#include <algorithm>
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
    p.ref = mb.refIdx[static_cast<size_t>(2 * (y / 8) + x / 8)];
    p.mv = mb.mv[static_cast<size_t>(4 * (y / 4) + x / 4)];
    out.push_back(p);
  };
  if (mb.cls == MbClass::PSkip || mb.part == Part::P16x16) {
    add(0, 0, 16, 16);
  } else if (mb.part == Part::P16x8) {
    add(0, 0, 16, 8);
    add(0, 8, 16, 8);
  } else if (mb.part == Part::P8x16) {
    add(0, 0, 8, 16);
    add(8, 0, 8, 16);
  } else {
    forEachSubPartition(mb.subPart, add);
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

// The reference picture of a partition.
template <typename T>
Error reference(const InterJob<T>& job, const Partition& p, const RefPicture<T>*& out) {
  if (p.ref < 0 || static_cast<size_t>(p.ref) >= job.refs.size() || !job.refs[static_cast<size_t>(p.ref)].planes)
    return Error::corrupt("reference index " + std::to_string(p.ref) + " names no decoded picture");
  out = &job.refs[static_cast<size_t>(p.ref)];
  if (job.interleavedChroma && !out->chroma) return Error::corrupt("no interleaved chroma for a reference picture");
  return {};
}

const PredWeight* weightsOf(const ParsedPicture& pic, int addr, const Partition& p) {
  const Slice& s = pic.slices[static_cast<size_t>(pic.mbs[static_cast<size_t>(addr)].slice)];
  if (!s.pps.weightedPred || !s.header.hasWeights || static_cast<size_t>(p.ref) >= s.header.weights.size())
    return nullptr;
  return &s.header.weights[static_cast<size_t>(p.ref)];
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

// Whether the area `x0 .. x0 + w - 1` by `y0 .. y0 + h - 1` leaves a
// frame of `fw` x `fh` samples.
bool outside(int x0, int y0, int w, int h, int fw, int fh) { return x0 < 0 || y0 < 0 || x0 + w > fw || y0 + h > fh; }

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

template <typename T>
Error predictLuma(const InterJob<T>& job) {
  const int wMbs = job.pic.widthMbs(), mx = job.addr % wMbs, my = job.addr / wMbs;
  const Macroblock& mb = job.pic.mbs[static_cast<size_t>(job.addr)];
  const int bitDepth = job.pic.sps.bitDepthLuma;
  for (const Partition& p : partitions(mb)) {
    const RefPicture<T>* rp = nullptr;
    QXVCONF_TRY(reference(job, p, rp));
    const PictureBuffer<T>* ref = rp->planes;
    const int bx = 16 * mx + p.x, by = 16 * my + p.y;
    const int fw = ref->width(0), fh = ref->height(0);
    const int dx = p.mv.x & 3, dy = p.mv.y & 3;
    // The read area of the 6-tap filter: 2 before and 3 after in each
    // direction with a fraction.
    const int x0 = bx + (p.mv.x >> 2) - (dx ? 2 : 0), y0 = by + (p.mv.y >> 2) - (dy ? 2 : 0);
    const int aw = p.w + (dx ? 5 : 0), ah = p.h + (dy ? 5 : 0);
    ++job.stats.blocks;
    ++job.stats.partitionShapes[shapeIndex(p.w, p.h)];
    if (outside(x0, y0, aw, ah, fw, fh)) ++job.stats.outsideFrame;
    if (p.ref > 0) ++job.stats.laterReferences;
    T* const dst[2] = {job.cur.at(0, bx, by), nullptr};
    const int dstStep = job.cur.stride(0);
    if constexpr (sizeof(T) == 2) {
      const auto b = blockRecord(*ref, 0, dst, dstStep, fw, fh, p.w, p.h, bx, by, p.mv.x, p.mv.y, bitDepth);
      QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviInterpolateLumaBlock_H264_16u_P1R), &job.stats.calls, &b));
    } else if (job.entries == InterEntries::Block) {
      const auto b = blockRecord(*ref, 0, dst, dstStep, fw, fh, p.w, p.h, bx, by, p.mv.x, p.mv.y, bitDepth);
      QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviInterpolateLumaBlock_H264_8u_P1R), &job.stats.calls, &b));
    } else {
      // Expanded planes hold kBorder samples a side; every 4- to 16-wide
      // area (at most 21 samples) that starts before -kBorder + 2 or ends
      // after the border lies wholly outside the frame, on samples that all
      // repeat one edge.
      constexpr int B = PictureBuffer<uint8_t>::kBorder;
      static_assert(B >= 16 + 5, "the border holds a widened 16-sample area");
      const int xi = bx + (p.mv.x >> 2), yi = by + (p.mv.y >> 2);
      const int xc = std::clamp(xi, -B + 2, fw + B - 3 - p.w), yc = std::clamp(yi, -B + 2, fh + B - 3 - p.h);
      if (xc != xi || yc != yi) ++job.stats.beyondBorder;
      QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviInterpolateLuma_H264_8u_C1R), &job.stats.calls, ref->at(0, xc, yc),
                         ref->stride(0), dst[0], dstStep, dx, dy, qxvRegionSize{p.w, p.h}));
    }
    const PredWeight* wt = weightsOf(job.pic, job.addr, p);
    if (wt && wt->lumaFlag) {
      const SliceHeader& h = job.pic.slices[static_cast<size_t>(mb.slice)].header;
      QXVCONF_TRY(weight(job, dst[0], dstStep, p.w, p.h, h.lumaLog2Denom, wt->lumaWeight, wt->lumaOffset, bitDepth));
    }
  }
  return {};
}

template <typename T>
Error predictChroma(const InterJob<T>& job) {
  const int format = job.pic.sps.chromaArrayType();
  if (format != 1 && format != 2) return Error::unsupported("inter prediction of this chroma format");
  const int wMbs = job.pic.widthMbs(), mx = job.addr % wMbs, my = job.addr / wMbs;
  const Macroblock& mb = job.pic.mbs[static_cast<size_t>(job.addr)];
  const int bitDepth = job.pic.sps.bitDepthChroma;
  // Chroma vectors in eighth samples: 4:2:0 halves both directions; 4:2:2
  // keeps the vertical size, so its quarter-sample vertical component
  // doubles.
  const int sy = format == 1 ? 2 : 1;
  for (const Partition& p : partitions(mb)) {
    const RefPicture<T>* rp = nullptr;
    QXVCONF_TRY(reference(job, p, rp));
    const PictureBuffer<T>* ref = rp->planes;
    const int bx = 8 * mx + p.x / 2, by = (16 / sy) * my + p.y / sy;
    const int w = p.w / 2, h = p.h / sy;
    const int mvx = p.mv.x, mvy = format == 1 ? p.mv.y : 2 * p.mv.y;
    const int fw = ref->width(1), fh = ref->height(1);
    const int step = job.cur.stride(1);
    T* const dst[2] = {job.cur.at(1, bx, by), job.cur.at(2, bx, by)};
    if constexpr (sizeof(T) == 2) {
      const auto b = blockRecord(*ref, 1, dst, step, fw, fh, w, h, bx, by, mvx, mvy, bitDepth);
      QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviInterpolateChromaBlock_H264_16u_P2R), &job.stats.calls, &b));
    } else if (job.entries == InterEntries::Block) {
      auto b = blockRecord(*ref, 1, dst, step, fw, fh, w, h, bx, by, mvx, mvy, bitDepth);
      if (job.interleavedChroma) {
        // One plane of pairs; positions and sizes in pairs.
        b.refPlane[0] = rp->chroma->at(0, 0);
        b.refPlane[1] = nullptr;
        b.refStep = rp->chroma->stride();
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviInterpolateChromaBlock_H264_8u_C2P2R), &job.stats.calls, &b));
      } else {
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviInterpolateChromaBlock_H264_8u_P2R), &job.stats.calls, &b));
      }
    } else {
      // The bilinear filter reads one sample right and below: an area that
      // starts before -kBorder or ends after the border lies wholly outside.
      constexpr int B = PictureBuffer<uint8_t>::kBorder;
      static_assert(B >= 8 + 1, "the border holds a widened 8-sample area");
      const int xi = bx + (mvx >> 3), yi = by + (mvy >> 3);
      const int xc = std::clamp(xi, -B, fw + B - 1 - w), yc = std::clamp(yi, -B, fh + B - 1 - h);
      if (job.interleavedChroma) {
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviInterpolateChroma_H264_8u_C2P2R), &job.stats.calls,
                           rp->chroma->at(xc, yc), rp->chroma->stride(), dst[0], dst[1], step, mvx & 7, mvy & 7,
                           qxvRegionSize{w, h}));
      } else {
        for (int c = 0; c < 2; ++c)
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviInterpolateChroma_H264_8u_C1R), &job.stats.calls,
                             ref->at(1 + c, xc, yc), ref->stride(1 + c), dst[c], step, mvx & 7, mvy & 7,
                             qxvRegionSize{w, h}));
      }
    }
    const PredWeight* wt = weightsOf(job.pic, job.addr, p);
    if (wt && wt->chromaFlag) {
      const SliceHeader& hd = job.pic.slices[static_cast<size_t>(mb.slice)].header;
      for (int c = 0; c < 2; ++c)
        QXVCONF_TRY(
            weight(job, dst[c], step, w, h, hd.chromaLog2Denom, wt->chromaWeight[c], wt->chromaOffset[c], bitDepth));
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
