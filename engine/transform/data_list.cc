// DATA LIST: how the cases of the active file are read from a text file or
// from the in-line data after the command. Compiled into one record-reading
// op per record of the case, each followed by the conversion ops of that
// record's variable and format lists, with END= handling; the variables are
// listed unless the table is off.
#include "engine/transform/data_list.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/listing_display.h"
#include "engine/kernel/text_utilities.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_support.h"
#include "engine/transform/format_lists.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/section_state.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/variables.h"
#include "zevo/files.h"
#include "zevo/output.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kUnknownOption = 4100;
constexpr std::int32_t kRecordsNotInteger = 4103;
constexpr std::int32_t kModeTwice = 4104;
constexpr std::int32_t kFileTwice = 4105;
constexpr std::int32_t kRecordsTwice = 4108;
constexpr std::int32_t kTableTwice = 4109;
constexpr std::int32_t kBadRecordNumber = 4110;
constexpr std::int32_t kRecordNeedsName = 4111;
constexpr std::int32_t kTooManyRecords = 4112;
constexpr std::int32_t kEndTwice = 4113;
constexpr std::int32_t kFreeWithTable = 4114;
constexpr std::int32_t kNoRangeList = 4116;
constexpr std::int32_t kEndNotNumeric = 4118;
constexpr std::int32_t kFreeWithEnd = 4119;
constexpr std::int32_t kFreeWithRecords = 4120;
constexpr std::int32_t kFreeWithoutVariables = 4121;
constexpr std::int32_t kFreeOnColumnBinary = 4122;
constexpr std::int32_t kFreeOnMode5 = 4123;

constexpr std::int32_t kTableUnit = 3;
using blocks::kInlineSlot;
constexpr std::int32_t kMode5 = 5;

// The keywords in table order, recognised by their first three characters.
constexpr char kKeywords[] = "FILE    FIXED   RECORDS NOTABLE FREE    LIST    TABLE   END     ";
// The values count from 1 in the order of kKeywords, since find_abbreviation returns an entry's
// position and 0 for no match. kEnd, the last, is also the number of entries.
enum Keyword { kFile = 1, kFixed, kRecords, kNoTable, kFree, kList, kTable, kEnd };

enum class Mode { kFixed, kFree, kList };

// The defaults describe a bare DATA LIST: one fixed-column record with its table. Slot 0 means no
// FILE= so far, and end_cell 0 means no END=. mode_given and table_given tell a stated option from
// a default, which the duplicate and conflict checks need.
struct Options {
  std::int32_t slot = 0;
  Mode mode = Mode::kFixed;
  bool mode_given = false;
  std::int32_t records = 1;
  bool records_given = false;
  bool table = true;
  bool table_given = false;
  std::int32_t end_area = 0, end_cell = 0;
  bool free_field() const { return mode != Mode::kFixed; }
};

// The "This command will read ..." line and the column heading.
void write_heading(std::int32_t records, std::int32_t slot) {
  char digits[16];
  std::int32_t size = sizeof digits, start = 1, length = 0;
  ENCDLC(&records, digits, &size, &start, &length);
  std::string lead = "This command will read ";
  lead.append(digits, static_cast<std::size_t>(std::max(length, 0)));
  lead += " records from ";
  write_read_table_heading(lead, slot, "Variable   Rec   Start     End         Format");
}

// Compiles one command and holds its state. The stages must run in order: options, their
// cross-checks, the record specifications, then finish().
class DataList {
 public:
  DataList(Workspace w, std::int32_t stream) : w_(w), stream_(stream) {}
  void compile();

 private:
  bool read_options();
  bool read_option(std::int32_t keyword);
  bool check_options();
  bool compile_records();
  bool compile_record(bool first);
  void finish();
  void emit_record_op(Op op) { emit(w_, op, {options_.slot}); }

  Workspace w_;
  std::int32_t stream_;
  Options options_;
  bool seen_[kEnd + 1] = {};
  // Cells this command already reads into. An END= variable is entered first, so END=E / E 1 is
  // refused as a duplicate.
  RangeList ranges_;
  std::int32_t range_cells_ = 0;
  // Records of the case read so far, which is also the current record's number. A '/' inside a
  // format list moves it on too.
  std::int32_t counter_ = 0;
  std::int32_t column_ = 1;
  std::int32_t end_patch_ = 0;   // position of RDEN, whose P2 goes after the command
  std::int32_t after_read_ = 0;  // label counter after the last record-reading op
};

