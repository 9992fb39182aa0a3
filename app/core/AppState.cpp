/*
 * Resets the per-file record between opens: clearvals empties the host's display first, then the
 * record, and leaves the decoded samples in place.
 */
#include "core/AppState.h"

#include "core/Host.h"

namespace sonavue {

void resetFileRecord(AppState& state) {
  DecodedAudio& a = state.audio;
  a.samplerate = 0;
  a.channels = 0;
  a.bitspersample = 0;
  a.samplecount = 0;
  a.filelength = 0;
  state.info = FileInfo{};
}

void clearvals(AppState& state, Host& host) {
  host.cleardisplay();
  resetFileRecord(state);
}

}  // namespace sonavue
