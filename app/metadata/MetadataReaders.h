#pragma once
// The header readers of the compressed formats. Each fills the file
// information record of its format, reports every failure itself and returns
// false after a failure; fields set before the failure keep their values.
#include <string>

namespace sonavue {

class Host;
struct AppState;

bool getmetaMP3(const std::string& path, AppState& state, Host& host);
bool getmetaFLAC(const std::string& path, AppState& state, Host& host);
bool getmetaAPE(const std::string& path, AppState& state, Host& host);

}  // namespace sonavue
