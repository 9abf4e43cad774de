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
// `parity`: that of a field macroblock (its reference indices name fields:
// frame idx / 2, the same parity for even idx), -1 for frame macroblocks.
Motion motionAt(const ParsedPicture& pic, const Macroblock& m, int x, int y, int parity) {
  Motion out;
  const Slice& s = pic.slices[static_cast<size_t>(m.slice)];
  const size_t q = static_cast<size_t>(2 * (y / 8) + x / 8), b = static_cast<size_t>(4 * (y / 4) + x / 4);
  for (int l = 0; l < 2; ++l) {
    const int idx = (l == 0 ? m.refIdx : m.refIdx1)[q];
    if (idx < 0) continue;
    const size_t i = static_cast<size_t>(parity >= 0 ? idx >> 1 : idx);
    const int id = l == 0 ? (i < s.refList0.size() ? s.refList0[i] : -1) : (i < s.list1.size() ? s.list1[i].id : -1);
    out.used[l] = true;
    out.pic[l] = id >= 0 ? (parity >= 0 ? 2 * id + ((idx & 1) ? 1 - parity : parity) : id) : -2 - 64 * l - idx;
    out.mv[l] = (l == 0 ? m.mv : m.mv1)[b];
  }
  return out;
}

// Vectors 4 quarter samples apart or more; vertically 4 quarter frame
// samples, `limitY` 2 for field macroblocks.
struct FarApart {
  int limitY = 4;
  bool operator()(Mv a, Mv b) const { return std::abs(a.x - b.x) >= 4 || std::abs(a.y - b.y) >= limitY; }
};

// The two sides of an edge: p0 at (px, py) of macroblock `p` (address
// pAddr), q0 at (qx, qy) of macroblock `q`, both in luma samples inside
// their macroblocks (in a field macroblock rows of its field).
struct EdgeSide {
  const Macroblock* m;
  int addr, x, y;
};

