// FLAC through libFLAC: 16- and 24-bit output as stored (8- and 12-bit
// streams widened to 16 bits, 20-bit ones to 24), every channel passed
// through. Wider streams are refused: 24 bits cannot hold them.
#include <FLAC/stream_decoder.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plugins/common/Decoders.h"
#include "plugins/common/PcmQueue.h"

namespace plugins {
namespace {

class FlacDecoder final : public Decoder {
 public:
  ~FlacDecoder() override {
    if (decoder_) {
      FLAC__stream_decoder_finish(decoder_);
      FLAC__stream_decoder_delete(decoder_);
    }
  }

  bool open(const std::string& path) override {
    decoder_ = FLAC__stream_decoder_new();
    if (!decoder_) return false;
    FLAC__stream_decoder_set_md5_checking(decoder_, checkChecksum_);
    if (FLAC__stream_decoder_init_file(decoder_, path.c_str(), &FlacDecoder::onWrite, &FlacDecoder::onMetadata,
                                       &FlacDecoder::onError, this) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
      return false;
    }
    if (!FLAC__stream_decoder_process_until_end_of_metadata(decoder_) || !haveInfo_) return false;
    if (streamBits_ > 24) return false;
    health_.statedFrames = length_;
    // A stream written to a pipe does not know its length: count its frames.
    if (length_ == 0) length_ = countFrames(path);
    return format_.rate > 0 && format_.channels > 0 && format_.channels <= 8;
  }

  PcmFormat format() const override { return format_; }
  std::int64_t lengthFrames() const override { return length_; }

  std::size_t read(std::uint8_t* out, std::size_t capacity) override {
    while (pending_.available() < capacity && !ended_) {
      const auto state = FLAC__stream_decoder_get_state(decoder_);
      if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state >= FLAC__STREAM_DECODER_OGG_ERROR ||
          !FLAC__stream_decoder_process_single(decoder_)) {
        ended_ = true;
        if (FLAC__stream_decoder_get_state(decoder_) == FLAC__STREAM_DECODER_END_OF_STREAM) judgeChecksum();
      }
    }
    return pending_.take(out, capacity);
  }

  void checkChecksum() override { checkChecksum_ = true; }
  DecodeHealth health() const override { return health_; }

  bool seek(std::int64_t frame) override {
    // libFLAC stops checking the checksum at a seek: the audio is no longer decoded whole.
    checkChecksum_ = false;
    pending_.clear();
    ended_ = false;
    if (FLAC__stream_decoder_seek_absolute(decoder_, static_cast<FLAC__uint64>(frame))) return true;
    // A failed seek leaves the decoder needing a flush before it can go on.
    FLAC__stream_decoder_flush(decoder_);
    return false;
  }

 private:
  // At the end of a whole decode: finishing compares the checksum of what was decoded with STREAMINFO's.
  void judgeChecksum() {
    if (!checkChecksum_ || !storedChecksum_) return;
    health_.checksum = FLAC__stream_decoder_finish(decoder_) ? DecodeHealth::Checksum::Matches
                                                              : DecodeHealth::Checksum::Differs;
    checkChecksum_ = false;
  }

  // The samples of every frame, skipped without restoring the audio, with a decoder of its own.
  static std::int64_t countFrames(const std::string& path) {
    FLAC__StreamDecoder* counter = FLAC__stream_decoder_new();
    if (!counter) return 0;
    std::int64_t total = 0;
    const auto ignoreWrite = [](const FLAC__StreamDecoder*, const FLAC__Frame*, const FLAC__int32* const[],
                                void*) { return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE; };
    const auto ignoreError = [](const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {};
    if (FLAC__stream_decoder_init_file(counter, path.c_str(), ignoreWrite, nullptr, ignoreError, nullptr) ==
            FLAC__STREAM_DECODER_INIT_STATUS_OK &&
        FLAC__stream_decoder_process_until_end_of_metadata(counter)) {
      while (FLAC__stream_decoder_skip_single_frame(counter) &&
             FLAC__stream_decoder_get_state(counter) < FLAC__STREAM_DECODER_END_OF_STREAM) {
        total += FLAC__stream_decoder_get_blocksize(counter);
      }
    }
    FLAC__stream_decoder_finish(counter);
    FLAC__stream_decoder_delete(counter);
    return total;
  }

  static FLAC__StreamDecoderWriteStatus onWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                const FLAC__int32* const buffer[], void* self) {
    auto& d = *static_cast<FlacDecoder*>(self);
    const unsigned channels = frame->header.channels;
    const int bits = static_cast<int>(frame->header.bits_per_sample);
    // A frame that disagrees with the stream's header would garble the output.
    if (channels != static_cast<unsigned>(d.format_.channels) || bits != d.streamBits_) {
      return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    std::uint8_t* out = d.pending_.append(frame->header.blocksize * static_cast<std::size_t>(d.format_.frameBytes()));
    packFrames(out, static_cast<int>(channels), frame->header.blocksize, bits, d.format_.bits,
               [buffer](int c, std::size_t i) { return buffer[c][i]; });
    d.decodedFrames_ += frame->header.blocksize;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  }

  static void onMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* self) {
    auto& d = *static_cast<FlacDecoder*>(self);
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    const auto& info = metadata->data.stream_info;
    d.streamBits_ = static_cast<int>(info.bits_per_sample);
    d.format_ = PcmFormat{static_cast<int>(info.sample_rate), static_cast<int>(info.channels), outputBits(d.streamBits_)};
    d.length_ = static_cast<std::int64_t>(info.total_samples);
    // An encoder that wrote no checksum leaves sixteen zero bytes.
    for (const FLAC__byte b : info.md5sum) d.storedChecksum_ = d.storedChecksum_ || b != 0;
    d.haveInfo_ = true;
  }

  static void onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* self) {
    auto& d = *static_cast<FlacDecoder*>(self);
    if (d.health_.errors++ == 0) d.health_.firstErrorFrame = d.decodedFrames_;
  }

  FLAC__StreamDecoder* decoder_ = nullptr;
  PcmFormat format_;
  int streamBits_ = 0;
  std::int64_t length_ = 0;
  bool haveInfo_ = false;
  bool ended_ = false;
  bool checkChecksum_ = false;
  bool storedChecksum_ = false;
  std::int64_t decodedFrames_ = 0;
  DecodeHealth health_;
  PcmQueue pending_;
};

}  // namespace

std::unique_ptr<Decoder> makeFlacDecoder() { return std::make_unique<FlacDecoder>(); }

}  // namespace plugins
