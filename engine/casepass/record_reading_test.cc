// Record reading at run time: input programs of the shape the DATA LIST
// compiler emits (READ and CONV, FREE and LIST), run by OBEXEC over in-line
// data read through the command source and over character files, with the
// values, messages and context lines they give.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/casepass/input_records.h"
#include "engine/casepass/program_test_support.h"
#include "engine/files/file_handles.h"
#include "engine/files/text_records.h"
#include "engine/session/recovery_frames.h"
#include "zevo/parsing.h"

namespace zevo::testing {
namespace {

namespace o = op_codes;
using casepass::kFinishInData;
using casepass::kInlineHandle;

// A list item or format item: opcode and up to three operands.
struct Item {
  std::int32_t opcode;
  std::int32_t p1 = 0, p2 = 0, p3 = 0;
};

Item numeric(std::int32_t cell) { return {o::SNGD, 1, cell}; }
Item numeric_range(std::int32_t first, std::int32_t last) { return {o::RNGD, 1, first, last}; }
Item string_var(std::int32_t cell, std::int32_t width) { return {o::DYST, 1, cell, width}; }
Item column(std::int32_t c) { return {o::FT, 1, c}; }
Item field(std::int32_t format_opcode, std::int32_t width, std::int32_t decimals = 0, std::int32_t count = 1) {
  return {format_opcode, count, width, decimals};
}

class RecordReading : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    CMNOBV.MAXGRP = 4;
    saved_loc_ = CMNLOC;
  }
  void TearDown() override {
    CMNLOC = saved_loc_;
    ProgramTest::TearDown();
  }

  // Slot 1 reads in-line data: TEXT becomes the command input.
  void inline_data(std::string_view text, std::int32_t length = 80) {
    forget(commands_);
    write_contents(path("commands.zvs"), text);
    commands_ = CMNSYS.INUNIT = open_file("CMDS", path("commands.zvs"), 1, 1);
    CMNGLB.INTACT.set(false);
    SSINIT();
    CMNMCS.INDATA.set(true);  // as the pass's start sets it for in-line data
    use_slot(kInlineHandle, length);
  }
  // Slot 1 reads a character file holding TEXT.
  void file_data(std::string_view text, std::int32_t length = 80) {
    forget(data_);
    write_contents(path("data.txt"), text);
    data_ = open_file("DATA", path("data.txt"), 1, 1, 0, length);
    use_slot(data_, length);
  }
  static void use_slot(std::int32_t handle, std::int32_t length) {
    CMNOBV.NFILES = 1;
    CMNOBV.FHANDL[0] = handle;
    CMNOBV.FRECLN[0] = length;
    CMNOBV.FACCES[0] = 1;
    CMNOBV.FKIND[0] = 1;
  }

  std::int32_t emit_item(int section, const Item& item) {
    return emit(section, item.opcode, {item.p1, item.p2, item.p3});
  }

  // CONV with its format items, the closing RTPR and the target items.
  void emit_conv(int section, const std::vector<Item>& formats, const std::vector<Item>& targets) {
    const std::int32_t conv = emit(section, o::CONV, {0, 0});
    for (const Item& f : formats) emit_item(section, f);
    const std::int32_t close = emit(section, o::RTPR);
    std::int32_t last = 0;
    for (const Item& t : targets) last = emit_item(section, t);
    patch(section, conv, 1, close);
    patch(section, conv, 2, last);
  }

  // FREE (or LIST) from slot 1 into TARGETS, the way DATA LIST FREE compiles.
  void emit_free(std::int32_t opcode, const std::vector<Item>& targets) {
    emit(2, opcode, {1});
    emit_conv(2, {}, targets);
  }

  // Runs the input program once per case until end of data; the values of
  // cells 1..N of each case.
  std::vector<std::vector<double>> cases(std::int32_t n, int limit = 20) {
    std::vector<std::vector<double>> out;
    CMNGLB.ENDDAT.set(false);
    while (limit-- > 0) {
      for (std::int32_t k = 1; k <= n; ++k) set_slot(1, k, -1.0);
      run(2);
      if (CMNGLB.ENDDAT) break;
      std::vector<double> values;
      for (std::int32_t k = 1; k <= n; ++k) values.push_back(slot(1, k));
      out.push_back(values);
    }
    return out;
  }

