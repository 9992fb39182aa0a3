#include "verdict/Judge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "verdict/CodecSignatures.h"
#include "verdict/SegmentSpectrum.h"

namespace sonavue {
namespace {

constexpr int kMaxSegments = 10;
constexpr double kSegmentSeconds = 3;        // segments are at least this long ...
constexpr double kShortSegmentSeconds = 0.5; // ... except in files shorter than one
constexpr int kShortAgreeing = 3;            // a short file is lossy only when this many segments agree
constexpr int kFramesPerSegment = 32;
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

// What a segment shows.
enum class Shows { Nothing, LossyWall, CdBandWall, FullBand };

struct SegmentEvidence {
  SegmentVerdict verdict;
  Shows shows = Shows::Nothing;
  bool tonalWall = false;  // a wall below tonal content: it counts for nothing
};

// Everything the file shows, before any weighing.
struct FileEvidence {
  double rate = 0;
  double seconds = 0;
  bool isShort = false;
  std::vector<SegmentEvidence> segments;
  std::optional<std::string> ownCodec;  // the file is itself of a lossy codec
  double kbps = 0;                      // its bitrate over the whole file
  double lameLowpassHz = 0;             // an MP3's LAME tag's lowpass, when it names one
};

// How the evidence weighs: the class and the segments it rests on.
struct Weighing {
  VerdictClass kind = VerdictClass::Inconclusive;
  double confidence = 0;
  std::vector<std::size_t> agreeing;
  int voting = 0;
};

VerdictReason reasonOf(VerdictReason::Kind kind, double hz = 0, double hz2 = 0, std::string codec = {}) {
  VerdictReason r;
  r.kind = kind;
  r.hz = hz;
  r.hz2 = hz2;
  r.codec = std::move(codec);
  return r;
}

double lossyLimit(double rate) { return std::min(kLossyBelowHz, kLossyBelowNyquist * rate / 2); }

// The codec of a file that is itself lossy ("MP3", "Opus", "AAC LC"), or nothing.
std::optional<std::string> ownLossyCodec(HeaderReader reader, const FileInfo& info) {
  if (reader == HeaderReader::Mp3) return "MP3";
  constexpr std::string_view kLossy = " lossy";
  if (reader == HeaderReader::Container && info.codec.ends_with(kLossy)) {
    return info.codec.substr(0, info.codec.size() - kLossy.size());
  }
  return std::nullopt;
}

// Music has content across the band in a good share of its frames, not in all.
double broadbandFactor(double share) { return std::clamp(share / kBroadbandShare, 0.0, 1.0); }

SegmentEvidence segmentEvidence(const DecodedAudio& audio, std::int64_t begin, std::int64_t end) {
  const double rate = audio.samplerate;
  const double nyquist = rate / 2;
  const bool hiRes = rate >= kHiResRate;
  SegmentEvidence s;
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
    weight = broadbandFactor(edge.topBroadband) *
             std::clamp((edge.topDb - quantisationFloorDb(audio.bitspersample) - 6) / 20, 0.0, 1.0);
    s.shows = Shows::FullBand;
  }
  s.verdict.weight = weight;
  s.verdict.voted = weight >= kVotes;
  if (!s.verdict.voted) s.shows = Shows::Nothing;
  return s;
}

FileEvidence gatherEvidence(const DecodedAudio& audio, HeaderReader reader, const FileInfo& info) {
  FileEvidence e;
  const std::int64_t frames = std::min<std::int64_t>(audio.samplecount, static_cast<std::int64_t>(audio.samples.size()));
  e.rate = audio.samplerate;
  e.seconds = e.rate > 0 ? static_cast<double>(frames) / e.rate : 0;
  e.isShort = e.seconds < kSegmentSeconds;
  const double segmentSeconds = e.isShort ? kShortSegmentSeconds : kSegmentSeconds;
  const int count = std::min(static_cast<int>(e.seconds / segmentSeconds), kMaxSegments);
  for (int s = 0; s < count; ++s) e.segments.push_back(segmentEvidence(audio, frames * s / count, frames * (s + 1) / count));
  e.ownCodec = ownLossyCodec(reader, info);
  e.kbps = e.seconds > 0 ? static_cast<double>(audio.filelength) * 8 / e.seconds / 1000 : 0;
  if (reader == HeaderReader::Mp3 && info.lowpass > 0) e.lameLowpassHz = info.lowpass * 100.0;
  return e;
}

// The heaviest group of lossy walls whose cutoffs lie together; ties go to the higher cutoff.
std::vector<std::size_t> heaviestWallGroup(const std::vector<SegmentEvidence>& segments) {
  std::vector<std::size_t> best;
  double bestWeight = 0;
  for (const SegmentEvidence& centre : segments) {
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

double weightOf(const std::vector<SegmentEvidence>& segments, const std::vector<std::size_t>& which) {
  double sum = 0;
  for (const std::size_t i : which) sum += segments[i].verdict.weight;
  return sum;
}

std::vector<std::size_t> showing(const std::vector<SegmentEvidence>& segments, Shows what) {
  std::vector<std::size_t> which;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (segments[i].shows == what) which.push_back(i);
  }
  return which;
}

Weighing weigh(const FileEvidence& e) {
  Weighing w;
  const std::vector<SegmentEvidence>& segments = e.segments;
  const std::vector<std::size_t> wallGroup = heaviestWallGroup(segments);
  const std::vector<std::size_t> cdBand = showing(segments, Shows::CdBandWall);
  const std::vector<std::size_t> fullBand = showing(segments, Shows::FullBand);
  const double wLossy = weightOf(segments, wallGroup);
  const double wCdBand = weightOf(segments, cdBand);
  const double wFull = weightOf(segments, fullBand);
  const double total = weightOf(segments, showing(segments, Shows::LossyWall)) + wCdBand + wFull;
  w.voting = static_cast<int>(
      std::count_if(segments.begin(), segments.end(), [](const SegmentEvidence& s) { return s.verdict.voted; }));
  const bool hiRes = e.rate >= kHiResRate;
  if (total >= kLittleEvidence) {
    const bool lossy = hiRes ? wLossy >= std::max(total / 3, kLittleEvidence) : wLossy > wFull;
    if (lossy) {
      w.kind = VerdictClass::Lossy;
      w.agreeing = wallGroup;
      w.confidence = wLossy / total;
    } else if (hiRes && wCdBand >= wFull) {
      w.kind = VerdictClass::Upsampled;
      w.agreeing = cdBand;
      w.confidence = wCdBand / total;
    } else {
      w.kind = VerdictClass::Lossless;
      w.agreeing = fullBand;
      // Lowered when little content reaches the top: 1.00 only when it does in most of the file.
      w.confidence = wFull / total * std::min(1.0, wFull / (0.5 * static_cast<double>(segments.size())));
    }
  }
  // Under 3 s only several segments agreeing on a wall can tell.
  if (e.isShort && !(w.kind == VerdictClass::Lossy && static_cast<int>(w.agreeing.size()) >= kShortAgreeing)) {
    w.kind = VerdictClass::Inconclusive;
    w.agreeing.clear();
  }
  return w;
}

// Why the weighing came out as it did, as reasons of their own kind.
void explainWeighing(const FileEvidence& e, const Weighing& w, const std::vector<double>& cutoffs, Verdict& verdict) {
  using Kind = VerdictReason::Kind;
  VerdictReason shape;
  shape.count = static_cast<int>(w.agreeing.size());
  shape.of = w.voting;
  shape.dropDb = verdict.dropDb;
  shape.widthHz = verdict.widthHz;
  const double nyquist = e.rate / 2;
  switch (verdict.kind) {
    case VerdictClass::Lossy: {
      VerdictReason wall = shape;
      wall.kind = Kind::Wall;
      wall.hz = *std::min_element(cutoffs.begin(), cutoffs.end());
      wall.hz2 = *std::max_element(cutoffs.begin(), cutoffs.end());
      verdict.reasons.push_back(wall);
      verdict.source = {VerdictSource::Kind::Lowpass, "", 0, verdict.cutoffHz, false};
      if (e.rate >= kHiResRate) verdict.reasons.push_back(reasonOf(Kind::ResampledAfter, nyquist));
      break;
    }
    case VerdictClass::Upsampled: {
      VerdictReason end = shape;
      end.kind = Kind::UpsampledEnd;
      end.hz = verdict.cutoffHz;
      end.hz2 = nyquist;
      verdict.reasons.push_back(end);
      break;
    }
    case VerdictClass::Lossless: {
      VerdictReason full = shape;
      full.kind = Kind::FullBand;
      full.hz = verdict.cutoffHz;
      full.dropDb = 0;
      full.widthHz = 0;
      verdict.reasons.push_back(full);
      verdict.reasons.push_back(reasonOf(Kind::FullBandCaveat));
      break;
    }
    case VerdictClass::Inconclusive: {
      const auto& segments = e.segments;
      Kind why = Kind::TooLittle;
      if (segments.empty()) {
        why = Kind::TooShort;
      } else if (e.isShort) {
        why = Kind::TooShortToAgree;
      } else if (std::all_of(segments.begin(), segments.end(),
                             [](const SegmentEvidence& s) { return s.tonalWall || !s.verdict.voted; }) &&
                 std::any_of(segments.begin(), segments.end(), [](const SegmentEvidence& s) { return s.tonalWall; })) {
        why = Kind::Tonal;
      }
      verdict.reasons.push_back(reasonOf(why));
      break;
    }
  }
}

// A file whose own codec is lossy is lossy; its edge says whether it was lossy before.
void applyOwnCodec(const FileEvidence& e, Verdict& verdict) {
  if (!e.ownCodec) return;
  const std::string& codec = *e.ownCodec;
  // An MP3's LAME tag names its own lowpass: the cross-check below uses it instead.
  const double expected = e.lameLowpassHz > 0 ? 0 : expectedCutoffHz(codec, e.kbps);
  const bool wasLossy =
      verdict.kind == VerdictClass::Lossy && expected > 0 && verdict.cutoffHz < expected - kTranscodeGapHz;
  verdict.kind = VerdictClass::Lossy;
  verdict.confidence = 1;
  verdict.source = {VerdictSource::Kind::FileItself, codec, e.kbps, verdict.cutoffHz, wasLossy};
  verdict.reasons.insert(verdict.reasons.begin(), reasonOf(VerdictReason::Kind::OwnCodec, 0, 0, codec));
  if (wasLossy) {
    verdict.reasons.push_back(reasonOf(VerdictReason::Kind::FarBelowCodec, verdict.cutoffHz, expected, codec));
  }
}

// The encoder's own word: a LAME lowpass far above where the content ends was not this encoder's.
void applyLameTag(const FileEvidence& e, const Weighing& w, Verdict& verdict) {
  if (e.lameLowpassHz <= 0 || w.agreeing.empty() || e.segments[w.agreeing.front()].shows != Shows::LossyWall) return;
  if (verdict.cutoffHz >= e.lameLowpassHz - kTranscodeGapHz) return;
  verdict.source = {VerdictSource::Kind::LameTranscode, "MP3", e.kbps, verdict.cutoffHz, true};
  verdict.reasons.push_back(reasonOf(VerdictReason::Kind::LameTagLowpass, verdict.cutoffHz, e.lameLowpassHz));
}

}  // namespace

Verdict judge(const DecodedAudio& audio, HeaderReader reader, const FileInfo& info) {
  const FileEvidence evidence = gatherEvidence(audio, reader, info);
  const Weighing weighing = weigh(evidence);

  Verdict verdict;
  verdict.kind = weighing.kind;
  verdict.confidence = weighing.confidence;
  std::vector<double> cutoffs, drops, widths;
  for (const SegmentEvidence& s : evidence.segments) verdict.segments.push_back(s.verdict);
  for (const std::size_t i : weighing.agreeing) {
    verdict.segments[i].agrees = true;
    cutoffs.push_back(verdict.segments[i].cutoffHz);
    drops.push_back(verdict.segments[i].dropDb);
    widths.push_back(verdict.segments[i].widthHz);
  }
  verdict.cutoffHz = medianOf(cutoffs);
  verdict.dropDb = medianOf(drops);
  verdict.widthHz = medianOf(widths);
  explainWeighing(evidence, weighing, cutoffs, verdict);
  applyOwnCodec(evidence, verdict);
  applyLameTag(evidence, weighing, verdict);
  return verdict;
}

}  // namespace sonavue
