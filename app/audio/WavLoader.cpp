#include "audio/WavLoader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <string_view>
#include <span>
#include <vector>

#include "audio/SampleConversion.h"
#include "core/Progress.h"
#include "core/Messages.h"
#include "platform/ByteFile.h"
#include "platform/Prefault.h"

namespace sonavue {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 65534;
// The tail that every KSDATAFORMAT_SUBTYPE_* GUID shares after its first two bytes.
constexpr std::array<std::uint8_t, 14> kSubtypeGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// The sample data is read in blocks of this size.
constexpr std::size_t kReadBlockBytes = 1u << 20;
// A streamed file writes this size when it does not know how long its data is.
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;

std::uint32_t le32(const std::uint8_t* p) { return static_cast<std::uint32_t>(BytesToLong(p[0], p[1], p[2], p[3])); }
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(BytesToInt(p[0], p[1])); }

std::string_view fourcc(const std::uint8_t* p) { return std::string_view(reinterpret_cast<const char*>(p), 4); }

struct FmtChunk {
  std::uint16_t tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t samplerate = 0;
  std::uint16_t blockalign = 0;
  std::uint16_t bits = 0;
};

// An extensible header whose sub-format is integer PCM and whose samples fill
// their containers is plain PCM by another name.
bool isPlainPcmExtensible(ByteFile& file, std::uint32_t chunkSize, const FmtChunk& fmt) {
  if (chunkSize < 40) return false;
  std::array<std::uint8_t, 24> ext{};
  file.read(ext);  // cbSize, valid bits, channel mask, sub-format GUID
  const std::uint16_t validBits = le16(&ext[2]);
  return le16(&ext[8]) == kFormatPcm && std::memcmp(&ext[10], kSubtypeGuidTail.data(), kSubtypeGuidTail.size()) == 0 &&
         validBits == fmt.bits;
}


}  // namespace

MaybeFailure readwavheader(ByteFile& file, WavHeader& header) {
  const std::uint64_t length = file.length();
  if (length < 45) return describe(Problem::WavHeaderIncomplete);

  std::array<std::uint8_t, 8> chunk{};
  file.read(chunk);
  if (fourcc(chunk.data()) == "RIFF") {
    std::array<std::uint8_t, 4> type{};
    file.read(type);
    if (fourcc(type.data()) != "WAVE") return describe(Problem::WavBadRiffType);
  }

  bool haveFmt = false;
  FmtChunk fmt;
  bool haveData = false;
  bool sizeLeftOpen = false;
  std::uint64_t dataSize = 0;
  while (true) {
    const std::uint64_t at = file.position();
    file.read(chunk);
    const std::uint32_t size = le32(&chunk[4]);
    if (fourcc(chunk.data()) == "fmt ") {
      std::array<std::uint8_t, 16> f{};
      file.read(f);
      fmt = FmtChunk{le16(&f[0]), le16(&f[2]), le32(&f[4]), le16(&f[12]), le16(&f[14])};
      if (fmt.tag == kFormatExtensible && isPlainPcmExtensible(file, size, fmt)) fmt.tag = kFormatPcm;
      // Samples padded inside wider containers are not plain PCM either.
      const bool packed = fmt.blockalign == fmt.channels * (fmt.bits / 8);
      if (fmt.tag != kFormatPcm || !packed) return describe(Problem::WavNotPcm);
      haveFmt = true;
    } else if (fourcc(chunk.data()) == "data") {
      header.dataposition = at;
      haveData = true;
      sizeLeftOpen = size == kUnknownSize;
      dataSize = sizeLeftOpen ? length : size;
      break;
    }
    // Chunks of odd size are followed by a pad byte.
    std::uint64_t next = at + 8 + size;
    if ((size & 1) != 0 && next < length) ++next;
    if (next > length) return describe(Problem::WavHeaderCut);
    file.seek(next);
    if (file.atEnd()) break;
  }
  if (!haveData || header.dataposition >= length || file.atEnd()) {
    return describe(Problem::WavDataMissing);
  }
  // A header without a usable format would otherwise be divided by.
  if (!haveFmt || fmt.channels == 0 || fmt.bits == 0 || fmt.samplerate == 0) return describe(Problem::WavNotPcm);

  header.channels = static_cast<std::int16_t>(fmt.channels);
  header.bitspersample = static_cast<std::int16_t>(fmt.bits);
  header.samplerate = static_cast<std::int32_t>(std::min<std::uint32_t>(fmt.samplerate, INT32_MAX));
  if (fmt.channels > 2) return describe(Problem::TooManyChannels, std::to_string(fmt.channels));
  if (fmt.bits != 16 && fmt.bits != 24) return describe(Problem::UnsupportedBits, std::to_string(fmt.bits));
  // Whole frames that the file really holds: a size that claims more loads what is there.
  const std::uint64_t available = std::min<std::uint64_t>(dataSize, length - file.position());
  const std::uint64_t frameBytes = fmt.channels * (fmt.bits / 8u);
  header.frames = static_cast<std::int64_t>(available / frameBytes);
  header.partialFrame = available % frameBytes != 0;
  header.statedFrames = sizeLeftOpen ? 0 : static_cast<std::int64_t>(dataSize / frameBytes);
  return std::nullopt;
}

