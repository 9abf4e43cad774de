// The committed conformance fixtures: their location, and readers for the
// reference decoder's reports beside each stream.
#pragma once

#include <string>
#include <vector>

namespace qxvconf::fixtures {

// Directory of the fixtures (beside this header).
std::string dir();
std::string path(const std::string& name, const std::string& ext);

// NAME.framemd5: picture size and one MD5 per picture.
struct FrameMd5 {
  int width = 0, height = 0;
  std::vector<std::string> md5;
};
bool readFrameMd5(const std::string& name, FrameMd5& out);

// NAME.mbinfo: per picture its type and, per macroblock in raster order, the
// reference decoder's QP (QP'Y), type and partition characters.
struct MbReport {
  int qp = 0;
  char type = '?';
  char partition = '?';
};
struct PictureReport {
  char type = '?';
  std::vector<MbReport> mbs;
};
bool readMbInfo(const std::string& name, std::vector<PictureReport>& out);

// NAME.mvs: per picture the reference decoder's exported motion vectors:
// one per 16x16, 16x8 or 8x16 partition, and for an 8x8 partition the
// vector of its first sub-partition; block position and size in luma
// samples, vector in quarter samples.
struct MvReport {
  int x = 0, y = 0, w = 0, h = 0;
  int mvx = 0, mvy = 0;
};
bool readMvs(const std::string& name, std::vector<std::vector<MvReport>>& out);

}  // namespace qxvconf::fixtures
