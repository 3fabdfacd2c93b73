// PRINT, WRITE, PRINT EJECT and PRINT SPACE. A command becomes PBGN, then
// per literal LDLA and LITO, per variable list CNVO followed by the list's
// data items and its format part (the two parts in the other order than an
// input list), OUTP at every record end, and for PRINT SPACE the count's
// expression and PSPC. The variables and formats are walked together once
// to check them, to find where each value goes and, with TABLE, to list it.
#include "engine/transform/print_commands.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/format_checks.h"
#include "engine/command/keyword_parsers.h"
#include "engine/kernel/listing_display.h"
#include "engine/kernel/text_utilities.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_support.h"
#include "engine/transform/expression_compiler.h"
#include "engine/transform/format_lists.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/section_state.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/variables.h"
#include "zevo/dictionary.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kKeywordBase = 4700;
constexpr std::int32_t kOutfileWithoutValue = 4703;
constexpr std::int32_t kPrintAndWrite = 4704;
constexpr std::int32_t kRecordsWithoutValue = 4705;
constexpr std::int32_t kBadRecords = 4706;
constexpr std::int32_t kRecordBelowCurrent = 4707;
constexpr std::int32_t kTextAfterSpecifications = 4708;
constexpr std::int32_t kMoreRecordsThanGiven = 4709;
constexpr std::int32_t kNoTableWithValue = 4710;
constexpr std::int32_t kTableAndNoTable = 4711;
constexpr std::int32_t kTableWithValue = 4712;
constexpr std::int32_t kNothingToWrite = 4713;
constexpr std::int32_t kColumnBinaryOutput = 4714;
constexpr std::int32_t kMode5Output = 4715;
constexpr std::int32_t kColumnWidthNotDivisible = 4730;
constexpr std::int32_t kStringFormatTooWide = 4740;
constexpr std::int32_t kStringFormatForNumeric = 4741;
constexpr std::int32_t kNumericFormatForString = 4742;
constexpr std::int32_t kFieldBeyondLine = 4743;
constexpr std::int32_t kDashWithoutEnd = 4300;
constexpr std::int32_t kBadLiteralEnd = 4301;
constexpr std::int32_t kLiteralBeyondLine = 4302;
constexpr std::int32_t kSpaceTextAfterCount = 6175;
constexpr std::int32_t kSpaceCountNotNumeric = 6176;

constexpr std::int32_t kTableUnit = 3;
constexpr std::int32_t kLongestRecord = 32767;
constexpr std::int32_t kRecordGrowth = 1024;
constexpr std::int32_t kWriteAccess = 2;
constexpr std::int32_t kListingContext = 7;  // FILREF: default extension of a listing
constexpr std::int32_t kDataContext = 15;    // FILREF: default extension of data
constexpr std::int32_t kMode5 = 5;

constexpr char kKeywords[] = "OUTFILE RECORDS TABLE   NOTABLE ";
enum Keyword { kOutfile = 1, kRecords, kTable, kNoTable, kKeywordCount = 4 };

// The names the table heading shows, by mode.
constexpr std::array<std::string_view, 3> kModeNames = {"Print", "Write", "Print Eject"};

// The token at stream position P made current for a report, then the
// stream returned to where it was.
void report_at(Workspace w, std::int32_t stream, std::int32_t p, std::int32_t number, std::int32_t kind,
               std::int32_t level) {
  const std::int32_t here = CMNSYM.POSITN;
  return_to_token(w, stream, p);
  report_compile_error(number, kind, level);
  return_to_token(w, stream, here);
}

void next_token_skipping_commas(Workspace w, std::int32_t stream) {
  do next_token(w, stream);
  while (at_delimiter(kCommaCode));
}

// One variable of a list as the walk hands it out.
struct ListVariable {
  std::string name;
  std::int32_t width = 0;  // 0 numeric
  std::int32_t print_format = 0, write_format = 0;
};

class PrintCommand {
 public:
  PrintCommand(Workspace w, std::int32_t stream, std::int32_t mode) : w_(w), stream_(stream), mode_(mode) {}
  void compile();

