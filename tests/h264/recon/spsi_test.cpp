// H.264 SP and SI reconstruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/compare.h"
#include "support/h264_ref_forward.h"
#include "support/rng.h"

namespace {

namespace ref = qxvtest::h264ref;
using qxvtest::Rng;
using qxvtest::SameSamples;

// The transformed prediction of a random 8-bit 4x4 block, through the
// library's prediction transform.
std::vector<int16_t> transformedPrediction(Rng& rng, int lo = 0, int hi = 255) {
  uint8_t pred[16];
  rng.fill(pred, 16, static_cast<uint8_t>(lo), static_cast<uint8_t>(hi));
  std::vector<int16_t> p(16);
  EXPECT_EQ(qxviTransformPrediction_H264_8u16s_C1(pred, 4, p.data()), qxvStatusOk);
  return p;
}

// Levels of a random 8-bit block minus a prediction, quantised at QP as an
// encoder would: values that a conforming stream carries.
std::vector<int16_t> residualLevels(Rng& rng, const std::vector<int16_t>& p, int qp) {
  int64_t target[16], t[16];
  for (auto& v : target) v = rng.range(0, 255);
  ref::forward4x4(target, t);
  std::vector<int16_t> c(16);
  // The residual in the transform domain, quantised with the weights A
  // folded in (s = p + c * v * A << QP/6 >> 6 inverts this approximately).
  for (int i = 0; i < 16; ++i) {
    static const int kA[3] = {16, 25, 20};
    const int k = ref::positionClass(i / 4, i % 4);
    const double step = ref::normAdjustClass(qp % 6, k) * kA[k] * double(int64_t(1) << (qp / 6)) / 64.0;
    c[i] = static_cast<int16_t>(std::llround(double(t[i] - p[i]) / step));
  }
  return c;
}

// ---------------------------------------------------------------------------
// Against the standard's equations

TEST(SpSi4x4, MatchesTheStandardEquations) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp <= 51; ++qp)
    for (int qs = 0; qs <= 51; qs += 3)
      for (int t = 0; t < 8; ++t) {
        SCOPED_TRACE("QP " + std::to_string(qp) + " QS " + std::to_string(qs) + " case " + std::to_string(t));
        const bool useQS = t & 1, ac = t & 2, withDC = t & 4;
        const int qr = useQS ? qs : qp;
        const auto p = transformedPrediction(rng);
        const auto c = residualLevels(rng, p, qr);
        const int16_t dc = static_cast<int16_t>(rng.range(-2000, 2000));
        int16_t e[16];
        ref::spsi4x4(c.data(), p.data(), withDC ? &dc : nullptr, ac, qr, qs, e);
        std::vector<int16_t> b = c;
        ASSERT_EQ(qxviDequantTransformResidual_SISP_H264_16s_C1I(b.data(), p.data(), withDC ? &dc : nullptr, ac, qp,
                                                                 qs, useQS),
                  qxvStatusOk);
        ASSERT_TRUE(SameSamples(e, b.data(), 16, "reconstruction"));
      }
}

TEST(SpSiChromaDC, MatchesTheStandardEquations) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp <= 51; ++qp)
    for (int qs = 0; qs <= 51; ++qs)
      for (int t = 0; t < 4; ++t) {
        const bool useQS = t & 1;
        const int qr = useQS ? qs : qp;
        // Levels a stream carries: their scaled value c * v << (Qr / 6) / 2
        // within a few thousand, like the predictions' DCs (16 * mean
        // sample). Means up to 200 keep the scaled requantised levels within
        // 16 bits, where the standard's order (transform, then scale) and
        // the library's (scale, then transform) agree.
        const int64_t cmax = std::max<int64_t>(1, 3000 / (ref::normAdjustClass(qr % 6, 0) << (qr / 6)));
        int16_t p[4], c[4];
        for (auto& v : p) v = static_cast<int16_t>(rng.range(0, 16 * 200));
        for (auto& v : c) v = static_cast<int16_t>(rng.range(t & 2 ? -cmax : -1, t & 2 ? cmax : 1));
        int64_t e[4];
        ref::spsiChromaDC(c, p, qr, qs, e);
        int16_t b[4] = {c[0], c[1], c[2], c[3]};
        ASSERT_EQ(qxviTransformDequantChromaDC_SISP_H264_16s_C1I(b, p, qp, qs, useQS), qxvStatusOk);
        for (int k = 0; k < 4; ++k) ASSERT_EQ(b[k], e[k]) << "QP " << qp << " QS " << qs << " index " << k;
      }
}

