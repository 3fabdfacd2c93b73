// The output records at run time (see output_records.h). The compiled form
// of CNVO: P1 the last value item, P2 the RTPR that closes the format list;
// the value items (SNGD, RNGD, DYST) follow the operands up to P1, the format
// items (OUTP for "/", LFPR and RTPR, T, X, one item per format) follow up to
// P2. The record's first column holds the carriage control on the listing
// and on PRINT files; WRITE files carry none.
#include "engine/casepass/output_records.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/format_list_walk.h"
#include "engine/casepass/output_conversion.h"
#include "engine/casepass/run_time_messages.h"
#include "engine/files/text_records.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/operations.h"
#include "zevo/errors.h"
#include "zevo/files.h"
#include "zevo/listing.h"
#include "zevo/output.h"
#include "zevo/session.h"

namespace zevo::casepass {
namespace {

using transform::code;
using transform::Op;

constexpr std::int32_t kNoWriter = 1105;
constexpr std::int32_t kPrintEject = 3;
constexpr std::int32_t kWrite = 2;
constexpr std::int32_t kFieldLimit = 255;
constexpr std::int32_t kCardColumns = 18;  // CB
constexpr std::int32_t kBitField = 19;     // UPIB
constexpr std::int32_t kListingUnit = 1;

std::byte* record_buffer(std::byte* workspace) {
  return workspace + (static_cast<std::int64_t>(CMNOLC.BUFPOS) - 1) * 4;
}

// Blanks the columns of the record written so far and starts the next one.
void start_next_record(std::byte* buffer) {
  const std::int32_t used = std::clamp(CMNOLC.LASTCL, 0, CMNOLC.BUFLEN);
  if (buffer != nullptr && used > 0) std::memset(buffer, ' ', static_cast<std::size_t>(used));
  const bool plain = CMNOLC.OUTKND == kWrite && CMNOLC.CURSLT != 0;
  CMNOLC.COLUMN = plain ? 1 : 2;
  CMNOLC.COLOFF = plain ? 0 : 1;
  CMNOLC.LASTCL = CMNOLC.COLUMN - 1;
}

// Notes that the record holds text up to column LAST.
void mark_used(std::int64_t last) {
  if (last > CMNOLC.LASTCL) CMNOLC.LASTCL = static_cast<std::int32_t>(std::min<std::int64_t>(last, CMNOLC.BUFLEN));
}

class OutputList : public FormatListWalk<OutputList> {
 public:
  explicit OutputList(std::byte* workspace) : FormatListWalk(workspace), settings_(current_writer_settings()) {}

  // Runs the CNVO at OP; false when the program is damaged.
  bool run_operation(std::int64_t op) {
    last_value_item_ = cell(op + 1);
    close_ = cell(op + 2);
    value_item_ = op + count_of(cell(op)) + 1;
    value_ = cell(value_item_ + 2);
    return walk(after(last_value_item_), close_, op + 1, close_);
  }

  std::int64_t close() const { return close_; }

 private:
  friend class FormatListWalk<OutputList>;
  static constexpr Op kRecordBreak = Op::OUTP;
  static bool going_on() { return true; }
  bool record_break() {
    end_output_record(ws_);
    return true;
  }
  // COUNT fields of TYPE, one a value, until the values run out; CB and
  // UPIB have no output form.
  bool format_item(std::int32_t type, std::int32_t count, std::int32_t width, std::int32_t decimals) {
    if (type == kCardColumns || type == kBitField) return false;
    for (std::int32_t n = count; n > 0; --n) {
      if (value_item_ > last_value_item_) break;
      write_field(type, width, decimals);
      CMNOLC.COLUMN += width;
      next_value();
    }
    return true;
  }

  void next_value() {
    if (cell(value_item_) == code(Op::RNGD) && value_ < cell(value_item_ + 3)) {
      ++value_;
      return;
    }
    value_item_ = after(value_item_);
    if (value_item_ <= last_value_item_) value_ = cell(value_item_ + 2);
  }

