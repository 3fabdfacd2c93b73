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

TEST(CodePages, UnmappableCharactersBecomeTheReplacement) {
  EXPECT_EQ(utf8_to_cp1252("\xE4\xB8\xAD"), "?");         // no CP1252 code
  EXPECT_EQ(utf8_to_cp1252("\xF0\x9F\x98\x80!"), "?!");   // outside the BMP
  EXPECT_EQ(utf8_to_cp1252("\xE4\xB8\xAD", '#'), "#");
}

// Bytes that are no UTF-8 are the code page's own bytes: a file written in
// the code page, or a binary field in a text file, reads as it was written.
TEST(CodePages, BytesThatAreNoUtf8StayAsTheyAre) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\xC3", "a\xC3"},                 // cut short at the end
      {"\xFF\xFE", "\xFF\xFE"},           // lead bytes UTF-8 never uses
      {"\xC3(", "\xC3("},                 // bad continuation, read afresh
      {"caf\xE9 ok", "caf\xE9 ok"},        // a code-page accent
      {"\xE2\x82x", "\xE2\x82x"},         // three-byte sequence broken after two
      {"\x9A\x99\x99\x99\x99\x99\xF1\x3F", "\x9A\x99\x99\x99\x99\x99\xF1\x3F"},  // the double 1.1
      {"\xE9\xC3\xA9", "\xE9\xE9"},       // a stray byte, then a real character
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_to_cp1252(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace zevo::win
