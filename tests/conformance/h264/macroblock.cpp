/*
 * Turns the CAVLC slice data of one slice into filled-in macroblock records of a ParsedPicture:
 * types, intra modes, motion, QPs and coefficients. parseSliceData() builds a SliceParser, whose
 * run() walks the macroblock addresses and hands them to skip() or macroblock(). These derive
 * intra modes and motion while they read, because prediction looks at neighbours already stored in
 * pic_.mbs. The running QP, the field flag and the bit reader carry over from one macroblock to
 * the next, so parsing is strictly in decoding order. Coefficients are appended to one buffer per
 * picture, and a macroblock keeps offsets into it. The first error ends the slice.
 */
#include "conformance/h264/macroblock.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/cavlc_writer.h"

namespace qxvconf {

using qxvtest::cavlc::BuiltTables;

// Two-level lookups: 8 bits first, the rest of the longest code second.
CavlcTables::CavlcTables()
    : tables_(std::make_unique<BuiltTables>([](int longest) {
        // Splits the longest code length of a table into lookup levels: a longest code of 16 bits
        // gives levels of 8 and 8 bits, one of 6 bits a single level of 6.
        return longest > 8 ? std::vector<int>{8, longest - 8} : std::vector<int>{longest};
      })) {}
// Defined here rather than inline because deleting the object behind the unique_ptr needs the
// complete BuiltTables type.
CavlcTables::~CavlcTables() = default;
bool CavlcTables::ok() const { return tables_->ok(); }

// coded_block_pattern by its Exp-Golomb code, column 0 for intra and column 1 for inter
// macroblocks. The low four bits are the luma quadrants, the rest the chroma part: code 0 is 47
// for intra, that is luma 15 and chroma 2, and 0 for inter.
const uint8_t kCbpChroma12[48][2] = {{47, 0},  {31, 16}, {15, 1},  {0, 2},   {23, 4},  {27, 8},  {29, 32}, {30, 3},
                                     {7, 5},   {11, 10}, {13, 12}, {14, 15}, {39, 47}, {43, 7},  {45, 11}, {46, 13},
                                     {16, 14}, {3, 6},   {5, 9},   {10, 31}, {12, 35}, {19, 37}, {21, 42}, {26, 44},
                                     {28, 33}, {35, 34}, {37, 36}, {42, 40}, {44, 39}, {1, 43},  {2, 45},  {4, 46},
                                     {8, 17},  {17, 18}, {18, 20}, {20, 24}, {24, 19}, {6, 21},  {9, 26},  {22, 28},
                                     {25, 23}, {32, 27}, {33, 29}, {34, 30}, {36, 22}, {40, 25}, {38, 38}, {41, 41}};
// The same mapping for pictures without separately subsampled chroma (chromaArrayType other than 1
// and 2). The values are luma bits alone, so the codes stop at 15.
const uint8_t kCbpChroma03[16][2] = {{15, 0},  {0, 1},   {7, 2}, {11, 4}, {13, 8}, {14, 3}, {3, 5}, {5, 10},
                                     {10, 12}, {12, 15}, {1, 7}, {2, 11}, {4, 13}, {8, 14}, {6, 6}, {9, 9}};

namespace {

// Scan tables for the library's decoders: zig-zag in raster indices, and
// the identity (the 4x4 parts of an 8x8 block, placed afterwards).
struct Scans {
  qxv32s zigzag[16];
  qxv32s field[16];  // field macroblocks
  qxv32s identity[16];
};
// Evaluated at compile time. It also widens the entries to the 32-bit element type that the
// library's scan argument takes.
constexpr Scans makeScans() {
  Scans s{};
  for (int i = 0; i < 16; ++i) {
    s.zigzag[i] = kZigzag4x4[static_cast<size_t>(i)];
    s.field[i] = kField4x4[static_cast<size_t>(i)];
    s.identity[i] = i;
  }
  return s;
}
constexpr Scans kScans = makeScans();

// Elements one macroblock can take: Intra16x16 DC, 16 luma blocks, two
// 4:2:2 chroma DC blocks and 16 chroma AC blocks.
constexpr size_t kMaxMbCoeffs = 16 + 256 + 2 * 8 + 16 * 16;

// A neighbouring location (6.4.12): the macroblock that holds it (-1: not
// available) and the location inside it.
struct Loc {
  // Callers test mb before they use x and y; with -1 the coordinates carry no meaning.
  int mb = -1;
  int x = 0, y = 0;
};

// Parser for one slice, used once through run(). It holds references into the picture, so
// pic_.slices and pic_.mbs must not be resized while it lives. Derived motion and modes go
// straight into the macroblock records, where later neighbour lookups find them.
class SliceParser {
 public:
  // Members are initialised in the order of their declaration, so slice_ has to stay declared
  // ahead of pps_ and hdr_, which refer into it. sliceIndex must name an existing entry of
  // pic.slices.
  SliceParser(RbspReader& r, const CavlcTables& t, ParsedPicture& pic, int sliceIndex)
      : r_(r),
        tables_(t.tables()),
        pic_(pic),
        sliceIndex_(sliceIndex),
        slice_(pic.slices[static_cast<size_t>(sliceIndex)]),
        sps_(pic.sps),
        pps_(slice_.pps),
        hdr_(slice_.header),
        widthMbs_(pic.sps.widthMbs),
        totalMbs_(pic.sps.widthMbs * pic.sps.heightMbs()),
        mbaff_(slice_.header.mbaff) {}

  Error run();

 private:
  Error macroblock(int addr);
  Error skip(int addr);
  Error mbPred(Macroblock& mb, int addr, bool i8x8);
  Error subMbPred(Macroblock& mb, int addr);
  Error pcm(Macroblock& mb);
  template <class T>
  Error residual(Macroblock& mb, int addr, std::vector<T>& buf);
  template <class T>
  Error decodeBlock(T*& cur, int nC, int maxCoeff, const qxv32s* scan, int& totalCoeff);
  template <class T>
  Error decodeChromaDc(T*& cur, int& totalCoeff);
  void setQp(Macroblock& mb) const;
  // Elements in the picture's coefficient buffer so far.
  uint32_t coeffEnd() const {
    return static_cast<uint32_t>(pic_.wideCoeffs ? pic_.coeff32.size() : pic_.coeff16.size());
  }

  // Neighbours.
  bool available(int mbAddr) const {
    // A neighbour counts only if it is fully parsed and belongs to this slice, which stops
    // prediction at slice edges. Negative addresses are accepted as input and give false; locate()
    // relies on that in the first row.
    return mbAddr >= 0 && mbAddr < totalMbs_ && pic_.mbs[static_cast<size_t>(mbAddr)].decoded &&
           pic_.mbs[static_cast<size_t>(mbAddr)].slice == sliceIndex_;
  }
  Loc locate(int addr, int xN, int yN, int maxW, int maxH) const;
  Loc locateMbaff(int addr, int xN, int yN, int maxW, int maxH) const;
  // MBAFF: mb_field_decoding_flag inferred for a pair with both macroblocks
  // skipped (7.4.4): the left pair's, else the upper pair's, else frame.
  bool inferredField(int addr) const;
  int lumaNc(int addr, int blk) const;
  int chromaNc(int addr, int plane, int blk) const;
  int predIntraMode(int addr, int x, int y) const;
  // Motion of the partition covering neighbouring location (xN, yN);
  // `done` marks the 4x4 blocks of this macroblock whose vectors are
  // already derived (the others are not available).
  void neighbourMotion(int addr, int xN, int yN, const std::array<bool, 16>& done, bool& avail, int& ref, Mv& mv,
                       int list = 0) const;
  // Motion vector prediction (8.4.1.3) for the partition of reference `ref`
  // in list `list` whose top-left sample is (x, y) and whose width is w.
  Mv predictMv(int addr, int x, int y, int w, int ref, Part shape, int partIdx, const std::array<bool, 16>& done,
               int list = 0) const;
  Mv predictSkip(int addr) const;
  // The inter partitions of mb_pred() other than 8x8 (P and B), B slices'
  // sub_mb_pred(), and direct prediction (8.4.1.2) of quadrant q.
  Error interPred(Macroblock& mb, int addr, const uint8_t pred[2]);
  Error bSubPred(Macroblock& mb, int addr);
  Error direct(Macroblock& mb, int addr, int q);
  // Sets the motion of the 4x4 blocks of the rectangle (x, y, w, h) of
  // list `list` and marks them done.
  static void setMotion(Macroblock& mb, int list, int x, int y, int w, int h, int ref, Mv mv, Mv mvd,
                        std::array<bool, 16>& done);
  Error readRefIdx(int list, int& ref);

