#include "verdict/Judge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "verdict/CodecSignatures.h"
#include "verdict/DecoderDither.h"
#include "verdict/FileFloor.h"
#include "verdict/Fftw.h"
#include "verdict/FrameGrid.h"
#include "verdict/HybridTrace.h"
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
constexpr double kResamplerFallsFromHz = 20000;  // a gentle fall above this is a resampler's filter from 44.1 kHz
constexpr double kLossyBelowNyquist = 0.94;  // at rates under 44.1 kHz, the same as a share of the Nyquist frequency
constexpr double kCdBandTopHz = 28500;       // hi-res content that ends below this came from 44.1 or 48 kHz
                                             // (FFmpeg's default resampler leaks a 48 kHz source's top to 27.5 kHz)
constexpr double kHiResRate = 88200;
constexpr double kSpeechCodecRate = 16000;  // at this rate and below speech codecs code the whole band:
                                             // a full band tells nothing of the file's past
constexpr double kLittleEvidence = 0.3;      // less weighted evidence than this in all: nothing to tell
constexpr double kBroadbandShare = 0.25;     // frames with broadband content in this share count in full
constexpr double kVotes = 0.05;              // a segment with less weight abstains
constexpr double kAgreeHz = 300;             // walls this close (or 2 %) are the same lowpass
// Encoders at 64 kbps and less cut everything above their lowpass: their
// decodes fall 40 dB or more there but for the quietest passages (20-28 dB).
// A sampled instrument's own band (a soundfont's low-rate samples, their
// images over it) ends 10-32 dB down: no lowpass to go by.
constexpr double kLowRateLeastDropDb = 35;
constexpr double kTranscodeGapHz = 1500;     // content this far below what the encoder keeps was lossy before
// The frame grid search, calibrated on the lossless recordings of
// scripts/verdict-real.sh (the most any of them reached is in brackets):
constexpr int kGridExcerpts = 6;             // excerpts searched, from the segments with most content
constexpr int kGridAgreeing = 2;             // ... of which this many must show the grid
constexpr int kGridNearZeros = 10;           // near-zeros at the grid's offset, in all the excerpts
constexpr double kGridSignificance = 8;      // ... standing this far above chance there (6.0 at most, in two excerpts or more)
constexpr int kGridExcerptNearZeros = 3;     // an excerpt shows a grid found in all with this many of its own
constexpr double kGridExcerptContrast = 4;   // ... standing this far above its other offsets'
constexpr int kGridMovingNearZeros = 12;     // a grid that moves, excerpt by excerpt: this many in one
constexpr double kGridMovingSignificance = 10;  // ... this far above chance (5.5)
constexpr int kGridOnHopNearZeros = 8;       // ... or this many on its block hop's multiples
constexpr double kGridOnHopSignificance = 4; // ... this far above chance (no two such excerpts in any lossless file)
constexpr std::size_t kSmallGridFft = 2048;  // a search this small glances at every excerpt
constexpr std::size_t kLoudMoments = 4;      // a short file's excerpts: up to this many moments of a segment
constexpr std::int64_t kExcerptsApart = 8192;  // ... as far apart as the longest excerpt
constexpr int kGridHintNearZeros = 6;        // a first glance that shows less ends the search
constexpr double kGridHintSignificance = 3.5;
constexpr std::size_t kGridFirstLook = 3;    // a closer look reads this many excerpts first ...
constexpr double kGridStillSignificance = 5;  // ... and goes on where one or all stand this far above chance
constexpr double kGridStillMovingSignificance = 6;  // ... (one, where the grid moves)
constexpr double kGridConfidence = 0.95;     // a grid found is a codec's own trace
constexpr double kDitherConfidence = 0.9;    // so is a decoder's own dither, one step removed
// WavPack's hybrid decodes, calibrated the same way: the residuals that are its coder's midpoints
// where its decoder is run backwards stand this far above chance, in standard deviations (3.3 at
// most in audio it never coded, 22 or more in its decodes), and this many of them at least.
constexpr double kHybridSignificance = 10;
constexpr int kHybridLegal = 200;
constexpr double kTraceConfidence = 0.95;
constexpr std::string_view kHybridCodec = "WavPack hybrid";
constexpr double kSettledConfidence = 0.9;   // a lowpass this sure needs no grid besides

// What a segment shows.
enum class Shows { Nothing, LossyWall, CdBandWall, FullBand };

struct SegmentEvidence {
  SegmentVerdict verdict;
  Shows shows = Shows::Nothing;
  bool tonalWall = false;         // a wall below tonal content: it counts for nothing
  bool shallowLowWall = false;    // a wall below 11.5 kHz too shallow for an encoder's: it counts for nothing
  bool overDecoderFloor = false;  // its wall falls onto a decoder's steady floor
  double floorDb = 0;             // the level above its wall
  double contentWeight = 0;       // what its edge weighs, whether it votes or not: where the grid search looks first
  std::vector<std::int64_t> loudest;  // the middles of its loudest frames in the middle of the band, loudest first
};

