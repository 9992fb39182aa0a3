#pragma once
// The program's number settings and their copies in the application state.
namespace sonavue {

struct AppState;

// Reads "magdepth", "cutoffmarker", "threading" and "showverdict" into their copies.
void loadNumberSettings(AppState& state);

}  // namespace sonavue
