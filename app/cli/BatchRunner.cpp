#include "cli/BatchRunner.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

#include "analysis/ColourMap.h"
#include "report/JsonReport.h"
#include "cli/TerminalProgress.h"
#include "core/Messages.h"
#include "core/ProgramLayout.h"
#include "export/PictureFile.h"
#include "integrity/IntegrityCheck.h"
#include "quick/QuickVerdict.h"
#include "pipeline/OpenRoute.h"
#include "platform/ByteNames.h"
#include "platform/ChildProcess.h"
#include "platform/Paths.h"
#include "settings/SettingsFile.h"

namespace sonavue {
namespace {

// A file that takes a worker longer than this is given up (hours of audio take minutes).
constexpr auto kWorkerTimeLimit = std::chrono::hours(1);

// "[12/100] 3.4 files/s, 0:25 left" on a terminal line of its own.
class ProgressLine {
 public:
  ProgressLine(std::size_t total, bool shown) : total_(total), shown_(shown), start_(std::chrono::steady_clock::now()) {}
  ~ProgressLine() { erase(); }
  // Before a report goes to the same terminal: the report starts on a clean line.
  void erase() {
    if (!shown_ || !drawn_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
  }
  void fileDone() {
    ++done_;
    if (!shown_) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done_) / seconds : 0;
    const auto left = rate > 0 ? static_cast<long>(static_cast<double>(total_ - done_) / rate) : 0;
    std::fprintf(stderr, "\r\033[K[%zu/%zu] %.1f files/s, %ld:%02ld left", done_, total_, rate, left / 60, left % 60);
    std::fflush(stderr);
    drawn_ = true;
  }

 private:
  std::size_t total_;
  std::size_t done_ = 0;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
};

// Files analysed one after another in this process, with the settings read once.
class Analyser {
 public:
  Analyser(const CliOptions& options, bool showProgress) : options_(options), progress_(showProgress) {
    const Settings settings = SettingsFile::user().load();
    open_.analysis.threading = options.threading.value_or(settings.threading);
    open_.analysis.magdepth = options.magdepth.value_or(settings.magdepth);
    open_.verdict = options.verdict;
    open_.program = programLayout();
  }

  FileReport analyse(const std::string& file, bool several) {
    // The full check decodes everything anyway: the verdict then reads the whole file too.
    double tried = 0;
    if (options_.quick && !options_.verify) {
      // A pipe or device fails its header read (opened without blocking) before a decoder sees it.
      if (const AudioFormat* format = formatOf(fileExtension(file))) {
        QuickAttempt attempt = judgeFromWindows(file, *format, open_.program);
        if (attempt.judged) {
          FileReport report = makeReport(attempt.judged->result, open_.analysis.magdepth);
          report.decodedShare = attempt.judged->decodedShare;
          return report;
        }
        tried = attempt.decodedShare;
      }
    }
    const OpenResult result = openFile(file, open_, progress_);
    progress_.erase();
    FileReport report = makeReport(result, open_.analysis.magdepth);
    if (options_.quick) report.decodedShare = tried + 1;
    // A file the open refused (a format or width not supported) is not damaged: its failure says why.
    if (options_.verify && result.format && report.analysed) report.integrity = checkIntegrity(file, *result.format, open_.program);
    if (!report.ok) return report;
    for (const auto& [format, path] :
         {std::pair{PictureFormat::Bmp, options_.bmp}, std::pair{PictureFormat::Png, options_.png}}) {
      if (!path || report.error) continue;
      PictureBuffer picture(kPictureWidth, kPictureHeight, kPictureBackground);
      paintLevels(result.analysis->levels, buildPalette(), picture);
      const auto target = picturePathFor(*path, file, several, format);
      if (const std::error_code ec = writePicture(target, picture, format)) {
        report.error = describe(Problem::SaveFailed, target.string() + "#" + ec.message());
        report.ok = false;
      }
    }
    return report;
  }

