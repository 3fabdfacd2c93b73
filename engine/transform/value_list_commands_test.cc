// COUNT, RECODE and VECTOR through the command entry, by the program they
// leave (CARD ops left out) and the dictionaries they change: the layouts
// of COUN and RECD lists with their patched labels, the constants the value
// words stand for, new INTO and element variables, and VECTOR's count
// checked against the free workspace before any element is made.
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/command_test_support.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/transform_test_support.h"
#include "engine/transform/variables.h"
#include "zevo/transform.h"
#include "zevo/workspace.h"

namespace zevo::transform {
namespace {

class ValueListCommands : public testing::CommandInputTest {
 protected:
  ValueListCommands() { fresh(); }

  // An empty program over X, A, B (numeric, entries 1 to 3) and S (a
  // string of 8, entry 4), interactive error handling on.
  void fresh() {
    fresh_compiler_workspace(cells_, 200000);
    CMNSYS.PSTATE = 3;
    for (const char* name : {"X", "A", "B"}) define_test_variable(cells_.data(), name, 0);
    define_test_variable(cells_.data(), "S", 8);
    CMNOBV.AREA[0] = CMNDIC.HANDLE;
    capture.errors.clear();
  }
  Workspace ws() { return Workspace(cells_.data()); }

  void compile(const std::string& text) {
    const std::string word = text.substr(0, text.find(' '));
    const std::int32_t code = word == "RECODE" ? 25 : word == "COUNT" ? 5 : 34;
    batch_input(text + "\n");
    SSCONC(cells_.data());
    enter_assembled_command(cells_.data(), code, 1);
  }

  std::string program() {
    return section_without_cards(ws());
  }
  std::int32_t entry(const char* name) {
    std::string key(name);
    key.resize(8, ' ');
    std::int32_t n = 0;
    DICSCH(&n, key.data(), 8, cells_.data());
    return n;
  }

