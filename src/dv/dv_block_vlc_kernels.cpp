// Built-in DV code and scan tables and the first-pass block decoder.
#include <cstring>

#include "dv/dv_block_vlc.h"

namespace {

// A code: its bits (the sign bit excluded for signed codes), its whole
// length, run and amplitude. Amplitude 0 codes carry no sign bit.
struct Code {
  uint16_t bits;
  uint8_t length;
  // Zeros passed before the coded coefficient; the table stores this as a step of run + 1.
  uint8_t run;
  uint8_t amp;
};

// No code is a prefix of another, so each one fills its own range of table slots. The first entry
// covers two 3-bit codes, 000 for +1 and 001 for -1.
constexpr Code kCodes[] = {
    {0b00, 3, 0, 1},           {0b010, 4, 0, 2},          {0b0111, 5, 1, 1},         {0b1000, 5, 0, 3},
    {0b1001, 5, 0, 4},         {0b10100, 6, 2, 1},        {0b10101, 6, 1, 2},        {0b10110, 6, 0, 5},
    {0b10111, 6, 0, 6},        {0b110000, 7, 3, 1},       {0b110001, 7, 4, 1},       {0b110010, 7, 0, 7},
    {0b110011, 7, 0, 8},       {0b1101000, 8, 5, 1},      {0b1101001, 8, 6, 1},      {0b1101010, 8, 2, 2},
    {0b1101011, 8, 1, 3},      {0b1101100, 8, 1, 4},      {0b1101101, 8, 0, 9},      {0b1101110, 8, 0, 10},
    {0b1101111, 8, 0, 11},     {0b11100000, 9, 7, 1},     {0b11100001, 9, 8, 1},     {0b11100010, 9, 9, 1},
    {0b11100011, 9, 10, 1},    {0b11100100, 9, 3, 2},     {0b11100101, 9, 4, 2},     {0b11100110, 9, 2, 3},
    {0b11100111, 9, 1, 5},     {0b11101000, 9, 1, 6},     {0b11101001, 9, 1, 7},     {0b11101010, 9, 0, 12},
    {0b11101011, 9, 0, 13},    {0b11101100, 9, 0, 14},    {0b11101101, 9, 0, 15},    {0b11101110, 9, 0, 16},
    {0b11101111, 9, 0, 17},    {0b111100000, 10, 11, 1},  {0b111100001, 10, 12, 1},  {0b111100010, 10, 13, 1},
    {0b111100011, 10, 14, 1},  {0b111100100, 10, 5, 2},   {0b111100101, 10, 6, 2},   {0b111100110, 10, 3, 3},
    {0b111100111, 10, 4, 3},   {0b111101000, 10, 2, 4},   {0b111101001, 10, 2, 5},   {0b111101010, 10, 1, 8},
    {0b111101011, 10, 0, 18},  {0b111101100, 10, 0, 19},  {0b111101101, 10, 0, 20},  {0b111101110, 10, 0, 21},
    {0b111101111, 10, 0, 22},  {0b1111100000, 11, 5, 3},  {0b1111100001, 11, 3, 4},  {0b1111100010, 11, 3, 5},
    {0b1111100011, 11, 2, 6},  {0b1111100100, 11, 1, 9},  {0b1111100101, 11, 1, 10}, {0b1111100110, 11, 1, 11},
    {0b11111001110, 11, 0, 0}, {0b11111001111, 11, 1, 0}, {0b11111010000, 12, 6, 3}, {0b11111010001, 12, 4, 4},
    {0b11111010010, 12, 3, 6}, {0b11111010011, 12, 1, 12}, {0b11111010100, 12, 1, 13}, {0b11111010101, 12, 1, 14},
    {0b111110101100, 12, 2, 0}, {0b111110101101, 12, 3, 0}, {0b111110101110, 12, 4, 0}, {0b111110101111, 12, 5, 0},
    {0b111110110000, 13, 7, 2}, {0b111110110001, 13, 8, 2}, {0b111110110010, 13, 9, 2}, {0b111110110011, 13, 10, 2},
    {0b111110110100, 13, 7, 3}, {0b111110110101, 13, 8, 3}, {0b111110110110, 13, 4, 5}, {0b111110110111, 13, 3, 7},
    {0b111110111000, 13, 2, 7}, {0b111110111001, 13, 2, 8}, {0b111110111010, 13, 2, 9}, {0b111110111011, 13, 2, 10},
    {0b111110111100, 13, 2, 11}, {0b111110111101, 13, 1, 15}, {0b111110111110, 13, 1, 16}, {0b111110111111, 13, 1, 17},
};

struct Table {
  // Slots 0-511 are indexed by the first 9 bits of a code, slots 512-1023 by the 9 bits that
  // follow a leading 1111.
  ownDVCodeEntry e[1024];
};

// Fills `count` entries from `first` with one code's entry.
constexpr void fill(Table& t, uint32_t first, uint32_t count, ownDVCodeEntry v) {
  for (uint32_t i = 0; i < count; ++i) t.e[first + i] = v;
}

// Places a code of `length` bits with value `v` (all bits, sign included).
constexpr void place(Table& t, uint32_t v, uint32_t length, ownDVCodeEntry entry) {
  if (length <= 9) {
    // A short code owns every 9-bit index it begins: 000 fills slots 0-63 and 001 fills 64-127.
    fill(t, v << (9 - length), 1u << (9 - length), entry);
  } else {
    // Codes longer than 9 bits all begin with 1111, so dropping those bits lets 9 index bits
    // resolve 13. For 1111000001 the tail is 1, which fills slots 520-527.
    const uint32_t tail = v & ((1u << (length - 4)) - 1);  // bits after the leading 1111
    fill(t, 512 + (tail << (13 - length)), 1u << (13 - length), entry);
  }
}

constexpr Table build() {
  Table t{};
  // Slots 480-511 are the 9-bit prefixes of the longer codes. They give only the length that the
  // prefix implies, with step and level 0.
  fill(t, 480, 16, {10, 0, 0});
  fill(t, 496, 4, {11, 0, 0});
  fill(t, 500, 2, {12, 0, 0});
  fill(t, 502, 6, {13, 0, 0});
  fill(t, 508, 4, {16, 0, 0});
  // Codes beginning 1111111 have 16 bits, three more than this half can resolve, so these slots
  // also carry the length alone.
  fill(t, 960, 64, {16, 0, 0});
  for (const Code& c : kCodes) {
    const uint8_t step = static_cast<uint8_t>(c.run + 1);
    if (c.amp == 0) {
      place(t, c.bits, c.length, {c.length, step, 0});
    } else {
      // The largest amplitude, 22, gives 1408, so either sign fits int16_t.
      const int16_t level = static_cast<int16_t>(c.amp * 64);
      place(t, (uint32_t{c.bits} << 1), c.length, {c.length, step, level});
      place(t, (uint32_t{c.bits} << 1) | 1, c.length, {c.length, step, static_cast<int16_t>(-level)});
    }
  }
  // The decoder stops on this code through its step alone, so kDVEndOfBlockStep must be no smaller
  // than any end position in use and must fit in 8 bits.
  place(t, 0b0110, 4, {4, static_cast<uint8_t>(kDVEndOfBlockStep), 0});
  // 1111110 and six bits r advance r + 1 positions with a zero level: r = 5 fills slot 901 with
  // step 6.
  for (uint32_t r = 0; r < 64; ++r) place(t, (0b1111110u << 6) | r, 13, {13, static_cast<uint8_t>(r + 1), 0});
  return t;
}

constexpr Table kTable = build();

QXV_INLINE uint64_t loadBE64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  // The swap puts the first byte in the top bits on a little-endian host, so codes can be read
  // from the top down.
  return __builtin_bswap64(v);
}

