#include "pipeline/OpenPipeline.h"

#include "audio/cReadWAV.h"
#include "audio/cWinAmpPlugin.h"
#include "audio/modWave.h"
#include "metadata/MetadataReaders.h"
#include "pipeline/AppState.h"
#include "pipeline/Host.h"
#include "platform/AsciiText.h"
#include "platform/ByteFile.h"
#include "platform/SteadyClock.h"
#include "settings/modReg.h"

namespace sonavue {
namespace {

constexpr char kSeparator = '/';

OpenDialogRequest openDialogRequest(Registry& registry) {
  OpenDialogRequest request;
  const std::string lastpath = modReg::getsettingstr(registry, "lastpath");
  if (!lastpath.empty() && pathExists(lastpath)) request.initialFolder = lastpath;
  request.mustExist = true;
  request.title = "Load Audio File";
  request.defaultExtension = "wav";
  request.filter = "Supported Types|*.mp3;*.ape;*.flac;*.wav|All Files|*.*";
  return request;
}

std::string chooseFile(AppState& state, Host& host) {
  if (!state.cmdfile.empty()) {
    std::string path = state.cmdfile;
    std::erase(path, '"');
    state.cmdfile.clear();
    return path;
  }
  return host.askopenfile(openDialogRequest(state.registry));
}

OpenOutcome failed(std::string path) { return {OpenOutcome::Kind::Failed, std::move(path), {}}; }

using MetadataReader = bool (*)(const std::string&, AppState&, Host&);

MetadataReader metadataReaderFor(const std::string& ext) {
  if (ext == "mp3") return getmetaMP3;
  if (ext == "flac") return getmetaFLAC;
  if (ext == "ape") return getmetaAPE;
  return nullptr;
}

// MP3, FLAC and APE: the headers first, then the audio through an input plug-in.
bool compressedRoute(const std::string& path, AppState& state, Host& host, MetadataReader readMetadata) {
  host.frameon("Decoding to WAV...");
  if (!readMetadata(path, state, host)) {
    host.frameoff();
    return false;
  }
  auto plugin = std::make_unique<cWinAmpPlugin>(state.bridgeLibrary);
  plugin->Init(state.pluginpath, nullptr);
  if (plugin->PluginCount() == 0) {
    plugin.reset();
    host.showerror("Failed to load input plugin", "Unable to load any input plugins from " + state.pluginpath,
                   kIconExclamation);
    host.frameoff();
    return false;
  }
  auto reader = std::make_unique<cReadWAV>(
      state, host, [&host](std::int32_t percent, bool& cancel) { host.m_cReadWAV_Progress(percent, cancel); });
  host.setprogress(0);
  if (!plugin->OpenFile(path)) {
    plugin.reset();
    reader.reset();
    host.showerror("Failed to open file", "Sonavue could not open the target file, input plugin error. ",
                   kIconExclamation);
    host.frameoff();
    return false;
  }
  reader->Decode(*plugin);
  plugin->CloseFile();
  plugin.reset();  // the bridge shuts down with it
  if (reader->HasError()) {
    reader.reset();
    host.frameoff();
    return false;
  }
  reader.reset();
  host.setstatus("Waiting for decoder...");
  host.yield();
  return true;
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

OpenOutcome openfile(AppState& state, Host& host, const OpenOptions& options) {
  const std::string path = chooseFile(state, host);
  if (path.empty()) return {};

  clearvals(state, host);
  host.yield();
  state.loadstart = timeGetTime();
  if (options.rememberFolder) modReg::savesettingstr(state.registry, host, "lastpath", folderOf(path));
  state.fileext = fileExtension(path);

  if (state.fileext == "wav") {
    host.frameon("Loading WAV file...");
    if (!loadwav(path, state, host)) {
      host.frameoff();
      return failed(path);
    }
    return {OpenOutcome::Kind::Analysed, path, analyze(path, state, host)};
  }
  if (const MetadataReader reader = metadataReaderFor(state.fileext)) {
    if (!compressedRoute(path, state, host, reader)) return failed(path);
    return {OpenOutcome::Kind::Analysed, path, analyze(path, state, host)};
  }
  host.showerror("Failed to open file", "Unsupported file type (" + state.fileext + ")", kIconExclamation);
  host.frameoff();
  return failed(path);
}

}  // namespace sonavue
