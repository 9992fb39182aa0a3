#pragma once
// The command line of sonavue-cli.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sonavue {

struct CliOptions {
  bool json = false;
  std::optional<std::filesystem::path> bmp;
  std::optional<std::int16_t> threading;
  std::optional<std::int16_t> magdepth;
  std::vector<std::string> files;
};

// nullopt with `error` set on a usage error.
std::optional<CliOptions> parseCliOptions(const std::vector<std::string>& args, std::string& error);

// The files to analyse: a folder stands for every file with a supported
// extension below it, in name order.
std::vector<std::string> expandInputs(const std::vector<std::string>& inputs);

}  // namespace sonavue
