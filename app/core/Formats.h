#pragma once
// The audio formats the program opens, in one table: the open dialog's
// filter, the file-manager verb, the command-line tool's folder walk, the
// open route and the vitals all read it. A new format is one more row.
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

struct AudioFormat {
  std::string_view extension;  // lower case, without the dot
  Route route;
  HeaderReader reader;
};

// In the order the open dialog lists them.
inline constexpr std::array kAudioFormats = {
    AudioFormat{"mp3", Route::Plugin, HeaderReader::Mp3},
    AudioFormat{"ape", Route::Plugin, HeaderReader::Ape},
    AudioFormat{"flac", Route::Plugin, HeaderReader::Flac},
    AudioFormat{"wav", Route::Wav, HeaderReader::None},
    AudioFormat{"wv", Route::Plugin, HeaderReader::Container},
    AudioFormat{"m4a", Route::Plugin, HeaderReader::Container},
    AudioFormat{"tta", Route::Plugin, HeaderReader::Container},
    AudioFormat{"ogg", Route::Plugin, HeaderReader::Container},
    AudioFormat{"opus", Route::Plugin, HeaderReader::Container},
    AudioFormat{"aac", Route::Plugin, HeaderReader::Container},
    AudioFormat{"wma", Route::Plugin, HeaderReader::Container},
};

// The row of a lower-case extension; null for a format the program does not open.
const AudioFormat* formatOf(std::string_view extension);

// The open dialog's filter: "Supported Types|*.mp3;...|All Files|*.*".
std::string openDialogFilter();

}  // namespace sonavue
