// The message-line builders and JOIN through their exported entry points, as
// a procedure library calls them: counted buffers filled piece by piece, cut
// at their capacity, and printed; generated names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "engine/blocks/locale_block.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"
#include "zevo/message_lines.h"

namespace {

// A counted buffer of a declared length, with guard characters after it.
class Line {
 public:
  explicit Line(int32_t length) : length_(length), chars_(static_cast<std::size_t>(length) + 4, '#') {
    LBFCLR(chars_.data(), &length_);
  }
  char* data() { return chars_.data(); }
  const int32_t* length() const { return &length_; }
  int32_t count() const { return static_cast<unsigned char>(chars_[0]); }
  std::string text() const { return chars_.substr(1, static_cast<std::size_t>(count())); }
  std::string guards() const { return chars_.substr(static_cast<std::size_t>(length_)); }

  void add(const std::string& text) {
    const auto n = static_cast<int32_t>(text.size());
    LBFADD(data(), length(), text.data(), &n);
  }
  void integer(int32_t value, int32_t width) { LBFINT(data(), length(), &value, &width); }
  void real(double value, int32_t width, int32_t decimals, double threshold) {
    LBFDBL(data(), length(), &value, &width, &decimals, &threshold);
  }
  void tab(int32_t n, const std::string& fill) {
    const auto f = static_cast<int32_t>(fill.size());
    LBFTAB(data(), length(), &n, fill.data(), &f);
  }

 private:
  int32_t length_;
  std::string chars_;
};

TEST(MessageLine, PiecesAppendInOrder) {
  Line line(40);
  line.add("ABC");
  line.integer(42, 0);
  EXPECT_EQ(line.text(), "ABC42");
  EXPECT_EQ(line.count(), 5);
  line.integer(-7, 4);
  line.tab(5, "-*");
  line.tab(2, " ");
  line.integer(-123, 0);
  EXPECT_EQ(line.text(), "ABC42  -7-*-*-  -123");
  EXPECT_EQ(line.guards(), "####");
}

TEST(MessageLine, AppendBlanksTheRestAndStopsAtCapacity) {
  Line line(8);
  line.add("AB");
  EXPECT_EQ(std::string(line.data() + 1, 7), "AB     ");  // the rest is blank
  line.add("CDEFGHIJ");
  EXPECT_EQ(line.text(), "ABCDEFG");
  EXPECT_EQ(line.count(), 7);
  line.add("X");  // a full buffer stays full
  line.tab(3, "*");
  line.integer(5, 3);
  line.real(1.5, 4, 1, 0);
  EXPECT_EQ(line.count(), 7);
  EXPECT_EQ(line.text(), "ABCDEFG");
  EXPECT_EQ(line.guards(), "####");
}

TEST(MessageLine, CapacityIsAtMost255) {
  Line line(400);
  line.add(std::string(300, 'x'));
  EXPECT_EQ(line.count(), 255);
  EXPECT_EQ(std::string(line.data() + 256, 148), std::string(148, '#'));
}

// A count byte beyond the capacity (a buffer nobody cleared) counts as full.
TEST(MessageLine, StaleCountIsHeldAtCapacity) {
  std::string chars(10, '#');
  chars[0] = static_cast<char>(200);
  const int32_t length = 6, n = 3;
  LBFADD(chars.data(), &length, "ABC", &n);
  EXPECT_EQ(chars[0], 5);
  EXPECT_EQ(chars.substr(1), "#########");
  const int32_t none = 0;
  LBFCLR(chars.data(), &none);  // no room even for the count
  EXPECT_EQ(chars[0], 5);
}

TEST(MessageLine, BytesOfANumericArray) {
  int32_t words[2];
  std::memcpy(words, "ABCDEFGH", 8);
  const int32_t array_len = 8;
  Line line(6);
  const struct {
    int32_t pos, n;
    const char* text;
  } steps[] = {
      {2, 3, "BCD"},   // bytes 2 to 4
      {0, 1, "BCD"},   // before the array: nothing
      {8, 2, "BCD"},   // past its end: nothing
      {8, 1, "BCDH"},
      {-1, 0, "BCDH"},
      {1, 8, "BCDHA"},  // cut at the capacity
  };
  for (const auto& s : steps) {
    LBFMVN(line.data(), line.length(), words, &array_len, &s.pos, &s.n);
    EXPECT_EQ(line.text(), s.text) << s.pos << " " << s.n;
  }
}

TEST(MessageLine, IntegersInFieldsAndMinimalWidth) {
  const struct {
    int32_t value, width;
    std::string text;
  } cases[] = {
      {42, 0, "42"},
      {-42, -1, "-42"},
      {42, 5, "   42"},
      {-123456, 4, "****"},
      {7, 60, std::string(49, ' ') + "7"},  // at most 50 positions
      {INT32_MIN, 0, "-2147483648"},
  };
  for (const auto& c : cases) {
    Line line(80);
    line.integer(c.value, c.width);
    EXPECT_EQ(line.text(), c.text) << c.value << " " << c.width;
  }
}

TEST(MessageLine, RealsInFieldsAndCompactForm) {
  const struct {
    double value;
    int32_t width, decimals;
    double threshold;
    std::string text;
  } cases[] = {
      {3.14159, 8, 2, 0, "    3.14"},
      {2.5, 30, 1, 0, std::string(22, ' ') + "2.5"},  // at most 25 positions
      {0.05, 0, 10, 0.0001, ".05"},
      {0.00001, 0, 10, 0.0001, "1E-05"},
      {2.0, 0, 3, 0, "2"},
      {-2.25, 0, 3, 0, "-2.25"},
      {1234.5678, 0, 2, 0, "1235"},     // decimals given up for the integer part
      {123456.0, 0, 3, 0, "123456"},
      {0.0, 0, 2, 0, "0"},
      {0.001, 0, 2, 0, "0"},            // rounds to zero at two decimals
      {1e100, 0, 10, 0, "1+100"},       // a three-digit exponent kept whole
      {-DBL_MAX, 0, 2, 0, "."},         // the system-missing mark
      {12.0, 0, -3, 0, "12"},
      {12.0, 0, 2147483647, 0, "12"},
  };
  for (const auto& c : cases) {
    Line line(80);
    line.real(c.value, c.width, c.decimals, c.threshold);
    EXPECT_EQ(line.text(), c.text) << c.value << " " << c.width << "." << c.decimals;
  }
}

TEST(MessageLine, CompactFormFollowsTheLocale) {
  const zevo::blocks::CmnLoc saved = CMNLOC;
  CMNLOC = {',', '.', ';'};
  Line line(20);
  line.real(2.5, 0, 3, 0);
  line.add(" ");
  line.real(3.0, 0, 3, 0);
  CMNLOC = saved;
  EXPECT_EQ(line.text(), "2,5 3");
}

TEST(MessageLine, PrintSendsTheTextAsOneListingLine) {
  zevo::frontend::ScriptedFrontEnd fe;
  bool done = false;
  fe.on_get = [&](std::int32_t) {
    if (done) return;
    done = true;
    Line line(30);
    line.add("MATRIX NOTE ");
    line.integer(3, 0);
    const int32_t unit = 1, cc = 1;
    LBFPRT(&unit, &cc, line.data(), line.length());
  };
  fe.run();
  ASSERT_TRUE(done);
  const auto lines = fe.of_type(IPCT_CONSOLE);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const auto& m) { return m.text() == "MATRIX NOTE 3"; }));
}

