// DISPLAY DICTIONARY and VARIABLES of variables with missing values and
// value labels, which no command defines yet: the dictionary is built
// through the exported interface inside a session with a label file, then
// the commands are read from a batch input. Numeric labels are listed in
// stored order, string labels by value; "M" marks a missing value.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/command/command_test_support.h"
#include "engine/command/display_command.h"
#include "engine/dictionary/label_test_support.h"
#include "engine/memory/workspace_state.h"
#include "zevo/dictionary.h"

namespace zevo::testing {
namespace {

using dict::testing::give_value_labels;
using dict::testing::num;
using dict::testing::put_variable;
using dict::testing::str;

std::string trimmed(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }

double text_value(const std::string& s) {
  double v;
  std::memcpy(&v, str(s).data(), 8);
  return v;
}

TEST_F(CommandInputTest, DictionaryListingWithMissingValuesAndValueLabels) {
  frontend::ScriptedFrontEnd fe;
  std::int32_t restored = -1, before = 0;
  std::vector<std::int32_t> reported;
  inside_session(fe, [&] {
    batch_input("DISPLAY DICTIONARY.\nDISPLAY SORTED VARIABLES.\nDISPLAY SCRATCH.\nLIST.\n");
    ASSERT_NO_FATAL_FAILURE(open_virtual_file("LABELS", CMNGLB.LABFIL));
    std::int32_t* w = reinterpret_cast<std::int32_t*>(memory::workspace_state().block.area());
    std::uint8_t fail = 0;
    DICNEW(w, &fail);
    put_variable(w, "SCORE", 0, 2, {9, 99});
    put_variable(w, "GRADE", 4, -3, {text_value("A"), text_value("C"), text_value("X")});
    give_value_labels(w, 1, {{num(9), "Not asked"}, {num(1), "Low"}});
    give_value_labels(w, 2, {{str("D"), "Poor"}, {str("B"), "Good"}, {str("X"), "Lost"}});
    before = CMNDIC.HANDLE;
    // As the dispatcher reads them: the source holds the next command once
    // the current one was read to its end.
    for (int i = 0; i < 3; ++i) {
      if (!CMNSYS.CMDRDY) SSCONC(w);
      CMNSYS.CMDRDY.set(false);
      command::display_command(w);
    }
    restored = CMNDIC.HANDLE;
    reported = numbers();
  });
  std::vector<std::string> lines;
  for (const std::string& l : listing(fe)) lines.push_back(trimmed(l));
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  auto after = [&](const std::string& first, const std::string& second) {
    auto a = std::find(lines.begin(), lines.end(), first);
    return a != lines.end() && a + 1 != lines.end() && *(a + 1) == second;
  };
  EXPECT_TRUE(has("SCORE                                                                         1"));
  EXPECT_TRUE(after("          Print Format: F8.2", "          Write Format: F8.2"));
  EXPECT_TRUE(has("          Missing Values: 9.00, 99.00"));
  EXPECT_TRUE(has("          Value    Label"));
  // Numeric labels in stored order, the missing one marked.
  EXPECT_TRUE(after("           9.00 M  Not asked", "           1.00    Low"));
  // String labels by value, their 4 characters ending at column 15; B and
  // X are missing (the range A thru C and the value X).
  EXPECT_TRUE(has("          Missing Values: 'A' thru 'C', 'X'"));
  EXPECT_TRUE(after("           B    M  Good", "           D       Poor"));
  EXPECT_TRUE(after("           D       Poor", "           X    M  Lost"));
  // VARIABLES by name: GRADE before SCORE, the missing values from column 45.
  EXPECT_TRUE(after("GRADE        2  A4            A4            'A' thru 'C', 'X'",
                    "SCORE        1  F8.2          F8.2          9.00, 99.00"));
  EXPECT_EQ(restored, before) << "DISPLAY SCRATCH without scratch variables keeps the dictionary";
  EXPECT_EQ(reported, std::vector<std::int32_t>{3407});
}

}  // namespace
}  // namespace zevo::testing
