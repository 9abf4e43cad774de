// Building blocks of the H.264 residual equations that the encoder-side and
// the decoder-side models share, in exact 64-bit arithmetic:
//   8.5.9   normAdjust4x4, its position classes and LevelScale4x4;
//   8.5.12  the scaling of 4x4 levels and the 4x4 inverse transform;
//   8.5.10, 8.5.11  the Hadamard transforms of the DC blocks;
// plus the forward quantiser formula of the encoder side and the 16- and
// 32-bit wrap and saturation rules that the library states for its narrow
// forms. Blocks are in raster order. Independent of the library's tables
// and kernels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

namespace qxvtest::h264ref {

// Arithmetic shifts of exact values (floor for a right shift).
inline int64_t shr(int64_t v, int s) { return v >= 0 ? v >> s : -((-v + (int64_t{1} << s) - 1) >> s); }
inline int64_t shl(int64_t v, int s) { return v * (int64_t{1} << s); }

// Two's-complement wrap to 16 and 32 bits, and saturation to 16 bits.
inline int64_t wrap16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
inline int64_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
inline int64_t sat16(int64_t v) { return std::clamp<int64_t>(v, -32768, 32767); }

// Position class of (i, j): 0 both even, 1 both odd, 2 otherwise.
int positionClass(int i, int j);
// normAdjust4x4(m, i, j) and its three position classes (v(m, k)).
int normAdjustClass(int m, int k);
int normAdjust4x4(int m, int i, int j);
// LevelScale4x4(m, i, j) = weightScale(i, j) x normAdjust4x4(m, i, j);
// a flat scaling list has weight 16 everywhere.
int64_t levelScale4x4(int m, int i, int j, int weight = 16);
// Flat level scales LevelScale4x4(qP % 6, i, j), raster order.
void flatLevelScales(int qP, int64_t* ls);

// Range of every intermediate value of a computation. With `withRounding`
// clear, only the values the standard names are noted (not the sums with a
// rounding constant that an implementation may form early).
struct Range {
  int64_t lo = 0, hi = 0;
  bool withRounding = true;
  void note(int64_t v) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  bool within(int64_t a, int64_t b) const { return lo >= a && hi <= b; }
  bool fits16() const { return within(-32768, 32767); }
};
// Notes v in *range when a range is given.
inline void note(Range* range, int64_t v) {
  if (range) range->note(v);
}

// 8.5.12.1 for one level c with quantiser qP and level scale ls.
int64_t scaleLevel4x4(int64_t c, int qP, int64_t ls);
// 8.5.12.1 for a block: d = scaled levels c with level scales ls (raster
// LevelScale4x4(qP % 6, i, j)). With `dc` non-null, d[0] = *dc (the
// Intra16x16 and chroma case, where the DC arrives already scaled).
void scale4x4(const int64_t* c, int qP, const int64_t* ls, const int64_t* dc, int64_t* d);
// 8.5.12.2: r = (h + 32) >> 6 of the 4x4 inverse transform of d. `range`
// (optional) receives the range of d, of every intermediate e, f, g, h, and,
// when range->withRounding, of the same values plus the rounding 32 where an
// implementation may add it early (g of the first two column sums, and h).
void inverseTransform4x4(const int64_t* d, int64_t* r, Range* range = nullptr);

// The kinds of block the transform tests draw: a few coefficients as
// streams carry them, every coefficient set, or a random pattern scaled up
// to the largest factor that keeps it conforming (at the range bound).
enum class BlockKind { Sparse, Dense, AtBound };
inline constexpr BlockKind kBlockKinds[] = {BlockKind::Sparse, BlockKind::Dense, BlockKind::AtBound};
const char* blockKindName(BlockKind kind);

// Hadamard transforms f = H c H of the DC blocks (rows x cols, each 2 or 4),
// exact.
void hadamard(const int64_t* c, int rows, int cols, int64_t* f);

// The forward quantiser of the encoder side: sign(x) x ((|x| x m + round)
// >> shift), exact.
int64_t quantiseLevel(int64_t x, int64_t m, int64_t round, int shift);

}  // namespace qxvtest::h264ref

namespace qxvtest {
class Rng;
}

namespace qxvtest::h264ref {

// A random block of n values of the given kind (magnitudes up to
// `magnitude`) that `conforms` accepts; AtBound blocks are the pattern
// scaled by the largest factor (to 1/4096) that `conforms` accepts, then
// single values moved one step further out while it still accepts.
void drawConformingBlock(Rng& rng, BlockKind kind, int n, int64_t magnitude, int64_t* out,
                         const std::function<bool(const int64_t*)>& conforms);
// Scaled 4x4 coefficients d whose 8.5.12.2 values (d, e, f, g, h) all lie in
// -32768..32767, the range the standard allows at 8 bits.
void drawConforming4x4(Rng& rng, BlockKind kind, int64_t* d);

}  // namespace qxvtest::h264ref
