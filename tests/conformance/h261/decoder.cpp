#include "conformance/h261/decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

#include "conformance/common/bits.h"
#include "conformance/common/codes.h"
#include "qxvmd.h"

namespace qxvconf::h261 {

namespace {

using common::Code;
using common::kAddrInc;
using common::kCbp;
using common::kMotion;
using common::readCode;

using common::ByteBits;

// MTYPE (H.261 Table 2): flags of the ten types.
enum : int { kIntra = 1, kQuant = 2, kMc = 4, kCbpFlag = 8, kCoeffs = 16, kFil = 32 };
const Code kMtype[] = {{"0001", kIntra | kCoeffs},
                       {"0000001", kIntra | kQuant | kCoeffs},
                       {"1", kCbpFlag | kCoeffs},
                       {"00001", kQuant | kCbpFlag | kCoeffs},
                       {"000000001", kMc},
                       {"00000001", kMc | kCbpFlag | kCoeffs},
                       {"0000000001", kMc | kQuant | kCbpFlag | kCoeffs},
                       {"001", kMc | kFil},
                       {"01", kMc | kFil | kCbpFlag | kCoeffs},
                       {"000001", kMc | kFil | kQuant | kCbpFlag | kCoeffs}};

// A picture: three planes of exactly the picture's size (vectors must stay
// inside it).
struct Picture {
  int w[3] = {}, h[3] = {};
  std::array<std::vector<uint8_t>, 3> data;
  void allocate(int width, int height) {
    for (int p = 0; p < 3; ++p) {
      w[p] = p ? width / 2 : width;
      h[p] = p ? height / 2 : height;
      data[static_cast<size_t>(p)].assign(static_cast<size_t>(w[p]) * static_cast<size_t>(h[p]), 0);
    }
  }
  uint8_t* at(int p, int x, int y) {
    return data[static_cast<size_t>(p)].data() + static_cast<ptrdiff_t>(y) * w[p] + x;
  }
};

constexpr uint32_t kGbsc = 1;  // 0000 0000 0000 0001 (16 bits); PSC is GBSC with GN 0

}  // namespace

struct Decoder::State {
  ByteBits bits;
  int width = 0, height = 0;
  std::shared_ptr<Picture> ref, cur;
  bool allIntra = true;
  std::vector<uint8_t> coded;  // per macroblock of the current picture
};

Decoder::Decoder(Options options) : options_(options), s_(std::make_unique<State>()) {}
Decoder::~Decoder() = default;

void Decoder::open(const std::vector<uint8_t>& data) {
  s_ = std::make_unique<State>();
  s_->bits.assign(data.data(), data.size());
  stats_ = Stats{};
}

bool Decoder::openFile(const std::string& path) {
  std::vector<uint8_t> data;
  if (!readFile(path, data)) return false;
  open(data);
  return true;
}

namespace {

// Moves `b` to the next start code (16 bits 0000 0000 0000 0001 at any bit
// position) at or after its position; false when none is left.
bool findStartCode(ByteBits& b) {
  while (b.pos() + 16 <= b.size()) {
    if (b.peek(16) == kGbsc) return true;
    b.u(1);
  }
  b.seek(b.size());
  return false;
}

// One MVD component (H.261 Table 3): the magnitude code and its sign; the
// vector is the prediction plus the difference, of the two values the code
// stands for the one in -16..15.
Error vectorComponent(ByteBits& b, int pred, int& v) {
  int code = 0;
  if (!readCode(b, kMotion, std::size(kMotion), code)) return Error::corrupt("MVD matches no code");
  if (code != 0 && b.u(1)) code = -code;
  v = pred + code;
  if (v < -16) v += 32;
  if (v > 15) v -= 32;
  return {};
}

}  // namespace

Error Decoder::nextPicture(Frame& out) {
  State& s = *s_;
  ByteBits& b = s.bits;
  // The picture start code: a start code with GN 0.
  for (;;) {
    if (!findStartCode(b)) return Error::endOfStream();
    if (b.peek(20) == (kGbsc << 4)) break;
    b.u(16);  // a GOB outside a picture: passed over
  }
  b.u(20);
  b.u(5);  // TR
  b.u(3);  // split screen, document camera, freeze picture release
  const bool cif = b.u(1) != 0;
  const bool stillOff = b.u(1) != 0;
  b.u(1);  // spare
  while (b.u(1)) b.u(8);  // PEI, PSPARE
  if (b.overrun()) return Error::corrupt("picture header cut short");
  if (!stillOff) return Error::unsupported("still-image mode (HI_RES)");
  const int width = cif ? 352 : 176, height = cif ? 288 : 144;
  if (width != s.width || height != s.height) s.ref.reset();
  s.width = width;
  s.height = height;
  s.cur = std::make_shared<Picture>();
  s.cur->allocate(width, height);
  s.coded.assign(static_cast<size_t>(width / 16) * static_cast<size_t>(height / 16), 0);
  s.allIntra = true;

  // GOBs up to the next picture start code or the end of the data.
  while (findStartCode(b)) {
    if (b.peek(20) == (kGbsc << 4)) break;
    b.u(16);
    const int gn = static_cast<int>(b.u(4));
    const int quant = static_cast<int>(b.u(5));
    while (b.u(1)) b.u(8);  // GEI, GSPARE
    if (b.overrun()) return Error::corrupt("GOB header cut short");
    if (gn > 12 || (!cif && (gn % 2 == 0 || gn > 5)))
      return Error::corrupt("GOB number " + std::to_string(gn) + " in a " + (cif ? "CIF" : "QCIF") + " picture");
    if (quant == 0) return Error::corrupt("GQUANT 0");
    QXVCONF_TRY(decodeGob(gn, quant));
  }

  // Macroblocks not transmitted: copied from the reference.
  CallCounts* calls = &stats_.calls;
  const int mbW = width / 16;
  for (size_t a = 0; a < s.coded.size(); ++a) {
    if (s.coded[a]) continue;
    ++stats_.skipped;
    if (!s.ref) return Error::corrupt("a macroblock not transmitted without a reference picture");
    s.allIntra = false;
    const int mx = static_cast<int>(a) % mbW, my = static_cast<int>(a) / mbW;
    QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviCopy16x16_8u_C1R), calls, s.ref->at(0, 16 * mx, 16 * my), s.ref->w[0],
                       s.cur->at(0, 16 * mx, 16 * my), s.cur->w[0]));
    for (int p = 1; p < 3; ++p)
      QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviCopy8x8_8u_C1R), calls, s.ref->at(p, 8 * mx, 8 * my), s.ref->w[p],
                         s.cur->at(p, 8 * mx, 8 * my), s.cur->w[p]));
  }
  ++stats_.pictures[s.allIntra ? 0 : 1];
  s.ref = s.cur;

  out = Frame{};
  out.width = width;
  out.height = height;
  out.chromaFormat = 1;
  out.bitDepth = 8;
  out.allocate();
  for (int c = 0; c < 3; ++c) {
    const auto& src = s.cur->data[static_cast<size_t>(c)];
    std::copy(src.begin(), src.end(), out.planes[static_cast<size_t>(c)].begin());
  }
  return {};
}