 private:
  bool failed() const { return CMNTPM.CMDERR != 0; }
  bool read_options();
  void read_outfile(std::int32_t value_position);
  void compile_record_specifications();
  void compile_literal();
  void compile_variable_list();
  bool collect_variables(std::int32_t stop);
  void compile_format_part();
  void compile_column_format();
  void compile_dictionary_formats();
  void check_list(std::int32_t last_variable_position, std::int32_t last_variable_block);
  bool lengthen_record();
  void write_heading();
  void write_literal_line(std::string_view text, std::int32_t start, std::int32_t length);
  void emit_record_end() {
    emit(w_, Op::OUTP);
    ++record_;
  }

  Workspace w_;
  std::int32_t stream_;
  std::int32_t mode_;
  bool table_ = false;
  bool heading_written_ = false;
  bool seen_list_or_literal_ = false;
  std::int32_t record_ = 1;
  std::int32_t column_ = 1;
  std::int32_t slot_ = 0;
  std::int32_t records_ = 0;
  std::int32_t line_width_ = 0;
  std::vector<ListVariable> variables_;
};

void PrintCommand::compile() {
  line_width_ = CMNGLB.PAGWID;
  CMNTLC.RSWOP = code(Op::OUTP);
  next_token(w_, stream_);
  if (!read_options()) return;
  emit(w_, Op::PBGN, {slot_, mode_});
  compile_record_specifications();
  if (!failed() && !at_end()) fail_at_token(kTextAfterSpecifications);
  // The last record is always written, and a group has at least RECORDS.
  do emit_record_end();
  while (record_ <= std::max(records_, 1));
  if (heading_written_ && !failed()) {
    kernel::page_check(kTableUnit, 1);
    kernel::display_line(kTableUnit, 1, "", 0);
  }
  if (records_ > 0 && record_ > records_ + 1) report_compile_error(kMoreRecordsThanGiven, 2, 2);
  if (mode_ == kWriteMode && !seen_list_or_literal_) report_compile_error(kNothingToWrite, 2, 3);
  if (mode_ == kPrintEjectMode && slot_ == 0 && !failed()) CMNOBV.LSTEJT.set(true);
}

// Steps 2 to 6: the keywords before the first '/'; the stream is left at
// the token where they stop. False when the command cannot go on.
bool PrintCommand::read_options() {
  std::array<std::int32_t, 3 * kKeywordCount> at{};
  command::index_keywords(cells(w_), stream_, kKeywordBase, -4, {kKeywords, kKeywordCount}, at.data(),
                          false);
  // The parser reports through the error service: an error of level 3 or
  // more there fails the command as the compiler's own errors do.
  if (CMNGLB.ERRCMD) CMNTPM.CMDERR = std::max<std::uint8_t>(CMNTPM.CMDERR, 1);
  const std::int32_t stop = CMNSYM.POSITN;
  auto keyword = [&](std::int32_t k) { return at[static_cast<std::size_t>(3 * (k - 1))]; };
  auto first_value = [&](std::int32_t k) { return at[static_cast<std::size_t>(3 * (k - 1) + 1)]; };
  auto last_value = [&](std::int32_t k) { return at[static_cast<std::size_t>(3 * (k - 1) + 2)]; };
  auto one_token = [&](std::int32_t k) { return first_value(k) != 0 && first_value(k) == last_value(k); };

  if (keyword(kOutfile) == 0) {
    CMNOBV.LSTOUT.set(true);
  } else if (!one_token(kOutfile)) {
    report_at(w_, stream_, keyword(kOutfile), kOutfileWithoutValue, 3, 3);
  } else {
    read_outfile(first_value(kOutfile));
  }
  if (keyword(kRecords) != 0) {
    if (!one_token(kRecords)) {
      report_at(w_, stream_, keyword(kRecords), kRecordsWithoutValue, 3, 3);
    } else {
      return_to_token(w_, stream_, first_value(kRecords));
      if (!whole_number(records_, 1)) {
        records_ = 0;
        fail_at_token(kBadRecords);
      }
    }
  }
  if (keyword(kNoTable) != 0 && first_value(kNoTable) != 0)
    report_at(w_, stream_, keyword(kNoTable), kNoTableWithValue, 3, 3);
  if (keyword(kNoTable) != 0 && keyword(kTable) != 0)
    report_at(w_, stream_, keyword(kNoTable), kTableAndNoTable, 3, 2);
  if (keyword(kTable) != 0) {
    if (first_value(kTable) != 0)
      report_at(w_, stream_, keyword(kTable), kTableWithValue, 3, 3);
    else
      table_ = true;
  }
  return_to_token(w_, stream_, stop);
  return true;
}

