// DV macroblock conversion exports. Checks: a null source pointer or array,
// then a null destination pointer or array, give -8 with nothing written.
// Array entries, by form:
//   4:1:1 five macroblocks (full, reduced, /2, /4): conversion stops with 0
//     at the first null source entry; a null destination entry before it
//     gives -8 before anything is written;
//   4:1:1 /8: macroblocks with a null destination entry are skipped; a null
//     source entry beside a non-null destination gives -8 before anything
//     is written;
//   4:2:0 (every size), reduced 4:2:2 and the ten DV100 destinations: any
//     null entry gives -8 before anything is written;
//   4:2:2 (full, /2, /4, /8): the first null entry, source before
//     destination, ends the call with -8, the macroblocks before it written.
// Steps are never checked.
#include "dv/dv_convert.h"

#include "core/common.h"

namespace {

using Sources = const qxv16s* const*;
using Destinations = qxv8u* const*;

// The first loop counts the leading macroblocks that have a source, and the second converts just
// those. With s[2] null, n is 2 and entries 3 and 4 are not looked at, even if their destinations
// are null. A null s[0] gives success with nothing written.
qxvStatus stopAtNullSource(Sources s, Destinations d, int32_t step, ownDVConvertKernel* k) {
  if (!s) return qxvStatusMissingPointer;
  if (!d) return qxvStatusMissingPointer;
  int n = 0;
  for (; n < 5 && s[n]; ++n)
    if (!d[n]) return qxvStatusMissingPointer;
  // Conversion waits until the whole prefix is checked, so an error return leaves the output
  // untouched.
  for (int i = 0; i < n; ++i) k(s[i], d[i], step);
  return qxvStatusOk;
}

// Entries are independent here: a skipped macroblock does not stop the later ones, and five null
// destinations give success with no output. A null source is accepted where the destination is
// null too.
qxvStatus skipNullDestination(Sources s, Destinations d, ownDVConvertKernel* k) {
  if (!s) return qxvStatusMissingPointer;
  if (!d) return qxvStatusMissingPointer;
  for (int i = 0; i < 5; ++i)
    if (d[i] && !s[i]) return qxvStatusMissingPointer;
  // The step is passed as 0 because this form writes a single row and does not use it.
  for (int i = 0; i < 5; ++i)
    if (d[i]) k(s[i], d[i], 0);
  return qxvStatusOk;
}

// Two passes make the call all or nothing: a null in entry 4 is found before entry 0 is converted.
qxvStatus allEntries(Sources s, Destinations d, int32_t step, ownDVConvertKernel* k) {
  if (!s) return qxvStatusMissingPointer;
  if (!d) return qxvStatusMissingPointer;
  for (int i = 0; i < 5; ++i)
    if (!s[i] || !d[i]) return qxvStatusMissingPointer;
  for (int i = 0; i < 5; ++i) k(s[i], d[i], step);
  return qxvStatusOk;
}

// Checking and converting share one loop, so an error can follow partial output. With d[2] null,
// macroblocks 0 and 1 are already written when the call returns -8.
qxvStatus endAtNull(Sources s, Destinations d, int32_t step, ownDVConvertKernel* k) {
  if (!s) return qxvStatusMissingPointer;
  if (!d) return qxvStatusMissingPointer;
  for (int i = 0; i < 5; ++i) {
    if (!s[i] || !d[i]) return qxvStatusMissingPointer;
    k(s[i], d[i], step);
  }
  return qxvStatusOk;
}

// For exports that take one macroblock directly instead of arrays of five.
qxvStatus single(const qxv16s* s, qxv8u* d, int32_t step, ownDVConvertKernel* k) {
  if (!s) return qxvStatusMissingPointer;
  if (!d) return qxvStatusMissingPointer;
  k(s, d, step);
  return qxvStatusOk;
}

}  // namespace

