#pragma once
// The audio formats the program opens, in one table: the open dialog's
// filter, the file-manager verb, the command-line tool's folder walk, the
// open route, the input plug-ins' extension lists and the verdict all read it.
#include <array>
#include <string>
#include <string_view>

namespace sonavue {

// How a file's samples are read.
enum class Route {
  Wav,     // the WAV loader
  Plugin,  // decoded through an input plug-in
};

// Which header reader fills the file information record first. Container:
// the codec and the encoder as FFmpeg reads them; the sample width is the decoder's.
enum class HeaderReader { None, Mp3, Flac, Ape, Container };

// Whether a format's audio went through a lossy coder.
enum class Coding {
  Lossless,
  Lossy,
  Either,  // the codec inside says (formats read through FFmpeg)
};

// One row per format: all the program knows of it.
struct AudioFormat {
  std::string_view extension;  // lower case, without the dot
  Route route;
  HeaderReader reader;
  std::string_view plugin;     // the input plug-in that decodes it (the WAV loader: none)
  Coding coding;
  std::string_view codec;      // the codec's name where the format names it ("MP3")
};

// In the order the open dialog lists them. A format FFmpeg decodes is one more
// Container row: its plug-in takes the extension from here.
inline constexpr std::array kAudioFormats = {
    AudioFormat{"mp3", Route::Plugin, HeaderReader::Mp3, "in_mp3", Coding::Lossy, "MP3"},
    AudioFormat{"ape", Route::Plugin, HeaderReader::Ape, "in_ape", Coding::Lossless, "APE"},
    AudioFormat{"flac", Route::Plugin, HeaderReader::Flac, "in_flac", Coding::Lossless, "FLAC"},
    AudioFormat{"wav", Route::Wav, HeaderReader::None, "", Coding::Lossless, "PCM"},
    AudioFormat{"wv", Route::Plugin, HeaderReader::Container, "in_ffmpeg", Coding::Either, ""},
    AudioFormat{"m4a", Route::Plugin, HeaderReader::Container, "in_ffmpeg", Coding::Either, ""},
    AudioFormat{"tta", Route::Plugin, HeaderReader::Container, "in_ffmpeg", Coding::Either, ""},
    AudioFormat{"ogg", Route::Plugin, HeaderReader::Container, "in_ffmpeg", Coding::Either, ""},
    AudioFormat{"opus", Route::Plugin, HeaderReader::Container, "in_ffmpeg", Coding::Either, ""},
    AudioFormat{"aac", Route::Plugin, HeaderReader::Container, "in_ffmpeg", Coding::Either, ""},
    AudioFormat{"wma", Route::Plugin, HeaderReader::Container, "in_ffmpeg", Coding::Either, ""},
};

// The extensions a plug-in decodes, "ext;ext" (header-only: the plug-ins read it too).
inline std::string pluginExtensions(std::string_view plugin) {
  std::string list;
  for (const AudioFormat& format : kAudioFormats) {
    if (format.plugin != plugin) continue;
    if (!list.empty()) list += ';';
    list += format.extension;
  }
  return list;
}

// The row of a lower-case extension; null for a format the program does not open.
const AudioFormat* formatOf(std::string_view extension);

// The open dialog's filter: "Supported Types|*.mp3;...|All Files|*.*".
std::string openDialogFilter();

}  // namespace sonavue
