// How long a 10-minute WAV takes from disk to the finished picture, against
// the floor of reading its bytes. Prints the ratio measured in this run.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/Analyse.h"
#include "audio/WavLoader.h"
#include "analysis/Spectrogram.h"
#include "core/Progress.h"
#include "platform/ByteFile.h"

namespace sonavue {
namespace {

// The 10 minutes of stereo 16-bit audio at this rate come to 44100 × 600 = 26,460,000 frames of 4
// bytes each, or 105,840,000 bytes of data, which still fits the header's 32-bit size fields.
constexpr int kRate = 44100;
constexpr int kSeconds = 600;

const std::filesystem::path& benchFile() {
  // The file is written once per process, on first use, into the system's temporary folder. main
  // calls this before any benchmark runs, so none of them times the writing.
  static const std::filesystem::path path = [] {
    const auto p = std::filesystem::temp_directory_path() / "sonavue-bench-10min.wav";
    const std::uint32_t frames = kRate * kSeconds;
    const std::uint32_t bytes = frames * 4;
    std::string wav = "RIFF";
    const auto put32 = [&](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto put16 = [&](std::uint16_t v) {
      wav.push_back(static_cast<char>(v & 0xFF));
      wav.push_back(static_cast<char>(v >> 8));
    };
    // This is a 44-byte PCM WAV header. The RIFF size counts everything after its own field, which
    // is 36 header bytes plus the data. Then come format 1 (PCM), 2 channels, the rate, bytes per
    // second (rate × 4 = 176,400), 4 bytes per frame and 16 bits.
    put32(36 + bytes);
    wav += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(2);
    put32(kRate);
    put32(kRate * 4);
    put16(4);
    put16(16);
    wav += "data";
    put32(bytes);
    // The samples are Gaussian noise with a standard deviation of 3000 steps, drawn from a fixed
    // seed so every run analyses the same samples. Each value is clamped before the cast so it
    // stays in the 16-bit range, and the same sample goes to both channels.
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0, 3000);
    for (std::uint32_t i = 0; i < frames; ++i) {
      const auto v = static_cast<std::int16_t>(std::clamp(noise(gen), -32768.0, 32767.0));
      put16(static_cast<std::uint16_t>(v));
      put16(static_cast<std::uint16_t>(v));
    }
    std::ofstream(p, std::ios::binary).write(wav.data(), static_cast<std::streamsize>(wav.size()));
    return p;
  }();
  return path;
}

// The benchmark's audio, loaded once, counted as the analysis counts it.
DecodedAudio loaded() {
  NoProgress progress;
  DecodedAudio audio = loadWav(benchFile().string(), progress).audio;
  audio.samplecount = static_cast<std::int64_t>(audio.samples.size());
  return audio;
}

// The floor: the file's bytes read into memory in one request.
void ReadBytes(benchmark::State& s) {
  // A new ByteFile is made each iteration, so opening the file and sizing the buffer are timed
  // along with the read.
  for (auto _ : s) {
    ByteFile file;
    file.open(benchFile());
    std::vector<std::uint8_t> bytes(file.length());
    file.read(bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
}

void LoadWav(benchmark::State& s) {
  NoProgress progress;
  for (auto _ : s) benchmark::DoNotOptimize(loadWav(benchFile().string(), progress));
}

void Spectrogram800(benchmark::State& s) {
  // The audio is loaded once, outside the loop, so only computing the picture is timed. It runs
  // twice, with the last argument false and then true.
  const DecodedAudio audio = loaded();
  NoProgress progress;
  for (auto _ : s) {
    benchmark::DoNotOptimize(computeSpectrogram(audio.samples, audio.samplecount, 256, 800, s.range(0) == 1, progress));
  }
}

void Analyze(benchmark::State& s) {
  const DecodedAudio audio = loaded();
  NoProgress progress;
  // Default settings are used, so the figure follows whatever AnalysisSettings defaults to.
  for (auto _ : s) benchmark::DoNotOptimize(analyse(audio, AnalysisSettings{}, progress, 0));
}

BENCHMARK(ReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadWav)->Unit(benchmark::kMillisecond);
BENCHMARK(Spectrogram800)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Analyze)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonavue

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  sonavue::benchFile();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& ms = reporter.ms;
  // Benchmarks can be filtered out on the command line, so the summary prints only when all three
  // ran.
  if (ms.contains("ReadBytes") && ms.contains("LoadWav") && ms.contains("Analyze")) {
    std::printf("\nfloor (read bytes) %.1f ms; loadwav %.1f ms; analyze %.1f ms\n", ms["ReadBytes"], ms["LoadWav"],
                ms["Analyze"]);
    // With ReadBytes at 50 ms, LoadWav at 40 ms and Analyze at 60 ms, for example, this prints (40
    // + 60) / 50 = 2.00.
    std::printf("(load + analysis) / floor = %.2f (aim: at most 3)\n", (ms["LoadWav"] + ms["Analyze"]) / ms["ReadBytes"]);
  }
  // The temporary WAV is deleted at the end of every run, so the next run writes it again.
  std::filesystem::remove(sonavue::benchFile());
  benchmark::Shutdown();
  return 0;
}