void DataList::compile() {
  CMNOBV.COLBIN.set(false);
  CMNTLC.LASTCB = 0;
  CMNTLC.RSWOP = code(Op::READ);
  // Three cells per unit of the stream's size, and at least three. With a size of 5 and a block at
  // cell 100, the list owns cells 100 to 114. The count is kept because the release below needs it
  // again.
  range_cells_ = 3 * std::max(SSIZE(cells(w_), &stream_), 1);
  const std::int32_t block = memory::allocate_exactly(w_, 4, range_cells_, 4);
  if (block == 0) {
    fail_at_token(kNoRangeList);
    return;
  }
  ranges_ = {block, block, block + range_cells_ - 1};
  next_token(w_, stream_);
  if (read_options() && check_options() && CMNTPM.CMDERR == 0) {
    // The heading goes out before the records are compiled, because compile_format_list lists the
    // variables as it goes. An error found later therefore leaves the heading in the listing.
    if (options_.table) write_heading(options_.records, options_.slot);
    compile_records();
    // Runs even when compile_records failed, so an RDEN already emitted still gets its jump
    // target.
    finish();
  }
  memory::release(w_, block, 4, 4, range_cells_);
  const bool failed = CMNTPM.CMDERR != 0;
  // With EDMODE on, a failed command leaves these marks alone. With it off they are set in spite
  // of the error, as the command's ops stay in the program.
  if (!failed || !CMNGLB.EDMODE) {
    CMNTPM.DLDONE = 1;
    CMNSYS.DATDEF.set(true);
    if (options_.slot == kInlineSlot) CMNOBV.INLINE.set(true);
  }
}

bool DataList::read_options() {
  // Stops on the '/' without passing it; compile_record steps over it.
  while (!at_end() && !at_delimiter(kSlashCode)) {
    if (at_delimiter(kCommaCode)) {
      next_token(w_, stream_);
      continue;
    }
    if (!at_name()) return fail_at_token(kUnknownOption);
    const std::int32_t keyword = kernel::find_abbreviation(token_text(), kKeywords, kEnd);
    if (keyword == 0) return fail_at_token(kUnknownOption);
    if (!read_option(keyword)) return false;
  }
  return true;
}

// One option; the stream moves past it.
bool DataList::read_option(std::int32_t keyword) {
  // FIXED, FREE and LIST exclude one another and so share one flag, as do TABLE and NOTABLE: FIXED
  // FREE gives 4104 and TABLE NOTABLE 4109. This must be worked out before seen_ is set, or the
  // first FILE, RECORDS or END would count as a repeat.
  const bool again = keyword == kFixed || keyword == kFree || keyword == kList
                         ? options_.mode_given
                         : keyword == kTable || keyword == kNoTable ? options_.table_given : seen_[keyword];
  seen_[keyword] = true;
  switch (keyword) {
    case kFile:
      if (again) return fail_at_token(kFileTwice);
      next_token(w_, stream_);
      while (at_delimiter(kEqualsCode) || at_delimiter(kCommaCode)) next_token(w_, stream_);
      options_.slot = input_file_slot(w_, kTextFileKind, kReadAccess, kDataExtension);
      if (options_.slot == 0) return false;
      break;
    case kFixed:
    case kFree:
    case kList:
      if (again) return fail_at_token(kModeTwice);
      options_.mode_given = true;
      options_.mode = keyword == kFixed ? Mode::kFixed : keyword == kFree ? Mode::kFree : Mode::kList;
      // Free-field reading has no columns to list, so the table goes off unless the user spoke for
      // it. An explicit TABLE stays on for check_options to refuse, whichever of the two came
      // first.
      if (options_.free_field() && !options_.table_given) options_.table = false;
      break;
    case kRecords:
      if (again) return fail_at_token(kRecordsTwice);
      next_token(w_, stream_);
      if (at_delimiter(kEqualsCode)) next_token(w_, stream_);
      // No range is tested here. RECORDS=0 passes and fails with 4112 at the first record
      // specification.
      if (!whole_number(options_.records)) return fail_at_token(kRecordsNotInteger);
      options_.records_given = true;
      break;
    case kNoTable:
    case kTable:
      if (again) return fail_at_token(kTableTwice);
      options_.table_given = true;
      options_.table = keyword == kTable;
      break;
    case kEnd: {
      if (again) return fail_at_token(kEndTwice);
      next_token(w_, stream_);
      if (at_delimiter(kEqualsCode)) next_token(w_, stream_);
      // A name not yet in the dictionary is defined here, ahead of the data variables: with
      // END=EOF / A 1-3, EOF gets cell 1 and A cell 2.
      find_target(w_, false);
      if (CMNTLC.RESULT == 0) return false;
      const std::int32_t area = CMNTLC.CURARE, cell = CMNTLC.RESULT;
      if (area == kSystemArea) return fail_at_token(kEndNotNumeric);
      load_variable(w_, cell);
      // load_variable has put the variable's entry in CMNDIC; width 0 means numeric.
      if (CMNDIC.WIDTH != 0) return fail_at_token(kEndNotNumeric);
      options_.end_area = area;
      options_.end_cell = cell;
      if (!check_and_append_range(w_, ranges_, area, cell, cell)) return false;
      break;
    }
    default:
      break;
  }
  // Each case above leaves the stream on the last token of its option, and this single step passes
  // it.
  next_token(w_, stream_);
  return true;
}