  bool listed(std::size_t from, std::string_view text) {
    for (const std::string& r : records_since(from)) {
      if (r.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  static void forget(std::int32_t& handle) {
    if (handle != 0) FUNDEF(&handle);
    handle = 0;
  }
  blocks::CmnLoc saved_loc_{};
  std::int32_t commands_ = 0;
  std::int32_t data_ = 0;
};

using Cases = std::vector<std::vector<double>>;
constexpr double kUnset = -1.0;

TEST_F(RecordReading, FreeFieldCases) {
  struct Case {
    const char* name;
    std::int32_t opcode;
    const char* data;
    std::int32_t variables;
    Cases values;
    std::vector<std::int32_t> errors;
  };
  const Case table[] = {
      {"blank and comma both delimit", o::FREE, "1 2\n3,4\nEND DATA\n", 2, {{1, 2}, {3, 4}}, {}},
      {"cases run across and within lines", o::FREE, "1 2\n3,4,5 6\nend data\n", 3, {{1, 2, 3}, {4, 5, 6}}, {}},
      {"several blanks and commas between fields", o::FREE, "  7 ,, 8   \n 9\nEND DATA\n", 3, {{7, 8, 9}}, {}},
      {"the data end inside a case: 522", o::FREE, "1 2 3\nEND DATA\n", 2, {{1, 2}}, {522}},
      {"a bad number is missing with 1102", o::FREE, "1 X2\nEND DATA\n", 2, {{1, kSysmis}}, {1102}},
      {"a quoted number is not assigned: 1102", o::FREE, "'5' 6\nEND DATA\n", 2, {{kUnset, 6}}, {1102}},
      {"LIST: one case per line", o::LIST, "1 2\n3 4\nEND DATA\n", 2, {{1, 2}, {3, 4}}, {}},
      {"LIST: a short line gives 1116 and the next case starts on the next line", o::LIST,
       "1\n3 4 5\nEND DATA\n", 2, {{1, kUnset}, {3, 4}}, {1116}},
      {"the end of the command source ends the data", o::FREE, "1 2\n", 2, {{1, 2}}, {}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    fresh_program();
    CMNOBV.MAXGRP = 4;
    inline_data(c.data);
    emit_free(c.opcode, {numeric_range(1, c.variables)});
    ASSERT_EQ(load(), 0);
    reported().clear();
    EXPECT_EQ(cases(c.variables), c.values);
    EXPECT_EQ(numbers(), c.errors);
  }
}

// A free-field case that ends inside its record leaves the rest to the next
// case, which takes that record again. While the line is still the file's
// last (and a step back would succeed: inside the stream's buffer, or by a
// seek in a regular file, as for a line longer than the buffer), the record
// buffer holds what a step back and a second read would give, and the line
// is not read again: the file layer's line serial rises by one for each new
// line, never for the same line twice. In-line data are stepped back over as
// before (FreeFieldCases). Values and record counts are as a second read
// gives them.
TEST_F(RecordReading, FreeFieldCasesReadEachLineOnce) {
  struct Case {
    const char* name;
    std::string data;
    Cases values;
    std::vector<std::uint64_t> lines_read;  // by each case after the first
    std::vector<std::int32_t> records;      // FNREAD after each case
  };
  const std::string long_blanks(70000, ' ');
  const Case table[] = {
      {"one case a line", "1 2 3\n4 5 6\n7 8 9\n", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {1, 1}, {1, 2, 3}},
      {"a case across lines, the next in the rest of the last", "1 2\n3 4 5 6\n7 8 9\n",
       {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {0, 1}, {2, 2, 3}},
      {"a line longer than the stream's buffer", "1 2 3" + long_blanks + "\n4 5 6\n", {{1, 2, 3}, {4, 5, 6}}, {1},
       {1, 2}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    fresh_program();
    file_data(c.data);
    emit_free(o::FREE, {numeric_range(1, 3)});
    ASSERT_EQ(load(), 0);
    reported().clear();
    Cases values;
    std::vector<std::uint64_t> serials;
    std::vector<std::int32_t> records;
    CMNGLB.ENDDAT.set(false);
    for (int limit = 10; limit > 0; --limit) {
      run(2);
      if (CMNGLB.ENDDAT) break;
      values.push_back({slot(1, 1), slot(1, 2), slot(1, 3)});
      serials.push_back(files::text_line_serial(CMNOBV.FHANDL[0]));
      records.push_back(CMNOBV.FNREAD[0]);
    }
    std::vector<std::uint64_t> lines_read;
    for (std::size_t i = 1; i < serials.size(); ++i) lines_read.push_back(serials[i] - serials[i - 1]);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(lines_read, c.lines_read);
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  }
}

TEST_F(RecordReading, FreeFieldStrings) {
  struct Case {
    const char* data;
    std::string value;
    std::vector<std::int32_t> errors;
  };
  const Case table[] = {
      {"'A B' 1\nEND DATA\n", "A B ", {}},
      {"\"it's\" 1\nEND DATA\n", "it's", {}},
      {"ABCDEF 1\nEND DATA\n", "ABCD", {1115}},
      {"'AB 1\nEND DATA\n", "AB 1", {522}},  // the quote runs to the record's end
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.data);
    fresh_program();
    inline_data(c.data);
    emit_free(o::FREE, {string_var(1, 4), numeric(2)});
    ASSERT_EQ(load(), 0);
    reported().clear();
    run(2);
    EXPECT_EQ(text(1, 1, 4), c.value);
    EXPECT_EQ(numbers(), c.errors);
  }
}

TEST_F(RecordReading, CommaIsNoDelimiterWhenItIsTheDecimalCharacter) {
  CMNLOC = {',', '.', ';'};
  inline_data("1,5 2\nEND DATA\n");
  emit_free(o::FREE, {numeric_range(1, 2)});
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(cases(2), (Cases{{1.5, 2}}));
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
}

TEST_F(RecordReading, FieldErrorContextLines) {
  inline_data("1 X2\nEND DATA\n");
  emit_free(o::FREE, {numeric_range(1, 2)});
  ASSERT_EQ(load(), 0);
  const std::size_t from = mark();
  run(2);
  EXPECT_TRUE(listed(from, ">Field contents: 'X2'"));
  EXPECT_TRUE(listed(from, ">Record number: 1  Starting column: 3  Record length: 4"));
}

class FixedColumns : public RecordReading {
 protected:
  // The layout DATA LIST / N 1-5 (2) C 7-14 (COMMA) D 16-26 (DATE)
  // T 28-35 (TIME) compiles to.
  void emit_program() {
    emit(2, o::READ, {1});
    emit_conv(2,
              {column(1), field(o::FF, 5, 2), column(7), field(o::FCOMM, 8), column(16), field(o::FDATE, 11),
               column(28), field(o::FTIME, 8)},
              {numeric(1), numeric(2), numeric(3), numeric(4)});
  }
};

TEST_F(FixedColumns, GoodAndBadLines) {
  inline_data(
      "12345  1,234.5 01-JAN-1990 01:30:15\n"
      "12A45  1,234.5 31-FEB-1990 01:30:15\n"
      "END DATA\n");
  emit_program();
  ASSERT_EQ(load(), 0);
  const std::size_t from = mark();
  const Cases got = cases(4);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (std::vector<double>{123.45, 1234.5, 12850531200.0, 5415.0}));
  EXPECT_EQ(got[1], (std::vector<double>{kSysmis, 1234.5, kSysmis, 5415.0}));
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{1102, 1137}));
  EXPECT_TRUE(listed(from, ">Field contents: '12A45'"));
  EXPECT_TRUE(listed(from, ">Record number: 2  Starting column: 1  Record length: 80"));
  EXPECT_TRUE(listed(from, ">Field contents: '31-FEB-1990'"));
  EXPECT_TRUE(listed(from, ">Record number: 2  Starting column: 16  Record length: 80"));
}

// An in-line record is a card image of the slot's 80 columns: fields after
// the line's last non-blank are blank, not beyond the record. Fields beyond
// a record of 14 bytes are missing with 1100.
TEST_F(FixedColumns, FieldsBeyondTheRecordAreMissingWith1100) {
  struct Case {
    const char* name;
    bool in_line;
    std::vector<std::int32_t> errors;
  };
  const Case table[] = {{"in-line card image", true, {}}, {"file record of 14 bytes", false, {1100, 1100}}};
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    fresh_program();
    if (c.in_line)
      inline_data("12345  1,234.5\nEND DATA\n");
    else
      file_data("12345  1,234.5\n", 14);
    emit_program();
    ASSERT_EQ(load(), 0);
    const std::size_t from = mark();
    reported().clear();
    EXPECT_EQ(cases(4), (Cases{{123.45, 1234.5, kSysmis, kSysmis}}));
    EXPECT_EQ(numbers(), c.errors);
    EXPECT_EQ(listed(from, ">Record number: 1  Starting column: 16  Record length: 14"), !c.in_line);
    EXPECT_FALSE(listed(from, ">Field contents:"));
  }
}

TEST_F(RecordReading, FormatItemCases) {
  struct Case {
    const char* name;
    std::vector<Item> formats;
    std::vector<Item> targets;
    const char* record;
    std::vector<double> values;  // cells 1..3
    std::vector<std::int32_t> errors;
  };
  const Case table[] = {
      {"(3F2) reads three fields into a range", {column(1), field(o::FF, 2, 0, 3)}, {numeric_range(1, 3)}, "102030",
       {10, 20, 30}, {}},
      {"a group repeats its items", {column(1), {o::LFPR, 3}, field(o::FF, 1), {o::FX, 1}, {o::RTPR}},
       {numeric(1), numeric(2), numeric(3)}, "1 2 3", {1, 2, 3}, {}},
      {"T moves backwards", {column(2), field(o::FF, 1), column(1), field(o::FF, 2)}, {numeric(1), numeric(2)}, "45",
       {5, 45, kUnset}, {}},
      {"F3 past the end of the record", {column(9), field(o::FF, 3)}, {numeric(1)}, "12345", {kSysmis, kUnset, kUnset},
       {1100}},
      {"implied decimals and an explicit point", {column(1), field(o::FF, 4, 2), column(6), field(o::FF, 4, 2)},
       {numeric(1), numeric(2)}, "1234 1.5 ", {12.34, 1.5, kUnset}, {}},
      {"a second record through /", {column(1), field(o::FF, 1), {o::RDNE, 0}, column(1), field(o::FF, 1)},
       {numeric(1), numeric(2)}, "1\n2", {1, 2, kUnset}, {}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    fresh_program();
    CMNOBV.MAXGRP = 4;
    file_data(std::string(c.record) + "\n", 10);
    emit(2, o::READ, {1});
    emit_conv(2, c.formats, c.targets);
    ASSERT_EQ(load(), 0);
    reported().clear();
    for (std::int32_t k = 1; k <= 3; ++k) set_slot(1, k, kUnset);
    CMNGLB.ENDDAT.set(false);
    run(2);
    EXPECT_FALSE(CMNGLB.ENDDAT);
    EXPECT_EQ((std::vector<double>{slot(1, 1), slot(1, 2), slot(1, 3)}), c.values);
    EXPECT_EQ(numbers(), c.errors);
  }
}

TEST_F(RecordReading, TextFields) {
  struct Case {
    std::int32_t start, width;
    const char* record;
    std::string value;
    std::vector<std::int32_t> errors;
  };
  const Case table[] = {
      {78, 5, "", "ABC  ", {}},    // partly inside the record: no warning
      {81, 1, "", " ", {1100}},    // wholly beyond it: a blank
      {1, 5, "", "xxxxx", {}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.start);
    fresh_program();
    std::string record(77, 'x');
    record += "ABC";
    file_data(record + "\n", 80);
    emit(2, o::READ, {1});
    emit_conv(2, {column(c.start), field(o::FA, c.width)}, {string_var(1, c.width)});
    ASSERT_EQ(load(), 0);
    reported().clear();
    set_text(1, 1, "########");
    run(2);
    EXPECT_EQ(text(1, 1, static_cast<std::size_t>(c.width)), c.value);
    EXPECT_EQ(numbers(), c.errors);
  }
}

// A line longer than its record is cut to it, with warning 1157 naming the
// line and the text it loses.
TEST_F(RecordReading, InlineLinesLongerThanTheRecordAreCutToIt) {
  inline_data("1234567890\nEND DATA\n", 8);
  emit(2, o::READ, {1});
  emit_conv(2, {column(7), field(o::FF, 2), column(9), field(o::FF, 2)}, {numeric(1), numeric(2)});
  ASSERT_EQ(load(), 0);
  const std::size_t from = mark();
  run(2);
  EXPECT_EQ(CMNOLC.RECLEN, 8);
  EXPECT_EQ(slot(1, 1), 78.0);
  EXPECT_EQ(slot(1, 2), kSysmis);
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{1157, 1100}));
  EXPECT_TRUE(listed(from, ">Line: 1  Text after column 8: '90'"));
}

