#pragma once
// The input-module record of the published Winamp plug-in interface (version
// 0x100), declared field for field in the published order, and the name of
// the function every input plug-in exports to hand it out.
#include "winamp/out.h"

#define IN_VER 0x100
#define WINAMP_GET_IN_MODULE "winampGetInModule2"

extern "C" {

struct In_Module {
  int version;  // IN_VER
  char* description;
  void* hMainWindow;   // filled in by the host
  void* hDllInstance;  // filled in by the host
  // "mp3;mp2\0MPEG audio (*.mp3;*.mp2)\0": extension lists and descriptions, ending in an empty string.
  char* FileExtensions;
  int is_seekable;
  int UsesOutputPlug;

  void(WINAMP_CALL* Config)(void* hwndParent);
  void(WINAMP_CALL* About)(void* hwndParent);
  void(WINAMP_CALL* Init)();
  void(WINAMP_CALL* Quit)();
  void(WINAMP_CALL* GetFileInfo)(const char* file, char* title, int* length_in_ms);
  int(WINAMP_CALL* InfoBox)(const char* file, void* hwndParent);
  int(WINAMP_CALL* IsOurFile)(const char* fn);

  int(WINAMP_CALL* Play)(const char* fn);  // 0 on success
  void(WINAMP_CALL* Pause)();
  void(WINAMP_CALL* UnPause)();
  int(WINAMP_CALL* IsPaused)();
  void(WINAMP_CALL* Stop)();

  int(WINAMP_CALL* GetLength)();      // milliseconds
  int(WINAMP_CALL* GetOutputTime)();  // milliseconds
  void(WINAMP_CALL* SetOutputTime)(int time_in_ms);

  void(WINAMP_CALL* SetVolume)(int volume);
  void(WINAMP_CALL* SetPan)(int pan);

  // Hooks filled in by the host.
  void(WINAMP_CALL* SAVSAInit)(int maxlatency_in_ms, int srate);
  void(WINAMP_CALL* SAVSADeInit)();
  void(WINAMP_CALL* SAAddPCMData)(void* PCMData, int nch, int bps, int timestamp);
  int(WINAMP_CALL* SAGetMode)();
  int(WINAMP_CALL* SAAdd)(void* data, int timestamp, int csa);
  void(WINAMP_CALL* VSAAddPCMData)(void* PCMData, int nch, int bps, int timestamp);
  int(WINAMP_CALL* VSAGetMode)(int* specNch, int* waveNch);
  int(WINAMP_CALL* VSAAdd)(void* data, int timestamp);
  void(WINAMP_CALL* VSASetInfo)(int srate, int nch);
  int(WINAMP_CALL* dsp_isactive)();
  int(WINAMP_CALL* dsp_dosamples)(short int* samples, int numsamples, int bps, int nch, int srate);
  void(WINAMP_CALL* EQSet)(int on, char data[10], int preamp);
  void(WINAMP_CALL* SetInfo)(int bitrate, int srate, int stereo, int synched);

  Out_Module* outMod;  // filled in by the host
};

typedef In_Module*(WINAMP_CALL* winampGetInModule2Func)();

}  // extern "C"
