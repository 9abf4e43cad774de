/*
 * Turns an MPEG-4 visual elementary stream, split into start-code units when it is opened, into
 * pictures one call at a time. nextPicture walks the units: layer headers set up sizes, coding
 * tools and inverse quantisers in the shared State, and a VOP unit goes to decodeVop, which reads
 * its macroblocks, rebuilds them and returns the picture. Entropy decoding, inverse quantisation
 * and motion compensation run through library calls, while headers, prediction and vectors are
 * worked out here. A layer header must precede the first VOP, and a picture must have been decoded
 * before a P-VOP. The finished picture is padded and becomes the reference for the next one.
 */
#include "conformance/mpeg4/mpeg4_decoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "conformance/common/bits.h"
#include "qxvmd.h"

namespace qxvconf::mpeg4 {

namespace {

using common::ByteBits;
using common::Code;
using common::kZigzag;
using common::readCode;
using common::splitUnits;
using common::Unit;

// mcbpc of I-VOPs: macroblock type * 4 + cbpc (-1: stuffing).
const Code kMcbpcI[] = {{"1", 12},      {"001", 13},    {"010", 14},    {"011", 15},        {"0001", 16},
                        {"000001", 17}, {"000010", 18}, {"000011", 19}, {"000000001", -1}};
// mcbpc of P-VOPs: type 0 inter, 1 inter with dquant, 2 four vectors, 3
// intra, 4 intra with dquant.
const Code kMcbpcP[] = {{"1", 0},          {"0011", 1},       {"0010", 2},       {"000101", 3},
                        {"011", 4},        {"0000111", 5},    {"0000110", 6},    {"000000101", 7},
                        {"010", 8},        {"0000101", 9},    {"0000100", 10},   {"00000101", 11},
                        {"00011", 12},     {"00000100", 13},  {"00000011", 14},  {"0000011", 15},
                        {"000100", 16},    {"000000100", 17}, {"000000011", 18}, {"000000010", 19},
                        {"000000001", -1}};
// cbpy of intra macroblocks (Y0 the most significant bit); inter ones code
// 15 minus it.
const Code kCbpy[] = {{"0011", 0},  {"00101", 1}, {"00100", 2}, {"1001", 3},  {"00011", 4},  {"0111", 5},
                      {"000010", 6}, {"1011", 7},  {"00010", 8}, {"000011", 9}, {"0101", 10}, {"1010", 11},
                      {"0100", 12}, {"1000", 13}, {"0110", 14}, {"11", 15}};
// motion_code magnitudes 0..32 (a sign bit, 1 negative, follows all but 0).
const Code kMotion[] = {
    {"1", 0},            {"01", 1},           {"001", 2},          {"0001", 3},         {"000011", 4},
    {"0000101", 5},      {"0000100", 6},      {"0000011", 7},      {"000001011", 8},    {"000001010", 9},
    {"000001001", 10},   {"0000010001", 11},  {"0000010000", 12},  {"0000001111", 13},  {"0000001110", 14},
    {"0000001101", 15},  {"0000001100", 16},  {"0000001011", 17},  {"0000001010", 18},  {"0000001001", 19},
    {"0000001000", 20},  {"0000000111", 21},  {"0000000110", 22},  {"0000000101", 23},  {"0000000100", 24},
    {"00000000111", 25}, {"00000000110", 26}, {"00000000101", 27}, {"00000000100", 28}, {"00000000011", 29},
    {"00000000010", 30}, {"000000000011", 31}, {"000000000010", 32}};

// The default matrices, raster order.
constexpr std::array<uint8_t, 64> kDefaultIntra = {8,  17, 18, 19, 21, 23, 25, 27, 17, 18, 19, 21, 23, 25, 27, 28,
                                                   20, 21, 22, 23, 24, 26, 28, 30, 21, 22, 23, 24, 26, 28, 30, 32,
                                                   22, 23, 24, 26, 28, 30, 32, 35, 23, 24, 26, 28, 30, 32, 35, 38,
                                                   25, 26, 28, 30, 32, 35, 38, 41, 27, 28, 30, 32, 35, 38, 41, 45};
constexpr std::array<uint8_t, 64> kDefaultInter = {16, 17, 18, 19, 20, 21, 22, 23, 17, 18, 19, 20, 21, 22, 23, 24,
                                                   18, 19, 20, 21, 22, 23, 24, 25, 19, 20, 21, 22, 23, 24, 26, 27,
                                                   20, 21, 22, 23, 25, 26, 27, 28, 21, 22, 23, 24, 26, 27, 28, 30,
                                                   22, 23, 24, 26, 27, 28, 30, 31, 23, 24, 25, 27, 28, 30, 31, 33};
// intra_dc_vlc_thr: intra DCs are coded apart below this quantiser.
constexpr int kDcThreshold[8] = {99, 13, 15, 17, 19, 21, 23, 0};
// Indexed by the two dquant bits, so code 0 lowers the running quantiser by 1 and code 3 raises it
// by 2. readDquant clamps the sum to 1..31.
constexpr int kDquant[4] = {-1, -2, 1, 2};

// The step of the intra DC, piecewise linear in the quantiser and different for luma and chroma.
// At qp 10 luma gives 10 + 8 = 18 and chroma (10 + 13) >> 1 = 11. Both the DC prediction and the
// stored DC depend on it, so the two must use the same value.
int dcScaler(int qp, bool chroma) {
  if (qp <= 4) return 8;
  if (chroma) return qp <= 24 ? (qp + 13) >> 1 : qp - 6;
  return qp <= 8 ? 2 * qp : (qp <= 24 ? qp + 8 : 2 * qp - 16);
}

// Rounded division, halves away from zero.
int roundedDiv(int a, int b) { return (a >= 0 ? a + (b >> 1) : a - (b >> 1)) / b; }

// A picture buffer: the macroblock grid with a margin of replicated edge
// samples, wide enough that every prediction read, its position clamped as
// below, stays inside.
struct Picture {
  // Luma, Cb, Cr. A 16-wide luma read clamped by source() covers at most columns -17 to w + 16,
  // and an 8-wide chroma read -9 to w + 8, so the margins hold both. Larger blocks or a looser
  // clamp would need larger margins.
  static constexpr int kMargin[3] = {32, 16, 16};
  // Coded plane sizes in whole macroblocks, and the row length with both side margins included.
  int w[3] = {}, h[3] = {}, stride[3] = {};
  int width = 0, height = 0;  // displayed
  std::array<std::vector<uint8_t>, 3> data;
  // Decoding writes whole macroblocks, so the planes follow the macroblock grid and not the
  // displayed size. For 176x144 (11 x 9 macroblocks) luma is 176 wide with a stride of 176 + 64 =
  // 240, and chroma is 88 wide with a stride of 120.
  void allocate(int mbW, int mbH, int dispW, int dispH) {
    width = dispW;
    height = dispH;
    for (int p = 0; p < 3; ++p) {
      w[p] = (p ? 8 : 16) * mbW;
      h[p] = (p ? 8 : 16) * mbH;
      stride[p] = w[p] + 2 * kMargin[p];
      data[static_cast<size_t>(p)].assign(static_cast<size_t>(stride[p]) * static_cast<size_t>(h[p] + 2 * kMargin[p]),
                                          0);
    }
  }
  // Coordinates are relative to the picture's top left sample and may reach into the margin, down
  // to -kMargin[p]. Nothing is range-checked here, so callers must keep to the buffer.
  uint8_t* at(int p, int x, int y) {
    return data[static_cast<size_t>(p)].data() + static_cast<ptrdiff_t>(y + kMargin[p]) * stride[p] + x +
           kMargin[p];
  }
  // Replicates the displayed picture's edge samples outward.
  void pad() {
    for (int p = 0; p < 3; ++p) {
      const int m = kMargin[p];
      // An odd displayed size rounds up for chroma. Replication starts at the displayed edge, not
      // the coded one, so decoded samples in the unused part of the last macroblocks are
      // overwritten. That is why padding has to wait until the whole picture is decoded.
      const int dw = p ? (width + 1) / 2 : width, dh = p ? (height + 1) / 2 : height;
      for (int y = 0; y < dh; ++y) {
        uint8_t* row = at(p, 0, y);
        std::memset(row - m, row[0], static_cast<size_t>(m));
        // The fill covers the undisplayed columns and the margin. A width of 100 is coded as 112,
        // so luma fills 112 - 100 + 32 = 44 samples.
        std::memset(row + dw, row[dw - 1], static_cast<size_t>(w[p] - dw + m));
      }
      const size_t rowBytes = static_cast<size_t>(stride[p]);
      // Whole rows are copied, margins included, so the side fills above must be finished first.
      // That is also how the corners get the corner sample.
      for (int y = -m; y < 0; ++y) std::memcpy(at(p, -m, y), at(p, -m, 0), rowBytes);
      for (int y = dh; y < h[p] + m; ++y) std::memcpy(at(p, -m, y), at(p, -m, dh - 1), rowBytes);
    }
  }
  // The source of a w x h prediction at whole-sample offset (x, y): the
  // position clamped so that the read area (one more column and row) stays
  // inside the margin. Beyond the edge every sample repeats the edge one,
  // so the clamp changes no predicted sample.
  const uint8_t* source(int p, int x, int y, int bw, int bh) {
    // A 16-wide block asked for at x = -40 moves to -17 and reads columns -17 to -1, all copies of
    // the edge sample. The caller keeps the vector's fraction, which has no effect between equal
    // samples.
    x = std::clamp(x, -(bw + 1), w[p]);
    y = std::clamp(y, -(bh + 1), h[p]);
    return at(p, x, y);
  }
};

// Raw storage for one of the library's inverse quantiser specifications. Its size comes from the
// library's GetSize call, and its contents from the Init call that must follow.
struct Spec {
  std::vector<uint8_t> mem;
  void* ptr() { return mem.data(); }
};

// Per macroblock: its header fields.
struct MbInfo {
  int type = 0;  // 0 inter, 1 inter + dquant, 2 four vectors, 3 intra, 4 intra + dquant
  bool skipped = false;
  int cbp = 0;  // bit 5: block 0 ... bit 0: block 5
  bool acPred = false;
  int qp = 1;
  // True when the intra DC has its own code ahead of the coefficients, false when it arrives as
  // the first coefficient. readDquant settles it from the quantiser.
  bool dcVlc = true;
  // Set once readDcs has taken the DCs from a data partition, so that reconstruct does not read
  // them from the bitstream a second time.
  bool haveDc = false;
  // DC differences as coded, before prediction is added.
  int16_t dc[6] = {};
  // In half samples, or quarter samples when the layer says so. A one-vector macroblock holds its
  // vector in all four entries.
  int mv[4][2] = {};
  bool intra() const { return type >= 3; }
};

// Per 8x8 block (luma) or macroblock (chroma): what intra prediction reads.
struct IntraStore {
  // False for inter blocks and for blocks not yet decoded in this VOP. Such neighbours count as
  // missing in intra prediction.
  bool intra = false;
  // The owning macroblock, compared with packetStart so that prediction does not cross a video
  // packet boundary.
  int mb = -1;
  int qp = 1;
  // The DC after scaling, limited to 0..2047. A missing neighbour is replaced by 1024, the same
  // value as this default.
  int dc = 1024;
  // Quantised levels of the first row and column with their prediction included, from before
  // inverse quantisation. Entry 0 is unused because the DC is held apart.
  int16_t row[8] = {}, col[8] = {};
};

}  // namespace

// Everything carried between calls. The layer fields last until the next layer header, while the
// VOP tables are rebuilt by each decodeVop. The reference outlives the VOP that made it.
struct Decoder::State {
  std::vector<Unit> units;
  size_t next = 0;
  bool ended = false;
  // Video object (layer).
  int voVerid = 1;
  // Set at the very end of a layer header that was accepted. VOPs are refused until then, since
  // their parsing depends on the layer's fields.
  bool haveVol = false;
  int width = 0, height = 0, mbW = 0, mbH = 0;
  // Width of the time increment field in VOP and video packet headers. A wrong width would shift
  // every field after it.
  int timeIncBits = 1;
  bool quantType = false, quarterSample = false, resyncDisabled = true, partitioned = false, rvlc = false;
  std::array<uint8_t, 64> intraMatrix{}, interMatrix{};
  Spec invIntra, invInter;
  int mbNumBits = 1;
  // VOP.
  bool pVop = false;
  // qp is the running quantiser: set by the VOP or packet header, then moved by each macroblock's
  // dquant. Each macroblock keeps its own copy in MbInfo.
  int rounding = 0, dcThreshold = 99, fcode = 1, qp = 1;
  // First macroblock of the current video packet. Vector and intra prediction ignore neighbours
  // before it, so a packet can be decoded without the previous one.
  int packetStart = 0;
  // cur is written while ref is read. ref takes over cur after a complete VOP, so a VOP that fails
  // midway leaves the older reference in place.
  std::shared_ptr<Picture> ref, cur;
  std::vector<MbInfo> mbs;
  // Row by row, 2 * mbW blocks wide. Skipped and intra macroblocks leave their entries at zero,
  // and prediction counts them as zero vectors.
  std::vector<std::array<int, 2>> mvGrid;  // per luma 8x8 block
  std::vector<IntraStore> store[3];        // luma 8x8 blocks, Cb, Cr
  std::vector<bool> done;                  // macroblocks decoded in this VOP
};

// The empty State makes nextPicture report the end of the stream if nothing has been opened.
Decoder::Decoder(Options options) : options_(options), s_(std::make_unique<State>()) {}
Decoder::~Decoder() = default;

// Starts over completely: statistics, layer header and reference picture are dropped, and only the
// options stay.
void Decoder::open(const std::vector<uint8_t>& data) {
  s_ = std::make_unique<State>();
  stats_ = Stats{};
  s_->units = splitUnits(data);
}

// When the file cannot be opened, the stream already loaded and its position are left untouched.
bool Decoder::openFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  open(std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()));
  return true;
}

