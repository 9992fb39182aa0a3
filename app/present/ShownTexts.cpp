#include "present/ShownTexts.h"

#include <cmath>

#include "analysis/CutoffDetection.h"
#include "core/modMisc.h"

namespace sonavue {
namespace {

std::string fileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The sample rate in whole kHz, rounded as the number formatter rounds (44 for 44100).
double kiloHertz(std::int32_t samplerate) { return std::round(samplerate / 1000.0); }

double durationSeconds(const DecodedAudio& a) {
  return a.samplerate > 0 ? static_cast<double>(a.samplecount) / a.samplerate : 0.0;
}

}  // namespace

ShownLabels designedLabels() { return ShownLabels{"", "0:00", "22KHz", "22KHz", "11KHz"}; }

std::string qualityLine(std::int32_t xingquality) {
  // LAME writes 100 - 10*V for the VBR preset V (plus a fraction for -V n.x).
  if (xingquality <= 0 || xingquality >= 100) return {};
  const int preset = (100 - xingquality) / 10;
  std::string line = "Quality: V" + std::to_string(preset);
  if (preset == 0) line += " (extreme)";
  if (preset == 2) line += " (standard)";
  if (preset == 4) line += " (medium)";
  return line;
}

std::vector<std::string> vitalsLines(const DecodedAudio& a, const FileInfo& info, Route route, HeaderReader reader,
                                     const NumericLocale& locale) {
  const auto s = static_cast<double>(a.samplecount);
  std::vector<std::string> lines;
  lines.push_back("Sample Rate: " + formatDigits(a.samplerate / 1000.0, 0, locale) + "KHz");
  std::string channels = "Channels: " + std::to_string(a.channels);
  if (!info.channelmode.empty()) channels += " (" + info.channelmode + ")";
  lines.push_back(channels);
  lines.push_back("Bits Per Sample: " + std::to_string(a.bitspersample));

  const auto sizeMB = static_cast<float>(
      readBackNumber(formatDigits(static_cast<double>(a.filelength) / 1024 / 1024, 2, locale), locale));
  if (route == Route::Wav) {
    lines.push_back("Size: " + plainNumber(sizeMB, locale) + "MB");
  } else {
    const auto origMB = static_cast<float>(readBackNumber(
        formatDigits(a.bitspersample * s * a.channels / 8 / 1024 / 1024, 2, locale), locale));
    // An original too small to show has no meaningful share.
    const float pct = origMB > 0 ? sizeMB / origMB * 100.0f : 0.0f;
    lines.push_back("Size: " + plainNumber(sizeMB, locale) + "MB (" + plainNumber(pct, locale).substr(0, 2) +
                    "% of original)");
    lines.push_back("Original Size: " + plainNumber(origMB, locale) + "MB");
  }
  const double seconds = durationSeconds(a);
  lines.push_back("Average Bitrate: " +
                  formatDigits(static_cast<double>(a.filelength - info.tagbytes) * 8 / seconds / 1000, 0, locale) +
                  "kbps");

  if (reader == HeaderReader::Mp3) {
    lines.push_back("Compressor: " + info.compressor);
    if (auto quality = qualityLine(info.xingquality); !quality.empty()) lines.push_back(quality);
    if (!info.origrate.empty()) lines.push_back("Original Sample Rate: " + info.origrate);
    if (info.lowpass > 0) {
      const std::string digits = std::to_string(info.lowpass);
      lines.push_back("Lowpass Frequency: " + digits.substr(0, 2) + "." + (digits.size() > 2 ? digits.substr(2, 1) : "") +
                      "KHz");
    }
  } else if (reader == HeaderReader::Flac) {
    lines.push_back("Compressor: " + info.vendor);
  } else if (reader == HeaderReader::Ape) {
    lines.push_back("APE Version: " + formatDigits(info.apeversion / 1000.0, 2, locale));
    lines.push_back("Compression Level: " + info.apelevel);
  } else if (reader == HeaderReader::Container) {
    lines.push_back("Codec: " + info.codec);
    if (!info.encoder.empty()) lines.push_back("Encoder: " + info.encoder);
  }
  return lines;
}

ShownTexts shownTexts(const OpenResult& result, std::int16_t magdepth, const NumericLocale& locale) {
  ShownTexts texts;
  const DecodedAudio& a = result.audio;
  texts.labels.duration = fmttime(static_cast<std::int32_t>(std::nearbyint(durationSeconds(a))));
  const std::string top = plainNumber(kiloHertz(a.samplerate) / 2, locale) + "KHz";
  texts.labels.topFrequency = top;
  texts.labels.fileName = fileNameOf(result.path);
  texts.vitals = vitalsLines(a, result.info, result.route, result.reader, locale);
  texts.labels.graphHigh = top;
  texts.labels.graphLow = magdepth != 0 ? "0KHz" : plainNumber(kiloHertz(a.samplerate) / 2 / 2, locale) + "KHz";
  if (result.analysis) {
    const Analysis& analysis = *result.analysis;
    texts.cutoffCaption = formatDigits(cutoffKiloHertz(analysis.cutoff, a.samplerate), 1, locale) + "KHz";
    texts.timing = "Execution Time: Load " + std::to_string(analysis.loadMs) + "ms / Analysis " +
                   std::to_string(analysis.analysisMs) + "ms / Total " +
                   std::to_string(analysis.analysisMs + analysis.loadMs) + "ms";
  }
  return texts;
}

}  // namespace sonavue
