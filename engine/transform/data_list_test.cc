// DATA LIST and the format lists, tested by what they emit: each case is a
// command read from a command file, entered as the job driver enters a
// transformation command, and compared by the listing of section "Main",
// the errors reported, the variables defined and the variable table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/command_test_support.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/command_entry.h"
#include "engine/transform/format_lists.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/transform_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/dictionary.h"
#include "zevo/parsing.h"
#include "zevo/workspace.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kDataList = 6;

class DataListTest : public testing::CommandInputTest {
 protected:
  static constexpr std::int32_t kCells = 400000;

  void SetUp() override {
    CommandInputTest::SetUp();
    previous_hook_ = kernel::set_error_hook(
        [this](std::int32_t number, std::int32_t, std::int32_t) { reported_.push_back(number); });
    fresh();
  }
  void TearDown() override {
    kernel::set_error_hook(previous_hook_);
    CommandInputTest::TearDown();
  }

  // A new workspace, an empty program and no active file.
  void fresh() {
    reported_.clear();
    fresh_compiler_workspace(cells_, kCells);
    CMNSYS.DATDEF.set(false);
    CMNGLB.PAGWID = 80;
    CMNGLB.LOWCAS.set(true);
    CMNOBV.AREA[0] = CMNDIC.HANDLE;
    // Slot 1 is the in-line data, as start-up leaves it.
    CMNOBV.NFILES = 1;
    CMNOBV.FHANDL[0] = -2;
    CMNOBV.FACCES[0] = CMNOBV.FKIND[0] = 1;
    CMNOBV.FRECLN[0] = 80;
  }

  std::int32_t* w() { return cells_.data(); }

  // An empty program and dictionary, the input-file table kept.
  void fresh_dictionary_only() {
    reported_.clear();
    for (std::int32_t s = 1; s <= 15; ++s) free_section(memory::Workspace(w()), s);
    DIINIT();
    CMNOBV.AREA[0] = CMNDIC.HANDLE;
  }

  // An existing variable of the active file (WIDTH 0 numeric).
  void define(const std::string& name, std::int32_t width) {
    define_test_variable(w(), name, width);
    CMNOBV.AREA[0] = CMNDIC.HANDLE;
  }

  // Reads TEXT as one DATA LIST command and enters it as the job driver
  // does; the listing lines the command wrote are kept.
  void enter(const std::string& text, std::int32_t code = kDataList, int words = 2) {
    batch_input(text + "\n");
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    std::uint8_t list = 0;
    for (int k = 1; k < words; ++k) SSNXT2(&list, w());
    const std::size_t echo = listing(fe_).size();
    CMNSYS.TRCODE = code;
    compile_transformation(memory::Workspace(w()));
    table_.clear();
    const std::vector<std::string> lines = listing(fe_);
    // The echo of the command comes first; the tests compare the lines
    // after it.
    for (std::size_t k = std::min(echo + 1, lines.size()); k < lines.size(); ++k)
      if (!lines[k].empty()) table_.push_back(lines[k]);
  }

  std::string main() { return list_section(memory::Workspace(w()), blocks::kMainSection); }
  std::string section(std::int32_t s) { return list_section(memory::Workspace(w()), s); }
  std::int32_t entries() {
    DICGNV(w());
    return CMNDIC.NENTRY;
  }
  // Entry N's name, width and print format word.
  struct Variable {
    std::string name;
    std::int32_t width, print;
    bool operator==(const Variable&) const = default;
  };
  std::vector<Variable> variables() {
    std::vector<Variable> out;
    for (std::int32_t n = 1; n <= entries(); ++n) {
      DICGET(&n, w());
      std::string name(CMADIC.NAME, 8);
      name.erase(name.find_last_not_of(' ') + 1);
      out.push_back({name, CMNDIC.WIDTH, CMNDIC.PRTFMT});
    }
    return out;
  }

  frontend::ScriptedFrontEnd fe_;
  std::vector<std::int32_t> cells_;
  std::vector<std::int32_t> reported_;
  std::vector<std::string> table_;
  kernel::ErrorHook previous_hook_;
};

