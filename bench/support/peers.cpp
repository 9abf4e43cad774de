/*
 * Builds the other codecs' function tables that the benchmarks time ours against. The tables live
 * in function-local statics and are filled by each library's own initialiser, while the
 * dequantisation rows are computed here from a level-scale table. FFmpeg's processor flags are
 * global to the process, so code that narrows them for an initialiser sets them back to detection
 * straight after.
 */
#include "support/peers.h"

#if QXVMD_BENCH_PEERS
#include <cstdio>
#include <cstring>

#include "h264/entropy/h264_tables.h"

// Keeps the Snow wavelet comparisons, and with them the codec list, out of
// the link (see peer_kernels.h).
void ff_dsputil_init_dwt(FFMECmpContext*) {}

namespace qxvbench {

const FFH264PredContext& ffmpegPred(int bitDepth, bool simd) {
  struct Contexts {
    Contexts() {
      // The flags must be forced before the init calls, which read them to choose kernels; 0
      // leaves the C ones.
      av_force_cpu_flags(0);
      ff_h264_pred_init(&c8, FF_CODEC_ID_H264, 8, 1);
      ff_h264_pred_init(&c10, FF_CODEC_ID_H264, 10, 1);
      av_force_cpu_flags(FF_CPU_FLAGS_UP_TO_SSSE3);
      ff_h264_pred_init(&simd8, FF_CODEC_ID_H264, 8, 1);
      ff_h264_pred_init(&simd10, FF_CODEC_ID_H264, 10, 1);
      av_force_cpu_flags(-1);
    }
    FFH264PredContext c8{}, c10{}, simd8{}, simd10{};
  };
  static const Contexts c;
  return bitDepth == 8 ? (simd ? c.simd8 : c.c8) : (simd ? c.simd10 : c.c10);
}

const FFH264QpelContext& ffmpegQpel(int bitDepth) {
  const auto make = [](int depth) {
    FFH264QpelContext ctx{};
    av_force_cpu_flags(FF_CPU_FLAGS_UP_TO_SSSE3);
    ff_h264qpel_init(&ctx, depth);
    av_force_cpu_flags(-1);
    return ctx;
  };
  // One static per depth, so a table is built only when asked for; any depth other than 8 gets the
  // 10-bit one.
  if (bitDepth == 8) {
    static const FFH264QpelContext c8 = make(8);
    return c8;
  }
  static const FFH264QpelContext c10 = make(10);
  return c10;
}

const FFHpelDSPContext& ffmpegHpel() {
  static const FFHpelDSPContext c = [] {
    FFHpelDSPContext h{};
    av_force_cpu_flags(-1);
    ff_hpeldsp_init(&h, FF_CODEC_FLAG_BITEXACT);
    return h;
  }();
  return c;
}

// Checks the context layout against the exported kernels, and the flag:
// without it the 16x16 xy2 kernel is the approximate one.
const FFMECmpContext* ffmpegMeCmp() {
  static FFMECmpContext* c = [] {
    auto* ctx = new FFMECmpContext{};
    alignas(16) static uint8_t avctx[4096];
    ff_me_cmp_init(ctx, avctx);
    const bool approxWithoutFlag = ctx->pix_abs[0][3] == ff_sad16_approx_xy2_sse2;
    const int bitexact = FF_CODEC_FLAG_BITEXACT;
    // The first call ran with zero flags and should have picked the approximate kernel; with the
    // bit set it should not. Seeing both shows that the initialiser reads its flags at this
    // offset.
    std::memcpy(avctx + FF_AVCODEC_CONTEXT_FLAGS_OFFSET, &bitexact, sizeof bitexact);
    *ctx = {};
    ff_me_cmp_init(ctx, avctx);
    if (!approxWithoutFlag || ctx->pix_abs[0][3] == ff_sad16_approx_xy2_sse2 || ctx->sad[0] != ff_sad16_sse2 ||
        ctx->sse[0] != ff_sse16_sse2 || ctx->pix_abs[0][0] != ff_sad16_sse2) {
      std::fprintf(stderr, "FFmpeg me_cmp context layout not as expected: FFmpeg peers left out\n");
      delete ctx;
      return static_cast<FFMECmpContext*>(nullptr);
    }
    return ctx;
  }();
  return c;
}

const TagMcFunc& openh264Mc() {
  static const TagMcFunc f = [] {
    TagMcFunc funcs{};
    WelsCommon::InitMcFunc(&funcs, OPENH264_CPU_UP_TO_SSSE3);
    return funcs;
  }();
  return f;
}

const X264DctFunctions& x264Dct() {
  static const X264DctFunctions f = [] {
    X264DctFunctions d{};
    x264_8_dct_init(0, &d);
    return d;
  }();
  return f;
}

int (*x264FlatDequant4x4())[16] {
  alignas(16) static int mf[6][16];
  // Flat scaling multiplies each entry by 16, so 10 becomes 160.
  for (int r = 0; r < 6; ++r)
    for (int i = 0; i < 16; ++i) mf[r][i] = 16 * LevelScale4x4_H264[r][i];
  return mf;
}

}  // namespace qxvbench
#endif
