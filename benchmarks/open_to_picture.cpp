// Open to picture against what users have: the whole `sonavue-cli --json FILE`
// process and the decoders people use on the same file, run alternately in one
// run, several times each; prints medians, ratios and peak memory.
//   open_to_picture [--runs N] [--minutes M] [--cli PATH] [FORMAT...]   FORMAT: flac mp3 wv wav ape
// --cli measures another build of sonavue-cli (an earlier one, say) against the same references.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/Subprocess.h"

namespace {

namespace fs = std::filesystem;
using sonavue::runSubprocess;
using sonavue::SubprocessResult;

constexpr auto kTimeLimit = std::chrono::minutes(5);
constexpr int kApeRepeats = 100;

struct Contender {
  std::string name;
  std::vector<std::string> argv;
};

struct Row {
  std::string format;
  fs::path file;
  double frames = 0;  // of the whole work, for the memory budget; 0: no budget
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

// The test files, made once per length and kept in the temporary folder.
fs::path made(const std::string& ext, int minutes) {
  const fs::path dir = fs::temp_directory_path() / "sonavue-open-bench";
  fs::create_directories(dir);
  const std::string stem = std::to_string(minutes) + "min";
  const fs::path wav = dir / (stem + ".wav");
  if (!fs::exists(wav)) {
    // Pink noise lowpassed at 17 kHz, stereo 44.1 kHz 16-bit.
    run({"sox", "-R", "-n", "-r", "44100", "-b", "16", "-c", "2", wav.string(), "synth",
         std::to_string(minutes * 60), "pinknoise", "vol", "0.5", "sinc", "-17k"});
  }
  const fs::path out = dir / (stem + "." + ext);
  if (ext == "flac" && !fs::exists(out)) run({"flac", "-s", "-f", "-o", out.string(), wav.string()});
  if (ext == "mp3" && !fs::exists(out)) run({"lame", "--quiet", "-V2", wav.string(), out.string()});
  if (ext == "wv" && !fs::exists(out)) run({"ffmpeg", "-v", "error", "-i", wav.string(), "-c:a", "wavpack", out.string()});
  return out;
}

Row rowFor(const std::string& format, int minutes, const std::string& cli) {
  Row row;
  row.format = format;
  if (format == "ape") {
    // The corpus' longest APE file (3 s), decoded many times in one process by each side.
    row.file = fs::path(CORPUS) / "ape" / "ombs_multiframe_16s_c2000.ape";
    row.ours = {"sonavue-cli --json FILE x" + std::to_string(kApeRepeats), {cli, "--json"}};
    for (int i = 0; i < kApeRepeats; ++i) row.ours.argv.push_back(row.file.string());
    row.theirs = {{"ffmpeg -f null (stream_loop)",
                   {"ffmpeg", "-v", "error", "-stream_loop", std::to_string(kApeRepeats - 1), "-i", row.file.string(),
                    "-f", "null", "-"}}};
    return row;
  }
  row.file = made(format, minutes);
  row.frames = minutes * 60.0 * 44100;
  row.ours = {"sonavue-cli --json", {cli, "--json", row.file.string()}};
  const std::string f = row.file.string();
  if (format == "wav") {
    row.theirs = {{"reading the bytes (cat)", {"cat", f}}};
  } else {
    row.theirs = {{"ffmpeg -f null", {"ffmpeg", "-v", "error", "-i", f, "-f", "null", "-"}}};
    if (format == "flac") row.theirs.push_back({"flac -d -c", {"flac", "-s", "-d", "-c", f}});
    if (format == "mp3") row.theirs.push_back({"mpg123 -s", {"mpg123", "-q", "-s", f}});
  }
  return row;
}

}  // namespace

int main(int argc, char* argv[]) {
  int runs = 5;
  int minutes = 10;
  std::string cli = SONAVUE_CLI;
  std::vector<std::string> formats;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--minutes" && i + 1 < argc) {
      minutes = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--cli" && i + 1 < argc) {
      cli = argv[++i];
    } else {
      formats.push_back(a);
    }
  }
  if (formats.empty()) formats = {"flac", "mp3", "wv", "wav", "ape"};
  if (!fs::is_directory(CORPUS)) std::erase(formats, "ape");

  std::printf("| File | Sonavue (median of %d) | peak MB | budget MB | Reference | median | Sonavue / reference |\n"
              "|---|---|---|---|---|---|---|\n",
              runs);
  for (const std::string& format : formats) {
    const Row row = rowFor(format, minutes, cli);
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
        theirs[c.name].peakKilobytes = std::max(theirs[c.name].peakKilobytes, t.peakKilobytes);
      }
    }
    const double size = static_cast<double>(fs::file_size(row.file)) / (1 << 20);
    const std::string budget = row.frames > 0 ? std::to_string(static_cast<int>(size + 8 * row.frames / (1 << 20) + 64)) : "-";
    bool first = true;
    for (const Contender& c : row.theirs) {
      const double mine = median(ours.seconds);
      const double other = median(theirs[c.name].seconds);
      if (first) {
        const std::string what = format == "ape" ? "ape, a 3 s file " + std::to_string(kApeRepeats) + " times"
                                                 : format + " " + std::to_string(minutes) + " min";
        std::printf("| %s, %.1f MB | %.3f s | %ld | %s | %s | %.3f s | **%.2f** |\n", what.c_str(), size, mine,
                    ours.peakKilobytes / 1024, budget.c_str(), c.name.c_str(), other, mine / other);
      } else {
        std::printf("| | | | | %s | %.3f s | %.2f |\n", c.name.c_str(), other, mine / other);
      }
      first = false;
    }
    std::fflush(stdout);
  }
  return 0;
}
