/*
 * Runs an expected and an actual implementation on equal inputs in many memory layouts and stops
 * at the first disagreement. For each step set and placement set the sweep derives a step per
 * argument, builds guarded planes and records their row-0 pointers in one call record per side.
 * The planes are then reused for each fill: inputs are generated, written arguments are copied to
 * the second side, both functions run, and return values, elements, guards and read-only inputs
 * are checked.
 */
#include "support/twins.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

namespace qxvtest {

int elemBytes(Elem e) {
  switch (e) {
    case Elem::U8:
    case Elem::S8: return 1;
    case Elem::U16:
    case Elem::S16: return 2;
    case Elem::U32:
    case Elem::S32: return 4;
  }
  return 1;
}

int64_t elemMin(Elem e) {
  switch (e) {
    case Elem::S8: return INT8_MIN;
    case Elem::S16: return INT16_MIN;
    case Elem::S32: return INT32_MIN;
    default: return 0;
  }
}

int64_t elemMax(Elem e) {
  switch (e) {
    case Elem::U8: return UINT8_MAX;
    case Elem::S8: return INT8_MAX;
    case Elem::U16: return UINT16_MAX;
    case Elem::S16: return INT16_MAX;
    case Elem::U32: return UINT32_MAX;
    case Elem::S32: return INT32_MAX;
  }
  return 0;
}

const char* fillName(Fill f) {
  switch (f) {
    case Fill::Random: return "random";
    case Fill::Minimum: return "all minimum";
    case Fill::Maximum: return "all maximum";
    case Fill::Extreme: return "random extremes";
    case Fill::Opposed: return "opposed extremes";
  }
  return "?";
}

namespace {

using Plane = GuardedPlane<uint8_t>;

// Number of step layouts. The set index selects a name below, a case in stepFor and bit 1 << set
// of skipStepSets.
constexpr int kStepSets = 5;

const char* stepSetName(int set) {
  static const char* const names[kStepSets] = {"exact steps", "wider steps", "negative wider steps",
                                               "odd steps of mixed sign", "odd steps of the other signs"};
  return names[set];
}

// Goes through memcpy because byte-grid arguments may sit at addresses unsuited to their type. The
// int64_t result holds the full range of both U32 and S32.
int64_t readElem(const uint8_t* p, Elem e) {
  switch (e) {
    case Elem::U8: return *p;
    case Elem::S8: return static_cast<int8_t>(*p);
    case Elem::U16: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case Elem::S16: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case Elem::U32: { uint32_t v; std::memcpy(&v, p, 4); return v; }
    case Elem::S32: { int32_t v; std::memcpy(&v, p, 4); return v; }
  }
  return 0;
}

// Keeps only the low bytes of v, so -2 written as S16 is stored as 0xFFFE.
void writeElem(uint8_t* p, Elem e, int64_t v) {
  const uint32_t u = static_cast<uint32_t>(static_cast<uint64_t>(v));
  switch (elemBytes(e)) {
    case 1: *p = static_cast<uint8_t>(u); break;
    case 2: { const uint16_t w = static_cast<uint16_t>(u); std::memcpy(p, &w, 2); break; }
    default: std::memcpy(p, &u, 4); break;
  }
}

int roundUp(int v, int m) { return (v + m - 1) / m * m; }

// Byte step of an argument of `rowBytes` per row, the `i`th of the sweep, in
// step set `set`. Steps are multiples of the element size and of the
// argument's alignment; "odd" means an odd number of such units.
int unitOf(const TwinArg& a) { return std::max(a.byteGrid ? 1 : elemBytes(a.elem), a.alignBytes); }

// The magnitude starts from the row size, raised to the argument's minimum and rounded up to its
// unit, so rows do not overlap. With 8-byte rows of U16 and i = 1, set 3 gives 2 * ((4 + 1 + 2) |
// 1) = 14, negated to -14, while set 4 gives 2 * ((4 + 2 + 2) | 1) = 18.
int stepFor(int set, int i, int rowBytes, const TwinArg& a) {
  const int unit = unitOf(a);
  const int row = roundUp(std::max(rowBytes, a.minStepBytes), unit);
  int s = row;
  bool negative = false;
  switch (set) {
    case 0: break;
    // Arguments at odd positions get 16 bytes more than those at even ones, and set 2 swaps that,
    // so neighbouring arguments with equal rows still differ in step.
    case 1: s = roundUp(row, 16) + 16 * (i % 2); break;
    case 2: s = roundUp(row, 16) + 16 * ((i + 1) % 2), negative = true; break;
    case 3: s = unit * ((row / unit + 1 + 2 * (i % 3)) | 1), negative = i % 2; break;
    default: s = unit * ((row / unit + 2 + 2 * (i % 3)) | 1), negative = !(i % 2); break;
  }
  // Matters for units that do not divide 16: with a unit of 32, a step of 48 becomes 64.
  s = roundUp(s, unit);
  return negative && !a.positiveStepOnly ? -s : s;
}

// Each set holds one placement per argument: four guard arrangements and, for full coverage, 32
// aligned ones, half with a common alignment and half staggered.
std::vector<std::vector<Placement>> placementSets(size_t n, Coverage coverage) {
  std::vector<std::vector<Placement>> sets;
  auto make = [&](auto f) {
    std::vector<Placement> p;
    for (size_t i = 0; i < n; ++i) p.push_back(f(static_cast<int>(i)));
    sets.push_back(p);
  };
  make([](int) { return Placement::guardBefore(); });
  make([](int) { return Placement::guardAfter(); });
  make([](int i) { return i % 2 ? Placement::guardAfter() : Placement::guardBefore(); });
  make([](int i) { return i % 2 ? Placement::guardBefore() : Placement::guardAfter(); });
  if (coverage == Coverage::Full)
    for (int a = 0; a < 16; ++a) {
      make([a](int) { return Placement::aligned(a); });
      // Staggers the arguments: with a = 3 their alignments run 3, 10, 1, 8.
      make([a](int i) { return Placement::aligned((a + 7 * i) & 15); });
    }
  return sets;
}

// Builds the plane of one argument; falls back to an aligned placement when
// the requested one cannot meet the argument's alignment.
std::unique_ptr<Plane> makePlane(const TwinArg& a, int step, Placement pl) {
  const int rowBytes = a.width * elemBytes(a.elem);
  const int unit = unitOf(a);
  // Rounds down to the unit, so a requested alignment of 13 becomes 12 for 4-byte units.
  if (pl.kind == Placement::Aligned) pl.align = pl.align / unit * unit;
  auto p = std::make_unique<Plane>(rowBytes, a.height, step, pl);
  if (reinterpret_cast<uintptr_t>(p->origin()) % unit != 0)
    p = std::make_unique<Plane>(rowBytes, a.height, step, Placement::aligned(0));
  return p;
}

void fillPlane(const Plane& p, const TwinArg& a, Fill f, int index, const std::vector<uint8_t>& pattern,
               Rng& rng) {
  const int eb = elemBytes(a.elem);
  // Numbers elements across rows without the step gaps, so element k of one input pairs with
  // element k of another whatever their steps.
  size_t k = 0;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < a.width; ++x, ++k) {
      int64_t v = a.lo;
      switch (f) {
        case Fill::Random:
          if (a.mixedSmall > 0) {
            const int kind = static_cast<int>(rng.range(0, 2));
            // Narrows the small band to the argument's range, which must therefore overlap
            // +-mixedSmall for the bounds to stay in order.
            const int64_t lo = std::max(a.lo, -a.mixedSmall), hi = std::min(a.hi, a.mixedSmall);
            v = kind == 0 ? std::clamp<int64_t>(0, a.lo, a.hi) : kind == 1 ? rng.range(lo, hi) : rng.range(a.lo, a.hi);
          } else {
            v = rng.range(a.lo, a.hi);
          }
          break;
        case Fill::Minimum: v = a.lo; break;
        case Fill::Maximum: v = a.hi; break;
        case Fill::Extreme: v = rng.coin() ? a.hi : a.lo; break;
        // The index flips the shared pattern bit: where input 0 takes its hi, input 1 takes its
        // own lo at the same k, and input 2 its hi again.
        case Fill::Opposed: v = ((pattern[k % pattern.size()] ^ index) & 1) ? a.hi : a.lo; break;
      }
      writeElem(&p.at(x * eb, y), a.elem, v);
    }
}

std::string describe(const std::string& what, int set, const std::vector<Placement>& placements, Fill fill,
                     const Rng& rng) {
  std::ostringstream os;
  os << what << (what.empty() ? "" : ": ") << stepSetName(set) << ", " << fillName(fill) << " inputs, placements:";
  for (const auto& p : placements) os << " [" << p.describe() << "]";
  os << ", " << rng.describe();
  return os.str();
}

::testing::AssertionResult samePlane(const Plane& e, const Plane& a, const TwinArg& arg, const std::string& where) {
  const int eb = elemBytes(arg.elem);
  for (int y = 0; y < e.height(); ++y)
    for (int x = 0; x < arg.width; ++x) {
      const uint8_t* pe = &e.at(x * eb, y);
      const uint8_t* pa = &a.at(x * eb, y);
      if (std::memcmp(pe, pa, eb) != 0)
        return ::testing::AssertionFailure() << where << ": first difference at (x " << x << ", y " << y
                                             << "): expected " << readElem(pe, arg.elem) << ", got "
                                             << readElem(pa, arg.elem);
    }
  return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult SweepTwinsImpl(const std::string& what, const std::vector<TwinArg>& args,
                                          const TwinFn& expected, const TwinFn& actual, Rng& rng,
                                          const TwinOptions& options) {
  std::vector<Fill> fills = options.fills;
  if (fills.empty())
    fills = options.coverage == Coverage::Full
                ? std::vector<Fill>{Fill::Random, Fill::Minimum, Fill::Maximum, Fill::Extreme, Fill::Opposed}
                : std::vector<Fill>{Fill::Random, Fill::Extreme, Fill::Opposed};
  // The widest row of each step group decides the group's step.
  std::map<int, int> groupRow;
  // Has to finish before any step is chosen: the first member of a group may be narrower than a
  // later one, whose rows would then overlap.
  for (const auto& a : args)
    if (a.group >= 0) groupRow[a.group] = std::max(groupRow[a.group], a.width * elemBytes(a.elem));

  for (int set = 0; set < kStepSets; ++set) {
    if (options.skipStepSets & (1u << set)) continue;
    for (const auto& placements : placementSets(args.size(), options.coverage)) {
      std::vector<std::unique_ptr<Plane>> mine, twin;
      TwinCall callE, callA;
      std::map<int, int> groupStep;
      for (size_t i = 0; i < args.size(); ++i) {
        const TwinArg& a = args[i];
        const int eb = elemBytes(a.elem);
        const int rowBytes = a.width * eb;
        int step;
        if (a.isPacked)
          step = rowBytes;
        else if (a.group >= 0) {
          auto it = groupStep.find(a.group);
          // The first member fixes the group's step from its own index, unit and step limits, and
          // later members reuse it unchanged. Limits such as alignment or positive steps therefore
          // have to be set on the first member.
          if (it == groupStep.end())
            it = groupStep.emplace(a.group, stepFor(set, static_cast<int>(i), groupRow[a.group], a)).first;
          step = it->second;
        } else
          step = stepFor(set, static_cast<int>(i), rowBytes, a);
        // Clears the lowest bit, rounding down: -7 becomes -8. The odd sets then pass -8 + 1 = -7,
        // which a kernel halving with its sign takes as -4 units of two bytes, matching the real
        // layout.
        if (a.halvedStep) step = (step >> 1) * 2;
        mine.push_back(makePlane(a, step, placements[i]));
        // A read-only argument has no second plane: both sides get the same pointer, and its
        // content is checked against a snapshot instead.
        twin.push_back(a.role == Role::In ? nullptr : makePlane(a, step, placements[i]));
        int32_t passed = a.stepInElements ? step / eb : step;
        if (a.halvedStep && set >= 3) passed += 1;
        callE.ptr.push_back(mine.back()->origin());
        callA.ptr.push_back(twin.back() ? twin.back()->origin() : mine.back()->origin());
        callE.step.push_back(passed);
        callA.step.push_back(passed);
      }
      for (Fill fill : fills) {
        std::vector<uint8_t> pattern(4096);
        for (auto& b : pattern) b = static_cast<uint8_t>(rng.coin());
        std::vector<std::vector<uint8_t>> inputs(args.size());
        int inputIndex = 0;
        for (size_t i = 0; i < args.size(); ++i) {
          const TwinArg& a = args[i];
          // Outputs start as random bytes that are then copied to the other side, so an element
          // written by one side alone shows up as a difference, barring a chance match. They do
          // not advance inputIndex, which keeps opposed fills alternating between inputs only.
          if (a.role == Role::Out)
            mine[i]->fillRandom(rng, 0, 255);
          else
            fillPlane(*mine[i], a, fill, inputIndex++, pattern, rng);
          if (twin[i]) twin[i]->copyFrom(*mine[i]);
          if (a.role == Role::In) inputs[i] = mine[i]->snapshot();
        }
        const int64_t re = expected(callE);
        const int64_t ra = actual(callA);
        const std::string where = describe(what, set, placements, fill, rng);
        if (re != ra)
          return ::testing::AssertionFailure() << where << ": returned " << ra << ", expected " << re;
        for (size_t i = 0; i < args.size(); ++i) {
          const std::string arg = where + ", argument " + std::to_string(i);
          // Elements are compared before the guards, so a wrong result is reported ahead of a
          // stray write in the same argument.
          if (twin[i]) {
            if (auto r = samePlane(*mine[i], *twin[i], args[i], arg); !r) return r;
            if (auto r = mine[i]->intact(); !r)
              return ::testing::AssertionFailure() << arg << " (expected side): " << r.message();
            if (auto r = twin[i]->intact(); !r) return ::testing::AssertionFailure() << arg << ": " << r.message();
          } else {
            // The snapshot was taken before both calls, so a change made by either side is caught
            // here.
            if (mine[i]->snapshot() != inputs[i]) return ::testing::AssertionFailure() << arg << ": input changed";
            if (auto r = mine[i]->intact(); !r) return ::testing::AssertionFailure() << arg << ": " << r.message();
          }
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace qxvtest