// Over the whole prediction range (means up to 255) and with larger levels
// a requantised level scaled by QS may exceed 16 bits while the transformed
// and halved results do not: the results still follow the standard wherever
// its values (the transform of the levels and the results) fit in 16 bits.
// Flat 255 predictions at QP = QS = 51 with a DC level of 1 at position 0
// requantise to the level 10 (scaled 35840), and every result is 17920.
TEST(SpSiChromaDC, MatchesTheStandardWhereScaledLevelsLeave16Bits) {
  const int16_t flat[4] = {4080, 4080, 4080, 4080};
  int16_t b[4] = {1, 0, 0, 0};
  ASSERT_EQ(qxviTransformDequantChromaDC_SISP_H264_16s_C1I(b, flat, 51, 51, 0), qxvStatusOk);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(b[k], 17920) << k;
  QXV_SEEDED_RNG(rng);
  int beyond = 0;
  for (int qp = 0; qp <= 51; ++qp)
    for (int qs = 0; qs <= 51; ++qs)
      for (int t = 0; t < 4; ++t) {
        const bool useQS = t & 1;
        const int qr = useQS ? qs : qp;
        const int64_t cmax = std::max<int64_t>(1, 20000 / (ref::normAdjustClass(qr % 6, 0) << (qr / 6)));
        int16_t p[4], c[4];
        for (auto& v : p) v = static_cast<int16_t>(rng.range(0, 16 * 255));
        for (auto& v : c) v = static_cast<int16_t>(rng.range(t & 2 ? -cmax : -1, t & 2 ? cmax : 1));
        int64_t e[4];
        ref::spsiChromaDC(c, p, qr, qs, e);
        if (std::any_of(e, e + 4, [](int64_t v) { return v < -32768 || v > 32767; })) continue;
        int16_t out[4] = {c[0], c[1], c[2], c[3]};
        ASSERT_EQ(qxviTransformDequantChromaDC_SISP_H264_16s_C1I(out, p, qp, qs, useQS), qxvStatusOk);
        for (int k = 0; k < 4; ++k) ASSERT_EQ(out[k], e[k]) << "QP " << qp << " QS " << qs << " index " << k;
        beyond += std::any_of(e, e + 4, [](int64_t v) { return 2 * std::llabs(v) > 32767; });
      }
  EXPECT_GT(beyond, 100);  // the case the narrow test leaves out occurs often
}

TEST(SpSiChroma, ComponentRoadThroughBothExports) {
  // A 4:2:0 chroma component: four prediction blocks transformed, the DC
  // export on their DCs, then the 4x4 export per block with its DC.
  QXV_SEEDED_RNG(rng);
  for (int t = 0; t < 300; ++t) {
    const int qp = static_cast<int>(rng.range(0, 51)), qs = static_cast<int>(rng.range(0, 51));
    std::vector<int16_t> p[4], c[4];
    int16_t pdc[4], cdc[4];
    for (int b = 0; b < 4; ++b) {
      p[b] = transformedPrediction(rng, 0, 200);  // see the chroma DC test
      c[b] = residualLevels(rng, p[b], qp);
      pdc[b] = p[b][0];
      const int64_t cmax = std::max<int64_t>(1, 4000 / (ref::normAdjustClass(qp % 6, 0) << (qp / 6)));
      cdc[b] = static_cast<int16_t>(rng.range(-cmax, cmax));
    }
    int64_t edc[4];
    ref::spsiChromaDC(cdc, pdc, qp, qs, edc);
    int16_t dc[4] = {cdc[0], cdc[1], cdc[2], cdc[3]};
    ASSERT_EQ(qxviTransformDequantChromaDC_SISP_H264_16s_C1I(dc, pdc, qp, qs, 0), qxvStatusOk);
    for (int b = 0; b < 4; ++b) {
      ASSERT_EQ(dc[b], edc[b]);
      const int16_t edcb = static_cast<int16_t>(edc[b]);
      int16_t e[16];
      ref::spsi4x4(c[b].data(), p[b].data(), &edcb, true, qp, qs, e);
      ASSERT_EQ(qxviDequantTransformResidual_SISP_H264_16s_C1I(c[b].data(), p[b].data(), &dc[b], 1, qp, qs, 0),
                qxvStatusOk);
      ASSERT_TRUE(SameSamples(e, c[b].data(), 16, "block " + std::to_string(b)));
    }
  }
}

