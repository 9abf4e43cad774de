// The read footprint of a deblocking call for one set of boundary
// strengths, and a plane guarded row by row at it.
//
// Footprint: a line of an edge is read when the skip unit holding it (the
// `skipLines` lines an entry documents as skipped together: an 8-line half,
// a group, a line pair, a whole edge) has a nonzero bS entry; a read line
// covers `lead` samples on each side of its edge. Per row of the plane that
// gives the columns from the first to the last sample read (the hull: page
// guards cannot see a gap inside a row).
//
// RaggedPlane: every row lies in its own pages, the row step a multiple of
// four pages (either sign). One page boundary per row sits at a chosen
// column X; the page before it is accessible only for rows whose footprint
// starts left of X, the page after it only for rows whose footprint ends
// right of X, and a row without footprint has no accessible byte. A run with
// X at the first column of some rows faults on any read left of those rows'
// footprint; a run with X one past the last column of some rows on any read
// right of it. Accessible bytes outside the footprint hold a canary.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "deblock_fixture.h"

namespace deblocktest {

// Columns [lo, hi) of one row, relative to the block's column 0 (in
// elements of the plane: bytes of an interleaved 8-bit plane, samples else).
struct Extent {
  int lo = 0, hi = 0;
  bool empty() const { return lo >= hi; }
};

// Footprint of a call: rows y0 .. y0 + rows.size() - 1 relative to the
// block's row 0.
struct Footprint {
  int y0 = 0;
  std::vector<Extent> rows;
  bool empty() const {
    for (const Extent& e : rows)
      if (!e.empty()) return false;
    return true;
  }
  // Bounding box: columns x0..x1 - 1, rows ya..yb - 1.
  int x0() const { return reduce(true); }
  int x1() const { return reduce(false); }
  int ya() const {
    for (size_t i = 0; i < rows.size(); ++i)
      if (!rows[i].empty()) return y0 + static_cast<int>(i);
    return y0;
  }
  int yb() const {
    for (size_t i = rows.size(); i-- > 0;)
      if (!rows[i].empty()) return y0 + static_cast<int>(i) + 1;
    return y0;
  }

 private:
  int reduce(bool lo) const {
    int v = lo ? 1 << 20 : -(1 << 20);
    for (const Extent& e : rows)
      if (!e.empty()) v = lo ? std::min(v, e.lo) : std::max(v, e.hi);
    return v;
  }
};

// Whether line `line` of edge e is read under the skip rule.
inline bool lineRead(const Geometry& g, int skipLines, const int* bs, int e, int line) {
  const int u0 = line / skipLines * skipLines;
  for (int l = u0; l < u0 + skipLines; l += g.groupLines)
    if (bs[g.bsStride * e + l / g.groupLines] != 0) return true;
  return false;
}

inline Footprint footprintOf(const Geometry& g, int skipLines, const int* bs) {
  const int lead = g.lead(), ch = g.vertical ? g.channels : 1;
  Footprint f;
  f.y0 = g.vertical ? 0 : -lead;
  f.rows.assign(g.height(), Extent{});
  for (int e = 0; e < g.edges; ++e)
    for (int line = 0; line < g.lines; ++line) {
      if (!lineRead(g, skipLines, bs, e, line)) continue;
      for (int c = 0; c < g.channels; ++c)
        for (int k = -lead; k < lead; ++k) {
          const Pos p = samplePos(g, e, line, c, k);
          const int x = p.x - (g.vertical ? lead * ch : 0), y = p.y;
          Extent& r = f.rows[y];
          if (r.empty())
            r = {x, x + 1};
          else
            r = {std::min(r.lo, x), std::max(r.hi, x + 1)};
        }
    }
  return f;
}

template <class T>
class RaggedPlane {
 public:
  static constexpr uint8_t kCanary = 0x5A;

