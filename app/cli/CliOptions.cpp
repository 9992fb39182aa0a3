#include "cli/CliOptions.h"

#include <algorithm>
#include "core/Formats.h"
#include "pipeline/OpenPipeline.h"

namespace sonavue {
namespace {

std::optional<std::int16_t> parseSwitch(const std::string& value) {
  if (value == "0") return std::int16_t{0};
  if (value == "1") return std::int16_t{1};
  return std::nullopt;
}

bool supported(const std::filesystem::path& file) {
  return file.has_extension() && formatOf(fileExtension(file.string())) != nullptr;
}

}  // namespace

std::optional<CliOptions> parseCliOptions(const std::vector<std::string>& args, std::string& error) {
  CliOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (a == "--json") {
      options.json = true;
    } else if (a == "--bmp") {
      const auto v = value();
      if (!v || v->empty()) return error = "--bmp needs a path", std::nullopt;
      options.bmp = *v;
    } else if (a == "--threading" || a == "--magdepth") {
      const auto v = value();
      const auto n = v ? parseSwitch(*v) : std::nullopt;
      if (!n) return error = a + " takes 0 or 1", std::nullopt;
      (a == "--threading" ? options.threading : options.magdepth) = n;
    } else if (a == "--") {
      options.files.insert(options.files.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    } else if (a.starts_with("--")) {
      return error = "unknown option " + a, std::nullopt;
    } else {
      options.files.push_back(a);
    }
  }
  if (options.files.empty()) return error = "no FILE given", std::nullopt;
  return options;
}

std::vector<std::string> expandInputs(const std::vector<std::string>& inputs) {
  std::vector<std::string> files;
  for (const std::string& input : inputs) {
    std::error_code ec;
    if (!std::filesystem::is_directory(input, ec)) {
      files.push_back(input);
      continue;
    }
    std::vector<std::string> found;
    for (auto it = std::filesystem::recursive_directory_iterator(
             input, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec) && supported(it->path())) found.push_back(it->path().string());
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}

}  // namespace sonavue
