// qxvmd-h264-check: decodes an H.264 Annex B stream with the test-side
// conformance decoder (tests/conformance/h264, built on the library's
// exports only) and writes the pictures, prints their MD5s, or compares
// them with a reference decoder's raw output.
//
//   qxvmd-h264-check [options] STREAM.264 [REFERENCE.yuv]
//
// Pictures come out in output order, cropped, as raw planar YUV (Y, Cb, Cr;
// one byte per sample at 8 bits, two little-endian bytes above), the layout
// of `ffmpeg -f rawvideo` in the stream's own pixel format. With a reference
// file every picture is compared with the reference's picture of the same
// index; the first differing picture is reported with its first differing
// macroblock (counted from the uncropped origin), plane and sample. A
// reference whose size is that of the stream's pictures at the other sample
// width (an 8-bit reference for a 10-bit stream, or the reverse) is reported
// as such instead.
//
// Exit status: 0 decoded (and identical to the reference, if given);
// 1 differs from the reference (or a different number of pictures);
// 2 the stream needs a feature the decoder does not support (named);
// 3 the stream is damaged (or holds no picture); 4 usage or file errors. Pictures decoded before
// a refusal or damage are still written (they are complete and right);
// nothing is decoded after it.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "common/picture_loop.h"
#include "conformance/h264/decoder.h"

namespace {

using namespace qxvconf;

enum Exit { kOk = 0, kDiffers = 1, kUnsupported = 2, kCorrupt = 3, kUsage = 4 };

const char kUsageText[] =
    "usage: qxvmd-h264-check [options] STREAM.264 [REFERENCE.yuv]\n"
    "Decodes a CAVLC H.264 Annex B stream (I, P and B slices, frames, 4:2:0 or 4:2:2,\n"
    "8 to 14 bits as far as the library reconstructs them) with the library's exports.\n"
    "With REFERENCE.yuv (raw planar YUV in output order, 16-bit little-endian above\n"
    "8 bits) it reports the first differing picture, macroblock and plane, or that\n"
    "the reference's size fits the stream's pictures only at the other sample width.\n"
    "  -o FILE              write the decoded pictures as raw planar YUV ('-': stdout)\n"
    "  --md5                print one MD5 per picture: index, size, hash\n"
    "  --stats              print the library exports called, with their counts\n"
    "  --quiet              print nothing on success\n"
    "  --inter=block|expanded|edge-rows   inter prediction through the block entries\n"
    "                       on the references as decoded (default), the plain entries\n"
    "                       on border-expanded references (8-bit pictures), or the\n"
    "                       block entries with the edge-row entries for blocks that\n"
    "                       cross the top or bottom edge only\n"
    "  --caller-scales      the caller-scale reconstruction exports everywhere\n"
    "  --interleaved-chroma chroma prediction through the interleaved entries\n"
    "  --filter-chroma=planar|interleaved   8-bit 4:2:0 chroma deblocking entries\n"
    "Exit status: 0 decoded (identical), 1 differs, 2 unsupported feature,\n"
    "3 damaged stream (or no picture in it), 4 usage or file error.\n";

struct Args {
  std::string stream, reference, output;
  bool md5 = false, stats = false, quiet = false;
  DecoderOptions options;
};

bool parseArgs(int argc, char** argv, Args& a, std::string& error) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string s = argv[i];
    if (s == "-o") {
      if (++i == argc) return error = "-o needs a file name", false;
      a.output = argv[i];
    } else if (s == "--md5") {
      a.md5 = true;
    } else if (s == "--stats") {
      a.stats = true;
    } else if (s == "--quiet") {
      a.quiet = true;
    } else if (s == "--inter=block") {
      a.options.inter = InterEntries::Block;
    } else if (s == "--inter=expanded") {
      a.options.inter = InterEntries::Expanded;
    } else if (s == "--inter=edge-rows") {
      a.options.inter = InterEntries::EdgeRows;
    } else if (s == "--caller-scales") {
      a.options.callerScale = true;
    } else if (s == "--interleaved-chroma") {
      a.options.interleavedChroma = true;
    } else if (s == "--filter-chroma=planar") {
      a.options.filterChroma = ChromaEntries::Planar;
    } else if (s == "--filter-chroma=interleaved") {
      a.options.filterChroma = ChromaEntries::Interleaved;
    } else if (s.size() > 1 && s[0] == '-') {
      return error = "unknown option " + s, false;
    } else {
      files.push_back(s);
    }
  }
  if (files.empty() || files.size() > 2) return error = "expected a stream and at most one reference file", false;
  a.stream = files[0];
  if (files.size() == 2) a.reference = files[1];
  return true;
}

// Bytes of one picture of `f`'s size and format at `bytesPerSample`.
size_t frameBytes(const Frame& f, size_t bytesPerSample) {
  size_t n = 0;
  for (int p = 0; p < 3; ++p) n += static_cast<size_t>(f.planeWidth(p)) * static_cast<size_t>(f.planeHeight(p));
  return n * bytesPerSample;
}
size_t bytesPerSample(const Frame& f) { return f.bitDepth > 8 ? 2 : 1; }

std::string formatName(const Frame& f) {
  return std::to_string(f.width) + "x" + std::to_string(f.height) + (f.chromaFormat == 2 ? " 4:2:2" : " 4:2:0");
}

