// The free-field reader (see free_field_reader.h). Fields are separated by
// blanks and by commas (unless the comma is the decimal character); a field
// that starts with a quote runs to the same quote or to the record's end.
// FREE lets the next case go on in the same record; LIST starts each case
// on a new record.
#include "engine/casepass/free_field_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/input_records.h"
#include "engine/casepass/numeric_field_reader.h"
#include "engine/casepass/run_time_messages.h"
#include "engine/files/text_records.h"
#include "engine/transform/operations.h"
#include "zevo/errors.h"

namespace zevo::casepass {
namespace {

using transform::code;
using transform::Op;

constexpr std::int32_t kDamagedProgram = 4002;
constexpr std::int32_t kFixedFormat = 5;  // F
constexpr std::size_t kMaxField = 255;

// The line each slot's record buffer holds, as the free-field reader last
// read it: the file layer's serial of the line and the slot's record count
// then (counts start again with each pass). A case that ends before its
// record's end makes the next case step back and read that record again;
// while the file's last line is still this one and a step back over it
// would succeed (files::text_line_readable_again), the buffer already holds
// what the read would give, and the step back and the read are left out.
struct HeldLine {
  std::uint64_t serial = 0;
  std::int32_t records = 0;
};
std::array<HeldLine, blocks::kInputSlots> held_lines;

class Reader {
 public:
  Reader(std::byte* workspace, bool list, std::int32_t slot)
      : ws_(workspace),
        record_(reinterpret_cast<const char*>(workspace + (static_cast<std::int64_t>(CMNOLC.BUFPOS) - 1) * 4)),
        list_(list),
        slot_(slot),
        settings_(current_reader_settings()) {
    comma_delimits_ = CMNLOC.DECPT != ',';
  }

  // Reads the value of the next variable: numeric into VALUE_POSITION, or a
  // string of WIDTH bytes (WIDTH > 0) there. False when the case ends here.
  bool next(std::int64_t value_position, std::int32_t width) {
    if (!find_field()) return false;
    std::byte* target = ws_ + (value_position - 1) * 8;
    if (width == 0 && take_plain_integer(target)) {
      ++fields_;
      return true;
    }
    const std::int32_t first_column = column_;
    bool quoted = false;
    const std::string_view field = take_field(quoted);
    ++fields_;
    std::int32_t result = 0;
    if (width > 0) {
      const std::size_t n = std::min<std::size_t>(field.size(), static_cast<std::size_t>(width));
      std::memcpy(target, field.data(), n);
      std::memset(target + n, ' ', static_cast<std::size_t>(width) - n);
      if (field.size() > static_cast<std::size_t>(width)) result = kStringTooLong;
    } else if (quoted) {
      result = kQuotedNumber;
    } else {
      const FieldValue v = read_numeric_field(field.substr(0, kMaxField), kFixedFormat, 0, settings_);
      result = v.error;
      std::memcpy(target, &v.value, 8);
    }
    if (result != 0) report_field_error(result, field, true, first_column, length_);
    return true;
  }

  // The column the next case goes on from, 0 when the record is used up.
  std::int32_t resume_column() const { return !ended_ && column_ <= length_ ? column_ : 0; }

 private:
  char at(std::int32_t column) const { return record_[column - 1]; }
  bool delimiter(char c) const { return c == ' ' || (c == ',' && comma_delimits_); }