  // boundary: the column X of the page boundary; negative: rows run
  // downwards in memory.
  RaggedPlane(const Footprint& f, int boundary, bool negative) : f_(f), x_(boundary), neg_(negative) {
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    stride_ = 4 * page_;
    size_ = (f.rows.size() + 2) * stride_;
    map_ = static_cast<uint8_t*>(mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (map_ == MAP_FAILED) std::abort();
    for (size_t i = 0; i < f.rows.size(); ++i) {
      const Extent& r = f.rows[i];
      if (r.empty()) continue;
      uint8_t* b = boundaryOf(static_cast<int>(i));
      if (r.lo < x_) open(b - page_);
      if (r.hi > x_) open(b);
    }
  }
  RaggedPlane(const RaggedPlane&) = delete;
  RaggedPlane& operator=(const RaggedPlane&) = delete;
  ~RaggedPlane() { munmap(map_, size_); }

  // Element step and the block's q0 of line 0 (row 0, column 0).
  int32_t step() const {
    return static_cast<int32_t>((neg_ ? -static_cast<ptrdiff_t>(stride_) : static_cast<ptrdiff_t>(stride_)) /
                                static_cast<ptrdiff_t>(sizeof(T)));
  }
  T* block() const { return at(0, 0); }
  // Element x of block row y (inside the footprint only).
  T* at(int x, int y) const {
    return reinterpret_cast<T*>(boundaryOf(y - f_.y0) + static_cast<ptrdiff_t>(x - x_) * sizeof(T));
  }

  template <class F>
  void forEach(F fn) const {
    for (size_t i = 0; i < f_.rows.size(); ++i)
      for (int x = f_.rows[i].lo; x < f_.rows[i].hi; ++x)
        fn(x, f_.y0 + static_cast<int>(i), *at(x, f_.y0 + static_cast<int>(i)));
  }

  // Whether every accessible byte outside the footprint holds the canary.
  ::testing::AssertionResult intact() const {
    for (size_t i = 0; i < f_.rows.size(); ++i) {
      const Extent& r = f_.rows[i];
      if (r.empty()) continue;
      uint8_t* b = boundaryOf(static_cast<int>(i));
      uint8_t* lo = r.lo < x_ ? b - page_ : b;
      uint8_t* hi = r.hi > x_ ? b + page_ : b;
      uint8_t* f0 = b + static_cast<ptrdiff_t>(r.lo - x_) * static_cast<ptrdiff_t>(sizeof(T));
      uint8_t* f1 = b + static_cast<ptrdiff_t>(r.hi - x_) * static_cast<ptrdiff_t>(sizeof(T));
      for (uint8_t* p = lo; p < hi; ++p)
        if ((p < f0 || p >= f1) && *p != kCanary)
          return ::testing::AssertionFailure() << "row " << f_.y0 + static_cast<int>(i) << ": byte " << (p - f0)
                                               << " from the footprint's start changed";
    }
    return ::testing::AssertionSuccess();
  }

 private:
  // The page boundary of footprint row i (column X).
  uint8_t* boundaryOf(int i) const {
    const size_t m = neg_ ? f_.rows.size() - 1 - static_cast<size_t>(i) : static_cast<size_t>(i);
    return map_ + (m + 1) * stride_ + 2 * page_;
  }
  void open(uint8_t* p) const {
    mprotect(p, page_, PROT_READ | PROT_WRITE);
    std::memset(p, kCanary, page_);
  }

  Footprint f_;
  int x_;
  bool neg_;
  size_t page_ = 0, stride_ = 0, size_ = 0;
  uint8_t* map_ = nullptr;
};

// The boundary columns worth a run: every first column and every end of a
// row's footprint (0 alone for an empty footprint).
inline std::vector<int> boundariesOf(const Footprint& f) {
  std::set<int> xs;
  for (const Extent& e : f.rows)
    if (!e.empty()) xs.insert(e.lo), xs.insert(e.hi);
  if (xs.empty()) xs.insert(0);
  return {xs.begin(), xs.end()};
}

}  // namespace deblocktest
