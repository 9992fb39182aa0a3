/*
 * Puts a Verdict into words. verdictHeadline gives the class, the likely source in parentheses and
 * a confidence percentage. reasonTexts gives one sentence per reason, in stored order. Each reason
 * or source kind reads only the fields its sentence uses, such as hz, hz2, count, of, dropDb or
 * codec. The helpers format frequencies, segment counts and a wall's shape the same way in every
 * sentence.
 */
#include "present/VerdictTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "verdict/CodecSignatures.h"

namespace sonavue {
namespace {

std::string printed(const char* format, double value) {
  char text[48];
  // snprintf writes at most 47 characters and a terminator into the buffer.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Hz becomes kHz with one decimal: 16000 gives "16.0 kHz".
std::string kHz(double hz) { return printed("%.1f", hz / 1000) + " kHz"; }

// "16.0 kHz", or "15.9 kHz-16.2 kHz" when the ends differ at that precision.
std::string kHzRange(double low, double high) {
  // The ends are compared in 100 Hz steps, matching one decimal place: 15960 and 16040 both round
  // to 160 and give "16.0 kHz"; 15900 and 16200 give "15.9 kHz-16.2 kHz".
  return std::lround(low / 100) == std::lround(high / 100) ? kHz(low) : kHz(low) + "-" + kHz(high);
}

std::string shape(const VerdictReason& r) {
  // dropDb 42.3 and widthHz 500 give "drop 42 dB within 500 Hz".
  return "drop " + printed("%.0f", r.dropDb) + " dB within " + printed("%.0f", r.widthHz) + " Hz";
}

std::string segmentsOf(const VerdictReason& r) {
  // count 12 and of 14 give "12 of 14 segments".
  return std::to_string(r.count) + " of " + std::to_string(r.of) + " segments";
}

std::string lowpassClassText(LowpassClass c) {
  switch (c) {
    case LowpassClass::Below64: return "a low-bitrate MP3, AAC or Vorbis (64 kbps or less)";
    case LowpassClass::Around96To112: return "an MP3 around 96-112 kbps, or AAC/Vorbis at a similar rate";
    case LowpassClass::Around128: return "an MP3 around 128 kbps, or AAC/Vorbis at a similar rate";
    case LowpassClass::Around160: return "an MP3 around 160 kbps, or AAC/Vorbis at a similar rate";
    case LowpassClass::Around192: return "an MP3 around 192 kbps, or AAC/Vorbis at a similar rate";
    case LowpassClass::HighRate: break;
  }
  // HighRate and any unlisted class fall through to the high-rate text.
  return "an MP3 at 256-320 kbps, Opus, or AAC/Vorbis at a high rate";
}

}  // namespace

std::string sourceText(const VerdictSource& s) {
  switch (s.kind) {
    case VerdictSource::Kind::None: return "";
    // For a Lowpass source, the bitrate class comes from the cutoff frequency through
    // lowpassClassOf.
    case VerdictSource::Kind::Lowpass: return lowpassClassText(lowpassClassOf(s.cutoffHz));
    case VerdictSource::Kind::LameTranscode: return "transcode: an MP3 made from lossy material";
    case VerdictSource::Kind::FileItself: {
      // A rate below 1 kbps is left out: "AAC 128 kbps (the file itself)", or just "AAC (the file
      // itself)".
      std::string text = s.codec + (s.kbps >= 1 ? printed(" %.0f kbps", s.kbps) : "") + " (the file itself)";
      return s.fromLossy ? text + ", made from something already lossy" : text;
    }
    case VerdictSource::Kind::FrameGrid:
      // A cutoff of zero or less reads "no lowpass".
      return s.codec + " (frame grid; " + (s.cutoffHz > 0 ? "lowpass at " + kHz(s.cutoffHz) : "no lowpass") + ")";
    case VerdictSource::Kind::DecoderDither: return s.codec + " (its decoder's dither)";
    case VerdictSource::Kind::DecoderTrace: return s.codec + " (its decoder run backwards)";
  }
  return "";
}

std::string reasonText(const VerdictReason& r) {
  using Kind = VerdictReason::Kind;
  switch (r.kind) {
    // count 12, of 14, hz 16000 and hz2 16100 round to 160 and 161, so they print as a range: "12
    // of 14 segments cut at 16.0 kHz-16.1 kHz; ...".
    case Kind::Wall: return segmentsOf(r) + " cut at " + kHzRange(r.hz, r.hz2) + "; " + shape(r);
    case Kind::ResampledAfter:
      return "a lossy encoder's lowpass in a file of " + kHz(r.hz) + " bandwidth: the lossy audio was resampled afterwards";
    case Kind::UpsampledEnd:
      return segmentsOf(r) + " end at " + kHz(r.hz) + " in a file of " + kHz(r.hz2) + " bandwidth; " + shape(r);
    case Kind::FullBand: return segmentsOf(r) + " have content up to " + kHz(r.hz) + " with no lowpass below it";
    case Kind::FullBandCaveat:
      return "an encoder at its highest rates (MP3 V0, AAC 256 kbps, Vorbis q8) can keep the full band too";
    case Kind::NoFrameGrid:
      return "no frame grid of MP3, AAC or Vorbis in " + std::to_string(r.count) + " excerpts";
    case Kind::TooShort: return "too short to judge";
    case Kind::TooShortToAgree: return "too short to judge: under 3 s, and fewer than 3 segments agree on a lowpass";
    case Kind::Tonal: return "the content is a tone or a sweep, not broadband: it cannot show a lowpass";
    case Kind::TooLittle: return "silent, or too little content near the top of the band to tell";
    case Kind::DecoderFloor:
      return "above the cutoff only a steady floor " + printed("%.0f", r.levelDb) +
             " dB over 16-bit rounding noise: a decoder's rounding or dither, not content";
    case Kind::OwnCodec: return "the file itself is " + r.codec + ", a lossy format";
    case Kind::FarBelowCodec:
      return "the content ends at " + kHz(r.hz) + ", far below the " + kHz(r.hz2) + " that " + r.codec +
             " keeps at this rate";
    case Kind::LameTagLowpass: return "the LAME tag's lowpass is " + kHz(r.hz2) + ", the content ends at " + kHz(r.hz);
    case Kind::SpeechRate:
      return segmentsOf(r) + " have content up to " + kHz(r.hz) +
             ", but at this rate speech codecs such as Speex keep the whole band too";
    case Kind::DecoderDither:
      return "the floor is opusdec's own noise-shaped dither, its curve band by band to the top: decoded from " + r.codec;
    case Kind::ScatteredWalls:
      return std::to_string(r.count) + " segments end in walls at " + kHzRange(r.hz, r.hz2) +
             ", none outweighing the rest: no one encoder's lowpass";
    case Kind::ShallowLowWalls:
      return std::to_string(r.count) + (r.count == 1 ? " segment ends" : " segments end") + " at " +
             kHzRange(r.hz, r.hz2) + ", falling " + printed("%.0f", r.dropDb) +
             " dB at most: encoders at low rates cut deeper; a sampled instrument's own band";
    case Kind::DecoderTrace:
      return r.codec + "'s decoder run backwards: " + std::to_string(r.count) + " of " + std::to_string(r.of) +
             " residuals (" + printed("%.0f", 100.0 * r.count / std::max(r.of, 1)) +
             " %) are values its lossy coder sends, " + printed("%.0f", r.contrast) + " times as many as chance gives";
    case Kind::FrameGrid:
      return "the " + r.codec + " frame grid at offset " + std::to_string(r.offset) + " in " + std::to_string(r.count) +
             " of " + std::to_string(r.of) + " excerpts (" + printed("%.0f", r.contrast) + " times the other offsets)";
  }
  // Reached only for a kind outside the listed cases.
  return "";
}

std::vector<std::string> reasonTexts(const Verdict& verdict) {
  std::vector<std::string> texts;
  for (const VerdictReason& r : verdict.reasons) texts.push_back(reasonText(r));
  return texts;
}

std::string verdictHeadline(const Verdict& verdict) {
  std::string line = verdictName(verdict.kind);
  // A source of kind None gives empty text, and then no parentheses are added.
  const std::string source = sourceText(verdict.source);
  if (!source.empty()) line += " (" + source + ")";
  if (verdict.kind != VerdictClass::Inconclusive) {
    // Confidence is rounded half up to a whole percent: 0.876 gives 87.6 + 0.5, so 88%; an
    // Inconclusive verdict shows none.
    line += ", confidence " + std::to_string(static_cast<int>(verdict.confidence * 100 + 0.5)) + "%";
  }
  return line;
}

}  // namespace sonavue
