// SSSE3 kernels of 8-bit chroma interpolation and their tables: the planar
// kernels and the deinterleavers of interleaved references.
//
// A row contributes either its samples S(0 .. W-1) or its adjacent pairs
// (S(x), S(x + 1)), x = 0 .. W-1, as consecutive bytes; vertical pairs
// interleave two rows' samples. One unsigned-by-signed byte multiply-add
// with byte weight pairs gives one 16-bit lane per output sample, and one
// rounding multiply-high by 4096 or 512 is exactly (sum + 4) >> 3 or
// (sum + 32) >> 6 for the sums that occur (0 .. 64 x 255). Two output rows
// are packed into one vector: 8 lanes each for width 8, joined rows for the
// narrower widths (four rows of pairs in one vector for width 2 with
// dx != 0). The heights of the H.264 partitions run as straight-line code.
#include <tmmintrin.h>

#include <cstring>

#include "core/simd.h"
#include "h264/inter/chroma_interp.h"

namespace {

QXV_INLINE __m128i load2(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return _mm_cvtsi32_si128(v);
}

QXV_INLINE void store2(uint8_t* p, uint32_t v) {
  const uint16_t w = static_cast<uint16_t>(v);
  std::memcpy(p, &w, 2);
}

// Row loaders: row(p) gives, in the low bytes of a vector, what the row at
// p contributes: its samples S(0 .. W-1), or (Pairs) its adjacent pairs
// (S(x), S(x + 1)), x = 0 .. W-1 (2W bytes).

// Loads of exactly the bytes a row needs. Every loader is made from the
// block's first source row.
template <int W, bool Pairs>
struct Direct {
  explicit QXV_INLINE Direct(const uint8_t*) {}
  static QXV_INLINE __m128i samples(const uint8_t* p) {
    if constexpr (W == 8)
      return ownLoad8(p);
    else if constexpr (W == 4)
      return ownLoad4(p);
    else
      return load2(p);
  }
  QXV_INLINE __m128i row(const uint8_t* p) const {
    if constexpr (Pairs)
      return _mm_unpacklo_epi8(samples(p), samples(p + 1));
    else
      return samples(p);
  }
};

// Loads of the aligned 8-byte words holding a row's first and last needed
// bytes: neither word straddles a 64-byte line. Needed byte k lies at index
// (p mod 8) + k of the joined words, which a byte shuffle picks out.
template <int W, bool Pairs>
struct SplitWords {
  static constexpr int kBytes = W + (Pairs ? 1 : 0);
  static_assert(kBytes <= 9);
  static QXV_INLINE __m128i pattern() {
    if constexpr (Pairs)
      return _mm_setr_epi8(0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8);
    else
      return _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0);
  }
  static QXV_INLINE uintptr_t word(const uint8_t* p) { return reinterpret_cast<uintptr_t>(p) & ~uintptr_t{7}; }
  static QXV_INLINE __m128i words(uintptr_t first, uintptr_t last) {
    return _mm_unpacklo_epi64(ownLoad8(reinterpret_cast<const uint8_t*>(first)),
                              ownLoad8(reinterpret_cast<const uint8_t*>(last)));
  }
  static QXV_INLINE __m128i pick(uintptr_t offset) {
    return _mm_add_epi8(pattern(), _mm_set1_epi8(static_cast<char>(offset)));
  }
};

// Rows of any offsets: the shuffle is formed per row.
template <int W, bool Pairs>
struct SplitAny : SplitWords<W, Pairs> {
  using B = SplitWords<W, Pairs>;
  explicit QXV_INLINE SplitAny(const uint8_t*) {}
  QXV_INLINE __m128i row(const uint8_t* p) const {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    return _mm_shuffle_epi8(B::words(B::word(p), B::word(p + B::kBytes - 1)), B::pick(a & 7));
  }
};

// Rows that all lie at the first row's offset modulo 8 (a step that is a
// multiple of 8): the offset, the shuffle and the distance of the last word
// are formed once.
template <int W, bool Pairs>
struct SplitFixed : SplitWords<W, Pairs> {
  using B = SplitWords<W, Pairs>;
  explicit QXV_INLINE SplitFixed(const uint8_t* first)
      : offset_(reinterpret_cast<uintptr_t>(first) & 7),
        last_(B::word(first + B::kBytes - 1) - B::word(first)),
        pick_(B::pick(offset_)) {}
  QXV_INLINE __m128i row(const uint8_t* p) const {
    const uintptr_t w = reinterpret_cast<uintptr_t>(p) - offset_;
    return _mm_shuffle_epi8(B::words(w, w + last_), pick_);
  }
  uintptr_t offset_, last_;
  __m128i pick_;
};

