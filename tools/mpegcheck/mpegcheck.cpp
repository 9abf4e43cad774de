// qxvmd-mpeg-check: decodes an MPEG-1/2 video elementary stream or a raw
// H.261 stream with the test-side conformance decoders (tests/conformance,
// built on the library's exports only) and writes the pictures, prints their
// MD5s, or compares them with a reference decoder's raw output.
//
//   qxvmd-mpeg-check [options] STREAM [REFERENCE.yuv]
//
// The format comes from the stream's first start code (MPEG-1/2 sequence
// header, MPEG-4 visual object sequence or VOL, H.263 or H.261 picture start
// code), or from --format. Pictures come out in display order as raw planar
// YUV (Y, Cb, Cr, one byte per sample), the layout of `ffmpeg -f rawvideo`.
// With a reference file every picture is compared with the reference's
// picture of the same index; the first differing picture is reported with
// its first differing macroblock, plane and sample.
//
// The inverse DCT: --idct=peer, the reference decoder's C simple IDCT (its
// pictures then equal `ffmpeg -cpuflags 0 -flags +bitexact -idct simple`),
// available when the build links libavcodec's static archive; --idct=library,
// the library's inverse DCT (its rounding differs: predicted pictures drift).
// The default is peer where it is linked, library otherwise.
//
// Exit status: 0 decoded (and identical to the reference, if given);
// 1 differs from the reference (or a different number of pictures);
// 2 the stream or the options need a feature this command does not have
// (named); 3 the stream is damaged (or holds no picture); 4 usage or file
// errors (also a --format=mpeg1 or mpeg2 that the stream contradicts).
// Pictures decoded before a refusal or damage are still written;
// nothing is decoded after it.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/picture_loop.h"
#include "conformance/h261/decoder.h"
#include "conformance/mpeg12/decoder.h"
#include "conformance/mpeg4/h263_decoder.h"
#include "conformance/mpeg4/mpeg4_decoder.h"

#if QXVCONF_FFMPEG_IDCT
extern "C" void ff_simple_idct_int16_8bit(int16_t* block);
#endif

namespace {

using namespace qxvconf;

enum Exit { kOk = 0, kDiffers = 1, kUnsupported = 2, kCorrupt = 3, kUsage = 4 };

const char kUsageText[] =
    "usage: qxvmd-mpeg-check [options] STREAM [REFERENCE.yuv]\n"
    "Decodes an MPEG-1/2 video elementary stream (progressive frame pictures, I, P\n"
    "and B, 4:2:0 and 4:2:2) or a raw H.261 stream (QCIF, CIF) with the library's\n"
    "exports. With REFERENCE.yuv (raw planar YUV in display order) it reports the\n"
    "first differing picture, macroblock and plane.\n"
    "  -o FILE              write the decoded pictures as raw planar YUV ('-': stdout)\n"
    "  --md5                print one MD5 per picture: index, size, hash\n"
    "  --stats              print the library exports called, with their counts\n"
    "  --quiet              print nothing on success\n"
    "  --format=mpeg1|mpeg2|mpeg4|h263|h261   the stream's format (default: found\n"
    "                       from its first start code)\n"
    "  --idct=peer|library  the reference decoder's C simple IDCT (exact; default\n"
    "                       where linked) or the library's inverse DCT (measured)\n"
    "Exit status: 0 decoded (identical), 1 differs, 2 unsupported feature,\n"
    "3 damaged stream (or no picture in it), 4 usage or file error.\n";

// A decoder behind the command: the next picture, and the export calls.
class StreamDecoder {
 public:
  virtual ~StreamDecoder() = default;
  virtual Error nextPicture(Frame& f) = 0;
  virtual const CallCounts& calls() const = 0;
  // After the stream: a fault in what the format promised (empty: none).
  virtual std::string formatMismatch() const { return ""; }
};

template <typename D>
class Wrapped : public StreamDecoder {
 public:
  template <typename O>
  Wrapped(O options, const std::vector<uint8_t>& data) : dec_(options) {
    dec_.open(data);
  }
  Error nextPicture(Frame& f) override { return dec_.nextPicture(f); }
  const CallCounts& calls() const override { return dec_.stats().calls; }

