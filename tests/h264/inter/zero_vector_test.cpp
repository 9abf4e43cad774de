// Zero vectors through the block entries (8-bit luma, planar and
// interleaved chroma; 16-bit luma and chroma): a block inside the frame is
// the reference's block, one partly or wholly outside it (each side, the
// corners, far away) is the clamped picture's block, and the reference is
// read only inside the frame: each plane is held in guarded memory of
// exactly the frame's rows, a guard page right before its first sample or
// right after its last. An empty frame gives -6, nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/compare.h"
#include "support/guarded.h"
#include "support/rng.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::kGuardPlacements;
using qxvtest::Rng;

enum class Kind { Luma8, Chroma8, Chroma8Interleaved, Luma16, Chroma16 };

struct Entry {
  const char* name;
  Kind kind;
  qxvRegionSize frame;
  std::vector<qxvRegionSize> blocks;
};

const Entry kEntries[] = {
    {"qxviInterpolateLumaBlock_H264_8u_P1R", Kind::Luma8, {40, 40}, {{16, 16}, {8, 8}, {4, 4}, {8, 36}, {16, 12}}},
    {"qxviInterpolateChromaBlock_H264_8u_P2R", Kind::Chroma8, {20, 18}, {{8, 8}, {4, 4}, {2, 2}, {8, 16}, {2, 16}}},
    {"qxviInterpolateChromaBlock_H264_8u_C2P2R", Kind::Chroma8Interleaved, {20, 18}, {{8, 8}, {4, 4}, {2, 2}, {8, 16}}},
    {"qxviInterpolateLumaBlock_H264_16u_P1R", Kind::Luma16, {40, 40}, {{16, 16}, {8, 8}, {4, 4}, {4, 16}}},
    {"qxviInterpolateChromaBlock_H264_16u_P2R", Kind::Chroma16, {20, 18}, {{8, 8}, {4, 4}, {2, 2}, {8, 16}}},
};

bool wide(Kind k) { return k == Kind::Luma16 || k == Kind::Chroma16; }
int planesOf(Kind k) { return k == Kind::Luma8 || k == Kind::Luma16 ? 1 : 2; }

// Block positions around a W x H frame for a w x h block: inside (touching
// each edge), partly outside on each side and corner, wholly outside on each
// side and corner, and far away.
std::vector<qxvSamplePoint> positions(qxvRegionSize f, qxvRegionSize b) {
  const int W = f.width, H = f.height, w = b.width, h = b.height;
  const int mx = (W - w) / 2, my = (H - h) / 2;
  return {
      {0, 0}, {W - w, H - h}, {mx, my}, {0, H - h}, {W - w, 0},                     // inside
      {-1, my}, {1 - w, my}, {W - w + 1, my}, {W - 1, my},                          // partly: left, right
      {mx, -1}, {mx, 1 - h}, {mx, H - h + 1}, {mx, H - 1},                          // partly: top, bottom
      {-2, -2}, {W - 2, H - 2}, {W - 2, -2}, {-2, H - 2},                           // partly: corners
      {-w, my}, {-w - 5, my}, {W, my}, {W + 7, my},                                 // outside: left, right
      {mx, -h}, {mx, -h - 3}, {mx, H}, {mx, H + 9},                                 // outside: above, below
      {-w, -h}, {W, H}, {W + 3, -h - 1}, {-w - 1, H + 2},                           // outside: corners
      {-100000, my}, {mx, 100000}, {INT_MIN, INT_MIN}, {INT_MAX - w, INT_MAX - h},  // far away
  };
}

template <class T>
struct Case {
  const Entry& e;
  qxvRegionSize block;
  qxvSamplePoint pos;
  std::string what() const {
    return std::string(e.name) + " " + std::to_string(block.width) + "x" + std::to_string(block.height) + " at (" +
           std::to_string(pos.x) + ", " + std::to_string(pos.y) + ") in " + std::to_string(e.frame.width) + "x" +
           std::to_string(e.frame.height);
  }
};

// Calls the entry with a zero vector on `ref` (one plane per channel; the
// interleaved entry one plane of pairs) into `out` (one block per channel).
template <class T>
qxvStatus call(Kind k, const std::vector<GuardedPlane<T>*>& ref, qxvRegionSize frame, qxvRegionSize block,
               qxvSamplePoint pos, const std::vector<GuardedPlane<T>*>& out) {
  if constexpr (sizeof(T) == 1) {
    qxvInterpBlockParams p{};
    p.refPlane[0] = ref[0]->origin();
    p.refPlane[1] = ref.size() > 1 ? ref[1]->origin() : nullptr;
    p.refStep = ref[0]->step();
    p.dstPlane[0] = out[0]->origin();
    p.dstPlane[1] = out.size() > 1 ? out[1]->origin() : nullptr;
    p.dstStep = out[0]->step();
    p.frameSize = frame;
    p.blockSize = block;
    p.blockPos = pos;
    if (k == Kind::Luma8) return qxviInterpolateLumaBlock_H264_8u_P1R(&p);
    if (k == Kind::Chroma8) return qxviInterpolateChromaBlock_H264_8u_P2R(&p);
    return qxviInterpolateChromaBlock_H264_8u_C2P2R(&p);
  } else {
    qxvInterpBlockParams16 p{};
    p.refPlane[0] = ref[0]->origin();
    p.refPlane[1] = ref.size() > 1 ? ref[1]->origin() : nullptr;
    p.refStep = ref[0]->step() / 2;
    p.dstPlane[0] = out[0]->origin();
    p.dstPlane[1] = out.size() > 1 ? out[1]->origin() : nullptr;
    p.dstStep = out[0]->step() / 2;
    p.frameSize = frame;
    p.blockSize = block;
    p.blockPos = pos;
    p.bitDepth = 10;
    return k == Kind::Luma16 ? qxviInterpolateLumaBlock_H264_16u_P1R(&p) : qxviInterpolateChromaBlock_H264_16u_P2R(&p);
  }
}