// The last n (1-8) bytes of an area, left-aligned in 64 bits.
QXV_INLINE uint64_t loadBETail(const uint8_t* p, uint32_t n) {
  // Copying through a zeroed buffer avoids reading past the area and leaves zeros below the loaded
  // bits.
  uint8_t b[8] = {};
  std::memcpy(b, p, n);
  return loadBE64(b);
}

}  // namespace

// An array cannot be initialised from another array, so the macros spell out all 1024 elements as
// constants.
const ownDVCodeEntry ACCodeTable_DV[1024] = {
#define QXV_E(i) kTable.e[i]
#define QXV_E8(i) QXV_E(i), QXV_E(i + 1), QXV_E(i + 2), QXV_E(i + 3), QXV_E(i + 4), QXV_E(i + 5), QXV_E(i + 6), QXV_E(i + 7)
#define QXV_E64(i) QXV_E8(i), QXV_E8(i + 8), QXV_E8(i + 16), QXV_E8(i + 24), QXV_E8(i + 32), QXV_E8(i + 40), \
                   QXV_E8(i + 48), QXV_E8(i + 56)
    QXV_E64(0),   QXV_E64(64),  QXV_E64(128), QXV_E64(192), QXV_E64(256), QXV_E64(320), QXV_E64(384), QXV_E64(448),
    QXV_E64(512), QXV_E64(576), QXV_E64(640), QXV_E64(704), QXV_E64(768), QXV_E64(832), QXV_E64(896), QXV_E64(960),
#undef QXV_E64
#undef QXV_E8
#undef QXV_E
};

