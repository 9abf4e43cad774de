// Edge replication: the three kernel sets on the source areas of the block
// entries (21 x 21 luma areas, 9 x 9 chroma areas) across a frame corner
// and along one edge, beside their scalar twins; and the block entries
// inside the frame and across its top-left corner, whose difference is the
// replication's cost. Frames are 64 x 64 with a 128-byte (64-sample) step.
#include <string>
#include <vector>

#include "h264/inter/edge_replicate.h"
#include "qxvmd.h"
#include "support/planes.h"
#include "support/registry.h"

namespace {

constexpr int kFrame = 64, kStep = 128;

struct Area {
  const char* name;
  int x, y, w, h;
};

int maskOf(const Area& a, int fw) {
  return (a.x < 0) | (fw < a.x + a.w) << 1 | (a.y < 0) << 2 | (kFrame < a.y + a.h) << 3;
}

template <class T>
void addKernels(std::vector<qxvbench::Entry>& list, const std::string& set, int pairs, const T* frame, T* scratch,
                const std::array<ownReplicateEdgesKernel<T>*, 16>& table,
                const std::array<ownReplicateEdgesKernel<T>*, 16>& twins, const std::vector<Area>& areas) {
  const int fw = kFrame / pairs;
  for (const Area& ar : areas) {
    ownInterpolateKernelArgs<T> a;
    a.src = frame;
    a.srcStep = kStep / static_cast<int>(sizeof(T));
    a.dst = scratch;
    a.dstStep = 32;
    a.areaX = ar.x, a.areaY = ar.y, a.areaWidth = ar.w, a.areaHeight = ar.h;
    a.frameWidth = fw, a.frameHeight = kFrame;
    const int mask = maskOf(ar, fw);
    auto run = [a](ownReplicateEdgesKernel<T>* k) mutable { k(&a); };
    list.push_back({set + "/" + ar.name, qxvbench::loop([run, k = table[mask]]() mutable { run(k); }),
                    qxvbench::loop([run, k = twins[mask]]() mutable { run(k); })});
  }
}

std::vector<qxvbench::Entry> entries() {
  std::vector<qxvbench::Entry> list;
  // The frames and the block entries' destinations in the shared planes;
  // the kernels' scratch areas in the destinations too (support/planes.h
  // keeps them off the frame rows' low 12 address bits).
  qxvbench::PlaneSet& p = qxvbench::planes();
  const std::vector<Area> luma = {{"21x21 top-left", -5, -4, 21, 21},
                                  {"21x21 right", 50, 20, 21, 21},
                                  {"21x21 bottom", 20, 50, 21, 21},
                                  {"9x9 top-left", -3, -2, 9, 9}};
  addKernels<uint8_t>(list, "Replicate8u", 1, p.src[0], p.dst[0], EdgeReplicateTable_8u, EdgeReplicateTable_8u_scalar,
                      luma);
  addKernels<uint16_t>(list, "Replicate16u", 1, p.src16[0], p.dst16[0], EdgeReplicateTable_16u,
                       EdgeReplicateTable_16u_scalar, luma);
  addKernels<uint8_t>(list, "Replicate8u_C2", 2, p.src[0], p.dst[0], EdgeReplicateTable_8u_C2,
                      EdgeReplicateTable_8u_C2_scalar, {{"9x9 top-left", -3, -2, 9, 9}, {"9x9 right", 26, 20, 9, 9}});

  // The block entries, inside the frame and across its top-left corner.
  for (const bool inside : {true, false}) {
    const std::string where = inside ? "/inside" : "/corner";
    const qxvSamplePoint pos = inside ? qxvSamplePoint{24, 24} : qxvSamplePoint{0, 0};
    qxvInterpBlockParams l{};
    l.refPlane[0] = p.src[0];
    l.refStep = kStep;
    l.dstPlane[0] = p.dst[0];
    l.dstStep = kStep;
    l.frameSize = {kFrame, kFrame};
    l.blockSize = {16, 16};
    l.blockPos = pos;
    l.mv.x = -10, l.mv.y = -7;  // position (2, 1)
    list.push_back(
        {"LumaBlock_8u 16x16" + where, qxvbench::loop([l] { qxviInterpolateLumaBlock_H264_8u_P1R(&l); }), {}});
    qxvInterpBlockParams16 l16{};
    l16.refPlane[0] = p.src16[0];
    l16.refStep = kStep / 2;
    l16.dstPlane[0] = p.dst16[0];
    l16.dstStep = kStep / 2;
    l16.frameSize = {kFrame, kFrame};
    l16.blockSize = {16, 16};
    l16.blockPos = pos;
    l16.mv.x = -10, l16.mv.y = -7;
    l16.bitDepth = 10;
    list.push_back(
        {"LumaBlock_16u 16x16" + where, qxvbench::loop([l16] { qxviInterpolateLumaBlock_H264_16u_P1R(&l16); }), {}});
    qxvInterpBlockParams c{};
    c.refPlane[0] = p.src[0];
    c.refPlane[1] = p.src[0] + 64 * kStep / 2;
    c.refStep = kStep;
    c.dstPlane[0] = p.dst[0];
    c.dstPlane[1] = p.dst[1];
    c.dstStep = kStep;
    c.frameSize = {kFrame / 2, kFrame / 2};
    c.blockSize = {8, 8};
    c.blockPos = inside ? qxvSamplePoint{12, 12} : qxvSamplePoint{0, 0};
    c.mv.x = -13, c.mv.y = -11;
    list.push_back(
        {"ChromaBlock_8u_P2R 8x8" + where, qxvbench::loop([c] { qxviInterpolateChromaBlock_H264_8u_P2R(&c); }), {}});
    list.push_back({"ChromaBlock_8u_C2P2R 8x8" + where,
                    qxvbench::loop([c] { qxviInterpolateChromaBlock_H264_8u_C2P2R(&c); }),
                    {}});
    qxvInterpBlockParams16 c16{};
    c16.refPlane[0] = p.src16[0];
    c16.refPlane[1] = p.src16[0] + 32;
    c16.refStep = kStep / 2;
    c16.dstPlane[0] = p.dst16[0];
    c16.dstPlane[1] = p.dst16[1];
    c16.dstStep = kStep / 2;
    c16.frameSize = {kFrame / 2, kFrame / 2};
    c16.blockSize = {8, 8};
    c16.blockPos = c.blockPos;
    c16.mv.x = -13, c16.mv.y = -11;
    c16.bitDepth = 10;
    list.push_back(
        {"ChromaBlock_16u 8x8" + where, qxvbench::loop([c16] { qxviInterpolateChromaBlock_H264_16u_P2R(&c16); }), {}});
  }
  return list;
}

const int registered = qxvbench::family("H.264 edge replication", entries());

}  // namespace
