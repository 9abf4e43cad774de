// Dequantising coefficient decoders: random streams from the model writer
// against the standards' reconstruction models (H.261 4.2.4, H.263 6.2.1 and
// Annex I, 14496-2 inverse quantisation with mismatch control) and against
// the plain decoders followed by the inverse quantisers, at every QP of
// every mode, on model streams and on arbitrary bytes, in buffers that end
// 3 bytes past the last bit consumed; the worked examples; the check orders.
#include "mpeg4/coeff_recon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "generic/scan.h"
#include "qxvmd.h"
#include "support/byte_cursor_checks.h"
#include "support/guarded.h"
#include "support/mpeg4_quant_ref.h"
#include "support/mpeg4_quant_spec.h"
#include "support/mpeg4_vlc_ref.h"
#include "support/rng.h"

namespace {

using qxvtest::GuardedBytes;
using qxvtest::QuantKind;
using qxvtest::QuantSpecMemory;
using qxvtest::Rng;
using namespace qxvtest::m4ref;
namespace ref = qxvtest::mpeg4ref;

using Block = std::array<int16_t, 64>;
// Short names for the two decoding results that appear throughout the expectations and tables
// below.
constexpr qxvStatus kOk = qxvStatusOk, kBad = qxvStatusBadCoefficientCode;

// The order matters: Mode::name() uses the value as an index into its table of names, so a new
// kind must be added at the same place in both.
enum class Kind { H261Inter, H261Intra, H263Inter, H263Intra, H263AdvIntra, Mpeg4, Mpeg4Rvlc };

// One decoder configuration. Modes are built by position, as in {kind, mq, scan, bpp, w}, so
// reordering the fields would silently change the lists below. Fields that a kind does not use
// keep their defaults.
struct Mode {
  Kind kind;
  int32_t mq = 0, scan = 0;
  int bpp = 8;                   // MPEG-4
  const uint8_t* w = nullptr;    // MPEG-4 matrix, null: none
  int32_t codedAC = 1;           // H.263 intra
  std::string name() const {
    static const char* const kNames[] = {"H261 inter", "H261 intra", "H263 inter", "H263 intra",
                                         "H263 adv intra", "MPEG-4", "MPEG-4 RVLC"};
    return std::string(kNames[static_cast<int>(kind)]) + " mq " + std::to_string(mq) + " scan " +
           std::to_string(scan) + " bpp " + std::to_string(bpp) + (w ? " matrix" : "");
  }
  bool mpeg4() const { return kind == Kind::Mpeg4 || kind == Kind::Mpeg4Rvlc; }
  // The MPEG-4 quantiser range grows with the bit depth: 4 bpp allows only 1, 8 bpp gives 2^5 - 1
  // = 31 and 12 bpp gives 2^9 - 1 = 511.
  int qpMax() const { return mpeg4() ? (1 << (bpp - 3)) - 1 : 31; }
};

// Everything a decoder call can change, so that two ways of decoding can be compared in full,
// including after a failure.
struct Out {
  qxvStatus st;
  Block c;
  int32_t last;
  int64_t moved;
};

Block initialBlock() {
  Block b;
  // A pattern no cleared block contains. It separates coefficients the decoder set to zero from
  // those it never wrote.
  b.fill(0x5A5A);
  return b;
}

// f(ppStream, pBitPos, pCoeffs, pLastIndex) on a guarded copy of `bytes`
// that ends at the buffer's end.
template <class F>
Out onBytes(const std::vector<uint8_t>& bytes, int pos, F f) {
  // The bytes are copied so that they end where the guarded buffer ends. A decoder reading further
  // ahead than the caller allowed for then faults.
  GuardedBytes buf(0, bytes.size(), 0, false, true);
  std::memcpy(buf.data(), bytes.data(), bytes.size());
  uint8_t* p = buf.data();
  int32_t bp = pos;
  Out o{};
  o.c = initialBlock();
  // A last index no decoder returns, so a test can tell that it was left unwritten.
  o.last = 0x1234;
  o.st = f(&p, &bp, o.c.data(), &o.last);
  o.moved = (p - buf.data()) * 8 + (bp - pos);
  return o;
}

// Maps a mode to its reconstruction call. Kinds without a scan or modQuant argument ignore those
// fields, and advanced intra passes a coded AC flag of 1 whatever codedAC holds.
Out recon(const Mode& m, const std::vector<uint8_t>& bytes, int pos, int qp, const qxvQuantInvSpec* spec) {
  return onBytes(bytes, pos, [&](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) {
    switch (m.kind) {
      case Kind::H261Inter: return qxviReconstructCoeffsInter_H261_1u16s(pp, pb, c, l, qp);
      case Kind::H261Intra: return qxviReconstructCoeffsIntra_H261_1u16s(pp, pb, c, l, qp);
      case Kind::H263Inter: return qxviReconstructCoeffsInter_H263_1u16s(pp, pb, c, l, qp, m.mq);
      case Kind::H263Intra: return qxviReconstructCoeffsIntra_H263_1u16s(pp, pb, c, l, m.codedAC, qp, 0, m.scan, m.mq);
      case Kind::H263AdvIntra: return qxviReconstructCoeffsIntra_H263_1u16s(pp, pb, c, l, 1, qp, 1, m.scan, m.mq);
      case Kind::Mpeg4: return qxviReconstructCoeffsInter_MPEG4_1u16s(pp, pb, c, l, 0, m.scan, spec, qp);
      case Kind::Mpeg4Rvlc: return qxviReconstructCoeffsInter_MPEG4_1u16s(pp, pb, c, l, 1, m.scan, spec, qp);
    }
    return qxvStatusInvalidArgument;
  });
}

// 14496-2 inverse quantisation of one inter level by the matrix method,
// saturated to the bit depth (no mismatch control).
int16_t matrixLevel(int level, int w, int qp, int bpp) {
  // The sign term moves the level away from zero by half a step and makes level 0 give 0. The
  // division truncates toward zero: level 1, weight 1 and QP 11 give 33 / 16 = 2, and level -1
  // gives -2.
  const int64_t l = level, s = (l > 0) - (l < 0);
  return static_cast<int16_t>(std::clamp<int64_t>(((2 * l + s) * w * qp) / 16, ref::satLo(bpp), ref::satHi(bpp)));
}

// The plain decoder of the mode, then the inverse quantiser at lastIndex 63
// (with the reconstruction's cursor rules: the H.261 intra cursor stays
// before its DC after a failure, and no mismatch control after a failure).
Out decodeThenDequantise(const Mode& m, const std::vector<uint8_t>& bytes, int pos, int qp,
                         const qxvQuantInvSpec* spec) {
  Out o = onBytes(bytes, pos, [&](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) -> qxvStatus {
    qxvStatus st = kOk;
    switch (m.kind) {
      case Kind::H261Inter:
        st = qxviDecodeCoeffsInter_H261_1u16s(pp, pb, c, l, 0);
        // The quantiser runs whatever the decoder returned, because the levels read before a bad
        // code are expected in reconstructed form too. H.261 uses the H.263 rule with modQuant
        // off.
        qxviQuantInvInter_H263_16s_C1I(c, 63, qp, 0);
        return st;
      case Kind::H261Intra: {
        // The cursor is saved before the DC because the plain decoder may move it past the DC and
        // then fail on a later code, while the reconstruction reports no movement at all.
        uint8_t* const p0 = *pp;
        const int32_t b0 = *pb;
        st = qxviDecodeCoeffsIntra_H261_1u16s(pp, pb, c, l, 0);
        // A last index of -1 is how a bad DC is told from a failure among the later coefficients,
        // where at least position 0 has been decoded.
        if (*l == -1) {  // invalid DC: the block is cleared first
          std::fill(c, c + 64, int16_t{0});
          return st;
        }
        qxviQuantInvIntra_H263_16s_C1I(c, 63, qp, 0, 0);
        if (st != kOk) *pp = p0, *pb = b0;
        return st;
      }
      case Kind::H263Inter:
        st = qxviDecodeCoeffsInter_H263_1u16s(pp, pb, c, l, m.mq, 0);
        qxviQuantInvInter_H263_16s_C1I(c, 63, qp, m.mq);
        return st;
      case Kind::H263Intra: {
        int16_t dc;
        // After a bad DC the block is left as it was, unlike H.261 intra, where it is cleared.
        if (qxviDecodeDCIntra_H263_1u16s(pp, pb, &dc) != kOk) {
          *l = -1;
          return kBad;
        }
        // The DC has to be in place before the AC decoder runs: that one starts at position 1 and
        // keeps slot 0, and the quantiser then scales it along with the rest.
        c[0] = dc;
        // Without coded AC only slot 0 is written, at 8 times the DC. A code of 255 decodes to 128
        // and so gives 1024. The other 63 coefficients keep their old contents.
        if (!m.codedAC) {
          *l = 0;
          c[0] = static_cast<int16_t>(8 * dc);
          return kOk;
        }
        // The scan is fixed at zigzag and m.scan is not used. The mode list passes 2 for this
        // kind, so a reconstruction that followed the selector would differ.
        st = qxviDecodeCoeffsIntra_H263_1u16s(pp, pb, c, l, 0, m.mq, 0);
        qxviQuantInvIntra_H263_16s_C1I(c, 63, qp, 0, m.mq);
        return st;
      }
      case Kind::H263AdvIntra:
        // Selectors other than 1 and 2 must act as zigzag. The plain decoder takes 3 as raster
        // order, so 3 is turned into 0 here.
        st = qxviDecodeCoeffsIntra_H263_1u16s(pp, pb, c, l, 1, m.mq, m.scan == 1 || m.scan == 2 ? m.scan : 0);
        qxviQuantInvIntra_H263_16s_C1I(c, 63, qp, 1, m.mq);
        return st;
      case Kind::Mpeg4:
      case Kind::Mpeg4Rvlc: {
        st = qxviDecodeCoeffsInter_MPEG4_1u16s(pp, pb, c, l, m.kind == Kind::Mpeg4Rvlc, m.scan == 1 ? 1 : 0);
        if (st == kOk) return qxviQuantInvInter_MPEG4_16s_C1I(c, 63, spec, qp);
        // With reversible codes a failure leaves the levels as decoded, so the quantiser is not
        // applied.
        if (m.kind == Kind::Mpeg4Rvlc) return st;
        // The quantiser applies mismatch control, which may change coefficient 63, but a failed
        // block must not have it. The level is kept beforehand and quantised again below without
        // that step.
        const int16_t l63 = c[63];
        qxviQuantInvInter_MPEG4_16s_C1I(c, 63, spec, qp);
        // Only the matrix method has mismatch control; without a matrix the quantiser's result for
        // 63 already stands.
        if (m.w) c[63] = matrixLevel(l63, m.w[63], qp, m.bpp);
        return st;
      }
    }
    return qxvStatusInvalidArgument;
  });
  return o;
}

// A random model stream of the mode and the levels it carries (raster
// order), with the intra DC code (or -1) and the last position.
struct Stream {
  // The levels are stored by raster index, ready for comparison with a block, while `last` is a
  // scan position as the decoders report it. dcCode is the raw 8-bit code, not the DC value.
  BitString s;
  std::array<int, 64> level{};
  int dcCode = -1;
  int last = -1;
};

// The scan the reconstruction is expected to follow. Selector 2 is the horizontal scan for
// advanced intra only; MPEG-4 inter treats it as zigzag, and the remaining kinds have no choice.
const uint8_t* reconScan(const Mode& m) {
  if (m.kind == Kind::H263AdvIntra) return m.scan == 1 ? qxvScanAltVertical : m.scan == 2 ? qxvScanAltHorizontal
                                                                                          : qxvScanZigzag;
  if (m.mpeg4()) return m.scan == 1 ? qxvScanAltVertical : qxvScanZigzag;
  return qxvScanZigzag;
}

Stream randomStream(const Mode& m, Rng& rng) {
  Stream st;
  const uint8_t* scan = reconScan(m);
  // k is the scan position of the latest coded coefficient, or -1 when there is none yet. Every
  // event moves it on by its run plus one.
  int k = -1;
  if (m.kind == Kind::H261Intra || m.kind == Kind::H263Intra) {
    int dc = static_cast<int>(rng.range(1, 255));
    // 0 and 128 are not valid DC codes. The range leaves out 0, and 128 is replaced by 255, the
    // code that stands for it.
    if (dc == 128) dc = 255;
    st.s.put(static_cast<uint32_t>(dc), 8);
    st.dcCode = dc;
    k = 0;
  }
  const bool h261 = m.kind == Kind::H261Inter || m.kind == Kind::H261Intra;
  const int maxLevel = m.mpeg4() ? 2047 : h261 ? 127 : m.mq ? 1024 : 127;
  if (m.kind == Kind::H263Intra && !m.codedAC) {
    st.last = 0;
    return st;
  }
  // Half of the H.261 inter streams begin with the short form of +-1, which exists only for the
  // first coefficient. The others start with an ordinary event.
  if (m.kind == Kind::H261Inter && rng.coin()) {
    // First coefficient +-1 as 1s.
    const bool neg = rng.coin();
    st.s.put(neg ? "11" : "10");
    st.level[scan[0]] = neg ? -1 : 1;
    k = 0;
  }
  for (;;) {
    // An H.261 block may stop after any event, but not before the first coefficient, since 10 at
    // that point would be read as +1 and not as the end of the block.
    if (h261 && k >= 0 && (k == 63 || rng.range(0, 7) == 0)) break;
    int runv = static_cast<int>(rng.range(0, 9) < 7 ? rng.range(0, 3) : rng.range(0, 45));
    // Keeps the next position, k + run + 1, within 63. With k = 60 the run is cut to 2 at most,
    // which lands exactly on 63.
    runv = std::min(runv, 62 - k);
    const int64_t pick = rng.range(0, 19);
    const int mag = static_cast<int>(pick < 12 ? rng.range(1, 3) : pick < 16 ? rng.range(1, 30)
                                                                             : rng.range(1, maxLevel));
    Event e{0, runv, rng.coin() ? -mag : mag};
    // The extended escape holds 11 signed bits, -1024 to 1023. The next line lowers +1024 to 1023.
    // In plain intra streams -1024 is first made +1024 and so ends up as 1023 as well, while the
    // other kinds keep -1024.
    if (m.kind == Kind::H263Intra && e.level == -1024) e.level = 1024;
    if (m.mq && !h261 && e.level == 1024) e.level = 1023;
    k += runv + 1;
    // The other coders mark the end inside the last event, so it must be decided before the event
    // is written. Position 63 forces it, as no further run would fit.
    const bool end = !h261 && (k == 63 || rng.range(0, 9) == 0);
    e.last = end ? 1 : 0;
    if (h261) {
      // k has already moved, so k == 0 means this event is the first coefficient. A +-1 there has
      // its own short form, and the list's code for run 0 would be misread, so the escape is used.
      bool esc = rng.range(0, 3) == 0 || (k == 0 && m.kind == Kind::H261Inter && runv == 0 && mag == 1);
      if (!putH261(st.s, runv, e.level, esc)) {
        EXPECT_TRUE(putH261(st.s, runv, e.level, true));
      }
    } else if (m.mpeg4()) {
      if (m.kind == Kind::Mpeg4Rvlc) {
        if (!putRvlc(st.s, rvlcInter(), e, rng.range(0, 4) == 0)) {
          // An event with no code in the list falls back to the escape. The expectation reports an
          // event that neither form can carry, which would leave the stream short.
          EXPECT_TRUE(putRvlc(st.s, rvlcInter(), e, true));
        }
      } else {
        Esc form;
        // Forms are drawn until one can carry the event, so longer escapes also appear where a
        // shorter form exists. The loop ends because the levels stay within 2047, which fits the
        // 12 bits of escape 3.
        do form = static_cast<Esc>(rng.range(0, 3));
        while (!putTcoef(st.s, tcoefInter(), e, form));
      }
    } else {
      const CodeList list = m.kind == Kind::H263AdvIntra ? tcoefAdvIntra() : tcoefInter();
      H263Form form;
      // The third form is drawn only with modQuant. Without it the levels stay within 127, which
      // the plain escape can carry.
      do form = static_cast<H263Form>(rng.range(0, m.mq ? 2 : 1));
      while (!putH263(st.s, list, e, form));
    }
    st.level[scan[k]] = e.level;
    if (end) break;
  }
  if (h261) st.s.put("10");
  st.last = k;
  return st;
}

// The standards' reconstruction of a stream's levels.
Block modelBlock(const Mode& m, const Stream& st, int qp) {
  Block b{};
  if (m.mpeg4()) {
    int16_t lv[64];
    int64_t out[64];
    for (int i = 0; i < 64; ++i) lv[i] = static_cast<int16_t>(st.level[i]);
    // Handles the block as a whole, not level by level, because mismatch control depends on the
    // sum of all the coefficients.
    ref::invMpeg4Block(lv, out, m.bpp, qp, m.w, false, false);
    for (int i = 0; i < 64; ++i) b[i] = static_cast<int16_t>(out[i]);
    return b;
  }
  for (int i = 0; i < 64; ++i) {
    const int l = st.level[i];
    int64_t v;
    switch (m.kind) {
      case Kind::H261Inter:
      case Kind::H261Intra: v = ref::invH261(l, qp); break;
      case Kind::H263AdvIntra: v = ref::invH263AdvIntra(l, qp); break;
      // Plain intra falls in here with inter: its AC levels use the same rule, and only the DC
      // differs, which is overwritten below.
      default: v = ref::invH263(l, qp, m.mq != 0); break;
    }
    b[i] = static_cast<int16_t>(v);
  }
  if (st.dcCode >= 0) {
    if (m.kind == Kind::H263Intra && !m.codedAC) {
      // With no coded AC the decoder writes slot 0 only, so the rest is expected to hold the
      // pattern the buffer started with.
      b = initialBlock();
    }
    b[0] = static_cast<int16_t>(ref::intraDcH261(st.dcCode));
  }
  return b;
}

// Every mode, with inverse specifications for the MPEG-4 ones.
struct Modes {
  // The modes with a matrix point into `matrix` of this same object. It is therefore filled in
  // place and must not be copied or moved while the list is in use.
  std::vector<Mode> list;
  std::vector<QuantSpecMemory> specs;  // one per mode (unused for H.26x)
  uint8_t matrix[64];
};

void buildModes(Modes& ms, Rng& rng) {
  // The first two weights are pinned to the extremes 255 and 1, and the others are random. A
  // weight of 0 is not drawn.
  for (int i = 0; i < 64; ++i) ms.matrix[i] = static_cast<uint8_t>(i == 0 ? 255 : i == 1 ? 1 : rng.range(1, 255));
  for (Kind k : {Kind::H261Inter, Kind::H261Intra}) ms.list.push_back({k});
  for (int32_t mq : {0, 1}) {
    ms.list.push_back({Kind::H263Inter, mq});
    for (int32_t ac : {0, 1}) {
      // Scan selector 2 is passed although this kind is expected to use zigzag, which shows that
      // the selector has no effect without advanced intra.
      Mode m{Kind::H263Intra, mq, 2};
      m.codedAC = ac;
      ms.list.push_back(m);
    }
    for (int32_t scan : {0, 1, 2, 3}) ms.list.push_back({Kind::H263AdvIntra, mq, scan});
  }
  // Two code sets, nine bit depths, with and without a matrix, and three scans: 2 * 9 * 2 * 3 =
  // 108 modes. Selector 2 is included to show that it acts as zigzag.
  for (Kind k : {Kind::Mpeg4, Kind::Mpeg4Rvlc})
    for (int bpp = 4; bpp <= 12; ++bpp)
      for (bool matrix : {false, true})
        for (int32_t scan : {0, 1, 2}) {
          Mode m{k, 0, scan, bpp, matrix ? ms.matrix : nullptr};
          ms.list.push_back(m);
        }
  ms.specs.resize(ms.list.size());
  // A specification has the same index as its mode, which is how the tests find it. It is made
  // from the mode's own matrix and bit depth, and both must agree for the expected clamping.
  for (size_t i = 0; i < ms.list.size(); ++i)
    if (ms.list[i].mpeg4()) {
      EXPECT_EQ(ms.specs[i].init(QuantKind::InvInter, ms.list[i].w, ms.list[i].bpp), kOk);
    }
}

void expectSame(const Out& a, const Out& b) {
  EXPECT_EQ(a.st, b.st);
  EXPECT_EQ(a.c, b.c);
  EXPECT_EQ(a.last, b.last);
  EXPECT_EQ(a.moved, b.moved);
}

// At every QP of every mode: model streams give the standards' values and
// equal the plain decoder followed by the inverse quantiser.
TEST(CoeffRecon, ModelStreamsMatchTheStandardsAndDecodeThenDequantise) {
  QXV_SEEDED_RNG(rng);
  Modes ms;
  buildModes(ms, rng);
  for (size_t mi = 0; mi < ms.list.size(); ++mi) {
    const Mode& m = ms.list[mi];
    const qxvQuantInvSpec* spec = ms.specs[mi].inv();
    SCOPED_TRACE(m.name());
    const int qpMax = m.qpMax();
    for (int qp = 1; qp <= qpMax; ++qp) {
      // From 10 bpp on there are 127 or more quantisers, so one stream for each is enough; smaller
      // ranges get three.
      const int reps = qpMax > 64 ? 1 : 3;
      for (int rep = 0; rep < reps; ++rep) {
        const Stream st = randomStream(m, rng);
        const int pos = static_cast<int>(rng.range(0, 7));
        // The third argument is the index of the last bit the decoder should consume, which fixes
        // where the buffer ends. The last one varies the bytes that follow.
        const std::vector<uint8_t> bytes = forwardBytes(st.s, pos, st.s.size() - 1, rng.next());
        const Out o = recon(m, bytes, pos, qp, spec);
        SCOPED_TRACE("qp " + std::to_string(qp) + " pos " + std::to_string(pos) + " bits " + st.s.str());
        ASSERT_EQ(o.st, kOk);
        EXPECT_EQ(o.c, modelBlock(m, st, qp));
        EXPECT_EQ(o.last, st.last);
        EXPECT_EQ(o.moved, static_cast<int64_t>(st.s.size()));
        // The model check above does not cover the plain functions, so this ties the three
        // together: standard, reconstruction, and decoding followed by the inverse quantiser.
        expectSame(o, decodeThenDequantise(m, bytes, pos, qp, spec));
      }
    }
  }
}

// Arbitrary bytes (mostly failing codes, bad DCs and runs past 63): status,
// block, last index and cursor equal the plain decoder followed by the
// inverse quantiser.
TEST(CoeffRecon, ArbitraryBytesEqualDecodeThenDequantise) {
  QXV_SEEDED_RNG(rng);
  Modes ms;
  buildModes(ms, rng);
  int failures = 0, successes = 0;
  for (size_t mi = 0; mi < ms.list.size(); ++mi) {
    const Mode& m = ms.list[mi];
    const qxvQuantInvSpec* spec = ms.specs[mi].inv();
    SCOPED_TRACE(m.name());
    const int qpMax = m.qpMax();
    for (int qp = 1; qp <= qpMax; qp += qpMax > 64 ? 7 : 1)
      for (int rep = 0; rep < 4; ++rep) {
        // Room for a whole block: even 64 extended escapes of 33 bits take 264 bytes, so a stream
        // that never fails still ends inside the buffer.
        std::vector<uint8_t> bytes(300);
        // Sparse ones make short codes and ends of block frequent.
        const int density = static_cast<int>(rng.range(1, 4));
        for (uint8_t& b : bytes) {
          uint32_t v = 0;
          // Each pass ORs in another random byte, so a bit is set with chance 1/2, 3/4, 7/8 or
          // 15/16. Odd repetitions invert the result, which gives mostly zeros instead.
          for (int i = 0; i < density; ++i) v |= static_cast<uint32_t>(rng.next());
          b = static_cast<uint8_t>(rep & 1 ? ~v : v);
        }
        const int pos = static_cast<int>(rng.range(0, 7));
        const Out o = recon(m, bytes, pos, qp, spec);
        SCOPED_TRACE("qp " + std::to_string(qp) + " rep " + std::to_string(rep));
        (o.st == kOk ? successes : failures)++;
        expectSame(o, decodeThenDequantise(m, bytes, pos, qp, spec));
      }
  }
  // Comparing two decoders proves little if nearly all inputs end the same way. These limits make
  // sure that both outcomes were met often.
  EXPECT_GT(failures, 200);
  EXPECT_GT(successes, 200);
}

// One row of the table below. `moved` is the expected cursor movement in bits, which is less than
// the length of `bits` when the stream fails.
struct Example {
  const char* name;
  Mode mode;
  int qp;
  const char* bits;
  qxvStatus st;
  std::vector<std::pair<int, int>> coeffs;  // raster index, value; others 0
  int32_t last;
  int64_t moved;
  bool keepOthers = false;  // the other coefficients keep 0x5A5A
};

TEST(CoeffRecon, WorkedExamples) {
  QXV_SEEDED_RNG(rng);
  // Two flat matrices for hand calculation: with weight 16 the division by 16 cancels out, and
  // with weight 1 small results show the truncation and the parity rule.
  uint8_t flat16[64], one[64];
  std::fill(flat16, flat16 + 64, uint8_t{16});
  std::fill(one, one + 64, uint8_t{1});
  // Without a matrix, a level L becomes QP * (2|L| + 1), less 1 for an even QP, with its sign. QP
  // 10 gives 30 - 1 = 29. At QP 31 level 127 gives 7905, which is clamped to 2047 unless modQuant
  // is on. There 1023 at QP 16 gives 32751, while QP 17 passes 32767 and saturates.
  const Mode h261i{Kind::H261Inter}, h261a{Kind::H261Intra}, h263i{Kind::H263Inter}, h263m{Kind::H263Inter, 1};
  // Advanced intra simply doubles: level -3 at QP 5 is 2 * 5 * -3 = -30. Plain intra scales its DC
  // by 8, so code 3 gives 24.
  const Mode adv{Kind::H263AdvIntra, 0, 0}, intra{Kind::H263Intra, 0, 0};
  Mode intraNoAC = intra;
  intraNoAC.codedAC = 0;
  // With a matrix an even coefficient sum toggles the low bit of coefficient 63: 0 becomes 1, and
  // a 2 at 63 itself becomes 3. Weight 16 at QP 3 gives -9, an odd sum, so nothing changes.
  const Mode m4{Kind::Mpeg4}, m4flat16{Kind::Mpeg4, 0, 0, 8, flat16}, m4one{Kind::Mpeg4, 0, 0, 8, one};
  // The limits follow the bit depth. At 4 bpp level 64 with QP 1 gives 129 and is clamped to 127,
  // and level -64 gives -129 and is clamped to -128. At 12 bpp they are those of a 16-bit value.
  const Mode m4bpp12{Kind::Mpeg4, 0, 0, 12}, m4bpp4{Kind::Mpeg4, 0, 0, 4};
  // Escape (last 1, run 0, level L): 0000011 1 000000 L(8) for H.263.
  const Example cases[] = {
      {"H.261 inter QP 10, 1s then end of block", h261i, 10, "10 10", kOk, {{0, 29}}, 0, 4},
      {"H.261 inter QP 10, 11 gives -29", h261i, 10, "11 10", kOk, {{0, -29}}, 0, 4},
      {"H.261 QP 31 escape 127 clamps", h261i, 31, "000001 000000 01111111 10", kOk, {{0, 2047}}, 0, 22},
      {"H.261 QP 31 escape -127 clamps", h261i, 31, "000001 000000 10000001 10", kOk, {{0, -2048}}, 0, 22},
      {"H.261 intra DC 255 is 1024", h261a, 7, "11111111 10", kOk, {{0, 1024}}, 0, 10},
      {"H.261 intra DC 1 then 110 at zigzag 1", h261a, 2, "00000001 110 10", kOk, {{0, 8}, {1, 5}}, 1, 13},
      {"H.261 intra DC 0", h261a, 5, "00000000 10", kBad, {}, -1, 0},
      {"H.261 intra DC 128", h261a, 5, "10000000 10", kBad, {}, -1, 0},
      {"H.261 intra AC failure keeps the cursor at the DC", h261a, 3, "00010000 110 0000000000000000", kBad,
       {{0, 128}, {1, 9}}, 1, 0},
      {"H.263 QP 31 escape 127 clamps", h263i, 31, "0000011 1 000000 01111111", kOk, {{0, 2047}}, 0, 22},
      {"H.263 modQuant QP 31 escape 127 is 7905", h263m, 31, "0000011 1 000000 01111111", kOk, {{0, 7905}}, 0, 22},
      {"H.263 modQuant QP 31 extended 1023 saturates", h263m, 31, "0000011 1 000000 10000000 11111 011111", kOk,
       {{0, 32767}}, 0, 33},
      {"H.263 modQuant QP 31 extended -1024 saturates", h263m, 31, "0000011 1 000000 10000000 00000 100000", kOk,
       {{0, -32768}}, 0, 33},
      {"H.263 modQuant QP 16 extended 1023 is 32751", h263m, 16, "0000011 1 000000 10000000 11111 011111", kOk,
       {{0, 32751}}, 0, 33},
      {"H.263 modQuant QP 17 extended 1023 saturates", h263m, 17, "0000011 1 000000 10000000 11111 011111", kOk,
       {{0, 32767}}, 0, 33},
      {"H.263 modQuant QP 15 extended 1023 is 30705", h263m, 15, "0000011 1 000000 10000000 11111 011111", kOk,
       {{0, 30705}}, 0, 33},
      {"H.263 even QP 4 level 1 is 11", h263i, 4, "0111 0", kOk, {{0, 11}}, 0, 5},
      {"H.263 zigzag: run 1 goes to raster 8", h263i, 1, "110 0 0111 1", kOk, {{1, 3}, {8, -3}}, 2, 9},
      {"advanced intra QP 5 level -3 is -30", adv, 5, "0000011 1 000000 11111101", kOk, {{0, -30}}, 0, 22},
      {"advanced intra 1111 is (0,1,1): 2 QP", adv, 6, "1111 1 0111 0", kOk, {{1, -12}, {8, 12}}, 2, 10},
      {"H.263 intra DC 255, no coded AC", intraNoAC, 9, "11111111", kOk, {{0, 1024}}, 0, 8, true},
      {"H.263 intra DC 3 then 0111 at zigzag 1", intra, 3, "00000011 0111 1", kOk, {{0, 24}, {1, -9}}, 1, 13},
      {"H.263 intra DC 0", intra, 3, "00000000 0111 1", kBad, {}, -1, 0, true},
      {"H.263 intra DC 128", intraNoAC, 3, "10000000", kBad, {}, -1, 0, true},
      {"H.263 intra AC failure: DC written, cursor past it", intra, 3, "00000101 10 1 000000000000000", kBad,
       {{0, 40}, {1, -9}}, 1, 8},
      {"MPEG-4 flat QP 4 level 1 is 11", m4, 4, "0111 0", kOk, {{0, 11}}, 0, 5},
      {"MPEG-4 flat QP 4 level -1 is -11", m4, 4, "0111 1", kOk, {{0, -11}}, 0, 5},
      {"MPEG-4 flat matrix 16, QP 3, level -1 is -9", m4flat16, 3, "0111 1", kOk, {{0, -9}}, 0, 5},
      // Weight 1: ((2 + 1) 1 QP) div 16 at QP 11 is 2, an even sum.
      {"MPEG-4 matrix mismatch: 63 becomes 1", m4one, 11, "0111 0", kOk, {{0, 2}, {63, 1}}, 0, 5},
      {"MPEG-4 matrix mismatch on 63 itself: 3", m4one, 11, "0000011 11 1 111111 1 000000000001 1", kOk,
       {{63, 3}}, 63, 30},
      {"MPEG-4 matrix odd sum: no mismatch", m4one, 6, "0111 0", kOk, {{0, 1}}, 0, 5},
      {"MPEG-4 matrix failure: no mismatch", m4one, 11, "10 0 000000000000", kBad, {{0, 2}}, 0, 0},
      {"MPEG-4 12 bpp clamps to 32767", m4bpp12, 511, "0000011 11 1 000000 1 011111111111 1", kOk, {{0, 32767}},
       0, 30},
      {"MPEG-4 12 bpp clamps to -32768", m4bpp12, 511, "0000011 11 1 000000 1 100000000001 1", kOk,
       {{0, -32768}}, 0, 30},
      {"MPEG-4 4 bpp clamps to 127", m4bpp4, 1, "0000011 11 1 000000 1 000001000000 1", kOk, {{0, 127}}, 0, 30},
      {"MPEG-4 4 bpp clamps to -128", m4bpp4, 1, "0000011 11 1 000000 1 111111000000 1", kOk, {{0, -128}}, 0, 30},
  };
  for (const Example& c : cases) {
    QuantSpecMemory spec;
    if (c.mode.mpeg4()) {
      ASSERT_EQ(spec.init(QuantKind::InvInter, c.mode.w, c.mode.bpp), kOk);
    }
    for (int pos = 0; pos < 8; ++pos) {
      SCOPED_TRACE(std::string(c.name) + " pos " + std::to_string(pos));
      BitString s;
      s.put(c.bits);
      const Out o = recon(c.mode, forwardBytes(s, pos, s.size() - 1, rng.next()), pos, c.qp, spec.inv());
      EXPECT_EQ(o.st, c.st);
      Block want{};
      // Rows for a DC without AC, or for a bad H.263 DC, expect the untouched pattern; the other
      // rows expect cleared coefficients.
      if (c.keepOthers) want = initialBlock();
      for (auto [i, v] : c.coeffs) want[i] = static_cast<int16_t>(v);
      EXPECT_EQ(o.c, want);
      EXPECT_EQ(o.last, c.last);
      EXPECT_EQ(o.moved, c.moved);
    }
  }
}

// The reversible path decodes before it looks at the specification and QP:
// their failures come after the cursor has moved, with the levels
// unreconstructed.
TEST(CoeffRecon, ReversiblePathChecksTheSpecificationAfterDecoding) {
  // One matching specification and two of the wrong kind, an intra one and a forward one, which
  // the decoder has to tell apart by their tags.
  QuantSpecMemory inv, intraInv, fwd;
  ASSERT_EQ(inv.init(QuantKind::InvInter, nullptr, 8), kOk);
  ASSERT_EQ(intraInv.init(QuantKind::InvIntra, nullptr, 8), kOk);
  ASSERT_EQ(fwd.init(QuantKind::FwdInter, nullptr, 8), kOk);
  // (last 1, run 0, level 2) and (0,0,1) as reversible codes.
  BitString s;
  // Two events in raster positions 0 and 1. At QP 4 the first gives 4 * 3 - 1 = 11 and the second,
  // level -2, gives -(4 * 5 - 1) = -19.
  ASSERT_TRUE(putRvlc(s, rvlcInter(), {0, 0, 1}, false));
  ASSERT_TRUE(putRvlc(s, rvlcInter(), {1, 0, -2}, false));
  const std::vector<uint8_t> bytes = forwardBytes(s, 3, s.size() - 1, 7);
  struct Case {
    const char* name;
    const qxvQuantInvSpec* spec;
    int qp;
    qxvStatus st;
    // Expected coefficients 0 and 1: reconstructed values when the call succeeds, and the bare
    // levels 1 and -2 when it fails after decoding.
    int v0, v1;
  } cases[] = {
      {"valid", inv.inv(), 4, kOk, 11, -19},
      {"null specification", nullptr, 4, qxvStatusMissingPointer, 1, -2},
      {"intra specification", intraInv.inv(), 4, qxvStatusTagMismatch, 1, -2},
      {"forward specification", reinterpret_cast<const qxvQuantInvSpec*>(fwd.fwd()), 4, qxvStatusTagMismatch, 1, -2},
      {"QP 0", inv.inv(), 0, qxvStatusBadQuantiser, 1, -2},
      {"QP 32", inv.inv(), 32, qxvStatusBadQuantiser, 1, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Out o = recon({Kind::Mpeg4Rvlc}, bytes, 3, c.qp, c.spec);
    EXPECT_EQ(o.st, c.st);
    Block want{};
    want[0] = static_cast<int16_t>(c.v0);
    want[1] = static_cast<int16_t>(c.v1);
    EXPECT_EQ(o.c, want);
    // These hold for the failing rows too: the last index is written and the cursor stands at the
    // end of the bits, although the status is an error.
    EXPECT_EQ(o.last, 1);
    EXPECT_EQ(o.moved, static_cast<int64_t>(s.size()));
  }
  // A failing stream returns -191 before any specification check.
  BitString bad;
  bad.put("00000000 00000000");
  // The specification is null and the QP is 0, so either would cause an error of its own. Getting
  // the bad code status shows that the stream was looked at first.
  const Out o = recon({Kind::Mpeg4Rvlc}, forwardBytes(bad, 0, 15, 3), 0, 0, nullptr);
  EXPECT_EQ(o.st, kBad);
  EXPECT_EQ(o.last, -1);
  EXPECT_EQ(o.moved, 0);
}

// Pointers (-8) then the bit position (-193) come before the quantiser and
// the specification; a failed check writes nothing.
TEST(CoeffRecon, CheckOrder) {
  using qxvtest::expectCursorDecoderChecks;
  QuantSpecMemory inv;
  ASSERT_EQ(inv.init(QuantKind::InvInter, nullptr, 8), kOk);
  // The run with QP 0, and with a null specification where one is taken, makes those arguments
  // invalid, so the pointer and position errors must win over them. The run with QP 5 checks the
  // same with valid arguments.
  for (int qp : {0, 5}) {
    SCOPED_TRACE("qp " + std::to_string(qp));
    const qxvQuantInvSpec* spec = qp ? inv.inv() : nullptr;
    expectCursorDecoderChecks([qp](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) {
      return qxviReconstructCoeffsInter_H261_1u16s(pp, pb, c, l, qp);
    }, true);
    expectCursorDecoderChecks([qp](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) {
      return qxviReconstructCoeffsIntra_H261_1u16s(pp, pb, c, l, qp);
    }, true);
    expectCursorDecoderChecks([qp](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) {
      return qxviReconstructCoeffsInter_H263_1u16s(pp, pb, c, l, qp, 1);
    }, true);
    for (int32_t adv : {0, 1})
      expectCursorDecoderChecks([qp, adv](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) {
        return qxviReconstructCoeffsIntra_H263_1u16s(pp, pb, c, l, 1, qp, adv, 0, 0);
      }, true);
    // Both MPEG-4 paths share these first checks, even though they look at the specification at
    // different times.
    for (int32_t rvlc : {0, 1})
      expectCursorDecoderChecks([qp, rvlc, spec](uint8_t** pp, int32_t* pb, int16_t* c, int32_t* l) {
        return qxviReconstructCoeffsInter_MPEG4_1u16s(pp, pb, c, l, rvlc, 0, spec, qp);
      }, true);
  }
  // Then the quantiser, or for MPEG-4 TCOEF codes the specification, its tag
  // and the quantiser; nothing written, the cursor unmoved.
  QuantSpecMemory intraInv, fwd, inv12;
  ASSERT_EQ(intraInv.init(QuantKind::InvIntra, nullptr, 8), kOk);
  ASSERT_EQ(fwd.init(QuantKind::FwdInter, nullptr, 8), kOk);
  // The upper QP limit comes from the specification's bit depth. At 12 bpp 511 is the largest, so
  // 512 is tried here, while 32 already fails at 8 bpp.
  ASSERT_EQ(inv12.init(QuantKind::InvInter, nullptr, 12), kOk);
  // The cast only gets the pointer past the type system. The call must turn it down by its tag,
  // before using it as an inverse specification.
  const auto* fwdAsInv = reinterpret_cast<const qxvQuantInvSpec*>(fwd.fwd());
  struct Case {
    const char* name;
    Mode mode;
    int qp;
    const qxvQuantInvSpec* spec;
    qxvStatus st;
  } cases[] = {
      {"H.261 inter QP 0", {Kind::H261Inter}, 0, nullptr, qxvStatusBadQuantiser},
      {"H.261 inter QP 32", {Kind::H261Inter}, 32, nullptr, qxvStatusBadQuantiser},
      {"H.261 intra QP 0", {Kind::H261Intra}, 0, nullptr, qxvStatusBadQuantiser},
      {"H.261 intra QP 32", {Kind::H261Intra}, 32, nullptr, qxvStatusBadQuantiser},
      {"H.263 inter QP 0", {Kind::H263Inter}, 0, nullptr, qxvStatusBadQuantiser},
      {"H.263 inter QP 32", {Kind::H263Inter, 1}, 32, nullptr, qxvStatusBadQuantiser},
      {"H.263 intra QP 0", {Kind::H263Intra}, 0, nullptr, qxvStatusBadQuantiser},
      {"H.263 intra QP 32", {Kind::H263AdvIntra, 1}, 32, nullptr, qxvStatusBadQuantiser},
      {"MPEG-4 null spec before QP", {Kind::Mpeg4}, 0, nullptr, qxvStatusMissingPointer},
      {"MPEG-4 intra spec before QP", {Kind::Mpeg4}, 0, intraInv.inv(), qxvStatusTagMismatch},
      {"MPEG-4 forward spec", {Kind::Mpeg4}, 5, fwdAsInv, qxvStatusTagMismatch},
      {"MPEG-4 QP 0", {Kind::Mpeg4}, 0, inv.inv(), qxvStatusBadQuantiser},
      {"MPEG-4 QP 32 at 8 bpp", {Kind::Mpeg4}, 32, inv.inv(), qxvStatusBadQuantiser},
      {"MPEG-4 QP 512 at 12 bpp", {Kind::Mpeg4}, 512, inv12.inv(), qxvStatusBadQuantiser},
  };
  // A valid block (inter 10 10 / 110 ..): the checks must stop before it.
  const std::vector<uint8_t> bytes = {0x27, 0x41, 0x10, 0x00, 0x00, 0x00};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The guarded copy holds codes that could be decoded, so an untouched block, last index and
    // cursor show that the check came before any decoding.
    const Out o = recon(c.mode, bytes, 0, c.qp, c.spec);
    EXPECT_EQ(o.st, c.st);
    EXPECT_EQ(o.c, initialBlock());
    EXPECT_EQ(o.last, 0x1234);
    EXPECT_EQ(o.moved, 0);
  }
  // The bit position comes before the quantiser.
  uint8_t buf[8] = {};
  uint8_t* p = buf;
  // Position 8 is just past the valid range of 0 to 7. The QP of 0 and the null specification in
  // the calls below are wrong as well, so the status shows the order of the checks.
  int32_t pos = 8, last = 0;
  int16_t c[64] = {};
  EXPECT_EQ(qxviReconstructCoeffsInter_H263_1u16s(&p, &pos, c, &last, 0, 0), qxvStatusBadBitPosition);
  EXPECT_EQ(qxviReconstructCoeffsInter_MPEG4_1u16s(&p, &pos, c, &last, 0, 0, nullptr, 0), qxvStatusBadBitPosition);
}

}  // namespace
