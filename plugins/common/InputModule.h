#pragma once
// A complete input module around a Decoder: the published record, the
// decoding thread that writes into the host's output module, and every
// operation the host calls. One per plug-in library.
#include "plugins/common/Decoder.h"
#include "winamp/in2.h"

namespace plugins {

struct PluginInfo {
  const char* description;
  // The plug-in's name in the program's table of formats: its extensions are those rows'.
  const char* name;
  // What the host's open dialog calls its files ("FLAC Files").
  const char* filesName;
  DecoderFactory makeDecoder;
};

// Fills the plug-in's record once and returns it.
In_Module* inputModule(const PluginInfo& info);

}  // namespace plugins

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
