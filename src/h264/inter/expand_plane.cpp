// Exported H.264 plane border expansion.
#include "h264/inter/expand_plane.h"

#include "core/common.h"

// Checks the arguments in a fixed order, then expands the borders in place; the first failing
// check decides the status.
qxvStatus qxviExpandPlane_H264_8u_C1R(qxv8u* plane, qxv32s width, qxv32s height, qxv32s step, qxv32s expandPels,
                                      qxv32s mode) {
  if (!plane) return qxvStatusMissingPointer;
  if ((height & 1) != 0 || height < 2 || width < 1 || expandPels < 0) return qxvStatusBadDimensions;
  // Precedes the mode test, so a zero border succeeds with any mode.
  if (expandPels == 0) return qxvStatusOk;
  if (mode < 0 || mode > 2) return qxvStatusInvalidArgument;
  ownqxviExpandPlane_H264_8u(plane, width, height, step, expandPels, mode);
  return qxvStatusOk;
}
