#pragma once
// The program's number settings and their copies in the application state.
namespace sonavue {

struct AppState;

// Reads "magdepth", "cutoffmarker" and "threading" into their copies.
void loadNumberSettings(AppState& state);

}  // namespace sonavue
