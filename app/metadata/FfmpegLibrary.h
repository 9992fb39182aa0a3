#pragma once
// FFmpeg's demuxer and codec tables, loaded the first time a container file is
// read: linking them would cost every start of the program some 60 ms of
// symbol binding (they pull in a hundred codec libraries), also when it opens
// WAV, MP3, FLAC and APE files only.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace sonavue {

struct FfmpegLibrary {
  decltype(&av_log_set_level) logSetLevel = nullptr;
  decltype(&avformat_open_input) openInput = nullptr;
  decltype(&avformat_find_stream_info) findStreamInfo = nullptr;
  decltype(&av_find_best_stream) findBestStream = nullptr;
  decltype(&avformat_close_input) closeInput = nullptr;
  decltype(&avcodec_descriptor_get) descriptorGet = nullptr;
  decltype(&avcodec_profile_name) profileName = nullptr;
  decltype(&av_dict_get) dictGet = nullptr;

  bool loaded() const { return closeInput != nullptr; }
};

// The libraries of the versions the program was built against, loaded once
// for the life of the process; every member null where they cannot be loaded.
const FfmpegLibrary& ffmpegLibrary();

}  // namespace sonavue
