// The control-structure compilers through the command entry, by the program
// they leave: the layouts of DO IF ... END IF and of LOOP heads, the jumps
// END IF and END LOOP patch, every refusal with the stack it leaves under
// interactive error handling and in a batch job, LEAVE's list in the
// initialisation section, and the single ops of END CASE and END FILE.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/blocks/transform_blocks.h"
#include "engine/command/command_test_support.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/command_entry.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/transform_test_support.h"
#include "zevo/transform.h"
#include "zevo/workspace.h"

namespace zevo::transform {
namespace {

using kernel::ReportedError;

// Command words and codes of the commands the tests compile.
struct Word {
  std::string_view text;
  std::int32_t code;
  int words;
};
constexpr Word kWords[] = {
    {"DO IF", 7, 2},     {"ELSE IF", 10, 2}, {"ELSE", 9, 1},      {"END IF", 12, 2},
    {"END LOOP", 13, 2}, {"LOOP", 20, 1},    {"BREAK", 3, 1},     {"LEAVE", 18, 1},
    {"END CASE", 11, 2}, {"END FILE", 42, 2}, {"COMPUTE", 4, 1},
};

class ControlStructures : public testing::CommandInputTest {
 protected:
  ControlStructures() { fresh(true); }

  // An empty program over the active file X, A (numeric) and S (a string),
  // interactive error handling as given.
  void fresh(bool interactive) {
    fresh_compiler_workspace(cells_, 200000);
    CMNGLB.EDMODE.set(interactive);
    CMNSYS.PSTATE = 3;
    CMNSYS.CTLDEP = 0;
    CMNSYS.INSTD = 40;
    define_test_variable(cells_.data(), "X", 0);
    define_test_variable(cells_.data(), "A", 0);
    define_test_variable(cells_.data(), "S", 8);
    CMNOBV.AREA[0] = CMNDIC.HANDLE;
    CMNOBV.NVINPT = 3;  // the three as read (S takes one entry)
    capture.errors.clear();
  }
  Workspace ws() { return Workspace(cells_.data()); }

  // Compiles the one command TEXT as the dispatcher hands it over.
  void compile(const std::string& text) {
    const Word* word = nullptr;
    for (const Word& w : kWords)
      if (text.compare(0, w.text.size(), w.text) == 0) {
        word = &w;
        break;
      }
    ASSERT_NE(word, nullptr) << text;
    batch_input(text + "\n");
    SSCONC(cells_.data());
    enter_assembled_command(cells_.data(), word->code, word->words);
  }
  void compile(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) compile(t);
  }

  // Section 2 without the CARD ops, which every structure command leads with.
  std::string program() {
    return section_without_cards(ws());
  }

  std::int32_t cell(std::int32_t i) const { return cells_[static_cast<std::size_t>(i - 1)]; }