// Byte weight pair (first, second) in every 16-bit lane.
QXV_INLINE __m128i weights(int32_t first, int32_t second) {
  return _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(first | second << 8)));
}

// The byte weight pairs of the two-dimensional kind, top ((8 - dx)(8 - dy),
// dx (8 - dy)) and bottom ((8 - dx) dy, dx dy): the pair (8 - dx, dx) as one
// 16-bit value times 8 - dy and times dy (no product reaches 256, so the
// bytes stay apart).
struct WeightPairs {
  __m128i top, bottom;
};
QXV_INLINE WeightPairs weights2d(int32_t dx, int32_t dy) {
  const uint32_t pair = (8u - static_cast<uint32_t>(dx)) | static_cast<uint32_t>(dx) << 8;
  auto all = [](uint32_t w) { return _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(w))); };
  return {all(pair * (8u - static_cast<uint32_t>(dy))), all(pair * static_cast<uint32_t>(dy))};
}

// (sum + 4) >> 3 for the one-dimensional kinds, (sum + 32) >> 6 for the
// two-dimensional one.
template <int Kind>
QXV_INLINE __m128i rounded(__m128i sum) {
  return _mm_mulhrs_epi16(sum, _mm_set1_epi16(Kind == kChromaHorVer ? 512 : 4096));
}

// The 2W-byte vectors of two rows side by side (widths 2 and 4).
template <int W>
QXV_INLINE __m128i join(__m128i a, __m128i b) {
  static_assert(W == 2 || W == 4);
  if constexpr (W == 4)
    return _mm_unpacklo_epi64(a, b);
  else
    return _mm_unpacklo_epi32(a, b);
}

// Rows y and y + 1 from their weighted sums: one vector of lanes per row
// (width 8), or one vector holding both rows (the narrower widths).
template <int Kind>
QXV_INLINE __m128i packRows(__m128i s0, __m128i s1) {
  return _mm_packus_epi16(rounded<Kind>(s0), rounded<Kind>(s1));
}
template <int Kind>
QXV_INLINE __m128i packJoined(__m128i s) {
  return _mm_packus_epi16(rounded<Kind>(s), _mm_setzero_si128());
}

// Stores rows y (bytes 0 .. W-1) and y + 1 (bytes 8 .. 15 for width 8,
// W .. 2W-1 otherwise).
template <int W>
QXV_INLINE void storeRows(uint8_t* d, ptrdiff_t ds, __m128i v) {
  if constexpr (W == 8) {
    ownStore8(d, v);
    _mm_storeh_pi(reinterpret_cast<__m64*>(d + ds), _mm_castsi128_ps(v));
  } else if constexpr (W == 4) {
    ownStore4(d, v);
    ownStore4(d + ds, _mm_srli_si128(v, 4));
  } else {
    const uint32_t w = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
    store2(d, w);
    store2(d + ds, w >> 16);
  }
}

// Weighted sums of the interpolating kinds, two rows at a time and in order
// of y: for width 8 one vector of lanes per row, for the narrower widths one
// vector holding both rows (then `second` repeats it). Each source row is
// loaded once; the vertical kinds keep the last one for the next call.
struct TwoRows {
  __m128i first, second;
};

template <int W, int Kind, class L>
class RowSums {
 public:
  QXV_INLINE RowSums(const InterpolateKernelArgs_H264* a, const L& load) : s_(a->src), ss_(a->srcStep), load_(load) {
    const int32_t dx = a->dx, dy = a->dy;
    if constexpr (Kind == kChromaHor) {
      w0_ = w1_ = weights(8 - dx, dx);
    } else if constexpr (Kind == kChromaVer) {
      w0_ = w1_ = weights(8 - dy, dy);
    } else {
      const WeightPairs w = weights2d(dx, dy);
      w0_ = w.top, w1_ = w.bottom;
    }
    if constexpr (Kind != kChromaHor) last_ = load_.row(s_);
  }

