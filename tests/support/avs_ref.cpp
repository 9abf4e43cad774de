// AVS reference models, written from the standard's tables and equations.
#include "support/avs_ref.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <sstream>
#include <string>

namespace qxvtest::avsref {

namespace {

// The run/magnitude listings: [end-of-block code number] then the 29 pairs
// in code-number order.
const char* const kListings[19] = {
    "Luma intra 0 [58]: 0/1 1/1 2/1 3/1 4/1 5/1 6/1 7/1 8/1 9/1 10/1 0/2 11/1 12/1 13/1 14/1 1/2 15/1 16/1 0/3 17/1 18/1 2/2 19/1 20/1 3/2 21/1 4/2 22/1",
    "Luma intra 1 [8]: 0/1 1/1 0/2 2/1 3/1 4/1 5/1 0/3 1/2 6/1 7/1 8/1 2/2 0/4 9/1 10/1 3/2 1/3 11/1 4/2 0/5 12/1 5/2 13/1 6/2 7/2 2/3 0/6 14/1",
    "Luma intra 2 [8]: 0/1 0/2 1/1 0/3 2/1 1/2 0/4 3/1 0/5 4/1 1/3 2/2 5/1 0/6 3/2 6/1 1/4 0/7 2/3 4/2 7/1 5/2 0/8 8/1 1/5 3/3 6/2 0/9 9/1",
    "Luma intra 3 [8]: 0/1 0/2 0/3 1/1 0/4 0/5 1/2 2/1 0/6 1/3 0/7 3/1 0/8 2/2 1/4 4/1 0/9 1/5 3/2 0/10 2/3 5/1 0/11 1/6 6/1 4/2 3/3 0/12 2/4",
    "Luma intra 4 [6]: 0/1 0/2 0/3 0/4 0/5 0/6 1/1 0/7 0/8 1/2 0/9 0/10 2/1 1/3 0/11 1/4 0/12 0/13 1/5 3/1 2/2 0/14 1/6 0/15 0/16 2/3 4/1 1/7 0/17",
    "Luma intra 5 [0]: 0/1 0/2 0/3 0/4 0/5 0/6 0/7 0/8 0/9 0/10 1/1 0/11 0/12 0/13 1/2 0/14 0/15 1/3 0/16 2/1 0/17 1/4 0/18 1/5 0/19 0/20 1/6 0/21 2/2",
    "Luma intra 6 [0]: 0/1 0/2 0/3 0/4 0/5 0/6 0/7 0/8 0/9 0/10 0/11 0/12 0/13 0/14 0/15 0/16 1/1 0/17 0/18 0/19 0/20 0/21 1/2 0/22 0/23 0/24 0/25 1/3 0/26",
    "Luma inter 0 [58]: 0/1 1/1 2/1 3/1 4/1 5/1 6/1 7/1 8/1 9/1 10/1 11/1 12/1 0/2 13/1 14/1 15/1 16/1 17/1 18/1 0/3 19/1 20/1 1/2 21/1 22/1 23/1 24/1 25/1",
    "Luma inter 1 [2]: 0/1 1/1 2/1 3/1 4/1 5/1 0/2 6/1 7/1 8/1 9/1 1/2 10/1 11/1 0/3 12/1 13/1 2/2 14/1 3/2 15/1 4/2 16/1 0/4 5/2 17/1 18/1 6/2 1/3",
    "Luma inter 2 [2]: 0/1 1/1 0/2 2/1 3/1 0/3 1/2 4/1 5/1 6/1 2/2 0/4 7/1 1/3 3/2 8/1 9/1 0/5 4/2 10/1 5/2 11/1 2/3 0/6 1/4 12/1 6/2 3/3 13/1",
    "Luma inter 3 [2]: 0/1 0/2 1/1 0/3 2/1 1/2 0/4 3/1 0/5 4/1 1/3 2/2 5/1 0/6 3/2 6/1 1/4 0/7 2/3 7/1 4/2 0/8 8/1 3/3 5/2 1/5 9/1 0/9 2/4",
    "Luma inter 4 [2]: 0/1 0/2 0/3 1/1 0/4 0/5 1/2 2/1 0/6 1/3 0/7 3/1 0/8 2/2 1/4 4/1 0/9 1/5 3/2 5/1 0/10 2/3 0/11 6/1 1/6 3/3 4/2 0/12 2/4",
    "Luma inter 5 [0]: 0/1 0/2 0/3 0/4 0/5 1/1 0/6 0/7 0/8 1/2 0/9 2/1 0/10 1/3 0/11 1/4 0/12 3/1 2/2 0/13 1/5 0/14 1/6 4/1 0/15 2/3 0/16 3/2 1/7",
    "Luma inter 6 [0]: 0/1 0/2 0/3 0/4 0/5 0/6 0/7 1/1 0/8 0/9 0/10 0/11 0/12 1/2 0/13 2/1 0/14 0/15 1/3 0/16 0/17 0/18 1/4 0/19 0/20 2/2 3/1 1/5 0/21",
    "Chroma 0 [58]: 0/1 1/1 2/1 3/1 4/1 5/1 6/1 0/2 7/1 8/1 9/1 10/1 11/1 12/1 13/1 14/1 0/3 15/1 16/1 17/1 18/1 19/1 20/1 21/1 1/2 22/1 23/1 24/1 0/4",
    "Chroma 1 [0]: 0/1 1/1 0/2 2/1 3/1 4/1 5/1 0/3 6/1 7/1 1/2 8/1 9/1 10/1 0/4 11/1 12/1 13/1 2/2 14/1 3/2 0/5 1/3 15/1 16/1 17/1 4/2 18/1 19/1",
    "Chroma 2 [2]: 0/1 0/2 1/1 0/3 2/1 0/4 1/2 3/1 0/5 4/1 1/3 2/2 5/1 0/6 6/1 3/2 0/7 7/1 1/4 8/1 2/3 4/2 5/2 0/8 9/1 10/1 0/9 1/5 3/3",
    "Chroma 3 [0]: 0/1 0/2 0/3 0/4 1/1 0/5 1/2 0/6 2/1 0/7 1/3 0/8 3/1 2/2 0/9 1/4 4/1 0/10 2/3 1/5 3/2 0/11 5/1 0/12 6/1 1/6 0/13 4/2 7/1",
    "Chroma 4 [0]: 0/1 0/2 0/3 0/4 0/5 0/6 0/7 0/8 1/1 0/9 0/10 0/11 1/2 0/12 0/13 1/3 0/14 2/1 0/15 1/4 0/16 0/17 1/5 3/1 2/2 0/18 1/6 0/19 4/1",
};

// Parses n consecutive listings into tables indexed by code number. Each run/magnitude pair takes
// two codes, the positive level first and then the negative one.
std::vector<VlcTable> build(int first, int n) {
  std::vector<VlcTable> out;
  for (int t = first; t < first + n; ++t) {
    const std::string s = kListings[t];
    VlcTable v{};
    const size_t lb = s.find('['), rb = s.find(']');
    v.eob = std::stoi(s.substr(lb + 1, rb - lb - 1));
    std::istringstream in(s.substr(s.find(':') + 1));
    std::string pair;
    int code = 0;
    // Stores one pair at the next code, first stepping over the end-of-block code when it falls
    // there. In "Luma intra 1" the end of block is 8: four pairs fill codes 0 to 7, code 8 becomes
    // the marker, and 3/1 takes 9 and 10.
    auto place = [&](int r, int l) {
      if (code == v.eob) {
        v.run[code] = 64, v.level[code] = 0;
        ++code;
      }
      v.run[code] = r, v.level[code] = l;
      ++code;
    };
    while (in >> pair) {
      const int r = std::stoi(pair.substr(0, pair.find('/')));
      const int m = std::stoi(pair.substr(pair.find('/') + 1));
      place(r, m);
      place(r, -m);
      // One more than the largest magnitude listed for this run, which is the smallest that needs
      // an escape. Run 0 of "Luma intra 1" is listed up to 6, so its base is 7.
      v.base[r] = std::max(v.base[r], m + 1);
      v.maxRun = std::max(v.maxRun, r);
    }
    // The unused codes get the same run 64, level 0 marker. This also sets the end of block for
    // listings where it is 58, since 29 pairs end at code 57 and place never reaches it.
    for (; code < 64; ++code) v.run[code] = 64, v.level[code] = 0;
    out.push_back(v);
  }
  return out;
}

}  // namespace

// Maps a scan position to a raster index, 8 * row + column: position 2 is index 8, the first
// sample of row 1.
const int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                         41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                         30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
// Same mapping as kZigzag, but it runs down the columns sooner: positions 0 to 2 are rows 0 to 2
// of column 0.
const int kFieldScan[64] = {0,  8,  16, 1,  24, 32, 9,  17, 40, 48, 25, 2,  10, 56, 33, 18, 3,  41, 49, 26, 11, 19,
                            4,  57, 34, 12, 42, 27, 20, 50, 35, 28, 5,  13, 58, 43, 36, 21, 6,  29, 51, 44, 14, 22,
                            37, 59, 52, 30, 45, 60, 38, 53, 46, 61, 54, 7,  62, 15, 23, 31, 39, 47, 55, 63};

// The tables are built once, on the first call. The kind is used directly as an index, so its
// values must follow the order of the listings: seven intra, seven inter, five chroma.
const std::vector<VlcTable>& tables(Kind kind) {
  static const std::vector<VlcTable> t[3] = {build(0, 7), build(7, 7), build(14, 5)};
  return t[kind];
}

// Chroma has five tables, so the last two entries of its row only fill the array.
int codeOrder(Kind kind, int t) {
  static const int orders[3][7] = {{2, 2, 2, 2, 2, 2, 2}, {3, 2, 2, 2, 2, 2, 2}, {2, 0, 1, 1, 0, 0, 0}};
  return orders[kind][t];
}
int escapeOrder(Kind kind) { return kind == LumaIntra ? 1 : 0; }

// Picks the table for the next coefficient from the largest magnitude so far. The result never
// falls as m grows, and chroma stops at 4 because it has no higher table.
int tableOfMagnitude(Kind kind, uint32_t m) {
  switch (kind) {
    case LumaIntra: return m <= 2 ? int(m) : m <= 4 ? 3 : m <= 7 ? 4 : m <= 10 ? 5 : 6;
    case LumaInter: return m <= 3 ? int(m) : m <= 6 ? 4 : m <= 9 ? 5 : 6;
    default: return m <= 2 ? int(m) : m <= 4 ? 3 : 4;
  }
}

// Writes c as an Exp-Golomb code of order k. For c = 5 and k = 2, v is 9 (binary 1001) and bits is
// 3, so one zero and then 1001 go out. As v is at least 1 << k, the count of zeros cannot be
// negative, and 64 bits keep the sum from overflowing.
void putExpGolomb(BitWriter& w, uint32_t c, int k) {
  const uint64_t v = uint64_t(c) + (uint64_t(1) << k);
  int bits = 0;
  while ((v >> bits) > 1) ++bits;  // v has bits + 1 significant bits
  w.zeros(bits - k);
  w.put(v, bits + 1);
}

// Codes levels given in scan order, from the last non-zero one back to the first, then the end of
// block. Returns the number of scan positions up to the last non-zero level; an all-zero block
// writes just the end of block from table 0 and returns 0.
int writeBlock(BitWriter& w, Kind kind, const int32_t lv[64]) {
  const std::vector<VlcTable>& tabs = tables(kind);
  int last = -1;
  for (int i = 0; i < 64; ++i)
    if (lv[i]) last = i;
  int t = 0;
  uint32_t maxMag = 0;
  for (int q = last; q >= 0;) {
    int lower = q - 1;
    while (lower >= 0 && lv[lower] == 0) --lower;
    // Zeros between this level and the next non-zero one below it. When there is none, lower is -1
    // and the run counts down to position 0.
    const int run = q - lower - 1;
    const int32_t l = lv[q];
    const uint32_t mag = static_cast<uint32_t>(std::abs(l));
    const VlcTable& tab = tabs[t];
    int code = -1;
    // Covers the 58 pair codes and the end of block. The marker cannot match, since a run here is
    // at most 63 and l is not zero.
    for (int c = 0; c < 59; ++c)
      if (tab.run[c] == run && tab.level[c] == l) code = c;
    if (code >= 0) {
      putExpGolomb(w, static_cast<uint32_t>(code), codeOrder(kind, t));
    } else {
      // The listings hold each run's magnitudes without gaps from 1, so an unlisted magnitude is
      // at least base and the unsigned subtraction below cannot wrap. A run beyond maxRun has no
      // listed magnitude and starts from 1.
      const int base = run <= tab.maxRun ? tab.base[run] : 1;
      // Escape codes start at 59 and carry the run and the sign. In luma intra table 0, run 1 with
      // level -9 gives code 61, then 9 - 3 = 6 for the magnitude.
      putExpGolomb(w, static_cast<uint32_t>(59 + 2 * run + (l > 0 ? 1 : 0)), codeOrder(kind, t));
      putExpGolomb(w, mag - static_cast<uint32_t>(base), escapeOrder(kind));
    }
    // The table changes only after the level is written, so a reader can follow the same switches
    // from levels it has already decoded.
    if (mag > maxMag) {
      maxMag = mag;
      t = tableOfMagnitude(kind, mag);
    }
    q = lower;
  }
  putExpGolomb(w, static_cast<uint32_t>(tabs[t].eob), codeOrder(kind, t));
  return last + 1;
}

// ---------------------------------------------------------------------------
// Intra prediction: r[0] the corner, r[1..16] the row above (top-right from
// r[9]), c[0] the corner, c[1..16] the column on the left; r[17] = r[16].

bool predict(uint8_t* p, int32_t step, PredMode mode, uint32_t avail) {
  // A set bit in avail means that neighbour is missing.
  const bool left = !(avail & 1), top = !(avail & 4), topRight = !(avail & 32), bottomLeft = !(avail & 64);
  auto at = [&](int x, int y) -> uint8_t& { return p[static_cast<ptrdiff_t>(y) * step + x]; };
  int r[18] = {}, c[18] = {};
  // A missing top-right is replaced by repeating the last sample above the block. If the whole row
  // is missing, r stays zero.
  if (top)
    for (int i = 1; i <= 16; ++i) r[i] = (i <= 8 || topRight) ? at(i - 1, -1) : at(7, -1);
  if (left)
    for (int i = 1; i <= 16; ++i) c[i] = (i <= 8 || bottomLeft) ? at(-1, i - 1) : at(-1, 7);
  r[17] = r[16], c[17] = c[16];
  // The corner is read only when both sides exist; DC handles the other cases itself.
  if (top && left) r[0] = c[0] = at(-1, -1);
  int out[8][8];
  auto f3 = [](int a, int b, int d) { return (a + 2 * b + d + 2) >> 2; };
  switch (mode) {
    case Vertical:
      if (!top) return false;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) out[y][x] = r[x + 1];
      break;
    case Horizontal:
      if (!left) return false;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) out[y][x] = c[y + 1];
      break;
    case DC:
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          // Without the corner, r[0] (c[0]) is replaced by r[1] (c[1]).
          const int rl = x == 0 && !left ? r[1] : r[x];
          const int cl = y == 0 && !top ? c[1] : c[y];
          // At x = 7 the filter reaches r[9], so even DC depends on the top-right sample or its
          // replacement.
          const int ft = f3(rl, r[x + 1], r[x + 2]), fl = f3(cl, c[y + 1], c[y + 2]);
          out[y][x] = top && left ? (ft + fl) >> 1 : top ? ft : left ? fl : 128;
        }
      break;
    // The index x + y + 3 reaches 17 in the bottom right sample, which is why r and c have one
    // entry past 16.
    case DownLeft:
      if (!top || !left) return false;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          out[y][x] =
              (f3(r[x + y + 1], r[x + y + 2], r[x + y + 3]) + f3(c[x + y + 1], c[x + y + 2], c[x + y + 3])) >> 1;
      break;
    case DownRight:
      if (!top || !left) return false;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          out[y][x] = x == y  ? f3(c[1], r[0], r[1])
                      : x > y ? f3(r[x - y + 1], r[x - y], r[x - y - 1])
                              : f3(c[y - x + 1], c[y - x], c[y - x - 1]);
      break;
    case Plane: {
      if (!top || !left) return false;
      int ih = 0, iv = 0;
      // Weighted differences taken symmetrically around sample 4: 5 against 3 with weight 1, up to
      // 8 against the corner with weight 4.
      for (int i = 0; i < 4; ++i) {
        ih += (i + 1) * (r[5 + i] - r[3 - i]);
        iv += (i + 1) * (c[5 + i] - c[3 - i]);
      }
      // The slopes are in 1/32 of a sample. A top row rising by 8 per sample gives ih = 480 and b
      // = 255, so close to 8 after the final shift.
      const int a = 16 * (r[8] + c[8]), b = (17 * ih + 16) >> 5, cc = (17 * iv + 16) >> 5;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) out[y][x] = std::clamp((a + (x - 3) * b + (y - 3) * cc + 16) >> 5, 0, 255);
      break;
    }
    case Fill128:
      for (auto& row : out)
        for (int& v : row) v = 128;
      break;
  }
  // Reached only when the mode had its neighbours, so a false return leaves the block unchanged.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) at(x, y) = static_cast<uint8_t>(out[y][x]);
  return true;
}