// 8.7.2.1 for frames of I, P and B slices, MBAFF frames included: bS 4 on
// macroblock edges with an intra macroblock unless the edge is horizontal
// and a field macroblock lies on either side (then 3); an edge between a
// frame and a field macroblock (mixed) at least 1.
Strength strength(const ParsedPicture& pic, const EdgeSide& ps, const EdgeSide& qs, bool mbEdge, bool vertical) {
  const Macroblock &p = *ps.m, &q = *qs.m;
  const int px = ps.x, py = ps.y, qx = qs.x, qy = qs.y;
  const bool mbaff = pic.mbaff();
  if (isIntra(p.cls) || isIntra(q.cls)) {
    const bool four = mbEdge && ((mbaff && vertical) || (!p.field && !q.field));
    return {four ? 4 : 3, four ? Cause::MbEdgeIntra : Cause::Intra};
  }
  if (hasCoefficients(p, px, py) || hasCoefficients(q, qx, qy)) {
    const bool by8x8 = (p.transform8x8 && hasCoefficients(p, px, py)) || (q.transform8x8 && hasCoefficients(q, qx, qy));
    return {2, by8x8 ? Cause::Coefficients8x8 : Cause::Coefficients};
  }
  if (p.field != q.field) return {1, Cause::Reference};
  const FarApart farApart{q.field ? 2 : 4};
  // Different reference pictures or a different number of vectors; then
  // the vectors of the same pictures compared.
  const Motion a = motionAt(pic, p, px, py, p.field ? ps.addr % 2 : -1),
               b = motionAt(pic, q, qx, qy, q.field ? qs.addr % 2 : -1);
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

namespace {

// Thresholds of one plane: edge 0 from the average QP of both macroblocks,
// the internal edges from the macroblock's own.
void planeThresholds(const ParsedPicture& pic, const Macroblock& q, const Macroblock* p, int plane, bool chroma422Rows,
                     EdgeSet& set) {
  const SliceHeader& h = pic.slices[static_cast<size_t>(q.slice)].header;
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

// One run of a field-pair edge (MBAFF): four bS values against macroblock
// `p`, the thresholds of edge 0 from both QPs.
void fieldPairRun(const ParsedPicture& pic, const Macroblock& q, const Macroblock& p, const std::array<int, 4>& bS,
                  EdgeSet& set, LoopFilterStats* stats) {
  for (size_t g = 0; g < 4; ++g) {
    set.bS[g] = set.bSChroma[g] = static_cast<uint8_t>(bS[g]);
    if (stats) {
      ++stats->bS[bS[g]];
      ++stats->mixedEdges;
    }
  }
  const int planes = pic.sps.chromaArrayType() != 0 ? 3 : 1;
  for (int plane = 0; plane < planes; ++plane) planeThresholds(pic, q, &p, plane, false, set);
}

// The strength of a mixed edge (frame against field macroblock): 4 (`intraBs`
// on vertical edges, 3 on horizontal ones) with an intra macroblock, 2 with
// coefficients on either side, else 1.
int mixedStrength(const Macroblock& p, int px, int py, const Macroblock& q, int qx, int qy, int intraBs) {
  if (isIntra(p.cls) || isIntra(q.cls)) return intraBs;
  return hasCoefficients(p, px, py) || hasCoefficients(q, qx, qy) ? 2 : 1;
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
  const int w = pic.widthMbs();
  // Whether an edge 0 against macroblock `n` (in the picture) is filtered:
  // with idc 2 a macroblock of another slice counts as unavailable.
  const auto across = [&](int n) {
    if (pic.mbs[static_cast<size_t>(n)].slice == q.slice) return true;
    const bool on = h.disableDeblockingFilterIdc != 2;
    if (stats) ++(on ? stats->sliceEdgesFiltered : stats->sliceEdgesSkipped);
    return on;
  };
  // The macroblock across edge 0 per direction (left, upper), -1 outside
  // the picture or (MBAFF) where the runs below filter edge 0; whether
  // edge 0 is filtered.
  int pAddr[2] = {-1, -1};
  bool edge0[2] = {false, false};
  if (!pic.mbaff()) {
    const int mx = addr % w, my = addr / w;
    if (mx > 0) edge0[0] = across(pAddr[0] = addr - 1);
    if (my > 0) edge0[1] = across(pAddr[1] = addr - w);
  } else {
    const int pair = addr / 2, px = pair % w, py = pair / w;
    const bool top = addr % 2 == 0;
    const int left = 2 * (pair - 1), up = 2 * (pair - w);
    if (px > 0 && pic.mbs[static_cast<size_t>(left)].field == q.field) {
      edge0[0] = across(pAddr[0] = left + (top ? 0 : 1));
    } else if (px > 0 && across(left)) {
      // Per run j the left pair's macroblock j; per bS entry i the q0 row
      // k of its first line and the p0 row yM of the neighbour (6.4.12.2).
      f.mixedLeft = true;
      if (stats) stats->fieldPairLeftRuns[q.field ? 1 : 0] += 2;
      for (int j = 0; j < 2; ++j) {
        const Macroblock& p = pic.mbs[static_cast<size_t>(left + j)];
        std::array<int, 4> bS{};
        for (int g = 0; g < 4; ++g) {
          const int i = q.field ? 4 * j + g : 2 * g + j;
          const int k = q.field ? 2 * i : 4 * (i >> 1) + (i & 1);
          const int yM = q.field ? (2 * k + (top ? 0 : 1)) % 16 : (top ? k >> 1 : (k + 16) >> 1);
          bS[static_cast<size_t>(g)] = mixedStrength(p, 15, yM, q, 0, k, 4);
        }
        fieldPairRun(pic, q, p, bS, f.left[j], stats);
      }
    }
    const bool upField = py > 0 && pic.mbs[static_cast<size_t>(up)].field;
    if (!q.field && !top) {
      edge0[1] = true;  // the top macroblock of the frame pair
      pAddr[1] = addr - 1;
    } else if (py > 0 && (q.field || !upField)) {
      edge0[1] = across(pAddr[1] = q.field && top && upField ? up : up + 1);
      if (stats && q.field && !upField) ++stats->fieldOverFrame;
    } else if (py > 0 && across(up)) {
      // A top frame macroblock under a field pair: its rows of parity j
      // against the upper pair's field macroblock j.
      f.fieldTop = true;
      if (stats) ++stats->fieldTopEdges;
      for (int j = 0; j < 2; ++j) {
        const Macroblock& p = pic.mbs[static_cast<size_t>(up + j)];
        std::array<int, 4> bS{};
        for (int g = 0; g < 4; ++g) bS[static_cast<size_t>(g)] = mixedStrength(p, 4 * g, 15, q, 4 * g, 0, 3);
        fieldPairRun(pic, q, p, bS, f.top[j], stats);
      }
    }
  }
  const int chromaFormat = pic.sps.chromaArrayType();
  for (int d = 0; d < 2; ++d) {
    EdgeSet& set = f.dir[d];
    const Macroblock* p = pAddr[d] >= 0 ? &pic.mbs[static_cast<size_t>(pAddr[d])] : nullptr;
    const bool chroma = chromaFormat != 0, chroma422Rows = chromaFormat == 2 && d == 1;
    for (int e = 0; e < 4; ++e) {
      const bool lumaEdge = e == 0 ? edge0[d] : !(q.transform8x8 && (e & 1));
      // Chroma edges lie on luma edges 0 and 2, and with 4:2:2 horizontally
      // on all four (chroma has the 4x4 transform only).
      const bool chromaEdge = chroma && (e == 0 ? edge0[d] : (e & 1) == 0 || chroma422Rows);
      if (stats && e != 0 && !lumaEdge) ++stats->edges8x8Skipped;
      if (!lumaEdge && !chromaEdge) continue;
      for (int g = 0; g < 4; ++g) {
        const int qx = d == 0 ? 4 * e : 4 * g, qy = d == 0 ? 4 * g : 4 * e;
        const int px = d == 0 ? (qx + 15) % 16 : qx, py = d == 0 ? qy : (qy + 15) % 16;
        const EdgeSide ps = e == 0 ? EdgeSide{p, pAddr[d], px, py} : EdgeSide{&q, addr, px, py};
        const Strength s = strength(pic, ps, EdgeSide{&q, addr, qx, qy}, e == 0, d == 0);
        const size_t i = static_cast<size_t>(4 * e + g);
        if (lumaEdge) {
          set.bS[i] = static_cast<uint8_t>(s.bS);
          count(stats, s);
          if (stats && e == 0 && ps.m->field != q.field) ++stats->mixedEdges;
        }
        if (chromaEdge) set.bSChroma[i] = static_cast<uint8_t>(s.bS);
        if (stats && chromaEdge && !lumaEdge && s.bS > 0) ++stats->chromaOnly8x8;
      }
      if (stats && e == 0 && set.bS[0] == 4) ++stats->strongEdges;
    }
    const int planes = chroma ? 3 : 1;
    for (int plane = 0; plane < planes; ++plane) planeThresholds(pic, q, p, plane, chroma422Rows, set);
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

// Where the edges of a macroblock lie: the frame row of a row of its own
// (a field macroblock's rows are those of its field) and the factor of the
// frame's step between its rows.
struct Rows {
  MbPlace place;
  int frameRow(int y) const { return place.field ? 2 * y + place.parity : y; }
  int stepFactor() const { return place.field ? 2 : 1; }
};

// Every macroblock's filter, then `fn(plane, direction, addr, rows, filter)`
// for each plane (`planes` of them) and direction of every macroblock whose
// slice filters, in the standard's order.
template <typename Fn>
Error walk(const ParsedPicture& pic, const std::vector<MbFilter>& filters, int planes, Fn fn) {
  for (size_t addr = 0; addr < filters.size(); ++addr) {
    if (!filters[addr].on) continue;
    const Rows rows{placeOf(pic, static_cast<int>(addr))};
    for (int plane = 0; plane < planes; ++plane)
      for (int d = 0; d < 2; ++d) QXVCONF_TRY(fn(plane, d, rows, filters[addr]));
  }
  return {};
}

std::vector<MbFilter> deriveAll(const ParsedPicture& pic, LoopFilterStats* stats) {
  std::vector<MbFilter> filters(pic.mbs.size());
  for (size_t addr = 0; addr < pic.mbs.size(); ++addr)
    filters[addr] = deriveMbFilter(pic, static_cast<int>(addr), stats);
  return filters;
}

// The first frame row of run j of a field-pair left edge (every run steps
// two frame rows): a frame macroblock's rows of parity j, a field
// macroblock's rows 8j.. (chroma 4j..) of its field. `mbRows`: the
// macroblock's height in the plane.
int runRow(const Rows& rows, int mbRows, int j) {
  return rows.place.field ? rows.frameRow(mbRows * rows.place.y + j * mbRows / 2) : mbRows * rows.place.y + j;
}

using Mbaff8 = qxvStatus (*)(qxv8u*, qxv32s, qxv32u, qxv32u, const qxv8u*, const qxv8u*);
const Export<Mbaff8> kLumaMbaff8 = QXVCONF_EXPORT(qxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_C1IR);
const Export<Mbaff8> kChromaMbaff8 = QXVCONF_EXPORT(qxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_C1IR);
const Export<Record16> kLumaMbaff16 = QXVCONF_EXPORT(qxviFilterDeblockingLumaVerEdgeMBAFF_H264_16u_C1IR);
const Export<Record16> kChromaMbaff16 = QXVCONF_EXPORT(qxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u_C1IR);

Error call(const Export<Mbaff8>& e, uint8_t* at, int step, const PlaneThresholds& t, const Strengths& bS,
           LoopFilterStats* stats) {
  const Arrays<uint8_t> a(t);
  return checked(e, e.fn(at, step, a.alpha[0], a.beta[0], a.tc0, bS.data()), stats);
}

// An edge set with its edge 0 left out (filtered by the field-pair runs).
EdgeSet withoutEdge0(EdgeSet set) {
  for (size_t g = 0; g < 4; ++g) set.bS[g] = set.bSChroma[g] = 0;
  return set;
}

Error refuseMbaff(const ParsedPicture& pic) {
  if (pic.mbaff() && pic.sps.chromaArrayType() == 2)
    return Error::unsupported(
        "4:2:2 chroma deblocking of MBAFF pictures (qxviFilterDeblockingChroma422VerEdgeMBAFF_H264_8u_C1IR and its "
        "16-bit form report the case unsupported)");
  return {};
}

}  // namespace

Error loopFilter(const ParsedPicture& pic, PictureBuffer<uint8_t>& planes, LoopFilterStats* stats,
                 ChromaEntries chromaEntries) {
  QXVCONF_TRY(unsupportedFormat(pic.sps));
  QXVCONF_TRY(refuseMbaff(pic));
  const int chromaFormat = pic.sps.chromaArrayType();
  if (pic.sps.bitDepthLuma != 8 || (chromaFormat != 0 && pic.sps.bitDepthChroma != 8))
    return Error::unsupported("8-bit loop filter on deeper samples");
  const bool interleaved = chromaEntries == ChromaEntries::Interleaved && chromaFormat != 0;
  if (interleaved && chromaFormat == 2) return Error::unsupported("interleaved 4:2:2 chroma deblocking");
  // The field-pair runs have no interleaved form.
  if (interleaved && pic.mbaff()) return Error::unsupported("interleaved chroma deblocking of MBAFF pictures");
  const std::vector<MbFilter> filters = deriveAll(pic, stats);
  // One interleaved call filters both components with one set of thresholds.
  for (const MbFilter& f : filters)
    for (const EdgeSet& set : f.dir)
      if (interleaved && f.on && !sameThresholds(set.chroma[0], set.chroma[1]))
        return Error::unsupported("interleaved chroma entries with different Cb and Cr thresholds");
  std::optional<InterleavedChroma> uv;
  if (interleaved) uv.emplace(planes, 8);
  const int ch = pic.sps.mbHeightC();
  QXVCONF_TRY(walk(pic, filters, interleaved ? 2 : planes.planes(),
                   [&](int plane, int d, const Rows& rows, const MbFilter& f) -> Error {
                     const int mx = rows.place.x, my = rows.place.y;
                     const int step = planes.stride(plane), mbRows = plane == 0 ? 16 : ch;
                     const int x = plane == 0 ? 16 * mx : 8 * mx;
                     const PlaneThresholds* t = nullptr;
                     const auto thresholds = [&](const EdgeSet& set) -> const PlaneThresholds& {
                       return plane == 0 ? set.luma : set.chroma[plane - 1];
                     };
                     const auto strengths = [&](const EdgeSet& set) -> const Strengths& {
                       return plane == 0 ? set.bS : set.bSChroma;
                     };
                     EdgeSet set = f.dir[d];
                     if (d == 0 && f.mixedLeft) {
                       for (int j = 0; j < 2; ++j)
                         QXVCONF_TRY(call(plane == 0 ? kLumaMbaff8 : kChromaMbaff8,
                                          planes.at(plane, x, runRow(rows, mbRows, j)), 2 * step, thresholds(f.left[j]),
                                          strengths(f.left[j]), stats));
                       set = withoutEdge0(set);
                     }
                     if (d == 1 && f.fieldTop) {
                       for (int j = 0; j < 2; ++j) {
                         uint8_t* at = planes.at(plane, x, mbRows * my + j);
                         QXVCONF_TRY(plane == 0 ? call(kLuma8[1], at, 2 * step, f.top[j].luma, f.top[j].bS, stats)
                                                : call(kChroma8[1], at, 2 * step, f.top[j].chroma[plane - 1],
                                                       f.top[j].bSChroma, stats));
                       }
                       set = withoutEdge0(set);
                     }
                     t = &thresholds(set);
                     const int vstep = step * rows.stepFactor();
                     if (plane == 0)
                       return call(kLuma8[d], planes.at(0, x, rows.frameRow(16 * my)), vstep, *t, set.bS, stats);
                     if (interleaved)
                       return call(kChromaInterleaved8[d], uv->at(8 * mx, 8 * my), uv->stride(), set.chroma[0],
                                   set.bSChroma, stats);
                     uint8_t* at = planes.at(plane, x, rows.frameRow(ch * my));
                     if (chromaFormat == 2) return call(kChroma422_8[d], at, vstep, *t, set.bSChroma, stats);
                     return call(kChroma8[d], at, vstep, *t, set.bSChroma, stats);
                   }));
  if (uv) uv->store(planes);
  return {};
}

Error loopFilter(const ParsedPicture& pic, PictureBuffer<uint16_t>& planes, LoopFilterStats* stats) {
  QXVCONF_TRY(unsupportedFormat(pic.sps));
  QXVCONF_TRY(refuseMbaff(pic));
  const int chromaFormat = pic.sps.chromaArrayType();
  const std::vector<MbFilter> filters = deriveAll(pic, stats);
  const int ch = pic.sps.mbHeightC();
  return walk(pic, filters, planes.planes(), [&](int plane, int d, const Rows& rows, const MbFilter& f) -> Error {
    const int mx = rows.place.x, my = rows.place.y;
    const int step = planes.stride(plane), mbRows = plane == 0 ? 16 : ch;
    const int x = plane == 0 ? 16 * mx : 8 * mx;
    const int bitDepth = plane == 0 ? pic.sps.bitDepthLuma : pic.sps.bitDepthChroma;
    const auto thresholds = [&](const EdgeSet& set) -> const PlaneThresholds& {
      return plane == 0 ? set.luma : set.chroma[plane - 1];
    };
    const auto strengths = [&](const EdgeSet& set) -> const Strengths& { return plane == 0 ? set.bS : set.bSChroma; };
    const Export<Record16>& e = plane == 0 ? kLuma16[d] : chromaFormat == 2 ? kChroma422_16[d] : kChroma16[d];
    EdgeSet set = f.dir[d];
    if (d == 0 && f.mixedLeft) {
      for (int j = 0; j < 2; ++j)
        QXVCONF_TRY(call(plane == 0 ? kLumaMbaff16 : kChromaMbaff16, planes.at(plane, x, runRow(rows, mbRows, j)),
                         2 * step, bitDepth, thresholds(f.left[j]), strengths(f.left[j]), stats));
      set = withoutEdge0(set);
    }
    if (d == 1 && f.fieldTop) {
      for (int j = 0; j < 2; ++j)
        QXVCONF_TRY(call(e, planes.at(plane, x, mbRows * my + j), 2 * step, bitDepth, thresholds(f.top[j]),
                         strengths(f.top[j]), stats));
      set = withoutEdge0(set);
    }
    return call(e, planes.at(plane, x, rows.frameRow(mbRows * my)), step * rows.stepFactor(), bitDepth,
                thresholds(set), strengths(set), stats);
  });
}

}  // namespace qxvconf
