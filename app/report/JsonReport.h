#pragma once
// A file's report as one JSON object (schema 3), and back: the form the tool
// prints with --json and in which its worker processes hand reports over.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "pipeline/FileReport.h"

namespace sonavue {

inline constexpr int kJsonSchema = 3;

nlohmann::json toJson(const FileReport& report);
// One line of JSON, invalid UTF-8 in names replaced rather than thrown on.
std::string jsonLine(const nlohmann::json& value);
// A report read back from toJson's object; nullopt for anything else.
std::optional<FileReport> fromJson(const nlohmann::json& object);

}  // namespace sonavue