  // Rows y and y + 1; y = 0, 2, 4, ... in turn.
  QXV_INLINE TwoRows next(int y) {
    if constexpr (Kind == kChromaHor) {
      const __m128i p0 = load_.row(s_ + y * ss_), p1 = load_.row(s_ + (y + 1) * ss_);
      if constexpr (W == 8) {
        return {_mm_maddubs_epi16(p0, w0_), _mm_maddubs_epi16(p1, w0_)};
      } else {
        const __m128i j = _mm_maddubs_epi16(join<W>(p0, p1), w0_);
        return {j, j};
      }
    } else {
      const __m128i r0 = last_, r1 = load_.row(s_ + (y + 1) * ss_), r2 = load_.row(s_ + (y + 2) * ss_);
      last_ = r2;
      if constexpr (Kind == kChromaVer) {
        const __m128i v0 = _mm_unpacklo_epi8(r0, r1), v1 = _mm_unpacklo_epi8(r1, r2);
        if constexpr (W == 8) {
          return {_mm_maddubs_epi16(v0, w0_), _mm_maddubs_epi16(v1, w0_)};
        } else {
          const __m128i j = _mm_maddubs_epi16(join<W>(v0, v1), w0_);
          return {j, j};
        }
      } else {
        if constexpr (W == 8) {
          return {_mm_add_epi16(_mm_maddubs_epi16(r0, w0_), _mm_maddubs_epi16(r1, w1_)),
                  _mm_add_epi16(_mm_maddubs_epi16(r1, w0_), _mm_maddubs_epi16(r2, w1_))};
        } else {
          const __m128i j =
              _mm_add_epi16(_mm_maddubs_epi16(join<W>(r0, r1), w0_), _mm_maddubs_epi16(join<W>(r1, r2), w1_));
          return {j, j};
        }
      }
    }
  }

 private:
  const uint8_t* s_;
  ptrdiff_t ss_;
  L load_;
  __m128i w0_, w1_, last_;
};