constexpr std::int32_t fmt(std::int32_t type, std::int32_t width, std::int32_t decimals) {
  return (type << 16) | (width << 8) | decimals;
}

struct EmitCase {
  std::string text;
  std::vector<std::int32_t> errors;
  std::string main;  // the listing of section "Main" (empty: not compared)
};

// The ops each command emits into "Main", and the errors it reports.
TEST_F(DataListTest, CommandsEmitTheirOperations) {
  const EmitCase cases[] = {
      {"DATA LIST / ID 1-3 SCORE 5-8 (1) NAME 10-17 (A).", {},
       "CARD 1 6\nREAD 1\nCONV 16 17\nT 1 1\nF 1 3 0\nRTPR\nSNGD 1 1\n"
       "CONV 30 31\nT 1 5\nF 1 4 1\nRTPR\nSNGD 1 2\n"
       "CONV 44 45\nT 1 10\nA 1 8 0\nRTPR\nDYST 1 3 8\n"},
      // One field shared by three variables.
      {"DATA LIST / A B C 1-30.", {}, "CARD 1 6\nREAD 1\nCONV 16 23\nT 1 1\nF 3 10 0\nRTPR\nSNGD 1 1\nSNGD 1 2\nSNGD 1 3\n"},
      {"DATA LIST / A 5.", {}, "CARD 1 6\nREAD 1\nCONV 16 17\nT 1 5\nF 1 1 0\nRTPR\nSNGD 1 1\n"},
      {"DATA LIST / A 1-8 (2).", {}, "CARD 1 6\nREAD 1\nCONV 16 17\nT 1 1\nF 1 8 2\nRTPR\nSNGD 1 1\n"},
      {"DATA LIST / A 1-8 (COMMA 2) B 9-12 (COMMA).", {},
       "CARD 1 6\nREAD 1\nCONV 16 17\nT 1 1\nCOMM 1 8 2\nRTPR\nSNGD 1 1\n"
       "CONV 30 31\nT 1 9\nCOMM 1 4 0\nRTPR\nSNGD 1 2\n"},
      {"DATA LIST / X Y (F8.2, 2X, A4).", {},
       "CARD 1 6\nREAD 1\nCONV 19 23\nF 1 8 2\nX 2\nA 1 4 0\nRTPR\nSNGD 1 1\nDYST 1 2 4\n"},
      {"DATA LIST / A B C (3(F2.0,1X)).", {},
       "CARD 1 6\nREAD 1\nCONV 18 25\nLFPR 3\nF 1 2 0\nX 1\nRTPR\nRTPR\nSNGD 1 1\nSNGD 1 2\nSNGD 1 3\n"},
      {"DATA LIST / A B (2F3.1, T10).", {},
       "CARD 1 6\nREAD 1\nCONV 16 20\nF 2 3 1\nT 1 10\nRTPR\nSNGD 1 1\nSNGD 1 2\n"},
      {"DATA LIST / A1 TO A3 1-9.", {}, "CARD 1 6\nREAD 1\nCONV 16 17\nT 1 1\nF 3 3 0\nRTPR\nRNGD 1 1 3\n"},
      {"DATA LIST / H 1-8 (AHEX).", {}, "CARD 1 6\nREAD 1\nCONV 16 17\nT 1 1\nAHEX 1 8 0\nRTPR\nDYST 1 1 4\n"},
      // A record switch inside a parenthesised list reads the next record.
      {"DATA LIST RECORDS=2 / A B (F1 / F1).", {},
       "CARD 1 6\nREAD 1\nCONV 19 23\nF 1 1 0\nRDNE 1\nF 1 1 0\nRTPR\nSNGD 1 1\nSNGD 1 2\n"},
      // Records the lists leave out are read and passed over.
      {"DATA LIST RECORDS=3 /1 A 1-3 /2 B 1-3.", {},
       "CARD 1 6\nREAD 1\nCONV 16 17\nT 1 1\nF 1 3 0\nRTPR\nSNGD 1 1\n"
       "RDNE 1\nCONV 32 33\nT 1 1\nF 1 3 0\nRTPR\nSNGD 1 2\nRDNE 1\n"},
      {"DATA LIST RECORDS=3 /2 A 1-3.", {},
       "CARD 1 6\nREAD 1\nRDNE 1\nCONV 18 19\nT 1 1\nF 1 3 0\nRTPR\nSNGD 1 1\nRDNE 1\n"},
      {"DATA LIST REC=2 NOT / A 1 / B 2.", {},
       "CARD 1 6\nREAD 1\nCONV 16 17\nT 1 1\nF 1 1 0\nRTPR\nSNGD 1 1\n"
       "RDNE 1\nCONV 32 33\nT 1 2\nF 1 1 0\nRTPR\nSNGD 1 2\n"},
      // END= loads its variable before the first record and jumps past the
      // command at the end of the data.
      {"DATA LIST END=EOF / A 1-3.", {},
       "CARD 1 6\nLDDA 1 1\nRDEN 1 24\nCONV 20 21\nT 1 1\nF 1 3 0\nRTPR\nSNGD 1 2\nTRGT 1 1 6\n"},
      {"DATA LIST FREE / A B C.", {}, "CARD 1 6\nFREE 1\nCONV 6 15\nSNGD 1 1\nSNGD 1 2\nSNGD 1 3\n"},
      {"DATA LIST FREE / A B * .", {}, "CARD 1 6\nFREE 1\nCONV 6 12\nSNGD 1 1\nSNGD 1 2\n"},
      {"DATA LIST LIST / A B.", {}, "CARD 1 6\nLIST 1\nCONV 6 12\nSNGD 1 1\nSNGD 1 2\n"},
      {"DATA LIST FREE / A (F4.1) B (A3).", {},
       "CARD 1 6\nFREE 1\nCONV 13 14\nF 1 4 1\nRTPR\nSNGD 1 1\nCONV 24 25\nA 1 3 0\nRTPR\nDYST 1 2 3\n"},
      // Binary columns of a file that is not column binary: 8 bits a column.
      {"DATA LIST / A B 5:1-6:8.", {}, "CARD 1 6\nREAD 1\nCONV 16 20\nT 1 5\nUPIB 2 1 8\nRTPR\nSNGD 1 1\nSNGD 1 2\n"},
      {"DATA LIST / A 5:3-6.", {}, "CARD 1 6\nREAD 1\nCONV 16 17\nT 1 5\nUPIB 1 3 4\nRTPR\nSNGD 1 1\n"},
      {"DATA LIST / A 5:3.", {}, "CARD 1 6\nREAD 1\nCONV 16 17\nT 1 5\nUPIB 1 3 1\nRTPR\nSNGD 1 1\n"},
      {"DATA LIST.", {}, "CARD 1 6\nREAD 1\n"},
      // A scratch variable named "#" alone is read like any other, not
      // left out of the targets as one of the compiler's unnamed ones.
      {"DATA LIST / X 1 #(A4).", {},
       "CARD 1 6\nREAD 1\nCONV 16 17\nT 1 1\nF 1 1 0\nRTPR\nSNGD 1 1\nCONV 27 28\nA 1 4 0\nRTPR\nDYST 2 1 4\n"},
      {"DATA LIST / # 1 #B 2.", {},
       "CARD 1 6\nREAD 1\nCONV 16 17\nT 1 1\nF 1 1 0\nRTPR\nSNGD 2 1\n"
       "CONV 30 31\nT 1 2\nF 1 1 0\nRTPR\nSNGD 2 2\n"},
      // Errors.
      {"DATA LIST A 1-3.", {4100}, ""},
      {"DATA LIST / A 1-3 B 5-4.", {6047}, ""},
      {"DATA LIST / A B 1-31.", {4143}, ""},
      {"DATA LIST / A 5 - B.", {6046}, ""},
      {"DATA LIST / A 0-3.", {6045}, ""},
      {"DATA LIST / A 1-3 (FOO).", {6048}, ""},
      {"DATA LIST / A 1-3 (2 .", {6049}, ""},
      {"DATA LIST / A 1-3 (-1).", {6047}, ""},
      {"DATA LIST / A 1-300.", {1005}, ""},
      {"DATA LIST / X Y Z (F8.2, 2X, A4).", {4385}, ""},
      {"DATA LIST / X (F8.2, 2X, A4).", {4386}, ""},
      {"DATA LIST / A (3T5).", {4162}, ""},
      {"DATA LIST / A (0F2).", {4161}, ""},
      {"DATA LIST / A (F2 3).", {4163}, ""},
      {"DATA LIST / A ((F2).", {4160}, ""},
      {"DATA LIST / A (F2 = ).", {4160}, ""},
      {"DATA LIST / A B.", {4130}, ""},
      {"DATA LIST / A 1-3 A 5-6.", {4695}, ""},
      {"DATA LIST / $CASENUM 1-3.", {4152}, ""},
      // A reserved word where a column field's names start names no variable.
      {"DATA LIST / TO 1.", {4138}, ""},
      {"DATA LIST / BY 1-2 A 3.", {4138}, ""},
      {"DATA LIST / A 5:1-14:8.", {4150}, ""},
      {"DATA LIST / A 5:3-5:2.", {6285}, ""},
      {"DATA LIST / A B C 5:1-6:8.", {4151}, ""},
      {"DATA LIST / A 5:9.", {6284}, ""},
      {"DATA LIST / A 5:2 7.", {6287}, ""},
      {"DATA LIST / A 6:3-5:2.", {6285}, ""},
      {"DATA LIST / A1 TO A3 A2 1-8.", {4695}, ""},
      {"DATA LIST / B3 TO B1 1-9.", {725}, ""},
      {"DATA LIST / ABC TO B1 1-9.", {721}, ""},
      {"DATA LIST RECORDS=3 / A 1 /2 B 1 /2 C 1.", {4110}, ""},
      {"DATA LIST RECORDS=2 /3 A 1.", {4110}, ""},
      {"DATA LIST / A 1 / B 1.", {4112}, ""},
      {"DATA LIST RECORDS=1 / A B (F1 / F1).", {4112}, ""},
      {"DATA LIST RECORDS=0 / A 1.", {4112}, ""},
      {"DATA LIST RECORDS=X / A 1.", {4103}, ""},
      {"DATA LIST FIXED FREE / A.", {4104}, ""},
      {"DATA LIST RECORDS=1 RECORDS=1 / A 1.", {4108}, ""},
      {"DATA LIST TABLE NOTABLE / A 1.", {4109}, ""},
      {"DATA LIST END=X END=Y / A 1.", {4113}, ""},
      {"DATA LIST FREE TABLE / A.", {4114}, ""},
      {"DATA LIST FREE END=X / A.", {4119}, ""},
      {"DATA LIST FREE RECORDS=2 / A.", {4120}, ""},
      {"DATA LIST FREE.", {4121}, ""},
      {"DATA LIST FREE / A 1-3.", {4135}, ""},
      {"DATA LIST / 'A' 1-3.", {4111}, ""},
      {"DATA LIST END=$CASENUM / A 1.", {4118}, ""},
      {"DATA LIST END=E / E 1.", {4695}, ""},
      {"DATA LIST / ALL (F1).", {4153}, ""},
      {"DATA LIST / ALL 1-3.", {4597}, ""},
      {"DATA LIST / A TO 1-3.", {4590}, ""},
      {"DATA LIST / A 1 / B TO A 2-3.", {4112}, ""},
      {"DATA LIST / A 1 B1 TO A 2-3.", {4596}, ""},
      {"DATA LIST / ABCDEFGHI (F1).", {4138}, ""},
      {"DATA LIST / A TO (F1).", {4138}, ""},
  };
  for (const EmitCase& c : cases) {
    fresh();
    enter(c.text);
    EXPECT_EQ(reported_, c.errors) << c.text;
    if (!c.main.empty()) {
      EXPECT_EQ(main(), c.main) << c.text;
    }
    if (std::getenv("DUMP_CASES")) std::cerr << c.text << " => " << ::testing::PrintToString(reported_) << " " << ::testing::PrintToString(main()) << "\n";
  }
}

