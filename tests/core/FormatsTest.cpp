/*
 * Checks the format table through the open-dialog filter it yields and through formatOf, which
 * maps a lower-case extension to its header reader and route and gives null for unknown,
 * upper-case or empty extensions.
 */
#include "core/Formats.h"

#include <gtest/gtest.h>

namespace sonavue {
namespace {

TEST(Formats, TheTableGivesTheDialogFilterAndTheRoutes) {
  EXPECT_EQ(openDialogFilter(),
            "Supported Types|*.mp3;*.ape;*.flac;*.wav;*.wv;*.m4a;*.tta;*.ogg;*.opus;*.aac;*.wma|All Files|*.*");
  EXPECT_EQ(formatOf("opus")->reader, HeaderReader::Container);
  ASSERT_TRUE(formatOf("wav"));
  EXPECT_EQ(formatOf("wav")->route, Route::Wav);
  EXPECT_EQ(formatOf("flac")->reader, HeaderReader::Flac);
  EXPECT_EQ(formatOf("mp3")->route, Route::Plugin);
  EXPECT_EQ(formatOf("MP3"), nullptr);  // callers fold the case first
  EXPECT_EQ(formatOf("txt"), nullptr);
  EXPECT_EQ(formatOf(""), nullptr);
}

}  // namespace
}  // namespace sonavue
