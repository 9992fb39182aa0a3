#pragma once
// The header readers of the compressed formats. Each fills the file
// information record of its format and returns what went wrong, if anything;
// fields set before a failure keep their values.
#include <string>

#include "core/Failure.h"

namespace sonavue {

struct AppState;

MaybeFailure getmetaMP3(const std::string& path, AppState& state);
MaybeFailure getmetaFLAC(const std::string& path, AppState& state);
MaybeFailure getmetaAPE(const std::string& path, AppState& state);
MaybeFailure getmetaContainer(const std::string& path, AppState& state);

}  // namespace sonavue