  std::vector<std::int32_t> cells_;
  const SavedCommandBlocks saved_;
};

// Labels count cells from 1 at the section's first cell; the CARD ops
// (3 cells each) are counted though not shown.
TEST_F(ControlStructures, DoIfElseIfElseLayout) {
  const std::int32_t free_before = ws().free_cells();
  compile({"DO IF X > 2.", "COMPUTE A = 1.", "ELSE IF X > 1.", "COMPUTE A = 2.", "ELSE.",
           "COMPUTE A = 3.", "END IF."});
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  EXPECT_EQ(program(),
            "LDDM 1 1 0\nLDCN 1\n.GT.\nLGCL\nBCSM 0 0 31 78\n"  // c1: false to L1, missing to E
            "LDDA 1 2\nLDCN 2\nASGN\n"                           // A
            "GOTO 78\nTRGT 1 1 10\n"                              // L1 = 31
            "LDDM 1 1 0\nLDCN 2\n.GT.\nLGCL\nBCSM 0 0 62 78\n"  // c2: false to L2, missing to E
            "LDDA 1 2\nLDCN 1\nASGN\n"                           // B
            "GOTO 78\nTRGT 2 1 9\n"                               // L2 = 62
            "LDDA 1 2\nLDCN 3\nASGN\n"                           // C
            "TRGT 3 1 12\n");                                      // E = 78
  EXPECT_EQ(CMNTPM.CSTOP, 0);
  EXPECT_EQ(CMNSYS.CTLDEP, 0);
  // With the program gone, the entry and its jump nodes are back too.
  for (std::int32_t k = 1; k <= blocks::kProgramSections; ++k) free_section(ws(), k);
  EXPECT_EQ(ws().free_cells(), free_before);
}

TEST_F(ControlStructures, LoopHeads) {
  struct Case {
    std::string head;
    std::string program;
  } cases[] = {
      // Index, start, LOPA, end, step, the entry check and the loop top.
      {"LOOP #I = 1 TO 10 BY 2.", "LDDA 2 1\nLDCN 1\nLOPA\nLDCN 2\nLDCN 3\nLPCK 0\nTRGT 1 1 20\n"},
      // The step before the end: EXCH puts them in order.
      {"LOOP #I = 1 BY 2 TO 10.", "LDDA 2 1\nLDCN 1\nLOPA\nLDCN 2\nLDCN 3\nEXCH\nLPCK 0\nTRGT 1 1 20\n"},
      // A hidden index from 1 to MXLOOPS by 1.
      {"LOOP.", "LDDA 2 1\nLDCN 1\nLOPA\nLDCN 2\nLDCN 1\nLPCK 0\nTRGT 1 1 20\n"},
      {"LOOP IF X < 10.",
       "LDDA 2 1\nLDCN 1\nLOPA\nLDCN 2\nLDCN 1\nLPCK 0\nTRGT 1 1 20\nLDDM 1 1 0\nLDCN 3\n.LT.\nLGCL\nBCSM 0 0 0 0\n"},
  };
  for (const Case& c : cases) {
    fresh(true);
    compile(c.head);
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{}) << c.head;
    EXPECT_EQ(program(), c.program) << c.head;
    EXPECT_NE(CMNTPM.CSTOP, 0) << c.head;
    EXPECT_EQ(CMNSYS.CTLDEP, 1) << c.head;
  }
}

// Every way out of the loop reaches its exit label: the entry check, the
// head's IF, END LOOP IF, the step past the end and the BREAK inside DO IF.
TEST_F(ControlStructures, LoopExitsArePatched) {
  compile({"LOOP #I = 1 TO 10 BY 2 IF X < 10.", "DO IF X > 1.", "BREAK.", "END IF.", "END LOOP IF A > 5."});
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  EXPECT_EQ(program(),
            "LDDA 2 1\nLDCN 1\nLOPA\nLDCN 2\nLDCN 3\nLPCK 81\nTRGT 1 1 20\n"  // head; T = 16
            "LDDM 1 1 0\nLDCN 2\n.LT.\nLGCL\nBCSM 0 0 81 81\n"                 // IF X < 10
            "LDDM 1 1 0\nLDCN 1\n.GT.\nLGCL\nBCSM 0 0 57 57\n"                 // DO IF X > 1
            "GOTO 81\n"                                                         // BREAK
            "TRGT 2 1 12\n"                                                     // END IF = 57
            "LDDM 1 2 0\nLDCN 4\n.GT.\nLGCL\nBCSM 1 0 81 81\n"                 // END LOOP IF A > 5
            "LOPI 81\nGOTO 16\nTRGT 3 1 13\nENDL\n");                          // X = 81
  EXPECT_EQ(CMNTPM.CSTOP, 0);
  EXPECT_EQ(CMNTPM.STKDEP, 0);
  EXPECT_GE(CMNOBV.MAXSTK, 4);
}

