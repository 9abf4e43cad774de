// Check orders of the byte-cursor decoders: every null pointer comes first
// (-8, also at a bad bit position), then the bit position (-193), and a
// failed check writes no output and leaves the cursor as it was.
#pragma once

#include <cstdint>
#include <functional>

#include "qxvmd.h"

namespace qxvtest {

// decode(ppStream, pBitPos, pOut, pLastIndex): pOut is the block or *pDC.
using CursorDecoder = std::function<qxvStatus(uint8_t**, int32_t*, int16_t*, int32_t*)>;

// Faults tried: a null ppStream, pBitPos, pOut, pLastIndex (when hasLast)
// or *ppStream, at positions 0 and 9; positions -1 and 8.
void expectCursorDecoderChecks(const CursorDecoder& decode, bool hasLast);

}  // namespace qxvtest
