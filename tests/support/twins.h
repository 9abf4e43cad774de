// The twin harness: runs two implementations of one kernel (a SIMD kernel
// and its scalar twin, or an export and a model) on twin guarded buffers and
// compares everything they write.
//
// A kernel's pointer arguments are described as TwinArgs: spans, blocks or
// planes of 8-, 16- or 32-bit elements, each read, written or both. The sweep
// lays them out over
//   - row steps: exact, wider (multiples of 16), negative, odd (in elements)
//     of mixed signs;
//   - placements: inaccessible pages right before and right after each
//     footprint (in every combination of the two), and row 0 at alignments
//     0..15 with canaries around the footprint;
//   - fills: random values of the argument's range, all minimum, all maximum,
//     random extremes, and opposed extremes (consecutive inputs at opposite
//     ends of their ranges in one random layout, to hunt for overflowing
//     intermediates);
// (.unalignedElements() puts wider elements at any byte address and step,
// .halvedSteps() passes odd steps to kernels that halve them, .mixed(s)
// makes random fills a mix of zeros, small and any values)
// and fails on the first differing output element, a differing return
// value, a write outside any footprint or a changed input. Both sides run in
// guarded buffers, so a twin that over-reads faults as well. Failures name
// the case (`what`), the layout, the fill, the argument and the seed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/guarded.h"
#include "support/rng.h"

namespace qxvtest {

enum class Elem : uint8_t { U8, S8, U16, S16, U32, S32 };
int elemBytes(Elem e);
int64_t elemMin(Elem e);
int64_t elemMax(Elem e);

template <class T>
constexpr Elem elemOf() {
  static_assert(std::is_integral_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4));
  if constexpr (sizeof(T) == 1) return std::is_signed_v<T> ? Elem::S8 : Elem::U8;
  if constexpr (sizeof(T) == 2) return std::is_signed_v<T> ? Elem::S16 : Elem::U16;
  return std::is_signed_v<T> ? Elem::S32 : Elem::U32;
}

enum class Role { In, Out, InOut };

// One pointer argument of a kernel.
struct TwinArg {
  Elem elem = Elem::U8;
  int width = 1;   // elements per row
  int height = 1;  // rows (1: a span)
  Role role = Role::In;
  int64_t lo = 0, hi = 255;  // inputs are drawn from [lo, hi]
  // Rows follow each other with no gap (coefficient blocks and other packed
  // arrays): the step is width elements and is never varied.
  bool isPacked = false;
  // Required alignment in bytes of row 0 and of the step (16 for kernels
  // that use aligned loads or stores on this argument).
  int alignBytes = 1;
  // Arguments with the same group (>= 0) share one step, as kernels do that
  // take a single step for several planes.
  int group = -1;
  // The kernel takes this argument's step in elements rather than bytes.
  bool stepInElements = false;
  // The kernel does not accept negative steps for this argument.
  bool positiveStepOnly = false;
  // Smallest step magnitude in bytes the kernel accepts (0: the row size).
  int minStepBytes = 0;
  // Rows may start at any byte and steps be any byte count: the kernel moves
  // this argument's elements with unaligned accesses.
  bool byteGrid = false;
  // The kernel halves this argument's byte step with its sign (an odd step
  // acts as the even step below it): the plane is laid out with the even
  // step, and the odd step sets pass it plus one.
  bool halvedStep = false;
  // Random fills draw a third zeros, a third within +-mixedSmall and a third
  // from [lo, hi] (0: all from [lo, hi]).
  int64_t mixedSmall = 0;

  TwinArg& values(int64_t l, int64_t h) { lo = l, hi = h; return *this; }
  TwinArg& packed() { isPacked = true; return *this; }
  TwinArg& aligned(int bytes) { alignBytes = bytes; return *this; }
  TwinArg& sharedStep(int g) { group = g; return *this; }
  TwinArg& elementSteps() { stepInElements = true; return *this; }
  TwinArg& positiveSteps() { positiveStepOnly = true; return *this; }
  TwinArg& minStep(int bytes) { minStepBytes = bytes; return *this; }
  TwinArg& unalignedElements() {
    byteGrid = true;
    return *this;
  }
  TwinArg& halvedSteps() {
    halvedStep = true;
    return *this;
  }
  TwinArg& mixed(int64_t small) {
    mixedSmall = small;
    return *this;
  }
};

