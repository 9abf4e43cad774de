// Run-level encode table builder and the MPEG-2 block writers.
#include <cstdint>

#include "core/alloc.h"
#include "generic/rl_encode.h"

namespace {

// Turns a list of run-level codes into a lookup table and writes MPEG-2 blocks with it. The
// builder walks the list several times: to count codes per run, to place them, and to find how far
// each run is covered without gaps. The block writers load the stream cursor, code the first
// coefficient by their own rule, send the rest through the shared scan loop, add the end-of-block
// code and store the cursor back.
constexpr int32_t kRunEndOfBlock = 254;
constexpr int32_t kRunEscape = 255;

// Calls f(length, code, run, level) for every record of the list.
template <class F>
void forEachRecord(const int32_t* pList, F f) {
  // pList[1] gives the number of entries to skip before the records. After them comes, for length
  // 1, 2 and so on, a count n and n triples; a count of 0 is a length without codes and a negative
  // one ends the list.
  const int32_t levels = pList[1] > 0 ? pList[1] : 0;
  const int32_t* p = pList + 2 + levels;
  for (int64_t length = 1;; ++length) {
    const int32_t n = *p++;
    if (n < 0) return;
    for (int32_t i = 0; i < n; ++i, p += 3) f(length, p[0], p[1], p[2]);
  }
}

// Widened to 64 bits so that negating INT32_MIN cannot overflow.
QXV_INLINE int64_t magnitude(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }

// Writes the low n bits of v when n is a code length the cursor can take.
QXV_INLINE void putCode(ownWordWriter& w, uint32_t v, int32_t n) {
  // A length outside 1..32 writes nothing, so an eobLen of 0 leaves out the end-of-block code.
  if (n >= 1 && n <= 32) w.put(v, n);
}

}  // namespace

uint32_t* ownqxviBuildRLEncodeTable(const int32_t* pList) {
  int64_t count[64] = {};
  int32_t R = 0;
  int64_t N = 0;
  uint32_t word0 = 0;
  forEachRecord(pList, [&](int64_t length, int32_t code, int32_t run, int32_t level) {
    // Ten bits hold the low 6 bits of the code above the length: code 1 of length 6 becomes 22.
    const uint32_t field = ((static_cast<uint32_t>(code) << 4) | static_cast<uint32_t>(length)) & 0x3FFu;
    ++N;
    if (run == kRunEscape) {
      word0 |= field;
    } else if (run == kRunEndOfBlock) {
      word0 |= field << 10;
    } else if (run >= 0 && run <= 63 && level != 0) {
      ++count[run];
      R = run > R ? run : R;
    }
  });
  // Word 0, R + 1 offsets and R + 1 centre words make 2R + 3; the level words number at most N.
  const int64_t words = 2 * int64_t{R} + N + 3;
  if (words * 4 > INT32_MAX) return nullptr;
  auto* t = static_cast<uint32_t*>(ownAllocBuffer8u(static_cast<int32_t>(words * 4)));
  if (!t) return nullptr;
  t[0] = word0 | (static_cast<uint32_t>(R) << 20);
  // Centre word indexes (the table holds them as byte offsets).
  int64_t centre[64];
  // The offsets end at word R + 1, and run 0's negative levels come before its centre. With R = 1
  // and counts 4 and 2 the centres are words 5 and 9, and the last word used is 10 of 11.
  centre[0] = count[0] / 2 + R + 2;
  for (int32_t r = 1; r <= R; ++r) centre[r] = centre[r - 1] + count[r - 1] / 2 + count[r] / 2 + 1;
  for (int32_t r = 0; r <= R; ++r) t[r + 1] = static_cast<uint32_t>(centre[r] * 4);
  auto storable = [&](int64_t length, int32_t code, int32_t run, int32_t level) {
    return run >= 0 && run <= R && level != 0 && magnitude(level) <= count[run] / 2 &&
           static_cast<uint32_t>(code) <= 0xFFFFu && length <= 32;
  };
  forEachRecord(pList, [&](int64_t length, int32_t code, int32_t run, int32_t level) {
    if (storable(length, code, run, level))
      t[centre[run] + level] = (static_cast<uint32_t>(code) << 16) | static_cast<uint32_t>(length);
  });
  // The largest magnitude whose levels, both signs, and every smaller one
  // have a stored record.
  for (int32_t r = 0; r <= R; ++r) {
    int64_t k = count[r] ? 0 : -1;
    // Each step searches the list again, not the table, because words no record filled hold
    // undefined values. Records +1, -1, +2, +2 give k = 1, since -2 is missing; the second +2 only
    // overwrote the first.
    for (bool complete = count[r] > 0; complete && k < count[r] / 2;) {
      bool plus = false, minus = false;
      const int64_t next = k + 1;
      forEachRecord(pList, [&](int64_t length, int32_t code, int32_t run, int32_t level) {
        if (run != r || magnitude(level) != next || !storable(length, code, run, level)) return;
        (level > 0 ? plus : minus) = true;
      });
      complete = plus && minus;
      if (complete) k = next;
    }
    t[centre[r]] = static_cast<uint32_t>(static_cast<int32_t>(k));
  }
  return t;
}

