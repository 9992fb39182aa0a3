/*
 * Runs the last stage of an open against the shared AppState and reports everything to the Host.
 * It writes the duration, top-frequency and file-name labels and the vitals lines, then has MkSpec
 * paint state.picture through state.palette. It reads the magnitude graph back from that painted
 * picture, so the painting must come first, and it finds the cutoff in those graph levels. It ends
 * with the timing line. A cancel flag that is set before the start stops it at once with
 * unloadmain, and an empty result whose completed is false.
 */
#include "analysis/AnalysisDriver.h"

#include <cmath>

#include "core/AppState.h"
#include "core/Formats.h"
#include "core/Host.h"
#include "core/modMisc.h"
#include "platform/SteadyClock.h"

namespace sonavue {
namespace {

// 256-sample frames give 128 frequency rows.
constexpr std::int32_t kFrameLength = 256;
// The graph divides by the sample count of an 800-pixel picture, whatever its width.
constexpr double kGraphDivisor = 400;

// Only '/' counts as a separator, so "music/a.flac" gives "a.flac", and a path without one is
// returned whole.
std::string fileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// samplerate/1000 with 0 digits, read back as a number.
double kiloHertz(std::int32_t samplerate, const NumericLocale& locale) {
  // The rate is rounded to whole kHz by the same formatter the labels use, so 44100 gives 44 and
  // 22050 gives 22.
  return readBackNumber(formatDigits(samplerate / 1000.0, 0, locale), locale);
}

// The average level of every row down to lastRow, read back from every second pixel.
std::vector<double> graphLevels(const AppState& state, int lastRow, Host& host) {
  std::vector<double> rowlevel(static_cast<std::size_t>(lastRow) + 1);
  for (int y = 0; y <= lastRow; ++y) {
    double sum = 0;
    // getlevel gives 0 for a colour that is not in the palette, so an unpainted pixel adds 0 dB; x
    // steps by two, so an 800-wide picture adds 400 pixels per row.
    for (int x = 0; x < state.picture.width(); x += 2) sum += getlevel(state.palette, state.picture.GetPixel(x, y));
    rowlevel[static_cast<std::size_t>(y)] = sum / kGraphDivisor;
    // Rows map onto progress 70 to 100: with lastRow 63, row 31 gives 70 + round(14.76) = 85.
    host.setprogress(70 + static_cast<int>(std::round(static_cast<double>(y) / lastRow * 30)));
  }
  return rowlevel;
}

double durationSeconds(const DecodedAudio& a) {
  return a.samplerate > 0 ? static_cast<double>(a.samplecount) / a.samplerate : 0.0;
}

}  // namespace

// Integer division truncates a fractional preset: 78 gives (100 - 78) / 10 = 2, shown as "Quality:
// V2 (standard)"; 0 and 100 or more give no line.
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

std::vector<std::string> vitalsLines(const AppState& state, const NumericLocale& locale) {
  const DecodedAudio& a = state.audio;
  const FileInfo& info = state.info;
  const AudioFormat* format = formatOf(state.fileext);
  // An extension with no known format gets HeaderReader::None and so no codec lines below.
  const HeaderReader reader = format ? format->reader : HeaderReader::None;
  const auto s = static_cast<double>(a.samplecount);
  std::vector<std::string> lines;
  lines.push_back("Sample Rate: " + formatDigits(a.samplerate / 1000.0, 0, locale) + "KHz");
  std::string channels = "Channels: " + std::to_string(a.channels);
  if (!info.channelmode.empty()) channels += " (" + info.channelmode + ")";
  lines.push_back(channels);
  lines.push_back("Bits Per Sample: " + std::to_string(a.bitspersample));

  // The size is rounded to two decimals and read back, so the shown MB and the percentage are
  // worked from the same value.
  const auto sizeMB = static_cast<float>(
      readBackNumber(formatDigits(static_cast<double>(a.filelength) / 1024 / 1024, 2, locale), locale));
  if (format && format->route == Route::Wav) {
    lines.push_back("Size: " + plainNumber(sizeMB, locale) + "MB");
  } else {
    // The original size is the uncompressed PCM size: 16 bits, 1,000,000 samples and 2 channels
    // give 4,000,000 bytes, shown as 3.81MB.
    const auto origMB = static_cast<float>(readBackNumber(
        formatDigits(a.bitspersample * s * a.channels / 8 / 1024 / 1024, 2, locale), locale));
    // An original too small to show has no meaningful share.
    const float pct = origMB > 0 ? sizeMB / origMB * 100.0f : 0.0f;
    // Only the first two characters of the percentage are kept: "27.46" shows as "27".
    lines.push_back("Size: " + plainNumber(sizeMB, locale) + "MB (" + plainNumber(pct, locale).substr(0, 2) +
                    "% of original)");
    lines.push_back("Original Size: " + plainNumber(origMB, locale) + "MB");
  }
  const double seconds = durationSeconds(a);
  // Tag bytes are left out of the bitrate: 5,000,000 bytes of audio over 200 s give 5,000,000 * 8
  // / 200 / 1000 = 200 kbps.
  lines.push_back("Average Bitrate: " +
                  formatDigits(static_cast<double>(a.filelength - info.tagbytes) * 8 / seconds / 1000, 0, locale) +
                  "kbps");

  if (reader == HeaderReader::Mp3) {
    lines.push_back("Compressor: " + info.compressor);
    if (auto quality = qualityLine(info.xingquality); !quality.empty()) lines.push_back(quality);
    if (!info.origrate.empty()) lines.push_back("Original Sample Rate: " + info.origrate);
    if (info.lowpass > 0) {
      // A lowpass in hertz is split after its second digit: 19500 shows as "19.5KHz" and 16000 as
      // "16.0KHz".
      const std::string digits = std::to_string(info.lowpass);
      lines.push_back("Lowpass Frequency: " + digits.substr(0, 2) + "." + (digits.size() > 2 ? digits.substr(2, 1) : "") +
                      "KHz");
    }
  } else if (reader == HeaderReader::Flac) {
    lines.push_back("Compressor: " + info.vendor);
  } else if (reader == HeaderReader::Ape) {
    // The version is stored times 1000: 3990 shows as 3.99.
    lines.push_back("APE Version: " + formatDigits(info.apeversion / 1000.0, 2, locale));
    lines.push_back("Compression Level: " + info.apelevel);
  } else if (reader == HeaderReader::Container) {
    lines.push_back("Codec: " + info.codec);
    if (!info.encoder.empty()) lines.push_back("Encoder: " + info.encoder);
  }
  return lines;
}

AnalysisResult analyze(const std::string& path, AppState& state, Host& host) {
  AnalysisResult result;
  if (state.cancelflag) {
    host.unloadmain();
    return result;
  }
  const NumericLocale locale = NumericLocale::current();
  const std::uint32_t t0 = timeGetTime();
  host.setprogress(0);
  host.frameon("Analyzing WAV file...");

  DecodedAudio& a = state.audio;
  // The sample count is set from the decoded samples here, before the duration, the vitals and
  // MkSpec read it.
  a.samplecount = static_cast<std::int64_t>(a.samples.size());
  host.setlabel(Label::Duration, fmttime(static_cast<std::int32_t>(std::nearbyint(durationSeconds(a)))));
  // The top of the picture is half the sample rate, in whole kHz: 44100 gives 44 / 2 = 22KHz.
  const std::string topLabel = plainNumber(kiloHertz(a.samplerate, locale) / 2, locale) + "KHz";
  host.setlabel(Label::TopFrequency, topLabel);
  host.setlabel(Label::FileName, fileNameOf(path));
  for (const std::string& line : vitalsLines(state, locale)) host.vitalsadd(line);

  result.layout = MkSpec(state.picture, kFrameLength, state.picture.width(), a.samples, a.samplecount, state.palette,
                         state.threading == 1, host);
  host.yield();

  const int lastRow = state.magdepth != 0 ? 127 : 63;
  host.setlabel(Label::GraphHigh, topLabel);
  // At full depth the graph reaches the bottom row, 0KHz. Otherwise it ends halfway down, at a
  // quarter of the rounded rate: 44 / 4 = 11KHz.
  host.setlabel(Label::GraphLow,
                lastRow == 127 ? "0KHz" : plainNumber(kiloHertz(a.samplerate, locale) / 2 / 2, locale) + "KHz");
  result.rowlevel = graphLevels(state, lastRow, host);
  host.setgraph(result.rowlevel);

  result.cutoff = detectCutoff(result.rowlevel, a.samplerate, locale);
  host.setcutoffmarker({result.cutoff.row, result.cutoff.captionTop, result.cutoff.caption, state.cutoffmarker == 1});

  host.setstatus("Clearing up...");
  host.yield();
  const std::uint32_t t1 = timeGetTime();
  // The subtractions are unsigned 32-bit, so the differences stay right even if the millisecond
  // counter wraps between the two readings.
  result.loadMs = t0 - state.loadstart;
  result.analysisMs = t1 - t0;
  host.settiming("Execution Time: Load " + std::to_string(result.loadMs) + "ms / Analysis " +
                 std::to_string(result.analysisMs) + "ms / Total " + std::to_string(result.analysisMs + result.loadMs) +
                 "ms");
  host.setstatus("Finished");
  host.frameoff();
  result.completed = true;
  // The flag is checked again after the work, so a cancel raised while the analysis ran still
  // leads to unloadmain.
  if (state.cancelflag) host.unloadmain();
  return result;
}

}  // namespace sonavue
