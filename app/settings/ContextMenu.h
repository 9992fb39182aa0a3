#pragma once
// The "Analyze" verb that lets the file manager open supported files with
// this program: where it lives in the classes root and whether it is there.
#include <cstdint>
#include <string>
#include <string_view>

namespace sonavue {

class Registry;

// <class>\shell\Analyze and its command subkey.
std::string analyzeVerbKey(std::string_view className);
std::string analyzeCommandKey(std::string_view className);

// The supported types are the rows of the table of formats, as ".mp3" and so on.

// 1 when at least one supported type's class has a non-empty Analyze command, else 0.
std::int16_t detectContextMenu(Registry& reg);

// The command that runs this program on a file: "<folder>/sonavue" %1
std::string analyzeCommand(const std::string& programFolder);
// Writes the command for every supported type that has a class; failures are ignored.
void registerContextMenu(Registry& reg, const std::string& command);
// Removes the command and the verb from every supported type that has a class; failures are ignored.
void unregisterContextMenu(Registry& reg);

}  // namespace sonavue
