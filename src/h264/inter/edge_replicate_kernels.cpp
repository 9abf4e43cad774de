// Edge-replication kernels (SSSE3), their tables and dispatchers.
//
// A scratch row is the frame row's bytes under a fixed byte map: byte p of
// the row is byte (clamp(areaX + p / E, 0, frameWidth - 1) E + p mod E) of
// the frame row, E the element size in bytes (1, or 2 for 16-bit samples
// and Cb/Cr pairs). The map does not depend on the row, so each chunk's
// window and shuffle index are formed once per call and every row costs
// one load, one shuffle and one store per chunk.
#include <algorithm>
#include <cstring>
#include <utility>

#include "core/simd.h"
#include "h264/inter/edge_replicate.h"
#include "h264/inter/edge_replicate_model.h"

namespace {

// The shuffle index of one chunk: lane j takes element clamp(base + j / E,
// lo, hi) of its window (base, lo and hi relative to the window's first
// element), byte j mod E of it; the caller guarantees that every result
// lies inside the 16-byte window. Clamping base to +-40 and lo, hi to
// -1 .. 16 first changes no result that lies in 0 .. 15 (clamping is
// monotone), and keeps every lane sum inside 16 bits. For a gathered row
// (narrower than 16 bytes, loaded as its first h0 bytes followed by its
// last ones) bytes at h0 and after move up by delta.
template <int E>
QXV_INLINE __m128i chunkIndex(int64_t base, int64_t lo, int64_t hi, int h0, int delta) {
  const __m128i b = _mm_set1_epi16(static_cast<int16_t>(std::clamp<int64_t>(base, -40, 40)));
  const __m128i l = _mm_set1_epi16(static_cast<int16_t>(std::clamp<int64_t>(lo, -1, 16)));
  const __m128i u = _mm_set1_epi16(static_cast<int16_t>(std::clamp<int64_t>(hi, -1, 16)));
  auto elements = [&](__m128i iota) { return _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(b, iota), l), u); };
  __m128i bytes;
  if constexpr (E == 1) {
    bytes = _mm_packus_epi16(elements(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7)),
                             elements(_mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15)));
  } else {
    // Element r as the byte pair (2r, 2r + 1).
    bytes = _mm_add_epi16(_mm_mullo_epi16(elements(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7)), _mm_set1_epi16(0x0202)),
                          _mm_set1_epi16(0x0100));
  }
  const __m128i high = _mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(h0 - 1)));
  return _mm_add_epi8(bytes, _mm_and_si128(high, _mm_set1_epi8(static_cast<char>(delta))));
}

// A row narrower than 16 bytes (n of them) in one vector: its first h0
// bytes, then its last h0 bytes (h0 = 8, 4, 2 or 1 by n), read inside the
// row.
QXV_INLINE __m128i gatherRow(const uint8_t* s, int64_t n) {
  if (n >= 8) return _mm_unpacklo_epi64(ownLoad8(s), ownLoad8(s + n - 8));
  if (n >= 4) return _mm_unpacklo_epi32(ownLoad4(s), ownLoad4(s + n - 4));
  if (n >= 2) {
    uint16_t a, b;
    std::memcpy(&a, s, 2);
    std::memcpy(&b, s + n - 2, 2);
    return _mm_cvtsi32_si128(static_cast<int32_t>(a | static_cast<uint32_t>(b) << 16));
  }
  return _mm_cvtsi32_si128(s[0]);
}

// Stores the low Size bytes (16, 8, 4, 2 or 1) of v at d.
template <int Size>
QXV_INLINE void storeBytes(uint8_t* d, __m128i v) {
  if constexpr (Size == 16) {
    ownStore16(d, v);
  } else if constexpr (Size == 8) {
    ownStore8(d, v);
  } else if constexpr (Size == 4) {
    ownStore4(d, v);
  } else if constexpr (Size == 2) {
    const uint16_t h = static_cast<uint16_t>(_mm_cvtsi128_si32(v));
    std::memcpy(d, &h, 2);
  } else {
    d[0] = static_cast<uint8_t>(_mm_cvtsi128_si32(v));
  }
}

// The chunks of one call: scratch byte offset, frame-row window offset and
// shuffle index of each.
struct RowPlan {
  const uint8_t* frame;
  int64_t frameStep, frameBytes;
  uint8_t* out;
  int64_t outStep;
  bool gathered;
  int64_t at[kReplicateMaxChunks], window[kReplicateMaxChunks];
  __m128i index[kReplicateMaxChunks];
};

// Rows 0 .. h - 1 of the scratch from frame rows y .. y + h - 1, clamped to
// the frame: rows above it repeat frame row 0, rows below it the last row
// (the moved area covers at least one frame row).
template <int Count, int Size>
void replicateRows(const RowPlan& p, int64_t y, int64_t h, int64_t fh) {
  // Locals: the byte stores below may alias the plan.
  const uint8_t* const frame = p.frame;
  const int64_t frameStep = p.frameStep, frameBytes = p.frameBytes, outStep = p.outStep;
  uint8_t* const out = p.out;
  const bool gathered = p.gathered;
  int64_t at[Count], window[Count];
  __m128i index[Count], v[Count];
  for (int k = 0; k < Count; ++k)
    at[k] = p.at[k], window[k] = p.window[k], index[k] = p.index[k], v[k] = _mm_setzero_si128();
  auto build = [&](int64_t frameRow) {
    const uint8_t* s = frame + frameRow * frameStep;
    if (gathered) {
      const __m128i g = gatherRow(s, frameBytes);
      for (int k = 0; k < Count; ++k) v[k] = _mm_shuffle_epi8(g, index[k]);
    } else {
      for (int k = 0; k < Count; ++k) v[k] = _mm_shuffle_epi8(ownLoad16(s + window[k]), index[k]);
    }
  };
  auto put = [&](int64_t r) {
    uint8_t* d = out + r * outStep;
    for (int k = 0; k < Count; ++k) storeBytes<Size>(d + at[k], v[k]);
  };
  int64_t r = 0;
  if (y < 0) {
    build(0);
    for (; r <= -y; ++r) put(r);
  }
  for (; r < h && y + r < fh; ++r) {
    build(y + r);
    put(r);
  }
  for (; r < h; ++r) put(r);
}