// A w x h plane (or span, h = 1) of T, with its full value range.
template <class T>
TwinArg twinIn(int w, int h = 1) {
  constexpr Elem e = elemOf<T>();
  return TwinArg{e, w, h, Role::In, elemMin(e), elemMax(e)};
}
template <class T>
TwinArg twinOut(int w, int h = 1) {
  TwinArg a = twinIn<T>(w, h);
  a.role = Role::Out;
  return a;
}
template <class T>
TwinArg twinInOut(int w, int h = 1) {
  TwinArg a = twinIn<T>(w, h);
  a.role = Role::InOut;
  return a;
}

// What one side's call receives: row 0 of each argument and the step to
// pass (bytes, or elements for elementSteps() arguments).
struct TwinCall {
  std::vector<uint8_t*> ptr;
  std::vector<int32_t> step;
  template <class T>
  T* p(size_t i) const {
    return reinterpret_cast<T*>(ptr[i]);
  }
  int32_t s(size_t i) const { return step[i]; }
};
// The call returns a value that is compared as well (a status, a sum);
// kernels without one return 0.
using TwinFn = std::function<int64_t(const TwinCall&)>;

enum class Fill { Random, Minimum, Maximum, Extreme, Opposed };

enum class Coverage {
  Full,   // every step set x (guard placements + alignments 0..15) x every fill
  Quick,  // every step set x guard placements x random, extreme and opposed fills
};

struct TwinOptions {
  TwinOptions(Coverage c = Coverage::Full, std::vector<Fill> f = {}, unsigned skip = 0)
      : coverage(c), fills(std::move(f)), skipStepSets(skip) {}
  Coverage coverage;
  // Fills to use instead of the coverage's own (empty: the coverage's).
  std::vector<Fill> fills;
  // Step sets to skip, as a bit mask over: 1 exact, 2 wider, 4 negative,
  // 8 odd, 16 odd of the other signs (for kernels that need exact steps,
  // say; 30 for packed arguments alone, which have one layout per set).
  unsigned skipStepSets;
};

const char* fillName(Fill f);

::testing::AssertionResult SweepTwinsImpl(const std::string& what, const std::vector<TwinArg>& args,
                                          const TwinFn& expected, const TwinFn& actual, Rng& rng,
                                          const TwinOptions& options);

// Wraps a callable taking a TwinCall (returning void or an integer).
template <class F>
TwinFn twinFn(F&& f) {
  if constexpr (std::is_void_v<std::invoke_result_t<F&, const TwinCall&>>)
    return [f = std::forward<F>(f)](const TwinCall& c) mutable -> int64_t {
      f(c);
      return 0;
    };
  else
    return [f = std::forward<F>(f)](const TwinCall& c) mutable -> int64_t { return static_cast<int64_t>(f(c)); };
}

// Runs `expected` (the reference side: scalar twin or model) and `actual`
// (the kernel under test) over the layouts and fills of `options`. `what`
// names the kernel, slot and case for failure messages.
template <class E, class A>
::testing::AssertionResult SweepTwins(const std::string& what, const std::vector<TwinArg>& args, E&& expected,
                                      A&& actual, Rng& rng, const TwinOptions& options = {}) {
  return SweepTwinsImpl(what, args, twinFn(std::forward<E>(expected)), twinFn(std::forward<A>(actual)), rng,
                        options);
}

// The harness's names for a test file's `using namespace`.
namespace twinargs {
using qxvtest::Coverage;
using qxvtest::Fill;
using qxvtest::SweepTwins;
using qxvtest::TwinArg;
using qxvtest::TwinCall;
using qxvtest::twinIn;
using qxvtest::twinInOut;
using qxvtest::TwinOptions;
using qxvtest::twinOut;
}  // namespace twinargs

}  // namespace qxvtest