// Step 3: the file named by OUTFILE and its slot. The file is checked here
// and opened for writing by the case pass, so that a command that fails
// leaves the file as it was.
void PrintCommand::read_outfile(std::int32_t value_position) {
  return_to_token(w_, stream_, value_position);
  const std::int32_t slot =
      input_file_slot(w_, kTextFileKind, kWriteAccess, mode_ == kWriteMode ? kDataContext : kListingContext);
  if (slot == 0) return;
  slot_ = slot;
  const std::size_t i = static_cast<std::size_t>(slot - 1);
  if (mode_ == kWriteMode) line_width_ = CMNOBV.FRECLN[i] > 0 ? CMNOBV.FRECLN[i] : kLongestRecord;
  if (CMNOBV.FOUTCM[i] == 0) CMNOBV.FOUTCM[i] = mode_;
  if (CMNOBV.FOUTCM[i] != mode_ && (mode_ == kWriteMode || CMNOBV.FOUTCM[i] == kWriteMode)) {
    fail_at_token(kPrintAndWrite);
  } else if (CMNOBV.FMODE[i] == kColumnBinaryMode) {
    fail_at_token(kColumnBinaryOutput);
  } else if (CMNOBV.FMODE[i] == kMode5) {
    fail_at_token(kMode5Output);
  }
}

// Step 7: the record specifications, each after its '/'.
void PrintCommand::compile_record_specifications() {
  while (at_delimiter(kSlashCode) && !failed()) {
    next_token_skipping_commas(w_, stream_);
    std::int32_t n = 0;
    if (at_number() && whole_number(n)) {
      if (n < record_) report_compile_error(kRecordBelowCurrent, 3, 2);
      while (record_ < n) emit_record_end();
      next_token_skipping_commas(w_, stream_);
    }
    column_ = 1;
    while (!at_end() && !at_delimiter(kSlashCode) && !failed()) {
      if (table_ && !heading_written_) write_heading();
      if (CMNSYM.TYPE == blocks::kString)
        compile_literal();
      else
        compile_variable_list();
      seen_list_or_literal_ = true;
    }
    if (at_delimiter(kSlashCode) && !failed()) {
      emit_record_end();
      column_ = 1;
    }
  }
}

void PrintCommand::write_heading() {
  heading_written_ = true;
  if (kernel::lines_remaining(kTableUnit) < 10) kernel::page_check(kTableUnit, -1);
  kernel::page_check(kTableUnit, 5);
  std::string line = "The table for the above '";
  line += kModeNames[static_cast<std::size_t>(std::clamp(mode_, 1, 3) - 1)];
  line += "' command is:";
  kernel::display_line(kTableUnit, 2, line);
  kernel::display_line(kTableUnit, 2, "Variable   Rec   Start     End         Format");
  kernel::display_line(kTableUnit, 1, "", 0);
}

