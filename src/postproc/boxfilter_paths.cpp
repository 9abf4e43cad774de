// Box lowpass drivers: the row loop of the 3x3 filter, the running sums of
// the 5x5 filter and its band split over an OpenMP team.
#include <omp.h>
#include <xmmintrin.h>

#include <algorithm>
#include <climits>

#include "core/alloc.h"
#include "core/common.h"
#include "core/cpu.h"
#include "platform/qxvcore.h"
#include "postproc/boxfilter.h"

// Runs the 3x3 and 5x5 filters row by row in two steps: a column kernel fills a row buffer, then a
// row kernel turns that buffer into one output row. The 3x3 driver refills the buffer for every
// row, while the 5x5 driver fills it once and then updates it, so the rows of a band must run in
// order. When the 5x5 work splits, each thread gets its own band of rows and its own slice of one
// shared allocation.
void ownStoreFence(void) { _mm_sfence(); }

namespace {

constexpr uint32_t kRoundingField = 0x6000;

// Round-to-nearest on the calling thread for the 16s path; the destructor
// puts the thread's own rounding field back.
class NearestRounding {
 public:
  // Touches MXCSR only when the mode is not already nearest (field 0), so a nested guard on the
  // same thread changes nothing and restores nothing.
  explicit NearestRounding(bool active) {
    if (!active) return;
    const uint32_t old = ownGetMXCSR() & kRoundingField;
    if (old != 0) {
      ownSetMXCSRBits(0, kRoundingField);
      changed_ = true;
      old_ = old;
    }
  }
  ~NearestRounding() {
    if (changed_) ownSetMXCSRBits(old_, kRoundingField);
  }
  NearestRounding(const NearestRounding&) = delete;
  NearestRounding& operator=(const NearestRounding&) = delete;

 private:
  bool changed_ = false;
  uint32_t old_ = 0;
};

int sampleBytes(int32_t sampleType) { return sampleType == 0 ? 1 : sampleType == 1 ? 2 : 4; }

// Byte offset of `pixels` pixels of `ch` channels.
ptrdiff_t pixelBytes(int32_t sampleType, int32_t ch, int32_t pixels) {
  return static_cast<ptrdiff_t>(pixels) * ch * sampleBytes(sampleType);
}

// Steps back to the top left tap of the first pixel's window, so those border samples must be
// readable. With 16s, 3 channels, radius 2 and a step of 640 it goes back 2 * 640 + 12 = 1292
// bytes.
const uint8_t* windowTop(const void* src, int32_t srcStep, int32_t sampleType, int32_t ch, int radius) {
  return static_cast<const uint8_t*>(src) - static_cast<ptrdiff_t>(radius) * srcStep -
         pixelBytes(sampleType, ch, radius);
}

// The size is checked in 64 bits before the narrowing cast; both drivers turn null into an
// allocation failure.
void* allocBuffer(int64_t bytes) { return bytes > INT32_MAX ? nullptr : ownAllocBuffer8u(static_cast<int32_t>(bytes)); }

// One 5x5 band: rows [0, rows) of a window starting at `top`.
struct Band5x5 {
  ownLowpassColumnInitKernel* init;
  ownLowpassColumnUpdateKernel* update;
  ownLowpassRowKernel* row;
  const uint8_t* top;
  int32_t srcStep;
  uint8_t* dst;
  int32_t dstStep;
  int32_t colCount, rowCount;
};

// Needs rows >= 1, because the last row is written outside the loop.
void run5x5(const Band5x5& b, void* rowBuffer, int32_t rows) {
  b.init(b.top, rowBuffer, b.colCount, b.srcStep);
  for (int32_t y = 0; y < rows - 1; ++y) {
    b.row(rowBuffer, ownRowPtr(b.dst, b.dstStep, y), b.rowCount);
    // Drops window row y and adds row y + 5. Doing this after the last output row would read one
    // row past the rows + 4 that the window covers, hence the shorter loop.
    b.update(ownRowPtr(b.top, b.srcStep, y), rowBuffer, b.colCount, b.srcStep);
  }
  b.row(rowBuffer, ownRowPtr(b.dst, b.dstStep, rows - 1), b.rowCount);
  // A store fence orders only the calling thread's stores, so each band issues its own.
  ownStoreFence();
}

struct BandShared {
  Band5x5 band;
  uint8_t* buffer;
  int64_t sliceBytes;
  int32_t height;
  bool nearest;
  int32_t rowsPerBand = 0, rest = 0;  // published by the master thread
};

}  // namespace

