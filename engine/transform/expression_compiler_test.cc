// The expression compiler and COMPUTE, IF, SELECT IF and _LOGICAL, tested by
// what they emit: each case is a command read from a command file, stacked
// as a token stream and compiled against an active file whose variables the
// set-up defines; the listing of the sections and the reported errors are
// compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/command_test_support.h"
#include "engine/kernel/error_report.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/assignment_commands.h"
#include "engine/transform/command_entry.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/transform_test_support.h"
#include "zevo/dictionary.h"
#include "zevo/parsing.h"
#include "zevo/workspace.h"

namespace zevo::transform {
namespace {

using Compiler = CommandCompiler;

// The packed form puts 5 above bit 16, the width 8 in the next byte and the 2 decimals in the low
// byte: 327680 + 2048 + 2 = 329730. A numeric target created by COMPUTE must carry this value as
// both its print and its write format.
constexpr std::int32_t kF8_2 = (5 << 16) + (8 << 8) + 2;
constexpr std::int32_t kA8 = (1 << 16) + (8 << 8);

// An error as a test sees it: its number and the column of the token it
// was reported at.
struct Reported {
  // The number handed to the error hook; the hook's other two arguments are dropped.
  std::int32_t number;
  // Counted from 1 on the command line; in "COMPUTE X 1." the stray 1 stands in column 11.
  std::int32_t column;
  bool operator==(const Reported&) const = default;
};

// The fixture drives a command from text to emitted operations: fresh() builds the workspace and
// the variables, compile() or enter() reads and compiles a command, and section() lists what it
// emitted. Errors arrive through the hook in reported_, which nothing but fresh() or an explicit
// clear() empties, so a test that compiles several commands in one workspace has to clear it
// between them.
class Compile : public testing::CommandInputTest {
 protected:
  // Large enough for the ten thousand variables of the last test, and small enough that the buffer
  // of LAG(A, 1000000) cannot fit. The error case that expects 403 depends on that upper limit.
  static constexpr std::int32_t kCells = 600000;

  void SetUp() override {
    CommandInputTest::SetUp();
    // The lambda captures the fixture, so it must not stay installed after the fixture is gone.
    // The hook it replaces is kept for TearDown.
    previous_hook_ = kernel::set_error_hook([this](std::int32_t number, std::int32_t, std::int32_t) {
      // The column is copied at the moment of the report, because the scanner's symbol state moves
      // on with the next token read.
      reported_.push_back({number, CMNSYM.COLUMN});
    });
    // Runs after the hook is in place; its clear() also drops anything reported before the test
    // body starts.
    fresh();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: first the hook that refers to this object, then the
    // base class.
    kernel::set_error_hook(previous_hook_);
    CommandInputTest::TearDown();
  }

  // A new workspace (of CELLS cells), an empty program and the active
  // file's variables.
  void fresh(std::int32_t cells = kCells) {
    reported_.clear();
    // Builds the workspace anew in cells_, so pointers and dictionary handles from before this
    // call must not be used afterwards.
    fresh_compiler_workspace(cells_, cells);
    // Operations go to the current section, and the listings of the tests read them back from the
    // End Case section.
    CMNTPM.CURSEC = blocks::kEndCaseSection;
    // The active file: A B X Y Z numeric, S1 S2 strings of 8, L a string of
    // 20 (three entries), I N numeric.
    for (const char* name : {"A", "B", "X", "Y", "Z"}) define(name, 0);
    define("S1", 8);
    define("S2", 8);
    // Entries hold 8 characters, so a width of 20 takes entries 8, 9 and 10 and the next variable,
    // I, becomes 11.
    define("L", 20);
    define("I", 0);
    define("N", 0);
    // Makes the dictionary just filled the first data area, which the listings show as area 1.
    // Scratch variables appear there as area 2 and $CASENUM as area 3.
    CMNOBV.AREA[0] = CMNDIC.HANDLE;
  }

  std::int32_t* w() { return cells_.data(); }

  // Width 0 defines a numeric variable, any other width a string of that many characters.
  void define(const std::string& name, std::int32_t width) {
    define_test_variable(w(), name, width);
  }

  // A vector V of ELEMENTS numeric cells from FIRST, or of strings of WIDTH.
  void define_vector(const std::string& name, std::int32_t first, std::int32_t elements,
                     std::int32_t width = 0) {
    // The dictionary routines work on the dictionary in CMNDIC.HANDLE, so the active file's handle
    // is set aside while the vector dictionary takes its place.
    const std::int32_t active = CMNDIC.HANDLE;
    CMNDIC.HANDLE = CMNTPM.VECDIC;
    blocks::set_text(CMADIC.NAME, name);
    // In a vector's entry the two format fields hold the first cell and the number of elements
    // instead of formats. SV, defined from cell 6 with 2 strings of width 8, therefore compiles to
    // "LDSA 6 1 2 1 8".
    CMNDIC.PRTFMT = first;
    CMNDIC.WRTFMT = elements;
    CMNDIC.VRLPOS = 1;
    CMNDIC.WIDTH = width;
    CMNDIC.MISCOD = 0;
    CMNDIC.VLSNUM = 0;
    std::int32_t n = 0, expected = 0;
    DICPUT(&n, &expected, w());
    // Taken back from HANDLE after the insertion, since the first entry put into an empty
    // dictionary gives it a handle.
    CMNTPM.VECDIC = CMNDIC.HANDLE;
    CMNDIC.HANDLE = active;
    // Reloads the common dictionary fields for the restored handle; without it they would still
    // describe the vector dictionary when the next command is compiled.
    DICGNV(w());
  }

  // Reads TEXT as one command whose name has WORDS words, stacks the rest
  // and compiles it with COMPILER.
  void compile(const std::string& text, Compiler compiler, int words = 1) {
    // The newline ends the command line for the batch reader; a text may itself contain newlines
    // when the command runs over several lines.
    batch_input(text + "\n");
    SSCONC(w());
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's own
    // checks still run. An error in the command itself is looked for in reported_.
    ASSERT_TRUE(compile_assembled_command(w(), compiler, words)) << text;
  }

