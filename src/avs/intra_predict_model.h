// The one scalar model of the AVS 8x8 intra predictors (intra_predict.h):
// the extended references T[-1..18] and L[-1..18], then each mode.
#pragma once

#include <cstdint>

#include "core/arith.h"
#include "core/block_model.h"
#include "core/common.h"

namespace ownavs {

constexpr uint32_t kLeftOff = 1, kTopOff = 4, kTopRightOff = 32, kBottomLeftOff = 64;

// r[i + 1] = T[i] (or L[i]), i = -1..18.
struct ownAvsRefs {
  int t[20];
  int l[20];
};

QXV_INLINE const uint8_t* sampleAt(const uint8_t* p, int32_t step, int x, int y) { return ownRowPtr(p, step, y) + x; }

// The top references (needs bit 2 clear); the corner only when the left is
// available, the top-right only when bit 5 is clear.
QXV_INLINE void buildTop(const uint8_t* p, int32_t step, uint32_t f, int t[20]) {
  const uint8_t* top = sampleAt(p, step, 0, -1);
  for (int i = 0; i < 8; ++i) t[i + 1] = top[i];
  for (int i = 8; i < 16; ++i) t[i + 1] = (f & kTopRightOff) ? t[8] : top[i];
  for (int i = 16; i < 19; ++i) t[i + 1] = t[16];
  t[0] = (f & kLeftOff) ? t[1] : top[-1];
}
QXV_INLINE void buildLeft(const uint8_t* p, int32_t step, uint32_t f, int l[20]) {
  for (int i = 0; i < 8; ++i) l[i + 1] = *sampleAt(p, step, -1, i);
  for (int i = 8; i < 16; ++i) l[i + 1] = (f & kBottomLeftOff) ? l[8] : *sampleAt(p, step, -1, i);
  for (int i = 16; i < 19; ++i) l[i + 1] = l[16];
  l[0] = (f & kTopOff) ? l[1] : *sampleAt(p, step, -1, -1);
}
// Both reference arrays, for the modes that need the top and the left
// (false, reading nothing, when either is unavailable).
QXV_INLINE bool buildBoth(const uint8_t* p, int32_t step, uint32_t f, int t[20], int l[20]) {
  if (f & (kTopOff | kLeftOff)) return false;
  buildTop(p, step, f, t);
  buildLeft(p, step, f, l);
  return true;
}
// Filtered reference at i (0..17): (r[i-1] + 2 r[i] + r[i+1] + 2) >> 2.
QXV_INLINE int filt(const int r[20], int i) { return (r[i] + 2 * r[i + 1] + r[i + 2] + 2) >> 2; }

template <class F>
QXV_INLINE void writeBlock(uint8_t* p, int32_t step, F f) {
  for (int y = 0; y < 8; ++y) {
    uint8_t* row = ownRowPtr(p, step, y);
    for (int x = 0; x < 8; ++x) row[x] = static_cast<uint8_t>(f(x, y));
  }
}

QXV_INLINE int32_t vertical(uint8_t* p, int32_t step, uint32_t f) {
  if (f & kTopOff) return 0;
  const uint8_t* top = sampleAt(p, step, 0, -1);
  uint8_t v[8];
  for (int x = 0; x < 8; ++x) v[x] = top[x];
  writeBlock(p, step, [&](int x, int) { return v[x]; });
  return 1;
}
QXV_INLINE int32_t horizontal(uint8_t* p, int32_t step, uint32_t f) {
  if (f & kLeftOff) return 0;
  uint8_t v[8];
  for (int y = 0; y < 8; ++y) v[y] = *sampleAt(p, step, -1, y);
  writeBlock(p, step, [&](int, int y) { return v[y]; });
  return 1;
}
QXV_INLINE int32_t dc(uint8_t* p, int32_t step, uint32_t f) {
  const bool hasTop = !(f & kTopOff), hasLeft = !(f & kLeftOff);
  int ft[8] = {}, fl[8] = {};
  if (hasTop) {
    int t[20];
    buildTop(p, step, f, t);
    for (int x = 0; x < 8; ++x) ft[x] = filt(t, x);
  }
  if (hasLeft) {
    int l[20];
    buildLeft(p, step, f, l);
    for (int y = 0; y < 8; ++y) fl[y] = filt(l, y);
  }
  writeBlock(p, step, [&](int x, int y) {
    if (hasTop && hasLeft) return (ft[x] + fl[y]) >> 1;
    if (hasTop) return ft[x];
    if (hasLeft) return fl[y];
    return 128;
  });
  return 1;
}
QXV_INLINE int32_t downLeft(uint8_t* p, int32_t step, uint32_t f) {
  int t[20], l[20];
  if (!buildBoth(p, step, f, t, l)) return 0;
  int d[15];
  for (int k = 0; k < 15; ++k) d[k] = (filt(t, k + 1) + filt(l, k + 1)) >> 1;
  writeBlock(p, step, [&](int x, int y) { return d[x + y]; });
  return 1;
}
QXV_INLINE int32_t downRight(uint8_t* p, int32_t step, uint32_t f) {
  int t[20], l[20];
  if (!buildBoth(p, step, f, t, l)) return 0;
  int fd[15];  // fd[k + 7] = F[k]
  fd[7] = (l[1] + 2 * t[0] + t[1] + 2) >> 2;
  for (int k = 1; k < 8; ++k) {
    fd[7 + k] = filt(t, k - 1);
    fd[7 - k] = filt(l, k - 1);
  }
  writeBlock(p, step, [&](int x, int y) { return fd[7 + x - y]; });
  return 1;
}
// The plane parameters a, b, c from the reference arrays (corner at index 0).
QXV_INLINE void planeParams(const int t[20], const int l[20], int& a, int& b, int& c) {
  int ih = 0, iv = 0;
  for (int i = 1; i <= 4; ++i) {
    ih += i * (t[4 + i] - t[4 - i]);
    iv += i * (l[4 + i] - l[4 - i]);
  }
  a = 16 * (t[8] + l[8]);
  b = (17 * ih + 16) >> 5;
  c = (17 * iv + 16) >> 5;
}
QXV_INLINE int32_t plane(uint8_t* p, int32_t step, uint32_t f) {
  int t[20], l[20];
  if (!buildBoth(p, step, f, t, l)) return 0;
  int a, b, c;
  planeParams(t, l, a, b, c);
  writeBlock(p, step, [&](int x, int y) { return ownClampU8((a + (x - 3) * b + (y - 3) * c + 16) >> 5); });
  return 1;
}
QXV_INLINE int32_t fill128(uint8_t* p, int32_t step, uint32_t) {
  writeBlock(p, step, [](int, int) { return 128; });
  return 1;
}

}  // namespace ownavs
