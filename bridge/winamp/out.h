#pragma once
// The output-module record of the published Winamp plug-in interface
// (version 0x10), declared field for field in the published order. Window and
// instance handles are plain pointers here.
#ifdef _WIN32
#define WINAMP_CALL __cdecl
#else
#define WINAMP_CALL
#endif

extern "C" {

struct Out_Module {
  int version;  // 0x10
  char* description;
  int id;
  void* hMainWindow;
  void* hDllInstance;

  void(WINAMP_CALL* Config)(void* hwndParent);
  void(WINAMP_CALL* About)(void* hwndParent);
  void(WINAMP_CALL* Init)();
  void(WINAMP_CALL* Quit)();

  // Returns the latency in milliseconds, or < 0 on failure.
  int(WINAMP_CALL* Open)(int samplerate, int numchannels, int bitspersamp, int bufferlenms, int prebufferms);
  void(WINAMP_CALL* Close)();
  // 0 when written, 1 when not.
  int(WINAMP_CALL* Write)(char* buf, int len);
  // Bytes that can be written without blocking.
  int(WINAMP_CALL* CanWrite)();
  int(WINAMP_CALL* IsPlaying)();
  int(WINAMP_CALL* Pause)(int pause);
  void(WINAMP_CALL* SetVolume)(int volume);
  void(WINAMP_CALL* SetPan)(int pan);
  void(WINAMP_CALL* Flush)(int t);
  int(WINAMP_CALL* GetOutputTime)();
  int(WINAMP_CALL* GetWrittenTime)();
};

}  // extern "C"
