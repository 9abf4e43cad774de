/*
 * Turns a seed into a repeatable stream of 64-bit numbers. testSeed picks the seed, the
 * constructor expands it into four state words, and each draw advances that state, so results
 * depend on the order of calls.
 */
#include "support/rng.h"

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace qxvtest {

namespace {

uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t fnv1a(const std::string& s) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (unsigned char c : s) h = (h ^ c) * 0x100000001B3ull;
  return h;
}

}  // namespace

uint64_t testSeed() {
  if (const char* env = std::getenv("QXVMD_SEED")) {
    if (std::string(env) == "time")
      return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Base 0 also accepts hexadecimal with a 0x prefix; text that is not a number gives 0.
    return std::strtoull(env, nullptr, 0);
  }
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!info) return 1;
  return fnv1a(std::string(info->test_suite_name()) + "." + info->name());
}

// Expanding through splitmix keeps the state from being all zero even for seed 0; next() could
// never leave such a state.
Rng::Rng(uint64_t seed) : seed_(seed) {
  uint64_t x = seed;
  for (auto& s : s_) s = splitmix(x);
}

std::string Rng::describe() const {
  std::ostringstream os;
  os << "random seed " << seed_ << " (rerun with QXVMD_SEED=" << seed_ << ")";
  return os.str();
}

uint64_t Rng::next() {
  // xoshiro256**
  const uint64_t result = ((s_[1] * 5) << 7 | (s_[1] * 5) >> 57) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = (s_[3] << 45) | (s_[3] >> 19);
  return result;
}

int64_t Rng::range(int64_t lo, int64_t hi) {
  // Unsigned arithmetic avoids signed overflow. The full 64-bit range wraps the span to 0, which
  // must not reach the modulo. Needs lo <= hi.
  const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1;
  if (span == 0) return static_cast<int64_t>(next());
  return static_cast<int64_t>(static_cast<uint64_t>(lo) + next() % span);
}

}  // namespace qxvtest
