#pragma once
// An application state on a settings file of its own, and a recording Host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "analysis/modBitmap.h"
#include "core/AppState.h"
#include "platform/Registry.h"
#include "platform/RegistryFileHive.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

namespace sonavue::test {

class StateFixture : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<Registry> registry = std::make_unique<HiveRegistry>(
      std::make_unique<EmptyHive>(), std::make_unique<RegistryFileHive>(dir / "settings.reg", "HKEY_CURRENT_USER"));
  AppState state{*registry};
  RecordingHost host;

  StateFixture() {
    state.picture = PictureBuffer(800, 128, rgb(21, 21, 21));
    state.palette = buildPalette();
  }

  // Shows a failure as the open route would; true when there was none.
  bool shown(const MaybeFailure& failure) {
    if (failure) host.showerror(*failure);
    return !failure;
  }

  std::string file(std::string_view name, std::string_view bytes) {
    const auto path = dir / name;
    writeFile(path, bytes);
    return path.string();
  }
  std::string onlyError() const {
    return host.errors.size() == 1 ? host.errors[0].title + "|" + host.errors[0].message : "errors: " +
                                         std::to_string(host.errors.size());
  }
};

}  // namespace sonavue::test