// Width 2, the kinds with dx != 0: the pairs (S(0), S(1)), (S(1), S(2)) of
// source row r as 16-bit lanes 2k and 2k + 1 of one vector, inserted as the
// 2-byte words at S(0) and S(1) (the row's 3 bytes). Four rows fill a
// vector; the two-dimensional kind weights rows y .. y + 3 with the top
// weights and rows y + 1 .. y + 4 (the vector moved down one row, row
// y + 4 inserted) with the bottom ones.
QXV_INLINE uint16_t word(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
template <int K>
QXV_INLINE __m128i withPairs(__m128i v, const uint8_t* p) {
  return _mm_insert_epi16(_mm_insert_epi16(v, word(p), 2 * K), word(p + 1), 2 * K + 1);
}

// Stores the 2-byte rows of the low `Rows` 16-bit lanes of v to rows 0 ..
// Rows - 1 at d.
template <int Rows>
QXV_INLINE void storeWords(uint8_t* d, ptrdiff_t ds, __m128i v) {
  uint64_t q = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
  for (int r = 0; r < Rows; ++r, q >>= 16) {
    const uint16_t w = static_cast<uint16_t>(q);
    std::memcpy(d + r * ds, &w, 2);
  }
}

template <int Kind, int H>
QXV_INLINE void across2(const InterpolateKernelArgs_H264* a) {
  const uint8_t* const s = a->src;
  uint8_t* const d = a->dst;
  const ptrdiff_t ss = a->srcStep, ds = a->dstStep;
  const int h = H ? H : a->height;
  const int32_t dx = a->dx, dy = a->dy;
  const WeightPairs w = weights2d(dx, dy);
  const __m128i top = Kind == kChromaHor ? weights(8 - dx, dx) : w.top, bottom = w.bottom;
  auto row = [&](int y) { return s + y * ss; };
  int y = 0;
  for (; y + 4 <= h; y += 4) {
    __m128i v = _mm_setzero_si128();
    v = withPairs<0>(v, row(y)), v = withPairs<1>(v, row(y + 1));
    v = withPairs<2>(v, row(y + 2)), v = withPairs<3>(v, row(y + 3));
    __m128i sum = _mm_maddubs_epi16(v, top);
    if constexpr (Kind == kChromaHorVer)
      sum = _mm_add_epi16(sum, _mm_maddubs_epi16(withPairs<3>(_mm_srli_si128(v, 4), row(y + 4)), bottom));
    storeWords<4>(d + y * ds, ds, packJoined<Kind>(sum));
  }
  if (y < h) {
    __m128i v = withPairs<1>(withPairs<0>(_mm_setzero_si128(), row(y)), row(y + 1));
    __m128i sum = _mm_maddubs_epi16(v, top);
    if constexpr (Kind == kChromaHorVer)
      sum = _mm_add_epi16(sum, _mm_srli_si128(_mm_maddubs_epi16(withPairs<2>(v, row(y + 2)), bottom), 4));
    storeWords<2>(d + y * ds, ds, packJoined<Kind>(sum));
  }
}

// Any positive even height: width 8 two rows per pass; the narrower widths
// pack four rows per pass, then two. H is the height when fixed at compile
// time (the passes then unrolled), 0 to take the block's.
template <int W, int Kind, int H, class L>
QXV_INLINE void body(const InterpolateKernelArgs_H264* a, const L& load) {
  const uint8_t* const s = a->src;
  uint8_t* const d = a->dst;
  const ptrdiff_t ss = a->srcStep, ds = a->dstStep;
  const int h = H ? H : a->height;
  if constexpr (W == 2 && (Kind & 1) != 0) {
    across2<Kind, H>(a);
  } else if constexpr (Kind == kChromaCopy) {
    auto put = [&](int y, __m128i r) {
      if constexpr (W == 8)
        ownStore8(d + y * ds, r);
      else if constexpr (W == 4)
        ownStore4(d + y * ds, r);
      else
        store2(d + y * ds, static_cast<uint32_t>(_mm_cvtsi128_si32(r)));
    };
    // Four rows per pass, then two; each pass loads before it stores.
    int y = 0;
    for (; y + 4 <= h; y += 4) {
      const __m128i r0 = load.row(s + y * ss), r1 = load.row(s + (y + 1) * ss), r2 = load.row(s + (y + 2) * ss),
                    r3 = load.row(s + (y + 3) * ss);
      put(y, r0), put(y + 1, r1), put(y + 2, r2), put(y + 3, r3);
    }
    if (y < h) {
      const __m128i r0 = load.row(s + y * ss), r1 = load.row(s + (y + 1) * ss);
      put(y, r0), put(y + 1, r1);
    }
  } else {
    RowSums<W, Kind, L> sums(a, load);
    int y = 0;
    if constexpr (W == 8) {
      for (; y < h; y += 2) {
        const TwoRows t = sums.next(y);
        storeRows<W>(d + y * ds, ds, packRows<Kind>(t.first, t.second));
      }
    } else {
      for (; y + 4 <= h; y += 4) {
        const __m128i upper = sums.next(y).first, lower = sums.next(y + 2).first;
        const __m128i o = packRows<Kind>(upper, lower);
        storeRows<W>(d + y * ds, ds, o);
        storeRows<W>(d + (y + 2) * ds, ds, _mm_srli_si128(o, 8));
      }
      if (y < h) storeRows<W>(d + y * ds, ds, packJoined<Kind>(sums.next(y).first));
    }
  }
}

// A height not fixed at compile time, out of line so that the fixed
// heights keep to few registers.
template <int W, int Kind, class L>
[[gnu::noinline]] void anyHeight(const InterpolateKernelArgs_H264* a) {
  body<W, Kind, 0>(a, L(a->src));
}

// The heights of the H.264 partitions (2, 4 and 8; 4 and 8 for width 8) in
// straight-line code, any other height by the loops.
template <int W, int Kind, class L>
QXV_INLINE void byHeight(const InterpolateKernelArgs_H264* a) {
  const int h = a->height;
  if constexpr (W != 8)
    if (h == 2) return body<W, Kind, 2>(a, L(a->src));
  if (h == 4) return body<W, Kind, 4>(a, L(a->src));
  if (h == 8) return body<W, Kind, 8>(a, L(a->src));
  anyHeight<W, Kind, L>(a);
}

// The split loads, out of line so that they cost the direct path nothing
// (not cold: optimised for speed like the direct path).
template <int W, int Kind>
[[gnu::noinline]] void chromaSplit(const InterpolateKernelArgs_H264* a) {
  constexpr bool kPairs = (Kind & 1) != 0;
  if ((a->srcStep & 7) == 0)
    byHeight<W, Kind, SplitFixed<W, kPairs>>(a);
  else
    anyHeight<W, Kind, SplitAny<W, kPairs>>(a);
}

// The line test on the first row: the 4- and 8-wide kernels take the split
// loads when the row's needed bytes straddle a 64-byte line.
template <int W, int Kind>
void chroma(const InterpolateKernelArgs_H264* a) {
  constexpr bool kPairs = (Kind & 1) != 0;
  constexpr unsigned kBytes = W + (kPairs ? 1 : 0);
  if (W == 2 || QXV_LIKELY((reinterpret_cast<uintptr_t>(a->src) & 63u) + kBytes <= 64u)) {
    byHeight<W, Kind, Direct<W, kPairs>>(a);
  } else if constexpr (W != 2) {
    chromaSplit<W, Kind>(a);
  }
}

}  // namespace

