#include "conformance/mpeg4/h263_decoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "conformance/common/bits.h"
#include "qxvmd.h"
#include "support/mpeg12_codes.h"

namespace qxvconf::h263 {

namespace {

using common::Code;

using common::ByteBits;

// Reads one code of `table` (codes up to 13 bits); false when none matches.
bool readCode(ByteBits& b, const Code* table, size_t n, int& value) {
  for (int len = 1; len <= 13; ++len) {
    const uint32_t v = b.peek(len);
    for (size_t i = 0; i < n; ++i)
      if (std::strlen(table[i].bits) == static_cast<size_t>(len) && qxvtest::mpeg12::bitsValue(table[i].bits) == v) {
        b.u(len);
        value = table[i].value;
        return true;
      }
  }
  return false;
}

// Macroblock types (MCBPC value = 4 * type + CBPC; -1 stuffing).
enum MbType : int { kInter = 0, kInterQ = 1, kInter4V = 2, kIntra = 3, kIntraQ = 4, kInter4VQ = 5 };

// MCBPC for I pictures.
const Code kMcbpcI[] = {{"1", 4 * kIntra + 0},       {"001", 4 * kIntra + 1},    {"010", 4 * kIntra + 2},
                        {"011", 4 * kIntra + 3},     {"0001", 4 * kIntraQ + 0},  {"000001", 4 * kIntraQ + 1},
                        {"000010", 4 * kIntraQ + 2}, {"000011", 4 * kIntraQ + 3}, {"000000001", -1}};
// MCBPC for P pictures (the last four only with the extended picture type).
const Code kMcbpcP[] = {{"1", 4 * kInter + 0},
                        {"0011", 4 * kInter + 1},
                        {"0010", 4 * kInter + 2},
                        {"000101", 4 * kInter + 3},
                        {"011", 4 * kInterQ + 0},
                        {"0000111", 4 * kInterQ + 1},
                        {"0000110", 4 * kInterQ + 2},
                        {"000000101", 4 * kInterQ + 3},
                        {"010", 4 * kInter4V + 0},
                        {"0000101", 4 * kInter4V + 1},
                        {"0000100", 4 * kInter4V + 2},
                        {"00000101", 4 * kInter4V + 3},
                        {"00011", 4 * kIntra + 0},
                        {"00000100", 4 * kIntra + 1},
                        {"00000011", 4 * kIntra + 2},
                        {"0000011", 4 * kIntra + 3},
                        {"000100", 4 * kIntraQ + 0},
                        {"000000100", 4 * kIntraQ + 1},
                        {"000000011", 4 * kIntraQ + 2},
                        {"000000010", 4 * kIntraQ + 3},
                        {"000000001", -1},
                        {"00000000010", 4 * kInter4VQ + 0},
                        {"0000000001100", 4 * kInter4VQ + 1},
                        {"0000000001110", 4 * kInter4VQ + 2},
                        {"0000000001111", 4 * kInter4VQ + 3}};
// CBPY, the intra meaning (bit 3 block 0 ... bit 0 block 3); inter blocks
// take 15 minus it.
const Code kCbpy[] = {{"0011", 0},  {"00101", 1}, {"00100", 2}, {"1001", 3},   {"00011", 4}, {"0111", 5},
                      {"000010", 6}, {"1011", 7}, {"00010", 8}, {"000011", 9}, {"0101", 10}, {"1010", 11},
                      {"0100", 12}, {"1000", 13}, {"0110", 14}, {"11", 15}};
// MVD magnitudes in half samples (a sign bit, 1 negative, follows each but
// 0).
const Code kMvd[] = {{"1", 0},           {"01", 1},          {"001", 2},         {"0001", 3},
                     {"000011", 4},      {"0000101", 5},     {"0000100", 6},     {"0000011", 7},
                     {"000001011", 8},   {"000001010", 9},   {"000001001", 10},  {"0000010001", 11},
                     {"0000010000", 12}, {"0000001111", 13}, {"0000001110", 14}, {"0000001101", 15},
                     {"0000001100", 16}, {"0000001011", 17}, {"0000001010", 18}, {"0000001001", 19},
                     {"0000001000", 20}, {"0000000111", 21}, {"0000000110", 22}, {"0000000101", 23},
                     {"0000000100", 24}, {"00000000111", 25}, {"00000000110", 26}, {"00000000101", 27},
                     {"00000000100", 28}, {"00000000011", 29}, {"00000000010", 30}, {"000000000011", 31},
                     {"000000000010", 32}};

// Modified quantisation: the new quantiser after a 2-bit DQUANT (second bit
// 0 or 1) from the current one, and the chroma quantiser of each luma one.
constexpr std::array<std::array<uint8_t, 32>, 2> kModQuant = {
    {{0, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28},
     {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31, 31, 31,
      26}}};
constexpr std::array<uint8_t, 32> kChromaQuant = {0,  1,  2,  3,  4,  5,  6,  6,  7,  8,  8,  9,  9,  10, 10, 11,
                                                  11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 14, 14, 15, 15, 15, 15};

// A picture buffer: the macroblock grid with a margin that holds the edge
// samples repeated (references), wide enough for any clamped vector.
struct Picture {
  static constexpr int kMargin = 32;
  int w[3] = {}, h[3] = {}, stride[3] = {};
  int width = 0, height = 0;  // the displayed picture
  std::array<std::vector<uint8_t>, 3> data;
  void allocate(int mbW, int mbH) {
    for (int p = 0; p < 3; ++p) {
      w[p] = 16 * mbW / (p ? 2 : 1);
      h[p] = 16 * mbH / (p ? 2 : 1);
      stride[p] = w[p] + 2 * kMargin;
      data[static_cast<size_t>(p)].assign(static_cast<size_t>(stride[p]) * static_cast<size_t>(h[p] + 2 * kMargin),
                                          0);
    }
  }
  uint8_t* at(int p, int x, int y) {
    return data[static_cast<size_t>(p)].data() + static_cast<ptrdiff_t>(y + kMargin) * stride[p] + x + kMargin;
  }
  // Repeats the edge samples into the margin.
  void pad() {
    for (int p = 0; p < 3; ++p) {
      for (int y = 0; y < h[p]; ++y) {
        uint8_t* row = at(p, 0, y);
        std::memset(row - kMargin, row[0], kMargin);
        std::memset(row + w[p], row[w[p] - 1], kMargin);
      }
      for (int y = 1; y <= kMargin; ++y) {
        std::memcpy(at(p, -kMargin, -y), at(p, -kMargin, 0), static_cast<size_t>(stride[p]));
        std::memcpy(at(p, -kMargin, h[p] - 1 + y), at(p, -kMargin, h[p] - 1), static_cast<size_t>(stride[p]));
      }
    }
  }
};

struct Vec {
  int x = 0, y = 0;
  bool operator==(const Vec&) const = default;
};

int median(int a, int b, int c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// A vector whose reference block (size wide and tall at (x, y), one more
// column and row for the half sample) lies wholly outside a plane of
// dims (pw, ph) reads only repeated edge samples; it is moved to the nearest
// such position inside the margin, which reads the same samples.
Vec clampVec(Vec v, int x, int y, int size, int pw, int ph) {
  const auto one = [&](int c, int pos, int dim) {
    int whole = c >> 1;
    const int frac = c & 1;
    whole = std::clamp(pos + whole, -(size + 1), dim) - pos;
    return 2 * whole + frac;
  };
  return {one(v.x, x, pw), one(v.y, y, ph)};
}

// Per-macroblock results of the parse.
struct Mb {
  bool coded = false;  // COD = 0
  bool intra = false;
  bool fourV = false;
  int qp = 0;
  int cbp = 0;  // bit 5 block 0 ... bit 0 block 5
  Vec chroma;
};

// What intra prediction of advanced intra coding keeps of a block: DC, first
// row and first column (raster order), when the block is intra.
struct AicBlock {
  bool valid = false;
  int16_t dc = 0;
  std::array<int16_t, 8> row{}, col{};
};

struct Header {
  int type = 0;  // 0 I, 1 P
  int width = 0, height = 0;
  bool plus = false, umv = false, ap = false, aic = false, df = false, ss = false, mq = false;
  int rtype = 0;
  int quant = 0;
};

// The options of the extended picture type, kept for the pictures that do
// not repeat them.
struct OpType {
  bool have = false;
  int format = 0;
  bool customPcf = false, umv = false, ap = false, aic = false, df = false, ss = false, mq = false;
  int customW = 0, customH = 0;
};

}  // namespace

struct Decoder::State {
  std::vector<uint8_t> data;
  std::vector<size_t> starts;  // picture start codes
  size_t next = 0;
  bool ended = false;
  OpType op;
  std::shared_ptr<Picture> ref;
};

Decoder::Decoder(Options options) : options_(options), s_(std::make_unique<State>()) {}
Decoder::~Decoder() = default;

void Decoder::open(const std::vector<uint8_t>& data) {
  *s_ = State{};
  s_->data = data;
  stats_ = Stats{};
  // Picture start codes are byte aligned: 0000 0000 0000 0000 1000 00.
  for (size_t k = 0; k + 2 < data.size(); ++k)
    if (data[k] == 0 && data[k + 1] == 0 && (data[k + 2] & 0xFC) == 0x80) s_->starts.push_back(k);
}

bool Decoder::openFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  open(std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()));
  return true;
}