 protected:
  D dec_;
};

// MPEG-1 or MPEG-2 as the format asked (any, when found from the stream).
class Mpeg12 : public Wrapped<mpeg12::Decoder> {
 public:
  Mpeg12(common::IdctFn idct, const std::vector<uint8_t>& data, int want)
      : Wrapped(mpeg12::Options{{idct}}, data), want_(want) {}
  std::string formatMismatch() const override {
    if (want_ == 1 && dec_.mpeg2()) return "--format=mpeg1, but the stream carries MPEG-2 sequence extensions";
    if (want_ == 2 && !dec_.mpeg2()) return "--format=mpeg2, but the stream has no MPEG-2 sequence extension";
    return "";
  }

 private:
  int want_;
};

// The registry of formats: name, what it is called in messages, the decoder.
using Factory = std::function<std::unique_ptr<StreamDecoder>(common::IdctFn, const std::vector<uint8_t>&)>;
struct Format {
  const char* name;
  const char* title;
  Factory make;
};
const Format kFormats[] = {
    {"mpeg1", "MPEG-1 video",
     [](common::IdctFn idct, const std::vector<uint8_t>& d) { return std::make_unique<Mpeg12>(idct, d, 1); }},
    {"mpeg2", "MPEG-2 video",
     [](common::IdctFn idct, const std::vector<uint8_t>& d) { return std::make_unique<Mpeg12>(idct, d, 2); }},
    {"mpeg4", "MPEG-4 part 2 video",
     [](common::IdctFn idct, const std::vector<uint8_t>& d) {
       mpeg4::Options o;
       o.idct = idct;
       return std::make_unique<Wrapped<mpeg4::Decoder>>(o, d);
     }},
    {"h263", "H.263 video",
     [](common::IdctFn idct, const std::vector<uint8_t>& d) {
       h263::Options o;
       o.idct = idct;
       return std::make_unique<Wrapped<h263::Decoder>>(o, d);
     }},
    {"h261", "H.261 video",
     [](common::IdctFn idct, const std::vector<uint8_t>& d) {
       return std::make_unique<Wrapped<h261::Decoder>>(h261::Options{{idct}}, d);
     }},
};
const Format* findFormat(const std::string& name) {
  for (const Format& f : kFormats)
    if (name == f.name) return &f;
  return nullptr;
}

// The format from the first start code: "mpeg12" for a sequence header
// (MPEG-1 or MPEG-2, told by the decoder), or a registry name; empty when
// none is recognised.
std::string detectFormat(const std::vector<uint8_t>& d) {
  if (d.size() < 4) return "";
  if (d[0] == 0 && d[1] == 0 && d[2] == 1) {
    if (d[3] == 0xB3) return "mpeg12";
    if (d[3] == 0xB0 || d[3] <= 0x2F) return "mpeg4";  // visual object sequence, object or object layer
    return "";
  }
  if (d[0] == 0 && d[1] == 0 && (d[2] & 0xFC) == 0x80) return "h263";  // 22-bit PSC
  if (d[0] == 0 && d[1] == 1 && (d[2] & 0xF0) == 0) return "h261";     // 20-bit PSC
  return "";
}

struct Args {
  std::string stream, reference, output, format, idct;
  bool md5 = false, stats = false, quiet = false;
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
    } else if (s.rfind("--format=", 0) == 0) {
      a.format = s.substr(9);
      if (!findFormat(a.format)) return error = "unknown format " + a.format, false;
    } else if (s == "--idct=peer" || s == "--idct=library") {
      a.idct = s.substr(7);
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

size_t frameBytes(const Frame& f) {
  size_t n = 0;
  for (int p = 0; p < 3; ++p) n += static_cast<size_t>(f.planeWidth(p)) * static_cast<size_t>(f.planeHeight(p));
  return n;
}

#if !QXVCONF_FFMPEG_IDCT
int refuse(const std::string& stream, const std::string& what) {
  std::cerr << "qxvmd-mpeg-check: " << stream << ": unsupported: " << what << "\n";
  return kUnsupported;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  Args args;
  std::string usageError;
  if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    std::cout << kUsageText;
    return kOk;
  }
  if (!parseArgs(argc, argv, args, usageError)) {
    std::cerr << "qxvmd-mpeg-check: " << usageError << "\n" << kUsageText;
    return kUsage;
  }
  const bool toStdout = args.output == "-";
  std::ostream& report = toStdout ? std::cerr : std::cout;

  common::IdctFn idct = nullptr;
#if QXVCONF_FFMPEG_IDCT
  if (args.idct != "library") idct = &ff_simple_idct_int16_8bit;
#else
  if (args.idct == "peer")
    return refuse(args.stream,
                  "--idct=peer: the reference decoder's simple IDCT (libavcodec.a) is not linked into this build");
#endif

  std::vector<uint8_t> data;
  if (!readFile(args.stream, data)) {
    std::cerr << "qxvmd-mpeg-check: cannot read " << args.stream << "\n";
    return kUsage;
  }
  std::string format = args.format;
  if (format.empty()) {
    format = detectFormat(data);
    if (format.empty()) {
      std::cerr << "qxvmd-mpeg-check: " << args.stream
                << ": damaged stream: no MPEG-1/2, MPEG-4, H.263 or H.261 start code at its start (give --format)\n";
      return kCorrupt;
    }
  }
  const Format* fmt = findFormat(format == "mpeg12" ? "mpeg1" : format);
  std::unique_ptr<StreamDecoder> dec = format == "mpeg12" ? std::make_unique<Mpeg12>(idct, data, 0)
                                                          : fmt->make(idct, data);

  std::ofstream outFile;
  std::ostream* out = nullptr;
  if (toStdout) {
    out = &std::cout;
  } else if (!args.output.empty()) {
    outFile.open(args.output, std::ios::binary | std::ios::trunc);
    if (!outFile) {
      std::cerr << "qxvmd-mpeg-check: cannot write " << args.output << "\n";
      return kUsage;
    }
    out = &outFile;
  }
  const bool haveRef = !args.reference.empty();
  size_t refSize = 0;
  if (haveRef) {
    std::ifstream refFile(args.reference, std::ios::binary | std::ios::ate);
    if (!refFile) {
      std::cerr << "qxvmd-mpeg-check: cannot read " << args.reference << "\n";
      return kUsage;
    }
    refSize = static_cast<size_t>(refFile.tellg());
  }

  PictureLoop loop;
  loop.out = out;
  loop.report = &report;
  loop.md5 = args.md5;
  loop.reference = args.reference;
  loop.run([&](Frame& got) { return dec->nextPicture(got); });
  if (loop.writeFailed) {
    std::cerr << "qxvmd-mpeg-check: cannot write " << args.output << "\n";
    return kUsage;
  }
  int exitCode = loop.differs ? kDiffers : kOk;
  const int n = loop.pictures;
  const Error& e = loop.error;
  const Frame& f = loop.last;
  const std::string& difference = loop.difference;
  if (!difference.empty()) report << difference << "\n";
  if (e.kind == ErrorKind::Unsupported || e.kind == ErrorKind::Corrupt) {
    const bool unsupported = e.kind == ErrorKind::Unsupported;
    std::cerr << "qxvmd-mpeg-check: " << args.stream << ": " << (unsupported ? "unsupported: " : "damaged stream: ")
              << e.what << " (after " << n << " pictures)\n";
    return unsupported ? kUnsupported : kCorrupt;
  }
  if (n == 0) {
    std::cerr << "qxvmd-mpeg-check: " << args.stream << ": damaged stream: no picture in it\n";
    return kCorrupt;
  }
  if (const std::string m = dec->formatMismatch(); !m.empty()) {
    std::cerr << "qxvmd-mpeg-check: " << args.stream << ": " << m << "\n";
    return kUsage;
  }
  if (exitCode == kOk && haveRef && refSize != frameBytes(f) * static_cast<size_t>(n)) {
    const size_t per = frameBytes(f);
    report << "the reference holds " << refSize / per << (refSize % per ? " pictures and a partial one" : " pictures")
           << " of " << f.width << "x" << f.height << ", the stream " << n << "\n";
    exitCode = kDiffers;
  }
  if (args.stats)
    for (const auto& [name, count] : dec->calls()) report << name << " " << count << "\n";
  if (!args.quiet && exitCode == kOk)
    report << args.stream << ": " << n << " pictures, " << f.width << "x" << f.height << ", "
           << (f.chromaFormat == 2 ? "4:2:2" : "4:2:0") << ", " << (idct ? "peer" : "library") << " IDCT"
           << (haveRef ? ", identical to the reference" : "") << "\n";
  return exitCode;
}
