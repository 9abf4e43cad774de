// Scalar twins of the VC-1 forward quantisation kernels, from the one model
// (the multiplier word and shift of the step's row as plain integers).
#include "vc1/quant_fwd.h"
#include "vc1/quant_fwd_model.h"

namespace {

// Fills four tables with plain C++ instances of the forward quantisation model, laid out slot for
// slot like the SIMD tables. One index therefore selects a kernel and its twin for the same block
// size, rule and variant. The aliases fix width, height and the intra flag, leaving the rule and
// the variant to the table entries. They share names with the SIMD aliases without clashing
// because both sets sit in unnamed namespaces.
template <bool kNu, int kV>
constexpr ownQuantFwdKernel* kInter44 = ownQuantFwdModel<4, 4, kNu, false, kV>;
template <bool kNu, int kV>
constexpr ownQuantFwdKernel* kInter48 = ownQuantFwdModel<4, 8, kNu, false, kV>;
template <bool kNu, int kV>
constexpr ownQuantFwdKernel* kInter84 = ownQuantFwdModel<8, 4, kNu, false, kV>;
template <bool kNu, int kV>
constexpr ownQuantFwdKernel* kInter88 = ownQuantFwdModel<8, 8, kNu, false, kV>;
template <bool kNu, int kV>
constexpr ownQuantFwdKernel* kIntra = ownQuantFwdModel<8, 8, kNu, true, kV>;

}  // namespace

// The inter order is 4x4, 4x8, 8x4, 8x8, four slots apart, with the variant as offset: 8x4 with
// variant 1 is slot 8 + 1 = 9.
ownQuantFwdKernel* const QuantInterNonuniformTable_VC1_scalar[kQuantFwdInterSlots] = {
    kInter44<true, 0>, kInter44<true, 1>, kInter44<true, 2>, nullptr,
    kInter48<true, 0>, kInter48<true, 1>, kInter48<true, 2>, nullptr,
    kInter84<true, 0>, kInter84<true, 1>, kInter84<true, 2>, nullptr,
    kInter88<true, 0>, kInter88<true, 1>, kInter88<true, 2>, nullptr,
};
// Intra blocks have one size, so the variant alone is the index and no null padding is needed.
ownQuantFwdKernel* const QuantIntraNonuniformTable_VC1_scalar[kQuantFwdIntraSlots] = {
    kIntra<true, 0>, kIntra<true, 1>, kIntra<true, 2>,
};
ownQuantFwdKernel* const QuantInterUniformTable_VC1_scalar[kQuantFwdInterSlots] = {
    kInter44<false, 0>, kInter44<false, 1>, kInter44<false, 2>, nullptr,
    kInter48<false, 0>, kInter48<false, 1>, kInter48<false, 2>, nullptr,
    kInter84<false, 0>, kInter84<false, 1>, kInter84<false, 2>, nullptr,
    kInter88<false, 0>, kInter88<false, 1>, kInter88<false, 2>, nullptr,
};
ownQuantFwdKernel* const QuantIntraUniformTable_VC1_scalar[kQuantFwdIntraSlots] = {
    kIntra<false, 0>, kIntra<false, 1>, kIntra<false, 2>,
};