// Values past column 80 of a line are never read without a word: 1157 once
// per line, whether the line is read once (FREE) or again (REREAD), and
// none for a line that fits or for END DATA with text after column 80.
TEST_F(RecordReading, ALongInlineLineIsReportedOnce) {
  const std::string long_line = std::string(78, ' ') + "1 2 3";  // 1 in column 79, 3 in 83
  const std::string end_data = "END DATA" + std::string(80, ' ') + "x";
  struct Case {
    const char* name;
    std::int32_t opcode;  // FREE, or READ followed by REREAD and READ
    std::string data;
    std::vector<std::int32_t> errors;
    const char* context;
  };
  const Case table[] = {
      {"FREE drops the values after column 80", o::FREE, long_line + "\n4\n" + end_data + "\n", {1157},
       ">Line: 1  Text after column 80: '2 3'"},
      {"a line read again is reported once", o::READ, long_line + "\n" + end_data + "\n", {1157},
       ">Line: 1  Text after column 80: '2 3'"},
      {"a line of 80 columns fits", o::FREE, std::string(79, ' ') + "1\n" + end_data + "\n", {}, nullptr},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    fresh_program();
    inline_data(c.data);
    if (c.opcode == o::FREE) {
      emit_free(o::FREE, {numeric(1)});
    } else {
      emit(2, o::READ, {1});
      emit(2, o::RERD, {1});
      emit(2, o::READ, {1});
      emit_conv(2, {column(79), field(o::FF, 2)}, {numeric(1)});
    }
    ASSERT_EQ(load(), 0);
    const std::size_t from = mark();
    reported().clear();
    const Cases got = cases(1);
    EXPECT_EQ(got.front(), std::vector<double>{1});
    EXPECT_EQ(numbers(), c.errors);
    if (c.context) {
      EXPECT_TRUE(listed(from, c.context));
    }
  }
}