void ownqxviPutRunLevel(ownWordWriter& w, int32_t run, int32_t level, const uint32_t* pTable) {
  if (run <= static_cast<int32_t>(pTable[0] >> 20)) {
    const uint32_t* centre = pTable + pTable[run + 1] / 4;
    // The signed cast keeps -1 below every magnitude, so a run without codes falls through to the
    // escape.
    if (magnitude(level) <= static_cast<int32_t>(*centre)) {
      const uint32_t e = centre[level];
      putCode(w, e >> 16, static_cast<int32_t>(e & 0xFFFFu));
      return;
    }
  }
  w.put(1, 6);
  w.put(static_cast<uint32_t>(run), 6);
  w.put(static_cast<uint32_t>(level), 12);
}

namespace {

// The coefficients of scan positions from..63 until `count` are coded.
QXV_INLINE void putCoefficients(ownWordWriter& w, const int16_t* pBlock, const uint32_t* pTable,
                                const int32_t* pScan, int32_t run, int32_t coded, int32_t count) {
  // Position 0 belongs to the callers, who pass in the run and the number coded so far. Stopping
  // at count leaves trailing zeros to the end-of-block code; a count too large just ends at
  // position 63.
  for (int i = 1; i < 64 && coded < count; ++i) {
    const int16_t c = pBlock[pScan[i] & 63];
    if (c == 0) {
      ++run;
      continue;
    }
    ownqxviPutRunLevel(w, run, c, pTable);
    ++coded;
    run = 0;
  }
}

}  // namespace

void ownqxviPutIntraBlock(uint32_t** ppWord, int32_t* pFree, const int16_t* pBlock, int32_t* pDCPred,
                          const uint32_t* pDCSizeTable, const uint32_t* pTable, const int32_t* pScan, int32_t eobLen,
                          uint32_t eobCode, int32_t count) {
  ownWordWriter w = ownWordWriter::load(ppWord, pFree);
  // The predictor is replaced by this block's DC below, so the difference must be taken first.
  const int64_t diff = int64_t{pBlock[0]} - *pDCPred;
  *pDCPred = pBlock[0];
  const uint64_t mag = static_cast<uint64_t>(diff < 0 ? -diff : diff);
  int size = 0;
  while (size < 64 && (mag >> size) != 0) ++size;
  putCode(w, pDCSizeTable[2 * size], static_cast<int32_t>(pDCSizeTable[2 * size + 1]));
  // A negative difference is sent as diff + 2^size - 1: +5 has size 3 and goes as 101, -5 as 2, or
  // 010. A zero difference has size 0 and needs no extra bits.
  if (size > 0) w.put(static_cast<uint32_t>(diff > 0 ? diff : diff + (int64_t{1} << size) - 1), size);
  putCoefficients(w, pBlock, pTable, pScan, 0, 0, count);
  putCode(w, eobCode, eobLen);
  w.store(ppWord, pFree);
}

void ownqxviPutNonIntraBlock(uint32_t** ppWord, int32_t* pFree, const int16_t* pBlock, const uint32_t* pTable,
                             const int32_t* pScan, int32_t eobLen, uint32_t eobCode, int32_t count) {
  ownWordWriter w = ownWordWriter::load(ppWord, pFree);
  const int16_t c = pBlock[0];
  // Unlike in the intra writer, coefficient 0 is included in count; when it is zero it opens the
  // first run instead.
  int32_t run = 0, coded = 1;
  if (c == 0) {
    run = 1;
    coded = 0;
  } else if (c == 1 || c == -1) {
    // The two-bit form, 10 for +1 and 11 for -1, applies to coefficient 0 alone; later ones go
    // through the table.
    w.put(c == 1 ? 2u : 3u, 2);
  } else {
    ownqxviPutRunLevel(w, 0, c, pTable);
  }
  putCoefficients(w, pBlock, pTable, pScan, run, coded, count);
  putCode(w, eobCode, eobLen);
  w.store(ppWord, pFree);
}
