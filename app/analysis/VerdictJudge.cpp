#include "analysis/VerdictJudge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/SegmentSpectrum.h"

namespace sonavue {
namespace {

constexpr int kMaxSegments = 10;
constexpr double kSegmentSeconds = 3;      // segments are at least this long
constexpr double kShortestSeconds = 1;     // below this there is nothing to vote on
constexpr int kFramesPerSegment = 32;
constexpr double kSearchFromHz = 2000;
constexpr double kContentFromHz = 10000;   // content must reach this far to be judged
constexpr double kWallDropDb = 20;         // a brick wall falls at least this much ...
constexpr double kWallWidthHz = 1500;      // ... within this band (Opus falls over about 1.2 kHz)
constexpr double kLossyBelowHz = 20500;    // walls below this at 44.1/48 kHz are an encoder's lowpass
constexpr double kContentDb = -100;        // a band at or below this level holds nothing
constexpr double kTranscodeGapHz = 1500;   // content this far below a LAME tag's lowpass was lossy before

std::string kHz(double hz) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f kHz", hz / 1000);
  return buf;
}

std::string likelySource(double cutoffHz) {
  if (cutoffHz < 15500) return "low-bitrate lossy (below 128 kbps MP3)";
  if (cutoffHz < 16800) return "MP3 128 kbps or similar";
  if (cutoffHz < 19000) return "MP3 160-224 kbps or similar";
  return "MP3 256-320 kbps or VBR V0";
}

double meanLevel(const SegmentSpectrum& s, double fromHz, double toHz) {
  const auto a = static_cast<std::size_t>(fromHz / s.binHz);
  const auto b = std::min(s.levelDb.size(), static_cast<std::size_t>(toHz / s.binHz));
  if (b <= a) return -200;
  double sum = 0;
  for (std::size_t k = a; k < b; ++k) sum += s.levelDb[k];
  return sum / static_cast<double>(b - a);
}

SegmentVerdict judgeSegment(const DecodedAudio& audio, std::int64_t begin, std::int64_t end) {
  const double rate = audio.samplerate;
  SegmentVerdict v;
  v.startSeconds = static_cast<double>(begin) / rate;
  v.endSeconds = static_cast<double>(end) / rate;
  const SegmentSpectrum spectrum = segmentSpectrum(audio.samples, begin, end, rate, kFramesPerSegment);
  const Edge edge = findEdge(spectrum, kSearchFromHz);
  if (edge.silent) return v;
  v.brickWall = edge.dropDb >= kWallDropDb && edge.widthHz <= kWallWidthHz;
  v.cutoffHz = v.brickWall ? edge.cutoffHz : rate / 2;
  v.dropDb = edge.dropDb;
  v.widthHz = edge.widthHz;
  // Content that ends below 10 kHz, or is too faint there, cannot tell an encoder's lowpass from the music.
  const double upper = std::min(v.cutoffHz, rate / 2);
  v.voted = upper > kContentFromHz && meanLevel(spectrum, kContentFromHz * 0.8, kContentFromHz) > kContentDb;
  return v;
}

// The largest group of voting segments whose cutoffs lie together; ties go to the higher cutoff.
std::vector<std::size_t> majority(const std::vector<SegmentVerdict>& segments) {
  std::vector<std::size_t> best;
  for (const SegmentVerdict& centre : segments) {
    if (!centre.voted) continue;
    const double tolerance = std::max(300.0, centre.cutoffHz * 0.02);
    std::vector<std::size_t> group;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      if (segments[i].voted && std::fabs(segments[i].cutoffHz - centre.cutoffHz) <= tolerance) group.push_back(i);
    }
    if (group.size() > best.size() ||
        (group.size() == best.size() && !best.empty() && centre.cutoffHz > segments[best.front()].cutoffHz)) {
      best = group;
    }
  }
  return best;
}

double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

