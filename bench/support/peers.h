// The peers' function tables, each set up once on first use and then kept,
// so that every family times the same peer kernels. Only with the peers
// linked (QXVMD_BENCH_PEERS). Each initialiser leaves FFmpeg's processor
// flags detected again (av_force_cpu_flags(-1)).
#pragma once

#include "support/peer_kernels.h"

#if QXVMD_BENCH_PEERS
namespace qxvbench {

// FFmpeg's H.264 intra predictors for 4:2:0 at bit depth 8 or 10: the C
// kernels, or the SIMD ones up to SSSE3 (the processor class of this
// library).
const FFH264PredContext& ffmpegPred(int bitDepth, bool simd);

// FFmpeg's h264qpel table at bit depth 8 or 10, SIMD up to SSSE3.
const FFH264QpelContext& ffmpegQpel(int bitDepth);

// FFmpeg's hpeldsp table, bit-exact, with every instruction set of the
// processor.
const FFHpelDSPContext& ffmpegHpel();

// FFmpeg's me_cmp table as its initialiser picks it on this processor for a
// bit-exact codec context; null (after a note on stderr) when the table's
// layout does not match the exported kernels.
const FFMECmpContext* ffmpegMeCmp();

// OpenH264's motion-compensation functions up to SSSE3.
const TagMcFunc& openh264Mc();

// x264's DCT functions, the C kernels.
const X264DctFunctions& x264Dct();

// x264's 4x4 dequantisation rows of a flat scaling list, 16 x normAdjust
// per QP % 6 (16-aligned).
int (*x264FlatDequant4x4())[16];

}  // namespace qxvbench
#endif