// A MODE=360 slot: EBCDIC text and binary numbers most significant byte
// first; the same bytes on a character slot read as they stand.
TEST_F(RecordReading, ForeignSlots) {
  struct Case {
    const char* name;
    std::int32_t mode;
    std::int32_t format_opcode, width;
    std::string bytes;
    double value;
    std::vector<std::int32_t> errors;
  };
  const Case table[] = {
      // (A text record holds no zero byte: 02 01 stands in for 00 01.)
      {"IB2 02 01 on a MODE=360 slot", 5, o::FIB, 2, "\x02\x01", 513.0, {}},
      {"IB2 02 01 on a character slot", 0, o::FIB, 2, "\x02\x01", 258.0, {}},
      {"PIB2 01 02 on a MODE=360 slot", 5, o::FPIB, 2, "\x01\x02", 258.0, {}},
      {"F2 in EBCDIC digits", 5, o::FF, 2, "\xF1\xF2", 12.0, {}},
      // Hexadecimal floating point: the fraction 41 41 .. 41 (7 bytes) times
      // 16 to the power 0x41 - 64 - 14.
      {"RB8 on a MODE=360 slot", 5, o::FRB, 8, std::string(8, '\x41'), std::ldexp(18367622009667905.0, -52), {}},
  };
  // The slots see the record's bytes as they stand: the file is one kept in
  // the code page, not a UTF-8 text.
  files::file_layer().utf8_text = false;
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    fresh_program();
    file_data(c.bytes + "\n", 10);
    CMNOBV.FMODE[0] = c.mode;
    emit(2, o::READ, {1});
    emit_conv(2, {column(1), field(c.format_opcode, c.width)}, {numeric(1)});
    ASSERT_EQ(load(), 0);
    reported().clear();
    set_slot(1, 1, kUnset);
    run(2);
    EXPECT_EQ(slot(1, 1), c.value);
    EXPECT_EQ(numbers(), c.errors);
  }
  files::file_layer().utf8_text = true;
}