  // One field of TYPE at the current column.
  void write_field(std::int32_t type, std::int32_t width, std::int32_t decimals) {
    const std::int64_t column = CMNOLC.COLUMN;
    if (width < 1 || width > kFieldLimit || column < 1 || column + width - 1 > CMNOLC.RECLEN) {
      if (warning_allowed()) {
        std::int32_t number = kOutputFieldBeyondRecord, kind = 1, level = 2;
        ERROR(&number, &kind, &level);
        write_case_context(1);
      }
      return;
    }
    char* text = CMAOLC.FIELD;
    const std::span<char> field(text, static_cast<std::size_t>(width));
    const std::byte* value = ws_ + (value_ - 1) * 8;
    std::int32_t result;
    if (type == 1 || type == 2) {
      // A text reads the bytes its format shows: the width, or half of it
      // for AHEX.
      const std::size_t bytes = type == 1 ? static_cast<std::size_t>(width) : static_cast<std::size_t>(width + 1) / 2;
      result = convert_output(std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(value), bytes),
                              type, decimals, field, settings_);
    } else {
      double x;
      std::memcpy(&x, value, 8);
      result = convert_output(x, type, decimals, field, settings_);
    }
    if (result == kNoWriter) {
      std::int32_t number = kNoWriter, kind = 1, level = 2;
      ERROR(&number, &kind, &level);
    }
    if (result != 0 && warning_allowed()) {
      std::int32_t kind = 1, level = 2;
      ERROR(&result, &kind, &level);
      write_case_context(1);
    }
    std::memcpy(record_buffer(ws_) + column - 1, text, static_cast<std::size_t>(width));
    mark_used(column + width - 1);
  }

  WriterSettings settings_;
  std::int64_t last_value_item_ = 0;
  std::int64_t close_ = 0;
  std::int64_t value_item_ = 0;
  std::int64_t value_ = 0;
};

}  // namespace

bool begin_output_record(std::int32_t slot, std::int32_t kind) {
  CMNOLC.CURSLT = slot;
  CMNOLC.OUTKND = kind;
  if (slot == 0) {
    CMNOLC.HANDLE = 0;
    CMNOLC.BUFPOS = CMNOBV.OUTBUF;
    CMNOLC.BUFLEN = CMNOBV.OUTBUF != 0 ? CMNOBV.OUTLEN : 0;
    CMNOLC.COLUMN = 2;
    CMNOLC.COLOFF = 1;
  } else if (slot >= 1 && slot <= blocks::kInputSlots) {
    const std::size_t i = static_cast<std::size_t>(slot - 1);
    CMNOLC.HANDLE = CMNOBV.FHANDL[i];
    CMNOLC.BUFPOS = CMNOBV.FBUF[i];
    CMNOLC.BUFLEN = CMNOBV.FBUF[i] != 0 ? CMNOBV.FRECLN[i] : 0;
    CMNOLC.COLUMN = kind == kWrite ? 1 : 2;
    CMNOLC.COLOFF = kind == kWrite ? 0 : 1;
  } else {
    CMNOLC.BUFPOS = CMNOLC.BUFLEN = 0;
  }
  CMNOLC.RECLEN = CMNOLC.BUFLEN;
  // The buffer holds nothing but blanks, or the record a failed run left.
  CMNOLC.LASTCL = CMNOLC.BUFLEN;
  return CMNOLC.BUFPOS != 0;
}

void place_literal(std::byte* workspace, std::int32_t text, std::int32_t length, std::int32_t column,
                   std::int32_t field) {
  const std::int32_t n = std::max(std::min(field, length), 0);
  const std::int64_t at = std::int64_t{CMNOLC.COLOFF} + column;
  CMNOLC.COLUMN = static_cast<std::int32_t>(at);
  if (at < 1 || at + n - 1 > CMNOLC.RECLEN || CMNOLC.BUFPOS == 0) {
    run_time_warning(kLiteralBeyondRecord);
    return;
  }
  std::memmove(record_buffer(workspace) + at - 1, workspace + text - 1, static_cast<std::size_t>(n));
  mark_used(at + n - 1);
  CMNOLC.COLUMN = static_cast<std::int32_t>(std::min<std::int64_t>(at + field, INT32_MAX));
}