// ---------------------------------------------------------------------------
// Dequantisation and transforms.

namespace {

// Row k is the basis function of frequency k over eight samples. The inverse and the forward
// transform both use it, so a change here affects both. The largest entry is 10, which the range
// checks below rely on.
const int kT[8][8] = {{8, 8, 8, 8, 8, 8, 8, 8},         {10, 9, 6, 2, -2, -6, -9, -10},
                      {10, 4, -4, -10, -10, -4, 4, 10}, {9, -2, -10, -6, 6, 10, 2, -9},
                      {8, -8, -8, 8, 8, -8, -8, 8},     {6, -10, 2, 9, -9, -2, 10, -6},
                      {4, -10, 10, -4, -4, 10, -10, 4}, {2, -6, 9, -10, 10, -9, 6, -2}};
// Multiplier per qp, meaningful only together with dequantShift. The resulting factor doubles
// about every 8 steps: 32768 / 2^14 = 2 at qp 0, and 32932 / 2^13 is about 4 at qp 8.
const uint32_t kScale[64] = {
    32768, 36061, 38968, 42495, 46341, 50535, 55437, 60424, 32932, 35734, 38968, 42495, 46177, 50535, 55109, 59933,
    65535, 35734, 38968, 42577, 46341, 50617, 55027, 60097, 32809, 35734, 38968, 42454, 46382, 50576, 55109, 60056,
    65535, 35734, 38968, 42495, 46320, 50515, 55109, 60076, 65535, 35744, 38968, 42495, 46341, 50535, 55099, 60087,
    65535, 35734, 38973, 42500, 46341, 50535, 55109, 60097, 32771, 35734, 38965, 42497, 46341, 50535, 55109, 60099};

bool fits(int64_t v) { return v >= -32768 && v <= 32767; }

// The exact stages into v; false when a value an implementation may hold in
// 16 bits leaves that range: the level shifted for the lane dequantisation,
// the dequantised level and its products, every partial row and column sum
// (with its rounding term) and every product of a row result.
bool exact(const int16_t coef[64], int qp, int64_t v[8][8]) {
  const int shift = dequantShift(qp);
  bool ok = true;
  int64_t d[8][8], h[8][8];
  for (int i = 0; i < 64; ++i) {
    d[i / 8][i % 8] = (int64_t(coef[i]) * kScale[qp] + (int64_t(1) << (shift - 1))) >> shift;
    ok = ok && fits(d[i / 8][i % 8] * 10) && fits(int64_t(coef[i]) * (int64_t(1) << (15 - shift))) &&
         fits(8 * (d[i / 8][i % 8] + 8));
  }
  for (int r = 0; r < 8; ++r)
    for (int x = 0; x < 8; ++x) {
      // Rounding term for the shift by 3; the column pass starts from 64 for its shift by 7. A
      // lone first level of 16 at qp 0 dequantises to 32, stays 32 after the rows and adds 2 to
      // each sample.
      int64_t s = 4;
      for (int k = 0; k < 8; ++k) {
        s += d[r][k] * kT[k][x];
        // Tested after each term, so an excursion counts even if the final sum fits again. A
        // failure does not stop the work, and v is still filled completely.
        ok = ok && fits(s) && fits(std::abs(s) + 64);
      }
      h[r][x] = s >> 3;
    }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      int64_t s = 64;
      for (int r = 0; r < 8; ++r) {
        s += kT[r][y] * h[r][x];
        ok = ok && fits(s) && fits(10 * h[r][x]);
      }
      v[y][x] = s >> 7;
    }
  return ok;
}

}  // namespace

