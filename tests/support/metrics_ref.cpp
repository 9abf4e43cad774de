#include "support/metrics_ref.h"

#include <algorithm>
#include <cstdlib>

namespace qxvtest::metricsref {

int64_t predict(const Plane& ref, int code, int x, int y, int next, int64_t limit) {
  const bool down = (code & 4) != 0, right = (code & 8) != 0;
  int64_t sum = ref.at(x, y);
  int terms = 1;
  if (right) sum += ref.at(x + next, y), ++terms;
  if (down) sum += ref.at(x, y + 1), ++terms;
  if (right && down) sum += ref.at(x + next, y + 1), ++terms;
  if (terms == 1) return sum;
  // Two terms: (a + b + 1) / 2; four: (a + b + c + d + 2) / 4.
  sum = std::min(sum + terms / 2, limit);
  return sum / terms;
}

int64_t sad(const Plane& src, const Plane& ref, int w, int h, int code) {
  int64_t s = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s += std::llabs(src.at(x, y) - predict(ref, code, x, y));
  return s;
}

int64_t sad16(const Plane& src, const Plane& ref, int w, int h, int code) {
  int64_t s = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int64_t d = std::llabs(src.at(x, y) - predict(ref, code, x, y, 1, 65535));
      s += d >= 32768 ? d - 65536 : d;
    }
  return s;
}

std::vector<uint16_t> sadMap(const Plane& src, const Plane& ref, int w, int n) {
  std::vector<uint16_t> map(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    int64_t s = 0;
    for (int y = 0; y < w; ++y)
      for (int x = 0; x < w; ++x) s += std::llabs(src.at(x, y) - ref.at(i + x, y));
    map[static_cast<size_t>(i)] = static_cast<uint16_t>(s);
  }
  return map;
}

int64_t firstMinimum(const std::vector<uint16_t>& v, bool signedOrder) {
  auto key = [&](uint16_t e) -> int64_t { return signedOrder ? static_cast<int16_t>(e) : e; };
  int64_t best = 0;
  for (size_t i = 0; i < v.size(); ++i)
    if (key(v[i]) < key(v[static_cast<size_t>(best)])) best = static_cast<int64_t>(i);
  return best;
}

std::vector<int64_t> blockSums(const Plane& src, const Plane& ref, int b) {
  const int per = 16 / b;
  std::vector<int64_t> sums(static_cast<size_t>(per * per), 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int64_t d = src.at(x, y) - ref.at(x, y);
      if (src.bytes == 2) d = wrap16(d);
      sums[static_cast<size_t>((y / b) * per + x / b)] += std::llabs(d);
    }
  return sums;
}

void sadC2(const Plane& src, const Plane& ref, int code, int64_t& sad0, int64_t& sad1) {
  sad0 = sad1 = 0;
  for (int y = 0; y < 8; ++y)
    for (int k = 0; k < 8; ++k) {
      sad0 += std::llabs(src.at(2 * k, y) - predict(ref, code, 2 * k, y, 2));
      sad1 += std::llabs(src.at(2 * k + 1, y) - predict(ref, code, 2 * k + 1, y, 2));
    }
}

}  // namespace qxvtest::metricsref
