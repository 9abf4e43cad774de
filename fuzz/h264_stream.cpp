// Whole H.264 streams through the conformance decoder's decode path (the
// one qxvmd-h264-check takes): parameter sets, slice headers, reference
// marking and lists, the macroblock layer, and the library's Exp-Golomb and
// CAVLC decoders, reconstruction, interpolation and deblocking exports on
// whatever the stream makes of them. Every stream must end in a named error
// or at its end; every picture handed out has the size its stream gives.
//
// Input: byte 0 chooses one of the four entry-family option sets (block or
// expanded inter entries, built-in or caller scales, planar or interleaved
// chroma prediction and deblocking), the rest is the Annex B stream.
// Pictures are limited to 99 macroblocks and 16 are decoded at most, to keep
// each run short.
//
// The custom mutator works on NAL units: units removed, duplicated, swapped
// or cut short, the bytes of one unit mutated alone, one Exp-Golomb code of
// a parameter set or slice header set to an extreme value (emulation
// prevention redone), the option byte changed; and plain mutation of the
// whole input. The cross-over splices the units of two inputs.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "conformance/h264/decoder.h"
#include "conformance/h264/nal.h"
#include "conformance/synthetic.h"
#include "fuzz/fuzz_support.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using namespace qxvconf;
using qxvfuzz::Mix;

constexpr int kMaxMacroblocks = 99;
constexpr int kMaxPictures = 16;

DecoderOptions optionSet(uint8_t selector) {
  DecoderOptions o;
  switch (selector & 3) {
    case 0: o = {InterEntries::Block, false, false, ChromaEntries::Planar}; break;
    case 1: o = {InterEntries::Expanded, true, false, ChromaEntries::Interleaved}; break;
    case 2: o = {InterEntries::Block, true, true, ChromaEntries::Interleaved}; break;
    default: o = {InterEntries::Expanded, false, true, ChromaEntries::Planar}; break;
  }
  o.maxMacroblocks = kMaxMacroblocks;
  return o;
}

// --- NAL-level view of an input -------------------------------------------

using Bytes = std::vector<uint8_t>;

// The units of an Annex B stream, start codes dropped (escaped bytes kept).
QXVFUZZ_UNTRACED std::vector<Bytes> splitUnits(const uint8_t* p, size_t n) {
  std::vector<Bytes> units;
  std::vector<size_t> starts;
  for (size_t i = 0; i + 2 < n; ++i)
    if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1) {
      starts.push_back(i + 3);
      i += 2;
    }
  for (size_t k = 0; k < starts.size(); ++k) {
    size_t end = k + 1 < starts.size() ? starts[k + 1] - 3 : n;
    while (end > starts[k] && p[end - 1] == 0) --end;
    if (end > starts[k]) units.emplace_back(p + starts[k], p + end);
  }
  return units;
}

QXVFUZZ_UNTRACED Bytes joinUnits(uint8_t selector, const std::vector<Bytes>& units) {
  Bytes out{selector};
  for (const Bytes& u : units) {
    out.insert(out.end(), {0, 0, 0, 1});
    out.insert(out.end(), u.begin(), u.end());
  }
  return out;
}

// Code numbers at the edges of the fields' ranges and of 16 and 32 bits.
constexpr uint32_t kExtremes[] = {0,          1,          2,          3,          7,          8,
                                  15,         16,         31,         32,         51,         52,
                                  255,        256,        511,        512,        0x7FFF,     0x8000,
                                  0xFFFF,     0x10000,    0x7FFFFFFE, 0x7FFFFFFF, 0x80000000u, 0x80000001u,
                                  0xFFFFFFFDu, 0xFFFFFFFEu};

// Replaces the k-th Exp-Golomb code after `skipBits` bits of the unit's
// payload (the codes read one after another, fixed-length fields read as
// codes too) with code number `value`.
QXVFUZZ_UNTRACED void setGolomb(Bytes& unit, size_t skipBits, unsigned k, uint32_t value) {
  if (unit.size() < 2) return;
  const Bytes rbsp = unescapeRbsp(unit.data() + 1, unit.size() - 1);
  std::vector<uint8_t> bits;
  for (uint8_t v : rbsp)
    for (int i = 7; i >= 0; --i) bits.push_back((v >> i) & 1);
  size_t pos = skipBits;
  for (unsigned c = 0; c < k && pos < bits.size(); ++c) {
    size_t zeros = 0;
    while (pos + zeros < bits.size() && bits[pos + zeros] == 0 && zeros < 32) ++zeros;
    pos += 2 * zeros + 1;
  }
  if (pos >= bits.size()) return;
  size_t zeros = 0;
  while (pos + zeros < bits.size() && bits[pos + zeros] == 0 && zeros < 32) ++zeros;
  const size_t end = std::min(bits.size(), pos + 2 * zeros + 1);
  // The new code: n zeros, then value + 1 in n + 1 bits.
  const uint64_t v1 = uint64_t{value} + 1;
  int n = 0;
  while ((v1 >> (n + 1)) != 0) ++n;
  std::vector<uint8_t> code(static_cast<size_t>(n), 0);
  for (int i = n; i >= 0; --i) code.push_back(static_cast<uint8_t>((v1 >> i) & 1));
  bits.erase(bits.begin() + static_cast<std::ptrdiff_t>(pos), bits.begin() + static_cast<std::ptrdiff_t>(end));
  bits.insert(bits.begin() + static_cast<std::ptrdiff_t>(pos), code.begin(), code.end());
  while (bits.size() % 8) bits.push_back(0);
  Bytes out;
  for (size_t i = 0; i < bits.size(); i += 8) {
    uint8_t v = 0;
    for (size_t j = 0; j < 8; ++j) v = static_cast<uint8_t>((v << 1) | bits[i + j]);
    out.push_back(v);
  }
  // The unit again, emulation prevention redone, without its start code.
  const Bytes escaped = synthetic::nal(unit[0] >> 5, unit[0] & 31, out);
  unit.assign(escaped.begin() + 4, escaped.end());
}

