/*
 * Maps a measured lowpass cutoff to a bitrate class by fixed thresholds, and gives the lowest
 * cutoff a codec's encoder leaves at a bitrate.
 */
#include "verdict/CodecSignatures.h"

namespace sonavue {

LowpassClass lowpassClassOf(double cutoffHz) {
  if (cutoffHz < 11500) return LowpassClass::Below64;
  if (cutoffHz < 15800) return LowpassClass::Around96To112;
  // A cutoff of 16000 Hz falls between 15800 and 17200 and so gives Around128.
  if (cutoffHz < 17200) return LowpassClass::Around128;
  if (cutoffHz < 18600) return LowpassClass::Around160;
  if (cutoffHz < 19400) return LowpassClass::Around192;
  return LowpassClass::HighRate;
}

double expectedCutoffHz(std::string_view codec, double kbps) {
  if (codec == "MP3") return kbps >= 256 ? 19000 : kbps >= 192 ? 18000 : kbps >= 160 ? 17000 : kbps >= 128 ? 16000 : 0;
  if (codec == "Opus") return kbps >= 64 ? 19500 : 0;
  // Every codec other than MP3 and Opus takes this line.
  return kbps >= 192 ? 17500 : kbps >= 128 ? 15500 : 0;
}

}  // namespace sonavue
