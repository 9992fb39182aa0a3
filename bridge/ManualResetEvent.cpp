/*
 * Keeps a flag that is set, cleared and read under the hub's mutex, and waits on several events at
 * once by checking them briefly without sleeping, then sleeping on the hub's condition variable
 * until one is set or the timeout passes.
 */
#include "ManualResetEvent.h"

#include <thread>

namespace inbridge {

void ManualResetEvent::set() {
  {
    std::lock_guard lock(hub_.mutex);
    set_ = true;
  }
  hub_.changed.notify_all();
}

void ManualResetEvent::reset() {
  std::lock_guard lock(hub_.mutex);
  set_ = false;
}

bool ManualResetEvent::isSet() const {
  std::lock_guard lock(hub_.mutex);
  return set_;
}

std::optional<std::size_t> ManualResetEvent::waitForFirst(std::initializer_list<ManualResetEvent*> events,
                                                          std::chrono::milliseconds timeout) {
  // The list must not be empty, and every event in it is taken to share the first event's hub;
  // anySet records the index of the first set event in list order.
  EventHub& hub = (*events.begin())->hub_;
  std::optional<std::size_t> first;
  const auto anySet = [&] {
    std::size_t i = 0;
    for (const ManualResetEvent* e : events) {
      if (e->set_) {
        first = i;
        return true;
      }
      ++i;
    }
    return false;
  };
  // The other side usually answers within microseconds: look a few times
  // before going to sleep, which costs far more.
  for (int i = 0; i < 64; ++i) {
    if (anySet()) return first;
    std::this_thread::yield();
  }
  std::unique_lock lock(hub.mutex);
  hub.changed.wait_for(lock, timeout, anySet);
  return first;
}

}  // namespace inbridge