QXVFUZZ_UNTRACED size_t mutateUnits(uint8_t* data, size_t size, size_t maxSize, Mix& rng) {
  uint8_t selector = data[0];
  std::vector<Bytes> units = splitUnits(data + 1, size - 1);
  if (units.empty()) return 0;
  const size_t a = rng.next() % units.size(), b = rng.next() % units.size();
  switch (rng.next() % 7) {
    case 0:
      if (units.size() > 1) units.erase(units.begin() + static_cast<std::ptrdiff_t>(a));
      break;
    case 1: units.insert(units.begin() + static_cast<std::ptrdiff_t>(b), Bytes(units[a])); break;
    case 2: std::swap(units[a], units[b]); break;
    case 3:
      if (units[a].size() > 1) units[a].resize(1 + rng.next() % (units[a].size() - 1));
      break;
    case 4: {
      // The unit's bytes alone, through the fuzzer's own mutations.
      Bytes& u = units[a];
      const size_t used = u.size(), room = std::max<size_t>(used * 2, 16);
      u.resize(room);
      u.resize(LLVMFuzzerMutate(u.data(), used, room));
      if (u.empty()) u.push_back(0x09);
      break;
    }
    case 5: selector = static_cast<uint8_t>(rng.next()); break;
    default: {
      // An extreme code in a parameter set or slice header: SPS fields
      // after profile, constraint flags and level.
      Bytes& u = units[a];
      const int type = u[0] & 31;
      if (type != 1 && type != 5 && type != 7 && type != 8) break;
      const uint32_t value = rng.next() % 4 == 0 ? rng.next() : kExtremes[rng.next() % std::size(kExtremes)];
      setGolomb(u, type == 7 ? 24 : 0, rng.next() % 24, value);
      break;
    }
  }
  const Bytes out = joinUnits(selector, units);
  if (out.size() > maxSize) return 0;
  std::memcpy(data, out.data(), out.size());
  return out.size();
}

}  // namespace

extern "C" QXVFUZZ_UNTRACED size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                                           unsigned int seed) {
  Mix rng{seed};
  if (size >= 5 && rng.next() % 3 != 0)
    if (const size_t n = mutateUnits(data, size, maxSize, rng); n > 0) return n;
  return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" QXVFUZZ_UNTRACED size_t LLVMFuzzerCustomCrossOver(const uint8_t* data1, size_t size1,
                                                             const uint8_t* data2, size_t size2, uint8_t* out,
                                                             size_t maxOutSize, unsigned int seed) {
  Mix rng{seed};
  if (size1 < 1 || size2 < 1) return 0;
  const std::vector<Bytes> u1 = splitUnits(data1 + 1, size1 - 1), u2 = splitUnits(data2 + 1, size2 - 1);
  // Units of the first input up to a point, then those of the second from
  // a point, or one unit of the second put in among the first's.
  std::vector<Bytes> units;
  const size_t cut1 = u1.empty() ? 0 : rng.next() % (u1.size() + 1);
  const size_t cut2 = u2.empty() ? 0 : rng.next() % (u2.size() + 1);
  units.assign(u1.begin(), u1.begin() + static_cast<std::ptrdiff_t>(cut1));
  if (rng.next() & 1) {
    units.insert(units.end(), u2.begin() + static_cast<std::ptrdiff_t>(cut2), u2.end());
  } else {
    if (cut2 < u2.size()) units.push_back(u2[cut2]);
    units.insert(units.end(), u1.begin() + static_cast<std::ptrdiff_t>(cut1), u1.end());
  }
  const Bytes joined = joinUnits(data1[0], units);
  if (joined.size() > maxOutSize) return 0;
  std::memcpy(out, joined.data(), joined.size());
  return joined.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // One decoder per option set, built once (its decode tables with it):
  // open() starts each stream from a clean state.
  static Decoder decoders[4] = {Decoder(optionSet(0)), Decoder(optionSet(1)), Decoder(optionSet(2)),
                                Decoder(optionSet(3))};
  Decoder& dec = decoders[data[0] & 3];
  dec.open(std::vector<uint8_t>(data + 1, data + size));
  for (int n = 0; n < kMaxPictures; ++n) {
    Frame f;
    const Error e = dec.nextPicture(f);
    if (e) {
      QXVFUZZ_CHECK(!e.what.empty());
      break;
    }
    // A whole cropped picture of the stream's format, as the command writes.
    QXVFUZZ_CHECK(f.width > 0 && f.height > 0 && f.width <= 16 * kMaxMacroblocks && f.height <= 16 * kMaxMacroblocks);
    QXVFUZZ_CHECK(f.chromaFormat == 1 || f.chromaFormat == 2);
    size_t samples = 0;
    for (int p = 0; p < 3; ++p) samples += static_cast<size_t>(f.planeWidth(p)) * static_cast<size_t>(f.planeHeight(p));
    QXVFUZZ_CHECK(f.raw().size() == samples * (f.bitDepth > 8 ? 2 : 1));
  }
  return 0;
}
