// Decoding through the bridge (exports, ring, plug-in thread) against the same
// decoder in one loop, for a 10-minute MP3 and FLAC and the APE corpus. Prints
// the ratio measured in this run.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "Inbridge.h"
#include "core/Progress.h"
#include "pipeline/OpenRoute.h"
#include "plugins/common/Decoders.h"

namespace {

namespace fs = std::filesystem;

// This is a fixed folder under the system's temporary directory. Files made there stay between
// runs and are reused rather than encoded again.
const fs::path& folder() {
  static const fs::path dir = fs::temp_directory_path() / "sonavue-decode-bench";
  return dir;
}

void sh(const std::string& command) {
  // A failing tool is only reported on stderr, and the caller carries on regardless.
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
}

fs::path file(const std::string& ext) {
  const fs::path wav = folder() / "ten-minutes.wav";
  if (!fs::exists(wav)) {
    fs::create_directories(folder());
    // This makes ten minutes (600 s) of pink noise at 44.1 kHz, 16 bits and two channels, at half
    // volume and lowpassed at 16 kHz. The -R option keeps sox's output repeatable, so every encode
    // starts from the same samples.
    sh("sox -R -n -r 44100 -b 16 -c 2 " + wav.string() + " synth 600 pinknoise vol 0.5 sinc -16k");
  }
  // The APE file is not made here; it comes from the folder named by CORPUS.
  if (ext == "ape") return fs::path(CORPUS) / "ape" / "ombs_multiframe_16s_c2000.ape";
  const fs::path out = folder() / ("ten-minutes." + ext);
  if (!fs::exists(out)) {
    // Any extension other than mp3 is encoded with flac; lame's -V2 is one of its variable-bitrate
    // settings.
    sh(ext == "mp3" ? "lame --quiet -V2 " + wav.string() + " " + out.string()
                    : "flac -s -f -o " + out.string() + " " + wav.string());
  }
  return out;
}

// The APE file is 3 seconds long: it is decoded this many times per iteration.
int repeats(const std::string& ext) { return ext == "ape" ? 200 : 1; }

// This times the decoder alone. A fresh decoder is made and opened for each repeat and read in
// 8192-byte blocks until read returns 0. The byte total is passed to DoNotOptimize so the reads
// are not optimised away.
void Bare(benchmark::State& s, std::string ext, plugins::DecoderFactory make) {
  const fs::path f = file(ext);
  std::vector<std::uint8_t> block(8192);
  for (auto _ : s) {
    std::int64_t bytes = 0;
    for (int r = 0; r < repeats(ext); ++r) {
      auto decoder = make();
      decoder->open(f);
      for (std::size_t n; (n = decoder->read(block.data(), block.size())) > 0;) bytes += static_cast<std::int64_t>(n);
    }
    benchmark::DoNotOptimize(bytes);
  }
}

void Bridge(benchmark::State& s, std::string ext) {
  const fs::path f = file(ext);
  // The bridge is initialised once with the plug-in folder, outside the timed loop, and cleaned up
  // only after the last iteration. Only opening, reading and closing streams is timed.
  Initialise(nullptr, PLUGIN_DIR);
  std::vector<char> block(8200);
  for (auto _ : s) {
    std::int64_t bytes = 0;
    for (int r = 0; r < repeats(ext); ++r) {
      // Each repeat opens the stream, reads until Read returns 0 or less, and closes it, matching
      // the bare loop repeat for repeat.
      OpenStream(f.c_str());
      for (int n; (n = Read(block.data(), 9000)) > 0;) bytes += n;
      CloseStream();
    }
    benchmark::DoNotOptimize(bytes);
  }
  CleanUp();
}

// Everything "Open File" does, from the path to the finished picture.
void OpenToPicture(benchmark::State& s, std::string ext) {
  const fs::path f = file(ext);
  sonavue::OpenOptions options;
  options.program.pluginFolder = PLUGIN_DIR;
  options.program.bridgeLibrary = INBRIDGE_LIBRARY;
  sonavue::NoProgress progress;
  for (auto _ : s) {
    const auto result = sonavue::openFile(f.string(), options, progress);
    // Any outcome other than Analysed marks the benchmark as failed, instead of timing a shorter
    // path.
    if (result.outcome != sonavue::OpenResult::Outcome::Analysed) s.SkipWithError("the file did not open");
  }
}

// UseRealTime measures wall-clock time, which also counts the bridge's plug-in thread. It also
// adds the /real_time suffix to each name, such as Bare/mp3/real_time, which is the name main
// looks up.
BENCHMARK_CAPTURE(OpenToPicture, mp3, "mp3")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(OpenToPicture, flac, "flac")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Bare, mp3, "mp3", plugins::makeMpg123Decoder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Bridge, mp3, "mp3")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Bare, flac, "flac", plugins::makeFlacDecoder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Bridge, flac, "flac")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Bare, ape, "ape", plugins::makeApeDecoder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Bridge, ape, "ape")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (const char* ext : {"mp3", "flac", "ape"}) {
    // std::map's operator[] yields 0 for a name that never ran, so the > 0 tests skip any format
    // whose benchmarks were filtered out. With the bridge at 120 ms and the bare decoder at 100
    // ms, this prints 1.20.
    const double bare = reporter.ms[std::string("Bare/") + ext + "/real_time"];
    const double bridge = reporter.ms[std::string("Bridge/") + ext + "/real_time"];
    if (bare > 0 && bridge > 0) std::printf("%-4s bridge %.1f ms / bare decoder %.1f ms = %.2f (aim: at most 1.20)\n", ext, bridge, bare, bridge / bare);
    const double picture = reporter.ms[std::string("OpenToPicture/") + ext + "/real_time"];
    if (bare > 0 && picture > 0) {
      std::printf("%-4s open to picture %.1f ms / bare decoder %.1f ms = %.2f (aim: at most 1.30)\n", ext, picture, bare,
                  picture / bare);
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is read here as kilobytes, so dividing by 1024 gives megabytes. The figure is the
  // peak over every benchmark run in this process.
  std::printf("peak memory (resident): %.0f MB\n", static_cast<double>(usage.ru_maxrss) / 1024);
  benchmark::Shutdown();
  return 0;
}
