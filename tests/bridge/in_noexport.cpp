// A library in the plug-in folder that is no input plug-in at all.
extern "C" __attribute__((visibility("default"))) int notAPlugin() { return 42; }