// A codec's frame grid found in the audio.
struct GridEvidence {
  bool searched = false;
  int excerpts = 0;                      // searched
  const GridSignature* codec = nullptr;  // found, or null
  int phase = 0;
  int agreeing = 0;
  double contrast = 0;                   // the least of the agreeing excerpts'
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
  GridEvidence grid;
  bool opusdecDither = false;           // its floor is opusdec's own noise-shaped dither
  std::optional<HybridTrace> hybrid;    // WavPack's hybrid decoder run backwards, where it was
  bool wavpackHybrid() const {
    return hybrid && hybrid->legal >= kHybridLegal && hybrid->significance() >= kHybridSignificance;
  }
};

// How the evidence weighs: the class and the segments it rests on.
struct Weighing {
  VerdictClass kind = VerdictClass::Inconclusive;
  double confidence = 0;
  std::vector<std::size_t> agreeing;
  int voting = 0;
  int fullBandAtSpeechRate = 0;  // segments whose full band, at a speech codec's rate, tells nothing
  std::vector<std::size_t> scatteredWalls;  // walls at several frequencies, none outweighing the rest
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
std::optional<std::string> ownLossyCodec(const AudioFormat* format, const FileInfo& info) {
  if (format == nullptr || format->coding == Coding::Lossless) return std::nullopt;
  if (format->coding == Coding::Lossy) return std::string(format->codec);
  const ContainerDetails* codec = info.get<ContainerDetails>();
  if (codec && codec->coding == ContainerDetails::Coding::Lossy) return codec->codecName;
  return std::nullopt;
}

// Music has content across the band in a good share of its frames, not in all.
double broadbandFactor(double share) { return std::clamp(share / kBroadbandShare, 0.0, 1.0); }

SegmentEvidence segmentEvidence(const SegmentSpectrum& spectrum, const EdgeSearch& search, double rate, std::int64_t begin,
                                std::int64_t end) {
  const double nyquist = rate / 2;
  const bool hiRes = rate >= kHiResRate;
  SegmentEvidence s;
  s.verdict.startSeconds = static_cast<double>(begin) / rate;
  s.verdict.endSeconds = static_cast<double>(end) / rate;
  s.verdict.cutoffHz = nyquist;
  const Edge edge = findEdge(spectrum, search);
  if (edge.silent) return s;
  double weight = 0;
  const double lossyBelow = edge.gentle ? std::min(lossyLimit(rate), kResamplerFallsFromHz) : lossyLimit(rate);
  const bool lossyWall = edge.wall && edge.cutoffHz < lossyBelow;
  const bool shallowLowRateWall =
      lossyWall && lowpassClassOf(edge.cutoffHz) == LowpassClass::Below64 && edge.dropDb < kLowRateLeastDropDb;
  if (edge.resamplerEdgeHz > 0 && !lossyWall) {
    // The band above a 44.1 or 48 kHz original's reach holds only the floor,
    // whatever the resampler's filter left between: upsampled.
    s.verdict.brickWall = edge.wall;
    s.verdict.cutoffHz = edge.resamplerEdgeHz;
    s.verdict.dropDb = edge.overResamplerDb;
    weight = std::clamp((edge.overResamplerDb - 30) / 25, 0.0, 1.0);
    s.shows = Shows::CdBandWall;
  } else if (edge.wall) {
    s.verdict.brickWall = true;
    s.verdict.cutoffHz = edge.cutoffHz;
    s.verdict.dropDb = edge.dropDb;
    s.verdict.widthHz = edge.widthHz;
    s.overDecoderFloor = edge.overDecoderFloor;
    s.floorDb = edge.floorDb;
    // How far the content stands above what is left over it, and only where it is broadband; over
    // a decoder's steady floor a smaller fall tells as much as a large one into the dark, but not
    // where clipped frames were left out: the quieter frames left may show the music's own top
    // falling onto a floor too (a loud render played 6 dB too loud, its top at 20.4 kHz).
    const double least = edge.overDecoderFloor && spectrum.clippedLeftOut == 0 ? 6 : 20;
    weight = broadbandFactor(edge.broadband) * std::clamp((edge.dropDb - least) / 25, 0.0, 1.0);
    s.tonalWall = edge.broadband < 0.2 && edge.dropDb >= 30;
    s.shows = lossyWall                                   ? Shows::LossyWall
              : hiRes && edge.cutoffHz < kCdBandTopHz ? Shows::CdBandWall
                                                      : Shows::FullBand;
  } else {
    // No wall: what counts is content at the top, above the floor measured in the file.
    weight = broadbandFactor(edge.topBroadband) * std::clamp((edge.topOverFloorDb - 6) / 20, 0.0, 1.0);
    s.shows = Shows::FullBand;
  }
  s.contentWeight = weight;
  s.shallowLowWall = shallowLowRateWall;
  if (shallowLowRateWall) weight = 0;
  s.verdict.weight = weight;
  s.verdict.voted = weight >= kVotes;
  if (!s.verdict.voted) s.shows = Shows::Nothing;
  return s;
}

// The middles of a segment's loudest frames between 2 and 10 kHz, loudest first, as sample indices of the file.
std::vector<std::int64_t> loudestFrameMiddles(const SegmentSpectrum& spectrum, std::int64_t begin, std::int64_t end) {
  const std::size_t frames = spectrum.frameCount();
  const auto size = static_cast<std::int64_t>(kSegmentFftSize);
  if (frames == 0 || spectrum.binHz <= 0) return {(begin + end) / 2};
  const std::size_t bins = spectrum.levelDb.size();
  const auto from = static_cast<std::size_t>(2000 / spectrum.binHz);
  const std::size_t to = std::min(bins, static_cast<std::size_t>(10000 / spectrum.binHz));
  std::vector<std::pair<double, std::size_t>> loudness;
  for (std::size_t f = 0; f < frames; ++f) {
    const float* power = spectrum.framePower.data() + f * bins;
    double sum = 0;
    for (std::size_t k = from; k < to; ++k) sum += power[k];
    loudness.emplace_back(-sum, f);
  }
  const std::size_t kept = std::min(frames, kLoudMoments);
  std::partial_sort(loudness.begin(), loudness.begin() + static_cast<std::ptrdiff_t>(kept), loudness.end());
  std::vector<std::int64_t> middles;
  for (std::size_t i = 0; i < kept; ++i) middles.push_back(spectrum.frameStarts[loudness[i].second] + size / 2);
  return middles;
}

// Mid and side of the audio from `start`, `length` samples (side empty for one channel).
GridExcerpt excerptAt(const DecodedAudio& audio, std::int64_t start, std::size_t length) {
  GridExcerpt e;
  e.start = start;
  const bool stereo = audio.second.size() == audio.samples.size();
  std::vector<double> left(length), right(length);
  audio.samples.read(static_cast<std::size_t>(start), length, left.data());
  if (stereo) audio.second.read(static_cast<std::size_t>(start), length, right.data());
  e.mid.resize(length);
  if (stereo) e.side.resize(length);
  for (std::size_t i = 0; i < length; ++i) {
    e.mid[i] = static_cast<float>(stereo ? (left[i] + right[i]) / 2 : left[i]);
    if (stereo) e.side[i] = static_cast<float>((left[i] - right[i]) / 2);
  }
  return e;
}

// Whether an excerpt's own counts show the grid at `phase`: near-zeros there
// well above its other offsets'.
bool showsAt(const GridCounts& counts, int phase) {
  const auto p = static_cast<std::size_t>(phase);
  if (counts.nearZeros[p] < kGridExcerptNearZeros || counts.active[p] <= 0) return false;
  const GridScore own = bestOffset(counts);
  return counts.nearZeros[p] / counts.active[p] >= kGridExcerptContrast * std::max(own.baseline, 0.002);
}

// The best offset of the excerpts' counts added up, offset by offset, and
// whether the near-zeros there stand clearly above chance.
struct PooledGrid {
  GridScore best;
  bool clear = false;
};
PooledGrid pooledGrid(std::span<const GridCounts> counts) {
  GridCounts pooled;
  for (const GridCounts& c : counts) pooled += c;
  PooledGrid p{bestOffset(pooled)};
  p.clear = p.best.nearZeros >= kGridNearZeros && p.best.significance() >= kGridSignificance;
  return p;
}

// Where the codec's frames start on multiples of a block hop from the stream's
// start: an excerpt somewhat above chance on one of those.
bool onBlockHop(const GridSignature& signature, const GridScore& s) {
  return signature.blockHop > 0 && s.phase % signature.blockHop == 0 && s.nearZeros >= kGridOnHopNearZeros &&
         s.significance() >= kGridOnHopSignificance;
}

// Where the grid moves, an excerpt far above chance at its own best offset.
bool showsAlone(const GridScore& s) {
  return s.nearZeros >= kGridMovingNearZeros && s.significance() >= kGridMovingSignificance;
}

// Whether excerpts somewhat above chance on a block hop count where the grid
// moves. Not among excerpts read around a lone one: a synthetic tone's period
// can put several excerpts' best offsets on the hop (a bass sample of the
// tuning set, at 128 and 768).
enum class OnBlockHop { Counts, Ignored };

// What a closer look at every excerpt shows of one codec's grid. Where the
// codec keeps one grid through the file the excerpts' counts add up, offset by
// offset, and at least two excerpts must show it on their own; where block
// switching moves it (Vorbis), each excerpt is judged alone and two must show
// it. One excerpt alone never shows a grid: a single attack or decay can leave
// a few zeros anywhere.
GridEvidence gridShownBy(const GridSignature& signature, const std::vector<GridCounts>& counts,
                         OnBlockHop onHopCounts = OnBlockHop::Counts) {
  GridEvidence found;
  found.searched = true;
  found.excerpts = static_cast<int>(counts.size());
  if (signature.sameGridThroughout) {
    const auto [best, clear] = pooledGrid(counts);
    const auto showing = static_cast<int>(
        std::count_if(counts.begin(), counts.end(), [&](const GridCounts& c) { return showsAt(c, best.phase); }));
    if (clear && showing >= kGridAgreeing) {
      found.codec = &signature;
      found.phase = best.phase;
      found.agreeing = showing;
      found.contrast = best.contrast();
    }
    return found;
  }
  // Each excerpt on its own: far above chance anywhere, or, where the codec's frames
  // start on multiples of a block hop from the stream's start, somewhat above chance
  // on one of those (an offset of 64 that lossless audio's best offsets hit by chance only).
  std::vector<GridScore> own;
  for (const GridCounts& c : counts) own.push_back(bestOffset(c));
  const auto agree = [&](const auto& shows) {
    found.agreeing = 0;
    for (const GridScore& s : own) {
      if (!shows(s)) continue;
      if (found.agreeing == 0) {
        found.phase = s.phase;
        found.contrast = s.contrast();
      }
      ++found.agreeing;
      found.contrast = std::min(found.contrast, s.contrast());
    }
    return found.agreeing >= kGridAgreeing;
  };
  const auto onHop = [&](const GridScore& s) { return onBlockHop(signature, s); };
  const bool hopCounts = signature.blockHop > 0 && onHopCounts == OnBlockHop::Counts;
  if (agree(showsAlone) || (hopCounts && agree(onHop))) {
    found.codec = &signature;
  } else {
    found.agreeing = 0;
  }
  return found;
}

// The one excerpt that shows a grid the excerpts together show clearly, where
// no other shows it on its own; where the grid moves, the one far above chance.
std::optional<std::size_t> loneShowing(const GridSignature& signature, const std::vector<GridCounts>& counts) {
  const auto [best, clear] = pooledGrid(counts);
  if (signature.sameGridThroughout && !clear) return std::nullopt;
  const auto shows = [&](const GridCounts& c) {
    return signature.sameGridThroughout ? showsAt(c, best.phase) : showsAlone(bestOffset(c));
  };
  std::optional<std::size_t> lone;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (!shows(counts[i])) continue;
    if (lone) return std::nullopt;
    lone = i;
  }
  return lone;
}

