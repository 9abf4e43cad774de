// A VC-1 decoder hands the non-zero extent written by inverse quantisation to
// the inverse transform, which then takes its DC, 2x2 or 4x4 shortcut. On
// conforming levels the residual must be the one of the full transform path.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "qxvmd.h"
#include "support/rng.h"
#include "support/smpte421_blocks.h"

namespace {

using qxvtest::Rng;
namespace ref = qxvtest::vc1ref;

using InvTransform = qxvStatus (*)(qxv16s*, qxv32s, qxvRegionSize);

InvTransform transformFor(int w, int h) {
  if (w == 4) return h == 4 ? qxviTransform4x4Inv_VC1_16s_C1IR : qxviTransform4x8Inv_VC1_16s_C1IR;
  return h == 4 ? qxviTransform8x4Inv_VC1_16s_C1IR : qxviTransform8x8Inv_VC1_16s_C1IR;
}

qxvStatus dequantise(const ref::Shape& s, bool nonuniform, qxv16s* block, int32_t step, int32_t dq,
                     qxvRegionSize* nz) {
  if (s.intra)
    return nonuniform ? qxviQuantInvIntraNonuniform_VC1_16s_C1IR(block, step, dq, nz)
                      : qxviQuantInvIntraUniform_VC1_16s_C1IR(block, step, dq, nz);
  const qxvRegionSize bs{s.w, s.h};
  return nonuniform ? qxviQuantInvInterNonuniform_VC1_16s_C1IR(block, step, dq, bs, nz)
                    : qxviQuantInvInterUniform_VC1_16s_C1IR(block, step, dq, bs, nz);
}

TEST(Vc1QuantThenTransform, ExtentShortcutsGiveTheFullPathResidual) {
  QXV_SEEDED_RNG(rng);
  // Steps of 16 bytes keep 8x4 blocks on aligned rows (its 4x4 shortcut is
  // taken only there); 24 bytes take the full path for them.
  for (const int32_t step : {16, 24}) {
    for (const ref::Shape& s : ref::kShapes) {
      for (const bool nonuniform : {false, true}) {
        SCOPED_TRACE(ref::shapeName(s, nonuniform) + " step " + std::to_string(step));
        for (int trial = 0; trial < 3000; ++trial) {
          alignas(16) qxv16s levels[8 * 12] = {};
          // Non-zero levels inside a random leading region, often small so
          // that every shortcut is reached; levels and steps of conforming
          // streams keep every coefficient within +-2047.
          const int32_t dq = static_cast<int32_t>(rng.range(2, 62));
          const int rw = static_cast<int>(rng.coin() ? rng.range(1, 2) : rng.range(1, s.w));
          const int rh = static_cast<int>(rng.coin() ? rng.range(1, 2) : rng.range(1, s.h));
          const int64_t maxLevel = 2047 / (dq + dq / 2 + 1);
          const int elems = step / 2;
          for (int y = 0; y < rh; ++y)
            for (int x = 0; x < rw; ++x)
              if (rng.range(0, 2) != 0) levels[y * elems + x] = static_cast<qxv16s>(rng.range(-maxLevel, maxLevel));
          if (s.intra) levels[0] = static_cast<qxv16s>(rng.range(-2047, 2047));

          qxvRegionSize nz{-1, -1};
          ASSERT_EQ(dequantise(s, nonuniform, levels, step, dq, &nz), qxvStatusOk);
          alignas(16) qxv16s shortcut[8 * 12], full[8 * 12];
          std::memcpy(shortcut, levels, sizeof levels);
          std::memcpy(full, levels, sizeof levels);
          const InvTransform transform = transformFor(s.w, s.h);
          ASSERT_EQ(transform(shortcut, step, nz), qxvStatusOk);
          ASSERT_EQ(transform(full, step, qxvRegionSize{s.w, s.h}), qxvStatusOk);
          for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
              ASSERT_EQ(shortcut[y * elems + x], full[y * elems + x])
                  << "row " << y << " column " << x << ", extent " << nz.width << "x" << nz.height << ", dq " << dq;
        }
      }
    }
  }
}

}  // namespace