namespace {

Error marker(ByteBits& b, const char* what) {
  if (b.u(1) != 1) return Error::corrupt(std::string("marker bit missing in ") + what);
  return {};
}

// A downloaded matrix: up to 64 weights in zigzag order, a 0 ending the
// list early and the last weight repeated to the end.
Error loadMatrix(ByteBits& b, std::array<uint8_t, 64>& m) {
  int last = 0, i = 0;
  for (; i < 64; ++i) {
    const int v = static_cast<int>(b.u(8));
    // With weights 8, 20, 0 the scan stops at i = 2. Zigzag position 0 gets 8, and positions 1 to
    // 63 get 20 from the fill loop below.
    if (v == 0) break;
    last = v;
    m[kZigzag[static_cast<size_t>(i)]] = static_cast<uint8_t>(v);
  }
  // Reached when the very first weight is 0: there is nothing to repeat, and the matrix has not
  // been changed.
  if (last == 0) return Error::corrupt("quantiser matrix without a weight");
  for (; i < 64; ++i) m[kZigzag[static_cast<size_t>(i)]] = static_cast<uint8_t>(last);
  return {};
}

int bitsFor(int n) {  // bits to code 0..n-1, at least 1
  // For example, 99 macroblocks need 7 bits, because 64 < 99 <= 128. A single value still takes 1
  // bit.
  int bits = 1;
  while ((1 << bits) < n) ++bits;
  return bits;
}

// One motion vector component: the prediction moved by the coded
// difference and wrapped into the f_code's range.
Error motionComponent(ByteBits& b, int fcode, int pred, int& out) {
  int code = 0;
  if (!readCode(b, kMotion, std::size(kMotion), code)) return Error::corrupt("motion_code matches no code");
  int diff = 0;
  if (code != 0) {
    const bool negative = b.u(1) != 0;
    const int rsize = fcode - 1;
    diff = code;
    // The code gives the coarse magnitude and rsize further bits the fine part. With f_code 2,
    // code 3 and extra bit 1, diff = (2 << 1) + 1 + 1 = 6.
    if (rsize > 0) diff = ((code - 1) << rsize) + static_cast<int>(b.u(rsize)) + 1;
    if (negative) diff = -diff;
  }
  // One correction is enough, because the prediction is already in range and the difference is at
  // most half the range. With f_code 2 the range is -64..63, so 60 + 6 = 66 wraps to 66 - 128 =
  // -62.
  const int low = -(32 << (fcode - 1)), high = (32 << (fcode - 1)) - 1, range = 64 << (fcode - 1);
  int v = pred + diff;
  if (v < low) v += range;
  if (v > high) v -= range;
  out = v;
  return {};
}

// The chroma vector component of one luma vector (half samples).
int chromaOf(int v) { return (v >> 1) | (v & 1); }
// The chroma vector component of the sum of four luma vectors.
int chromaOfSum(int s) {
  // The sum of four half-sample luma vectors counts sixteenths of a chroma sample. Remainders 0 to
  // 2 round down, 3 to 13 to the half sample, 14 and 15 up to the next whole one. A sum of 21
  // gives 1 * 2 + kRound[5] = 3 half samples. Working on the magnitude keeps the rounding
  // symmetric about zero.
  static const int kRound[16] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2};
  const int a = std::abs(s);
  const int v = (a >> 4) * 2 + kRound[a & 15];
  return s < 0 ? -v : v;
}

}  // namespace