bool DataList::check_options() {
  // Without FILE= the slot of the previous DATA LIST is used again, or the in-line data if there
  // was none: after a FILE= that took slot 2, the next command reads slot 2.
  if (options_.slot == 0) options_.slot = std::max(CMNTPM.INSLOT, kInlineSlot);
  CMNTPM.INSLOT = options_.slot;
  const std::int32_t file_mode = CMNOBV.FMODE[options_.slot - 1];
  // Must be settled before the records are compiled: it decides whether a field such as 5:1
  // becomes CBCV with CB or CONV with UPIB.
  CMNOBV.COLBIN.set(file_mode == kColumnBinaryMode);
  if (!options_.free_field()) return true;
  if (options_.end_cell != 0) return fail_at_token(kFreeWithEnd);
  // RECORDS=1 beside FREE or LIST is accepted, being the same as the default.
  if (options_.records != 1) return fail_at_token(kFreeWithRecords);
  if (file_mode == kColumnBinaryMode) return fail_at_token(kFreeOnColumnBinary);
  if (file_mode == kMode5) return fail_at_token(kFreeOnMode5);
  if (options_.table_given && options_.table) return fail_at_token(kFreeWithTable);
  return true;
}

bool DataList::compile_records() {
  bool first = true;
  // The body runs at least once, so a command without any '/' still emits its read op.
  do {
    if (!compile_record(first)) return false;
    first = false;
  } while (at_delimiter(kSlashCode));
  return true;
}

// One record specification from its '/' (or the end of the options).
bool DataList::compile_record(bool first) {
  if (counter_ >= options_.records) return fail_at_token(kTooManyRecords);
  // END= matters only on the first read of a case. Later records of the same case use RDNE, so
  // RECORDS=2 with END= gives RDEN, then RDNE. FREE and LIST replace the choice with their own op.
  Op op = first && options_.end_cell != 0 ? Op::RDEN : counter_ > 0 ? Op::RDNE : Op::READ;
  if (options_.mode == Mode::kFree) op = Op::FREE;
  if (options_.mode == Mode::kList) op = Op::LIST;
  CMNTLC.RSWOP = code(op);
  if (op == Op::RDEN) {
    emit(w_, Op::LDDA, {options_.end_area, options_.end_cell});
    // LDDA takes one stack cell more than the current depth, and the recorded maximum has to cover
    // it.
    CMNOBV.MAXSTK = std::max(CMNOBV.MAXSTK, CMNTPM.STKDEP + 1);
    // The 0 holds the place of the jump label, unknown until finish(). LSTPOS has to be saved at
    // once, before another emit moves it.
    emit(w_, Op::RDEN, {options_.slot, 0});
    end_patch_ = CMNTLC.LSTPOS;
  } else {
    emit_record_op(op);
  }
  if (CMNTPM.CMDERR != 0) return false;
  column_ = 1;
  after_read_ = current_section().label_counter();
  // From here on a record switch, whether a skipped number or a '/' in a format list, continues
  // the same case, even if the first op was READ or RDEN.
  if (options_.mode == Mode::kFixed) CMNTLC.RSWOP = code(Op::RDNE);

  next_token(w_, stream_);
  while (at_delimiter(kCommaCode)) next_token(w_, stream_);
  ++counter_;
  if (at_number()) {
    std::int32_t number = 0;
    // Record numbers may skip ahead but not go back or repeat. In RECORDS=3 / A 1 /2 B 1 /2 C 1
    // the third specification has counter_ at 3, so its 2 gives 4110.
    if (!whole_number(number, 1, options_.records) || number < counter_) return fail_at_token(kBadRecordNumber);
    // The read op above has consumed one record already, so RECORDS=3 /2 A 1-3 emits READ and then
    // one RDNE here.
    for (; counter_ < number; ++counter_) emit(w_, static_cast<Op>(CMNTLC.RSWOP), {options_.slot});
    next_token(w_, stream_);
  }
  while (!at_end() && !at_delimiter(kSlashCode)) {
    if (at_delimiter(kCommaCode)) {
      next_token(w_, stream_);
      continue;
    }
    if (!at_name()) return fail_at_token(kRecordNeedsName);
    // Moves the stream, counter_ and column_ on, so the next list of the same record starts at the
    // running column: after A 5:1, B (F1) reads column 6.
    compile_format_list(w_, stream_, !options_.table, false, counter_, column_, options_.slot, ranges_,
                        options_.free_field());
    if (CMNTPM.CMDERR != 0) return false;
  }
  return true;
}

