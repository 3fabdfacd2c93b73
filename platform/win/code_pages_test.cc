// CP1252 <-> UTF-8 at the front end's boundary.
#include "platform/win/code_pages.h"

#include <gtest/gtest.h>

namespace zevo::win {
namespace {

TEST(CodePages, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(utf8_to_cp1252(cp1252_to_utf8(all)), all);
}

TEST(CodePages, KnownCharacters) {
  EXPECT_EQ(cp1252_to_utf8("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(cp1252_to_utf8("\x80"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(utf8_to_cp1252("\xE2\x82\xAC 5"), "\x80 5");
  EXPECT_EQ(utf8_to_cp1252("\xE2\x80\x9Cq\xE2\x80\x9D"), "\x93q\x94");
}

TEST(CodePages, UnmappableAndMalformedInputBecomesReplacement) {
  EXPECT_EQ(utf8_to_cp1252("\xE4\xB8\xAD"), "?");         // no CP1252 code
  EXPECT_EQ(utf8_to_cp1252("\xF0\x9F\x98\x80!"), "?!");   // outside the BMP
  EXPECT_EQ(utf8_to_cp1252("a\xC3"), "a?");               // cut short
  EXPECT_EQ(utf8_to_cp1252("\xFF\xFE"), "??");            // not UTF-8 at all
  EXPECT_EQ(utf8_to_cp1252("\xC3(", '#'), "#(");          // bad continuation
}

}  // namespace
}  // namespace zevo::win