std::string join(const std::string& root, int32_t number, int32_t numpos, int32_t& digits) {
  char name[10];
  std::memset(name, '#', sizeof name);
  const auto root_len = static_cast<int32_t>(root.size());
  const int32_t result = JOIN(name, root.data(), &root_len, &number, &numpos, &digits);
  EXPECT_EQ(result, digits);
  EXPECT_EQ(std::string(name + 8, 2), "##");
  return std::string(name, 8);
}

TEST(Join, GeneratedNames) {
  const struct {
    const char* root;
    int32_t number, numpos, digits_in;
    const char* name;
    int32_t digits_out;
  } cases[] = {
      {"SYS", 7, 4, 1, "SYS7    ", 1},
      {"SYS", 12, 4, 1, "SYS12   ", 2},
      {"SYS", 7, 4, 3, "SYS007  ", 3},
      {"SYS", -7, 4, 3, "SYS007  ", 3},  // the sign is dropped
      {"ABCDEFGH", 123, 7, 1, "ABCDEF23", 3},
      {"ABCDEFGH", 5, 9, 2, "ABCDEFGH", 2},  // no room for digits
      {"ABCDEFGH", 5, 20, 0, "ABCDEFGH", 1},
      {"V", 42, 0, 1, "42      ", 2},  // a position below 1 is 1
      {"VAR", 99999, 4, 1, "VAR99999", 5},
      {"VAR", 123456, 4, 1, "VAR23456", 6},
      {"VAR", 5, 4, 20, "VAR00005", 5},  // more digits than remain: all that remain
      {"VAR", INT32_MIN, 1, 1, "47483648", 9},
      {"X", 3, 4, 1, "X  3    ", 1},  // a short root is blank-filled
  };
  for (const auto& c : cases) {
    int32_t digits = c.digits_in;
    EXPECT_EQ(join(c.root, c.number, c.numpos, digits), c.name) << c.root << " " << c.number;
    EXPECT_EQ(digits, c.digits_out) << c.root << " " << c.number;
  }
}

}  // namespace
