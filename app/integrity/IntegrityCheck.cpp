#include "integrity/IntegrityCheck.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "audio/WavLoader.h"
#include "platform/ByteFile.h"
#include "direct/DirectDecoders.h"

namespace sonavue {
namespace {

using Kind = IntegrityFinding::Kind;

constexpr std::size_t kChunkFrames = 1 << 16;

// How far the decoded length may stray from the stated one before it is
// damage: FLAC and MP3's Info tag state it to the sample; a container's
// duration is rounded to its time base, and lossy codecs trim their priming.
std::int64_t lengthTolerance(HeaderReader reader, std::int64_t stated) {
  if (reader == HeaderReader::Flac || reader == HeaderReader::Mp3) return 0;
  return std::max<std::int64_t>(4096, stated / 200);
}

void compareLengths(Integrity& integrity, std::int64_t decoded, std::int64_t stated, std::int64_t tolerance) {
  if (stated <= 0) return;
  if (decoded + tolerance < stated) {
    integrity.findings.push_back({Kind::ShorterThanStated, 0, -1, decoded, stated});
  } else if (decoded > stated + tolerance) {
    integrity.findings.push_back({Kind::LongerThanStated, 0, -1, decoded, stated});
  }
}

Integrity checkWav(const std::string& path) {
  Integrity integrity;
  ByteFile file;
  WavHeader header;
  if (!file.open(path) || readwavheader(file, header)) {
    integrity.findings.push_back({Kind::Unreadable});
    return integrity;
  }
  integrity.samplerate = header.samplerate;
  compareLengths(integrity, header.frames, header.statedFrames, 0);
  if (header.partialFrame) integrity.findings.push_back({Kind::PartialLastFrame});
  return integrity;
}

}  // namespace

Integrity checkIntegrity(const std::string& path, const AudioFormat& format, const ProgramLayout& program) {
  if (format.route == Route::Wav) return checkWav(path);
  Integrity integrity;
  const std::unique_ptr<plugins::Decoder> decoder = directDecoderFor(format, program);
  if (decoder) decoder->checkChecksum();
  if (!decoder || !decoder->open(path)) {
    integrity.findings.push_back({Kind::Unreadable});
    return integrity;
  }
  const plugins::PcmFormat pcm = decoder->format();
  integrity.samplerate = pcm.rate;
  // Whole frames a read: the decoders hand out no more than they are asked for.
  std::vector<std::uint8_t> chunk(kChunkFrames * static_cast<std::size_t>(pcm.frameBytes()));
  std::int64_t decoded = 0;
  for (std::size_t got; (got = decoder->read(chunk.data(), chunk.size())) > 0;) {
    decoded += static_cast<std::int64_t>(got) / pcm.frameBytes();
  }
  const plugins::DecodeHealth health = decoder->health();
  using Checksum = plugins::DecodeHealth::Checksum;
  integrity.checksum = health.checksum == Checksum::Matches   ? Integrity::Checksum::Matches
                       : health.checksum == Checksum::Differs ? Integrity::Checksum::Differs
                                                              : Integrity::Checksum::None;
  if (health.errors > 0) integrity.findings.push_back({Kind::DecodeErrors, health.errors, health.firstErrorFrame});
  compareLengths(integrity, decoded, health.statedFrames, lengthTolerance(format.reader, health.statedFrames));
  if (integrity.checksum == Integrity::Checksum::Differs) integrity.findings.push_back({Kind::ChecksumDiffers});
  return integrity;
}

}  // namespace sonavue
