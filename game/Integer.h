#pragma once

#include <cstdint>

namespace virel {

// The game counts in 16-bit Integers; its flags are Integers holding 0 or -1.
using Integer = std::int16_t;
using Flag = std::int16_t;
inline constexpr Flag True = -1;
inline constexpr Flag False = 0;

} // namespace virel