LoadResult loadWav(const std::string& path, Progress& progress, ChannelsKept kept) {
  LoadResult result;
  DecodedAudio& audio = result.audio;
  ByteFile file;
  if (!pathExists(path) || !file.open(path)) {
    result.failure = describe(Problem::PathMissing);
    return result;
  }
  audio.filelength = static_cast<std::int64_t>(file.length());

  WavHeader header;
  if (auto failure = readwavheader(file, header)) {
    result.failure = std::move(failure);
    return result;
  }

  try {
    audio.channels = header.channels;
    audio.bitspersample = header.bitspersample;
    audio.samplerate = header.samplerate;
    audio.samplecount = 0;
    const auto frames = static_cast<std::size_t>(header.frames);
    // The whole track at once, not zero-filled: every element is written below.
    audio.samples = Samples(header.bitspersample);
    audio.samples.resize(frames + 1);
    const bool second = kept == ChannelsKept::FirstTwo && header.channels == 2;
    if (second) {
      audio.second = Samples(header.bitspersample);
      audio.second.resize(frames + 1);
    }

    progress.status("Loading WAV file...");

    const auto channels = static_cast<std::size_t>(header.channels);
    const auto bytesPerSample = static_cast<std::size_t>(header.bitspersample / 8);
    const std::size_t frameBytes = channels * bytesPerSample;
    // Progress counts array elements: sample values for 16 bits, bytes for 24 bits.
    const std::size_t elementsPerFrame = bytesPerSample == 2 ? channels : frameBytes;
    const double elementsTotal = static_cast<double>(frames * elementsPerFrame);
    std::size_t threshold = 0;
    const auto progressAt = [&](std::size_t i) {
      if (i < threshold) return;
      progress.value(static_cast<int>(std::nearbyint((static_cast<double>(i) + 1) / elementsTotal * 100)));
      threshold += 1000;
    };
    // Read and converted a block at a time: the file's bytes are never all in memory.
    const std::size_t blockFrames = std::max<std::size_t>(1, kReadBlockBytes / frameBytes);
    std::vector<std::uint8_t> block(blockFrames * frameBytes);
    const Prefault prefault(audio.samples.data(), audio.samples.bytes());
    const auto convert = [&](auto* out, auto* out2, auto sample) {
      for (std::size_t done = 0; done < frames;) {
        if (progress.cancelled()) {
          result.cancelled = true;
          return;
        }
        const std::size_t n = std::min(blockFrames, frames - done);
        file.read(std::span(block.data(), n * frameBytes));
        for (std::size_t f = 0; f < n; ++f) {
          progressAt((done + f) * elementsPerFrame);
          out[done + f] = sample(block.data() + f * frameBytes);
          if (out2) out2[done + f] = sample(block.data() + f * frameBytes + bytesPerSample);
        }
        done += n;
        progress.decoded(audio, static_cast<std::int64_t>(done), static_cast<std::int64_t>(frames));
      }
    };
    if (bytesPerSample == 2) {
      convert(audio.samples.data16(), second ? audio.second.data16() : nullptr, sample16);
    } else {
      convert(audio.samples.data24(), second ? audio.second.data24() : nullptr, sample24);
    }
    audio.samples.set(frames, 0);
    if (second) audio.second.set(frames, 0);
    progress.status("Finished");
  } catch (const std::bad_alloc&) {
    audio.samples.reset();
    audio.second = Samples(16);
    result.failure = describe(Problem::OutOfMemory);
  } catch (const std::exception& failure) {
    audio.samples.reset();
    result.failure = describe(Problem::LoadFailed, failure.what());
  }
  return result;
}

}  // namespace sonavue
