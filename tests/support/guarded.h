// Guarded test buffers.
//
// A GuardedPlane holds a 2-D footprint (rows of `width` samples, a signed
// byte step) inside its own mapping. Inaccessible pages sit on both sides of
// the mapping; the placement decides which one touches the footprint:
//
//   Placement::guardBefore()  the lowest footprint byte follows an
//                             inaccessible page: any access below faults;
//   Placement::guardAfter()   the highest footprint byte precedes one: any
//                             access above faults;
//   Placement::aligned(a)     the first row starts at an address that is
//                             a (mod 64), with canary bytes around it.
//
// Samples wider than a byte stay naturally aligned only when the alignment
// and the step are multiples of the sample size; scalar code touching them
// otherwise is undefined behaviour (UBSan reports it).
//
// Every byte of the mapping outside the footprint rows (the gaps between rows
// when |step| exceeds the row, and the slack before and after) holds a canary
// pattern; intact() reports the first such byte that changed.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/rng.h"

namespace qxvtest {

struct Placement {
  enum Kind { GuardBefore, GuardAfter, Aligned } kind = Aligned;
  int align = 0;  // Aligned only: first-row address mod 64

  static Placement guardBefore() { return {GuardBefore, 0}; }
  static Placement guardAfter() { return {GuardAfter, 0}; }
  static Placement aligned(int a) { return {Aligned, a}; }
  std::string describe() const;
};

// The two exact placements, for loops that run every kernel against both
// guard pages.
inline const Placement kGuardPlacements[2] = {Placement::guardBefore(), Placement::guardAfter()};

// Raw guarded bytes: `size` accessible bytes placed as `placement` says.
class GuardedBytes {
 public:
  static constexpr uint8_t kCanary = 0xA5;

  GuardedBytes(size_t lowSlack, size_t size, size_t highSlack, bool guardLow, bool guardHigh);
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;
  GuardedBytes(GuardedBytes&& o) noexcept;
  ~GuardedBytes();

  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  uint8_t* lowSlack() const { return data_ - lowSlack_; }
  size_t lowSlackSize() const { return lowSlack_; }
  size_t highSlackSize() const { return highSlack_; }

 private:
  void* map_ = nullptr;
  size_t mapSize_ = 0;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t lowSlack_ = 0;
  size_t highSlack_ = 0;
};

template <class T>
class GuardedPlane {
 public:
  // `width` samples per row, `height` rows, `stepBytes` from one row to the
  // next (may be negative, and need not be a multiple of sizeof(T)).
  GuardedPlane(int width, int height, int stepBytes, Placement placement = Placement::aligned(0))
      : width_(width), height_(height), step_(stepBytes), placement_(placement),
        bytes_(makeBytes(width, height, stepBytes, placement)) {
    std::memset(bytes_.lowSlack(), GuardedBytes::kCanary,
                bytes_.lowSlackSize() + bytes_.size() + bytes_.highSlackSize());
    origin_ = bytes_.data() + (stepBytes < 0 ? static_cast<size_t>(height - 1) * absStep() : 0);
  }

  int width() const { return width_; }
  int height() const { return height_; }
  int step() const { return step_; }
  const Placement& placement() const { return placement_; }

  // Row 0; with a negative step the other rows lie below it in memory.
  T* origin() const { return reinterpret_cast<T*>(origin_); }
  T* row(int y) const {
    return reinterpret_cast<T*>(origin_ + static_cast<ptrdiff_t>(y) * step_);
  }
  T& at(int x, int y) const { return row(y)[x]; }

  template <class F>
  void forEach(F f) const {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) f(x, y, at(x, y));
  }
  void fill(T v) const {
    forEach([&](int, int, T& s) { s = v; });
  }
  void fillRandom(Rng& rng, T lo, T hi) const {
    forEach([&](int, int, T& s) { s = rng.value<T>(lo, hi); });
  }
  void fillExtremes(Rng& rng, T lo, T hi) const {
    forEach([&](int, int, T& s) { s = rng.coin() ? hi : lo; });
  }
  void copyFrom(const GuardedPlane& o) const {
    forEach([&](int x, int y, T& s) { s = o.at(x, y); });
  }
  std::vector<T> snapshot() const {
    std::vector<T> v;
    v.reserve(static_cast<size_t>(width_) * height_);
    forEach([&](int, int, T& s) { v.push_back(s); });
    return v;
  }

  // Whether every byte outside the footprint rows still holds the canary.
  ::testing::AssertionResult intact() const {
    const uint8_t* lo = bytes_.lowSlack();
    const size_t total = bytes_.lowSlackSize() + bytes_.size() + bytes_.highSlackSize();
    const size_t rowBytes = static_cast<size_t>(width_) * sizeof(T);
    for (size_t i = 0; i < total; ++i) {
      const uint8_t* p = lo + i;
      if (inRow(p, rowBytes)) continue;
      if (*p != GuardedBytes::kCanary)
        return ::testing::AssertionFailure()
               << "byte at offset " << (p - origin_) << " from row 0 (outside the " << width_ << "x"
               << height_ << " footprint, step " << step_ << ", " << placement_.describe()
               << ") changed to " << int(*p);
    }
    return ::testing::AssertionSuccess();
  }

 private:
  size_t absStep() const { return static_cast<size_t>(step_ < 0 ? -static_cast<int64_t>(step_) : step_); }

  bool inRow(const uint8_t* p, size_t rowBytes) const {
    const uint8_t* first = bytes_.data();
    if (p < first || p >= first + bytes_.size()) return false;
    const size_t off = static_cast<size_t>(p - first);
    if (height_ == 1) return off < rowBytes;
    const size_t s = absStep();
    if (s == 0) return off < rowBytes;
    const size_t r = off / s;
    // With |step| below the row length, rows overlap: every byte lies in one.
    if (s < rowBytes) return true;
    return r < static_cast<size_t>(height_) && off - r * s < rowBytes;
  }

  static GuardedBytes makeBytes(int width, int height, int step, Placement pl) {
    const size_t s = static_cast<size_t>(step < 0 ? -static_cast<int64_t>(step) : step);
    const size_t span = static_cast<size_t>(height - 1) * s + static_cast<size_t>(width) * sizeof(T);
    switch (pl.kind) {
      case Placement::GuardBefore: return GuardedBytes(0, span, 64, true, false);
      case Placement::GuardAfter: return GuardedBytes(64, span, 0, false, true);
      case Placement::Aligned: {
        // Row 0 at `align` mod 64: for a negative step row 0 is the highest row.
        const size_t row0 = step < 0 ? static_cast<size_t>(height - 1) * s : 0;
        const size_t low = 64 + ((static_cast<size_t>(pl.align) - row0) & 63);
        return GuardedBytes(low, span, 64, false, false);
      }
    }
    return GuardedBytes(64, span, 64, false, false);
  }

  int width_, height_, step_;
  Placement placement_;
  GuardedBytes bytes_;
  uint8_t* origin_ = nullptr;
};

// A one-row guarded span of n elements.
template <class T>
class GuardedSpan : public GuardedPlane<T> {
 public:
  explicit GuardedSpan(int n, Placement p = Placement::aligned(0))
      : GuardedPlane<T>(n, 1, static_cast<int>(n * sizeof(T)), p) {}
  T* data() const { return this->origin(); }
  T& operator[](int i) const { return this->origin()[i]; }
};

}  // namespace qxvtest
