#pragma once
// The ring of 32 slots between an input plug-in's decoding thread (which
// writes through the emulated output module) and the caller's thread (which
// reads from it). At most 31 slots are ever filled; the writer is let go
// again once two are free. Both sides block on condition variables, so a
// hand-off wakes the other side once, without spinning.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace inbridge {

class PcmRing {
 public:
  static constexpr int kSlots = 32;
  static constexpr int kSlotBytes = 8200;
  // A reader that finds the ring empty is woken for this many blocks, or
  // after kBatchWait with whatever has come.
  static constexpr int kBatch = 8;
  static constexpr std::chrono::milliseconds kBatchWait{2};

  // Stores a block (split over several slots when longer than one); an empty
  // block marks the end of the stream. 0 when stored, 1 when refused. A block
  // whose write began before the ring was emptied is dropped (and counts as
  // stored): it belongs to the position the ring was emptied from.
  int Write(const char* data, int length);
  // Copies up to `capacity` bytes of the next block into `destination`; what
  // does not fit stays for the next call. 0 at the end of the stream, once
  // closed with nothing left, or when nothing arrived within `timeout`.
  int Read(char* destination, int capacity, std::chrono::milliseconds timeout);

  // Discards every block and the end mark.
  void ResetRing();
  // A seek is under way: Read hands out nothing until the writer has flushed
  // (its blocks after that come from the new position), or until `patience`
  // has passed for a writer that never flushes.
  void expectFlush(std::chrono::milliseconds patience);
  // The writer's flush after it moved: discards what it wrote before.
  void Flush();
  // The output closed or the stream is stopping: a waiting writer is let go
  // and a reader finds the end once the ring is empty.
  void close();
  // A new stream: open again, empty.
  void reopen();

  int CanWrite() const;   // kSlotBytes while two or more slots are free, else 0
  int IsPlaying() const;  // 1 while any block waits to be read
  std::int32_t bufferedBytes() const;
  std::int32_t freeSlots() const;
  // The design's three signals, as they stand now.
  bool slotFree() const;   // the writer may write
  bool dataReady() const;  // a filled slot waits
  bool stopped() const;    // the end mark was written, or the ring was closed

 private:
  using Clock = std::chrono::steady_clock;
  struct Slot {
    std::int32_t length = 0;
    std::array<char, kSlotBytes> data{};
  };
  void resetLocked();

  mutable std::mutex lock_;
  std::condition_variable writerWake_;
  std::condition_variable readerWake_;
  std::array<Slot, kSlots> slots_{};
  int writeIndex_ = 0;
  int readIndex_ = 0;
  int readOffset_ = 0;  // bytes of the slot at readIndex_ already handed out
  std::int32_t freeslots_ = kSlots;
  std::int32_t bufferedbytes_ = 0;
  std::uint64_t generation_ = 0;  // counts the times the ring was emptied
  bool endOfData_ = false;
  bool closed_ = false;
  std::optional<Clock::time_point> flushDeadline_;
  bool readerWaiting_ = false;
  Clock::time_point readerBatchDeadline_{};
};

}  // namespace inbridge