// TRPLIT: the quoted literal with its optional start and end columns.
void PrintCommand::compile_literal() {
  const std::int32_t literal_position = CMNSYM.POSITN;
  const std::string text(token_text());
  string_constant(w_);
  const std::int32_t label = CMNTLC.RESULT;
  std::int32_t length = static_cast<std::int32_t>(text.size());
  std::int32_t start = column_;
  next_token_skipping_commas(w_, stream_);
  std::int32_t n = 0;
  if (at_number() && CMNSYM.VALUE > 0 && whole_number(n)) {
    start = n;
    next_token_skipping_commas(w_, stream_);
    // "5-7" written without blanks reads as 5 and -7.
    const bool joined = at_number() && CMNSYM.VALUE < 0;
    if (joined || at_delimiter(kMinusCode)) {
      if (joined) {
        CMNSYM.VALUE = -CMNSYM.VALUE;
      } else {
        next_token_skipping_commas(w_, stream_);
      }
      std::int32_t end = 0;
      if (!whole_number(end)) {
        fail_at_token(kDashWithoutEnd);
        return;
      }
      if (end < start || std::int64_t{end} - start + 1 > length) {
        fail_at_token(kBadLiteralEnd);
        return;
      }
      length = end - start + 1;
      next_token_skipping_commas(w_, stream_);
    }
  }
  if (failed()) return;
  CMNOBV.MAXSTK = std::max(CMNOBV.MAXSTK, CMNTPM.STKDEP + 1);
  emit(w_, Op::LDLA, {label, length});
  emit(w_, Op::LITO, {start, length});
  column_ = moved_column(start, length);
  if (std::int64_t{start} + length - 1 > line_width_) {
    report_at(w_, stream_, literal_position, kLiteralBeyondLine, 3, 3);
    return;
  }
  if (table_ && !failed()) write_literal_line(text, start, length);
}

void PrintCommand::write_literal_line(std::string_view text, std::int32_t start, std::int32_t length) {
  kernel::page_check(kTableUnit, 1);
  std::string line(30, ' ');
  std::string shown = "'";
  if (length < 7) {
    shown += text.substr(0, static_cast<std::size_t>(length));
    shown += '\'';
  } else {
    shown += text.substr(0, 7);
  }
  line.replace(0, shown.size(), shown);
  auto put_right = [&](std::size_t last_column, std::int64_t value) {
    const std::string digits = std::to_string(value);
    line.replace(last_column - digits.size(), digits.size(), digits);
  };
  put_right(14, record_);
  put_right(22, start);
  put_right(30, std::int64_t{start} + length - 1);
  kernel::display_line(kTableUnit, 1, line, 30);
}

// A variable list: CNVO, its data items, its format part, then the walk
// that checks them and moves the record and column past the list.
void PrintCommand::compile_variable_list() {
  emit(w_, Op::CNVO, {0, 0});
  const std::int32_t conversion = CMNTLC.LSTPOS;
  CMNTLC.RECPOS = CMNTLC.RECBLK = 0;
  const std::int32_t list_start = CMNSYM.POSITN;
  while (at_name() || at_delimiter(kCommaCode)) next_token(w_, stream_);
  const std::int32_t stop = CMNSYM.POSITN;
  return_to_token(w_, stream_, list_start);
  if (!collect_variables(stop) || failed()) return;
  return_to_token(w_, stream_, list_start);
  variable_list(w_, stream_, stop);
  if (failed()) return;
  const std::int32_t last_variable_position = CMNTLC.LSTPOS;
  const std::int32_t last_variable_block = current_section().current_block();
  const std::int32_t last_variable_label = CMNTLC.LSTLAB;
  compile_format_part();
  if (failed()) return;
  const std::int32_t last_format_label = CMNTLC.LSTLAB;
  const std::int32_t last_format_position = CMNTLC.LSTPOS;
  CMNTLC.GFLAST = last_format_position;
  check_list(last_variable_position, last_variable_block);
  if (conversion != 0) {
    fix_operand(w_, conversion, 1, last_variable_label);
    fix_operand(w_, conversion, 2, last_format_label);
  }
  while (at_delimiter(kCommaCode)) next_token(w_, stream_);
}

// TRPNXV's list, gathered once: the variables of the names up to stream
// position STOP in order.
bool PrintCommand::collect_variables(std::int32_t stop) {
  variables_.clear();
  return walk_variable_list(w_, stream_, stop, [&](std::int32_t area, std::int32_t first, std::int32_t last) {
    for (std::int32_t n = first; n <= last; ++n) {
      CMNTLC.CURARE = area;
      load_variable(w_, n);
      if (failed()) return false;
      if (CMNDIC.WIDTH < 0) continue;  // a long string's continuation
      std::string_view name(CMADIC.NAME, 8);
      name = name.substr(0, name.find_last_not_of(' ') + 1);
      variables_.push_back({std::string(name), CMNDIC.WIDTH, CMNDIC.PRTFMT, CMNDIC.WRTFMT});
    }
    return true;
  });
}