// Two loops, one inside the other: each END LOOP closes its own, and the
// inner BREAK leaves only the inner one.
TEST_F(ControlStructures, NestedLoopsCloseInOrder) {
  compile({"LOOP #I = 1 TO 2.", "LOOP #J = 1 TO 3.", "BREAK.", "END LOOP.", "END LOOP."});
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  EXPECT_EQ(program(),
            "LDDA 2 1\nLDCN 1\nLOPA\nLDCN 2\nLDCN 1\nLPCK 63\nTRGT 1 1 20\n"  // #I; T1 = 16
            "LDDA 2 2\nLDCN 1\nLOPA\nLDCN 3\nLDCN 1\nLPCK 51\nTRGT 2 1 20\n"  // #J; T2 = 35
            "GOTO 51\n"                                                         // BREAK
            "LOPI 51\nGOTO 35\nTRGT 3 1 13\nENDL\n"                             // X2 = 51
            "LOPI 63\nGOTO 16\nTRGT 4 1 13\nENDL\n");                           // X1 = 63
  EXPECT_EQ(CMNTPM.CSTOP, 0);
}

// Each refusal, in both modes: the message, and the structures open after
// the commands. Under interactive error handling a failed command leaves
// the stack as it was; in a batch job it still opens or closes its
// structure, so that the commands after it pair up as written.
TEST_F(ControlStructures, RefusalsAndTheStackTheyLeave) {
  struct Case {
    std::vector<std::string> commands;
    std::vector<std::int32_t> numbers;
    std::int32_t open_interactive, open_batch;
  } cases[] = {
      {{"DO IF A = 1.", "ELSE.", "ELSE.", "END IF."}, {4066}, 0, 0},
      {{"DO IF A = 1.", "ELSE.", "ELSE IF A = 2."}, {4056}, 1, 1},
      {{"END IF."}, {4070}, 0, 0},
      {{"DO IF A = 1.", "END LOOP."}, {4045}, 1, 1},
      {{"DO IF X > 1 A."}, {4050}, 0, 1},
      {{"ELSE IF A = 1."}, {4055}, 0, 0},
      {{"DO IF A = 1.", "ELSE IF A = 2 X."}, {4058}, 1, 1},
      {{"DO IF A = 1.", "ELSE X."}, {4065}, 1, 1},
      {{"ELSE."}, {4068}, 0, 0},
      {{"DO IF A = 1.", "END IF X."}, {4071}, 1, 0},
      {{"LOOP #I = 1."}, {4842}, 0, 1},
      {{"LOOP #I = 1 BY 2."}, {4847}, 0, 1},
      {{"LOOP X TO 5."}, {4840, 4840}, 0, 1},
      {{"LOOP #I = 1 TO 5 X."}, {4844}, 0, 1},
      {{"LOOP #I = 1 TO 5 IF X > 0 Y."}, {4846}, 0, 1},
      {{"LOOP $CASENUM = 1 TO 2."}, {4848}, 0, 1},
      {{"LOOP S = 1 TO 2."}, {4848}, 0, 1},
      {{"LOOP #I = 'a' TO 5."}, {4849}, 0, 1},
      {{"LOOP #I = 1 TO 'b'."}, {4850}, 0, 1},
      {{"LOOP #I = 1 TO 5 BY 'c'."}, {4851}, 0, 1},
      {{"LOOP IF 'a'."}, {4205}, 0, 1},
      {{"LOOP.", "END LOOP X."}, {4046}, 1, 0},
      {{"LOOP.", "END LOOP IF A > 1 X."}, {4047}, 1, 0},
      {{"BREAK."}, {4040}, 0, 0},
      {{"END CASE X."}, {4075}, 0, 0},
      {{"END FILE X."}, {4860}, 0, 0},
      {{"LEAVE X."}, {4286}, 0, 0},
  };
  for (const bool interactive : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.commands.back() + (interactive ? " (interactive)" : " (batch)"));
      fresh(interactive);
      compile(c.commands);
      EXPECT_EQ(numbers(), c.numbers);
      for (const ReportedError& e : capture.errors) EXPECT_EQ(e.level, interactive ? 3 : 4);
      EXPECT_EQ(CMNSYS.CTLDEP, interactive ? c.open_interactive : c.open_batch);
      std::int32_t open = 0;
      for (std::int32_t e = CMNTPM.CSTOP; e != 0; e = cell(e)) ++open;
      EXPECT_EQ(open, CMNSYS.CTLDEP);
    }
  }
}