// CB and UPIB fields advance by the whole columns or bytes their rows or
// bits use, and the next field of the item starts at the row or bit that
// follows; CBCV sees two bytes per column. The record "ABCDEFGHIJ" punches
// column 1 in its rows 3 and 8 (A, B), column 2 in rows 2 and 3 (C), and
// column 5's two digit punches (I, J) stand for no character.
TEST_F(RecordReading, ColumnBinaryAndBitFieldColumns) {
  struct Case {
    const char* name;
    std::int32_t opcode;  // CONV or CBCV
    std::vector<Item> formats;
    std::int32_t targets;
    std::int32_t column_after;
    std::vector<std::int32_t> errors;
  };
  const Case table[] = {
      // Rows 11, 12 of column 1 and 1, 2 of column 2; then rows 3 to 6 of column 2.
      {"CB from row 11, 4 rows, twice", o::CBCV, {column(1), {o::FCB, 2, 11, 4}}, 2, 2, {1132}},
      {"CB over one column's 12 rows", o::CBCV, {column(1), {o::FCB, 1, 1, 12}}, 1, 2, {1132}},
      {"UPIB from bit 3, 4 bits, twice", o::CONV, {column(1), {o::FUPIB, 2, 3, 4}}, 2, 2, {}},
      // A bit field that runs past the 10-byte record reads the byte it
      // holds (J) and zero bits beyond it: no field error.
      {"UPIB past the record's end", o::CONV, {column(10), {o::FUPIB, 1, 1, 16}}, 1, 12, {}},
      // A 10-byte column-binary record holds 5 columns: column 6 lies beyond.
      {"CBCV text beyond the 5 columns", o::CBCV, {column(6), field(o::FA, 1)}, 1, 7, {1100}},
      {"CBCV text inside them", o::CBCV, {column(5), field(o::FA, 1)}, 1, 6, {1130}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    fresh_program();
    file_data("ABCDEFGHIJ\n", 10);
    emit(2, o::READ, {1});
    const std::int32_t conv = emit(2, c.opcode, {0, 0});
    for (const Item& f : c.formats) emit_item(2, f);
    const std::int32_t close = emit(2, o::RTPR);
    std::int32_t last = 0;
    const bool text = c.formats.back().opcode == o::FA;
    for (std::int32_t k = 1; k <= c.targets; ++k) last = emit_item(2, text ? string_var(k, 1) : numeric(k));
    patch(2, conv, 1, close);
    patch(2, conv, 2, last);
    ASSERT_EQ(load(), 0);
    reported().clear();
    run(2);
    EXPECT_EQ(CMNOLC.COLUMN, c.column_after);
    EXPECT_EQ(numbers(), c.errors);
    EXPECT_EQ(static_cast<bool>(CMNOBV.COLBIN), c.opcode == o::CBCV);
  }
}

TEST_F(RecordReading, SlashAtTheEndOfInlineDataIs522) {
  inline_data("1\nend data\n");
  emit(2, o::READ, {1});
  emit_conv(2, {column(1), field(o::FF, 1), {o::RDNE, 0}, column(1), field(o::FF, 1)}, {numeric(1), numeric(2)});
  ASSERT_EQ(load(), 0);
  set_slot(1, 2, kUnset);
  run(2);
  EXPECT_TRUE(CMNGLB.ENDDAT);
  EXPECT_TRUE(CMNGLB.INLEND);
  EXPECT_EQ(slot(1, 1), 1.0);
  EXPECT_EQ(slot(1, 2), kUnset);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{522});
}