 private:
  const CliOptions& options_;
  OpenOptions open_;
  TerminalProgress progress_;
};

void runHere(const std::vector<std::string>& files, const CliOptions& options, bool showProgress,
             const ReportSink& deliver) {
  const bool several = files.size() > 1;
  // One file: its own progress bar; a batch: one line for the batch.
  Analyser analyser(options, showProgress && !several);
  ProgressLine progress(files.size(), showProgress && several);
  for (const std::string& file : files) {
    FileReport report = analyser.analyse(file, several);
    progress.erase();
    deliver(report);
    progress.fileDone();
  }
}

// Why a worker gave no report for a file.
FileReport workerFailure(const std::string& file, const std::string& why) {
  FileReport failed;
  failed.file = file;
  failed.error = describe(Problem::LoadFailed, "The analysis of this file stopped: " + why);
  failed.workerStopped = true;
  return failed;
}

std::vector<std::string> workerArguments(const CliOptions& options) {
  std::vector<std::string> argv = {programPath().string(), "--serve"};
  if (options.verdict) argv.push_back("--verdict");
  if (options.verify) argv.push_back("--verify");
  if (options.quick) argv.push_back("--quick");
  if (options.threading) argv.insert(argv.end(), {"--threading", std::to_string(*options.threading)});
  if (options.magdepth) argv.insert(argv.end(), {"--magdepth", std::to_string(*options.magdepth)});
  if (options.bmp) argv.insert(argv.end(), {"--bmp", options.bmp->string()});
  if (options.png) argv.insert(argv.end(), {"--png", options.png->string()});
  return argv;
}

// One worker process, started when first needed and again after one fails.
class Worker {
 public:
  explicit Worker(std::vector<std::string> argv) : argv_(std::move(argv)) {}

  FileReport analyse(const std::string& file) {
    if (!child_) child_ = ChildProcess::start(argv_);
    if (!child_) return workerFailure(file, "no worker could be started");
    // The path's bytes in base64: any byte a file name may hold arrives as it was, on one line.
    if (!child_->writeLine(jsonLine(nlohmann::json{{"file_bytes", toBase64(file)}}))) {
      return ended(file);
    }
    const auto deadline = std::chrono::steady_clock::now() + kWorkerTimeLimit;
    for (std::string line;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      switch (child_->readLine(line, std::max(left, std::chrono::milliseconds(0)))) {
        case ChildProcess::Read::Line:
          if (auto report = fromJson(nlohmann::json::parse(line, nullptr, false))) {
            report->file = file;
            return *report;
          }
          break;  // not a report: something else it printed
        case ChildProcess::Read::TimedOut:
          child_->kill();
          child_.reset();
          return workerFailure(file, "it took longer than an hour");
        case ChildProcess::Read::Ended:
          return ended(file);
      }
    }
  }

 private:
  FileReport ended(const std::string& file) {
    const int signal = child_->endingSignal();
    child_.reset();  // the next file gets a fresh worker
    return workerFailure(file, signal != 0 ? "it ended with signal " + std::to_string(signal) : "it gave no report");
  }

  std::vector<std::string> argv_;
  std::unique_ptr<ChildProcess> child_;
};

void runInWorkers(const std::vector<std::string>& files, const CliOptions& options, int jobs, bool showProgress,
                  const ReportSink& deliver) {
  std::vector<std::optional<FileReport>> reports(files.size());
  std::mutex lock;
  std::condition_variable ready;
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    Worker worker(workerArguments(options));
    for (std::size_t i; (i = next++) < files.size();) {
      FileReport report = worker.analyse(files[i]);
      {
        std::lock_guard guard(lock);
        reports[i] = std::move(report);
      }
      ready.notify_one();
    }
  };
  std::vector<std::thread> workers;
  const auto count = std::min<std::size_t>(static_cast<std::size_t>(jobs), files.size());
  for (std::size_t w = 0; w < count; ++w) workers.emplace_back(work);
  ProgressLine progress(files.size(), showProgress);
  // In the order of the files, each as soon as it and those before it are done.
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::unique_lock guard(lock);
    ready.wait(guard, [&] { return reports[i].has_value(); });
    FileReport report = std::move(*reports[i]);
    reports[i].reset();
    guard.unlock();
    progress.erase();
    deliver(report);
    progress.fileDone();
  }
  for (std::thread& t : workers) t.join();
}

}  // namespace

std::filesystem::path picturePathFor(const std::filesystem::path& target, const std::string& file, bool several,
                                     PictureFormat format) {
  if (!several) return target;
  return target / (std::filesystem::path(file).filename().string() + "." + extensionOf(format));
}

void runBatch(const std::vector<std::string>& files, const CliOptions& options, int jobs, bool showProgress,
              const ReportSink& deliver) {
  if (jobs <= 1 || files.size() <= 1) {
    runHere(files, options, showProgress, deliver);
  } else {
    runInWorkers(files, options, jobs, showProgress, deliver);
  }
}

void serveFiles(const CliOptions& options, std::istream& in, std::ostream& out) {
  Analyser analyser(options, false);
  for (std::string line; std::getline(in, line);) {
    const auto request = nlohmann::json::parse(line, nullptr, false);
    std::optional<std::string> file;
    if (request.is_string()) file = request.get<std::string>();
    if (request.is_object()) file = fromBase64(request.value("file_bytes", ""));
    if (!file) continue;
    const FileReport report = analyser.analyse(*file, true);
    out << jsonLine(toJson(report)) << "\n";
    out.flush();
  }
}

}  // namespace sonavue
