#include "analysis/VerdictJudge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/SegmentSpectrum.h"

namespace sonavue {
namespace {

constexpr int kMaxSegments = 10;
constexpr double kSegmentSeconds = 3;        // segments are at least this long ...
constexpr double kShortSegmentSeconds = 0.5; // ... except in files shorter than one
constexpr int kShortAgreeing = 3;            // a short file is lossy only when this many segments agree
constexpr int kFramesPerSegment = 32;
constexpr double kSearchFromHz = 2000;
constexpr double kSearchTop = 0.49;          // of the rate
constexpr double kLossyBelowHz = 20700;      // walls below this are an encoder's lowpass, above it a converter's
constexpr double kLossyBelowNyquist = 0.94;  // at rates under 44.1 kHz, the same as a share of the Nyquist frequency
constexpr double kCdBandTopHz = 24500;       // hi-res content that ends below this came from 44.1 or 48 kHz
constexpr double kHiResRate = 88200;
constexpr double kLittleEvidence = 0.3;      // less weighted evidence than this in all: nothing to tell
constexpr double kBroadbandShare = 0.25;     // frames with broadband content in this share count in full
constexpr double kVotes = 0.05;              // a segment with less weight abstains
constexpr double kAgreeHz = 300;             // walls this close (or 2 %) are the same lowpass
constexpr double kTranscodeGapHz = 1500;     // content this far below what the encoder keeps was lossy before

enum class Shows { Nothing, LossyWall, CdBandWall, FullBand };

struct Segment {
  SegmentVerdict verdict;
  Shows shows = Shows::Nothing;
  bool tonalWall = false;  // a wall below tonal content: it counts for nothing
};

std::string kHz(double hz) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f kHz", hz / 1000);
  return buf;
}

double lossyLimit(double rate) { return std::min(kLossyBelowHz, kLossyBelowNyquist * rate / 2); }

// A lossless file's likely source, as far as the edge alone can tell it.
std::string likelySource(double cutoffHz) {
  if (cutoffHz < 11500) return "a low-bitrate MP3, AAC or Vorbis (64 kbps or less)";
  if (cutoffHz < 15800) return "an MP3 around 96-112 kbps, or AAC/Vorbis at a similar rate";
  if (cutoffHz < 17200) return "an MP3 around 128 kbps, or AAC/Vorbis at a similar rate";
  if (cutoffHz < 18600) return "an MP3 around 160 kbps, or AAC/Vorbis at a similar rate";
  if (cutoffHz < 19400) return "an MP3 around 192 kbps, or AAC/Vorbis at a similar rate";
  return "an MP3 at 256-320 kbps, Opus, or AAC/Vorbis at a high rate";
}

// The codec of a file that is itself lossy ("MP3", "Opus", "AAC LC"), or nothing.
std::optional<std::string> ownLossyCodec(HeaderReader reader, const FileInfo& info) {
  if (reader == HeaderReader::Mp3) return "MP3";
  constexpr std::string_view kLossy = " lossy";
  if (reader == HeaderReader::Container && info.codec.ends_with(kLossy)) {
    return info.codec.substr(0, info.codec.size() - kLossy.size());
  }
  return std::nullopt;
}

// The lowest cutoff an encoder of `codec` leaves at `kbps` when it had the full band to work on (0: any).
double expectedCutoffHz(const std::string& codec, double kbps) {
  if (codec == "MP3") return kbps >= 256 ? 19000 : kbps >= 192 ? 18000 : kbps >= 160 ? 17000 : kbps >= 128 ? 16000 : 0;
  if (codec == "Opus") return kbps >= 64 ? 19500 : 0;
  return kbps >= 192 ? 17500 : kbps >= 128 ? 15500 : 0;
}

// Music has content across the band in a good share of its frames, not in all.
double broadbandFactor(double share) { return std::clamp(share / kBroadbandShare, 0.0, 1.0); }

Segment judgeSegment(const DecodedAudio& audio, std::int64_t begin, std::int64_t end) {
  const double rate = audio.samplerate;
  const double nyquist = rate / 2;
  const bool hiRes = rate >= kHiResRate;
  Segment s;
  s.verdict.startSeconds = static_cast<double>(begin) / rate;
  s.verdict.endSeconds = static_cast<double>(end) / rate;
  s.verdict.cutoffHz = nyquist;
  const SegmentSpectrum spectrum = segmentSpectrum(audio.samples, begin, end, rate, kFramesPerSegment);
  EdgeSearch search;
  search.toHz = kSearchTop * rate;
  search.topFromHz = hiRes ? kCdBandTopHz : 0.90 * nyquist;
  search.topToHz = hiRes ? 30000 : 0.97 * nyquist;
  search.quantisationDb = quantisationFloorDb(audio.bitspersample);
  const Edge edge = findEdge(spectrum, search);
  if (edge.silent) return s;
  double weight = 0;
  if (edge.wall) {
    s.verdict.brickWall = true;
    s.verdict.cutoffHz = edge.cutoffHz;
    s.verdict.dropDb = edge.dropDb;
    s.verdict.widthHz = edge.widthHz;
    // How far the content stands above what is left over it, and only where it is broadband.
    weight = broadbandFactor(edge.broadband) * std::clamp((edge.dropDb - 20) / 25, 0.0, 1.0);
    s.tonalWall = edge.broadband < 0.2 && edge.dropDb >= 30;
    s.shows = edge.cutoffHz < lossyLimit(rate)             ? Shows::LossyWall
              : hiRes && edge.cutoffHz < kCdBandTopHz ? Shows::CdBandWall
                                                      : Shows::FullBand;
  } else {
    // No wall: what counts is content at the top, above the file's own rounding noise.
    weight = broadbandFactor(edge.topBroadband) * std::clamp((edge.topDb - quantisationFloorDb(audio.bitspersample) - 6) / 20, 0.0, 1.0);
    s.shows = Shows::FullBand;
  }
  s.verdict.weight = weight;
  s.verdict.voted = weight >= kVotes;
  if (!s.verdict.voted) s.shows = Shows::Nothing;
  return s;
}

// The heaviest group of lossy walls whose cutoffs lie together; ties go to the higher cutoff.
std::vector<std::size_t> heaviestWallGroup(const std::vector<Segment>& segments) {
  std::vector<std::size_t> best;
  double bestWeight = 0;
  for (const Segment& centre : segments) {
    if (centre.shows != Shows::LossyWall) continue;
    const double tolerance = std::max(kAgreeHz, centre.verdict.cutoffHz * 0.02);
    std::vector<std::size_t> group;
    double weight = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      if (segments[i].shows == Shows::LossyWall &&
          std::fabs(segments[i].verdict.cutoffHz - centre.verdict.cutoffHz) <= tolerance) {
        group.push_back(i);
        weight += segments[i].verdict.weight;
      }
    }
    if (weight > bestWeight + 1e-9 ||
        (std::fabs(weight - bestWeight) <= 1e-9 && !best.empty() &&
         centre.verdict.cutoffHz > segments[best.front()].verdict.cutoffHz)) {
      best = group;
      bestWeight = weight;
    }
  }
  return best;
}