Verdict judge(const DecodedAudio& audio, HeaderReader reader, const FileInfo& info) {
  Verdict verdict;
  const std::int64_t frames = std::min<std::int64_t>(audio.samplecount, static_cast<std::int64_t>(audio.samples.size()));
  const double seconds = audio.samplerate > 0 ? static_cast<double>(frames) / audio.samplerate : 0;
  if (seconds < kShortestSeconds) {
    verdict.reasons.push_back("too short to judge");
    return verdict;
  }
  const int count = std::clamp(static_cast<int>(seconds / kSegmentSeconds), 1, kMaxSegments);
  for (int s = 0; s < count; ++s) {
    verdict.segments.push_back(judgeSegment(audio, frames * s / count, frames * (s + 1) / count));
  }
  const auto voting = static_cast<std::size_t>(
      std::count_if(verdict.segments.begin(), verdict.segments.end(), [](const SegmentVerdict& v) { return v.voted; }));
  if (voting == 0) {
    verdict.reasons.push_back("silent, or too little content above 10 kHz to tell");
    return verdict;
  }
  const std::vector<std::size_t> group = majority(verdict.segments);
  std::vector<double> cutoffs, drops, widths;
  for (const std::size_t i : group) {
    verdict.segments[i].agrees = true;
    cutoffs.push_back(verdict.segments[i].cutoffHz);
    drops.push_back(verdict.segments[i].dropDb);
    widths.push_back(verdict.segments[i].widthHz);
  }
  verdict.confidence = static_cast<double>(group.size()) / static_cast<double>(voting);
  verdict.cutoffHz = medianOf(cutoffs);
  verdict.dropDb = medianOf(drops);
  verdict.widthHz = medianOf(widths);
  const bool wall = verdict.segments[group.front()].brickWall;
  const double nyquist = audio.samplerate / 2.0;
  const std::string agreed = std::to_string(group.size()) + " of " + std::to_string(voting) + " segments";

  char shape[96];
  std::snprintf(shape, sizeof shape, "drop %.0f dB within %.0f Hz", verdict.dropDb, verdict.widthHz);
  if (!wall) {
    verdict.kind = VerdictClass::Lossless;
    verdict.reasons.push_back(agreed + " have content to the top or a gentle roll-off (" + shape + ")");
  } else if (audio.samplerate >= 88200 && verdict.cutoffHz >= kLossyBelowHz) {
    verdict.kind = VerdictClass::Upsampled;
    verdict.reasons.push_back(agreed + " end at " + kHz(verdict.cutoffHz) + " in a file of " + kHz(nyquist) +
                              " bandwidth; " + shape);
  } else if (verdict.cutoffHz < kLossyBelowHz) {
    verdict.kind = VerdictClass::Lossy;
    verdict.source = likelySource(verdict.cutoffHz);
    const double lowest = *std::min_element(cutoffs.begin(), cutoffs.end());
    const double highest = *std::max_element(cutoffs.begin(), cutoffs.end());
    const std::string range = kHz(lowest) == kHz(highest) ? kHz(lowest) : kHz(lowest) + "-" + kHz(highest);
    verdict.reasons.push_back(agreed + " cut at " + range + "; " + shape);
  } else {
    verdict.kind = VerdictClass::Lossless;
    verdict.reasons.push_back(agreed + " reach " + kHz(verdict.cutoffHz) + ", above any lossy encoder's lowpass");
  }
  // The encoder's own word: a lowpass far above where the content ends was not this encoder's.
  if (reader == HeaderReader::Mp3 && info.lowpass > 0 && wall &&
      verdict.cutoffHz < info.lowpass * 100.0 - kTranscodeGapHz) {
    verdict.source = "transcode: an MP3 made from lossy material";
    verdict.reasons.push_back("the LAME tag's lowpass is " + kHz(info.lowpass * 100.0) + ", the content ends at " +
                              kHz(verdict.cutoffHz));
  }
  return verdict;
}

}  // namespace sonavue
