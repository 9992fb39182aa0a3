/*
 * Turns each Problem into the Failure the front ends show: a title, a message and an icon. Titles
 * are shared by stage through the kOpen, kLoad and kMetadata constants, so every problem of one
 * stage reads alike. A "#" inside a message marks a line break, which expandLineBreaks later turns
 * into the front end's own break. Problems that carry a detail splice it into their text; the
 * others ignore it.
 */
#include "core/Messages.h"

#include <utility>

namespace sonavue {
namespace {

constexpr const char* kOpen = "Failed to open file";
constexpr const char* kLoad = "Failed to load file";
constexpr const char* kMetadata = "Failed to read metadata";
constexpr const char* kPathMissing = "Path does not exist or access denied";

// Every failure built here gets the exclamation icon; SettingsWriteFailed builds its Failure
// directly to get kIconError instead.
Failure failure(const char* title, std::string message) { return Failure{title, std::move(message), kIconExclamation}; }

}  // namespace

Failure describe(Problem problem, std::string_view detail) {
  // Copied once into a std::string because a string_view cannot be joined with + to a string
  // literal, which the detail-carrying cases below need.
  const std::string d(detail);
  switch (problem) {
    case Problem::PathMissing: return failure(kOpen, kPathMissing);
    case Problem::NotRegularFile:
      return failure(kOpen, "Not a regular file#Sonavue reads audio files, not folders, pipes or devices");
    case Problem::WavHeaderIncomplete: return failure(kOpen, "WAV header not complete. Not a vaild WAV");
    case Problem::WavBadRiffType: return failure(kOpen, "Unsupported WAVE format (bad RIFF type)");
    case Problem::WavNotPcm:
      return failure(kOpen, "Unsupported WAVE format. Sonavue only supports uncompressed PCM (windows)");
    case Problem::WavHeaderCut: return failure(kOpen, "Unexpected end of file when reading header. Not a vaild WAV");
    case Problem::WavDataMissing: return failure(kOpen, "Unexpected end of file. Not a vaild WAV");
    case Problem::TooManyChannels:
      // A detail of "3" gives "Sonavue only supports up to 2 channels#The file selected reports 3
      // channels".
      return failure(kLoad, "Sonavue only supports up to 2 channels#The file selected reports " + d + " channels");
    case Problem::UnsupportedBits:
      return failure(kLoad, "Sonavue only supports 16bit and 24bit files#The file selected reports " + d +
                                "bits per sample");
    case Problem::OutOfMemory:
      return failure(kLoad, "Unable to load file due to lack of available memory#"
                            "Sonavue is not yet optimized to handle very large audio files (>10mins)");
    // The detail is the whole message here, so an empty detail leaves only the title.
    case Problem::LoadFailed: return failure(kLoad, d);
    case Problem::MetadataPathMissing: return failure(kMetadata, kPathMissing);
    case Problem::MetadataFailed: return failure(kMetadata, d);
    case Problem::NoFrameSync: return failure(kMetadata, "Could not sync to first header");
    case Problem::NotMpeg1Layer3: return failure(kMetadata, "File is not MPEG 1 Layer 3 (ISO/IEC 11172-3)");
    case Problem::UnsupportedXingFlags:
      return failure(kMetadata, "Unsupported XING flags#Please report this and it will be looked into");
    case Problem::NoStreamInfo: return failure(kMetadata, "Unable to sync to streaminfo header");
    case Problem::ApeNoDescriptor:
      return failure(kLoad, "This file doesn't appear to be a valid APE file (file descriptor missing)");
    case Problem::ApeTooOld:
      return failure(kLoad, "Sonavue only supports APE files newer than version 3.97. The file selected is " + d +
                                "#Support for older format files is coming soon");
    case Problem::ApeNoHeader: return failure(kLoad, "Unable to locate APE header");
    case Problem::NoAudioStream: return failure(kMetadata, "No audio stream found in the file");
    case Problem::NoAudioDecoded:
      return failure(kLoad, "The file holds no audio that the decoder could read#It may be empty, cut short or damaged");
    case Problem::NoPlugins: return failure("Failed to load input plugin", "Unable to load any input plugins from " + d);
    case Problem::PluginRefusedFile:
      return failure(kOpen, "Sonavue could not open the target file, input plugin error. ");
    case Problem::UnsupportedType: return failure(kOpen, "Unsupported file type (" + d + ")");
    case Problem::SaveFailed: return failure("Failed to save spectrogram", "The picture could not be written to " + d);
    case Problem::SettingsWriteFailed:
      // The one failure with the error icon; its text tells the user the program has to close.
      return Failure{"Error saving settings", "Fatal Error writing data to registry (" + d + ")#Sonavue needs to close",
                     kIconError};
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer: the detail
  // is shown under the load title.
  return failure(kLoad, d);
}

// widthMismatch(32, 24) gives "The decoded audio has 32 bits per sample, the file's header
// 24#Sonavue cannot convert it" under "Failed to load file".
Failure widthMismatch(int streamBits, int headerBits) {
  return failure(kLoad, "The decoded audio has " + std::to_string(streamBits) + " bits per sample, the file's header " +
                            std::to_string(headerBits) + "#Sonavue cannot convert it");
}

}  // namespace sonavue