  // The field at the scan position, when it is an optional minus and one to
  // nine digits (the field most data hold), read into TARGET in the same
  // scan that finds its end; read_numeric_field gives such a field the same
  // value ("-0" is +0). False, with nothing moved, for any other field.
  bool take_plain_integer(std::byte* target) {
    const char* const start = record_ + column_ - 1;
    const char* const end = record_ + length_;
    const char* p = start;
    const bool minus = *p == '-';
    if (minus) ++p;
    const char* const digits = p;
    // A tenth digit stops the scan and fails the delimiter test below.
    const char* const stop = end - p > 9 ? p + 9 : end;
    std::int32_t n = 0;
    for (unsigned d; p < stop && (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p)
      n = n * 10 + static_cast<std::int32_t>(d);
    if (p == digits || (p < end && !delimiter(*p))) return false;
    const double x = static_cast<double>(minus ? -n : n);
    std::memcpy(target, &x, 8);
    column_ += static_cast<std::int32_t>(p - start);
    return true;
  }

  // The columns of RECORD (LENGTH bytes) up to its last non-blank: the
  // blanks that pad a record to its length are skipped without a scan.
  static std::int32_t used_length(const std::byte* record, std::int32_t length) {
    std::int32_t n = length;
    std::uint64_t word;
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    while (n >= 8 && (std::memcpy(&word, record + n - 8, 8), word == kBlanks)) n -= 8;
    while (n > 0 && record[n - 1] == std::byte{' '}) --n;
    return n;
  }

  // Skips blanks and delimiters, reading records as needed. False at the end
  // of the case: the data ended, or a LIST record ran out.
  bool find_field() {
    for (;;) {
      // The scan runs on locals: the stores of values into the workspace
      // could otherwise be taken to reach the reader's own members.
      std::int32_t column = column_;
      const std::int32_t used = used_;
      while (column <= used && delimiter(record_[column - 1])) ++column;
      column_ = column;
      if (column <= used) return true;
      column_ = std::max(column_, length_ + 1);
      if (list_ && records_ > 0) {
        if (warning_allowed()) {
          std::int32_t number = kListRecordEnded, kind = 1, level = 2;
          ERROR(&number, &kind, &level);
          write_case_context(1);
        }
        return false;
      }
      if (!next_record()) {
        CMNGLB.ENDDAT.set(true);
        ended_ = true;
        if (fields_ > 0) {
          std::int32_t number = kDataEndedInCase, kind = 1, level = 2;
          ERROR(&number, &kind, &level);
        }
        return false;
      }
    }
  }

  bool next_record() {
    const std::int32_t e = slot_ - 1;
    HeldLine& held = held_lines[static_cast<std::size_t>(e)];
    bool again = false;
    if (CMNOBV.FRRCOL[e] != 0) {
      again = CMNOLC.HANDLE != kInlineHandle && held.records == CMNOBV.FNREAD[e] &&
              files::text_line_readable_again(CMNOLC.HANDLE, held.serial);
      if (!again) step_back_record(CMNOLC.HANDLE);
      --CMNOBV.FNREAD[e];
      column_ = CMNOBV.FRRCOL[e];
      CMNOBV.FRRCOL[e] = 0;
    } else {
      column_ = 1;
    }
    bool at_end = false;
    std::byte* buffer = ws_ + (static_cast<std::int64_t>(CMNOLC.BUFPOS) - 1) * 4;
    if (!again) read_record(CMNOLC.HANDLE, buffer, CMNOLC.BUFLEN, at_end);
    ++CMNOBV.FNREAD[e];
    held = {CMNOLC.HANDLE == kInlineHandle ? 0 : files::text_line_serial(CMNOLC.HANDLE), CMNOBV.FNREAD[e]};
    ++records_;
    if (CMNOLC.HANDLE == kInlineHandle) {
      if (!at_end) at_end = is_end_data_line(buffer, CMNOLC.BUFLEN);
      CMNGLB.INLEND.set(at_end);
      length_ = std::min(inline_line_length(), CMNOLC.BUFLEN);
    } else {
      length_ = CMNOLC.BUFLEN;
    }
    CMNOLC.RECLEN = length_;
    used_ = used_length(buffer, record_text_length(CMNOLC.HANDLE, length_));
    return !at_end;
  }

  std::string_view take_field(bool& quoted) {
    const char* text = record_;
    const char c = at(column_);
    if (c == '\'' || c == '"') {
      quoted = true;
      const std::int32_t start = column_ + 1;
      std::int32_t stop = start;
      while (stop <= length_ && at(stop) != c) ++stop;
      column_ = stop <= length_ ? stop + 1 : stop;
      return {text + start - 1, static_cast<std::size_t>(stop - start)};
    }
    const std::int32_t start = column_;
    while (column_ <= length_ && !delimiter(at(column_))) ++column_;
    return {text + start - 1, static_cast<std::size_t>(column_ - start)};
  }

  std::byte* ws_;
  const char* record_;  // the slot's record buffer
  bool list_;
  std::int32_t slot_;
  ReaderSettings settings_;
  bool comma_delimits_ = true;
  std::int32_t column_ = 1;  // scan position
  std::int32_t length_ = 0;  // usable length of the record; 0 before the first
  std::int32_t used_ = 0;    // its columns up to the last non-blank
  std::int32_t records_ = 0;
  std::int32_t fields_ = 0;
  bool ended_ = false;
};

std::int32_t cell(const std::byte* ws, std::int64_t position) {
  std::int32_t v;
  std::memcpy(&v, ws + (position - 1) * 4, 4);
  return v;
}

std::int32_t count_of(std::int32_t opcode) {
  const std::int32_t n = opcode >= 1 && opcode <= blocks::kOperationCodes ? CMNTOP.COUNT[opcode - 1] : 0;
  return n > 0 ? n : 0;
}

}  // namespace

void read_free_fields(std::byte* workspace, std::int32_t end) {
  const std::int32_t pc = CMNOLC.IPC;
  const bool list = cell(workspace, pc) == code(Op::LIST);
  const std::int32_t slot = cell(workspace, pc + 1);
  if (slot < 1 || slot > blocks::kInputSlots) {
    run_time_error(kDamagedProgram);
    return;
  }
  CMNOLC.CURSLT = slot;
  CMNOLC.HANDLE = CMNOBV.FHANDL[slot - 1];
  CMNOLC.BUFPOS = CMNOBV.FBUF[slot - 1];
  CMNOLC.BUFLEN = CMNOBV.FRECLN[slot - 1];

  Reader reader(workspace, list, slot);
  std::int32_t p = pc + count_of(cell(workspace, pc)) + 1;
  bool going = true;
  while (p < end && cell(workspace, p) == code(Op::CONV)) {
    const std::int32_t close = cell(workspace, p + 1);
    const std::int32_t last = cell(workspace, p + 2);
    for (std::int32_t item = close + count_of(cell(workspace, close)) + 1; going && item <= last;) {
      const std::int32_t opcode = cell(workspace, item);
      if (opcode == code(Op::SNGD)) {
        going = reader.next(cell(workspace, item + 2), 0);
      } else if (opcode == code(Op::RNGD)) {
        for (std::int64_t k = cell(workspace, item + 2); going && k <= cell(workspace, item + 3); ++k) {
          going = reader.next(k, 0);
        }
      } else if (opcode == code(Op::DYST)) {
        going = reader.next(cell(workspace, item + 2), std::max(cell(workspace, item + 3), 1));
      } else {
        CMNOLC.IPC = item;
        run_time_error(kDamagedProgram);
        return;
      }
      item += count_of(opcode) + 1;
    }
    p = last + count_of(cell(workspace, last)) + 1;
  }
  CMNOLC.IPC = p;
  if (!list) CMNOBV.FRRCOL[slot - 1] = reader.resume_column();
}

}  // namespace zevo::casepass