Error Decoder::nextPicture(Frame& out) {
  State& s = *s_;
  if (s.ended) return Error::endOfStream();
  if (s.next >= s.starts.size()) {
    s.ended = true;
    if (s.starts.empty()) return Error::corrupt("no picture start code");
    return Error::endOfStream();
  }
  const size_t from = s.starts[s.next], to = s.next + 1 < s.starts.size() ? s.starts[s.next + 1] : s.data.size();
  ++s.next;
  const std::vector<uint8_t> bytes(s.data.begin() + static_cast<long>(from), s.data.begin() + static_cast<long>(to));
  const Error e = decodePicture(bytes);
  if (e) {
    s.ended = true;
    return e;
  }
  Picture& p = *s.ref;
  out = Frame{};
  out.width = p.width;
  out.height = p.height;
  out.chromaFormat = 1;
  out.bitDepth = 8;
  out.allocate();
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < out.planeHeight(c); ++y)
      for (int x = 0; x < out.planeWidth(c); ++x)
        out.planes[static_cast<size_t>(c)][static_cast<size_t>(y * out.planeWidth(c) + x)] = *p.at(c, x, y);
  return {};
}

namespace {

// The picture header up to and including PEI/PSUPP.
Error parseHeader(ByteBits& b, Header& h, OpType& op) {
  if (b.u(22) != 0x20) return Error::corrupt("picture start code");
  b.u(8);  // TR
  if (b.u(1) != 1 || b.u(1) != 0) return Error::corrupt("PTYPE marker bits");
  b.u(3);  // split screen, document camera, freeze picture release
  const int format = static_cast<int>(b.u(3));
  static const int kSizes[6][2] = {{0, 0}, {128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}};
  if (format == 0 || format == 6) return Error::corrupt("source format " + std::to_string(format));
  if (format != 7) {
    h.type = static_cast<int>(b.u(1));
    h.umv = b.u(1) != 0;
    const bool sac = b.u(1) != 0;
    h.ap = b.u(1) != 0;
    const bool pb = b.u(1) != 0;
    if (sac) return Error::unsupported("syntax-based arithmetic coding");
    if (pb) return Error::unsupported("PB frames");
    if (h.umv) return Error::unsupported("unrestricted vectors without the extended picture type");
    h.width = kSizes[format][0];
    h.height = kSizes[format][1];
  } else {
    h.plus = true;
    const int ufep = static_cast<int>(b.u(3));
    if (ufep == 1) {
      op.format = static_cast<int>(b.u(3));
      op.customPcf = b.u(1) != 0;
      op.umv = b.u(1) != 0;
      const bool sac = b.u(1) != 0;
      op.ap = b.u(1) != 0;
      op.aic = b.u(1) != 0;
      op.df = b.u(1) != 0;
      op.ss = b.u(1) != 0;
      const bool rps = b.u(1) != 0, isd = b.u(1) != 0, aiv = b.u(1) != 0;
      op.mq = b.u(1) != 0;
      if (b.u(4) != 8) return Error::corrupt("OPPTYPE marker bits");
      if (sac) return Error::unsupported("syntax-based arithmetic coding");
      if (rps) return Error::unsupported("reference picture selection");
      if (isd) return Error::unsupported("independent segment decoding");
      if (aiv) return Error::unsupported("alternative inter VLC (Annex S)");
      if (op.format == 0 || op.format == 7) return Error::corrupt("source format " + std::to_string(op.format));
      op.customW = op.customH = 0;
      op.have = true;
    } else if (ufep != 0) {
      return Error::corrupt("UFEP " + std::to_string(ufep));
    }
    if (!op.have) return Error::corrupt("extended picture type without its options");
    const int ptype = static_cast<int>(b.u(3));
    const bool rpr = b.u(1) != 0, rru = b.u(1) != 0;
    h.rtype = static_cast<int>(b.u(1));
    if (b.u(3) != 1) return Error::corrupt("MPPTYPE marker bits");
    if (ptype == 2) return Error::unsupported("improved PB frames");
    if (ptype == 3) return Error::unsupported("B pictures");
    if (ptype == 4 || ptype == 5) return Error::unsupported("EI and EP pictures");
    if (ptype > 5) return Error::corrupt("picture type " + std::to_string(ptype));
    if (rpr) return Error::unsupported("reference picture resampling");
    if (rru) return Error::unsupported("reduced-resolution update");
    h.type = ptype;
    h.umv = op.umv;
    h.ap = op.ap;
    h.aic = op.aic;
    h.df = op.df;
    h.ss = op.ss;
    h.mq = op.mq;
    if (b.u(1)) return Error::unsupported("continuous presence multipoint");
    if (op.format == 6) {
      if (ufep == 1) {
        const int par = static_cast<int>(b.u(4));
        const int pwi = static_cast<int>(b.u(9));
        if (b.u(1) != 1) return Error::corrupt("CPFMT marker bit");
        const int phi = static_cast<int>(b.u(9));
        if (par == 15) b.u(16);  // EPAR
        op.customW = (pwi + 1) * 4;
        op.customH = phi * 4;
      }
      if (op.customW == 0 || op.customH == 0) return Error::corrupt("custom picture format without its size");
      h.width = op.customW;
      h.height = op.customH;
    } else {
      h.width = kSizes[op.format][0];
      h.height = kSizes[op.format][1];
    }
    if (op.customPcf) {
      if (ufep == 1) b.u(8);  // CPCFC
      b.u(2);                 // ETR
    }
    if (ufep == 1 && h.umv && b.u(1) == 0) b.u(1);  // UUI
    if (ufep == 1 && h.ss) {
      const int sss = static_cast<int>(b.u(2));
      if (sss & 2) return Error::unsupported("rectangular slices");
      if (sss & 1) return Error::unsupported("arbitrary slice ordering");
    }
  }
  h.quant = static_cast<int>(b.u(5));
  if (h.quant == 0) return Error::corrupt("PQUANT 0");
  if (!h.plus && b.u(1)) return Error::unsupported("continuous presence multipoint");
  while (b.u(1)) {  // PEI, PSUPP
    b.u(8);
    if (b.overrun()) return Error::corrupt("picture header cut short");
  }
  if (b.overrun()) return Error::corrupt("picture header cut short");
  if (h.width == 0 || h.height == 0 || h.width > 2048 || h.height > 1152)
    return Error::unsupported("picture size " + std::to_string(h.width) + "x" + std::to_string(h.height));
  if (h.width % 16 || h.height % 16) return Error::unsupported("picture sizes that are not multiples of 16");
  return {};
}

}  // namespace

