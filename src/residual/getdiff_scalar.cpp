// Scalar twins of the SIMD residual tables, same slots, from the model with
// the SIMD lanes' arithmetic (so they agree for every roundControl), and the
// scalar kernel sets.
#include "residual/getdiff.h"
#include "residual/getdiff_model.h"

namespace {

// The table twins below all take their rounding from here, while the kernel sets hand roundControl
// over whole as OwnMCRoundWhole. That choice, paired with OwnDiffSat16 or OwnDiffWrap, is the only
// arithmetic difference between the two families.
QXV_INLINE OwnMCRoundLane16 lanes(int32_t roundControl) { return OwnMCRoundLane16::of(roundControl); }

// One reference, one channel; the kernels without predictor output ignore
// pPredictor.
template <int W>
struct Twin {
  // Nested so that Twin<W>::K, with the width already bound, can be passed as a template argument
  // to the slot picker, which then supplies H, Pos and WithPred.
  template <int H, int Pos, bool WithPred>
  struct K {
    static void run(const uint8_t* pRef, ptrdiff_t refStep, const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiff,
                    ptrdiff_t diffStep, int16_t* pPred, ptrdiff_t predStep, int32_t roundControl) {
      // WithPred is fixed per instantiation, so a false value gives the model a constant null and
      // predStep goes unused. With WithPred true the model still tests pPred, and a null pointer
      // leaves only the residual written.
      ownModelGetDiff<W>(OwnMCRef<Pos, 1>{pRef, refStep}, pCur, curStep, OwnDiffPlane{pDiff, diffStep},
                         WithPred ? pPred : nullptr, predStep, H, lanes(roundControl), OwnDiffSat16{});
    }
  };
};

template <int H, int Pos>
struct TwinC2P2 {
  static void run(const uint8_t* pRef, ptrdiff_t refStep, const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiffU,
                  ptrdiff_t diffStepU, int16_t* pDiffV, ptrdiff_t diffStepV, int32_t roundControl) {
    // The width counts source bytes, not chroma samples: 16 interleaved bytes give 8 U and 8 V
    // values per row. Byte 5, for example, is odd and lands in pDiffV at column 2. The null and 0
    // turn off the prediction output, for which this signature has no parameter.
    ownModelGetDiff<16>(OwnMCRef<Pos, 2>{pRef, refStep}, pCur, curStep,
                        OwnDiffPlanesUV{pDiffU, diffStepU, pDiffV, diffStepV}, nullptr, 0, H, lanes(roundControl),
                        OwnDiffSat16{});
  }
};

template <int W>
struct TwinB {
  template <int H, int F, int B>
  struct K {
    static void run(const uint8_t* pRefF, ptrdiff_t refStepF, const uint8_t* pRefB, ptrdiff_t refStepB,
                    const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiff, ptrdiff_t diffStep, int32_t roundControl) {
      // Both predictions use the same rounding and are complete before they are averaged. With a
      // current byte of 10 and predictions 3 and 4, the average is (3 + 4 + 1) >> 1 = 4 and the
      // residual is 6.
      ownModelGetDiffB<W>(OwnMCRef<F, 1>{pRefF, refStepF}, OwnMCRef<B, 1>{pRefB, refStepB}, pCur, curStep,
                          OwnDiffPlane{pDiff, diffStep}, H, lanes(roundControl), OwnDiffSat16{});
    }
  };
};

template <int H, int F, int B>
struct TwinBC2P2 {
  static void run(const uint8_t* pRefF, ptrdiff_t refStepF, const uint8_t* pRefB, ptrdiff_t refStepB,
                  const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiffU, ptrdiff_t diffStepU, int16_t* pDiffV,
                  ptrdiff_t diffStepV, int32_t roundControl) {
    ownModelGetDiffB<16>(OwnMCRef<F, 2>{pRefF, refStepF}, OwnMCRef<B, 2>{pRefB, refStepB}, pCur, curStep,
                         OwnDiffPlanesUV{pDiffU, diffStepU, pDiffV, diffStepV}, H, lanes(roundControl), OwnDiffSat16{});
  }
};

}  // namespace

void ownqxviGetDiff4x4_8u16s_scalar(const uint8_t* pCur, ptrdiff_t curStep, const uint8_t* pPred, ptrdiff_t predStep,
                                    int16_t* pDiff, ptrdiff_t diffStep) {
  // pPred is an input here: it takes the place of the reference block, and the null further on is
  // the model's prediction output, so only pDiff is written. The rounding is constant because the
  // signature has no roundControl.
  ownModelGetDiff<4>(OwnMCRef<kMCPosFF, 1>{pPred, predStep}, pCur, curStep, OwnDiffPlane{pDiff, diffStep}, nullptr, 0,
                     4, OwnMCRoundBits{0, 0}, OwnDiffSat16{});
}