void convert_output_fields(std::byte* workspace, std::int32_t& pc, std::int32_t end) {
  // WRITE shows the system-missing value as blanks: the mark is a blank
  // while the values are converted.
  const char mark = CMASYS.DECCHR[0];
  const bool write = CMNOLC.OUTKND == kWrite;
  if (write) CMASYS.DECCHR[0] = ' ';
  OutputList list(workspace);
  std::int64_t op = pc;
  for (;;) {
    if (!list.run_operation(op)) break;
    const std::int64_t next = list.after(list.close());
    pc = static_cast<std::int32_t>(list.close());
    if (next < end && list.cell(next) == code(Op::CNVO)) {
      op = next;
      continue;
    }
    break;
  }
  if (write) CMASYS.DECCHR[0] = mark;
}

void end_output_record(std::byte* workspace) {
  if (CMNOLC.BUFPOS == 0) return;
  const std::int32_t characters = std::max(std::min(CMNOLC.RECLEN, CMNOLC.COLUMN - 1), 0);
  write_output_record(workspace, record_buffer(workspace), characters);
}

namespace {

// N characters of TEXT as the next record of the current output file. A
// failed write (a full disk) gives the pass up as a failed work-file write
// does: the command fails by the write's number, the file goes (the file
// of its name stays as it was) and the working state goes back to the last
// completed pass.
void write_to_output_file(std::byte* workspace, const void* text, std::int32_t n) {
  const std::int32_t handle = CMNOLC.HANDLE;
  const std::string_view record(static_cast<const char*>(text), static_cast<std::size_t>(std::max(n, 0)));
  if (const std::int32_t status = files::write_text_record_reported(handle, record); status != 0) {
    kernel::report_file_error(handle, status, -4);
    RESTRT(reinterpret_cast<std::int32_t*>(workspace));
  }
}

}  // namespace

void write_output_record(std::byte* workspace, std::byte* buffer, std::int32_t length) {
  const bool listing = CMNOLC.CURSLT == 0;
  if (CMNOLC.OUTKND == kPrintEject) {
    if (listing) {
      const std::int32_t unit = kListingUnit, page = -1;
      DSPLCK(&unit, &page);
    } else if (CMNOLC.BUFLEN > 0) {
      buffer[0] = std::byte{'1'};
    }
    CMNOLC.OUTKND = 1;
  }
  if (listing) {
    const std::int32_t unit = kListingUnit, one = 1;
    DSPLCK(&unit, &one);
    const std::int32_t n = length < 2 ? 0 : std::min(length - 1, kFieldLimit);
    DSPLST(&unit, &one, reinterpret_cast<const char*>(buffer) + (n > 0 ? 1 : 0), n, &n);
  } else {
    write_to_output_file(workspace, buffer, length);
  }
  mark_used(length);
  start_next_record(buffer);
}

void print_space(std::byte* workspace, double count) {
  if (!(count >= 0) || count > static_cast<double>(CMNMCH.CNTMAX)) {
    run_time_warning(kBadSpaceCount);
    return;
  }
  const auto k = static_cast<std::int32_t>(count);
  if (k == 0) return;
  if (CMNOLC.CURSLT != 0) {
    if (CMNOLC.BUFPOS == 0) return;
    // Carriage control: "-" advances three lines, "0" two, " " one.
    for (std::int32_t i = 0; i < k / 3; ++i) write_to_output_file(workspace, "-", 1);
    if (k % 3 != 0) {
      std::byte* buffer = record_buffer(workspace);
      buffer[0] = static_cast<std::byte>(k % 3 == 1 ? ' ' : '0');
      write_to_output_file(workspace, buffer, 1);
      buffer[0] = std::byte{' '};
    }
    return;
  }
  if (k >= CMNGLB.LINREM) {
    const std::int32_t zero = 0;
    LINECK(&zero);
    return;
  }
  const std::int32_t unit = kListingUnit, none = 0;
  LINECK(&k);
  PRTLNC(&unit, &k, " ", 1, &none);
}

}  // namespace zevo::casepass
