// The files PRINT, WRITE and PRINT SPACE write, byte for byte, in whole
// sessions of the scripted front end: WRITE's plain lines with a missing
// value as blanks, PRINT SPACE's carriage control, and an existing file that
// a failed WRITE must leave as it was. Then LITO and CNVO as the executor
// runs them, into a WRITE record of ten columns: the record's edge, repeated
// groups and the column each leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/casepass/output_records.h"
#include "engine/casepass/program_test_support.h"
#include "engine/files/file_layer_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"

namespace zevo::casepass {
namespace {

class OutputFiles : public testing::ScratchDirectoryTest {
 protected:
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  // Runs LINES after a DATA LIST of the cases "3 9" and "6 0"; the console
  // lines of the session.
  std::vector<std::string> run(const std::vector<std::string>& lines) {
    frontend::ScriptedFrontEnd fe;
    // Each pass that rewrites the work file synchronises with the front end
    // first, which waits for its answer.
    fe.on_put = [&fe](const frontend::Message& m) {
      if (m.type == IPCT_SYNC) fe.queue_answer(IPCT_SYNCACK, {0, {}});
    };
    for (const char* line : {"DATA LIST FREE / A B.", "BEGIN DATA.", "3 9", "6 0", "END DATA."}) fe.queue_line(line);
    for (const std::string& line : lines) fe.queue_line(line);
    fe.queue_line("FINISH.");
    fe.run();
    std::vector<std::string> console;
    for (const frontend::Message& m : fe.messages)
      if (m.type == IPCT_CONSOLE) console.emplace_back(m.text());
    return console;
  }
  std::string quoted(const std::string& name) const { return "'" + path(name) + "'"; }
};

TEST_F(OutputFiles, WriteWritesPlainLinesAndMissingValuesAsBlanks) {
  run({"COMPUTE C = $SYSMIS.", "WRITE OUTFILE=" + quoted("w.txt") + " / A B (2F5.1).",
       "WRITE OUTFILE=" + quoted("m.txt") + " / A C (2F5.1).", "EXECUTE."});
  // Zero has no digit before the point in the system's number form.
  EXPECT_EQ(read("w.txt"), "  3.0  9.0\n  6.0   .0\n");
  EXPECT_EQ(read("m.txt"), "  3.0     \n  6.0     \n");
}

TEST_F(OutputFiles, PrintSpaceWritesCarriageControlRecords) {
  // Seven lines a case: "-", "-" and " " as line advances; two lines: "0".
  run({"PRINT SPACE OUTFILE=" + quoted("s7.txt") + " 7.", "PRINT SPACE OUTFILE=" + quoted("s2.txt") + " 2.",
       "EXECUTE."});
  EXPECT_EQ(read("s7.txt"), std::string(14, '\n'));
  EXPECT_EQ(read("s2.txt"), std::string(4, '\n'));
}

TEST_F(OutputFiles, AFailedCommandLeavesAnExistingFileAsItWas) {
  write("keep.txt", "kept\n");
  struct Case {
    const char* what;
    std::string command;
  };
  const std::vector<Case> cases = {
      {"a misspelt name", "WRITE OUTFILE=" + quoted("keep.txt") + " / NOSUCH."},
      {"a bad format", "PRINT OUTFILE=" + quoted("keep.txt") + " / A (A8)."},
      {"a bad record count", "WRITE OUTFILE=" + quoted("keep.txt") + " RECORDS=0 / A."},
      {"a bad line count", "PRINT SPACE OUTFILE=" + quoted("keep.txt") + " 'x'."},
  };
  for (const Case& c : cases) {
    run({c.command, "EXECUTE."});
    EXPECT_EQ(read("keep.txt"), "kept\n") << c.what;
  }
}

TEST_F(OutputFiles, OneFileTakesWriteOrPrintNeverBoth) {
  const std::vector<std::string> console =
      run({"WRITE OUTFILE=" + quoted("both.txt") + " / A.", "PRINT OUTFILE=" + quoted("both.txt") + " / B.",
           "EXECUTE."});
  bool refused = false;
  for (const std::string& line : console) refused = refused || line.find("Error # 4704") != std::string::npos;
  EXPECT_TRUE(refused);
  // The WRITE that compiled ran alone.
  EXPECT_EQ(read("both.txt"), "    3.00\n    6.00\n");
}

// One WRITE record of a ten-column file (slot 2), built by PBGN, LITO and
// CNVO and written by OUTP: the line the file holds for it.
namespace o = testing::op_codes;

class OutputRecordOperations : public testing::ProgramTest {
 protected:
  static constexpr std::int32_t kColumns = 10;
  static constexpr std::int32_t kSlot = 2;
  static constexpr std::int32_t kWriteRecord = 2;  // PBGN's record kind

