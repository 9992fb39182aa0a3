#pragma once
// Fresh memory costs a page fault per page at its first write, which on a
// virtual machine is most of the time of filling a large buffer. A helper
// thread asks the kernel for the pages ahead of the writer (without changing
// their contents), so that the faults and the writing overlap on two cores.
#include <atomic>
#include <cstddef>
#include <thread>

namespace sonavue {

class Prefault {
 public:
  // Starts populating [start, start + bytes); nothing happens where the kernel cannot.
  Prefault(void* start, std::size_t bytes);
  ~Prefault();  // stops and joins the helper
  Prefault(const Prefault&) = delete;
  Prefault& operator=(const Prefault&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread helper_;
};

}  // namespace sonavue