// Two scan orders of 64 entries, from scan position to index in the block. The second pairs each
// index n below 32 with n + 32.
const uint8_t ScanTable_DV[128] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
    0,  32, 1,  33, 8,  40, 2,  34, 9,  41, 16, 48, 24, 56, 17, 49, 10, 42, 3,  35, 4,  36,
    11, 43, 18, 50, 25, 57, 26, 58, 19, 51, 12, 44, 5,  37, 6,  38, 13, 45, 20, 52, 27, 59,
    28, 60, 21, 53, 14, 46, 7,  39, 15, 47, 22, 54, 29, 61, 30, 62, 23, 55, 31, 63,
};

// On entry position is the end position and flag the offset of a scan order, 0 or 64. Both are
// overwritten with results when the block ends, so the record must be set up again before reuse.
// Positions passed over by a step are not written and keep what dest held.
int32_t ownqxviDecodeBlockVLC_DV(BlockDescriptor_DV* rec) {
  const uint8_t* area = rec->area;
  int16_t* dst = rec->dest;
  const uint32_t areaBytes = rec->bits >> 3u;
  const uint8_t* scan = ScanTable_DV + rec->flag;
  // A hint only: the same area of the next segment when segments lie back
  // to back (no access is made there).
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(area) + 400), 0, 0);

  const uint64_t first = loadBE64(area);
  // The top 9 bits become a signed value scaled by 128; the 3 bits after them are skipped, which
  // leaves 52 of 64.
  dst[0] = static_cast<int16_t>(static_cast<uint16_t>((first >> 48) & 0xFF80));
  uint64_t acc = first << 12;  // unread bits, left-aligned; zeros below them
  uint32_t have = 52;
  // The area must hold 8 to 14 bytes. Fewer would wrap this count, and more could lose bits at the
  // refill, where up to 15 unread bits share 64 with the new ones.
  uint32_t rest = areaBytes - 8;  // bytes not yet loaded
  const uint8_t* next = area + 8;
  // Position as a negative count toward the end position.
  int32_t left = -static_cast<int32_t>(rec->position);
  int32_t pos = 0;
  for (;;) {
    if (have < 16 && rest) {
      acc |= loadBETail(next, rest) >> have;
      have += 8 * rest;
      next += rest;
      rest = 0;
    }
    const uint32_t w16 = static_cast<uint32_t>(acc >> 48);
    const ownDVCodeEntry c = ownDVLookupCode(w16);
    // With 16 or more bits unread every code fits: only the last bits of the
    // area (zero-padded in acc) need the length check.
    if (QXV_UNLIKELY(have < 16) && c.length > have) {
      // The area pointer is reused to carry the destination, and the unfinished code's bits go
      // right-aligned into cache. The flag keeps its scan offset.
      rec->area = reinterpret_cast<const uint8_t*>(dst);
      // With nothing unread the shift would be by 64, which is undefined.
      rec->cache = have ? static_cast<uint32_t>(acc >> (64 - have)) : 0;
      rec->bits = static_cast<uint8_t>(have);
      rec->position = static_cast<uint8_t>(pos);
      return -1;
    }
    acc <<= c.length;
    have -= c.length;
    left += c.step;
    // Testing before the store keeps pos below the end position. With an end of 64, a step of 3
    // from position 62 stops here and pos stays 62.
    if (left >= 0) {
      // The code has already been shifted out of acc, so the test needs the saved w16.
      rec->flag = ownDVIsEndOfBlock(w16) ? 1 : 0;
      break;
    }
    pos += c.step;
    dst[scan[pos]] = c.level;
  }
  rec->position = static_cast<uint8_t>(pos);
  ownDVStoreLeftover(rec, acc, have, next, rest);
  // The result depends on bits as it stands after the leftover is stored, so this must come last.
  return rec->bits ? 1 : 0;
}
