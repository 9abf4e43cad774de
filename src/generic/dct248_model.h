// The one model of the DV 2-4-8 DCTs: constants, the forward transform, the
// inverse (its column pass written once over a 16-bit saturating policy:
// ownArithSat16 on scalars, ownVecSat16 on rows of eight lanes) and the
// reduced inverse.
#pragma once

#include <cstdint>

#include "core/common.h"
#include "generic/dct_c2_model.h"

// Forward row constants: Dct248Basis.k[set][j], set 0 (E, even rows) =
// round(16384 cos(4 pi/16) cos(j pi/16)), set 1 (O, odd rows) with
// cos(2 pi/16); j = 1..7 (entry 0 unused).
struct ownDct248BasisTable {
  int16_t k[2][8];
};
inline constexpr ownDct248BasisTable Dct248Basis = {
    {{0, 11363, 10703, 9633, 8192, 6436, 4433, 2260}, {0, 14846, 13985, 12586, 10703, 8410, 5793, 2953}}};

// Inverse constants: 16384, truncations of 16384 sqrt(2) cos(j pi/16), and
// 11585 = trunc(16384 cos(pi/4)).
struct ownDct248InvConstTable {
  int16_t c1, c2, c3, c5, c6, c7, c4, half;
};
inline constexpr ownDct248InvConstTable Dct248InvConst = {22725, 21406, 19265, 12872, 8866, 4520, 11585, 16384};

// Reduced-inverse cosines T[k][n] = trunc(32767 cos((2n + 1) k pi / 16)),
// row 0 all 23169.
alignas(16) inline constexpr int16_t Dct248ReducedCos[8][8] = {
    {23169, 23169, 23169, 23169, 23169, 23169, 23169, 23169},
    {32137, 27244, 18204, 6392, -6392, -18204, -27244, -32137},
    {30272, 12539, -12539, -30272, -30272, -12539, 12539, 30272},
    {27244, -6392, -32137, -18204, 18204, 32137, 6392, -27244},
    {23169, -23169, -23169, 23169, 23169, -23169, -23169, 23169},
    {18204, -32137, 6392, 27244, -27244, -6392, 32137, -18204},
    {12539, -30272, 30272, -12539, -12539, 30272, -30272, 12539},
    {6392, -18204, 27244, -32137, 32137, -27244, 18204, -6392},
};

// Forward transform: exact vertical sums (low 16 bits kept), then rows of
// 32-bit wrapping products.
QXV_INLINE void ownDct248FwdModel(int16_t* b) {
  using X = ownArithExact;
  using W = ownArithWrap32;
  int16_t v[8][8];
  const auto t = [](int64_t u) { return X::sra<16>(u * 27146 + 32768); };
  for (int x = 0; x < 8; ++x) {
    int64_t g[2][4];
    for (int z = 0; z < 4; ++z) {
      g[0][z] = X::add(b[16 * z + x], b[16 * z + 8 + x]);
      g[1][z] = X::sub(b[16 * z + x], b[16 * z + 8 + x]);
    }
    for (int h = 0; h < 2; ++h) {
      const int64_t p03 = g[h][0] + g[h][3], p12 = g[h][1] + g[h][2];
      const int64_t m03 = g[h][0] - g[h][3], m12 = g[h][1] - g[h][2];
      v[4 * h + 0][x] = ownWrap16(p03 + p12);
      v[4 * h + 1][x] = ownWrap16(m03 + t(m12));
      v[4 * h + 2][x] = ownWrap16(p03 - p12);
      v[4 * h + 3][x] = ownWrap16(t(m03) - m12);
    }
  }
  for (int r = 0; r < 8; ++r) {
    int32_t F[8];
    ownDctFwdRowSums<X>(v[r], Dct248Basis.k[r & 1], F);
    for (int k = 0; k < 8; ++k) b[8 * r + k] = ownWrap16(W::sra<16>(W::add(F[k], 32768)));
  }
}

// Inverse row pass of one row of eight coefficients (scalar).
QXV_INLINE void ownDct248InvRow(const int16_t* X, int16_t* out) {
  using W = ownArithWrap32;
  using S = ownArithSat16;
  const ownDct248InvConstTable& C = Dct248InvConst;
  int32_t x[8];
  for (int k = 0; k < 8; ++k) x[k] = ownWrap16(16 * int32_t(X[k]));
  auto sum = [](int32_t a, int32_t b, int32_t c, int32_t d) { return W::add(W::add(a, b), W::add(c, d)); };
  const int32_t e[4] = {sum(16384 * x[0], 16384 * x[4], C.c2 * x[2], C.c6 * x[6]),
                        sum(16384 * x[0], -16384 * x[4], C.c6 * x[2], -C.c2 * x[6]),
                        sum(16384 * x[0], -16384 * x[4], -C.c6 * x[2], C.c2 * x[6]),
                        sum(16384 * x[0], 16384 * x[4], -C.c2 * x[2], -C.c6 * x[6])};
  int16_t E[4], O[4];
  for (int k = 0; k < 4; ++k) E[k] = ownSat16(W::sra<15>(W::add(e[k], 16384)));
  const int32_t A = C.c1 * x[1] + C.c7 * x[7], A2 = C.c7 * x[1] - C.c1 * x[7];
  const int32_t B = C.c3 * x[3] + C.c5 * x[5], B2 = C.c3 * x[5] - C.c5 * x[3];
  O[0] = ownSat16(W::sra<15>(W::add(W::add(A, B), 16384)));
  O[3] = ownSat16(W::sra<15>(W::add(W::add(A2, B2), 16384)));
  const int32_t u1 = ownWrap16(W::sra<14>(W::sub(W::add(W::add(A, A2), 8192), W::add(B, B2))));
  const int32_t u2 = ownWrap16(W::sra<14>(W::sub(W::add(W::sub(A, A2), 8192), W::sub(B, B2))));
  O[1] = ownSat16(W::sra<15>(C.c4 * u1 + 16384));
  O[2] = ownSat16(W::sra<15>(C.c4 * u2 + 16384));
  for (int k = 0; k < 4; ++k) {
    out[k] = S::add(E[k], O[k]);
    out[7 - k] = S::sub(E[k], O[k]);
  }
}

