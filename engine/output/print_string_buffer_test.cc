// The print-string buffer through its exported routines: each appender's
// characters and position, the buffer's end, and printing.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <functional>
#include <string>

#include "engine/kernel/listing_test_support.h"
#include "zevo/output.h"

namespace zevo::testing {
namespace {

struct Buffer {
  std::string chars = std::string(40, '#');
  std::int32_t pos = 0;
  char* b() { return chars.data(); }
  std::int32_t n() const { return static_cast<std::int32_t>(chars.size()); }
};

TEST(PrintStringBuffer, Appenders) {
  const std::int32_t three = 3, five = 5, six = 6, ten = 10, zero = 0, minus = -2, width5 = 5;
  struct Case {
    const char* what;
    std::int32_t start;  // the position before the append
    bool lower_case_kept;
    std::function<void(Buffer&)> append;
    std::string written;  // the buffer from position start + 1 onward, as far as it changed
    std::int32_t pos_after;
  };
  const Case cases[] = {
      {"PSBA: a name of three letters", 0, true, [](Buffer& b) { PSBA(b.b(), b.n(), &b.pos, "abc     "); }, "abc#", 3},
      {"PSBA: a blank name", 2, true, [](Buffer& b) { PSBA(b.b(), b.n(), &b.pos, "        "); }, "#", 2},
      {"PSBAN", 1, true, [&](Buffer& b) { PSBAN(b.b(), b.n(), &b.pos, "xy   ", 5, &five); }, "xy#", 3},
      {"PSBH upper-cases", 0, false, [&](Buffer& b) { PSBH(b.b(), b.n(), &b.pos, "ab c", 4, &three); }, "AB #", 3},
      {"PSBH keeps lower case", 0, true, [&](Buffer& b) { PSBH(b.b(), b.n(), &b.pos, "ab c", 4, &three); }, "ab #", 3},
      {"PSBH of nothing", 4, false, [&](Buffer& b) { PSBH(b.b(), b.n(), &b.pos, "ab", 2, &zero); }, "#", 4},
      {"PSBCH", 0, false, [&](Buffer& b) { PSBCH(b.b(), b.n(), &b.pos, "q", 1, &three); }, "Q  #", 3},
      {"PSBHO", 0, true, [&](Buffer& b) { PSBHO(b.b(), b.n(), &b.pos, "abcdef", 6, &three, &three); }, "cde#", 3},
      {"PSBHN", 0, false,
       [&](Buffer& b) {
         const std::int32_t word = 0x64636261;  // "abcd"
         PSBHN(b.b(), b.n(), &b.pos, &word, &three);
       },
       "ABC#", 3},
      {"PSBHN of a negative count moves back", 5, false,
       [&](Buffer& b) { PSBHN(b.b(), b.n(), &b.pos, "", &minus); }, "#", 3},
      {"PSBHR right-justifies", 0, false, [&](Buffer& b) { PSBHR(b.b(), b.n(), &b.pos, "ab    ", 6, &six); }, "    AB#", 6},
      {"PSBHR of blanks", 0, false, [&](Buffer& b) { PSBHR(b.b(), b.n(), &b.pos, "      ", 6, &six); }, "      #", 6},
      {"PSBX", 2, true, [&](Buffer& b) { PSBX(b.b(), b.n(), &b.pos, &three); }, "   #", 5},
      {"PSBX of nothing", 2, true, [&](Buffer& b) { PSBX(b.b(), b.n(), &b.pos, &minus); }, "#", 2},
      {"PSBT forward", 3, true, [&](Buffer& b) { PSBT(b.b(), b.n(), &b.pos, &ten); }, "      #", 9},
      {"PSBT backward", 12, true, [&](Buffer& b) { PSBT(b.b(), b.n(), &b.pos, &ten); }, "#", 9},
      {"PSBT to 0", 12, true, [&](Buffer& b) { PSBT(b.b(), b.n(), &b.pos, &zero); }, "#", 0},
      {"PSBI", 0, true,
       [&](Buffer& b) {
         const std::int32_t v = -12;
         PSBI(b.b(), b.n(), &b.pos, &v);
       },
       "-12#", 3},
      {"PSBIR", 0, true,
       [&](Buffer& b) {
         const std::int32_t v = -12;
         PSBIR(b.b(), b.n(), &b.pos, &v, &width5);
       },
       "  -12#", 5},
      {"PSBIR too narrow", 0, true,
       [&](Buffer& b) {
         const std::int32_t v = 123456;
         PSBIR(b.b(), b.n(), &b.pos, &v, &three);
       },
       "***#", 3},
      {"PSBIR wider than any int32", 0, true,
       [&](Buffer& b) {
         const std::int32_t v = 7, w = 14;
         PSBIR(b.b(), b.n(), &b.pos, &v, &w);
       },
       "             7#", 14},
      {"PSBR", 0, true,
       [&](Buffer& b) {
         const double v = 2.5, t = 0;
         const std::int32_t d = 2;
         PSBR(b.b(), b.n(), &b.pos, &v, &d, &t);
       },
       "2.50#", 4},
      {"PSBRR", 0, true,
       [&](Buffer& b) {
         const double v = 2.5, t = 0;
         const std::int32_t d = 1;
         PSBRR(b.b(), b.n(), &b.pos, &v, &six, &d, &t);
       },
       "   2.5#", 6},
      {"PSBSRR of the single system-missing value", 0, true,
       [&](Buffer& b) {
         const float v = CMNGLB.SYSMS4, t = 0;
         const std::int32_t d = 1;
         PSBSRR(b.b(), b.n(), &b.pos, &v, &six, &d, &t);
       },
       "    . #", 6},
      {"appends stop at the buffer's end", 38, true, [&](Buffer& b) { PSBH(b.b(), b.n(), &b.pos, "abcdef", 6, &six); }, "ab",
       44},
      {"PSBRR past the end", 37, true,
       [&](Buffer& b) {
         const double v = 123.0, t = 0;
         const std::int32_t w = 6, d = 0;
         PSBRR(b.b(), b.n(), &b.pos, &v, &w, &d, &t);
       },
       "   ", 43},
  };
  const blocks::CmnGlb saved = CMNGLB;
  CMNGLB.SYSMIS = -DBL_MAX;
  CMNGLB.SYSMS4 = -FLT_MAX;
  for (const Case& c : cases) {
    CMNGLB.LOWCAS.set(c.lower_case_kept);
    Buffer b;
    b.pos = c.start;
    c.append(b);
    EXPECT_EQ(b.chars.substr(static_cast<std::size_t>(c.start), c.written.size()), c.written) << c.what;
    EXPECT_EQ(b.chars.substr(0, static_cast<std::size_t>(c.start)), std::string(static_cast<std::size_t>(c.start), '#'))
        << c.what << ": nothing before the position";
    EXPECT_EQ(b.pos, c.pos_after) << c.what;
  }
  CMNGLB = saved;
}

TEST(PrintStringBuffer, PsbsetBlanksOnlyTheFirstCharacter) {
  Buffer b;
  b.pos = 7;
  PSBSET(b.b(), b.n(), &b.pos);
  EXPECT_EQ(b.pos, 0);
  EXPECT_EQ(b.chars.substr(0, 3), " ##");
  PSBEND(b.b(), b.n(), &b.pos);
  EXPECT_EQ(b.pos, 0);
}

TEST_F(ListingTest, PsbprtPrintsThePositionsCharactersAndResets) {
  Buffer b;
  const std::int32_t cc = 1, five = 5;
  PSBSET(b.b(), b.n(), &b.pos);
  PSBH(b.b(), b.n(), &b.pos, "Name ", 5, &five);
  PSBPRT(b.b(), b.n(), &b.pos, &CMNGLB.LSTHDL, &cc);
  EXPECT_EQ(b.pos, 0);
  b.pos = 1000;  // beyond the buffer: only its characters are printed
  PSBPRT(b.b(), b.n(), &b.pos, &CMNGLB.LSTHDL, &cc);
  EXPECT_EQ(records(), (std::vector<std::string>{" Name", " " + std::string(" ame ") + std::string(35, '#')}));
}

TEST(Encdrc, SinglesAsDoubles) {
  const blocks::CmnGlb saved = CMNGLB;
  CMNGLB.SYSMIS = -DBL_MAX;
  CMNGLB.SYSMS4 = -FLT_MAX;
  struct Case {
    float value;
    std::string text;
  };
  for (const Case& c : {Case{2.5F, "  2.50"}, Case{-FLT_MAX, "   .  "}}) {
    std::string text(8, '#');
    const std::int32_t len = 8, start = 2, width = 6, dec = 2;
    const float thresh = 0;
    ENCDRC(&c.value, text.data(), &len, &start, &width, &dec, &thresh);
    EXPECT_EQ(text, "#" + c.text + "#") << c.value;
  }
  CMNGLB = saved;
}

}  // namespace
}  // namespace zevo::testing
