// VC-1 inverse quantisation with the non-zero extent (separate-destination
// exports, every block size and rule) and forward quantisation in place
// (every block size and rule at a step of each variant: 6 multiplies, 7 takes
// the wide multiplier, 8 is a power of two), beside their scalar twins.
// There is no peer of the same meaning: FFmpeg's VC-1 dequantisation is
// inline in its block decoder (static, not linkable), it reports no
// non-zero extent, and FFmpeg has no VC-1 encoder. Blocks are 64-byte
// aligned with a 32-byte step; the kernels have no data-dependent branch.
#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/registry.h"
#include "vc1/quant_fwd.h"
#include "vc1/quant_inv.h"

namespace {

constexpr int kStep = 32;  // bytes

struct Blocks {
  Blocks() {
    uint32_t x = 91;
    auto next = [&x] { return static_cast<int16_t>((x = x * 1103515245u + 12345u) >> 22) - 512; };
    for (int16_t& v : src) v = next() / 16;
    for (int16_t& v : coeffs) v = next() * 8;
  }
  alignas(64) int16_t src[8 * kStep / 2];
  alignas(64) int16_t dst[8 * kStep / 2];
  alignas(64) int16_t coeffs[8 * kStep / 2];
  qxvRegionSize nz{};
};

Blocks& blocks() {
  static Blocks b;
  return b;
}

struct Size {
  int w, h;
  bool intra;
};
constexpr Size kSizes[] = {{4, 4, false}, {8, 4, false}, {4, 8, false}, {8, 8, false}, {8, 8, true}};

std::string sizeName(const Size& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

std::vector<qxvbench::Entry> inverseEntries() {
  std::vector<qxvbench::Entry> list;
  for (bool nonuniform : {true, false})
    for (const Size& s : kSizes) {
      const std::string name = std::string("QuantInv") + (s.intra ? "Intra" : "Inter") +
                               (nonuniform ? "Nonuniform" : "Uniform") + "/" + sizeName(s);
      ownQuantInvKernel* twin =
          s.intra ? (nonuniform ? ownqxviQuantInvIntraNonuniform_VC1_scalar : ownqxviQuantInvIntraUniform_VC1_scalar)
                  : (nonuniform ? QuantInvInterNonuniformTable_VC1_scalar
                                : QuantInvInterUniformTable_VC1_scalar)[ownQuantInvInterSlot(s.w, s.h)];
      const qxvRegionSize bs{s.w, s.h};
      list.push_back({name, qxvbench::loop([=] {
                        Blocks& b = blocks();
                        if (s.intra)
                          (nonuniform ? qxviQuantInvIntraNonuniform_VC1_16s_C1R
                                      : qxviQuantInvIntraUniform_VC1_16s_C1R)(b.src, kStep, b.dst, kStep, 9, &b.nz);
                        else
                          (nonuniform ? qxviQuantInvInterNonuniform_VC1_16s_C1R
                                      : qxviQuantInvInterUniform_VC1_16s_C1R)(b.src, kStep, b.dst, kStep, 9, bs,
                                                                               &b.nz);
                      }),
                      qxvbench::loop([=] {
                        Blocks& b = blocks();
                        twin(b.src, kStep, b.dst, kStep, 9, &b.nz);
                      })});
    }
  return list;
}

std::vector<qxvbench::Entry> forwardEntries() {
  std::vector<qxvbench::Entry> list;
  for (bool nonuniform : {true, false})
    for (const Size& s : kSizes)
      for (int dq : {6, 7, 8}) {
        const std::string name = std::string("Quant") + (s.intra ? "Intra" : "Inter") +
                                 (nonuniform ? "Nonuniform" : "Uniform") + "/" + sizeName(s) + "/dq" +
                                 std::to_string(dq);
        const int v = QuantVariant_VC1[dq];
        const int32_t k = nonuniform ? dq : dq - 2;
        ownQuantFwdKernel* twin =
            s.intra ? (nonuniform ? QuantIntraNonuniformTable_VC1_scalar : QuantIntraUniformTable_VC1_scalar)[v]
                    : (nonuniform ? QuantInterNonuniformTable_VC1_scalar
                                  : QuantInterUniformTable_VC1_scalar)[ownQuantFwdInterSlot(s.w, s.h, v)];
        const qxvRegionSize bs{s.w, s.h};
        list.push_back({name, qxvbench::loop([=] {
                          Blocks& b = blocks();
                          if (s.intra)
                            (nonuniform ? qxviQuantIntraNonuniform_VC1_16s_C1IR
                                        : qxviQuantIntraUniform_VC1_16s_C1IR)(b.coeffs, kStep, dq);
                          else
                            (nonuniform ? qxviQuantInterNonuniform_VC1_16s_C1IR
                                        : qxviQuantInterUniform_VC1_16s_C1IR)(b.coeffs, kStep, dq, bs);
                        }),
                        qxvbench::loop([=] {
                          Blocks& b = blocks();
                          twin(b.coeffs, kStep, k);
                        })});
      }
  return list;
}

const int kRegistered = [] {
  qxvbench::family("VC-1 inverse quantisation (no peer of the same meaning)", inverseEntries());
  return qxvbench::family("VC-1 forward quantisation (no peer of the same meaning)", forwardEntries());
}();

}  // namespace
