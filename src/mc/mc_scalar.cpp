// Scalar twins of the SIMD motion-compensation tables, same slots, from the
// model: the slot's rounding bit for every half-sample value, except that
// the P2C2 kernels round HH half down whenever the record's roundControl is
// not 0.
#include "mc/mc.h"
#include "mc/mc_model.h"

namespace {

// Wraps the scalar model in static run functions whose signatures match the kernel tables, then
// fills those tables at compile time. Block width, neighbour distance, positions and rounding bit
// are template arguments, so a table slot fixes them and a call supplies only pointers, steps and
// the row count. The P2C2 forms also read roundControl from their record at each call.
template <int W, int N, int Pos, int R>
struct MCTwin {
  static void run(const uint8_t* pRef, ptrdiff_t refStep, const int16_t* pRes, ptrdiff_t resStep, int32_t rows,
                  const MCKernelTailArgs* pTail) {
    ownModelMC<W>(OwnMCRef<Pos, N>{pRef, refStep}, OwnMCNoRef{}, OwnMCResidual{pRes, resStep}, pTail->pDst,
                  pTail->dstStep, rows, OwnMCRoundBits{R, R});
  }
};

template <int W, int N, int F, int B, int R>
struct MCTwinB {
  // The unnamed third argument is ignored; the second reference's step is read from pTail->stepB.
  static void run(const uint8_t* pRefF, ptrdiff_t stepF, int32_t, const uint8_t* pRefB, int32_t rows,
                  const MCKernelTailArgsB* pTail) {
    ownModelMC<W>(OwnMCRef<F, N>{pRefF, stepF}, OwnMCRef<B, N>{pRefB, pTail->stepB},
                  OwnMCResidual{pTail->pRes, pTail->resStep}, pTail->pDst, pTail->dstStep, rows, OwnMCRoundBits{R, R});
  }
};

// Any non-zero roundControl, negative included, gives quad 1: samples 1, 1, 0, 0 then predict (2 +
// 2 - 1) >> 2 = 0 instead of 1.
QXV_INLINE OwnMCRoundBits recordRounding(int R, int32_t roundControl) { return {R, roundControl != 0}; }

template <int Pos, int R>
struct MCTwinP2C2 {
  static void run(int32_t rows, const MCKernelArgs_P2C2* a) {
    // Distance 2 pairs U with U and V with V in the interleaved reference; the 16 bytes of a row
    // take 8 residuals from each plane.
    ownModelMC<16>(OwnMCRef<Pos, 2>{a->pRef, a->refStep}, OwnMCNoRef{}, OwnMCResidualUV{a->pResU, a->pResV, a->resStep},
                   a->pDst, a->dstStep, rows, recordRounding(R, a->roundControl));
  }
};

template <int F, int B, int R>
struct MCTwinBP2C2 {
  static void run(int32_t rows, const MCKernelArgsB_P2C2* a) {
    // roundControl acts on each prediction alone; averaging the two still adds 1 and rounds halves
    // up.
    ownModelMC<16>(OwnMCRef<F, 2>{a->pRefF, a->stepF}, OwnMCRef<B, 2>{a->pRefB, a->stepB},
                   OwnMCResidualUV{a->pResU, a->pResV, a->resStep}, a->pDst, a->dstStep, rows,
                   recordRounding(R, a->roundControl));
  }
};

}  // namespace

constinit const std::array<ownMCKernel*, 8> MCTable_8xN_scalar = ownMCTable<OwnMCPick<MCTwin, 8, 1>, 8>();
constinit const std::array<ownMCKernel*, 8> MCTable_16xN_scalar = ownMCTable<OwnMCPick<MCTwin, 16, 1>, 8>();
constinit const std::array<ownMCKernel*, 8> MCTable_16xN_UV_scalar = ownMCTable<OwnMCPick<MCTwin, 16, 2>, 8>();
constinit const std::array<ownMCKernelB*, 32> MCTable_8xNB_scalar = ownMCTable<OwnMCPickB<MCTwinB, 8, 1>, 32>();
constinit const std::array<ownMCKernelB*, 32> MCTable_16xNB_scalar = ownMCTable<OwnMCPickB<MCTwinB, 16, 1>, 32>();
constinit const std::array<ownMCKernelB*, 32> MCTable_16xNB_UV_scalar = ownMCTable<OwnMCPickB<MCTwinB, 16, 2>, 32>();
constinit const std::array<ownMCKernelP2C2*, 8> MCTable_8xN_P2C2_scalar = ownMCTable<OwnMCPickP2C2<MCTwinP2C2>, 8>();
constinit const std::array<ownMCKernelBP2C2*, 32> MCTable_8xNB_P2C2_scalar =
    ownMCTable<OwnMCPickBP2C2<MCTwinBP2C2>, 32>();
