#pragma once
// Every failure the program reports, turned into its title and message in
// one place.
#include <string>
#include <string_view>

#include "core/Failure.h"

namespace sonavue {

enum class Problem {
  // opening and loading WAV files
  PathMissing,            // detail: nothing
  NotRegularFile,         // a folder, pipe or device named as a file
  WavHeaderIncomplete,
  WavBadRiffType,
  WavNotPcm,
  WavHeaderCut,
  WavDataMissing,
  // any format
  TooManyChannels,        // detail: the channel count
  UnsupportedBits,        // detail: the sample width
  OutOfMemory,
  LoadFailed,             // detail: the failure's own text
  NoAudioDecoded,         // the file opened, but not one sample came out
  // header readers
  MetadataPathMissing,
  MetadataFailed,         // detail: the failure's own text
  NoFrameSync,
  NotMpeg1Layer3,
  UnsupportedXingFlags,
  NoStreamInfo,
  ApeNoDescriptor,
  ApeTooOld,              // detail: the version, e.g. "3.92"
  ApeNoHeader,
  NoAudioStream,          // formats read through FFmpeg
  // the compressed route
  NoPlugins,              // detail: the plug-in folder
  PluginRefusedFile,
  UnsupportedType,        // detail: the extension
  // pictures and settings
  SaveFailed,             // detail: "<path>#<reason>"
  SettingsWriteFailed,    // detail: the failure's own text
};

Failure describe(Problem problem, std::string_view detail = {});
// The decoder delivers samples of another width than the header promised.
Failure widthMismatch(int streamBits, int headerBits);

// Texts of failures raised as exceptions deep inside a reader or the bridge's door.
inline constexpr const char* kBadFilePositionText =
    "Bad file position: the file is too short for the header being read";
inline constexpr const char* kBitOverflowText = "Overflow: a header field holds a number too large for 32 bits";
inline constexpr const char* kDivisionByZeroText = "Division by zero: the input plugin reports a track length of 0";

}  // namespace sonavue
