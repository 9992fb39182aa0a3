/*
 * Reads the steady clock in milliseconds and keeps only the low 32 bits, so readings wrap every
 * 2^32 ms, about 49.7 days.
 */
#include "platform/SteadyClock.h"

#include <chrono>

namespace sonavue {

std::uint32_t timeGetTime() {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<std::uint32_t>(ms.count());
}

}  // namespace sonavue
