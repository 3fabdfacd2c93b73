// DATA LIST compiled and run: the command and its in-line data are one
// command file; the command is entered as the job driver enters it (the
// command reader's look-ahead takes the BEGIN DATA line), the program it
// compiled is closed and loaded, and the input section is run once per case
// by the executor, whose record operations read the lines after it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/conversion_test_support.h"
#include "engine/casepass/program_test_support.h"
#include "engine/transform/command_entry.h"
#include "zevo/parsing.h"

namespace zevo::testing {
namespace {

class DataListRun : public ProgramTest {
 protected:
  // Makes TEXT the command input and enters its first command, DATA LIST.
  void enter(const std::string& text) {
    write_contents(path("commands.zvs"), text);
    CMNSYS.INUNIT = open_file("CMDS", path("commands.zvs"), 1, 1);
    CMNGLB.INTACT.set(false);
    CMNGLB.EDMODE.set(true);
    CMNSYS.WRNLIM = 100;
    CMNSYS.DEFFMT[0] = 5;
    CMNSYS.DEFFMT[1] = 8;
    CMNSYS.DEFFMT[2] = 2;
    SSINIT();
    // Slot 1 is the in-line data, as start-up leaves it.
    CMNOBV.NFILES = 1;
    CMNOBV.FHANDL[0] = -2;
    CMNOBV.FACCES[0] = CMNOBV.FKIND[0] = 1;
    CMNOBV.FRECLN[0] = 80;
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    std::uint8_t list = 0;
    SSNXT2(&list, w());  // the command's second word
    CMNSYS.TRCODE = 6;
    transform::compile_transformation(ws());
    ASSERT_EQ(numbers(), std::vector<std::int32_t>{});
    ASSERT_EQ(load(), 0);
  }