// The body every thread of the team runs once.
void ownqxviFilterLowpass5x5Band(BandShared* s) {
#pragma omp master
  {
    // The team may be smaller than requested, so the split uses its real size. The master
    // construct has no implied barrier; the explicit one keeps other threads from reading these
    // fields too early.
    const int n = omp_get_num_threads();
    s->rowsPerBand = s->height / n;
    s->rest = s->height % n;
  }
#pragma omp barrier
  const int t = omp_get_thread_num();
  const int n = omp_get_num_threads();
  // The last thread takes the remainder: 10 rows on 4 threads give 2, 2, 2 and 4. With 3 rows on 4
  // threads, rowsPerBand is 0 and the last thread does all 3 from row 0.
  const int32_t rows = s->rowsPerBand + (t == n - 1 ? s->rest : 0);
  if (rows < 1) return;
  const int32_t first = t * s->rowsPerBand;
  Band5x5 band = s->band;
  band.top = ownRowPtr(band.top, band.srcStep, first);
  band.dst = ownRowPtr(band.dst, band.dstStep, first);
  // MXCSR belongs to a thread, so the guard in lowpass5x5 does not reach the workers.
  NearestRounding rounding(s->nearest);
  run5x5(band, s->buffer + s->sliceBytes * t, rows);
}

qxvStatus ownqxviFilterLowpass3x3(const void* src, int32_t srcStep, void* dst, int32_t dstStep, qxvRegionSize roi,
                                  int32_t sampleType, int32_t channels) {
  ownLowpassColumnKernel* column = LowpassColumnTable3x3[ownLowpassColumnSlot(sampleType)];
  ownLowpassRowKernel* row = LowpassRowTable3x3[ownLowpassRowSlot(sampleType, channels)];
  void* rowBuffer = allocBuffer(ownLowpassSliceBytes(roi.width, channels, sampleType, 1));
  if (!rowBuffer) return qxvStatusAllocationFailed;
  {  // the buffer's size bounds the counts: they fit i32
    NearestRounding rounding(sampleType == 1);
    const uint8_t* top = windowTop(src, srcStep, sampleType, channels, 1);
    // Counts are in elements, not pixels. For width 5 and 3 channels they are 21 and 15: the last
    // output element, 14, reads taps 14, 17 and 20.
    const int32_t colCount = (roi.width + 2) * channels, rowCount = roi.width * channels;
    for (int32_t y = 0; y < roi.height; ++y) {
      column(ownRowPtr(top, srcStep, y), rowBuffer, colCount, srcStep);
      row(rowBuffer, ownRowPtr(static_cast<uint8_t*>(dst), dstStep, y), rowCount);
    }
  }
  ownFreeBuffer(rowBuffer);
  ownStoreFence();
  return qxvStatusOk;
}

namespace {

// The 5x5 driver over a thread budget that `budget()` reads (twice when
// the rows split).
template <class Budget>
qxvStatus lowpass5x5(const void* src, int32_t srcStep, void* dst, int32_t dstStep, qxvRegionSize roi,
                     int32_t sampleType, int32_t channels, Budget budgetOf) {
  const int budget = budgetOf();
  const int64_t slice = ownLowpassSliceBytes(roi.width, channels, sampleType, 2);
  const bool split = ownLowpass5x5Splits(sampleType, channels, roi.height, budget);
  // One slice per thread of the budget, since each band keeps its own running sums.
  auto* buffer = static_cast<uint8_t*>(allocBuffer(slice * (split ? budget : 1)));
  if (!buffer) return qxvStatusAllocationFailed;
  // The buffer's size bounds the counts: they fit i32.
  const Band5x5 band{LowpassInitTable5x5[sampleType],
                     LowpassUpdateTable5x5[sampleType],
                     LowpassRowTable5x5[ownLowpassRowSlot(sampleType, channels)],
                     windowTop(src, srcStep, sampleType, channels, 2),
                     srcStep,
                     static_cast<uint8_t*>(dst),
                     dstStep,
                     (roi.width + 4) * channels,
                     roi.width * channels};
  {
    NearestRounding rounding(sampleType == 1);
    if (!split) {
      run5x5(band, buffer, roi.height);
    } else {
      BandShared shared{band, buffer, slice, roi.height, sampleType == 1};
      // The second read may differ from the one that sized the buffer. If it rises from 4 to 8 the
      // team stays at 4, so no thread index passes the last slice.
      const int team = std::max(1, std::min(budget, budgetOf()));
#pragma omp parallel num_threads(team)
      ownqxviFilterLowpass5x5Band(&shared);
    }
  }
  ownFreeBuffer(buffer);
  return qxvStatusOk;
}

}  // namespace

qxvStatus ownqxviFilterLowpass5x5(const void* src, int32_t srcStep, void* dst, int32_t dstStep, qxvRegionSize roi,
                                  int32_t sampleType, int32_t channels) {
  return lowpass5x5(src, srcStep, dst, dstStep, roi, sampleType, channels, [] { return ownGetNumThreads(); });
}

qxvStatus ownqxviFilterLowpass5x5Budget(const void* src, int32_t srcStep, void* dst, int32_t dstStep,
                                        qxvRegionSize roi, int32_t sampleType, int32_t channels, int budget) {
  // Both reads give the same value here, and zero or negative budgets count as 1.
  return lowpass5x5(src, srcStep, dst, dstStep, roi, sampleType, channels, [budget] { return std::max(budget, 1); });
}
