/*
 * Writes MPEG-1/2 coefficient syntax into a BitWriter and, separately, computes the values a
 * decoder should reconstruct from the same levels. On the writing side, writeCoefficients turns
 * scanned levels into run-level pairs and writePair picks a table code or an escape for each. On
 * the other side, the two reconstruct functions scale, truncate and clamp. Mpeg1 makes scaled even
 * results odd one by one, while Mpeg2 adjusts only the last coefficient of the block.
 */
#include "support/mpeg12_ref.h"

#include <cstdlib>
#include <string>

namespace qxvtest::mpeg12 {

namespace {

const int kNonLinearScale[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10, 12, 14, 16, 18,  20,  22,
                                 24, 28, 32, 36, 40, 44, 48, 52, 56, 64, 72, 80, 88, 96, 104, 112};

int64_t sgn(int64_t v) { return (v > 0) - (v < 0); }

// Integer division with truncation toward zero ("/" of the standards).
int64_t divTrunc(int64_t a, int64_t b) {
  const int64_t q = std::llabs(a) / b;
  return a < 0 ? -q : q;
}

int64_t clamp2048(int64_t v) { return v < -2048 ? -2048 : (v > 2047 ? 2047 : v); }

void putString(BitWriter& w, const std::string& s) {
  for (char c : s) w.putBit(c == '1');
}

// 13818-2 7.4.4: toggle the LSB of F[7][7] when the sum is even.
void mismatch(int64_t* f) {
  int64_t sum = 0;
  for (int i = 0; i < 64; ++i) sum += f[i];
  // Stepping down from odd and up from even keeps a clamped value in range: 2047 becomes 2046 and
  // -2048 becomes -2047.
  if ((sum & 1) == 0) f[63] += (f[63] & 1) ? -1 : 1;
}

}  // namespace

const int16_t kDefaultIntraMatrix[64] = {
    8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34,
    34, 38, 22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32,
    35, 40, 48, 58, 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83,
};

int quantiserScale(int code, bool nonLinear) { return nonLinear ? kNonLinearScale[code] : 2 * code; }

void writeDC(BitWriter& w, const SizeCode* sizes, int diff) {
  // The size is the bit length of |diff|. For diff = -5 it is 3 and the bits written are -5 + 7 =
  // 2, or 010; diff = 5 gives 101. The size tables end at 11, so |diff| must not exceed 2047.
  int size = 0;
  while ((std::abs(diff) >> size) != 0) ++size;
  putString(w, sizes[size].bits);
  if (size == 0) return;
  // dct_dc_differential: diff for diff > 0, else diff + 2^size - 1.
  w.put(static_cast<uint64_t>(diff > 0 ? diff : diff + (1 << size) - 1), size);
}

void writePair(BitWriter& w, Standard s, const CoefTable& t, int run, int level) {
  if (const CoefCode* c = findCode(t, run, std::abs(level))) {
    putString(w, c->bits);
    w.putBit(level < 0);
    return;
  }
  putString(w, kEscape);
  w.put(static_cast<uint64_t>(run), 6);
  if (s == Standard::Mpeg2) {
    w.put(static_cast<uint64_t>(level) & 0xFFF, 12);
  } else if (level >= -127 && level <= 127) {
    w.put(static_cast<uint64_t>(level) & 0xFF, 8);
  } else {
    // The first byte carries the sign and the second the low eight bits: 200 gives 0x00 0xC8, -200
    // gives 0x80 0x38.
    w.put(level < 0 ? 0x80 : 0x00, 8);
    w.put(static_cast<uint64_t>(level) & 0xFF, 8);
  }
}

void writeCoefficients(BitWriter& w, Standard s, const CoefTable& t, const int16_t* levels, const uint8_t* scan,
                       bool intra) {
  int run = 0;
  bool first = !intra;
  for (int i = intra ? 1 : 0; i < 64; ++i) {
    const int l = levels[scan[i]];
    if (l == 0) {
      ++run;
      continue;
    }
    if (first && run == 0 && (l == 1 || l == -1)) {
      w.putBit(1);
      w.putBit(l < 0);
    } else {
      writePair(w, s, t, run, l);
    }
    first = false;
    run = 0;
  }
  // Zeros after the last nonzero level are never coded; the pending run is dropped here.
  putString(w, t.eob);
}

void reconstructIntra(Standard s, const int16_t* levels, int64_t dcValue, int qs, const int16_t* W, int64_t* out) {
  for (int i = 1; i < 64; ++i) {
    const int64_t num = 2 * int64_t{levels[i]} * qs * W[i];
    int64_t v = divTrunc(num, s == Standard::Mpeg2 ? 32 : 16);
    // An even 30 becomes 29 and -30 becomes -29; sgn keeps 0 at 0.
    if (s == Standard::Mpeg1 && (v & 1) == 0) v -= sgn(v);
    out[i] = clamp2048(v);
  }
  if (s == Standard::Mpeg2) {
    // The DC must be stored before mismatch, which sums all 64 values.
    out[0] = clamp2048(dcValue);
    mismatch(out);
  } else {
    out[0] = dcValue;
  }
}

void reconstructNonIntra(Standard s, const int16_t* levels, int qs, const int16_t* W, int64_t* out) {
  for (int i = 0; i < 64; ++i) {
    const int64_t l = levels[i];
    const int64_t num = (2 * l + sgn(l)) * qs * W[i];
    int64_t v = divTrunc(num, s == Standard::Mpeg2 ? 32 : 16);
    if (s == Standard::Mpeg1 && (v & 1) == 0) v -= sgn(v);
    out[i] = clamp2048(v);
  }
  if (s == Standard::Mpeg2) mismatch(out);
}

}  // namespace qxvtest::mpeg12
