#pragma once
// Files of a test's own folder, and the failures the code under test returns.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/Failure.h"
#include "support/RecordingProgress.h"
#include "support/TempDir.h"

namespace sonavue::test {

class StateFixture : public ::testing::Test {
 protected:
  TempDir dir;
  RecordingProgress progress;
  std::vector<Failure> errors;

  // Keeps a failure as the front end would show it; true when there was none.
  bool shown(const MaybeFailure& failure) {
    if (failure) errors.push_back(*failure);
    return !failure;
  }

  std::string file(std::string_view name, std::string_view bytes) {
    const auto path = dir / name;
    writeFile(path, bytes);
    return path.string();
  }
  std::string onlyError() const {
    return errors.size() == 1 ? errors[0].title + "|" + errors[0].message : "errors: " + std::to_string(errors.size());
  }
};

}  // namespace sonavue::test
