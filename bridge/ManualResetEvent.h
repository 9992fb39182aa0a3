#pragma once
// Manual-reset events: once set, an event stays set until it is reset, and
// waiting never clears it. Events that are waited on together share one hub.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <optional>

namespace inbridge {

class EventHub {
 public:
  std::mutex mutex;
  std::condition_variable changed;
};

class ManualResetEvent {
 public:
  ManualResetEvent(EventHub& hub, bool initiallySet) : hub_(hub), set_(initiallySet) {}

  void set();
  void reset();
  bool isSet() const;

  // Waits until one of the events is set and returns its index in the list;
  // when several are, the first listed wins. nullopt when `timeout` passed first.
  static std::optional<std::size_t> waitForFirst(std::initializer_list<ManualResetEvent*> events,
                                                 std::chrono::milliseconds timeout);

 private:
  EventHub& hub_;
  std::atomic<bool> set_;
};

}  // namespace inbridge