  // Runs the input section until the data end; cells 1..N of each case.
  std::vector<std::vector<double>> cases(std::int32_t n, int limit = 10) {
    std::vector<std::vector<double>> out;
    CMNGLB.ENDDAT.set(false);
    while (limit-- > 0) {
      run(blocks::kMainSection);
      if (CMNGLB.ENDDAT) break;
      std::vector<double> values;
      for (std::int32_t k = 1; k <= n; ++k) values.push_back(slot(1, k));
      out.push_back(values);
    }
    return out;
  }
};

TEST_F(DataListRun, FixedColumnsReadEachLineAsACase) {
  enter(
      "DATA LIST NOTABLE / ID 1-3 SCORE 5-8 (1) NAME 10-17 (A).\n"
      "BEGIN DATA\n"
      "001  125 ALICE\n"
      "002 12.5 BOB\n"
      "END DATA\n");
  CMNGLB.ENDDAT.set(false);
  run(blocks::kMainSection);
  EXPECT_EQ(slot(1, 1), 1.0);
  EXPECT_EQ(slot(1, 2), 12.5);
  EXPECT_EQ(text(1, 3, 8), "ALICE   ");
  run(blocks::kMainSection);
  EXPECT_EQ(slot(1, 1), 2.0);
  EXPECT_EQ(slot(1, 2), 12.5);
  EXPECT_EQ(text(1, 3, 8), "BOB     ");
  run(blocks::kMainSection);
  EXPECT_TRUE(CMNGLB.ENDDAT);
}

TEST_F(DataListRun, RepeatedFormatsAndSkippedColumns) {
  enter(
      "DATA LIST NOTABLE / A B C (3(F2.0,1X)).\n"
      "BEGIN DATA\n"
      "10 20 30\n"
      "END DATA\n");
  EXPECT_EQ(cases(3), (std::vector<std::vector<double>>{{10, 20, 30}}));
}

TEST_F(DataListRun, FreeFieldValuesAcrossLines) {
  enter(
      "DATA LIST FREE / X Y.\n"
      "BEGIN DATA\n"
      "1 2\n"
      "3,4\n"
      "END DATA\n");
  EXPECT_EQ(cases(2), (std::vector<std::vector<double>>{{1, 2}, {3, 4}}));
}

TEST_F(DataListRun, TwoRecordsMakeOneCase) {
  enter(
      "DATA LIST NOTABLE RECORDS=2 / A 1-2 /2 B 1-2.\n"
      "BEGIN DATA\n"
      "11\n"
      "22\n"
      "33\n"
      "44\n"
      "END DATA\n");
  EXPECT_EQ(cases(2), (std::vector<std::vector<double>>{{11, 22}, {33, 44}}));
}

// END= sets its variable to 1 at the end of the in-line data and jumps past
// the command, the end of data itself not being raised.
TEST_F(DataListRun, EndVariableIsSetAtTheEndOfTheData) {
  enter(
      "DATA LIST NOTABLE END=EOF / A 1-2.\n"
      "BEGIN DATA\n"
      "12\n"
      "END DATA\n");
  CMNGLB.ENDDAT.set(false);
  run(blocks::kMainSection);
  EXPECT_EQ(slot(1, 1), 0.0);
  EXPECT_EQ(slot(1, 2), 12.0);
  run(blocks::kMainSection);
  EXPECT_EQ(slot(1, 1), 1.0);
  EXPECT_FALSE(CMNGLB.ENDDAT);
}

// With END= on in-line data as without it, a record is a card image of 80
// columns: a field after the line's last non-blank reads blanks (missing,
// no warning) or the digit that stands there; only a field beyond column
// 80 lies beyond the record (1100).
class InlineRecordLength : public DataListRun, public ::testing::WithParamInterface<bool> {};

TEST_P(InlineRecordLength, FieldsAreReadFromTheBlankPaddedCard) {
  const bool with_end = GetParam();
  enter(std::string("DATA LIST NOTABLE ") + (with_end ? "END=EOF " : "") +
        "/ A 1-2 B 5-6 X 7-8 C 80-81.\n" + "BEGIN DATA\n12    7\nEND DATA\n");
  reported().clear();
  CMNGLB.ENDDAT.set(false);
  run(blocks::kMainSection);
  const std::int32_t a = with_end ? 2 : 1;
  EXPECT_EQ(slot(1, a), 12.0);
  EXPECT_EQ(slot(1, a + 1), kSysmis);
  EXPECT_EQ(slot(1, a + 2), 7.0);
  EXPECT_EQ(slot(1, a + 3), kSysmis);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{1100});
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutEnd, InlineRecordLength, ::testing::Bool());

// Every format of the format table that has an input conversion compiles
// as a DATA LIST field, in column style and in a format list, and reads, in
// the run, the value its own output conversion wrote into the data file (a
// file: binary fields are no text of a command file). A mark after the
// field keeps the record longer.
using casepass::conversion_testing::TableFormat;

class EveryInputFormat : public DataListRun, public ::testing::WithParamInterface<std::tuple<TableFormat, bool>> {};

TEST_P(EveryInputFormat, ReadsTheFieldItsOutputWrote) {
  const auto& [f, format_list] = GetParam();
  ASSERT_TRUE(casepass::conversion_testing::format_accepted(f.type, f.width, true)) << f.width;
  const casepass::conversion_testing::Written field = casepass::conversion_testing::sample_field(f);
  ASSERT_EQ(field.ierr, 0);
  ASSERT_EQ(field.text.find_first_of("\r\n"), std::string::npos) << "the field must stay one line";
  write_contents(path("data.txt"), field.text + "|\n");
  const std::string width = std::to_string(f.width);
  const std::string fields = format_list ? "V (" + f.name + width + ")" : "V 1-" + width + " (" + f.name + ")";
  // The fields go on a line of their own so that no command line passes
  // the 80 columns of the command source.
  enter("DATA LIST FILE='" + path("data.txt") + "'\n NOTABLE / " + fields + ".\n");
  CMNGLB.ENDDAT.set(false);
  run(blocks::kMainSection);
  ASSERT_FALSE(CMNGLB.ENDDAT);
  if (f.text)
    EXPECT_EQ(text(1, 1, 8), casepass::conversion_testing::kSampleText);
  else
    EXPECT_EQ(slot(1, 1), f.value) << "from '" << field.text << "'";
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
}

std::vector<TableFormat> input_formats() {
  std::vector<TableFormat> out;
  for (const TableFormat& f : casepass::conversion_testing::table_formats())
    if (f.readable) out.push_back(f);
  return out;
}

INSTANTIATE_TEST_SUITE_P(FormatTable, EveryInputFormat,
                         ::testing::Combine(::testing::ValuesIn(input_formats()), ::testing::Bool()),
                         [](const auto& format) {
                           return std::get<0>(format.param).name + (std::get<1>(format.param) ? "_List" : "_Columns");
                         });

}  // namespace
}  // namespace zevo::testing
