/*
 * Hands PCM blocks from the plug-in's writing thread to the caller's reading thread through a
 * fixed ring of slots. One mutex guards the ring, and each side has its own condition variable.
 * Each side wakes the other only when the other can make progress. Every reset bumps a generation
 * counter, so that a write in progress notices the ring was emptied under it. expectFlush holds
 * Read back until the writer's Flush.
 */
#include "PcmRing.h"

#include <algorithm>
#include <cstring>

namespace inbridge {

int PcmRing::Write(const char* data, int length) {
  std::unique_lock guard(lock_);
  // Because storeOne may sleep, the saved generation lets it drop the block, returning 0, if
  // Flush, ResetRing or reopen emptied the ring meanwhile.
  const std::uint64_t generation = generation_;
  const auto storeOne = [&](const char* piece, int n) {
    // One slot always stays empty, so a full ring has 31 filled slots. The wait also ends on the
    // end mark or on close, so that the block is refused instead of the writer blocking forever.
    writerWake_.wait(guard, [&] { return freeslots_ > 1 || endOfData_ || closed_ || generation_ != generation; });
    if (generation_ != generation) return 0;
    // No free slot and the output is stopped: nothing is stored, and no
    // unread slot is overwritten.
    if (freeslots_ <= 1) return 1;
    Slot& slot = slots_[static_cast<std::size_t>(writeIndex_)];
    slot.length = n;
    if (n > 0) {
      std::memcpy(slot.data.data(), piece, static_cast<std::size_t>(n));
    } else {
      endOfData_ = true;
    }
    writeIndex_ = (writeIndex_ + 1) % kSlots;
    --freeslots_;
    bufferedbytes_ += n;
    // A waiting reader is woken for a batch of blocks, not for each.
    const bool wake = readerWaiting_ && (kSlots - freeslots_ >= kBatch || endOfData_ || freeslots_ <= 1 ||
                                         Clock::now() >= readerBatchDeadline_);
    if (wake) {
      guard.unlock();
      readerWake_.notify_one();
      guard.lock();
    }
    return 0;
  };
  // A null or empty block stores a zero-length slot and sets the end mark; Read consumes that slot
  // and returns 0.
  if (data == nullptr || length <= 0) return storeOne(nullptr, 0);
  // A block longer than a slot goes into as many slots as it needs.
  for (int done = 0; done < length && generation_ == generation;) {
    const int piece = std::min(kSlotBytes, length - done);
    if (storeOne(data + done, piece) != 0) return 1;
    done += piece;
  }
  return 0;
}

int PcmRing::Read(char* destination, int capacity, std::chrono::milliseconds timeout) {
  std::unique_lock guard(lock_);
  const auto start = Clock::now();
  const auto deadline = start + timeout;
  // A reader that finds the ring empty waits for a batch of blocks (or a
  // moment), so that a decoder slower than its reader wakes it once per batch.
  const bool batch = freeslots_ == kSlots;
  const auto batchDeadline = start + kBatchWait;
  while (true) {
    const auto now = Clock::now();
    // A pending seek ends when its deadline passes or the ring closes. Until then nothing is
    // handed out, not even blocks already present.
    if (flushDeadline_ && (closed_ || now >= *flushDeadline_)) flushDeadline_.reset();
    const int filled = kSlots - freeslots_;
    if (!flushDeadline_) {
      if (endOfData_ || closed_) break;
      // A reader that arrives at an empty ring waits until 8 slots are filled, only one slot is
      // free, or 2 ms have passed. A reader that found data waiting takes the first filled slot at
      // once.
      if (filled > 0 && (!batch || filled >= kBatch || freeslots_ <= 1 || now >= batchDeadline)) break;
    }
    if (now >= deadline) return 0;
    auto until = deadline;
    if (flushDeadline_) {
      until = std::min(until, *flushDeadline_);
    } else if (filled > 0 || now < batchDeadline) {
      until = std::min(until, batchDeadline);
    }
    readerWaiting_ = true;
    readerBatchDeadline_ = batchDeadline;
    readerWake_.wait_until(guard, until);
    readerWaiting_ = false;
  }
  // This is reached after the end mark or close with nothing left, so the caller sees 0.
  if (freeslots_ == kSlots) return 0;  // stopped, and nothing is left

  Slot& slot = slots_[static_cast<std::size_t>(readIndex_)];
  // Partial reads work like this: an 8200-byte slot read with capacity 3000 gives 3000, 3000 and
  // then 2200, and only the last call frees the slot.
  const int n = std::clamp(slot.length - readOffset_, 0, std::max(capacity, 0));
  if (n > 0) std::memcpy(destination, slot.data.data() + readOffset_, static_cast<std::size_t>(n));
  readOffset_ += n;
  bufferedbytes_ -= n;
  if (readOffset_ < slot.length) return n;
  readOffset_ = 0;
  readIndex_ = (readIndex_ + 1) % kSlots;
  ++freeslots_;
  // The writer waits for more than one free slot, so it needs waking only when the count rises
  // from 1 to 2.
  const bool wakeWriter = freeslots_ == 2;
  guard.unlock();
  if (wakeWriter) writerWake_.notify_one();
  return n;
}

void PcmRing::resetLocked() {
  freeslots_ = kSlots;
  readIndex_ = 0;
  writeIndex_ = 0;
  readOffset_ = 0;
  bufferedbytes_ = 0;
  endOfData_ = false;
  // Bumping generation_ makes any Write that is asleep in storeOne return without storing into the
  // emptied ring.
  ++generation_;
}

void PcmRing::ResetRing() {
  {
    std::lock_guard guard(lock_);
    resetLocked();
  }
  writerWake_.notify_all();
  readerWake_.notify_all();
}

void PcmRing::expectFlush(std::chrono::milliseconds patience) {
  std::lock_guard guard(lock_);
  flushDeadline_ = Clock::now() + patience;
}

void PcmRing::Flush() {
  {
    std::lock_guard guard(lock_);
    resetLocked();
    flushDeadline_.reset();
  }
  writerWake_.notify_all();
  readerWake_.notify_all();
}

void PcmRing::close() {
  {
    std::lock_guard guard(lock_);
    closed_ = true;
  }
  writerWake_.notify_all();
  readerWake_.notify_all();
}

void PcmRing::reopen() {
  {
    std::lock_guard guard(lock_);
    resetLocked();
    closed_ = false;
    flushDeadline_.reset();
  }
  writerWake_.notify_all();
  readerWake_.notify_all();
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

bool PcmRing::slotFree() const { return CanWrite() != 0; }

bool PcmRing::dataReady() const { return IsPlaying() != 0; }

bool PcmRing::stopped() const {
  std::lock_guard guard(lock_);
  return endOfData_ || closed_;
}

}  // namespace inbridge