Error Decoder::nextPicture(Frame& out) {
  State& s = *s_;
  // Headers are absorbed and the loop goes on. It is left by a VOP, by an error or at the end of
  // the units.
  for (;;) {
    if (s.ended) return Error::endOfStream();
    if (s.next >= s.units.size()) {
      s.ended = true;
      continue;
    }
    // The position moves on before parsing, so a call made after an error continues with the
    // following unit instead of meeting the same one again.
    const Unit& u = s.units[s.next++];
    ByteBits b(u.payload.data(), u.payload.size());
    if (u.code == 0xB6) {
      if (!s.haveVol) return Error::corrupt("VOP before a video object layer");
      return decodeVop(u.payload, out);
    }
    if (u.code == 0xB5) {  // visual_object
      // A visual object without an identifier counts as version 1, which decides below which
      // fields the layer header contains.
      s.voVerid = 1;
      if (b.u(1)) {
        s.voVerid = static_cast<int>(b.u(4));
        b.u(3);
      }
      const int type = static_cast<int>(b.u(4));
      if (type != 1) return Error::unsupported("visual object type " + std::to_string(type));
      continue;
    }
    if (u.code >= 0x20 && u.code <= 0x2F) {  // video_object_layer
      b.u(1 + 8);
      // The layer's own identifier, if present, overrides the version given by the visual object.
      int verid = s.voVerid;
      if (b.u(1)) {
        verid = static_cast<int>(b.u(4));
        b.u(3);
      }
      if (b.u(4) == 15) b.u(16);  // extended pixel aspect ratio
      if (b.u(1)) {                // vol_control_parameters
        if (b.u(2) != 1) return Error::unsupported("chroma formats other than 4:2:0");
        b.u(1);
        if (b.u(1)) b.u(79);  // vbv parameters
      }
      if (b.u(2) != 0) return Error::unsupported("non-rectangular video object layer shape");
      QXVCONF_TRY(marker(b, "the video object layer"));
      const int resolution = static_cast<int>(b.u(16));
      if (resolution == 0) return Error::corrupt("vop_time_increment_resolution 0");
      // Increments run from 0 to resolution - 1, so a resolution of 25 gives 5 bits.
      s.timeIncBits = bitsFor(resolution);
      QXVCONF_TRY(marker(b, "the video object layer"));
      if (b.u(1)) b.u(s.timeIncBits);
      QXVCONF_TRY(marker(b, "the video object layer"));
      const int w = static_cast<int>(b.u(13));
      QXVCONF_TRY(marker(b, "the video object layer"));
      const int h = static_cast<int>(b.u(13));
      QXVCONF_TRY(marker(b, "the video object layer"));
      if (w == 0 || h == 0 || w > 2048 || h > 2048) return Error::unsupported("picture size " + std::to_string(w));
      if (b.u(1)) return Error::unsupported("interlaced video");
      if (b.u(1) == 0) return Error::unsupported("overlapped block motion compensation");
      // The sprite field is one bit in version 1 and two bits in later ones. Reading the wrong
      // width would misplace all the flags after it.
      if (b.u(verid == 1 ? 1 : 2)) return Error::unsupported("sprites and global motion compensation");
      if (b.u(1)) return Error::unsupported("bit depths other than 8");
      s.quantType = b.u(1) != 0;
      // The defaults are restored for each layer header, so a matrix downloaded by an earlier one
      // does not linger when this one sends none.
      s.intraMatrix = kDefaultIntra;
      s.interMatrix = kDefaultInter;
      if (s.quantType) {
        if (b.u(1)) QXVCONF_TRY(loadMatrix(b, s.intraMatrix));
        if (b.u(1)) QXVCONF_TRY(loadMatrix(b, s.interMatrix));
      }
      // The order of the operands matters: version 1 has no quarter-sample bit, so the read must
      // be skipped there. The reversible-VLC bit below likewise exists only with data
      // partitioning.
      s.quarterSample = verid != 1 && b.u(1) != 0;
      if (b.u(1) == 0) return Error::unsupported("complexity estimation");
      s.resyncDisabled = b.u(1) != 0;
      s.partitioned = b.u(1) != 0;
      s.rvlc = s.partitioned && b.u(1) != 0;
      if (verid != 1) {
        if (b.u(1)) return Error::unsupported("NEWPRED");
        if (b.u(1)) return Error::unsupported("reduced resolution VOPs");
      }
      if (b.u(1)) return Error::unsupported("scalability");
      // One check covers all the fields above and comes before the sizes and inverse quantisers
      // are replaced.
      if (b.overrun()) return Error::corrupt("video object layer header cut short");
      // The encoder repeats the layer header before each group of VOPs.
      if (s.ref && (w != s.width || h != s.height)) return Error::unsupported("a picture size change inside the stream");
      s.width = w;
      s.height = h;
      s.mbW = (w + 15) / 16;
      s.mbH = (h + 15) / 16;
      // Width of the macroblock number in video packet headers: a 176x144 picture has 99
      // macroblocks and needs 7 bits.
      s.mbNumBits = bitsFor(s.mbW * s.mbH);
      // The inverse quantiser specifications: the matrix method with the
      // layer's matrices, or none.
      qxv32s size = 0;
      // Both specifications are sized first and then initialised in place. A null matrix selects
      // the method without matrices.
      QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantInvIntraGetSize_MPEG4), &stats_.calls, &size));
      s.invIntra.mem.assign(static_cast<size_t>(size), 0);
      QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantInvInterGetSize_MPEG4), &stats_.calls, &size));
      s.invInter.mem.assign(static_cast<size_t>(size), 0);
      QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantInvIntraInit_MPEG4), &stats_.calls,
                         s.quantType ? s.intraMatrix.data() : nullptr, s.invIntra.ptr(), 8));
      QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantInvInterInit_MPEG4), &stats_.calls,
                         s.quantType ? s.interMatrix.data() : nullptr, s.invInter.ptr(), 8));
      s.haveVol = true;
      stats_.quarterSample = s.quarterSample;
      stats_.dataPartitioned = s.partitioned;
      stats_.reversible = s.rvlc;
      stats_.matrices = s.quantType;
      continue;
    }
    if (u.code == 0xB7) return Error::unsupported("sprites and global motion compensation");
    if (u.code >= 0xBA && u.code <= 0xC5) return Error::unsupported("still texture and mesh objects");
    // Sequence, video object, group of VOPs, user data and the rest: nothing needed.
  }
}

