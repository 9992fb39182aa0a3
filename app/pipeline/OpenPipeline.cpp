/*
 * Runs the window's Open File path against the shared AppState. chooseFile takes a pending
 * command-line path or asks the host's dialog. openfile then clears the last result, may save the
 * folder, and routes by extension to the WAV loader or to pluginRoute, which reads the format's
 * headers before decoding through an input plug-in. Any failure is shown once and ends the open;
 * otherwise the analysis runs and, when asked, the verdict judges the audio left in state.
 */
#include "pipeline/OpenPipeline.h"

#include <cstdint>
#include <memory>

#include "analysis/VerdictJudge.h"
#include "audio/cReadWAV.h"
#include "audio/cWinAmpPlugin.h"
#include "audio/modWave.h"
#include "core/AppState.h"
#include "core/Formats.h"
#include "core/Host.h"
#include "core/Messages.h"
#include "metadata/MetadataReaders.h"
#include "platform/AsciiText.h"
#include "platform/ByteFile.h"
#include "platform/SteadyClock.h"
#include "settings/modReg.h"

namespace sonavue {
namespace {

constexpr char kSeparator = '/';

// The dialog starts in the last folder only when that setting is set and the path still exists;
// otherwise initialFolder stays unset.
OpenDialogRequest openDialogRequest(Registry& registry) {
  OpenDialogRequest request;
  const std::string lastpath = modReg::getsettingstr(registry, "lastpath");
  if (!lastpath.empty() && pathExists(lastpath)) request.initialFolder = lastpath;
  request.mustExist = true;
  request.title = "Load Audio File";
  request.defaultExtension = "wav";
  request.filter = openDialogFilter();
  return request;
}

std::string chooseFile(AppState& state, Host& host) {
  // The command-line path is used once: quotes are stripped and cmdfile is cleared, so the next
  // open shows the dialog.
  if (!state.cmdfile.empty()) {
    std::string path = state.cmdfile;
    std::erase(path, '"');
    state.cmdfile.clear();
    return path;
  }
  return host.askopenfile(openDialogRequest(state.registry));
}

// The header reader of a format's row.
MaybeFailure readHeaders(HeaderReader reader, const std::string& path, AppState& state) {
  // HeaderReader::None reads nothing and counts as success.
  switch (reader) {
    case HeaderReader::Mp3: return getmetaMP3(path, state);
    case HeaderReader::Flac: return getmetaFLAC(path, state);
    case HeaderReader::Ape: return getmetaAPE(path, state);
    case HeaderReader::Container: return getmetaContainer(path, state);
    case HeaderReader::None: break;
  }
  return std::nullopt;
}

// The headers first, then the audio through an input plug-in.
MaybeFailure pluginRoute(const std::string& path, const AudioFormat& format, AppState& state, Host& host) {
  host.frameon("Decoding to WAV...");
  if (auto failure = readHeaders(format.reader, path, state)) return failure;
  auto plugin = std::make_unique<cWinAmpPlugin>(state.bridgeLibrary);
  plugin->Init(state.pluginpath, nullptr);
  // A count of zero after Init means no plug-in was loaded from pluginpath; the failure names that
  // folder.
  if (plugin->PluginCount() == 0) return describe(Problem::NoPlugins, state.pluginpath);
  auto reader = std::make_unique<cReadWAV>(
      state, host, [&host](std::int32_t percent, bool& cancel) { host.m_cReadWAV_Progress(percent, cancel); });
  host.setprogress(0);
  if (!plugin->OpenFile(path)) return describe(Problem::PluginRefusedFile);
  reader->Decode(*plugin);
  plugin->CloseFile();
  plugin.reset();  // the bridge shuts down with it
  // The reader's error is checked only after the plug-in is gone, so a decode error still lets the
  // bridge shut down first.
  if (reader->Error()) return reader->Error();
  reader.reset();
  host.setstatus("Waiting for decoder...");
  host.yield();
  return std::nullopt;
}

MaybeFailure wavRoute(const std::string& path, AppState& state, Host& host) {
  host.frameon("Loading WAV file...");
  return loadwav(path, state, host);
}

}  // namespace

std::string fileExtension(const std::string& path) {
  const auto dot = path.find_last_of('.');
  // Example: "Song.FLAC" gives "flac"; "a.b/track" gives "b/track", since only the last dot
  // counts.
  return asciiLower(dot == std::string::npos ? path : path.substr(dot + 1));
}

std::string folderOf(const std::string& path) {
  const auto last = path.find_last_of(kSeparator);
  // Example: "/music/a.mp3" gives "/music/"; a name without '/' gives an empty folder.
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

OpenOutcome openfile(AppState& state, Host& host, const OpenOptions& options) {
  const std::string path = chooseFile(state, host);
  if (path.empty()) return {};

  clearvals(state, host);
  host.yield();
  state.loadstart = timeGetTime();
  if (options.rememberFolder) {
    // A failed save of lastpath is fatal to this open and ends it before the file is read.
    if (auto failure = modReg::savesettingstr(state.registry, "lastpath", folderOf(path))) {
      host.fatal(*failure);
      return {OpenOutcome::Kind::Failed, path, {}, std::nullopt};
    }
  }
  state.fileext = fileExtension(path);

  const AudioFormat* format = formatOf(state.fileext);
  MaybeFailure failure;
  if (!format) {
    failure = describe(Problem::UnsupportedType, state.fileext);
  } else if (format->route == Route::Wav) {
    failure = wavRoute(path, state, host);
  } else {
    failure = pluginRoute(path, *format, state, host);
  }
  // A file that opened but gave not one sample (a FLAC whose frames are
  // missing, a cut-off MP4) is a failure, not a picture of nothing.
  if (!failure && format && state.audio.samples.size() < 2 && !state.cancelflag) {
    failure = describe(Problem::NoAudioDecoded);
  }
  if (failure) {
    // Shown once, here; then the window is idle again with the display cleared.
    host.showerror(*failure);
    host.frameoff();
    return {OpenOutcome::Kind::Failed, path, {}, std::nullopt};
  }
  // The analysis runs only after a load without failure; its completed flag gates the verdict, so
  // an unfinished analysis shows none.
  OpenOutcome outcome{OpenOutcome::Kind::Analysed, path, analyze(path, state, host), std::nullopt};
  if (options.verdict && outcome.analysis.completed) {
    outcome.verdict = judgeLoaded(state);
    host.showverdict(*outcome.verdict);
  }
  return outcome;
}

Verdict judgeLoaded(const AppState& state) {
  // An extension without a format row is judged with HeaderReader::None.
  const AudioFormat* format = formatOf(state.fileext);
  return judge(state.audio, format ? format->reader : HeaderReader::None, state.info);
}

}  // namespace sonavue
