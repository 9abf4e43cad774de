// MD5 (RFC 1321), for per-frame checksums in the layout of ffmpeg's
// framemd5 output.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qxvconf {

class Md5 {
 public:
  Md5();
  void update(const uint8_t* data, size_t size);
  // The digest as 32 lower-case hex digits; the object is spent afterwards.
  std::string hex();

 private:
  void block(const uint8_t* p);
  std::array<uint32_t, 4> h_;
  std::array<uint8_t, 64> buf_{};
  size_t used_ = 0;
  uint64_t bytes_ = 0;
};

}  // namespace qxvconf
