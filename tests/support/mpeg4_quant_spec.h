// Caller memory for one MPEG-4 quantisation specification: forward-sized
// (412 bytes, enough for either layout), the object placed `shift` bytes
// past a 16-byte boundary.
#pragma once

#include <cstdint>
#include <vector>

#include "qxvmd.h"

namespace qxvtest {

enum class QuantKind { FwdInter, FwdIntra, InvInter, InvIntra };

class QuantSpecMemory {
 public:
  explicit QuantSpecMemory(int shift = 5) : bytes_(412 + 32, 0xCD), shift_(shift) {}
  void* p() {
    const uintptr_t a = (reinterpret_cast<uintptr_t>(bytes_.data()) + 15) & ~uintptr_t{15};
    return reinterpret_cast<uint8_t*>(a) + shift_;
  }
  const qxvQuantFwdSpec* fwd() { return static_cast<const qxvQuantFwdSpec*>(p()); }
  const qxvQuantInvSpec* inv() { return static_cast<const qxvQuantInvSpec*>(p()); }
  // Initialises the kind's object; returns the status.
  qxvStatus init(QuantKind kind, const uint8_t* matrix, int bpp) {
    switch (kind) {
      case QuantKind::FwdInter: return qxviQuantInterInit_MPEG4(matrix, p(), bpp);
      case QuantKind::FwdIntra: return qxviQuantIntraInit_MPEG4(matrix, p(), bpp);
      case QuantKind::InvInter: return qxviQuantInvInterInit_MPEG4(matrix, p(), bpp);
      case QuantKind::InvIntra: return qxviQuantInvIntraInit_MPEG4(matrix, p(), bpp);
    }
    return qxvStatusInvalidArgument;
  }

 private:
  std::vector<uint8_t> bytes_;
  int shift_;
};

}  // namespace qxvtest