// When a reference of `size` bytes holds exactly `n` pictures of the stream's
// size and format but at the other sample width (one byte per sample for a
// stream deeper than 8 bits, two for an 8-bit one), no picture of it can
// match: the report that says so; else empty.
std::string sampleFormatMismatch(const Frame& f, size_t size, int n) {
  const size_t own = bytesPerSample(f), other = own == 2 ? 1 : 2;
  const size_t count = static_cast<size_t>(n);
  if (size == frameBytes(f, own) * count || size != frameBytes(f, other) * count) return "";
  return "the reference cannot match the stream's sample format: its " + std::to_string(size) + " bytes are " +
         std::to_string(n) + " pictures of " + formatName(f) + " at " + std::to_string(other) +
         (other == 1 ? " byte" : " bytes") + " per sample, the stream's " + std::to_string(f.bitDepth) +
         "-bit pictures take " + std::to_string(own) + (own == 1 ? " byte" : " bytes") + " per sample (" +
         std::to_string(frameBytes(f, own)) + " bytes each)";
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  std::string usageError;
  if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    std::cout << kUsageText;
    return kOk;
  }
  if (!parseArgs(argc, argv, args, usageError)) {
    std::cerr << "qxvmd-h264-check: " << usageError << "\n" << kUsageText;
    return kUsage;
  }
  // With -o - the pictures go to stdout, so the reports go to stderr.
  const bool toStdout = args.output == "-";
  std::ostream& report = toStdout ? std::cerr : std::cout;

  Decoder dec(args.options);
  if (!dec.openFile(args.stream)) {
    std::cerr << "qxvmd-h264-check: cannot read " << args.stream << "\n";
    return kUsage;
  }
  std::ofstream outFile;
  std::ostream* out = nullptr;
  if (toStdout) {
    out = &std::cout;
  } else if (!args.output.empty()) {
    outFile.open(args.output, std::ios::binary | std::ios::trunc);
    if (!outFile) {
      std::cerr << "qxvmd-h264-check: cannot write " << args.output << "\n";
      return kUsage;
    }
    out = &outFile;
  }
  std::ifstream refFile;
  const bool haveRef = !args.reference.empty();
  if (haveRef) {
    refFile.open(args.reference, std::ios::binary);
    if (!refFile) {
      std::cerr << "qxvmd-h264-check: cannot read " << args.reference << "\n";
      return kUsage;
    }
  }

  // The first difference is reported once the whole stream is decoded,
  // unless the reference's size shows it cannot match the sample format.
  PictureLoop loop;
  loop.out = out;
  loop.report = &report;
  loop.md5 = args.md5;
  loop.reference = args.reference;
  loop.run([&](Frame& got) { return dec.nextPicture(got); });
  if (loop.writeFailed) {
    std::cerr << "qxvmd-h264-check: cannot write " << args.output << "\n";
    return kUsage;
  }
  int exitCode = loop.differs ? kDiffers : kOk;
  const int n = loop.pictures;
  const Error& e = loop.error;
  const Frame& f = loop.last;
  std::string difference = loop.difference;
  size_t refSize = 0;
  if (haveRef) {
    refFile.seekg(0, std::ios::end);
    refSize = static_cast<size_t>(refFile.tellg());
  }
  if (haveRef && n > 0) {
    if (const std::string mismatch = sampleFormatMismatch(f, refSize, n); !mismatch.empty()) {
      difference = mismatch;
      exitCode = kDiffers;
    }
  }
  if (!difference.empty()) report << difference << "\n";

  if (e.kind == ErrorKind::Unsupported || e.kind == ErrorKind::Corrupt) {
    const bool unsupported = e.kind == ErrorKind::Unsupported;
    std::cerr << "qxvmd-h264-check: " << args.stream << ": " << (unsupported ? "unsupported: " : "damaged stream: ")
              << e.what << " (after " << n << " pictures)\n";
    return unsupported ? kUnsupported : kCorrupt;
  }

  if (n == 0) {
    // Nothing that parses as a picture (no start code, no slice, or not
    // H.264 at all): never an empty success.
    std::cerr << "qxvmd-h264-check: " << args.stream << ": damaged stream: no picture in it\n";
    return kCorrupt;
  }
  if (exitCode == kOk && haveRef) {
    const size_t size = refSize;
    const size_t per = frameBytes(f, bytesPerSample(f));
    if (size != per * static_cast<size_t>(n)) {
      report << "the reference holds " << size / per << (size % per ? " pictures and a partial one" : " pictures")
             << " of " << f.width << "x" << f.height << ", the stream " << n << "\n";
      exitCode = kDiffers;
    }
  }

  if (args.stats) {
    for (const auto& [name, count] : dec.stats().calls()) report << name << " " << count << "\n";
  }
  if (!args.quiet && exitCode == kOk) {
    report << args.stream << ": " << n << " pictures, " << f.width << "x" << f.height << ", "
           << (f.chromaFormat == 2 ? "4:2:2" : "4:2:0") << ", " << f.bitDepth << " bits"
           << (haveRef ? ", identical to the reference" : "") << "\n";
  }
  return exitCode;
}
