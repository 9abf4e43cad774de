// 5x5 Laplace filter (three-mask row pass, then five-row column pass,
// through the test-side ring driver) on 1920x1080 pictures, beside OpenCV's
// cv::filter2D with the same integer mask and output depth (exact float
// sums, saturated like ours). The alpha-keeping and 8s forms have no peer.
#include <memory>

#include "imgfilter/filter_pictures.h"
#include "imgfilter/laplace5x5.h"
#include "support/imgfilter_drivers5x5.h"

namespace {

using namespace qxvbench::img;

// Times the 5x5 Laplace filter for several sample types and layouts. The mask has only three
// distinct rows, since rows 0 and 4 and rows 1 and 3 are equal, so the row kernel needs just three
// results per source row and the column kernel combines them over five rows. laplace() binds such
// a pair into a closure for the ring driver and builds the entry, and the list at the end
// registers them all at static initialisation. The row sums -12, 0, 24, 0, -12 cancel, so flat
// areas give 0.
constexpr int kMask[25] = {-1, -3, -4, -3, -1, -3, 0, 6, 0, -3, -4, 6, 20, 6, -4, -3, 0, 6, 0, -3, -1, -3, -4, -3, -1};

// E is the type of the intermediate rows, T the source and D the destination; E appears in no
// parameter and must be spelled out. The positive weights add up to 44, so 8u input peaks at 44 *
// 255 = 11220 and int16_t is wide enough, while 16s input can pass a million and needs int32_t.
template <class E, class T, class D, class R, class C>
qxvbench::Entry laplace(const std::string& name, int ch, R* row, R* rowScalar, C* col, C* colScalar, bool peer) {
  // Returns a closure holding copies of the two kernel pointers. E reaches the driver as a
  // template argument and has to match what the row kernel writes and the column kernel reads.
  auto run = [](R* r, C* c) {
    return [r, c](Frame<T, D>& fr) {
      qxvtest::runThreeMask5x5<E>(r, c, fr.src.origin(), fr.src.step(), fr.out.data.data(), fr.out.step(), fr.src.width,
                                  fr.src.height, fr.src.ch);
    };
  };
  qxvbench::Entry e = entry<T, D>(name, ch, run(row, col), run(rowScalar, colScalar));
#if QXVMD_BENCH_OPENCV
  // filter2D would filter the alpha channel too and report it as different, so the alpha-keeping
  // entry passes false.
  if (peer)
    addOpenCV<T, D>(
        e, ch, run(row, col),
        [](const cv::Mat& s, cv::Mat& d) {
          // The depth follows D, not T: the 8u16s entry reads 8U but asks for 16S and keeps
          // negative responses, which the 8u entries clip to 0.
          cv::filter2D(s, d, cvDepth<D>(), mask5x5(kMask), cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
        },
        "cv::filter2D");
#else
  (void)peer;
#endif
  return e;
}

const int kRegistered = qxvbench::family("Image filters: 5x5 Laplace passes", [] {
  // Column kernels work sample by sample down the rows, so one serves C1, C3 and C4. The AC4 entry
  // reuses the C4 row kernel; only its column kernel differs, so that is where alpha is treated
  // apart. When adding an entry, the row kernel's output type must equal the column kernel's input
  // type.
  return std::vector<qxvbench::Entry>{
      laplace<int16_t, uint8_t, uint8_t>("Laplace5x5_8u_C1", 1, ownqxviLaplace5x5Row_8u16s_C1,
                                         ownqxviLaplace5x5Row_8u16s_C1_scalar, ownqxviLaplace5x5Column_16s8u,
                                         ownqxviLaplace5x5Column_16s8u_scalar, true),
      laplace<int16_t, uint8_t, uint8_t>("Laplace5x5_8u_C3", 3, ownqxviLaplace5x5Row_8u16s_C3,
                                         ownqxviLaplace5x5Row_8u16s_C3_scalar, ownqxviLaplace5x5Column_16s8u,
                                         ownqxviLaplace5x5Column_16s8u_scalar, true),
      laplace<int16_t, uint8_t, uint8_t>("Laplace5x5_8u_C4", 4, ownqxviLaplace5x5Row_8u16s_C4,
                                         ownqxviLaplace5x5Row_8u16s_C4_scalar, ownqxviLaplace5x5Column_16s8u,
                                         ownqxviLaplace5x5Column_16s8u_scalar, true),
      laplace<int16_t, uint8_t, uint8_t>("Laplace5x5_8u_AC4", 4, ownqxviLaplace5x5Row_8u16s_C4,
                                         ownqxviLaplace5x5Row_8u16s_C4_scalar, ownqxviLaplace5x5Column_16s8u_AC4,
                                         ownqxviLaplace5x5Column_16s8u_AC4_scalar, false),
      laplace<int16_t, uint8_t, int16_t>("Laplace5x5_8u16s_C1", 1, ownqxviLaplace5x5Row_8u16s_C1,
                                         ownqxviLaplace5x5Row_8u16s_C1_scalar, ownqxviLaplace5x5Column_16s,
                                         ownqxviLaplace5x5Column_16s_scalar, true),
      laplace<int16_t, int8_t, int16_t>("Laplace5x5_8s16s_C1", 1, ownqxviLaplace5x5Row_8s16s_C1,
                                        ownqxviLaplace5x5Row_8s16s_C1_scalar, ownqxviLaplace5x5Column_16s,
                                        ownqxviLaplace5x5Column_16s_scalar, false),
      laplace<int32_t, int16_t, int16_t>("Laplace5x5_16s_C1", 1, ownqxviLaplace5x5Row_16s32s_C1,
                                         ownqxviLaplace5x5Row_16s32s_C1_scalar, ownqxviLaplace5x5Column_32s16s,
                                         ownqxviLaplace5x5Column_32s16s_scalar, true),
      laplace<int32_t, int16_t, int16_t>("Laplace5x5_16s_C3", 3, ownqxviLaplace5x5Row_16s32s_C3,
                                         ownqxviLaplace5x5Row_16s32s_C3_scalar, ownqxviLaplace5x5Column_32s16s,
                                         ownqxviLaplace5x5Column_32s16s_scalar, true),
      laplace<int32_t, int16_t, int16_t>("Laplace5x5_16s_C4", 4, ownqxviLaplace5x5Row_16s32s_C4,
                                         ownqxviLaplace5x5Row_16s32s_C4_scalar, ownqxviLaplace5x5Column_32s16s,
                                         ownqxviLaplace5x5Column_32s16s_scalar, true),
  };
}());

}  // namespace
