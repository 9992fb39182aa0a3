#pragma once
// The ring of 32 slots between an input plug-in's decoding thread (which
// writes through the emulated output module) and the caller's thread (which
// reads one block per call). At most 31 slots are ever filled; the writer is
// let go again once two are free.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "ManualResetEvent.h"

namespace inbridge {

class PcmRing {
 public:
  static constexpr int kSlots = 32;
  static constexpr int kSlotBytes = 8200;

  PcmRing();

  // Stores a block (split over several slots when longer than one); an empty
  // block marks the end of the stream. 0 when stored, 1 when refused.
  int Write(const char* data, int length);
  // Copies the next block (up to kSlotBytes) into `destination`; 0 at the end
  // of the stream, after stopevent, or when nothing arrived within `timeout`.
  int Read(char* destination, std::chrono::milliseconds timeout);
  void ResetRing();

  int CanWrite() const;   // kSlotBytes while two or more slots are free, else 0
  int IsPlaying() const;  // 1 while any block waits to be read
  std::int32_t bufferedBytes() const;
  std::int32_t freeSlots() const;

  ManualResetEvent slotfree;
  ManualResetEvent dataready;
  ManualResetEvent stopevent;

 private:
  int writeOne(const char* data, int length);

  struct Slot {
    std::int32_t length = 0;
    std::array<char, kSlotBytes> data{};
  };
  EventHub hub_;
  std::array<Slot, kSlots> slots_{};
  // Each index moves on one thread; ResetRing puts both back from the caller's.
  std::atomic<int> writeIndex_{0};
  std::atomic<int> readIndex_{0};
  mutable std::mutex lock_;
  std::int32_t freeslots_ = kSlots;
  std::int32_t bufferedbytes_ = 0;
};

}  // namespace inbridge
