#include "conformance/h264/loopfilter.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "conformance/h264/exports.h"
#include "conformance/h264/macroblock.h"
#include "qxvmd.h"
#include "support/h264_deblock_ref.h"

namespace qxvconf {

namespace {

enum class Cause { None, MbEdgeIntra, Intra, Coefficients, Coefficients8x8, Reference, Motion };

struct Strength {
  int bS = 0;
  Cause cause = Cause::None;
};

// Whether the luma transform block of `m` that holds sample (x, y) has
// coefficients: the 8x8 block with the 8x8 transform, else the 4x4 block.
bool hasCoefficients(const Macroblock& m, int x, int y) {
  if (m.transform8x8) return (m.lumaCoded >> (2 * (y / 8) + x / 8)) & 1;
  return m.totalCoeffLuma[static_cast<size_t>(blkAt(x, y))] > 0;
}

// The prediction of the partition of `m` that holds (x, y): per list
// whether it is used, the reference picture (its id; an entry that names
// no picture a negative value of its own) and the vector.
struct Motion {
  bool used[2] = {false, false};
  int pic[2] = {-1, -1};
  Mv mv[2];
  int count() const { return used[0] + used[1]; }
};
Motion motionAt(const ParsedPicture& pic, const Macroblock& m, int x, int y) {
  Motion out;
  const Slice& s = pic.slices[static_cast<size_t>(m.slice)];
  const size_t q = static_cast<size_t>(2 * (y / 8) + x / 8), b = static_cast<size_t>(4 * (y / 4) + x / 4);
  for (int l = 0; l < 2; ++l) {
    const int idx = (l == 0 ? m.refIdx : m.refIdx1)[q];
    if (idx < 0) continue;
    const size_t i = static_cast<size_t>(idx);
    const int id = l == 0 ? (i < s.refList0.size() ? s.refList0[i] : -1) : (i < s.list1.size() ? s.list1[i].id : -1);
    out.used[l] = true;
    out.pic[l] = id >= 0 ? id : -2 - 64 * l - idx;
    out.mv[l] = (l == 0 ? m.mv : m.mv1)[b];
  }
  return out;
}

bool farApart(Mv a, Mv b) { return std::abs(a.x - b.x) >= 4 || std::abs(a.y - b.y) >= 4; }

// 8.7.2.1 for a frame of I, P and B slices: p0 at (px, py) of macroblock
// `p`, q0 at (qx, qy) of macroblock `q`, both in luma samples inside their
// macroblocks.
Strength strength(const ParsedPicture& pic, const Macroblock& p, int px, int py, const Macroblock& q, int qx, int qy,
                  bool mbEdge) {
  if (isIntra(p.cls) || isIntra(q.cls)) return {mbEdge ? 4 : 3, mbEdge ? Cause::MbEdgeIntra : Cause::Intra};
  if (hasCoefficients(p, px, py) || hasCoefficients(q, qx, qy)) {
    const bool by8x8 = (p.transform8x8 && hasCoefficients(p, px, py)) || (q.transform8x8 && hasCoefficients(q, qx, qy));
    return {2, by8x8 ? Cause::Coefficients8x8 : Cause::Coefficients};
  }
  // Different reference pictures or a different number of vectors; then
  // the vectors of the same pictures compared.
  const Motion a = motionAt(pic, p, px, py), b = motionAt(pic, q, qx, qy);
  if (a.count() != b.count()) return {1, Cause::Reference};
  if (a.count() == 1) {
    const int la = a.used[0] ? 0 : 1, lb = b.used[0] ? 0 : 1;
    if (a.pic[la] != b.pic[lb]) return {1, Cause::Reference};
    return farApart(a.mv[la], b.mv[lb]) ? Strength{1, Cause::Motion} : Strength{};
  }
  const bool straight = a.pic[0] == b.pic[0] && a.pic[1] == b.pic[1];
  const bool crossed = a.pic[0] == b.pic[1] && a.pic[1] == b.pic[0];
  if (!straight && !crossed) return {1, Cause::Reference};
  if (a.pic[0] != a.pic[1]) {
    // Two different pictures: compare the vectors that name the same one.
    const bool far = straight ? farApart(a.mv[0], b.mv[0]) || farApart(a.mv[1], b.mv[1])
                              : farApart(a.mv[0], b.mv[1]) || farApart(a.mv[1], b.mv[0]);
    return far ? Strength{1, Cause::Motion} : Strength{};
  }
  // Both vectors of each side name the same picture: filtered when both
  // pairings are far apart.
  const bool far = (farApart(a.mv[0], b.mv[0]) || farApart(a.mv[1], b.mv[1])) &&
                   (farApart(a.mv[0], b.mv[1]) || farApart(a.mv[1], b.mv[0]));
  return far ? Strength{1, Cause::Motion} : Strength{};
}

// qPp / qPq of 8.7.2.2: QPY, or 0 for I_PCM and for transform-bypass
// macroblocks; for chroma the QPC of that value through the macroblock's
// own chroma offset (QPC may be negative above 8 bits).
int filterQp(const ParsedPicture& pic, const Macroblock& m, int plane) {
  const bool zero = m.cls == MbClass::IPCM || m.bypass;
  if (plane == 0) return zero ? 0 : m.qpY;
  const int bd = pic.sps.qpBdOffsetC();
  if (!zero) return m.qpPrimeC[plane - 1] - bd;
  const Pps& pps = pic.slices[static_cast<size_t>(m.slice)].pps;
  const int qPI = std::clamp(plane == 1 ? pps.chromaQpIndexOffset : pps.secondChromaQpIndexOffset, -bd, 51);
  return qPI < 0 ? qPI : chromaQpFromIndex(qPI);
}

// alpha, beta (entry `which`) and the tc0 of the groups `first`..`first` + 3
// from the bS entries `bS[0..3]`.
void setThresholds(PlaneThresholds& t, int which, int qPav, const SliceHeader& h, int bitDepth, const uint8_t* bS,
                   int first) {
  const int indexA = std::clamp(qPav + 2 * h.sliceAlphaC0OffsetDiv2, 0, 51);
  const int indexB = std::clamp(qPav + 2 * h.sliceBetaOffsetDiv2, 0, 51);
  t.alpha[which] = static_cast<int>(qxvtest::h264ref::deblockAlpha(indexA, bitDepth));
  t.beta[which] = static_cast<int>(qxvtest::h264ref::deblockBeta(indexB, bitDepth));
  for (int g = 0; g < 4; ++g) {
    const int s = bS[g];
    t.tc0[static_cast<size_t>(first + g)] =
        s >= 1 && s <= 3 ? static_cast<int>(qxvtest::h264ref::deblockTc0(indexA, s, bitDepth)) : 0;
  }
}

void count(LoopFilterStats* stats, const Strength& s) {
  if (!stats) return;
  ++stats->bS[s.bS];
  if (s.cause == Cause::Reference) ++stats->bS1Reference;
  if (s.cause == Cause::Motion) ++stats->bS1Motion;
  if (s.cause == Cause::Coefficients8x8) ++stats->bS2Block8x8;
}

}  // namespace

MbFilter deriveMbFilter(const ParsedPicture& pic, int addr, LoopFilterStats* stats) {
  MbFilter f;
  const Macroblock& q = pic.mbs[static_cast<size_t>(addr)];
  const SliceHeader& h = pic.slices[static_cast<size_t>(q.slice)].header;
  if (h.disableDeblockingFilterIdc == 1) {
    if (stats) ++stats->mbsOff;
    return f;
  }
  f.on = true;
  const int w = pic.widthMbs(), mx = addr % w, my = addr / w;
  const int chromaFormat = pic.sps.chromaArrayType();
  for (int d = 0; d < 2; ++d) {
    EdgeSet& set = f.dir[d];
    // The macroblock across edge 0: left (vertical edges) or upper.
    const bool inside = d == 0 ? mx > 0 : my > 0;
    const int pAddr = d == 0 ? addr - 1 : addr - w;
    const Macroblock* p = inside ? &pic.mbs[static_cast<size_t>(pAddr)] : nullptr;
    bool edge0 = inside;
    if (p && p->slice != q.slice) {
      // With idc 2 a macroblock of another slice counts as unavailable.
      edge0 = h.disableDeblockingFilterIdc != 2;
      if (stats) ++(edge0 ? stats->sliceEdgesFiltered : stats->sliceEdgesSkipped);
    }
    const bool chroma = chromaFormat != 0, chroma422Rows = chromaFormat == 2 && d == 1;
    for (int e = 0; e < 4; ++e) {
      const bool lumaEdge = e == 0 ? edge0 : !(q.transform8x8 && (e & 1));
      // Chroma edges lie on luma edges 0 and 2, and with 4:2:2 horizontally
      // on all four (chroma has the 4x4 transform only).
      const bool chromaEdge = chroma && (e == 0 ? edge0 : (e & 1) == 0 || chroma422Rows);
      if (stats && e != 0 && !lumaEdge) ++stats->edges8x8Skipped;
      if (!lumaEdge && !chromaEdge) continue;
      for (int g = 0; g < 4; ++g) {
        const int qx = d == 0 ? 4 * e : 4 * g, qy = d == 0 ? 4 * g : 4 * e;
        const int px = d == 0 ? (qx + 15) % 16 : qx, py = d == 0 ? qy : (qy + 15) % 16;
        const Strength s = strength(pic, e == 0 ? *p : q, px, py, q, qx, qy, e == 0);
        const size_t i = static_cast<size_t>(4 * e + g);
        if (lumaEdge) {
          set.bS[i] = static_cast<uint8_t>(s.bS);
          count(stats, s);
        }
        if (chromaEdge) set.bSChroma[i] = static_cast<uint8_t>(s.bS);
        if (stats && chromaEdge && !lumaEdge && s.bS > 0) ++stats->chromaOnly8x8;
      }
      if (stats && e == 0 && set.bS[0] == 4) ++stats->strongEdges;
    }
    // Thresholds: edge 0 from the average QP of both macroblocks, the
    // internal edges from the macroblock's own.
    const int planes = chroma ? 3 : 1;
    for (int plane = 0; plane < planes; ++plane) {
      PlaneThresholds& t = plane == 0 ? set.luma : set.chroma[plane - 1];
      const std::array<uint8_t, 16>& bS = plane == 0 ? set.bS : set.bSChroma;
      const int own = filterQp(pic, q, plane);
      const int bitDepth = plane == 0 ? pic.sps.bitDepthLuma : pic.sps.bitDepthChroma;
      const int outer = p ? (filterQp(pic, *p, plane) + own + 1) >> 1 : own;
      setThresholds(t, 0, outer, h, bitDepth, &bS[0], 0);
      if (plane == 0 || chroma422Rows) {
        for (int e = 1; e < 4; ++e) setThresholds(t, 1, own, h, bitDepth, &bS[static_cast<size_t>(4 * e)], 4 * e);
      } else {
        setThresholds(t, 1, own, h, bitDepth, &bS[8], 4);
      }
    }
  }
  return f;
}

namespace {

using Entry8 = qxvStatus (*)(qxv8u*, qxv32s, const qxv8u*, const qxv8u*, const qxv8u*, const qxv8u*);
using Record8 = qxvStatus (*)(const qxvDeblockParams*);
using Record16 = qxvStatus (*)(const qxvDeblockParams16*);

// Per direction (vertical, horizontal).
const Export<Entry8> kLuma8[2] = {QXVCONF_EXPORT(qxviFilterDeblockingLuma_VerEdge_H264_8u_C1IR),
                                  QXVCONF_EXPORT(qxviFilterDeblockingLuma_HorEdge_H264_8u_C1IR)};
const Export<Entry8> kChroma8[2] = {QXVCONF_EXPORT(qxviFilterDeblockingChroma_VerEdge_H264_8u_C1IR),
                                    QXVCONF_EXPORT(qxviFilterDeblockingChroma_HorEdge_H264_8u_C1IR)};
const Export<Entry8> kChromaInterleaved8[2] = {QXVCONF_EXPORT(qxviFilterDeblockingChroma_VerEdge_H264_8u_C2IR),
                                               QXVCONF_EXPORT(qxviFilterDeblockingChroma_HorEdge_H264_8u_C2IR)};
const Export<Record8> kChroma422_8[2] = {QXVCONF_EXPORT(qxviFilterDeblockingChroma422VerEdge_H264_8u_C1IR),
                                         QXVCONF_EXPORT(qxviFilterDeblockingChroma422HorEdge_H264_8u_C1IR)};
const Export<Record16> kLuma16[2] = {QXVCONF_EXPORT(qxviFilterDeblockingLumaVerEdge_H264_16u_C1IR),
                                     QXVCONF_EXPORT(qxviFilterDeblockingLumaHorEdge_H264_16u_C1IR)};
const Export<Record16> kChroma16[2] = {QXVCONF_EXPORT(qxviFilterDeblockingChromaVerEdge_H264_16u_C1IR),
                                       QXVCONF_EXPORT(qxviFilterDeblockingChromaHorEdge_H264_16u_C1IR)};
const Export<Record16> kChroma422_16[2] = {QXVCONF_EXPORT(qxviFilterDeblockingChroma422VerEdge_H264_16u_C1IR),
                                           QXVCONF_EXPORT(qxviFilterDeblockingChroma422HorEdge_H264_16u_C1IR)};

// One call's thresholds in the entries' element type (u8 or u16).
template <typename U>
struct Arrays {
  U alpha[2], beta[2], tc0[16];
  explicit Arrays(const PlaneThresholds& t) {
    for (size_t i = 0; i < 2; ++i) {
      alpha[i] = static_cast<U>(t.alpha[i]);
      beta[i] = static_cast<U>(t.beta[i]);
    }
    for (size_t i = 0; i < 16; ++i) tc0[i] = static_cast<U>(t.tc0[i]);
  }
};

using Strengths = std::array<uint8_t, 16>;

template <typename F>
Error checked(const Export<F>& e, qxvStatus status, LoopFilterStats* stats) {
  return checkStatus(e.name, status, stats ? &stats->calls : nullptr);
}

Error call(const Export<Entry8>& e, uint8_t* at, int step, const PlaneThresholds& t, const Strengths& bS,
           LoopFilterStats* stats) {
  const Arrays<uint8_t> a(t);
  return checked(e, e.fn(at, step, a.alpha, a.beta, a.tc0, bS.data()), stats);
}

Error call(const Export<Record8>& e, uint8_t* at, int step, const PlaneThresholds& t, const Strengths& bS,
           LoopFilterStats* stats) {
  const Arrays<uint8_t> a(t);
  const qxvDeblockParams r{at, step, a.alpha, a.beta, a.tc0, bS.data()};
  return checked(e, e.fn(&r), stats);
}

Error call(const Export<Record16>& e, uint16_t* at, int step, int bitDepth, const PlaneThresholds& t,
           const Strengths& bS, LoopFilterStats* stats) {
  const Arrays<uint16_t> a(t);
  const qxvDeblockParams16 r{at, step, a.alpha, a.beta, a.tc0, bS.data(), bitDepth};
  return checked(e, e.fn(&r), stats);
}

bool sameThresholds(const PlaneThresholds& a, const PlaneThresholds& b) {
  return a.alpha[0] == b.alpha[0] && a.alpha[1] == b.alpha[1] && a.beta[0] == b.beta[0] && a.beta[1] == b.beta[1] &&
         a.tc0 == b.tc0;
}

Error unsupportedFormat(const Sps& sps) {
  if (sps.chromaArrayType() == 3) return Error::unsupported("loop filter of 4:4:4");
  return {};
}

// Every macroblock's filter, then `fn(plane, direction, mbX, mbY, edges)`
// for each plane (`planes` of them) and direction of every macroblock whose
// slice filters, in the standard's order.
template <typename Fn>
Error walk(const ParsedPicture& pic, const std::vector<MbFilter>& filters, int planes, Fn fn) {
  const int w = pic.widthMbs();
  for (size_t addr = 0; addr < filters.size(); ++addr) {
    if (!filters[addr].on) continue;
    const int mx = static_cast<int>(addr) % w, my = static_cast<int>(addr) / w;
    for (int plane = 0; plane < planes; ++plane)
      for (int d = 0; d < 2; ++d) QXVCONF_TRY(fn(plane, d, mx, my, filters[addr].dir[d]));
  }
  return {};
}

std::vector<MbFilter> deriveAll(const ParsedPicture& pic, LoopFilterStats* stats) {
  std::vector<MbFilter> filters(pic.mbs.size());
  for (size_t addr = 0; addr < pic.mbs.size(); ++addr)
    filters[addr] = deriveMbFilter(pic, static_cast<int>(addr), stats);
  return filters;
}

}  // namespace

Error loopFilter(const ParsedPicture& pic, PictureBuffer<uint8_t>& planes, LoopFilterStats* stats,
                 ChromaEntries chromaEntries) {
  QXVCONF_TRY(unsupportedFormat(pic.sps));
  const int chromaFormat = pic.sps.chromaArrayType();
  if (pic.sps.bitDepthLuma != 8 || (chromaFormat != 0 && pic.sps.bitDepthChroma != 8))
    return Error::unsupported("8-bit loop filter on deeper samples");
  const bool interleaved = chromaEntries == ChromaEntries::Interleaved && chromaFormat != 0;
  if (interleaved && chromaFormat == 2) return Error::unsupported("interleaved 4:2:2 chroma deblocking");
  const std::vector<MbFilter> filters = deriveAll(pic, stats);
  // One interleaved call filters both components with one set of thresholds.
  for (const MbFilter& f : filters)
    for (const EdgeSet& set : f.dir)
      if (interleaved && f.on && !sameThresholds(set.chroma[0], set.chroma[1]))
        return Error::unsupported("interleaved chroma entries with different Cb and Cr thresholds");
  std::optional<InterleavedChroma> uv;
  if (interleaved) uv.emplace(planes, 8);
  QXVCONF_TRY(walk(pic, filters, interleaved ? 2 : planes.planes(),
                   [&](int plane, int d, int mx, int my, const EdgeSet& set) -> Error {
                     if (plane == 0)
                       return call(kLuma8[d], planes.at(0, 16 * mx, 16 * my), planes.stride(0), set.luma, set.bS,
                                   stats);
                     if (interleaved)
                       return call(kChromaInterleaved8[d], uv->at(8 * mx, 8 * my), uv->stride(), set.chroma[0],
                                   set.bSChroma, stats);
                     uint8_t* at = planes.at(plane, 8 * mx, pic.sps.mbHeightC() * my);
                     const PlaneThresholds& t = set.chroma[plane - 1];
                     if (chromaFormat == 2)
                       return call(kChroma422_8[d], at, planes.stride(plane), t, set.bSChroma, stats);
                     return call(kChroma8[d], at, planes.stride(plane), t, set.bSChroma, stats);
                   }));
  if (uv) uv->store(planes);
  return {};
}

Error loopFilter(const ParsedPicture& pic, PictureBuffer<uint16_t>& planes, LoopFilterStats* stats) {
  QXVCONF_TRY(unsupportedFormat(pic.sps));
  const int chromaFormat = pic.sps.chromaArrayType();
  const std::vector<MbFilter> filters = deriveAll(pic, stats);
  return walk(pic, filters, planes.planes(), [&](int plane, int d, int mx, int my, const EdgeSet& set) -> Error {
    if (plane == 0)
      return call(kLuma16[d], planes.at(0, 16 * mx, 16 * my), planes.stride(0), pic.sps.bitDepthLuma, set.luma, set.bS,
                  stats);
    const Export<Record16>& e = chromaFormat == 2 ? kChroma422_16[d] : kChroma16[d];
    return call(e, planes.at(plane, 8 * mx, pic.sps.mbHeightC() * my), planes.stride(plane), pic.sps.bitDepthChroma,
                set.chroma[plane - 1], set.bSChroma, stats);
  });
}

}  // namespace qxvconf