  std::vector<std::int32_t> cells_;
  const SavedCommandBlocks saved_;
};

// Labels count cells from 1 at the section's first cell; each command's
// CARD (3 cells) comes first though it is not shown.
TEST_F(ValueListCommands, CompiledLists) {
  struct Case {
    const char* text;
    const char* program;
  } cases[] = {
      // RECD 4, RCSN 8, CTHD 15, RNGC 18, SNGC 21, CTHD 23, ELSE 26, SNGC 27.
      {"RECODE X (1 THRU 5 = 1) (ELSE = 0).",
       "RECD 1 2 27\nRCSN 1 1 1 1 0 0\nCTHD 18 21\nRNGC 1 2\nSNGC 1\nCTHD 26 27\nELSE\nSNGC 3\n"},
      // COUN 4, CTHD 8, SNGD 11 and 14, RNGC 17, SNGC 20; 22 is the label
      // after the list.
      {"COUNT N = A B (1 THRU 5 9).", "COUN 1 5 1\nCTHD 17 22\nSNGD 1 2\nSNGD 1 3\nRNGC 1 2\nSNGC 3\n"},
      {"COUNT N = A (1) B (2).", "COUN 1 5 2\nCTHD 14 16\nSNGD 1 2\nSNGC 1\nCTHD 22 24\nSNGD 1 3\nSNGC 2\n"},
      {"COUNT N = S ('A' 'B').", "COUN 1 5 1\nCTHD 15 19\nDYST 1 4 8\nSNGL 1\nSNGL 3\n"},
      // MISS and MISSING, THROUGH and THRU: three characters decide.
      {"COUNT N = X (MISS 1 THROUGH 2).", "COUN 1 5 1\nCTHD 14 18\nSNGD 1 1\nMISS\nRNGC 1 2\n"},
      // Commas vanish in list mode: (1,2 = 0) is (1 2 = 0).
      {"RECODE X (1,2 = 0) INTO Y.",
       "RECD 1 1 22\nRCSN 1 1 1 5 0 0\nCTHD 18 22\nSNGC 1\nSNGC 2\nSNGC 3\n"},
      {"RECODE S (CONVERT) INTO N.", "RECD 1 1 18\nRCSC 1 4 1 5 8 0\nCTHD 18 18\nCNVR\n"},
      {"RECODE S ('AB' = 'ZZ') (ELSE = COPY).",
       "RECD 1 2 26\nRCSC 1 4 1 4 8 8\nCTHD 18 20\nSNGL 1\nSNGL 3\nCTHD 25 26\nELSE\nCOPY\n"},
  };
  for (const Case& c : cases) {
    fresh();
    compile(c.text);
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{}) << c.text;
    EXPECT_EQ(program(), c.program) << c.text;
  }
  // The new INTO variable is numeric with the default format.
  fresh();
  compile("RECODE S (CONVERT) INTO N.");
  EXPECT_EQ(entry("N"), 5);
  EXPECT_EQ(CMNDIC.PRTFMT, format_word(5, 8, 2));
  EXPECT_EQ(CMNDIC.WIDTH, 0);
}

// The value words stand for the machine's lowest and highest values and
// for the system-missing value.
TEST_F(ValueListCommands, ValueWordsAreConstants) {
  compile("COUNT N = X (LO THRU 0 SYSMIS 5 THRU HI).");
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  EXPECT_EQ(program(), "COUN 1 5 1\nCTHD 14 22\nSNGD 1 1\nRNGC 1 2\nSNGC 3\nRNGC 4 5\n");
  EXPECT_EQ(numeric_constant_value(ws(), 1), CMNMCH.LOWEST);
  EXPECT_EQ(numeric_constant_value(ws(), 2), 0.0);
  EXPECT_EQ(numeric_constant_value(ws(), 3), CMNGLB.SYSMIS);
  EXPECT_EQ(numeric_constant_value(ws(), 5), CMNMCH.HIGHST);
  fresh();
  compile("RECODE X (LO THRU 0 = 0) (MISSING = SYSMIS).");
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  EXPECT_EQ(program(), "RECD 1 2 27\nRCSN 1 1 1 1 0 0\nCTHD 18 21\nRNGC 1 2\nSNGC 2\nCTHD 26 27\nMISS\nSNGC 3\n");
}

// Errors by number; a failed command leaves no new variable or vector.
TEST_F(ValueListCommands, RefusalsLeaveNothingBehind) {
  struct Case {
    const char* text;
    std::vector<std::int32_t> numbers;
  } cases[] = {
      {"RECODE X (1 = 2 3).", {4583}},
      {"RECODE X A B (1 = 2) INTO P Q.", {4672}},
      {"RECODE S (CONVERT).", {4662}},
      {"RECODE X (1 = LO).", {4641}},
      {"RECODE X (1 = 2) INTO NEW / A (1 = LO) / B (1 2).", {4641, 4651}},
      {"RECODE X (1 * 2 = 0).", {4245}},
      {"RECODE X S (1 = 0).", {4636}},
      {"COUNT N = X (5 THRU 1).", {4770}},
      {"COUNT N = X (5 THRU LO).", {4771}},
      {"COUNT N = S (MISSING).", {4767}},
      {"COUNT N = A S (1).", {4574}},
      {"COUNT N = A ().", {4772}},
      {"COUNT N A (1).", {4570}},
      {"COUNT = A (1).", {4572}},
      {"COUNT N = A (1) / M = B 'x'.", {4571}},
      {"VECTOR LONGNAM(10).", {4256}},
      {"VECTOR W = X.", {4270}},
      {"VECTOR V = X TO S.", {4263}},
  };
  for (const Case& c : cases) {
    fresh();
    compile(c.text);
    EXPECT_EQ(numbers(), c.numbers) << c.text;
    DICGNV(cells_.data());
    EXPECT_EQ(CMNDIC.NENTRY, 4) << c.text;
    EXPECT_EQ(CMNTPM.VECDIC, 0) << c.text;
    EXPECT_EQ(program(), "") << c.text;
  }
}

TEST_F(ValueListCommands, StringTargetWarnings) {
  define_test_variable(cells_.data(), "T", 2);
  compile("RECODE S ('A' = 'LONGERTHANEIGHT').");
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{4665}));
  capture.errors.clear();
  compile("RECODE S ('A' = 'ABC') INTO T.");
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{4684}));
}

// A vector far longer than the workspace holds is refused at once with 403:
// no element is made and the next command compiles.
TEST_F(ValueListCommands, VectorLongerThanTheWorkspaceIs403AtOnce) {
  const auto start = std::chrono::steady_clock::now();
  compile("VECTOR V(9999999).");
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, std::chrono::seconds(1));
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{403});
  EXPECT_EQ(entry("V1"), 0);
  capture.errors.clear();
  compile("VECTOR V(3) W(3).");
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  EXPECT_EQ(entry("V1"), 5);
  EXPECT_EQ(entry("W3"), 10);
  // The vector entries: first element, length, area.
  ASSERT_NE(CMNTPM.VECDIC, 0);
  const std::int32_t active = CMNDIC.HANDLE;
  CMNDIC.HANDLE = CMNTPM.VECDIC;
  std::int32_t second = 2;
  DICGET(&second, cells_.data());
  CMNDIC.HANDLE = active;
  DICGNV(cells_.data());
  EXPECT_EQ(std::string(CMADIC.NAME, 8), "W       ");
  EXPECT_EQ(CMNDIC.PRTFMT, 8);
  EXPECT_EQ(CMNDIC.WRTFMT, 3);
  EXPECT_EQ(CMNDIC.VRLPOS, 1);
}

}  // namespace
}  // namespace zevo::transform
