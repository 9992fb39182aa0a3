/*
 * Opens one path into an OpenResult without shared state. openFile checks the extension's format
 * row and that the path is a regular file, loads the audio through the WAV loader or pluginRoute,
 * turns an empty decode into a failure, then analyses and, when asked, judges. Progress goes
 * through the caller's Progress, wrapped by ColumnsAsDecoded when early columns are wanted, so
 * picture columns are computed while decoding. A cancel during load or analysis ends with Outcome
 * Cancelled.
 */
#include "pipeline/OpenRoute.h"

#include <memory>
#include <utility>

#include "analysis/EarlyColumns.h"
#include "verdict/Judge.h"
#include "audio/PluginDecoder.h"
#include "audio/StreamDecoder.h"
#include "audio/WavLoader.h"
#include "core/Messages.h"
#include "core/Progress.h"
#include "metadata/MetadataReaders.h"
#include "platform/AsciiText.h"
#include "platform/ByteFile.h"
#include "platform/SteadyClock.h"

namespace sonavue {
namespace {

constexpr char kSeparator = '/';

// The front end's progress, with the picture's columns computed as the decode passes them.
class ColumnsAsDecoded final : public Progress {
 public:
  // show_ refers to options.earlyColumns, so options must outlive this object; openFile keeps both
  // in its own scope.
  ColumnsAsDecoded(Progress& shown, const OpenOptions& options)
      : shown_(shown), show_(options.earlyColumns), columns_(kSpectrogramFrameLength, kPictureWidth) {}
  void value(int percent) override { shown_.value(percent); }
  void status(const std::string& text) override { shown_.status(text); }
  bool cancelled() override { return shown_.cancelled(); }
  // Each decode step advances the column builder; show_ is called only with a non-empty range of
  // newly finished columns.
  void decoded(const DecodedAudio& audio, std::int64_t frames, std::int64_t expectedFrames) override {
    const ColumnRange now = columns_.advance(audio.samples, frames, expectedFrames);
    if (!now.empty()) show_(columns_.levels(), now.from, now.to);
  }

 private:
  Progress& shown_;
  const std::function<void(const LevelGrid&, std::int32_t, std::int32_t)>& show_;
  EarlyColumns columns_;
};

// The headers first, then the audio through an input plug-in.
LoadResult pluginRoute(OpenResult& result, const ProgramLayout& program, ChannelsKept kept, Progress& progress) {
  progress.status("Decoding to WAV...");
  HeaderResult header = readHeader(result.reader, result.path);
  // The header fields reach the result even when the header reader failed, so the report still
  // carries them.
  result.info = std::move(header.info);
  LoadResult loaded;
  // The loaded audio starts with the header's format facts so an early failure return still
  // reports them; a decode replaces loaded wholesale.
  loaded.audio.channels = result.info.channels;
  loaded.audio.bitspersample = result.info.bitspersample;
  loaded.audio.filelength = result.info.filelength;
  if (header.failure) {
    loaded.failure = std::move(header.failure);
    return loaded;
  }
  auto plugin = std::make_unique<PluginDecoder>(program.bridgeLibrary);
  plugin->Init(program.pluginFolder.string(), nullptr);
  if (plugin->PluginCount() == 0) {
    loaded.failure = describe(Problem::NoPlugins, program.pluginFolder.string());
    return loaded;
  }
  progress.value(0);
  if (!plugin->OpenFile(result.path)) {
    loaded.failure = describe(Problem::PluginRefusedFile);
    return loaded;
  }
  loaded = decodeStream(*plugin, result.info, progress, kept);
  plugin->CloseFile();
  plugin.reset();  // the bridge shuts down with it
  if (!loaded.failure && !loaded.cancelled) progress.status("Waiting for decoder...");
  return loaded;
}

}  // namespace

std::string fileExtension(const std::string& path) {
  const auto dot = path.find_last_of('.');
  return asciiLower(dot == std::string::npos ? path : path.substr(dot + 1));
}

std::string folderOf(const std::string& path) {
  const auto last = path.find_last_of(kSeparator);
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

OpenResult openFile(const std::string& path, const OpenOptions& options, Progress& progress) {
  OpenResult result;
  result.path = path;
  const std::uint32_t loadstart = timeGetTime();
  const std::string extension = fileExtension(path);
  const AudioFormat* format = formatOf(extension);
  if (!format) {
    result.failure = describe(Problem::UnsupportedType, extension);
    return result;
  }
  // The extension is judged before the path itself, so an unsupported type is reported even for a
  // path that is no regular file.
  if (isOtherThanRegularFile(path)) {
    result.failure = describe(Problem::NotRegularFile);
    return result;
  }
  result.format = format;
  result.reader = format->reader;
  result.route = format->route;
  std::optional<ColumnsAsDecoded> early;
  if (options.earlyColumns) early.emplace(progress, options);
  // Both loaders report through loading, but the analysis below gets the plain progress, so early
  // columns cover only the decode.
  Progress& loading = early ? static_cast<Progress&>(*early) : progress;
  // The verdict reads both channels of a stereo file; the picture only the first.
  const ChannelsKept kept = options.verdict ? ChannelsKept::FirstTwo : ChannelsKept::First;
  LoadResult loaded;
  if (format->route == Route::Wav) {
    progress.status("Loading WAV file...");
    loaded = loadWav(path, loading, kept);
  } else {
    loaded = pluginRoute(result, options.program, kept, loading);
  }
  result.audio = std::move(loaded.audio);
  // A cancelled load returns before its failure is copied, so a cancelled open carries no failure.
  if (loaded.cancelled) {
    result.outcome = OpenResult::Outcome::Cancelled;
    return result;
  }
  result.failure = std::move(loaded.failure);
  // A file that opened but gave not one sample (a FLAC whose frames are
  // missing, a cut-off MP4) is a failure, not a picture of nothing.
  if (!result.failure && result.audio.samples.size() < 2) result.failure = describe(Problem::NoAudioDecoded);
  if (result.failure) return result;

  // As designed, the analysis counts every element of the samples, the closing 0 too.
  result.audio.samplecount = static_cast<std::int64_t>(result.audio.samples.size());
  result.analysis = analyse(result.audio, options.analysis, progress, loadstart);
  // An empty analysis means it was cancelled; the open then ends Cancelled with no verdict.
  if (!result.analysis) {
    result.outcome = OpenResult::Outcome::Cancelled;
    return result;
  }
  result.outcome = OpenResult::Outcome::Analysed;
  // The verdict uses result.format, set before loading, and info as the header reader left it.
  if (options.verdict) result.verdict = judgeOpened(result);
  return result;
}

Verdict judgeOpened(const OpenResult& result) { return judge(result.audio, result.format, result.info); }

}  // namespace sonavue
