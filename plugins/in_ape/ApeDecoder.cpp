// Monkey's Audio through FFmpeg's APE decoder: 16- and 24-bit output as
// stored (8-bit streams widened to 16 bits).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cstring>
#include <vector>

#include "plugins/common/Decoders.h"
#include "plugins/common/PcmQueue.h"

namespace plugins {
namespace {

// Opens the file with libavformat, feeds the APE stream's packets to the codec, and turns each
// decoded frame into interleaved PCM in `pending_`. `read()` hands that PCM out in blocks of
// whatever size the caller asks for.
class ApeDecoder final : public Decoder {
 public:
  // The members start null, so this runs whether `open` finished, failed partway, or was never
  // called.
  ~ApeDecoder() override {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_ctx_);
  }

  // Any failure returns false and leaves what was already allocated for the destructor to free.
  bool open(const std::string& path) override {
    if (avformat_open_input(&format_ctx_, path.c_str(), nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(format_ctx_, nullptr) < 0) return false;
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(format_ctx_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    // Only a stream whose best audio codec is APE is taken; any other audio is refused here.
    if (stream_ < 0 || codec == nullptr || codec->id != AV_CODEC_ID_APE) return false;
    codec_ = avcodec_alloc_context3(codec);
    if (!codec_ || avcodec_parameters_to_context(codec_, format_ctx_->streams[stream_]->codecpar) < 0 ||
        avcodec_open2(codec_, codec, nullptr) < 0) {
      return false;
    }
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    // Prefers the codec's raw sample width and falls back to the container's coded width when the
    // codec reports none.
    const int storedBits = codec_->bits_per_raw_sample > 0 ? codec_->bits_per_raw_sample
                                                            : format_ctx_->streams[stream_]->codecpar->bits_per_coded_sample;
    if (storedBits > 24) return false;
    format_ = PcmFormat{codec_->sample_rate, codec_->ch_layout.nb_channels, outputBits(storedBits)};
    const AVStream* s = format_ctx_->streams[stream_];
    // Rescales the stream duration from its time base to frames. For example, 90000 ticks at
    // 1/90000 with a 44100 Hz rate gives 44100 frames. An unknown duration leaves the length at 0.
    if (s->duration > 0) length_ = av_rescale_q(s->duration, s->time_base, AVRational{1, codec_->sample_rate});
    return format_.rate > 0 && format_.channels > 0;
  }

  PcmFormat format() const override { return format_; }
  std::int64_t lengthFrames() const override { return length_; }

  // Decodes whole frames until at least `capacity` bytes wait or the stream ends, so a short
  // return happens only at the end. `ended_` stays set until a seek.
  std::size_t read(std::uint8_t* out, std::size_t capacity) override {
    while (pending_.available() < capacity && !ended_) {
      if (!decodeMore()) ended_ = true;
    }
    return pending_.take(out, capacity);
  }

  bool seek(std::int64_t frame) override {
    pending_.clear();
    ended_ = false;
    const AVStream* s = format_ctx_->streams[stream_];
    // The target frame is converted to the stream's time base. The backward flag lands on a seek
    // point at or before it.
    const std::int64_t ts = av_rescale_q(frame, AVRational{1, codec_->sample_rate}, s->time_base);
    if (av_seek_frame(format_ctx_, stream_, ts, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(codec_);
    return true;
  }

 private:
  // Decodes the next frame into `pending_`; false at the end or on damage.
  bool decodeMore() {
    while (true) {
      // Asks for a frame before reading a packet, because one packet can yield several frames.
      const int received = avcodec_receive_frame(codec_, frame_);
      if (received == 0) {
        append(*frame_);
        av_frame_unref(frame_);
        return true;
      }
      // Any result other than EAGAIN ends decoding, including the end signal that follows
      // draining.
      if (received != AVERROR(EAGAIN)) return false;
      if (flushed_) return false;
      const int r = av_read_frame(format_ctx_, packet_);
      if (r < 0) {
        // A null packet puts the codec into draining; the frames it still holds come out on the
        // next receive.
        avcodec_send_packet(codec_, nullptr);  // drain what the decoder holds
        flushed_ = true;
        continue;
      }
      const bool ours = packet_->stream_index == stream_;
      const int sent = ours ? avcodec_send_packet(codec_, packet_) : 0;
      av_packet_unref(packet_);
      // EAGAIN on send loops back to receive, which frees room in the codec.
      if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
    }
  }

  void append(const AVFrame& f) {
    const auto format = static_cast<AVSampleFormat>(f.format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    // The frame's sample type decides how a value is read: once per frame, not per sample.
    switch (av_get_packed_sample_fmt(format)) {
      case AV_SAMPLE_FMT_U8:
        // Unsigned 8-bit audio is centred on 128: 0 becomes -128, 128 becomes 0, and 255 becomes
        // 127.
        return interleave<std::uint8_t>(f, planar, 8, [](std::uint8_t v) { return static_cast<std::int32_t>(v) - 128; });
      case AV_SAMPLE_FMT_S16:
        return interleave<std::int16_t>(f, planar, 16, [](std::int16_t v) { return static_cast<std::int32_t>(v); });
      case AV_SAMPLE_FMT_S32:
        // 24-bit streams come in the upper bits of 32.
        return interleave<std::int32_t>(f, planar, 24, [](std::int32_t v) { return v >> 8; });
      default:
        // Not a type the APE decoder gives: silence of the frame's length.
        return interleave<std::int16_t>(f, planar, 16, [](std::int16_t) { return std::int32_t{0}; });
    }
  }

  // Reserves `nb_samples` frames in the queue and writes each sample through `putSample`, from the
  // source width to the output width. Planar data reads plane c at index i. Packed data reads
  // plane 0 at i*channels+c, so a stereo frame with i=3, c=1 reads index 7.
  template <typename Stored, typename Value>
  void interleave(const AVFrame& f, bool planar, int bits, Value value) {
    const int channels = format_.channels;
    std::uint8_t* out =
        pending_.append(static_cast<std::size_t>(f.nb_samples) * static_cast<std::size_t>(format_.frameBytes()));
    for (int i = 0; i < f.nb_samples; ++i) {
      for (int c = 0; c < channels; ++c) {
        const auto* plane = reinterpret_cast<const Stored*>(f.extended_data[planar ? c : 0]);
        out = putSample(out, value(plane[planar ? i : i * channels + c]), bits, format_.bits);
      }
    }
  }

  AVFormatContext* format_ctx_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  int stream_ = -1;
  PcmFormat format_;
  std::int64_t length_ = 0;
  // Set once the stream ends or fails; cleared only by `seek`.
  bool ended_ = false;
  // True after the null packet has been sent, so a further EAGAIN means nothing is left.
  bool flushed_ = false;
  PcmQueue pending_;
};

}  // namespace

std::unique_ptr<Decoder> makeApeDecoder() { return std::make_unique<ApeDecoder>(); }

}  // namespace plugins
