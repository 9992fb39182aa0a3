#include "direct/DirectDecoders.h"

#include <string>

#include "platform/SharedLibrary.h"

namespace sonavue {

std::unique_ptr<plugins::Decoder> directDecoderFor(const AudioFormat& format, const ProgramLayout& program) {
  if (format.plugin.empty()) return nullptr;
  // Loaded for the process, as the bridge loads FFmpeg's: a plug-in's libraries allocate for it.
  const SharedLibrary plugin(program.pluginFolder / (std::string(format.plugin) + ".so"),
                             SharedLibrary::Lifetime::Process);
  const auto make = plugin.function<plugins::Decoder* (*)()>("sonavueDecoder");
  return std::unique_ptr<plugins::Decoder>(make ? make() : nullptr);
}

bool seeksToTheSample(const AudioFormat& format) { return !format.plugin.empty(); }

}  // namespace sonavue
