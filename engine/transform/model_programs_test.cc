// MODEL PROGRAM, DERIVATIVES, CONSTRAINED FUNCTIONS, TIME PROGRAM and CLEAR
// MODEL PROGRAMS entered as the job driver enters them, checked by the
// sections they fill (read through the program listing), the variables and
// the CMNMDL fields they leave, and the messages they report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/command_test_support.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/command_entry.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/transform_test_support.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/parsing.h"

namespace zevo::transform {
namespace {

using kernel::ReportedError;
using Errors = std::vector<ReportedError>;

// kClear serves both CLEAR MODEL PROGRAMS and CLEAR TIME PROGRAMS, since the two kinds of program
// leave their start in the same save area.
constexpr std::int32_t kClear = 2, kCompute = 4, kModel = 53, kDerivatives = 54, kConstraints = 55, kTime = 56;

// The compilers work on global blocks, so each test starts from fresh() and TearDown puts the
// blocks back for the tests that follow.
class ModelPrograms : public testing::CommandInputTest {
 protected:
  void SetUp() override {
    CommandInputTest::SetUp();
    // Saved before fresh() overwrites PSTATE, so that TearDown restores the value from before the
    // test.
    saved_sys_ = CMNSYS;
    fresh();
  }
  void TearDown() override {
    CMNSYS = saved_sys_;
    CMNMDL = blocks::CmnMdl{};
    reset_program_state();
    CommandInputTest::TearDown();
  }

  // A new workspace and program; the active file has X and Y.
  void fresh(bool variables = true) {
    fresh_compiler_workspace(cells_, 200000);
    // Any state but 2 will do: 2 counts as an open structure and would have every model command
    // refused.
    CMNSYS.PSTATE = 3;
    CMNMDL = blocks::CmnMdl{};
    if (variables)
      for (const char* name : {"X", "Y"}) define_test_variable(w(), name, 0);
    CMNOBV.AREA[0] = CMNDIC.HANDLE;
  }

  // Taken anew on each call, because fresh() hands the vector over to be set up again and a kept
  // pointer could go stale.
  std::int32_t* w() { return cells_.data(); }

  // Enters TEXT as code CODE whose name has WORDS words; the errors.
  Errors enter(const std::string& text, std::int32_t code, int words) {
    // Cleared first, so the result holds the errors of this command alone.
    capture.errors.clear();
    batch_input(text + "\n");
    open_virtual_file("LABELS", CMNGLB.LABFIL);
    SSCONC(w());
    // WORDS must match the command name (2 for MODEL PROGRAM, 3 for CLEAR MODEL PROGRAMS), because
    // the compilers read on from the token after it.
    enter_assembled_command(w(), code, words);
    return capture.errors;
  }

  std::string section(std::int32_t s) { return list_section(memory::Workspace(w()), s); }
  // Selects the dictionary of area 1 by its handle, which changes CMNDIC as a side effect.
  std::int32_t entries() {
    CMNDIC.HANDLE = CMNOBV.AREA[0];
    DICGNV(w());
    return CMNDIC.NENTRY;
  }