  // Reads TEXT as one command of CODE whose name has WORDS words and hands
  // it to the compiler's command entry, as the job driver does.
  void enter(const std::string& text, std::int32_t code, int words = 1) {
    batch_input(text + "\n");
    SSCONC(w());
    // Unlike compile(), this takes the path that chooses the compiler from the command code,
    // writes a CARD operation first and takes a failed command's output back.
    enter_assembled_command(w(), code, words);
  }

  std::string section(std::int32_t s) { return list_section(memory::Workspace(w()), s); }
  std::vector<std::int32_t> numbers() const {
    std::vector<std::int32_t> out;
    // Leaves out the columns, so that a test can compare just the sequence of errors; an empty
    // result means that the command compiled.
    for (const Reported& r : reported_) out.push_back(r.number);
    return out;
  }
  std::int32_t entries() {
    // NENTRY is only meaningful for the dictionary loaded last, so the fields are refreshed for
    // the current handle before it is read.
    DICGNV(w());
    return CMNDIC.NENTRY;
  }
  std::int32_t search(const std::string& name) {
    // Stays 0 when the name is not found, which the tests use as their check for absence. When it
    // is found, the entry's WIDTH, PRTFMT and WRTFMT can be read from CMNDIC afterwards.
    std::int32_t n = 0;
    char key[8];
    std::memset(key, ' ', 8);
    // Names are compared as 8 characters padded with blanks. The whole of NAME is copied, so it
    // must be no longer than 8 characters.
    std::memcpy(key, name.data(), name.size());
    DICSCH(&n, key, 8, w());
    return n;
  }

