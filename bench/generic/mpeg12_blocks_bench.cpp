// MPEG-1/2 block coding: the four block decoders and the two block writers
// on a stream of 64 realistic blocks (coefficients per second), and every
// MPEG-2 quantiser kernel beside its scalar twin. No peer row: no installed
// library exports a block decoder, dequantiser or quantiser of the same
// meaning (the codecs keep theirs static inside their decoders or behind
// contexts whose layout no installed header gives).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "generic/mpeg2_quant.h"
#include "generic/scan.h"
#include "qxvmd.h"
#include "support/bitwriter.h"
#include "support/mpeg12_codes.h"
#include "support/mpeg12_ref.h"
#include "support/registry.h"

namespace {

namespace m12 = qxvtest::mpeg12;

constexpr int kBlocks = 64;

// Everything the coding rows share. The constructor order matters: code tables, dcSizes and scan
// come first, then the levels, and the four streams last, because writing them reads all of the
// former.
struct Data {
  Data() {
    const std::vector<int> cw = {5, 4, 4, 4}, dw = {4, 3, 3};
    qxviHuffmanTableInitAlloc_32s(m12::dcSizeList(m12::kDCSizeLuma, dw).data(), &dcLuma);
    qxviHuffmanRunLevelTableInitAlloc_32s(m12::coefList(m12::kTableB14, cw).data(), &b14);
    qxviCreateRLEncodeTable(m12::coefList(m12::kTableB14, cw).data(), &enc14);
    // Builds a flat list of pairs: the code of DC size s goes to index 2 * s and its length in
    // bits to 2 * s + 1, 24 values in all.
    for (int s = 0; s < 12; ++s) {
      dcSizes.push_back(m12::bitsValue(m12::kDCSizeLuma[s].bits));
      dcSizes.push_back(static_cast<uint32_t>(std::strlen(m12::kDCSizeLuma[s].bits)));
    }
    for (int i = 0; i < 64; ++i) scan[i] = qxvScanZigzag[i];
    std::fill(matrix, matrix + 64, int16_t{16});
    // Sparse levels, mostly small, denser at low frequencies.
    std::mt19937 gen(2024);
    levels.assign(kBlocks * 64, 0);
    for (int b = 0; b < kBlocks; ++b) {
      int16_t* blk = &levels[static_cast<size_t>(b) * 64];
      for (int i = 0; i < 64; ++i) {
        // i is a scan position, not a block index. The chance of a nonzero level is 32/64 for the
        // first 10 positions, 8/64 up to position 29 and 2/64 after that, about 5 + 2.5 + 1.1 =
        // 8.6 per block before the forced values below.
        const bool nz = std::uniform_int_distribution<int>(0, 63)(gen) < (i < 10 ? 32 : i < 30 ? 8 : 2);
        if (!nz) continue;
        // 84 of 100 draws give a magnitude of 1 to 3, the rest 1 to 200, so that long codes and
        // escapes occur too.
        int v = std::uniform_int_distribution<int>(1, 100)(gen) < 85 ? 1 + static_cast<int>(gen() % 3)
                                                                     : 1 + static_cast<int>(gen() % 200);
        blk[qxvScanZigzag[i]] = static_cast<int16_t>(gen() & 1 ? -v : v);
      }
      // Replaces whatever was drawn for DC by 100..149, so neighbouring intra blocks differ by at
      // most 49.
      blk[0] = static_cast<int16_t>(100 + gen() % 50);
      // Guarantees at least one nonzero AC level, so count() is never 0 for either kind of block.
      if (blk[1] == 0) blk[1] = 1;
      // DC is counted as well, and the same total serves intra and inter rows.
      for (int i = 0; i < 64; ++i) coefficients += blk[i] != 0;
    }
    // MPEG-2 streams from the library's writers, MPEG-1 streams (their own
    // escapes) from the test-side writer of the standard's syntax.
    intra = write(true, intraStart);
    inter = write(false, interStart);
    intra1 = writeMpeg1(true);
    inter1 = writeMpeg1(false);
  }
  // Intra DC is coded as the difference from the block before, starting from 0: DC values 120 and
  // 110 are written as 120 and -10. The decoders must therefore start with a predictor of 0, as
  // decodeAll does.
  std::vector<uint32_t> writeMpeg1(bool isIntra) const {
    qxvtest::BitWriter w;
    int past = 0;
    for (int b = 0; b < kBlocks; ++b) {
      const int16_t* blk = &levels[static_cast<size_t>(b) * 64];
      if (isIntra) {
        m12::writeDC(w, m12::kDCSizeLuma, blk[0] - past);
        past = blk[0];
      }
      m12::writeCoefficients(w, m12::Standard::Mpeg1, m12::kTableB14, blk, qxvScanZigzag, isIntra);
    }
    return w.words(2);
  }
  // Writes all blocks back to back and notes where each one starts. The noted pointers refer to
  // the buffer of w; they stay valid because returning and assigning the vector moves that buffer
  // instead of copying it.
  std::vector<uint32_t> write(bool isIntra, std::vector<std::pair<uint32_t*, int32_t>>& starts) {
    // Room for one 32-bit word per coefficient, 2048 bits per block on average.
    std::vector<uint32_t> w(kBlocks * 64, 0u);
    uint32_t* p = w.data();
    // All 32 bits of the first word are free, and the DC predictor starts at 0.
    int32_t free = 32, pred = 0;
    for (int b = 0; b < kBlocks; ++b) {
      starts.push_back({p, free});
      putBlock(isIntra, b, &p, &free, &pred);
    }
    return w;
  }
  // Intra blocks leave out index 0 because DC is coded apart from the run-level pairs.
  int count(bool isIntra, int b) const {
    int n = 0;
    for (int i = isIntra ? 1 : 0; i < 64; ++i) n += levels[static_cast<size_t>(b) * 64 + static_cast<size_t>(i)] != 0;
    return n;
  }
  // The one path to the library's writers, used both to build the MPEG-2 streams and by writeAll.
  // p, free and pred carry the state from block to block, so blocks must be put in order; pred is
  // touched for intra blocks only.
  void putBlock(bool isIntra, int b, uint32_t** p, int32_t* free, int32_t* pred) const {
    const int16_t* blk = &levels[static_cast<size_t>(b) * 64];
    if (isIntra)
      qxviPutIntraBlock(p, free, blk, pred, dcSizes.data(), enc14, scan, 2, 2, count(true, b));
    else
      qxviPutNonIntraBlock(p, free, blk, enc14, scan, 2, 2, count(false, b));
  }
  qxv32u *dcLuma = nullptr, *b14 = nullptr, *enc14 = nullptr;
  std::vector<uint32_t> dcSizes;
  int32_t scan[64];
  int16_t matrix[64];
  std::vector<int16_t> levels;
  int64_t coefficients = 0;
  std::vector<uint32_t> intra, inter, intra1, inter1;
  std::vector<std::pair<uint32_t*, int32_t>> intraStart, interStart;
};

// First called by codingEntries() during registration, so tables and streams exist before a
// benchmark is timed.
const Data& data() {
  static const Data d;
  return d;
}

alignas(16) int16_t block[64];
int32_t sink;

// Decodes the 64 blocks of a stream per iteration.
enum class Stream { Intra1, Intra2, Inter1, Inter2 };

// f decodes one block and advances the position and predictor it is given. Since blocks are not
// aligned to words, each one can be found only by decoding those before it.
template <class F>
qxvbench::Runner decodeAll(Stream s, F f) {
  return [s, f](benchmark::State& state) {
    const Data& d = data();
    const std::vector<uint32_t>& words =
        s == Stream::Intra1 ? d.intra1 : s == Stream::Intra2 ? d.intra : s == Stream::Inter1 ? d.inter1 : d.inter;
    for (auto _ : state) {
      // The decoders take a pointer to non-const words; the position starts again from the first
      // word in each iteration.
      qxv32u* p = const_cast<qxv32u*>(words.data());
      // Bit 31 is the top bit of the word, matching the writers, which start with 32 free bits and
      // fill from the top.
      qxv32s bit = 31;
      int16_t pred = 0;
      for (int b = 0; b < kBlocks; ++b)
        if (f(d, &p, &bit, &pred) != qxvStatusOk) state.SkipWithError("decode failed");
      benchmark::ClobberMemory();
    }
    // This counter kind multiplies by the iterations and divides by the time: 600 coefficients in
    // 10 us would show as 60 million per second.
    state.counters["coef/s"] = benchmark::Counter(static_cast<double>(d.coefficients), benchmark::Counter::kIsIterationInvariantRate);
  };
}

qxvbench::Runner writeAll(bool isIntra) {
  return [isIntra](benchmark::State& state) {
    const Data& d = data();
    std::vector<uint32_t> out(kBlocks * 64, 0u);
    for (auto _ : state) {
      // Each pass starts from zeroed output, 64 * 64 * 4 = 16384 bytes; the clearing is inside the
      // measured time.
      std::memset(out.data(), 0, out.size() * 4);
      uint32_t* p = out.data();
      // Reset in each iteration so that every pass writes the same stream.
      int32_t free = 32, pred = 0;
      for (int b = 0; b < kBlocks; ++b) d.putBlock(isIntra, b, &p, &free, &pred);
      benchmark::DoNotOptimize(p);
      benchmark::ClobberMemory();
    }
    state.counters["coef/s"] = benchmark::Counter(static_cast<double>(d.coefficients), benchmark::Counter::kIsIterationInvariantRate);
  };
}

std::vector<qxvbench::Entry> codingEntries() {
  std::vector<qxvbench::Entry> e;
  // The case names carry the coefficient count of the 64 blocks, for
  // coefficients per second from the times (also the coef/s counter).
  const std::string n = "/64 blocks " + std::to_string(data().coefficients) + " coefs";
  e.push_back({"ReconstructDCTBlockIntra_MPEG1_32s" + n, nullptr,
               decodeAll(Stream::Intra1, [](const Data& d, qxv32u** p, qxv32s* bit, int16_t* pred) {
                 return qxviReconstructDCTBlockIntra_MPEG1_32s(p, bit, d.dcLuma, d.b14, d.scan, 8, d.matrix, pred, block, &sink);
               })});
  e.push_back({"ReconstructDCTBlockIntra_MPEG2_32s" + n, nullptr,
               decodeAll(Stream::Intra2, [](const Data& d, qxv32u** p, qxv32s* bit, int16_t* pred) {
                 return qxviReconstructDCTBlockIntra_MPEG2_32s(p, bit, d.dcLuma, d.b14, d.scan, 8, d.matrix, pred, 3, block,
                                                        &sink);
               })});
  e.push_back({"ReconstructDCTBlock_MPEG1_32s" + n, nullptr,
               decodeAll(Stream::Inter1, [](const Data& d, qxv32u** p, qxv32s* bit, int16_t*) {
                 // The same table is passed for both table arguments, since the stream was written
                 // with B14 throughout, first coefficients included.
                 return qxviReconstructDCTBlock_MPEG1_32s(p, bit, d.b14, d.b14, d.scan, 8, d.matrix, block, &sink);
               })});
  e.push_back({"ReconstructDCTBlock_MPEG2_32s" + n, nullptr,
               decodeAll(Stream::Inter2, [](const Data& d, qxv32u** p, qxv32s* bit, int16_t*) {
                 return qxviReconstructDCTBlock_MPEG2_32s(p, bit, d.b14, d.b14, d.scan, 8, nullptr, block, &sink);
               })});
  e.push_back({"PutIntraBlock" + n, nullptr, writeAll(true)});
  e.push_back({"PutNonIntraBlock" + n, nullptr, writeAll(false)});
  return e;
}

// Quantiser kernels on one block, refilled from the source each call.
alignas(16) int16_t source[64];
alignas(16) int16_t weights[64];
alignas(16) float recip[64];

// Fills the three arrays during static initialisation: levels in -400..400, weights from 16 up to
// 16 + 63 / 2 = 47, and their reciprocals for the forward kernels, 1/16 = 0.0625 for the first.
struct Source {
  Source() {
    std::mt19937 gen(7);
    for (int i = 0; i < 64; ++i) {
      source[i] = static_cast<int16_t>(static_cast<int>(gen() % 801) - 400);
      weights[i] = static_cast<int16_t>(16 + i / 2);
      recip[i] = 1.0f / static_cast<float>(weights[i]);
    }
  }
};
const Source sourceInit;

template <class K>
qxvbench::Runner quant(K k) {
  return qxvbench::loop([k] {
    // The kernels work in place, so without the refill the second call would quantise its own
    // output. The 128-byte copy is timed equally for SIMD and scalar.
    std::memcpy(block, source, sizeof block);
    k();
  });
}

std::vector<qxvbench::Entry> quantEntries() {
  std::vector<qxvbench::Entry> e;
  auto fwd = [](ownQuantFloatKernel* f) { return quant([f] { f(block, 8, recip, &sink); }); };
  e.push_back({"QuantIntra_MPEG2", fwd(ownqxviQuantIntra_MPEG2), fwd(ownqxviQuantIntra_MPEG2_scalar)});
  e.push_back({"QuantMatrix_MPEG2", fwd(ownqxviQuantMatrix_MPEG2), fwd(ownqxviQuantMatrix_MPEG2_scalar)});
  // Computed once here, so the timed flat kernel receives a ready multiplier.
  const int32_t M = ownQuantFlatMultiplier_MPEG2(8);
  auto flat = [M](ownQuantFlatKernel* f) { return quant([f, M] { f(block, M, &sink); }); };
  e.push_back({"QuantFlat_MPEG2", flat(ownqxviQuantFlat_MPEG2), flat(ownqxviQuantFlat_MPEG2_scalar)});
  auto one = [](ownQuantOneKernel* f) { return quant([f] { f(block, &sink); }); };
  e.push_back({"QuantOne_MPEG2", one(ownqxviQuantOne_MPEG2), one(ownqxviQuantOne_MPEG2_scalar)});
  // w selects between the weight matrix and a null pointer, the flat case of the same kernel.
  auto inv = [](ownQuantInvKernel* f, bool w) { return quant([f, w] { f(block, 8, w ? weights : nullptr); }); };
  e.push_back({"QuantInvIntra_MPEG2", inv(ownqxviQuantInvIntra_MPEG2, true), inv(ownqxviQuantInvIntra_MPEG2_scalar, true)});
  e.push_back({"QuantInv_MPEG2/weights", inv(ownqxviQuantInv_MPEG2, true), inv(ownqxviQuantInv_MPEG2_scalar, true)});
  e.push_back({"QuantInv_MPEG2/flat", inv(ownqxviQuantInv_MPEG2, false), inv(ownqxviQuantInv_MPEG2_scalar, false)});
  return e;
}

// Adding the two results lets one initialiser make both registrations.
const int kRegistered = qxvbench::family("MPEG-1/2 block coding (scalar by design)", codingEntries()) +
                        qxvbench::family("MPEG-2 quantisation", quantEntries());

}  // namespace