// How exactly a transform fits: the near-zero share at each excerpt's own
// best offset, over the excerpts. A codec's own window gives back more exact
// zeros than another codec's of the same frame length.
double fitOf(const std::vector<GridCounts>& counts) {
  double sum = 0;
  for (const GridCounts& c : counts) sum += bestOffset(c).share;
  return counts.empty() ? 0 : sum / static_cast<double>(counts.size());
}

// Whether the first excerpts of a closer look, read whole, still show
// anything above chance: an excerpt or all of them together, or, where the
// grid moves, an excerpt on its block hop. In the files the rules were tuned
// on, every one of the 358 closer looks that found a grid went on, and 385 of
// the 768 that found none (144 of 231 in lossless files) end here.
bool stillShows(const GridSignature& signature, std::span<const GridCounts> counts) {
  double strongest = 0;
  bool onHop = false;
  for (const GridCounts& c : counts) {
    const GridScore s = bestOffset(c);
    strongest = std::max(strongest, s.significance());
    onHop = onHop || onBlockHop(signature, s);
  }
  if (!signature.sameGridThroughout) return onHop || strongest >= kGridStillMovingSignificance;
  return strongest >= kGridStillSignificance || pooledGrid(counts).best.significance() >= kGridStillSignificance;
}

// Codecs whose transforms read frames of the same length (AAC's windows and
// Vorbis's long blocks) show each other's grids too: the one that fits better
// names it. Their searches read the same excerpts through the same transform.
bool rivals(const GridSignature& a, const GridSignature& b) {
  return a.codec != b.codec && a.period == b.period && a.kernelLength == b.kernelLength &&
         gridExcerptLength(a) == gridExcerptLength(b);
}