// In these definitions the table name gives width then rows: the width goes to the twin, the rows
// to the picker. constinit makes the compiler reject a table that would need run-time
// initialization, so the pointers are in place before any dynamic initializer runs.
constinit const std::array<ownGetDiffKernelB*, 16> GetDiffTable_16x16B_scalar =
    ownGetDiffTable<OwnGetDiffPickB<TwinB<16>::K, 16>, 16>();
constinit const std::array<ownGetDiffKernelB*, 16> GetDiffTable_16x8B_scalar =
    ownGetDiffTable<OwnGetDiffPickB<TwinB<16>::K, 8>, 16>();
constinit const std::array<ownGetDiffKernelB*, 16> GetDiffTable_8x16B_scalar =
    ownGetDiffTable<OwnGetDiffPickB<TwinB<8>::K, 16>, 16>();
constinit const std::array<ownGetDiffKernelB*, 16> GetDiffTable_8x8B_scalar =
    ownGetDiffTable<OwnGetDiffPickB<TwinB<8>::K, 8>, 16>();
constinit const std::array<ownGetDiffKernelB*, 16> GetDiffTable_8x4B_scalar =
    ownGetDiffTable<OwnGetDiffPickB<TwinB<8>::K, 4>, 16>();
// The 8 in the name is the width of each chroma plane; TwinBC2P2 itself fixes the row at 16 source
// bytes, so only the row count is passed.
constinit const std::array<ownGetDiffKernelBC2P2*, 16> GetDiffTable_8x8B_C2P2_scalar =
    ownGetDiffTable<OwnGetDiffPickB<TwinBC2P2, 8>, 16>();
constinit const std::array<ownGetDiffKernelBC2P2*, 16> GetDiffTable_8x4B_C2P2_scalar =
    ownGetDiffTable<OwnGetDiffPickB<TwinBC2P2, 4>, 16>();
constinit const std::array<ownGetDiffKernel*, 16> GetDiffTable_16x16_scalar =
    ownGetDiffTable<OwnGetDiffPick<Twin<16>::K, 16>, 16>();
constinit const std::array<ownGetDiffKernel*, 16> GetDiffTable_16x8_scalar =
    ownGetDiffTable<OwnGetDiffPick<Twin<16>::K, 8>, 16>();
constinit const std::array<ownGetDiffKernel*, 16> GetDiffTable_8x16_scalar =
    ownGetDiffTable<OwnGetDiffPick<Twin<8>::K, 16>, 16>();
constinit const std::array<ownGetDiffKernel*, 16> GetDiffTable_8x8_scalar =
    ownGetDiffTable<OwnGetDiffPick<Twin<8>::K, 8>, 16>();
constinit const std::array<ownGetDiffKernel*, 16> GetDiffTable_8x4_scalar =
    ownGetDiffTable<OwnGetDiffPick<Twin<8>::K, 4>, 16>();
// Four slots are enough because, once the rows are fixed, Pos is the only parameter left to
// TwinC2P2.
constinit const std::array<ownGetDiffKernelC2P2*, 4> GetDiffTable_8x8_C2P2_scalar =
    ownGetDiffTable<OwnGetDiffPickC2P2<TwinC2P2, 8>, 4>();
constinit const std::array<ownGetDiffKernelC2P2*, 4> GetDiffTable_8x4_C2P2_scalar =
    ownGetDiffTable<OwnGetDiffPickC2P2<TwinC2P2, 4>, 4>();

// ---------------------------------------------------------------------------
// The residual-formation scalar kernel sets, which no export selects: the
// model with roundControl whole (32-bit sums wrapping, quotients truncated
// toward zero) and the low 16 bits of each value stored. For roundControl
// 0 and 1 every kernel writes what the SIMD kernel of the matching slot
// writes.

