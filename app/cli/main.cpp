// sonavue-cli: the open-and-analyse pipeline of the window, without a window.
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/BatchRunner.h"
#include "cli/CliOptions.h"
#include "cli/StoredBatch.h"
#include "pipeline/AudioFiles.h"
#include "platform/ChildProcess.h"
#include "platform/HeapReuse.h"
#include "report/ReportFormatter.h"

namespace sonavue {
namespace {

constexpr const char* kUsage =
    "usage: sonavue-cli [--format text|json|csv] [--json] [--verdict] [--quick] [--verify] [--fail-on CLASS]\n"
    "                   [-j N] [--bmp PATH] [--png PATH] [--threading 0|1] [--magdepth 0|1]\n"
    "                   [--db[=PATH]] [--rescan] [--events] [--files-from LIST] FILE...\n"
    "  A FILE that is a folder stands for every supported audio file below it.\n"
    "  --verdict judges each file's lossy past (lossless, lossy, upsampled, inconclusive);\n"
    "  --quick judges from ten windows of each file where they suffice (the whole file otherwise).\n"
    "  --verify decodes every frame again with the format's reference decoder and reports damage\n"
    "  (a checksum that differs, decode errors, audio shorter or longer than the header says).\n"
    "  --fail-on CLASS exits with 3 when a file gets that verdict. -j N analyses N files at once\n"
    "  (default: one per core). --bmp and --png write the spectrogram; with several files PATH is\n"
    "  a folder. --db keeps each file's report in a results store (by default\n"
    "  ~/.cache/sonavue/results.db) and takes unchanged files' reports from it; --rescan judges\n"
    "  every file again. --events writes one typed JSON line per event (progress, report, notice,\n"
    "  summary) on standard output, for a program that reads them. --files-from LIST adds the\n"
    "  FILEs of LIST (- for standard input), each ended by a zero byte, as find -print0 writes them.\n"
    "  Exit status: 0 every file analysed, 1 a file failed, 2 usage, 3 the --fail-on verdict.\n";

std::unique_ptr<ReportFormatter> formatterFor(ReportFormat format, bool verify) {
  // Only CSV takes the verify flag, and Text is also the fallback for any value the switch does
  // not name.
  switch (format) {
    case ReportFormat::Json: return std::make_unique<JsonReportFormatter>();
    case ReportFormat::Csv: return std::make_unique<CsvReportFormatter>(verify);
    case ReportFormat::Text: break;
  }
  return std::make_unique<TextReportFormatter>();
}

// "100 files: 60 lossless, 30 lossy, 2 failed" (without verdicts: "98 analysed, 2 failed"; with --verify, "1 damaged").
std::string summary(std::size_t files, std::size_t failed, std::size_t damaged,
                    const std::map<VerdictClass, std::size_t>& classes) {
  std::vector<std::string> parts;
  // "analysed" appears only when no verdicts were counted: 5 files with 1 failure and no verdicts
  // gives "5 files: 4 analysed, 1 failed".
  if (classes.empty() && files > failed) parts.push_back(std::to_string(files - failed) + " analysed");
  for (const auto& [kind, n] : classes) parts.push_back(std::to_string(n) + " " + verdictName(kind));
  if (failed > 0) parts.push_back(std::to_string(failed) + " failed");
  if (damaged > 0) parts.push_back(std::to_string(damaged) + " damaged");
  std::string text = std::to_string(files) + " files:";
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? " " : ", ") + parts[i];
  return text;
}

int run(const CliOptions& options) {
  std::optional<EventLines> events;
  // With --events, notices and reports become typed lines on standard output instead of text on
  // standard error and formatted reports.
  if (options.events) events.emplace(std::cout);
  const NoticeSink notify = [&](NoticeKind kind, const std::string& text) {
    if (events) {
      events->notice(kind, text);
    } else {
      std::cerr << "sonavue-cli: " << text << "\n";
    }
  };
  const ExpandedInputs inputs = expandInputs(options.files);
  for (const std::string& folder : inputs.foldersWithoutAudio) notify(NoticeKind::NoAudio, "no audio files under " + folder);
  const std::vector<std::string>& files = inputs.files;
  // With several files, --bmp and --png name folders, so they are created before any file is
  // written into them.
  if (files.size() > 1) {
    for (const auto& folder : {options.bmp, options.png}) {
      if (folder) std::filesystem::create_directories(*folder);
    }
  }
  // hardware_concurrency may return 0, hence the floor of one job.
  const int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::unique_ptr<ReportFormatter> formatter = formatterFor(options.format, options.verify);
  const bool terminal = ::isatty(STDERR_FILENO) != 0;

  std::size_t failed = 0;
  std::size_t damaged = 0;
  bool failOn = false;
  std::map<VerdictClass, std::size_t> classes;
  if (events) {
    events->progress(0, files.size());
  } else {
    formatter->begin(std::cout);
  }
  // A batch shows its progress line whatever the format (reports go to standard output).
  const bool showProgress = !events && terminal && (options.format == ReportFormat::Text || files.size() > 1);
  // Called once per file report: it counts failures, damage and verdict classes for the summary
  // and exit status before writing or emitting the report.
  const ReportSink deliver = [&](const FileReport& report) {
    failed += report.ok ? 0 : 1;
    damaged += report.integrity && !report.integrity->ok() ? 1 : 0;
    if (report.verdict) {
      ++classes[report.verdict->kind];
      // Stays true once any file's verdict matches the --fail-on class.
      failOn = failOn || report.verdict->kind == options.failOn;
    }
    if (events) {
      events->report(report);
      return;
    }
    formatter->write(std::cout, report);
    std::cout.flush();
  };
  if (options.store) {
    // The stored batch receives the same sinks, so counting and output do not depend on whether
    // --db was given.
    runStoredBatch(files, options, jobs, showProgress, deliver, notify);
  } else {
    runBatch(files, options, jobs, showProgress, deliver);
  }
  if (events) {
    events->summary(summary(files.size(), failed, damaged, classes), files.size(), failed, damaged, classes);
  } else {
    formatter->end(std::cout);
    if (files.size() > 1) {
      // Text reports end with it; machine formats keep their output to the files.
      (options.format == ReportFormat::Text ? std::cout : std::cerr) << summary(files.size(), failed, damaged, classes) << "\n";
    }
  }
  // No files, or any failure, gives 1 even when the --fail-on verdict was also seen; 3 is returned
  // only when every file succeeded.
  if (files.empty() || failed > 0) return 1;
  return failOn ? 3 : 0;
}

}  // namespace
}  // namespace sonavue

