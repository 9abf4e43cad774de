// MPEG-4 quantisation specifications placed in caller memory.
//
// An object starts at the first multiple of 16 at or after the caller's
// pointer (ownQuantSpecPlace); the size queries include 16 bytes of slack.
// Forward objects hold 396 bytes, inverse objects 140, in the field order
// below; the tag is a little-endian u32 at the end. Without a matrix,
// `matrix` and `recip` are not written. Readers take the caller's pointer,
// re-derive the address and accept only their own tag on an object whose
// bitsPerPixel lies in 4..12 and whose hasMatrix is 0 or 1; a forward reader
// reads the tag at the forward layout's offset, so whatever it is given must
// span the forward size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/common.h"

struct ownQuantFwdLayout {
  uint16_t matrix[64];  // floor(w / 2) up to 8 bits per sample, w from 9
  uint8_t recip[256];   // u16[64]: 65535 for w 1, else floor(65536 / w) + 1; or f32[64]: 1 / w
  int32_t bitsPerPixel;
  int32_t hasMatrix;
  uint32_t tag;
};
struct ownQuantInvLayout {
  uint16_t matrix[64];  // w
  int32_t bitsPerPixel;
  int32_t hasMatrix;
  uint32_t tag;
};
static_assert(sizeof(ownQuantFwdLayout) == 396 && offsetof(ownQuantFwdLayout, tag) == 392);
static_assert(sizeof(ownQuantInvLayout) == 140 && offsetof(ownQuantInvLayout, tag) == 136);

constexpr int32_t kQuantFwdSpecSize_MPEG4 = 396 + 16;
constexpr int32_t kQuantInvSpecSize_MPEG4 = 140 + 16;

// Tags: the four bytes "UAMC", "TAMC", "SAMC", "RAMC" read as little-endian u32.
constexpr uint32_t kQuantTagFwdInter = 0x434D4155u;
constexpr uint32_t kQuantTagFwdIntra = 0x434D4154u;
constexpr uint32_t kQuantTagInvInter = 0x434D4153u;
constexpr uint32_t kQuantTagInvIntra = 0x434D4152u;

// Bit depths of a valid specification.
constexpr bool ownQuantBitDepthValid_MPEG4(int32_t bitsPerPixel) { return bitsPerPixel >= 4 && bitsPerPixel <= 12; }

// The aligned object address of a caller pointer.
constexpr uintptr_t ownQuantSpecAddress(uintptr_t p) { return (p + 15) & ~uintptr_t{15}; }
template <class L, class P>
QXV_INLINE auto* ownQuantSpecPlace(P* p) {
  using B = std::conditional_t<std::is_const_v<P>, const L, L>;
  return reinterpret_cast<B*>(ownQuantSpecAddress(reinterpret_cast<uintptr_t>(p)));
}

// The object behind pSpec when it carries `tag` and valid fields, else null.
template <class L>
QXV_INLINE const L* ownQuantSpecOf(const void* pSpec, uint32_t tag) {
  const L* s = ownQuantSpecPlace<L>(pSpec);
  uint32_t t;
  std::memcpy(&t, reinterpret_cast<const uint8_t*>(s) + offsetof(L, tag), sizeof t);
  if (t != tag || !ownQuantBitDepthValid_MPEG4(s->bitsPerPixel) || (s->hasMatrix != 0 && s->hasMatrix != 1))
    return nullptr;
  return s;
}
