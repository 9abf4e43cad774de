// The four MPEG-1/2 block decoders on arbitrary streams and scalar
// arguments, with tables of the standard codes built once. Each decode runs
// on a stream padded with zero words (zeros end every block: they match no
// coefficient code), is checked for its documented outputs, and is repeated
// on a copy that ends one word after the word of the final cursor: a read
// past the one-word look-ahead faults.
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "qxvmd.h"
#include "support/mpeg12_codes.h"

using namespace qxvfuzz;
namespace m12 = qxvtest::mpeg12;

namespace {

struct Tables {
  qxv32u *dcLuma = nullptr, *dcChroma = nullptr, *b14 = nullptr, *b15 = nullptr;
  Tables() {
    const std::vector<int> cw = {5, 4, 4, 4}, dw = {4, 3, 3};
    QXVFUZZ_CHECK(qxviHuffmanTableInitAlloc_32s(m12::dcSizeList(m12::kDCSizeLuma, dw).data(), &dcLuma) == 0);
    QXVFUZZ_CHECK(qxviHuffmanTableInitAlloc_32s(m12::dcSizeList(m12::kDCSizeChroma, {8, 4}).data(), &dcChroma) == 0);
    QXVFUZZ_CHECK(qxviHuffmanRunLevelTableInitAlloc_32s(m12::coefList(m12::kTableB14, cw).data(), &b14) == 0);
    QXVFUZZ_CHECK(qxviHuffmanRunLevelTableInitAlloc_32s(m12::coefList(m12::kTableB15, cw).data(), &b15) == 0);
  }
  ~Tables() {
    qxviHuffmanTableFree_32s(dcLuma);
    qxviHuffmanTableFree_32s(dcChroma);
    qxviHuffmanTableFree_32s(b14);
    qxviHuffmanTableFree_32s(b15);
  }
};

const uint8_t kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

struct Out {
  qxvStatus st;
  int16_t block[64];
  int32_t last;
  int16_t pred;
  int64_t end;  // final cursor, bits from the start
};

struct Call {
  int kind;
  const qxv32u *dc, *ac;
  const int32_t* scan;
  int32_t qp, dcShift;
  const int16_t* matrix;
  int16_t pred;
};

Out run(const Call& c, qxv32u* words, int32_t startBit) {
  Out o{};
  std::unique_ptr<int16_t[]> blk(new int16_t[64]);
  std::unique_ptr<int32_t> last(new int32_t(-777));
  std::unique_ptr<int16_t> pred(new int16_t(c.pred));
  qxv32u* p = words;
  qxv32s bit = startBit;
  switch (c.kind) {
    case 0:
      o.st = qxviReconstructDCTBlockIntra_MPEG1_32s(&p, &bit, c.dc, c.ac, c.scan, c.qp, c.matrix, pred.get(), blk.get(),
                                                    last.get());
      break;
    case 1:
      o.st = qxviReconstructDCTBlockIntra_MPEG2_32s(&p, &bit, c.dc, c.ac, c.scan, c.qp, c.matrix, pred.get(), c.dcShift,
                                                    blk.get(), last.get());
      break;
    case 2:
      o.st = qxviReconstructDCTBlock_MPEG1_32s(&p, &bit, c.ac, c.ac, c.scan, c.qp, c.matrix, blk.get(), last.get());
      break;
    default:
      o.st = qxviReconstructDCTBlock_MPEG2_32s(&p, &bit, c.ac, c.ac, c.scan, c.qp, c.matrix, blk.get(), last.get());
      break;
  }
  QXVFUZZ_CHECK(bit >= 0 && bit <= 31);
  std::memcpy(o.block, blk.get(), sizeof o.block);
  o.last = *last;
  o.pred = *pred;
  o.end = bitPos(words, p, bit);
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Tables tables;
  Input in(data, size);
  const uint8_t mode = in.byte();
  Call c{};
  c.kind = mode & 3;
  const bool chroma = mode & 4, tableOne = mode & 8, altScan = mode & 16;
  const int32_t startBit = 31 - (in.byte() & 31);
  c.qp = static_cast<int32_t>(in.u32());
  if (!(mode & 32)) c.qp &= 127;
  c.dcShift = static_cast<int32_t>(in.u32());
  if (!(mode & 64)) c.dcShift &= 3;
  c.pred = static_cast<int16_t>(in.u32());
  int16_t matrix[64];
  Mix mix{in.u32()};
  for (auto& w : matrix) w = static_cast<int16_t>(mode & 128 ? mix.next() : 1 + mix.next() % 255);
  // Zigzag, or a random permutation that starts with 0, as every scan does.
  int32_t scan[64];
  for (int i = 0; i < 64; ++i) scan[i] = kZigzag[i];
  if (altScan)
    for (int i = 63; i > 1; --i) std::swap(scan[i], scan[1 + mix.next() % static_cast<uint32_t>(i)]);
  c.scan = scan;
  c.matrix = matrix;
  const bool mpeg1 = c.kind == 0 || c.kind == 2;
  c.dc = chroma && !mpeg1 ? tables.dcChroma : tables.dcLuma;
  c.ac = tableOne && c.kind == 1 ? tables.b15 : tables.b14;

  std::vector<uint32_t> words = in.restAsWords();
  const size_t dataWords = words.size();
  words.resize(dataWords + 4, 0u);
  ExactWords a(words, 0, words.size());
  const Out o = run(c, a.p.get(), startBit);
  QXVFUZZ_CHECK(o.st == qxvStatusOk || o.st == qxvStatusCodeNotInTable);
  QXVFUZZ_CHECK(o.end >= 31 - startBit);
  for (int i = 0; i < 64; ++i)
    if (!(c.kind == 0 && i == 0)) QXVFUZZ_CHECK(o.block[i] >= -2048 && o.block[i] <= 2047);
  if (o.st == qxvStatusOk) {
    QXVFUZZ_CHECK(o.last >= 0 && o.last <= 63);
    if (c.kind == 3) QXVFUZZ_CHECK(o.last >= 1);
    if (c.kind == 1 || c.kind == 3) {
      // Mismatch control leaves an odd sum.
      int64_t sum = 0;
      for (int16_t v : o.block) sum += v;
      QXVFUZZ_CHECK(sum & 1);
    }
  } else {
    QXVFUZZ_CHECK(o.last == -777);
  }
  // The same decode on the words through the one after the final cursor's.
  const size_t need = static_cast<size_t>(o.end / 32) + 2;
  QXVFUZZ_CHECK(need <= words.size());
  ExactWords b(words, 0, need);
  const Out o2 = run(c, b.p.get(), startBit);
  QXVFUZZ_CHECK(o2.st == o.st && o2.end == o.end && o2.last == o.last && o2.pred == o.pred);
  QXVFUZZ_CHECK(std::memcmp(o2.block, o.block, sizeof o.block) == 0);
  return 0;
}
