// The split-file heading OBSPHD through its exported interface: the split
// variables of a dictionary with their saved values, formats and value
// labels, and the fallback line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/dictionary/label_test_support.h"
#include "zevo/casepass.h"

namespace zevo::dict::testing {
namespace {

// Runs OBSPHD on small dictionaries and compares the composed line with the expected text. For
// each case the test resets the dictionary, sets the file flag and the pass's group number, lets
// define store the variables with their saved values and labels, and reads the result back through
// heading. The engine's blocks are global, so the fixture saves three of them and restores them
// after the test.
struct SplitVariable {
  std::string name;
  std::int32_t format;  // FormatWord: type * 65536 + width * 256 + decimals
  std::int32_t width;   // 0 numeric
  double value;         // the saved value of a numeric variable
  std::string text;     // of a string variable
  std::string label;    // value label of the saved value, "" none
};

// Packs a format word as described at SplitVariable: fmt(5, 8, 2) gives 327680 + 2048 + 2 =
// 329730.
constexpr std::int32_t fmt(std::int32_t type, std::int32_t width, std::int32_t decimals = 0) {
  return type * 65536 + width * 256 + decimals;
}

class SplitHeading : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    // The copies are taken after the base class's SetUp, and TearDown puts them back before the
    // base class's TearDown, so the two nest.
    saved_sys_ = CMNSYS;
    saved_glb_ = CMNGLB;
    saved_obv_ = CMNOBV;
  }
  void TearDown() override {
    CMNSYS = saved_sys_;
    CMNGLB = saved_glb_;
    CMNOBV = saved_obv_;
    LabelTest::TearDown();
  }

  void define(const std::vector<SplitVariable>& vars) {
    CMNGLB.NSPLIT = static_cast<std::int32_t>(vars.size());
    // Entry numbers are counted here from 1 and not read back from DICPUT, so they match only if
    // the dictionary was emptied by DIINIT just before.
    std::int32_t entry = 0;
    for (std::size_t i = 0; i < vars.size(); ++i) {
      const SplitVariable& v = vars[i];
      blocks::set_text(CMADIC.NAME, v.name);
      CMNDIC.WIDTH = v.width;
      CMNDIC.PRTFMT = CMNDIC.WRTFMT = v.format;
      CMNDIC.MISCOD = 0;
      CMNDIC.VLSNUM = 0;
      CMNDIC.VRLPOS = 0;
      std::int32_t n = 0, e = 0;
      DICPUT(&n, &e, w());
      ++entry;
      CMNGLB.SPLVAR[i] = entry;
      if (v.width == 0) {
        CMNGLB.SPLVAL[i] = v.value;
      } else {
        // The slot receives the characters themselves, not a number; str must supply at least
        // eight bytes even for a short text such as Paris.
        std::memcpy(&CMNGLB.SPLVAL[i], str(v.text).data(), 8);
      }
      if (!v.label.empty()) {
        give(entry, store_set({{v.width == 0 ? num(v.value) : str(v.text), v.label}}));
      }
    }
  }

  std::string heading(std::int32_t width, std::int32_t group) {
    OBSPHD(w(), &width, &group);
    std::string line(CMNSPH.LINE, sizeof CMNSPH.LINE);
    // Trailing blanks are cut so that the expected lines can be written without padding; for a
    // blank line npos + 1 wraps to 0 and the result is empty.
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }

 private:
  blocks::CmnSys saved_sys_{};
  blocks::CmnGlb saved_glb_{};
  blocks::CmnObv saved_obv_{};
};

TEST_F(SplitHeading, Lines) {
  struct Case {
    const char* name;
    std::vector<SplitVariable> vars;
    bool active_file;
    std::int32_t width, group;
    std::string line;
  };
  // The widths 12 and 10 are picked against the computed columns. SEX ends in column 7, so Female
  // would need 7 + 3 + 6 = 16 columns and is dropped at 12. A ends in column 6 and B in 6 + 5 + 5
  // = 16, which exceeds 10 and brings the fallback.
  const Case cases[] = {
      {"one variable with its value label", {{"SEX", fmt(5, 1), 0, 1.0, "", "Male"}}, true, 80, 1,
       "SEX:  1   Male"},
      {"two variables: no label", {{"A", fmt(5, 2), 0, 3.0, "", "Three"}, {"B", fmt(5, 1), 0, 1.0, "", ""}}, true, 80,
       1, "A:   3     B:  1"},
      {"decimals of the print format", {{"INCOME", fmt(5, 8, 2), 0, 1234.5, "", ""}}, true, 80, 1,
       "INCOME:   1234.50"},
      {"a string variable", {{"CITY", fmt(1, 6), 6, 0.0, "Paris", ""}}, true, 80, 1, "CITY:  Paris"},
      {"a label that does not fit is left out", {{"SEX", fmt(5, 1), 0, 2.0, "", "Female"}}, true, 12, 1, "SEX:  2"},
      {"too wide: the fallback line", {{"A", fmt(5, 2), 0, 3.0, "", ""}, {"B", fmt(5, 1), 0, 1.0, "", ""}}, true, 10,
       4, "SPLIT FILE #    4"},
      {"no active file: the fallback with the pass's group", {{"SEX", fmt(5, 1), 0, 1.0, "", "Male"}}, false, 80, 0,
       "SPLIT FILE #   12"},
      {"a group number that does not fit", {{"A", fmt(5, 2), 0, 3.0, "", ""}}, false, 80, 123456,
       "SPLIT FILE #*****"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DIINIT();
    CMNSYS.DATDEF.set(c.active_file);
    // Differs from the group numbers passed in, so a 12 in the line shows that a group of 0 took
    // the pass's own number.
    CMNOBV.SPLGRP = 12;
    define(c.vars);
    EXPECT_EQ(heading(c.width, c.group), c.line);
  }
}

}  // namespace
}  // namespace zevo::dict::testing
