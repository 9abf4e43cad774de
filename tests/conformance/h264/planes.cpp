/*
 * Makes the whole-grid and the cropped frame of a parameter set: each gets its format and size
 * before allocate() runs, and only the cropped one records crop offsets, converted to luma
 * samples.
 */
#include "conformance/h264/planes.h"

namespace qxvconf {

namespace {
Frame formatOf(const Sps& sps) {
  Frame f;
  f.chromaFormat = sps.chromaArrayType();
  f.bitDepth = sps.bitDepthLuma;
  return f;
}
}  // namespace

Frame uncroppedFrame(const Sps& sps) {
  Frame f = formatOf(sps);
  f.width = 16 * sps.widthMbs;
  f.height = 16 * sps.heightMbs();
  f.allocate();
  return f;
}

Frame croppedFrame(const Sps& sps) {
  Frame f = formatOf(sps);
  f.width = sps.outputWidth();
  f.height = sps.outputHeight();
  f.cropLeft = sps.cropUnitX() * sps.cropLeft;
  f.cropTop = sps.cropUnitY() * sps.cropTop;
  f.allocate();
  return f;
}

}  // namespace qxvconf
