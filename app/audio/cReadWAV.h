#pragma once
// The stream decoder: pulls PCM chunk by chunk from an open cWinAmpPlugin into
// the decoded audio (first channel of every frame), growing the sample array
// as it goes, and raises Progress after every chunk so that the window can
// move its bar and the user can stop by closing it.
#include <cstdint>
#include <functional>
#include <string>

namespace sonavue {

class Host;
class cWinAmpPlugin;
struct AppState;

class cReadWAV {
 public:
  // The Progress event: percent done, and the cancel flag by reference.
  using ProgressEvent = std::function<void(std::int32_t lPercentDone, bool& bCancel)>;

  static constexpr std::size_t kGrowth = 2000000;

  cReadWAV(AppState& state, Host& host, ProgressEvent progress);

  void Decode(cWinAmpPlugin& plugin);
  bool HasError() const { return hasError_; }

 private:
  void decodeChunks(cWinAmpPlugin& plugin);
  void fail(cWinAmpPlugin& plugin, const std::string& message);

  AppState& state_;
  Host& host_;
  ProgressEvent progress_;
  bool hasError_ = false;
};

}  // namespace sonavue
