// CP1252 <-> UTF-8 at the front end's boundary.
#include "platform/win/code_pages.h"

#include <iconv.h>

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

// The OEM table agrees with the C library's own CP437 and CP1252 tables on
// every character both code pages have; a character CP1252 lacks gets a
// printable stand-in, never a control code.
TEST(CodePages, Cp437ToCp1252AgreesWithIconv) {
  iconv_t cd = iconv_open("CP1252", "CP437");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int stand_ins = 0;
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b), out = 0;
    char* ip = &in;
    char* op = &out;
    std::size_t il = 1, ol = 1;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const unsigned char ours = cp437_to_cp1252(static_cast<unsigned char>(b));
    if (iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1)) {
      EXPECT_EQ(ours, static_cast<unsigned char>(out)) << "byte " << b;
    } else {
      ++stand_ins;
      EXPECT_TRUE(ours == '|' || ours == '-' || ours == '+' || ours == '#' || ours == '?') << "byte " << b;
    }
  }
  iconv_close(cd);
  EXPECT_EQ(stand_ins, 74);  // the graphics and signs CP1252 lacks
  char text[] = "\x81" "ber \x9B" "5";
  cp437_to_cp1252(text, 6);
  EXPECT_STREQ(text, "\xFC" "ber \xA2" "5");
}

}  // namespace
}  // namespace zevo::win
