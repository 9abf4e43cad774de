// Real DV streams end to end, on the exports only: segment decoding,
// dequantisation with tables derived here from the coding standard (QNO,
// class and area steps, the 8-8 and 2-4-8 weights), the inverse DCTs and
// the full-size conversions, against FFmpeg's decode of the same streams
// packed by the same rules (the fixtures' .ref files; see
// conformance/dv/make_reference.sh). Bit-exactness is impossible (the
// dequantisers floor where FFmpeg rounds, and the inverse DCTs round their
// own way), so each stream is held to a PSNR and maximum-difference bound
// set from the figures measured here, beside FFmpeg against libdv
// (conformance/dv/reference_figures.txt). Every conversion of the stream's
// chroma format, including the reduced sizes, is then checked bit for bit
// against the model on the decoded sample blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/dv_convert_calls.h"
#include "support/dv_convert_ref.h"
#include "support/dv_ref.h"

namespace {

namespace ref = qxvtest::dvconv;
using ref::Form;

std::vector<uint8_t> readFixture(const std::string& name) {
  std::ifstream in(std::string(QXVMD_DV_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---------------------------------------------------------------------------
// Dequantisation tables (DV25 and DV50).

// Quantisation shifts by (QNO + class offset) and area.
constexpr uint8_t kShifts[22][4] = {
    {3, 3, 4, 4}, {3, 3, 4, 4}, {2, 3, 3, 4}, {2, 3, 3, 4}, {2, 2, 3, 3}, {2, 2, 3, 3}, {1, 2, 2, 3}, {1, 2, 2, 3},
    {1, 1, 2, 2}, {1, 1, 2, 2}, {0, 1, 1, 2}, {0, 1, 1, 2}, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
};
constexpr int kClassOffset[4] = {6, 3, 0, 1};

// The weights w(k) of one frequency.
double weight1(int k) {
  auto cs = [](int m) { return std::cos(m * M_PI / 16); };
  switch (k) {
    case 0: return 1;
    case 1: return cs(4) / (4 * cs(7) * cs(2));
    case 2: return cs(4) / (2 * cs(6));
    case 3: return 1 / (2 * cs(5));
    case 4: return 7.0 / 8;
    case 5: return cs(4) / cs(3);
    case 6: return cs(4) / cs(2);
    default: return cs(4) / cs(1);
  }
}

// Tables for (mode, class, QNO) that turn amplitude * 64 into
// amplitude * step / W(i) and DC * 128 into DC * 4: t for
// qxviQuantInv_DV_16s_C1I (256 step / W), and the step q and weight w
// (8192 / W) for qxviQuantWeightBlockInv_DV_16s_C1I.
struct Tables {
  int16_t t[2][4][16][64], q[2][4][16][64], w[2][64];
  Tables() {
    for (int mode = 0; mode < 2; ++mode) {
      int area[64];
      for (int p = 0; p < 64; ++p) area[qxvtest::dv::scanIndex(mode, p)] = p < 6 ? 0 : p < 21 ? 1 : p < 43 ? 2 : 3;
      for (int cls = 0; cls < 4; ++cls)
        for (int qno = 0; qno < 16; ++qno)
          for (int i = 0; i < 64; ++i) {
            const int h = i % 8, v = i / 8;
            const double w = mode == 0 ? weight1(h) * weight1(v) / 2 : weight1(h) * weight1(2 * (v % 4)) / 2;
            const int step = (1 << kShifts[qno + kClassOffset[cls]][area[i]]) * (cls == 3 ? 2 : 1);
            t[mode][cls][qno][i] = i == 0 ? 512 : static_cast<int16_t>(std::lround(256.0 * step / w));
            q[mode][cls][qno][i] = static_cast<int16_t>(i == 0 ? 1 : step);
            this->w[mode][i] = i == 0 ? 16384 : static_cast<int16_t>(std::lround(8192.0 / w));
          }
    }
  }
};
const Tables& tables() {
  static const Tables t;
  return t;
}

// Decodes one segment to sample blocks (centred on 0), 30 blocks, through
// either dequantiser.
std::vector<int16_t> decodeSegmentSamples(const uint8_t* seg, bool weighted) {
  std::vector<int16_t> blocks(30 * 64, 0);
  uint32_t info[30];
  EXPECT_EQ(qxviHuffmanDecodeSegment_DV_8u16s(seg, nullptr, nullptr, blocks.data(), info), qxvStatusOk);
  for (int k = 0; k < 30; ++k) {
    int16_t* b = blocks.data() + 64 * k;
    const int qno = (info[k] >> 16) & 15, cls = (info[k] >> 4) & 3, mode = (info[k] >> 6) & 1;
    const Tables& tb = tables();
    EXPECT_EQ(weighted ? qxviQuantWeightBlockInv_DV_16s_C1I(b, tb.q[mode][cls][qno], tb.w[mode])
                       : qxviQuantInv_DV_16s_C1I(b, tb.t[mode][cls][qno]),
              qxvStatusOk);
    if (mode) {
      EXPECT_EQ(qxviDCT2x4x8Inv_16s_C1I(b), qxvStatusOk);
    } else {
      int16_t tr[64], out[64];
      for (int i = 0; i < 64; ++i) tr[8 * (i % 8) + i / 8] = b[i];
      EXPECT_EQ(qxviDCT8x8Inv_AANTransposed_16s_C1R(tr, out, 16, 64), qxvStatusOk);
      std::memcpy(b, out, sizeof out);
    }
  }
  return blocks;
}

// ---------------------------------------------------------------------------

struct Stream {
  const char* name;
  bool weighted;   // qxviQuantWeightBlockInv_DV_16s_C1I, else qxviQuantInv_DV_16s_C1I
  double minPsnr;  // dB, over every byte of the kept macroblocks
  int maxDiff;
};

struct Figures {
  double se = 0;
  size_t n = 0;
  int maxDiff = 0;
  void add(const uint8_t* a, const uint8_t* b, size_t len) {
    for (size_t i = 0; i < len; ++i) {
      const int d = a[i] - b[i];
      se += d * d;
      maxDiff = std::max(maxDiff, d < 0 ? -d : d);
    }
    n += len;
  }
  double psnr() const { return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * n / se); }
};

// Reference kinds (make_reference.py).
enum Kind : uint8_t { k411, k411Edge, k420, k422, kDV100, kNone };
size_t refBytes(uint8_t k) { return k == k422 ? 256 : k == kNone ? 0 : 512; }

// Runs `e` on one macroblock's blocks and checks it against the model.
::testing::AssertionResult sameAsModel(const ref::Export& e, const int16_t* mb) {
  const ref::Shape s = ref::shapeOf(e.form);
  std::vector<uint8_t> got(static_cast<size_t>(s.rowBytes() * s.height)), want(got.size());
  const qxv16s* src[5] = {mb, nullptr, nullptr, nullptr, nullptr};
  qxv8u* dst[5] = {got.data(), nullptr, nullptr, nullptr, nullptr};
  if (e.rule == ref::Rule::AllEntries || e.rule == ref::Rule::EndAtNull) {
    // Five copies of the one macroblock into five rows of a shared buffer.
    std::vector<uint8_t> all(5 * got.size());
    for (int i = 0; i < 5; ++i) src[i] = mb, dst[i] = all.data() + i * got.size();
    if (e.call(src, dst, s.rowBytes()) != qxvStatusOk) return ::testing::AssertionFailure() << e.name << " status";
    std::memcpy(got.data(), all.data(), got.size());
  } else if (e.call(src, dst, s.rowBytes()) != qxvStatusOk) {
    return ::testing::AssertionFailure() << e.name << " status";
  }
  ref::convert(e.form, mb, want.data(), s.rowBytes());
  if (got != want) return ::testing::AssertionFailure() << e.name << " differs from the model";
  return ::testing::AssertionSuccess();
}

// The exports of one chroma layout (full size first).
std::vector<const ref::Export*> exportsOf(std::initializer_list<Form> forms) {
  std::vector<const ref::Export*> v;
  for (Form f : forms)
    for (const ref::Export& e : ref::exports())
      if (e.form == f) v.push_back(&e);
  return v;
}

// Reduced 4x4 blocks (elements 0-15) made from full sample blocks by 2x2
// flooring means; the other elements keep the full block's values.
std::vector<int16_t> reducedBlocks(const int16_t* mb) {
  std::vector<int16_t> r(mb, mb + 6 * 64);
  for (int k = 0; k < 6; ++k)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const int16_t* b = mb + 64 * k + 16 * y + 2 * x;
        r[static_cast<size_t>(64 * k + 4 * y + x)] = static_cast<int16_t>((b[0] + b[1] + b[8] + b[9]) >> 2);
      }
  return r;
}

class DVRealStream : public ::testing::TestWithParam<Stream> {};

TEST_P(DVRealStream, DecodesCloseToReference) {
  const Stream& st = GetParam();
  const std::vector<uint8_t> segs = readFixture(std::string(st.name) + ".seg");
  const std::vector<uint8_t> refs = readFixture(std::string(st.name) + ".ref");
  ASSERT_EQ(segs.size(), 48u * 400);
  ASSERT_FALSE(refs.empty());
  const auto full411 = exportsOf({Form::Full411, Form::Zoom2_411, Form::Zoom4_411, Form::Zoom8_411});
  const auto edge411 = exportsOf({Form::Full411Edge, Form::Zoom2_411Edge, Form::Zoom4_411Edge, Form::Zoom8_411Edge});
  const auto all420 = exportsOf({Form::Full420, Form::Zoom2_420, Form::Zoom4_420, Form::Zoom8_420});
  const auto all422 = exportsOf({Form::Full422, Form::Zoom2_422, Form::Zoom4_422, Form::Zoom8_422});
  const auto reduced = exportsOf({Form::Reduced411, Form::Reduced411Edge, Form::Reduced420, Form::Reduced422});
  Figures fig, luma;
  size_t at = 0;
  for (int s = 0; s < 48; ++s) {
    const std::vector<int16_t> blocks = decodeSegmentSamples(segs.data() + 400 * s, st.weighted);
    for (int m = 0; m < 5; ++m) {
      ASSERT_LT(at, refs.size());
      const uint8_t kind = refs[at++];
      const size_t n = refBytes(kind);
      ASSERT_LE(at + n, refs.size());
      const int16_t* mb = blocks.data() + 6 * 64 * m;
      // The full-size export of the kind into a packed buffer.
      const std::vector<const ref::Export*>& forms =
          kind == k411 ? full411 : kind == k411Edge ? edge411 : kind == k420 ? all420 : all422;
      const ref::Shape shape = ref::shapeOf(forms[0]->form);
      std::vector<uint8_t> out(n);
      const qxv16s* src[5] = {mb, nullptr, nullptr, nullptr, nullptr};
      qxv8u* dst[5] = {out.data(), out.data(), out.data(), out.data(), out.data()};
      if (kind == k420 || kind == k422)
        for (int i = 1; i < 5; ++i) src[i] = mb;
      ASSERT_EQ(forms[0]->call(src, dst, shape.rowBytes()), qxvStatusOk);
      fig.add(out.data(), refs.data() + at, n);
      for (size_t i = 0; i < n; i += 2) luma.add(out.data() + i, refs.data() + at + i, 1);
      at += n;
      // Every size of the layout on the same samples, against the model.
      for (const ref::Export* e : forms) ASSERT_TRUE(sameAsModel(*e, mb)) << "segment " << s << " mb " << m;
      const std::vector<int16_t> r = reducedBlocks(mb);
      const Form rf = kind == k411 ? Form::Reduced411 : kind == k411Edge ? Form::Reduced411Edge
                      : kind == k420 ? Form::Reduced420 : Form::Reduced422;
      for (const ref::Export* e : reduced) {
        if (e->form == rf) {
          ASSERT_TRUE(sameAsModel(*e, r.data())) << "segment " << s << " mb " << m;
        }
      }
    }
  }
  EXPECT_EQ(at, refs.size());
  std::printf("[ figures  ] %s (%s): against FFmpeg, all bytes PSNR %.2f dB max %d; luma PSNR %.2f dB max %d\n", st.name,
              st.weighted ? "QuantWeightBlockInv" : "QuantInv", fig.psnr(), fig.maxDiff, luma.psnr(), luma.maxDiff);
  EXPECT_GE(fig.psnr(), st.minPsnr);
  EXPECT_LE(fig.maxDiff, st.maxDiff);
}

INSTANTIATE_TEST_SUITE_P(Streams, DVRealStream,
                         // libdv against FFmpeg: luma 52.2 dB, max 3 (DV25). The flooring
                         // single-table form loses about 0.5 unit per coefficient, which adds
                         // up at block corners; the step-and-weight form floors at a quarter
                         // of that.
                         ::testing::Values(Stream{"ntsc411_ildct", false, 50, 20}, Stream{"pal420_ildct", false, 49, 20},
                                           Stream{"pal411", false, 50, 20}, Stream{"pal422_50", false, 50, 20},
                                           Stream{"ntsc411_ildct", true, 58, 6}, Stream{"pal420_ildct", true, 57.5, 6},
                                           Stream{"pal411", true, 58, 6}, Stream{"pal422_50", true, 58, 6}),
                         [](const auto& info) {
                           return std::string(info.param.name) + (info.param.weighted ? "_weighted" : "");
                         });

// DV100: the same road on the DVCPRO HD fixtures, without a picture
// reference (the test derives no DV100 weights: the blocks are dequantised
// with a flat weight, amplitude times a QNO-based step), field-mode
// macroblocks re-interleaved into frame order; the ten-halves export must
// equal the model on every decoded macroblock.
TEST(DVRealStreamDV100, HalvesEqualModelOnDecodedBlocks) {
  for (const char* name : {"hd720", "hd1280", "hd1440_ildct"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> segs = readFixture(std::string(name) + ".seg");
    ASSERT_EQ(segs.size(), 48u * 400);
    int fieldMode = 0;
    for (int s = 0; s < 48; ++s) {
      std::vector<int16_t> blocks(40 * 64, 0);
      uint32_t info[40];
      ASSERT_EQ(qxviHuffmanDecodeSegment_DV100_8u16s(segs.data() + 400 * s, nullptr, nullptr, blocks.data(), info),
                qxvStatusOk);
      int16_t flat[64];
      for (int16_t& w : flat) w = 32;
      for (int k = 0; k < 40; ++k) {
        int16_t* b = blocks.data() + 64 * k;
        ASSERT_EQ(qxviQuantWeightBlockInv_DV100_16s_C1I(b, flat, static_cast<int32_t>((info[k] >> 16) & 15) + 1),
                  qxvStatusOk);
        int16_t tr[64], out[64];
        for (int i = 0; i < 64; ++i) tr[8 * (i % 8) + i / 8] = b[i];
        ASSERT_EQ(qxviDCT8x8Inv_AANTransposed_16s_C1R(tr, out, 16, 64), qxvStatusOk);
        std::memcpy(b, out, sizeof out);
      }
      for (int m = 0; m < 5; ++m) {
        int16_t* mb = blocks.data() + 512 * m;
        if (!((info[8 * m] >> 6) & 1)) continue;
        ++fieldMode;
        // Field mode: blocks 0/2 (1/3, Cr 4/5, Cb 6/7) hold the even and odd
        // rows of one 8x16 column; put them back in frame order.
        for (int pair : {0, 1, 4, 6}) {
          const int top = pair, bottom = pair < 4 ? pair + 2 : pair + 1;
          int16_t rows[16][8];
          for (int r = 0; r < 16; ++r)
            std::memcpy(rows[r], mb + 64 * (r % 2 ? bottom : top) + 8 * (r / 2), 16);
          for (int r = 0; r < 16; ++r) std::memcpy(mb + 64 * (r < 8 ? top : bottom) + 8 * (r % 8), rows[r], 16);
        }
      }
      std::vector<uint8_t> out(10 * 256), want(10 * 256);
      qxv8u* dst[10];
      for (int i = 0; i < 10; ++i) dst[i] = out.data() + 256 * i;
      ASSERT_EQ(qxviYCrCb422ToYCbCr422_10HalvesMB16x8_DV100_16s8u_P3C2R(blocks.data(), dst, 32), qxvStatusOk);
      for (int i = 0; i < 10; ++i)
        ref::convert(i % 2 ? Form::DV100Second : Form::DV100First, blocks.data() + 512 * (i / 2),
                     want.data() + 256 * i, 32);
      ASSERT_EQ(out, want) << "segment " << s;
    }
    std::printf("[ figures  ] %s: %d field-mode macroblocks of 240\n", name, fieldMode);
  }
}

}  // namespace