void ownqxviChromaCopy2xN_H264_8u(const InterpolateKernelArgs_H264* a) { chroma<2, kChromaCopy>(a); }
void ownqxviChromaHor2xN_H264_8u(const InterpolateKernelArgs_H264* a) { chroma<2, kChromaHor>(a); }
void ownqxviChromaVer2xN_H264_8u(const InterpolateKernelArgs_H264* a) { chroma<2, kChromaVer>(a); }
void ownqxviChromaHorVer2xN_H264_8u(const InterpolateKernelArgs_H264* a) { chroma<2, kChromaHorVer>(a); }
void ownqxviChromaCopy4xN_H264_8u(const InterpolateKernelArgs_H264* a) { chroma<4, kChromaCopy>(a); }
void ownqxviChromaHor4xN_H264_8u(const InterpolateKernelArgs_H264* a) { chroma<4, kChromaHor>(a); }
void ownqxviChromaVer4xN_H264_8u(const InterpolateKernelArgs_H264* a) { chroma<4, kChromaVer>(a); }
void ownqxviChromaHorVer4xN_H264_8u(const InterpolateKernelArgs_H264* a) { chroma<4, kChromaHorVer>(a); }
void ownqxviChromaCopy8xN_H264_8u(const InterpolateKernelArgs_H264* a) { chroma<8, kChromaCopy>(a); }
void ownqxviChromaHor8xN_H264_8u(const InterpolateKernelArgs_H264* a) { chroma<8, kChromaHor>(a); }
void ownqxviChromaVer8xN_H264_8u(const InterpolateKernelArgs_H264* a) { chroma<8, kChromaVer>(a); }
void ownqxviChromaHorVer8xN_H264_8u(const InterpolateKernelArgs_H264* a) { chroma<8, kChromaHorVer>(a); }

// Widths 2, 4 and 8; the group of widths 12 and 14 (no entry passes them)
// repeats the width-8 group.
constexpr std::array<ownInterpolateKernel*, 16> ChromaInterpolateTable_H264_8u = {{
    ownqxviChromaCopy2xN_H264_8u, ownqxviChromaHor2xN_H264_8u, ownqxviChromaVer2xN_H264_8u,
    ownqxviChromaHorVer2xN_H264_8u, ownqxviChromaCopy4xN_H264_8u, ownqxviChromaHor4xN_H264_8u,
    ownqxviChromaVer4xN_H264_8u, ownqxviChromaHorVer4xN_H264_8u, ownqxviChromaCopy8xN_H264_8u,
    ownqxviChromaHor8xN_H264_8u, ownqxviChromaVer8xN_H264_8u, ownqxviChromaHorVer8xN_H264_8u,
    ownqxviChromaCopy8xN_H264_8u, ownqxviChromaHor8xN_H264_8u, ownqxviChromaVer8xN_H264_8u,
    ownqxviChromaHorVer8xN_H264_8u}};

// ---------------------------------------------------------------------------
// Deinterleavers of interleaved 8-bit chroma references (SSSE3) and their
// table: each row's (Cb, Cr) pairs are split by one byte shuffle per 8 or
// 16 loaded bytes, with the odd ninth or fifth pair moved as two bytes.

namespace {

// First bytes of the pairs to the low half, second bytes to the high half.
QXV_INLINE __m128i split16(__m128i v) {
  return _mm_shuffle_epi8(v, _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15));
}
QXV_INLINE __m128i split8(__m128i v) {
  return _mm_shuffle_epi8(v, _mm_setr_epi8(0, 2, 4, 6, 1, 3, 5, 7, 0, 0, 0, 0, 0, 0, 0, 0));
}