struct TableCase {
  std::string text;
  std::vector<std::string> lines;  // the listing's lines after the echo, empty ones left out
};

TEST_F(DataListTest, TheVariableTableShowsRecordColumnsAndFormat) {
  const std::string heading = "Variable   Rec   Start     End         Format";
  const TableCase cases[] = {
      {"DATA LIST / ID 1-3 SCORE 5-8 (1) NAME 10-17 (A).",
       {"This command will read 1 records from the command file", heading,
        "ID           1       1       3         F3.0",
        "SCORE        1       5       8         F4.1",
        "NAME         1      10      17         A8"}},
      {"DATA LIST / A B C 1-30.",
       {"This command will read 1 records from the command file", heading,
        "A            1       1      10         F10.0",
        "B            1      11      20         F10.0",
        "C            1      21      30         F10.0"}},
      // Repetition, X and T positioning and a record switch.
      {"DATA LIST RECORDS=2 / A B C (3(F2.0,1X)) D E (T20, COMMA9.2 / A3).",
       {"This command will read 2 records from the command file", heading,
        "A            1       1       2         F2.0",
        "B            1       4       5         F2.0",
        "C            1       7       8         F2.0",
        "D            1      20      28         Comma9.2",
        "E            2       1       3         A3"}},
      {"DATA LIST / H 1-8 (AHEX) T 10-20 (DATE) X 21:1-22:8 Y 23:3.",
       {"This command will read 1 records from the command file", heading,
        "H            1       1       8         Ahex8",
        "T            1      10      20         Date11",
        "X            1    21:1    22:8         Binary - 16 bits",
        "Y            1    23:3    23:3         Binary - 1 bit"}},
      {"DATA LIST NOTABLE / A 1.", {}},
      {"DATA LIST FREE / A B.", {}},
  };
  for (const TableCase& c : cases) {
    fresh();
    enter(c.text);
    EXPECT_EQ(reported_, std::vector<std::int32_t>{}) << c.text;
    EXPECT_EQ(table_, c.lines) << c.text;
  }
}