TEST_F(RecordReading, UndefinedNoWarnReportsWithKindZeroWithoutContext) {
  CMNSYS.NOWARN.set(true);
  inline_data("1 X2\nEND DATA\n");
  emit_free(o::FREE, {numeric_range(1, 2)});
  ASSERT_EQ(load(), 0);
  const std::size_t from = mark();
  run(2);
  ASSERT_EQ(reported().size(), 1u);
  EXPECT_EQ(reported()[0], (kernel::ReportedError{1102, 0, 2}));
  EXPECT_FALSE(listed(from, ">Field contents:"));
}

// In-line lines that look like the end-of-session command.
TEST_F(RecordReading, OnlyTheWordFinishEndsTheSession) {
  struct Case {
    const char* line;
    bool ends;
  };
  const Case table[] = {
      {"_FI 1 2", false}, {"_FIN", false}, {"_FIX 3", false}, {"_FINISHED", false}, {"_finish.", true},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.line);
    fresh_program();
    inline_data(std::string(c.line) + "\nEND DATA\n", 4);
    emit(2, o::READ, {1});
    ASSERT_EQ(load(), 0);
    reported().clear();
    bool ended = false;
    try {
      run(2);
    } catch (const session::EndOfSession&) {
      ended = true;
    }
    EXPECT_EQ(ended, c.ends);
    const bool reported_finish = !numbers().empty() && numbers().front() == kFinishInData;
    EXPECT_EQ(reported_finish, c.ends);
    if (!c.ends) {
      EXPECT_FALSE(CMNGLB.ENDDAT);
    }
  }
}

