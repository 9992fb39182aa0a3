/*
 * Builds the strings that a window and the command line show for one FileReport. shownTexts fills
 * the axis labels from the sample rate and duration, and takes the box lines from vitalsLines. It
 * adds the cutoff caption and timing only when the report holds an analysis. vitalsLines writes
 * the lines every file has, then appends formatVitals' format-specific lines.
 */
#include "present/ShownTexts.h"

#include <cmath>
#include <utility>

#include "analysis/CutoffDetection.h"
#include "core/modMisc.h"
#include "present/FormatTexts.h"

namespace sonavue {
namespace {

std::string fileNameOf(const std::string& path) {
  // Only '/' counts as a separator; a path without one is its own file name.
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The sample rate in whole kHz, rounded as the number formatter rounds (44 for 44100).
double kiloHertz(std::int32_t samplerate) { return std::round(samplerate / 1000.0); }

double durationSeconds(const AudioFacts& a) {
  // A zero or negative rate gives zero seconds instead of a division by zero.
  return a.samplerate > 0 ? static_cast<double>(a.samplecount) / a.samplerate : 0.0;
}

}  // namespace

ShownLabels designedLabels() { return ShownLabels{"", "0:00", "22KHz", "22KHz", "11KHz"}; }

std::vector<std::string> vitalsLines(const AudioFacts& a, const FileInfo& info, Route route,
                                     const NumericLocale& locale) {
  const auto s = static_cast<double>(a.samplecount);
  std::vector<std::string> lines;
  lines.push_back("Sample Rate: " + formatDigits(a.samplerate / 1000.0, 0, locale) + "KHz");
  std::string channels = "Channels: " + std::to_string(a.channels);
  if (const std::string mode = channelModeOf(info); !mode.empty()) channels += " (" + mode + ")";
  lines.push_back(channels);
  lines.push_back("Bits Per Sample: " + std::to_string(a.bitspersample));

  // The size is formatted to two decimals and read back, so the percentage works from the value
  // shown: 5242880 bytes gives 5.00.
  const auto sizeMB = static_cast<float>(
      readBackNumber(formatDigits(static_cast<double>(a.filelength) / 1024 / 1024, 2, locale), locale));
  if (route == Route::Wav) {
    lines.push_back("Size: " + plainNumber(sizeMB, locale) + "MB");
  } else {
    // The original is uncompressed PCM: 16 bits × 2646000 samples × 2 channels / 8 is 10584000
    // bytes, shown as 10.09.
    const auto origMB = static_cast<float>(readBackNumber(
        formatDigits(a.bitspersample * s * a.channels / 8 / 1024 / 1024, 2, locale), locale));
    // An original too small to show has no meaningful share.
    const float pct = origMB > 0 ? sizeMB / origMB * 100.0f : 0.0f;
    // Only the first two characters of the percentage are kept, so 49.55 shows as 49.
    lines.push_back("Size: " + plainNumber(sizeMB, locale) + "MB (" + plainNumber(pct, locale).substr(0, 2) +
                    "% of original)");
    lines.push_back("Original Size: " + plainNumber(origMB, locale) + "MB");
  }
  const double seconds = durationSeconds(a);
  // Tag bytes are left out of the bitrate: 5000000 bytes over 300 s is 40000000 / 300 / 1000,
  // shown as 133kbps.
  lines.push_back("Average Bitrate: " +
                  formatDigits(static_cast<double>(a.filelength - info.tagbytes) * 8 / seconds / 1000, 0, locale) +
                  "kbps");

  for (std::string& line : formatVitals(info, locale)) lines.push_back(std::move(line));
  return lines;
}

ShownTexts shownTexts(const FileReport& report, const NumericLocale& locale) {
  ShownTexts texts;
  const AudioFacts& a = report.audio;
  // The duration is rounded to whole seconds before fmttime formats it.
  texts.labels.duration = fmttime(static_cast<std::int32_t>(std::nearbyint(durationSeconds(a))));
  // The top of the axis is the Nyquist frequency from the rounded kHz: 44100 gives 44, halved to
  // "22KHz".
  const std::string top = plainNumber(kiloHertz(a.samplerate) / 2, locale) + "KHz";
  texts.labels.topFrequency = top;
  texts.labels.fileName = fileNameOf(report.file);
  texts.vitals = vitalsLines(a, report.info, report.route, locale);
  texts.labels.graphHigh = top;
  // A nonzero magdepth puts 0KHz at the graph's low end; otherwise it is half the Nyquist
  // frequency, "11KHz" at 44100.
  texts.labels.graphLow = report.magdepth != 0 ? "0KHz" : plainNumber(kiloHertz(a.samplerate) / 2 / 2, locale) + "KHz";
  // Without an analysis, the cutoff caption and timing stay empty.
  if (report.analysis) {
    const Analysis& analysis = *report.analysis;
    texts.cutoffCaption = formatDigits(cutoffKiloHertz(analysis.cutoff, a.samplerate), 1, locale) + "KHz";
    texts.timing = "Execution Time: Load " + std::to_string(analysis.loadMs) + "ms / Analysis " +
                   std::to_string(analysis.analysisMs) + "ms / Total " +
                   std::to_string(analysis.analysisMs + analysis.loadMs) + "ms";
  }
  return texts;
}

}  // namespace sonavue