template <class T>
void runEntry(const Entry& e, Rng& rng) {
  const int channels = planesOf(e.kind);
  const bool pairs = e.kind == Kind::Chroma8Interleaved;
  const int W = e.frame.width, H = e.frame.height;
  const T hi = static_cast<T>(wide(e.kind) ? 1023 : 255);
  for (const auto& placement : kGuardPlacements) {
    // The reference planes: exactly the frame's rows (pairs: 2 W bytes).
    std::vector<GuardedPlane<T>> planes;
    const int rowSamples = pairs ? 2 * W : W;
    for (int c = 0; c < (pairs ? 1 : channels); ++c)
      planes.emplace_back(rowSamples, H, rowSamples * static_cast<int>(sizeof(T)), placement);
    std::vector<GuardedPlane<T>*> ref;
    for (auto& p : planes) {
      p.fillRandom(rng, 0, hi);
      ref.push_back(&p);
    }
    // The clamped picture's sample of channel c at (x, y).
    const auto model = [&](int c, int64_t x, int64_t y) -> T {
      const int cx = static_cast<int>(std::clamp<int64_t>(x, 0, W - 1));
      const int cy = static_cast<int>(std::clamp<int64_t>(y, 0, H - 1));
      return pairs ? planes[0].at(2 * cx + c, cy) : planes[static_cast<size_t>(c)].at(cx, cy);
    };
    for (const qxvRegionSize b : e.blocks)
      for (const qxvSamplePoint pos : positions(e.frame, b)) {
        const Case<T> cs{e, b, pos};
        std::vector<GuardedPlane<T>> outs;
        for (int c = 0; c < channels; ++c)
          outs.emplace_back(b.width, b.height, (b.width + 3) * static_cast<int>(sizeof(T)),
                            kGuardPlacements[rng.coin()]);
        std::vector<GuardedPlane<T>*> out;
        for (auto& o : outs) {
          o.fillRandom(rng, 0, hi);
          out.push_back(&o);
        }
        ASSERT_EQ(call(e.kind, ref, e.frame, b, pos, out), qxvStatusOk) << cs.what();
        for (int c = 0; c < channels; ++c) {
          std::vector<T> want;
          for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) want.push_back(model(c, int64_t{pos.x} + x, int64_t{pos.y} + y));
          const GuardedPlane<T>& o = outs[static_cast<size_t>(c)];
          EXPECT_TRUE(qxvtest::SamePlane(want.data(), b.width * static_cast<ptrdiff_t>(sizeof(T)), o.origin(), o.step(),
                                         b.width, b.height, cs.what() + " channel " + std::to_string(c)));
          EXPECT_TRUE(o.intact()) << cs.what();
        }
      }
    // An empty frame: the block never lies inside it.
    for (const qxvRegionSize empty : {qxvRegionSize{0, 0}, qxvRegionSize{0, H}, qxvRegionSize{W, -1}}) {
      const qxvRegionSize b = e.blocks[0];
      std::vector<GuardedPlane<T>> outs;
      for (int c = 0; c < channels; ++c) outs.emplace_back(b.width, b.height, b.width * static_cast<int>(sizeof(T)));
      std::vector<GuardedPlane<T>*> out;
      for (auto& o : outs) {
        o.fillRandom(rng, 0, hi);
        out.push_back(&o);
      }
      const std::vector<T> before = outs[0].snapshot();
      EXPECT_EQ(call(e.kind, ref, empty, b, qxvSamplePoint{0, 0}, out), qxvStatusBadDimensions) << e.name;
      EXPECT_EQ(outs[0].snapshot(), before) << e.name << ": written on refusal";
    }
  }
}

TEST(ZeroVectorBlock, CopiesInsideAndReplicatesOutsideTheFrame) {
  QXV_SEEDED_RNG(rng);
  for (const Entry& e : kEntries) {
    SCOPED_TRACE(e.name);
    if (wide(e.kind))
      runEntry<uint16_t>(e, rng);
    else
      runEntry<uint8_t>(e, rng);
  }
}

}  // namespace
