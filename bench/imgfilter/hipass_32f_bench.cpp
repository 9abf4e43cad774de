// Float 3x3 high-pass, 3x3 sharpen and 5x5 high-pass (one channel,
// 1920x1080) over the box column passes, beside OpenCV's filter2D with the
// same masks.
#include "imgfilter/hipass_32f.h"
#include "imgfilter/imgfilter32f_bench.h"
#include "postproc/boxfilter.h"

namespace {

using namespace qxvbench::f32;
namespace t = qxvtest::f32;

// Times three float filters on the shared one-channel picture. These thin wrappers give the box
// column kernels the signature the drivers expect; centre3 and centre5 bind them to a centre-row
// kernel as a Filter, and entries() pairs each Filter with its scalar twin and an OpenCV peer. The
// 5x5 path needs two column passes, one to start the running sums and one to move them on.
void lowpass(const float* s, float* b, int32_t n, int32_t st) { ownqxviLowpass3x3Column_32f(s, b, n, st); }
void lowpassTwin(const float* s, float* b, int32_t n, int32_t st) { ownqxviLowpass3x3Column_32f_scalar(s, b, n, st); }
void init5(const float* s, float* b, int32_t n, int32_t st) { ownqxviLowpass5x5ColumnInit_32f(s, b, n, st); }
void init5Twin(const float* s, float* b, int32_t n, int32_t st) { ownqxviLowpass5x5ColumnInit_32f_scalar(s, b, n, st); }
void update5(const float* s, float* b, int32_t n, int32_t st) { ownqxviLowpass5x5ColumnUpdate_32f(s, b, n, st); }
void update5Twin(const float* s, float* b, int32_t n, int32_t st) {
  ownqxviLowpass5x5ColumnUpdate_32f_scalar(s, b, n, st);
}

// The closure keeps only the two function pointers. The steps it receives are in bytes, as
// runFilter passes them.
Filter centre3(t::Column3x3Fn* col, t::CentreRowFn* row) {
  return [col, row](const float* s, int32_t ss, float* d, int32_t ds) {
    t::driveCentre3x3(col, row, s, ss, d, ds, kWidth, kHeight, 1);
  };
}
Filter centre5(t::Column3x3Fn* init, t::Column3x3Fn* update, t::CentreRowFn* row) {
  return [init, update, row](const float* s, int32_t ss, float* d, int32_t ds) {
    t::driveCentre5x5(init, update, row, s, ss, d, ds, kWidth, kHeight, 1);
  };
}

// size must be odd for the middle element to be the centre: 3 gives index 9 / 2 = 4, and 5 gives
// 25 / 2 = 12.
std::vector<float> mask(int size, float centre) {
  std::vector<float> m(static_cast<size_t>(size * size), -1.0f);
  m[m.size() / 2] = centre;
  return m;
}

std::vector<qxvbench::Entry> entries() {
  std::vector<qxvbench::Entry> e;
  // Without OpenCV, filter2D is a stub returning an empty Peer, so these calls compile in both
  // builds.
  e.push_back(entry("Hipass3x3_32f_C1", centre3(lowpass, ownqxviHipass3x3Row_32f_C1),
                    centre3(lowpassTwin, ownqxviHipass3x3Row_32f_C1_scalar), filter2D(mask(3, 8), 3), 1));
  // Scaled by 1/8, the mask becomes 2 at the centre and -0.125 elsewhere, with sum (16 - 8) / 8 =
  // 1, so flat areas keep their value.
  e.push_back(entry("Sharpen3x3_32f_C1", centre3(lowpass, ownqxviSharpen3x3Row_32f_C1),
                    centre3(lowpassTwin, ownqxviSharpen3x3Row_32f_C1_scalar), filter2D(mask(3, 16), 3, 0.125f), 1));
  e.push_back(entry("Hipass5x5_32f_C1", centre5(init5, update5, ownqxviHipass5x5Row_32f_C1),
                    centre5(init5Twin, update5Twin, ownqxviHipass5x5Row_32f_C1_scalar), filter2D(mask(5, 24), 5), 1));
  return e;
}

const int kRegistered = qxvbench::family("Float high-pass and sharpen filters", entries());

}  // namespace
