/*
 * Locates the fixture files and parses the text reports beside each stream, one reader per format.
 * Each reader appends to its output without clearing it, so callers pass an empty one, and a false
 * result can leave it partly filled. The macroblock and vector readers start a new picture at each
 * "frame " line and reject data that comes before the first.
 */
#include "conformance/fixtures.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qxvconf::fixtures {

std::string dir() {
  if (const char* env = std::getenv("QXVMD_CONFORMANCE_FIXTURES")) return env;
  std::string here = __FILE__;
  const size_t slash = here.find_last_of('/');
  return (slash == std::string::npos ? std::string(".") : here.substr(0, slash)) + "/fixtures";
}

std::string path(const std::string& name, const std::string& ext) { return dir() + "/" + name + "." + ext; }

bool readFrameMd5(const std::string& name, FrameMd5& out) {
  std::ifstream f(path(name, "framemd5"));
  if (!f) return false;
  std::string line;
  while (std::getline(f, line)) {
    // The prefix is 15 characters long; what follows has the form 176x144, with x consuming the
    // separator.
    if (line.rfind("#dimensions 0: ", 0) == 0) {
      std::istringstream s(line.substr(15));
      char x = 0;
      s >> out.width >> x >> out.height;
    } else if (!line.empty() && line[0] != '#') {
      // The digest is the last space-separated field of the line.
      out.md5.push_back(line.substr(line.find_last_of(' ') + 1));
    }
  }
  return out.width > 0 && !out.md5.empty();
}

bool readMbInfo(const std::string& name, std::vector<PictureReport>& out) {
  std::ifstream f(path(name, "mbinfo"));
  if (!f) return false;
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind("frame ", 0) == 0) {
      out.push_back(PictureReport{line.size() > 6 ? line[6] : '?', {}});
      continue;
    }
    if (out.empty()) return false;
    // Each macroblock takes five columns: two for the QP, one each for type and partition, and a
    // separator that is skipped. The test needs only four, so the last entry may lack its
    // separator.
    for (size_t i = 0; i + 4 <= line.size(); i += 5) {
      MbReport m;
      m.qp = std::atoi(line.substr(i, 2).c_str());
      m.type = line[i + 2];
      m.partition = line[i + 3];
      out.back().mbs.push_back(m);
    }
  }
  return !out.empty();
}

bool readMvs(const std::string& name, std::vector<std::vector<MvReport>>& out) {
  std::ifstream f(path(name, "mvs"));
  if (!f) return false;
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind("frame ", 0) == 0) {
      // Added even if no vectors follow, so that indices keep matching the pictures.
      out.emplace_back();
      continue;
    }
    if (out.empty()) return false;
    std::istringstream s(line);
    MvReport m;
    if (!(s >> m.x >> m.y >> m.w >> m.h >> m.mvx >> m.mvy)) return false;
    out.back().push_back(m);
  }
  return !out.empty();
}

}  // namespace qxvconf::fixtures
