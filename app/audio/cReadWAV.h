#pragma once
// The stream decoder: pulls PCM chunk by chunk from an open cWinAmpPlugin into
// the decoded audio (first channel of every frame), growing the sample array
// as it goes, and raises Progress after every chunk so that the window can
// move its bar and the user can stop by closing it. A failure is kept for the
// route to show.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Failure.h"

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
  bool HasError() const { return error_.has_value(); }
  // What went wrong, for the route to show.
  const MaybeFailure& Error() const { return error_; }

 private:
  void decodeChunks(cWinAmpPlugin& plugin);
  void fail(cWinAmpPlugin& plugin, Failure failure);

  AppState& state_;
  Host& host_;
  ProgressEvent progress_;
  MaybeFailure error_;
};

}  // namespace sonavue
