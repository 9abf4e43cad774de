// The picture loop of the stream-check commands (qxvmd-h264-check,
// qxvmd-mpeg-check): every picture a decoder hands out is written as raw
// planar YUV, its MD5 printed, and compared with the picture of the same
// index in a reference file; the first difference is kept for the report.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "conformance/h264/error.h"
#include "conformance/h264/frame.h"

namespace qxvconf {

struct PictureLoop {
  std::ostream* out = nullptr;  // raw pictures; null: none
  std::ostream* report = nullptr;
  bool md5 = false;
  std::string reference;  // empty: no comparison

  int pictures = 0;        // pictures handed out
  Frame last;              // the last of them
  Error error;             // what ended the loop (EndOfStream at the end)
  bool differs = false;    // a picture differs from the reference, or the reference ends before it
  std::string difference;  // the report of the first difference
  bool writeFailed = false;

  // Runs `next(Frame&)` (returning Error) until it fails or writing does.
  template <typename Next>
  void run(Next next) {
    for (;; ++pictures) {
      Frame got;
      error = next(got);
      if (error) return;
      last = std::move(got);
      if (out) {
        const std::vector<uint8_t> raw = last.raw();
        out->write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
        if (!*out) {
          writeFailed = true;
          return;
        }
      }
      if (md5) *report << pictures << " " << last.width << "x" << last.height << " " << last.md5() << "\n";
      if (differs || reference.empty()) continue;
      Frame want = last;
      const std::string at = "picture " + std::to_string(pictures) + ": ";
      if (!readRawFrame(reference, pictures, want)) {
        difference = at + "the reference ends before it (it holds " + std::to_string(pictures) + " pictures of " +
                     std::to_string(last.width) + "x" + std::to_string(last.height) + ")";
        differs = true;
      } else if (const Difference d = firstDifference(last, want); d.found) {
        difference = at + d.describe();
        differs = true;
      }
    }
  }
};

}  // namespace qxvconf