// Parses the header, clears the per-VOP tables, then decodes macroblocks in raster order, packet
// by packet. On an error neither the reference nor the output picture is changed, because both are
// written at the very end.
Error Decoder::decodeVop(const std::vector<uint8_t>& payload, Frame& out) {
  State& s = *s_;
  CallCounts* calls = &stats_.calls;
  ByteBits b(payload.data(), payload.size());
  const int codingType = static_cast<int>(b.u(2));
  if (codingType == 2) return Error::unsupported("B-VOPs");
  if (codingType == 3) return Error::unsupported("sprites and global motion compensation (S-VOPs)");
  while (b.u(1)) {
    // The field is a run of 1 bits ended by a 0. The overrun test ends the loop when the data
    // stops inside the run.
    if (b.overrun()) return Error::corrupt("modulo_time_base runs past the VOP");
  }
  QXVCONF_TRY(marker(b, "the VOP header"));
  b.u(s.timeIncBits);
  QXVCONF_TRY(marker(b, "the VOP header"));
  s.pVop = codingType == 1;
  if (s.pVop && !s.ref) return Error::corrupt("a P-VOP without a reference");
  // Copies the displayed area alone, without margins or the undisplayed rest of the last
  // macroblocks.
  const auto emit = [&](Picture& p) {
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
  };
  // The header ends here for such a VOP. It is counted as not coded rather than as a decoded
  // picture, and the reference stays as it is.
  if (b.u(1) == 0) {  // vop_coded 0: the reference shown again
    if (!s.ref) return Error::corrupt("a not-coded VOP without a reference");
    ++stats_.notCoded;
    emit(*s.ref);
    return {};
  }
  // The rounding bit exists in P-VOPs alone, so an I-VOP must not read it.
  s.rounding = s.pVop ? static_cast<int>(b.u(1)) : 0;
  s.dcThreshold = kDcThreshold[b.u(3)];
  s.qp = static_cast<int>(b.u(5));
  if (s.qp == 0) return Error::corrupt("vop_quant 0");
  if (s.pVop) {
    s.fcode = static_cast<int>(b.u(3));
    if (s.fcode == 0) return Error::corrupt("vop_fcode_forward 0");
  }
  if (b.overrun()) return Error::corrupt("VOP header cut short");

  const int total = s.mbW * s.mbH;
  // A new buffer for each VOP, since the previous picture is still being read as the reference.
  s.cur = std::make_shared<Picture>();
  s.cur->allocate(s.mbW, s.mbH, s.width, s.height);
  s.mbs.assign(static_cast<size_t>(total), MbInfo{});
  // Zero is the vector that neighbours must see for skipped and intra macroblocks, and nothing
  // else writes it for them.
  s.mvGrid.assign(static_cast<size_t>(4 * total), {0, 0});
  s.store[0].assign(static_cast<size_t>(4 * total), IntraStore{});
  s.store[1].assign(static_cast<size_t>(total), IntraStore{});
  s.store[2].assign(static_cast<size_t>(total), IntraStore{});
  s.done.assign(static_cast<size_t>(total), false);
  s.packetStart = 0;
  const bool exact = options_.idct != nullptr;
  const int gw = 2 * s.mbW;

  // The vector prediction of block k (0..3) of macroblock mb: the median of
  // the left, above and above-right (or above-left) candidates; candidates
  // outside the VOP or the video packet are left out.
  const auto predictMv = [&](int mb, int k, int (&pred)[2]) {
    pred[0] = pred[1] = 0;
    // Column offset of the third candidate, which lies one block row up. Block 0 looks 2 to the
    // right, into the above-right macroblock, and block 1 looks 1 to the right, into the same one.
    // Block 2 uses block 1 and block 3 uses block 0 of its own macroblock.
    static const int kOff[4] = {2, 1, 1, -1};
    const int mx = mb % s.mbW, my = mb / s.mbW;
    const int bx = 2 * mx + (k & 1), by = 2 * my + (k >> 1);
    const int pos[3][2] = {{bx - 1, by}, {bx, by - 1}, {bx + kOff[k], by - 1}};
    bool valid[3];
    int v[3][2];
    int nValid = 0;
    for (int c = 0; c < 3; ++c) {
      const int x = pos[c][0], y = pos[c][1];
      const int cmb = (y >> 1) * s.mbW + (x >> 1);
      // The coordinate tests come first because cmb is meaningless, and may be negative, for
      // positions outside the picture. A block of the current macroblock counts as valid, since
      // blocks are predicted in order.
      valid[c] = x >= 0 && y >= 0 && x < gw && cmb >= s.packetStart && (cmb == mb || s.done[static_cast<size_t>(cmb)]);
      v[c][0] = v[c][1] = 0;
      if (valid[c]) {
        v[c][0] = s.mvGrid[static_cast<size_t>(y * gw + x)][0];
        v[c][1] = s.mvGrid[static_cast<size_t>(y * gw + x)][1];
        ++nValid;
      }
    }
    if (nValid == 0) return;
    // A lone candidate is used as it is. With two, the missing one enters the median as zero: 6,
    // 10 and a missing one give 6.
    if (nValid == 1) {
      for (int c = 0; c < 3; ++c)
        if (valid[c]) {
          pred[0] = v[c][0];
          pred[1] = v[c][1];
        }
      return;
    }
    for (int t = 0; t < 2; ++t) {
      const int a = v[0][t], bb = v[1][t], c = v[2][t];
      // The median without sorting: for 4, 9 and 7 it is max(4, min(9, 7)) = 7.
      pred[t] = std::max(std::min(a, bb), std::min(std::max(a, bb), c));
    }
  };

  const auto readMvs = [&](int mb, MbInfo& m) -> Error {
    const int n = m.type == 2 ? 4 : 1;
    const int mx = mb % s.mbW, my = mb / s.mbW;
    for (int k = 0; k < n; ++k) {
      int pred[2] = {0, 0};
      predictMv(mb, k, pred);
      QXVCONF_TRY(motionComponent(b, s.fcode, pred[0], m.mv[k][0]));
      QXVCONF_TRY(motionComponent(b, s.fcode, pred[1], m.mv[k][1]));
      const int bx = 2 * mx + (k & 1), by = 2 * my + (k >> 1);
      // Stored inside the loop because blocks 1 to 3 are predicted from the vectors just read for
      // this macroblock.
      s.mvGrid[static_cast<size_t>(by * gw + bx)] = {m.mv[k][0], m.mv[k][1]};
    }
    // The single vector is spread over all four blocks, since later macroblocks look up their
    // candidates per 8x8 block.
    if (n == 1)
      for (int k = 0; k < 4; ++k) {
        m.mv[k][0] = m.mv[0][0];
        m.mv[k][1] = m.mv[0][1];
        s.mvGrid[static_cast<size_t>((2 * my + (k >> 1)) * gw + 2 * mx + (k & 1))] = {m.mv[0][0], m.mv[0][1]};
      }
    return {};
  };

  const auto readMcbpc = [&](MbInfo& m) -> Error {
    int v = -1;
    do {
      const bool ok = s.pVop ? readCode(b, kMcbpcP, std::size(kMcbpcP), v) : readCode(b, kMcbpcI, std::size(kMcbpcI), v);
      if (!ok) return Error::corrupt("mcbpc matches no code");
      // Stuffing codes repeat the loop, so this check is what stops it at the end of the data.
      if (b.overrun()) return Error::corrupt("macroblock runs past the VOP");
    } while (v < 0);
    // A value of 14 splits into type 3 (intra) and chroma pattern 2, which marks block 4 as coded.
    m.type = v >> 2;
    m.cbp = v & 3;
    return {};
  };
  const auto readCbpy = [&](MbInfo& m) -> Error {
    int v = 0;
    if (!readCode(b, kCbpy, std::size(kCbpy), v)) return Error::corrupt("cbpy matches no code");
    // Depends on the type, so readMcbpc must have run. The short code 11 thus means all four luma
    // blocks coded in an intra macroblock and none in an inter one.
    if (!m.intra()) v = 15 - v;
    m.cbp |= v << 2;
    return {};
  };
  const auto readDquant = [&](MbInfo& m) {
    if (m.type == 1 || m.type == 4) {
      // The change builds on the previous macroblock's quantiser, so it must be applied in stream
      // order. From 30, a step of +2 is held at 31.
      s.qp = std::clamp(s.qp + kDquant[b.u(2)], 1, 31);
      ++stats_.quantChanges;
    }
    // Recorded per macroblock because with data partitioning the blocks are rebuilt after the
    // running quantiser has moved on.
    m.qp = s.qp;
    // A threshold of 99 is above every quantiser, so the DC is always coded apart, while 0 means
    // it never is.
    m.dcVlc = s.qp < s.dcThreshold;
  };
  const auto readDcs = [&](MbInfo& m) -> Error {
    // Serves the partitioned syntax, where the six DCs lie together ahead of the coefficients. In
    // the combined syntax reconstruct reads each DC just before its block.
    if (!m.dcVlc) return {};
    for (int k = 0; k < 6; ++k) {
      if (b.overrun()) return Error::corrupt("intra DC runs past the VOP");
      QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviDecodeDCIntra_MPEG4_1u16s), calls, b.cursor(), b.bitPos(), &m.dc[k],
                         k >= 4 ? 1 : 0));
    }
    m.haveDc = true;
    return {};
  };

  // Blocks and reconstruction of one macroblock whose header is read.
  const auto reconstruct = [&](int mb) -> Error {
    MbInfo& m = s.mbs[static_cast<size_t>(mb)];
    Picture& cur = *s.cur;
    const int mx = mb % s.mbW, my = mb / s.mbW;
    // Zeroed so that an uncoded inter block contributes no residual when its neighbours' residuals
    // are added in one 16x16 call.
    alignas(16) int16_t res[6][64] = {};
    bool coded[6] = {};
    for (int k = 0; k < 6; ++k) {
      const int plane = k < 4 ? 0 : k - 3;
      const bool chroma = plane != 0;
      IntraStore* store = nullptr;
      int gx = 0, gy = 0, sw = 0;
      if (plane == 0) {
        gx = 2 * mx + (k & 1);
        gy = 2 * my + (k >> 1);
        sw = gw;
      } else {
        gx = mx;
        gy = my;
        sw = s.mbW;
      }
      store = &s.store[plane][static_cast<size_t>(gy * sw + gx)];
      const bool blockCoded = (m.cbp >> (5 - k)) & 1;
      alignas(16) qxv16s blk[64] = {};
      qxv32s last = -1;
      bool plainScan = true;
      if (m.intra()) {
        const auto nb = [&](int x, int y) -> const IntraStore* {
          if (x < 0 || y < 0) return nullptr;
          const IntraStore& e = s.store[plane][static_cast<size_t>(y * sw + x)];
          // A neighbour from an earlier packet counts as missing even though it is decoded, as
          // does an inter one.
          return e.intra && e.mb >= s.packetStart ? &e : nullptr;
        };
        const IntraStore* A = nb(gx - 1, gy);
        const IntraStore* B = nb(gx - 1, gy - 1);
        const IntraStore* C = nb(gx, gy - 1);
        const int fa = A ? A->dc : 1024, fb = B ? B->dc : 1024, fc = C ? C->dc : 1024;
        // A is left, B above left, C above. The smaller change decides: with A = 1000, B = 1010
        // and C = 1200, 10 < 190, so the block is predicted from above.
        const bool top = std::abs(fa - fb) < std::abs(fb - fc);
        const int scaler = dcScaler(m.qp, chroma);
        // With AC prediction the scan order follows the prediction direction, so the direction
        // must be known before the coefficients can be read.
        const int scan = m.acPred ? (top ? 2 : 1) : 0;
        plainScan = scan == 0;
        if (m.dcVlc) {
          if (!m.haveDc) {
            if (b.overrun()) return Error::corrupt("intra DC runs past the VOP");
            QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviDecodeDCIntra_MPEG4_1u16s), calls, b.cursor(), b.bitPos(), &m.dc[k],
                               chroma ? 1 : 0));
          }
          blk[0] = m.dc[k];
          last = 0;
        }
        if (blockCoded) {
          if (b.overrun()) return Error::corrupt("block runs past the VOP");
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviDecodeCoeffsIntra_MPEG4_1u16s), calls, b.cursor(), b.bitPos(), blk,
                             &last, s.rvlc ? 1 : 0, m.dcVlc ? 1 : 0, scan));
        }
        // The DC is present in every intra block after prediction, even when nothing was coded.
        last = std::max<qxv32s>(last, 0);
        const auto sat = [](int v) { return static_cast<qxv16s>(std::clamp(v, -32768, 32767)); };
        // The neighbour's DC is scaled, so it is divided, with rounding, by this block's step
        // before it is added to the level. With no neighbour and a luma qp of 10, (1024 + 9) / 18
        // = 57.
        blk[0] = sat(blk[0] + (((top ? fc : fa) + (scaler >> 1)) / scaler));
        if (m.acPred) {
          const IntraStore* P = top ? C : A;
          if (P)
            for (int i = 1; i < 8; ++i) {
              const int pv = top ? P->row[i] : P->col[i];
              // Levels from a block with another quantiser are rescaled: 5 at qp 10 becomes 50 /
              // 8, rounded to 6, at qp 8. The neighbour's sign is kept by rounding away from zero.
              const int add = P->qp == m.qp ? pv : roundedDiv(pv * P->qp, m.qp);
              qxv16s& dst = top ? blk[i] : blk[8 * i];
              dst = sat(dst + add);
            }
        }
        store->intra = true;
        store->mb = mb;
        store->qp = m.qp;
        int dc = blk[0] * scaler;
        store->dc = dc < 0 ? 0 : std::min(dc, 2047);
        // Saved after prediction but before the inverse quantiser below, which overwrites blk in
        // place. Later blocks predict from levels, not from dequantised values.
        for (int i = 1; i < 8; ++i) {
          store->row[i] = blk[i];
          store->col[i] = blk[8 * i];
        }
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviQuantInvIntra_MPEG4_16s_C1I), calls, blk, 63,
                           static_cast<const qxvQuantInvSpec*>(s.invIntra.ptr()), m.qp, chroma ? 1 : 0));
        coded[k] = true;
      } else {
        *store = IntraStore{};
        // The residual stays zero and coded stays false, which lets the prediction below use a
        // plain copy.
        if (!blockCoded) continue;
        if (b.overrun()) return Error::corrupt("block runs past the VOP");
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviReconstructCoeffsInter_MPEG4_1u16s), calls, b.cursor(), b.bitPos(), blk,
                           &last, s.rvlc ? 1 : 0, 0, static_cast<const qxvQuantInvSpec*>(s.invInter.ptr()), m.qp));
        coded[k] = true;
      }
      if (b.overrun()) return Error::corrupt("block runs past the VOP");
      if (exact) {
        std::memcpy(res[k], blk, sizeof blk);
        options_.idct(res[k]);
      } else {
        // The library's inverse DCT takes transposed blocks; count: the
        // last position + 1 in the zigzag scan, the whole block otherwise.
        alignas(16) qxv16s t[64];
        // Swaps rows and columns: coefficient 1 (row 0, column 1) goes to index 8.
        for (int i = 0; i < 64; ++i) t[8 * (i % 8) + i / 8] = blk[i];
        // last + 1 describes the block only in plain zigzag order. AC prediction can add
        // coefficients beyond last, and mismatch control can set position 63 without moving it, so
        // those cases ask for the full transform.
        const qxv32s count = (!plainScan || m.acPred || blk[63] != 0) ? 64 : last + 1;
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviDCT8x8Inv_AANTransposed_16s_C1R), calls, t, res[k], 16, count));
      }
    }
    if (m.intra()) {
      for (int k = 0; k < 6; ++k) {
        const int plane = k < 4 ? 0 : k - 3;
        // Blocks 0 to 3 are the quarters of the luma macroblock, while 4 and 5 each fill a chroma
        // macroblock.
        const int x0 = plane ? 8 * mx : 16 * mx + 8 * (k & 1), y0 = plane ? 8 * my : 16 * my + 8 * (k >> 1);
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x)
            *cur.at(plane, x0 + x, y0 + y) = static_cast<uint8_t>(std::clamp<int>(res[k][8 * y + x], 0, 255));
      }
      return {};
    }
    // Prediction plus residual.
    Picture& ref = *s.ref;
    const int rc = s.rounding;
    alignas(16) int16_t resY[256];
    // Gathers the four 8x8 residuals into one 16-wide block: the first sample of block 3 lands at
    // 8 * 16 + 8 = 136. The row step passed with it is 32 bytes.
    for (int k = 0; k < 4; ++k)
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) resY[(8 * (k >> 1) + y) * 16 + 8 * (k & 1) + x] = res[k][8 * y + x];
    const bool anyLuma = coded[0] || coded[1] || coded[2] || coded[3];
    const bool four = m.type == 2;
    uint8_t* dstY = cur.at(0, 16 * mx, 16 * my);
    const int stepY = cur.stride[0];
    if (s.quarterSample) {
      for (int k = 0; k < (four ? 4 : 1); ++k) {
        const int bx = 16 * mx + (four ? 8 * (k & 1) : 0), by = 16 * my + (four ? 8 * (k >> 1) : 0);
        const int vx = m.mv[k][0], vy = m.mv[k][1];
        const int bw = four ? 8 : 16;
        // The shift rounds down and the mask keeps a non-negative fraction, so the two agree for
        // negative vectors: -5 gives -2 whole samples and 3 quarters, which is -1.25.
        const uint8_t* src = ref.source(0, bx + (vx >> 2), by + (vy >> 2), bw, bw);
        const qxv32s qpos = (vx & 3) | ((vy & 3) << 2);
        uint8_t* dst = cur.at(0, bx, by);
        if (four)
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviCopy8x8QP_MPEG4_8u_C1R), calls, src, ref.stride[0], dst, stepY, qpos,
                             rc));
        else
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviCopy16x16QP_MPEG4_8u_C1R), calls, src, ref.stride[0], dst, stepY,
                             qpos, rc));
      }
      // The quarter-sample copies write the prediction alone, so the residual is added afterwards,
      // one coded block at a time.
      for (int k = 0; k < 4; ++k)
        if (coded[k])
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviAdd8x8_16s8u_C1IRS), calls, res[k], 16,
                             cur.at(0, 16 * mx + 8 * (k & 1), 16 * my + 8 * (k >> 1)), stepY));
    } else if (four) {
      for (int k = 0; k < 4; ++k) {
        const int bx = 16 * mx + 8 * (k & 1), by = 16 * my + 8 * (k >> 1);
        const int vx = m.mv[k][0], vy = m.mv[k][1];
        const uint8_t* src = ref.source(0, bx + (vx >> 1), by + (vy >> 1), 8, 8);
        // The motion compensation calls take the horizontal half-sample flag in bit 3 and the
        // vertical one in bit 2. The plain copies take the same flags in bits 0 and 1.
        const qxvMCType t = ((vx & 1) << 3) | ((vy & 1) << 2);
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviMC8x8_8u_C1), calls, src, ref.stride[0], res[k], 16, cur.at(0, bx, by),
                           stepY, t, rc));
      }
    } else {
      const int vx = m.mv[0][0], vy = m.mv[0][1];
      const uint8_t* src = ref.source(0, 16 * mx + (vx >> 1), 16 * my + (vy >> 1), 16, 16);
      // Without a coded luma block a copy is enough. Skipped macroblocks come this way too, with a
      // zero vector.
      if (anyLuma) {
        const qxvMCType t = ((vx & 1) << 3) | ((vy & 1) << 2);
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviMC16x16_8u_C1), calls, src, ref.stride[0], resY, 32, dstY, stepY, t,
                           rc));
      } else {
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviCopy16x16HP_8u_C1R), calls, src, ref.stride[0], dstY, stepY,
                           (vx & 1) | ((vy & 1) << 1), rc));
      }
    }
    // Chroma: one vector from the luma one(s), in half samples.
    int cv[2];
    for (int t = 0; t < 2; ++t) {
      if (four) {
        int sum = 0;
        // Quarter-sample vectors are first reduced to half samples, with division that truncates
        // toward zero: -3 becomes -1. Each vector is reduced before the sum, which can differ from
        // halving the sum.
        for (int k = 0; k < 4; ++k) sum += s.quarterSample ? m.mv[k][t] / 2 : m.mv[k][t];
        cv[t] = chromaOfSum(sum);
      } else {
        // Halving the luma vector turns any fraction into a half sample: 5 gives 2 | 1 = 3 half
        // chroma samples, standing for the exact 2.5.
        cv[t] = chromaOf(s.quarterSample ? m.mv[0][t] / 2 : m.mv[0][t]);
      }
    }
    for (int p = 1; p < 3; ++p) {
      const uint8_t* src = ref.source(p, 8 * mx + (cv[0] >> 1), 8 * my + (cv[1] >> 1), 8, 8);
      uint8_t* dst = cur.at(p, 8 * mx, 8 * my);
      if (coded[3 + p]) {
        const qxvMCType t = ((cv[0] & 1) << 3) | ((cv[1] & 1) << 2);
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviMC8x8_8u_C1), calls, src, ref.stride[p], res[3 + p], 16, dst,
                           cur.stride[p], t, rc));
      } else {
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviCopy8x8HP_8u_C1R), calls, src, ref.stride[p], dst, cur.stride[p],
                           (cv[0] & 1) | ((cv[1] & 1) << 1), rc));
      }
    }
    return {};
  };

  // Macroblock header of the combined (not partitioned) syntax.
  const auto header = [&](int mb) -> Error {
    MbInfo& m = s.mbs[static_cast<size_t>(mb)];
    // The not-coded bit exists in P-VOPs alone, hence the order of the test. A skipped macroblock
    // keeps its zero vectors and copies the reference at the same position.
    if (s.pVop && b.u(1)) {
      m.skipped = true;
      m.type = 0;
      m.qp = s.qp;
      ++stats_.skipped;
      return {};
    }
    QXVCONF_TRY(readMcbpc(m));
    // The fields must be read in stream order: the AC prediction flag, the luma pattern, the
    // quantiser change, then the vectors.
    if (m.intra()) m.acPred = b.u(1) != 0;
    QXVCONF_TRY(readCbpy(m));
    readDquant(m);
    if (!m.intra()) QXVCONF_TRY(readMvs(mb, m));
    return {};
  };
  const auto count = [&](const MbInfo& m) {
    if (m.skipped) return;
    if (m.intra()) {
      ++stats_.intraMbs;
      if (m.acPred) ++stats_.acPredicted;
    } else if (m.type == 2) {
      ++stats_.inter4vMbs;
    } else {
      ++stats_.interMbs;
    }
  };
  // A resync marker at the next byte boundary (after the stuffing bits 0
  // and then 1s), and the video packet header after it.
  const int markerZeros = s.pVop ? 15 + s.fcode : 16;
  const auto atResync = [&]() {
    const int n = b.toByte();
    const uint32_t stuffing = (1u << (n - 1)) - 1;
    // Only looks ahead and consumes nothing. With 3 bits left to the byte boundary it expects 011,
    // then the zeros and the closing 1.
    return b.peek(n + markerZeros + 1) == ((stuffing << (markerZeros + 1)) | 1u);
  };
  const auto packetHeader = [&](int expected) -> Error {
    b.u(b.toByte() + markerZeros + 1);
    const int number = static_cast<int>(b.u(s.mbNumBits));
    // Packets must continue exactly where the last one ended. A gap is reported as corrupt and no
    // macroblocks are concealed.
    if (number != expected) return Error::corrupt("video packet at macroblock " + std::to_string(number) +
                                                  ", expected " + std::to_string(expected));
    // The packet restarts the running quantiser, so dquant does not accumulate across packets.
    s.qp = static_cast<int>(b.u(5));
    if (s.qp == 0) return Error::corrupt("quant_scale 0");
    if (b.u(1)) {  // header_extension_code
      while (b.u(1)) {
        if (b.overrun()) return Error::corrupt("modulo_time_base runs past the VOP");
      }
      QXVCONF_TRY(marker(b, "the video packet header"));
      b.u(s.timeIncBits);
      QXVCONF_TRY(marker(b, "the video packet header"));
      // The extension repeats VOP header fields. The type and f_code must agree with the VOP,
      // while the DC threshold is taken over.
      if (static_cast<int>(b.u(2)) != (s.pVop ? 1 : 0)) return Error::corrupt("video packet of another VOP type");
      s.dcThreshold = kDcThreshold[b.u(3)];
      if (s.pVop && static_cast<int>(b.u(3)) != s.fcode) return Error::corrupt("video packet with another f_code");
    }
    // From here on, prediction no longer sees macroblocks of the earlier packets.
    s.packetStart = expected;
    ++stats_.packets;
    return {};
  };

  int mb = 0;
  while (mb < total) {
    if (!s.partitioned) {
      QXVCONF_TRY(header(mb));
      if (b.overrun()) return Error::corrupt("macroblock runs past the VOP");
      count(s.mbs[static_cast<size_t>(mb)]);
      QXVCONF_TRY(reconstruct(mb));
      // Marked after its blocks are rebuilt, so that later macroblocks may use its vectors as
      // candidates.
      s.done[static_cast<size_t>(mb)] = true;
      ++mb;
    } else {
      // First partition up to the DC or motion marker, second partition,
      // then the blocks.
      const int first = mb;
      const uint32_t mark = s.pVop ? 0x1F001u : 0x6B001u;
      const int markBits = s.pVop ? 17 : 19;
      // The number of macroblocks in the packet is not coded. It follows from where the marker
      // turns up, so the marker is looked for before each macroblock.
      for (; mb < total && b.peek(markBits) != mark; ++mb) {
        MbInfo& m = s.mbs[static_cast<size_t>(mb)];
        if (b.overrun()) return Error::corrupt("first partition runs past the VOP");
        if (s.pVop && b.u(1)) {
          m.skipped = true;
          m.qp = s.qp;
          ++stats_.skipped;
        } else {
          QXVCONF_TRY(readMcbpc(m));
          // The partitions are divided differently. In a P-VOP the first one holds types and
          // vectors, with quantiser changes and DCs in the second. In an I-VOP quantiser changes
          // and DCs are already in the first.
          if (s.pVop) {
            if (!m.intra()) QXVCONF_TRY(readMvs(mb, m));
          } else {
            readDquant(m);
            QXVCONF_TRY(readDcs(m));
          }
        }
        // Set in this pass, because the vectors of the next macroblocks are predicted before any
        // block is rebuilt.
        s.done[static_cast<size_t>(mb)] = true;
      }
      // Consumes the marker, and also catches the case where the loop ended at the last macroblock
      // without one.
      if (b.u(markBits) != mark) return Error::corrupt(s.pVop ? "motion marker missing" : "DC marker missing");
      for (int k = first; k < mb; ++k) {
        MbInfo& m = s.mbs[static_cast<size_t>(k)];
        if (m.skipped) continue;
        if (m.intra()) m.acPred = b.u(1) != 0;
        QXVCONF_TRY(readCbpy(m));
        if (s.pVop) {
          readDquant(m);
          if (m.intra()) QXVCONF_TRY(readDcs(m));
        }
        if (b.overrun()) return Error::corrupt("second partition runs past the VOP");
      }
      // The blocks come last in the packet. reconstruct relies on the quantiser, DCs and vectors
      // kept in MbInfo by the two passes above.
      for (int k = first; k < mb; ++k) {
        count(s.mbs[static_cast<size_t>(k)]);
        QXVCONF_TRY(reconstruct(k));
      }
    }
    // No marker is looked for after the last macroblock. With partitioning each pass of the loop
    // decodes one packet, so another packet header has to follow while macroblocks remain.
    if (mb < total && (!s.resyncDisabled || s.partitioned)) {
      if (atResync()) {
        QXVCONF_TRY(packetHeader(mb));
      } else if (s.partitioned) {
        return Error::corrupt("resync marker missing after a video packet");
      }
    }
  }
  if (b.overrun()) return Error::corrupt("VOP data cut short");
  ++stats_.pictures[s.pVop ? 1 : 0];
  // Padding must come before the picture serves as reference, since vectors may point outside it.
  // The displayed samples are not altered.
  s.cur->pad();
  s.ref = s.cur;
  emit(*s.ref);
  return {};
}

}  // namespace qxvconf::mpeg4
