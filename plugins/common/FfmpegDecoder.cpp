// Decoding through FFmpeg (libavformat, libavcodec, libswresample), for the
// plug-ins whose formats it decodes. Integer PCM comes out as stored at 16 or
// 24 bits (8-bit widened to 16; 32-bit reduced to its top 24 bits, which is
// exact for 24-bit material in 32-bit words and otherwise far below the
// picture's -100 dB floor); floating-point codecs (the lossy ones) are
// converted by libswresample, without dither, to 24 bits: at 16 bits the
// quantisation floor shows in the dark above a quiet file's cutoff (measured
// on Vorbis at -60 dBFS: a quarter of the picture's pixels changed).
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include "plugins/common/Decoders.h"
#include "plugins/common/PcmQueue.h"

namespace plugins {
namespace {

// Which codecs a plug-in takes; a file of another codec is not opened.
using CodecFilter = std::function<bool(AVCodecID)>;


// How a frame's samples become output samples.
enum class Conversion { Widen8, Copy16, Top24Of32, Resample };

struct Demuxer {
  AVFormatContext* context = nullptr;
  ~Demuxer() { avformat_close_input(&context); }
  bool open(const std::string& path) {
    return avformat_open_input(&context, path.c_str(), nullptr, nullptr) >= 0 &&
           avformat_find_stream_info(context, nullptr) >= 0;
  }
};

// No packet of audio lasts longer than this; a duration beyond it is damage
// (seen: 4294967172 ticks on the last packet of a real 0.08 s Ogg file).
constexpr std::int64_t kLongestPacketSeconds = 60;
// Sample frames decoded and dropped before a seek's target (Opus wants 80 ms to settle).
constexpr std::int64_t kSeekPreroll = 8192;
// Codecs whose every packet decodes to the same samples alone as in the
// stream: lossless ones (WavPack's hybrid mode too) and plain PCM. Lapped
// transforms and subband filters (DTS's core, for all its lossless extension) do not.
bool packetsDecodeAlone(AVCodecID id) {
  if (id == AV_CODEC_ID_WAVPACK) return true;
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
  return descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_LOSSLESS) != 0 &&
         (descriptor->props & AV_CODEC_PROP_LOSSY) == 0;
}

// Packets that fail to decode one after another before the stream counts as ended.
constexpr int kMostFailuresInARow = 1000;

// The length of a stream whose container only estimates it (raw AAC, say):
// the durations of its packets, read without decoding.
std::int64_t countedLength(const std::string& path, int streamIndex, int rate) {
  Demuxer probe;
  if (!probe.open(path) || streamIndex >= static_cast<int>(probe.context->nb_streams)) return 0;
  const AVStream* stream = probe.context->streams[streamIndex];
  const std::int64_t longest = av_rescale_q(kLongestPacketSeconds, AVRational{1, 1}, stream->time_base);
  AVPacket* packet = av_packet_alloc();
  std::int64_t total = 0;
  while (packet && av_read_frame(probe.context, packet) >= 0) {
    if (packet->stream_index == streamIndex && packet->duration > 0 && packet->duration <= longest) {
      total += packet->duration;
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  return av_rescale_q(total, stream->time_base, AVRational{1, rate});
}

class FfmpegDecoder final : public Decoder {
 public:
  explicit FfmpegDecoder(CodecFilter accept) : accept_(std::move(accept)) {}

  ~FfmpegDecoder() override {
    swr_free(&resampler_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
  }

  bool open(const std::string& path) override {
    if (!demuxer_.open(path)) return false;
    stream_ = av_find_best_stream(demuxer_.context, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder_, 0);
    if (stream_ < 0 || decoder_ == nullptr || !accept_(decoder_->id)) return false;
    const AVStream* s = demuxer_.context->streams[stream_];
    // As many decoding threads as FFmpeg sees fit (frames in parallel where the
    // codec allows, as the ffmpeg tool does); the samples are the same.
    if (!openCodec(0)) return false;
    seekPreroll_ = packetsDecodeAlone(decoder_->id) ? 0 : kSeekPreroll;
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_ || !chooseConversion()) return false;
    format_.rate = codec_->sample_rate;
    format_.channels = codec_->ch_layout.nb_channels;
    if (format_.rate <= 0 || format_.channels <= 0) return false;
    if (s->duration > 0 && s->duration != AV_NOPTS_VALUE) {
      length_ = av_rescale_q(s->duration, s->time_base, AVRational{1, format_.rate});
    } else if (demuxer_.context->duration > 0) {
      length_ = av_rescale_q(demuxer_.context->duration, AV_TIME_BASE_Q, AVRational{1, format_.rate});
    }
    // A length guessed from the bit rate is no statement of the file's.
    if (demuxer_.context->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE) health_.statedFrames = length_;
    // An estimated length (raw AAC), or a lossy codec whose decoder gives more
    // than the container's duration (AAC's padding in MP4): the packets'
    // durations, so that the length is never short of what decodes.
    if (demuxer_.context->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE ||
        conversion_ == Conversion::Resample) {
      length_ = std::max(length_, countedLength(path, stream_, format_.rate));
    }
    return true;
  }

  PcmFormat format() const override { return format_; }
  std::int64_t lengthFrames() const override { return length_; }
  DecodeHealth health() const override { return health_; }

  std::size_t read(std::uint8_t* out, std::size_t capacity) override {
    while (pending_.available() < capacity && !ended_) {
      if (!decodeMore()) ended_ = true;
    }
    return pending_.take(out, capacity);
  }

  bool seek(std::int64_t frame) override {
    if (codec_ == nullptr) return false;  // lost when a seek could not open it again
    pending_.clear();
    ended_ = false;
    flushed_ = false;
    failuresInARow_ = 0;
    const AVStream* s = demuxer_.context->streams[stream_];
    const std::int64_t from = std::max<std::int64_t>(frame - seekPreroll_, 0);
    const std::int64_t ts = av_rescale_q(from, AVRational{1, format_.rate}, s->time_base);
    if (av_seek_frame(demuxer_.context, stream_, ts, AVSEEK_FLAG_BACKWARD) < 0) return false;
    // Frame threads hold packets in flight that every seek throws away decoded: a decoder that
    // seeks reads short stretches, on one thread.
    if (codec_->thread_count != 1) {
      avcodec_free_context(&codec_);
      if (!openCodec(1)) {
        avcodec_free_context(&codec_);
        ended_ = true;  // nothing more to read: there is no decoder
        return false;
      }
    }
    avcodec_flush_buffers(codec_);
    // The demuxer lands on a packet at or before the target: what decodes before it is dropped.
    skipTo_ = frame;
    return true;
  }

 private:
  bool openCodec(int threads) {
    codec_ = avcodec_alloc_context3(decoder_);
    if (!codec_ || avcodec_parameters_to_context(codec_, demuxer_.context->streams[stream_]->codecpar) < 0) return false;
    codec_->thread_count = threads;
    return avcodec_open2(codec_, decoder_, nullptr) >= 0;
  }

  bool chooseConversion() {
    const AVSampleFormat packed = av_get_packed_sample_fmt(codec_->sample_fmt);
    switch (packed) {
      case AV_SAMPLE_FMT_U8:
        conversion_ = Conversion::Widen8;
        format_.bits = 16;
        return true;
      case AV_SAMPLE_FMT_S16:
        conversion_ = Conversion::Copy16;
        format_.bits = 16;
        return true;
      case AV_SAMPLE_FMT_S32:
        conversion_ = Conversion::Top24Of32;
        format_.bits = 24;
        return true;
      case AV_SAMPLE_FMT_FLT:
      case AV_SAMPLE_FMT_DBL:
        conversion_ = Conversion::Resample;
        format_.bits = 24;
        return swr_alloc_set_opts2(&resampler_, &codec_->ch_layout, AV_SAMPLE_FMT_S32, codec_->sample_rate,
                                   &codec_->ch_layout, codec_->sample_fmt, codec_->sample_rate, 0, nullptr) >= 0 &&
               swr_init(resampler_) >= 0;
      default:
        return false;  // 64-bit integers and anything else
    }
  }

  // Decodes the next frame into `pending_`; false at the end. A packet or
  // frame that does not decode is skipped, as players do, so that damage (or
  // a feature the decoder lacks: seen in real WMA Voice files) costs that
  // packet and not the rest of the stream; so many failures in a row that
  // nothing decodes any more, or running out of memory, end it.
  bool decodeMore() {
    while (true) {
      const int received = avcodec_receive_frame(codec_, frame_);
      if (received == 0) {
        failuresInARow_ = 0;
        decodedFrames_ += frame_->nb_samples;
        const std::int64_t early = framesBeforeTarget();
        if (early >= frame_->nb_samples) {
          av_frame_unref(frame_);
          continue;
        }
        const std::size_t before = pending_.available();
        const bool ok = append(*frame_);
        av_frame_unref(frame_);
        // Only right after a seek, when the queue was empty: the samples before the target go.
        if (early > 0 && before == 0) pending_.discard(static_cast<std::size_t>(early) * format_.frameBytes());
        return ok;
      }
      if (received == AVERROR_EOF || received == AVERROR(ENOMEM) || (flushed_ && received == AVERROR(EAGAIN))) {
        return false;
      }
      if (received != AVERROR(EAGAIN)) {
        damaged();
        if (++failuresInARow_ > kMostFailuresInARow) return false;
        continue;
      }
      const int r = av_read_frame(demuxer_.context, packet_);
      if (r < 0) {
        if (r != AVERROR_EOF && !flushed_) damaged();  // the container breaks off
        avcodec_send_packet(codec_, nullptr);  // drain what the decoder holds
        flushed_ = true;
        continue;
      }
      const bool ours = packet_->stream_index == stream_;
      const int sent = ours ? avcodec_send_packet(codec_, packet_) : 0;
      av_packet_unref(packet_);
      if (sent == AVERROR(ENOMEM)) return false;
      if (sent < 0 && sent != AVERROR(EAGAIN)) {
        damaged();
        if (++failuresInARow_ > kMostFailuresInARow) return false;
      }
    }
  }

  // After a seek: how many of the frame's samples lie before the target (0 once it is reached, or
  // when the frame carries no timestamp to tell).
  std::int64_t framesBeforeTarget() {
    if (skipTo_ < 0) return 0;
    const std::int64_t ts = frame_->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) {
      skipTo_ = -1;
      return 0;
    }
    const AVStream* s = demuxer_.context->streams[stream_];
    const std::int64_t start = av_rescale_q(ts, s->time_base, AVRational{1, format_.rate});
    const std::int64_t early = skipTo_ - start;
    if (early < frame_->nb_samples) skipTo_ = -1;
    return std::max<std::int64_t>(early, 0);
  }

  void damaged() {
    if (health_.errors++ == 0) health_.firstErrorFrame = decodedFrames_;
  }

  // False for a frame whose layout changed mid-stream: its samples cannot be told apart.
  bool append(const AVFrame& f) {
    if (f.ch_layout.nb_channels != format_.channels || f.format != codec_->sample_fmt) return false;
    const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(f.format)) != 0;
    switch (conversion_) {
      case Conversion::Widen8:
        interleave<std::uint8_t>(f, planar, 8, [](std::uint8_t v) { return static_cast<std::int32_t>(v) - 128; });
        return true;
      case Conversion::Copy16:
        interleave<std::int16_t>(f, planar, 16, [](std::int16_t v) { return static_cast<std::int32_t>(v); });
        return true;
      case Conversion::Top24Of32:
        interleave<std::int32_t>(f, planar, 24, [](std::int32_t v) { return v >> 8; });
        return true;
      case Conversion::Resample: {
        converted_.resize(static_cast<std::size_t>(f.nb_samples) * static_cast<std::size_t>(format_.channels));
        auto* to = reinterpret_cast<std::uint8_t*>(converted_.data());
        const int done = swr_convert(resampler_, &to, f.nb_samples, const_cast<const std::uint8_t**>(f.extended_data),
                                     f.nb_samples);
        if (done < 0) return false;
        std::uint8_t* out = pending_.append(static_cast<std::size_t>(done) * format_.frameBytes());
        const auto step = static_cast<std::size_t>(format_.channels);
        packFrames(out, format_.channels, static_cast<std::size_t>(done), 24, 24,
                   [&](int c, std::size_t i) { return converted_[i * step + static_cast<std::size_t>(c)] >> 8; });
        return true;
      }
    }
    return false;
  }

  template <typename Stored, typename Value>
  void interleave(const AVFrame& f, bool planar, int bits, Value value) {
    const int channels = format_.channels;
    const auto frames = static_cast<std::size_t>(f.nb_samples);
    std::uint8_t* out = pending_.append(frames * format_.frameBytes());
    const auto* const* planes = reinterpret_cast<const Stored* const*>(f.extended_data);
    if (planar) {
      packFrames(out, channels, frames, bits, format_.bits, [&](int c, std::size_t i) { return value(planes[c][i]); });
    } else {
      const Stored* samples = planes[0];
      const auto step = static_cast<std::size_t>(channels);
      packFrames(out, channels, frames, bits, format_.bits,
                 [&](int c, std::size_t i) { return value(samples[i * step + static_cast<std::size_t>(c)]); });
    }
  }

  CodecFilter accept_;
  Demuxer demuxer_;
  const AVCodec* decoder_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwrContext* resampler_ = nullptr;
  std::vector<std::int32_t> converted_;  // a frame after the resampler, before packing
  int stream_ = -1;
  PcmFormat format_;
  Conversion conversion_ = Conversion::Copy16;
  std::int64_t length_ = 0;
  bool ended_ = false;
  bool flushed_ = false;
  int failuresInARow_ = 0;
  std::int64_t decodedFrames_ = 0;
  std::int64_t skipTo_ = -1;  // after a seek: the sample frame the output starts at
  // Lapped transforms (AAC, Vorbis, Opus) give their first frames after a seek without the
  // overlap of the ones before: decoding starts early enough that those are dropped too.
  // A codec whose packets decode alone starts at the packet that holds the target.
  std::int64_t seekPreroll_ = kSeekPreroll;
  DecodeHealth health_;
  PcmQueue pending_;
};

}  // namespace

std::unique_ptr<Decoder> makeApeDecoder() {
  return std::make_unique<FfmpegDecoder>([](AVCodecID id) { return id == AV_CODEC_ID_APE; });
}

std::unique_ptr<Decoder> makeContainerDecoder() {
  // Whatever codec the content holds, whatever the extension says.
  return std::make_unique<FfmpegDecoder>([](AVCodecID) { return true; });
}

void prepareFfmpeg() {
  av_log_set_level(AV_LOG_QUIET);
  // Opening each library again by its own file, with RTLD_NODELETE, marks the
  // loaded copy as never to be unloaded; the extra reference is never dropped.
  for (const void* symbol : {reinterpret_cast<const void*>(&av_log_set_level),
                             reinterpret_cast<const void*>(&avcodec_version),
                             reinterpret_cast<const void*>(&avformat_version),
                             reinterpret_cast<const void*>(&swresample_version)}) {
    Dl_info where{};
    if (::dladdr(symbol, &where) != 0 && where.dli_fname != nullptr) {
      ::dlopen(where.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
  }
}

}  // namespace plugins