// TRPFMT: the format part after the data items.
void PrintCommand::compile_format_part() {
  if (at_number()) {
    compile_column_format();
  } else if (at_delimiter(kOpenCode)) {
    compile_format_parentheses(w_, stream_, slot_, 0, false);
    if (!failed()) next_token(w_, stream_);
  } else {
    compile_dictionary_formats();
    if (at_delimiter(kAsteriskCode)) next_token(w_, stream_);
  }
}

void PrintCommand::compile_column_format() {
  const std::int32_t after = read_column_field(w_, stream_);
  if (failed()) return;
  const std::int32_t count = std::max<std::int32_t>(static_cast<std::int32_t>(variables_.size()), 1);
  const std::int32_t start = CMNTLC.FLDCOL, code = CMNTLC.FMTTYP, decimals = CMNTLC.FMTDEC;
  const std::int32_t width = CMNTLC.FMTWID / count;
  if (CMNTLC.FMTWID % count != 0) {
    report_compile_error(kColumnWidthNotDivisible, 2, 3);
    return;
  }
  if (const std::int32_t check = kernel::check_format(code, width, decimals, kernel::FormatUse::kOutput)) {
    report_compile_error(check, 2, 3);
    return;
  }
  emit(w_, Op::FT, {1, start});
  CMNTLC.NXTOPC = kFormatItemBase + code;
  CMNTLC.NXTOPR[0] = count;
  CMNTLC.NXTOPR[1] = width;
  CMNTLC.NXTOPR[2] = decimals;
  for (std::int32_t k = 3; k < blocks::kEmitOperands; ++k) CMNTLC.NXTOPR[k] = 0;
  emit(w_);
  emit(w_, Op::RTPR);
  return_to_token(w_, stream_, after);
}

// TRPDFF: each variable's print (PRINT, PRINT EJECT) or write format
// (WRITE). PRINT puts a blank after each value and breaks the line before a
// field that would pass the line width; WRITE packs the values.
void PrintCommand::compile_dictionary_formats() {
  const bool write = mode_ == kWriteMode;
  std::int32_t column = column_;
  for (const ListVariable& v : variables_) {
    std::int32_t type = 0, width = 0, decimals = 0;
    const std::int32_t format = write ? v.write_format : v.print_format;
    DIFDEC(&format, &type, &width, &decimals);
    if (!write && std::int64_t{column} + width > line_width_) {
      emit(w_, Op::OUTP);
      column = 1;
    }
    CMNTLC.NXTOPC = kFormatItemBase + type;
    CMNTLC.NXTOPR[0] = 1;
    CMNTLC.NXTOPR[1] = width;
    CMNTLC.NXTOPR[2] = decimals;
    for (std::int32_t k = 3; k < blocks::kEmitOperands; ++k) CMNTLC.NXTOPR[k] = 0;
    emit(w_);
    if (!write) {
      emit(w_, Op::FX, {1});
      column = moved_column(column, 1);
    }
    column = moved_column(column, width);
  }
  emit(w_, Op::RTPR);
}

