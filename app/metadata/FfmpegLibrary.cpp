/*
 * Loads the avutil, avcodec and avformat shared libraries by the major versions the program was
 * compiled against. It resolves the eight entry points the container reader calls into one
 * FfmpegLibrary table, built once per process.
 */
#include "metadata/FfmpegLibrary.h"

#include <string>

#include "platform/SharedLibrary.h"

namespace sonavue {
namespace {

// For example, avformat with major 60 gives "libavformat.so.60".
std::string soname(const char* name, int major) { return "lib" + std::string(name) + ".so." + std::to_string(major); }

struct Loaded {
  SharedLibrary util{soname("avutil", LIBAVUTIL_VERSION_MAJOR), SharedLibrary::Lifetime::Process};
  SharedLibrary codec{soname("avcodec", LIBAVCODEC_VERSION_MAJOR), SharedLibrary::Lifetime::Process};
  SharedLibrary format{soname("avformat", LIBAVFORMAT_VERSION_MAJOR), SharedLibrary::Lifetime::Process};
  FfmpegLibrary calls;

  Loaded() {
    // If any library fails to load, `calls` keeps its null members and loaded() reports false.
    if (!util.loaded() || !codec.loaded() || !format.loaded()) return;
    FfmpegLibrary c;
    c.logSetLevel = util.function<decltype(c.logSetLevel)>("av_log_set_level");
    c.dictGet = util.function<decltype(c.dictGet)>("av_dict_get");
    c.descriptorGet = codec.function<decltype(c.descriptorGet)>("avcodec_descriptor_get");
    c.profileName = codec.function<decltype(c.profileName)>("avcodec_profile_name");
    c.openInput = format.function<decltype(c.openInput)>("avformat_open_input");
    c.findStreamInfo = format.function<decltype(c.findStreamInfo)>("avformat_find_stream_info");
    c.findBestStream = format.function<decltype(c.findBestStream)>("av_find_best_stream");
    c.closeInput = format.function<decltype(c.closeInput)>("avformat_close_input");
    const bool all = c.logSetLevel && c.dictGet && c.descriptorGet && c.profileName && c.openInput &&
                     c.findStreamInfo && c.findBestStream && c.closeInput;
    // Copied only when all eight symbols resolve, so a true loaded(), which tests closeInput
    // alone, means every member is set.
    if (all) calls = c;
  }
};

}  // namespace

const FfmpegLibrary& ffmpegLibrary() {
  // Loaded on first use and never changed after: the libraries stay for the process.
  static const Loaded loaded;
  return loaded.calls;
}

}  // namespace sonavue