namespace {

template <int W, int H, int F, int B>
struct SetB {
  static void run(const uint8_t* pRefF, ptrdiff_t refStepF, const uint8_t* pRefB, ptrdiff_t refStepB,
                  const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiff, ptrdiff_t diffStep, int32_t roundControl) {
    // OwnDiffWrap forms the residual without a separate average: for a current byte of 10 and
    // predictions 3 and 4 it takes (20 - 3 - 4) >> 1 = 6, the same as the twins' rounded-up
    // average gives.
    ownModelGetDiffB<W>(OwnMCRef<F, 1>{pRefF, refStepF}, OwnMCRef<B, 1>{pRefB, refStepB}, pCur, curStep,
                        OwnDiffPlane{pDiff, diffStep}, H, OwnMCRoundWhole{roundControl}, OwnDiffWrap{});
  }
};

// Writes the prediction when pPredictor is not null.
template <int W, int H, int Pos>
struct Set {
  static void run(const uint8_t* pRef, ptrdiff_t refStep, const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiff,
                  ptrdiff_t diffStep, int16_t* pPredictor, ptrdiff_t predictorStep, int32_t roundControl) {
    // pPredictor goes through unchanged and its null test decides at run time, so one
    // instantiation per position serves with and without prediction output, unlike Twin with its
    // WithPred parameter.
    ownModelGetDiff<W>(OwnMCRef<Pos, 1>{pRef, refStep}, pCur, curStep, OwnDiffPlane{pDiff, diffStep}, pPredictor,
                       predictorStep, H, OwnMCRoundWhole{roundControl}, OwnDiffWrap{});
  }
};

template <int H, int Pos>
struct SetC2P2 {
  static void run(const uint8_t* pRef, ptrdiff_t refStep, const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiffU,
                  ptrdiff_t diffStepU, int16_t* pDiffV, ptrdiff_t diffStepV, int32_t roundControl) {
    ownModelGetDiff<16>(OwnMCRef<Pos, 2>{pRef, refStep}, pCur, curStep,
                        OwnDiffPlanesUV{pDiffU, diffStepU, pDiffV, diffStepV}, nullptr, 0, H,
                        OwnMCRoundWhole{roundControl}, OwnDiffWrap{});
  }
};

template <int H, int F, int B>
struct SetBC2P2 {
  static void run(const uint8_t* pRefF, ptrdiff_t refStepF, const uint8_t* pRefB, ptrdiff_t refStepB,
                  const uint8_t* pCur, ptrdiff_t curStep, int16_t* pDiffU, ptrdiff_t diffStepU, int16_t* pDiffV,
                  ptrdiff_t diffStepV, int32_t roundControl) {
    ownModelGetDiffB<16>(OwnMCRef<F, 2>{pRefF, refStepF}, OwnMCRef<B, 2>{pRefB, refStepB}, pCur, curStep,
                         OwnDiffPlanesUV{pDiffU, diffStepU, pDiffV, diffStepV}, H, OwnMCRoundWhole{roundControl},
                         OwnDiffWrap{});
  }
};

// Slots 0-15: the pair F + 4B; 16 + 4M .. 16 + 4M + 3: position M.
template <int W, int H>
struct PickSet {
  // Each slot fills exactly one of the two pointers, so a caller must pick the member by slot
  // range. Slot 6 = 2 + 4 * 1 is the pair F 2, B 1; slots 20 to 23 all hold the same function, for
  // position 1. The if constexpr keeps the unused branch from being instantiated with a slot
  // outside its range.
  template <int S>
  static constexpr OwnGetDiffScalarSlot make() {
    if constexpr (S < 16)
      return {&SetB<W, H, ownGetDiffSlotF(S), ownGetDiffSlotB(S)>::run, nullptr};
    else
      return {nullptr, &Set<W, H, ownGetDiffSlotPos(S - 16)>::run};
  }
  template <int S>
  static constexpr OwnGetDiffScalarSlot at = make<S>();
};

// Slot 4s + M and 16s + F + 4B, s = 0 for 4 rows and 1 for 8.
struct PickSetC2P2 {
  // Slot 6 gives 8 rows and position 6 & 3 = 2; slot 3 gives 4 rows and position 3.
  template <int S>
  static constexpr ownGetDiffKernelC2P2* at = &SetC2P2 < S<4 ? 4 : 8, S & 3>::run;
};
struct PickSetBC2P2 {
  // Slot 22 = 16 + 2 + 4 * 1 gives 8 rows with F 2 and B 1. The slot helpers receive S with the 16
  // still included, so they must return the same pair for S and S - 16.
  template <int S>
  static constexpr ownGetDiffKernelBC2P2* at = &SetBC2P2 < S<16 ? 4 : 8, ownGetDiffSlotF(S), ownGetDiffSlotB(S)>::run;
};

}  // namespace

// Unlike the twins, one table per block size holds both kinds of kernel: 16 two-reference slots,
// then 16 one-reference slots.
constinit const std::array<OwnGetDiffScalarSlot, 32> GetDiffSetTable_8x4_scalar = ownGetDiffTable<PickSet<8, 4>, 32>();
constinit const std::array<OwnGetDiffScalarSlot, 32> GetDiffSetTable_8x8_scalar = ownGetDiffTable<PickSet<8, 8>, 32>();
constinit const std::array<OwnGetDiffScalarSlot, 32> GetDiffSetTable_8x16_scalar = ownGetDiffTable<PickSet<8, 16>, 32>();
constinit const std::array<OwnGetDiffScalarSlot, 32> GetDiffSetTable_16x8_scalar = ownGetDiffTable<PickSet<16, 8>, 32>();
constinit const std::array<OwnGetDiffScalarSlot, 32> GetDiffSetTable_16x16_scalar = ownGetDiffTable<PickSet<16, 16>, 32>();
// The chroma sets are indexed by row count as well: 2 heights times 4 positions here, 2 heights
// times 16 pairs in the next table. The lengths must match the slot layouts of the pickers.
constinit const std::array<ownGetDiffKernelC2P2*, 8> GetDiffSetTable_C2P2_scalar = ownGetDiffTable<PickSetC2P2, 8>();
constinit const std::array<ownGetDiffKernelBC2P2*, 32> GetDiffSetTableB_C2P2_scalar = ownGetDiffTable<PickSetBC2P2, 32>();