TEST_F(DataListTest, NewVariablesTakeTheirPrintFormatFromTheInputFormat) {
  const std::int32_t f8_2 = fmt(5, 8, 2);
  const struct {
    std::string text;
    std::vector<Variable> variables;
  } cases[] = {
      {"DATA LIST / A 1-3 B 4-8 (2) S 9-12 (A).",
       {{"A", 0, fmt(5, 3, 0)}, {"B", 0, fmt(5, 6, 2)}, {"S", 4, fmt(1, 4, 0)}}},
      // A string of 20 takes three entries; AHEX8 is a string of 4 shown as A4.
      {"DATA LIST / L 1-20 (A) H 21-28 (AHEX).",
       {{"L", 20, fmt(1, 20, 0)}, {"", -1, 0}, {"", -1, 0}, {"H", 4, fmt(1, 4, 0)}}},
      {"DATA LIST / C 1-9 (COMMA 2).", {{"C", 0, fmt(3, 12, 2)}}},
      {"DATA LIST FREE / X Y.", {{"X", 0, f8_2}, {"Y", 0, f8_2}}},
      {"DATA LIST / V1 TO V3 1-6.", {{"V1", 0, fmt(5, 2, 0)}, {"V2", 0, fmt(5, 2, 0)}, {"V3", 0, fmt(5, 2, 0)}}},
      {"DATA LIST / X08 TO X10 1-3.", {{"X08", 0, fmt(5, 1, 0)}, {"X09", 0, fmt(5, 1, 0)}, {"X10", 0, fmt(5, 1, 0)}}},
      {"DATA LIST END=EOF / A 1.", {{"EOF", 0, f8_2}, {"A", 0, fmt(5, 1, 0)}}},
  };
  for (const auto& c : cases) {
    fresh();
    enter(c.text);
    EXPECT_EQ(reported_, std::vector<std::int32_t>{}) << c.text;
    const std::vector<Variable> got = variables();
    ASSERT_EQ(got.size(), c.variables.size()) << c.text;
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].name, c.variables[k].name) << c.text;
      EXPECT_EQ(got[k].width, c.variables[k].width) << c.text << " " << got[k].name;
      if (c.variables[k].width >= 0) {
        EXPECT_EQ(got[k].print, c.variables[k].print) << c.text << " " << got[k].name;
      }
    }
  }
}

