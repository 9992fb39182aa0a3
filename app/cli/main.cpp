// sonavue-cli: the open-and-analyse pipeline of the window, without a window.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <iostream>

#include "analysis/BmpWriter.h"
#include "cli/CliOptions.h"
#include "cli/FileReport.h"
#include "cli/ReportFormatter.h"
#include "cli/TerminalHost.h"
#include "core/AppState.h"
#include "core/Messages.h"
#include "pipeline/OpenPipeline.h"
#include "pipeline/StartUp.h"
#include "platform/Registry.h"

namespace sonavue {
namespace {

constexpr const char* kUsage =
    "usage: sonavue-cli [--json] [--bmp PATH] [--threading 0|1] [--magdepth 0|1] FILE...\n"
    "  A FILE that is a folder stands for every supported audio file below it.\n"
    "  --bmp writes the spectrogram as a 24-bit BMP; with several files PATH is a folder.\n";

std::filesystem::path bmpPathFor(const std::filesystem::path& bmp, const std::string& file, bool several) {
  if (!several) return bmp;
  return bmp / (std::filesystem::path(file).filename().string() + ".bmp");
}

int run(const CliOptions& options) {
  const auto registry = openUserRegistry();
  AppState state(*registry);
  startUp(state);
  if (options.threading) state.threading = *options.threading;
  if (options.magdepth) state.magdepth = *options.magdepth;

  const std::vector<std::string> files = expandInputs(options.files);
  const bool several = files.size() > 1;
  if (options.bmp && several) std::filesystem::create_directories(*options.bmp);
  TerminalHost host(!options.json && ::isatty(STDERR_FILENO) != 0);
  const std::unique_ptr<ReportFormatter> formatter =
      options.json ? std::unique_ptr<ReportFormatter>(std::make_unique<JsonReportFormatter>())
                   : std::make_unique<TextReportFormatter>();
  bool allOk = !files.empty();
  formatter->begin(std::cout);
  for (const std::string& file : files) {
    host.cleardisplay();
    state.cmdfile = file;
    state.cancelflag = false;
    const OpenOutcome outcome = openfile(state, host, OpenOptions{.rememberFolder = false});
    if (outcome.kind == OpenOutcome::Kind::Analysed && !host.error && options.bmp) {
      const auto target = bmpPathFor(*options.bmp, file, several);
      if (const std::error_code ec = writeBmp(target, state.picture)) {
        host.showerror(describe(Problem::SaveFailed, target.string() + "#" + ec.message()));
      }
    }
    const FileReport report = makeReport(file, outcome, host, state);
    allOk = allOk && report.ok;
    formatter->write(std::cout, report);
    std::cout.flush();
  }
  formatter->end(std::cout);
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