// One codec's grid in the lines of `band`, in excerpts around `middles`;
// nothing where the file is shorter than one excerpt.
std::optional<GridEvidence> searchGrid(const DecodedAudio& audio, const GridSignature& signature, GridBand band,
                                       const std::vector<std::int64_t>& middles) {
  using Channels = GridSearch::Channels;
  const auto total = static_cast<std::int64_t>(audio.samples.size());
  RealFft fft(gridFftSize(signature));
  const GridSearch search(signature, fft, band);
  const auto length = static_cast<std::int64_t>(search.excerptLength());
  if (total < length) return std::nullopt;
  std::vector<GridExcerpt> excerpts;
  for (const std::int64_t middle : middles) {
    const std::int64_t start = std::clamp<std::int64_t>(middle - length / 2, 0, total - length);
    excerpts.push_back(excerptAt(audio, start, static_cast<std::size_t>(length)));
  }
  GridEvidence none;
  none.searched = true;
  none.excerpts = static_cast<int>(excerpts.size());
  // A first look, at the two excerpts with most content (their mid; every
  // excerpt's mid where the transform is small, as AC-3's, whose zeros some
  // files keep to their quieter passages): most files show no codec there, and
  // their search ends here. Where the grid moves and each excerpt is judged
  // alone, every excerpt whole: the passages with most content need not be
  // those that show it (a drum loop's one hit among quieter bars).
  const auto hints = [](const GridScore& s) {
    return s.nearZeros >= kGridHintNearZeros && s.significance() >= kGridHintSignificance;
  };
  const Channels glanced = signature.sameGridThroughout ? Channels::Mid : Channels::Both;
  const bool everyExcerpt = gridFftSize(signature) <= kSmallGridFft || !signature.sameGridThroughout;
  const std::size_t glancedExcerpts = everyExcerpt ? excerpts.size() : 2;
  bool promising = false;
  GridCounts glance;
  std::vector<GridCounts> counts;
  for (std::size_t i = 0; i < excerpts.size() && i < glancedExcerpts; ++i) {
    counts.push_back(search.count(excerpts[i], glanced));
    if (signature.sameGridThroughout) {
      glance += counts.back();
    } else {
      promising = promising || hints(bestOffset(counts.back()));
    }
  }
  if (signature.sameGridThroughout) promising = hints(bestOffset(glance));
  if (!promising) return none;
  // A closer look at every excerpt, mid and side (what the glance counted is
  // counted once), in two steps: the glance hints by chance in about half of
  // all lossless files, and the first excerpts, read whole, end most of those searches.
  std::size_t whole = glanced == Channels::Both ? counts.size() : 0;  // read whole already
  const auto lookAt = [&](std::size_t upTo) {
    for (; whole < std::min(upTo, excerpts.size()); ++whole) {
      if (whole >= counts.size()) {
        counts.push_back(search.count(excerpts[whole], Channels::Both));
      } else if (glanced == Channels::Mid) {
        counts[whole] += search.count(excerpts[whole], Channels::Side);
      }
    }
  };
  lookAt(kGridFirstLook);
  if (!stillShows(signature, std::span<const GridCounts>(counts).first(whole))) return none;
  lookAt(excerpts.size());
  GridEvidence found = gridShownBy(signature, counts);
  // Music loud at the top in one passage only: the stretches around the one
  // excerpt that shows the grid are read too, where the codec's grid goes on
  // (where it moves, they must show it far above chance as well).
  if (const std::optional<std::size_t> lone = loneShowing(signature, counts); lone && !found.codec) {
    const std::int64_t around = excerpts[*lone].start;
    for (const std::int64_t start : {around - length, around + length}) {
      if (start < 0 || start + length > total) continue;
      excerpts.push_back(excerptAt(audio, start, static_cast<std::size_t>(length)));
      counts.push_back(search.count(excerpts.back(), Channels::Both));
    }
    found = gridShownBy(signature, counts, OnBlockHop::Ignored);
  }
  if (!found.codec) return none;
  const double fit = fitOf(counts);
  for (const GridSignature& rival : kGridSignatures) {
    if (!rivals(signature, rival)) continue;
    const GridSearch rivalSearch(rival, fft, band);
    std::vector<GridCounts> rivalCounts;
    for (const GridExcerpt& excerpt : excerpts) rivalCounts.push_back(rivalSearch.count(excerpt, Channels::Both));
    if (fitOf(rivalCounts) <= fit) continue;
    const GridEvidence better = gridShownBy(rival, rivalCounts);
    if (better.codec) return better;
  }
  return found;
}

