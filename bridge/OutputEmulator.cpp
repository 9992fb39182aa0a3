/*
 * Supplies the emulated output module and the hooks that input plug-ins call. installOutput fills
 * the process-wide output record and points the plug-in's record at it. After that, the plug-in's
 * Open stores its format, Write and CanWrite pass PCM into the shared ring, and Close closes the
 * ring so that the reader finds the end. The remaining callbacks do nothing or return fixed
 * values.
 */
#include "OutputEmulator.h"

namespace inbridge {
namespace {

char kDescription[] = "Inbridge WAV Output Emulator";
constexpr int kOutputVersion = 16;
constexpr int kOutputId = 33;
constexpr int kLatencyMs = 500;

void outConfig(void*) {}
void outAbout(void*) {}
void outInit() {}
void outQuit() {}

// Records the format the plug-in will write and reports kLatencyMs as the latency; outputopen
// stays 1 until outClose clears it.
int outOpen(int samplerate, int channels, int bits, int bufferms, int prebufferms) {
  OutputFormat& f = output().format;
  f.samplerate = samplerate;
  f.channels = channels;
  f.bitspersample = bits;
  f.bufferms = bufferms;
  f.prebufferms = prebufferms;
  f.outputopen = 1;
  return kLatencyMs;
}

// Closing the ring frees a writer blocked in Write, and lets Read hand out what is left and then
// return 0.
void outClose() {
  output().format.outputopen = 0;
  output().ring.close();
}

// Returns 0 when the block was stored, or dropped because the ring was emptied meanwhile, and 1
// when it was refused. CanWrite reports either a whole slot or nothing, so it allows a write only
// while two slots are free.
int outWrite(char* data, int length) { return output().ring.Write(data, length); }
int outCanWrite() { return output().ring.CanWrite(); }
int outIsPlaying() { return output().ring.IsPlaying(); }
// Pause 1 yields 0 and pause 0 yields 1.
int outPause(int pause) { return 1 - pause; }
void outSetVolume(int) {}
void outSetPan(int) {}
// The plug-in has moved (a seek): what it wrote before is of the old position.
void outFlush(int) { output().ring.Flush(); }
int outGetOutputTime() { return 0; }
int outGetWrittenTime() { return 0; }

void hookSetInfo(int, int, int, int) {}
void hookSAVSAInit(int, int) {}
void hookSAVSADeInit() {}
void hookSAAddPCMData(void*, int, int, int) {}
int hookSAGetMode() { return 1; }
int hookSAAdd(void*, int, int) { return 0; }
void hookVSAAddPCMData(void*, int, int, int) {}
int hookVSAGetMode(int*, int*) { return 0; }
int hookVSAAdd(void*, int) { return 0; }
void hookVSASetInfo(int, int) {}
int hookDspIsActive() { return 0; }
int hookDspDoSamples(short*, int, int, int, int) { return 0; }
void hookEQSet(int, char*, int) {}

}  // namespace

Output& output() {
  static Output instance;
  return instance;
}

void clearOutputModule() { output().module = Out_Module{}; }

void installOutput(In_Module& plugin) {
  Out_Module& m = output().module;
  m.version = kOutputVersion;
  m.description = kDescription;
  m.id = kOutputId;
  m.Config = outConfig;
  m.About = outAbout;
  m.Init = outInit;
  m.Quit = outQuit;
  m.Open = outOpen;
  m.Close = outClose;
  m.Write = outWrite;
  m.CanWrite = outCanWrite;
  m.IsPlaying = outIsPlaying;
  m.Pause = outPause;
  m.SetVolume = outSetVolume;
  m.SetPan = outSetPan;
  m.Flush = outFlush;
  m.GetOutputTime = outGetOutputTime;
  m.GetWrittenTime = outGetWrittenTime;

  plugin.SetInfo = hookSetInfo;
  plugin.SAVSAInit = hookSAVSAInit;
  plugin.SAVSADeInit = hookSAVSADeInit;
  plugin.SAAddPCMData = hookSAAddPCMData;
  plugin.SAGetMode = hookSAGetMode;
  plugin.SAAdd = hookSAAdd;
  plugin.VSAAddPCMData = hookVSAAddPCMData;
  plugin.VSAGetMode = hookVSAGetMode;
  plugin.VSAAdd = hookVSAAdd;
  plugin.VSASetInfo = hookVSASetInfo;
  plugin.dsp_isactive = hookDspIsActive;
  plugin.dsp_dosamples = hookDspDoSamples;
  plugin.EQSet = hookEQSet;
  plugin.outMod = &m;
}

}  // namespace inbridge
