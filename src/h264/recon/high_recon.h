// Argument checks and shared values of the High-depth reconstruction
// entries (qxvH264HighReconstructParams).
//
// The record's bitDepth is read only where an entry documents it; a depth
// outside 8..14 is then refused with -11 after the quantiser checks, so no
// shift by it is ever out of range. The quantiser bound
// qpBase + 6 * (bitDepth - 8) is formed in 64 bits (no overflow for any
// depth).
#pragma once

#include <cstdint>

#include "core/common.h"
#include "h264/recon/recon_checks.h"
#include "qxvmd.h"

inline constexpr int32_t kH264HighLumaQpBase = 51;
inline constexpr int32_t kH264HighChromaQpBase = 39;

// -11 unless 0 <= qp <= qpBase + 6 * (bitDepth - 8).
QXV_INLINE bool ownHighQpValid(int32_t qp, int32_t qpBase, uint32_t bitDepth) {
  return qp >= 0 && int64_t{qp} <= qpBase + 6 * (int64_t{bitDepth} - 8);
}
QXV_INLINE bool ownHighDepthValid(uint32_t bitDepth) { return bitDepth >= 8 && bitDepth <= 14; }

// The pointers of a record that every entry needs: cursor, the pointer
// behind it, plane, level scales.
QXV_INLINE bool ownHighRecordNull(const qxvH264HighReconstructParams& r) {
  return !r.coeffCursor || !r.plane || !*r.coeffCursor || !r.levelScale;
}

// The checks of the High luma entries: -8 (record, then its pointers and
// `others`), -14 (step below 1), -11 (qp below 0, qp above the luma bound,
// depth outside 8..14).
template <class... P>
QXV_INLINE qxvStatus ownCheckHighLuma(const qxvH264HighReconstructParams* r, const P*... others) {
  if (!r) return qxvStatusMissingPointer;
  if (ownHighRecordNull(*r) || ownAnyNull(others...)) return qxvStatusMissingPointer;
  if (r->step < 1) return qxvStatusBadRowStep;
  if (!ownHighQpValid(r->qp, kH264HighLumaQpBase, r->bitDepth)) return qxvStatusRangeViolation;
  if (!ownHighDepthValid(r->bitDepth)) return qxvStatusRangeViolation;
  return qxvStatusOk;
}

// Largest sample of a checked depth.
QXV_INLINE int32_t ownHighMaxSample(uint32_t bitDepth) { return static_cast<int32_t>((1u << bitDepth) - 1u); }
