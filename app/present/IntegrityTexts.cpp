/*
 * Puts an Integrity result into words. integrityText joins one phrase per finding after "damaged:
 * ", and timeAt turns frame positions into times at the file's sample rate. The other functions
 * give fixed identifiers for machine-readable output.
 */
#include "present/IntegrityTexts.h"

#include <cstdio>

namespace sonavue {
namespace {

// "1:30", "0:02.5" below ten seconds, where a second matters.
std::string timeAt(std::int64_t frames, std::int32_t rate) {
  // Without a usable rate, the position is given as a raw sample count.
  if (rate <= 0) return std::to_string(frames) + " samples";
  const double seconds = static_cast<double>(frames) / rate;
  const auto whole = static_cast<long long>(seconds);
  char text[48];
  if (seconds < 10) {
    // %04.1f pads to four characters, so 2.5 s gives "0:02.5"; from ten seconds on, whole minutes
    // and seconds are shown, so 90.7 s gives "1:30".
    std::snprintf(text, sizeof text, "0:%04.1f", seconds);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

std::string findingText(const IntegrityFinding& f, std::int32_t rate) {
  using Kind = IntegrityFinding::Kind;
  switch (f.kind) {
    case Kind::Unreadable: return "no decoder would read it";
    case Kind::ChecksumDiffers: return "its MD5 checksum differs from the audio decoded";
    case Kind::DecodeErrors:
      return std::to_string(f.count) + (f.count == 1 ? " damaged frame" : " damaged frames") + ", the first at " +
             timeAt(std::max<std::int64_t>(f.atFrame, 0), rate);
    case Kind::ShorterThanStated:
    case Kind::LongerThanStated: {
      const bool shorter = f.kind == Kind::ShorterThanStated;
      const std::int64_t apart = shorter ? f.statedFrames - f.decodedFrames : f.decodedFrames - f.statedFrames;
      // Within a second the times would read the same: the samples tell.
      if (rate > 0 && apart < rate) {
        return "the audio " + std::string(shorter ? "ends " : "runs ") + std::to_string(apart) +
               (apart == 1 ? " sample " : " samples ") + (shorter ? "short of" : "past") + " the header's " +
               timeAt(f.statedFrames, rate);
      }
      return "the audio " + std::string(shorter ? "ends at " : "runs to ") + timeAt(f.decodedFrames, rate) +
             ", the header says " + timeAt(f.statedFrames, rate);
    }
    case Kind::PartialLastFrame: return "the file ends inside its last sample frame";
  }
  // Reached only for a kind value outside the listed cases.
  return {};
}

}  // namespace

std::string integrityText(const Integrity& integrity) {
  // Among ok results, only one with a matching checksum says so; the rest read just "ok".
  if (integrity.ok()) return integrity.checksum == Integrity::Checksum::Matches ? "ok, its MD5 checksum matches" : "ok";
  std::string text = "damaged: ";
  for (std::size_t i = 0; i < integrity.findings.size(); ++i) {
    // Findings are joined by "; " in stored order, and all use the integrity's own sample rate.
    text += (i == 0 ? "" : "; ") + findingText(integrity.findings[i], integrity.samplerate);
  }
  return text;
}

const char* integrityClass(const Integrity& integrity) { return integrity.ok() ? "ok" : "damaged"; }

const char* findingKindName(IntegrityFinding::Kind kind) {
  using Kind = IntegrityFinding::Kind;
  switch (kind) {
    case Kind::Unreadable: return "unreadable";
    case Kind::ChecksumDiffers: return "checksum_differs";
    case Kind::DecodeErrors: return "decode_errors";
    case Kind::ShorterThanStated: return "shorter";
    case Kind::LongerThanStated: return "longer";
    case Kind::PartialLastFrame: return "partial_frame";
  }
  return "";
}

const char* checksumName(Integrity::Checksum checksum) {
  switch (checksum) {
    case Integrity::Checksum::Matches: return "matches";
    case Integrity::Checksum::Differs: return "differs";
    case Integrity::Checksum::None: break;
  }
  // None and any unlisted value both give "none".
  return "none";
}

}  // namespace sonavue
