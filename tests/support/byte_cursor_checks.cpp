/*
 * Calls a decoder with one broken argument at a time and checks the status, the outputs and the
 * cursor. Faults 0 to 4 are null pointers and expect the pointer status; 5 and 6 are bit positions
 * just outside 0 to 7.
 */
#include "support/byte_cursor_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace qxvtest {

void expectCursorDecoderChecks(const CursorDecoder& decode, bool hasLast) {
  uint8_t stream[8] = {0x70, 0x40, 0, 0, 0, 0, 0, 0};
  for (int fault = 0; fault < 7; ++fault)
    for (int32_t pos0 : {0, 9}) {
      // Position 9 combined with a null pointer proves the pointer check comes first; faults 5 and
      // 6 set their own position, so one pass is enough.
      if ((fault == 3 && !hasLast) || (fault >= 5 && pos0)) continue;
      SCOPED_TRACE("fault " + std::to_string(fault) + " position " + std::to_string(pos0));
      uint8_t* p = fault == 4 ? nullptr : stream;
      int32_t pos = fault == 5 ? -1 : fault == 6 ? 8 : pos0;
      const int32_t posIn = pos;
      int16_t out[64];
      // Marker values reveal any write made before the failure.
      for (int16_t& c : out) c = 0x1111;
      int32_t last = 0x2222;
      const qxvStatus st = decode(fault == 0 ? nullptr : &p, fault == 1 ? nullptr : &pos, fault == 2 ? nullptr : out,
                                  fault == 3 ? nullptr : &last);
      EXPECT_EQ(st, fault <= 4 ? qxvStatusMissingPointer : qxvStatusBadBitPosition);
      for (int16_t c : out) ASSERT_EQ(c, 0x1111);
      EXPECT_EQ(last, 0x2222);
      EXPECT_EQ(pos, posIn);
      if (fault != 4) {
        EXPECT_EQ(p, stream);
      }
    }
}

}  // namespace qxvtest
