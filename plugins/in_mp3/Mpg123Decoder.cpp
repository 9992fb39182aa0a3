// MPEG audio layers I to III through libmpg123, as 16-bit PCM, gapless where
// the LAME tag allows.
#include <mpg123.h>

#include "plugins/common/Decoders.h"

namespace plugins {
namespace {

class Mpg123Decoder final : public Decoder {
 public:
  ~Mpg123Decoder() override {
    if (handle_) {
      mpg123_close(handle_);
      mpg123_delete(handle_);
    }
  }

  bool open(const std::string& path) override {
    int error = MPG123_OK;
    handle_ = mpg123_new(nullptr, &error);
    if (!handle_) return false;
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    if (mpg123_open(handle_, path.c_str()) != MPG123_OK) return false;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) {
      return false;
    }
    // One output format for the whole stream, whatever later frames say.
    mpg123_format_none(handle_);
    if (mpg123_format(handle_, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) return false;
    format_ = PcmFormat{static_cast<int>(rate), channels, 16};
    // An exact length, also for streams without a Xing tag.
    mpg123_scan(handle_);
    const off_t frames = mpg123_length(handle_);
    length_ = frames > 0 ? frames : 0;
    return true;
  }

  PcmFormat format() const override { return format_; }
  std::int64_t lengthFrames() const override { return length_; }

  std::size_t read(std::uint8_t* out, std::size_t capacity) override {
    std::size_t total = 0;
    while (total < capacity && !ended_) {
      std::size_t done = 0;
      const int result = mpg123_read(handle_, out + total, capacity - total, &done);
      total += done;
      if (result == MPG123_DONE || (result != MPG123_OK && result != MPG123_NEW_FORMAT && done == 0)) ended_ = true;
    }
    return total - total % static_cast<std::size_t>(format_.frameBytes());
  }

  bool seek(std::int64_t frame) override {
    ended_ = false;
    return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0;
  }

 private:
  mpg123_handle* handle_ = nullptr;
  PcmFormat format_;
  std::int64_t length_ = 0;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<Decoder> makeMpg123Decoder() { return std::make_unique<Mpg123Decoder>(); }

}  // namespace plugins
