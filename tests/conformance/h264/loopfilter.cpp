#include "conformance/h264/loopfilter.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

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

// The reference picture (its id) of the partition of `m` that holds (x, y).
int referencePicture(const ParsedPicture& pic, const Macroblock& m, int x, int y) {
  const std::vector<int>& list = pic.slices[static_cast<size_t>(m.slice)].refList0;
  const int idx = m.refIdx[static_cast<size_t>(2 * (y / 8) + x / 8)];
  return idx >= 0 && static_cast<size_t>(idx) < list.size() ? list[static_cast<size_t>(idx)] : -1;
}

// 8.7.2.1 for a frame of I and P slices: p0 at (px, py) of macroblock `p`,
// q0 at (qx, qy) of macroblock `q`, both in luma samples inside their
// macroblocks.
Strength strength(const ParsedPicture& pic, const Macroblock& p, int px, int py, const Macroblock& q, int qx, int qy,
                  bool mbEdge) {
  if (isIntra(p.cls) || isIntra(q.cls)) return {mbEdge ? 4 : 3, mbEdge ? Cause::MbEdgeIntra : Cause::Intra};
  if (hasCoefficients(p, px, py) || hasCoefficients(q, qx, qy)) {
    const bool by8x8 = (p.transform8x8 && hasCoefficients(p, px, py)) || (q.transform8x8 && hasCoefficients(q, qx, qy));
    return {2, by8x8 ? Cause::Coefficients8x8 : Cause::Coefficients};
  }
  if (referencePicture(pic, p, px, py) != referencePicture(pic, q, qx, qy)) return {1, Cause::Reference};
  const Mv a = p.mv[static_cast<size_t>(4 * (py / 4) + px / 4)];
  const Mv b = q.mv[static_cast<size_t>(4 * (qy / 4) + qx / 4)];
  if (std::abs(a.x - b.x) >= 4 || std::abs(a.y - b.y) >= 4) return {1, Cause::Motion};
  return {};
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
    for (int e = 0; e < 4; ++e) {
      if (e == 0 ? !edge0 : (q.transform8x8 && (e & 1))) {
        if (stats && e != 0) ++stats->edges8x8Skipped;
        continue;
      }
      for (int g = 0; g < 4; ++g) {
        const int qx = d == 0 ? 4 * e : 4 * g, qy = d == 0 ? 4 * g : 4 * e;
        const int px = d == 0 ? (qx + 15) % 16 : qx, py = d == 0 ? qy : (qy + 15) % 16;
        const Strength s = strength(pic, e == 0 ? *p : q, px, py, q, qx, qy, e == 0);
        set.bS[static_cast<size_t>(4 * e + g)] = static_cast<uint8_t>(s.bS);
        count(stats, s);
      }
      if (stats && e == 0 && set.bS[0] == 4) ++stats->strongEdges;
    }
    // Thresholds: edge 0 from the average QP of both macroblocks, the
    // internal edges from the macroblock's own.
    const int planes = chromaFormat == 0 ? 1 : 3;
    for (int plane = 0; plane < planes; ++plane) {
      PlaneThresholds& t = plane == 0 ? set.luma : set.chroma[plane - 1];
      const int own = filterQp(pic, q, plane);
      const int bitDepth = plane == 0 ? pic.sps.bitDepthLuma : pic.sps.bitDepthChroma;
      const int outer = p ? (filterQp(pic, *p, plane) + own + 1) >> 1 : own;
      setThresholds(t, 0, outer, h, bitDepth, &set.bS[0], 0);
      if (plane == 0) {
        for (int e = 1; e < 4; ++e) setThresholds(t, 1, own, h, bitDepth, &set.bS[static_cast<size_t>(4 * e)], 4 * e);
      } else {
        setThresholds(t, 1, own, h, bitDepth, &set.bS[8], 4);
      }
    }
  }
  return f;
}