// ---------------------------------------------------------------------------
// Properties and documented cases

TEST(SpSi4x4, UseQsEqualsCallingWithQpSetToQs) {
  QXV_SEEDED_RNG(rng);
  for (int t = 0; t < 2000; ++t) {
    const int qp = static_cast<int>(rng.range(0, 51)), qs = static_cast<int>(rng.range(0, 51));
    const auto p = transformedPrediction(rng);
    const auto c = residualLevels(rng, p, qs);
    const bool ac = t % 2;
    std::vector<int16_t> a = c, b = c;
    ASSERT_EQ(qxviDequantTransformResidual_SISP_H264_16s_C1I(a.data(), p.data(), nullptr, ac, qp, qs, 1), 0);
    ASSERT_EQ(qxviDequantTransformResidual_SISP_H264_16s_C1I(b.data(), p.data(), nullptr, ac, qs, qs, 0), 0);
    ASSERT_EQ(a, b);
    int16_t pd[4], cd[4];
    for (int k = 0; k < 4; ++k) {
      pd[k] = static_cast<int16_t>(rng.range(0, 4080));
      cd[k] = static_cast<int16_t>(rng.range(-20, 20));
    }
    int16_t da[4] = {cd[0], cd[1], cd[2], cd[3]}, db[4] = {cd[0], cd[1], cd[2], cd[3]};
    ASSERT_EQ(qxviTransformDequantChromaDC_SISP_H264_16s_C1I(da, pd, qp, qs, 1), 0);
    ASSERT_EQ(qxviTransformDequantChromaDC_SISP_H264_16s_C1I(db, pd, qs, qs, 0), 0);
    for (int k = 0; k < 4; ++k) ASSERT_EQ(da[k], db[k]);
  }
}

TEST(SpSi4x4, WhichLevelsAreRead) {
  QXV_SEEDED_RNG(rng);
  for (int t = 0; t < 500; ++t) {
    const int qp = static_cast<int>(rng.range(0, 51)), qs = static_cast<int>(rng.range(0, 51));
    const auto p = transformedPrediction(rng);
    const auto c = residualLevels(rng, p, qp);
    // acFlag 0, no DC: levels 1..15 are ignored, the DC level is used.
    std::vector<int16_t> a = c, b(16, 0), z(16, 0);
    b[0] = c[0];
    ASSERT_EQ(qxviDequantTransformResidual_SISP_H264_16s_C1I(a.data(), p.data(), nullptr, 0, qp, qs, 0), 0);
    ASSERT_EQ(qxviDequantTransformResidual_SISP_H264_16s_C1I(b.data(), p.data(), nullptr, 0, qp, qs, 0), 0);
    EXPECT_EQ(a, b);
    int16_t e[16];
    ref::spsi4x4(z.data(), p.data(), nullptr, false, qp, qs, e);  // the requantised prediction alone
    std::vector<int16_t> zc = z;
    ASSERT_EQ(qxviDequantTransformResidual_SISP_H264_16s_C1I(zc.data(), p.data(), nullptr, 1, qp, qs, 0), 0);
    ASSERT_TRUE(SameSamples(e, zc.data(), 16, "zero levels"));
    // A given DC replaces position 0 whatever the block holds there.
    const int16_t dc = static_cast<int16_t>(rng.range(-3000, 3000));
    std::vector<int16_t> d1 = c, d2 = c;
    d2[0] = static_cast<int16_t>(d2[0] + 1000);
    ASSERT_EQ(qxviDequantTransformResidual_SISP_H264_16s_C1I(d1.data(), p.data(), &dc, 1, qp, qs, 0), 0);
    ASSERT_EQ(qxviDequantTransformResidual_SISP_H264_16s_C1I(d2.data(), p.data(), &dc, 1, qp, qs, 0), 0);
    EXPECT_EQ(d1, d2);
  }
}

