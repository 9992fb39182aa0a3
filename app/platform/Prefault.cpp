#include "platform/Prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <system_error>

namespace sonavue {
namespace {

constexpr std::size_t kStep = 4u << 20;
// Below this the helper costs more than the faults it saves.
constexpr std::size_t kWorthIt = 16u << 20;

}  // namespace

Prefault::Prefault(void* start, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  if (start == nullptr || bytes < kWorthIt) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page * page;
  const auto end = reinterpret_cast<std::uintptr_t>(start) + bytes;
  if (end <= begin) return;
  try {
    helper_ = std::thread([this, begin, end] {
      for (std::uintptr_t at = begin; at < end && !stop_; at += kStep) {
        const std::uintptr_t size = std::min<std::uintptr_t>(kStep, end - at) / 4096 * 4096;
        // Populates without writing: pages the writer has already filled keep their contents.
        if (size == 0 || ::madvise(reinterpret_cast<void*>(at), size, MADV_POPULATE_WRITE) != 0) break;
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: the writer takes its own faults.
  }
#else
  static_cast<void>(start);
  static_cast<void>(bytes);
#endif
}

Prefault::~Prefault() {
  stop_ = true;
  if (helper_.joinable()) helper_.join();
}

}  // namespace sonavue
