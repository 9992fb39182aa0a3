/*
 * Readies an AppState before any open: one zero sample as audio, the plug-in folder and bridge
 * library from the program layout, a background-filled picture, the palette, then the stored
 * number settings.
 */
#include "pipeline/StartUp.h"

#include "analysis/modBitmap.h"
#include "core/AppState.h"
#include "core/ProgramLayout.h"
#include "settings/ProgramSettings.h"

namespace sonavue {

void startUp(AppState& state) {
  state.audio.samples.assign(1, 0.0);
  const ProgramLayout layout = programLayout();
  state.pluginpath = layout.pluginFolder.string();
  state.bridgeLibrary = layout.bridgeLibrary.string();
  state.picture = PictureBuffer(kPictureWidth, kPictureHeight, kPictureBackground);
  state.palette = buildPalette();
  loadNumberSettings(state);
}

}  // namespace sonavue
