// sonavue-cli: the open-and-analyse pipeline of the window, without a window.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "analysis/BmpWriter.h"
#include "cli/CliOptions.h"
#include "cli/TerminalHost.h"
#include "pipeline/AppState.h"
#include "pipeline/OpenPipeline.h"
#include "pipeline/modMisc.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

namespace sonavue {
namespace {

constexpr const char* kUsage =
    "usage: sonavue-cli [--json] [--bmp PATH] [--threading 0|1] [--magdepth 0|1] FILE...\n"
    "  A FILE that is a folder stands for every .wav, .mp3, .flac and .ape file below it.\n"
    "  --bmp writes the spectrogram as a 24-bit BMP; with several files PATH is a folder.\n";

nlohmann::json report(const std::string& file, const OpenOutcome& outcome, const TerminalHost& host,
                      const AppState& state) {
  const bool ok = outcome.kind == OpenOutcome::Kind::Analysed && !host.error;
  nlohmann::json j;
  j["file"] = file;
  j["ok"] = ok;
  j["error"] = host.error ? nlohmann::json{{"title", host.error->title}, {"message", host.error->message}}
                          : nlohmann::json(nullptr);
  j["vitals"] = host.vitals;
  j["labels"] = {{"Label4", host.label4},
                 {"Label5", host.label5},
                 {"Label6", host.label6},
                 {"Label8", host.label8},
                 {"Label16", host.label16}};
  const AnalysisResult& a = outcome.analysis;
  j["cutoffrow"] = a.cutoff.row;
  j["cutoffhz"] = a.cutoff.hz;
  j["cutoffcaption"] = host.cutoffcaption;
  j["rowlevel"] = a.rowlevel;
  j["samplecount"] = state.audio.samplecount;
  j["samplerate"] = state.audio.samplerate;
  j["channels"] = state.audio.channels;
  j["bitspersample"] = state.audio.bitspersample;
  j["ncols"] = a.layout.ncols;
  j["hop"] = a.layout.hop;
  j["load_ms"] = a.loadMs;
  const FileInfo& info = state.info;
  j["metadata"] = {{"filelength", state.audio.filelength}, {"tagbytes", info.tagbytes},
                   {"channelmode", info.channelmode}, {"compressor", info.compressor},
                   {"xingquality", info.xingquality}, {"lowpass", info.lowpass},
                   {"origrate", info.origrate}, {"vendor", info.vendor},
                   {"apeversion", info.apeversion}, {"apelevel", info.apelevel}};
  j["analysis_ms"] = a.analysisMs;
  return j;
}

// What the header readers found, for a file that was not analysed.
void printMetadata(const AppState& state) {
  const FileInfo& i = state.info;
  if (state.fileext == "mp3") {
    std::cout << "Metadata: " << i.channelmode << ", compressor \"" << i.compressor << "\", quality " << i.xingquality
              << ", lowpass " << i.lowpass << ", original rate \"" << i.origrate << "\", tag bytes " << i.tagbytes
              << "\n";
  } else if (state.fileext == "flac") {
    std::cout << "Metadata: " << state.audio.channels << " channels, " << state.audio.bitspersample
              << " bits, vendor \"" << i.vendor << "\"\n";
  } else if (state.fileext == "ape") {
    std::cout << "Metadata: version " << i.apeversion << ", level \"" << i.apelevel << "\", "
              << state.audio.channels << " channels, " << state.audio.bitspersample << " bits\n";
  }
}

void printText(const std::string& file, const OpenOutcome& outcome, const TerminalHost& host, const AppState& state) {
  std::cout << "== " << file << "\n";
  if (host.error) {
    std::cout << host.error->title << ": " << expandLineBreaks(host.error->message, "\n  ") << "\n";
  }
  if (outcome.kind != OpenOutcome::Kind::Analysed) {
    printMetadata(state);
    return;
  }
  for (const std::string& line : host.vitals) std::cout << line << "\n";
  std::cout << "File: " << host.label16 << "  Duration: " << host.label8 << "\n"
            << "Spectrogram: 0KHz to " << host.label6 << "  Graph: " << host.label4 << " to " << host.label5 << "\n"
            << "Cutoff: " << host.cutoffcaption << " (row " << outcome.analysis.cutoff.row << ", "
            << outcome.analysis.cutoff.hz << " Hz)\n"
            << host.timing << "\n";
}

std::filesystem::path bmpPathFor(const std::filesystem::path& bmp, const std::string& file, bool several) {
  if (!several) return bmp;
  return bmp / (std::filesystem::path(file).filename().string() + ".bmp");
}

int run(const CliOptions& options) {
  const auto registry = openUserRegistry();
  AppState state(*registry);
  state.picture = PictureBuffer(800, 128, rgb(21, 21, 21));
  state.pluginpath = (programFolder() / "Plugins").string();
  state.bridgeLibrary = (programFolder() / "libInbridge.so").string();
  loadNumberSettings(state);
  if (options.threading) state.threading = *options.threading;
  if (options.magdepth) state.magdepth = *options.magdepth;

  const std::vector<std::string> files = expandInputs(options.files);
  const bool several = files.size() > 1;
  if (options.bmp && several) std::filesystem::create_directories(*options.bmp);
  TerminalHost host(!options.json && ::isatty(STDERR_FILENO) != 0);
  bool allOk = !files.empty();
  for (const std::string& file : files) {
    host.cleardisplay();
    state.cmdfile = file;
    state.cancelflag = false;
    const OpenOutcome outcome = openfile(state, host, OpenOptions{.rememberFolder = false});
    bool ok = outcome.kind == OpenOutcome::Kind::Analysed && !host.error;
    if (ok && options.bmp) {
      const auto target = bmpPathFor(*options.bmp, file, several);
      if (const std::error_code ec = writeBmp(target, state.picture)) {
        host.showerror("Failed to save spectrogram", target.string() + ": " + ec.message(), kIconExclamation);
        ok = false;
      }
    }
    allOk = allOk && ok;
    if (options.json) {
      // Header texts are bytes from the file: anything that is not UTF-8 is replaced.
      std::cout << report(file, outcome, host, state).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                << "\n";
    } else {
      printText(file, outcome, host, state);
    }
    std::cout.flush();
  }
  return allOk ? 0 : 1;
}

}  // namespace
}  // namespace sonavue

int main(int argc, char* argv[]) {
  std::setlocale(LC_ALL, "");
  std::string error;
  const auto options = sonavue::parseCliOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "sonavue-cli: %s\n%s", error.c_str(), sonavue::kUsage);
    return 2;
  }
  try {
    return sonavue::run(*options);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "sonavue-cli: %s\n", failure.what());
    return 1;
  }
}