namespace {

// True when a GOB or slice start code (16 zero bits and a one) follows,
// directly or after zero stuffing up to the byte boundary; consumes the
// stuffing and the code.
bool takeStartCode(ByteBits& b) {
  if (b.peek(17) == 1) {
    b.u(17);
    return true;
  }
  const int k = b.toByte() % 8;
  if (k && b.peek(k) == 0 && (b.peek(k + 17) & 0x1FFFFu) == 1) {
    b.u(k + 17);
    return true;
  }
  return false;
}

// Vectors beyond this many half samples are refused (no picture the decoder
// takes is that large).
constexpr int kMaxVector = 8192;

// The largest raster index holding a nonzero coefficient, -1 for none.
int rasterLast(const int16_t* blk) {
  for (int i = 63; i >= 0; --i)
    if (blk[i]) return i;
  return -1;
}

}  // namespace

Error Decoder::decodePicture(const std::vector<uint8_t>& bytes) {
  State& s = *s_;
  CallCounts* calls = &stats_.calls;
  ByteBits b(bytes);
  Header h;
  QXVCONF_TRY(parseHeader(b, h, s.op));
  const bool inter = h.type == 1;
  if (inter && !s.ref) return Error::corrupt("a P picture without a reference");
  if (inter && (s.ref->width != h.width || s.ref->height != h.height))
    return Error::unsupported("a picture size change at a P picture");
  stats_.ap |= h.ap;
  stats_.umv |= h.umv;
  stats_.aic |= h.aic;
  stats_.mq |= h.mq;
  stats_.loop |= h.df;
  stats_.ss |= h.ss;
  const bool umvPlus = h.plus && h.umv;
  const int mbW = h.width / 16, mbH = h.height / 16, total = mbW * mbH;
  const int gobRows = h.height <= 400 ? 1 : (h.height <= 800 ? 2 : 4);
  int mbaLen = 14;
  {
    static const int kMax[] = {47, 98, 395, 1583, 6335, 9215}, kLen[] = {6, 7, 9, 11, 13, 14};
    for (int i = 0; i < 6; ++i)
      if (total - 1 <= kMax[i]) {
        mbaLen = kLen[i];
        break;
      }
  }
  // In slice-structured pictures the first slice's header follows: marker
  // bit, macroblock address 0, marker bit.
  if (h.ss) {
    if (b.u(1) != 1) return Error::corrupt("first slice marker bit (SEPB1)");
    if (b.u(mbaLen) != 0) return Error::corrupt("first slice not at macroblock 0");
    if (b.u(1) != 1) return Error::corrupt("first slice marker bit after MBA");
  }
  const bool exact = options_.idct != nullptr;
  const bool twoPass = options_.twoPass;
  const size_t n = static_cast<size_t>(total);

  std::vector<Mb> mbs(n);
  std::vector<Vec> mv(4 * n);  // per 8x8 luma block, raster order of blocks
  const auto vecAt = [&](int bx, int by) -> Vec& { return mv[static_cast<size_t>(by * 2 * mbW + bx)]; };
  // The vectors as the look-ahead parse finds them (Options::
  // lookAheadRightVector); kept only with that option.
  std::vector<Vec> mvAhead(options_.lookAheadRightVector ? 4 * n : 0);
  const auto aheadAt = [&](int bx, int by) -> Vec& { return mvAhead[static_cast<size_t>(by * 2 * mbW + bx)]; };
  std::vector<std::array<int16_t, 64>> coef(6 * n);
  std::vector<int> count(6 * n, -1);  // the inverse DCT's count; -1: no residual
  std::vector<AicBlock> aicY(4 * n), aicC(2 * n);

  int quant = h.quant;
  int sliceStart = 0;  // the first macroblock of the current slice or GOB

  // A macroblock of the picture that is decoded and lies in the current
  // slice or GOB (cur: the address being decoded).
  const auto usable = [&](int mx, int my, int cur) {
    if (mx < 0 || my < 0 || mx >= mbW || my >= mbH) return false;
    const int a = my * mbW + mx;
    return a >= sliceStart && a <= cur;
  };
  // The vector prediction of block k (0 for a one-vector macroblock): the
  // median of the left, above and above-right candidates; zero for a left
  // one outside; above the slice the left one alone; zero for an above-right
  // one outside. Intra and skipped macroblocks hold zero vectors.
  // With ahead, the look-ahead parse's prediction: its own vectors of this
  // macroblock, and for a one-vector macroblock on the left the look-ahead
  // vector when that one was itself looked ahead at (not the first of its
  // row), else zero.
  const auto predict = [&](int addr, int k, bool ahead = false) -> Vec {
    const int mx = addr % mbW, my = addr / mbW;
    const int bx = 2 * mx + (k & 1), by = 2 * my + (k >> 1);
    static const int kOff[4] = {2, 1, 1, -1};
    const auto avail = [&](int x, int y) { return x >= 0 && x < 2 * mbW && y >= 0 && usable(x >> 1, y >> 1, addr); };
    const auto at = [&](int x, int y) -> Vec {
      if (!ahead) return vecAt(x, y);
      if ((x >> 1) == mx && (y >> 1) == my) return aheadAt(x, y);
      const Mb& left = mbs[static_cast<size_t>(addr - 1)];
      if ((x >> 1) == mx - 1 && (y >> 1) == my && (x & 1) && left.coded && !left.intra && !left.fourV)
        return mx - 1 > 0 ? aheadAt(x, y) : Vec{};
      return vecAt(x, y);
    };
    const Vec a = avail(bx - 1, by) ? at(bx - 1, by) : Vec{};
    if (!avail(bx, by - 1)) return a;
    const Vec u = at(bx, by - 1);
    const Vec c = avail(bx + kOff[k], by - 1) ? at(bx + kOff[k], by - 1) : Vec{};
    return {median(a.x, u.x, c.x), median(a.y, u.y, c.y)};
  };
  // One vector component from its prediction: the version-1 code with its
  // wrap into -32..31 half samples, or the unlimited code.
  const auto component = [&](int pred, int& out) -> Error {
    if (umvPlus) {
      if (b.u(1)) {
        out = pred;
        return {};
      }
      int code = 2 + static_cast<int>(b.u(1));
      while (b.u(1)) {
        code = 2 * code + static_cast<int>(b.u(1));
        if (code >= 32768) return Error::corrupt("vector difference longer than 15 bits");
      }
      const int mag = code >> 1;
      out = code & 1 ? pred - mag : pred + mag;
      if (out < -kMaxVector || out > kMaxVector) return Error::corrupt("motion vector out of range");
      return {};
    }
    int m = 0;
    if (!readCode(b, kMvd, std::size(kMvd), m)) return Error::corrupt("MVD matches no code");
    if (m && b.u(1)) m = -m;
    out = ((pred + m + 32) & 63) - 32;
    return {};
  };
  // Intra prediction of advanced intra coding for block k of macroblock
  // addr, on reconstructed coefficients: mode 0 the DC from the mean of the
  // left and above DCs (either alone, or 1024), mode 1 DC and first row from
  // above, mode 2 DC and first column from the left (1024 and nothing
  // without that neighbour); the DC then clipped at 0 and made odd.
  const auto aicPredict = [&](int addr, int k, int16_t* blk, int mode) {
    const int mx = addr % mbW, my = addr / mbW;
    AicBlock *self, *left = nullptr, *up = nullptr;
    if (k < 4) {
      const int bx = 2 * mx + (k & 1), by = 2 * my + (k >> 1);
      const auto at = [&](int x, int y) { return &aicY[static_cast<size_t>(y * 2 * mbW + x)]; };
      self = at(bx, by);
      if (bx > 0 && usable((bx - 1) >> 1, my, addr)) left = at(bx - 1, by);
      if (by > 0 && usable(mx, (by - 1) >> 1, addr)) up = at(bx, by - 1);
    } else {
      const auto at = [&](int x, int y) { return &aicC[static_cast<size_t>((k - 4) * total + y * mbW + x)]; };
      self = at(mx, my);
      if (usable(mx - 1, my, addr)) left = at(mx - 1, my);
      if (usable(mx, my - 1, addr)) up = at(mx, my - 1);
    }
    const bool la = left && left->valid, ua = up && up->valid;
    int pred = 1024;
    if (mode == 0) {
      if (la && ua)
        pred = (left->dc + up->dc) >> 1;
      else if (la)
        pred = left->dc;
      else if (ua)
        pred = up->dc;
    } else if (mode == 1) {
      if (ua) {
        pred = up->dc;
        for (int i = 1; i < 8; ++i) blk[i] = static_cast<int16_t>(blk[i] + up->row[static_cast<size_t>(i)]);
      }
    } else if (la) {
      pred = left->dc;
      for (int i = 1; i < 8; ++i) blk[8 * i] = static_cast<int16_t>(blk[8 * i] + left->col[static_cast<size_t>(i)]);
    }
    const int dc = blk[0] + pred;
    blk[0] = static_cast<int16_t>(dc < 0 ? 0 : (dc | 1));
    self->valid = true;
    self->dc = blk[0];
    for (int i = 1; i < 8; ++i) {
      self->row[static_cast<size_t>(i)] = blk[i];
      self->col[static_cast<size_t>(i)] = blk[8 * i];
    }
  };

  // Parse: headers, vectors and coefficient blocks of every macroblock.
  for (int addr = 0; addr < total; ++addr) {
    const int mx = addr % mbW, my = addr / mbW;
    if (addr > 0 && (h.ss || (mx == 0 && my % gobRows == 0)) && takeStartCode(b)) {
      if (h.ss) {
        if (b.u(1) != 1) return Error::corrupt("slice header marker bit (SEPB1)");
        const int mba = static_cast<int>(b.u(mbaLen));
        if (total > 1583 && b.u(1) != 1) return Error::corrupt("slice header marker bit (SEPB2)");
        const int squant = static_cast<int>(b.u(5));
        if (b.u(1) != 1) return Error::corrupt("slice header marker bit (SEPB3)");
        b.u(2);  // GFID
        if (mba != addr)
          return Error::corrupt("slice at macroblock " + std::to_string(mba) + " where " + std::to_string(addr) +
                                " was due");
        if (squant == 0) return Error::corrupt("SQUANT 0");
        quant = squant;
      } else {
        const int gn = static_cast<int>(b.u(5));
        if (gn != my / gobRows) return Error::corrupt("GOB number " + std::to_string(gn) + " out of order");
        b.u(2);  // GFID
        quant = static_cast<int>(b.u(5));
        if (quant == 0) return Error::corrupt("GQUANT 0");
      }
      sliceStart = addr;
      ++stats_.segments;
    }
    Mb& m = mbs[static_cast<size_t>(addr)];
    int mcbpc = -1;
    bool skipped = false;
    for (;;) {
      if (inter && b.u(1)) {
        skipped = true;
        break;
      }
      if (!readCode(b, inter ? kMcbpcP : kMcbpcI, inter ? std::size(kMcbpcP) : std::size(kMcbpcI), mcbpc))
        return Error::corrupt("MCBPC matches no code");
      if (mcbpc >= 0) break;
      if (b.overrun()) return Error::corrupt("macroblock stuffing past the picture");
    }
    if (b.overrun()) return Error::corrupt("picture data cut short");
    m.qp = quant;
    if (skipped) {
      ++stats_.skipped;
      continue;  // vectors stay zero
    }
    m.coded = true;
    const int type = mcbpc >> 2;
    if (type == kInter4VQ && !h.plus) return Error::corrupt("INTER4V+Q without the extended picture type");
    m.intra = type == kIntra || type == kIntraQ;
    m.fourV = type == kInter4V || type == kInter4VQ;
    if (m.fourV && !h.ap && !h.df) return Error::corrupt("four vectors without advanced prediction or deblocking");
    int intraMode = 0;
    if (m.intra && h.aic && b.u(1)) intraMode = b.u(1) ? 2 : 1;
    int cbpy = 0;
    if (!readCode(b, kCbpy, std::size(kCbpy), cbpy)) return Error::corrupt("CBPY matches no code");
    if (!m.intra) cbpy = 15 - cbpy;
    m.cbp = (cbpy << 2) | (mcbpc & 3);
    if (type == kInterQ || type == kIntraQ || type == kInter4VQ) {
      if (h.mq) {
        if (b.u(1)) {
          quant = kModQuant[b.u(1)][static_cast<size_t>(quant)];
        } else {
          quant = static_cast<int>(b.u(5));
          if (quant == 0) return Error::corrupt("DQUANT to quantiser 0");
        }
      } else {
        static const int kDq[4] = {-1, -2, 1, 2};
        quant += kDq[b.u(2)];
        if (quant < 1 || quant > 31) return Error::corrupt("DQUANT leaves 1..31");
      }
      ++stats_.quantChanges;
    }
    m.qp = quant;
    if (m.intra) {
      ++stats_.intraMbs;
      if (intraMode) ++stats_.acPredicted;
    } else {
      const int nv = m.fourV ? 4 : 1;
      Vec sum;
      for (int k = 0; k < nv; ++k) {
        const Vec p = predict(addr, k);
        Vec v;
        QXVCONF_TRY(component(p.x, v.x));
        QXVCONF_TRY(component(p.y, v.y));
        if (umvPlus && v.x - p.x == 1 && v.y - p.y == 1 && b.u(1) != 1)
          return Error::corrupt("start code emulation bit after the vector difference (1, 1)");
        for (int j = 0; j < 4; ++j)
          if (m.fourV ? j == k : true) vecAt(2 * mx + (j & 1), 2 * my + (j >> 1)) = v;
        if (!mvAhead.empty()) {
          // The same differences on the look-ahead's prediction (the
          // version-1 code wraps into -32..31 half samples).
          const Vec q = predict(addr, k, true);
          Vec w{q.x + v.x - p.x, q.y + v.y - p.y};
          if (!umvPlus) w = {((w.x + 32) & 63) - 32, ((w.y + 32) & 63) - 32};
          for (int j = 0; j < 4; ++j)
            if (m.fourV ? j == k : true) aheadAt(2 * mx + (j & 1), 2 * my + (j >> 1)) = w;
        }
        sum.x += v.x;
        sum.y += v.y;
      }
      if (m.fourV) {
        // The sum of the four vectors in sixteenths of a chroma sample,
        // rounded to the nearest half sample.
        static const int kRound[16] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2};
        m.chroma = {kRound[sum.x & 15] + ((sum.x >> 3) & ~1), kRound[sum.y & 15] + ((sum.y >> 3) & ~1)};
        ++stats_.inter4vMbs;
      } else {
        // Half the vector, quarter positions to the half sample.
        m.chroma = {(sum.x >> 1) | (sum.x & 1), (sum.y >> 1) | (sum.y & 1)};
        ++stats_.interMbs;
      }
    }
    const int qc = h.mq ? kChromaQuant[static_cast<size_t>(quant)] : quant;
    for (int k = 0; k < 6; ++k) {
      const bool coded = (m.cbp >> (5 - k)) & 1;
      const int q = k < 4 ? quant : qc;
      const size_t bi = 6 * static_cast<size_t>(addr) + static_cast<size_t>(k);
      int16_t* blk = coef[bi].data();
      std::fill(blk, blk + 64, int16_t{0});
      qxv32s last = -1;
      if (m.intra && h.aic) {
        const qxv32s scan = intraMode == 1 ? 2 : (intraMode == 2 ? 1 : 0);
        if (coded && !twoPass) {
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviReconstructCoeffsIntra_H263_1u16s), calls, b.cursor(), b.bitPos(), blk,
                             &last, 1, q, 1, scan, h.mq ? 1 : 0));
        } else if (coded) {
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviDecodeCoeffsIntra_H263_1u16s), calls, b.cursor(), b.bitPos(), blk, &last,
                             1, h.mq ? 1 : 0, scan));
          const int rl = rasterLast(blk);
          if (rl >= 0)
            QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantInvIntra_H263_16s_C1I), calls, blk, rl, q, 1, h.mq ? 1 : 0));
        }
        aicPredict(addr, k, blk, intraMode);
        count[bi] = 64;  // the prediction fills the first row or column
      } else if (m.intra) {
        if (!twoPass) {
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviReconstructCoeffsIntra_H263_1u16s), calls, b.cursor(), b.bitPos(), blk,
                             &last, coded ? 1 : 0, q, 0, 0, h.mq ? 1 : 0));
        } else {
          qxv16s dc = 0;
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviDecodeDCIntra_H263_1u16s), calls, b.cursor(), b.bitPos(), &dc));
          blk[0] = dc;
          last = 0;
          if (coded)
            QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviDecodeCoeffsIntra_H263_1u16s), calls, b.cursor(), b.bitPos(), blk,
                               &last, 0, h.mq ? 1 : 0, 0));
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantInvIntra_H263_16s_C1I), calls, blk, std::max(0, rasterLast(blk)),
                             q, 0, h.mq ? 1 : 0));
        }
        count[bi] = last + 1;
      } else if (coded) {
        if (!twoPass) {
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviReconstructCoeffsInter_H263_1u16s), calls, b.cursor(), b.bitPos(), blk,
                             &last, q, h.mq ? 1 : 0));
        } else {
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviDecodeCoeffsInter_H263_1u16s), calls, b.cursor(), b.bitPos(), blk, &last,
                             h.mq ? 1 : 0, 0));
          const int rl = rasterLast(blk);
          if (rl >= 0) QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantInvInter_H263_16s_C1I), calls, blk, rl, q, h.mq ? 1 : 0));
        }
        count[bi] = last + 1;
      }
      if (!b.cursorSane() || b.overrun()) return Error::corrupt("block runs past the picture");
    }
  }

  // Reconstruction: inverse DCT, prediction (overlapped with advanced
  // prediction) and residual.
  auto cur = std::make_shared<Picture>();
  cur->allocate(mbW, mbH);
  cur->width = h.width;
  cur->height = h.height;
  const qxv32s rnd = h.rtype;
  for (int addr = 0; addr < total; ++addr) {
    const Mb& m = mbs[static_cast<size_t>(addr)];
    const int mx = addr % mbW, my = addr / mbW;
    alignas(16) int16_t out[6][64] = {};
    bool has[6] = {};
    for (int k = 0; k < 6; ++k) {
      const size_t bi = 6 * static_cast<size_t>(addr) + static_cast<size_t>(k);
      if (count[bi] < 0) continue;
      has[k] = true;
      if (exact) {
        std::memcpy(out[k], coef[bi].data(), sizeof out[k]);
        options_.idct(out[k]);
      } else {
        // The library's inverse DCT takes transposed blocks.
        alignas(16) qxv16s t[64];
        for (int i = 0; i < 64; ++i) t[8 * (i % 8) + i / 8] = coef[bi][static_cast<size_t>(i)];
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviDCT8x8Inv_AANTransposed_16s_C1R), calls, t, out[k], 16, count[bi]));
      }
    }
    if (m.intra) {
      for (int k = 0; k < 6; ++k) {
        const int p = k < 4 ? 0 : k - 3;
        const int x0 = p ? 8 * mx : 16 * mx + 8 * (k & 1), y0 = p ? 8 * my : 16 * my + 8 * (k >> 1);
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x)
            *cur->at(p, x0 + x, y0 + y) = static_cast<uint8_t>(std::clamp<int>(out[k][8 * y + x], 0, 255));
      }
      continue;
    }
    Picture& r = *s.ref;
    const auto type = [](Vec v) { return static_cast<qxvMCType>(((v.x & 1) << 3) | ((v.y & 1) << 2)); };
    const auto hpel = [](Vec v) { return static_cast<qxv32s>((v.x & 1) | ((v.y & 1) << 1)); };
    const auto mv16 = [](Vec v) { return qxvMotionVector16{static_cast<qxv16s>(v.x), static_cast<qxv16s>(v.y)}; };
    if (h.ap || m.fourV) {
      for (int k = 0; k < 4; ++k) {
        const int bx = 2 * mx + (k & 1), by = 2 * my + (k >> 1);
        const int x0 = 8 * bx, y0 = 8 * by;
        uint8_t* dst = cur->at(0, x0, y0);
        const Vec c = vecAt(bx, by);
        if (h.ap) {
          // Neighbour vectors: the neighbouring block's, the current one's
          // for a neighbour outside the picture or intra, and for "below"
          // in the lower blocks.
          const auto neighbour = [&](int nx, int ny) -> Vec {
            if (nx < 0 || ny < 0 || nx >= 2 * mbW || ny >= 2 * mbH) return c;
            if (mbs[static_cast<size_t>((ny >> 1) * mbW + (nx >> 1))].intra) return c;
            return vecAt(nx, ny);
          };
          Vec right = neighbour(bx + 1, by);
          if (!mvAhead.empty() && (k & 1) && mx + 1 < mbW && !mbs[static_cast<size_t>(addr + 1)].intra)
            right = aheadAt(bx + 1, by);
          const Vec nb[5] = {c, neighbour(bx - 1, by), right, neighbour(bx, by - 1),
                             k >= 2 ? c : vecAt(bx, by + 1)};
          qxvMotionVector16 v[5];
          for (int i = 0; i < 5; ++i) v[i] = mv16(clampVec(nb[i], x0, y0, 8, r.w[0], r.h[0]));
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviOBMC8x8HP_MPEG4_8u_C1R), calls, r.at(0, x0, y0), r.stride[0], dst,
                             cur->stride[0], &v[0], &v[1], &v[2], &v[3], &v[4], rnd));
          if (has[k])
            QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviAdd8x8_16s8u_C1IRS), calls, out[k], 16, dst, cur->stride[0]));
          continue;
        }
        const Vec v = clampVec(c, x0, y0, 8, r.w[0], r.h[0]);
        const uint8_t* src = r.at(0, x0 + (v.x >> 1), y0 + (v.y >> 1));
        if (has[k])
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviMC8x8_8u_C1), calls, src, r.stride[0], out[k], 16, dst, cur->stride[0],
                             type(v), rnd));
        else
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviCopy8x8HP_8u_C1R), calls, src, r.stride[0], dst, cur->stride[0], hpel(v),
                             rnd));
      }
    } else {
      const Vec v = clampVec(vecAt(2 * mx, 2 * my), 16 * mx, 16 * my, 16, r.w[0], r.h[0]);
      const uint8_t* src = r.at(0, 16 * mx + (v.x >> 1), 16 * my + (v.y >> 1));
      uint8_t* dst = cur->at(0, 16 * mx, 16 * my);
      if (has[0] || has[1] || has[2] || has[3]) {
        alignas(16) int16_t res[256];
        for (int k = 0; k < 4; ++k)
          for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) res[(8 * (k >> 1) + y) * 16 + 8 * (k & 1) + x] = out[k][8 * y + x];
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviMC16x16_8u_C1), calls, src, r.stride[0], res, 32, dst, cur->stride[0],
                           type(v), rnd));
      } else {
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviCopy16x16HP_8u_C1R), calls, src, r.stride[0], dst, cur->stride[0],
                           hpel(v), rnd));
      }
    }
    for (int p = 1; p < 3; ++p) {
      const Vec v = clampVec(m.chroma, 8 * mx, 8 * my, 8, r.w[p], r.h[p]);
      const uint8_t* src = r.at(p, 8 * mx + (v.x >> 1), 8 * my + (v.y >> 1));
      uint8_t* dst = cur->at(p, 8 * mx, 8 * my);
      if (has[3 + p])
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviMC8x8_8u_C1), calls, src, r.stride[p], out[3 + p], 16, dst, cur->stride[p],
                           type(v), rnd));
      else
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviCopy8x8HP_8u_C1R), calls, src, r.stride[p], dst, cur->stride[p], hpel(v),
                           rnd));
    }
  }

  // Deblocking: every horizontal block edge of the picture, then every
  // vertical one. Inside a macroblock an edge is filtered when the
  // macroblock is coded, with its quantiser; between two macroblocks with
  // the quantiser of the lower (right) one when coded, else of the upper
  // (left) one when coded, else not at all. Chroma edges lie between
  // macroblocks; their quantiser is mapped under modified quantisation.
  if (h.df) {
    const auto between = [&](int a, int c) {
      const Mb& ma = mbs[static_cast<size_t>(a)];
      const Mb& mc = mbs[static_cast<size_t>(c)];
      return mc.coded ? mc.qp : (ma.coded ? ma.qp : 0);
    };
    const auto chromaQp = [&](int q) { return h.mq ? kChromaQuant[static_cast<size_t>(q)] : q; };
    for (int by = 1; by < 2 * mbH; ++by)
      for (int bx = 0; bx < 2 * mbW; ++bx) {
        const int lower = (by >> 1) * mbW + (bx >> 1), upper = ((by - 1) >> 1) * mbW + (bx >> 1);
        const int qp = between(upper, lower);
        if (qp)
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviFilterDeblocking8x8HorEdge_H263_8u_C1IR), calls,
                             cur->at(0, 8 * bx, 8 * by), cur->stride[0], qp));
      }
    for (int my = 1; my < mbH; ++my)
      for (int mx = 0; mx < mbW; ++mx) {
        const int qp = between((my - 1) * mbW + mx, my * mbW + mx);
        if (qp)
          for (int p = 1; p < 3; ++p)
            QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviFilterDeblocking8x8HorEdge_H263_8u_C1IR), calls,
                               cur->at(p, 8 * mx, 8 * my), cur->stride[p], chromaQp(qp)));
      }
    for (int by = 0; by < 2 * mbH; ++by)
      for (int bx = 1; bx < 2 * mbW; ++bx) {
        const int right = (by >> 1) * mbW + (bx >> 1), left = (by >> 1) * mbW + ((bx - 1) >> 1);
        const int qp = between(left, right);
        if (qp)
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviFilterDeblocking8x8VerEdge_H263_8u_C1IR), calls,
                             cur->at(0, 8 * bx, 8 * by), cur->stride[0], qp));
      }
    for (int my = 0; my < mbH; ++my)
      for (int mx = 1; mx < mbW; ++mx) {
        const int qp = between(my * mbW + mx - 1, my * mbW + mx);
        if (qp)
          for (int p = 1; p < 3; ++p)
            QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviFilterDeblocking8x8VerEdge_H263_8u_C1IR), calls,
                               cur->at(p, 8 * mx, 8 * my), cur->stride[p], chromaQp(qp)));
      }
  }
  cur->pad();
  s.ref = cur;
  ++stats_.pictures[h.type];
  return {};
}

}  // namespace qxvconf::h263
