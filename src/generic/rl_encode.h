// The run-level encode table and the MPEG-2 block writers.
//
// Encode table: one block of u32 words.
//   word 0:       bits 0..9 escape field (code << 4 | length), bits 10..19
//                 end-of-block field, bits 20..31 the largest run R with a
//                 code;
//   words 1..R+1: word r + 1 is the byte offset of run r's centre word;
//   then:         the sub-tables of runs 0..R: m(r) words for levels
//                 -m(r)..-1, the centre word, m(r) words for +1..+m(r),
//                 m(r) being half the number of codes stored for run r.
// The centre word holds the largest k such that both signs of every
// magnitude 1..k have a code (for a list that codes every magnitude up to
// its largest, that largest one), -1 for a run without codes; the word at
// centre + l holds (code << 16) | length. Only records with a run 0..63, a
// non-zero level with |level| <= m(r), a code value of at most 16 bits and
// a length of at most 32 are stored, so the builder writes nothing outside
// its 2R + N + 3 words (N records) and the writers read only entries that a
// record filled. Words no record fills stay as allocated.
//
// Writers: every code goes through ownWordWriter (codes ORed in, the next
// word assigned when a code straddles). A pair the table cannot code is the
// 24-bit escape 000001, 6-bit run, low 12 bits of the level.
#pragma once

#include <cstdint>

#include "core/common.h"
#include "generic/bitstream.h"

// Builds the table of a run-level code list; null (allocation failed, or a
// list too long to size) or the table.
uint32_t* ownqxviBuildRLEncodeTable(const int32_t* pList);

// Writes one (run, level) pair, level non-zero, run 0..63.
void ownqxviPutRunLevel(ownWordWriter& w, int32_t run, int32_t level, const uint32_t* pTable);

// The block writers behind the exports.
void ownqxviPutIntraBlock(uint32_t** ppWord, int32_t* pFree, const int16_t* pBlock, int32_t* pDCPred,
                          const uint32_t* pDCSizeTable, const uint32_t* pTable, const int32_t* pScan, int32_t eobLen,
                          uint32_t eobCode, int32_t count);
void ownqxviPutNonIntraBlock(uint32_t** ppWord, int32_t* pFree, const int16_t* pBlock, const uint32_t* pTable,
                             const int32_t* pScan, int32_t eobLen, uint32_t eobCode, int32_t count);
