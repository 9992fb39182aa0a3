#pragma once
// Whether 16-bit stereo audio was decoded from WavPack's hybrid (lossy) mode.
// WavPack has no transform to leave a frame grid, but its decoder is exact
// integer arithmetic, and it can be run backwards on the decoded samples:
// undoing joint stereo and the adaptive sign-sign filters gives back the
// residuals the entropy coder sent. Their weights start unknown but lock onto
// the encoder's within a block (the innermost filter's, whose 256 possible
// starting values are tried at the second block). In hybrid mode every
// residual is the middle of the range the coder narrowed down to its error
// limit, and the medians that set the ranges and the level that sets the limit
// follow from the residuals themselves: in a hybrid decode far more residuals
// are such midpoints than chance gives; in audio that never went through
// WavPack, as many as chance gives.
// At each block start (a quarter second from the file's start) the state is
// rounded as the encoder stores it in the block's header.
//
// Modelled: WavPack's default filters (terms 18, 18, 2, 17, 3, delta 2) with
// joint stereo, the bitrate-driven error limit with its channel balance.
// Not modelled: the zero-run mode of near-silent passages (the loudest
// stretch is traced), other filter sets (the -h and -f modes, some blocks of
// the -x mode), mono files.
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "core/DecodedAudio.h"

namespace sonavue {

struct HybridTrace {
  int legal = 0;    // residuals that are the midpoint of the coder's last range
  int tested = 0;   // residuals whose last range holds more than one value
  int bitrate = 0;  // the coder's bitrate setting at which they stand furthest above chance
  double byChance = 0;  // how many would be legal by chance: a value anywhere in its last range
  double variance = 0;  // of that count
  double overChance() const { return byChance > 0 ? legal / byChance : 0; }
  // How far the legal residuals stand above what chance gives, in standard deviations of that
  // count: audio WavPack never coded stays within a few, whatever the bitrate tried.
  double significance() const { return variance > 0 ? (legal - byChance) / std::sqrt(variance) : 0; }
};

// The trace of `left` and `right` (16-bit values) whose first sample is the
// file's frame `fileStart`, over the whole blocks of `blockSamples` they hold
// (at most six); nullopt where they hold fewer than four.
std::optional<HybridTrace> traceHybrid(std::span<const std::int32_t> left, std::span<const std::int32_t> right,
                                       std::int64_t fileStart, std::int64_t blockSamples);

// The trace of the loudest stretch of decoded stereo audio whose samples use 16 bits (of the file
// whole, or of the windows it holds); nullopt where there is no such audio, or too little of it.
std::optional<HybridTrace> traceHybridDecode(const DecodedAudio& audio);

}  // namespace sonavue