// Variables that exist are read into with a format that suits them.
TEST_F(DataListTest, ExistingVariablesAreCheckedAgainstTheirFormat) {
  const struct {
    std::string text;
    std::vector<std::int32_t> errors;
  } cases[] = {
      {"DATA LIST / N 1-3 S 4-11 (A).", {}},
      {"DATA LIST / N TO S 1-3 (A).", {4133}},
      {"DATA LIST / S 1-10 (A).", {4132}},
      {"DATA LIST / S 1-16 (AHEX).", {}},
      {"DATA LIST / S 1-8.", {4146}},
      {"DATA LIST / N 1-8 (A).", {4133}},
      {"DATA LIST / S TO N 1-8.", {4592}},
      {"DATA LIST / N TO Q 1-8.", {4591}},
      {"DATA LIST / S TO N (F8).", {4140}},
      {"DATA LIST / N TO Q (F8).", {4139}},
      {"DATA LIST / N TO #Q (F8).", {4148}},
      {"DATA LIST / N TO #Q 1-8.", {4593}},
      {"DATA LIST / ALL 1-3 (A).", {4133}},
      {"DATA LIST / ALL 1-8 (A).", {4143}},
      {"DATA LIST / N TO M 1-4 N 5.", {4695}},
  };
  for (const auto& c : cases) {
    fresh();
    define("N", 0);
    define("M", 0);
    define("S", 8);
    enter(c.text);
    EXPECT_EQ(reported_, c.errors) << c.text;
  }
}

