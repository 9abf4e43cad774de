// Vector helpers shared by the 8-bit and 16-bit 4x4 intra kernels: where
// each output of a directional mode comes from in the edge vector
// E = [l3 l3 l2 l1 l0 q t0 .. t7 t7 t7] (t[i] at 6 + i, l[i] at 4 - i, q
// at 5), as the index formulas of the model's equations (intra_pred_model.h).
#pragma once

// Output (x, y) of mode 3..8 is A[idx] = (E[idx] + E[idx + 1] + 1) >> 1 or,
// with fromF, F[idx] = (E[idx - 1] + 2 E[idx] + E[idx + 1] + 2) >> 2.
struct ownIntraPick4x4 {
  bool fromF;
  int idx;
};
constexpr ownIntraPick4x4 ownIntraPick4x4At(int mode, int x, int y) {
  switch (mode) {
    case 3:
      return {true, 7 + x + y};
    case 4:
      return {true, 5 + x - y};
    case 5: {
      const int z = 2 * x - y, i = x - (y >> 1);
      if (z >= 0 && !(z & 1)) return {false, 5 + i};
      if (z > 0) return {true, 5 + i};
      if (z == -1) return {true, 5};
      return {true, 6 - y};
    }
    case 6: {
      const int z = 2 * y - x, i = y - (x >> 1);
      if (z >= 0 && !(z & 1)) return {false, 4 - i};
      if (z > 0) return {true, 5 - i};
      if (z == -1) return {true, 5};
      return {true, 4 + x};
    }
    case 7: {
      const int i = x + (y >> 1);
      return (y & 1) ? ownIntraPick4x4{true, 7 + i} : ownIntraPick4x4{false, 6 + i};
    }
    default: {  // 8
      const int z = x + 2 * y, i = y + (x >> 1);
      if (z < 5) return {(z & 1) != 0, 3 - i};
      if (z == 5) return {true, 1};
      return {false, 0};
    }
  }
}