  struct Literal {
    std::string text;
    std::int32_t column;
    std::int32_t field;
  };
  struct Record {
    const char* what;
    std::vector<Literal> literals;
    std::vector<std::vector<std::int32_t>> formats;  // opcode, operands
    std::vector<double> values;                      // slots 1, 2, ...
    std::string line;
    std::vector<std::int32_t> warnings;
  };

  std::string write_record(const Record& r) {
    fresh_program();
    if (handle_ == 0) {
      describe(path("record.txt"), 1, 0, kColumns);
      handle_ = define("RECORD");
    }
    const std::int32_t handle = handle_;
    write_file_slot(kSlot, handle, kColumns);
    CMNOBV.MAXGRP = 2;
    emit(3, o::PBGN, {kSlot, kWriteRecord});
    for (const Literal& l : r.literals) {
      const auto length = static_cast<std::int32_t>(l.text.size());
      emit(3, o::LDLA, {literal(l.text), length});
      emit(3, o::LITO, {l.column, l.field});
    }
    if (!r.values.empty()) {
      const std::int32_t conversion = emit(3, o::CNVO, {0, 0});
      const auto n = static_cast<std::int32_t>(r.values.size());
      const std::int32_t last_value = n == 1 ? emit(3, o::SNGD, {1, 1}) : emit(3, o::RNGD, {1, 1, n});
      for (const auto& f : r.formats) {
        std::array<std::int32_t, 3> p{};
        std::copy(f.begin() + 1, f.end(), p.begin());
        emit(3, f.front(), {p[0], p[1], p[2]});
      }
      const std::int32_t close = emit(3, o::RTPR);
      patch(3, conversion, 1, last_value);
      patch(3, conversion, 2, close);
    }
    emit(3, o::OUTP);
    EXPECT_EQ(load(), 0) << r.what;
    for (std::size_t k = 0; k < r.values.size(); ++k) set_slot(1, static_cast<std::int32_t>(k) + 1, r.values[k]);
    reported().clear();
    run(3);
    std::int32_t h = handle;
    FICLOS(&h);
    return contents(path("record.txt"));
  }

  std::int32_t handle_ = 0;
};

TEST_F(OutputRecordOperations, FieldsAndLiteralsAtTheRecordsEdge) {
  using F = std::vector<std::int32_t>;
  const F f3{o::FF, 1, 3, 0};
  const auto at = [](std::int32_t column) { return F{o::FT, 1, column}; };
  const std::vector<Record> records = {
      {"a field ending on the last column", {}, {at(8), f3}, {5}, "         5", {}},
      // Left out, but the column moves past it: OUTP writes all ten columns.
      {"a field one past the record", {}, {at(9), f3}, {5}, "          ", {kOutputFieldBeyondRecord}},
      {"the value of a left-out field is used up", {}, {at(9), f3, at(1), f3}, {5, 7}, "  7",
       {kOutputFieldBeyondRecord}},
      {"(2(F3,X1)) repeats twice", {}, {{o::LFPR, 2}, f3, {o::FX, 1}, {o::RTPR}}, {1, 2}, "  1   2 ", {}},
      {"a group of count 1 runs once", {}, {{o::LFPR, 1}, f3, {o::FX, 1}, {o::RTPR}, f3}, {1, 2}, "  1   2", {}},
      {"T goes back over filled columns", {}, {f3, at(2), f3}, {1, 2}, "   2", {}},
      {"a literal ending on the last column", {{"ABC", 8, 3}}, {}, {}, "       ABC", {}},
      // Left out; the column stays at the literal's own.
      {"a literal one past the record", {{"ABC", 9, 3}}, {}, {}, "        ", {kLiteralBeyondRecord}},
      {"a short literal takes its whole field", {{"AB", 1, 5}}, {}, {}, "AB   ", {}},
      {"literal and fields", {{"N=", 1, 2}}, {at(3), f3}, {42}, "N= 42", {}},
  };
  for (const Record& r : records) {
    EXPECT_EQ(write_record(r), r.line + "\n") << r.what;
    EXPECT_EQ(numbers(), r.warnings) << r.what;
  }
}

}  // namespace
}  // namespace zevo::casepass