uint32_t dequantScale(int qp) { return kScale[qp]; }
int dequantShift(int qp) {
  return qp < 8 ? 14 : qp < 17 ? 13 : qp < 24 ? 12 : qp < 33 ? 11 : qp < 41 ? 10 : qp < 49 ? 9 : qp < 56 ? 8 : 7;
}

// Ignores the range result on purpose of the 64-bit arithmetic: the sums stay exact here even
// where fitsSixteenBits returns false.
void dequantTransformAdd(const int16_t coef[64], uint8_t* dst, int32_t step, int qp) {
  int64_t v[8][8];
  exact(coef, qp, v);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t& s = dst[static_cast<ptrdiff_t>(y) * step + x];
      s = static_cast<uint8_t>(std::clamp<int64_t>(s + v[y][x], 0, 255));
    }
}

bool fitsSixteenBits(const int16_t coef[64], int qp) {
  int64_t v[8][8];
  return exact(coef, qp, v);
}

// Forward transform and quantisation of a residual block. Levels come out in raster order, not
// scan order, while count is one past the last non-zero level in kZigzag order, or 0 if there is
// none.
void transformQuant(const int16_t res[64], int16_t levels[64], uint32_t* count, int qp, bool intra) {
  // Evens out the differing lengths of the rows of kT, whose squared sums are 512, 442, 464 and
  // 442, repeating every four rows.
  static const uint32_t kNorm[4][4] = {{32768, 37958, 36158, 37958},
                                       {37958, 43969, 41884, 43969},
                                       {36158, 41884, 39898, 41884},
                                       {37958, 43969, 41884, 43969}};
  // Roughly 32768 divided by the dequantisation factor of the same qp, so it halves about every 8
  // steps.
  static const uint32_t kQ[64] = {
      16384, 14888, 13777, 12634, 11585, 10624, 9684, 8885, 8151, 7512, 6889, 6317, 5813, 5312, 4871, 4479,
      4096,  3756,  3444,  3152,  2896,  2652,  2439, 2233, 2045, 1878, 1722, 1581, 1447, 1327, 1218, 1117,
      1024,  939,   861,   790,   724,   664,   609,  559,  512,  469,  431,  395,  362,  332,  304,  279,
      256,   235,   215,   197,   181,   166,   152,  140,  128,  117,  108,  99,   91,   83,   76,   70};
  // Scaled by 10 below, this is about 0.16 of a level for intra and 0.08 for inter, so magnitudes
  // mostly round down.
  const int64_t rnd = intra ? 8456 : 4228;
  uint32_t n = 0;
  for (int k = 0; k < 8; ++k)
    for (int j = 0; j < 8; ++j) {
      int64_t s = 0;
      // Both passes are summed at once, with no rounding between them.
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) s += int64_t(kT[k][r]) * res[8 * r + c] * kT[j][c];
      const int64_t z = (s + 4) >> 3;  // floor
      const int64_t t = (std::abs(z) * kNorm[k % 4][j % 4]) >> 16;
      // A residual of all ones has z = 512 and t = 256 at the first coefficient, which gives level
      // 8 at qp 0; dequantTransformAdd turns that back into 1 per sample.
      const int64_t m = (t * kQ[qp] + 10 * rnd) >> 19;
      const int64_t l = std::clamp<int64_t>(z < 0 ? -m : m, -32768, 32767);
      levels[8 * k + j] = static_cast<int16_t>(l);
      // Searches kZigzag for the scan position of this raster index.
      if (l)
        for (int s2 = 0; s2 < 64; ++s2)
          if (kZigzag[s2] == 8 * k + j) n = std::max<uint32_t>(n, static_cast<uint32_t>(s2 + 1));
    }
  *count = n;
}

}  // namespace qxvtest::avsref