// A lossy codec's frame grid, the codecs tried in turn.
GridEvidence searchFrameGrids(const DecodedAudio& audio, const std::vector<SegmentEvidence>& segments) {
  GridEvidence none;
  const auto total = static_cast<std::int64_t>(audio.samples.size());
  // The excerpts: around the loudest moment of each segment with most content, heaviest first
  // (where music is sparse, a quiet moment shows next to nothing); where there are fewer segments
  // than excerpts (a short file), around their next loudest moments too, apart from those taken.
  std::vector<std::size_t> order(segments.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return segments[a].contentWeight > segments[b].contentWeight; });
  std::vector<std::int64_t> middles;
  const auto apart = [&](std::int64_t m) {
    return std::none_of(middles.begin(), middles.end(), [&](std::int64_t t) { return std::llabs(t - m) < kExcerptsApart; });
  };
  for (std::size_t rank = 0; rank < kLoudMoments; ++rank) {
    for (const std::size_t i : order) {
      if (static_cast<int>(middles.size()) == kGridExcerpts) break;
      if (rank < segments[i].loudest.size() && (rank == 0 || apart(segments[i].loudest[rank]))) {
        middles.push_back(segments[i].loudest[rank]);
      }
    }
  }
  if (middles.empty()) middles.push_back(total / 2);
  // The usual band for every codec first; the low one where none showed there.
  for (const GridBand band : {GridBand::Usual, GridBand::Low}) {
    for (const GridSignature& signature : kGridSignatures) {
      if (signature.belowRate > 0 && audio.samplerate >= signature.belowRate) continue;
      // The subbands' lines already reach down to the low band.
      if (band == GridBand::Low && signature.transform == GridTransform::Subbands) continue;
      const std::optional<GridEvidence> found = searchGrid(audio, signature, band, middles);
      if (!found) return none;
      if (found->codec && signature.transform == GridTransform::Subbands) {
        // MP3's hybrid filterbank starts with the same subbands, so its decodes show their grid
        // too; where MP3's own grid shows as well, MP3 names it.
        const auto mp3 = std::find_if(kGridSignatures.begin(), kGridSignatures.end(),
                                      [](const GridSignature& s) { return s.transform == GridTransform::Mp3Hybrid; });
        const std::optional<GridEvidence> finer = searchGrid(audio, *mp3, band, middles);
        if (finer && finer->codec) return *finer;
      }
      if (found->codec) return *found;
      none = *found;
    }
  }
  return none;
}