  // Shared with the caller: its position after run() is where parsing of the slice stopped.
  RbspReader& r_;
  const BuiltTables& tables_;
  ParsedPicture& pic_;
  int sliceIndex_;
  Slice& slice_;
  const Sps& sps_;
  const Pps& pps_;
  const SliceHeader& hdr_;
  int widthMbs_;
  int totalMbs_;
  bool mbaff_;
  bool field_ = false;  // mb_field_decoding_flag of the macroblock being parsed
  int qp_ = 0;  // QPY of the previous macroblock in the slice
  // Spatial direct prediction of the current macroblock, derived once.
  bool spatialDone_ = false;
  // Reference index per list; -1 means that direct prediction does not use the list. Both are
  // valid only while spatialDone_ is set, and that flag must be cleared at the start of a B
  // macroblock, or it would inherit its predecessor's motion.
  int spatialRef_[2] = {-1, -1};
  Mv spatialMv_[2];
  // Set when neither list had a usable neighbour reference; both lists then use reference 0 with
  // zero vectors.
  bool directZero_ = false;
};

// Maps a location relative to the macroblock's top-left sample to the macroblock holding it. maxW
// and maxH are the macroblock's size in the plane concerned, so luma and chroma share the code. In
// luma, (-1, 5) becomes the left macroblock with x 15 and y 5.
Loc SliceParser::locate(int addr, int xN, int yN, int maxW, int maxH) const {
  if (mbaff_) return locateMbaff(addr, xN, yN, maxW, maxH);
  Loc l;
  int mbN;
  // Keeps a neighbour from wrapping round to the other end of the adjacent row: with a width of 4,
  // address 4 has no left neighbour and address 3 no right one.
  const bool left = addr % widthMbs_ != 0;
  const bool right = (addr + 1) % widthMbs_ != 0;
  if (xN < 0 && yN < 0) {
    mbN = left ? addr - widthMbs_ - 1 : -1;
  } else if (xN < 0 && yN < maxH) {
    mbN = left ? addr - 1 : -1;
  } else if (xN < maxW && yN < 0) {
    // In the first row this is negative, which available() turns down, so no separate test for the
    // top edge is needed. The same holds for both diagonal cases.
    mbN = addr - widthMbs_;
  } else if (xN < maxW && yN < maxH) {
    mbN = addr;
  } else if (xN >= maxW && yN < 0) {
    mbN = right ? addr - widthMbs_ + 1 : -1;
  } else {
    // Locations to the right at yN >= 0, or below the macroblock, come later in decoding order.
    // Motion prediction meets this for the upper right of a lower partition, for example (16, 7),
    // and then falls back to the upper left.
    mbN = -1;
  }
  // The current macroblock is let through without the test because its decoded flag is set only
  // after parsing.
  if (mbN != addr && !available(mbN)) return l;
  l.mb = mbN;
  // Wraps the coordinate into the neighbour: -1 becomes 15 at a width of 16, while a location
  // inside the macroblock stays as it is.
  l.x = (xN + maxW) % maxW;
  l.y = (yN + maxH) % maxH;
  return l;
}

// 6.4.12.2: the neighbouring location in an MBAFF frame (Table 6-4), from
// the neighbouring pairs A (left), B (upper), C (upper right), D (upper
// left) and the frame or field kind of the current and the neighbouring
// pair.
Loc SliceParser::locateMbaff(int addr, int xN, int yN, int maxW, int maxH) const {
  // Addresses run in pairs here: pair p holds macroblocks 2p (top) and 2p + 1 (bottom). The
  // branches choose the macroblock n and a row yM, which may still be negative and is wrapped at
  // the end. The current macroblock's field flag must already be stored, since it is read from
  // pic_.mbs.
  Loc l;
  const int pair = addr / 2;
  const bool top = addr % 2 == 0;
  const bool currFrame = !pic_.mbs[static_cast<size_t>(addr)].field;
  const int px = pair % widthMbs_;
  // Gives the address of a pair's top macroblock, or -1. Testing the top one is enough because
  // run() rejects a slice that ends inside a pair.
  const auto pairAt = [&](bool inside, int p) { return inside && available(2 * p) ? 2 * p : -1; };
  const int mbA = pairAt(px > 0, pair - 1);
  const int mbB = pairAt(pair >= widthMbs_, pair - widthMbs_);
  const int mbC = pairAt(pair >= widthMbs_ && px + 1 < widthMbs_, pair - widthMbs_ + 1);
  const int mbD = pairAt(pair >= widthMbs_ && px > 0, pair - widthMbs_ - 1);
  const auto frameMb = [&](int m) { return !pic_.mbs[static_cast<size_t>(m)].field; };
  int n = -1, yM = 0;
  if (xN < 0 && yN < 0) {
    if (currFrame) {
      if (top) {
        if (mbD >= 0) n = mbD + 1, yM = yN;
      } else if (mbA >= 0) {
        // A field pair to the left: the sample beside the upper-left corner,
        // in its bottom field macroblock (as the reference decoder has it).
        n = frameMb(mbA) ? mbA : mbA + 1;
        yM = frameMb(mbA) ? yN : (yN + maxH) >> 1;
      }
    } else if (mbD >= 0) {
      // A top field macroblock needs the nearest row of its own parity. In a frame pair that is
      // row 14 of the lower macroblock (2 * -1 wrapped), in a field pair the last row of the top
      // field macroblock.
      if (top)
        n = frameMb(mbD) ? mbD + 1 : mbD, yM = frameMb(mbD) ? 2 * yN : yN;
      else
        n = mbD + 1, yM = yN;
    }
  } else if (xN < 0 && yN < maxH) {
    if (mbA >= 0) {
      const bool aFrame = frameMb(mbA);
      // For a frame macroblock beside a field pair, successive rows alternate between the two
      // field macroblocks. Row 5 of the bottom macroblock is row 21 of the pair, hence row (5 +
      // 16) >> 1 = 10 of the bottom field.
      if (currFrame) {
        if (aFrame)
          n = top ? mbA : mbA + 1, yM = yN;
        else
          n = mbA + (yN % 2), yM = top ? yN >> 1 : (yN + maxH) >> 1;
      } else if (aFrame) {
        // Row yN of a field macroblock lies at row 2 * yN plus its parity in the pair. For the top
        // field and yN = 9 that is row 18, so the lower frame macroblock is taken at row 18 - 16 =
        // 2.
        const int lower = yN < maxH / 2 ? 0 : 1;
        n = mbA + lower;
        yM = (yN << 1) + (top ? 0 : 1) - lower * maxH;
      } else {
        n = top ? mbA : mbA + 1, yM = yN;
      }
    }
  } else if (xN < maxW && yN < 0) {
    // The bottom frame macroblock has its own pair's top macroblock above it, which needs no
    // availability test. In the remaining cases the row above comes from the upper pair, with the
    // parity rule used for the upper left.
    if (currFrame) {
      if (!top)
        n = addr - 1, yM = yN;
      else if (mbB >= 0)
        n = mbB + 1, yM = yN;
    } else if (mbB >= 0) {
      if (top)
        n = frameMb(mbB) ? mbB + 1 : mbB, yM = frameMb(mbB) ? 2 * yN : yN;
      else
        n = mbB + 1, yM = yN;
    }
  } else if (xN < maxW && yN < maxH) {
    n = addr, yM = yN;
  } else if (xN >= maxW && yN < 0) {
    // A bottom frame macroblock has no upper-right neighbour: that place belongs to the pair on
    // the right, which is decoded later.
    if (mbC >= 0 && (top || !currFrame)) {
      if (currFrame || !top)
        n = mbC + 1, yM = yN;
      else
        n = frameMb(mbC) ? mbC + 1 : mbC, yM = frameMb(mbC) ? 2 * yN : yN;
    }
  }
  if (n < 0) return l;
  l.mb = n;
  l.x = (xN + maxW) % maxW;
  // yM is -1 or -2 for rows above, giving 15 or 14 in luma.
  l.y = (yM + maxH) % maxH;
  return l;
}

// Reading the top macroblock's flag is enough because both macroblocks of a pair share it. A
// neighbouring pair in another slice is passed over, since available() fails for it.
bool SliceParser::inferredField(int addr) const {
  const int pair = addr / 2;
  if (pair % widthMbs_ != 0 && available(2 * (pair - 1))) return pic_.mbs[static_cast<size_t>(2 * (pair - 1))].field;
  if (pair >= widthMbs_ && available(2 * (pair - widthMbs_)))
    return pic_.mbs[static_cast<size_t>(2 * (pair - widthMbs_))].field;
  return false;
}

// nC of a luma 4x4 block (9.2.1); the current macroblock's earlier blocks
// are already in place.
int SliceParser::lumaNc(int addr, int blk) const {
  // Uses the rounded mean of the left and upper counts, or the single one available, or 0. Counts
  // of 3 and 4 give (3 + 4 + 1) >> 1 = 4. The result picks the coeff_token table, so a wrong
  // stored count derails the blocks that follow.
  const int x = blkX(blk), y = blkY(blk);
  const Loc a = locate(addr, x - 1, y, 16, 16);
  const Loc b = locate(addr, x, y - 1, 16, 16);
  const auto count = [&](const Loc& l) {
    return static_cast<int>(pic_.mbs[static_cast<size_t>(l.mb)].totalCoeffLuma[static_cast<size_t>(blkAt(l.x, l.y))]);
  };
  if (a.mb >= 0 && b.mb >= 0) return (count(a) + count(b) + 1) >> 1;
  if (a.mb >= 0) return count(a);
  if (b.mb >= 0) return count(b);
  return 0;
}

int SliceParser::chromaNc(int addr, int plane, int blk) const {
  // Chroma blocks are numbered two per row in both formats, so block 5 of a 4:2:2 macroblock
  // starts at (4, 8). The count index is rebuilt in the same way from the location found. Cb and
  // Cr use their own counts.
  const int w = sps_.mbWidthC(), h = sps_.mbHeightC();
  const int x = 4 * (blk & 1), y = 4 * (blk >> 1);
  const Loc a = locate(addr, x - 1, y, w, h);
  const Loc b = locate(addr, x, y - 1, w, h);
  const auto count = [&](const Loc& l) {
    return static_cast<int>(
        pic_.mbs[static_cast<size_t>(l.mb)]
            .totalCoeffChroma[static_cast<size_t>(plane)][static_cast<size_t>(2 * (l.y / 4) + l.x / 4)]);
  };
  if (a.mb >= 0 && b.mb >= 0) return (count(a) + count(b) + 1) >> 1;
  if (a.mb >= 0) return count(a);
  if (b.mb >= 0) return count(b);
  return 0;
}

// Intra4x4PredMode / Intra8x8PredMode prediction (8.3.1.1, 8.3.2.1) for the
// block whose top-left sample is (x, y).
int SliceParser::predIntraMode(int addr, int x, int y) const {
  const Loc n[2] = {locate(addr, x - 1, y, 16, 16), locate(addr, x, y - 1, 16, 16)};
  int modes[2];
  for (int i = 0; i < 2; ++i) {
    // One missing neighbour makes the whole prediction DC (2), whatever the other one holds.
    if (n[i].mb < 0) return 2;
    const Macroblock& m = pic_.mbs[static_cast<size_t>(n[i].mb)];
    // With constrained intra prediction an inter neighbour is treated like a missing one. Without
    // it, the neighbour merely contributes mode 2 to the minimum below, so an upper neighbour of
    // mode 0 still gives 0.
    if (!isIntra(m.cls) && pps_.constrainedIntraPred) return 2;
    if (m.cls == MbClass::I4x4)
      modes[i] = m.intra4x4Mode[static_cast<size_t>(blkAt(n[i].x, n[i].y))];
    else if (m.cls == MbClass::I8x8)
      modes[i] = m.intra8x8Mode[static_cast<size_t>(2 * (n[i].y / 8) + n[i].x / 8)];
    else
      modes[i] = 2;
  }
  return std::min(modes[0], modes[1]);
}

// Copies the running QP into the macroblock, so it must be called again after qp_ changes. qp_
// lies in -qpBdOffsetY to 51, and the primed values are shifted to start at 0.
void SliceParser::setQp(Macroblock& mb) const {
  mb.qpY = qp_;
  mb.qpPrimeY = qp_ + sps_.qpBdOffsetY();
  const int offsets[2] = {pps_.chromaQpIndexOffset, pps_.secondChromaQpIndexOffset};
  for (int c = 0; c < 2; ++c) {
    const int qPI = std::clamp(qp_ + offsets[c], -sps_.qpBdOffsetC(), 51);
    // Negative indices skip the mapping table. With a bit-depth offset of 12, an index of -5 gives
    // -5 + 12 = 7.
    mb.qpPrimeC[c] = (qPI < 0 ? qPI : chromaQpFromIndex(qPI)) + sps_.qpBdOffsetC();
  }
  mb.bypass = sps_.transformBypass && mb.qpPrimeY == 0;
}

// Motion of the neighbouring partition that covers (xN, yN) (8.4.1.3.2):
// `avail` tells whether the partition is available at all; an intra
// neighbour is available with reference -1 and a zero vector.
void SliceParser::neighbourMotion(int addr, int xN, int yN, const std::array<bool, 16>& done, bool& avail, int& ref,
                                  Mv& mv, int list) const {
  const Loc l = locate(addr, xN, yN, 16, 16);
  avail = false;
  ref = -1;
  mv = Mv{};
  if (l.mb < 0) return;
  // Within the current macroblock, a block that comes later in decoding order must count as
  // unavailable: its record does not hold its vector yet.
  if (l.mb == addr && !done[static_cast<size_t>(4 * (l.y / 4) + l.x / 4)]) return;
  avail = true;
  const Macroblock& m = pic_.mbs[static_cast<size_t>(l.mb)];
  if (isIntra(m.cls)) return;
  // References are stored per 8x8 quadrant, vectors per 4x4 block in raster order. Location (13,
  // 6) reads reference 1 and vector 7.
  ref = (list == 0 ? m.refIdx : m.refIdx1)[static_cast<size_t>(2 * (l.y / 8) + l.x / 8)];
  // A partition that does not use the list: reference -1, vector 0.
  if (ref < 0) return;
  mv = (list == 0 ? m.mv : m.mv1)[static_cast<size_t>(4 * (l.y / 4) + l.x / 4)];
  // MBAFF (8.4.1.3.1): a frame neighbour of a field macroblock counts in
  // field units (reference index doubled, vertical component halved), a
  // field neighbour of a frame macroblock in frame units.
  const bool curField = pic_.mbs[static_cast<size_t>(addr)].field;
  // The conversion has to precede the caller's comparison of reference indices. Frame reference 1
  // becomes field index 2, and in the other direction field indices 2 and 3 both become frame
  // reference 1.
  if (curField && !m.field) {
    ref *= 2;
    mv.y = static_cast<int16_t>(mv.y / 2);
  } else if (!curField && m.field) {
    ref >>= 1;
    mv.y = static_cast<int16_t>(mv.y * 2);
  }
}

// Median without sorting: for 5, 1, 3 it is max(1, min(5, 3)) = 3.
int median3(int a, int b, int c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// Neighbours are A (left), B (above) and C (upper right, or upper left if that is not available).
// An unavailable one keeps reference -1 and a zero vector, so it can't match ref but still takes
// part in the median.
Mv SliceParser::predictMv(int addr, int x, int y, int w, int ref, Part shape, int partIdx,
                          const std::array<bool, 16>& done, int list) const {
  bool availA, availB, availC;
  int refA, refB, refC;
  Mv mvA, mvB, mvC;
  neighbourMotion(addr, x - 1, y, done, availA, refA, mvA, list);
  neighbourMotion(addr, x, y - 1, done, availB, refB, mvB, list);
  neighbourMotion(addr, x + w, y - 1, done, availC, refC, mvC, list);
  if (!availC) neighbourMotion(addr, x - 1, y - 1, done, availC, refC, mvC, list);
  // The two-part shapes first try the neighbour on their own side. If its reference differs from
  // ref they go on to the general rule, so these tests must stay ahead of the substitution below.
  if (shape == Part::P16x8) {
    if (partIdx == 0 && refB == ref) return mvB;
    if (partIdx == 1 && refA == ref) return mvA;
  } else if (shape == Part::P8x16) {
    if (partIdx == 0 && refA == ref) return mvA;
    if (partIdx == 1 && refC == ref) return mvC;
  }
  // With A as the sole available neighbour, the result is mvA whether its reference matches or
  // not: three equal vectors have that vector as their median.
  if (!availB && !availC && availA) {
    mvB = mvC = mvA;
    refB = refC = refA;
  }
  // Exactly one matching reference takes that neighbour's vector alone. For ref 0 and neighbour
  // references 1, 0 and -1 that is mvB; with no match, or several, the median is used.
  const int matches = (refA == ref) + (refB == ref) + (refC == ref);
  if (matches == 1) return refA == ref ? mvA : (refB == ref ? mvB : mvC);
  Mv m;
  m.x = static_cast<int16_t>(median3(mvA.x, mvB.x, mvC.x));
  m.y = static_cast<int16_t>(median3(mvA.y, mvB.y, mvC.y));
  return m;
}

// Prediction for P_Skip, reference 0. The vector is zero when the left or upper macroblock is
// missing, or when either has reference 0 and a zero vector. An intra neighbour also reports a
// zero vector, but with reference -1, so it doesn't trigger this.
Mv SliceParser::predictSkip(int addr) const {
  const std::array<bool, 16> none{};
  if (locate(addr, -1, 0, 16, 16).mb < 0 || locate(addr, 0, -1, 16, 16).mb < 0) return Mv{};
  bool avail;
  int ref;
  Mv mv;
  neighbourMotion(addr, -1, 0, none, avail, ref, mv);
  if (ref == 0 && mv == Mv{}) return Mv{};
  neighbourMotion(addr, 0, -1, none, avail, ref, mv);
  if (ref == 0 && mv == Mv{}) return Mv{};
  return predictMv(addr, 0, 0, 16, 0, Part::P16x16, 0, none);
}

// Fills in a macroblock that has no bits of its own. Nothing is read from the bitstream, and qp_
// stays unchanged.
Error SliceParser::skip(int addr) {
  Macroblock& mb = pic_.mbs[static_cast<size_t>(addr)];
  mb = Macroblock{};
  mb.slice = sliceIndex_;
  // Must precede the motion derivation, which reads the flag back through pic_.mbs.
  mb.field = field_;
  setQp(mb);
  if (hdr_.type == SliceType::B) {
    mb.cls = MbClass::BSkip;
    spatialDone_ = false;
    for (int q = 0; q < 4; ++q) QXVCONF_TRY(direct(mb, addr, q));
  } else {
    mb.cls = MbClass::PSkip;
    mb.refIdx.fill(0);
    const Mv mv = predictSkip(addr);
    mb.mv.fill(mv);
  }
  // Three equal offsets describe an empty coefficient range at the buffer's present end.
  mb.lumaCoeffOffset = mb.chromaCoeffOffset = mb.coeffEnd = coeffEnd();
  mb.decoded = true;
  return {};
}

// I_PCM samples go to a picture-wide buffer: 256 luma samples, then Cb and Cr, 2 * 8 * 8 = 128
// samples for 4:2:0. No mb_qp_delta is read, so qp_ passes through to the next macroblock.
Error SliceParser::pcm(Macroblock& mb) {
  while (!r_.byteAligned())
    if (r_.u(1) != 0) return Error::corrupt("pcm_alignment_zero_bit is 1");
  mb.pcmOffset = static_cast<uint32_t>(pic_.pcm.size());
  for (int i = 0; i < 256; ++i) pic_.pcm.push_back(static_cast<uint16_t>(r_.u(sps_.bitDepthLuma)));
  const int chroma = 2 * sps_.mbWidthC() * sps_.mbHeightC();
  for (int i = 0; i < chroma; ++i) pic_.pcm.push_back(static_cast<uint16_t>(r_.u(sps_.bitDepthChroma)));
  // Neighbours derive nC from these counts, and an I_PCM macroblock has to look like one whose
  // blocks are full.
  mb.totalCoeffLuma.fill(16);
  for (auto& p : mb.totalCoeffChroma) p.fill(16);
  return {};
}

Error SliceParser::mbPred(Macroblock& mb, int addr, bool i8x8) {
  if (mb.cls == MbClass::I4x4 || mb.cls == MbClass::I8x8) {
    const int n = i8x8 ? 4 : 16;
    for (int b = 0; b < n; ++b) {
      const bool prev = r_.flag();
      // 8 marks a block that took the predicted mode; a coded remainder has three bits and reaches
      // at most 7.
      const int rem = prev ? 8 : static_cast<int>(r_.u(3));
      mb.remIntraMode[static_cast<size_t>(b)] = static_cast<uint8_t>(rem);
      // The mode depends on earlier blocks of this macroblock: derive now.
      const int x = i8x8 ? 8 * (b & 1) : blkX(b);
      const int y = i8x8 ? 8 * (b >> 1) : blkY(b);
      const int pred = predIntraMode(addr, x, y);
      // The remainder leaves out the predicted mode, which has its own flag. With prediction 2,
      // remainder 1 means mode 1 and remainder 2 means mode 3.
      const int mode = prev ? pred : (rem < pred ? rem : rem + 1);
      (i8x8 ? mb.intra8x8Mode.data() : mb.intra4x4Mode.data())[b] = static_cast<uint8_t>(mode);
    }
  }
  if (isIntra(mb.cls)) {
    if (sps_.chromaArrayType() == 1 || sps_.chromaArrayType() == 2) {
      const uint32_t m = r_.ue16();
      if (m > 3) return Error::corrupt("intra_chroma_pred_mode " + std::to_string(m));
      mb.intraChromaMode = static_cast<int>(m);
    }
    return {};
  }
  // Inter partitions other than 8x8: list 0 in each.
  static constexpr uint8_t kList0[2] = {1, 1};
  return interPred(mb, addr, kList0);
}

Error SliceParser::readRefIdx(int list, int& ref) {
  // Field macroblocks index the fields of the reference frames.
  const int n = (list == 0 ? hdr_.numRefIdxActive : hdr_.numRefIdxActive1) * (field_ ? 2 : 1);
  ref = 0;
  // With a single choice no index is coded. A field macroblock with one active frame still has two
  // fields to choose from, so it does read one.
  if (n <= 1) return {};
  const uint32_t v = r_.te(static_cast<uint32_t>(n - 1));
  if (v >= static_cast<uint32_t>(n))
    return Error::corrupt(list == 0 ? "ref_idx_l0 past the list" : "ref_idx_l1 past the list");
  ref = static_cast<int>(v);
  return {};
}

// Has two uses: with list 0 or 1 it stores motion and leaves done alone, with -1 it just marks the
// blocks. Callers mark a partition once after both lists. Direct quadrants, whose motion direct()
// has stored, need the mark alone.
void SliceParser::setMotion(Macroblock& mb, int list, int x, int y, int w, int h, int ref, Mv mv, Mv mvd,
                            std::array<bool, 16>& done) {
  for (int yy = y; yy < y + h; yy += 4)
    for (int xx = x; xx < x + w; xx += 4) {
      const size_t i = static_cast<size_t>(4 * (yy / 4) + xx / 4);
      if (list >= 0) {
        (list == 0 ? mb.mv : mb.mv1)[i] = mv;
        (list == 0 ? mb.mvd : mb.mvd1)[i] = mvd;
      } else {
        done[i] = true;
      }
    }
  // The reference belongs to the quadrant, so a sub-partition smaller than 8x8 writes its
  // quadrant's entry: x = 4 with width 4 still gives index 0.
  if (list >= 0)
    for (int yy = y; yy < y + h; yy += 8)
      for (int xx = x; xx < x + w; xx += 8)
        (list == 0 ? mb.refIdx : mb.refIdx1)[static_cast<size_t>(2 * (yy / 8) + xx / 8)] = static_cast<int8_t>(ref);
}

namespace {
Mv addMv(Mv a, Mv b) {
  Mv m;
  m.x = static_cast<int16_t>(a.x + b.x);
  m.y = static_cast<int16_t>(a.y + b.y);
  return m;
}
int clip3(int lo, int hi, int v) { return v < lo ? lo : (v > hi ? hi : v); }
// DiffPicOrderCnt(a, b) clipped to -128..127, in 64 bits (order counts
// span 32).
int pocDistance(int a, int b) { return static_cast<int>(std::clamp<int64_t>(int64_t{a} - b, -128, 127)); }
}  // namespace

// P_L0_16x16 .. P_L0_L0_8x16 and B_L0_16x16 .. B_Bi_Bi_8x16: per partition
// bit 0 list 0, bit 1 list 1.
Error SliceParser::interPred(Macroblock& mb, int addr, const uint8_t pred[2]) {
  // The bitstream holds the references of both lists first, then the vector differences of both
  // lists, so these are collected before a vector is derived.
  const int parts = mb.part == Part::P16x16 ? 1 : 2;
  int refs[2][2] = {{-1, -1}, {-1, -1}};
  for (int l = 0; l < 2; ++l)
    for (int p = 0; p < parts; ++p)
      if (pred[p] & (1 << l)) QXVCONF_TRY(readRefIdx(l, refs[l][p]));
  Mv mvds[2][2];
  for (int l = 0; l < 2; ++l)
    for (int p = 0; p < parts; ++p)
      if (pred[p] & (1 << l)) {
        mvds[l][p].x = static_cast<int16_t>(r_.se16());
        mvds[l][p].y = static_cast<int16_t>(r_.se16());
      }
  std::array<bool, 16> done{};
  // Partitions are resolved in order because the second one may take the first as a neighbour,
  // which it sees through done.
  for (int p = 0; p < parts; ++p) {
    int x = 0, y = 0, w = 16, h = 16;
    if (mb.part == Part::P16x8) {
      y = 8 * p;
      h = 8;
    } else if (mb.part == Part::P8x16) {
      x = 8 * p;
      w = 8;
    }
    for (int l = 0; l < 2; ++l) {
      if (!(pred[p] & (1 << l))) continue;
      const Mv mvp = predictMv(addr, x, y, w, refs[l][p], mb.part, p, done, l);
      setMotion(mb, l, x, y, w, h, refs[l][p], addMv(mvp, mvds[l][p]), mvds[l][p], done);
    }
    setMotion(mb, -1, x, y, w, h, 0, {}, {}, done);
  }
  return {};
}

// Reads the four sub-macroblock types, then references, then vector differences, list 0 ahead of
// list 1. Motion is derived afterwards, quadrant by quadrant. Direct quadrants have no references
// or differences in the bitstream.
Error SliceParser::bSubPred(Macroblock& mb, int addr) {
  // Table 7-18: shape and lists (bit 0 list 0, bit 1 list 1; 0 direct).
  struct SubType {
    SubPart shape;
    uint8_t pred;
  };
  static constexpr SubType kSub[13] = {{SubPart::S8x8, 0}, {SubPart::S8x8, 1}, {SubPart::S8x8, 2}, {SubPart::S8x8, 3},
                                       {SubPart::S8x4, 1}, {SubPart::S4x8, 1}, {SubPart::S8x4, 2}, {SubPart::S4x8, 2},
                                       {SubPart::S8x4, 3}, {SubPart::S4x8, 3}, {SubPart::S4x4, 1}, {SubPart::S4x4, 2},
                                       {SubPart::S4x4, 3}};
  uint8_t pred[4];
  for (int i = 0; i < 4; ++i) {
    const uint32_t t = r_.ue16();
    if (t > 12) return Error::corrupt("B sub_mb_type " + std::to_string(t));
    mb.subPart[static_cast<size_t>(i)] = kSub[t].shape;
    pred[i] = kSub[t].pred;
  }
  int refs[2][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};
  for (int l = 0; l < 2; ++l)
    for (int i = 0; i < 4; ++i)
      if (pred[i] & (1 << l)) QXVCONF_TRY(readRefIdx(l, refs[l][i]));
  // The sub-partitions of quadrant q: position and size.
  const auto subParts = [&](int q) {
    struct R {
      int x, y, w, h;
    };
    std::vector<R> out;
    const SubPart sp = mb.subPart[static_cast<size_t>(q)];
    const int w = (sp == SubPart::S8x8 || sp == SubPart::S8x4) ? 8 : 4;
    const int h = (sp == SubPart::S8x8 || sp == SubPart::S4x8) ? 8 : 4;
    for (int y = 0; y < 8; y += h)
      for (int x = 0; x < 8; x += w) out.push_back({8 * (q & 1) + x, 8 * (q >> 1) + y, w, h});
    return out;
  };
  std::array<std::vector<Mv>, 4> mvds[2];
  for (int l = 0; l < 2; ++l)
    for (int q = 0; q < 4; ++q)
      if (pred[q] & (1 << l))
        for (size_t k = 0; k < subParts(q).size(); ++k) {
          Mv d;
          d.x = static_cast<int16_t>(r_.se16());
          d.y = static_cast<int16_t>(r_.se16());
          mvds[l][static_cast<size_t>(q)].push_back(d);
        }
  std::array<bool, 16> done{};
  spatialDone_ = false;
  for (int q = 0; q < 4; ++q) {
    const auto rects = subParts(q);
    // A direct quadrant is derived in its turn, not up front, and is then marked so that later
    // quadrants can predict from its vectors.
    if (pred[q] == 0) {
      QXVCONF_TRY(direct(mb, addr, q));
      setMotion(mb, -1, 8 * (q & 1), 8 * (q >> 1), 8, 8, 0, {}, {}, done);
      continue;
    }
    for (size_t k = 0; k < rects.size(); ++k) {
      const auto& rc = rects[k];
      for (int l = 0; l < 2; ++l) {
        if (!(pred[q] & (1 << l))) continue;
        // Passing P8x8 as the shape keeps predictMv() off the one-sided rules for 16x8 and 8x16.
        const Mv mvp = predictMv(addr, rc.x, rc.y, rc.w, refs[l][q], Part::P8x8, 0, done, l);
        const Mv d = mvds[l][static_cast<size_t>(q)][k];
        setMotion(mb, l, rc.x, rc.y, rc.w, rc.h, refs[l][q], addMv(mvp, d), d, done);
      }
      setMotion(mb, -1, rc.x, rc.y, rc.w, rc.h, 0, {}, {}, done);
    }
  }
  return {};
}

// Direct prediction (8.4.1.2) of quadrant q of a B macroblock: spatial
// (8.4.1.2.2) or temporal (8.4.1.2.3), from the co-located picture's motion
// (RefPicList1[0], the co-located macroblock at the same address; with
// direct_8x8_inference_flag the corner 4x4 block of each quadrant).
Error SliceParser::direct(Macroblock& mb, int addr, int q) {
  // Remembered for the transform_size_8x8_flag condition in macroblock(), where direct quadrants
  // depend on direct_8x8_inference_flag.
  mb.directMask = static_cast<uint8_t>(mb.directMask | (1u << q));
  mb.subPart[static_cast<size_t>(q)] = SubPart::S8x8;
  // The code below indexes the co-located macroblocks by address and takes entry 0 of both lists,
  // so a missing picture, a different macroblock count or an empty list has to be turned away
  // first.
  const MotionField* col = slice_.colocated.get();
  if (!col || col->mbs.size() != pic_.mbs.size() || slice_.list1.empty() || slice_.list0.empty())
    return Error::corrupt("direct prediction without a co-located picture");
  const bool inference = sps_.direct8x8Inference;
  struct ColBlock {
    int refIdx = -1;
    Mv mv;
    int refPic = -1;
    int vertMvScale = 0;  // 1: frame to field (vertical component halved), 2: field to frame (doubled)
  };
  const bool curField = pic_.mbs[static_cast<size_t>(addr)].field;
  const auto colBlock = [&](int bx, int by) {
    ColBlock c;
    // With inference, block coordinates 0 and 1 become 0, and 2 and 3 become 3, so the four blocks
    // of a quadrant share the macroblock's outer corner block.
    int cx = inference ? (bx / 2) * 3 : bx, cy = inference ? (by / 2) * 3 : by;
    // MBAFF (8.4.1.2.1): the co-located macroblock of the pair and its row
    // yM when the frame or field kinds of the two pairs differ; a frame
    // macroblock over a field pair takes the field whose order count lies
    // nearer (the bottom one at equal distances).
    size_t colAddr = static_cast<size_t>(addr);
    if (mbaff_) {
      const size_t pair = static_cast<size_t>(2 * (addr / 2));
      const bool colField = col->mbs[pair].field;
      const int yCol = 4 * cy;
      if (!curField && colField) {
        const int64_t top = int64_t{col->fieldPoc[0]} - pic_.poc, bottom = int64_t{col->fieldPoc[1]} - pic_.poc;
        const int parity = std::abs(top) >= std::abs(bottom) ? 1 : 0;
        colAddr = pair + static_cast<size_t>(parity);
        // A frame macroblock covers half the height of the field pair. For the bottom macroblock
        // and yCol 12 the row is 8 + 4 = 12, block row 3; for the top macroblock it is row 4,
        // block row 1.
        cy = (8 * (addr % 2) + 4 * (yCol / 8)) / 4;
        c.vertMvScale = 2;
      } else if (curField && !colField) {
        colAddr = pair + static_cast<size_t>(yCol / 8);
        // A field macroblock spans both frame macroblocks of the pair. yCol 12 selects the lower
        // one, at row 24 % 16 = 8, block row 2.
        cy = ((2 * yCol) % 16) / 4;
        c.vertMvScale = 1;
      }
    }
    const MotionField::Mb& cm = col->mbs[colAddr];
    // An intra block keeps reference -1 and a zero vector. Spatial mode then finds no still
    // co-located block, and temporal mode uses reference 0.
    if (cm.intra) return c;
    const size_t cq = static_cast<size_t>(2 * (cy / 2) + cx / 2);
    // List 0 motion is preferred; list 1 stands in if the co-located block does not use list 0.
    const size_t l = cm.refIdx[0][cq] >= 0 ? 0 : 1;
    c.refIdx = cm.refIdx[l][cq];
    c.mv = cm.mv[l][static_cast<size_t>(4 * cy + cx)];
    c.refPic = cm.refPic[l][cq];
    return c;
  };
  const int bx0 = 2 * (q & 1), by0 = 2 * (q >> 1);
  if (hdr_.directSpatialMvPred) {
    // References and vectors are derived for the whole macroblock, from neighbours outside it, and
    // reused by its other direct quadrants. The empty done array keeps quadrants already decoded
    // out of the prediction.
    if (!spatialDone_) {
      const std::array<bool, 16> none{};
      // Smallest non-negative index: (2, 0) gives 0, (-1, 1) gives 1 and (-1, -1) stays -1, which
      // marks the list as unused.
      const auto minPositive = [](int x, int y) { return x >= 0 && y >= 0 ? std::min(x, y) : std::max(x, y); };
      for (int l = 0; l < 2; ++l) {
        bool av;
        int ra, rb, rc;
        Mv m;
        neighbourMotion(addr, -1, 0, none, av, ra, m, l);
        neighbourMotion(addr, 0, -1, none, av, rb, m, l);
        neighbourMotion(addr, 16, -1, none, av, rc, m, l);
        if (!av) neighbourMotion(addr, -1, -1, none, av, rc, m, l);
        spatialRef_[l] = minPositive(ra, minPositive(rb, rc));
      }
      directZero_ = spatialRef_[0] < 0 && spatialRef_[1] < 0;
      if (directZero_) spatialRef_[0] = spatialRef_[1] = 0;
      for (int l = 0; l < 2; ++l)
        spatialMv_[l] = directZero_ || spatialRef_[l] < 0
                            ? Mv{}
                            : predictMv(addr, 0, 0, 16, spatialRef_[l], Part::P16x16, 0, none, l);
      spatialDone_ = true;
    }
    mb.refIdx[static_cast<size_t>(q)] = static_cast<int8_t>(spatialRef_[0]);
    mb.refIdx1[static_cast<size_t>(q)] = static_cast<int8_t>(spatialRef_[1]);
    const bool colShortTerm = !slice_.list1[0].longTerm;
    for (int by = by0; by < by0 + 2; ++by)
      for (int bx = bx0; bx < bx0 + 2; ++bx) {
        const ColBlock c = colBlock(bx, by);
        // The co-located block counts as still if it uses reference 0 of a short-term picture with
        // both components within one quarter sample of zero.
        const bool colZero = colShortTerm && c.refIdx == 0 && c.mv.x >= -1 && c.mv.x <= 1 && c.mv.y >= -1 &&
                             c.mv.y <= 1;
        for (int l = 0; l < 2; ++l) {
          Mv v = spatialMv_[l];
          // Stillness zeroes the vector only in a list whose reference is 0. A list with reference
          // 1 keeps its predicted vector even over a still block.
          if (spatialRef_[l] < 0 || (spatialRef_[l] == 0 && colZero)) v = Mv{};
          (l == 0 ? mb.mv : mb.mv1)[static_cast<size_t>(4 * by + bx)] = v;
        }
      }
    return {};
  }
  const ListEntry& pic1 = slice_.list1[0];
  // A field macroblock of an MBAFF picture: its own field and the fields
  // of its parity of the frames its indices 2i name (8.4.1.2.3).
  const int parity = addr % 2;
  const auto pocOf = [&](const ListEntry& e) { return curField ? e.fieldPoc[parity] : e.poc; };
  const int curPoc = curField ? pic_.fieldPoc[parity] : pic_.poc;
  for (int by = by0; by < by0 + 2; ++by)
    for (int bx = bx0; bx < bx0 + 2; ++bx) {
      ColBlock c = colBlock(bx, by);
      if (c.vertMvScale == 1) c.mv.y = static_cast<int16_t>(c.mv.y / 2);
      if (c.vertMvScale == 2) c.mv.y = static_cast<int16_t>(c.mv.y * 2);
      int frame0 = 0;
      if (c.refIdx >= 0) {
        // The search matches picture identity, not index, because the co-located slice had its own
        // reference lists. The lowest matching index wins.
        frame0 = -1;
        for (size_t i = 0; i < slice_.list0.size() && frame0 < 0; ++i)
          if (slice_.list0[i].id == c.refPic && c.refPic >= 0) frame0 = static_cast<int>(i);
        if (frame0 < 0)
          return Error::corrupt("temporal direct: the co-located block's reference is not in RefPicList0");
      }
      // A field macroblock names the field the co-located field macroblock
      // named (the parity relative to its own kept), or for a co-located
      // frame macroblock the field of its own parity.
      const int ref0 = curField ? 2 * frame0 + (c.vertMvScale == 0 && c.refIdx > 0 ? (c.refIdx & 1) : 0) : frame0;
      const ListEntry& pic0 = slice_.list0[static_cast<size_t>(frame0)];
      // An odd field index means the field of opposite parity, so its order count is the other one
      // of the pair.
      const int poc0 = curField ? pic0.fieldPoc[(ref0 & 1) ? 1 - parity : parity] : pic0.poc;
      Mv l0 = c.mv, l1;
      // A long-term reference or equal order counts leave the vector unscaled and the list 1
      // vector zero. The test also keeps td from being 0 in the division below.
      if (!pic0.longTerm && pocOf(pic1) - poc0 != 0) {
        const int tb = pocDistance(curPoc, poc0);
        const int td = pocDistance(pocOf(pic1), poc0);
        // Fixed-point scaling by tb / td, where 256 stands for 1. With tb 2 and td 4, tx is 4096
        // and the scale 128; a co-located component of 8 then gives 4 in list 0 and 4 - 8 = -4 in
        // list 1.
        const int tx = (16384 + std::abs(td / 2)) / td;
        const int scale = clip3(-1024, 1023, (tb * tx + 32) >> 6);
        l0.x = static_cast<int16_t>((scale * c.mv.x + 128) >> 8);
        l0.y = static_cast<int16_t>((scale * c.mv.y + 128) >> 8);
        l1.x = static_cast<int16_t>(l0.x - c.mv.x);
        l1.y = static_cast<int16_t>(l0.y - c.mv.y);
      }
      mb.refIdx[static_cast<size_t>(q)] = static_cast<int8_t>(ref0);
      mb.refIdx1[static_cast<size_t>(q)] = 0;
      mb.mv[static_cast<size_t>(4 * by + bx)] = l0;
      mb.mv1[static_cast<size_t>(4 * by + bx)] = l1;
    }
  return {};
}

Error SliceParser::subMbPred(Macroblock& mb, int addr) {
  for (int i = 0; i < 4; ++i) {
    const uint32_t t = r_.ue16();
    if (t > 3) return Error::corrupt("sub_mb_type " + std::to_string(t));
    // The cast relies on SubPart's enumerators having the values of the P sub_mb_type codes 0 to
    // 3.
    mb.subPart[static_cast<size_t>(i)] = static_cast<SubPart>(t);
  }
  int refs[4] = {0, 0, 0, 0};
  // P macroblock type 4 (P_8x8ref0) carries no reference indices; the four quadrants use reference
  // 0.
  if (mb.mbType != 4)
    for (int& ref : refs) QXVCONF_TRY(readRefIdx(0, ref));
  for (int i = 0; i < 4; ++i) mb.refIdx[static_cast<size_t>(i)] = static_cast<int8_t>(refs[i]);
  // mvd for every sub-partition, then the vectors in decoding order.
  struct SubMv {
    int x, y, w, h;
    Mv mvd;
  };
  std::vector<SubMv> subs;
  forEachSubPartition(mb.subPart, [&](int x, int y, int w, int h) {
    SubMv m{x, y, w, h, {}};
    m.mvd.x = static_cast<int16_t>(r_.se16());
    m.mvd.y = static_cast<int16_t>(r_.se16());
    subs.push_back(m);
  });
  std::array<bool, 16> done{};
  for (const SubMv& m : subs) {
    const int ref = refs[2 * (m.y / 8) + m.x / 8];
    // done is filled block by block in decoding order, so a sub-partition can predict from earlier
    // ones in its own quadrant, while later ones count as unavailable.
    const Mv mvp = predictMv(addr, m.x, m.y, m.w, ref, Part::P8x8, 0, done);
    Mv mv;
    mv.x = static_cast<int16_t>(mvp.x + m.mvd.x);
    mv.y = static_cast<int16_t>(mvp.y + m.mvd.y);
    for (int yy = m.y; yy < m.y + m.h; yy += 4)
      for (int xx = m.x; xx < m.x + m.w; xx += 4) {
        const size_t i = static_cast<size_t>(4 * (yy / 4) + xx / 4);
        mb.mv[i] = mv;
        mb.mvd[i] = m.mvd;
        done[i] = true;
      }
  }
  return {};
}

// Decodes one block through the library, with the 16-bit or 32-bit export chosen by T. The bit
// position and cur are passed by address for the library to move on; residual() takes the position
// cur ends at as the end of the stored data.
template <class T>
Error SliceParser::decodeBlock(T*& cur, int nC, int maxCoeff, const qxv32s* scan, int& totalCoeff) {
  qxv16s n = 0;
  qxvStatus st;
  if constexpr (sizeof(T) == 2)
    st = qxviDecodeCAVLCCoeffs_H264_1u16s(r_.words(), r_.bit(), &n, &cur, nC, static_cast<qxv16s>(maxCoeff),
                                          tables_.tokens4x4(), tables_.totalZeros(16), tables_.runBefore(), scan);
  else
    st = qxviDecodeCAVLCCoeffs_H264_1u32s(r_.words(), r_.bit(), &n, &cur, nC, static_cast<qxv16s>(maxCoeff),
                                          tables_.tokens4x4(), tables_.totalZeros(16), tables_.runBefore(), scan);
  if (st != qxvStatusOk) return Error::corrupt("residual block does not decode (status " + std::to_string(st) + ")");
  // A coeff_token can announce 16 coefficients even where the block holds 15, as AC blocks do.
  if (n > maxCoeff) return Error::corrupt("TotalCoeff above the block's capacity");
  totalCoeff = n;
  if (r_.overrun()) return Error::corrupt("residual runs past the slice");
  return {};
}

// Chroma DC blocks take no nC: the chroma format alone selects the token table, with 8
// coefficients for 4:2:2 and 4 for 4:2:0.
template <class T>
Error SliceParser::decodeChromaDc(T*& cur, int& totalCoeff) {
  using namespace qxvtest::cavlc;
  qxv16s n = 0;
  qxvStatus st;
  const bool c422 = sps_.chromaArrayType() == 2;
  if constexpr (sizeof(T) == 2)
    st = c422 ? qxviDecodeCAVLCChroma422DcCoeffs_H264_1u16s(r_.words(), r_.bit(), &n, &cur, tables_.token(kChromaDc422),
                                                            tables_.totalZeros(8), tables_.runBefore())
              : qxviDecodeCAVLCChromaDcCoeffs_H264_1u16s(r_.words(), r_.bit(), &n, &cur, tables_.token(kChromaDc420),
                                                         tables_.totalZeros(4), tables_.runBefore());
  else
    st = c422 ? qxviDecodeCAVLCChroma422DcCoeffs_H264_1u32s(r_.words(), r_.bit(), &n, &cur, tables_.token(kChromaDc422),
                                                            tables_.totalZeros(8), tables_.runBefore())
              : qxviDecodeCAVLCChromaDcCoeffs_H264_1u32s(r_.words(), r_.bit(), &n, &cur, tables_.token(kChromaDc420),
                                                         tables_.totalZeros(4), tables_.runBefore());
  if (st != qxvStatusOk) return Error::corrupt("chroma DC block does not decode (status " + std::to_string(st) + ")");
  if (n > (c422 ? 8 : 4)) return Error::corrupt("chroma DC TotalCoeff above the block's capacity");
  totalCoeff = n;
  if (r_.overrun()) return Error::corrupt("residual runs past the slice");
  return {};
}

// Reads the blocks in bitstream order: Intra16x16 DC, luma, chroma DC, chroma AC. The per-block
// counts have to be stored as the loop goes, since lumaNc() and chromaNc() of the next block read
// them.
template <class T>
Error SliceParser::residual(Macroblock& mb, int addr, std::vector<T>& buf) {
  const size_t base = buf.size();
  // Grows by the most one macroblock can take, 16 + 256 + 16 + 256 = 544 elements, and is trimmed
  // at the end. The buffer must not be resized in between, because cur points into it.
  buf.resize(base + kMaxMbCoeffs);
  T* cur = buf.data() + base;
  mb.lumaCoeffOffset = static_cast<uint32_t>(base);
  const bool i16 = mb.cls == MbClass::I16x16;
  const qxv32s* scan4x4 = mb.field ? kScans.field : kScans.zigzag;
  const std::array<uint8_t, 64>& scan8x8 = mb.field ? kField8x8 : kZigzag8x8;
  if (i16) {
    int tc = 0;
    // The DC block uses the nC of luma block 0. Its own count is not stored in totalCoeffLuma, so
    // neighbours see the AC counts alone.
    QXVCONF_TRY(decodeBlock(cur, lumaNc(addr, 0), 16, scan4x4, tc));
    mb.lumaDcCoded = tc > 0;
  }
  for (int b8 = 0; b8 < 4; ++b8) {
    const bool coded = (mb.cbpLuma >> b8) & 1;
    if (!mb.transform8x8) {
      for (int k = 0; k < 4; ++k) {
        const int blk = 4 * b8 + k;
        int tc = 0;
        // An uncoded quadrant reads nothing and stores counts of 0. In Intra16x16 macroblocks the
        // DC coefficient has been sent separately, which leaves 15 per block.
        if (coded) QXVCONF_TRY(decodeBlock(cur, lumaNc(addr, blk), i16 ? 15 : 16, scan4x4, tc));
        mb.totalCoeffLuma[static_cast<size_t>(blk)] = static_cast<uint8_t>(tc);
        if (tc > 0) mb.lumaCoded = static_cast<uint16_t>(mb.lumaCoded | (1u << blk));
      }
    } else if (coded) {
      // The four interleaved 4x4 parts of the 8x8 block, each in scan order,
      // then placed at 8x8 zig-zag positions 4 * i + part.
      T parts[4][16] = {};
      bool any = false;
      for (int k = 0; k < 4; ++k) {
        T* p = parts[k];
        int tc = 0;
        QXVCONF_TRY(decodeBlock(p, lumaNc(addr, 4 * b8 + k), 16, kScans.identity, tc));
        mb.totalCoeffLuma[static_cast<size_t>(4 * b8 + k)] = static_cast<uint8_t>(tc);
        any = any || tc > 0;
      }
      // An all-zero 8x8 block takes no space: the parts were decoded into a local array, so cur
      // has not moved. Coefficient 2 of part 1 goes to scan position 4 * 2 + 1 = 9.
      if (any) {
        for (int k = 0; k < 4; ++k)
          for (int i = 0; i < 16; ++i) cur[scan8x8[static_cast<size_t>(4 * i + k)]] = parts[k][i];
        cur += 64;
        // In an 8x8-transform macroblock lumaCoded has one bit per quadrant (bits 0 to 3),
        // otherwise one per 4x4 block. Readers must look at transform8x8 first.
        mb.lumaCoded = static_cast<uint16_t>(mb.lumaCoded | (1u << b8));
      }
    }
  }
  mb.chromaCoeffOffset = static_cast<uint32_t>(cur - buf.data());
  const int cat = sps_.chromaArrayType();
  if (cat == 1 || cat == 2) {
    // A chroma pattern of 1 means DC only and 2 means DC and AC, so DC is read for both.
    if (mb.cbpChroma & 3) {
      for (int c = 0; c < 2; ++c) {
        int tc = 0;
        QXVCONF_TRY(decodeChromaDc(cur, tc));
        if (tc > 0) mb.chromaDcCoded = static_cast<uint8_t>(mb.chromaDcCoded | (1u << c));
      }
    }
    const int blocks = cat == 2 ? 8 : 4;
    if (mb.cbpChroma & 2) {
      for (int c = 0; c < 2; ++c)
        for (int k = 0; k < blocks; ++k) {
          int tc = 0;
          QXVCONF_TRY(decodeBlock(cur, chromaNc(addr, c, k), 15, scan4x4, tc));
          mb.totalCoeffChroma[static_cast<size_t>(c)][static_cast<size_t>(k)] = static_cast<uint8_t>(tc);
          if (tc > 0)
            mb.chromaAcCoded[static_cast<size_t>(c)] =
                static_cast<uint8_t>(mb.chromaAcCoded[static_cast<size_t>(c)] | (1u << k));
        }
    }
  }
  mb.coeffEnd = static_cast<uint32_t>(cur - buf.data());
  buf.resize(mb.coeffEnd);
  return {};
}

// The order of the reads below is the bitstream's: type, prediction data, coded block pattern,
// transform flag, QP delta, residual. Moving one of them shifts what follows.
Error SliceParser::macroblock(int addr) {
  Macroblock& mb = pic_.mbs[static_cast<size_t>(addr)];
  mb = Macroblock{};
  mb.slice = sliceIndex_;
  mb.field = field_;
  uint32_t t = r_.ue16();
  // Stored before the intra offset is taken off, so mbType is numbered within the slice's type;
  // subMbPred() relies on this.
  mb.mbType = static_cast<int>(t);
  bool intra = hdr_.type == SliceType::I;
  const bool bSlice = hdr_.type == SliceType::B;
  if (bSlice) {
    if (t > 48) return Error::corrupt("B mb_type " + std::to_string(t));
    if (t >= 23) {
      intra = true;
      t -= 23;
    }
  } else if (!intra) {
    if (t > 30) return Error::corrupt("P mb_type " + std::to_string(t));
    if (t >= 5) {
      intra = true;
      t -= 5;
    }
  } else if (t > 25) {
    return Error::corrupt("I mb_type " + std::to_string(t));
  }
  if (intra) {
    if (t == 25) {
      mb.cls = MbClass::IPCM;
      setQp(mb);
      QXVCONF_TRY(pcm(mb));
      mb.lumaCoeffOffset = mb.chromaCoeffOffset = mb.coeffEnd = coeffEnd();
      mb.decoded = true;
      return r_.overrun() ? Error::corrupt("I_PCM samples run past the slice") : Error{};
    }
    if (t == 0) {
      mb.cls = MbClass::I4x4;
      // For intra macroblocks the transform flag comes ahead of the prediction modes, because it
      // decides whether 4 or 16 of them follow.
      if (pps_.transform8x8Mode && r_.flag()) {
        mb.cls = MbClass::I8x8;
        mb.transform8x8 = true;
      }
    } else {
      mb.cls = MbClass::I16x16;
      // Intra16x16 types pack the mode, chroma pattern and luma pattern. Type 18 gives mode 17 % 4
      // = 1, chroma (17 / 4) % 3 = 1 and luma 15.
      mb.intra16x16Mode = static_cast<int>((t - 1) % 4);
      mb.cbpChroma = static_cast<int>(((t - 1) / 4) % 3);
      mb.cbpLuma = t >= 13 ? 15 : 0;
    }
    QXVCONF_TRY(mbPred(mb, addr, mb.cls == MbClass::I8x8));
  } else if (bSlice) {
    // Table 7-14: shape and, per partition, the lists (bit 0 list 0, bit 1
    // list 1); 0 B_Direct_16x16, 22 B_8x8.
    struct BType {
      Part part;
      uint8_t pred[2];
    };
    static constexpr BType kB[22] = {
        {Part::P16x16, {0, 0}}, {Part::P16x16, {1, 0}}, {Part::P16x16, {2, 0}}, {Part::P16x16, {3, 0}},
        {Part::P16x8, {1, 1}},  {Part::P8x16, {1, 1}},  {Part::P16x8, {2, 2}},  {Part::P8x16, {2, 2}},
        {Part::P16x8, {1, 2}},  {Part::P8x16, {1, 2}},  {Part::P16x8, {2, 1}},  {Part::P8x16, {2, 1}},
        {Part::P16x8, {1, 3}},  {Part::P8x16, {1, 3}},  {Part::P16x8, {2, 3}},  {Part::P8x16, {2, 3}},
        {Part::P16x8, {3, 1}},  {Part::P8x16, {3, 1}},  {Part::P16x8, {3, 2}},  {Part::P8x16, {3, 2}},
        {Part::P16x8, {3, 3}},  {Part::P8x16, {3, 3}}};
    mb.cls = MbClass::BInter;
    spatialDone_ = false;
    // Types 0 and 22 are handled ahead of the table: the entry for 0 is a placeholder, and 22 lies
    // just past its end.
    if (t == 0) {
      for (int q = 0; q < 4; ++q) QXVCONF_TRY(direct(mb, addr, q));
    } else if (t == 22) {
      mb.part = Part::P8x8;
      QXVCONF_TRY(bSubPred(mb, addr));
    } else {
      mb.part = kB[t].part;
      QXVCONF_TRY(interPred(mb, addr, kB[t].pred));
    }
  } else {
    mb.cls = MbClass::PInter;
    static constexpr Part kShapes[5] = {Part::P16x16, Part::P16x8, Part::P8x16, Part::P8x8, Part::P8x8};
    mb.part = kShapes[t];
    if (mb.part == Part::P8x8)
      QXVCONF_TRY(subMbPred(mb, addr));
    else
      QXVCONF_TRY(mbPred(mb, addr, false));
  }
  // Intra16x16 macroblocks already have their pattern from the type.
  if (mb.cls != MbClass::I16x16) {
    const uint32_t code = r_.ue16();
    const int cat = sps_.chromaArrayType();
    int cbp;
    if (cat == 1 || cat == 2) {
      if (code > 47) return Error::corrupt("coded_block_pattern code " + std::to_string(code));
      cbp = kCbpChroma12[code][intra ? 0 : 1];
    } else {
      if (code > 15) return Error::corrupt("coded_block_pattern code " + std::to_string(code));
      cbp = kCbpChroma03[code][intra ? 0 : 1];
    }
    mb.cbpLuma = cbp & 15;
    mb.cbpChroma = cbp >> 4;
    // NoSubMbPartSizeLessThan8x8Flag; direct parts count as 8x8 only with
    // direct_8x8_inference_flag.
    const bool inter = mb.cls == MbClass::PInter || mb.cls == MbClass::BInter;
    // The 8x8 transform must not span a motion boundary. Sub-partitions below 8x8 rule it out, and
    // so do direct quadrants without inference, which may carry four different vectors. In these
    // cases the flag isn't in the bitstream and must not be read.
    bool noSubBelow8x8 = !(mb.directMask && !sps_.direct8x8Inference);
    if (inter && mb.part == Part::P8x8)
      for (SubPart s : mb.subPart) noSubBelow8x8 = noSubBelow8x8 && s == SubPart::S8x8;
    if (mb.cbpLuma > 0 && pps_.transform8x8Mode && inter && noSubBelow8x8) mb.transform8x8 = r_.flag();
  }
  // Intra16x16 enters even with an empty pattern, since its DC block is coded regardless.
  if (mb.cbpLuma > 0 || mb.cbpChroma > 0 || mb.cls == MbClass::I16x16) {
    const int delta = r_.se16();
    const int bd = sps_.qpBdOffsetY();
    if (delta < -(26 + bd / 2) || delta > 25 + bd / 2) return Error::corrupt("mb_qp_delta " + std::to_string(delta));
    mb.mbQpDelta = delta;
    // Wraps within the 52 + bd QP values. In 8 bits, QP 50 with delta 5 gives 107 % 52 = 3. The
    // added 52 + 2 * bd keeps the dividend non-negative for QPs down to -bd.
    qp_ = ((qp_ + delta + 52 + 2 * bd) % (52 + bd)) - bd;
    setQp(mb);
    if (pic_.wideCoeffs)
      QXVCONF_TRY(residual(mb, addr, pic_.coeff32));
    else
      QXVCONF_TRY(residual(mb, addr, pic_.coeff16));
  } else {
    setQp(mb);
    mb.lumaCoeffOffset = mb.chromaCoeffOffset = mb.coeffEnd = coeffEnd();
  }
  // Set last: from here on the macroblock counts as a neighbour for others and as a duplicate if
  // it is coded again.
  mb.decoded = true;
  if (r_.overrun()) return Error::corrupt("macroblock runs past the slice");
  return {};
}

Error SliceParser::run() {
  qp_ = hdr_.sliceQp;
  int addr = hdr_.firstMb;
  const bool pSlice = hdr_.type == SliceType::P || hdr_.type == SliceType::B;
  for (;;) {
    bool prevSkipped = false;
    if (pSlice) {
      const uint32_t skipRun = r_.ue();
      // Bounds the run by the macroblocks left, so the loop below stays inside pic_.mbs.
      if (skipRun > static_cast<uint32_t>(totalMbs_ - addr)) return Error::corrupt("mb_skip_run past the picture");
      prevSkipped = skipRun > 0;
      // Taken once ahead of the loop: skip() reads no bits, so the answer holds for the whole run.
      // It also tells whether a coded macroblock, and with it a field flag to peek at, follows the
      // last skipped one.
      const bool more = r_.moreRbspData();
      for (uint32_t i = 0; i < skipRun; ++i) {
        if (pic_.mbs[static_cast<size_t>(addr)].decoded) return Error::corrupt("macroblock coded twice");
        if (mbaff_) {
          // A skipped top macroblock takes the flag its coded bottom
          // macroblock reads next (7.3.4), else the inferred one; a bottom
          // macroblock its top macroblock's.
          if (addr % 2 == 1)
            field_ = pic_.mbs[static_cast<size_t>(addr - 1)].field;
          else
            field_ = i + 1 == skipRun && more ? r_.peekFlag() : inferredField(addr);
        }
        QXVCONF_TRY(skip(addr++));
      }
      // A slice may end with skipped macroblocks, and then no macroblock layer follows the run.
      if (skipRun > 0 && !more) break;
    }
    if (addr >= totalMbs_) return Error::corrupt("slice data past the picture");
    if (pic_.mbs[static_cast<size_t>(addr)].decoded) return Error::corrupt("macroblock coded twice");
    if (mbaff_) {
      // The flag is sent once per pair, with its first coded macroblock. A bottom macroblock
      // therefore reads it only after a skipped top one, and otherwise copies the top's.
      if (addr % 2 == 0 || prevSkipped)
        field_ = r_.flag();
      else
        field_ = pic_.mbs[static_cast<size_t>(addr - 1)].field;
    }
    QXVCONF_TRY(macroblock(addr));
    ++addr;
    if (!r_.moreRbspData()) break;
  }
  // MBAFF slices hold whole pairs.
  if (mbaff_ && addr % 2 != 0) return Error::corrupt("MBAFF slice ends inside a macroblock pair");
  slice_.mbCount = addr - hdr_.firstMb;
  // Measured before trailingBits(), so the stop bit and its padding are not counted.
  slice_.dataBits = r_.bitPos() - hdr_.headerBits;
  if (!r_.trailingBits()) return Error::corrupt("slice data does not end at its rbsp_stop_one_bit");
  return {};
}

}  // namespace

// Entry point for one slice. The caller must have put the slice's header and PPS in
// pic.slices[sliceIndex], and r must stand at the first bit of the slice data. On an error, the
// macroblocks parsed so far stay in pic.
Error parseSliceData(RbspReader& r, const CavlcTables& tables, ParsedPicture& pic, int sliceIndex) {
  if (!tables.ok()) return Error::corrupt("CAVLC tables could not be built");
  SliceParser p(r, tables, pic, sliceIndex);
  return p.run();
}

}  // namespace qxvconf
