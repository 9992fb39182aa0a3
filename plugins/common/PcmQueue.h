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
  std::size_t available() const { return bytes_.size() - taken_; }

  // Room for `size` more bytes at the end; the caller fills it.
  std::uint8_t* append(std::size_t size) {
    const std::size_t start = bytes_.size();
    bytes_.resize(start + size);
    return bytes_.data() + start;
  }

  std::size_t take(std::uint8_t* out, std::size_t capacity) {
    const std::size_t n = std::min(capacity, available());
    // An empty queue may have no storage at all: memcpy from null is undefined even for 0 bytes.
    if (n == 0) return 0;
    std::memcpy(out, bytes_.data() + taken_, n);
    taken_ += n;
    if (taken_ == bytes_.size()) clear();
    return n;
  }

  void clear() {
    bytes_.clear();
    taken_ = 0;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t taken_ = 0;
};

}  // namespace plugins