namespace {

using DeblockEntry = qxvStatus (*)(qxv8u*, qxv32s, const qxv8u*, const qxv8u*, const qxv8u*, const qxv8u*);

bool call(DeblockEntry entry, uint8_t* at, int step, const PlaneThresholds& t, const std::array<uint8_t, 16>& bS) {
  const uint8_t alpha[2] = {static_cast<uint8_t>(t.alpha[0]), static_cast<uint8_t>(t.alpha[1])};
  const uint8_t beta[2] = {static_cast<uint8_t>(t.beta[0]), static_cast<uint8_t>(t.beta[1])};
  uint8_t tc0[16];
  for (size_t i = 0; i < 16; ++i) tc0[i] = static_cast<uint8_t>(t.tc0[i]);
  return entry(at, step, alpha, beta, tc0, bS.data()) == qxvStatusOk;
}

// Cb and Cr interleaved sample by sample, as the interleaved entries take
// them, with a margin of 8 rows and 8 bytes around.
class InterleavedChroma {
 public:
  static constexpr int kMargin = 8;
  explicit InterleavedChroma(PictureBuffer<uint8_t>& planes)
      : planes_(planes), stride_(2 * planes.width(1) + 2 * kMargin) {
    data_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(planes.height(1) + 2 * kMargin), 0);
    for (int y = 0; y < planes.height(1); ++y)
      for (int x = 0; x < planes.width(1); ++x)
        for (int c = 0; c < 2; ++c) at(2 * x + c, y)[0] = *planes.at(1 + c, x, y);
  }
  // Writes the samples back to the planes.
  void store() {
    for (int y = 0; y < planes_.height(1); ++y)
      for (int x = 0; x < planes_.width(1); ++x)
        for (int c = 0; c < 2; ++c) *planes_.at(1 + c, x, y) = at(2 * x + c, y)[0];
  }
  uint8_t* at(int byte, int y) {
    return data_.data() + static_cast<size_t>(y + kMargin) * static_cast<size_t>(stride_) +
           static_cast<size_t>(byte + kMargin);
  }
  int stride() const { return stride_; }

 private:
  PictureBuffer<uint8_t>& planes_;
  int stride_;
  std::vector<uint8_t> data_;
};

bool sameThresholds(const PlaneThresholds& a, const PlaneThresholds& b) {
  return a.alpha[0] == b.alpha[0] && a.alpha[1] == b.alpha[1] && a.beta[0] == b.beta[0] && a.beta[1] == b.beta[1] &&
         a.tc0 == b.tc0;
}

}  // namespace

Error loopFilter(const ParsedPicture& pic, PictureBuffer<uint8_t>& planes, LoopFilterStats* stats,
                 ChromaEntries chromaEntries) {
  const int chromaFormat = pic.sps.chromaArrayType();
  if (chromaFormat == 2) return Error::unsupported("loop filter of 4:2:2 chroma");
  if (chromaFormat == 3) return Error::unsupported("loop filter of 4:4:4");
  if (pic.sps.bitDepthLuma != 8 || (chromaFormat != 0 && pic.sps.bitDepthChroma != 8))
    return Error::unsupported("loop filter above 8 bits");
  static const DeblockEntry kLuma[2] = {qxviFilterDeblockingLuma_VerEdge_H264_8u_C1IR,
                                        qxviFilterDeblockingLuma_HorEdge_H264_8u_C1IR};
  static const DeblockEntry kChroma[2] = {qxviFilterDeblockingChroma_VerEdge_H264_8u_C1IR,
                                          qxviFilterDeblockingChroma_HorEdge_H264_8u_C1IR};
  static const DeblockEntry kChromaInterleaved[2] = {qxviFilterDeblockingChroma_VerEdge_H264_8u_C2IR,
                                                     qxviFilterDeblockingChroma_HorEdge_H264_8u_C2IR};
  const bool interleaved = chromaEntries == ChromaEntries::Interleaved && chromaFormat != 0;
  std::vector<MbFilter> filters(pic.mbs.size());
  for (size_t addr = 0; addr < pic.mbs.size(); ++addr) {
    filters[addr] = deriveMbFilter(pic, static_cast<int>(addr), stats);
    // One call filters both components with one set of thresholds.
    for (const EdgeSet& set : filters[addr].dir)
      if (interleaved && filters[addr].on && !sameThresholds(set.chroma[0], set.chroma[1]))
        return Error::unsupported("interleaved chroma entries with different Cb and Cr thresholds");
  }
  std::optional<InterleavedChroma> uv;
  if (interleaved) uv.emplace(planes);
  const int w = pic.widthMbs();
  for (size_t addr = 0; addr < pic.mbs.size(); ++addr) {
    const MbFilter& f = filters[addr];
    if (!f.on) continue;
    const int mx = static_cast<int>(addr) % w, my = static_cast<int>(addr) / w;
    for (int plane = 0; plane < (interleaved ? 2 : planes.planes()); ++plane) {
      for (int d = 0; d < 2; ++d) {
        const EdgeSet& set = f.dir[d];
        bool ok;
        if (plane == 0) {
          ok = call(kLuma[d], planes.at(0, 16 * mx, 16 * my), planes.stride(0), set.luma, set.bS);
        } else if (interleaved) {
          ok = call(kChromaInterleaved[d], uv->at(16 * mx, 8 * my), uv->stride(), set.chroma[0], set.bS);
        } else {
          ok = call(kChroma[d], planes.at(plane, 8 * mx, 8 * my), planes.stride(plane), set.chroma[plane - 1], set.bS);
        }
        if (!ok) return Error::corrupt("a deblocking export refused its arguments");
        if (stats) ++stats->calls[(plane == 0 ? 0 : interleaved ? 4 : 2) + d];
      }
    }
  }
  if (uv) uv->store();
  return {};
}

}  // namespace qxvconf
