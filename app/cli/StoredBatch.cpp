#include "cli/StoredBatch.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>

#include "report/JsonReport.h"
#include "settings/SettingsFile.h"
#include "store/ResultsStore.h"

namespace sonavue {
namespace {

// One name for a file however it was given.
std::string storedPath(const std::string& file) {
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(file, ec);
  return (ec ? std::filesystem::path(file) : absolute).lexically_normal().string();
}

}  // namespace

std::string judgedWith(const CliOptions& options) {
  const Settings settings = SettingsFile::user().load();
  return std::string("sonavue ") + SONAVUE_VERSION + "; verdict rules " + std::to_string(kVerdictRules) +
         "; verdict " + (options.verdict ? "1" : "0") + "; magdepth " +
         std::to_string(options.magdepth.value_or(settings.magdepth)) + (options.verify ? "; verify 1" : "") +
         (options.quick && !options.verify ? "; quick 1" : "");
}

void runStoredBatch(const std::vector<std::string>& files, const CliOptions& options, int jobs, bool showProgress,
                    const ReportSink& deliver, const NoticeSink& notify) {
  ResultsStore::Opened opened = ResultsStore::open(*options.store);
  if (!opened.notice.empty()) notify(NoticeKind::Store, opened.notice);
  if (!opened.store) {
    runBatch(files, options, jobs, showProgress, deliver);
    return;
  }
  ResultsStore& store = *opened.store;
  const std::string way = judgedWith(options);
  // A report that had more (the full check, the whole file) answers a run that asks less.
  std::vector<std::string> answering;
  CliOptions more = options;
  more.verify = true;
  answering.push_back(judgedWith(more));
  if (!options.verify) {
    more.verify = false;
    more.quick = false;
    answering.push_back(judgedWith(more));
    if (options.quick) answering.push_back(way);
  }
  // Pictures are drawn from the analysis, which a stored report does not keep.
  const bool lookUp = !options.rescan && !options.bmp && !options.png;

  std::vector<std::optional<FileReport>> stored(files.size());
  std::vector<std::string> pending;
  std::vector<std::optional<FileStamp>> stamps(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    stamps[i] = stampOf(files[i]);
    for (const std::string& judged : answering) {
      if (!lookUp || !stamps[i] || stored[i]) break;
      if (const auto kept = store.find(storedPath(files[i]), *stamps[i], judged)) {
        if (auto report = fromJson(nlohmann::json::parse(*kept, nullptr, false))) {
          report->file = files[i];  // as given this time
          stored[i] = std::move(*report);
        }
      }
    }
    if (!stored[i]) pending.push_back(files[i]);
  }

  // In the order of the files: the stored ones between those judged now.
  std::size_t next = 0;
  const auto deliverStored = [&] {
    for (; next < files.size() && stored[next]; ++next) deliver(*stored[next]);
  };
  deliverStored();
  bool unwritable = false;
  runBatch(pending, options, jobs, showProgress, [&](const FileReport& report) {
    const std::size_t i = next++;
    // A file is kept as it was when it was judged; one that changed meanwhile is judged again next time.
    if (!report.workerStopped && stamps[i] && stampOf(files[i]) == stamps[i] && !unwritable) {
      unwritable = !store.keep(storedPath(files[i]), *stamps[i], way, jsonLine(toJson(report)));
      if (unwritable) notify(NoticeKind::Store, "the results store " + options.store->string() + " cannot be written");
    }
    deliver(report);
    deliverStored();
  });
}

}  // namespace sonavue