template <int... C>
QXV_INLINE void wideRows(const RowPlan& p, int count, int64_t y, int64_t h, int64_t fh,
                         std::integer_sequence<int, C...>) {
  ((count == C + 1 ? replicateRows<C + 1, 16>(p, y, h, fh) : void()), ...);
}

// Replicates the (already moved) area x, y, w x h of a frame fw x fh of
// E-byte elements; rows are byte pointers and byte steps; a row is at most
// kReplicateMaxChunks chunks.
template <int E>
void replicate(const uint8_t* frame, int64_t frameStep, uint8_t* out, int64_t outStep, int64_t x, int64_t y,
               int64_t w, int64_t h, int64_t fw, int64_t fh) {
  const int64_t rowBytes = w * E, frameBytes = fw * E;
  const int count = rowBytes >= 16 ? static_cast<int>((rowBytes + 15) / 16) : 2;
  const int size = rowBytes >= 16 ? 16 : rowBytes >= 8 ? 8 : rowBytes >= 4 ? 4 : rowBytes >= 2 ? 2 : 1;
  RowPlan p;
  p.frame = frame, p.frameStep = frameStep, p.frameBytes = frameBytes;
  p.out = out, p.outStep = outStep;
  p.gathered = frameBytes < 16;
  const int h0 = !p.gathered ? 16 : frameBytes >= 8 ? 8 : frameBytes >= 4 ? 4 : frameBytes >= 2 ? 2 : 1;
  const int delta = p.gathered ? static_cast<int>(2 * h0 - frameBytes) : 0;
  for (int k = 0; k < count; ++k) {
    p.at[k] = k + 1 < count ? int64_t{16} * k : rowBytes - size;
    const int64_t c0 = x + p.at[k] / E;  // frame column of the chunk's first element
    const int64_t firstByte = std::clamp<int64_t>(c0, 0, fw - 1) * E;
    p.window[k] = p.gathered ? 0 : std::min(firstByte, frameBytes - 16);
    const int64_t w0 = p.window[k] / E;  // E divides both candidates
    p.index[k] = chunkIndex<E>(c0 - w0, -w0, fw - 1 - w0, h0, delta);
  }
  switch (size) {
    case 16:
      wideRows(p, count, y, h, fh, std::make_integer_sequence<int, kReplicateMaxChunks>{});
      break;
    case 8:
      replicateRows<2, 8>(p, y, h, fh);
      break;
    case 4:
      replicateRows<2, 4>(p, y, h, fh);
      break;
    case 2:
      replicateRows<2, 2>(p, y, h, fh);
      break;
    default:
      replicateRows<2, 1>(p, y, h, fh);
      break;
  }
}

}  // namespace

template <class T, int N, int Mask>
void ownqxviReplicateEdgesKernel(ownInterpolateKernelArgs<T>* a) {
  constexpr int kE = static_cast<int>(sizeof(T)) * N;
  static_assert(kE == 1 || kE == 2);
  if (static_cast<int64_t>(a->areaWidth) * kE > 16 * kReplicateMaxChunks) {
    ownReplicateEdgesModel<T, N, Mask>(a);
    return;
  }
  int64_t x, y;
  ownMoveReplicationArea<Mask>(a, x, y);
  replicate<kE>(reinterpret_cast<const uint8_t*>(a->src), a->srcStep * int64_t{sizeof(T)},
                reinterpret_cast<uint8_t*>(a->dst), a->dstStep * int64_t{sizeof(T)}, x, y, a->areaWidth,
                a->areaHeight, a->frameWidth, a->frameHeight);
}

namespace {

template <class T, int N, size_t... M>
constexpr std::array<ownReplicateEdgesKernel<T>*, 16> replicationTable(std::index_sequence<M...>) {
  return {{(M == 0 ? &ownqxviEmpty<ownInterpolateKernelArgs<T>*> : &ownqxviReplicateEdgesKernel<T, N, M>)...}};
}

}  // namespace

constexpr std::array<ownReplicateEdgesKernel<uint8_t>*, 16> EdgeReplicateTable_8u =
    replicationTable<uint8_t, 1>(std::make_index_sequence<16>{});
constexpr std::array<ownReplicateEdgesKernel<uint16_t>*, 16> EdgeReplicateTable_16u =
    replicationTable<uint16_t, 1>(std::make_index_sequence<16>{});
constexpr std::array<ownReplicateEdgesKernel<uint8_t>*, 16> EdgeReplicateTable_8u_C2 =
    replicationTable<uint8_t, 2>(std::make_index_sequence<16>{});

int ownqxviReplicateEdges_8u(int mask, InterpolateKernelArgs_H264* args) {
  EdgeReplicateTable_8u[mask & 15](args);
  return 0;
}

int ownqxviReplicateEdges_16u(int mask, InterpolateKernelArgs16_H264* args) {
  EdgeReplicateTable_16u[mask & 15](args);
  return 0;
}

int ownqxviReplicateEdges_8u_C2(int mask, InterpolateKernelArgs_H264* args) {
  EdgeReplicateTable_8u_C2[mask & 15](args);
  return 0;
}
