// The DUMP procedure through its exported entry over an active file in a
// work file: the passes the command asks for, the end of each split group
// and of the file, and the case numbers that run on across groups.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/casepass/data_pass_test_support.h"
#include "engine/casepass/dump_procedure.h"
#include "zevo/casepass.h"
#include "zevo/dictionary.h"
#include "zevo/parsing.h"

namespace zevo::testing {
namespace {

class DumpProcedure : public DataPassTest {
 protected:
  // Makes COMMAND the current command, its word read as the dispatcher
  // reads it, so that DUMP takes the rest of its tokens.
  void command(std::string_view text) {
    if (commands_ != 0) FUNDEF(&commands_);
    write_contents(path("commands.zvs"), std::string(text) + "\n");
    commands_ = CMNSYS.INUNIT = open_file("CMDS", path("commands.zvs"), 1, 1);
    CMNGLB.INTACT.set(false);
    SSINIT();
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
  }
  std::int32_t commands_ = 0;

  // The listing lines DUMP wrote that hold one of the words of interest,
  // without their carriage control.
  std::vector<std::string> outline(std::size_t from) {
    std::vector<std::string> out;
    for (const std::string& r : records_since(from)) {
      for (const char* key : {"Pass number", "Case number", "End of subfile", "End of file", "End of dump"}) {
        if (r.find(key) != std::string::npos) out.push_back(r.substr(1));
      }
    }
    return out;
  }
};

TEST(DumpLines, NumbersWidenAsTheyNeed) {
  // DUMP's numbered lines keep their columns for the numbers that fit and
  // grow for those that do not, instead of showing asterisks.
  struct Case {
    const char* text;
    std::int32_t value, width;
    const char* line;
  };
  const Case cases[] = {
      {"Case number :", 1, 5, "Case number :    1"},
      {"Case number :", 99999, 5, "Case number :99999"},
      {"Case number :", 100000, 5, "Case number :100000"},
      {"Case number :", 2147483647, 5, "Case number :2147483647"},
      {"End of dump, total cases dumped - ", 9999, 4, "End of dump, total cases dumped - 9999"},
      {"End of dump, total cases dumped - ", 123456, 4, "End of dump, total cases dumped - 123456"},
      {"Pass number: ", 7, 2, "Pass number:  7"},
      {"Pass number: ", 100, 2, "Pass number: 100"},
      {"", -5, 4, "  -5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(casepass::DumpLine().text(c.text).number(c.value, c.width).view(), c.line);
  }
}

TEST_F(DumpProcedure, PassesGroupsAndCaseNumbers) {
  struct Case {
    const char* name;
    const char* command;
    bool split;
    std::vector<std::string> lines;
  };
  const std::vector<std::string> one_pass_split = {
      "Pass number:  1",        "Case number :    1", "Case number :    2", "End of subfile group.",
      "Case number :    3",     "End of subfile group.", "End of file found.",
      "End of dump, total cases dumped -    3"};
  const Case cases[] = {
      {"split groups end after their last case", "DUMP.", true, one_pass_split},
      {"without a split the data end as one group", "DUMP.", false,
       {"Pass number:  1", "Case number :    1", "Case number :    2", "Case number :    3", "End of subfile group.",
        "End of file found.", "End of dump, total cases dumped -    3"}},
      {"other tokens are ignored", "DUMP ALL.", true, one_pass_split},
      {"no passes", "DUMP 0.", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DIINIT();
    variable("G");
    variable("X");
    CMNGLB.NSPLIT = c.split ? 1 : 0;
    CMNGLB.SPLVAR[0] = 1;
    active_file({{1, 10}, {1, 20}, {2, 30}});
    command(c.command);
    reported().clear();
    const std::size_t from = mark();
    DUMP(w());
    EXPECT_EQ(outline(from), c.lines);
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
    std::uint8_t due = 0;
    TRENDP(w(), &due);
  }
}

TEST_F(DumpProcedure, TwoPassesListTheFileTwice) {
  variable("X");
  active_file({{1}, {2}});
  command("DUMP 2.");
  const std::size_t from = mark();
  DUMP(w());
  const std::vector<std::string> pass = {"Case number :    1", "Case number :    2", "End of subfile group.",
                                         "End of file found.", "End of dump, total cases dumped -    2"};
  std::vector<std::string> expected = {"Pass number:  1"};
  expected.insert(expected.end(), pass.begin(), pass.end());
  expected.push_back("Pass number:  2");
  expected.insert(expected.end(), pass.begin(), pass.end());
  EXPECT_EQ(outline(from), expected);
  EXPECT_FALSE(CMNGLB.ANOTHR) << "the last pass clears it";
  std::uint8_t due = 0;
  TRENDP(w(), &due);
}

TEST_F(DumpProcedure, NumericValuesFourToALine) {
  for (const char* name : {"A", "B", "C", "D", "E"}) variable(name);
  active_file({{1, 2, 3, 4, 5}});
  command("DUMP.");
  const std::size_t from = mark();
  DUMP(w());
  std::vector<std::string> values;
  for (const std::string& r : records_since(from)) {
    if (r.rfind(" A ", 0) == 0 || r.rfind(" E ", 0) == 0) values.push_back(r.substr(1));
  }
  EXPECT_EQ(values, (std::vector<std::string>{
                        "A            1.00           B            2.00           C            3.00           D"
                        "            4.00",
                        "E            5.00"}));
  std::uint8_t due = 0;
  TRENDP(w(), &due);
}

TEST_F(DumpProcedure, OnlyStringsNoNumericHeading) {
  variable("S", 12);
  double cells[2];
  std::memcpy(cells, "ABCDEFGHIJKL    ", 16);
  active_file({{cells[0], cells[1]}});
  command("DUMP.");
  const std::size_t from = mark();
  DUMP(w());
  bool numeric_heading = false;
  std::vector<std::string> strings;
  for (const std::string& r : records_since(from)) {
    numeric_heading |= r.find("numeric variables") != std::string::npos;
    if (r.find("string variables") != std::string::npos || r.rfind(" S ", 0) == 0) strings.push_back(r.substr(1));
  }
  EXPECT_FALSE(numeric_heading);
  // The value's two cells: its 12 characters and the blanks of the second.
  ASSERT_EQ(strings.size(), 2u);
  EXPECT_EQ(strings[0], "Dump of the string variables for this case.");
  EXPECT_EQ(strings[1].substr(0, 21), "S        ABCDEFGHIJKL");
  std::uint8_t due = 0;
  TRENDP(w(), &due);
}

TEST_F(DumpProcedure, APrintFormatThatDoesNotFitItsVariableIsNotTrusted) {
  // Print formats no command gives, put in the dictionary directly: DUMP
  // writes the number with the default format and the string from its own
  // width.
  const std::int32_t words[] = {0x00011000 /* A16 */, 0x00022000 /* AHEX32 */, 0x00050800 | 200, 1000000,
                                32767, 65535, -1000000, INT32_MIN, -67584, 0};
  for (const std::int32_t word : words) {
    SCOPED_TRACE(word);
    variable("N");
    variable("S", 12);
    for (std::int32_t n : {1, 2}) {
      DICGET(&n, w());
      CMNDIC.PRTFMT = word;
      std::int32_t expected = 0;
      DICPUT(&n, &expected, w());
    }
    double cells[2];
    std::memcpy(cells, "ABCDEFGHIJKL    ", 16);
    active_file({{2.5, cells[0], cells[1]}});
    command("DUMP.");
    const std::size_t from = mark();
    DUMP(w());
    std::vector<std::string> values;
    for (const std::string& r : records_since(from)) {
      if (r.rfind(" N ", 0) == 0 || r.rfind(" S ", 0) == 0) values.push_back(r.substr(1));
    }
    EXPECT_EQ(values, (std::vector<std::string>{"N            2.50", "S        ABCDEFGHIJKL"}));
    std::uint8_t due = 0;
    TRENDP(w(), &due);
    std::int32_t none = 0;
    DICTRU(&none, w());
  }
}

TEST_F(DumpProcedure, LinesCountedOnThePage) {
  // The heading counts 2 + 2, the variable list 2 and 1 a variable; a case
  // 2 for its number, 4 for the two heading lines of its numeric part and 1
  // a value line, 4 for the two heading lines of its string part and 1 a
  // string, and 4 after it; the end of the group and of the file 2 + 1 + 3.
  // The closing empty line is written but leaves the lines left as the dump
  // counted them.
  struct Case {
    const char* name;
    bool with_string;
    std::vector<std::vector<double>> rows;
    std::int32_t counted;
  };
  double s1, s2;
  std::memcpy(&s1, "ABCDEFGH", 8);
  std::memcpy(&s2, "IJKLMNOP", 8);
  const Case cases[] = {
      {"numeric, no cases", false, {}, 7 + 6},
      {"numeric, one case", false, {{1}}, 7 + 11 + 6},
      {"numeric, two cases", false, {{1}, {2}}, 7 + 2 * 11 + 6},
      {"numeric and string, no cases", true, {}, 8 + 6},
      {"numeric and string, two cases", true, {{1, s1}, {2, s2}}, 8 + 2 * 16 + 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DIINIT();
    variable("X");
    if (c.with_string) variable("S", 8);
    active_file(c.rows);
    command("DUMP.");
    CMNGLB.PAGLEN = 54;
    CMNSYS.LINLFT = CMNGLB.PAGLEN;
    const std::size_t from = mark();
    DUMP(w());
    const std::vector<std::string> records = records_since(from);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), " ") << "an empty single-spaced line ends the dump";
    EXPECT_EQ(CMNSYS.LINLFT, CMNGLB.PAGLEN - c.counted);
    EXPECT_EQ(CMNGLB.LINREM, CMNSYS.LINLFT);
    std::uint8_t due = 0;
    TRENDP(w(), &due);
  }
}

}  // namespace
}  // namespace zevo::testing
