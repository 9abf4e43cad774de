// Float 5x5 Laplace and Gauss (one channel, 1920x1080), three ring rows per
// source row, beside OpenCV's filter2D with the same masks (Gauss: the mask
// times 1/571).
#include "imgfilter/imgfilter32f_bench.h"
#include "imgfilter/laplace_gauss5x5_32f.h"

namespace {

using namespace qxvbench::f32;
namespace t = qxvtest::f32;

// Times the float 5x5 Laplace and Gauss filters on the shared picture. threeMask() binds a row
// kernel and a ring column kernel into a Filter for the driver, and entries() pairs each with its
// scalar twin and a filter2D peer using the full mask.
Filter threeMask(t::Row3MaskFn* row, t::RingCol5x5Fn* col) {
  return [row, col](const float* s, int32_t ss, float* d, int32_t ds) {
    t::drive5x5ThreeMask(row, col, s, ss, d, ds, kWidth, kHeight, 1);
  };
}

std::vector<qxvbench::Entry> entries() {
  // The weights add up to 0, so a flat picture gives 0.
  const std::vector<float> laplace = {-1, -3, -4, -3, -1, -3, 0, 6, 0, -3, -4, 6, 20,
                                      6,  -4, -3, 0,  6,  0,  -3, -1, -3, -4, -3, -1};
  // The rows add up to 30, 128, 255, 128 and 30, in total 571, which is why the peer scales by
  // 1/571. That factor has no exact float form, so rounding alone can cause small differences.
  const std::vector<float> gauss = {2,  7,  12, 7,  2,  7,  31, 52, 31, 7,  12, 52, 127,
                                    52, 12, 7,  31, 52, 31, 7,  2,  7,  12, 7,  2};
  std::vector<qxvbench::Entry> e;
  e.push_back(entry("Laplace5x5_32f_C1", threeMask(ownqxviLaplace5x5Row_32f_C1, ownqxviLaplace5x5Column_32f),
                    threeMask(ownqxviLaplace5x5Row_32f_C1_scalar, ownqxviLaplace5x5Column_32f_scalar),
                    filter2D(laplace, 5), 1));
  e.push_back(entry("Gauss5x5_32f_C1", threeMask(ownqxviGauss5x5Row_32f_C1, ownqxviGauss5x5Column_32f),
                    threeMask(ownqxviGauss5x5Row_32f_C1_scalar, ownqxviGauss5x5Column_32f_scalar),
                    filter2D(gauss, 5, 1.0f / 571.0f), 1));
  return e;
}

const int kRegistered = qxvbench::family("Float 5x5 Laplace and Gauss filters", entries());

}  // namespace
