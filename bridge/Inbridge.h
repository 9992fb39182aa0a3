#pragma once
// The exported interface of libInbridge.so, in ordinal order: how a program
// decodes files through the input plug-ins of a folder.
extern "C" {

int Initialise(void* mainWindow, const char* pluginFolder);  // the number of plug-ins registered
void CleanUp();
int OpenStream(const char* path);         // 1 when a plug-in plays the file
int CloseStream();                        // always 1
int Read(void* destination, int count);   // one block, 0 to 8200 bytes; destination holds 8200
int GetBufferSize();
int GetPluginCount();
int GetTrackTotalTime();    // milliseconds
int GetTrackCurrentTime();  // milliseconds
int Seek(int value, int mode);  // mode 101: percent, 102: milliseconds, other: to 0
int GetPercent();
int GetSampleRate();
int GetChannels();
int GetBytesPerSample();

}  // extern "C"