double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double weightOf(const std::vector<Segment>& segments, const std::vector<std::size_t>& which) {
  double sum = 0;
  for (const std::size_t i : which) sum += segments[i].verdict.weight;
  return sum;
}

std::vector<std::size_t> showing(const std::vector<Segment>& segments, Shows what) {
  std::vector<std::size_t> which;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (segments[i].shows == what) which.push_back(i);
  }
  return which;
}

}  // namespace

Verdict judge(const DecodedAudio& audio, HeaderReader reader, const FileInfo& info) {
  Verdict verdict;
  const std::int64_t frames = std::min<std::int64_t>(audio.samplecount, static_cast<std::int64_t>(audio.samples.size()));
  const double rate = audio.samplerate;
  const double seconds = rate > 0 ? static_cast<double>(frames) / rate : 0;
  const bool isShort = seconds < kSegmentSeconds;
  const double segmentSeconds = isShort ? kShortSegmentSeconds : kSegmentSeconds;
  const int count = std::min(static_cast<int>(seconds / segmentSeconds), kMaxSegments);

  std::vector<Segment> segments;
  for (int s = 0; s < count; ++s) segments.push_back(judgeSegment(audio, frames * s / count, frames * (s + 1) / count));

  // A file that is itself lossy says so, whatever its spectrum shows.
  const std::optional<std::string> codec = ownLossyCodec(reader, info);
  const double kbps = seconds > 0 ? static_cast<double>(audio.filelength) * 8 / seconds / 1000 : 0;

  const std::vector<std::size_t> wallGroup = heaviestWallGroup(segments);
  const std::vector<std::size_t> lossyWalls = showing(segments, Shows::LossyWall);
  const std::vector<std::size_t> cdBand = showing(segments, Shows::CdBandWall);
  const std::vector<std::size_t> fullBand = showing(segments, Shows::FullBand);
  const double wLossy = weightOf(segments, wallGroup);
  const double wCdBand = weightOf(segments, cdBand);
  const double wFull = weightOf(segments, fullBand);
  const double total = weightOf(segments, lossyWalls) + wCdBand + wFull;
  const auto voting = static_cast<std::size_t>(
      std::count_if(segments.begin(), segments.end(), [](const Segment& s) { return s.verdict.voted; }));
  const std::string ofVoting = " of " + std::to_string(voting) + " segments";
  const double nyquist = rate / 2;

  // Which segments the verdict rests on, and the class they give.
  std::vector<std::size_t> agreeing;
  const bool hiRes = rate >= kHiResRate;
  if (total >= kLittleEvidence) {
    const bool lossy = hiRes ? wLossy >= std::max(total / 3, kLittleEvidence) : wLossy > wFull;
    if (lossy) {
      verdict.kind = VerdictClass::Lossy;
      agreeing = wallGroup;
      verdict.confidence = wLossy / total;
    } else if (hiRes && wCdBand >= wFull) {
      verdict.kind = VerdictClass::Upsampled;
      agreeing = cdBand;
      verdict.confidence = wCdBand / total;
    } else {
      verdict.kind = VerdictClass::Lossless;
      agreeing = fullBand;
      // Lowered when little content reaches the top: 1.00 only when it does in most of the file.
      verdict.confidence = wFull / total * std::min(1.0, wFull / (0.5 * count));
    }
  }
  // Under 3 s only several segments agreeing on a wall can tell.
  if (isShort && !(verdict.kind == VerdictClass::Lossy && static_cast<int>(agreeing.size()) >= kShortAgreeing)) {
    verdict.kind = VerdictClass::Inconclusive;
    agreeing.clear();
  }

  std::vector<double> cutoffs, drops, widths;
  for (const std::size_t i : agreeing) {
    segments[i].verdict.agrees = true;
    cutoffs.push_back(segments[i].verdict.cutoffHz);
    drops.push_back(segments[i].verdict.dropDb);
    widths.push_back(segments[i].verdict.widthHz);
  }
  for (const Segment& s : segments) verdict.segments.push_back(s.verdict);
  verdict.cutoffHz = medianOf(cutoffs);
  verdict.dropDb = medianOf(drops);
  verdict.widthHz = medianOf(widths);
  char shape[96];
  std::snprintf(shape, sizeof shape, "drop %.0f dB within %.0f Hz", verdict.dropDb, verdict.widthHz);
  const std::string agreed = std::to_string(agreeing.size()) + ofVoting;

  switch (verdict.kind) {
    case VerdictClass::Lossy: {
      const double lowest = *std::min_element(cutoffs.begin(), cutoffs.end());
      const double highest = *std::max_element(cutoffs.begin(), cutoffs.end());
      const std::string range = kHz(lowest) == kHz(highest) ? kHz(lowest) : kHz(lowest) + "-" + kHz(highest);
      verdict.reasons.push_back(agreed + " cut at " + range + "; " + shape);
      verdict.source = likelySource(verdict.cutoffHz);
      if (hiRes) {
        verdict.reasons.push_back("a lossy encoder's lowpass in a file of " + kHz(nyquist) +
                                  " bandwidth: the lossy audio was resampled afterwards");
      }
      break;
    }
    case VerdictClass::Upsampled:
      verdict.reasons.push_back(agreed + " end at " + kHz(verdict.cutoffHz) + " in a file of " + kHz(nyquist) +
                                " bandwidth; " + shape);
      break;
    case VerdictClass::Lossless:
      verdict.reasons.push_back(agreed + " have content up to " + kHz(verdict.cutoffHz) + " with no lowpass below it");
      verdict.reasons.push_back(
          "an encoder at its highest rates (MP3 V0, AAC 256 kbps, Vorbis q8) can keep the full band too");
      break;
    case VerdictClass::Inconclusive:
      if (count == 0) {
        verdict.reasons.push_back("too short to judge");
      } else if (isShort) {
        verdict.reasons.push_back("too short to judge: under 3 s, and fewer than 3 segments agree on a lowpass");
      } else if (std::all_of(segments.begin(), segments.end(), [](const Segment& s) { return s.tonalWall || !s.verdict.voted; }) &&
                 std::any_of(segments.begin(), segments.end(), [](const Segment& s) { return s.tonalWall; })) {
        verdict.reasons.push_back("the content is a tone or a sweep, not broadband: it cannot show a lowpass");
      } else {
        verdict.reasons.push_back("silent, or too little content near the top of the band to tell");
      }
      break;
  }

  if (codec) {
    // The file's own codec is known: it is lossy, and the edge says whether it was lossy before.
    char kbpsText[32] = "";
    if (kbps >= 1) std::snprintf(kbpsText, sizeof kbpsText, " %.0f kbps", kbps);
    const std::string own = *codec + kbpsText + " (the file itself)";
    // An MP3's LAME tag names its own lowpass: the cross-check below uses it instead.
    const bool tagged = reader == HeaderReader::Mp3 && info.lowpass > 0;
    const double expected = tagged ? 0 : expectedCutoffHz(*codec, kbps);
    const bool wasLossy = verdict.kind == VerdictClass::Lossy && expected > 0 &&
                          verdict.cutoffHz < expected - kTranscodeGapHz;
    verdict.kind = VerdictClass::Lossy;
    verdict.confidence = 1;
    verdict.source = own;
    verdict.reasons.insert(verdict.reasons.begin(), "the file itself is " + *codec + ", a lossy format");
    if (wasLossy) {
      verdict.source = own + ", made from something already lossy";
      verdict.reasons.push_back("the content ends at " + kHz(verdict.cutoffHz) + ", far below the " +
                                kHz(expected) + " that " + *codec + " keeps at this rate");
    }
  }
  // The encoder's own word: a LAME lowpass far above where the content ends was not this encoder's.
  if (reader == HeaderReader::Mp3 && info.lowpass > 0 && !cutoffs.empty() && segments[agreeing.front()].shows == Shows::LossyWall &&
      verdict.cutoffHz < info.lowpass * 100.0 - kTranscodeGapHz) {
    verdict.source = "transcode: an MP3 made from lossy material";
    verdict.reasons.push_back("the LAME tag's lowpass is " + kHz(info.lowpass * 100.0) + ", the content ends at " +
                              kHz(verdict.cutoffHz));
  }
  return verdict;
}

}  // namespace sonavue
