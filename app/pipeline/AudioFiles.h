#pragma once
// Folders as the audio files below them: the command-line tool's batch, a
// folder handed to the window and the collection view all walk them this way.
#include <string>
#include <vector>

namespace sonavue {

// Every file with a supported extension below `folder`, in name order.
std::vector<std::string> audioFilesIn(const std::string& folder);

struct ExpandedInputs {
  std::vector<std::string> files;
  std::vector<std::string> foldersWithoutAudio;  // folders named that hold no audio file
};
// The files of `inputs`, each folder replaced by the audio files below it.
ExpandedInputs expandInputs(const std::vector<std::string>& inputs);

}  // namespace sonavue
