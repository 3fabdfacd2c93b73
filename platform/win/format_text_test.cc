// The wsprintf stand-in: conversions it fills, and the formats it refuses.
#include "platform/win/format_text.h"

#include <gtest/gtest.h>

namespace zevo::win {
namespace {

// Runs format_message over tables of formats and typed arguments, one table for texts that must
// come out exactly and one for formats that must give no text. A last test checks the length
// limit. The cases are independent of each other, and a failure prints the format concerned.
TEST(FormatMessage, FillsConversions) {
  struct Case {
    const char* format;
    std::vector<FormatArgument> args;
    const char* expected;
  };
  // The padding row covers right, left and zero filling to width 5; in the last one the minus sign
  // counts towards the width. In the row before it, -1 under %u shows the same 32 bits read as
  // unsigned.
  const Case cases[] = {
      {"plain", {}, "plain"},
      {"%d bytes", {std::int32_t{8192}}, "8192 bytes"},
      {"%i|%u", {std::int32_t{-5}, std::int32_t{-1}}, "-5|4294967295"},
      {"%5d|%-5d|%05d", {std::int32_t{42}, std::int32_t{42}, std::int32_t{-42}},
       "   42|42   |-0042"},
      {"%x %X %#x %lx", {std::int32_t{255}, std::int32_t{255}, std::int32_t{255}, std::int32_t{16}},
       "ff FF 0xff 10"},
      {"%.3d", {std::int32_t{7}}, "007"},
      {"%s and %s", {std::string_view("a"), std::string_view("b")}, "a and b"},
      {"[%6s][%-6s][%.2s]",
       {std::string_view("abc"), std::string_view("abc"), std::string_view("abc")},
       "[   abc][abc   ][ab]"},
      {"%c%C", {std::int32_t{'o'}, std::int32_t{'k'}}, "ok"},
      {"100%% of %d", {std::int32_t{3}}, "100% of 3"},
      {"%s", {std::string_view("x"), std::int32_t{1}}, "x"},  // extra arguments are ignored
  };
  for (const Case& c : cases) {
    std::optional<std::string> text = format_message(c.format, c.args);
    // Stops the test here, because the next line dereferences the optional.
    ASSERT_TRUE(text.has_value()) << c.format;
    EXPECT_EQ(*text, c.expected) << c.format;
  }
}

TEST(FormatMessage, RefusesWhatDoesNotFitTheArguments) {
  struct Case {
    const char* format;
    std::vector<FormatArgument> args;
  };
  // The rows with %f, %n, %p and the trailing percent sign supply an argument, so the refusal
  // comes from the format and not from a missing value. The width 99999 is refused at its fourth
  // digit, when 9999 exceeds 1024.
  const Case cases[] = {
      {"%d", {}},                                      // missing argument
      {"%s %s", {std::string_view("only one")}},       // one too few
      {"%d", {std::string_view("text")}},              // text for a number
      {"%s", {std::int32_t{1}}},                       // number for a text
      {"%f", {std::int32_t{1}}},                       // no floating point
      {"%n", {std::int32_t{1}}},                       // never writes through an argument
      {"%p", {std::int32_t{1}}},
      {"trailing %", {std::int32_t{1}}},
      {"%99999d", {std::int32_t{1}}},                  // width beyond the limit
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(format_message(c.format, c.args).has_value()) << c.format;
  }
}

TEST(FormatMessage, OutputIsLimited) {
  // The first %s alone brings the output to 3000 characters, which ends the loop before the second
  // is read; the result is then cut to 1024. The views point into this string, so it must outlive
  // the call.
  std::string long_text(3000, 'z');
  std::optional<std::string> text =
      format_message("%s%s", std::vector<FormatArgument>{std::string_view(long_text),
                                                        std::string_view(long_text)});
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->size(), kFormatLimit);
}

}  // namespace
}  // namespace zevo::win