// Text after BREAK is a warning and does not fail the command: the jump
// stays and END LOOP points it at the exit.
TEST_F(ControlStructures, TextAfterBreakIsOnlyReported) {
  compile({"LOOP.", "BREAK X.", "END LOOP."});
  ASSERT_EQ(capture.errors.size(), 1u);
  EXPECT_EQ(capture.errors[0].number, 4041);
  EXPECT_EQ(capture.errors[0].level, 2);
  EXPECT_EQ(program(), "LDDA 2 1\nLDCN 1\nLOPA\nLDCN 2\nLDCN 1\nLPCK 32\nTRGT 1 1 20\n"
                       "GOTO 32\nLOPI 32\nGOTO 16\nTRGT 2 1 13\nENDL\n");
  EXPECT_EQ(CMNTPM.CSTOP, 0);
}

// LOOP without TO counts to the MXLOOPS in force when it is compiled.
TEST_F(ControlStructures, LoopWithoutToTakesTheLoopLimitOfItsTime) {
  CMNSYS.INSTD = 7;
  compile("LOOP.");
  CMNSYS.INSTD = 40;
  EXPECT_EQ(list_section(ws(), blocks::kNumericConstantSection), "1 1\n2 7\n");
}

// LEAVE lists its variables in the initialisation section: LEAV with the
// list's length in cells, then the items; nothing in the current section.
TEST_F(ControlStructures, LeaveListsItsVariables) {
  compile({"COMPUTE T = 1.", "COMPUTE U = 2.", "COMPUTE V = 3."});
  const std::string before = list_section(ws(), 2);
  compile("LEAVE T V U.");
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  EXPECT_EQ(list_section(ws(), blocks::kInitListSection), "LEAV 8\nSNGV 4\nSNGV 6\nSNGV 5\n");
  // Not even a CARD: LEAVE does nothing where it stands.
  EXPECT_EQ(list_section(ws(), 2), before);
  EXPECT_EQ(CMNTPM.LVSTAT, 0);
}

// END CASE and END FILE emit their one op and set their flags.
TEST_F(ControlStructures, EndCaseAndEndFile) {
  struct Case {
    std::string command;
    std::string program;
  } cases[] = {{"END CASE.", "ENDC\n"}, {"END FILE.", "ENDF\n"}};
  for (const Case& c : cases) {
    fresh(true);
    CMNOBV.ENDCAS.set(false);
    CMNSYS.DATDEF.set(false);
    compile(c.command);
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
    EXPECT_EQ(program(), c.program);
    EXPECT_EQ(static_cast<bool>(CMNOBV.ENDCAS), c.command == "END CASE.");
    EXPECT_EQ(static_cast<bool>(CMNSYS.DATDEF), c.command == "END FILE.");
  }
}

// No room for ELSE's jump node: attached, the command is taken back and
// the DO IF has no ELSE yet; in a batch job the ELSE still counts, so that
// a second one is refused.
TEST_F(ControlStructures, NoRoomForAJumpNode) {
  for (const bool interactive : {true, false}) {
    SCOPED_TRACE(interactive ? "interactive" : "batch");
    fresh(interactive);
    compile("DO IF A = 1.");
    const std::string before = program();
    // The ELSE's stream is stored before the workspace runs short.
    batch_input("ELSE.\n");
    SSCONC(cells_.data());
    CMNSYS.CMDRDY.set(false);
    std::int32_t stream = 0, first = 1;
    std::uint8_t list = 1, fail = 0;
    SSTACK(cells_.data(), &stream, &list, &fail);
    ASSERT_EQ(fail, 0);
    SSETPT(cells_.data(), &stream, &first);
    std::int32_t one = 1, eight = 8, got = 0;
    MAXMEM(&one, &eight, &got, cells_.data());
    dispatch(ws(), 9, stream, 1);
    SSDELS(cells_.data(), &stream);
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{4067});
    const std::int32_t entry = CMNTPM.CSTOP;
    ASSERT_NE(entry, 0);
    EXPECT_EQ(cell(entry + 3), interactive ? 0 : 1) << "the entry's ELSE-seen cell";
    if (interactive) {
      EXPECT_EQ(program(), before);
    }
  }
}

}  // namespace
}  // namespace zevo::transform