TEST_F(RecordReading, RereadAndColumns) {
  struct Case {
    const char* name;
    bool reread;
    bool set_column;
    double column;
    std::int32_t first_column;
    std::int32_t records;
    std::vector<std::int32_t> errors;
  };
  const Case table[] = {
      {"plain reads", false, false, 0, 1, 2, {}},
      {"REREAD then READ: column 1 again", true, false, 0, 1, 1, {}},
      {"REREAD COLUMN=5", false, true, 5, 5, 1, {}},
      {"REREAD COLUMN=0: 514", false, true, 0, 1, 2, {514}},
      {"REREAD COLUMN=2.5: 514", false, true, 2.5, 1, 2, {514}},
      {"REREAD COLUMN missing: 514", false, true, kSysmis, 1, 2, {514}},
      {"REREAD COLUMN beyond any column: 514", false, true, 1e10, 1, 2, {514}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    fresh_program();
    file_data("123456789\nabcdefghi\n", 10);
    emit(2, o::READ, {1});
    if (c.reread) emit(2, o::RERD, {1});
    if (c.set_column) {
      emit(2, o::LDCN, {constant(c.column)});
      emit(2, o::SETC, {1, 0});
    }
    emit(2, o::READ, {1});
    emit_conv(2, {field(o::FA, 1)}, {string_var(1, 1)});
    ASSERT_EQ(load(), 0);
    reported().clear();
    run(2);
    EXPECT_EQ(CMNOLC.COLUMN, c.first_column + 1);
    EXPECT_EQ(CMNOBV.FNREAD[0], c.records);
    EXPECT_EQ(numbers(), c.errors);
  }
}

TEST_F(RecordReading, ReadWithEndVariable) {
  file_data("1\n", 10);
  emit(2, o::LDDA, {1, 1});
  const std::int32_t rden = emit(2, o::RDEN, {1, 0});
  emit(2, o::END);
  const std::int32_t target = emit(2, o::SETZ, {1, 2});
  patch(2, rden, 2, target);
  ASSERT_EQ(load(), 0);
  set_slot(1, 2, kUnset);
  run(2);
  EXPECT_EQ(slot(1, 1), 0.0);
  EXPECT_EQ(slot(1, 2), kUnset);
  run(2);
  EXPECT_EQ(slot(1, 1), 1.0);
  EXPECT_EQ(slot(1, 2), 0.0) << "the jump went to the SETZ";
  EXPECT_FALSE(CMNGLB.ENDDAT);
}

// In-line data records are card images of the slot's record length,
// blank-padded, whichever operation reads them: READ, RDNE and RDEN of
// DATA LIST END=.
TEST_F(RecordReading, InlineRecordsAreCardImagesForEveryReadOperation) {
  struct Case {
    const char* name;
    bool with_end;
    std::int32_t op;
  };
  const Case table[] = {{"READ", false, o::READ}, {"RDNE", false, o::RDNE}, {"RDEN", true, o::RDEN}};
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    fresh_program();
    inline_data("12\nEND DATA\n");
    if (c.with_end) {
      emit(2, o::LDDA, {1, 1});
      emit(2, c.op, {1, 0});
    } else {
      emit(2, c.op, {1});
    }
    ASSERT_EQ(load(), 0);
    run(2);
    EXPECT_EQ(CMNOLC.RECLEN, 80);
    const auto* record = reinterpret_cast<const char*>(w() + CMNOBV.FBUF[0] - 1);
    EXPECT_EQ(std::string(record, 80), "12" + std::string(78, ' '));
  }
}

TEST_F(RecordReading, DirectReadOfABadRecordNumberJumps) {
  for (const double record : {0.0, -3.0, 2.5, kSysmis}) {
    SCOPED_TRACE(record);
    fresh_program();
    file_data("1\n", 10);
    emit(2, o::LDCN, {constant(record)});
    emit(2, o::LDDA, {1, 1});
    const std::int32_t rdrr = emit(2, o::RDRR, {1, 0});
    emit(2, o::END);
    const std::int32_t target = emit(2, o::SETZ, {1, 2});
    patch(2, rdrr, 2, target);
    ASSERT_EQ(load(), 0);
    set_slot(1, 1, kUnset);
    set_slot(1, 2, kUnset);
    run(2);
    EXPECT_EQ(slot(1, 1), 0.0);
    EXPECT_EQ(slot(1, 2), 0.0) << "the jump went to the SETZ";
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  }
}

