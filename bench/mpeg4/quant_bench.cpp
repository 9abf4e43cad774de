// MPEG-4 and H.263 quantiser kernels beside their scalar twins. Every call
// starts from a fresh copy of one block of plausible coefficients or levels
// (the kernels work in place). No linkable peer has the same meaning: the
// open decoders' dequantisers and quantisers are reached only through their
// encoder or decoder contexts.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mpeg4/h263_quant.h"
#include "mpeg4/mpeg4_quant.h"
#include "mpeg4/quant_spec.h"
#include "support/registry.h"

namespace {

using qxvbench::Entry;
using qxvbench::loop;

// Coefficients (up to +-900) or levels (up to +-12), half of them zero.
struct Block {
  // src stays unchanged after construction; runners copy it to work before each call, so the
  // kernel does not meet its own output as input.
  alignas(16) int16_t src[64];
  alignas(16) int16_t work[64];
  explicit Block(int mag) {
    uint32_t s = 12345;
    for (int i = 0; i < 64; ++i) {
      s = s * 1103515245u + 12345u;
      // Maps to -mag..mag: with mag 12, a remainder of 7 out of 0..24 gives -5.
      const int v = static_cast<int>((s >> 16) % (2 * mag + 1)) - mag;
      // The first nine positions keep their values, and after them the odd ones, 9 to 63, become
      // zero: 28 forced zeros and 36 drawn values. The generator advances either way.
      src[i] = static_cast<int16_t>(i % 2 && i > 8 ? 0 : v);
    }
  }
};

// A specification's matrix and reciprocals for weights 8..71.
struct Spec {
  // The 16 spare bytes leave room to place the layout at an aligned address inside the buffer.
  alignas(16) uint8_t mem[412 + 16];
  // Points into this object's own mem, so a copied Spec would still refer to the original; the
  // runners therefore share one through a shared_ptr.
  const ownQuantFwdLayout* fwd;
  explicit Spec(int bpp) {
    uint8_t w[64];
    for (int i = 0; i < 64; ++i) w[i] = static_cast<uint8_t>(8 + i);
    // The one specification built here serves both the inter and the intra matrix kernels.
    qxviQuantInterInit_MPEG4(w, mem, bpp);
    fwd = ownQuantSpecPlace<ownQuantFwdLayout>(static_cast<const void*>(mem));
  }
};

qxvbench::Runner fwdMpeg4(ownQuantFwd_MPEG4Kernel* k, bool matrix, int bpp, int qp) {
  // The runner's copies of the shared pointers keep the data alive after this function returns,
  // and allow writes to work although the lambda's own members are const.
  auto b = std::make_shared<Block>(900);
  auto s = std::make_shared<Spec>(bpp);
  return loop([=] {
    // The copy is part of the repeated body, so its cost is included equally for SIMD and scalar.
    std::memcpy(b->work, b->src, sizeof b->work);
    // Flat kernels get null for both tables, and the matrix kernels get both.
    benchmark::DoNotOptimize(k(b->work, matrix ? s->fwd->matrix : nullptr, matrix ? s->fwd->recip : nullptr, bpp, qp));
  });
}
qxvbench::Runner invFlat(ownQuantInvFlat_MPEG4Kernel* k, int qp) {
  // A dequantiser takes levels, so the magnitude is 12 here, against 900 for the coefficients of
  // the forward kernels.
  auto b = std::make_shared<Block>(12);
  return loop([=] {
    std::memcpy(b->work, b->src, sizeof b->work);
    k(b->work, 63, qp, CoefClampRows_MPEG4[12].v);
  });
}
qxvbench::Runner invMatrix(ownQuantInvMatrix_MPEG4Kernel* k, int qp) {
  auto b = std::make_shared<Block>(12);
  // The bit depth of 12 matches the clamp row chosen in the call below.
  auto s = std::make_shared<Spec>(12);
  return loop([=] {
    std::memcpy(b->work, b->src, sizeof b->work);
    benchmark::DoNotOptimize(k(b->work, 63, s->fwd->matrix, qp, CoefClampRows_MPEG4[12].v));
  });
}
qxvbench::Runner fwdH263(ownQuantFwd_H263Kernel* k, int qp) {
  auto b = std::make_shared<Block>(900);
  return loop([=] {
    std::memcpy(b->work, b->src, sizeof b->work);
    benchmark::DoNotOptimize(k(b->work, qp));
  });
}
qxvbench::Runner invH263(ownQuantInv_H263Kernel* k, int qp) {
  auto b = std::make_shared<Block>(12);
  return loop([=] {
    std::memcpy(b->work, b->src, sizeof b->work);
    k(b->work, 63, qp);
  });
}

std::vector<Entry> mpeg4Entries() {
  struct F {
    const char* name;
    ownQuantFwd_MPEG4Kernel *simd, *scalar;
    bool matrix;
  };
  const F fwd[] = {
      {"QuantInterFlat_MPEG4", ownqxviQuantInterFlat_MPEG4, ownqxviQuantInterFlat_MPEG4_scalar, false},
      {"QuantIntraFlat_MPEG4", ownqxviQuantIntraFlat_MPEG4, ownqxviQuantIntraFlat_MPEG4_scalar, false},
      {"QuantInterMatrix_MPEG4", ownqxviQuantInterMatrix_MPEG4, ownqxviQuantInterMatrix_MPEG4_scalar, true},
      {"QuantIntraMatrix_MPEG4", ownqxviQuantIntraMatrix_MPEG4, ownqxviQuantIntraMatrix_MPEG4_scalar, true},
  };
  std::vector<Entry> e;
  // Four kernels at two bit depths give 8 entries, named like QuantInterFlat_MPEG4/8bit.
  for (const F& f : fwd)
    for (const int bpp : {8, 10}) {
      const std::string c = bpp == 8 ? "/8bit" : "/10bit-float";
      e.push_back({f.name + c, fwdMpeg4(f.simd, f.matrix, bpp, 10), fwdMpeg4(f.scalar, f.matrix, bpp, 10)});
    }
  for (const int qp : {5, 20})
    e.push_back({"QuantInvFlat_MPEG4/QP" + std::to_string(qp), invFlat(ownqxviQuantInvFlat_MPEG4, qp),
                 invFlat(ownqxviQuantInvFlat_MPEG4_scalar, qp)});
  // The two QPs differ in product size. The largest weight at a position not forced to zero is 70,
  // so level 12 gives 12 * 70 * 10 = 8400, which fits 16 bits, but 168000 at QP 200, which does
  // not.
  for (const int qp : {10, 200}) {
    e.push_back({"QuantInvInterMatrix_MPEG4/QP" + std::to_string(qp), invMatrix(ownqxviQuantInvInterMatrix_MPEG4, qp),
                 invMatrix(ownqxviQuantInvInterMatrix_MPEG4_scalar, qp)});
    e.push_back({"QuantInvIntraMatrix_MPEG4/QP" + std::to_string(qp), invMatrix(ownqxviQuantInvIntraMatrix_MPEG4, qp),
                 invMatrix(ownqxviQuantInvIntraMatrix_MPEG4_scalar, qp)});
  }
  return e;
}

// The local tables pair each kernel with its scalar twin. Forward and inverse need separate ones
// because their function types differ, and the inverse type also takes the last index, 63.
std::vector<Entry> h263Entries() {
  struct F {
    const char* name;
    ownQuantFwd_H263Kernel *simd, *scalar;
  };
  const F fwd[] = {
      {"QuantInterClamp_H263", ownqxviQuantInterClamp_H263, ownqxviQuantInterClamp_H263_scalar},
      {"QuantInter_H263", ownqxviQuantInter_H263, ownqxviQuantInter_H263_scalar},
      {"QuantIntraClamp_H263", ownqxviQuantIntraClamp_H263, ownqxviQuantIntraClamp_H263_scalar},
      {"QuantIntra_H263", ownqxviQuantIntra_H263, ownqxviQuantIntra_H263_scalar},
      {"QuantIntraAdvClamp_H263", ownqxviQuantIntraAdvClamp_H263, ownqxviQuantIntraAdvClamp_H263_scalar},
      {"QuantIntraAdv_H263", ownqxviQuantIntraAdv_H263, ownqxviQuantIntraAdv_H263_scalar},
  };
  struct I {
    const char* name;
    ownQuantInv_H263Kernel *simd, *scalar;
  };
  const I inv[] = {
      {"QuantInv_H263", ownqxviQuantInv_H263, ownqxviQuantInv_H263_scalar},
      {"QuantInvNoClamp_H263", ownqxviQuantInvNoClamp_H263, ownqxviQuantInvNoClamp_H263_scalar},
      {"QuantInvIntraAdv_H263", ownqxviQuantInvIntraAdv_H263, ownqxviQuantInvIntraAdv_H263_scalar},
  };
  std::vector<Entry> e;
  // Forward and inverse entries all use QP 6, so their timings refer to the same quantiser.
  for (const F& f : fwd) e.push_back({f.name, fwdH263(f.simd, 6), fwdH263(f.scalar, 6)});
  for (const I& f : inv) e.push_back({f.name, invH263(f.simd, 6), invH263(f.scalar, 6)});
  return e;
}

// Initialising this constant builds and registers both families at start-up; the sum just joins
// the two calls.
const int kRegistered = qxvbench::family("MPEG-4 quantisation", mpeg4Entries()) +
                        qxvbench::family("H.263 quantisation", h263Entries());

}  // namespace