  std::vector<std::int32_t> cells_;
  blocks::CmnSys saved_sys_;
};

TEST_F(ModelPrograms, ParametersAndTheirStartValues) {
  ASSERT_EQ(enter("MODEL PROGRAM A=1 B 0.5.", kModel, 2), Errors{});
  EXPECT_EQ(entries(), 4);
  // Two variables were there before, so the first parameter is 2 + 1 = 3; A and B bring the last
  // to 4.
  EXPECT_EQ(CMNMDL.FSTPAR, 3);
  EXPECT_EQ(CMNMDL.LSTVAR, 4);
  EXPECT_TRUE(CMNOBV.MODLON);
  EXPECT_NE(CMNTPM.DICCPY, 0) << "the dictionary copy is held";
  EXPECT_EQ(CMNSYS.NVLAST, 2);
  // The operands of LDCN are constant numbers, not values: constant 2 is B's 0.5. The equals sign
  // is optional, so A=1 and B 0.5 give the same three operations.
  EXPECT_EQ(section(9), "LDDA 1 3\nLDCN 1\nASGN\nLDDA 1 4\nLDCN 2\nASGN\n");
  ASSERT_EQ(enter("COMPUTE PRED = A + B * X.", kCompute, 1), Errors{});
  const std::string model = section(10);
  // PRED is made after A and B, hence entry 5 as the assignment target.
  EXPECT_NE(model.find("LDDA 1 5"), std::string::npos) << model;
  EXPECT_EQ(section(2), "") << "nothing in the main section";
  // DERIVATIVES and CONSTRAINED FUNCTIONS switch the section.
  ASSERT_EQ(enter("DERIVATIVES.", kDerivatives, 1), Errors{});
  EXPECT_EQ(CMNTPM.CURSEC, 11);
  EXPECT_EQ(CMNMDL.DERIVS, 1);
  ASSERT_EQ(enter("CONSTRAINED FUNCTIONS.", kConstraints, 2), Errors{});
  EXPECT_EQ(CMNTPM.CURSEC, 8);
  EXPECT_EQ(CMNMDL.CONSTR, 1);
  ASSERT_EQ(enter("COMPUTE Y = A.", kCompute, 1), Errors{});
  EXPECT_NE(section(8), "");
  // CLEAR MODEL PROGRAMS gives back all of it.
  ASSERT_EQ(enter("CLEAR MODEL PROGRAMS.", kClear, 3), Errors{});
  // PRED goes as well as the parameters, since the dictionary is cut back to its count at the
  // start: 5 entries become 2.
  EXPECT_EQ(entries(), 2);
  for (std::int32_t s : {8, 9, 10, 11}) EXPECT_EQ(section(s), "") << "section " << s;
  EXPECT_EQ(CMNTPM.CURSEC, 2);
  EXPECT_FALSE(CMNOBV.MODLON);
  EXPECT_EQ(CMNMDL.FSTPAR, 0);
  EXPECT_EQ(CMNTPM.DICCPY, 0);
}

// Every refusal of the four commands: no variable and no model program
// left behind (the checks are made with interactive error handling off,
// so that only the command itself undoes its work).
TEST_F(ModelPrograms, Refusals) {
  struct Case {
    const char* text;
    std::int32_t code;
    int words;
    const char* before;  // a command entered first, "" none
    bool structure, variables;
    // The first number reported. Refused names give 6245 plus DIVART's code. In A 1 2 the value 1
    // uses up the name, so 2 has none: 6252. In A=1 X=2, A is already created when X is refused
    // and has to be removed again.
    std::int32_t number;
  } cases[] = {
      {"MODEL PROGRAM.", kModel, 2, "", false, true, 6254},
      {"MODEL PROGRAM X=1.", kModel, 2, "", false, true, 6245},
      {"MODEL PROGRAM A=1 X=2.", kModel, 2, "", false, true, 6245},
      {"MODEL PROGRAM #A=1.", kModel, 2, "", false, true, 6246},
      {"MODEL PROGRAM $A=1.", kModel, 2, "", false, true, 6247},
      {"MODEL PROGRAM ABCDEFGHI=1.", kModel, 2, "", false, true, 6248},
      {"MODEL PROGRAM 1.", kModel, 2, "", false, true, 6252},
      {"MODEL PROGRAM A 1 2.", kModel, 2, "", false, true, 6252},
      {"MODEL PROGRAM A 'x'.", kModel, 2, "", false, true, 6253},
      {"MODEL PROGRAM A=1.", kModel, 2, "", false, false, 6256},
      {"MODEL PROGRAM A=1.", kModel, 2, "", true, true, 6257},
      {"MODEL PROGRAM A=1.", kModel, 2, "TIME PROGRAM.", false, true, 6255},
      {"DERIVATIVES X.", kDerivatives, 1, "MODEL PROGRAM A=1.", false, true, 6258},
      {"DERIVATIVES.", kDerivatives, 1, "", false, true, 6259},
      {"DERIVATIVES.", kDerivatives, 1, "MODEL PROGRAM A=1.", true, true, 6261},
      {"CONSTRAINED FUNCTIONS X.", kConstraints, 2, "MODEL PROGRAM A=1.", false, true, 6262},
      {"CONSTRAINED FUNCTIONS.", kConstraints, 2, "", false, true, 6263},
      {"CONSTRAINED FUNCTIONS.", kConstraints, 2, "MODEL PROGRAM A=1.", true, true, 6265},
      {"TIME PROGRAM.", kTime, 2, "MODEL PROGRAM A=1.", false, true, 6270},
      {"TIME PROGRAM.", kTime, 2, "TIME PROGRAM.", false, true, 6270},
      {"TIME PROGRAM.", kTime, 2, "", false, false, 6271},
      {"TIME PROGRAM.", kTime, 2, "", true, true, 6272},
      {"TIME PROGRAM.", kTime, 2, "COMPUTE T_ = 1.", false, true, 6273},
      {"TIME PROGRAM X.", kTime, 2, "", false, true, 6274},
  };
  for (const Case& c : cases) {
    fresh(c.variables);
    CMNGLB.EDMODE.set(false);
    const std::string before = c.before;
    if (!before.empty()) {
      // The first letter picks the code: M, T, or else COMPUTE, whose name is the only one of one
      // word.
      const std::int32_t code = before[0] == 'M' ? kModel : before[0] == 'T' ? kTime : kCompute;
      ASSERT_EQ(enter(before, code, code == kCompute ? 1 : 2), Errors{}) << before;
    }
    // Taken after the preceding command, whose variables and model program must survive the
    // refusal. Without variables the dictionary is not read and the count stays 0.
    const std::int32_t count = c.variables ? entries() : 0;
    const bool model = static_cast<bool>(CMNOBV.MODLON);
    const blocks::CmnMdl fields = CMNMDL;
    // Set only now, as an open structure would have the preceding MODEL PROGRAM refused too.
    if (c.structure) CMNTPM.CSTOP = 1;
    const Errors errors = enter(c.text, c.code, c.words);
    CMNTPM.CSTOP = 0;
    // An assertion, because front() on an empty list is undefined.
    ASSERT_FALSE(errors.empty()) << c.text;
    // Only the first error counts: MODEL PROGRAM goes on to read its parameters after a failed
    // check and may report more.
    EXPECT_EQ(errors.front().number, c.number) << c.text << " after " << before;
    EXPECT_EQ(c.variables ? entries() : 0, count) << c.text << ": no variable left behind";
    EXPECT_EQ(static_cast<bool>(CMNOBV.MODLON), model) << c.text;
    EXPECT_EQ(CMNMDL.FSTPAR, fields.FSTPAR) << c.text;
    EXPECT_EQ(CMNMDL.DERIVS, fields.DERIVS) << c.text;
  }
}

TEST_F(ModelPrograms, TimeProgramAndItsClearing) {
  ASSERT_EQ(enter("TIME PROGRAM.", kTime, 2), Errors{});
  EXPECT_EQ(entries(), 3);
  EXPECT_TRUE(CMNOBV.MODLON);
  // A time program fills the same section as a model program.
  EXPECT_EQ(CMNTPM.CURSEC, 10);
  EXPECT_EQ(CMNMDL.FSTPAR, 0) << "TIME PROGRAM leaves CMNMDL alone";
  ASSERT_EQ(enter("CLEAR TIME PROGRAMS.", kClear, 3), Errors{});
  EXPECT_EQ(entries(), 2);
  // Succeeds only if clearing removed both T_ and the model flag; otherwise 6273 or 6270 would be
  // reported.
  ASSERT_EQ(enter("TIME PROGRAM.", kTime, 2), Errors{});
  EXPECT_EQ(entries(), 3);
  // Without a model program CLEAR does nothing and says nothing.
  fresh();
  // Gives the main section and the dictionary something that a CLEAR without a saved start could
  // wrongly cut away.
  ASSERT_EQ(enter("COMPUTE Z = 1.", kCompute, 1), Errors{});
  const std::string main = section(2);
  EXPECT_EQ(enter("CLEAR MODEL PROGRAMS.", kClear, 3), Errors{});
  EXPECT_EQ(section(2), main);
  EXPECT_EQ(entries(), 3);
}

}  // namespace
}  // namespace zevo::transform
