// Reference models of MPEG-4 part 2 and H.263 quantisation, written from the
// standards' reconstruction equations (14496-2 inverse quantisation: both
// methods, the DC scaler, saturation to the bit depth, mismatch control;
// H.263 6.2.1, Annexes I and T) and from the library's forward rules, in
// exact 64-bit or double-precision arithmetic.
#pragma once

#include <cstdint>

#include "support/rng.h"

namespace qxvtest::mpeg4ref {

// dc_scaler of 14496-2 for luma or chroma blocks.
int dcScaler(int qp, bool chroma);
// -2^(bpp + 3) and 2^(bpp + 3) - 1.
int64_t satLo(int bpp);
int64_t satHi(int bpp);

// Inverse quantisation of one MPEG-4 block (64 levels, raster order, all of
// them reconstructed), with saturation and, for the matrix method (w not
// null), mismatch control over the whole block. Intra blocks take the DC
// through the DC scaler.
void invMpeg4Block(const int16_t* level, int64_t* out, int bpp, int qp, const uint8_t* w, bool intra, bool chroma);

// H.263 reconstruction of one level: 6.2.1 (clipped to -2048..2047, or, with
// modified quantisation, not clipped), Annex I (2 QP L); the result is then
// saturated to 16 bits.
int64_t invH263(int level, int qp, bool modQuant);
int64_t invH263AdvIntra(int level, int qp);

// Forward levels of the library's rules, from their formulas: the integer
// paths through floor(65536 / (2 QP)) + 1 and the weight reciprocals, the
// single-precision paths with every product rounded to single precision.
int64_t fwdMpeg4(int x, int bpp, int qp, const uint8_t* w /* null: no matrix */, int index, bool intra);
int64_t fwdMpeg4Dc(int x0, int qp, bool chroma);
int64_t fwdH263(int x, int qp, bool intra, bool modQuant);
int64_t fwdH263AdvIntra(int x, int qp, bool modQuant);
int64_t intraDcH263(int x0);

// Test blocks: values within lo..hi up to index `last` (a third zero, a
// third within +-6, a third anywhere, the bounds now and then), zero after it.
void drawBlock(Rng& rng, int16_t* b, int64_t lo, int64_t hi, int last);

// H.261 4.2.4 reconstruction: REC = QUANT (2 LEVEL + 1) for odd QUANT, one
// less (in magnitude) for even QUANT, sign of LEVEL, clipped to -2048..2047;
// intra DC from its 8-bit code: 8 x code, 1024 for 11111111.
int64_t invH261(int level, int quant);
int64_t intraDcH261(int code);

}  // namespace qxvtest::mpeg4ref