TEST(SpSi4x4, ZeroAndSaturatedBlocks) {
  // Zero prediction and zero levels: zeros.
  std::vector<int16_t> b(16, 0);
  const std::vector<int16_t> p0(16, 0);
  ASSERT_EQ(qxviDequantTransformResidual_SISP_H264_16s_C1I(b.data(), p0.data(), nullptr, 1, 28, 28, 0), 0);
  EXPECT_EQ(b, std::vector<int16_t>(16, 0));
  // A flat prediction of 255 plus a positive DC residual clamps to 255; a
  // negative one larger than the prediction to 0.
  std::vector<int16_t> p(16, 0);
  p[0] = 4080;
  for (int sign : {1, -1}) {
    std::vector<int16_t> c(16, 0);
    c[0] = static_cast<int16_t>(sign > 0 ? 80 : -160);
    ASSERT_EQ(qxviDequantTransformResidual_SISP_H264_16s_C1I(c.data(), p.data(), nullptr, 0, 20, 20, 0), 0);
    EXPECT_EQ(c, std::vector<int16_t>(16, sign > 0 ? 255 : 0));
  }
  // A negative sum small enough to requantise to 0 gives a zero coefficient:
  // at QS 30, |s| * 13107 + 2^19 below 2^20 means |s| <= 40.
  std::vector<int16_t> small(16, 0), c(16, 0);
  small[0] = -40;
  ASSERT_EQ(qxviDequantTransformResidual_SISP_H264_16s_C1I(c.data(), small.data(), nullptr, 0, 30, 30, 0), 0);
  EXPECT_EQ(c, std::vector<int16_t>(16, 0));
}

// ---------------------------------------------------------------------------
// Argument checks

TEST(SpSiChecks, PointersFirstThenQuantisersWritingNothing) {
  // A QP or QS outside 0..51 is refused with -11 (after the pointer checks)
  // before any table is read, whether or not useQS makes QP unused.
  std::array<int16_t, 16> b, p;
  b.fill(7);
  p.fill(100);
  const int16_t dc = 5;
  const auto bBefore = b;
  struct Case {
    const char* what;
    int16_t* block;
    const int16_t* pred;
    int qp, qs;
    uint32_t useQS;
    qxvStatus expected;
  };
  const qxvStatus M = qxvStatusMissingPointer, R = qxvStatusRangeViolation;
  const Case cases[] = {
      {"null block", nullptr, p.data(), 99, 99, 0, M},
      {"null prediction", b.data(), nullptr, 99, 99, 0, M},
      {"null block, bad QS", nullptr, p.data(), 20, -1, 0, M},
      {"QP -1", b.data(), p.data(), -1, 20, 0, R},
      {"QP 52", b.data(), p.data(), 52, 20, 0, R},
      {"QP 52 with useQS", b.data(), p.data(), 52, 20, 1, R},
      {"QP INT_MIN", b.data(), p.data(), INT_MIN, 20, 0, R},
      {"QS -1", b.data(), p.data(), 20, -1, 0, R},
      {"QS 52", b.data(), p.data(), 20, 52, 0, R},
      {"QS INT_MAX", b.data(), p.data(), 20, INT_MAX, 1, R},
      {"both 0", b.data(), p.data(), 0, 0, 0, qxvStatusOk},
      {"both 51", b.data(), p.data(), 51, 51, 1, qxvStatusOk},
  };
  for (const auto& c : cases) {
    b = bBefore;
    EXPECT_EQ(qxviDequantTransformResidual_SISP_H264_16s_C1I(c.block, c.pred, &dc, 1, c.qp, c.qs, c.useQS),
              c.expected)
        << "4x4, " << c.what;
    if (c.expected != qxvStatusOk) {
      EXPECT_EQ(b, bBefore) << "4x4, " << c.what;
    }
    b = bBefore;
    EXPECT_EQ(qxviTransformDequantChromaDC_SISP_H264_16s_C1I(c.block, c.pred, c.qp, c.qs, c.useQS), c.expected)
        << "chroma DC, " << c.what;
    if (c.expected != qxvStatusOk) {
      EXPECT_EQ(b, bBefore) << "chroma DC, " << c.what;
    }
  }
  // pDC may be null.
  EXPECT_EQ(qxviDequantTransformResidual_SISP_H264_16s_C1I(b.data(), p.data(), nullptr, 0, 20, 20, 0), qxvStatusOk);
}

}  // namespace
