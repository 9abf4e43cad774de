// DV and DV100 segment decoding per 400-byte segment, over the real-stream
// segments of the test fixtures (48 per stream, cycled), by quantisation
// number band: QNO 15 (plain pictures), about 9, 3 and 0 (noise added, full
// areas and heavy overflow). Scalar rows: the decoder has no vector path.
// Peer: libdv's dv_parse_video_segment (codes and the three passes).
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/registry.h"

namespace {

// Reads raw bytes, whitespace included. A file that cannot be opened gives an empty vector, which
// entries() turns into a skipped row.
std::vector<uint8_t> load(const char* name) {
  std::ifstream in(std::string(QXVMD_DV_FIXTURES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// segments counts whole 400-byte units, so a shorter tail is never decoded.
struct Stream {
  std::vector<uint8_t> data;
  size_t segments;
};

qxvbench::Runner ours(const Stream* s, bool dv100) {
  return [s, dv100](benchmark::State& state) {
    alignas(16) static thread_local int16_t blocks[40 * 64];
    static thread_local uint32_t info[40];
    qxvbench::cycle(state, [&](unsigned i) {
      // Wraps around the stream: with 48 segments, i = 50 reads segment 2 at byte 800.
      const uint8_t* seg = s->data.data() + 400 * (i % s->segments);
      // Clears only the blocks in use, 30 * 64 * 2 = 3840 bytes for DV or 5120 for DV100. This
      // happens on every call and is part of the measured time.
      std::memset(blocks, 0, (dv100 ? 40 : 30) * 64 * sizeof(int16_t));
      if (dv100) qxviHuffmanDecodeSegment_DV100_8u16s(seg, nullptr, nullptr, blocks, info);
      else qxviHuffmanDecodeSegment_DV_8u16s(seg, nullptr, nullptr, blocks, info);
      benchmark::DoNotOptimize(blocks);
    });
  };
}

#if QXVMD_BENCH_LIBDV
qxvbench::Runner libdv(Stream* s, int pal) {
  return [s, pal](benchmark::State& state) {
    dv_init(0, 0);
    // Being static, one bitstream object serves all libdv rows; each call points it at the next
    // segment before parsing.
    static bitstream_t* bs = _dv_bitstream_init();
    dv_videosegment_t vs;
    std::memset(&vs, 0, sizeof vs);
    vs.bs = bs;
    vs.isPAL = pal;
    qxvbench::cycle(state, [&](unsigned i) {
      _dv_bitstream_new_buffer(bs, s->data.data() + 400 * (i % s->segments), 400);
      dv_parse_video_segment(&vs, DV_QUALITY_BEST);
      benchmark::DoNotOptimize(vs);
    });
  };
}
#endif

std::vector<qxvbench::Entry> entries() {
  const struct {
    const char* row;
    const char* file;
    bool dv100;
    int pal;
  } sets[] = {{"PAL420/q15", "pal420_ildct.seg", false, 1},   {"NTSC411/q15", "ntsc411_ildct.seg", false, 0},
              {"PAL420/q9", "pal420_noise10.seg", false, 1},  {"PAL420/q3", "pal420_noise30.seg", false, 1},
              {"PAL420/q0", "pal420_noise60.seg", false, 1},  {"DV100_1080/q0-13", "hd1440_ildct.seg", true, 0}};
  std::vector<qxvbench::Entry> list;
  for (const auto& s : sets) {
    // The runners keep this raw pointer and run after entries() has returned, so the stream must
    // outlive the function.
    Stream* st = new Stream{load(s.file), 0};
    st->segments = st->data.size() / 400;
    // Also keeps i % segments in the runners from dividing by zero.
    if (!st->segments) continue;
    // The empty braces leave the SIMD column unfilled.
    qxvbench::Entry e{std::string(s.dv100 ? "HuffmanDecodeSegment_DV100/" : "HuffmanDecodeSegment_DV/") + s.row, {},
                      ours(st, s.dv100)};
#if QXVMD_BENCH_LIBDV
    // libdv is compared on the 25 Mbit DV rows only; DV100 rows get no peer.
    if (!s.dv100) e.peers.push_back({"libdv", libdv(st, s.pal)});
#endif
    list.push_back(e);
  }
  return list;
}

const int kRegistered = qxvbench::family("DV segment decoding", entries());

}  // namespace
