#include "PcmRing.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace inbridge {

PcmRing::PcmRing() : slotfree(hub_, true), dataready(hub_, true), stopevent(hub_, true) {}

int PcmRing::Write(const char* data, int length) {
  if (data == nullptr || length <= 0) return writeOne(nullptr, 0);
  // A block longer than a slot goes into as many slots as it needs.
  for (int done = 0; done < length;) {
    const int piece = std::min(kSlotBytes, length - done);
    if (writeOne(data + done, piece) != 0) return 1;
    done += piece;
  }
  return 0;
}

int PcmRing::writeOne(const char* data, int length) {
  const auto woken = ManualResetEvent::waitForFirst({&slotfree, &stopevent}, std::chrono::hours(24 * 365));
  if (woken != 0u) {
    // No free slot and the output is stopped: nothing is stored, and the ring
    // stays as it is so that no unread slot is overwritten.
    return 1;
  }
  Slot& slot = slots_[static_cast<std::size_t>(writeIndex_.load())];
  if (length == 0) {
    stopevent.set();
    slot.length = 0;
  } else {
    std::memcpy(slot.data.data(), data, static_cast<std::size_t>(length));
    slot.length = length;
  }
  writeIndex_ = (writeIndex_.load() + 1) % kSlots;
  {
    std::lock_guard guard(lock_);
    --freeslots_;
    bufferedbytes_ += length;
    if (freeslots_ == 1) slotfree.reset();
    if (freeslots_ == kSlots - 1) dataready.set();
  }
  std::this_thread::yield();
  return 0;
}

int PcmRing::Read(char* destination, std::chrono::milliseconds timeout) {
  const auto woken = ManualResetEvent::waitForFirst({&dataready, &stopevent}, timeout);
  if (woken != 0u) return 0;
  const Slot& slot = slots_[static_cast<std::size_t>(readIndex_.load())];
  const int n = slot.length;
  std::memcpy(destination, slot.data.data(), static_cast<std::size_t>(n));
  {
    std::lock_guard guard(lock_);
    if (freeslots_ < kSlots) ++freeslots_;
    if (freeslots_ == kSlots) dataready.reset();
    if (freeslots_ == 2) slotfree.set();
    bufferedbytes_ -= n;
  }
  readIndex_ = (readIndex_.load() + 1) % kSlots;
  return n;
}

void PcmRing::ResetRing() {
  std::lock_guard guard(lock_);
  freeslots_ = kSlots;
  readIndex_ = 0;
  writeIndex_ = 0;
  slotfree.set();
  dataready.reset();
  bufferedbytes_ = 0;
}

int PcmRing::CanWrite() const {
  std::lock_guard guard(lock_);
  return freeslots_ > 1 ? kSlotBytes : 0;
}

int PcmRing::IsPlaying() const {
  std::lock_guard guard(lock_);
  return freeslots_ != kSlots ? 1 : 0;
}

std::int32_t PcmRing::bufferedBytes() const {
  std::lock_guard guard(lock_);
  return bufferedbytes_;
}

std::int32_t PcmRing::freeSlots() const {
  std::lock_guard guard(lock_);
  return freeslots_;
}

}  // namespace inbridge
