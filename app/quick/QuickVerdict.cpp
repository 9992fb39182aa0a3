#include "quick/QuickVerdict.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "audio/SampleConversion.h"
#include "audio/WavLoader.h"
#include "platform/ByteFile.h"
#include "direct/DirectDecoders.h"
#include "metadata/MetadataReaders.h"
#include "verdict/Judge.h"

namespace sonavue {
namespace {

constexpr int kWindows = 10;
// A multiple of every frame grid the verdict searches (MP2's 32 subbands, MP3's
// 576-line granules, the 1024-line hop of AAC and Vorbis): windows that start
// on it keep each grid's offset, side by side as in the file.
constexpr std::int64_t kFrameCommon = 9216;
constexpr double kWindowSeconds = 3;  // the verdict's shortest segment: one segment a window
// A file shorter than this many windows' worth is decoded whole: little would be saved.
constexpr int kWorthWindows = 2 * kWindows;
// A verdict this sure stands on the windows.
constexpr double kSureEnough = 0.9;

std::int64_t windowFrames(std::int32_t rate) {
  const auto wanted = static_cast<std::int64_t>(std::ceil(kWindowSeconds * rate));
  return (wanted + kFrameCommon - 1) / kFrameCommon * kFrameCommon;
}

// Window k's first frame: around the middle of the k-th tenth, on the common frame.
std::int64_t windowStart(int k, std::int64_t total, std::int64_t length) {
  const std::int64_t middle = total * (2 * k + 1) / (2 * kWindows);
  const std::int64_t latest = (total - length) / kFrameCommon * kFrameCommon;
  return std::clamp<std::int64_t>((middle - length / 2) / kFrameCommon * kFrameCommon, 0, latest);
}

// The windows side by side: the first channel, and the second where there is one.
class Stitched {
 public:
  Stitched(int bits, int channels, std::int64_t frames) : keepSecond_(channels >= 2) {
    audio_.samples = Samples(bits);
    audio_.samples.resize(static_cast<std::size_t>(frames) + 1);
    audio_.samples.set(static_cast<std::size_t>(frames), 0);
    if (keepSecond_) {
      audio_.second = Samples(bits);
      audio_.second.resize(static_cast<std::size_t>(frames) + 1);
      audio_.second.set(static_cast<std::size_t>(frames), 0);
    }
  }
  // Interleaved little-endian PCM of `channels` and `bytesPerSample`, from frame `at` on.
  void put(std::int64_t at, const std::uint8_t* pcm, std::int64_t frames, int channels, int bytesPerSample) {
    if (bytesPerSample == 2) {
      copy(audio_.samples.data16() + at, keepSecond_ ? audio_.second.data16() + at : nullptr, pcm, frames, channels, 2,
           sample16);
    } else {
      copy(audio_.samples.data24() + at, keepSecond_ ? audio_.second.data24() + at : nullptr, pcm, frames, channels, 3,
           sample24);
    }
  }
  DecodedAudio take() { return std::move(audio_); }

