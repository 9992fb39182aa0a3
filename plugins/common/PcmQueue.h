#pragma once
// Decoded PCM waiting to be handed out: decoders that produce whole frames of
// their own size append here, and read() takes blocks of the size asked for.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace plugins {

class PcmQueue {
 public:
  std::size_t available() const { return used_ - taken_; }

  // Room for `size` more bytes at the end; the caller fills it. The storage
  // only grows (zeroed once when it does), so a steady stream reuses it.
  std::uint8_t* append(std::size_t size) {
    const std::size_t start = used_;
    if (start + size > bytes_.size()) bytes_.resize(std::max(start + size, 2 * bytes_.size()));
    used_ = start + size;
    return bytes_.data() + start;
  }

  std::size_t take(std::uint8_t* out, std::size_t capacity) {
    const std::size_t n = std::min(capacity, available());
    // An empty queue may have no storage at all: memcpy from null is undefined even for 0 bytes.
    if (n == 0) return 0;
    std::memcpy(out, bytes_.data() + taken_, n);
    taken_ += n;
    if (taken_ == used_) {
      clear();
    } else if (taken_ > bytes_.size() / 2) {
      // Keep what waits at the front, so that the storage does not grow with the stream.
      std::memmove(bytes_.data(), bytes_.data() + taken_, used_ - taken_);
      used_ -= taken_;
      taken_ = 0;
    }
    return n;
  }

  // Drops up to `size` bytes from the front.
  void discard(std::size_t size) {
    taken_ += std::min(size, available());
    if (taken_ == used_) clear();
  }

  void clear() {
    used_ = 0;
    taken_ = 0;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t used_ = 0;
  std::size_t taken_ = 0;
};

}  // namespace plugins
