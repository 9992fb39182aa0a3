#pragma once
// What both front ends set up before the first open: no audio yet, where the
// plug-ins and the bridge are, the picture's size, the palette and the number
// settings.
namespace sonavue {

struct AppState;

void startUp(AppState& state);

}  // namespace sonavue