// TRPCHK: the variables and the formats walked together.
void PrintCommand::check_list(std::int32_t last_variable_position, std::int32_t last_variable_block) {
  const std::int32_t stack_cells = start_format_walk(w_, last_variable_position, last_variable_block);
  if (stack_cells == 0) {
    fail_at_token(kNoRepeatStack);
    return;
  }
  std::int32_t record = record_, column = column_;
  bool beyond_reported = false;
  for (const ListVariable& v : variables_) {
    next_format(w_, false, record, column, false);
    const std::int32_t code = CMNTLC.FMTTYP;
    if (code == 0) break;
    const std::int32_t width = CMNTLC.FMTWID;
    const bool string_format = code == 1 || code == 2;
    if (v.width == 0 && string_format) report_compile_error(kStringFormatForNumeric, 2, 3, {v.name});
    if (v.width > 0 && !string_format) report_compile_error(kNumericFormatForString, 2, 3, {v.name});
    if (v.width > 0 && string_format && (code == 2 ? 2 * v.width : v.width) < width)
      report_compile_error(kStringFormatTooWide, 2, 3);
    record_ = record;
    column_ = column;
    if (table_) write_table_line(v.name, record, column, code, width, CMNTLC.FMTDEC, false);
    const std::int64_t end = std::int64_t{column} + width - 1;
    if (end > line_width_ && (!lengthen_record() || end > line_width_) && !beyond_reported) {
      beyond_reported = true;
      report_compile_error(kFieldBeyondLine, 2, 3);
      if (CMNGLB.EDMODE) break;
    }
  }
  if (!failed()) next_format(w_, false, record, column, true);
  column_ = moved_column(column, CMNTLC.GFPEND);
  record_ = record;
  end_format_walk(w_, stack_cells);
}

// TRPWID: a file not yet written by a pass gets a record 1024 bytes longer
// (the case pass opens it with the slot's record length).
bool PrintCommand::lengthen_record() {
  if (slot_ < 1 || slot_ > blocks::kInputSlots) return false;
  const std::size_t i = static_cast<std::size_t>(slot_ - 1);
  if (CMNOBV.FBUF[i] != 0 || CMNOBV.FRECLN[i] >= kLongestRecord) return false;
  CMNOBV.FRECLN[i] = std::min(CMNOBV.FRECLN[i] + kRecordGrowth, kLongestRecord);
  line_width_ = CMNOBV.FRECLN[i];
  return true;
}

// Whether the current token is the name OUTFILE (three characters are
// enough).
bool at_outfile() { return at_name() && kernel::find_abbreviation(token_text(), kKeywords, 1) == kOutfile; }


}  // namespace

void compile_print(Workspace w, std::int32_t stream, std::int32_t mode) {
  PrintCommand(w, stream, mode).compile();
}

void compile_print_space(Workspace w, std::int32_t stream, std::int32_t /*mode*/) {
  next_token(w, stream);
  const std::int32_t first = CMNSYM.POSITN;
  std::int32_t slot = 0;
  // The stream position of the count's first token.
  std::int32_t count_start = first;
  while (at_delimiter(kCommaCode)) next_token(w, stream);
  if (at_outfile()) {
    next_token(w, stream);
    while (at_delimiter(kCommaCode) || at_delimiter(kEqualsCode)) next_token(w, stream);
    const bool handle = at_name();
    slot = input_file_slot(w, kTextFileKind, kWriteAccess, kListingContext);
    if (slot == 0) return;
    next_token(w, stream);
    // After a handle name a '/' may separate the count; after a quoted
    // file name the count follows at once.
    if (handle) {
      while (at_delimiter(kCommaCode)) next_token(w, stream);
      if (at_delimiter(kSlashCode)) next_token(w, stream);
    }
    count_start = CMNSYM.POSITN;
  }
  return_to_token(w, stream, count_start);
  if (at_end()) {
    emit(w, Op::LDCN, {numeric_constant(w, 1.0)});
    ++CMNTPM.STKDEP;
    CMNOBV.MAXSTK = std::max(CMNOBV.MAXSTK, CMNTPM.STKDEP);
  } else {
    // The expression compiler reads from the next token on.
    std::int32_t before = count_start - 1;
    SSETPT(cells(w), &stream, &before);
    const std::int32_t result = compile_expression(cells(w), stream, false);
    if (CMNTPM.CMDERR != 0) return;
    if (result != kNumericValue) {
      report_compile_error(kSpaceCountNotNumeric, 2, 3);
      return;
    }
    next_token(w, stream);
    if (at_delimiter(kSlashCode)) next_token(w, stream);
    if (!at_end()) {
      report_compile_error(kSpaceTextAfterCount, 2, 3);
      return;
    }
  }
  emit(w, Op::PBGN, {slot, kPrintMode});
  emit(w, Op::PSPC);
  --CMNTPM.STKDEP;
}

}  // namespace zevo::transform
