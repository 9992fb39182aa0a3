// Every file of the shared corpus through sonavue-cli, opened as a user opens
// it: analysed, or refused with a message; never a crash, a hang or a
// sanitizer report (this test runs in every build tree, the sanitizer ones too).
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/Subprocess.h"
#include "support/Tools.h"

namespace sonavue {
namespace {

using namespace test;
namespace fs = std::filesystem;

constexpr auto kTimePerFile = std::chrono::seconds(90);
constexpr const char* kSanitizerReports[] = {"runtime error:", "AddressSanitizer", "LeakSanitizer", "ThreadSanitizer"};

std::vector<fs::path> audioFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".wav" || ext == ".mp3" || ext == ".flac" || ext == ".ape")) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// What went wrong with one file; empty when nothing did.
std::string problemWith(const fs::path& file) {
  const SubprocessResult r = runSubprocess({SONAVUE_CLI, "--json", file.string()}, kTimePerFile);
  if (r.timedOut) return "no result within the time limit";
  if (r.signal != 0) return "ended by signal " + std::to_string(r.signal) + "\n" + r.err;
  for (const char* report : kSanitizerReports) {
    if (r.err.find(report) != std::string::npos) return "sanitizer report\n" + r.err;
  }
  if (r.exitCode != 0 && r.exitCode != 1) return "exit status " + std::to_string(r.exitCode) + "\n" + r.err;
  const auto report = nlohmann::json::parse(r.out, nullptr, false);
  if (report.is_discarded()) return "no JSON report: " + r.out;
  // Exit status 1 is a designed refusal: it comes with its message.
  if (report["ok"] != (r.exitCode == 0)) return "the report and the exit status disagree: " + r.out;
  if (r.exitCode == 1 && (!report["error"].is_object() || report["error"]["title"].get<std::string>().empty())) {
    return "refused without a message: " + r.out;
  }
  return {};
}

TEST(Corpus, EveryFileIsAnalysedOrRefusedWithAMessage) {
  SKIP_WITHOUT_CORPUS();
  const std::vector<fs::path> files = audioFiles(corpus());
  ASSERT_FALSE(files.empty());
  std::vector<std::string> problems(files.size());
  std::atomic<std::size_t> next{0};
  const auto worker = [&] {
    for (std::size_t i; (i = next++) < files.size();) problems[i] = problemWith(files[i]);
  };
  std::thread second(worker);
  worker();
  second.join();
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(problems[i], "") << files[i];
}

}  // namespace
}  // namespace sonavue
