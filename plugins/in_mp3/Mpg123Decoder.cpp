// MPEG audio layers I to III through libmpg123, as 16-bit PCM, gapless where
// the LAME tag allows.
#include <mpg123.h>

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "plugins/common/Decoders.h"

namespace plugins {
namespace {

// libmpg123 reads a file of its own opening a few bytes at a time (a frame
// header, then the frame): tens of thousands of system calls for a song. It
// reads through a buffered stream of ours instead.
ssize_t readStream(void* stream, void* out, std::size_t bytes) {
  auto* file = static_cast<std::FILE*>(stream);
  const std::size_t got = std::fread(out, 1, bytes, file);
  return got == 0 && std::ferror(file) ? -1 : static_cast<ssize_t>(got);
}

off_t seekStream(void* stream, off_t offset, int whence) {
  auto* file = static_cast<std::FILE*>(stream);
  return fseeko(file, offset, whence) == 0 ? ftello(file) : -1;
}

constexpr std::size_t kReadBuffer = 1 << 16;

struct Mpg123Handle {
  mpg123_handle* handle = nullptr;
  std::FILE* file = nullptr;  // closed here, after the handle that reads it
  ~Mpg123Handle() {
    if (handle) {
      mpg123_close(handle);
      mpg123_delete(handle);
    }
    if (file) std::fclose(file);
  }
  bool open(const std::string& path) {
    int error = MPG123_OK;
    handle = mpg123_new(nullptr, &error);
    if (!handle) return false;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::setvbuf(file, nullptr, _IOFBF, kReadBuffer);
    return mpg123_replace_reader_handle(handle, readStream, seekStream, nullptr) == MPG123_OK &&
           mpg123_open_handle(handle, file) == MPG123_OK;
  }
};

// The exact length in frames, from a handle of its own: scanning changes how
// libmpg123 decodes a stream whose tag disagrees with its frames (the gapless
// trim is dropped), and the decoded samples must not depend on it.
std::int64_t scannedLength(const std::string& path) {
  Mpg123Handle probe;
  if (!probe.open(path) || mpg123_scan(probe.handle) != MPG123_OK) return 0;
  const off_t frames = mpg123_length(probe.handle);
  return frames > 0 ? frames : 0;
}

class Mpg123Decoder final : public Decoder {
 public:
  bool open(const std::string& path) override {
    if (!mpg_.open(path)) return false;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(mpg_.handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) {
      return false;
    }
    // One output format for the whole stream, whatever later frames say.
    mpg123_format_none(mpg_.handle);
    if (mpg123_format(mpg_.handle, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) return false;
    format_ = PcmFormat{static_cast<int>(rate), channels, 16};
    // The Info tag's frame count, less the encoder's delay and padding, is the length it states.
    long delay = -1;
    double unused = 0;
    if (mpg123_getstate(mpg_.handle, MPG123_ENC_DELAY, &delay, &unused) == MPG123_OK && delay >= 0) {
      const off_t stated = mpg123_length(mpg_.handle);
      health_.statedFrames = stated > 0 ? stated : 0;
    }
    length_ = scannedLength(path);
    return true;
  }

  PcmFormat format() const override { return format_; }
  std::int64_t lengthFrames() const override { return length_; }
  DecodeHealth health() const override { return health_; }

  std::size_t read(std::uint8_t* out, std::size_t capacity) override {
    std::size_t total = 0;
    while (total < capacity && !ended_) {
      std::size_t done = 0;
      const int result = mpg123_read(mpg_.handle, out + total, capacity - total, &done);
      total += done;
      if (result == MPG123_DONE || (result != MPG123_OK && result != MPG123_NEW_FORMAT && done == 0)) ended_ = true;
    }
    return total - total % static_cast<std::size_t>(format_.frameBytes());
  }

  bool seek(std::int64_t frame) override {
    ended_ = false;
    return mpg123_seek(mpg_.handle, static_cast<off_t>(frame), SEEK_SET) >= 0;
  }

 private:
  Mpg123Handle mpg_;
  PcmFormat format_;
  std::int64_t length_ = 0;
  bool ended_ = false;
  DecodeHealth health_;
};

}  // namespace

std::unique_ptr<Decoder> makeMpg123Decoder() { return std::make_unique<Mpg123Decoder>(); }

}  // namespace plugins
