/*
 * Tests the modReg functions over a HiveRegistry built from an EmptyHive and a RegistryFileHive
 * kept in settings.reg. storeRaw writes raw typed bytes straight into the file hive, bypassing
 * modReg, so the tests can check how odd stored values decode. The cases cover absent versus empty
 * values, values of the wrong type or size, NUL handling in texts, the sign-extended 16-bit number
 * rule, the empty classes root, and exceptions thrown by a registry.
 */
#include "settings/modReg.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/RegistryFileHive.h"
#include "support/TempDir.h"

namespace sonavue {
namespace {

using namespace modReg;

class ModRegTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Non-owning pointer into the hive that reg owns; it stays valid as long as reg does.
  RegistryFileHive* hkcu = nullptr;
  // hkcu is declared before reg, so its nullptr initialiser runs first and the assignment inside
  // this lambda is not overwritten.
  std::unique_ptr<Registry> reg = [this] {
    auto hive = std::make_unique<RegistryFileHive>(dir / "settings.reg", "HKEY_CURRENT_USER");
    hkcu = hive.get();
    return std::make_unique<HiveRegistry>(std::make_unique<EmptyHive>(), std::move(hive));
  }();
  void storeRaw(std::string_view name, RegValue value) {
    ASSERT_EQ(hkcu->setValue(kSettingsKey, name, value), RegResult::Success);
  }
};

TEST_F(ModRegTest, EmptyStoreReadsAsNothingAndZero) {
  // regreadstr reports absence as nullopt, while the getsetting functions fall back to "" and 0.
  EXPECT_EQ(regreadstr(*reg, RootKey::CurrentUser, kSettingsKey, "lastpath"), std::nullopt);
  EXPECT_EQ(getsettingstr(*reg, "lastpath"), "");
  EXPECT_EQ(getsettingnum(*reg, "magdepth"), 0);
  // An empty text is something, distinct from nothing.
  storeRaw("lastpath", {REG_SZ, ""});
  EXPECT_EQ(regreadstr(*reg, RootKey::CurrentUser, kSettingsKey, "lastpath"), std::optional<std::string>(""));
}

TEST_F(ModRegTest, ValuesOfTheWrongTypeReadAsNothing) {
  storeRaw("magdepth", {REG_SZ, "1"});
  // Four little-endian bytes of type REG_DWORD under a name read as text give "".
  storeRaw("lastpath", {REG_DWORD, std::string("\x01\0\0\0", 4)});
  // Five bytes do not fit a dword, so the number reads as 0.
  storeRaw("threading", {REG_DWORD, std::string("\x01\0\0\0\0", 5)});  // does not fit four bytes
  EXPECT_EQ(getsettingnum(*reg, "magdepth"), 0);
  EXPECT_EQ(getsettingstr(*reg, "lastpath"), "");
  EXPECT_EQ(getsettingnum(*reg, "threading"), 0);
}

TEST_F(ModRegTest, TextsReadUpToTheirFirstNulAndAreStoredWithoutOne) {
  // Twelve bytes: "/music/", a NUL, then "junk", which the read drops.
  storeRaw("a", {REG_SZ, std::string("/music/\0junk", 12)});
  storeRaw("b", {REG_SZ, "/music/"});
  EXPECT_EQ(getsettingstr(*reg, "a"), "/music/");
  EXPECT_EQ(getsettingstr(*reg, "b"), "/music/");

  EXPECT_EQ(savesettingstr(*reg, "lastpath", "/home/u/Musik \xc3\xbc/"), std::nullopt);
  RegValue raw;
  ASSERT_EQ(hkcu->queryValue(kSettingsKey, "lastpath", raw), RegResult::Success);
  // The stored value has no trailing NUL, and the UTF-8 bytes are kept as given.
  EXPECT_EQ(raw, (RegValue{REG_SZ, "/home/u/Musik \xc3\xbc/"}));
}

TEST_F(ModRegTest, NumbersAreSignExtendedSixteenBitValues) {
  EXPECT_EQ(savesettingnum(*reg, "cutoffmarker", -2), std::nullopt);
  RegValue raw;
  ASSERT_EQ(hkcu->queryValue(kSettingsKey, "cutoffmarker", raw), RegResult::Success);
  // -2 is written as a 32-bit little-endian dword, fe ff ff ff.
  EXPECT_EQ(raw, (RegValue{REG_DWORD, "\xfe\xff\xff\xff"}));
  EXPECT_EQ(regreaddword(*reg, RootKey::CurrentUser, kSettingsKey, "cutoffmarker"), -2);
  EXPECT_EQ(getsettingnum(*reg, "cutoffmarker"), -2);

  EXPECT_EQ(savesettingnum(*reg, "magdepth", 1), std::nullopt);
  EXPECT_EQ(getsettingnum(*reg, "magdepth"), 1);
  // Never written by the program: a number beyond 16 bits reads as unreadable.
  storeRaw("threading", {REG_DWORD, std::string("\x00\x00\x01\x00", 4)});
  EXPECT_EQ(getsettingnum(*reg, "threading"), 0);
}

TEST_F(ModRegTest, TheClassesRootIsEmptyForNow) {
  // The result is not checked; the read below shows nothing was stored.
  regwritestr(*reg, RootKey::ClassesRoot, ".mp3", "", "audio/mpeg");  // refused, silently
  EXPECT_EQ(regreadstr(*reg, RootKey::ClassesRoot, ".mp3", ""), std::nullopt);
}

// A registry whose writes fail at run time, the way an exhausted memory would.
class ThrowingRegistry final : public Registry {
 public:
  // openKey and createKey do not throw; only value reads and writes do.
  RegResult openKey(RootKey, std::string_view) override { return RegResult::NotFound; }
  RegResult queryValue(RootKey, std::string_view, std::string_view, RegValue&) override { throw std::bad_alloc(); }
  RegResult createKey(RootKey, std::string_view) override { return RegResult::Success; }
  RegResult setValue(RootKey, std::string_view, std::string_view, const RegValue&) override {
    throw std::runtime_error("out of space");
  }
  RegResult deleteKey(RootKey, std::string_view) override { return RegResult::Success; }
};

TEST(ModRegFatal, AFailingWriteComesBackWithTheErrorIcon) {
  ThrowingRegistry reg;
  // The exception's text appears in parentheses inside the failure message.
  EXPECT_EQ(savesettingnum(reg, "magdepth", 1),
            (Failure{"Error saving settings",
                     "Fatal Error writing data to registry (out of space)#Sonavue needs to close", kIconError}));
  EXPECT_EQ(savesettingstr(reg, "lastpath", "/x/")->icon, kIconError);
}

TEST(ModRegFatal, AFailingReadGivesTheDefault) {
  ThrowingRegistry reg;
  // queryValue throws bad_alloc here, yet the reads still give their defaults.
  EXPECT_EQ(getsettingnum(reg, "magdepth"), 0);
  EXPECT_EQ(getsettingstr(reg, "lastpath"), "");
}

}  // namespace
}  // namespace sonavue
