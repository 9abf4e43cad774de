// The clamp table of 8-bit H.264 reconstruction, shared with inter prediction
// and deblocking: byte p (0..767) holds p - 256 clamped to 0..255, so a value
// v in -256..511 clamps to qxvClip255Table[v + 256] (or to entry v of the
// pointer ownClip255()).
#pragma once

#include <array>
#include <cstdint>

extern const std::array<uint8_t, 768> qxvClip255Table;

// Entry 256 of the table: index it with the unclamped value itself.
inline const uint8_t* ownClip255() { return qxvClip255Table.data() + 256; }