 private:
  template <typename Sample, typename Read>
  static void copy(Sample* first, Sample* second, const std::uint8_t* pcm, std::int64_t frames, int channels,
                   int bytes, Read read) {
    const std::size_t step = static_cast<std::size_t>(channels * bytes);
    for (std::int64_t i = 0; i < frames; ++i, pcm += step) {
      first[i] = read(pcm);
      if (second) second[i] = read(pcm + bytes);
    }
  }
  DecodedAudio audio_;
  bool keepSecond_;
};

// What the windows were read from: a decoder that seeks, or a WAV file's bytes.
struct WindowSource {
  std::int32_t rate = 0;
  int channels = 0;
  int bits = 0;  // 16 or 24
  std::int64_t frames = 0;
  std::function<bool(std::int64_t from, std::int64_t count, std::vector<std::uint8_t>& pcm)> read;
};

std::optional<WindowSource> decoderSource(const std::string& path, const AudioFormat& format,
                                          const ProgramLayout& program, std::shared_ptr<plugins::Decoder>& decoder) {
  if (!seeksToTheSample(format)) return std::nullopt;
  decoder = directDecoderFor(format, program);
  if (!decoder || !decoder->open(path)) return std::nullopt;
  const plugins::PcmFormat pcm = decoder->format();
  WindowSource source{pcm.rate, pcm.channels, pcm.bits, decoder->lengthFrames(), {}};
  source.read = [decoder, frameBytes = pcm.frameBytes()](std::int64_t from, std::int64_t count,
                                                         std::vector<std::uint8_t>& out) {
    if (!decoder->seek(from)) return false;
    out.resize(static_cast<std::size_t>(count * frameBytes));
    std::size_t got = 0;
    while (got < out.size()) {
      const std::size_t n = decoder->read(out.data() + got, out.size() - got);
      if (n == 0) break;
      got += n;
    }
    return got == out.size();
  };
  return source;
}

std::optional<WindowSource> wavSource(const std::string& path, std::shared_ptr<ByteFile>& file) {
  file = std::make_shared<ByteFile>();
  WavHeader header;
  if (!file->open(path) || readwavheader(*file, header)) return std::nullopt;
  const int frameBytes = header.channels * header.bitspersample / 8;
  const std::uint64_t data = header.dataposition + 8;
  WindowSource source{header.samplerate, header.channels, header.bitspersample, header.frames, {}};
  source.read = [file, frameBytes, data](std::int64_t from, std::int64_t count, std::vector<std::uint8_t>& out) {
    out.resize(static_cast<std::size_t>(count * frameBytes));
    file->seek(data + static_cast<std::uint64_t>(from * frameBytes));
    return file->read(out) == out.size();
  };
  return source;
}

// Whether the windows speak for the file: their verdict is sure, or every
// window that showed anything agrees with it and the others stayed quiet
// (sparse music that reaches the top of the band now and then, which windows
// catch less often than the whole file's longer segments do: the same verdict,
// less sure). Windows that disagree, or show nothing to go by, do not.
bool speaksForTheFile(const Verdict& verdict) {
  if (verdict.kind == VerdictClass::Inconclusive) return false;
  return verdict.confidence >= kSureEnough ||
         std::all_of(verdict.segments.begin(), verdict.segments.end(),
                     [](const SegmentVerdict& s) { return !s.voted || s.agrees; });
}

}  // namespace

QuickAttempt judgeFromWindows(const std::string& path, const AudioFormat& format, const ProgramLayout& program) {
  QuickAttempt attempt;
  HeaderResult header = readHeader(format.reader, path);
  if (header.failure) return attempt;

  std::shared_ptr<plugins::Decoder> decoder;
  std::shared_ptr<ByteFile> file;
  const std::optional<WindowSource> source =
      format.route == Route::Wav ? wavSource(path, file) : decoderSource(path, format, program, decoder);
  if (!source || source->rate <= 0 || source->channels <= 0) return attempt;
  const int bits = header.info.bitspersample != 0 ? header.info.bitspersample : source->bits;
  const std::int64_t length = windowFrames(source->rate);
  // A width other than the stream's, or a file too short to gain from windows: the whole file.
  if (bits != source->bits || source->frames < kWorthWindows * length) return attempt;

  Stitched stitched(bits, source->channels, kWindows * length);
  std::vector<std::uint8_t> pcm;
  std::vector<std::int64_t> starts;
  for (int k = 0; k < kWindows; ++k) {
    starts.push_back(windowStart(k, source->frames, length));
    attempt.decodedShare += static_cast<double>(length) / static_cast<double>(source->frames);
    if (!source->read(starts.back(), length, pcm)) return attempt;
    stitched.put(k * length, pcm.data(), length, source->channels, bits / 8);
  }

  OpenResult result;
  result.path = path;
  result.format = &format;
  result.reader = format.reader;
  result.route = format.route;
  result.info = std::move(header.info);
  result.audio = stitched.take();
  result.audio.samplerate = source->rate;
  result.audio.channels = static_cast<std::int16_t>(source->channels);
  result.audio.bitspersample = bits;
  result.audio.filelength = result.info.filelength;
  if (file) result.audio.filelength = static_cast<std::int64_t>(file->length());
  result.audio.samplecount = static_cast<std::int64_t>(result.audio.samples.size());
  result.audio.wholeFrames = source->frames;
  Verdict verdict = judge(result.audio, &format, result.info);
  if (!speaksForTheFile(verdict)) return attempt;
  // Each segment was one window: its times are the window's in the file.
  if (verdict.segments.size() == starts.size()) {
    for (std::size_t k = 0; k < starts.size(); ++k) {
      verdict.segments[k].startSeconds = static_cast<double>(starts[k]) / source->rate;
      verdict.segments[k].endSeconds = static_cast<double>(starts[k] + length) / source->rate;
    }
  }
  result.verdict = std::move(verdict);
  result.outcome = OpenResult::Outcome::Analysed;
  // What a report says of the audio is the whole file's: its length as the whole open would count it.
  result.audio.samplecount = source->frames + 1;
  attempt.judged = QuickJudgement{std::move(result), attempt.decodedShare};
  return attempt;
}

}  // namespace sonavue