int main(int argc, char* argv[]) {
  // Takes the locale from the environment rather than the default "C" locale.
  std::setlocale(LC_ALL, "");
  sonavue::keepHeapForReuse();
  std::string error;
  // argv[0], the program name, is left out of the parsed arguments.
  auto options = sonavue::parseCliOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "sonavue-cli: %s\n%s", error.c_str(), sonavue::kUsage);
    return 2;
  }
  if (options->help) {
    std::fputs(sonavue::kUsage, stdout);
    return 0;
  }
  if (options->filesFrom) {
    std::ifstream file;
    // Binary mode keeps the zero bytes that separate the names intact; "-" reads standard input
    // instead, and the unopened file stream is never used.
    if (*options->filesFrom != "-") file.open(*options->filesFrom, std::ios::binary);
    std::istream& in = *options->filesFrom == "-" ? std::cin : file;
    if (!in) {
      std::fprintf(stderr, "sonavue-cli: cannot read the list %s\n", options->filesFrom->c_str());
      return 2;
    }
    // The whole list is read at once and then split at its zero bytes.
    const std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::string& name : sonavue::splitFileList(list)) options->files.push_back(std::move(name));
    // Names from the list are appended to those given on the command line; an empty result is a
    // usage error.
    if (options->files.empty()) {
      std::fprintf(stderr, "sonavue-cli: no FILE given\n%s", sonavue::kUsage);
      return 2;
    }
  }
  // A worker, or a tool read by a window, ends with the program that reads it.
  if (options->serve || options->events) sonavue::endWithParent();
  try {
    // Exceptions from serving or from a batch end the program with status 1 and their message on
    // standard error.
    if (options->serve) {
      // Serving reads from standard input and writes to standard output; it returns 0 once
      // serveFiles returns.
      sonavue::serveFiles(*options, std::cin, std::cout);
      return 0;
    }
    return sonavue::run(*options);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "sonavue-cli: %s\n", failure.what());
    return 1;
  }
}
