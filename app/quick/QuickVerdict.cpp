#include "quick/QuickVerdict.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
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
// Windows of the first half that may show nothing where the rest show one lowpass.
constexpr std::ptrdiff_t kQuietInHalf = 1;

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

// Windows side by side: the first channel, and the second where there is
// one, as audio of the file (its rate, size and length).
class Stitched {
 public:
  struct Of {
    int bits;
    int channels;
    std::int32_t rate;
    std::int64_t fileBytes;
    std::int64_t fileFrames;
  };
  // The file's audio as a report describes it, without samples.
  static DecodedAudio described(const Of& file) {
    DecodedAudio audio;
    audio.samplerate = file.rate;
    audio.channels = static_cast<std::int16_t>(file.channels);
    audio.bitspersample = file.bits;
    audio.filelength = file.fileBytes;
    audio.wholeFrames = file.fileFrames;
    return audio;
  }
  // Windows of `length` frames that start at `starts` in the file.
  Stitched(const Of& file, std::vector<std::int64_t> starts, std::int64_t length)
      : audio_(described(file)), keepSecond_(file.channels >= 2) {
    const auto frames = static_cast<std::int64_t>(starts.size()) * length;
    audio_.windowStarts = std::move(starts);
    audio_.windowLength = length;
    audio_.samples = Samples(file.bits);
    audio_.samples.resize(static_cast<std::size_t>(frames) + 1);
    audio_.samples.set(static_cast<std::size_t>(frames), 0);
    if (keepSecond_) {
      audio_.second = Samples(file.bits);
      audio_.second.resize(static_cast<std::size_t>(frames) + 1);
      audio_.second.set(static_cast<std::size_t>(frames), 0);
    }
    audio_.samplecount = static_cast<std::int64_t>(audio_.samples.size());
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
  // `frames` of `other` from its frame `from` on, at frame `at`.
  void copyFrom(const Stitched& other, std::int64_t from, std::int64_t at, std::int64_t frames) {
    const auto move = [&](const Samples& source, Samples& target) {
      if (source.bits() == 16) {
        std::copy_n(source.data16() + from, frames, target.data16() + at);
      } else {
        std::copy_n(source.data24() + from, frames, target.data24() + at);
      }
    };
    move(other.audio_.samples, audio_.samples);
    if (keepSecond_) move(other.audio_.second, audio_.second);
  }
  const DecodedAudio& audio() const { return audio_; }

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

// Whether every window that showed anything agrees with the verdict (the others stayed quiet).
bool noWindowAgainst(const Verdict& verdict) {
  return std::all_of(verdict.segments.begin(), verdict.segments.end(),
                     [](const SegmentVerdict& s) { return !s.voted || s.agrees; });
}

// Whether the windows speak for the file: their verdict is sure, or no window
// is against it (sparse music that reaches the top of the band now and then,
// which windows catch less often than the whole file's longer segments do: the
// same verdict, less sure). Windows that disagree, or show nothing to go by, do not.
bool speaksForTheFile(const Verdict& verdict) {
  if (verdict.kind == VerdictClass::Inconclusive) return false;
  return verdict.confidence >= kSureEnough || noWindowAgainst(verdict);
}

// Whether the first half of the windows already settles the file, the rest
// bound to say the same again: a file of a lossy format that shows no earlier
// encoder's lowpass below its own, or one lowpass in all windows but a quiet
// one, with nothing against it. Anything less, or a transcode to confirm, goes
// on to every window.
bool settledByHalf(const Verdict& verdict) {
  if (verdict.source.kind == VerdictSource::Kind::FileItself) return !verdict.source.fromLossy;
  const auto agreeing = std::count_if(verdict.segments.begin(), verdict.segments.end(),
                                      [](const SegmentVerdict& s) { return s.agrees; });
  return verdict.kind == VerdictClass::Lossy && verdict.source.kind == VerdictSource::Kind::Lowpass &&
         verdict.confidence >= kSureEnough && agreeing + kQuietInHalf >= std::ssize(verdict.segments) &&
         noWindowAgainst(verdict);
}

// The windows of a file: the first half (every other tenth, from the first),
// then, where the verdict asks for them, all, in the file's order.
class Windows {
 public:
  Windows(const WindowSource& source, const Stitched::Of& file, std::int64_t length)
      : source_(source), file_(file), length_(length) {}
  double decodedShare() const { return decodedShare_; }

  // The first half; nullptr when a read fails.
  const Stitched* firstHalf() {
    std::vector<std::int64_t> starts;
    for (int i = 0; i < kWindows / 2; ++i) starts.push_back(startOf(2 * i));
    half_ = std::make_unique<Stitched>(file_, std::move(starts), length_);
    for (int i = 0; i < kWindows / 2; ++i) {
      if (!read(2 * i, *half_, i)) return nullptr;
    }
    return half_.get();
  }
  // All of them: the first half's again, and the others read; nullptr when a read fails.
  const Stitched* all() {
    std::vector<std::int64_t> starts;
    for (int k = 0; k < kWindows; ++k) starts.push_back(startOf(k));
    all_ = std::make_unique<Stitched>(file_, std::move(starts), length_);
    for (int k = 0; k < kWindows; ++k) {
      if (k % 2 == 0) {
        all_->copyFrom(*half_, k / 2 * length_, k * length_, length_);
      } else if (!read(k, *all_, k)) {
        return nullptr;
      }
    }
    return all_.get();
  }

  // Each segment of a verdict on them was one window: its times become the window's in the file.
  void placeSegments(Verdict& verdict) const {
    const auto count = static_cast<int>(verdict.segments.size());
    if (count != kWindows && count != kWindows / 2) return;
    const int step = kWindows / count;
    for (int i = 0; i < count; ++i) {
      const std::int64_t start = startOf(i * step);
      verdict.segments[static_cast<std::size_t>(i)].startSeconds = static_cast<double>(start) / file_.rate;
      verdict.segments[static_cast<std::size_t>(i)].endSeconds = static_cast<double>(start + length_) / file_.rate;
    }
  }

 private:
  std::int64_t startOf(int tenth) const { return windowStart(tenth, source_.frames, length_); }
  // Tenth `tenth`'s window into window slot `slot` of `into`.
  bool read(int tenth, Stitched& into, int slot) {
    decodedShare_ += static_cast<double>(length_) / static_cast<double>(source_.frames);
    if (!source_.read(startOf(tenth), length_, pcm_)) return false;
    into.put(slot * length_, pcm_.data(), length_, source_.channels, file_.bits / 8);
    return true;
  }

  const WindowSource& source_;
  Stitched::Of file_;
  std::int64_t length_;
  std::vector<std::uint8_t> pcm_;  // one window's decoded PCM, the same buffer for each
  std::unique_ptr<Stitched> half_, all_;
  double decodedShare_ = 0;
};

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

  const Stitched::Of described{bits, source->channels, source->rate,
                               file ? static_cast<std::int64_t>(file->length()) : header.info.filelength,
                               source->frames};
  Windows windows(*source, described, length);
  std::vector<SegmentSpectrum> spectra;  // one a window
  const auto judged = [&](const Stitched& stitched, Evidence evidence) {
    Verdict v = judge(stitched.audio(), &format, header.info, evidence, &spectra);
    windows.placeSegments(v);
    return v;
  };
  // The first half settles a file by its spectrum alone, where the frame grid search would not run.
  const Stitched* half = windows.firstHalf();
  attempt.decodedShare = windows.decodedShare();
  if (!half) return attempt;
  Verdict verdict = judged(*half, Evidence::SpectrumAlone);
  if (!settledByHalf(verdict)) {
    const Stitched* all = windows.all();
    attempt.decodedShare = windows.decodedShare();
    if (!all) return attempt;
    // The first half's windows are every other one of all: their spectra are known, but for the
    // last one's (the last segment reaches the audio's closing sample, where the next window begins in all).
    std::vector<SegmentSpectrum> ofHalf = std::move(spectra);
    spectra.assign(kWindows, {});
    if (ofHalf.size() == kWindows / 2) {
      for (std::size_t i = 0; i + 1 < ofHalf.size(); ++i) spectra[2 * i] = std::move(ofHalf[i]);
    }
    verdict = judged(*all, Evidence::All);
    if (!speaksForTheFile(verdict)) return attempt;
  }

  OpenResult result;
  result.path = path;
  result.format = &format;
  result.reader = format.reader;
  result.route = format.route;
  result.info = std::move(header.info);
  result.verdict = std::move(verdict);
  result.outcome = OpenResult::Outcome::Analysed;
  // What a report says of the audio is the whole file's: its length as the whole open would count it.
  result.audio = Stitched::described(described);
  result.audio.samplecount = source->frames + 1;
  attempt.judged = QuickJudgement{std::move(result), attempt.decodedShare};
  return attempt;
}

}  // namespace sonavue
