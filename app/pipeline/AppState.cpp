/*
 * Sets up the run-long state and resets its per-file record; clearvals clears the host's display
 * before that record.
 */
#include "pipeline/AppState.h"

#include "pipeline/Host.h"
#include "settings/modReg.h"

namespace sonavue {

AppState::AppState(Registry& reg) : registry(reg), palette(buildPalette()) {}

void resetFileRecord(AppState& state) {
  DecodedAudio& a = state.audio;
  a.samplerate = 0;
  a.channels = 0;
  a.bitspersample = 0;
  a.samplecount = 0;
  a.filelength = 0;
  // A default FileInfo puts the compressor back to nine blanks; the samples vector is not touched
  // here.
  state.info = FileInfo{};
}

void clearvals(AppState& state, Host& host) {
  host.cleardisplay();
  resetFileRecord(state);
}

void loadNumberSettings(AppState& state) {
  state.magdepth = modReg::getsettingnum(state.registry, "magdepth");
  state.cutoffmarker = modReg::getsettingnum(state.registry, "cutoffmarker");
  state.threading = modReg::getsettingnum(state.registry, "threading");
}

}  // namespace sonavue