// The macroblocks of GOB `gn`, from its header's end to the next start code
// (or only zero bits).
Error Decoder::decodeGob(int gn, int quant) {
  State& s = *s_;
  ByteBits& b = s.bits;
  CallCounts* calls = &stats_.calls;
  const bool cif = s.width == 352;
  // The GOB's place: 11 x 3 macroblocks; CIF two GOBs a row.
  const int gobX = cif ? 11 * ((gn - 1) % 2) : 0, gobY = 3 * (cif ? (gn - 1) / 2 : (gn - 1) / 2);
  const int mbW = s.width / 16;
  const bool exact = options_.idct != nullptr;
  int mba = 0;             // the last macroblock transmitted (1..33), 0 before the first
  bool prevMc = false;     // it was motion compensated
  int mv[2] = {0, 0};      // its vector
  for (;;) {
    // Only zero bits (a start code, or the padding at the end) end the GOB;
    // no MBA code has more than 7 leading zeros.
    if (b.peek(16) <= kGbsc) break;
    int inc = 0;
    for (;;) {
      if (!readCode(b, kAddrInc, std::size(kAddrInc), inc)) return Error::corrupt("MBA matches no code");
      if (inc != 35) break;  // MBA stuffing
    }
    if (inc == 34) return Error::corrupt("MBA matches no code");
    const bool follows = inc == 1;
    mba += inc;
    if (mba > 33) return Error::corrupt("macroblock address past the GOB");
    int type = 0;
    if (!readCode(b, kMtype, std::size(kMtype), type)) return Error::corrupt("MTYPE matches no code");
    if (type & kQuant) {
      quant = static_cast<int>(b.u(5));
      if (quant == 0) return Error::corrupt("MQUANT 0");
      ++stats_.quantChanges;
    }
    // The vector: the previous macroblock's is the prediction, unless this
    // one starts a row of the GOB, the previous one was not transmitted or
    // had no vector.
    int v[2] = {0, 0};
    if (type & kMc) {
      const bool predicted = follows && prevMc && (mba - 1) % 11 != 0;
      for (int t = 0; t < 2; ++t) QXVCONF_TRY(vectorComponent(b, predicted ? mv[t] : 0, v[t]));
    }
    int cbp = (type & kIntra) ? 63 : 0;
    if (type & kCbpFlag) {
      if (!readCode(b, kCbp, std::size(kCbp), cbp) || cbp == 0) return Error::corrupt("CBP matches no code");
    }
    if (b.overrun()) return Error::corrupt("macroblock header runs past the data");
    const int mx = gobX + (mba - 1) % 11, my = gobY + (mba - 1) / 11;
    uint8_t& coded = s.coded[static_cast<size_t>(my * mbW + mx)];
    if (coded) return Error::corrupt("macroblock transmitted twice");
    coded = 1;

    // Blocks: dequantised coefficients through the library, then the
    // inverse DCT into the residual (or, intra, the samples).
    alignas(16) int16_t res[6][64] = {};
    for (int k = 0; k < 6; ++k) {
      if (!((cbp >> (5 - k)) & 1)) continue;
      ++stats_.codedBlocks;
      alignas(16) qxv16s blk[64];
      qxv32s last = -1;
      if (type & kIntra)
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviReconstructCoeffsIntra_H261_1u16s), calls, b.cursor(), b.bitPos(), blk,
                           &last, quant));
      else
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviReconstructCoeffsInter_H261_1u16s), calls, b.cursor(), b.bitPos(), blk,
                           &last, quant));
      if (b.overrun()) return Error::corrupt("block runs past the data");
      if (exact) {
        std::memcpy(res[k], blk, sizeof blk);
        options_.idct(res[k]);
      } else {
        // The library's inverse DCT takes the block transposed; the count
        // is the last scan position + 1 (zigzag positions up to 9 lie in
        // the 4x4 corner either way).
        alignas(16) qxv16s t[64];
        for (int i = 0; i < 64; ++i) t[8 * (i % 8) + i / 8] = blk[i];
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviDCT8x8Inv_AANTransposed_16s_C1R), calls, t, res[k], 16, last + 1));
      }
    }

    Picture& cur = *s.cur;
    if (type & kIntra) {
      ++stats_.intraMbs;
      for (int k = 0; k < 6; ++k) {
        const int p = k < 4 ? 0 : k - 3;
        const int x = p ? 8 * mx : 16 * mx + 8 * (k & 1), y = p ? 8 * my : 16 * my + 8 * (k >> 1);
        for (int r = 0; r < 8; ++r)
          for (int c = 0; c < 8; ++c)
            *cur.at(p, x + c, y + r) = static_cast<uint8_t>(std::clamp<int>(res[k][8 * r + c], 0, 255));
      }
    } else {
      s.allIntra = false;
      ++stats_.interMbs;
      if (!s.ref) return Error::corrupt("an inter macroblock without a reference picture");
      Picture& ref = *s.ref;
      if (type & kMc) ++stats_.mcMbs;
      if (v[0] || v[1]) ++stats_.nonZeroVectors;
      // Chroma vectors: halved toward zero. Every vector must keep the
      // block inside the reference picture.
      const int cv[2] = {v[0] / 2, v[1] / 2};
      if (16 * mx + v[0] < 0 || 16 * my + v[1] < 0 || 16 * mx + v[0] + 16 > ref.w[0] ||
          16 * my + v[1] + 16 > ref.h[0] || 8 * mx + cv[0] < 0 || 8 * my + cv[1] < 0 ||
          8 * mx + cv[0] + 8 > ref.w[1] || 8 * my + cv[1] + 8 > ref.h[1])
        return Error::corrupt("motion vector (" + std::to_string(v[0]) + ", " + std::to_string(v[1]) +
                              ") points outside the picture");
      const uint8_t* srcY = ref.at(0, 16 * mx + v[0], 16 * my + v[1]);
      const uint8_t* srcC[2] = {ref.at(1, 8 * mx + cv[0], 8 * my + cv[1]), ref.at(2, 8 * mx + cv[0], 8 * my + cv[1])};
      uint8_t* dstY = cur.at(0, 16 * mx, 16 * my);
      uint8_t* dstC[2] = {cur.at(1, 8 * mx, 8 * my), cur.at(2, 8 * mx, 8 * my)};
      const int sy = ref.w[0], sc = ref.w[1];
      if (type & kFil) {
        // The loop filter makes the prediction, block by block, then the
        // residual of the coded blocks is added.
        ++stats_.filterMbs;
        for (int k = 0; k < 6; ++k) {
          const uint8_t* src = k < 4 ? srcY + 8 * (k >> 1) * sy + 8 * (k & 1) : srcC[k - 4];
          uint8_t* dst = k < 4 ? dstY + 8 * (k >> 1) * sy + 8 * (k & 1) : dstC[k - 4];
          const int step = k < 4 ? sy : sc;
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviFilter8x8_H261_8u_C1R), calls, src, step, dst, step));
          if ((cbp >> (5 - k)) & 1)
            QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviAdd8x8_16s8u_C1IRS), calls, res[k], 16, dst, step));
        }
      } else if (cbp == 0) {
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviCopy16x16_8u_C1R), calls, srcY, sy, dstY, sy));
        for (int c = 0; c < 2; ++c)
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviCopy8x8_8u_C1R), calls, srcC[c], sc, dstC[c], sc));
      } else {
        // Full-sample prediction with the residual (zero in blocks not coded).
        alignas(16) int16_t resY[256];
        for (int k = 0; k < 4; ++k)
          for (int r = 0; r < 8; ++r)
            std::memcpy(resY + (8 * (k >> 1) + r) * 16 + 8 * (k & 1), res[k] + 8 * r, 16);
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviMC16x16_8u_C1), calls, srcY, sy, resY, 32, dstY, sy, qxvMC_FF, 0));
        for (int c = 0; c < 2; ++c)
          QXVCONF_TRY(
              invoke(QXVCONF_EXPORT(qxviMC8x8_8u_C1), calls, srcC[c], sc, res[4 + c], 16, dstC[c], sc, qxvMC_FF, 0));
      }
    }
    prevMc = (type & kMc) != 0;
    mv[0] = v[0];
    mv[1] = v[1];
  }
  return {};
}

}  // namespace qxvconf::h261
