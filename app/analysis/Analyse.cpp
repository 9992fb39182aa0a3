#include "analysis/Analyse.h"

#include <cmath>

#include "analysis/ColourMap.h"
#include "analysis/CutoffDetection.h"
#include "analysis/Spectrogram.h"
#include "core/ProgramLayout.h"
#include "core/Progress.h"
#include "platform/SteadyClock.h"

namespace sonavue {
namespace {

// The graph divides by the sample count of an 800-pixel picture, whatever its width.
constexpr double kGraphDivisor = 400;

// The average level of every row down to lastRow, from every second column of
// the picture, as the design read it back from the painted pixels: a column
// that was not painted reads as 0 dB (its background is no colour of the palette).
std::vector<double> graphLevels(const LevelGrid& levels, const LevelDecibels& decibels, int lastRow, Progress& progress) {
  std::vector<double> rowlevel(static_cast<std::size_t>(lastRow) + 1);
  for (int y = 0; y <= lastRow; ++y) {
    double sum = 0;
    for (int x = 0; x < kPictureWidth; x += 2) {
      if (x < levels.columns && y < levels.rows) sum += decibels[levels.at(y, x)];
    }
    rowlevel[static_cast<std::size_t>(y)] = sum / kGraphDivisor;
    progress.value(70 + static_cast<int>(std::round(static_cast<double>(y) / lastRow * 30)));
  }
  return rowlevel;
}

}  // namespace

std::optional<Analysis> analyse(const DecodedAudio& audio, const AnalysisSettings& settings, Progress& progress,
                                std::uint32_t loadstart) {
  if (progress.cancelled()) return std::nullopt;
  const std::uint32_t t0 = timeGetTime();
  progress.value(0);
  progress.status("Analyzing WAV file...");

  Spectrogram spectrogram = computeSpectrogram(audio.samples, audio.samplecount, kSpectrogramFrameLength, kPictureWidth,
                                               settings.threading == 1, progress);
  if (spectrogram.cancelled) return std::nullopt;
  Analysis analysis;
  analysis.levels = std::move(spectrogram.levels);
  analysis.layout = spectrogram.layout;

  const int lastRow = settings.magdepth != 0 ? 127 : 63;
  analysis.rowlevel = graphLevels(analysis.levels, levelDecibels(buildPalette()), lastRow, progress);
  analysis.cutoff = detectCutoff(analysis.rowlevel, audio.samplerate);

  progress.status("Clearing up...");
  const std::uint32_t t1 = timeGetTime();
  analysis.loadMs = t0 - loadstart;
  analysis.analysisMs = t1 - t0;
  progress.status("Finished");
  return analysis;
}

}  // namespace sonavue
