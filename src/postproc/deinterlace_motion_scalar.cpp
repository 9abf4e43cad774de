// Scalar twin of the motion-adaptive row kernel, from deinterlace_motion_model.h.
#include "core/common.h"
#include "postproc/deinterlace_motion.h"
#include "postproc/deinterlace_motion_model.h"

// Runs the scalar motion model over the full width of every second row, with no alignment split.
// It takes the same arguments as the SSSE3 kernel and should produce the same bytes, which makes
// it the reference for changes there.
void ownqxviDeinterlaceMotionRows_8u_scalar(const uint8_t* const* pics, int32_t srcStep, int32_t later, uint8_t* pDst,
                                            int32_t dstStep, int32_t width, int32_t rows, int32_t threshold,
                                            uint32_t repairStill) {
  for (int32_t j = 0; j < rows; ++j) {
    const uint8_t* row[4];
    for (int k = 0; k < 4; ++k) row[k] = ownRowPtr(pics[k], srcStep, 2 * j);
    ownDeintMotionRange(row, srcStep, later, ownRowPtr(pDst, dstStep, 2 * j), 0, width, threshold, repairStill);
  }
}
