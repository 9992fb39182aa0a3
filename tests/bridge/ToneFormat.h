#pragma once
// The test plug-in's files and PCM: a file named "<rate>-<channels>-<bits>-<bytes>.tone"
// plays <bytes> bytes of a numbered pattern, so that a reader can check that
// every byte arrives once and in order. The pattern depends on the plug-in
// library's file name, so two copies of the plug-in tell themselves apart.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tone {

struct Format {
  int rate = 0;
  int channels = 0;
  int bits = 0;
  std::int64_t bytes = 0;
  int bytesPerSecond() const { return rate * channels * bits / 8; }
  int frameBytes() const { return channels * bits / 8; }
};

inline std::optional<Format> parse(std::string_view path) {
  const auto slash = path.find_last_of('/');
  const std::string name(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
  Format f;
  long long bytes = 0;
  if (std::sscanf(name.c_str(), "%d-%d-%d-%lld.tone", &f.rate, &f.channels, &f.bits, &bytes) != 4) return std::nullopt;
  f.bytes = bytes;
  if (f.rate <= 0 || f.channels <= 0 || (f.bits != 16 && f.bits != 24) || f.bytes < 0) return std::nullopt;
  return f;
}

inline std::uint32_t seedOf(std::string_view libraryFileName) {
  std::uint32_t h = 2166136261u;
  for (const char c : libraryFileName) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

inline std::uint8_t patternByte(std::uint32_t seed, std::int64_t i) {
  return static_cast<std::uint8_t>((i * 131 + (i >> 9) + seed) & 0xFF);
}

}  // namespace tone