FileEvidence gatherEvidence(const DecodedAudio& audio, const AudioFormat* format, const FileInfo& info,
                            std::vector<SegmentSpectrum>* known) {
  FileEvidence e;
  const std::int64_t frames = std::min<std::int64_t>(audio.samplecount, static_cast<std::int64_t>(audio.samples.size()));
  e.rate = audio.samplerate;
  e.seconds = e.rate > 0 ? static_cast<double>(frames) / e.rate : 0;
  e.isShort = e.seconds < kSegmentSeconds;
  const double segmentSeconds = e.isShort ? kShortSegmentSeconds : kSegmentSeconds;
  const int count = std::min(static_cast<int>(e.seconds / segmentSeconds), kMaxSegments);
  e.ownCodec = ownLossyCodec(format, info);
  // The bit rate is the file's: over all of it, where the samples are windows of it.
  const double wholeSeconds = audio.wholeFrames > 0 && e.rate > 0 ? static_cast<double>(audio.wholeFrames) / e.rate : e.seconds;
  e.kbps = wholeSeconds > 0 ? static_cast<double>(audio.filelength) * 8 / wholeSeconds / 1000 : 0;
  if (const Mp3Details* mp3 = info.get<Mp3Details>(); mp3 && mp3->lowpass > 0) {
    e.lameLowpassHz = mp3->lowpass * 100.0;
  }
  if (count == 0) return e;

  std::vector<SegmentSpectrum> spectra;
  if (known && std::ssize(*known) == count) spectra = std::move(*known);
  spectra.resize(static_cast<std::size_t>(count));
  ComplexFft fft(kSegmentFftSize);
  for (int s = 0; s < count; ++s) {
    SegmentSpectrum& spectrum = spectra[static_cast<std::size_t>(s)];
    if (spectrum.levelDb.empty()) {
      spectrum = segmentSpectrum(audio, frames * s / count, frames * (s + 1) / count, kFramesPerSegment, fft);
    }
  }
  // Content is judged against the floor the file shows, whatever width it declares.
  const int bits = usedBits(audio);
  EdgeSearch band;
  band.toHz = kSearchTop * e.rate;
  band.topFromHz = e.rate >= kHiResRate ? kCdBandTopHz : 0.90 * e.rate / 2;
  band.topToHz = e.rate >= kHiResRate ? 30000 : 0.97 * e.rate / 2;
  band.resamplerBelowHz = e.rate >= kHiResRate ? kCdBandTopHz : 0;
  const FileFloor floor = measureFloor(spectra, bits);
  e.opusdecDither = showsOpusdecDither(floor, spectra.front().binHz, e.rate, bits);
  const EdgeSearch search = floorsOf(floor, bits, band);
  for (int s = 0; s < count; ++s) {
    const SegmentSpectrum& spectrum = spectra[static_cast<std::size_t>(s)];
    e.segments.push_back(segmentEvidence(spectrum, search, e.rate, frames * s / count, frames * (s + 1) / count));
    e.segments.back().loudest = loudestFrameMiddles(spectrum, frames * s / count, frames * (s + 1) / count);
  }
  if (known) *known = std::move(spectra);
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
  std::vector<std::size_t> wallGroup = heaviestWallGroup(segments);
  // A small fall onto a steady floor in one segment alone is no lowpass to go by:
  // a recording's own hiss is steady too, under a quiet instrument's natural top.
  double loneFloorWall = 0;
  if (wallGroup.size() == 1 && segments[wallGroup.front()].overDecoderFloor) {
    loneFloorWall = segments[wallGroup.front()].verdict.weight;
    wallGroup.clear();
  }
  const std::vector<std::size_t> cdBand = showing(segments, Shows::CdBandWall);
  const std::vector<std::size_t> fullBand = showing(segments, Shows::FullBand);
  const double wLossy = weightOf(segments, wallGroup);
  const double wCdBand = weightOf(segments, cdBand);
  const double wFull = weightOf(segments, fullBand);
  const double wAllWalls = weightOf(segments, showing(segments, Shows::LossyWall)) - loneFloorWall;
  // An encoder's lowpass lies at one frequency in every segment: walls elsewhere
  // (a sampled instrument's band, note by note) speak against it as much as a full band.
  const double wOtherWalls = std::max(0.0, wAllWalls - wLossy);
  const double total = wAllWalls + wCdBand + wFull;
  w.voting = static_cast<int>(
      std::count_if(segments.begin(), segments.end(), [](const SegmentEvidence& s) { return s.verdict.voted; }));
  const bool hiRes = e.rate >= kHiResRate;
  if (total >= kLittleEvidence) {
    const bool lossy = hiRes ? wLossy >= std::max(total / 3, kLittleEvidence) : wLossy > wFull + wOtherWalls;
    if (lossy) {
      w.kind = VerdictClass::Lossy;
      w.agreeing = wallGroup;
      w.confidence = wLossy / total;
    } else if (!hiRes && wFull < wLossy) {
      // Walls at several frequencies, none outweighing the rest and the full band together:
      // neither a lowpass nor a full band to go by.
      w.scatteredWalls = showing(segments, Shows::LossyWall);
    } else if (hiRes && wCdBand >= wFull) {
      w.kind = VerdictClass::Upsampled;
      w.agreeing = cdBand;
      w.confidence = wCdBand / total;
    } else if (e.rate <= kSpeechCodecRate) {
      w.fullBandAtSpeechRate = static_cast<int>(fullBand.size());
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
  // A codec's frame grid is its own trace, whatever the spectrum shows, and so
  // is its decoder's dither; its lowpass, where the walls show one, is the cutoff.
  if (e.grid.codec || e.opusdecDither || e.wavpackHybrid()) {
    if (w.kind != VerdictClass::Lossy) {
      w.kind = VerdictClass::Lossy;
      w.agreeing = wLossy > 0 ? wallGroup : std::vector<std::size_t>{};
      w.confidence = 0;
    }
    w.confidence = std::max(w.confidence, e.grid.codec         ? kGridConfidence
                                          : e.wavpackHybrid() ? kTraceConfidence
                                                              : kDitherConfidence);
  }
  return w;
}

// Walls that fall onto a decoder's steady floor, not into the dark: the floor's level says so.
void explainDecoderFloor(const FileEvidence& e, const Weighing& w, Verdict& verdict) {
  std::vector<double> floors;
  for (const std::size_t i : w.agreeing) {
    if (e.segments[i].overDecoderFloor) floors.push_back(e.segments[i].floorDb);
  }
  if (floors.size() * 2 < w.agreeing.size() || floors.empty()) return;
  VerdictReason floor = reasonOf(VerdictReason::Kind::DecoderFloor);
  floor.levelDb = medianOf(floors) - quantisationFloorDb(16);
  verdict.reasons.push_back(floor);
}

// Why the weighing came out as it did, as reasons of their own kind.
void explainWeighing(const FileEvidence& e, const Weighing& w, const std::vector<double>& cutoffs, Verdict& verdict) {
  using Kind = VerdictReason::Kind;
  // A reason about the segments: how many of the voting ones, where, and the shape of their edge.
  const auto ofSegments = [&](Kind kind, int count, double hz, double hz2, bool withEdge) {
    VerdictReason r = reasonOf(kind, hz, hz2);
    r.count = count;
    r.of = w.voting;
    r.dropDb = withEdge ? verdict.dropDb : 0;
    r.widthHz = withEdge ? verdict.widthHz : 0;
    return r;
  };
  const auto agreeing = static_cast<int>(w.agreeing.size());
  const double nyquist = e.rate / 2;
  switch (verdict.kind) {
    case VerdictClass::Lossy: {
      if (!cutoffs.empty()) {
        verdict.reasons.push_back(ofSegments(Kind::Wall, agreeing, *std::min_element(cutoffs.begin(), cutoffs.end()),
                                             *std::max_element(cutoffs.begin(), cutoffs.end()), true));
        verdict.source = {VerdictSource::Kind::Lowpass, "", 0, verdict.cutoffHz, false};
        explainDecoderFloor(e, w, verdict);
      }
      if (e.grid.codec) {
        VerdictReason grid = reasonOf(Kind::FrameGrid, 0, 0, std::string(e.grid.codec->codec));
        grid.offset = e.grid.phase;
        grid.count = e.grid.agreeing;
        grid.of = e.grid.excerpts;
        grid.contrast = e.grid.contrast;
        verdict.reasons.push_back(grid);
        verdict.source = {VerdictSource::Kind::FrameGrid, std::string(e.grid.codec->codec), 0, verdict.cutoffHz, false};
      } else if (e.wavpackHybrid()) {
        VerdictReason trace = reasonOf(Kind::DecoderTrace, 0, 0, std::string(kHybridCodec));
        trace.count = e.hybrid->legal;
        trace.of = e.hybrid->tested;
        trace.contrast = e.hybrid->overChance();
        verdict.reasons.push_back(trace);
        verdict.source = {VerdictSource::Kind::DecoderTrace, std::string(kHybridCodec), 0, verdict.cutoffHz, false};
      } else if (e.opusdecDither) {
        verdict.reasons.push_back(reasonOf(Kind::DecoderDither, 0, 0, "Opus"));
        verdict.source = {VerdictSource::Kind::DecoderDither, "Opus", 0, verdict.cutoffHz, false};
      }
      if (e.rate >= kHiResRate) verdict.reasons.push_back(reasonOf(Kind::ResampledAfter, nyquist));
      break;
    }
    case VerdictClass::Upsampled: {
      verdict.reasons.push_back(ofSegments(Kind::UpsampledEnd, agreeing, verdict.cutoffHz, nyquist, true));
      break;
    }
    case VerdictClass::Lossless: {
      verdict.reasons.push_back(ofSegments(Kind::FullBand, agreeing, verdict.cutoffHz, 0, false));
      if (e.grid.searched) {
        VerdictReason none = reasonOf(Kind::NoFrameGrid);
        none.count = e.grid.excerpts;
        verdict.reasons.push_back(none);
      } else {
        verdict.reasons.push_back(reasonOf(Kind::FullBandCaveat));
      }
      break;
    }
    case VerdictClass::Inconclusive: {
      const auto& segments = e.segments;
      Kind why = Kind::TooLittle;
      if (w.fullBandAtSpeechRate > 0) {
        verdict.reasons.push_back(ofSegments(Kind::SpeechRate, w.fullBandAtSpeechRate, nyquist, 0, false));
        break;
      }
      // Walls that were no lowpass: where they lie, and how far the shallow ones fall at most.
      const auto wallsOf = [&](Kind kind, const std::vector<std::size_t>& which) {
        std::vector<double> hz;
        double drop = 0;
        for (const std::size_t i : which) {
          hz.push_back(segments[i].verdict.cutoffHz);
          drop = std::max(drop, segments[i].verdict.dropDb);
        }
        VerdictReason r = ofSegments(kind, static_cast<int>(which.size()), *std::min_element(hz.begin(), hz.end()),
                                     *std::max_element(hz.begin(), hz.end()), false);
        r.dropDb = drop;
        return r;
      };
      if (!w.scatteredWalls.empty()) {
        verdict.reasons.push_back(wallsOf(Kind::ScatteredWalls, w.scatteredWalls));
        break;
      }
      std::vector<std::size_t> shallow;
      for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].shallowLowWall) shallow.push_back(i);
      }
      if (!shallow.empty() && w.voting == 0) {
        verdict.reasons.push_back(wallsOf(Kind::ShallowLowWalls, shallow));
        break;
      }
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

// Whether the content ends far below where the file's own encoder cut (`ownCutoffHz`)
// all through the file: a segment whose wall lies at that cutoff shows music reaching
// it, and the lower walls elsewhere are the music's own top (a quiet or tonal passage
// whose masked upper partials the encoder dropped), not an earlier encoder's lowpass.
bool endsFarBelow(const FileEvidence& e, const Verdict& verdict, double ownCutoffHz) {
  if (verdict.kind != VerdictClass::Lossy || ownCutoffHz <= 0 || verdict.cutoffHz >= ownCutoffHz - kTranscodeGapHz) {
    return false;
  }
  return std::none_of(e.segments.begin(), e.segments.end(), [&](const SegmentEvidence& s) {
    return s.verdict.brickWall && s.verdict.cutoffHz >= ownCutoffHz - kTranscodeGapHz;
  });
}

// A file whose own codec is lossy is lossy; its edge says whether it was lossy before.
void applyOwnCodec(const FileEvidence& e, Verdict& verdict) {
  if (!e.ownCodec) return;
  const std::string& codec = *e.ownCodec;
  // An MP3's LAME tag names its own lowpass: the cross-check below uses it instead.
  const double expected = e.lameLowpassHz > 0 ? 0 : expectedCutoffHz(codec, e.kbps);
  const bool wasLossy = endsFarBelow(e, verdict, expected);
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
  if (!endsFarBelow(e, verdict, e.lameLowpassHz)) return;
  verdict.source = {VerdictSource::Kind::LameTranscode, "MP3", e.kbps, verdict.cutoffHz, true};
  verdict.reasons.push_back(reasonOf(VerdictReason::Kind::LameTagLowpass, verdict.cutoffHz, e.lameLowpassHz));
}

}  // namespace

Verdict judge(const DecodedAudio& audio, const AudioFormat* format, const FileInfo& info, Evidence looked,
              std::vector<SegmentSpectrum>* spectra) {
  FileEvidence evidence = gatherEvidence(audio, format, info, spectra);
  Weighing weighing = weigh(evidence);
  // The frame grids are looked for where the spectrum leaves the question open: a file of a lossy
  // format names its own codec, a clear lowpass needs nothing more, and a grid does not outlive a
  // resampling to a high rate.
  const bool settled = weighing.kind == VerdictClass::Lossy && weighing.confidence >= kSettledConfidence;
  if (looked == Evidence::All && !evidence.ownCodec && !settled && evidence.rate < kHiResRate &&
      !evidence.segments.empty()) {
    evidence.grid = searchFrameGrids(audio, evidence.segments);
    if (!evidence.grid.codec) evidence.hybrid = traceHybridDecode(audio);
    weighing = weigh(evidence);
  }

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