  // Owns the cells of the workspace; w() asks for the address anew on each use because fresh() may
  // change the vector's storage.
  std::vector<std::int32_t> cells_;
  std::vector<Reported> reported_;
  // The hook that was installed before the test, put back by TearDown.
  kernel::ErrorHook previous_hook_;
};

struct EmitCase {
  std::string text;
  Compiler compiler;
  // How many leading words form the command's name and are not part of the expression: 2 for
  // SELECT IF, 1 for COMPUTE, IF and _LOGICAL.
  int words;
  // LDCN and LDLA name a constant by its place, not by its value. Equal numbers share a place, so
  // 2**3**2 loads constants 1, 2 and 1 again; the literals 'A' and 'B' in one command get places 1
  // and 3, each followed by its length 1.
  std::string end_case;  // the listing of section "End Case"
};

// Variables: A 1, B 2, X 3, Y 4, Z 5, S1 6, S2 7, L 8-10, I 11, N 12.
TEST_F(Compile, CommandsEmitTheirOperations) {
  // Operators of equal priority reduce from the left: 2**3**2 is (2**3)**2 = 64. Unary minus binds
  // looser than ** but tighter than *, so -X**2 negates the power while -A*B negates A first. BCSM
  // carries the cell of its TRGT, each operation taking one cell plus its operands: in "IF (A>1)
  // B=2." the condition and branch take 4+2+1+1+5 = 13 cells and the assignment 3+2+1 = 6, so the
  // target is cell 20.
  const EmitCase cases[] = {
      {"COMPUTE X = Y * 2.", compile_compute, 1,
       "LDDA 1 3\nLDDM 1 4 0\nLDCN 1\nMULT\nASGN\n"},
      {"COMPUTE X = 2**3**2.", compile_compute, 1,
       "LDDA 1 3\nLDCN 1\nLDCN 2\nEXPN\nLDCN 1\nEXPN\nASGN\n"},
      {"COMPUTE Y = -X**2.", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 3 0\nLDCN 1\nEXPN\nUNMI\nASGN\n"},
      {"COMPUTE Y = -A*B.", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 1 0\nUNMI\nLDDM 1 2 0\nMULT\nASGN\n"},
      {"COMPUTE Y = A - B - X.", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 1 0\nLDDM 1 2 0\nSUB\nLDDM 1 3 0\nSUB\nASGN\n"},
      {"COMPUTE Y = A + B * X.", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 1 0\nLDDM 1 2 0\nLDDM 1 3 0\nMULT\nADD\nASGN\n"},
      {"COMPUTE Y = (A + B) * X.", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 1 0\nLDDM 1 2 0\nADD\nLDDM 1 3 0\nMULT\nASGN\n"},
      {"COMPUTE Y = A + + B.", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 1 0\nLDDM 1 2 0\nADD\nASGN\n"},
      {"COMPUTE Y = A - - B.", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 1 0\nLDDM 1 2 0\nUNMI\nSUB\nASGN\n"},
      {"COMPUTE Y = X = 1 OR Y = 2.", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 3 0\nLDCN 1\n.EQ.\nLDDM 1 4 0\nLDCN 2\n.EQ.\nOR\nASGN\n"},
      {"COMPUTE Y = X EQ 1 | Y EQ 2.", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 3 0\nLDCN 1\n.EQ.\nLDDM 1 4 0\nLDCN 2\n.EQ.\nOR\nASGN\n"},
      {"COMPUTE Y = A GT 1 AND NOT B LE 2.", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 1 0\nLDCN 1\n.GT.\nLDDM 1 2 0\nLDCN 2\n.LE.\nNOT\nAND\nASGN\n"},
      {"COMPUTE Y = A > 1 & B <> 2.", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 1 0\nLDCN 1\n.GT.\nLDDM 1 2 0\nLDCN 2\n.NE.\nAND\nASGN\n"},
      {"COMPUTE X EQ 1.", compile_compute, 1, "LDDA 1 3\nLDCN 1\nASGN\n"},
      {"IF (A>1) B=2.", compile_if, 1,
       "LDDM 1 1 0\nLDCN 1\n.GT.\nLGCL\nBCSM 0 0 20 20\nLDDA 1 2\nLDCN 2\nASGN\nTRGT 1 0 0\n"},
      {"IF (X) Y = 1.", compile_if, 1,
       "LDDM 1 3 0\nLGCL\nBCSM 0 0 17 17\nLDDA 1 4\nLDCN 1\nASGN\nTRGT 1 0 0\n"},
      {"SELECT IF (S1 < S2).", compile_select_if, 2, "LDDS 1 6 8\nLDDS 1 7 8\n$LT$\nLGCL\nSELC\n"},
      {"SELECT IF (S1 = 'A').", compile_select_if, 2, "LDDS 1 6 8\nLDLA 1 1\n$EQ$\nLGCL\nSELC\n"},
      {"SELECT IF A.", compile_select_if, 2, "LDDM 1 1 0\nLGCL\nSELC\n"},
      {"_LOGICAL A = 1.", compile_logical_check, 1, "LDDM 1 1 0\nLDCN 1\n.EQ.\nLGCL\n"},
      {"COMPUTE S1 = S2.", compile_compute, 1, "LDDS 1 6 8\nLDDS 1 7 8\nASGS\n"},
      {"COMPUTE L = 'ABC'.", compile_compute, 1, "LDDS 1 8 20\nLDLA 1 3\nASGS\n"},
      // Functions and their suffixes.
      {"COMPUTE Y = ABSOLUTE(X).", compile_compute, 1, "LDDA 1 4\nLDDM 1 3 0\nFUNC 1 1 0\nASGN\n"},
      {"COMPUTE Y = $CASENUM + 1.", compile_compute, 1, "LDDA 1 4\nLDDM 3 1 0\nLDCN 1\nADD\nASGN\n"},
      {"COMPUTE #T = X.", compile_compute, 1, "LDDA 2 1\nLDDM 1 3 0\nASGN\n"},
      {"COMPUTE Y = ASINE(X).", compile_compute, 1, "LDDA 1 4\nLDDM 1 3 0\nFUNC 4 1 0\nASGN\n"},
      {"COMPUTE Y = CDFNORM(X).", compile_compute, 1, "LDDA 1 4\nLDDM 1 3 0\nFUNC 21 1 0\nASGN\n"},
      {"COMPUTE Y = CDF.NORMAL(X, 0, 1).", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 3 0\nLDCN 1\nLDCN 2\nFUNC 56 3 10\nASGN\n"},
      {"COMPUTE Y = CDF.NORM(X, 0, 1).", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 3 0\nLDCN 1\nLDCN 2\nFUNC 56 3 10\nASGN\n"},
      {"COMPUTE Y = RV.NORMAL(0, 1).", compile_compute, 1, "LDDA 1 4\nLDCN 1\nLDCN 2\nFUNC 58 2 10\nASGN\n"},
      {"COMPUTE Y = XDATE.QUARTER(X).", compile_compute, 1, "LDDA 1 4\nLDDM 1 3 0\nFUNC 54 1 9\nASGN\n"},
      {"COMPUTE Y = TIME.HMS(X).", compile_compute, 1, "LDDA 1 4\nLDDM 1 3 0\nFUNC 53 1 1\nASGN\n"},
      {"COMPUTE Y = MEAN.3(A, B, X, Y).", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 1 0\nLDDM 1 2 0\nLDDM 1 3 0\nLDDM 1 4 0\nFUNC 15 4 3\nASGN\n"},
      {"COMPUTE Y = SD.1(A, B).", compile_compute, 1, "LDDA 1 4\nLDDM 1 1 0\nLDDM 1 2 0\nFUNC 29 2 2\nASGN\n"},
      {"COMPUTE Y = SUM(A TO Y, Z).", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 1 0\nLDDM 1 2 0\nLDDM 1 3 0\nLDDM 1 4 0\nLDDM 1 5 0\nFUNC 34 5 1\nASGN\n"},
      // Each argument is complete at its comma, comparisons included.
      {"COMPUTE Y = MAX(A > B, X).", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 1 0\nLDDM 1 2 0\n.GT.\nLDDM 1 3 0\nFUNC 14 2 1\nASGN\n"},
      {"COMPUTE Y = SUM(A > 0, NOT B, X = 1 OR Y = 2).", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 1 0\nLDCN 1\n.GT.\nLDDM 1 2 0\nNOT\nLDDM 1 3 0\nLDCN 2\n.EQ.\n"
       "LDDM 1 4 0\nLDCN 3\n.EQ.\nOR\nFUNC 34 3 1\nASGN\n"},
      {"COMPUTE Y = MAX(A + B, X).", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 1 0\nLDDM 1 2 0\nADD\nLDDM 1 3 0\nFUNC 14 2 1\nASGN\n"},
      {"COMPUTE S1 = MAX(S1, S2).", compile_compute, 1,
       "LDDS 1 6 8\nLDDS 1 6 8\nLDDS 1 7 8\nFUNC 46 2 1\nASGS\n"},
      {"COMPUTE Y = ANY(S1, 'A', 'B').", compile_compute, 1,
       "LDDA 1 4\nLDDS 1 6 8\nLDLA 1 1\nLDLA 3 1\nFUNC 44 3 1\nASGN\n"},
      {"COMPUTE Y = RANGE(X, 1, 5).", compile_compute, 1,
       "LDDA 1 4\nLDDM 1 3 0\nLDCN 1\nLDCN 2\nFUNC 27 3 0\nASGN\n"},
      {"COMPUTE S1 = CONCAT(S1, UPCASE(S2)).", compile_compute, 1,
       "LDDS 1 6 8\nLDDS 1 6 8\nLDDS 1 7 8\nFUNC 19 1 1\nFUNC 7 2 2\nASGS\n"},
      {"COMPUTE Y = INDEX(S1, 'A', 1).", compile_compute, 1,
       "LDDA 1 4\nLDDS 1 6 8\nLDLA 1 1\nLDCN 1\nFUNC 10 3 0\nASGN\n"},
      {"COMPUTE Y = VALUE(X).", compile_compute, 1, "LDDA 1 4\nLDDV 1 3\nNOOP\nASGN\n"},
      {"COMPUTE Y = SYSMIS(X).", compile_compute, 1, "LDDA 1 4\nLDDV 1 3\nNOOP\nFUNC 35 1 0\nASGN\n"},
      {"COMPUTE Y = MISSING(X).", compile_compute, 1, "LDDA 1 4\nLDDM 1 3 0\nFUNC 17 1 0\nASGN\n"},
      {"COMPUTE Y = NUMBER(S1, F8.2).", compile_compute, 1,
       "LDDA 1 4\nLDDS 1 6 8\nNOOP\nNOOP\nNOOP\nFUNC 22 1 0\nF -1 8 2\nASGN\n"},
      {"COMPUTE Y = NUMBER(S1, 'f8.2').", compile_compute, 1,
       "LDDA 1 4\nLDDS 1 6 8\nNOOP\nNOOP\nNOOP\nFUNC 22 1 0\nF -1 8 2\nASGN\n"},
      {"COMPUTE S1 = STRING(X, DOLLAR8.2).", compile_compute, 1,
       "LDDS 1 6 8\nLDDM 1 3 0\nNOOP\nNOOP\nNOOP\nFUNC 32 1 1\nDOLL -1 8 2\nASGS\n"},
      {"COMPUTE SUBSTR(S1, 2) = 'AB'.", compile_compute, 1,
       "LDDS 1 6 8\nLDCN 1\nFUNC 48 2 0\nLDLA 1 2\nASGS\n"},
      {"COMPUTE S1 = SUBSTR(S2, 2, 3).", compile_compute, 1,
       "LDDS 1 6 8\nLDDS 1 7 8\nLDCN 1\nLDCN 2\nFUNC 33 3 1\nASGS\n"},
  };
  // The last operand of FUNC is the suffix: MEAN.3 passes 3, SUM without one passes 1, and SD.1 is
  // raised to 2. For string results it numbers the temporary string. The NOOPs fill cells of loads
  // already emitted: VALUE(X) turns the 4 cells of LDDM into the 3 of LDDV and one NOOP, and
  // NUMBER blanks the 3 cells of its format argument's load.
  for (const EmitCase& c : cases) {
    // Each case needs its own workspace, as constants are numbered across the whole program and a
    // second command would not start again at 1.
    fresh();
    compile(c.text, c.compiler, c.words);
    // Checked along with the listing, so that a mismatch caused by a reported error shows that
    // error too.
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{}) << c.text;
    EXPECT_EQ(section(blocks::kEndCaseSection), c.end_case) << c.text;
  }
}

TEST_F(Compile, CommandEntryHandsEachCodeToItsCompiler) {
  struct Case {
    std::string text;
    std::int32_t code;
    int words;
    std::string end_case;  // after the command's CARD
  };
  // CARD and its two operands take 3 cells in front of the command, so the branch that goes to
  // cell 20 when IF is compiled directly goes to 23 here. The L in the TRGT line is a placeholder
  // for the command's line number.
  const Case cases[] = {
      {"COMPUTE X = Y * 2.", 4, 1, "LDDA 1 3\nLDDM 1 4 0\nLDCN 1\nMULT\nASGN\n"},
      {"IF (A>1) B=2.", 16, 1,
       "LDDM 1 1 0\nLDCN 1\n.GT.\nLGCL\nBCSM 0 0 23 23\nLDDA 1 2\nLDCN 2\nASGN\nTRGT 1 L 16\n"},
      {"SELECT IF (X = 1).", 30, 2, "LDDM 1 3 0\nLDCN 1\n.EQ.\nLGCL\nSELC\n"},
  };
  for (const Case& c : cases) {
    fresh();
    enter(c.text, c.code, c.words);
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{}) << c.text;
    // Read back after the command rather than fixed in the table, so the cases do not depend on
    // how many lines were read before them.
    const std::string line = std::to_string(CMNTLC.CMDLIN);
    std::string expected = "CARD " + line + " " + std::to_string(c.code) + "\n" + c.end_case;
    if (const auto at = expected.find(" L "); at != std::string::npos) expected.replace(at, 3, " " + line + " ");
    EXPECT_EQ(section(blocks::kEndCaseSection), expected) << c.text;
  }
  // An error is reported with the command's position.
  fresh();
  enter("COMPUTE X 1.", 4);
  // An ASSERT, because front() on the next line needs at least one report.
  ASSERT_EQ(numbers(), std::vector<std::int32_t>{4382});
  EXPECT_EQ(reported_.front().column, 11);
}

// A command whose program does not fit the workspace fails with its error
// (4185 for a program block, 4195 for the numeric constants; 4000 when not
// even its tokens can be kept) and takes back what it emitted, in batch as
// in an interactive session. Swept over every size of the free workspace:
// the command compiles, or it fails leaving the workspace and the sections
// as they were, and a short command after it compiles when it fits alone.
TEST_F(Compile, ProgramThatDoesNotFitFailsItsCommandAlone) {
  // Builds a call with 1 + 12 * 2 = 25 arguments. Their loads alone take 25 * 4 = 100 cells,
  // against 8 cells for the whole of the short command, so there are room sizes at which only the
  // short one fits.
  std::string sum = "COMPUTE Z = SUM(A";
  for (int k = 0; k < 12; ++k) sum += "\n  , B, X";  // lines that continue the command
  sum += ").";
  const std::string short_command = "COMPUTE Z = A.";
  struct Case {
    std::string text;
    // The error that the sweep must meet at least once for this text; other sizes may fail with
    // 4185 or 4000 instead.
    std::int32_t no_room;
  } cases[] = {{sum, 4185}, {"COMPUTE Z = 1.5 + A.", 4195}};
  const memory::Workspace ws(w());
  for (const bool interactive : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text + (interactive ? " (interactive)" : " (batch)"));
      bool compiled = false, failed_short_of_room = false;
      // Tries 2, 8, 14 and so on up to 998 cells, and stops after the first size at which the long
      // command compiles.
      for (std::int32_t room = 2; room <= 1000 && !compiled; room += 6) {
        SCOPED_TRACE(room);
        bool short_fits_alone = false;
        // The short command must come first: its result in a fresh workspace of this size is the
        // yardstick for the same command run after the long one has failed.
        for (const std::string* text : {&short_command, &c.text}) {
          fresh(20000);  // small, so that the sweep is quick; the room is limited below
          // Set after fresh() and on each round, so that the mode holds for the command about to
          // be entered whatever the set-up left.
          CMNGLB.EDMODE.set(interactive);
          memory::limit_workspace(ws, room, 4);
          // Measured after the limit is applied and before the command is read, so that any cell
          // the failed command keeps shows as a difference.
          const std::int32_t free = ws.free_cells();
          std::array<std::int32_t, blocks::kProgramSections> labels;
          // The label counters of all sections are copied as well, since a rollback that freed the
          // cells but not the labels would pass the check on free cells.
          std::copy(std::begin(CMNOBV.LABCNT), std::end(CMNOBV.LABCNT), labels.begin());
          enter(*text, 4);
          if (numbers().empty()) {
            if (text == &short_command) short_fits_alone = true;
            else compiled = true;
            continue;
          }
          // Comparing whole vectors also demands exactly one report: a second error following from
          // the first would fail here.
          ASSERT_TRUE(numbers() == std::vector<std::int32_t>{c.no_room} ||
                      numbers() == std::vector<std::int32_t>{4185} ||
                      numbers() == std::vector<std::int32_t>{4000})
              << "reported " << ::testing::PrintToString(numbers());
          EXPECT_EQ(ws.free_cells(), free) << "the failed command left cells behind";
          EXPECT_TRUE(std::equal(labels.begin(), labels.end(), std::begin(CMNOBV.LABCNT)));
          if (text == &c.text) {
            // Stays true once set, so one size with the expected error is enough for the whole
            // sweep.
            failed_short_of_room = failed_short_of_room || numbers().front() == c.no_room;
            reported_.clear();
            enter(short_command, 4);
            // The two must agree in both directions: if the short command fits alone it has to fit
            // after the failure, and if it does not, it has to fail again.
            EXPECT_EQ(numbers().empty(), short_fits_alone) << "the next command after the failure";
          }
        }
      }
      EXPECT_TRUE(compiled) << "fits in the largest room tried";
      // Keeps the sweep from passing without testing anything, as it would if the text compiled at
      // the first size or failed only for lack of room for its tokens.
      EXPECT_TRUE(failed_short_of_room);
    }
  }
}

TEST_F(Compile, TheProgramKnowsItsStackDepthAndTemporaryStrings) {
  struct Case {
    std::string text;
    Compiler compiler;
    int words;
    std::int32_t depth, strings;  // the program's maxima
  };
  // The depth counts the target's address too. For A + B * (X - Y ** 2) the address, A, B, X, Y
  // and 2 are all on the stack before the first operator runs, which makes 6. CONCAT(S1,
  // UPCASE(S2)) needs one temporary string for each of its two functions, and a plain string
  // assignment already counts 1.
  const Case cases[] = {
      {"COMPUTE X = Y * 2.", compile_compute, 1, 3, 0},
      {"COMPUTE X = A + B * (X - Y ** 2).", compile_compute, 1, 6, 0},
      {"COMPUTE X = MEAN(A, B, X, Y, Z).", compile_compute, 1, 6, 0},
      {"IF (A > 1) B = 2.", compile_if, 1, 2, 0},
      {"SELECT IF (A > 1 AND B < 2).", compile_select_if, 2, 3, 0},
      {"COMPUTE S1 = S2.", compile_compute, 1, 2, 1},
      {"COMPUTE S1 = CONCAT(S1, UPCASE(S2)).", compile_compute, 1, 3, 2},
      {"COMPUTE Y = LAG(X).", compile_compute, 1, 3, 0},
  };
  for (const Case& c : cases) {
    fresh();
    compile(c.text, c.compiler, c.words);
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{}) << c.text;
    EXPECT_EQ(CMNOBV.MAXSTK, c.depth) << c.text;
    EXPECT_EQ(CMNOBV.MAXTMP, c.strings) << c.text;
    // The maxima above remain for the program, while the current depth must come back to zero, or
    // the next command would start from a wrong depth.
    EXPECT_EQ(CMNTPM.STKDEP, 0) << c.text << ": nothing stays on the stack";
  }
}

TEST_F(Compile, ANewTargetIsANumericVariableWithTheDefaultFormat) {
  const std::int32_t before = entries();
  compile("COMPUTE NEWV = Y.", compile_compute);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  const std::int32_t n = search("NEWV");
  // The search also loads the new entry's fields into CMNDIC, so it has to come before the checks
  // of width and formats.
  ASSERT_EQ(n, before + 1);
  EXPECT_EQ(CMNDIC.WIDTH, 0);
  EXPECT_EQ(CMNDIC.PRTFMT, kF8_2);
  EXPECT_EQ(CMNDIC.WRTFMT, kF8_2);
  EXPECT_EQ(section(blocks::kEndCaseSection),
            "LDDA 1 " + std::to_string(n) + "\nLDDM 1 4 0\nASGN\n");
}

TEST_F(Compile, AFailedAssignmentToANewTargetLeavesNothingBehind) {
  // Puts a finished command in front, so that the test can tell removing the failed one from
  // emptying the section.
  compile("COMPUTE X = 1.", compile_compute);
  const std::string before = section(blocks::kEndCaseSection);
  const std::int32_t count = entries();
  compile("COMPUTE NEWV = 'ABC'.", compile_compute);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{4309});
  EXPECT_EQ(search("NEWV"), 0);
  EXPECT_EQ(entries(), count);
  EXPECT_EQ(section(blocks::kEndCaseSection), before);
  // The program goes on where it stood.
  reported_.clear();
  compile("COMPUTE Y = 2.", compile_compute);
  // The value 2 becomes constant 2, directly after the 1 of the first command, which shows that
  // the failed command left no constant in between.
  EXPECT_EQ(section(blocks::kEndCaseSection), before + "LDDA 1 4\nLDCN 2\nASGN\n");
  // A new scratch variable goes the same way.
  fresh();
  compile("COMPUTE #T = 'ABC'.", compile_compute);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{4309});
  EXPECT_EQ(section(blocks::kEndCaseSection), "");
  reported_.clear();
  compile("COMPUTE #U = 1.", compile_compute);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  EXPECT_EQ(section(blocks::kEndCaseSection), "LDDA 2 1\nLDCN 1\nASGN\n") << "#U takes the first cell";
  // The first variable of a file without any: the dictionary goes with it.
  fresh();
  std::int32_t none = 0;
  // Cuts the dictionary down to no entries; the area's handle is then cleared as well, so the next
  // command meets an active file without variables.
  DICTRU(&none, w());
  CMNOBV.AREA[0] = 0;
  compile("COMPUTE NEWV = 'ABC'.", compile_compute);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{4309});
  // The failed command had to create the dictionary for its target, so taking the target back must
  // release the dictionary too and leave the handle at 0.
  EXPECT_EQ(CMNDIC.HANDLE, 0);
  reported_.clear();
  compile("COMPUTE X = 1.", compile_compute);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  // X is entry 1 here instead of the usual 3, since the dictionary starts anew with it.
  EXPECT_EQ(section(blocks::kEndCaseSection), "LDDA 1 1\nLDCN 1\nASGN\n");
  // Under IF only the assignment's operations go; the branch keeps its target.
  fresh();
  compile("IF (A > 1) NEWV = 'ABC'.", compile_if);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{4309});
  EXPECT_EQ(search("NEWV"), 0);
  // The 13 cells of the condition and branch stay, and with the assignment gone the target moves
  // up from cell 20 to cell 14.
  EXPECT_EQ(section(blocks::kEndCaseSection),
            "LDDM 1 1 0\nLDCN 1\n.GT.\nLGCL\nBCSM 0 0 14 14\nTRGT 1 0 0\n");
}

struct ErrorCase {
  std::string text;
  Compiler compiler;
  int words;
  Reported first;  // column 0: not checked
};

TEST_F(Compile, BadCommandsReportWhereTheyFail) {
  // Columns are those of the token at fault: in "COMPUTE X = Y Z." the name Z, which cannot follow
  // an operand, starts in column 15. A function name with a bad suffix is reported at the start of
  // the name, column 13 after "COMPUTE X = ".
  const ErrorCase cases[] = {
      {"COMPUTE X 1.", compile_compute, 1, {4382, 11}},
      {"COMPUTE $CASENUM = 1.", compile_compute, 1, {4380, 9}},
      {"IF (A > 1) $CASENUM = 1.", compile_if, 1, {4380, 12}},
      {"COMPUTE X = $NOSUCH.", compile_compute, 1, {4605, 13}},
      {"COMPUTE X.", compile_compute, 1, {4382, 0}},
      {"COMPUTE X = Y Z.", compile_compute, 1, {4381, 15}},
      {"COMPUTE V(2 = 3.", compile_compute, 1, {4381, 0}},
      {"COMPUTE X(1) = 2.", compile_compute, 1, {4030, 9}},
      {"COMPUTE 'A'(1) = 2.", compile_compute, 1, {4013, 9}},
      {"COMPUTE 'A' = 1.", compile_compute, 1, {4285, 9}},
      {"COMPUTE ABS(X) = 2.", compile_compute, 1, {4029, 9}},
      {"COMPUTE X = .", compile_compute, 1, {4007, 0}},
      {"COMPUTE X = (A.", compile_compute, 1, {4007, 0}},
      {"COMPUTE X = A).", compile_compute, 1, {4020, 14}},
      {"COMPUTE X = (A)(B).", compile_compute, 1, {4010, 0}},
      {"COMPUTE X = 1 2.", compile_compute, 1, {4010, 15}},
      {"COMPUTE X = 'A' 2.", compile_compute, 1, {4010, 0}},
      {"COMPUTE X = ().", compile_compute, 1, {4021, 13}},
      {"COMPUTE X = ABS().", compile_compute, 1, {4021, 16}},
      {"COMPUTE X = NOSUCH(A).", compile_compute, 1, {4023, 13}},
      {"COMPUTE X = A, B.", compile_compute, 1, {4026, 14}},
      {"COMPUTE X = A * / B.", compile_compute, 1, {4024, 17}},
      {"COMPUTE X = A NOT B.", compile_compute, 1, {4034, 15}},
      {"COMPUTE X = A + S1.", compile_compute, 1, {4307, 0}},
      {"COMPUTE X = -S1.", compile_compute, 1, {4306, 0}},
      {"COMPUTE X = NOT S1.", compile_compute, 1, {4321, 0}},
      {"COMPUTE X = A AND S1.", compile_compute, 1, {4321, 0}},
      {"COMPUTE X = S1.", compile_compute, 1, {4309, 0}},
      {"COMPUTE S1 = 1.", compile_compute, 1, {4309, 0}},
      {"COMPUTE X = S1 = 1.", compile_compute, 1, {4305, 0}},
      {"SELECT IF S1 = 1.", compile_select_if, 2, {4305, 0}},
      {"SELECT IF X = 1 Y.", compile_select_if, 2, {4830, 17}},
      {"SELECT IF.", compile_select_if, 2, {4014, 0}},
      {"SELECT IF WITH.", compile_select_if, 2, {4014, 0}},
      {"SELECT IF (S1).", compile_select_if, 2, {4205, 0}},
      {"_LOGICAL A = 1 B.", compile_logical_check, 1, {4217, 16}},
      {"COMPUTE X = SUM(A + B TO Y).", compile_compute, 1, {4027, 23}},
      {"COMPUTE X = SUM(Y TO A).", compile_compute, 1, {4028, 0}},
      {"COMPUTE X = SUM(A TO NOSUCH).", compile_compute, 1, {4028, 0}},
      {"COMPUTE X = SUM(A TO Y + 1).", compile_compute, 1, {4024, 0}},
      {"COMPUTE X = LG10.2(A).", compile_compute, 1, {4025, 13}},
      {"COMPUTE X = ABS.X(A).", compile_compute, 1, {4031, 13}},
      {"COMPUTE X = DATE(A).", compile_compute, 1, {4032, 13}},
      {"COMPUTE X = IDF.BINOM(A, B, X).", compile_compute, 1, {4033, 13}},
      {"COMPUTE X = MOD(A).", compile_compute, 1, {4009, 0}},
      {"COMPUTE X = ABS(S1).", compile_compute, 1, {4310, 0}},
      {"COMPUTE X = CDFNORM(A, B).", compile_compute, 1, {4312, 0}},
      {"COMPUTE X = VALUE(A + 1).", compile_compute, 1, {4313, 0}},
      {"COMPUTE X = SD(A).", compile_compute, 1, {4314, 0}},
      {"COMPUTE X = CONCAT(S1).", compile_compute, 1, {4314, 0}},
      {"COMPUTE X = LAG(A, 0).", compile_compute, 1, {4316, 20}},
      {"COMPUTE X = LAG(A, N).", compile_compute, 1, {4316, 0}},
      {"COMPUTE X = LAG(A, 1.5).", compile_compute, 1, {4316, 0}},
      {"COMPUTE X = LAG(A + 1).", compile_compute, 1, {4323, 0}},
      // A buffer the workspace cannot hold fails the command, not the session.
      {"COMPUTE X = LAG(A, 1000000).", compile_compute, 1, {403, 0}},
      {"COMPUTE X = RANGE(X, 1, 5, 8).", compile_compute, 1, {4317, 0}},
      {"COMPUTE X = ANY(X).", compile_compute, 1, {4317, 0}},
      {"COMPUTE X = NUMBER(S1, 'A8').", compile_compute, 1, {4318, 0}},
      {"COMPUTE S1 = STRING(A, X5).", compile_compute, 1, {4356, 0}},
      {"COMPUTE X = NUMBER(S1, F8.2.1).", compile_compute, 1, {4361, 0}},
      {"COMPUTE X = NUMBER(S1, S2).", compile_compute, 1, {4356, 0}},
      {"COMPUTE X = NUMBER(A, 'F8').", compile_compute, 1, {4311, 0}},
      {"COMPUTE X = MISSING(S1).", compile_compute, 1, {4322, 0}},
      {"COMPUTE X = MAX(S1, 3).", compile_compute, 1, {4324, 0}},
      {"COMPUTE X = ANY(S1, 3).", compile_compute, 1, {4325, 0}},
      {"COMPUTE SUBSTR(UPCASE(S1), 2) = 'A'.", compile_compute, 1, {4326, 0}},
      {"COMPUTE X = DATE.MDY(A, B).", compile_compute, 1, {4327, 0}},
      {"COMPUTE X = TIME.DAYS(A, B).", compile_compute, 1, {4327, 0}},
      {"COMPUTE X = INDEX(S1).", compile_compute, 1, {4311, 0}},
      {"COMPUTE X = LPAD(S1, S2).", compile_compute, 1, {4310, 0}},
      {"COMPUTE X = VERYLONGNAME(A).", compile_compute, 1, {4430, 13}},
      {"COMPUTE X = MEAN.3A(A).", compile_compute, 1, {4431, 13}},
  };
  for (const ErrorCase& c : cases) {
    fresh();
    compile(c.text, c.compiler, c.words);
    ASSERT_FALSE(reported_.empty()) << c.text;
    // Only the first report is compared, because a command may report further errors as a
    // consequence.
    EXPECT_EQ(reported_.front().number, c.first.number) << c.text;
    if (c.first.column != 0) {
      EXPECT_EQ(reported_.front().column, c.first.column) << c.text;
    }
    EXPECT_NE(CMNTPM.CMDERR, 0) << c.text;
    EXPECT_EQ(CMNTPM.STKDEP, 0) << c.text << ": a failed command leaves the depth as it was";
    // Applies to all reports, not just the first: the LAG whose buffer does not fit must stop at
    // its 403 without a 4185 after it.
    for (const auto& r : reported_) EXPECT_NE(r.number, 4185) << c.text << ": no program block is asked for";
  }
  // SELECT IF emits its SELC also after text that follows the condition.
  fresh();
  compile("SELECT IF X = 1 Y.", compile_select_if, 2);
  EXPECT_EQ(section(blocks::kEndCaseSection), "LDDM 1 3 0\nLDCN 1\n.EQ.\nLGCL\nSELC\n");
}

TEST_F(Compile, MalformedCommandsFailWithAReportAndNoHarm) {
  // No error numbers are fixed for these texts; the test asks only that each one is reported,
  // marks the command as failed and returns.
  const char* texts[] = {
      "COMPUTE X = ((((.",          "COMPUTE X = )))).",
      "COMPUTE X = SUM(A TO).",     "COMPUTE X = SUM(A TO B TO X).",
      "COMPUTE X = MAX(,).",        "COMPUTE X = LAG().",
      "COMPUTE X = LAG(,2).",       "COMPUTE X = LAG(A, 2, 3).",
      "COMPUTE X = NUMBER(,F8).",   "COMPUTE X = NUMBER(S1).",
      "COMPUTE X = STRING(A).",     "COMPUTE (X) = 1.",
      "COMPUTE = 1.",               "COMPUTE.",
      "COMPUTE X = A + .",          "COMPUTE X = SUBSTR(S1, 1, 2, 3).",
      "COMPUTE SUBSTR(S1) = 'A'.",  "COMPUTE X = CDF.NORMAL.3(A, B, X).",
      "COMPUTE X = ABS(A)(B).",     "COMPUTE X = MAX(A (B)).",
      "COMPUTE X = A = = B.",       "COMPUTE X = NOT.",
      "COMPUTE X = -.",             "COMPUTE X = 1 'A'.",
      "IF () X = 1.",               "IF (A) 1.",
      "IF (A).",                    "SELECT IF (A) = .",
      "COMPUTE $NOSUCH = 1.",       "COMPUTE X = $NOSUCH.",
      "COMPUTE X = SUM(A TO $CASENUM).",
  };
  for (const char* text : texts) {
    fresh();
    const std::string t = text;
    // rfind with position 0 tests for a prefix, so the compiler follows from the first word and
    // anything but IF and SELECT goes to COMPUTE.
    Compiler compiler = t.rfind("IF", 0) == 0 ? compile_if : t.rfind("SELECT", 0) == 0 ? compile_select_if
                                                                                       : compile_compute;
    compile(t, compiler, t.rfind("SELECT", 0) == 0 ? 2 : 1);
    EXPECT_FALSE(reported_.empty()) << text;
    EXPECT_NE(CMNTPM.CMDERR, 0) << text;
  }
}

TEST_F(Compile, VectorElementsAsValuesAndAsTargets) {
  // V lies over the cells of A, B, X, Y and Z, and SV over those of S1 and S2, so the vectors need
  // no variables of their own.
  define_vector("V", 1, 5);
  define_vector("SV", 6, 2, 8);
  struct Case {
    std::string text;
    std::string end_case;
  };
  // The subscript is computed first and the element operation follows it. A numeric target uses
  // LDAA to get an address where a value uses SUBS; string elements use LDSA, which also carries
  // the width.
  const Case cases[] = {
      {"COMPUTE V(I) = 0.", "LDDM 1 11 0\nLDAA 1 1 5 1\nLDCN 1\nASGN\n"},
      {"COMPUTE Y = V(I + 1).", "LDDA 1 4\nLDDM 1 11 0\nLDCN 1\nADD\nSUBS 1 1 5 1\nASGN\n"},
      {"COMPUTE S1 = SV(2).", "LDDS 1 6 8\nLDCN 1\nLDSA 6 1 2 1 8\nASGS\n"},
  };
  for (const Case& c : cases) {
    compile(c.text, compile_compute);
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{}) << c.text;
    EXPECT_EQ(section(blocks::kEndCaseSection), c.end_case) << c.text;
    // fresh() would throw away the vectors, so the two sections are emptied instead. Without
    // freeing the constants, the second case would no longer load its 1 as constant 1.
    free_section(memory::Workspace(w()), blocks::kEndCaseSection);
    free_section(memory::Workspace(w()), blocks::kNumericConstantSection);
  }
  // A vector takes exactly one subscript, and below a string subscript is refused as well, each
  // with its own error.
  compile("COMPUTE V(1, 2) = 0.", compile_compute);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{4012});
  reported_.clear();
  compile("COMPUTE Y = V(S1).", compile_compute);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{4308});
}

TEST_F(Compile, LagKeepsABufferFedAtTheEndOfEachCase) {
  compile("COMPUTE Y = LAG(X, 2).", compile_compute);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  // The buffer is two scratch cells, one for each case of lag, set at the start of the pass so
  // that the first cases do not read leftovers.
  EXPECT_EQ(section(blocks::kPassInitSection), "SETM 2 1 2\n");
  // The argument's load is rewritten in place to the buffer's address, LDDA plus a NOOP in the 4
  // cells of LDDM. The function fetches the lagged value first, and only then is the current X
  // loaded and stored by LAGV; the other order would overwrite a value still needed.
  EXPECT_EQ(section(blocks::kEndCaseSection),
            "LDDA 1 4\nLDDA 2 1\nNOOP\nLDCN 1\nFUNC 11 2 0\nLDDM 1 3 0\nLAGV 2 1 2\nASGN\n");
  // A string's buffer is blanked at the start of each pass by the scratch
  // variables' own initialisation.
  fresh();
  compile("COMPUTE S1 = LAG(S2).", compile_compute);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  EXPECT_EQ(section(blocks::kPassInitSection), "BLNK 2 1 1\n");
  EXPECT_EQ(section(blocks::kEndCaseSection),
            "LDDS 1 6 8\nLDDS 2 1 8\nFUNC 2 1 1\nLDDS 1 7 8\nLAGS 2 1 1\nASGS\n");
  reported_.clear();
  // Set only after the two successful commands, since LAG is refused with 4319 while this switch
  // is on.
  CMNOBV.TEMPON.set(true);
  compile("COMPUTE Y = LAG(X).", compile_compute);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{4319});
}

// TEXT as command lines of at most 60 characters, the continuation lines
// indented.
std::string as_lines(const std::string& text) {
  std::string out;
  // The cut falls after 60 characters whether or not a token ends there, so beyond the first line
  // the text must consist of one-character tokens, as both callers' texts do. A text of 150
  // characters gives pieces of 60, 60 and 30.
  for (std::size_t k = 0; k < text.size(); k += 60) out += (k == 0 ? "" : "\n ") + text.substr(k, 60);
  return out;
}

TEST_F(Compile, LongExpressionsAndLargeDictionariesNeedNoFixedStacks) {
  // Many operands and deep parentheses: the stacks grow with the expression.
  std::string sum = "COMPUTE Y = A";
  // Adds 2000 terms of 17 characters, about 34000 in all. The sum reduces from the left, so the
  // run-time stack stays shallow while the amount of emitted code grows.
  for (int k = 0; k < 2000; ++k) sum += " + (B * (X - 1)) ";
  compile(as_lines(sum + "."), compile_compute);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  // Here it is the compiler's own stacks that grow, to 3000 open parentheses around a single
  // operand that needs no operator at all.
  std::string nested = "COMPUTE Y = " + std::string(3000, '(') + "A" + std::string(3000, ')') + ".";
  compile(as_lines(nested), compile_compute);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  // Ten thousand more variables in the active file.
  for (int k = 0; k < 10000; ++k) define("V" + std::to_string(k), 0);
  // V9999 is the last of the variables just defined, so this looks up an existing target at the
  // far end of the dictionary and creates none.
  compile("COMPUTE V9999 = V0 + V5000.", compile_compute);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  // A lower bound only, as the maximum also covers the long sum compiled earlier in the same
  // workspace.
  EXPECT_GE(CMNOBV.MAXSTK, 2);
}

}  // namespace
}  // namespace zevo::transform
