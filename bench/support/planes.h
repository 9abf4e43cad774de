// The benchmarks' samples: one set of 8- and 16-bit planes filled from one
// seed, whose sources every family reads and whose destinations it writes
// (a variant that works on its samples in place takes a private PlaneSet of
// the same contents), and seeded fills of coefficient-like blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxvbench {

// The one generator: x = x * 1103515245 + 12345 (mod 2^32); callers take the
// top bits of x.
class Lcg {
 public:
  explicit constexpr Lcg(uint32_t seed) : x_(seed) {}
  uint32_t next() { return x_ = x_ * 1103515245u + 12345u; }

 private:
  uint32_t x_;
};

constexpr uint32_t kPlaneSeed = 2024;
// Every plane: 8 KiB, e.g. 64 rows of 128 bytes or 128 rows of 64.
constexpr size_t kPlaneBytes = 8192;

// The sources are filled at construction from kPlaneSeed, in this order:
// 8-bit samples uniform over 0..255, 16-bit samples of 10 bits uniform over
// 0..1023, residuals uniform over -256..255. The destinations start at zero;
// each of their rows lies 2048 bytes (mod 4096) from every source row of
// the same offset, so no load from a source shares the low 12 address bits
// of a store just made to a destination at the same offset (which would
// stall the load as if it depended on the store).
struct PlaneSet {
  PlaneSet();

  alignas(4096) uint8_t src[4][kPlaneBytes];
  alignas(64) uint16_t src16[2][kPlaneBytes / 2];
  alignas(64) int16_t residual[kPlaneBytes / 2];
  uint8_t gap[2048];
  alignas(64) uint8_t dst[2][kPlaneBytes];
  alignas(64) uint16_t dst16[2][kPlaneBytes / 2];
  alignas(64) int16_t dst16s[kPlaneBytes / 2];
};

// The shared set, made on first use.
inline PlaneSet& planes() {
  static PlaneSet p;
  return p;
}

// Deterministic residual-like values in -amplitude..amplitude.
template <class T, int N>
void fillResidual(T (&v)[N], int amplitude, uint32_t seed = 12345) {
  Lcg g(seed);
  for (int i = 0; i < N; ++i)
    v[i] = static_cast<T>(static_cast<int>((g.next() >> 16) % (2 * amplitude + 1)) - amplitude);
}

}  // namespace qxvbench
