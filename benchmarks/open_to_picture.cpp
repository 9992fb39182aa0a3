// Open to picture against what users have: the whole `sonavue-cli --json FILE`
// process, the decoders people use and `sox ... spectrogram` on the same file,
// run alternately in one run, several times each; prints medians, the spread
// of each ratio, peak memory against its budget, and the time from the start
// of an open to the first column of the picture that a window paints.
//   open_to_picture [--runs N] [--cli PATH] [ROW...]
//   ROW: flac mp3 wv wav flac96 flac60 ape (default: all)
// --cli measures another build of sonavue-cli (an earlier one, say) against the same references.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "analysis/ColourMap.h"
#include "core/ProgramLayout.h"
#include "core/Progress.h"
#include "pipeline/OpenRoute.h"
#include "platform/Subprocess.h"

namespace {

namespace fs = std::filesystem;
using sonavue::runSubprocess;
using sonavue::SubprocessResult;

constexpr auto kTimeLimit = std::chrono::minutes(10);
constexpr int kApeRepeats = 100;
// The program itself (code, libraries, buffers), over which the samples come.
constexpr double kProgramMegabytes = 64;

struct Contender {
  std::string name;
  std::vector<std::string> argv;
};

// What a row's file is: stereo pink noise lowpassed at 17 kHz.
struct Material {
  std::string ext;
  int minutes = 10;
  int rate = 44100;
  int bits = 16;
};

struct Row {
  std::string name;
  fs::path file;
  double frames = 0;           // of the file, for the memory budget; 0: no budget
  double bytesPerFrame = 0;    // what the program may keep of each frame
  Contender ours;
  std::vector<Contender> theirs;
};

struct Measured {
  std::vector<double> seconds;
  long peakKilobytes = 0;
};

SubprocessResult run(const std::vector<std::string>& argv) {
  const SubprocessResult r = runSubprocess(argv, kTimeLimit, sonavue::Output::Discard);
  if (!r.started || r.exitCode != 0) {
    std::fprintf(stderr, "failed (%d): %s\n%s", r.exitCode, argv[0].c_str(), r.err.c_str());
    std::exit(1);
  }
  return r;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

fs::path benchFolder() {
  const fs::path dir = fs::temp_directory_path() / "sonavue-open-bench";
  fs::create_directories(dir);
  return dir;
}

// The test files, made once and kept in the temporary folder.
fs::path made(const Material& m) {
  const std::string stem = std::to_string(m.minutes) + "min" +
                           (m.rate == 44100 && m.bits == 16 ? "" : "-" + std::to_string(m.rate / 1000) + "k" + std::to_string(m.bits));
  const fs::path wav = benchFolder() / (stem + ".wav");
  if (!fs::exists(wav)) {
    run({"sox", "-R", "-n", "-r", std::to_string(m.rate), "-b", std::to_string(m.bits), "-c", "2", wav.string(), "synth",
         std::to_string(m.minutes * 60), "pinknoise", "vol", "0.5", "sinc", "-17k"});
  }
  const fs::path out = benchFolder() / (stem + "." + m.ext);
  if (m.ext == "flac" && !fs::exists(out)) run({"flac", "-s", "-f", "-o", out.string(), wav.string()});
  if (m.ext == "mp3" && !fs::exists(out)) run({"lame", "--quiet", "-V2", wav.string(), out.string()});
  if (m.ext == "wv" && !fs::exists(out)) run({"ffmpeg", "-v", "error", "-i", wav.string(), "-c:a", "wavpack", out.string()});
  // Only the 10-minute CD-quality WAV is measured itself; the others only make their rows' files.
  if (m.ext != "wav" && (m.minutes != 10 || m.rate != 44100 || m.bits != 16)) fs::remove(wav);
  return out;
}

Contender soxSpectrogram(const std::string& f) {
  return {"sox spectrogram", {"sox", f, "-n", "spectrogram", "-o", (benchFolder() / "sox.png").string()}};
}

Row rowFor(const std::string& name, const std::string& cli) {
  Row row;
  row.name = name;
  if (name == "ape") {
    // The corpus' longest APE file (3 s), decoded many times in one process by each side.
    row.file = fs::path(CORPUS) / "ape" / "ombs_multiframe_16s_c2000.ape";
    row.ours = {"sonavue-cli --json FILE x" + std::to_string(kApeRepeats), {cli, "--json"}};
    for (int i = 0; i < kApeRepeats; ++i) row.ours.argv.push_back(row.file.string());
    row.theirs = {{"ffmpeg -f null (stream_loop)",
                   {"ffmpeg", "-v", "error", "-stream_loop", std::to_string(kApeRepeats - 1), "-i", row.file.string(),
                    "-f", "null", "-"}}};
    return row;
  }
  Material m{name};
  if (name == "flac96") m = {"flac", 10, 96000, 24};
  if (name == "flac60") m = {"flac", 60, 44100, 16};
  row.file = made(m);
  row.frames = m.minutes * 60.0 * m.rate;
  row.bytesPerFrame = m.bits == 16 ? 2.25 : 4.25;
  row.ours = {"sonavue-cli --json", {cli, "--json", row.file.string()}};
  const std::string f = row.file.string();
  row.theirs = {{"ffmpeg -f null", {"ffmpeg", "-v", "error", "-i", f, "-f", "null", "-"}}};
  if (name == "flac") row.theirs.push_back({"flac -d -c", {"flac", "-s", "-d", "-c", f}});
  if (name == "mp3") row.theirs.push_back({"mpg123 -s", {"mpg123", "-q", "-s", f}});
  if (name == "wav") row.theirs.push_back({"reading the bytes (cat)", {"cat", f}});
  if (name != "wv") row.theirs.push_back(soxSpectrogram(f));
  return row;
}

// The first column as a window gets it (painted into a picture), and the whole open, in this process.
class Silent final : public sonavue::Progress {
 public:
  void value(int) override {}
  void status(const std::string&) override {}
  bool cancelled() override { return false; }
};

struct FirstColumn {
  double firstSeconds = 0;
  double totalSeconds = 0;
};

FirstColumn timeFirstColumn(const fs::path& file) {
  using Clock = std::chrono::steady_clock;
  sonavue::OpenOptions options;
  options.program = sonavue::programLayout();
  sonavue::PictureBuffer picture(sonavue::kPictureWidth, 128, sonavue::kPictureBackground);
  const sonavue::Palette palette = sonavue::buildPalette();
  const auto start = Clock::now();
  Clock::time_point first{};
  options.earlyColumns = [&](const sonavue::LevelGrid& levels, std::int32_t from, std::int32_t to) {
    if (first == Clock::time_point{}) first = Clock::now();
    sonavue::paintColumns(levels, palette, picture, from, to);
  };
  Silent progress;
  const sonavue::OpenResult result = sonavue::openFile(file.string(), options, progress);
  const auto end = Clock::now();
  if (result.outcome != sonavue::OpenResult::Outcome::Analysed || first == Clock::time_point{}) {
    std::fprintf(stderr, "no early column: %s\n", file.c_str());
    std::exit(1);
  }
  return {std::chrono::duration<double>(first - start).count(), std::chrono::duration<double>(end - start).count()};
}

}  // namespace

int main(int argc, char* argv[]) {
  int runs = 5;
  std::string cli = SONAVUE_CLI;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--cli" && i + 1 < argc) {
      cli = argv[++i];
    } else {
      names.push_back(a);
    }
  }
  if (names.empty()) names = {"flac", "mp3", "wv", "wav", "flac96", "flac60", "ape"};
  if (!fs::is_directory(CORPUS)) std::erase(names, "ape");

  std::printf("| File | Sonavue (median of %d) | peak MB | budget MB | Reference | median | Sonavue / reference (min-max) |\n"
              "|---|---|---|---|---|---|---|\n",
              runs);
  std::vector<std::pair<std::string, fs::path>> early;
  for (const std::string& name : names) {
    const Row row = rowFor(name, cli);
    Measured ours;
    std::map<std::string, Measured> theirs;
    for (int r = 0; r < runs; ++r) {
      // Alternating, so that whatever else the machine does falls on both sides alike.
      const SubprocessResult o = run(row.ours.argv);
      ours.seconds.push_back(o.wallSeconds);
      ours.peakKilobytes = std::max(ours.peakKilobytes, o.peakKilobytes);
      for (const Contender& c : row.theirs) {
        const SubprocessResult t = run(c.argv);
        theirs[c.name].seconds.push_back(t.wallSeconds);
      }
    }
    const double size = static_cast<double>(fs::file_size(row.file)) / (1 << 20);
    const std::string budget =
        row.frames > 0 ? std::to_string(static_cast<int>(kProgramMegabytes + row.bytesPerFrame * row.frames / (1 << 20))) : "-";
    bool first = true;
    for (const Contender& c : row.theirs) {
      const double mine = median(ours.seconds);
      const double other = median(theirs[c.name].seconds);
      // Run by run, each ratio against the reference run right after it.
      std::vector<double> ratios;
      for (std::size_t r = 0; r < ours.seconds.size(); ++r) ratios.push_back(ours.seconds[r] / theirs[c.name].seconds[r]);
      const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
      char ratio[64];
      std::snprintf(ratio, sizeof ratio, "%.2f (%.2f-%.2f)", mine / other, *low, *high);
      if (first) {
        const std::string what = name == "ape" ? "ape, a 3 s file " + std::to_string(kApeRepeats) + " times"
                                               : row.file.filename().string();
        std::printf("| %s, %.1f MB | %.3f s | %ld | %s | %s | %.3f s | **%s** |\n", what.c_str(), size, mine,
                    ours.peakKilobytes / 1024, budget.c_str(), c.name.c_str(), other, ratio);
      } else {
        std::printf("| | | | | %s | %.3f s | %s |\n", c.name.c_str(), other, ratio);
      }
      first = false;
    }
    std::fflush(stdout);
    if (name != "ape") early.emplace_back(row.file.filename().string(), row.file);
  }

  std::printf("\n| File | first column painted (median of %d) | whole open in the same process |\n|---|---|---|\n", runs);
  for (const auto& [label, file] : early) {
    std::vector<double> firsts, totals;
    for (int r = 0; r < runs; ++r) {
      const FirstColumn t = timeFirstColumn(file);
      firsts.push_back(t.firstSeconds);
      totals.push_back(t.totalSeconds);
    }
    std::printf("| %s | %.3f s | %.3f s |\n", label.c_str(), median(firsts), median(totals));
    std::fflush(stdout);
  }
  return 0;
}