// Lists that ask for absurd columns or repeat counts compile at once and
// never overflow a column or record number.
TEST_F(DataListTest, ExtremeColumnsAndRepeatCounts) {
  const EmitCase cases[] = {
      {"DATA LIST / A (1000000000(1X), F1).", {}, ""},
      {"DATA LIST / A (2000000000(), F1).", {}, ""},
      {"DATA LIST / A B (2000000000X F1 2000000000X F1).", {}, ""},
      {"DATA LIST / A 2147483647 B 1.", {}, ""},
      {"DATA LIST / A 1-2147483647.", {1005}, ""},
      {"DATA LIST / A (T2147483647, F9).", {}, ""},
      {"DATA LIST RECORDS=2 / A (1000000000(/), F1).", {4112}, ""},
      {"DATA LIST / A (3(2(F1))).", {4386}, ""},
      {"DATA LIST / A B C D E F (3(2(F1))).", {}, ""},
  };
  for (const EmitCase& c : cases) {
    fresh();
    enter(c.text);
    EXPECT_EQ(reported_, c.errors) << c.text;
  }
}

// FILE= names the input-file slot the records are read from; the heading
// names the file.
TEST_F(DataListTest, AFileReferenceTakesASlotOfItsOwn) {
  const std::string file = path("scores.txt");
  write_contents(file, "123\n");
  enter("DATA LIST FILE='" + file + "' / A 1-3.");
  EXPECT_EQ(reported_, std::vector<std::int32_t>{});
  EXPECT_EQ(CMNTPM.INSLOT, 2) << "slot 1 is the in-line data";
  const std::int32_t slot = CMNTPM.INSLOT;
  ASSERT_GE(slot, 1);
  EXPECT_NE(CMNOBV.FHANDL[slot - 1], -2);
  EXPECT_EQ(main(), "CARD 1 6\nREAD " + std::to_string(slot) + "\nCONV 16 17\nT 1 1\nF 1 3 0\nRTPR\nSNGD 1 1\n");
  ASSERT_FALSE(table_.empty());
  EXPECT_NE(table_[0].find("This command will read 1 records from "), std::string::npos);
  EXPECT_NE(table_[0].find("scores.txt"), std::string::npos) << table_[0];
  EXPECT_FALSE(static_cast<bool>(CMNOBV.INLINE));

  // The next DATA LIST without FILE reads the same slot.
  fresh_dictionary_only();
  enter("DATA LIST NOTABLE / B 1.");
  EXPECT_NE(main().find("READ " + std::to_string(slot)), std::string::npos);

  fresh();
  enter("DATA LIST FILE=INLINE FILE=INLINE / A 1.");
  EXPECT_EQ(reported_, std::vector<std::int32_t>{4105});
}