// Inverse column pass: y[0..7] are rows 0..7 (one column, or eight in
// lanes), replaced by the sample lines.
template <class P>
QXV_INLINE void ownDct248InvColumns(typename P::T* y) {
  using T = typename P::T;
  const ownDct248InvConstTable& C = Dct248InvConst;
  const T r32 = ownDctSplat<T>(32);
  T out[2][4];
  for (int h = 0; h < 2; ++h) {
    const T* Y = y + 4 * h;
    const T y1 = ownDctShl<2>(Y[1]), y3 = ownDctShl<2>(Y[3]);
    const T p = P::add(ownDctHi(y1, C.c2), ownDctHi(y3, C.c6));
    const T q = P::sub(ownDctHi(y1, C.c6), ownDctHi(y3, C.c2));
    const T f = P::add(Y[0], Y[2]), g = P::sub(Y[0], Y[2]);
    out[h][0] = P::template sra<6>(P::add(P::add(f, p), r32));
    out[h][1] = P::template sra<6>(P::add(P::add(g, q), r32));
    out[h][2] = P::template sra<6>(P::add(P::sub(g, q), r32));
    out[h][3] = P::template sra<6>(P::add(P::sub(f, p), r32));
  }
  for (int z = 0; z < 4; ++z) {
    y[2 * z] = P::add(out[0][z], out[1][z]);
    y[2 * z + 1] = P::sub(out[0][z], out[1][z]);
  }
}

QXV_INLINE void ownDct248InvModel(int16_t* b) {
  int16_t rows[8][8];
  for (int r = 0; r < 8; ++r) ownDct248InvRow(b + 8 * r, rows[r]);
  for (int c = 0; c < 8; ++c) {
    int16_t y[8];
    for (int r = 0; r < 8; ++r) y[r] = rows[r][c];
    ownDct248InvColumns<ownArithSat16>(y);
    for (int r = 0; r < 8; ++r) b[8 * r + c] = y[r];
  }
}

// Reduced inverse: coefficient rows 0..3 to a 4x4 block in elements 0..15.
QXV_INLINE void ownDct248ReducedModel(int16_t* b) {
  using S = ownArithSat16;
  int16_t H[4][4];
  for (int r = 0; r < 4; ++r) {
    int16_t x[8], q[8];
    for (int k = 0; k < 8; ++k) x[k] = ownWrap16(16 * int32_t(b[8 * r + k]));
    for (int n = 0; n < 8; ++n) {
      int16_t m[8];
      for (int k = 0; k < 8; ++k) m[k] = ownDctHi(x[k], Dct248ReducedCos[k][n]);
      q[n] = S::add(S::add(S::add(m[0], m[1]), S::add(m[2], m[3])), S::add(S::add(m[4], m[5]), S::add(m[6], m[7])));
    }
    for (int j = 0; j < 4; ++j) H[r][j] = S::sra<5>(S::add(q[2 * j], q[2 * j + 1]));
  }
  constexpr int16_t c0 = 23169, c2 = 30272, c6 = 12539;
  for (int j = 0; j < 4; ++j) {
    int16_t w[4];
    for (int r = 0; r < 4; ++r) w[r] = ownDctShl<3>(H[r][j]);
    const auto hi = [](int16_t a, int16_t k) { return ownDctHi(a, k); };
    b[j] = S::sra<3>(S::add(S::add(hi(w[0], c0), hi(w[1], c2)), S::add(hi(w[2], c0), hi(w[3], c6))));
    b[4 + j] = S::sra<3>(S::add(S::add(hi(w[0], c0), hi(w[1], c6)), S::add(hi(w[2], -c0), hi(w[3], -c2))));
    b[8 + j] = S::sra<3>(S::add(S::add(hi(w[0], c0), hi(w[1], -c6)), S::add(hi(w[2], -c0), hi(w[3], c2))));
    b[12 + j] = S::sra<3>(S::add(S::add(hi(w[0], c0), hi(w[1], -c2)), S::add(hi(w[2], c0), hi(w[3], -c6))));
  }
}
