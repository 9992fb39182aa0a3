/*
 * parseRegistryText reads REGEDIT4 text into HiveData, keeping only sections under the given root,
 * and formatRegistryText writes HiveData back out as text. HiveData finds keys and values without
 * regard to case. ensure creates a key together with every key above it, and remove refuses a key
 * that still has subkeys. The tests cover CRLF text, escaped strings, the @ default value, hex
 * lines continued with a backslash, hex(n) types, skipping of lines that cannot be read, and exact
 * round trips.
 */
#include "platform/RegistryText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace sonavue {
namespace {

// Sections under any other root are ignored when parsing.
constexpr std::string_view kRoot = "HKEY_CURRENT_USER";

TEST(RegistryText, ReadsTheExportFormat) {
  // The lines end in CRLF. The path escapes its backslashes as \\, and the blob line ends in a
  // backslash and goes on in the indented line after it.
  const HiveData hive = parseRegistryText(
      "REGEDIT4\r\n\r\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\Sonavue]\r\n"
      "\"magdepth\"=dword:00000001\r\n"
      "\"lastpath\"=\"C:\\\\Music\\\\\"\r\n"
      "@=\"default\"\r\n"
      "\"blob\"=hex:01,02,\\\r\n"
      "  03\r\n"
      "\"expand\"=hex(2):41,00\r\n",
      kRoot);
  const std::string key = "software\\sonavue";  // names compare without case
  ASSERT_NE(hive.value(key, "MAGDEPTH"), nullptr);
  EXPECT_EQ(*hive.value(key, "magdepth"), (RegValue{REG_DWORD, std::string("\x01\0\0\0", 4)}));
  EXPECT_EQ(*hive.value(key, "lastpath"), (RegValue{REG_SZ, "C:\\Music\\"}));
  EXPECT_EQ(*hive.value(key, ""), (RegValue{REG_SZ, "default"}));
  EXPECT_EQ(*hive.value(key, "blob"), (RegValue{REG_BINARY, "\x01\x02\x03"}));
  // A hex(2) value keeps its numeric type of 2 and its bytes as given.
  EXPECT_EQ(*hive.value(key, "expand"), (RegValue{2, std::string("A\0", 2)}));
  // The parent key exists as well.
  EXPECT_NE(hive.find("SOFTWARE"), nullptr);
}

TEST(RegistryText, SkipsWhatItCannotReadAndKeepsTheRest) {
  const HiveData hive = parseRegistryText(
      "garbage before any section\n"
      "\"orphan\"=dword:00000001\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n"
      "\"foreign\"=\"x\"\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\Sonavue]\n"
      "\"ok\"=dword:2\n"
      "\"unterminated\"=\"abc\n"
      "\"toolong\"=dword:123456789\n"
      "\"badhex\"=hex:zz\n"
      "\"deleted\"=-\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\Sonavue\n"
      "\"afterbroken\"=dword:3\n"
      "\"also ok\"=\"yes\"\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\Sonavue]\n"
      "\"ok\"=dword:00000004\n"
      "\xff\xfe\x00\x01binary\n",
      kRoot);
  // The orphan line comes before any section and the foreign section has another root, so neither
  // adds a key.
  ASSERT_EQ(hive.keys().size(), 2u);  // SOFTWARE and SOFTWARE\Sonavue
  const HiveKey* key = hive.find("SOFTWARE\\Sonavue");
  ASSERT_NE(key, nullptr);
  // afterbroken and "also ok" follow a header with no closing bracket, so they belong to no
  // section; the other bad lines are dropped as well.
  ASSERT_EQ(key->values.size(), 1u);  // the later "ok" replaced the earlier one
  EXPECT_EQ(key->values[0].value.data, std::string("\x04\0\0\0", 4));
}

TEST(RegistryText, RoundTripsEveryValueExactly) {
  HiveData hive;
  // The values mix quotes, backslashes, a newline, an embedded NUL, a one-byte DWORD, an empty
  // binary default value and UTF-8, so each escape and hex form the writer chooses must read back
  // as the same value.
  hive.set("SOFTWARE\\Sonavue", "lastpath", {REG_SZ, "/home/a \"quoted\" \\ path/"});
  hive.set("SOFTWARE\\Sonavue", "newline", {REG_SZ, "line\nbreak"});
  hive.set("SOFTWARE\\Sonavue", "nul", {REG_SZ, std::string("a\0b", 3)});
  hive.set("SOFTWARE\\Sonavue", "n", {REG_DWORD, std::string("\xff\xff\xff\xff", 4)});
  hive.set("SOFTWARE\\Sonavue", "short", {REG_DWORD, "\x01"});
  hive.set("SOFTWARE\\Sonavue", "", {REG_BINARY, ""});
  hive.set("SOFTWARE\\Sonavue", "utf8", {REG_SZ, "Musik/\xc3\xbc"});
  const std::string text = formatRegistryText(hive, kRoot);
  // The text opens with REGEDIT4 and includes a section for the parent key.
  ASSERT_TRUE(text.starts_with("REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n"));
  const HiveData back = parseRegistryText(text, kRoot);
  for (const HiveEntry& e : hive.find("SOFTWARE\\Sonavue")->values) {
    const RegValue* v = back.value("SOFTWARE\\Sonavue", e.name);
    ASSERT_NE(v, nullptr) << e.name;
    EXPECT_EQ(*v, e.value) << e.name;
  }
}

TEST(RegistryText, KeysWithSubkeysAreNotRemoved) {
  HiveData hive;
  // This creates A and A\B as well as A\B\C.
  hive.ensure("A\\B\\C");
  EXPECT_FALSE(hive.remove("A\\B"));
  // The trailing backslash and the difference in case are both ignored.
  EXPECT_TRUE(hive.remove("a\\b\\c\\"));
  EXPECT_TRUE(hive.remove("A\\B"));
  EXPECT_FALSE(hive.remove("A\\B"));
  // A key that merely shares a prefix is not a subkey.
  hive.ensure("AB");
  // AB is not a subkey of A, so A can be removed once A\B is gone.
  EXPECT_TRUE(hive.remove("A"));
}

}  // namespace
}  // namespace sonavue