// A slot whose file is column binary (mode 3) reads 12 rows a column with
// CBCV; free-field reading refuses it, and files of mode 5.
TEST_F(DataListTest, ColumnBinaryFilesReadMultipunchColumns) {
  const struct {
    std::int32_t mode;
    std::string text;
    std::vector<std::int32_t> errors;
    std::string main;
    std::vector<std::string> table;
  } cases[] = {
      {3, "DATA LIST / A B 5:1-6:12.", {},
       "CARD 1 6\nREAD 1\nCBCV 16 20\nT 1 5\nCB 2 1 12\nRTPR\nSNGD 1 1\nSNGD 1 2\n",
       {"This command will read 1 records from the command file",
        "Variable   Rec   Start     End         Format",
        "A            1     5:1    5:12         Multipunch - 12 rows",
        "B            1     6:1    6:12         Multipunch - 12 rows"}},
      // After a column-binary field a parenthesised list starts at the
      // running column.
      {3, "DATA LIST / A 5:1 B (F1).", {},
       "CARD 1 6\nREAD 1\nCBCV 16 17\nT 1 5\nCB 1 1 1\nRTPR\nSNGD 1 1\nCBCV 30 31\nT 1 6\nF 1 1 0\nRTPR\nSNGD 1 2\n",
       {}},
      {3, "DATA LIST / A 81:1.", {6283}, "", {}},
      {3, "DATA LIST / A 5:13.", {6284}, "", {}},
      {3, "DATA LIST / A 5:1.5.", {6282}, "", {}},
      {3, "DATA LIST FREE / A.", {4122}, "", {}},
      {5, "DATA LIST LIST / A.", {4123}, "", {}},
  };
  for (const auto& c : cases) {
    fresh();
    CMNOBV.NFILES = 1;
    CMNOBV.FHANDL[0] = -2;
    CMNOBV.FRECLN[0] = 80;
    CMNOBV.FMODE[0] = c.mode;
    enter(c.text);
    EXPECT_EQ(reported_, c.errors) << c.text;
    if (!c.main.empty()) {
      EXPECT_EQ(main(), c.main) << c.text;
    }
    if (!c.table.empty()) {
      EXPECT_EQ(table_, c.table) << c.text;
    }
  }
}

TEST_F(DataListTest, ACompiledDataListMarksTheDataDefinedAndTheSlotCurrent) {
  enter("DATA LIST / A 1.");
  EXPECT_TRUE(static_cast<bool>(CMNSYS.DATDEF));
  EXPECT_TRUE(static_cast<bool>(CMNOBV.INLINE));
  EXPECT_EQ(CMNTPM.DLDONE, 1);
  EXPECT_EQ(CMNTPM.INSLOT, 1);
  EXPECT_EQ(CMNOBV.NFILES, 1);
  EXPECT_EQ(CMNOBV.FHANDL[0], -2);
  EXPECT_EQ(CMNOBV.FRECLN[0], 80);

  // With interactive error handling a failed command sets none of them.
  fresh();
  enter("DATA LIST / A 5-4.");
  EXPECT_FALSE(static_cast<bool>(CMNSYS.DATDEF));
  EXPECT_EQ(CMNTPM.DLDONE, 0);

  // Without it, a failed command leaves them set: its ops stay too.
  fresh();
  CMNGLB.EDMODE.set(false);
  enter("DATA LIST / A 5-4.");
  EXPECT_TRUE(static_cast<bool>(CMNSYS.DATDEF));
  EXPECT_EQ(CMNTPM.DLDONE, 1);
}

}  // namespace
}  // namespace zevo::transform
