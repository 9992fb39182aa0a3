#pragma once
#include <cstdint>

namespace sonavue {

// Milliseconds from a steady clock, wrapping at 32 bits like the classic
// multimedia timer; differences of two readings are exact across the wrap.
std::uint32_t timeGetTime();

}  // namespace sonavue
