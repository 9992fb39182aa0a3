// Formats read through FFmpeg (WavPack, ALAC and AAC in MP4, TTA, Ogg Vorbis,
// Opus, WMA): the codec as the content says it, whatever the extension, and
// the encoder the tags name. The channel limit is the program's, as for the
// other formats; the sample width is left to the decoder.
#include <array>
#include <cstdint>
#include <string>

#include "core/FileInfo.h"
#include "metadata/FfmpegLibrary.h"
#include "metadata/MetadataFailure.h"
#include "metadata/MetadataReaders.h"
#include "platform/ByteFile.h"

namespace sonavue {
namespace {

struct Demuxer {
  const FfmpegLibrary& ffmpeg;
  AVFormatContext* context = nullptr;
  ~Demuxer() { ffmpeg.closeInput(&context); }
};

// "ALAC (Apple Lossless Audio Codec)" is "ALAC"; "AAC" with its profile is "AAC LC".
void describeCodec(const FfmpegLibrary& ffmpeg, const AVCodecParameters& p, ContainerDetails& codec) {
  const AVCodecDescriptor* d = ffmpeg.descriptorGet(p.codec_id);
  if (d == nullptr) {
    codec.codecName = "unknown";
    return;
  }
  std::string name = d->long_name ? d->long_name : d->name;
  if (const auto paren = name.find(" ("); paren != std::string::npos) name.resize(paren);
  if (const char* profile = ffmpeg.profileName(p.codec_id, p.profile)) name += std::string(" ") + profile;
  codec.codecName = name;
  if ((d->props & AV_CODEC_PROP_LOSSLESS) != 0) {
    codec.coding = ContainerDetails::Coding::Lossless;
    // 32-bit words are analysed at their top 24 bits: said, not hidden.
    if (p.bits_per_raw_sample > 24) codec.storedBits = p.bits_per_raw_sample;
  } else if ((d->props & AV_CODEC_PROP_LOSSY) != 0) {
    codec.coding = ContainerDetails::Coding::Lossy;
  }
}

// A tag from the audio stream's metadata (Ogg keeps its comments there) or the container's (MP4 and others).
std::string tagOf(const FfmpegLibrary& ffmpeg, const AVFormatContext& context, const AVStream& stream, const char* key) {
  for (const AVDictionary* tags : {static_cast<const AVDictionary*>(stream.metadata),
                                   static_cast<const AVDictionary*>(context.metadata)}) {
    if (const AVDictionaryEntry* e = ffmpeg.dictGet(tags, key, nullptr, 0); e && e->value && *e->value) return e->value;
  }
  return {};
}

// WavPack's hybrid mode stores a lossy stream in the file and the rest in a
// correction file beside it, which FFmpeg never reads: such a file decodes
// lossy, whatever the codec can be. Its first block's flags say so.
bool wavpackHybrid(ByteFile& file) {
  constexpr std::uint32_t kHybridFlag = 0x8;
  std::array<std::uint8_t, 32> header{};
  file.seek(0);
  file.read(header);
  if (header[0] != 'w' || header[1] != 'v' || header[2] != 'p' || header[3] != 'k') return false;
  const std::uint32_t flags = header[24] | (header[25] << 8) | (header[26] << 16) | (static_cast<std::uint32_t>(header[27]) << 24);
  return (flags & kHybridFlag) != 0;
}

void readContainer(const std::string& path, ByteFile& file, FileInfo& info) {
  const FfmpegLibrary& ffmpeg = ffmpegLibrary();
  if (!ffmpeg.loaded()) refuse(Problem::NoAudioStream);
  ffmpeg.logSetLevel(AV_LOG_QUIET);
  Demuxer demuxer{ffmpeg};
  if (ffmpeg.openInput(&demuxer.context, path.c_str(), nullptr, nullptr) < 0 ||
      ffmpeg.findStreamInfo(demuxer.context, nullptr) < 0) {
    refuse(Problem::NoAudioStream);
  }
  const int index = ffmpeg.findBestStream(demuxer.context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (index < 0) refuse(Problem::NoAudioStream);
  const AVStream& stream = *demuxer.context->streams[index];
  ContainerDetails& codec = info.of<ContainerDetails>();
  if (stream.codecpar->codec_id == AV_CODEC_ID_WAVPACK && wavpackHybrid(file)) {
    codec.codecName = "WavPack hybrid";
    codec.coding = ContainerDetails::Coding::Lossy;
  } else {
    describeCodec(ffmpeg, *stream.codecpar, codec);
  }
  codec.encoder = tagOf(ffmpeg, *demuxer.context, stream, "encoder");
  const auto tag = [&](const char* key) { return tagOf(ffmpeg, *demuxer.context, stream, key); };
  info.tags = Tags{tag("artist"), tag("album"), tag("title"), trackNumber(tag("track"))};
  const int channels = stream.codecpar->ch_layout.nb_channels;
  info.channels = static_cast<std::int16_t>(channels);
  if (channels > 2) refuse(Problem::TooManyChannels, std::to_string(channels));
}

}  // namespace

MaybeFailure getmetaContainer(const std::string& path, FileInfo& info) {
  return runReader(path, [&](ByteFile& file) {
    info.filelength = static_cast<std::int64_t>(file.length());
    readContainer(path, file, info);
  });
}

}  // namespace sonavue
