/*
 * Copies five number settings from the registry into the AppState fields of the same names, one
 * getsettingnum call each.
 */
#include "settings/ProgramSettings.h"

#include "core/AppState.h"
#include "settings/modReg.h"

namespace sonavue {

void loadNumberSettings(AppState& state) {
  state.magdepth = modReg::getsettingnum(state.registry, "magdepth");
  state.cutoffmarker = modReg::getsettingnum(state.registry, "cutoffmarker");
  state.threading = modReg::getsettingnum(state.registry, "threading");
  state.showverdict = modReg::getsettingnum(state.registry, "showverdict");
  state.logfrequency = modReg::getsettingnum(state.registry, "logfrequency");
}

}  // namespace sonavue
