// libFuzzer target for one header reader and its tags (chosen at build time):
// the bytes become a file in memory, and the reader must report or accept it
// without crashing, hanging or reading out of bounds.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/WavLoader.h"
#include "core/Progress.h"
#include "metadata/MetadataReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("fuzz-input", MFD_CLOEXEC);
  if (fd < 0) return 0;
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
#ifdef SONAVUE_FUZZ_SHOWS_PROGRESS
  sonavue::NoProgress progress;
  static_cast<void>(SONAVUE_FUZZ_READER(path, progress));
#else
  static_cast<void>(sonavue::readHeader(SONAVUE_FUZZ_HEADER, path));
#endif
  ::close(fd);
  return 0;
}