// Steps after the last record specification: the records every case
// consumes, the table's closing line and the END= jump target.
void DataList::finish() {
  if (options_.free_field()) {
    // An unchanged label counter means that nothing was emitted after the read op, hence no
    // variable was named.
    if (current_section().label_counter() == after_read_ && CMNTPM.CMDERR == 0) fail_at_token(kFreeWithoutVariables);
  } else if (counter_ > options_.records) {
    fail_at_token(kTooManyRecords);
  } else {
    // Unnamed trailing records are read too, or the next case would start in the middle of this
    // one: RECORDS=3 with /1 and /2 adds one RDNE.
    for (; counter_ < options_.records; ++counter_) emit_record_op(Op::RDNE);
    if (options_.table) {
      kernel::page_check(kTableUnit, 1);
      kernel::display_line(kTableUnit, 1, "", 0);
    }
  }
  if (end_patch_ != 0) {
    // The target comes after every op of the command, so the jump at the end of the data skips all
    // conversions. It must be emitted before the patch, which takes its label from LSTLAB.
    emit_jump_target(w_);
    fix_operand(w_, end_patch_, 2, CMNTLC.LSTLAB);
  }
}

}  // namespace

void write_read_table_heading(std::string_view lead, std::int32_t slot, std::string_view heading) {
  if (kernel::lines_remaining(kTableUnit) < 10) kernel::page_check(kTableUnit, -1);
  // The 5 is the sum of the line counts passed to display_line below: 2, 2 and 1.
  kernel::page_check(kTableUnit, 5);
  std::string line(lead);
  // The lower bound of 1 keeps the width usable in the resize below even when PAGWID is 0.
  const auto width = std::clamp(CMNGLB.PAGWID, 1, kernel::kListingWidth);
  if (slot <= kInlineSlot) {
    line += "the command file";
  } else {
    std::int32_t handle = CMNOBV.FHANDL[slot - 1];
    char name[8];
    FINFO2(&handle, name);
    std::string_view spec(CMNIO.FNAME, sizeof CMNIO.FNAME);
    // Drops the blank padding. For an all-blank name the search returns npos, npos + 1 wraps to 0,
    // and the result is empty.
    spec = spec.substr(0, spec.find_last_not_of(' ') + 1);
    // Zero or negative when LEAD alone fills the page; the specification is then fitted to one
    // character and the resize below cuts the line.
    const auto room = width - static_cast<std::int32_t>(line.size());
    line += kernel::fit_file_specification(spec, std::max(room, 1));
  }
  if (static_cast<std::int32_t>(line.size()) > width) line.resize(static_cast<std::size_t>(width));
  kernel::display_line(kTableUnit, 2, line);
  kernel::display_line(kTableUnit, 2, heading);
  kernel::display_line(kTableUnit, 1, "", 0);
}

void compile_data_list(Workspace w, std::int32_t stream, std::int32_t /*mode*/) { DataList(w, stream).compile(); }

}  // namespace zevo::transform
