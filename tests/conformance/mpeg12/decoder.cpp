/*
 * Decodes MPEG-1 and MPEG-2 video, frame pictures in 4:2:0 or 4:2:2, into output frames in display
 * order, using the library's entropy, inverse DCT and motion compensation exports. The open call
 * splits a stream into start-code units, and nextPicture consumes them one by one: headers update
 * the shared State, slices go to decodeSlice, which writes straight into the current picture. A
 * picture is closed by a later unit or by the end of the stream, and reference pictures are held
 * back until the next one closes. The code tables are built once in the constructor and outlive
 * every open.
 */
#include "conformance/mpeg12/decoder.h"

#include "conformance/common/bits.h"
#include "conformance/common/codes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "qxvmd.h"
#include "support/mpeg12_codes.h"
#include "support/mpeg12_ref.h"

namespace qxvconf::mpeg12 {

namespace {

using common::Bits;
using common::Code;
using common::kAddrInc;
using common::kCbp;
using common::kMotion;
using common::readCode;
using common::splitUnits;
using common::Unit;
using common::kZigzag;
using qxvtest::mpeg12::coefList;
using qxvtest::mpeg12::dcSizeList;



// macroblock_type flags.
enum : int { kQuant = 1, kFwd = 2, kBwd = 4, kPattern = 8, kIntra = 16 };
// Tables B.2 (I), B.3 (P), B.4 (B).
const Code kTypeI[] = {{"1", kIntra}, {"01", kIntra | kQuant}};
// In P pictures the entries without kFwd and kIntra carry coefficients but no vector; decodeSlice
// turns them into forward prediction with a zero vector after it has read the rest of the
// macroblock header.
const Code kTypeP[] = {{"1", kFwd | kPattern},         {"01", kPattern},          {"001", kFwd},
                       {"00011", kIntra},              {"00010", kQuant | kFwd | kPattern},
                       {"00001", kQuant | kPattern},   {"000001", kQuant | kIntra}};
const Code kTypeB[] = {{"10", kFwd | kBwd},
                       {"11", kFwd | kBwd | kPattern},
                       {"010", kBwd},
                       {"011", kBwd | kPattern},
                       {"0010", kFwd},
                       {"0011", kFwd | kPattern},
                       {"00011", kIntra},
                       {"00010", kQuant | kFwd | kBwd | kPattern},
                       {"000011", kQuant | kFwd | kPattern},
                       {"000010", kQuant | kBwd | kPattern},
                       {"000001", kQuant | kIntra}};



// The alternate scan (raster index of scan position).
constexpr std::array<uint8_t, 64> kAlternate = {0,  8,  16, 24, 1,  9,  2,  10, 17, 25, 32, 40, 48, 56, 57, 49,
                                                41, 33, 26, 18, 3,  11, 4,  12, 19, 27, 34, 42, 50, 58, 35, 43,
                                                51, 59, 20, 28, 5,  13, 6,  14, 21, 29, 36, 44, 52, 60, 37, 45,
                                                53, 61, 22, 30, 7,  15, 23, 31, 38, 46, 54, 62, 39, 47, 55, 63};
// The default intra matrix in raster order.
constexpr std::array<uint8_t, 64> kDefaultIntra = {8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37,
                                                   19, 22, 26, 27, 29, 34, 34, 38, 22, 22, 26, 27, 29, 34, 37, 40,
                                                   22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32, 35, 40, 48, 58,
                                                   26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

// Owns one library-allocated table and frees it on destruction. A null pointer is skipped, which
// covers tables that were not built because an earlier one failed. A copy would free the same
// pointer twice, so instances stay inside State.
struct Table {
  qxv32u* p = nullptr;
  ~Table() {
    if (p) qxviHuffmanTableFree_32s(p);
  }
};

// A picture buffer: the macroblock grid with a margin (vectors stay inside
// the picture, the half-sample reads one more row and column).
struct Picture {
  static constexpr int kMargin = 16;
  int w[3] = {}, h[3] = {}, stride[3] = {};
  int width = 0, height = 0, chromaFormat = 1;  // the displayed picture
  std::array<std::vector<uint8_t>, 3> data;
  // Sizes cover whole macroblocks, not the displayed size. Chroma is always half as wide and is
  // half as high only for format 1: 45 by 36 macroblocks give luma 720x576 and chroma 360x288, or
  // 360x576 for format 2. The parameter hides the member of the same name, which the caller sets
  // separately along with width and height.
  void allocate(int mbW, int mbH, int chromaFormat) {
    for (int p = 0; p < 3; ++p) {
      w[p] = 16 * mbW / (p ? 2 : 1);
      h[p] = 16 * mbH / (p && chromaFormat == 1 ? 2 : 1);
      stride[p] = w[p] + 2 * kMargin;
      data[static_cast<size_t>(p)].assign(static_cast<size_t>(stride[p]) * static_cast<size_t>(h[p] + 2 * kMargin),
                                          0);
    }
  }
  // Coordinates are relative to the picture's top left sample, and the margin makes values from
  // -16 up valid on each axis. All three planes have the same margin, chroma included.
  uint8_t* at(int p, int x, int y) {
    return data[static_cast<size_t>(p)].data() + static_cast<ptrdiff_t>(y + kMargin) * stride[p] + x + kMargin;
  }
};

}  // namespace

// Everything that survives from one unit to the next. The sequence and picture fields hold the
// values of the latest headers, and decodeSlice reads them without further checks.
struct Decoder::State {
  std::vector<Unit> units;
  size_t next = 0;
  bool ended = false;
  // Sequence.
  bool haveSequence = false, mpeg2 = false;
  int width = 0, height = 0, mbW = 0, mbH = 0, chromaFormat = 1;
  // A block picks its matrix with index 2 for chroma plus 1 for non-intra. Each luma matrix loaded
  // is copied to its chroma partner, so the chroma entries are valid in 4:2:0 as well.
  std::array<int16_t, 64> matrix[4];  // raster order: intra, non-intra, chroma intra, chroma non-intra
  // Picture.
  int type = 0;  // 1 I, 2 P, 3 B
  // First index is the direction (0 forward, 1 backward), second the component (0 horizontal, 1
  // vertical). The picture header's single code is stored for both components; the picture coding
  // extension replaces all four.
  int fcode[2][2] = {{15, 15}, {15, 15}};
  bool fullPel[2] = {false, false};
  int dcPrecision = 0, structure = 3;
  bool framePredFrameDct = true, concealment = false, qScaleType = false, intraVlc = false, alternateScan = false;
  // True only while slices are acceptable. In MPEG-2 the picture header leaves it false and the
  // picture coding extension sets it.
  bool inPicture = false;
  int slicesInPicture = 0;
  // Reference pictures (forward, backward) and the current one.
  std::shared_ptr<Picture> fwd, bwd, cur;
  // Usually the same picture as bwd, but with another role: held waits for output, bwd serves
  // prediction. At the end of the stream held is cleared while bwd stays.
  std::shared_ptr<Picture> held;  // the last I or P picture, not shown yet
  // Pictures in display order that are waiting to be returned, one per nextPicture call.
  std::vector<std::shared_ptr<Picture>> ready;
  // Tables.
  Table dcLuma, dcChroma, b14, b15;
  bool tablesOk = false;
};

// Builds the four decode tables in a chain that stops at the first failure. The failure isn't
// reported here but kept in tablesOk, and nextPicture then returns an error on each call.
Decoder::Decoder(Options options) : options_(options), s_(std::make_unique<State>()) {
  State& s = *s_;
  const std::vector<int> dcWidths = {4, 3, 3}, coefWidths = {5, 4, 4, 4};
  const auto dcL = dcSizeList(qxvtest::mpeg12::kDCSizeLuma, dcWidths);
  const auto dcC = dcSizeList(qxvtest::mpeg12::kDCSizeChroma, dcWidths);
  const auto c14 = coefList(qxvtest::mpeg12::kTableB14, coefWidths);
  const auto c15 = coefList(qxvtest::mpeg12::kTableB15, coefWidths);
  s.tablesOk = invoke(QXVCONF_EXPORT(qxviHuffmanTableInitAlloc_32s), &stats_.calls, dcL.data(), &s.dcLuma.p).kind ==
                   ErrorKind::None &&
               invoke(QXVCONF_EXPORT(qxviHuffmanTableInitAlloc_32s), &stats_.calls, dcC.data(), &s.dcChroma.p).kind ==
                   ErrorKind::None &&
               invoke(QXVCONF_EXPORT(qxviHuffmanRunLevelTableInitAlloc_32s), &stats_.calls, c14.data(), &s.b14.p)
                       .kind == ErrorKind::None &&
               invoke(QXVCONF_EXPORT(qxviHuffmanRunLevelTableInitAlloc_32s), &stats_.calls, c15.data(), &s.b15.p)
                       .kind == ErrorKind::None;
}
// Defined here because the unique_ptr needs the complete State type to destroy it; this also frees
// the tables.
Decoder::~Decoder() = default;

bool Decoder::mpeg2() const { return s_->mpeg2; }

// Starts a new stream on the same decoder. Pictures and position are dropped and the statistics
// cleared, except for the call counts gathered so far, which include the table construction that
// isn't repeated. Sequence values need no reset, since a picture is refused until a new sequence
// header has filled them.
void Decoder::open(const std::vector<uint8_t>& data) {
  const bool ok = s_->tablesOk;
  CallCounts tableCalls = stats_.calls;
  State& s = *s_;
  s.units = splitUnits(data);
  s.next = 0;
  s.ended = false;
  s.haveSequence = false;
  s.fwd.reset();
  s.bwd.reset();
  s.cur.reset();
  s.held.reset();
  s.ready.clear();
  s.inPicture = false;
  s.tablesOk = ok;
  stats_ = Stats{};
  stats_.calls = tableCalls;
}

bool Decoder::openFile(const std::string& path) {
  std::vector<uint8_t> data;
  if (!readFile(path, data)) return false;
  open(data);
  return true;
}

namespace {

// Entries arrive in zig-zag order and are stored in raster order, whatever scan the picture's
// coefficients use. A zero entry is refused; the entries before it have been overwritten by then.
Error loadMatrix(Bits& b, std::array<int16_t, 64>& m) {
  for (int i = 0; i < 64; ++i) {
    const int v = static_cast<int>(b.u(8));
    if (v == 0) return Error::corrupt("quantiser matrix entry 0");
    m[kZigzag[static_cast<size_t>(i)]] = static_cast<int16_t>(v);
  }
  return {};
}

// One motion vector component (7.6.3.1): the prediction `pred` moved by the
// coded delta and wrapped into the f_code's range.
Error motionComponent(Bits& b, int fcode, int& pred) {
  int code = 0;
  if (!readCode(b, kMotion, std::size(kMotion), code)) return Error::corrupt("motion_code matches no code");
  // Code 0 means no change, and neither a sign nor a residual follows it in the stream.
  if (code == 0) return {};
  if (b.u(1)) code = -code;
  const int rsize = fcode - 1;
  const int residual = rsize > 0 ? static_cast<int>(b.u(rsize)) : 0;
  // The residual refines the code in steps of one within 1 << rsize. With f_code 2, code 2 and
  // residual 1 give ((2 - 1) << 1) + 1 + 1 = 4.
  int delta = ((std::abs(code) - 1) << rsize) + residual + 1;
  if (code < 0) delta = -delta;
  // With f_code 2 the range is -32..31, 64 values wide. A prediction of 30 plus a delta of 4 gives
  // 34, which wraps to -30. One correction is enough because the delta is at most half the range
  // in size.
  const int low = -(16 << rsize), high = (16 << rsize) - 1, range = 32 << rsize;
  int v = pred + delta;
  if (v < low) v += range;
  if (v > high) v -= range;
  pred = v;
  return {};
}

}  // namespace

// Loops over units until a picture is ready, and returns one picture per call. A unit is counted
// as consumed before it is decoded, so a call after an error goes on with the unit that follows.
// Once the end is reached and the queue is empty, further calls keep returning end of stream.
Error Decoder::nextPicture(Frame& out) {
  State& s = *s_;
  if (!s.tablesOk) return Error::corrupt("decode tables could not be built");
  // Copies the displayed area only; the rest of the last macroblock row and column and the margin
  // are left out.
  const auto emit = [&](const std::shared_ptr<Picture>& p) {
    out = Frame{};
    out.width = p->width;
    out.height = p->height;
    out.chromaFormat = p->chromaFormat;
    out.bitDepth = 8;
    out.allocate();
    for (int c = 0; c < 3; ++c)
      for (int y = 0; y < out.planeHeight(c); ++y)
        for (int x = 0; x < out.planeWidth(c); ++x)
          out.planes[static_cast<size_t>(c)][static_cast<size_t>(y * out.planeWidth(c) + x)] = *p->at(c, x, y);
  };
  // Finishes the current picture: B pictures are shown at once, I and P
  // pictures when the next I or P picture arrives.
  const auto finish = [&]() {
    // Makes the call harmless when no picture is open, so it can run before nearly every non-slice
    // unit.
    if (!s.inPicture) return;
    s.inPicture = false;
    // The type still belongs to the picture being closed, because finish runs before the next
    // picture header is parsed. That header has checked it to be 1 to 3, which keeps the index in
    // range.
    ++stats_.pictures[s.type - 1];
    if (s.type == 3) {
      s.ready.push_back(s.cur);
    } else {
      if (s.held) s.ready.push_back(s.held);
      s.held = s.cur;
      s.fwd = s.bwd;
      s.bwd = s.cur;
    }
  };
  for (;;) {
    if (!s.ready.empty()) {
      emit(s.ready.front());
      s.ready.erase(s.ready.begin());
      return {};
    }
    if (s.ended) return Error::endOfStream();
    if (s.next >= s.units.size()) {
      // The last picture has no following unit to close it. Finishing may queue the previous
      // reference, and the held one comes after it, so up to two pictures can be waiting; the loop
      // then goes round to hand them out before it reports the end.
      finish();
      if (s.held) s.ready.push_back(s.held);
      s.held.reset();
      s.ended = true;
      continue;
    }
    const Unit& u = s.units[s.next++];
    if (u.code >= 0x01 && u.code <= 0xAF) {
      if (!s.inPicture) return Error::corrupt("slice outside a picture");
      QXVCONF_TRY(decodeSlice(u.code, u.payload));
      continue;
    }
    Bits b(u.payload);
    // Extensions and user data between the picture coding extension and
    // the first slice (a quant_matrix_extension) belong to the picture.
    if (!(s.inPicture && s.slicesInPicture == 0 && (u.code == 0xB5 || u.code == 0xB2))) finish();
    switch (u.code) {
      case 0xB3: {  // sequence_header
        const int w = static_cast<int>(b.u(12)), h = static_cast<int>(b.u(12));
        b.u(4 + 4 + 18 + 1 + 10 + 1);
        if (w == 0 || h == 0 || w > 4096 || h > 4096) return Error::unsupported("picture size " + std::to_string(w));
        // Prediction reads references at the current picture's coordinates, so a new size is
        // accepted only while no reference exists.
        if (s.haveSequence && (w != s.width || h != s.height) && (s.bwd || s.held))
          return Error::unsupported("a picture size change inside the stream");
        s.width = w;
        s.height = h;
        s.mbW = (w + 15) / 16;
        s.mbH = (h + 15) / 16;
        s.haveSequence = true;
        // Each sequence header falls back to MPEG-1 and 4:2:0, and only a sequence_extension after
        // it switches to MPEG-2. The extension therefore has to follow every repeated sequence
        // header too.
        s.mpeg2 = false;
        s.chromaFormat = 1;
        // Defaults are restored at each sequence header, so matrices loaded earlier don't carry
        // over: the built-in table for intra, a flat 16 for non-intra.
        for (int i = 0; i < 64; ++i) {
          s.matrix[0][static_cast<size_t>(i)] = s.matrix[2][static_cast<size_t>(i)] = kDefaultIntra[static_cast<size_t>(i)];
          s.matrix[1][static_cast<size_t>(i)] = s.matrix[3][static_cast<size_t>(i)] = 16;
        }
        if (b.u(1)) {
          QXVCONF_TRY(loadMatrix(b, s.matrix[0]));
          s.matrix[2] = s.matrix[0];
        }
        if (b.u(1)) {
          QXVCONF_TRY(loadMatrix(b, s.matrix[1]));
          s.matrix[3] = s.matrix[1];
        }
        if (b.overrun()) return Error::corrupt("sequence header cut short");
        break;
      }
      case 0xB5: {  // extensions
        const int id = static_cast<int>(b.u(4));
        if (id == 1) {  // sequence_extension
          b.u(8);
          // This can add a macroblock row: 720 lines need 45 rows when progressive, but 2 * ((720
          // + 31) / 32) = 46 otherwise.
          const bool progressive = b.u(1) != 0;
          // Interlaced sequences code frame pictures in pairs of rows.
          if (!progressive) s.mbH = 2 * ((s.height + 31) / 32);
          const int cf = static_cast<int>(b.u(2));
          if (cf != 1 && cf != 2) return Error::unsupported(cf == 3 ? "4:4:4 pictures" : "chroma_format 0");
          const int hx = static_cast<int>(b.u(2)), vx = static_cast<int>(b.u(2));
          if (hx || vx) return Error::unsupported("picture sizes above 4095");
          s.mpeg2 = true;
          s.chromaFormat = cf;
        } else if (id == 8) {  // picture_coding_extension
          for (auto& f : s.fcode)
            for (int& c : f) c = static_cast<int>(b.u(4));
          s.dcPrecision = static_cast<int>(b.u(2));
          s.structure = static_cast<int>(b.u(2));
          b.u(1);  // top_field_first
          s.framePredFrameDct = b.u(1) != 0;
          s.concealment = b.u(1) != 0;
          s.qScaleType = b.u(1) != 0;
          s.intraVlc = b.u(1) != 0;
          s.alternateScan = b.u(1) != 0;
          if (s.structure != 3) return Error::unsupported("field pictures");
          if (s.concealment) return Error::unsupported("concealment motion vectors");
          // From here on slices are accepted, and finish will close this picture.
          s.inPicture = true;  // the picture header's coding extension came
          s.slicesInPicture = 0;
        } else if (id == 3) {  // quant_matrix_extension
          // The luma matrices come first and overwrite their chroma partners; chroma matrices read
          // after them then replace those copies. Swapping the order would lose the chroma
          // matrices.
          if (b.u(1)) {
            QXVCONF_TRY(loadMatrix(b, s.matrix[0]));
            s.matrix[2] = s.matrix[0];
          }
          if (b.u(1)) {
            QXVCONF_TRY(loadMatrix(b, s.matrix[1]));
            s.matrix[3] = s.matrix[1];
          }
          if (b.u(1)) QXVCONF_TRY(loadMatrix(b, s.matrix[2]));
          if (b.u(1)) QXVCONF_TRY(loadMatrix(b, s.matrix[3]));
        } else if (id == 5 || id == 6 || id == 9 || id == 10) {
          return Error::unsupported("scalable extensions");
        }
        break;
      }
      case 0x00: {  // picture_header
        if (!s.haveSequence) return Error::corrupt("picture before a sequence header");
        b.u(10);
        s.type = static_cast<int>(b.u(3));
        b.u(16);
        if (s.type < 1 || s.type > 3) return Error::unsupported("picture_coding_type " + std::to_string(s.type));
        s.fullPel[0] = s.fullPel[1] = false;
        if (s.type >= 2) {
          s.fullPel[0] = b.u(1) != 0;
          s.fcode[0][0] = s.fcode[0][1] = static_cast<int>(b.u(3));
        }
        if (s.type == 3) {
          s.fullPel[1] = b.u(1) != 0;
          s.fcode[1][0] = s.fcode[1][1] = static_cast<int>(b.u(3));
        }
        if (s.type >= 2 && !s.bwd) return Error::corrupt("a predicted picture without a reference");
        if (s.type == 3 && !s.fwd) return Error::corrupt("a B picture without two references");
        // A new buffer for each picture, since fwd, bwd, held or the ready queue may still share
        // the previous one.
        s.cur = std::make_shared<Picture>();
        s.cur->allocate(s.mbW, s.mbH, s.chromaFormat);
        s.cur->width = s.width;
        s.cur->height = s.height;
        s.cur->chromaFormat = s.chromaFormat;
        // MPEG-1 defaults; MPEG-2 takes the picture coding extension next.
        s.dcPrecision = 0;
        s.framePredFrameDct = true;
        s.concealment = s.qScaleType = s.intraVlc = s.alternateScan = false;
        s.structure = 3;
        // An MPEG-1 picture can take slices at once; an MPEG-2 picture has to wait for its coding
        // extension.
        s.inPicture = !s.mpeg2;
        s.slicesInPicture = 0;
        if (s.mpeg2) {
          // The coding extension must follow before any slice.
          if (s.next >= s.units.size() || s.units[s.next].code != 0xB5)
            return Error::corrupt("picture header without its coding extension");
        }
        if (s.fullPel[0] || s.fullPel[1]) return Error::unsupported("full-sample vectors");
        break;
      }
      case 0xB7: break;  // sequence_end_code
      case 0xB8: break;  // group_of_pictures_header
      default: break;    // user data and the rest
    }
  }
}

// One slice (6.2.4, 6.2.5): macroblocks from the slice's first one to the
// end of its data.
Error Decoder::decodeSlice(int code, const std::vector<uint8_t>& payload) {
  State& s = *s_;
  Bits b(payload);
  CallCounts* calls = &stats_.calls;
  // Slice code 1 is macroblock row 0.
  const int row = code - 1;
  if (row >= s.mbH) return Error::corrupt("slice below the picture");
  int qcode = static_cast<int>(b.u(5));
  if (qcode == 0) return Error::corrupt("quantiser_scale_code 0");
  while (b.u(1)) b.u(8);  // extra_information_slice (MPEG-2: intra_slice_flag and its byte)
  // In MPEG-1 the code is the scale itself; in MPEG-2 it is mapped through the linear or
  // non-linear scale chosen by the picture.
  const auto scale = [&](int c) { return s.mpeg2 ? qxvtest::mpeg12::quantiserScale(c, s.qScaleType) : c; };
  // The reset value is mid-grey at the picture's DC precision: 128 for 8 bits (precision 0), 1024
  // for 11 bits. MPEG-1 keeps the predictor at coefficient scale, 128 * 8 = 1024.
  const int dcReset = s.mpeg2 ? 1 << (7 + s.dcPrecision) : 1024;
  qxv16s dcPred[3] = {static_cast<qxv16s>(dcReset), static_cast<qxv16s>(dcReset), static_cast<qxv16s>(dcReset)};
  int pmv[2][2] = {{0, 0}, {0, 0}};  // per direction: x, y in half samples
  int prevFlags = 0;                 // the previous macroblock's type (B skipped macroblocks repeat it)
  int mvs[2][2] = {{0, 0}, {0, 0}};  // the previous macroblock's vectors
  // One before the row's first macroblock, so that an increment of 1 lands on column 0.
  int addr = row * s.mbW - 1;
  const int total = s.mbW * s.mbH;
  const std::array<uint8_t, 64>& scanOrder = s.alternateScan ? kAlternate : kZigzag;
  // A caller-supplied inverse DCT gets blocks in raster order; without one the library's transform
  // is used and everything is laid out transposed.
  const bool exact = options_.idct != nullptr;
  // The block decoders store at scan[position]; the library's inverse DCT
  // takes transposed blocks, so its leg decodes them transposed (scan and
  // matrices transposed alike).
  std::array<qxv32s, 64> scan{};
  std::array<std::array<int16_t, 64>, 4> matrices;
  for (int i = 0; i < 64; ++i) {
    const int r = scanOrder[static_cast<size_t>(i)];
    // Transposing swaps row and column: raster 10 (row 1, column 2) becomes 8 * 2 + 1 = 17.
    scan[static_cast<size_t>(i)] = exact ? r : 8 * (r % 8) + r / 8;
  }
  for (int m = 0; m < 4; ++m)
    for (int r = 0; r < 64; ++r)
      matrices[static_cast<size_t>(m)][static_cast<size_t>(exact ? r : 8 * (r % 8) + r / 8)] =
          s.matrix[m][static_cast<size_t>(r)];
  const int chromaH = s.chromaFormat == 1 ? 8 : 16;
  // Four luma blocks plus one Cb and one Cr in 4:2:0, or two of each in 4:2:2.
  const int blocks = s.chromaFormat == 1 ? 6 : 8;

  // Prediction of one macroblock at (mx, my) by the flags' directions and
  // the vectors, plus the residual (luma 16x16, chroma 8 x chromaH per
  // plane), into the current picture.
  const auto predict = [&](int mx, int my, int flags, const int (&v)[2][2], const int16_t* resY,
                           const int16_t* resC[2], bool coded) -> Error {
    Picture& cur = *s.cur;
    const bool f = flags & kFwd, bk = flags & kBwd;
    // A P picture predicts from the latest reference, which is bwd; in a B picture that one is the
    // backward reference and fwd the forward one.
    Picture* refs[2] = {s.type == 3 ? s.fwd.get() : s.bwd.get(), s.bwd.get()};
    for (int p = 0; p < 3; ++p) {
      const int bw = p ? 8 : 16, bh = p ? chromaH : 16;
      const int x = bw * mx, y = bh * my;
      int mvx[2], mvy[2];
      for (int d = 0; d < 2; ++d) {
        // Chroma vectors: halved (toward zero) where chroma is subsampled.
        mvx[d] = p ? v[d][0] / 2 : v[d][0];
        mvy[d] = p && s.chromaFormat == 1 ? v[d][1] / 2 : v[d][1];
      }
      // Vectors stay inside the picture (the half-sample reads one more
      // row and column, inside the margin); a damaged stream's may not.
      for (int d = 0; d < 2; ++d) {
        if (!(flags & (d ? kBwd : kFwd))) continue;
        // The shift rounds down and the low bit gives the half sample, which also holds for
        // negative values: -3 is -2 whole samples plus a half.
        const int sx = x + (mvx[d] >> 1), sy = y + (mvy[d] >> 1);
        if (sx < -Picture::kMargin || sy < -Picture::kMargin || sx + bw + 1 > cur.w[p] + Picture::kMargin ||
            sy + bh + 1 > cur.h[p] + Picture::kMargin)
          return Error::corrupt("motion vector far outside the picture");
      }
      const auto src = [&](int d) { return refs[d]->at(p, x + (mvx[d] >> 1), y + (mvy[d] >> 1)); };
      // Puts the horizontal half-sample bit at 8 and the vertical one at 4. The copy export below
      // takes the same two bits at 1 and 2 instead.
      const auto type = [&](int d) { return static_cast<qxvMCType>(((mvx[d] & 1) << 3) | ((mvy[d] & 1) << 2)); };
      uint8_t* dst = cur.at(p, x, y);
      const int step = cur.stride[p];
      const int16_t* res = p ? resC[p - 1] : resY;
      // Residual rows are bw samples of 16 bits, so the step in bytes is twice the width.
      const qxv32s resStep = 2 * bw;
      if (f && bk) {
        if (p == 0)
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviMC16x16B_8u_C1), calls, src(0), refs[0]->stride[0], type(0), src(1),
                             refs[1]->stride[0], type(1), res, resStep, dst, step, 0));
        else if (chromaH == 8)
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviMC8x8B_8u_C1), calls, src(0), refs[0]->stride[p], type(0), src(1),
                             refs[1]->stride[p], type(1), res, resStep, dst, step, 0));
        else
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviMC8x16B_8u_C1), calls, src(0), refs[0]->stride[p], type(0), src(1),
                             refs[1]->stride[p], type(1), res, resStep, dst, step, 0));
        continue;
      }
      const int d = bk ? 1 : 0;
      // The shortcut covers luma only; chroma goes through the residual path even when uncoded, so
      // resC must point to zeros then.
      if (!coded && p == 0) {
        // Prediction alone: the half-sample copy.
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviCopy16x16HP_8u_C1R), calls, src(d), refs[d]->stride[0], dst, step,
                           ((mvx[d] & 1) | ((mvy[d] & 1) << 1)), 0));
        continue;
      }
      if (p == 0)
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviMC16x16_8u_C1), calls, src(d), refs[d]->stride[0], res, resStep, dst,
                           step, type(d), 0));
      else if (chromaH == 8)
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviMC8x8_8u_C1), calls, src(d), refs[d]->stride[p], res, resStep, dst, step,
                           type(d), 0));
      else
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviMC8x16_8u_C1), calls, src(d), refs[d]->stride[p], res, resStep, dst,
                           step, type(d), 0));
    }
    return {};
  };

  const auto skipTo = [&](int target) -> Error {
    // Skipped macroblocks between addr and target (exclusive).
    for (int a = addr + 1; a < target; ++a) {
      ++stats_.skipped;
      if (s.type == 1) return Error::corrupt("skipped macroblock in an I picture");
      const int mx = a % s.mbW, my = a / s.mbW;
      static const int16_t zeros[256] = {};
      const int16_t* zc[2] = {zeros, zeros};
      // In a P picture a skipped macroblock is a zero-vector copy and resets the vector predictor.
      // In a B picture it repeats the previous macroblock's directions and vectors and leaves the
      // predictors alone.
      if (s.type == 2) {
        const int none[2][2] = {{0, 0}, {0, 0}};
        QXVCONF_TRY(predict(mx, my, kFwd, none, zeros, zc, false));
        pmv[0][0] = pmv[0][1] = 0;
      } else {
        // An intra macroblock has no direction or vector to repeat.
        if (prevFlags & kIntra) return Error::corrupt("skipped macroblock after an intra one in a B picture");
        QXVCONF_TRY(predict(mx, my, prevFlags & (kFwd | kBwd), mvs, zeros, zc, false));
      }
      // Skipped macroblocks break the DC prediction chain just as non-intra ones do.
      for (qxv16s& p : dcPred) p = static_cast<qxv16s>(dcReset);
    }
    return {};
  };

  bool first = true;
  for (;;) {
    // macroblock_address_increment, escapes and stuffing.
    int inc = 0;
    for (;;) {
      int v = 0;
      if (!readCode(b, kAddrInc, std::size(kAddrInc), v)) return Error::corrupt("macroblock_address_increment");
      // Value 35 is stuffing and adds nothing; value 34 is the escape and adds 33. An escape
      // followed by 5 gives an increment of 38.
      if (v == 35) continue;
      if (v == 34) {
        inc += 33;
        continue;
      }
      inc += v;
      break;
    }
    const int target = addr + inc;
    if (target >= total) return Error::corrupt("macroblock past the picture");
    if (first) {
      // The first increment is a position and not a run of skipped macroblocks, so skipTo is not
      // called for it.
      addr = target - 1;  // the first macroblock's increment places it
      first = false;
    } else {
      QXVCONF_TRY(skipTo(target));
    }
    addr = target;
    const int mx = addr % s.mbW, my = addr / s.mbW;
    int flags = 0;
    const bool ok = s.type == 1   ? readCode(b, kTypeI, std::size(kTypeI), flags)
                    : s.type == 2 ? readCode(b, kTypeP, std::size(kTypeP), flags)
                                  : readCode(b, kTypeB, std::size(kTypeB), flags);
    if (!ok) return Error::corrupt("macroblock_type matches no code");
    // These bits follow the type in the stream only when the picture isn't restricted to frame
    // prediction and frame DCT. They must be read here, before the quantiser and the vectors, to
    // keep the bit position right.
    if (!s.framePredFrameDct) {
      if (flags & (kFwd | kBwd))
        if (b.u(2) != 2) return Error::unsupported("field or dual-prime prediction");
      if (flags & (kIntra | kPattern))
        if (b.u(1)) return Error::unsupported("field DCT");
    }
    if (flags & kQuant) {
      // The new code stays in force for the following macroblocks of the slice until another one
      // replaces it.
      qcode = static_cast<int>(b.u(5));
      if (qcode == 0) return Error::corrupt("quantiser_scale_code 0");
      ++stats_.quantChanges;
    }
    const int q = scale(qcode);
    int v[2][2] = {{0, 0}, {0, 0}};
    for (int d = 0; d < 2; ++d) {
      if (!(flags & (d ? kBwd : kFwd))) continue;
      // Horizontal before vertical, forward before backward, as the stream orders them. Each
      // component updates its own predictor in place.
      for (int t = 0; t < 2; ++t) QXVCONF_TRY(motionComponent(b, s.fcode[d][t], pmv[d][t]));
      v[d][0] = pmv[d][0];
      v[d][1] = pmv[d][1];
    }
    if (flags & kIntra) {
      pmv[0][0] = pmv[0][1] = pmv[1][0] = pmv[1][1] = 0;
      ++stats_.intraMbs;
    } else {
      for (qxv16s& p : dcPred) p = static_cast<qxv16s>(dcReset);
      // The test comes after the vectors are read, so adding kFwd here consumes no bits; v is
      // still zero.
      if (s.type == 2 && !(flags & kFwd)) {
        // P macroblock without a vector: zero vector, predictors reset.
        flags |= kFwd;
        pmv[0][0] = pmv[0][1] = 0;
      }
      if ((flags & kFwd) && (flags & kBwd))
        ++stats_.biMbs;
      else if (flags & kBwd)
        ++stats_.backwardMbs;
      else
        ++stats_.forwardMbs;
    }
    // Intra macroblocks carry no pattern and have all their blocks coded. Without kPattern other
    // macroblocks have none.
    int cbp = flags & kIntra ? (1 << blocks) - 1 : 0;
    if (flags & kPattern) {
      int c = 0;
      if (!readCode(b, kCbp, std::size(kCbp), c)) return Error::corrupt("coded_block_pattern matches no code");
      if (c == 0 && !s.mpeg2) return Error::corrupt("coded_block_pattern 0 in MPEG-1");
      // In 4:2:2 the six coded bits move up and two more are read for the second Cb and Cr blocks.
      // The first block is always the highest bit, so block k is tested at bit blocks - 1 - k.
      cbp = c << (blocks - 6);
      if (blocks == 8) cbp |= static_cast<int>(b.u(2));
    }
    // Blocks: coefficients through the library's block decoders, then the
    // inverse DCT into the residual (or, intra, the samples).
    alignas(16) int16_t resY[256] = {}, resCb[128] = {}, resCr[128] = {};
    for (int k = 0; k < blocks; ++k) {
      if (!((cbp >> (blocks - 1 - k)) & 1)) continue;
      // Blocks 4 and 6 are Cb, 5 and 7 are Cr.
      const int plane = k < 4 ? 0 : 1 + ((k - 4) & 1);
      alignas(16) qxv16s blk[64];
      qxv32s last = 0;
      const int16_t* matrix = matrices[static_cast<size_t>((plane ? 2 : 0) + (flags & kIntra ? 0 : 1))].data();
      if (flags & kIntra) {
        const qxv32u* dcTable = plane ? s.dcChroma.p : s.dcLuma.p;
        const qxv32u* ac = s.intraVlc ? s.b15.p : s.b14.p;
        // One predictor per plane: the four luma blocks share theirs in coding order, across
        // macroblocks too.
        qxv16s& pred = dcPred[plane];
        if (s.mpeg2)
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviReconstructDCTBlockIntra_MPEG2_32s), calls, b.words(), b.bit(),
                             dcTable, ac, scan.data(), q, matrix, &pred, 3 - s.dcPrecision, blk, &last));
        else
          QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviReconstructDCTBlockIntra_MPEG1_32s), calls, b.words(), b.bit(),
                             dcTable, s.b14.p, scan.data(), q, matrix, &pred, blk, &last));
      } else if (s.mpeg2) {
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviReconstructDCTBlock_MPEG2_32s), calls, b.words(), b.bit(), s.b14.p,
                           s.b14.p, scan.data(), q, matrix, blk, &last));
      } else {
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviReconstructDCTBlock_MPEG1_32s), calls, b.words(), b.bit(), s.b14.p,
                           s.b14.p, scan.data(), q, matrix, blk, &last));
      }
      if (b.overrun()) return Error::corrupt("block runs past the slice");
      // Where the block goes: luma quadrant, chroma 8x8 (4:2:2: top or
      // bottom half).
      int16_t* res;
      int resStep;
      if (plane == 0) {
        // Block 3 starts at 8 * 16 + 8 = 136, which is row 8, column 8 of the 16-wide residual.
        res = resY + 8 * ((k >> 1) & 1) * 16 + 8 * (k & 1);
        resStep = 16;
      } else {
        // The second chroma block of a plane starts 64 samples on, at row 8 of the 8-wide
        // residual.
        res = (plane == 1 ? resCb : resCr) + ((k - 4) >> 1) * 64;
        resStep = 8;
      }
      alignas(16) int16_t out[64];
      if (exact) {
        // The supplied transform works in place, hence the copy first.
        std::memcpy(out, blk, sizeof out);
        options_.idct(out);
      } else {
        // count: the last position + 1; 64 when coefficient 63 (mismatch
        // control) is set.
        const qxv32s count = blk[63] != 0 ? 64 : last + 1;
        QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviDCT8x8Inv_AANTransposed_16s_C1R), calls, blk, out, 16, count));
      }
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) res[y * resStep + x] = out[8 * y + x];
    }
    if (flags & kIntra) {
      // Samples: the transform's output clamped.
      Picture& cur = *s.cur;
      for (int p = 0; p < 3; ++p) {
        const int bw = p ? 8 : 16, bh = p ? chromaH : 16;
        const int16_t* src = p == 0 ? resY : (p == 1 ? resCb : resCr);
        for (int y = 0; y < bh; ++y)
          for (int x = 0; x < bw; ++x)
            *cur.at(p, bw * mx + x, bh * my + y) = static_cast<uint8_t>(std::clamp<int>(src[y * bw + x], 0, 255));
      }
    } else {
      const int16_t* rc[2] = {resCb, resCr};
      QXVCONF_TRY(predict(mx, my, flags, v, resY, rc, cbp != 0 || (flags & kFwd && flags & kBwd)));
    }
    // Kept for skipped macroblocks in B pictures. The vectors saved next to it are those used for
    // prediction, not the running predictors.
    prevFlags = flags;
    for (int d = 0; d < 2; ++d)
      for (int t = 0; t < 2; ++t) mvs[d][t] = v[d][t];
    if (b.overrun()) return Error::corrupt("macroblock runs past the slice");
    // The slice ends where only zero bits (the next start code's) are left.
    if (b.peek(23) == 0) break;
  }
  // From the first complete slice on, an extension or user data unit closes the picture instead of
  // belonging to it.
  ++s.slicesInPicture;
  return {};
}

}  // namespace qxvconf::mpeg12
