/*
 * Turns the format-specific header details of a FileInfo into display text. Each public function
 * visits info.details with an Overloaded set of lambdas, one for each of monostate, MP3, FLAC, APE
 * and container details. std::visit needs a handler for every alternative, so a new alternative
 * without one does not compile. codecText and qualityLine are shared helpers that the visitors
 * call.
 */
#include "present/FormatTexts.h"

#include <variant>

namespace sonavue {
namespace {

// Inherits the call operator of every lambda given, so std::visit picks the one whose parameter
// matches the held alternative.
template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// Spelled out for the compilers that do not deduce an aggregate's arguments (clang 14).
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

std::string qualityLine(std::int32_t xingquality) {
  // LAME writes 100 - 10*V for the VBR preset V (plus a fraction for -V n.x).
  if (xingquality <= 0 || xingquality >= 100) return {};
  // Integer division drops any fraction: 78 gives (100 - 78) / 10 = 2, "Quality: V2 (standard)";
  // 95 gives V0.
  const int preset = (100 - xingquality) / 10;
  std::string line = "Quality: V" + std::to_string(preset);
  if (preset == 0) line += " (extreme)";
  if (preset == 2) line += " (standard)";
  if (preset == 4) line += " (medium)";
  return line;
}

std::string codecText(const ContainerDetails& codec) {
  std::string text = codec.codecName;
  if (codec.coding == ContainerDetails::Coding::Lossless) {
    text += " lossless";
    // A depth above 24 is named because analysis runs at 24 bits: 32 gives ", 32-bit analysed at
    // 24". A coding that is neither lossless nor lossy adds no word.
    if (codec.storedBits > 24) text += ", " + std::to_string(codec.storedBits) + "-bit analysed at 24";
  } else if (codec.coding == ContainerDetails::Coding::Lossy) {
    text += " lossy";
  }
  return text;
}

std::string channelModeOf(const FileInfo& info) {
  const Mp3Details* mp3 = info.get<Mp3Details>();
  // Only MP3 details carry a channel mode; every other format gives empty text, so the channels
  // line gets no parenthesis.
  return mp3 ? mp3->channelmode : std::string();
}

std::vector<std::string> formatVitals(const FileInfo& info, const NumericLocale& locale) {
  std::vector<std::string> lines;
  std::visit(Overloaded{
                 [](std::monostate) {},
                 [&](const Mp3Details& mp3) {
                   lines.push_back("Compressor: " + mp3.compressor);
                   // An out-of-range quality yields empty text, and then no line is added.
                   if (auto quality = qualityLine(mp3.xingquality); !quality.empty()) lines.push_back(quality);
                   if (!mp3.origrate.empty()) lines.push_back("Original Sample Rate: " + mp3.origrate);
                   if (mp3.lowpass > 0) {
                     // A decimal point goes after the first two digits: 19500 gives "19.5KHz",
                     // 16000 gives "16.0KHz".
                     const std::string digits = std::to_string(mp3.lowpass);
                     lines.push_back("Lowpass Frequency: " + digits.substr(0, 2) + "." +
                                     (digits.size() > 2 ? digits.substr(2, 1) : "") + "KHz");
                   }
                 },
                 [&](const FlacDetails& flac) { lines.push_back("Compressor: " + flac.vendor); },
                 [&](const ApeDetails& ape) {
                   // apeversion is in thousandths: 3990 becomes 3.99, formatted to two decimals in
                   // the locale.
                   lines.push_back("APE Version: " + formatDigits(ape.apeversion / 1000.0, 2, locale));
                   lines.push_back("Compression Level: " + ape.apelevel);
                 },
                 [&](const ContainerDetails& codec) {
                   lines.push_back("Codec: " + codecText(codec));
                   if (!codec.encoder.empty()) lines.push_back("Encoder: " + codec.encoder);
                 },
             },
             info.details);
  return lines;
}

std::string metadataLine(const FileInfo& info, const AudioFacts& audio) {
  return std::visit(
      Overloaded{
          [](std::monostate) { return std::string(); },
          [&](const Mp3Details& mp3) {
            // Unlike the vitals, this line prints the raw fields, with quality and lowpass as
            // plain integers.
            return "Metadata: " + mp3.channelmode + ", compressor \"" + mp3.compressor + "\", quality " +
                   std::to_string(mp3.xingquality) + ", lowpass " + std::to_string(mp3.lowpass) + ", original rate \"" +
                   mp3.origrate + "\", tag bytes " + std::to_string(info.tagbytes);
          },
          [&](const FlacDetails& flac) {
            // FLAC and APE take channels and bits from the decoded AudioFacts, not from their
            // details.
            return "Metadata: " + std::to_string(audio.channels) + " channels, " + std::to_string(audio.bitspersample) +
                   " bits, vendor \"" + flac.vendor + "\"";
          },
          [&](const ApeDetails& ape) {
            return "Metadata: version " + std::to_string(ape.apeversion) + ", level \"" + ape.apelevel + "\", " +
                   std::to_string(audio.channels) + " channels, " + std::to_string(audio.bitspersample) + " bits";
          },
          [&](const ContainerDetails& codec) {
            return "Metadata: codec \"" + codecText(codec) + "\", encoder \"" + codec.encoder + "\", " +
                   std::to_string(audio.channels) + " channels";
          },
      },
      info.details);
}

std::string encoderName(const FileInfo& info) {
  // APE names no encoder; container formats give their codec text in its place.
  return std::visit(Overloaded{
                        [](std::monostate) { return std::string(); },
                        [](const Mp3Details& mp3) { return mp3.compressor; },
                        [](const FlacDetails& flac) { return flac.vendor; },
                        [](const ApeDetails&) { return std::string(); },
                        [](const ContainerDetails& codec) { return codecText(codec); },
                    },
                    info.details);
}

}  // namespace sonavue
