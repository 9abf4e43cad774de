// Scalar twins of the 5x5 Gauss passes.
#include "imgfilter/gauss5x5.h"
#include "imgfilter/gauss5x5_model.h"

// Runs the 5x5 Gauss row and column passes one element at a time, as thin wrappers over the shared
// models. A row call writes the outer, inner and centre ring rows of one source row; a column call
// then needs those of five source rows, as outer, inner, centre, inner, outer.
void ownqxviGauss5x5Row_8u16u_C1_scalar(const uint8_t* s, uint16_t* o, uint16_t* i, uint16_t* c, int32_t n) {
  ownGauss5x5RowModel<1>(s, o, i, c, n);
}
void ownqxviGauss5x5Row_8u16u_C3_scalar(const uint8_t* s, uint16_t* o, uint16_t* i, uint16_t* c, int32_t n) {
  ownGauss5x5RowModel<3>(s, o, i, c, n);
}
void ownqxviGauss5x5Row_8u16u_C4_scalar(const uint8_t* s, uint16_t* o, uint16_t* i, uint16_t* c, int32_t n) {
  ownGauss5x5RowModel<4>(s, o, i, c, n);
}
void ownqxviGauss5x5Row_16s32s_C1_scalar(const int16_t* s, int32_t* o, int32_t* i, int32_t* c, int32_t n) {
  ownGauss5x5RowModel<1>(s, o, i, c, n);
}
void ownqxviGauss5x5Row_16s32s_C3_scalar(const int16_t* s, int32_t* o, int32_t* i, int32_t* c, int32_t n) {
  ownGauss5x5RowModel<3>(s, o, i, c, n);
}
void ownqxviGauss5x5Row_16s32s_C4_scalar(const int16_t* s, int32_t* o, int32_t* i, int32_t* c, int32_t n) {
  ownGauss5x5RowModel<4>(s, o, i, c, n);
}
// The model picks the scaling by the size of the destination element, so the uint8_t pointer
// selects the single-precision path with its clamp to 0..255.
void ownqxviGauss5x5Column_16u8u_scalar(const uint16_t* r0, const uint16_t* r1, const uint16_t* r2, const uint16_t* r3,
                                        const uint16_t* r4, uint8_t* d, int32_t n) {
  ownGauss5x5ColumnModel<false>(r0, r1, r2, r3, r4, d, n);
}
// With the flag set the model skips x = 3, 7, ... without touching dst there, which leaves the
// same values as reading and writing them back.
void ownqxviGauss5x5Column_16u8u_AC4_scalar(const uint16_t* r0, const uint16_t* r1, const uint16_t* r2,
                                            const uint16_t* r3, const uint16_t* r4, uint8_t* d, int32_t n) {
  ownGauss5x5ColumnModel<true>(r0, r1, r2, r3, r4, d, n);
}
// The int16_t destination selects the double-precision path, saturated to 16 bits.
void ownqxviGauss5x5Column_32s16s_scalar(const int32_t* r0, const int32_t* r1, const int32_t* r2, const int32_t* r3,
                                         const int32_t* r4, int16_t* d, int32_t n) {
  ownGauss5x5ColumnModel<false>(r0, r1, r2, r3, r4, d, n);
}
void ownqxviGauss5x5Column_32s16s_AC4_scalar(const int32_t* r0, const int32_t* r1, const int32_t* r2, const int32_t* r3,
                                             const int32_t* r4, int16_t* d, int32_t n) {
  ownGauss5x5ColumnModel<true>(r0, r1, r2, r3, r4, d, n);
}