TEST_F(RecordReading, RecordIdMatches) {
  struct Case {
    double id;
    bool matches;
  };
  for (const Case& c : {Case{2.0, true}, Case{4.0, false}, Case{kSysmis, false}}) {
    fresh_program();
    // A counted operation: the compiler fills the cells after the length.
    const std::int32_t clcn = emit(2, o::CLCN, {7});
    const std::int32_t operands[] = {1, 1, constant(1), constant(2), constant(3)};
    for (int k = 0; k < 5; ++k) patch(2, clcn, k + 2, operands[k]);
    const std::int32_t cngo = emit(2, o::CNGO, {1, 0});
    emit(2, o::SETZ, {1, 2});
    emit(2, o::END);
    const std::int32_t hit = emit(2, o::LDDA, {1, 3});
    emit(2, o::LDCN, {constant(9)});
    emit(2, o::ASGN);
    patch(2, cngo, 2, hit);
    ASSERT_EQ(load(), 0);
    set_slot(1, 1, c.id);
    set_slot(1, 2, kUnset);
    set_slot(1, 3, kUnset);
    run(2);
    EXPECT_EQ(slot(1, 3) == 9.0, c.matches) << c.id;
    EXPECT_EQ(slot(1, 2) == 0.0, !c.matches) << c.id;
  }
}

TEST_F(RecordReading, StringRecordIdMatches) {
  struct Case {
    std::string id;
    bool matches;
  };
  // Only the constant's length counts: ABC matches the constant AB.
  for (const Case& c : {Case{"ABC     ", true}, Case{"AB      ", true}, Case{"XY      ", true},
                        Case{"A       ", false}, Case{"BA      ", false}}) {
    SCOPED_TRACE(c.id);
    fresh_program();
    const std::int32_t clcl = emit(2, o::CLCL, {6});
    const std::int32_t operands[] = {1, 1, literal("AB"), literal("XY")};
    for (int k = 0; k < 4; ++k) patch(2, clcl, k + 2, operands[k]);
    const std::int32_t cngo = emit(2, o::CNGO, {1, 0});
    emit(2, o::END);
    const std::int32_t hit = emit(2, o::SETZ, {1, 2});
    patch(2, cngo, 2, hit);
    ASSERT_EQ(load(), 0);
    set_text(1, 1, c.id);
    set_slot(1, 2, kUnset);
    run(2);
    EXPECT_EQ(slot(1, 2) == 0.0, c.matches);
  }
}

TEST_F(RecordReading, RecordLengthOfTheSlot) {
  file_data("1\n", 24);
  emit(2, o::GLRL, {1, 1, 1});
  ASSERT_EQ(load(), 0);
  run(2);
  EXPECT_EQ(slot(1, 1), 24.0);
}

TEST_F(RecordReading, EndOfDataFromReadEndsTheRunAndNamesTheSlot) {
  inline_data("END DATA\n");
  emit(2, o::READ, {1});
  emit(2, o::SETZ, {1, 1});
  ASSERT_EQ(load(), 0);
  set_slot(1, 1, kUnset);
  run(2);
  EXPECT_TRUE(CMNGLB.ENDDAT);
  EXPECT_TRUE(CMNGLB.INLEND);
  EXPECT_EQ(CMNOBV.ENDSLT, 1);
  EXPECT_EQ(slot(1, 1), kUnset);
}

TEST_F(RecordReading, StepBackOnInlineDataReturnsTheSameLine) {
  inline_data("FIRST\nSECOND\n");
  std::byte line[8];
  bool eof = false;
  casepass::read_record(kInlineHandle, line, 8, eof);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(line), 5), "FIRST");
  casepass::step_back_record(kInlineHandle);
  casepass::read_record(kInlineHandle, line, 8, eof);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(line), 5), "FIRST");
  casepass::read_record(kInlineHandle, line, 8, eof);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(line), 6), "SECOND");
}

}  // namespace
}  // namespace zevo::testing