extern "C" {

// Full size.
QXVMD_API qxvStatus qxviYCrCb411ToYCbCr422_5MBDV_16s8u_P3C2R(Sources s, Destinations d, qxv32s step) {
  return stopAtNullSource(s, d, step, ownqxviYCrCb411ToYCbCr422_5MBDV);
}
// The edge form lays the same six blocks out as 16 rows of 32 bytes, where the five-macroblock
// form writes 8 rows of 64 bytes each.
QXVMD_API qxvStatus qxviYCrCb411ToYCbCr422_EdgeDV_16s8u_P3C2R(const qxv16s* s, qxv8u* d, qxv32s step) {
  return single(s, d, step, ownqxviYCrCb411ToYCbCr422_EdgeDV);
}
QXVMD_API qxvStatus qxviYCrCb420ToYCbCr422_5MBDV_16s8u_P3C2R(Sources s, Destinations d, qxv32s step) {
  return allEntries(s, d, step, ownqxviYCrCb420ToYCbCr422_5MBDV);
}
QXVMD_API qxvStatus qxviYCrCb422ToYCbCr422_5MBDV_16s8u_P3C2R(Sources s, Destinations d, qxv32s step) {
  return endAtNull(s, d, step, ownqxviYCrCb422ToYCbCr422_5MBDV);
}
// Unlike the other forms, the source is one contiguous run of five macroblocks, while the
// destinations are ten separate pointers, two for each macroblock.
QXVMD_API qxvStatus qxviYCrCb422ToYCbCr422_10HalvesMB16x8_DV100_16s8u_P3C2R(const qxv16s* s, Destinations d,
                                                                          qxv32s step) {
  if (!s) return qxvStatusMissingPointer;
  if (!d) return qxvStatusMissingPointer;
  for (int i = 0; i < 10; ++i)
    if (!d[i]) return qxvStatusMissingPointer;
  // Each macroblock spans 8 * 64 = 512 elements. For i = 3 the source starts at element 1536 and
  // the halves go to d[6], from luma blocks 0 and 1, and d[7], from luma blocks 2 and 3.
  for (int i = 0; i < 5; ++i)
    ownqxviYCrCb422ToYCbCr422_10HalvesMB16x8_DV100(s + 64 * ownDVBlocksPerMB(true) * i, d[2 * i], d[2 * i + 1],
                                                   step);
  return qxvStatusOk;
}

// Half size from reduced blocks.
QXVMD_API qxvStatus qxviYCrCb411ToYCbCr422_16x4x5MB_DV_16s8u_P3C2R(Sources s, Destinations d, qxv32s step) {
  return stopAtNullSource(s, d, step, ownqxviYCrCb411ToYCbCr422_16x4x5MB_DV);
}
QXVMD_API qxvStatus qxviYCrCb411ToYCbCr422_8x8MB_DV_16s8u_P3C2R(const qxv16s* s, qxv8u* d, qxv32s step) {
  return single(s, d, step, ownqxviYCrCb411ToYCbCr422_8x8MB_DV);
}
QXVMD_API qxvStatus qxviYCrCb420ToYCbCr422_8x8x5MB_DV_16s8u_P3C2R(Sources s, Destinations d, qxv32s step) {
  return allEntries(s, d, step, ownqxviYCrCb420ToYCbCr422_8x8x5MB_DV);
}
// The null rule differs from the other five-macroblock 4:2:2 exports: entries are all checked
// first, so no partial output is left on error.
QXVMD_API qxvStatus qxviYCrCb422ToYCbCr422_8x4x5MB_DV_16s8u_P3C2R(Sources s, Destinations d, qxv32s step) {
  return allEntries(s, d, step, ownqxviYCrCb422ToYCbCr422_8x4x5MB_DV);
}

// Zoom-outs.
QXVMD_API qxvStatus qxviYCrCb411ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R(Sources s, Destinations d, qxv32s step) {
  return stopAtNullSource(s, d, step, ownqxviYCrCb411ToYCbCr422_ZoomOut2_5MBDV);
}
QXVMD_API qxvStatus qxviYCrCb411ToYCbCr422_ZoomOut2_EdgeDV_16s8u_P3C2R(const qxv16s* s, qxv8u* d, qxv32s step) {
  return single(s, d, step, ownqxviYCrCb411ToYCbCr422_ZoomOut2_EdgeDV);
}
// Each macroblock shrinks to 2 rows of 16 bytes, and in the edge form below to 4 rows of 8 bytes.
QXVMD_API qxvStatus qxviYCrCb411ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R(Sources s, Destinations d, qxv32s step) {
  return stopAtNullSource(s, d, step, ownqxviYCrCb411ToYCbCr422_ZoomOut4_5MBDV);
}
QXVMD_API qxvStatus qxviYCrCb411ToYCbCr422_ZoomOut4_EdgeDV_16s8u_P3C2R(const qxv16s* s, qxv8u* d, qxv32s step) {
  return single(s, d, step, ownqxviYCrCb411ToYCbCr422_ZoomOut4_EdgeDV);
}
// There is no step parameter because each macroblock yields one row. It is also the only export
// that accepts null destinations as a request to skip.
QXVMD_API qxvStatus qxviYCrCb411ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R(Sources s, Destinations d) {
  return skipNullDestination(s, d, ownqxviYCrCb411ToYCbCr422_ZoomOut8_5MBDV);
}
// Shares its conversion form with the 4:2:0 eighth-size export, but takes a single macroblock.
QXVMD_API qxvStatus qxviYCrCb411ToYCbCr422_ZoomOut8_EdgeDV_16s8u_P3C2R(const qxv16s* s, qxv8u* d, qxv32s step) {
  return single(s, d, step, ownqxviYCrCb411ToYCbCr422_ZoomOut8_EdgeDV);
}
QXVMD_API qxvStatus qxviYCrCb420ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R(Sources s, Destinations d, qxv32s step) {
  return allEntries(s, d, step, ownqxviYCrCb420ToYCbCr422_ZoomOut2_5MBDV);
}
QXVMD_API qxvStatus qxviYCrCb420ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R(Sources s, Destinations d, qxv32s step) {
  return allEntries(s, d, step, ownqxviYCrCb420ToYCbCr422_ZoomOut4_5MBDV);
}
QXVMD_API qxvStatus qxviYCrCb420ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R(Sources s, Destinations d, qxv32s step) {
  return allEntries(s, d, step, ownqxviYCrCb420ToYCbCr422_ZoomOut8_5MBDV);
}
// The 4:2:2 zoom-outs run scalar kernels whose means truncate toward zero, so negative means can
// differ by one from the flooring used in the 4:1:1 and 4:2:0 half and quarter sizes.
QXVMD_API qxvStatus qxviYCrCb422ToYCbCr422_ZoomOut2_5MBDV_16s8u_P3C2R(Sources s, Destinations d, qxv32s step) {
  return endAtNull(s, d, step, ownqxviYCrCb422ToYCbCr422_ZoomOut2_5MBDV);
}
QXVMD_API qxvStatus qxviYCrCb422ToYCbCr422_ZoomOut4_5MBDV_16s8u_P3C2R(Sources s, Destinations d, qxv32s step) {
  return endAtNull(s, d, step, ownqxviYCrCb422ToYCbCr422_ZoomOut4_5MBDV);
}
// Also a one-row form, so 0 stands in for the step. A null destination ends the call with -8 here,
// whereas the 4:1:1 eighth-size export skips it.
QXVMD_API qxvStatus qxviYCrCb422ToYCbCr422_ZoomOut8_5MBDV_16s8u_P3C2R(Sources s, Destinations d) {
  return endAtNull(s, d, 0, ownqxviYCrCb422ToYCbCr422_ZoomOut8_5MBDV);
}

}  // extern "C"
