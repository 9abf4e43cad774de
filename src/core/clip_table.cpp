/*
 * Fills the clamp table by constant initialization, so static initializers elsewhere can already
 * read it.
 */
#include "core/clip_table.h"

namespace {
constexpr std::array<uint8_t, 768> makeClip255() {
  std::array<uint8_t, 768> t{};
  for (int p = 0; p < 768; ++p) t[p] = static_cast<uint8_t>(p < 256 ? 0 : p > 511 ? 255 : p - 256);
  return t;
}
}  // namespace

alignas(64) const std::array<uint8_t, 768> qxvClip255Table = makeClip255();
