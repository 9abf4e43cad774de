// DV and DV100 segment passes and the continuation pass.
#include "dv/dv_segment_decode.h"

const ownDVLayout SegmentLayout_DV = {6, {4, 18, 32, 46, 60, 70}, {112, 112, 112, 112, 80, 80}, true};
const ownDVLayout SegmentLayout_DV100 = {
    8, {4, 14, 24, 34, 44, 54, 64, 72}, {80, 80, 80, 80, 80, 80, 64, 64}, false};

namespace {

// The bit source of the continuation pass: unread bits left-aligned in acc
// (zeros below them, at most 48 held after a fill), then `bytes` whole bytes
// at p of the donor in use.
struct Source {
  uint64_t acc = 0;
  uint32_t have = 0;
  uint32_t bytes = 0;
  const uint8_t* p = nullptr;

  // Appends a donor's leftover bits: its cache first, then its bytes.
  void take(const BlockDescriptor_DV* d) {
    if (d->cached) {
      acc |= (static_cast<uint64_t>(d->cache) << (64 - d->cached)) >> have;
      have += d->cached;
    }
    p = d->area;
    bytes = (static_cast<uint32_t>(d->bits) - d->cached) >> 3;
  }
  void fill() {
    while (have <= 40 && bytes) {
      acc |= static_cast<uint64_t>(*p++) << (56 - have);
      have += 8;
      --bytes;
    }
  }
  // Puts n (< 16) pending bits in front.
  void prepend(uint32_t bits, uint32_t n) {
    if (!n) return;
    acc = (static_cast<uint64_t>(bits) << (64 - n)) | (acc >> n);
    have += n;
  }
  // Gives the unconsumed bits back to the donor they came from.
  void giveBack(BlockDescriptor_DV* d) const { ownDVStoreLeftover(d, acc, have, p, bytes); }
};

// A list threaded through the records' dest fields.
struct List {
  BlockDescriptor_DV* head = nullptr;
  BlockDescriptor_DV* tail = nullptr;
  void push(BlockDescriptor_DV* r) {
    ownDVSetNext(r, nullptr);
    if (tail) ownDVSetNext(tail, r);
    else head = r;
    tail = r;
  }
  // Appends the chain from r to its end (r may be null).
  void pushChain(BlockDescriptor_DV* r) {
    while (r) {
      BlockDescriptor_DV* n = ownDVNext(r);
      push(r);
      r = n;
    }
  }
};

}  // namespace

int32_t ownqxviDecodeOverflowBits_DV(BlockDescriptor_DV** takers, BlockDescriptor_DV** donors) {
  BlockDescriptor_DV* t = *takers;
  BlockDescriptor_DV* d = *donors;
  Source s;
  s.take(d);
  s.fill();
  s.prepend(t->cache, t->bits);
  int16_t* dst = ownDVTakerBlock(t);
  const uint8_t* scan = ScanTable_DV + t->flag;
  int32_t pos = t->position;
  for (;;) {
    s.fill();
    const uint32_t w16 = static_cast<uint32_t>(s.acc >> 48);
    const ownDVCodeEntry c = ownDVLookupCode(w16);
    if (c.length > s.have) {
      // The donor in use is used up (a fill leaves fewer than 16 bits only
      // when it has no byte left).
      d = ownDVNext(d);
      if (!d) {
        t->cache = s.have ? static_cast<uint32_t>(s.acc >> (64 - s.have)) : 0;
        t->bits = static_cast<uint8_t>(s.have);
        t->position = static_cast<uint8_t>(pos);
        *takers = t;
        return -1;
      }
      s.take(d);
      continue;
    }
    s.acc <<= c.length;
    s.have -= c.length;
    const int32_t np = pos + c.step;
    if (np < 64) {
      pos = np;
      dst[scan[pos]] = c.level;
      continue;
    }
    t->position = static_cast<uint8_t>(pos);
    t->flag = ownDVIsEndOfBlock(w16) ? 1 : 0;
    t = ownDVNext(t);
    if (!t) {
      s.giveBack(d);
      *donors = d;
      return d->bits ? 1 : 0;
    }
    s.fill();
    s.prepend(t->cache, t->bits);
    dst = ownDVTakerBlock(t);
    scan = ScanTable_DV + t->flag;
    pos = t->position;
  }
}

void ownqxviDecodeSegment_DV(const uint8_t* segment, int16_t* blocks, uint32_t* info, const ownDVLayout& layout,
                             uint32_t endPosition, bool onePass) {
  BlockDescriptor_DV rec[40];
  const uint32_t nb = layout.blocks;
  const uint32_t count = 5 * nb;
  for (uint32_t m = 0; m < 5; ++m) {
    const uint8_t* mb = segment + 80 * m;
    const uint32_t qno = mb[3] & 0x0Fu;
    for (uint32_t b = 0; b < nb; ++b) {
      const uint32_t k = nb * m + b;
      BlockDescriptor_DV& r = rec[k];
      r.area = mb + layout.offset[b];
      r.dest = blocks + 64 * k;
      r.cache = 0;
      r.bits = layout.bits[b];
      r.cached = 0;
      r.position = static_cast<uint8_t>(endPosition);
      r.flag = layout.modeScan ? static_cast<uint8_t>(r.area[1] & 0x40) : 0;
      info[k] = (r.area[1] & 0x70u) | (qno << 16);
    }
  }
  if (onePass) {
    for (uint32_t k = 0; k < count; ++k) ownqxviDecodeBlockVLC_DV(&rec[k]);
  } else {
    List segTakers, segDonors;
    for (uint32_t m = 0; m < 5; ++m) {
      List takers, donors;
      for (uint32_t b = 0; b < nb; ++b) {
        BlockDescriptor_DV* r = &rec[nb * m + b];
        const int32_t res = ownqxviDecodeBlockVLC_DV(r);
        if (res < 0) takers.push(r);
        else if (res > 0) donors.push(r);
      }
      if (takers.head && donors.head) {
        BlockDescriptor_DV* t = takers.head;
        BlockDescriptor_DV* d = donors.head;
        const int32_t res = ownqxviDecodeOverflowBits_DV(&t, &d);
        if (res < 0) segTakers.pushChain(t);
        else if (res > 0) segDonors.pushChain(d);
        else segDonors.pushChain(ownDVNext(d));
      } else if (takers.head) {
        segTakers.pushChain(takers.head);
      } else {
        segDonors.pushChain(donors.head);
      }
    }
    if (segTakers.head && segDonors.head) {
      BlockDescriptor_DV* t = segTakers.head;
      BlockDescriptor_DV* d = segDonors.head;
      ownqxviDecodeOverflowBits_DV(&t, &d);
    }
  }
  for (uint32_t k = 0; k < count; ++k)
    info[k] |= (rec[k].flag & 1u) | (static_cast<uint32_t>(rec[k].position) << 8);
}