// The N pairs (2N bytes) at s to N bytes at cb and N at cr.
template <int N>
QXV_INLINE void splitRow(const uint8_t* s, uint8_t* cb, uint8_t* cr) {
  if constexpr (N >= 8) {
    const __m128i v = split16(ownLoad16(s));
    ownStore8(cb, v);
    _mm_storeh_pi(reinterpret_cast<__m64*>(cr), _mm_castsi128_ps(v));
  } else if constexpr (N >= 4) {
    const __m128i v = split8(ownLoad8(s));
    ownStore4(cb, v);
    ownStore4(cr, _mm_srli_si128(v, 4));
  } else {
    uint32_t w;
    std::memcpy(&w, s, 4);
    const uint16_t b = static_cast<uint16_t>((w & 0xFFu) | ((w >> 8) & 0xFF00u));
    const uint16_t r = static_cast<uint16_t>(((w >> 8) & 0xFFu) | ((w >> 16) & 0xFF00u));
    std::memcpy(cb, &b, 2);
    std::memcpy(cr, &r, 2);
  }
  if constexpr (N == 9 || N == 5 || N == 3) {
    cb[N - 1] = s[2 * N - 2];
    cr[N - 1] = s[2 * N - 1];
  }
}

// The area chroma kernel (W, Kind) reads: W + fx pairs of height + fy rows.
template <int W, int Kind>
void deinterleave(const InterpolateKernelArgs_H264* a) {
  constexpr int kPairs = W + ((Kind & 1) ? 1 : 0);
  const int rows = a->height + ((Kind & 2) ? 1 : 0);
  const uint8_t* const s = a->src;
  uint8_t* const cb = a->dst;
  uint8_t* const cr = a->dst2;
  const ptrdiff_t ss = a->srcStep, ds = a->dstStep;
  for (int y = 0; y < rows; ++y) splitRow<kPairs>(s + y * ss, cb + y * ds, cr + y * ds);
}

}  // namespace

void ownqxviChromaDeinterleaveCopy2xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<2, kChromaCopy>(a); }
void ownqxviChromaDeinterleaveHor2xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<2, kChromaHor>(a); }
void ownqxviChromaDeinterleaveVer2xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<2, kChromaVer>(a); }
void ownqxviChromaDeinterleaveHorVer2xN_8u_C2P2(const InterpolateKernelArgs_H264* a) {
  deinterleave<2, kChromaHorVer>(a);
}
void ownqxviChromaDeinterleaveCopy4xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<4, kChromaCopy>(a); }
void ownqxviChromaDeinterleaveHor4xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<4, kChromaHor>(a); }
void ownqxviChromaDeinterleaveVer4xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<4, kChromaVer>(a); }
void ownqxviChromaDeinterleaveHorVer4xN_8u_C2P2(const InterpolateKernelArgs_H264* a) {
  deinterleave<4, kChromaHorVer>(a);
}
void ownqxviChromaDeinterleaveCopy8xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<8, kChromaCopy>(a); }
void ownqxviChromaDeinterleaveHor8xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<8, kChromaHor>(a); }
void ownqxviChromaDeinterleaveVer8xN_8u_C2P2(const InterpolateKernelArgs_H264* a) { deinterleave<8, kChromaVer>(a); }
void ownqxviChromaDeinterleaveHorVer8xN_8u_C2P2(const InterpolateKernelArgs_H264* a) {
  deinterleave<8, kChromaHorVer>(a);
}

// Slots as ChromaInterpolateTable_H264_8u: 12-15 repeat 8-11.
constexpr std::array<ownInterpolateKernel*, 16> ChromaDeinterleaveTable_H264_8u_C2 = {{
    ownqxviChromaDeinterleaveCopy2xN_8u_C2P2, ownqxviChromaDeinterleaveHor2xN_8u_C2P2,
    ownqxviChromaDeinterleaveVer2xN_8u_C2P2, ownqxviChromaDeinterleaveHorVer2xN_8u_C2P2,
    ownqxviChromaDeinterleaveCopy4xN_8u_C2P2, ownqxviChromaDeinterleaveHor4xN_8u_C2P2,
    ownqxviChromaDeinterleaveVer4xN_8u_C2P2, ownqxviChromaDeinterleaveHorVer4xN_8u_C2P2,
    ownqxviChromaDeinterleaveCopy8xN_8u_C2P2, ownqxviChromaDeinterleaveHor8xN_8u_C2P2,
    ownqxviChromaDeinterleaveVer8xN_8u_C2P2, ownqxviChromaDeinterleaveHorVer8xN_8u_C2P2,
    ownqxviChromaDeinterleaveCopy8xN_8u_C2P2, ownqxviChromaDeinterleaveHor8xN_8u_C2P2,
    ownqxviChromaDeinterleaveVer8xN_8u_C2P2, ownqxviChromaDeinterleaveHorVer8xN_8u_C2P2}};
